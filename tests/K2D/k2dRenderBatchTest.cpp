// The scene's quad batch: sprites that share a texture and blending draw in
// one GL draw whatever their colours; a change of texture or an object that
// draws by itself flushes in between, so the draw order holds; outside a
// scene pass a sprite draws at once.

#include <gtest/gtest.h>

#include "K2D/k2dRenderBatch.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dStaticSprite.h"
#include "k2dImageMapTestSupport.h"

using namespace ImageMapTests;

namespace
{
const ColorI kWhite(255, 255, 255, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kBlue(0, 0, 255, 255);

class K2DRenderBatchTest : public K2DDrawTest
{
protected:
   void SetUp() override
   {
      K2DDrawTest::SetUp();
      resetPreferences();
      mEnv.addFile("img/white.png", TextureTests::pngOf(16, 16, [](U32, U32) { return kWhite; }));
      mEnv.addFile("img/red.png", TextureTests::pngOf(16, 16, [](U32, U32) { return kRed; }));
      ASSERT_NE(nullptr, declare("whiteMap", "imageName = \"img/white.png\"; imageMode = FULL; filterMode = NONE;"));
      ASSERT_NE(nullptr, declare("redMap", "imageName = \"img/red.png\"; imageMode = FULL; filterMode = NONE;"));
   }
   void TearDown() override
   {
      K2DDrawTest::TearDown();
      resetPreferences();
   }

   k2dStaticSprite* sprite(const char* map, F32 x, F32 y, F32 size, U32 layer, const ColorF& tint)
   {
      k2dStaticSprite* s = makeRegistered<k2dStaticSprite>();
      mScene->addToScene(s, false);
      EXPECT_TRUE(s->setImageMap(map, 0));
      s->setLayer(layer);
      s->setSize(k2dVector(size, size));
      s->setPosition(k2dVector(x + size * 0.5f, y + size * 0.5f));
      s->updateSpatialConfig(true);
      s->setBlendColour(tint);
      return s;
   }

   /// GL draws the batch issued during one frame.
   U32 drawsOfAFrame()
   {
      const U32 before = k2dRenderBatch::getDrawCount();
      draw();
      return k2dRenderBatch::getDrawCount() - before;
   }
};

TEST_F(K2DRenderBatchTest, SpritesSharingATextureDrawTogetherInTheirOwnColours)
{
   // A row of 20 sprites over two layers, alternating red and blue tints.
   for (U32 i = 0; i < 20; i++)
      sprite("whiteMap", 10.0f + i * 20.0f, 50.0f, 16.0f, i % 2, i % 2 ? ColorF(0, 0, 1, 1) : ColorF(1, 0, 0, 1));
   EXPECT_EQ(1u, drawsOfAFrame());
   for (U32 i = 0; i < 20; i++)
      EXPECT_TRUE(rectIs(RectI(12 + (S32)i * 20, 52, 12, 12), i % 2 ? kBlue : kRed)) << i;
}

TEST_F(K2DRenderBatchTest, TextureChangesAndUnbatchedObjectsKeepTheDrawOrder)
{
   // Back to front: a white-map sprite tinted blue (layer 3), a red-map
   // sprite (layer 2) over its right half, a quad that draws by itself in
   // green (layer 1) over the lower half of both, and a blue-tinted sprite
   // (layer 0) in the middle of everything.
   sprite("whiteMap", 100, 100, 64, 3, ColorF(0, 0, 1, 1));
   sprite("redMap", 132, 100, 64, 2, ColorF(1, 1, 1, 1));
   quad(100, 132, 96, 32, ColorF(0, 1, 0, 1), 1);
   sprite("whiteMap", 140, 120, 16, 0, ColorF(0, 0, 1, 1));
   EXPECT_EQ(3u, drawsOfAFrame());
   EXPECT_TRUE(rectIs(RectI(102, 102, 28, 28), kBlue));
   EXPECT_TRUE(rectIs(RectI(160, 102, 34, 16), kRed));
   EXPECT_TRUE(rectIs(RectI(102, 142, 90, 20), ColorI(0, 255, 0, 255)));
   EXPECT_TRUE(rectIs(RectI(142, 122, 12, 8), kBlue));
}

TEST_F(K2DRenderBatchTest, OutsideAScenePassASpriteDrawsAtOnce)
{
   k2dStaticSprite* s = sprite("redMap", 20, 20, 32, 0, ColorF(1, 1, 1, 1));
   // One scene unit one pixel, as the window's camera sets it up.
   clear(ColorI(0, 0, 0, 255));
   glViewport(0, 0, width(), height());
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0.0f, (F32)width(), (F32)height(), 0.0f, -1.0f, 1.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   ASSERT_FALSE(k2dRenderBatch::inPass());
   const U32 before = k2dRenderBatch::getDrawCount();
   s->renderObject(RectF(0, 0, 480, 320), RectF(0, 0, 480, 320));
   EXPECT_EQ(before + 1, k2dRenderBatch::getDrawCount());
   EXPECT_TRUE(rectIs(RectI(22, 22, 28, 28), kRed));
}

TEST_F(K2DRenderBatchTest, BatchedTintsBlendAsTheirColoursOverTheBackground)
{
   // Each tint of a white sprite, blended (source alpha, one minus source
   // alpha) over blue, reads as the blend of the float colour within one
   // step; tints outside [0, 1] are clamped as GL clamps them.
   const ColorF tints[] = {ColorF(1, 0, 0, 0.5f), ColorF(0.25f, 0.5f, 0.75f, 1), ColorF(1, 1, 1, 0.2f),
                           ColorF(0.1f, 0.9f, 0.3f, 0.7f), ColorF(2, -1, 0.5f, 1)};
   const U32 n = sizeof(tints) / sizeof(tints[0]);
   for (U32 i = 0; i < n; i++)
      sprite("whiteMap", 10.0f + i * 40.0f, 50.0f, 32.0f, 0, tints[i]);
   draw(kBlue);
   for (U32 i = 0; i < n; i++)
   {
      auto clamp01 = [](F32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
      const F32 a = clamp01(tints[i].alpha);
      const F32 expected[3] = {clamp01(tints[i].red) * a * 255.0f, clamp01(tints[i].green) * a * 255.0f,
                               clamp01(tints[i].blue) * a * 255.0f + 255.0f * (1.0f - a)};
      const ColorI got = pixel(26 + (S32)i * 40, 66);
      const S32 channels[3] = {got.red, got.green, got.blue};
      for (U32 k = 0; k < 3; k++)
         EXPECT_NEAR(channels[k], expected[k], 1.0f) << "tint " << i << " channel " << k;
   }
}
}

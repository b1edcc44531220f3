// Tile layers drawn through a scene window on the headless view (one world
// unit one pixel): every tile in its frame's colour, flips, scrolling with
// and without wrap, the layer's own rectangle as the limit of its drawing,
// tile scripts raised after the draw, the overlays and the GL state left
// behind, and turned layers of enormous size (from a script or a refused
// layer file) walking only the cells around the view.

#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "K2D/k2dUtility.h"
#include "k2dImageMapTestSupport.h"
#include "k2dTileTestSupport.h"

#include <chrono>
#include <cmath>
#include <fstream>

#include "core/resManager.h"

namespace
{
const ColorI kBlack(0, 0, 0, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kGreen(0, 255, 0, 255);
const ColorI kBlue(0, 0, 255, 255);
const ColorI kYellow(255, 255, 0, 255);
const ColorI kFrames[4] = {kRed, kGreen, kBlue, kYellow};
const ColorI kMagentaQuad(255, 0, 255, 255);

class K2DTileLayerDrawTest : public K2DDrawTest
{
protected:
   k2dTileLayer* mLayer = nullptr;

   void SetUp() override
   {
      K2DDrawTest::SetUp();
      registerDatablockSetAfresh();
      ImageMapTests::resetPreferences();
      mEnv.addFile("img/four.png", TextureTests::pngOf(64, 16, [](U32 x, U32) { return kFrames[x / 16]; }));
      mEnv.addFile("img/halves.png", TextureTests::pngOf(16, 16, [](U32 x, U32) { return x < 8 ? kRed : kBlue; }));
      ASSERT_NE(ImageMapTests::declare("fourMap", "imageName = \"img/four.png\"; imageMode = CELL; cellWidth = 16; "
                                                  "cellHeight = 16; filterMode = NONE;"),
                nullptr);
      ASSERT_NE(ImageMapTests::declare("halvesMap", "imageName = \"img/halves.png\"; imageMode = FULL; filterMode = NONE;"),
                nullptr);
      // A 4 x 3 layer of 16-unit tiles with its top-left corner at (32, 32).
      mLayer = dynamic_cast<k2dTileLayer*>(Sim::findObject(mScene->getGlobalTileMap()->createTileLayer(4, 3, 16, 16)));
      ASSERT_NE(mLayer, nullptr);
      place(mLayer, 32.0f, 32.0f);
      for (U32 y = 0; y < 3; ++y)
         for (U32 x = 0; x < 4; ++x)
            ASSERT_TRUE(mLayer->setStaticTile(x, y, "fourMap", frameOf(x, y)));
   }

   void TearDown() override
   {
      ImageMapTests::resetPreferences();
      K2DDrawTest::TearDown();
   }

   static U32 frameOf(U32 x, U32 y) { return (x + y) % 4; }

   static void place(k2dTileLayer* layer, F32 left, F32 top)
   {
      const F32 w = layer->getTileCountX() * layer->getTileSize().x;
      const F32 h = layer->getTileCountY() * layer->getTileSize().y;
      layer->setSize(k2dVector(w, h));
      layer->setPosition(k2dVector(left + w * 0.5f, top + h * 0.5f));
      layer->updateSpatialConfig(true);
   }

   /// The colour the unscrolled grid shows at the centre of cell (x, y).
   ::testing::AssertionResult cellShows(S32 left, S32 top, U32 x, U32 y, const ColorI& colour)
   {
      return rectIs(RectI(left + (S32)x * 16 + 2, top + (S32)y * 16 + 2, 12, 12), colour);
   }
};

TEST_F(K2DTileLayerDrawTest, UnscrolledLayerDrawsEveryTileInItsFramesColour)
{
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 12u);
   for (U32 y = 0; y < 3; ++y)
      for (U32 x = 0; x < 4; ++x)
         EXPECT_TRUE(cellShows(32, 32, x, y, kFrames[frameOf(x, y)])) << x << " " << y;
   // Exactly the layer's rectangle is covered.
   EXPECT_EQ(countMatching(RectI(0, 0, width(), height()), kBlack), width() * height() - 64 * 48);

   // Flips mirror the frame's texture area.
   ASSERT_TRUE(mLayer->setStaticTile(0, 0, "halvesMap", 0));
   ASSERT_TRUE(mLayer->setStaticTile(1, 0, "halvesMap", 0));
   ASSERT_TRUE(mLayer->setTileFlip(1, 0, true, false));
   draw();
   EXPECT_TRUE(rectIs(RectI(33, 33, 6, 14), kRed));
   EXPECT_TRUE(rectIs(RectI(41, 33, 6, 14), kBlue));
   EXPECT_TRUE(rectIs(RectI(49, 33, 6, 14), kBlue));
   EXPECT_TRUE(rectIs(RectI(57, 33, 6, 14), kRed));
}

TEST_F(K2DTileLayerDrawTest, AnimatedTilesShowTheirControllersFrame)
{
   Con::evaluate("datablock k2dAnimationDatablock(cycleAnim) { imageMap = fourMap; animationFrames = \"0 1 2 3\"; "
                 "animationTime = 4; };");
   Con::evaluate("datablock k2dAnimationDatablock(halvesAnim) { imageMap = halvesMap; animationTime = 1; };");
   ASSERT_TRUE(mLayer->setAnimatedTile(0, 0, "cycleAnim", false));
   ASSERT_TRUE(mLayer->setAnimatedTile(3, 2, "cycleAnim", false));
   ASSERT_TRUE(mLayer->setAnimatedTile(1, 0, "cycleAnim", true));
   ASSERT_TRUE(mLayer->setAnimatedTile(2, 0, "halvesAnim", false));
   ASSERT_TRUE(mLayer->setTileFlip(2, 0, true, false));
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 12u);
   EXPECT_TRUE(cellShows(32, 32, 0, 0, kRed));
   EXPECT_TRUE(cellShows(32, 32, 3, 2, kRed));
   EXPECT_TRUE(cellShows(32, 32, 1, 0, kRed));
   // The flipped animated tile shows the right half's colour on the left.
   EXPECT_TRUE(rectIs(RectI(65, 33, 6, 14), kBlue));
   EXPECT_TRUE(rectIs(RectI(73, 33, 6, 14), kRed));

   // The map's tick moves every controller on; a unique one can be set apart.
   k2dTileMap* map = mScene->getGlobalTileMap();
   map->integrateObject(0.0f, 1.5f);
   draw();
   EXPECT_TRUE(cellShows(32, 32, 0, 0, kGreen));
   EXPECT_TRUE(cellShows(32, 32, 3, 2, kGreen));
   EXPECT_TRUE(cellShows(32, 32, 1, 0, kGreen));
   map->findAnimationTileNode(dynamic_cast<k2dAnimationDatablock*>(Sim::findObject("cycleAnim")))
      ->mAnimationController.setAnimationFrame(3);
   draw();
   EXPECT_TRUE(cellShows(32, 32, 0, 0, kYellow));
   EXPECT_TRUE(cellShows(32, 32, 3, 2, kYellow));
   EXPECT_TRUE(cellShows(32, 32, 1, 0, kGreen));
   // Untouched static tiles keep their frames.
   EXPECT_TRUE(cellShows(32, 32, 1, 1, kFrames[frameOf(1, 1)]));
}

TEST_F(K2DTileLayerDrawTest, ScrollingWithAndWithoutWrap)
{
   // Half a tile along X with wrap: one column more, every tile moved left by 8.
   mLayer->setWrap(true, false);
   mLayer->setPanPosition(k2dVector(8.0f, 0.0f));
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 15u);
   for (U32 x = 0; x < 4; ++x)
      EXPECT_TRUE(rectIs(RectI(32 + (S32)x * 16 + 10, 34, 4, 12), kFrames[frameOf((x + 1) % 4, 0)])) << x;
   EXPECT_TRUE(rectIs(RectI(32, 34, 6, 12), kFrames[frameOf(0, 0)]));
   EXPECT_TRUE(rectIs(RectI(90, 34, 6, 12), kFrames[frameOf(0, 0)]));
   EXPECT_TRUE(rectIs(RectI(96, 32, 20, 48), kBlack));

   // Without wrap the last half column shows the background.
   mLayer->setWrap(false, false);
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 12u);
   EXPECT_TRUE(rectIs(RectI(88, 32, 8, 48), kBlack));
   EXPECT_TRUE(rectIs(RectI(32, 34, 6, 12), kFrames[frameOf(0, 0)]));
   EXPECT_TRUE(rectIs(RectI(24, 32, 8, 48), kBlack));

   // One layer width with wrap is the unscrolled picture; -3.5 widths the
   // picture of -0.5 widths.
   mLayer->setWrap(true, true);
   mLayer->setPanPosition(k2dVector(0.0f, 0.0f));
   draw();
   const std::vector<U8> still = frame();
   mLayer->setPanPosition(k2dVector(64.0f, 48.0f));
   draw();
   EXPECT_TRUE(frame() == still);
   mLayer->setPanPosition(k2dVector(-32.0f, 0.0f));
   draw();
   const std::vector<U8> half = frame();
   EXPECT_FALSE(half == still);
   mLayer->setPanPosition(k2dVector(-224.0f, 0.0f));
   draw();
   EXPECT_TRUE(frame() == half);

   // Scrolled off the grid without wrap: empty.
   mLayer->setWrap(false, false);
   mLayer->setPanPosition(k2dVector(64.0f, 0.0f));
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 0u);
   EXPECT_TRUE(rectIs(RectI(32, 32, 64, 48), kBlack));
}

TEST_F(K2DTileLayerDrawTest, LayerOutsideTheViewDrawsNothingAndKeepsGLState)
{
   place(mLayer, 600.0f, 40.0f);
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 0u);
   EXPECT_EQ(countMatching(RectI(0, 0, width(), height()), kBlack), width() * height());

   // Drawn directly while the window is current: viewport and projection as before.
   place(mLayer, 32.0f, 32.0f);
   mScene->setCurrentRenderWindow(mWindow);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0.0f, (F32)width(), (F32)height(), 0.0f, 0.0f, 32.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   GLfloat before[16], after[16];
   GLint viewportBefore[4], viewportAfter[4];
   glGetFloatv(GL_PROJECTION_MATRIX, before);
   glGetIntegerv(GL_VIEWPORT, viewportBefore);
   for (const RectF& clip : {RectF(32.0f, 32.0f, 64.0f, 48.0f), RectF(300.0f, 300.0f, 10.0f, 10.0f)})
   {
      mLayer->renderObject(RectF(0.0f, 0.0f, 480.0f, 320.0f), clip);
      glGetFloatv(GL_PROJECTION_MATRIX, after);
      glGetIntegerv(GL_VIEWPORT, viewportAfter);
      EXPECT_EQ(0, memcmp(before, after, sizeof(before)));
      EXPECT_EQ(0, memcmp(viewportBefore, viewportAfter, sizeof(viewportBefore)));
      GLint mode = 0;
      glGetIntegerv(GL_MATRIX_MODE, &mode);
      EXPECT_EQ(mode, GL_MODELVIEW);
      EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
      GLfloat colour[4];
      glGetFloatv(GL_CURRENT_COLOR, colour);
      EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
   }
   mScene->setCurrentRenderWindow(nullptr);
}

TEST_F(K2DTileLayerDrawTest, WithoutASceneWindowTheWholeGridIsDrawnUnscrolled)
{
   mLayer->setPanPosition(k2dVector(8.0f, 8.0f));
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "x();"));
   clear(kBlack);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0.0f, (F32)width(), (F32)height(), 0.0f, 0.0f, 32.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   mLayer->renderObject(RectF(0.0f, 0.0f, 480.0f, 320.0f), RectF(32.0f, 32.0f, 64.0f, 48.0f));
   EXPECT_EQ(mLayer->getTilesDrawn(), 12u);
   for (U32 y = 0; y < 3; ++y)
      for (U32 x = 0; x < 4; ++x)
         EXPECT_TRUE(cellShows(32, 32, x, y, kFrames[frameOf(x, y)])) << x << " " << y;
   EXPECT_FALSE(mLayer->getTileScriptActioned(0, 0));
}

TEST_F(K2DTileLayerDrawTest, TileScriptsAreRaisedOnceAfterTheDraw)
{
   Con::evaluate("$tileScripts = \"\";"
                 "function k2dTileMap::onTileScript(%this, %layer, %cell, %script)"
                 "{ $tileScripts = $tileScripts @ %cell @ \":\" @ %script @ \";\"; if ($clearAll) %layer.clearLayer(); if ($deleteLayer) { $deleteLayer = false; %layer.delete(); } }");
   ASSERT_TRUE(mLayer->setTileScript(1, 2, "open();"));
   draw();
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), "1 2:open();;");
   EXPECT_TRUE(mLayer->getTileScriptActioned(1, 2));
   draw();
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), "1 2:open();;");
   mLayer->resetLayer();
   draw();
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), "1 2:open();;1 2:open();;");
   ASSERT_TRUE(mLayer->setTileScript(1, 2, "again();"));
   draw();
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), "1 2:open();;1 2:open();;1 2:again();;");

   // Seen twice in one frame through wrap: raised once.
   Con::setVariable("$tileScripts", "");
   mLayer->setWrap(true, false);
   mLayer->setPanPosition(k2dVector(8.0f, 0.0f));
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "wrapped();"));
   draw();
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), "0 0:wrapped();;");

   // Outside the view: never.
   Con::setVariable("$tileScripts", "");
   place(mLayer, 600.0f, 40.0f);
   mLayer->resetLayer();
   draw();
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")), "");

   // A callback that clears the cells or deletes the layer ends the frame safely.
   place(mLayer, 32.0f, 32.0f);
   ASSERT_TRUE(mLayer->setTileScript(2, 2, "two();"));
   Con::setBoolVariable("$clearAll", true);
   draw();
   EXPECT_STREQ(mLayer->getTileType(2, 2), "");
   Con::setBoolVariable("$clearAll", false);
   ASSERT_TRUE(mLayer->setStaticTile(0, 0, "fourMap", 0));
   ASSERT_TRUE(mLayer->setStaticTile(3, 0, "fourMap", 0));
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "one();"));
   ASSERT_TRUE(mLayer->setTileScript(3, 0, "two();"));
   SimObjectPtr<k2dTileLayer> layer(mLayer);
   Con::setBoolVariable("$deleteLayer", true);
   draw();
   EXPECT_TRUE(layer.isNull());
   EXPECT_EQ(std::string(Con::getVariable("$tileScripts")).find("0 0:one();;3 0:two();;") != std::string::npos, true);
   draw();
}

TEST_F(K2DTileLayerDrawTest, TileScriptsMayDeleteWhatTheFrameDrawsNextTheWindowOrTheScene)
{
   // Layer 5 is drawn before layer 0, where the quads are.
   mLayer->setLayer(5);
   Con::evaluate("function k2dTileMap::onTileScript(%this, %layer, %cell, %script) { eval(%script); }");

   // An object the frame has yet to draw: skipped, and gone at once.
   SimObjectPtr<k2dTestQuad> doomed(quad(100.0f, 100.0f, 20.0f, 20.0f, ColorF(0.0f, 1.0f, 0.0f, 1.0f)));
   quad(140.0f, 100.0f, 20.0f, 20.0f, ColorF(1.0f, 0.0f, 1.0f, 1.0f));
   Con::setIntVariable("$doomed", doomed->getId());
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "$doomed.delete();"));
   draw();
   EXPECT_TRUE(doomed.isNull());
   EXPECT_TRUE(rectIs(RectI(142, 102, 16, 16), kMagentaQuad));
   draw();
   EXPECT_TRUE(rectIs(RectI(102, 102, 16, 16), kBlack));
   EXPECT_TRUE(cellShows(32, 32, 1, 1, kFrames[frameOf(1, 1)]));

   // The window drawing the scene: gone at once, the scene stays.
   SimObjectPtr<k2dSceneWindow> window(makeWindow());
   window->setSceneGraph(mScene);
   Con::setIntVariable("$window", window->getId());
   ASSERT_TRUE(mLayer->setTileScript(1, 0, "$window.delete();"));
   draw(kBlack, window);
   EXPECT_TRUE(window.isNull());
   ASSERT_TRUE(mScene);
   EXPECT_EQ(mScene->getCurrentRenderWindow(), nullptr);

   // The scene: it goes once the frame that drew it ends.
   Con::setIntVariable("$scene", mScene->getId());
   ASSERT_TRUE(mLayer->setTileScript(2, 0, "$scene.delete();"));
   draw();
   EXPECT_TRUE(mScene.isNull());
   EXPECT_EQ(mWindow->getSceneGraph(), nullptr);
   draw();
   EXPECT_TRUE(rectIs(RectI(142, 102, 16, 16), kBlack));
}

TEST_F(K2DTileLayerDrawTest, GridLinesIconsAndCursor)
{
   mEnv.addFile("img/icons.png", TextureTests::pngOf(64, 16, [](U32 x, U32) {
                   const ColorI colours[4] = {ColorI(255, 0, 255, 255), ColorI(0, 255, 255, 255),
                                              ColorI(128, 128, 128, 255), ColorI(255, 255, 255, 255)};
                   return colours[x / 16];
                }));
   ASSERT_NE(ImageMapTests::declare("iconMap", "imageName = \"img/icons.png\"; imageMode = CELL; cellWidth = 16; "
                                               "cellHeight = 16; filterMode = NONE;"),
             nullptr);
   ASSERT_TRUE(mLayer->setTileIcons("iconMap"));
   ASSERT_TRUE(mLayer->setTileCustomData(0, 0, "data"));
   ASSERT_TRUE(mLayer->setTileScript(1, 0, "s();"));
   draw();
   // Switched off: no icons.
   EXPECT_TRUE(cellShows(32, 32, 0, 0, kFrames[0]));
   EXPECT_TRUE(cellShows(32, 32, 1, 0, kFrames[1]));

   mLayer->mCustomIconActive = true;
   mLayer->mScriptIconActive = true;
   draw();
   EXPECT_TRUE(rectIs(RectI(41, 33, 6, 6), ColorI(255, 0, 255, 255)));    // top-right quarter of (0, 0)
   EXPECT_TRUE(rectIs(RectI(33, 41, 14, 6), kFrames[0]));                 // its bottom half untouched
   EXPECT_TRUE(rectIs(RectI(49, 33, 6, 6), ColorI(0, 255, 255, 255)));    // top-left quarter of (1, 0)
   EXPECT_TRUE(rectIs(RectI(57, 33, 6, 6), kFrames[1]));

   // The cursor covers its whole cell, an empty one too, in the shown phase.
   mLayer->clearTile(2, 1);
   mLayer->setCursorIconActive(true, 0.25f);
   mLayer->setCursorPosition(2, 1);
   draw();
   EXPECT_TRUE(rectIs(RectI(65, 49, 14, 14), ColorI(255, 255, 255, 255)));
   mLayer->mCursorShown = false;
   draw();
   EXPECT_TRUE(rectIs(RectI(65, 49, 14, 14), kBlack));

   // Grid lines on the inner boundaries only.
   mLayer->mCustomIconActive = false;
   mLayer->mScriptIconActive = false;
   mLayer->mGridActive = true;
   draw();
   const ColorI line(0, 0, 128, 255);
   EXPECT_GT(countMatching(RectI(47, 33, 3, 14), line, 1), 0);
   EXPECT_GT(countMatching(RectI(33, 47, 14, 3), line, 1), 0);
   EXPECT_EQ(countMatching(RectI(94, 34, 2, 12), line, 1), 0);
   EXPECT_EQ(countMatching(RectI(34, 78, 12, 2), line, 1), 0);
}

TEST_F(K2DTileLayerDrawTest, CameraShakeMovesTheLayerWithinItsShiftedRectangle)
{
   draw();
   const std::vector<U8> still = frame();
   mWindow->startCameraShake(12.0f, 100.0f);
   gK2DRandomGenerator.setSeed(1234);
   draw();
   const std::vector<U8> shaken = frame();
   const k2dVector offset = mWindow->mCameraShakeOffset;
   ASSERT_TRUE(mFabs(offset.x) >= 3.0f || mFabs(offset.y) >= 3.0f) << offset.x << " " << offset.y;
   EXPECT_FALSE(shaken == still);
   // One seed, one picture.
   gK2DRandomGenerator.setSeed(1234);
   draw();
   EXPECT_TRUE(frame() == shaken);

   // The view moved by the offset, so the layer's rectangle moved the other
   // way: nothing is drawn outside it (a pixel's slack for the fraction).
   const S32 left = (S32)std::floor(32.0f - offset.x) - 1;
   const S32 top = (S32)std::floor(32.0f - offset.y) - 1;
   const RectI inside(left, top, 64 + 3, 48 + 3);
   S32 drawnOutside = 0;
   for (S32 y = 0; y < height(); ++y)
      for (S32 x = 0; x < width(); ++x)
      {
         const U8* p = &shaken[((size_t)y * width() + x) * 4];
         if ((p[0] || p[1] || p[2]) && !inside.pointInRect(Point2I(x, y)))
            ++drawnOutside;
      }
   EXPECT_EQ(drawnOutside, 0);
   // The shifted tile interiors keep their colours.
   EXPECT_TRUE(cellShows(left + 1, top + 1, 1, 1, kFrames[frameOf(1, 1)]));
   mWindow->stopCameraShake();
}

TEST_F(K2DTileLayerDrawTest, DebugBitOutlinesCollidingTilesInGreen)
{
   ASSERT_TRUE(mLayer->setTileCollisionActive(0, 0, true));
   const RectI aboveFirst(30, 29, 18, 5);   // across the top edge of tile (0, 0), red
   const RectI aboveLast(82, 29, 12, 5);    // across the top edge of tile (3, 0), yellow
   draw();
   EXPECT_EQ(countMatching(aboveFirst, kGreen), 0);
   mScene->mDebugMask = 0x20;
   draw();
   EXPECT_GT(countMatching(aboveFirst, kGreen), 0);
   EXPECT_EQ(countMatching(aboveLast, kGreen), 0);
   // The tile's inside is not covered by the outline.
   EXPECT_TRUE(cellShows(32, 32, 0, 0, kRed));
   mScene->mDebugMask = 0;
}

TEST_F(K2DTileLayerDrawTest, TurnedLayerStaysInsideItsGrid)
{
   mLayer->setRotation(30.0f);
   mLayer->updateSpatialConfig(true);
   // Unscrolled, every cell lies inside the turned rectangle; scrolled, the
   // walk reaches at most one tile beyond it.
   struct Case
   {
      F32 scroll;
      F32 margin;
   };
   const Case cases[] = {{0.0f, 0.0f}, {16.0f, 16.0f}, {-32.0f, 16.0f}, {5.0f, 16.0f}, {-21.0f, 16.0f}, {-400.0f, 16.0f}};
   for (const Case& c : cases)
   {
      mLayer->setPanPosition(k2dVector(c.scroll, c.scroll * 0.5f));
      draw();
      if (c.scroll == 0.0f)
      {
         EXPECT_TRUE(somethingIn(RectI(0, 0, width(), height()), kBlack));
      }
      const k2dVector* corners = mLayer->getWorldClipCorners();
      const k2dVector centre = (corners[0] + corners[2]) * 0.5f;
      k2dVector axisX = corners[1] - corners[0];
      k2dVector axisY = corners[3] - corners[0];
      axisX.normalise();
      axisY.normalise();
      S32 outside = 0;
      const std::vector<U8> pixels = frame();
      for (S32 y = 0; y < height(); ++y)
         for (S32 x = 0; x < width(); ++x)
         {
            const U8* p = &pixels[((size_t)y * width() + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
               continue;
            const k2dVector d = k2dVector(x + 0.5f, y + 0.5f) - centre;
            const F32 u = d.x * axisX.x + d.y * axisX.y;
            const F32 v = d.x * axisY.x + d.y * axisY.y;
            if (mFabs(u) > 33.5f + c.margin || mFabs(v) > 25.5f + c.margin)
               ++outside;
         }
      EXPECT_EQ(outside, 0) << c.scroll;
   }
}
}

#include "K2D/activeTiles/k2dGunTurret.h"
#include "K2D/activeTiles/k2dTestTile.h"

namespace
{
TEST_F(K2DTileLayerDrawTest, TestTileFillsItsCellWithItsPulse)
{
   const S32 id = mLayer->setActiveTile(1, 1, "k2dTestTile", nullptr);
   k2dTestTile* tile = dynamic_cast<k2dTestTile*>(Sim::findObject(id));
   ASSERT_NE(tile, nullptr);
   for (U32 i = 0; i < 9; ++i)
      mScene->processTick();
   const F32 k = std::fmod(9 * 0.032f + tile->mPhase, 1.0f);
   const ColorI expected((U8)std::lround(k * tile->mColour.red * 255.0f), (U8)std::lround(k * tile->mColour.green * 255.0f),
                         (U8)std::lround(k * tile->mColour.blue * 255.0f), 255);
   draw();
   EXPECT_TRUE(rectIs(RectI(50, 50, 12, 12), expected, 1));
   EXPECT_TRUE(cellShows(32, 32, 0, 1, kFrames[frameOf(0, 1)]));
}

TEST_F(K2DTileLayerDrawTest, TurretFacesItsTarget)
{
   mEnv.addFile("img/turret.png", TextureTests::pngOf(16, 16, [](U32, U32 y) { return y < 8 ? kRed : kGreen; }));
   ASSERT_NE(ImageMapTests::declare("turretMap", "imageName = \"img/turret.png\"; imageMode = FULL; filterMode = NONE;"),
             nullptr);
   mLayer->clearTile(1, 1);
   const S32 id = mLayer->setActiveTile(1, 1, "k2dGunTurret", nullptr);
   k2dGunTurret* turret = dynamic_cast<k2dGunTurret*>(Sim::findObject(id));
   ASSERT_NE(turret, nullptr);

   // Nothing without an image map or a tracked object.
   draw();
   EXPECT_TRUE(rectIs(RectI(49, 49, 14, 14), kBlack));
   ASSERT_TRUE(turret->setImageMap("turretMap", 0));
   draw();
   EXPECT_TRUE(rectIs(RectI(49, 49, 14, 14), kBlack));

   k2dTestQuad* target = quad(54.0f, 0.0f, 4.0f, 4.0f, ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   ASSERT_TRUE(turret->setTrackObject(target->getIdString()));
   draw();
   EXPECT_TRUE(rectIs(RectI(50, 49, 12, 6), kRed));
   EXPECT_TRUE(rectIs(RectI(50, 57, 12, 6), kGreen));

   target->setPosition(k2dVector(56.0f, 300.0f));
   target->updateSpatialConfig(true);
   mScene->processTick();
   draw();
   EXPECT_TRUE(rectIs(RectI(50, 49, 12, 6), kGreen));
   EXPECT_TRUE(rectIs(RectI(50, 57, 12, 6), kRed));

   target->deleteObject();
   draw();
   EXPECT_TRUE(rectIs(RectI(49, 49, 14, 14), kBlack));
}
}

TEST_F(K2DTileLayerDrawTest, ALargeTurnedLayerDrawsOnlyTheCellsAroundTheViewAndCoversIt)
{
   // 200 x 200 cells of 16 units turned 30 degrees about the view's centre:
   // the layer covers the whole view, which meets a few hundred cells.
   k2dTileLayer* big =
      dynamic_cast<k2dTileLayer*>(Sim::findObject(mScene->getGlobalTileMap()->createTileLayer(200, 200, 16, 16)));
   ASSERT_NE(big, nullptr);
   for (U32 y = 0; y < 200; ++y)
      for (U32 x = 0; x < 200; ++x)
         ASSERT_TRUE(big->setStaticTile(x, y, "fourMap", frameOf(x, y)));
   big->setSize(k2dVector(3200.0f, 3200.0f));
   big->setPosition(k2dVector(240.0f, 160.0f));
   big->setRotation(30.0f);
   big->updateSpatialConfig(true);
   for (F32 scroll : {0.0f, 7.5f, -40.0f})
   {
      SCOPED_TRACE(scroll);
      big->setPanPosition(k2dVector(scroll, scroll * 0.5f));
      draw();
      // Turned quads may leave a stray seam pixel; a cell left out would
      // leave a hole of a hundred pixels or more.
      EXPECT_LT(countMatching(RectI(0, 0, width(), height()), kBlack), 20);
      // The view's area over a cell's is 600; its rim adds a few dozen cells.
      EXPECT_GT(big->getTilesDrawn(), 600u);
      EXPECT_LT(big->getTilesDrawn(), 1000u);
   }
}

namespace
{
/// A camera of 100 x 100 units at the origin, as a script sets it.
void lookAtTheOrigin(k2dSceneWindow* window)
{
   window->setCurrentCameraArea(RectF(0.0f, 0.0f, 100.0f, 100.0f));
}
}

TEST_F(K2DTileLayerDrawTest, AHugeTurnedLayerWalksOnlyTheCellsThatCanMeetTheView)
{
   // A script gives a 4 x 4 layer of 10-unit tiles a length of
   // 1.47e12 tiles and turns it through the view.
   lookAtTheOrigin(mWindow);
   Con::setIntVariable("$map", mScene->getGlobalTileMap()->getId());
   Con::evaluate("$huge = $map.createTileLayer(4, 4, 10, 10); $huge.setSize(\"10 14722879455232\"); "
                 "$huge.setRotation(-216);");
   k2dTileLayer* huge = dynamic_cast<k2dTileLayer*>(Sim::findObject(Con::getIntVariable("$huge")));
   ASSERT_NE(huge, nullptr);
   draw();

   // Filled, wrapped both ways, colliding, with its grid lines and cursor:
   // only the cells around the view can be drawn or collide (so far along
   // the layer, float positions leave few or none of them on screen).
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
      {
         ASSERT_TRUE(huge->setStaticTile(x, y, "fourMap", frameOf(x, y)));
         ASSERT_TRUE(huge->setTileCollisionActive(x, y, true));
      }
   huge->setWrap(true, true);
   huge->mGridActive = true;
   huge->setCursorIconActive(true, 0.25f);
   for (F32 scroll : {0.0f, 5.0f, -12.5f})
   {
      SCOPED_TRACE(scroll);
      huge->setPanPosition(k2dVector(scroll, scroll));
      draw();
      // The stick crosses the 100 x 100 view over about 14 cells.
      EXPECT_LE(huge->getTilesDrawn(), 40u);
      EXPECT_LE(huge->getCollisionAreaPhysics(RectF(0.0f, 0.0f, 100.0f, 100.0f)).size(), 40u);
   }
}

TEST_F(K2DTileLayerDrawTest, ALayerFileRefusedAfterItsObjectPartLeavesAHugeSizeThatDrawsSafely)
{
   // A turned layer of enormous size saved to a file whose tile-layer tag
   // is then spoiled: the scene object part before the tag still loads.
   ResourceManager->setWriteablePath(mEnv.root.c_str());
   lookAtTheOrigin(mWindow);
   mLayer->setSize(k2dVector(10.0f, 14722879455232.0f));
   mLayer->setRotation(-216.0f);
   mLayer->updateSpatialConfig(true);
   const std::string file = mEnv.root + "/huge.lyr";
   ASSERT_TRUE(mLayer->saveTileLayer(file.c_str()));
   std::string bytes = ConsoleTest::readFile(file);
   const size_t tag = bytes.find("2DTL");
   ASSERT_NE(tag, std::string::npos);
   bytes[tag] = 'X';
   std::ofstream(file, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());

   k2dTileLayer* other =
      dynamic_cast<k2dTileLayer*>(Sim::findObject(mScene->getGlobalTileMap()->createTileLayer(4, 4, 10, 10)));
   ASSERT_NE(other, nullptr);
   place(other, 10.0f, 10.0f);
   {
      ConsoleCapture capture;
      EXPECT_FALSE(other->loadTileLayer(file.c_str()));
      EXPECT_TRUE(hasLine(capture, "k2dTileLayer::loadStream() - Invalid Stream Header ID!"));
   }
   EXPECT_GT(other->getParentPhysics().getSize().y, 1.0e12f);
   EXPECT_EQ(other->getParentPhysics().getRotation(), mLayer->getParentPhysics().getRotation());
   // The saved layer leaves the scene; the one that read its file stays.
   mLayer->deleteObject();
   other->setWrap(true, true);
   // Ticks take the loaded rotation into the drawing.
   for (U32 i = 0; i < 3; ++i)
      mScene->processTick();
   ASSERT_NE(other->getParentPhysics().getRenderTickRotation(), 0.0f);
   draw();
   EXPECT_LE(other->getTilesDrawn(), 40u);
}

TEST_F(K2DTileLayerDrawTest, ALayerOfAnyFiniteSizeAndAngleWalksOnlyTheCellsAroundTheViewOrArea)
{
   // A 4 x 4 layer of 10-unit tiles, filled, with and without collision,
   // wrap and grid lines, given sides of every magnitude up to the largest
   // float and turned at several angles (and not at all) through the view
   // at the origin. Whatever the sides, a frame and a collision query of
   // the view's area walk no more rows and cells (and the frame draws no
   // more grid lines) than the view can meet: the view's diagonal crosses
   // about 15 cells each way, so 18 rows of 18 cells, 18 row steps and 36
   // lines.
   const U64 bound = 18 * 18 + 18 + 36;
   lookAtTheOrigin(mWindow);
   mLayer->deleteObject();
   k2dTileLayer* layer =
      dynamic_cast<k2dTileLayer*>(Sim::findObject(mScene->getGlobalTileMap()->createTileLayer(4, 4, 10, 10)));
   ASSERT_NE(layer, nullptr);
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
         ASSERT_TRUE(layer->setStaticTile(x, y, "fourMap", frameOf(x, y)));
   const RectF area(0.0f, 0.0f, 100.0f, 100.0f);

   struct Case
   {
      k2dVector size;
      k2dVector tileSize;
      bool seen;   ///< cells of it are drawn in the view (and collide); far out
                   ///< along a long side, floats place none there
   };
   // Long tiles too: 3,000 rows of 1e16 units, the view inside one of them.
   const Case cases[] = {{{10.0f, 3.0e19f}, {10.0f, 1.0e16f}, false}, {{40.0f, 40.0f}, {10.0f, 10.0f}, true},
                         {{10.0f, 1.0e19f}, {10.0f, 10.0f}, false},   {{10.0f, 1.9e19f}, {10.0f, 10.0f}, false},
                         {{10.0f, 3.0e19f}, {10.0f, 10.0f}, false},   {{1.0e30f, 1.0e30f}, {10.0f, 10.0f}, false},
                         {{3.0e38f, 10.0f}, {10.0f, 10.0f}, false},   {{3.4e38f, 3.4e38f}, {10.0f, 10.0f}, false},
                         {{F32_MAX, 40.0f}, {10.0f, 10.0f}, false}};
   for (const Case& c : cases)
      for (F32 angle : {-216.0f, 30.0f, 90.0f, 1.0f, -0.5f, 0.0f})
         for (U32 flags = 0; flags < 8; ++flags)
         {
            const bool wrap = flags & 1, grid = flags & 2, collision = flags & 4;
            SCOPED_TRACE(::testing::Message() << "size " << c.size.x << " x " << c.size.y << ", tile " << c.tileSize.y
                                              << ", angle " << angle << ", wrap " << wrap << ", grid lines " << grid
                                              << ", collision " << collision);
            ASSERT_TRUE(layer->setTileSize(c.tileSize));
            layer->setSize(c.size);
            layer->setRotation(angle);
            layer->updateSpatialConfig(true);
            layer->setWrap(wrap, wrap);
            layer->mGridActive = grid;
            for (U32 y = 0; y < 4; ++y)
               for (U32 x = 0; x < 4; ++x)
                  ASSERT_TRUE(layer->setTileCollisionActive(x, y, collision));
            draw();
            ASSERT_LE(layer->getCellsWalked(), bound);
            if (c.seen)
            {
               EXPECT_GT(layer->getTilesDrawn(), 0u);
            }
            const U32 bodies = layer->getCollisionAreaPhysics(area).size();
            ASSERT_LE(layer->getCellsWalked(), bound);
            if (c.seen || !collision)
            {
               EXPECT_EQ(bodies > 0, collision);
            }
         }
}

TEST_F(K2DTileLayerDrawTest, NoPanMakesADrawOrACollisionQueryWalkWithoutEnd)
{
   // The script's not-a-number pan is refused; the frame after it draws.
   lookAtTheOrigin(mWindow);
   Con::evaluate((std::string(mLayer->getIdString()) + ".setPanPosition(\"nan\", \"0\");").c_str());
   draw();
   EXPECT_EQ(mLayer->getTilesDrawn(), 12u);

   // Whatever pan a layer holds (here put there directly, past the setters),
   // flat or turned, with wrap or without, a frame and a collision query of
   // the view walk no more rows and cells than the view can meet (as in the
   // test above) and end at once.
   const U64 bound = 18 * 18 + 18 + 36;
   mLayer->deleteObject();
   k2dTileLayer* layer =
      dynamic_cast<k2dTileLayer*>(Sim::findObject(mScene->getGlobalTileMap()->createTileLayer(4, 4, 10, 10)));
   ASSERT_NE(layer, nullptr);
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
      {
         ASSERT_TRUE(layer->setStaticTile(x, y, "fourMap", frameOf(x, y)));
         ASSERT_TRUE(layer->setTileCollisionActive(x, y, true));
      }
   place(layer, 30.0f, 30.0f);
   layer->mGridActive = true;
   const RectF area(0.0f, 0.0f, 100.0f, 100.0f);
   const F32 nan = std::nanf(""), inf = HUGE_VALF;
   const F32 values[] = {nan, inf, -inf, F32_MAX, -F32_MAX, 1.0e30f, -1.0e30f, 2.5e10f, -2.5e10f};
   for (F32 value : values)
      for (U32 axes = 1; axes <= 3; ++axes)
         for (F32 angle : {0.0f, 30.0f})
            for (bool wrap : {false, true})
            {
               const k2dVector pan(axes & 1 ? value : 5.0f, axes & 2 ? value : 5.0f);
               SCOPED_TRACE(::testing::Message() << "pan " << pan.x << " " << pan.y << ", angle " << angle
                                                 << ", wrap " << wrap);
               layer->mPanPosition = layer->mPreTickScroll = layer->mPostTickScroll = layer->mRenderScroll = pan;
               layer->setRotation(angle);
               layer->updateSpatialConfig(true);
               layer->setWrap(wrap, wrap);
               const auto start = std::chrono::steady_clock::now();
               draw();
               ASSERT_LE(layer->getCellsWalked(), bound);
               layer->getCollisionAreaPhysics(area);
               ASSERT_LE(layer->getCellsWalked(), bound);
               const auto spent = std::chrono::steady_clock::now() - start;
               // A frame of this view takes milliseconds; one whose walk ran
               // through an S32's range takes many seconds.
               ASSERT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count(), 2000);
            }
}

// Chunked images and chunked sprites on the headless view: the tile strips
// of a region, the pixels of a large image drawn once and repeated,
// repeats from C++ and script, the "2DCS" block, copies, and images that
// fail to load or are deleted under their sprites.

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStreamTestSupport.h"
#include "k2dImageMapTestSupport.h"

namespace
{
// Draws images that are cut into 256-pixel tiles and reads the pixels back to see that each tile
// lands where it belongs. The fixture registers two images from generated PNGs, and each test
// places sprites through sprite() and then checks pixels, console text or saved bytes. Warnings
// are looked up in the captured console output, so several tests compare line counts to prove that
// a call stayed quiet or spoke once. Stream tests compare the tail of the saved bytes, because the
// data of the base classes comes first.
const ColorI kWhite(255, 255, 255, 255), kMagenta(255, 0, 255, 255), kBlack(0, 0, 0, 255);

/// A flat colour per 256-pixel tile, with marker stripes at columns
/// 360-363 and rows 280-283.
ColorI tileColor(U32 x, U32 y)
{
   // The column stripe is tested before the row stripe, so it wins where the two cross. Both lie
   // beyond pixel 256, so they fall in the second column and second row of tiles, and a tile drawn
   // at the wrong offset or scale moves them.
   if (x >= 360 && x < 364)
      return kWhite;
   if (y >= 280 && y < 284)
      return kMagenta;
   // Integer division picks the tile: pixel (300, 10) is in tile (1, 0) and gets (190, 60, 90),
   // while (10, 290) is in tile (0, 1) and gets (40, 180, 90).
   return ColorI((U8)(40 + (x / 256) * 150), (U8)(60 + (y / 256) * 120), 90, 255);
}

class K2DChunkedSpriteTest : public K2DDrawTest
{
protected:
   void SetUp() override
   {
      // The files have to be in place before the datablocks are declared, because an image is
      // loaded while its datablock registers and a missing file fails that registration.
      K2DDrawTest::SetUp();
      mEnv.addFile("img/wide.png", TextureTests::pngOf(600, 300, [](U32, U32) { return ColorI(10, 20, 30, 255); }));
      mEnv.addFile("img/large.png", TextureTests::pngOf(400, 300, tileColor));
      Con::evaluate("datablock k2dChunkedImageDatablock(wideImage) { imageName = \"img/wide.png\"; };"
                    "datablock k2dChunkedImageDatablock(largeImage) { imageName = \"img/large.png\"; };");
      mWide = dynamic_cast<k2dChunkedImageDatablock*>(Sim::findObject("wideImage"));
      mLarge = dynamic_cast<k2dChunkedImageDatablock*>(Sim::findObject("largeImage"));
      // A fatal failure in SetUp makes gtest skip the test body, so the tests can use both
      // pointers without checking them.
      ASSERT_TRUE(mWide && mLarge);
   }

   k2dChunkedImageDatablock* mWide = nullptr;
   k2dChunkedImageDatablock* mLarge = nullptr;

   // Takes the top left corner and the size, while the object is positioned by its centre: (0, 0,
   // 400, 300) puts the centre at (200, 150). The sprite joins the scene before its size and
   // position are set, and the spatial data is refreshed last so that it reflects both.
   k2dChunkedSprite* sprite(F32 x, F32 y, F32 w, F32 h, const char* name = nullptr)
   {
      k2dChunkedSprite* s = makeRegistered<k2dChunkedSprite>(name);
      mScene->addToScene(s, false);
      s->setSize(k2dVector(w, h));
      s->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      s->updateSpatialConfig(true);
      return s;
   }
   bool warned(const std::string& text) const { return printed("warning: " + text); }
   static std::string streamOf(k2dChunkedSprite* s, U32 serialiseId)
   {
      k2dMemoryStream stream;
      // This has to be EXPECT, because the ASSERT macros return without a value and do not compile
      // in a function that returns a string.
      EXPECT_TRUE(s->saveStream(stream, serialiseId, 1));
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }
};

TEST_F(K2DChunkedSpriteTest, TileStripsOfARegion)
{
   ChunkedTextureHandle& texture = mWide->getChunkedTexture();
   // 600 x 300 pixels need tiles 256, 256 and 88 wide, and 256 and 44 high.
   ASSERT_EQ(3u, texture.getTextureCountWidth());
   ASSERT_EQ(2u, texture.getTextureCountHeight());
   const k2dVector region[4] = {k2dVector(0, 0), k2dVector(60, 0), k2dVector(60, 30), k2dVector(0, 30)};
   k2dChunkedSprite::ChunkStrip strip;

   k2dChunkedSprite::getChunkStrip(texture, region, 0, 0, strip);
   // The region is 60 x 30 for a 600 x 300 image, a tenth of a unit per pixel, so a full tile
   // spans 25.6 units.
   EXPECT_NEAR(25.6f, strip.points[1].x - strip.points[0].x, 1e-4f);
   EXPECT_NEAR(25.6f, strip.points[3].y - strip.points[0].y, 1e-4f);
   EXPECT_FLOAT_EQ(1.0f, strip.u);
   EXPECT_FLOAT_EQ(1.0f, strip.v);

   k2dChunkedSprite::getChunkStrip(texture, region, 2, 1, strip);
   // The last tile starts after two full columns and one full row, 2 x 25.6 and 25.6, and its 88 x
   // 44 pixels cover 8.8 x 4.4 units. Its far corner must meet the region's corner at (60, 30).
   EXPECT_NEAR(51.2f, strip.points[0].x, 1e-4f);
   EXPECT_NEAR(25.6f, strip.points[0].y, 1e-4f);
   EXPECT_NEAR(8.8f, strip.points[1].x - strip.points[0].x, 1e-4f);
   EXPECT_NEAR(4.4f, strip.points[3].y - strip.points[0].y, 1e-4f);
   EXPECT_NEAR(60.0f, strip.points[2].x, 1e-4f);
   EXPECT_NEAR(30.0f, strip.points[2].y, 1e-4f);
   // The part tile sits in a texture rounded up to powers of two, 128 x 64, so the coordinates
   // stop where the image's pixels end and the padding is not drawn.
   EXPECT_FLOAT_EQ(88.0f / 128.0f, strip.u);
   EXPECT_FLOAT_EQ(44.0f / 64.0f, strip.v);
}

TEST_F(K2DChunkedSpriteTest, DrawsEveryTileInPlaceOnceAndRepeated)
{
   k2dChunkedSprite* s = sprite(0, 0, 400, 300);
   // Blending is off so that the pixels read back are the image's own colours.
   s->mBlending = false;
   ASSERT_TRUE(s->setChunkedImage("largeImage"));
   draw();
   // At 400 x 300 the sprite shows one image pixel per screen pixel. The rectangles stay two
   // pixels clear of the tile seams and stripes, where filtering could mix neighbouring colours.
   EXPECT_TRUE(rectIs(RectI(2, 2, 252, 252), tileColor(0, 0)));
   EXPECT_TRUE(rectIs(RectI(258, 2, 100, 252), tileColor(256, 0)));
   EXPECT_TRUE(rectIs(RectI(2, 258, 252, 20), tileColor(0, 256)));
   EXPECT_TRUE(rectIs(RectI(258, 258, 100, 20), tileColor(256, 256)));
   // The markers of the last tiles land where they are in the image.
   EXPECT_TRUE(rectIs(RectI(361, 2, 2, 250), kWhite));
   EXPECT_TRUE(rectIs(RectI(2, 281, 250, 2), kMagenta));
   EXPECT_TRUE(rectIs(RectI(365, 2, 33, 250), tileColor(256, 0)));
   EXPECT_TRUE(rectIs(RectI(2, 285, 250, 13), tileColor(0, 256)));
   // Right of and below the sprite the view must stay black, so no tile or its padding spills over
   // the edge.
   EXPECT_TRUE(rectIs(RectI(402, 0, 78, 320), kBlack));
   EXPECT_TRUE(rectIs(RectI(0, 302, 400, 18), kBlack));

   // Two by two: four half-size copies.
   s->setRepeat(2, 2);
   draw();
   for (S32 copy = 0; copy < 4; copy++)
   {
      // The copies are numbered row by row, each 200 x 150: copy 3 starts at (200, 150).
      const S32 x = (copy % 2) * 200, y = (copy / 2) * 150;
      EXPECT_TRUE(rectIs(RectI(x + 2, y + 2, 124, 124), tileColor(0, 0))) << copy;
      // The stripe at 360-363 shrinks to columns 180-181 of a copy. At half size its exact shade
      // is left open, so the check is just that something differs from the tile's colour there.
      EXPECT_TRUE(somethingIn(RectI(x + 179, y + 2, 4, 120), tileColor(256, 0))) << copy;
      EXPECT_TRUE(rectIs(RectI(x + 185, y + 2, 12, 120), tileColor(256, 0))) << copy;
   }
   // Drawing has to switch texturing off again, or later untextured drawing would pick up the
   // state.
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(K2DChunkedSpriteTest, RepeatsImagesAndScriptForms)
{
   k2dChunkedSprite* s = sprite(0, 0, 10, 10, "chunky");
   s->setRepeat(0, 3);
   EXPECT_TRUE(warned("k2dChunkedSprite::setRepeat() - Repeats cannot be less than one!"));
   // The bad count alone is raised to one; the good one beside it is still taken.
   EXPECT_EQ(1u, s->mRepeatX);
   EXPECT_EQ(3u, s->mRepeatY);

   Con::evaluate("chunky.setRepeat(\"2 3\");");
   EXPECT_EQ(2u, s->mRepeatX);
   EXPECT_EQ(3u, s->mRepeatY);
   Con::evaluate("chunky.setRepeat(4, 5);");
   EXPECT_EQ(4u, s->mRepeatX);
   EXPECT_EQ(5u, s->mRepeatY);
   const size_t before = consoleLines().size();
   // A pair in one string and two separate numbers are the accepted forms. Each of these three
   // calls is refused with one line and leaves the repeats at 4 and 5.
   Con::evaluate("chunky.setRepeat(\"2 3\", 4); chunky.setRepeat(\"7\"); chunky.setRepeat(\"1 2 3\");");
   EXPECT_EQ(before + 3, consoleLines().size());
   EXPECT_TRUE(warned("k2dChunkedSprite::setRepeat() - Invalid number of parameters!"));
   EXPECT_EQ(4u, s->mRepeatX);
   // A negative script value is less than one, not four billion.
   Con::evaluate("chunky.setRepeat(-1, 2);");
   EXPECT_EQ(1u, s->mRepeatX);
   EXPECT_EQ(2u, s->mRepeatY);

   const size_t quiet = consoleLines().size();
   // An empty name fails without a message, unlike a name that finds nothing.
   EXPECT_FALSE(s->setChunkedImage(""));
   EXPECT_EQ(quiet, consoleLines().size());
   EXPECT_FALSE(s->setChunkedImage("nothingHere"));
   EXPECT_TRUE(warned("k2dChunkedSprite::setChunkedImage() - k2dChunkedImageDatablock Datablock is invalid! "
                      "(UNKNOWN!)"));
   // This name does find an object, but it is the sprite itself and not an image datablock, so the
   // warning gives the name in place of UNKNOWN!.
   EXPECT_FALSE(s->setChunkedImage("chunky"));
   EXPECT_TRUE(warned("k2dChunkedSprite::setChunkedImage() - k2dChunkedImageDatablock Datablock is invalid! "
                      "(chunky)"));
   EXPECT_STREQ("1", Con::evaluate("return chunky.setChunkedImage(wideImage);"));
   EXPECT_EQ(mWide, s->getChunkedImage());

   // An image file that is not there fails the registration.
   Con::evaluate("datablock k2dChunkedImageDatablock(missingImage) { imageName = \"img/none.png\"; };");
   EXPECT_EQ(nullptr, Sim::findObject("missingImage"));
   EXPECT_TRUE(warned("k2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!"));
}

TEST_F(K2DChunkedSpriteTest, StreamBlocksAndCopies)
{
   const U32 tag = k2dMakeStreamTag("2DCS");
   k2dChunkedSprite* bare = sprite(0, 0, 10, 10);
   bare->setRepeat(2, 3);
   const std::string bareBytes = streamOf(bare, 5);
   // The block is the tag, the version, a flag for an image, the image's name if the flag is set,
   // and then the two repeats.
   const std::string bareTail = k2dBytes().u32(tag).s32(1).b(false).u32(2).u32(3).data;
   EXPECT_EQ(bareTail, bareBytes.substr(bareBytes.size() - bareTail.size()));

   k2dChunkedSprite* target = sprite(0, 0, 10, 10);
   k2dMemoryStream stream;
   stream.write((U32)bareBytes.size(), bareBytes.data());
   // Writing leaves the position at the end, so the stream is rewound before it is loaded.
   stream.rewind();
   k2dSceneObject::tSerialiseList none;
   ASSERT_TRUE(target->loadStream(stream, mScene, none, true));
   EXPECT_EQ(2u, target->mRepeatX);
   EXPECT_EQ(3u, target->mRepeatY);

   k2dChunkedSprite* imaged = sprite(0, 0, 10, 10);
   ASSERT_TRUE(imaged->setChunkedImage("largeImage"));
   imaged->setRepeat(2, 2);
   const std::string bytes = streamOf(imaged, 6);
   const std::string tail = k2dBytes().u32(tag).s32(1).b(true).text("largeImage").u32(2).u32(2).data;
   EXPECT_EQ(tail, bytes.substr(bytes.size() - tail.size()));

   // The stream copy keeps image and repeats, the field copy neither.
   k2dSceneObject* streamed = nullptr;
   ASSERT_TRUE(imaged->clone(streamed, false));
   k2dChunkedSprite* streamedSprite = dynamic_cast<k2dChunkedSprite*>(streamed);
   ASSERT_NE(nullptr, streamedSprite);
   EXPECT_EQ(mLarge, streamedSprite->getChunkedImage());
   EXPECT_EQ(2u, streamedSprite->mRepeatY);
   k2dChunkedSprite* fielded = dynamic_cast<k2dChunkedSprite*>(imaged->clone());
   ASSERT_NE(nullptr, fielded);
   EXPECT_EQ(nullptr, fielded->getChunkedImage());
   EXPECT_EQ(1u, fielded->mRepeatX);
   EXPECT_EQ(1u, fielded->mRepeatY);

   // A wrong tag fails; the sprite keeps what it had.
   const std::string head = bareBytes.substr(0, bareBytes.size() - bareTail.size());
   const std::string wrong = head + k2dBytes().u32(k2dMakeStreamTag("2DCX")).s32(1).b(false).u32(5).u32(5).data;
   k2dMemoryStream bad;
   bad.write((U32)wrong.size(), wrong.data());
   bad.rewind();
   EXPECT_FALSE(target->loadStream(bad, mScene, none, true));
   EXPECT_TRUE(warned("k2dChunkedSprite::loadStream() - Invalid Stream Header ID!"));
   EXPECT_EQ(2u, target->mRepeatX);

   // A negative count stored as unsigned loads as one, with the warning.
   const std::string negative = head + k2dBytes().u32(tag).s32(1).b(false).s32(-1).u32(4).data;
   k2dMemoryStream wrapped;
   wrapped.write((U32)negative.size(), negative.data());
   wrapped.rewind();
   ASSERT_TRUE(target->loadStream(wrapped, mScene, none, true));
   EXPECT_TRUE(warned("k2dChunkedSprite::setRepeat() - Repeats cannot be less than one!"));
   EXPECT_EQ(1u, target->mRepeatX);
   EXPECT_EQ(4u, target->mRepeatY);
}

TEST_F(K2DChunkedSpriteTest, ADeletedImageLeavesNothingToDrawOrSave)
{
   k2dChunkedSprite* s = sprite(0, 0, 100, 100);
   s->mBlending = false;
   ASSERT_TRUE(s->setChunkedImage("largeImage"));
   draw();
   ASSERT_TRUE(somethingIn(RectI(0, 0, 100, 100), kBlack));
   mLarge->deleteObject();
   // The fixture's pointer is cleared as well, since the object it named is gone.
   mLarge = nullptr;
   EXPECT_EQ(nullptr, s->getChunkedImage());
   s->mDebugMask = 0x02;
   draw();
   EXPECT_EQ(width() * height(), countMatching(RectI(0, 0, width(), height()), kBlack));
   const std::string bytes = streamOf(s, 9);
   // With its image deleted the sprite saves like one that never had an image: flag false, no
   // name.
   const std::string tail = k2dBytes().u32(k2dMakeStreamTag("2DCS")).s32(1).b(false).u32(1).u32(1).data;
   EXPECT_EQ(tail, bytes.substr(bytes.size() - tail.size()));
}
} // namespace

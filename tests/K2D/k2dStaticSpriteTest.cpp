// Static sprites on the headless view: choosing the image map and frame
// (from C++ and in script declarations), holding the map locked, copies,
// the "2DSS" stream block, and the pixels a sprite draws through a scene
// window (one scene unit one pixel).

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneWindowTestSupport.h"
#include "K2D/k2dStaticSprite.h"
#include "K2D/k2dStreamTestSupport.h"
#include "K2D/k2dStreamFrame.h"
#include "core/resManager.h"
#include "k2dImageMapTestSupport.h"

using namespace ImageMapTests;

namespace
{
typedef k2dImageMapDatablock Map;

// Most pixel checks compare against this colour, and a view where nothing was drawn is expected to
// match it everywhere.
const ColorI kBlack(0, 0, 0, 255);

/// Four distinct colours per row and column of a 4 x 4 image.
ColorI texelColor(U32 x, U32 y)
{
   // Red rises with the column and green with the row, so a single pixel tells which texel it came
   // from. For x and y from 0 to 3 the channels stay within a byte: red and green run from 20 to
   // 230, and blue falls from 200 to 80 at (3, 3).
   return ColorI((U8)(20 + x * 70), (U8)(20 + y * 70), (U8)(200 - (x + y) * 20), 255);
}

// Fixture that gives each test a cell map already declared and checked, plus a 4 x 4 image that a
// test can declare a map for. Its helpers place sprites by their top left corner, capture their
// stream bytes and look up console warnings.
class K2DStaticSpriteTest : public K2DDrawTest
{
protected:
   void SetUp() override
   {
      K2DDrawTest::SetUp();
      resetPreferences();
      // The texture size override and the preferences are set before the first map is declared, so
      // every test builds its maps from the same settings.
      Map::smHardwareMaxTextureSizeOverride = -1;
      mEnv.addFile("img/cells.png", TextureTests::pngOf(64, 32, cellColor));
      mEnv.addFile("img/texels.png", TextureTests::pngOf(4, 4, texelColor));
      mCells = declare("cellMap", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; "
                                  "cellHeight = 16; filterMode = NONE;");
      ASSERT_TRUE(mCells && mCells->getIsValid());
      // 64 / 16 gives four columns and 32 / 16 two rows, so the valid frames are 0 to 7 and 8 is
      // the first one out of range.
      ASSERT_EQ(8u, mCells->getImageMapFrameCount());
   }
   void TearDown() override
   {
      K2DDrawTest::TearDown();
      // Reset again here so that preferences changed by a test do not carry over into the next
      // one.
      resetPreferences();
   }

   // A test that deletes the map must also clear this pointer, since nothing else in the fixture
   // does so.
   Map* mCells = nullptr;

   /// A sprite in the scene covering (x, y, w, h).
   k2dStaticSprite* sprite(F32 x, F32 y, F32 w, F32 h, const char* name = nullptr)
   {
      k2dStaticSprite* s = makeRegistered<k2dStaticSprite>(name);
      mScene->addToScene(s, false);
      s->setSize(k2dVector(w, h));
      // The position is the centre of the box, so half the size is added to the corner: (10, 10,
      // 20, 20) is centred at (20, 20).
      s->setPosition(k2dVector(x + w * 0.5f, y + h * 0.5f));
      s->updateSpatialConfig(true);
      return s;
   }

   /// The sprite's stream block (its scene object's first).
   static std::string streamOf(k2dStaticSprite* s, U32 serialiseId)
   {
      k2dMemoryStream stream;
      // A second save with an id the sprite has already been written under still succeeds but adds
      // no bytes, so callers pass a new id whenever they want the whole block.
      EXPECT_TRUE(s->saveStream(stream, serialiseId, 1));
      // Built from the iterator range because the block is binary and may hold zero bytes, which
      // would cut short a C string.
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }

   bool warned(const std::string& text) const { return printed("warning: " + text); }
};

TEST_F(K2DStaticSpriteTest, ImageMapAndFrameAreCheckedAndKeptOnFailure)
{
   k2dStaticSprite* s = sprite(0, 0, 16, 16);
   const std::string id = s->getIdString();

   EXPECT_FALSE(s->setFrame(1));
   EXPECT_TRUE(warned("k2dStaticSprite::setFrame() - Cannot set Frame without existing k2dImageMapDatablock "
                      "Datablock!"));

   // An empty or null name is refused silently, unlike an unknown name, so the check is that the
   // console gained no line.
   const size_t linesBefore = consoleLines().size();
   EXPECT_FALSE(s->setImageMap("", 0));
   EXPECT_FALSE(s->setImageMap(nullptr, 0));
   EXPECT_EQ(linesBefore, consoleLines().size());

   // The count before the sprite takes the map is the baseline; the checks below only rely on the
   // difference.
   const S32 locks = mCells->getLockCount();
   ASSERT_TRUE(s->setImageMap("cellMap", 3));
   EXPECT_EQ(3u, s->getFrame());
   EXPECT_STREQ("cellMap", s->getImageMapName());
   EXPECT_EQ(locks + 1, mCells->getLockCount());

   struct Case
   {
      const char* name;
      // The frame is unsigned, so (U32)-1 is 4294967295 and out of range for any small map, while
      // the warning text shows it as -1.
      U32 frame;
      // Null means that the message is put together in the loop from the name of the case.
      const char* warning;
   } cases[] = {
      {"nothingHere", 0, "k2dStaticSprite::setImageMap() - k2dImageMapDatablock Datablock is invalid! (nothingHere)"},
      {"TestWindow", 0, nullptr},
      {"cellMap", 8, "k2dStaticSprite::setImageMap() - Invalid Frame #8 for k2dImageMapDatablock Datablock! "
                     "(cellMap)"},
      {"cellMap", (U32)-1, "k2dStaticSprite::setImageMap() - Invalid Frame #-1 for k2dImageMapDatablock "
                           "Datablock! (cellMap)"},
   };
   // With this name the second case finds an object that exists but is not an image map, which
   // must be refused like a name that finds nothing.
   mWindow->assignName("TestWindow");
   for (const Case& c : cases)
   {
      EXPECT_FALSE(s->setImageMap(c.name, c.frame)) << c.name;
      const std::string text = c.warning ? c.warning
                                         : std::string("k2dStaticSprite::setImageMap() - k2dImageMapDatablock "
                                                       "Datablock is invalid! (") + c.name + ")";
      EXPECT_TRUE(warned(text)) << text;
      EXPECT_EQ(3u, s->getFrame());
      EXPECT_STREQ("cellMap", s->getImageMapName());
   }
   // Four refused calls leave one lock from this sprite: none of them released the map it holds,
   // and the two that named cellMap with a bad frame did not lock it a second time.
   EXPECT_EQ(locks + 1, mCells->getLockCount());

   EXPECT_FALSE(s->setFrame(8));
   // setFrame() puts the sprite's own id in the warning, whereas setImageMap() puts the map's name
   // there.
   EXPECT_TRUE(warned("k2dStaticSprite::setFrame() - Invalid Frame #8 for k2dImageMapDatablock Datablock! (" + id +
                      ")"));
   EXPECT_EQ(3u, s->getFrame());
   EXPECT_TRUE(s->setFrame(7));
   EXPECT_EQ(7u, s->getFrame());
}

TEST_F(K2DStaticSpriteTest, ReplacingTheMapUnlocksTheOldOneAndADeletedMapLeavesNothing)
{
   Map* idle = declare("idleMap", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; "
                                  "cellHeight = 16; preload = 0; allowUnload = 1;");
   // With preload = 0 a valid map has no textures yet. They are loaded when the sprite takes the
   // map, and allowUnload = 1 lets them go again with the last lock.
   ASSERT_TRUE(idle && idle->getIsValid());
   EXPECT_FALSE(idle->getTexturesLoaded());
   k2dStaticSprite* s = sprite(0, 0, 32, 32);
   ASSERT_TRUE(s->setImageMap("idleMap", 2));
   EXPECT_TRUE(idle->getTexturesLoaded());
   EXPECT_EQ(1, idle->getLockCount());

   // Its last user gone, an unloadable map lets its textures go.
   const U32 page = idle->getPageGLName(0);
   ASSERT_TRUE(s->setImageMap("cellMap", 5));
   EXPECT_EQ(0, idle->getLockCount());
   EXPECT_FALSE(idle->getTexturesLoaded());
   // The GL name was read while the textures were loaded, so this shows that the texture object
   // itself is gone and not only the map's loaded state.
   EXPECT_FALSE(glIsTexture(page));

   // The map deleted under the sprite: nothing drawn, nothing named, the
   // stream flag 0 and no name after it.
   s->mDebugMask = 0x02;
   draw();
   // Shows that the sprite really is visible at first; without this the all-black check after the
   // deletion would prove nothing.
   EXPECT_TRUE(somethingIn(RectI(0, 0, 32, 32), kBlack));
   mCells->deleteObject();
   // The object is gone, so the fixture's pointer must not be left dangling.
   mCells = nullptr;
   EXPECT_EQ(nullptr, s->getImageMap());
   EXPECT_STREQ("", s->getImageMapName());
   draw();
   // Every pixel of the view has to be black, not just those in the sprite's box.
   EXPECT_EQ(width() * height(), countMatching(RectI(0, 0, width(), height()), kBlack));
   const std::string bytes = streamOf(s, 50);
   const std::string tail = k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).b(false).data;
   // Guards the subtraction below: with fewer bytes than the tail the unsigned difference would
   // wrap and substr would throw.
   ASSERT_GE(bytes.size(), tail.size());
   EXPECT_EQ(tail, bytes.substr(bytes.size() - tail.size()));
}

TEST_F(K2DStaticSpriteTest, DeclarationsTakeTheMapBeforeTheFrameAndSaveThemInThatOrder)
{
   Con::evaluate("new k2dStaticSprite(inOrder) { imageMap = cellMap; frame = 5; };");
   k2dStaticSprite* inOrder = dynamic_cast<k2dStaticSprite*>(Sim::findObject("inOrder"));
   ASSERT_NE(nullptr, inOrder);
   EXPECT_EQ(5u, inOrder->getFrame());
   EXPECT_STREQ("cellMap", inOrder->getImageMapName());

   Con::evaluate("new k2dStaticSprite(frameFirst) { frame = 5; imageMap = cellMap; };");
   k2dStaticSprite* frameFirst = dynamic_cast<k2dStaticSprite*>(Sim::findObject("frameFirst"));
   ASSERT_NE(nullptr, frameFirst);
   EXPECT_TRUE(warned("k2dStaticSprite::setFrame() - Cannot set Frame without existing k2dImageMapDatablock "
                      "Datablock!"));
   // The frame was refused because there was no map yet, and the map field that follows selects
   // frame 0. The early 5 is not remembered.
   EXPECT_EQ(0u, frameFirst->getFrame());
   EXPECT_STREQ("cellMap", frameFirst->getImageMapName());

   k2dMemoryStream text;
   inOrder->writeFields(text, 0);
   const std::string fields(text.getBytes().begin(), text.getBytes().end());
   const size_t map = fields.find("imageMap = \"cellMap\";");
   const size_t frame = fields.find("frame = \"5\";");
   ASSERT_NE(std::string::npos, map) << fields;
   ASSERT_NE(std::string::npos, frame) << fields;
   // Saved text runs from top to bottom when it is declared again, so a frame written ahead of its
   // map would be lost, as with frameFirst above.
   EXPECT_LT(map, frame);
   EXPECT_LT(frame, fields.find("Position"));

   // The saved text declares an equal sprite.
   Con::evaluatef("new k2dStaticSprite(again) { %s };", fields.c_str());
   k2dStaticSprite* again = dynamic_cast<k2dStaticSprite*>(Sim::findObject("again"));
   ASSERT_NE(nullptr, again);
   EXPECT_EQ(5u, again->getFrame());
   EXPECT_STREQ("cellMap", again->getImageMapName());
}

TEST_F(K2DStaticSpriteTest, CopiesAndClonesCarryMapAndFrame)
{
   k2dStaticSprite* source = sprite(10, 10, 20, 20);
   ASSERT_TRUE(source->setImageMap("cellMap", 6));

   k2dStaticSprite* target = sprite(0, 0, 4, 4);
   ASSERT_TRUE(target->copy(source, false));
   EXPECT_EQ(6u, target->getFrame());
   EXPECT_STREQ("cellMap", target->getImageMapName());

   k2dSceneObject* streamed = nullptr;
   ASSERT_TRUE(source->clone(streamed, false));
   // The clone comes back as the base type, so the cast also proves that a sprite was made and not
   // a plain scene object.
   k2dStaticSprite* streamedSprite = dynamic_cast<k2dStaticSprite*>(streamed);
   ASSERT_NE(nullptr, streamedSprite);
   EXPECT_EQ(6u, streamedSprite->getFrame());
   EXPECT_STREQ("cellMap", streamedSprite->getImageMapName());

   k2dStaticSprite* fielded = dynamic_cast<k2dStaticSprite*>(source->clone());
   ASSERT_NE(nullptr, fielded);
   EXPECT_EQ(6u, fielded->getFrame());
   EXPECT_STREQ("cellMap", fielded->getImageMapName());

   // This destination is registered but in no scene, so copying the map and frame must not depend
   // on one.
   k2dStaticSprite* plain = makeRegistered<k2dStaticSprite>();
   source->copyTo(plain);
   EXPECT_EQ(6u, plain->getFrame());
   EXPECT_STREQ("cellMap", plain->getImageMapName());

   // A source without a map leaves the destination's own.
   k2dStaticSprite* empty = sprite(0, 0, 4, 4);
   empty->copyTo(plain);
   EXPECT_STREQ("cellMap", plain->getImageMapName());
}

TEST_F(K2DStaticSpriteTest, StreamBlockBytesAndOneWritePerSerialiseId)
{
   k2dStaticSprite* s = sprite(0, 0, 16, 16);
   const std::string bare = streamOf(s, 10);
   // Without a map the sprite's own part is 9 bytes: a 4 byte tag, the 4 byte version 3 and a flag
   // byte of 0. It is compared from the end because the scene object's block comes first.
   const std::string bareTail = k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).b(false).data;
   EXPECT_EQ(bareTail, bare.substr(bare.size() - bareTail.size()));

   ASSERT_TRUE(s->setImageMap("cellMap", 3));
   // With a map the flag is 1 and the name and frame follow: 4 + 4 + 1 bytes, then 1 + 7 for the
   // length and "cellMap", then 4 for the frame, 21 in all.
   const std::string tail = k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).b(true).text("cellMap").u32(3).data;
   const std::string full = streamOf(s, 11);
   // The stream grows by exactly 21 - 9 = 12 bytes, so setting the map leaves the length of the
   // scene object's block as it was.
   EXPECT_EQ(bare.size() - bareTail.size() + tail.size(), full.size());
   EXPECT_EQ(tail, full.substr(full.size() - tail.size()));
   // Written once per serialise id.
   EXPECT_EQ("", streamOf(s, 11));

   // The copy file ends the same way and loads back.
   ConsoleTest::TempDir dir;
   ResourceManager->setWriteablePath(dir.path.c_str());
   const std::string file = dir.file("sprite.copy");
   ASSERT_TRUE(s->saveCopy(file.c_str()));
   const std::string saved = ConsoleTest::readFile(file);
   EXPECT_EQ(tail, saved.substr(saved.size() - tail.size()));
   // Starts without a map, so the name and frame checked below can only have come from the file.
   k2dStaticSprite* loaded = sprite(0, 0, 4, 4);
   ASSERT_TRUE(loaded->loadCopy(file.c_str()));
   EXPECT_EQ(3u, loaded->getFrame());
   EXPECT_STREQ("cellMap", loaded->getImageMapName());
}

TEST_F(K2DStaticSpriteTest, StreamLoadFailuresAndUnknownMaps)
{
   k2dStaticSprite* source = sprite(0, 0, 16, 16);
   const std::string bare = streamOf(source, 20);
   // Drops the 9 bytes of tag, version and flag. Each case adds its own ending to this valid
   // start, so the base block reads well and the outcome depends on the sprite's part alone.
   const std::string head = bare.substr(0, bare.size() - 9);   // the scene object's block

   struct Case
   {
      std::string tail;
      // A wrong tag, an unsupported version or a stream that ends early fails the load. A complete
      // stream whose map or frame cannot be used still loads, with a warning and no map.
      bool loads;
      const char* warning;
   } cases[] = {
      {k2dBytes().u32(k2dMakeStreamTag("2DSX")).s32(3).b(false).data, false,
       "k2dStaticSprite::loadStream() - Invalid Stream Header ID!"},
      {k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(2).b(false).data, false,
       "k2dStaticSprite::loadStream() - Could not find handler for Version 2!"},
      {k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).data, false,
       "k2dStaticSprite::loadStream() - Stream ended before the object was read!"},
      {k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).b(true).text("cellMap").data, false,
       "k2dStaticSprite::loadStream() - Stream ended before the object was read!"},
      {k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).b(true).text("gone").u32(1).data, true,
       "k2dStaticSprite::setImageMap() - k2dImageMapDatablock Datablock is invalid! (gone)"},
      {k2dBytes().u32(k2dMakeStreamTag("2DSS")).s32(3).b(true).text("cellMap").u32(9).data, true,
       "k2dStaticSprite::setImageMap() - Invalid Frame #9 for k2dImageMapDatablock Datablock! (cellMap)"},
   };
   for (const Case& c : cases)
   {
      k2dStaticSprite* target = sprite(0, 0, 4, 4);
      k2dMemoryStream stream;
      const std::string bytes = head + c.tail;
      stream.write((U32)bytes.size(), bytes.data());
      // Writing leaves the stream at its end, so it has to go back to the start before it can be
      // read.
      stream.rewind();
      k2dSceneObject::tSerialiseList none;
      EXPECT_EQ(c.loads, target->loadStream(stream, mScene, none, true)) << c.warning;
      EXPECT_TRUE(warned(c.warning)) << c.warning;
      // This holds for the stream cut off after "cellMap" too: a name read without its frame must
      // not leave a map on the sprite.
      EXPECT_EQ(nullptr, target->getImageMap());
   }
}

//------------------------------------------------------------------ pixels

TEST_F(K2DStaticSpriteTest, DrawsTheFrameTexelsFlippedRotatedAndTinted)
{
   // FULL makes the whole image frame 0, and without filtering the 4 texels spread over 64 pixels
   // give hard-edged blocks of 16.
   Map* texels = declare("texelMap", "imageName = \"img/texels.png\"; imageMode = FULL; filterMode = NONE;");
   ASSERT_TRUE(texels && texels->getIsValid());
   k2dStaticSprite* s = sprite(100, 100, 64, 64);
   ASSERT_TRUE(s->setImageMap("texelMap", 0));
   // Blending is off so that the pixels can be compared exactly with the source colours.
   s->mBlending = false;

   // Each texel fills a 16 x 16 block in place, then mirrored.
   for (bool flip : {false, true})
   {
      s->setFlipX(flip);
      s->updateSpatialConfig(true);
      draw();
      // Mirrored, column x shows texel 3 - x: the block at 100 holds texel 3 and the one at 148
      // holds texel 0.
      for (U32 y = 0; y < 4; y++)
         for (U32 x = 0; x < 4; x++)
            EXPECT_TRUE(rectIs(RectI(100 + (S32)x * 16, 100 + (S32)y * 16, 16, 16),
                               texelColor(flip ? 3 - x : x, y)))
               << flip << " " << x << "," << y;
   }
   s->setFlipX(false);
   s->updateSpatialConfig(true);

   // A quarter turn: each quadrant's colour moves to the next quadrant
   // round, clockwise on screen (scene y grows down).
   s->setRotation(90.0f);
   s->updateSpatialConfig(true);
   draw();
   // The sprite covers 100 to 164 and turns about (132, 132). Each 8 x 8 probe sits 4 pixels
   // inside a 16 pixel corner block, so rounding along the turned edges does not matter. Texel (0,
   // 0) has moved from top left to top right.
   EXPECT_TRUE(rectIs(RectI(152, 104, 8, 8), texelColor(0, 0)));
   EXPECT_TRUE(rectIs(RectI(152, 152, 8, 8), texelColor(3, 0)));
   EXPECT_TRUE(rectIs(RectI(104, 152, 8, 8), texelColor(3, 3)));
   EXPECT_TRUE(rectIs(RectI(104, 104, 8, 8), texelColor(0, 3)));
   s->setRotation(0.0f);
   s->updateSpatialConfig(true);

   // The blend colour modulates the texture.
   s->mBlending = true;
   s->setBlendColour(ColorF(1.0f, 0.5f, 0.5f, 1.0f));
   draw();
   // Samples the middle of each block in row 1, which spans y 116 to 132. Texel (0, 1) is (20, 90,
   // 180) and should be seen as (20, 45, 90), give or take 1 for rounding in the halved channels.
   for (U32 x = 0; x < 4; x++)
   {
      const ColorI source = texelColor(x, 1);
      const ColorI seen = pixel(100 + (S32)x * 16 + 8, 124);
      EXPECT_EQ(source.red, seen.red);
      EXPECT_NEAR(source.green / 2, seen.green, 1);
      EXPECT_NEAR(source.blue / 2, seen.blue, 1);
   }

   // Drawing leaves texturing and blending off, the vertex and texture
   // coordinate arrays on and the colour array off.
   s->renderObject(RectF(0, 0, 480, 320), RectF(0, 0, 480, 320));
   // Read straight after a direct renderObject() call, not after draw(), so that nothing the
   // window does afterwards can hide what the sprite left.
   const GLTests::GLEnabledState state = enabledState();
   EXPECT_FALSE(state.texture2D);
   EXPECT_FALSE(state.blend);
   EXPECT_TRUE(state.vertexArray);
   EXPECT_TRUE(state.texCoordArray);
   EXPECT_FALSE(state.colorArray);
}

TEST_F(K2DStaticSpriteTest, PaddingKeepsAStretchedFrameFromItsNeighbour)
{
   const ColorI red(255, 0, 0), blue(0, 0, 255);
   // The left four columns are red and the right four blue, so cell 0 has a strongly different
   // neighbour along its right edge.
   mEnv.addFile("img/pair.png", TextureTests::pngOf(8, 4, [&](U32 x, U32) { return x < 4 ? red : blue; }));
   ASSERT_TRUE(declare("pair", "imageName = \"img/pair\"; imageMode = CELL; cellWidth = 4; cellHeight = 4; "
                               "filterMode = SMOOTH;"));
   ASSERT_TRUE(declare("pairBare", "imageName = \"img/pair\"; imageMode = CELL; cellWidth = 4; cellHeight = 4; "
                                   "filterMode = SMOOTH; filterPad = 0;"));
   k2dStaticSprite* s = sprite(40, 40, 32, 32);
   s->mBlending = false;
   ASSERT_TRUE(s->setImageMap("pair", 0));
   draw();
   // Four texels stretched to 32 pixels are smoothed between texels, and at the frame's edge that
   // would mix in blue. The padding keeps even the outermost pixels pure red.
   EXPECT_TRUE(rectIs(RectI(40, 40, 32, 32), red));
   ASSERT_TRUE(s->setImageMap("pairBare", 0));
   draw();
   // The same frame without padding must show the bleed, which proves that the padding made the
   // difference above.
   EXPECT_FALSE(rectIs(RectI(40, 40, 32, 32), red));
   EXPECT_TRUE(somethingIn(RectI(40, 40, 32, 32), red, 0));
}

TEST_F(K2DStaticSpriteTest, SpritesDrawTheSamePixelsAfterATextureFlush)
{
   k2dStaticSprite* s = sprite(0, 0, 64, 64);
   s->mBlending = false;
   ASSERT_TRUE(s->setImageMap("cellMap", 5));
   draw();
   // Frame 5 is row 1, column 1 of four columns, so its cell starts at (16, 16) in the image and
   // fills the sprite with that colour.
   ASSERT_TRUE(rectIs(RectI(0, 0, 64, 64), cellColor(16, 16)));
   TextureManager::flush();
   Con::evaluate("cellMap.setFilterMode(\"NONE\");");
   draw();
   // Only the map was touched after the flush. The sprite was not given its map again, so it has
   // to draw through the one it already holds.
   EXPECT_TRUE(rectIs(RectI(0, 0, 64, 64), cellColor(16, 16)));
}
} // namespace

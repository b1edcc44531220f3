// Image-map textures on the headless GL view: padded page images (through
// the page dump), locking and unloading, the locking holder, binding,
// filter and wrap settings, texture-manager flushes, LINK maps following
// their linked maps' textures, compressed sources, and drawn pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "K2D/k2dImageMapDatablock.h"
#include "console/consoleInternal.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "k2dImageMapTestSupport.h"
#include "platformLinux/glTestFixture.h"

using namespace ImageMapTests;
using namespace GLTests;

namespace
{
// Loads, binds, flushes and draws image-map textures on a real GL context and checks them through
// GL names, texture parameters and pixels. The fixture writes source images into a temporary
// resource root, the tests declare maps from script, and locks then decide when page textures
// exist. Preload, smart pointers and LINK maps all act through the same lock count, so many tests
// read it beside the loaded state. GL comes up before the texture environment and the object
// system, and goes down after them.
typedef k2dImageMapDatablock Map;

class ImageMapTextureTest : public GLTestFixture
{
protected:
   TextureTests::TextureEnvironment env;

   void SetUp() override
   {
      GLTestFixture::SetUp();
      env.setUp();
      Sim::init();
      resetPreferences();
      // Static, so a value left by another test would carry over into the page sizes here.
      Map::smHardwareMaxTextureSizeOverride = -1;
      // 64 x 32 in cells of 16 gives four columns and two rows, which is where the count of 8
      // frames comes from.
      env.addFile("img/cells.png", TextureTests::pngOf(64, 32, cellColor));
   }
   void TearDown() override
   {
      // Maps go first, while the texture manager and the GL context that their textures belong to
      // still exist.
      Sim::shutdown();
      resetPreferences();
      // A test that stops at a failed assertion may leave this switched on.
      TextureManager::smUseSmallTextures = false;
      env.tearDown();
      GLTestFixture::TearDown();
   }

   static Map* cellMap(const char* name, const std::string& extra = "")
   {
      // The extra text comes after the shared fields and is followed directly by the closing
      // brace, so each field in it needs its own semicolon.
      return declare(name, "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; cellHeight = 16; " + extra);
   }

   static GLint boundTexture()
   {
      GLint name = 0;
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
      return name;
   }

   static GLint param(U32 name, GLenum which)
   {
      GLint value = 0;
      // Leaves the queried texture bound, so a test that checks binding afterwards has to bind a
      // known texture first.
      glBindTexture(GL_TEXTURE_2D, name);
      glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
      return value;
   }

   /// The page dump read back, or null.
   std::unique_ptr<GBitmap> readDump(const std::string& file)
   {
      FileStream stream;
      // Reads by full path instead of through the resource manager, so a changed writeable path
      // does not affect where the dump is looked for.
      if (!stream.open((env.root + "/imageMapDump/" + file).c_str(), FileStream::Read))
         return nullptr;
      std::unique_ptr<GBitmap> bitmap(new GBitmap);
      if (!bitmap->readPNG(stream))
         return nullptr;
      return bitmap;
   }

   /// Draws a frame of the map over the canvas rectangle with its texel
   /// area, replacing the colour.
   void drawFrame(const Map* map, U32 frame, F32 x, F32 y, F32 w, F32 h)
   {
      const Map::cFrameOut* record = map->getImageMapFrame(frame);
      ASSERT_NE(record, nullptr);
      const Map::cFrameTexelArea& t = record->mTexelArea;
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // Puts the origin at the top left with y growing downward, so canvas rectangles are given in
      // pixels from the top.
      glOrthof(0, (GLfloat)width(), (GLfloat)height(), 0, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      // With blending off and GL_REPLACE below, the canvas gets the sampled texel colours
      // themselves, which lets the tests compare exact colours.
      glDisable(GL_BLEND);
      glEnable(GL_TEXTURE_2D);
      map->bindImageMapFrame(frame);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      // Strip order: top left, top right, bottom left, bottom right. The texture coordinates
      // follow the same order.
      const GLfloat verts[] = {x, y, x + w, y, x, y + h, x + w, y + h};
      const GLfloat coords[] = {t.mX1, t.mY1, t.mX2, t.mY1, t.mX1, t.mY2, t.mX2, t.mY2};
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glVertexPointer(2, GL_FLOAT, 0, verts);
      glTexCoordPointer(2, GL_FLOAT, 0, coords);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisable(GL_TEXTURE_2D);
   }
};

TEST_F(ImageMapTextureTest, PaddingRepeatsEdgesAndDumpsEachPage)
{
   const ColorI a(200, 0, 0), b(0, 200, 0), c(0, 0, 200), d(200, 200, 0);
   env.addFile("img/quad.png", TextureTests::pngOf(2, 2, [&](U32 x, U32 y) { return y ? (x ? d : c) : (x ? b : a); }));
   // Has to be set before the map is declared, because the dump is written while the page textures
   // load and this map loads them at once.
   Con::setBoolVariable("$pref::K2D::imageMapDumpTextures", true);
   Map* map = declare("padded", "imageName = \"img/quad\"; imageMode = CELL; cellWidth = 2; cellHeight = 2;");
   ASSERT_TRUE(map && map->getIsValid());
   ASSERT_TRUE(map->getTexturesLoaded());
   std::unique_ptr<GBitmap> page = readDump("padded_Page_0.png");
   ASSERT_NE(page, nullptr);
   ASSERT_EQ(page->getWidth(), 4u);
   ASSERT_EQ(page->getHeight(), 4u);
   // The 2 x 2 frame sits at (1, 1) to (2, 2). Each border pixel repeats the nearest frame pixel,
   // corners included, so each colour fills a 2 x 2 block.
   const ColorI rows[4][4] = {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}};
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
      {
         ColorI got;
         ASSERT_TRUE(page->getColor(x, y, got));
         EXPECT_EQ(colorText(got), colorText(rows[y][x])) << x << ", " << y;
      }

   // Two pages, two files.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 32);
   Map* two = declare("twoPages", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 30; cellHeight = 30; "
                                  "cellStrideX = 32; cellCountX = 2; cellCountY = 1;");
   ASSERT_EQ(two->getImageMapTexturePageCount(), 2u);
   EXPECT_NE(readDump("twoPages_Page_0.png"), nullptr);
   EXPECT_NE(readDump("twoPages_Page_1.png"), nullptr);

   // A dump the writeable paths refuse is skipped without a word.
   std::filesystem::create_directories(env.root + "/elsewhere");
   // The dump goes to imageMapDump under the root, which is now outside the writeable path.
   ResourceManager->setWriteablePath((env.root + "/elsewhere").c_str());
   FileTests::ConsoleCapture capture;
   Map* refused = declare("refused", "imageName = \"img/quad\"; imageMode = CELL; cellWidth = 2; cellHeight = 2;");
   EXPECT_TRUE(refused->getTexturesLoaded());
   EXPECT_EQ(readDump("refused_Page_0.png"), nullptr);
   // The streamed message is evaluated only when the check fails, so the first line is not read
   // from an empty list.
   EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
   // The resource manager is shared, so the path is put back once the refused dump has been
   // checked.
   ResourceManager->setWriteablePath("");
}

TEST_F(ImageMapTextureTest, LocksLoadAndUnloadTextures)
{
   // One map for each way an unlock to the starting count can end: kept may not unload, freed may,
   // and preloaded may but holds a lock of its own.
   Map* kept = cellMap("kept", "preload = 0;");
   Map* freed = cellMap("freed", "preload = 0; allowUnload = 1;");
   Map* preloaded = cellMap("preloaded", "preload = 1; allowUnload = 1;");
   ASSERT_TRUE(kept && freed && preloaded);
   EXPECT_FALSE(kept->getTexturesLoaded());
   EXPECT_EQ(kept->getPageGLName(0), 0u);
   EXPECT_TRUE(preloaded->getTexturesLoaded());
   // Preloading counts as a lock, which is what keeps these textures in place later despite
   // allowUnload.
   EXPECT_EQ(preloaded->getLockCount(), 1);

   for (Map* map : {kept, freed, preloaded})
   {
      // Two locks and one unlock leave one lock, so the textures must still be there. The second
      // unlock brings the count back to where it started.
      EXPECT_TRUE(map->lockImageMap());
      EXPECT_TRUE(map->lockImageMap());
      map->unlockImageMap();
      const U32 name = map->getPageGLName(0);
      ASSERT_NE(name, 0u) << map->getName();
      EXPECT_TRUE(glIsTexture(name)) << map->getName();
      map->unlockImageMap();
   }
   EXPECT_TRUE(kept->getTexturesLoaded());
   EXPECT_TRUE(glIsTexture(kept->getPageGLName(0)));
   // The count is back to 0 and allowUnload is set, so the textures are gone and the page name
   // reads 0.
   EXPECT_FALSE(freed->getTexturesLoaded());
   EXPECT_EQ(freed->getPageGLName(0), 0u);
   EXPECT_TRUE(preloaded->getTexturesLoaded());
}

TEST_F(ImageMapTextureTest, SourceChangedSinceCompilingLoadsNoTextures)
{
   env.addFile("img/swap.png", TextureTests::pngOf(64, 32, cellColor));
   Map* map = declare("swapped", "imageName = \"img/swap\"; imageMode = CELL; cellWidth = 16; cellHeight = 16; "
                                 "preload = 0;");
   ASSERT_TRUE(map && map->getIsValid());
   // A smaller file now: the frames would reach past it.
   env.addFile("img/swap.png", TextureTests::pngOf(8, 8, cellColor));
   EXPECT_FALSE(map->lockImageMap());
   EXPECT_FALSE(map->getTexturesLoaded());
   // The failed load leaves the compiled source size as it was.
   EXPECT_EQ(map->getSrcBitmapWidth(), 64u);
   map->unlockImageMap();
}

TEST_F(ImageMapTextureTest, SmartPointerLocksOnceAndIsClearedOnDelete)
{
   Map* map = cellMap("held", "preload = 0;");
   {
      k2dImageMapSmartPtr holder;
      holder = map;
      // Assigning the map already held must not add a lock, or the holder would release fewer than
      // it took.
      holder = map;
      EXPECT_EQ(map->getLockCount(), 1);
      EXPECT_TRUE(map->getTexturesLoaded());
      k2dImageMapSmartPtr second(map);
      EXPECT_EQ(map->getLockCount(), 2);
   }
   // Both holders have gone out of scope, each giving back its one lock.
   EXPECT_EQ(map->getLockCount(), 0);

   k2dImageMapSmartPtr a(map), b(map);
   // Deleting a held map clears its holders, so their destructors at the end of the test do not
   // unlock a deleted object.
   map->deleteObject();
   EXPECT_TRUE(a.isNull());
   EXPECT_TRUE(b.isNull());
}

TEST_F(ImageMapTextureTest, BindingFilterAndWrap)
{
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 32);
   Map* map = declare("bound", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 30; cellHeight = 30; "
                               "cellStrideX = 32; cellCountX = 2; cellCountY = 1; filterMode = NONE;");
   ASSERT_TRUE(map && map->getTexturesLoaded());
   const U32 page0 = map->getPageGLName(map->getImageMapFrame(0)->mTexturePage);
   const U32 page1 = map->getPageGLName(map->getImageMapFrame(1)->mTexturePage);
   ASSERT_NE(page0, page1);
   map->bindImageMapFrame(0);
   EXPECT_EQ((U32)boundTexture(), page0);
   // The map has only frames 0 and 1; an index past the end binds the page of frame 1 and not
   // texture 0.
   map->bindImageMapFrame(57);
   EXPECT_EQ((U32)boundTexture(), page1);

   // The small variant when small textures are in use.
   TextureObject* object = map->getPageTextureObject(map->getImageMapFrame(0)->mTexturePage);
   ASSERT_NE(object, nullptr);
   // Borrows the name of page 1 as the small variant, so that binding frame 0 visibly gives
   // another texture. It is set back to 0 below so that two texture objects do not claim one GL
   // name.
   object->smallGlName = page1;
   TextureManager::smUseSmallTextures = true;
   map->bindImageMapFrame(0);
   EXPECT_EQ((U32)boundTexture(), page1);
   TextureManager::smUseSmallTextures = false;
   object->smallGlName = 0;

   EXPECT_EQ(param(page0, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
   Con::evaluate("bound.setFilterMode(\"smooth\");");
   // The mode name is accepted in lower case, and the change reaches the pages already loaded.
   EXPECT_EQ(param(page0, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
   EXPECT_EQ(param(page1, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
   // Setting the mode changes the textures only; the declared field is still what getFilterMode
   // returns.
   EXPECT_STREQ(Con::evaluate("return bound.getFilterMode();"), "NONE");
   // The first flag is the horizontal axis and the second the vertical one, and both are applied
   // to each page.
   map->setTextureClamp(true, false);
   EXPECT_EQ(param(page0, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
   EXPECT_EQ(param(page0, GL_TEXTURE_WRAP_T), GL_REPEAT);
   map->setTextureClamp(false, true);
   EXPECT_EQ(param(page1, GL_TEXTURE_WRAP_S), GL_REPEAT);
   EXPECT_EQ(param(page1, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

   // No frames, or no textures: texture 0.
   Map* empty = cellMap("empty", "frameCount = 99;");
   // Binds a real texture first, so that reading 0 afterwards shows the call itself bound 0.
   glBindTexture(GL_TEXTURE_2D, page0);
   empty->bindImageMapFrame(0);
   EXPECT_EQ(boundTexture(), 0);
   Map* unloaded = cellMap("unloaded", "preload = 0;");
   glBindTexture(GL_TEXTURE_2D, page0);
   unloaded->bindImageMapFrame(3);
   EXPECT_EQ(boundTexture(), 0);
   // Setting a filter on a map without textures must not load them.
   Con::evaluate("unloaded.setFilterMode(\"NONE\");");
   EXPECT_FALSE(unloaded->getTexturesLoaded());
}

TEST_F(ImageMapTextureTest, FlushRecompilesLockedMapsAndKeepsUnlockedFrames)
{
   Map* locked = cellMap("lockedMap");
   Map* idle = cellMap("idleMap", "preload = 0;");
   ASSERT_TRUE(locked->getTexturesLoaded());
   // A copy, because the flush recompiles the map and the old record does not survive that.
   const Map::cFrameOut before = *locked->getImageMapFrame(5);
   TextureManager::flush();
   ASSERT_TRUE(locked->getIsValid());
   ASSERT_TRUE(locked->getTexturesLoaded());
   EXPECT_EQ(locked->getImageMapFrameCount(), 8u);
   EXPECT_TRUE(glIsTexture(locked->getPageGLName(0)));
   EXPECT_EQ(locked->getImageMapFrame(5)->mOutputArea.mX, before.mOutputArea.mX);

   // An unused map keeps its frames, but loads textures only when used.
   EXPECT_TRUE(idle->getIsValid());
   EXPECT_EQ(idle->getImageMapFrameCount(), 8u);
   EXPECT_FALSE(idle->getTexturesLoaded());
   // The first lock after the flush loads the textures from the frames that were kept.
   k2dImageMapSmartPtr user(idle);
   EXPECT_TRUE(idle->getTexturesLoaded());
   EXPECT_TRUE(glIsTexture(idle->getPageGLName(0)));

   // The pages draw the same pixels after the flush.
   clear(ColorI(0, 0, 0));
   Con::evaluate("lockedMap.setFilterMode(\"NONE\");");
   // Frame 5 is the second cell of the second row, whose source corner is (16, 16).
   drawFrame(locked, 5, 0, 0, 64, 64);
   EXPECT_TRUE(rectIs(RectI(0, 0, 64, 64), cellColor(16, 16)));
}

TEST_F(ImageMapTextureTest, ZombieDropsCompiledDataAndKeepsUsersAndValidity)
{
   Map* locked = cellMap("zLocked");
   Map* idle = cellMap("zIdle", "preload = 0;");
   k2dImageMapSmartPtr user(locked);
   // One lock from preloading and one from the holder.
   ASSERT_EQ(locked->getLockCount(), 2);
   TextureManager::makeZombie();
   for (Map* map : {locked, idle})
   {
      // Valid with no frames is a state of its own: the compiled data is gone, but the map is not
      // marked as failed, so it can be compiled again later.
      EXPECT_TRUE(map->getIsValid());
      EXPECT_EQ(map->getImageMapFrameCount(), 0u);
      EXPECT_EQ(map->getImageMapTexturePageCount(), 0u);
      EXPECT_FALSE(map->getTexturesLoaded());
      EXPECT_EQ(map->getImageMapFrame(0), nullptr);
   }
   EXPECT_EQ(locked->getLockCount(), 2);
   glBindTexture(GL_TEXTURE_2D, 1);
   locked->bindImageMapFrame(0);
   EXPECT_EQ(boundTexture(), 0);
   // Both maps get their frames back, but only the one whose locks outlived the zombie state loads
   // its textures.
   TextureManager::resurrect();
   EXPECT_TRUE(locked->getTexturesLoaded());
   EXPECT_EQ(locked->getImageMapFrameCount(), 8u);
   EXPECT_EQ(idle->getImageMapFrameCount(), 8u);
   EXPECT_FALSE(idle->getTexturesLoaded());
}

TEST_F(ImageMapTextureTest, LinkMapFollowsItsLinkedMapsTextures)
{
   // One row only, so this map gives 4 frames and linkB gives 2, 6 in the LINK map.
   Map* a = cellMap("linkA", "preload = 0; allowUnload = 1; cellCountY = 1;");
   Map* b = cellMap("linkB", "preload = 0; cellCountX = 2; cellCountY = 1;");
   Map* link = declare("linked", "imageMode = LINK; linkImageMaps = \"linkA linkB\"; preload = 0; allowUnload = 1;");
   ASSERT_TRUE(a && b && link && link->getIsValid());
   EXPECT_FALSE(a->getTexturesLoaded());

   auto samePages = [&]() {
      // linkA is listed first, so its pages come first in the LINK map under the same numbers.
      // Names of 0 on both sides also match, which lets the check serve after unloading.
      for (U32 p = 0; p < a->getImageMapTexturePageCount(); p++)
      {
         EXPECT_EQ(link->getPageGLName(p), a->getPageGLName(p)) << p;
         if (link->getPageGLName(p))
         {
            EXPECT_TRUE(glIsTexture(link->getPageGLName(p)));
         }
      }
   };

   {
      // Using the LINK map keeps the maps it names locked.
      k2dImageMapSmartPtr user(link);
      // linkA has no preload, so its one lock comes from the LINK map.
      EXPECT_EQ(a->getLockCount(), 1);
      ASSERT_TRUE(a->getTexturesLoaded());
      EXPECT_NE(link->getPageGLName(0), 0u);
      samePages();

      // Writing the member directly recompiles nothing, so the compile call must follow. It also
      // rebuilds the LINK map, which now has 3 + 2 = 5 frames.
      a->mCellCountX = 3;
      ASSERT_TRUE(a->compileImageMap());
      EXPECT_EQ(link->getImageMapFrameCount(), 5u);
      EXPECT_TRUE(a->getTexturesLoaded());
      samePages();

      TextureManager::flush();
      EXPECT_TRUE(a->getTexturesLoaded());
      samePages();

      clear(ColorI(0, 0, 0));
      link->setTextureFilter(Map::T2D_FILTER_NONE);
      // Frame 1 of the LINK map is frame 1 of linkA, the cell that starts at (16, 0).
      drawFrame(link, 1, 0, 0, 32, 32);
      EXPECT_TRUE(rectIs(RectI(0, 0, 32, 32), cellColor(16, 0)));
   }
   // Released: A (with allowUnload) lets its textures go.
   EXPECT_EQ(a->getLockCount(), 0);
   EXPECT_FALSE(a->getTexturesLoaded());
   samePages();
   EXPECT_EQ(link->getPageGLName(0), 0u);

   // Holds the LINK map again, so linkA is deleted while it is locked and its textures are in use.
   k2dImageMapSmartPtr user(link);
   a->deleteObject();
   EXPECT_FALSE(link->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 23);
   glBindTexture(GL_TEXTURE_2D, 1);
   link->bindImageMapFrame(0);
   EXPECT_EQ(boundTexture(), 0);
}

TEST_F(ImageMapTextureTest, CompressedAndOptimisedSourcesHaveOneOwner)
{
   env.addFile("img/packed.pvr", ImageTest::makePvr(32, 32, 0x8019, 4, 512, 512));
   // One frame: the compressed source is the page.
   Map* single = declare("single", "imageName = \"img/packed.pvr\"; imageMode = FULL;");
   ASSERT_TRUE(single && single->getIsValid());
   EXPECT_TRUE(single->getTexturesLoaded());
   // Several frames: decoded, then copied.
   Map* cells = declare("pvrCells", "imageName = \"img/packed.pvr\"; imageMode = CELL; cellWidth = 8; cellHeight = 8;");
   ASSERT_TRUE(cells && cells->getIsValid());
   // 32 / 8 gives four cells each way.
   EXPECT_EQ(cells->getImageMapFrameCount(), 16u);
   ASSERT_TRUE(cells->getTexturesLoaded());
   EXPECT_TRUE(glIsTexture(cells->getPageGLName(0)));

   // Optimised pages keep their images in their textures.
   env.addFile("img/odd.png", TextureTests::pngOf(40, 20, cellColor));
   Map* optimised = declare("opt", "imageName = \"img/odd\"; imageMode = CELL; cellWidth = 20; cellHeight = 20; "
                                   "optimised = 1; allowUnload = 1;");
   ASSERT_TRUE(optimised && optimised->getIsValid());
   // The optimised option turns padding off although the script did not ask for that. Frames keep
   // their source places, which leaves no room for a border.
   EXPECT_FALSE(optimised->mFilterPad);
   ASSERT_TRUE(optimised->getTexturesLoaded());
   EXPECT_EQ(optimised->getImageMapFrame(1)->mOutputArea.mX, 20u);
   // Compiles again while the textures still hold the page images, so each image must be given up
   // by one owner only.
   ASSERT_TRUE(optimised->compileImageMap());
   Map* sized = declare("optSized", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; cellHeight = 16; "
                                    "optimised = 1;");
   ASSERT_TRUE(sized->getTexturesLoaded());
   clear(ColorI(0, 0, 0));
   Con::evaluate("optSized.setFilterMode(\"NONE\");");
   // Frame 6 is the third cell of the second row, at (32, 16) in the source. This source is
   // already 64 x 32, so its sides are powers of two as they stand.
   drawFrame(sized, 6, 0, 0, 32, 32);
   EXPECT_TRUE(rectIs(RectI(0, 0, 32, 32), cellColor(32, 16)));
}

TEST_F(ImageMapTextureTest, FramesDrawTheirSourcePixelsAndPaddingStopsBleeding)
{
   Map* map = cellMap("drawn", "filterMode = NONE;");
   clear(ColorI(0, 0, 0));
   for (U32 f = 0; f < 8; f++)
      drawFrame(map, f, (F32)(f * 40), 0, 32, 32);
   // Frames run row by row with four to a row: frame 5 is column 1, row 1.
   for (U32 f = 0; f < 8; f++)
      EXPECT_TRUE(rectIs(RectI((S32)f * 40, 0, 32, 32), cellColor((f % 4) * 16, (f / 4) * 16))) << f;

   // Red and blue frames side by side, stretched 8x under linear filtering.
   const ColorI red(255, 0, 0), blue(0, 0, 255);
   env.addFile("img/pair.png", TextureTests::pngOf(8, 4, [&](U32 x, U32) { return x < 4 ? red : blue; }));
   Map* padded = declare("pair", "imageName = \"img/pair\"; imageMode = CELL; cellWidth = 4; cellHeight = 4;");
   Map* bare = declare("pairBare", "imageName = \"img/pair\"; imageMode = CELL; cellWidth = 4; cellHeight = 4; "
                                   "filterPad = 0;");
   ASSERT_TRUE(padded->getIsValid() && bare->getIsValid());
   clear(ColorI(0, 0, 0));
   drawFrame(padded, 0, 0, 100, 32, 32);
   // Samples at the frame's edge blend with the border, which repeats the frame's own red.
   EXPECT_TRUE(rectIs(RectI(0, 100, 32, 32), red));
   // Without padding the neighbour shows at the shared edge.
   const Map::cFrameOut* f0 = bare->getImageMapFrame(0);
   const Map::cFrameOut* f1 = bare->getImageMapFrame(1);
   // Bleeding needs the blue frame on the same page, so this must hold before the draw means
   // anything.
   ASSERT_EQ(f0->mTexturePage, f1->mTexturePage);
   clear(ColorI(0, 0, 0));
   drawFrame(bare, 0, 0, 100, 32, 32);
   // The last pixel centre falls at 31.5 / 8 = 3.94 texels, 0.44 past the centre of the last red
   // texel at 3.5, so linear filtering mixes in that share of the blue neighbour.
   EXPECT_FALSE(rectIs(RectI(0, 100, 32, 32), red));
   EXPECT_TRUE(somethingIn(RectI(0, 100, 32, 32), red, 0));
}
}

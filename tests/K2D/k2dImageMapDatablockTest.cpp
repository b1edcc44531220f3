// Image-map compilation: capture in each mode, validation against the page
// limit, LINK joins, error reports and the packing report. No GL here: the
// maps are declared without preload, and the hardware limit is set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "console/consoleBaseType.h"
#include "k2dImageMapTestSupport.h"

using namespace ImageMapTests;

namespace
{
// Shortens the many uses of the class's static members and nested types below.
typedef k2dImageMapDatablock Map;

// Gives each test a script and texture environment, default preferences, a page limit of 1024 and
// the shared 64 x 32 picture. Tests may change preferences and the limit freely, since both are
// put back before and after.
class ImageMapTest : public SimTest
{
protected:
   TextureTests::TextureEnvironment env;

   void SetUp() override
   {
      SimTest::SetUp();
      env.setUp();
      resetPreferences();
      // Without GL there is no device to ask for its limit, so every compile would depend on the
      // machine. TearDown() sets -1 again, which takes the override away.
      Map::smHardwareMaxTextureSizeOverride = 1024;
      // With 16 x 16 cells this picture gives 4 columns and 2 rows, the 8 frames that many tests
      // count on.
      env.addFile("img/cells.png", TextureTests::pngOf(64, 32, cellColor));
   }
   void TearDown() override
   {
      // Runs in the reverse order of SetUp(): the simulation goes down while the texture
      // environment is still there.
      SimTest::TearDown();
      Map::smHardwareMaxTextureSizeOverride = -1;
      resetPreferences();
      env.tearDown();
   }

   // For tests where only the size of a picture matters, not its content.
   void addFlat(const char* file, U32 w, U32 h) { env.addFile(std::string("img/") + file, TextureTests::flatPng(w, h, ColorI(9, 8, 7))); }

   // The extra fields come after the defaults, so one that is given twice takes the value from
   // extra. This is how a test replaces cellWidth without repeating the rest.
   static k2dImageMapDatablock* cellMap(const char* name, const std::string& extra = "")
   {
      return declare(name, "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 16; cellHeight = 16; "
                           "preload = 0; " + extra);
   }

   // Dereferences without a check, so the index must be below the map's frame count; tests assert
   // the count first.
   static const Map::cFrameOut& frame(Map* map, U32 i) { return *map->getImageMapFrame(i); }
};

TEST_F(ImageMapTest, CellGridNumbersAlongRowsOrColumns)
{
   Map* rows = cellMap("rows");
   ASSERT_NE(rows, nullptr);
   EXPECT_TRUE(rows->getIsValid());
   ASSERT_EQ(rows->getImageMapFrameCount(), 8u);
   // Four cells fill the first row, so frame 4 is the first one of the second row, at (0, 16).
   EXPECT_EQ(frame(rows, 4).mInputArea.mX, 0u);
   EXPECT_EQ(frame(rows, 4).mInputArea.mY, 16u);
   EXPECT_EQ(frame(rows, 1).mInputArea.mX, 16u);
   EXPECT_EQ(rows->getSrcBitmapWidth(), 64u);

   // With the row order off, numbering runs down a column first and frame 1 lies below frame 0.
   Map* columns = cellMap("columns", "cellRowOrder = 0;");
   ASSERT_EQ(columns->getImageMapFrameCount(), 8u);
   EXPECT_EQ(frame(columns, 1).mInputArea.mX, 0u);
   EXPECT_EQ(frame(columns, 1).mInputArea.mY, 16u);

   // A negative stride counts cells leftwards from the offset.
   Map* back = cellMap("back", "cellOffsetX = 48; cellStrideX = -16; cellCountY = 1;");
   // The column count is not given, so it is worked out from the offset: from 48 down to 0 in
   // steps of 16 is 4 cells.
   ASSERT_EQ(back->getImageMapFrameCount(), 4u);
   const U32 expected[] = {48, 32, 16, 0};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(frame(back, i).mInputArea.mX, expected[i]);
}

TEST_F(ImageMapTest, CellChecksWarnAndFailInOrder)
{
   // One field change with the warning and error code it must give. The count and edge rows share
   // codes, so the text is what tells them apart.
   struct Case
   {
      const char* fields;
      const char* warning;
      S32 code;
   };
   const std::string p = "k2dImageMapDatablock::calculateCellImageMap() - ";
   // Some rows miss by little: width 65 on a 64 wide picture, or height 33 on 32. Others follow
   // from the last cell: offset 16 with stride -32 puts the second cell at -16, and four cells of
   // width 32 at stride 16 end at 48 + 32 = 80. A count that is not given is worked out, hence the
   // 2 in (0,2).
   const Case cases[] = {
      {"cellWidth = 0;", "Invalid Cell Width of 0.", 15},
      {"cellWidth = 65;", "Invalid Cell Width of 65.", 15},
      {"cellHeight = 33;", "Invalid Cell Height of 33.", 15},
      {"cellOffsetX = 64;", "Invalid Cell OffsetX of 64.", 13},
      {"cellOffsetX = -1;", "Invalid Cell OffsetX of -1.", 13},
      {"cellOffsetY = 32;", "Invalid Cell OffsetY of 32.", 14},
      {"cellCountX = 0;", "Invalid Cell CountX/Y of (0,2).", 16},
      {"cellCountX = 5;", "Invalid Cell OffsetX(0)/Width(16)/CountX(5); off bitmap right-hand-side.", 17},
      {"cellOffsetX = 16; cellStrideX = -32; cellCountX = 2;",
       "Invalid Cell OffsetX(16)/Width(16)/CountX(2); off bitmap left-hand-side.", 17},
      {"cellCountY = 3;", "Invalid Cell OffsetY(0)/Height(16)/CountY(3); off bitmap bottom-side.", 17},
      {"cellOffsetY = 8; cellStrideY = -16; cellCountY = 2;",
       "Invalid Cell OffsetY(8)/Height(16)/CountY(2); off bitmap top-side.", 17},
      // Cells wider than their stride: the strides stay inside, the last
      // cell does not.
      {"cellWidth = 32; cellStrideX = 16; cellCountX = 4;",
       "Invalid Cell OffsetX(0)/Width(32)/CountX(4); off bitmap right-hand-side.", 17},
      {"cellHeight = 24; cellStrideY = 12; cellCountY = 2;",
       "Invalid Cell OffsetY(0)/Height(24)/CountY(2); off bitmap bottom-side.", 17},
   };
   U32 n = 0;
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      // Maps declared earlier in the loop are still registered, so each one needs its own name.
      std::string name = "bad" + std::to_string(n++);
      Map* map = cellMap(name.c_str(), c.fields);
      // A map that fails to compile is still created and registered. Callers must ask
      // getIsValid(), as a pointer alone proves nothing.
      ASSERT_NE(map, nullptr) << c.fields;
      EXPECT_FALSE(map->getIsValid()) << c.fields;
      // The error code is static and shared by all maps, so it has to be read before another map
      // is compiled.
      EXPECT_EQ(Map::getErrorCode(), c.code) << c.fields;
      EXPECT_TRUE(hasLine(capture, p + c.warning)) << c.fields;
      // A failed compile must leave no frames or pages that could be used by mistake.
      EXPECT_EQ(map->getImageMapFrameCount(), 0u);
      EXPECT_EQ(map->getImageMapTexturePageCount(), 0u);
   }
}

TEST_F(ImageMapTest, FullImageSwitchesPaddingOffOnlyForPowerOfTwoSides)
{
   // Both sides are powers of two, so the picture can fill a page by itself, and padding would
   // push it to the next larger size.
   addFlat("pow.png", 128, 64);
   addFlat("odd.png", 100, 60);
   // The name has no extension here; the loader finds the png by itself.
   Map* pow = declare("pow", "imageName = \"img/pow\"; imageMode = FULL; preload = 0;");
   ASSERT_TRUE(pow && pow->getIsValid());
   // The compile changes the field itself, so later readers of mFilterPad see the setting in use,
   // not the declared one.
   EXPECT_FALSE(pow->mFilterPad);
   EXPECT_EQ(frame(pow, 0).mOutputArea.mWidth, 128u);

   Map* odd = declare("odd", "imageName = \"img/odd\"; imageMode = FULL; preload = 0;");
   ASSERT_TRUE(odd && odd->getIsValid());
   EXPECT_TRUE(odd->mFilterPad);
   const Map::cFrameOut& f = frame(odd, 0);
   // One pixel of padding on each side moves the frame to (1, 1), while its own size stays 100 x
   // 60.
   EXPECT_EQ(f.mOutputArea.mX, 1u);
   EXPECT_EQ(f.mOutputArea.mY, 1u);
   EXPECT_EQ(f.mOutputArea.mWidth, 100u);
   EXPECT_EQ(f.mOutputArea.mHeight, 60u);
   ASSERT_EQ(odd->getImageMapTexturePageCount(), 1u);
   // 102 x 62 with the padding; the next powers of two are 128 and 64.
   EXPECT_EQ(odd->getImageMapTexturePage(0)->mPageWidth, 128u);
   EXPECT_EQ(odd->getImageMapTexturePage(0)->mPageHeight, 64u);
}

TEST_F(ImageMapTest, KeyImageGivesOneFramePerRunOnEachBandsFirstRow)
{
   // Black separators: row 0, row 5, row 11 and single columns in bands.
   const ColorI key(0, 0, 0);
   // Two bands: rows 1 to 4 with separators at columns 5 and 10, and rows 6 to 10 with one at
   // column 8. The other pixels keep one channel at 200, so none of them can match the key by
   // chance.
   env.addFile("img/key.png", TextureTests::pngOf(20, 12, [&](U32 x, U32 y) {
                  if (y == 0 || y == 5 || y == 11)
                     return key;
                  if (y < 5)
                     return (x == 5 || x == 10) ? key : ColorI(200, (U8)(x * 10), 0);
                  return x == 8 ? key : ColorI(0, (U8)(y * 10), 200);
               }));
   Map* map = declare("keyed", "imageName = \"img/key\"; imageMode = KEY; preload = 0;");
   ASSERT_TRUE(map && map->getIsValid());
   // Position and size of each run. In the first band the gaps at 5 and 10 leave columns 0-4, 6-9
   // and 11-19, so the widths are 5, 4 and 9. The frames go left to right, then band by band.
   const U32 expected[][4] = {{0, 1, 5, 4}, {6, 1, 4, 4}, {11, 1, 9, 4}, {0, 6, 8, 5}, {9, 6, 11, 5}};
   ASSERT_EQ(map->getImageMapFrameCount(), 5u);
   for (U32 i = 0; i < 5; i++)
   {
      const Map::cFramePixelArea& a = frame(map, i).mInputArea;
      EXPECT_EQ(a.mX, expected[i][0]) << i;
      EXPECT_EQ(a.mY, expected[i][1]) << i;
      EXPECT_EQ(a.mWidth, expected[i][2]) << i;
      EXPECT_EQ(a.mHeight, expected[i][3]) << i;
   }

   // Nothing but the key colour: no frames.
   addFlat("blank.png", 8, 8);
   // The flat picture is not black, yet its colour counts as the key: the key is taken from the
   // picture itself and is not a fixed colour.
   Map* blank = declare("blank", "imageName = \"img/blank\"; imageMode = KEY; preload = 0;");
   EXPECT_FALSE(blank->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 19);

   // A compressed source has no readable key colour.
   env.addFile("img/packed.pvr", ImageTest::makePvr(32, 32, 0x8019, 4, 512, 512));
   Map* pvr = declare("pvrKey", "imageName = \"img/packed.pvr\"; imageMode = KEY; preload = 0;");
   // Frames are found by comparing pixels, so this mode refuses the source outright and reports a
   // code of its own.
   EXPECT_FALSE(pvr->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 18);
}

TEST_F(ImageMapTest, WrongFrameCountIsReportedToScriptAndConsole)
{
   // Joins the three arguments into one variable, so a single comparison checks the name, the code
   // and the text.
   Con::evaluate("function onImageMapError(%name, %code, %text) { $imErr = %name @ \"|\" @ %code @ \"|\" @ %text; }");
   {
      ConsoleCapture capture;
      // The grid gives 8 frames, so a declared count of 10 cannot match.
      Map* map = cellMap("counted", "frameCount = 10;");
      ASSERT_NE(map, nullptr);
      EXPECT_FALSE(map->getIsValid());
      EXPECT_STREQ(Con::evaluate("return counted.getIsValid();"), "0");
      // The 8 frames had been found before the count was compared, so they must be thrown away
      // again.
      EXPECT_EQ(map->getImageMapFrameCount(), 0u);
      EXPECT_EQ(map->getImageMapTexturePageCount(), 0u);
      EXPECT_TRUE(hasLine(capture, "k2dImageMapDatablock::validateFrames() - Failed to find the specified number of "
                                   "imageMap frames! (Expected:10 / Found:8)"));
      EXPECT_TRUE(hasLine(capture, "ImageMap(counted)SrcBitmap(img/cells.png) Error: 'Number of frames acquired differs "
                                   "from that specified!' (20)"));
      EXPECT_STREQ(Con::getVariable("$imErr"),
                   "counted|20|Number of frames acquired differs from that specified!");
   }
   {
      // The preference silences the console echo only; the script callback must still come.
      Con::setBoolVariable("$pref::K2D::imageMapEchoErrors", false);
      ConsoleCapture capture;
      cellMap("quiet", "frameCount = 9;");
      // Other warnings, such as the one from validateFrames(), may still be printed, so the test
      // looks for the echo's prefix and does not ask for an empty console.
      for (const std::string& line : capture.texts())
         EXPECT_EQ(line.find("ImageMap(quiet)"), std::string::npos) << line;
      EXPECT_STREQ(Con::getVariable("$imErr"), "quiet|20|Number of frames acquired differs from that specified!");
   }
}

TEST_F(ImageMapTest, ErrorsWithoutTheScriptCallbackOnlyEcho)
{
   // No onImageMapError() is defined in this test, and games need not have one.
   ConsoleCapture capture;
   Map* missing = declare("missing", "imageName = \"img/nowhere\"; imageMode = FULL; preload = 0;");
   ASSERT_NE(missing, nullptr);
   EXPECT_EQ(Map::getErrorCode(), 2);
   EXPECT_TRUE(hasLine(capture, "ImageMap(missing)SrcBitmap(img/nowhere) Error: 'Invalid Bitmap File!' (2)"));
   // Calling a function that does not exist would make the console complain about its name, so the
   // engine has to look before it calls.
   for (const std::string& line : capture.texts())
      EXPECT_EQ(line.find("onImageMapError"), std::string::npos) << line;
}

TEST_F(ImageMapTest, PageLimitFromHardwareOrFixedPreference)
{
   // One pixel more than the hardware limit of 1024, used further down.
   addFlat("wide.png", 1025, 4);
   // A fixed limit above the hardware one is an error by default.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 4096);
   Map* fixedMap = cellMap("fixedMap");
   EXPECT_FALSE(fixedMap->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 12);

   // ... or two warnings and the hardware limit.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureError", 0);
   {
      ConsoleCapture capture;
      Map* fallback = cellMap("fallback");
      EXPECT_TRUE(fallback->getIsValid());
      // The limit in use is the hardware's, not the requested 4096.
      EXPECT_EQ(fallback->getMaxTextureSize(), 1024u);
      EXPECT_TRUE(hasLine(capture, "k2dImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater "
                                   "than current hardware limit! (fallback)"));
      EXPECT_TRUE(hasLine(capture, "Using Hardware Size Limit of 1024 instead of specified size: 4096"));
   }
   // Padding is off, so the width of 1025 is itself what breaks the limit.
   Map* wide = declare("wide", "imageName = \"img/wide\"; imageMode = FULL; filterPad = 0; preload = 0;");
   EXPECT_FALSE(wide->getIsValid());
   // This is the code of a fixed limit, 4 above the hardware code for the same side. The
   // preference still counts as set, even though its value was replaced by the hardware limit.
   EXPECT_EQ(Map::getErrorCode(), 7);

   // A negative fixed size compares unsigned: above the hardware.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureError", 1);
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", -5);
   // As an unsigned number -5 is over four thousand million, so it takes the same path as 4096
   // did.
   EXPECT_FALSE(cellMap("negative")->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 12);

   // A fixed size between two powers of two means the lower one.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 100);
   Map* between = cellMap("between");
   EXPECT_TRUE(between->getIsValid());
   // Pages have power of two sides, so a limit of 100 cannot be used in full and 64 is the largest
   // side that fits.
   EXPECT_EQ(between->getMaxTextureSize(), 64u);
   for (U32 p = 0; p < between->getImageMapTexturePageCount(); p++)
      EXPECT_LE(between->getImageMapTexturePage(p)->mPageWidth, 64u);

   // No hardware limit: 11 without a fixed size, 12 with one.
   Map::smHardwareMaxTextureSizeOverride = 0;
   // Any fixed size is above a hardware limit of 0, so the comparison fails before the missing
   // limit itself is reported.
   EXPECT_FALSE(cellMap("noHardwareFixed")->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 12);
   // Zero means that no fixed size is set.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
   EXPECT_FALSE(cellMap("noHardware")->getIsValid());
   EXPECT_EQ(Map::getErrorCode(), 11);
}

TEST_F(ImageMapTest, FramesAboveTheLimitFailBySide)
{
   addFlat("w100.png", 100, 30);
   addFlat("h100.png", 30, 100);
   addFlat("w63.png", 63, 10);
   addFlat("h63.png", 10, 63);
   struct Case
   {
      const char* file;
      S32 hardwareCode;
   };
   // Against a limit of 64, a side of 100 is too long by itself. A side of 63 fits, but becomes 65
   // with a pixel of padding on each side, and that has its own code.
   const Case cases[] = {{"w100", 3}, {"h100", 4}, {"w63", 5}, {"h63", 6}};
   U32 n = 0;
   for (const bool fixed : {false, true})
      for (const Case& c : cases)
      {
         // The same limit of 64 comes once from the hardware and once from the preference, with
         // the hardware raised so that it cannot be the cause.
         Map::smHardwareMaxTextureSizeOverride = fixed ? 1024 : 64;
         Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", fixed ? 64 : 0);
         // The counter runs on through both rounds, so all eight maps have different names.
         std::string name = "side" + std::to_string(n++);
         Map* map = declare(name.c_str(), std::string("imageName = \"img/") + c.file + "\"; imageMode = FULL; preload = 0;");
         EXPECT_FALSE(map->getIsValid()) << c.file;
         // The fixed limit uses the same four codes moved up by 4: 3 to 6 become 7 to 10.
         EXPECT_EQ(Map::getErrorCode(), c.hardwareCode + (fixed ? 4 : 0)) << c.file << " fixed " << fixed;
      }
}

TEST_F(ImageMapTest, InvalidModeAndEveryErrorText)
{
   Map* map = cellMap("moded");
   ASSERT_TRUE(map->getIsValid());
   // Set from code on a map that already compiled, which shows that a failed recompile also takes
   // away an earlier valid state.
   map->mImageMode = Map::T2D_IMAGEMODE_INVALID;
   EXPECT_FALSE(map->compileImageMap());
   EXPECT_EQ(Map::getErrorCode(), 1);
   EXPECT_FALSE(map->getIsValid());
   // An invalid mode has no name, so script gets this text in its place.
   EXPECT_STREQ(Con::evaluate("return moded.getImageMapMode();"),
                "Undefined ImageMap Error; please report this problem!");
   EXPECT_STREQ(Map::getErrorText(0), "OK");
   EXPECT_STREQ(Map::getErrorText(23), "Invalid LINK mode image-map selected!");
   // The texts cover 0 to 23. Outside that the result is null, so a caller must check it before
   // printing.
   EXPECT_EQ(Map::getErrorText(24), nullptr);
   EXPECT_EQ(Map::getErrorText(-1), nullptr);
}

TEST_F(ImageMapTest, LinkJoinsMapsAndChecksItsList)
{
   // Three frames that share one page.
   Map* a = cellMap("partA", "cellCountX = 3; cellCountY = 1;");
   // Two frames on two pages: a 32 limit holds one padded 30 x 30 frame.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 32);
   // Columns start at 0 and 32, and the second ends at 62, inside the 64 wide picture.
   Map* b = declare("partB", "imageName = \"img/cells.png\"; imageMode = CELL; cellWidth = 30; cellHeight = 30; "
                             "cellStrideX = 32; cellCountX = 2; cellCountY = 1; preload = 0;");
   // The limit is read when a map compiles, so partB keeps its two pages and the maps below
   // compile under the hardware limit again.
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
   ASSERT_TRUE(a->getIsValid() && b->getIsValid());
   ASSERT_EQ(a->getImageMapTexturePageCount(), 1u);
   ASSERT_EQ(b->getImageMapTexturePageCount(), 2u);

   // Linking repacks nothing: frames and pages are put one after the other in list order, 3 + 2
   // frames and 1 + 2 pages.
   Map* joined = declare("joined", "imageMode = LINK; linkImageMaps = \"partA partB\"; preload = 0;");
   ASSERT_TRUE(joined->getIsValid());
   ASSERT_EQ(joined->getImageMapFrameCount(), 5u);
   ASSERT_EQ(joined->getImageMapTexturePageCount(), 3u);
   EXPECT_EQ(frame(joined, 2).mTexturePage, 0u);
   // Pages of partB come after the single page of partA, so each of its page numbers goes up by
   // one.
   EXPECT_EQ(frame(joined, 3).mTexturePage, frame(b, 0).mTexturePage + 1);
   EXPECT_EQ(frame(joined, 4).mTexturePage, frame(b, 1).mTexturePage + 1);
   // The page entries are renumbered too. An entry that kept its old index would not match the
   // frames that point to it.
   EXPECT_EQ(joined->getImageMapTexturePage(2)->mPageIndex, 2u);

   struct Case
   {
      const char* list;
      S32 code;
   };
   // A single map is refused with 22, as there is nothing to join, and an unknown name gives 23.
   // The doubled backslashes reach script as escapes, so that list holds just white space.
   const Case cases[] = {{"", 21}, {"partA", 22}, {"partA nothing", 23}, {"  \\t\\n", 21}};
   U32 n = 0;
   for (const Case& c : cases)
   {
      std::string name = "link" + std::to_string(n++);
      Map* map = declare(name.c_str(), std::string("imageMode = LINK; preload = 0; linkImageMaps = \"") + c.list + "\";");
      EXPECT_FALSE(map->getIsValid()) << c.list;
      EXPECT_EQ(Map::getErrorCode(), c.code) << c.list;
   }
   {
      ConsoleCapture capture;
      // The duplicate ends with the same code as a list of one map, and only the warning names the
      // real cause.
      Map* twice = declare("twice", "imageMode = LINK; preload = 0; linkImageMaps = \"partA partA\";");
      EXPECT_FALSE(twice->getIsValid());
      EXPECT_EQ(Map::getErrorCode(), 22);
      EXPECT_TRUE(hasLine(capture, "k2dImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap "
                                   "'partA' (index 1) in imageMap 'twice'."));
   }
   {
      ConsoleCapture capture;
      // LINK mode compares the frame count itself and has its own warning, but reports the same
      // code as the other modes.
      Map* counted = declare("counted", "imageMode = LINK; preload = 0; frameCount = 4; linkImageMaps = \"partA partB\";");
      EXPECT_FALSE(counted->getIsValid());
      EXPECT_EQ(Map::getErrorCode(), 20);
      EXPECT_TRUE(hasLine(capture, "k2dImageMapDatablock::calculateLinkImageMap() - Failed to find the specified "
                                   "number of imageMap frames in LINK mode imageMap! (Expected:4 / Found:5 / "
                                   "ImageMaps:2"));
   }
   {
      ConsoleCapture capture;
      Map* optimised = declare("linkOpt", "imageMode = LINK; preload = 0; optimised = 1; linkImageMaps = \"partA partB\";");
      // The setting is dropped with a warning and the map compiles as usual, so this is no error.
      EXPECT_TRUE(optimised->getIsValid());
      EXPECT_FALSE(optimised->mOptimised);
      EXPECT_TRUE(hasLine(capture, "k2dImageMapDatablock::onAdd(linkOpt) - Cannot have LINK images using the "
                                   "Optimised setting... removing Optimised)"));
   }
}

TEST_F(ImageMapTest, LinkFollowsItsMapsWhenTheyCompileOrGo)
{
   Map* a = cellMap("srcA", "cellCountX = 3; cellCountY = 1;");
   cellMap("srcB", "cellCountX = 2; cellCountY = 1;");
   Map* joined = declare("follow", "imageMode = LINK; linkImageMaps = \"srcA srcB\"; preload = 0;");
   ASSERT_EQ(joined->getImageMapFrameCount(), 5u);
   // Changing the field does nothing until the map is compiled again.
   a->mCellCountX = 4;
   ASSERT_TRUE(a->compileImageMap());
   // Nobody compiled the joined map. It followed the change of its source, and now has 4 + 2
   // frames.
   EXPECT_EQ(joined->getImageMapFrameCount(), 6u);
   EXPECT_TRUE(joined->getIsValid());
   // The pointer is dead after this, so only the joined map is looked at below.
   a->deleteObject();
   EXPECT_FALSE(joined->getIsValid());
   EXPECT_EQ(joined->getImageMapFrameCount(), 0u);
   // The joined map compiles again without its source and fails as for an unknown name.
   EXPECT_EQ(Map::getErrorCode(), 23);
}

TEST_F(ImageMapTest, PackingReportLineForLine)
{
   // Padded to 102 x 62 this takes 6324 texels. The 128 x 64 page has 8192, so 1868 are unused and
   // the fit is 6324 / 8192 = 77.20%.
   addFlat("odd.png", 100, 60);
   Con::setBoolVariable("$pref::K2D::imageMapShowPacking", true);
   {
      ConsoleCapture capture;
      declare("reported", "imageName = \"img/odd\"; imageMode = FULL; preload = 0;");
      const char* lines[] = {
         "\n********* Packing ImageMap: 'reported' *********",
         "Frame Input: 0000 at (0000,0000) sized 0100(w) x 0060(h) padded to size 0102(w) x 0062(h)",
         "Frame Output: 0000 is 0100(w) x 0060(h) - Relocated Src:(0000,0000) to Dst:(0001,0001) on Page 0000)",
         "Texture Page: 0000 is 0128(w) x 0064(h) and contains 0001 frames",
         "Fitted in 0001 texture(s) in 0004 iteration(s) occupying 8192 texel(s) with 1868 unused texel(s).",
         "Fit Percentage is therefore 77.20%",
         "Percentage change from original is 100.00%",
      };
      // Each line is looked for separately, so their order is not compared.
      for (const char* line : lines)
         EXPECT_TRUE(hasLine(capture, line)) << line;
   }
   {
      ConsoleCapture capture;
      cellMap("reportedCells");
      EXPECT_TRUE(hasLine(capture, "Texture Page: 0000 is 0064(w) x 0064(h) and contains 0008 frames"));
      // Eight cells of 18 x 18 with padding take 2592 of 4096 texels, which leaves 1504.
      EXPECT_TRUE(hasLine(capture, "Fitted in 0001 texture(s) in 0008 iteration(s) occupying 4096 texel(s) with "
                                   "1504 unused texel(s)."));
   }
}

TEST_F(ImageMapTest, PreferenceDefaultsAreReadOnce)
{
   // Whatever the first map of the run read stays the default.
   Map* first = new Map;
   // The values are read and not assumed, because a map made by an earlier test in the same run
   // may already have fixed them.
   const bool preload = first->mPreload, allowUnload = first->mAllowUnload;
   // Both preferences are turned to the opposite, so a constructor that read them again would give
   // a different result.
   Con::setBoolVariable("$pref::K2D::imageMapPreloadDefault", !preload);
   Con::setBoolVariable("$pref::K2D::imageMapAllowUnloadDefault", !allowUnload);
   Con::setBoolVariable("$pref::K2D::imageMapCompressPVRDefault", true);
   Map* later = new Map;
   EXPECT_EQ(later->mPreload, preload);
   EXPECT_EQ(later->mAllowUnload, allowUnload);
   // Unlike the other two, this preference is read for every new map.
   EXPECT_TRUE(later->mCompressPVR);
   // Puts the preferences back, so later tests do not see the flipped values.
   Con::setBoolVariable("$pref::K2D::imageMapCompressPVRDefault", false);
   Con::setBoolVariable("$pref::K2D::imageMapPreloadDefault", preload);
   Con::setBoolVariable("$pref::K2D::imageMapAllowUnloadDefault", allowUnload);
   EXPECT_FALSE(Map().mCompressPVR);
   // These maps were made with new and not registered, so they are deleted directly and not
   // through deleteObject().
   delete first;
   delete later;
}

TEST_F(ImageMapTest, ScriptMethodsReportFramesAndPages)
{
   ASSERT_NE(cellMap("m"), nullptr);
   struct Case
   {
      const char* expression;
      const char* result;
      const char* warning;
   };
   // A null result marks a call run without a return value, and a null warning means that the
   // console must stay silent. The rows run in order on one map, so the last one checks that
   // neither setFilterMode() call changed the reported mode. A bad frame or page gives 0 from some
   // methods, which is also a valid answer, so just the warning tells.
   const Case cases[] = {
      {"m.getFrameCount()", "8", nullptr},
      {"m.getSrcBitmapName()", "img/cells.png", nullptr},
      {"m.getSrcBitmapSize()", "64 32", nullptr},
      {"m.getImageMapMode()", "CELL", nullptr},
      {"m.getFilterMode()", "SMOOTH", nullptr},
      {"m.getFrameSize(3)", "16 16", nullptr},
      {"m.getFrameSize(8)", "", "k2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 7"},
      {"m.getFrameSize(-1)", "", "k2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 7"},
      {"m.getFrameTexturePage(7)", "0", nullptr},
      {"m.getFrameTexturePage(9)", "0", "k2dImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 7"},
      {"m.getTexturePageCount()", "1", nullptr},
      {"m.getTexturePageSize(0)", "64 64", nullptr},
      {"m.getTexturePageSize(1)", "",
       "k2dImageMapDatablock::getImageMapTextureSize() - Invalid Texture Page; Allowed range is 0 to 0"},
      {"m.getTexturePageFrameCount(0)", "8", nullptr},
      {"m.getTexturePageFrameCount(2)", "0",
       "k2dImageMapDatablock::getTexturePageFrameCount() - Invalid Texture Page; Allowed range is 0 to 0"},
      {"m.compile()", "1", nullptr},
      {"m.setFilterMode(\"LINEAR\")", nullptr,
       "k2dImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (LINEAR)"},
      {"m.setFilterMode(\"none\")", nullptr, nullptr},
      {"m.getFilterMode()", "SMOOTH", nullptr},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      if (c.result)
      {
         const std::string script = std::string("return ") + c.expression + ";";
         EXPECT_STREQ(Con::evaluate(script.c_str()), c.result) << c.expression;
      }
      else
         Con::evaluate((std::string(c.expression) + ";").c_str());
      // The failure message reads texts()[0], which exists only if something was printed.
      // GoogleTest builds the message only when the check fails, so the access is in range.
      if (c.warning)
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.expression;
      else
         EXPECT_TRUE(capture.lines.empty()) << c.expression << ": " << capture.texts()[0];
   }

   // The numbers are the least and most arguments. Script counts the method name and the object as
   // the first two, so 2 means none and 3 means one.
   const RegistrationRow rows[] = {
      {"compile", 2, 2, "() Compile Image-Map.\n@return Returns true on success, false otherwise."},
      {"setFilterMode", 3, 3, "(mode) Set Filter Mode.\n@return No return value."},
      {"getFilterMode", 2, 2, "() Get Filter Mode.\n@return Returns the filter mode as a string"},
      {"getImageMapMode", 2, 2, "() Get ImageMap Mode.\n@return Returns the mode as a string."},
      {"getSrcBitmapName", 2, 2, "() Get Source Bitmap Name.\n@return Returns the bitmap name as a string."},
      {"getSrcBitmapSize", 2, 2,
       "() Get Source Bitmap Size.\n@return Returns the size as a string formatted as \"width height\""},
      {"getFrameCount", 2, 2, "() Get ImageMap Frame Count.\n@return Returns the count as an integer"},
      {"getFrameSize", 3, 3,
       "(int frame) - Get ImageMap Frame Size.\n@param frame The number of the frame to check\n@return Returns the "
       "frame's size as a string formatted as \"width height\""},
      {"getFrameTexturePage", 3, 3,
       "(int frame) - Get ImageMap Frame Texture Page.\n@param frame The frame number\n@return The image mapo texture "
       "page index."},
      {"getTexturePageCount", 2, 2, "() Get ImageMap Texture-Page Count.\n@return The number of texture-pages"},
      {"getTexturePageSize", 3, 3,
       "(int texturePage) - Get ImageMap Texture-Page Size.\n@param texturePage The index of texture-page.\n@return "
       "Returns the size of the object as a string formatted as \"width height\""},
      {"getTexturePageFrameCount", 3, 3,
       "(int texturePage) - Get ImageMap Texture-Page Frame Count.\n@param texturePage The index of the "
       "texturePage\n@return Returns the numbers of frames in the page."},
   };
   // Namespaces are looked up by interned string, so the name has to go through the string table
   // first.
   expectRegistrations(Namespace::find(StringTable->insert("k2dImageMapDatablock")), rows);
   // A plain function has no object, so its count starts at 1.
   const RegistrationRow functions[] = {
      {"recompileAllImageMaps", 1, 1, "() Recompiles all image map datablocks\n@return No return value."},
   };
   expectRegistrations(Namespace::global(), functions);
}

TEST_F(ImageMapTest, RecompileAllSurvivesACallbackDeletingMaps)
{
   cellMap("keep");
   Map* failing = cellMap("failing");
   Map* victim = cellMap("victim");
   ASSERT_TRUE(failing && victim);
   // The grid still gives 8 frames, so the map is valid now and fails at the next compile.
   failing->mFrameCount = 3;
   // Deletes another image map in the middle of the walk over all of them. The isObject() check
   // keeps a second call from deleting it again.
   Con::evaluate("function onImageMapError(%name) { if (isObject(victim)) victim.delete(); $errs++; }");
   Con::evaluate("$errs = 0; recompileAllImageMaps();");
   // One failure means one callback: the deleted map is not reported as an error.
   EXPECT_EQ(Con::getIntVariable("$errs"), 1);
   // The victim pointer no longer points to an object, so the check goes by name.
   EXPECT_EQ(Sim::findObject("victim"), nullptr);
   EXPECT_TRUE(dynamic_cast<Map*>(Sim::findObject("keep"))->getIsValid());
}

TEST_F(ImageMapTest, PointerTypeTakesOneImageMap)
{
   cellMap("ptrTarget");
   // An existing datablock of another class, for the case where the name is found but the type is
   // wrong.
   Con::evaluate("datablock k2dBaseDatablock(notAMap) {};");
   Map* holder = nullptr;
   ConsoleBaseType* type = ConsoleBaseType::getType(Typek2dImageMapDatablockPtr);
   ASSERT_NE(type, nullptr);
   EXPECT_TRUE(type->isDatablock());
   EXPECT_STREQ(type->getTypeClassName(), "k2dImageMapDatablock");
   {
      ConsoleCapture capture;
      const char* one[] = {"ptrTarget"};
      type->setData(&holder, 1, one, nullptr, 0);
      ASSERT_NE(holder, nullptr);
      // Reading gives the id, not the name that was assigned.
      EXPECT_STREQ(type->getData(&holder, nullptr, 0), holder->getIdString());
      const char* two[] = {"ptrTarget", "ptrTarget"};
      type->setData(&holder, 2, two, nullptr, 0);
      EXPECT_TRUE(hasLine(capture, "Cannot set multiple args to a single pointer."));
      // Two values are refused and the pointer keeps the map it had.
      EXPECT_NE(holder, nullptr);
      const char* other[] = {"notAMap"};
      type->setData(&holder, 1, other, nullptr, 0);
      // A wrong class, on the other hand, clears the pointer. The earlier map is not kept, so a
      // holder must be ready for null after a failed assignment.
      EXPECT_EQ(holder, nullptr);
      EXPECT_TRUE(hasLine(capture, "Object 'notAMap' is not a member of the 'k2dImageMapDatablock' data block class"));
      const char* none[] = {""};
      type->setData(&holder, 1, none, nullptr, 0);
      EXPECT_EQ(holder, nullptr);
      EXPECT_STREQ(type->getData(&holder, nullptr, 0), "");
   }
}
}

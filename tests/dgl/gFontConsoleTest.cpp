// The font cache console functions, their messages and the files they
// write, whole or not at all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "console/console.h"
#include "core/memStream.h"
#include "dgl/fontTestSupport.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/childProcess.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/smallFileSystem.h"

namespace
{
std::string call(std::vector<const char*> args)
{
   return Con::execute((S32)args.size(), args.data());
}

class FontConsoleTest : public ::testing::Test
{
protected:
   TextureTests::TextureEnvironment env;
   FileTests::ConsoleCapture console;

   void SetUp() override
   {
      FontTests::useTestFontConfig();
      env.setUp();
      ResourceManager->registerExtension(".uft", constructNewFont);
      ResourceManager->setWriteablePath(env.root.c_str());
      Con::setVariable("$GUI::fontCacheDirectory", "fonts");
   }
   void TearDown() override
   {
      Con::setVariable("$GUI::fontCacheDirectory", "");
      env.tearDown();
   }

   /// A second run: a fresh resource manager that finds the written files.
   void restartResources()
   {
      ResManager::destroy();
      TextureManager::destroy();
      ResManager::create();
      TextureManager::create();
      ResourceManager->registerExtension(".png", constructBitmapPNG);
      ResourceManager->registerExtension(".uft", constructNewFont);
      ResourceManager->setWriteablePath(env.root.c_str());
      ResourceManager->addPath(env.root.c_str());
   }

   std::vector<std::string> linesFrom(size_t first) const
   {
      return std::vector<std::string>(console.lines().begin() + (long)first, console.lines().end());
   }

   std::string fontFile(const char* face, int size) const
   {
      return env.root + "/fonts/" + face + " " + std::to_string(size) + " (ansi).uft";
   }
};
}

TEST_F(FontConsoleTest, PopulateRangeLoadsUpToButNotIncludingTheEnd)
{
   call({"populateFontCacheRange", "DejaVu Sans", "14", "65", "70"});
   Resource<GFont> font = GFont::create("DejaVu Sans", 14, "fonts", 0);
   ASSERT_NE(nullptr, font.getObject());
   for (U32 c = 60; c < 75; c++)
      EXPECT_EQ(c >= 65 && c < 70, font->isMapped((UTF16)c)) << c;

   console.lines();
   call({"populateFontCacheRange", "DejaVu Sans", "14", "70", "65"});
   EXPECT_EQ("error: populateFontCacheRange - range start is after end!", console.lines().back());

   call({"populateFontCacheRange", "DejaVu Sans", "14", "30", "33"});
   EXPECT_TRUE(console.contains("warning: populateFontCacheRange - skipping invalid char 0x1e"));
   EXPECT_TRUE(console.contains("warning: populateFontCacheRange - skipping invalid char 0x1f"));
   EXPECT_TRUE(font->isMapped(32));
}

TEST_F(FontConsoleTest, WrittenCacheDumpsTheSameInTheNextRun)
{
   call({"populateFontCacheString", "DejaVu Sans", "14", "Hello"});
   call({"populateFontCacheRange", "DejaVu Sans Mono", "12", "48", "58"});

   size_t first = console.lines().size();
   call({"writeFontCache"});
   const std::vector<std::string> written = linesFrom(first);
   ASSERT_EQ(4u, written.size());
   EXPECT_EQ("--------------------------------------------------------------------------", written[0]);
   EXPECT_EQ("   Writing font cache to disk (2 fonts found)", written[1]);
   EXPECT_TRUE(console.contains("      o Writing 'fonts/DejaVu Sans 14 (ansi).uft' to disk..."));
   EXPECT_TRUE(console.contains("      o Writing 'fonts/DejaVu Sans Mono 12 (ansi).uft' to disk..."));
   EXPECT_TRUE(std::filesystem::exists(fontFile("DejaVu Sans", 14)));
   EXPECT_TRUE(std::filesystem::exists(fontFile("DejaVu Sans Mono", 12)));

   first = console.lines().size();
   call({"dumpFontCacheStatus"});
   std::vector<std::string> before = linesFrom(first);
   ASSERT_EQ(10u, before.size());
   EXPECT_EQ("   Font Cache Usage Report (2 fonts found)", before[1]);
   EXPECT_TRUE(console.contains("   'DejaVu Sans' 14pt"));
   // Writing fills the gaps between the lowest and the highest code point.
   EXPECT_TRUE(console.contains("      - 1 texture sheets, 40 mapped characters."));
   EXPECT_TRUE(console.contains("      - Codepoints range from 0x48 to 0x6f."));
   EXPECT_TRUE(console.contains("      - Codepoints range from 0x30 to 0x39."));
   EXPECT_TRUE(console.contains("      - Platform font is present."));

   // The next run reads the files; without any platform font the glyphs
   // are all still there.
   restartResources();
   FontTests::FactoryScope noFonts(&FontTests::failingFactory);
   first = console.lines().size();
   call({"dumpFontCacheStatus"});
   std::vector<std::string> after;
   for (const std::string& line : linesFrom(first))
      if (line.compare(0, 7, "error: ") != 0)
         after.push_back(line);
   ASSERT_EQ(before.size(), after.size());
   // Fonts are listed in the order the manager knows them: compare sorted.
   std::sort(before.begin(), before.end());
   std::sort(after.begin(), after.end());
   for (size_t i = 0; i < before.size(); i++)
   {
      if (before[i] == "      - Platform font is present.")
         EXPECT_EQ("      - Platform font is not present.", after[i]);
      else
         EXPECT_EQ(before[i], after[i]);
   }

   first = console.lines().size();
   call({"populateAllFontCacheString", "xyz"});
   EXPECT_EQ("Populating font cache with string 'xyz' (2 fonts found)", console.lines()[first]);
   EXPECT_TRUE(console.contains("error: populateAllFontCacheString - font '" + fontFile("DejaVu Sans", 14) +
                                "' has no platform font! Cannot generate more characters."));
   call({"populateAllFontCacheRange", "5", "3"});
   EXPECT_EQ("error: populateAllFontCacheRange - range start is after end!", console.lines().back());
   first = console.lines().size();
   call({"populateAllFontCacheRange", "65", "67"});
   EXPECT_EQ("Populating font cache with range 0x41 to 0x43 (2 fonts found)", console.lines()[first]);
}

TEST_F(FontConsoleTest, DuplicateWritesUnderTheNewFaceAndRefusesPathsInNames)
{
   call({"populateFontCacheString", "DejaVu Sans", "14", "Hi"});
   size_t first = console.lines().size();
   call({"duplicateCachedFont", "DejaVu Sans", "14", "Copy"});
   EXPECT_EQ((std::vector<std::string>{"      o Writing duplicate font 'fonts/Copy 14 (ansi).uft' to disk..."}),
             linesFrom(first));
   ASSERT_TRUE(std::filesystem::exists(fontFile("Copy", 14)));

   const std::string outside = env.root + "/escaped 14 (ansi).uft";
   first = console.lines().size();
   call({"duplicateCachedFont", "DejaVu Sans", "14", "../escaped"});
   EXPECT_FALSE(std::filesystem::exists(outside));
   EXPECT_EQ("error:       o Could not open 'fonts/../escaped 14 (ansi).uft' for write!", console.lines().back());

   call({"exportCachedFont", "../DejaVu Sans", "14", "strip.png", "0", "0"});
   EXPECT_FALSE(std::filesystem::exists(env.root + "/strip.png"));
}

TEST_F(FontConsoleTest, ExportedStripImportsBackTallestFirst)
{
   call({"populateFontCacheString", "DejaVu Sans", "20", "Tag.,"});
   Resource<GFont> font = GFont::create("DejaVu Sans", 20, "fonts", 0);
   ASSERT_NE(nullptr, font.getObject());
   const U32 glyphs = font->getNumGlyphs();
   ASSERT_EQ(5u, glyphs);
   std::vector<S32> advances;
   S64 width = 0, top = 0, bottom = 0;
   const U32 padding = 2, kerning = 1;
   for (U32 i = 0; i < glyphs; i++)
   {
      const PlatformFont::CharInfo& ci = font->getGlyph(i);
      advances.push_back(ci.xIncrement);
      width += kerning + 2 * padding + ci.width;
      top = std::min<S64>(top, (S64)font->getBaseline() - ci.yOrigin);
      bottom = std::max<S64>(bottom, (S64)font->getBaseline() - ci.yOrigin + ci.height);
   }

   call({"exportCachedFont", "DejaVu Sans", "20", "out/strip.png", "2", "1"});
   std::unique_ptr<GBitmap> strip(GBitmap::load((env.root + "/out/strip").c_str()));
   ASSERT_NE(nullptr, strip) << [&] { std::string t; for (auto& l : console.lines()) t += l + "\n"; return t; }();
   EXPECT_EQ((U32)width, strip->getWidth());
   EXPECT_EQ((U32)(2 * padding + bottom - top), strip->getHeight());

   call({"importCachedFont", "DejaVu Sans", "20", "out/strip", "2", "1"});
   ASSERT_EQ(glyphs, font->getNumGlyphs());
   ASSERT_GE(font->getNumSheets(), 1u);
   U32 lastHeight = 0xFFFFFFFF;
   // Packed in one sheet row by row from the top: y offsets never decrease
   // as heights do.
   std::vector<const PlatformFont::CharInfo*> bySheetPlace;
   for (U32 i = 0; i < glyphs; i++)
   {
      const PlatformFont::CharInfo& ci = font->getGlyph(i);
      EXPECT_EQ(advances[i] + (S32)kerning, ci.xIncrement);
      bySheetPlace.push_back(&ci);
   }
   std::sort(bySheetPlace.begin(), bySheetPlace.end(), [](auto a, auto b) { return a->xOffset < b->xOffset; });
   for (const PlatformFont::CharInfo* ci : bySheetPlace)
   {
      EXPECT_LE(ci->height, lastHeight) << "tallest first";
      lastHeight = ci->height;
   }
}

namespace
{
/// Font cache files are written whole or not at all: a process killed while
/// it writes one, or a disk that fills up under it, leaves the old file or
/// the new one complete, with every glyph, and no file of its own beside
/// it. A duplicated font has no platform font behind it, so a cut file
/// could not be made whole again. Two fonts of one size are copied over
/// "Dup": "Few" with 968 glyphs and "Many" with 2,968, box glyphs from a
/// platform font that draws every code point.
class FontCacheFileTest : public FontConsoleTest
{
protected:
   FontTests::FactoryScope boxes{&FontTests::permissiveFactory};
   std::string fontDir;
   std::string dupFile;

   void SetUp() override
   {
      FontConsoleTest::SetUp();
      fontDir = env.root + "/fonts";
      dupFile = fontFile("Dup", 14);
      std::filesystem::create_directories(fontDir);
      call({"populateFontCacheRange", "Few", "14", "32", "1000"});
      call({"populateFontCacheRange", "Many", "14", "32", "3000"});
   }

   static void duplicate(const char* from) { call({"duplicateCachedFont", from, "14", "Dup"}); }

   std::string dupBytes() const { return FileTests::TestTempDir::readFile(dupFile); }

   std::set<std::string> fontFiles() const
   {
      std::set<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(fontDir))
         names.insert(entry.path().filename().string());
      return names;
   }

   /// The glyphs a cache file brings, or -1 when it does not read.
   static S32 glyphsIn(const std::string& bytes)
   {
      std::string copy = bytes;
      MemStream stream((U32)copy.size(), copy.data(), true, false);
      GFont font;
      return font.read(stream) ? (S32)font.getNumGlyphs() : -1;
   }
};
}

TEST_F(FontCacheFileTest, AKilledWriteLeavesTheOldCacheOrTheNewWhole)
{
   duplicate("Many");
   const std::string manyBytes = dupBytes();
   const auto start = std::chrono::steady_clock::now();
   duplicate("Few");
   const auto writeTime = std::chrono::steady_clock::now() - start;
   const std::string fewBytes = dupBytes();
   ASSERT_EQ(968, glyphsIn(fewBytes));
   ASSERT_EQ(2968, glyphsIn(manyBytes));

   // Kills at random points over about four writes. A loaded machine can
   // slow the writes after they were timed, so the span widens every 20
   // rounds until both fonts have been met (kills that fell during the
   // writes), up to 200 rounds.
   long range = (long)std::chrono::duration_cast<std::chrono::microseconds>(writeTime).count() * 4 + 1;
   std::mt19937 random(20260114);
   U32 few = 0;
   U32 many = 0;
   for (U32 round = 0; round < 200 && (round < 40 || few == 0 || many == 0); round++)
   {
      if (round >= 40 && round % 20 == 0)
         range *= 2;
      ASSERT_TRUE(FileTests::killLoopAtRandom(random, range, [] {
         duplicate("Many");
         duplicate("Few");
      }));

      const std::string bytes = dupBytes();
      EXPECT_TRUE(bytes == fewBytes || bytes == manyBytes)
         << "round " << round << ": " << bytes.size() << " bytes with " << glyphsIn(bytes) << " glyphs";
      few += bytes == fewBytes;
      many += bytes == manyBytes;
   }
   // Both fonts were met: the kills fell during the writes.
   EXPECT_GT(few, 0u);
   EXPECT_GT(many, 0u);

   // The next write takes away what the killed ones left.
   duplicate("Many");
   EXPECT_EQ(manyBytes, dupBytes());
   EXPECT_EQ(std::set<std::string>{"Dup 14 (ansi).uft"}, fontFiles());
}

TEST_F(FontCacheFileTest, AWriteTheDiskCannotHoldKeepsTheOldCache)
{
   // The sizes of both files, written where there is room.
   duplicate("Few");
   const std::string fewBytes = dupBytes();
   duplicate("Many");
   const size_t manySize = dupBytes().size();
   std::filesystem::remove(dupFile);
   ASSERT_LT(fewBytes.size() + 16384, manySize);

   // A disk that holds the small file but not the large one.
   const size_t diskSize = (fewBytes.size() + manySize) / 2;
   const FileTests::SmallFileSystemRun run = FileTests::withSmallFileSystem(fontDir, diskSize, [&] {
      duplicate("Few");
      if (dupBytes() != fewBytes)
         return std::string("the small file was not written");
      console.clear();
      duplicate("Many");
      std::string report = dupBytes() == fewBytes ? "old file kept" : "old file lost";
      // Between them the sheet writer may tell of its own failed writes.
      if (!console.lines().empty())
         report += "\n" + console.lines().front() + "\n" + console.lines().back();
      for (const std::string& name : fontFiles())
         report += "\nfile: " + name;
      return report;
   });
   if (!run.unavailable.empty())
      GTEST_SKIP() << run.unavailable;
   EXPECT_EQ("old file kept\n"
             "      o Writing duplicate font 'fonts/Dup 14 (ansi).uft' to disk...\n"
             "error:       o Could not write 'fonts/Dup 14 (ansi).uft'; the old file is kept.\n"
             "file: Dup 14 (ansi).uft",
             run.report);
}

TEST_F(FontCacheFileTest, ACacheKeepsItsModeAndItsLink)
{
   // A private cache file stays private; a cache file that is a link to a
   // file in another folder stays a link, and that file gets the new font.
   const std::string elsewhere = env.root + "/elsewhere";
   std::filesystem::create_directories(elsewhere);
   const std::string real = elsewhere + "/Dup 14 (ansi).uft";
   const struct
   {
      const char* what;
      bool link;
      mode_t mode;
   } rows[] = {{"a private file", false, 0600}, {"a link to a private file", true, 0600}, {"a link", true, 0644}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      std::filesystem::remove(dupFile);
      std::filesystem::remove(real);
      duplicate("Few");
      if (row.link)
      {
         std::filesystem::rename(dupFile, real);
         std::filesystem::create_symlink(real, dupFile);
      }
      const std::string file = row.link ? real : dupFile;
      ASSERT_EQ(0, ::chmod(file.c_str(), row.mode));
      duplicate("Many");
      EXPECT_EQ(2968, glyphsIn(FileTests::TestTempDir::readFile(file)));
      EXPECT_EQ(row.link, std::filesystem::is_symlink(dupFile));
      struct stat st;
      ASSERT_EQ(0, ::stat(file.c_str(), &st));
      EXPECT_EQ(row.mode, st.st_mode & 0777);
      EXPECT_EQ(std::set<std::string>{"Dup 14 (ansi).uft"}, fontFiles()) << "no temporary file is left";
   }
}

/*
 * Calls png2jpg inside the test process and checks its returned string, the console lines it
 * prints and the JPEGs it leaves on disk. The fixture builds a temporary tree, makes its game
 * directory both current and writeable, and puts the platform state back afterwards. The global
 * gJpegQuality is shared with the converter, so tests also read it after a call to see which
 * quality was used last.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <png.h>
#include <sys/stat.h>

#include "console/builtinTestUtil.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

using namespace ImageTest;

namespace
{
class Png2JpgTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir mTemp;
   std::string mRoot;
   std::string mSavedCwd;

   void SetUp() override
   {
      char real[PATH_MAX];
      ASSERT_NE(nullptr, ::realpath(mTemp.path(), real));
      mRoot = real;
      ::mkdir((mRoot + "/user").c_str(), 0700);
      ::mkdir((mRoot + "/game").c_str(), 0700);
      ::mkdir((mRoot + "/outside").c_str(), 0700);
      Platform::setUserDataDirectory((mRoot + "/user").c_str());
      mSavedCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory((mRoot + "/game").c_str()));
      ResManager::create();
      // The outside directory is a sibling of game, not below it, which is what lets Failures
      // provoke a refused write.
      ResourceManager->setWriteablePath((mRoot + "/game").c_str());
      gJpegQuality = 90;
   }
   void TearDown() override
   {
      ResManager::destroy();
      Platform::setCurrentDirectory(mSavedCwd.c_str());
      Platform::setUserDataDirectory(nullptr);
      gJpegQuality = 90;
   }

   std::string game(const std::string& relative) const { return mRoot + "/game/" + relative; }

   void writePng(const std::string& path, int colorType, U32 channels)
   {
      // One byte per channel and no row padding. The values climb by 3 and wrap at 256, so byte 86
      // holds 2 (258 - 256).
      std::vector<U8> pixels(10 * 6 * channels);
      for (size_t i = 0; i < pixels.size(); i++)
         pixels[i] = (U8)(i * 3);
      ImageTest::writeFile(path, makePng(PngSpec(colorType, 8, 10, 6, pixels)));
   }

   // Null stands for an absent or empty file as well as for one that does not decode, so a single
   // null check covers them all.
   static std::unique_ptr<GBitmap> readJpegFile(const std::string& path)
   {
      ByteStream in(ImageTest::readFile(path));
      std::unique_ptr<GBitmap> bitmap(new GBitmap);
      if (in.bytes.empty() || !bitmap->readJPEG(in.stream))
         return nullptr;
      return bitmap;
   }
};

bool sawLine(const ConsoleTest::ConsoleCapture& capture, const std::string& text)
{
   // A captured line may or may not carry its newline; apart from that the match is exact.
   for (const std::string& line : capture.texts())
      if (line == text || line == text + "\n")
         return true;
   return false;
}
}

TEST_F(Png2JpgTest, RgbaFileGivesColourAndAlphaFiles)
{
   writePng(game("a.png"), PNG_COLOR_TYPE_RGB_ALPHA, 4);
   ConsoleTest::ConsoleCapture capture;
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"a.png"}));
   EXPECT_TRUE(sawLine(capture, "Converting file: a.png"));
   EXPECT_TRUE(sawLine(capture, "texture: width=10, height=6"));

   std::unique_ptr<GBitmap> rgb = readJpegFile(game("a.jpg"));
   ASSERT_NE(nullptr, rgb);
   EXPECT_EQ(GBitmap::RGB, rgb->internalFormat);
   EXPECT_EQ(10u, rgb->width);
   EXPECT_EQ(6u, rgb->height);
   std::unique_ptr<GBitmap> alpha = readJpegFile(game("a.alpha.jpg"));
   ASSERT_NE(nullptr, alpha);
   EXPECT_EQ(GBitmap::Alpha, alpha->internalFormat);
   // Converting an RGBA file leaves 60 behind, while the RGB file below leaves 90: the lower value
   // goes with the alpha output.
   EXPECT_EQ(60, gJpegQuality);

   // The next call without a quality starts again from 90.
   writePng(game("b.png"), PNG_COLOR_TYPE_RGB, 3);
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"b.png"}));
   EXPECT_EQ(90, gJpegQuality);
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"b.png", "75"}));
   EXPECT_EQ(75, gJpegQuality);
}

TEST_F(Png2JpgTest, RgbFileGivesOnlyTheColourFile)
{
   ::mkdir(game("art").c_str(), 0700);
   // The name is cut at its first ".png", so the result is art/pic.jpg and not
   // art/pic.png.old.jpg.
   writePng(game("art/pic.png.old.png"), PNG_COLOR_TYPE_RGB, 3);
   ConsoleTest::ConsoleCapture capture;
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"art/pic.png.old.png"}));
   EXPECT_NE(nullptr, readJpegFile(game("art/pic.jpg")));
   EXPECT_EQ("", ImageTest::readFile(game("art/pic.alpha.jpg")));
   // The size line is printed for the RGBA file but not for an RGB one.
   EXPECT_FALSE(sawLine(capture, "texture: width=10, height=6"));

   // Without ".png" the extension goes at the end; ".PNG" does not count.
   writePng(game("noext"), PNG_COLOR_TYPE_RGB, 3);
   writePng(game("upper.PNG"), PNG_COLOR_TYPE_RGB, 3);
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"noext"}));
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"upper.PNG"}));
   EXPECT_NE(nullptr, readJpegFile(game("noext.jpg")));
   EXPECT_NE(nullptr, readJpegFile(game("upper.PNG.jpg")));
}

TEST_F(Png2JpgTest, Failures)
{
   writePng(game("grey.png"), PNG_COLOR_TYPE_GRAY, 1);
   ImageTest::writeFile(game("text.png"), "not a png");
   writePng(mRoot + "/outside/o.png", PNG_COLOR_TYPE_RGB, 3);

   ConsoleTest::ConsoleCapture capture;
   // An unsupported colour type still returns 0, so only the message and the absent JPEG tell it
   // from a success. The other cases here return -1.
   EXPECT_EQ("0", BuiltinTest::call("png2jpg", {"grey.png"}));
   EXPECT_TRUE(sawLine(capture, "Error: grey.png is not a 24 or 32-bit .PNG"));
   EXPECT_EQ("", ImageTest::readFile(game("grey.jpg")));

   EXPECT_EQ("-1", BuiltinTest::call("png2jpg", {"missing.png"}));
   EXPECT_TRUE(sawLine(capture, "Error: unable to open file: missing.png for reading"));

   EXPECT_EQ("-1", BuiltinTest::call("png2jpg", {"text.png"}));
   EXPECT_TRUE(sawLine(capture, "Error: unable to read text.png as a .PNG"));

   // Readable, but the output would land outside the writeable paths.
   EXPECT_EQ("-1", BuiltinTest::call("png2jpg", {"../outside/o.png"}));
   EXPECT_TRUE(sawLine(capture, "Error: unable to open file: ../outside/o.jpg for writing"));
   EXPECT_EQ("", ImageTest::readFile(mRoot + "/outside/o.jpg"));
}

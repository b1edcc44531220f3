// The README's first game (first-game/ in the source tree), played headless
// from a copy: a tap and a key move the ball, each with a beep, the text
// counts the moves, and the last frame shows the ball where it went.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sndfile.h>
#include <string>
#include <vector>

#include "game/programRunner.h"
#include "platformLinux/pictureFile.h"
#include "platformLinux/testTempDir.h"

namespace
{
std::string sourceRoot()
{
   std::string data = KORVANE_TEST_DATA;   // <source>/tests/data
   return data.substr(0, data.rfind("/tests/"));
}

bool contains(const std::string& text, const std::string& part)
{
   return text.find(part) != std::string::npos;
}

/// The loudest sample of the left channel over [fromMs, toMs) of a 44100 Hz
/// stereo capture.
int loudest(const std::vector<short>& samples, int fromMs, int toMs)
{
   int peak = 0;
   for (size_t frame = (size_t)fromMs * 441 / 10; frame < (size_t)toMs * 441 / 10 && frame * 2 < samples.size(); frame++)
      peak = std::max(peak, std::abs((int)samples[frame * 2]));
   return peak;
}
}

TEST(FirstGameTest, ATapAndAKeyMoveTheBallWithABeep)
{
   FileTests::TestTempDir dir;
   for (const char* sub : {"bundle", "userdata", "frames"})
      ::mkdir((dir / sub).c_str(), 0700);
   ASSERT_EQ(0, std::system(("cp -R '" + sourceRoot() + "/first-game' '" + dir.path() + "/'").c_str()));
   dir.writeFile("play.input", "t=200 touch down 100,120\n"
                               "t=220 touch up 100,120\n"
                               "t=400 key down right\n"
                               "t=420 key up right\n"
                               "t=600 key down escape\n"
                               "t=620 key up escape\n");
   ProgramTests::ProgramResult result = ProgramTests::runProgram(
      {dir / "first-game", "--headless", "--clock=stepped", "--max-passes=2000",
       "--input-script=" + (dir / "play.input"), "--dump-frames=" + (dir / "frames"),
       "--audio=wave:" + (dir / "capture.wav")},
      {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata"),
       "FONTCONFIG_FILE=" + std::string(KORVANE_TEST_DATA) + "/fonts/fonts.conf"});
   ASSERT_EQ(0, result.exitCode) << result.out << result.err;

   // Both moves, each with a sound handle (0 would mean no sound).
   EXPECT_TRUE(contains(result.out, "Move 1: the ball is at 100.000000 120.000000 (sound ")) << result.out;
   EXPECT_TRUE(contains(result.out, "Move 2: the ball is at 132.000000 120.000000 (sound ")) << result.out;
   EXPECT_FALSE(contains(result.out, "(sound 0)")) << result.out;
   EXPECT_TRUE(contains(result.out, "Bye after 2 moves.")) << result.out;
   for (const char* bad : {"Illegal", "Invalid Bitmap File", "Unable to find", "Unknown command", "illegal filename",
                           "could not load"})
      EXPECT_FALSE(contains(result.out, bad)) << bad << "\n" << result.out;

   // The last frame: the ball at (132, 120), none left at the start point,
   // the count written in white at the top left.
   const std::vector<std::string> frames = frameFiles(dir / "frames");
   ASSERT_FALSE(frames.empty());
   Picture last;
   ASSERT_TRUE(readPNG(frames.back(), last)) << frames.back();
   ASSERT_EQ(480, last.width);
   ASSERT_EQ(480, last.height);
   const ColorI ball = last.at(132, 120);
   EXPECT_GT(ball.red, 180);
   EXPECT_GT(ball.green, 130);
   EXPECT_LT(ball.blue, 90);
   const ColorI start = last.at(240, 240);
   EXPECT_LT(start.red + start.green + start.blue, 30);
   int white = 0;
   for (S32 y = 10; y < 34; y++)
      for (S32 x = 10; x < 100; x++)
      {
         const ColorI c = last.at(x, y);
         white += c.red > 200 && c.green > 200 && c.blue > 200;
      }
   EXPECT_GT(white, 20) << "no text at the top left";

   // Silence until the tap, a beep after it and after the key.
   SF_INFO info = {};
   SNDFILE* file = sf_open((dir / "capture.wav").c_str(), SFM_READ, &info);
   ASSERT_NE(nullptr, file);
   std::vector<short> samples((size_t)info.frames * info.channels);
   sf_readf_short(file, samples.data(), info.frames);
   sf_close(file);
   ASSERT_EQ(2, info.channels);
   EXPECT_EQ(0, loudest(samples, 0, 180));
   EXPECT_GT(loudest(samples, 200, 350), 2000);
   EXPECT_EQ(0, loudest(samples, 380, 398));
   EXPECT_GT(loudest(samples, 400, 550), 2000);
}

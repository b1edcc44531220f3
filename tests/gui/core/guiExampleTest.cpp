// The example application end to end: it runs headless, a space-bar press
// from the input script runs its button's accelerator, and the picture it
// saves shows the label's text colour inside the label's box.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

TEST(GuiExampleTest, TheExampleDrawsItsLabelAndTakesTheSpaceBar)
{
   FileTests::TestTempDir dir;
   const std::string userdata = dir / "userdata";
   const std::string bundle = dir / "bundle";
   ::mkdir(userdata.c_str(), 0700);
   ::mkdir(bundle.c_str(), 0700);
   const std::string input = dir.writeFile("input.txt", "t=300 key down space\nt=320 key up space\n");
   const std::string shot = userdata + "/shot.png";

   std::string data = KORVANE_TEST_DATA;   // <source>/tests/data
   std::string example = data.substr(0, data.rfind("/tests/")) + "/tests/program/labelExample";
   ProgramTests::ProgramResult result = ProgramTests::runProgram({"-project", example, "-shot", shot, "--headless", "--clock=stepped",
                                      "--input-script=" + input},
                                     {"KORVANE_BUNDLE_DIR=" + bundle, "KORVANE_USERDATA=" + userdata});
   ASSERT_EQ(0, result.exitCode) << result.err;
   EXPECT_NE(std::string::npos, result.out.find("The canvas shows ExampleScreen.\n")) << result.out;
   EXPECT_NE(std::string::npos, result.out.find("Button pressed (1).\n")) << result.out;

   FileStream stream;
   ASSERT_TRUE(stream.open(shot.c_str(), FileStream::Read)) << result.out;
   GBitmap bitmap;
   ASSERT_TRUE(bitmap.readPNG(stream));
   ASSERT_EQ(480u, bitmap.getWidth());
   ASSERT_EQ(480u, bitmap.getHeight());

   // The label (40, 120, 400 × 40) is drawn in its profile's font colour;
   // nothing else on the screen has that colour.
   const U32 bytes = bitmap.bytesPerPixel;
   auto yellow = [&](U32 x, U32 y) {
      const U8* p = bitmap.getAddress((S32)x, (S32)y);
      return p[0] == 255 && p[1] == 220 && p[2] == 0;
   };
   S32 inside = 0, outside = 0;
   for (U32 y = 0; y < 480; y++)
      for (U32 x = 0; x < 480; x++)
         if (yellow(x, y))
            (x >= 40 && x < 440 && y >= 120 && y < 160 ? inside : outside)++;
   EXPECT_GT(inside, 20);
   EXPECT_EQ(0, outside);
   EXPECT_GE(bytes, 3u);
}

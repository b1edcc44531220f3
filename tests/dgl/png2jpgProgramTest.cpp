// png2jpg in the running program: the converter is a console function of
// the game, writing next to the PNG inside the project.

#include <gtest/gtest.h>

#include <algorithm>
#include <png.h>
#include <sys/stat.h>

#include "game/programRunner.h"
#include "imageTestUtil.h"
#include "platformLinux/testTempDir.h"

// Runs the whole game headless on a throwaway project whose main.cs converts one PNG that exists
// and one that does not, then quits. The script echoes each return value, so the checks read them
// from the program's output, and the two JPEGs are then looked for beside the source.
TEST(Png2JpgProgram, ConvertsAnRgbaFile)
{
   FileTests::TestTempDir dir;
   const std::string project = dir / "project";
   ::mkdir(project.c_str(), 0700);
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   // 10 x 6 pixels of four channels make 240 bytes, all 200. The fourth channel is what makes the
   // converter write a.alpha.jpg besides a.jpg.
   std::vector<U8> pixels(10 * 6 * 4, 200);
   ImageTest::writeFile(project + "/a.png",
                        ImageTest::makePng(ImageTest::PngSpec(PNG_COLOR_TYPE_RGB_ALPHA, 8, 10, 6, pixels)));
   dir.writeFile("project/main.cs", "function onExit() {}\n"
                                    "echo(\"result\" SPC png2jpg(\"a.png\"));\n"
                                    "echo(\"missing\" SPC png2jpg(\"nothing.png\"));\n"
                                    "quit();\n");
   ProgramTests::ProgramResult result =
      ProgramTests::runProgram({"-project", project, "--headless", "--clock=stepped", "--max-passes=50"},
                               {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   EXPECT_EQ(0, result.exitCode) << result.err;
   const std::vector<std::string> lines = result.outLines();
   // Compares whole lines, so "result 0" must be the complete echo: the label, the space from SPC
   // and the returned number.
   auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
   EXPECT_TRUE(has("Converting file: a.png")) << result.out;
   EXPECT_TRUE(has("texture: width=10, height=6"));
   EXPECT_TRUE(has("result 0"));
   EXPECT_TRUE(has("missing -1"));
   EXPECT_FALSE(ImageTest::readFile(project + "/a.jpg").empty());
   EXPECT_FALSE(ImageTest::readFile(project + "/a.alpha.jpg").empty());
}

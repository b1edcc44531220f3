// Files a game names that are not there: the console keeps its own texts,
// and standard error names each file once with the script line that asked
// for it. A sound asked for before the sound driver is started says so once
// on standard error.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "audio/audioTestFiles.h"
#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::ProgramResult;

namespace
{
// Runs the whole program on a small project written by each test, then checks its exit code, its
// console text on standard output and its messages on standard error.
class MissingFileProgramTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;

   void SetUp() override
   {
      // The order matters: mkdir creates one level at a time, so "project" has to come before
      // "project/game".
      for (const char* sub : {"project", "project/game", "bundle", "userdata"})
         ::mkdir((dir / sub).c_str(), 0700);
   }

   // Writes the script over main.cs and leaves the project's other files alone, so one test can
   // run the program several times against the same files. The environment keeps the bundle and
   // user data folders inside the test's own directory.
   ProgramResult run(const std::string& script)
   {
      dir.writeFile("project/main.cs", script);
      return ProgramTests::runProgram({"-project", dir / "project", "--headless", "--clock=stepped",
                                       "--max-passes=300", "--audio=loopback"},
                                      {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   }

   /// The 1-based line of the script that holds the text.
   static int lineOf(const std::string& script, const std::string& text)
   {
      // Only the first occurrence counts, so the text must not appear on an earlier line of the
      // script.
      const size_t at = script.find(text);
      EXPECT_NE(std::string::npos, at) << text;
      return 1 + (int)std::count(script.begin(), script.begin() + (std::ptrdiff_t)at, '\n');
   }

   // Compares whole lines, so a message with anything added before or after it is not counted;
   // holding accepts the text anywhere in a line.
   static size_t count(const std::vector<std::string>& lines, const std::string& line)
   {
      return (size_t)std::count(lines.begin(), lines.end(), line);
   }
   /// The lines that hold the text.
   static size_t holding(const std::vector<std::string>& lines, const std::string& text)
   {
      return (size_t)std::count_if(lines.begin(), lines.end(),
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
   }
   static bool anyHolds(const std::vector<std::string>& lines, const std::string& text)
   {
      return holding(lines, text) > 0;
   }
};

const char* const MissingScript = R"(setModPaths("game");
echo("driver " @ OpenALInitDriver());
$pref::Video::allowOpenGL = true;
createCanvas("missing files");
new GuiBitmapCtrl(Pic) { bitmap = "game/picture.png"; extent = "64 64"; };
Canvas.setContent(Pic);
Pic.setBitmap("game/picture.png");
datablock k2dImageMapDatablock(Map) { imageName = "game/map.png"; imageMode = FULL; };
datablock AudioDescription(Once) { volume = 1; };
datablock AudioDescription(Streamed) { volume = 1; isStreaming = true; };
datablock AudioProfile(Effect) { description = Once; filename = "game/effect.wav"; preload = true; };
datablock AudioProfile(Stream) { description = Streamed; filename = "game/stream.wav"; };
echo("effect " @ alxPlay(Effect));
echo("effect again " @ alxPlay(Effect));
function playStream() { return alxPlay(Stream); }
echo("stream " @ playStream());
$music = startiPhoneAudioStream("game/music.wav", true);
schedule(200, 0, "quit");
)";
}

TEST_F(MissingFileProgramTest, EachMissingFileIsNamedOnceWithItsScriptLine)
{
   const std::string script = MissingScript;
   ProgramResult result = run(script);
   ASSERT_EQ(0, result.exitCode) << result.err;
   const std::vector<std::string> err = result.errLines(), out = result.outLines();

   struct Case
   {
      const char* file;
      const char* statement;   // the text of the line that asked for it
      // For the effect and the stream this is the start of the script's own echo of what alxPlay
      // returned, with 0 for the effect.
      const char* console;     // the console's own text, kept
   } cases[] = {
      {"game/picture.png", "new GuiBitmapCtrl(Pic)", "Could not locate texture: game/picture.png"},
      {"game/map.png", "datablock k2dImageMapDatablock(Map)", "Error: 'Invalid Bitmap File!'"},
      {"game/effect.wav", "datablock AudioProfile(Effect)", "effect 0"},
      {"game/stream.wav", "return alxPlay(Stream);", "stream "},
      {"game/music.wav", "startiPhoneAudioStream", "Error opening file: -1000"},
   };
   for (const Case& c : cases)
   {
      // The first row gives: korvane: main.cs:5: file not found: "game/picture.png".
      const std::string line =
         "korvane: main.cs:" + std::to_string(lineOf(script, c.statement)) + ": file not found: \"" + c.file + "\"";
      // Exactly one, although the script asks for some of these files more than once.
      EXPECT_EQ(1u, count(err, line)) << line << "\n--- standard error\n" << result.err;
      EXPECT_TRUE(anyHolds(out, c.console)) << c.console;
      EXPECT_FALSE(anyHolds(out, std::string("file not found: \"") + c.file)) << "not on the console";
   }
   // Nothing but these five lines.
   EXPECT_EQ(5u, holding(err, "file not found")) << result.err;
   EXPECT_FALSE(anyHolds(err, "sound driver")) << result.err;
}

TEST_F(MissingFileProgramTest, OutsideAScriptStatementTheFileAloneIsNamed)
{
   // A scheduled native call runs from the main loop, with no statement.
   ProgramResult result = run(R"(setModPaths("game");
OpenALInitDriver();
datablock AudioDescription(Once) { volume = 1; };
datablock AudioProfile(Later) { description = Once; filename = "game/later.wav"; };
schedule(100, 0, "alxPlay", Later);
schedule(300, 0, "quit");
)");
   ASSERT_EQ(0, result.exitCode) << result.err;
   // The whole line is compared, so a message that did carry a script name or line number would
   // not count.
   EXPECT_EQ(1u, count(result.errLines(), "korvane: file not found: \"game/later.wav\"")) << result.err;

   // Typed-in script has no file behind it and no line; an existing file
   // that cannot be read is not reported as missing.
   dir.writeFile("project/game/broken.png", "not a picture");
   // The raw string passes the backslashes on to the script, where they escape the quotes inside
   // eval's argument. Only Typed comes from evaluated text; Broken is created by main.cs itself
   // and names the file that was just written.
   result = run(R"($pref::Video::allowOpenGL = true;
createCanvas("missing files");
eval("new GuiBitmapCtrl(Typed) { bitmap = \"game/typed.png\"; };");
new GuiBitmapCtrl(Broken) { bitmap = "game/broken.png"; };
quit();
)");
   ASSERT_EQ(0, result.exitCode) << result.err;
   EXPECT_EQ(1u, count(result.errLines(), "korvane: <input>: file not found: \"game/typed.png\"")) << result.err;
   EXPECT_FALSE(anyHolds(result.errLines(), "broken.png")) << result.err;
}

TEST_F(MissingFileProgramTest, SoundsBeforeTheDriverStartsAreSilentWithOneLine)
{
   // The file exists and holds a playable tone, so the zeros expected below come from the driver
   // not running and not from a missing sound. 4410 samples at 44100 a second last a tenth of a
   // second.
   dir.writeFile("project/game/click.wav", AudioTests::WavBuilder()
                                              .fmt(1, 1, 44100, 16)
                                              .data(AudioTests::toneSamples16(4410, 1))
                                              .bytes());
   // Leaves out OpenALInitDriver on purpose. The second run puts that call in front of this same
   // text, so the driver is the only difference between the two.
   const std::string script = R"(setModPaths("game");
datablock AudioDescription(Once) { volume = 1; };
datablock AudioProfile(Click) { description = Once; filename = "game/click.wav"; };
echo("play " @ alxPlay(Click));
echo("again " @ alxPlay(Click));
echo("create " @ alxCreateSource(Click));
quit();
)";
   ProgramResult result = run(script);
   ASSERT_EQ(0, result.exitCode) << result.err;
   const std::vector<std::string> out = result.outLines(), err = result.errLines();
   // Both plays and the source creation must answer 0, and the script must run on to its end.
   for (const char* line : {"play 0", "again 0", "create 0"})
      EXPECT_EQ(1u, count(out, line)) << line;
   EXPECT_FALSE(anyHolds(out, "driver")) << "nothing on the console";
   // Three sound calls, yet one line: the notice is not repeated for each call.
   EXPECT_EQ(1u, holding(err, "sound driver is not started")) << result.err;

   // Started, nothing is said.
   result = run("echo(\"driver \" @ OpenALInitDriver());\n" + script);
   ASSERT_EQ(0, result.exitCode) << result.err;
   EXPECT_FALSE(anyHolds(result.errLines(), "sound driver")) << result.err;
   // With the driver running, the first play must no longer return 0.
   EXPECT_FALSE(anyHolds(result.outLines(), "play 0")) << result.out;
}

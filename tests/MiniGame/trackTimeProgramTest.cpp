// The track time of a mini-game level in the running program, on the
// stepped clock with the sound rendered in step with it (loopback, a wave
// capture, a clock moving 25 ms a pass): the level reads the pass's clock
// time on every pass, less the moment the level started, and presses just
// inside a window's edges are judged good.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include "game/programRunner.h"
#include "platformLinux/audioTestSupport.h"

namespace
{
/// One run: how the program is started, the track and the level's windows.
struct LevelRun
{
   const char* clock;
   const char* audio;   ///< "wave" stands for wave:FILE in the test's folder
   int trackRate;
   int passMs;
   int pre;
   int post;
};

/// The level starts here on the clock; its track time is the clock less this.
const int StartMs = 100;

/// The level: a pad to tap in a scene window drawn every pass, whose update
/// callback prints the clock and the track time; a window for each beat,
/// each showing a marker of its own when it is tapped in time.
std::string levelScript(const LevelRun& run, const std::vector<int>& beats)
{
   std::ostringstream s;
   s << "$pref::Video::allowOpenGL = true;\n"
        "createCanvas(\"TrackTime\");\n"
        "new GuiControlProfile(TapProfile) { modal = true; };\n"
        "new GuiControl(LevelScreen) { position = \"0 0\"; extent = \"480 480\";\n"
        "   new k2dSceneWindow(LevelWindow) { position = \"0 0\"; extent = \"480 480\"; };\n"
        "   new GuiMiniGameControllerCtrl(LevelControl) { profile = TapProfile; position = \"0 0\"; "
        "extent = \"480 480\"; };\n"
        "};\n"
        "Canvas.setContent(LevelScreen);\n"
        "new k2dSceneGraph(LevelScene);\n"
        "LevelScene.UseUpdateCallback = true;\n"
        "LevelWindow.setSceneGraph(LevelScene);\n"
        "LevelWindow.setCurrentCameraArea(0, 0, 480, 480);\n"
        "new k2dSceneObject(Pad);\n"
        "LevelScene.addToScene(Pad);\n"
        "Pad.setPosition(\"240 240\");\n"
        "Pad.setSize(\"64 64\");\n"
        "Pad.setGraphGroup(30);\n"
        "Pad.tapObject = \"true\";\n"
        "new ScriptObject(Level);\n"
        "function LevelScene::onUpdateScene(%this)\n"
        "{\n"
        "   if ($running)\n"
        "      echo(\"pass\" SPC getSimTime() SPC Score.trackTime);\n"
        "}\n"
        "function Level::onTrackFinished(%this)\n"
        "{\n"
        "   $running = false;\n"
        "   %hits = \"\";\n"
        "   for (%i = 0; %i < "
     << beats.size()
     << "; %i++)\n"
        "   {\n"
        "      %hit = \"Hit\" @ %i;\n"
        "      %hits = %hits SPC %hit.getVisible();\n"
        "   }\n"
        "   echo(\"hits\" @ %hits);\n"
        "   quit();\n"
        "}\n"
        "function startLevel()\n"
        "{\n"
        "   resetMiniGame();\n"
        "   new MiniGameData(Score) { maxScore = 1000; quality = 8; comboTaps = \"2\"; comboMulti = \"1\";\n"
        "      tapQualityLimits = \"0.5 0.7 0.85 0.95\"; scoreRanges = \"250 500 750\"; trackFinishTime = 2900;\n"
        "      preTapToleranceTime = "
     << run.pre << "; postTapToleranceTime = " << run.post
     << "; };\n"
        "   prepareMiniGameWithData(Score);\n"
        "   prepareToStartMiniGame(Level.getId(), LevelScene.getId());\n"
        "   prepareMusicTrack(\"track.wav\", 16);\n";
   for (size_t i = 0; i < beats.size(); i++)
      s << "   %hit = new k2dSceneObject(Hit" << i << ");\n"
        << "   LevelScene.addToScene(%hit);\n"
        << "   %hit.setVisible(false);\n"
        << "   startTapEvent(" << beats[i] << ", " << beats[i] + 100 << ", Pad);\n"
        << "      addSetVisibleEvent(Hit" << i << ", true, \"OnTap\");\n"
        << "   finishEvent();\n";
   s << "   startMiniGame();\n"
        "   $running = true;\n"
        "}\n"
        "schedule("
     << StartMs << ", 0, startLevel);\n";
   return s.str();
}
} // namespace

TEST(TrackTimeProgramTest, EveryPassReadsTheClockAndPressesJustInsideEachWindowCount)
{
   const LevelRun runs[] = {
      {"--clock=stepped", "loopback", 22050, 20, 100, 100},
      {"--clock=stepped", "wave", 8000, 20, 150, 150},
      {"--clock=stepped:25", "loopback", 44100, 25, 120, 80},
   };
   for (const LevelRun& run : runs)
   {
      SCOPED_TRACE(std::string(run.clock) + " " + run.audio + " " + std::to_string(run.trackRate) + " Hz");
      FileTests::TestTempDir dir;
      const std::vector<std::string> env = ProgramTests::makeProjectFolders(dir.path());
      AudioTests::writeTone(dir / "project/track.wav", run.trackRate, 1, 3.0, 0.0);

      // A beat every 400 ms, pressed 5 ms inside the early edge of its
      // window (beats at any point between two passes) or 5 ms inside the
      // late edge (beats placed so that this falls on a pass: a press
      // comes in the first pass at or after its time).
      std::vector<int> beats;
      std::ostringstream input;
      const int phases[] = {0, 7, 13};
      for (int i = 0; i < 6; i++)
      {
         const bool early = i % 2 == 0;
         int beat = 400 + 400 * i;
         if (early)
            beat += phases[i / 2];
         else
            while ((beat + run.post - 5) % run.passMs)
               beat++;
         beats.push_back(beat);
         const int at = StartMs + (early ? beat - run.pre + 5 : beat + run.post - 5);
         input << "t=" << at << " touch down 240,240\n" << "t=" << at + 1 << " touch up 240,240\n";
      }
      dir.writeFile("taps.input", input.str());
      dir.writeFile("project/main.cs", levelScript(run, beats));

      const std::string audio = std::string(run.audio) == "wave" ? "--audio=wave:" + (dir / "capture.wav")
                                                                 : std::string("--audio=") + run.audio;
      const ProgramTests::ProgramResult result = ProgramTests::runProgram(
         {"-project", dir / "project", "--headless", run.clock, audio, "--max-passes=400",
          "--input-script=" + (dir / "taps.input")},
         env);
      ASSERT_EQ(0, result.exitCode) << result.err;

      int passes = 0;
      int lastClock = -1;
      for (const std::string& line : result.outLines())
      {
         int clock = 0, track = 0;
         if (std::sscanf(line.c_str(), "pass %d %d", &clock, &track) != 2)
            continue;
         passes++;
         EXPECT_EQ(clock - StartMs, track) << line;
         if (lastClock >= 0)
         {
            EXPECT_EQ(run.passMs, clock - lastClock) << line;
         }
         lastClock = clock;
      }
      // From the start to the level's end at 2900 ms of track time.
      EXPECT_EQ(2900 / run.passMs + 1, passes);
      const std::vector<std::string> lines = result.outLines();
      EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "hits 1 1 1 1 1 1")) << result.out;
   }
}

// When a press is judged, as the program plays it: one tap window at 1000 ms
// (tolerances 150 before, 50 after: presses from 851 to 1049 are in
// sequence), presses written in an input script, the program headless on
// the stepped clock with loopback sound, so the music's time is the virtual
// time. A press at t=MS is handled in the first main-loop pass at or after
// MS and judged at the track time of that pass, whatever the step.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "../platformLinux/audioTestSupport.h"
#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::ProgramResult;

namespace
{
/// The level: a tappable pad at 100,100 (one scene unit a canvas pixel), the
/// window on it, and the verdict of each press as the scoring object shows
/// it: a good tap adds one to numTaps, a bad one toggles
/// outOfSequenceBeacon. Read every millisecond; "verdicts:" ends the run.
const char* const LevelScript = R"(
$pref::Video::allowOpenGL = true;
createCanvas("taps");
new GuiControlProfile(TapControlProfile) { modal = true; };
new GuiMiniGameControllerCtrl(TapControl) { profile = TapControlProfile; position = "0 0"; extent = "480 320"; };
Canvas.setContent(TapControl);
new k2dSceneGraph(TapScene);
k2dBeginScene(TapScene);
%pad = new k2dSceneObject(Pad);
TapScene.addToScene(%pad);
%pad.setPosition("100 100");
%pad.setSize("40 40");
%pad.setGraphGroup(30);
%pad.tapObject = "true";
new ScriptObject(TapLevel);

resetMiniGame();
new MiniGameData(TapData)
{
   quality = 5;
   minQuality = 0;
   maxQuality = 10;
   preTapToleranceTime = 150;
   postTapToleranceTime = 50;
   trackFinishTime = 3000;
};
prepareMiniGameWithData(TapData);
prepareToStartMiniGame(TapLevel.getId(), TapScene.getId());
prepareMusicTrack("track.wav", 4);
startTapEvent(1000, 1100, Pad);
finishEvent();

function poll()
{
   if (TapData.numTaps > $taps)
      $verdicts = $verdicts SPC "good";
   if (TapData.outOfSequenceBeacon != $beacon)
      $verdicts = $verdicts SPC "bad";
   $taps = TapData.numTaps;
   $beacon = TapData.outOfSequenceBeacon;
   schedule(1, 0, poll);
}

function finish()
{
   echo("verdicts:" @ $verdicts);
   quit();
}

function onExit() {}

poll();
startMiniGame();
schedule(1200, 0, finish);
)";

struct Row
{
   std::vector<int> presses;   // press times, ms
   const char* stepped;        // the verdicts at the default step (20 ms)
   const char* steppedOne;     // at stepped:1
};

const Row Rows[] = {
   {{1000}, "good", "good"},
   {{1030}, "good", "good"},
   // The pass at or after 1049 is at 1060 with steps of 20 ms.
   {{1049}, "bad", "good"},
   {{1050}, "bad", "bad"},
   {{1060}, "bad", "bad"},
   // The window takes one tap.
   {{1000, 1010}, "good bad", "good bad"},
};

std::string describe(const Row& row)
{
   std::string text;
   for (int press : row.presses)
      text += std::to_string(press) + " ";
   return text;
}
}

TEST(TapTimingProgram, APressIsJudgedAtThePassThatDeliversIt)
{
   FileTests::TestTempDir dir;
   for (const char* clock : {"stepped", "stepped:1"})
   {
      // The rows of one clock run side by side, each in folders of its own.
      std::vector<ProgramTests::StartedProgram> started;
      for (size_t i = 0; i < sizeof(Rows) / sizeof(Rows[0]); i++)
      {
         const std::string name = std::string(clock == std::string("stepped") ? "a" : "b") + std::to_string(i);
         const std::string root = dir / name;
         ::mkdir(root.c_str(), 0700);
         const std::vector<std::string> env = ProgramTests::makeProjectFolders(root);
         dir.writeFile(name + "/project/main.cs", LevelScript);
         AudioTests::writeTone(root + "/project/track.wav", 44100, 2, 2.0);
         std::string input;
         for (int press : Rows[i].presses)
            input += "t=" + std::to_string(press) + " touch down 100,100\nt=" + std::to_string(press + 5) +
                     " touch up 100,100\n";
         dir.writeFile(name + "/taps.input", input);
         started.push_back(ProgramTests::startProgram({"-project", root + "/project", "--headless",
                                                       std::string("--clock=") + clock, "--audio=loopback",
                                                       "--max-passes=5000", "--input-script=" + root + "/taps.input"},
                                                      env));
      }
      for (size_t i = 0; i < started.size(); i++)
      {
         const Row& row = Rows[i];
         const ProgramResult result = ProgramTests::finishProgram(started[i]);
         const std::string context = std::string(clock) + ", presses at " + describe(row) + "\n--- err\n" + result.err;
         EXPECT_EQ(0, result.exitCode) << context;
         const std::string expected =
            std::string("verdicts: ") + (clock == std::string("stepped") ? row.stepped : row.steppedOne) + "\n";
         EXPECT_NE(std::string::npos, result.out.find(expected)) << context << "--- out (tail)\n"
                                                                 << result.out.substr(result.out.size() > 600
                                                                                         ? result.out.size() - 600
                                                                                         : 0);
      }
   }
}

// $timeScale in the running program, with a scene of bouncing balls: values
// that would stop the clock silently or make a pass that never ends, the
// cap on the simulated time of one pass, and SIGTERM in the middle of a
// long pass.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "game/programRunner.h"
#include "platformLinux/runningProgram.h"
#include "platformLinux/testTempDir.h"

namespace
{
/// A canvas whose scene is drawn every pass (its update callback runs once
/// a pass, whatever the simulation clock does) and `balls` balls falling
/// and bouncing in a closed box.
std::string sceneScript(int balls)
{
   std::ostringstream s;
   s << "$pref::Video::allowOpenGL = true;\n"
        "createCanvas(\"TimeScale\");\n"
        "new k2dSceneWindow(LevelWindow) { position = \"0 0\"; extent = \"480 480\"; };\n"
        "Canvas.setContent(LevelWindow);\n"
        "new k2dSceneGraph(Level);\n"
        "Level.UseUpdateCallback = true;\n"
        "LevelWindow.setSceneGraph(Level);\n"
        "LevelWindow.setCurrentCameraArea(0, 0, 480, 480);\n"
        "function wall(%position, %size)\n"
        "{\n"
        "   %wall = new k2dSceneObject();\n"
        "   Level.addToScene(%wall);\n"
        "   %wall.setPosition(%position);\n"
        "   %wall.setSize(%size);\n"
        "   %wall.setUsesPhysics(true);\n"
        "   %wall.setImmovable(true);\n"
        "   %wall.setCollisionActive(false, true);\n"
        "}\n"
        "wall(\"240 0\", \"480 10\");\n"
        "wall(\"240 480\", \"480 10\");\n"
        "wall(\"0 240\", \"10 480\");\n"
        "wall(\"480 240\", \"10 480\");\n"
        "for (%i = 0; %i < "
     << balls
     << "; %i++)\n"
        "{\n"
        "   %ball = new k2dSceneObject();\n"
        "   Level.addToScene(%ball);\n"
        "   %ball.setPosition(20 + (%i % 40) * 11 SPC 20 + mFloor(%i / 40) * 11);\n"
        "   %ball.setSize(\"8 8\");\n"
        "   %ball.setCollisionDetection(CIRCLE);\n"
        "   %ball.setCollisionResponse(BOUNCE);\n"
        "   %ball.setUsesPhysics(true);\n"
        "   %ball.setCollisionActive(true, true);\n"
        "   %ball.setConstantForce(\"0 300\", true);\n"
        "   %ball.setLinearVelocity(getRandom(-200, 200) SPC getRandom(-200, 200));\n"
        "}\n"
        "function onExit()\n"
        "{\n"
        "   echo(\"onExit ran\");\n"
        "}\n";
   return s.str();
}

/// The words of a "pass N SIMTIME" line; false for other lines.
bool passLine(const std::string& line, int& pass, long& simTime)
{
   return std::sscanf(line.c_str(), "pass %d %ld", &pass, &simTime) == 2;
}
} // namespace

TEST(TimeScaleProgramTest, ABadScaleIsRefusedZeroPausesAndAHugeOneIsCappedSoPassesGoOn)
{
   struct Case
   {
      const char* value;
      bool refused;
      long step;   ///< of each 20 ms pass while the value is in force
   } cases[] = {
      {"1e9", false, 102400}, {"1e39", true, 20}, {"inf", true, 20}, {"nan", true, 20},
      {"-inf", true, 20},     {"-1", true, 20},   {"0", false, 0},   {"-0", false, 0},
      {"fast", true, 20},     {"0.0", false, 0},
   };
   FileTests::TestTempDir dir;
   const std::vector<std::string> env = ProgramTests::makeProjectFolders(dir.path());
   std::string values;
   for (const Case& c : cases)
      values += std::string(values.empty() ? "" : " ") + c.value;
   // Every fourth pass the scale goes back to 1 and the next value is set;
   // after the last, quit().
   dir.writeFile("project/main.cs", sceneScript(40) + "$values = \"" + values +
                                       "\";\n"
                                       "function Level::onUpdateScene(%this)\n"
                                       "{\n"
                                       "   $pass++;\n"
                                       "   echo(\"pass\" SPC $pass SPC getSimTime());\n"
                                       "   if ($pass % 4 != 1)\n"
                                       "      return;\n"
                                       "   %i = ($pass - 1) / 4;\n"
                                       "   $timeScale = 1;\n"
                                       "   if (%i >= getWordCount($values))\n"
                                       "   {\n"
                                       "      quit();\n"
                                       "      return;\n"
                                       "   }\n"
                                       "   echo(\"set\" SPC getWord($values, %i));\n"
                                       "   $timeScale = getWord($values, %i);\n"
                                       "   echo(\"scale\" SPC $timeScale);\n"
                                       "}\n");

   ProgramTests::RunningProgram program({"-project", dir / "project", "--headless", "--clock=stepped"}, env);
   ASSERT_TRUE(program.started());
   ASSERT_EQ(0, program.waitExit(60000)) << program.out << program.err;

   std::vector<std::string> lines = ProgramTests::ProgramResult::split(program.out);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.value);
      size_t at = 0;
      while (at < lines.size() && lines[at] != std::string("set ") + c.value)
         at++;
      ASSERT_LT(at, lines.size());
      int pass = 0;
      long setAt = -1;
      ASSERT_TRUE(passLine(lines[at - 1], pass, setAt)) << lines[at - 1];
      bool warned = false;
      size_t next = at + 1;
      for (; next < lines.size() && lines[next].rfind("scale ", 0) != 0; next++)
         warned |= lines[next].find(std::string("timeScale: \"") + c.value + "\" refused") != std::string::npos;
      ASSERT_LT(next, lines.size());
      EXPECT_EQ(c.refused, warned);
      if (c.refused)
      {
         EXPECT_EQ("scale 1", lines[next]);
      }
      // The three passes that follow run the value's step each.
      long previous = setAt;
      int seen = 0;
      for (size_t i = next + 1; i < lines.size() && seen < 3; i++)
      {
         long simTime = 0;
         if (!passLine(lines[i], pass, simTime))
            continue;
         EXPECT_EQ(c.step, simTime - previous) << lines[i];
         previous = simTime;
         seen++;
      }
      EXPECT_EQ(3, seen);
   }
}

TEST(TimeScaleProgramTest, SigtermInTheMiddleOfALongPassEndsTheRunWithOnExit)
{
   FileTests::TestTempDir dir;
   const std::vector<std::string> env = ProgramTests::makeProjectFolders(dir.path());
   // Enough balls that the 3,200 ticks of a capped pass take seconds (each
   // a few milliseconds).
   dir.writeFile("project/main.cs", sceneScript(250) + "function Level::onUpdateScene(%this)\n"
                                                      "{\n"
                                                      "   $pass++;\n"
                                                      "   echo(\"pass\" SPC $pass);\n"
                                                      "   if ($pass == 3)\n"
                                                      "   {\n"
                                                      "      $timeScale = 1e9;\n"
                                                      "      echo(\"the long pass comes\");\n"
                                                      "   }\n"
                                                      "}\n");
   ProgramTests::RunningProgram program({"-project", dir / "project", "--headless", "--clock=stepped"}, env);
   ASSERT_TRUE(program.started());
   ASSERT_TRUE(program.waitFor("the long pass comes\n", 60000)) << program.out << program.err;
   ::usleep(1000000);
   // Still in the long pass.
   program.waitFor("pass 4\n", 0);
   EXPECT_EQ(std::string::npos, program.out.find("pass 4\n"));
   program.signal(SIGTERM);
   // The pass ends at its next tick and the terminate path runs "onExit";
   // the shutdown that follows (and the sanitizers' checks at exit) may take
   // longer on a loaded machine.
   EXPECT_TRUE(program.waitFor("onExit ran\n", 2000)) << program.out << program.err;
   EXPECT_EQ(0, program.waitExit(30000)) << program.out << program.err;
}

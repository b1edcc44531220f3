// GUI script tests: every tests/data/guiScripts/NAME.cs runs on a fresh
// canvas (made by createCanvas before the script starts, so the display
// device's start-up lines stay out of the output) and its console output
// must equal NAME.expected, where "@ROOT@" stands for the test's resource
// directory (where font caches go). The canvas test kit's script functions
// are there for the scripts to use, and $Test::DataDir names tests/data.

#include <gtest/gtest.h>

#include "scriptFileNames.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/core/guiCanvasTestKit.h"
#include "platformLinux/consoleCapture.h"

namespace
{
std::string guiScriptDirectory()
{
   return std::string(KORVANE_TEST_DATA) + "/guiScripts";
}

std::vector<std::string> guiScriptNames()
{
   return scriptFileNames(guiScriptDirectory());
}

std::string readText(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

class GuiScriptTest : public CanvasTest, public ::testing::WithParamInterface<std::string>
{
};
}

TEST_P(GuiScriptTest, OutputMatches)
{
   const std::string base = guiScriptDirectory() + "/" + GetParam();
   const std::string script = readText(base + ".cs");
   ASSERT_FALSE(script.empty()) << base << ".cs";
   std::string expected = readText(base + ".expected");
   while (!expected.empty() && expected.back() == '\n')
      expected.pop_back();

   std::string output;
   {
      FileTests::ConsoleCapture capture;
      Con::setVariable("$Test::DataDir", KORVANE_TEST_DATA);
      Con::evaluate(script.c_str(), false, (GetParam() + ".cs").c_str());
      for (std::string line : capture.lines())
      {
         for (size_t at = line.find(env.root); at != std::string::npos; at = line.find(env.root))
            line.replace(at, env.root.size(), "@ROOT@");
         output += (output.empty() ? "" : "\n") + line;
      }
   }
   EXPECT_EQ(expected, output);
}

INSTANTIATE_TEST_SUITE_P(GuiScripts, GuiScriptTest, ::testing::ValuesIn(guiScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The README's script examples, run as its readers run them, so that none
// goes stale. Every fenced block of script ("```cs") in README.md belongs to
// an example: one or more such blocks, each opening with a line "// FILE"
// that names the file of the game folder it is saved as, then a fenced
// "```text" block with what the run prints. An example is saved as
// ~/mygame (HOME a fresh folder, the first game's pictures and sound in
// ~/mygame/assets) and run as the README says:
//
//    korvane ~/mygame --headless --clock=stepped --max-passes=100
//
// Its standard output, less the engine's closing lines and with the home
// folder written "~", must end with the text block, and the run must exit
// with status 0. A script block left without its text block (before the
// next heading) fails, and so does a second block for one file.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

namespace
{
struct ReadmeExample
{
   std::string name;    ///< from the heading above it, a test name
   int line = 0;        ///< of its first block in README.md
   std::vector<std::pair<std::string, std::string>> files;   ///< path in the game folder, text
   std::string output;
};

void PrintTo(const ReadmeExample& example, std::ostream* out)
{
   *out << example.name << " (README.md line " << example.line << ")";
}

std::string sourceRoot()
{
   std::string data = KORVANE_TEST_DATA;   // <source>/tests/data
   return data.substr(0, data.rfind("/tests/"));
}

std::vector<std::string> lines(const std::string& text)
{
   return ProgramTests::ProgramResult::split(text);
}

std::string trimRight(std::string text)
{
   while (!text.empty() && std::isspace((unsigned char)text.back()))
      text.pop_back();
   return text;
}

/// A heading as a test name: its words run together, letters and digits only.
std::string nameOf(const std::string& heading)
{
   std::string name;
   bool wordStart = true;
   for (char c : heading)
   {
      if (!std::isalnum((unsigned char)c))
      {
         wordStart = true;
         continue;
      }
      name += wordStart ? (char)std::toupper((unsigned char)c) : c;
      wordStart = false;
   }
   return name.empty() ? "Example" : name;
}

struct ReadmeParse
{
   std::vector<ReadmeExample> examples;
   std::vector<std::string> problems;
};

/// The examples of README.md, and what is wrong with its script blocks.
const ReadmeParse& readme()
{
   static const ReadmeParse parse = [] {
      ReadmeParse result;
      std::ifstream file(sourceRoot() + "/README.md");
      if (!file)
      {
         result.problems.push_back("README.md cannot be read");
         return result;
      }
      std::stringstream text;
      text << file.rdbuf();
      const std::vector<std::string> all = lines(text.str());

      std::string heading;
      std::set<std::string> names;
      ReadmeExample pending;
      auto problem = [&](int line, const std::string& what) {
         result.problems.push_back("README.md line " + std::to_string(line) + ": " + what);
      };
      for (size_t i = 0; i < all.size(); i++)
      {
         const std::string& line = all[i];
         if (line.rfind("#", 0) == 0)
         {
            // An example ends under its own heading.
            if (!pending.files.empty())
               problem(pending.line, "a script block without its \"```text\" output after it");
            pending = ReadmeExample();
            heading = line.substr(line.find_first_not_of('#'));
            continue;
         }
         if (line.rfind("```", 0) != 0)
            continue;
         const std::string info = trimRight(line.substr(3));
         const int opened = (int)i + 1;
         std::string body;
         bool closed = false;
         for (i++; i < all.size(); i++)
         {
            if (all[i].rfind("```", 0) == 0)
            {
               closed = true;
               break;
            }
            body += all[i] + "\n";
         }
         if (!closed)
         {
            problem(opened, "a fenced block that is never closed");
            break;
         }
         if (info == "cs")
         {
            const std::string first = body.substr(0, body.find('\n'));
            if (first.rfind("// ", 0) != 0 || first.size() < 7 || first.compare(first.size() - 3, 3, ".cs") != 0)
            {
               problem(opened, "a script block must open with \"// FILE.cs\", the file it is saved as");
               continue;
            }
            if (pending.files.empty())
            {
               pending.line = opened;
               std::string name = nameOf(heading);
               for (int n = 2; names.count(name); n++)
                  name = nameOf(heading) + std::to_string(n);
               names.insert(name);
               pending.name = name;
            }
            for (const auto& file : pending.files)
               if (file.first == first.substr(3))
                  problem(opened, "a second block for " + file.first + " in one example");
            pending.files.emplace_back(first.substr(3), body);
         }
         else if (info == "text" && !pending.files.empty())
         {
            pending.output = body;
            result.examples.push_back(pending);
            pending = ReadmeExample();
         }
         else if (!pending.files.empty())
         {
            problem(opened, "a block between an example's script and its \"```text\" output");
            pending = ReadmeExample();
         }
      }
      if (!pending.files.empty())
         problem(pending.line, "a script block without its \"```text\" output after it");
      return result;
   }();
   return parse;
}

std::vector<ReadmeExample> readmeExamples()
{
   return readme().examples;
}

/// What a run prints at its end whatever the game does: left out of the
/// README's output blocks.
bool closingLine(const std::string& line)
{
   static const std::set<std::string> closing = {"onExit: Unknown command.", "k2dSceneGraph::onRemove",
                                                 "Shutting down the OpenGL display device...", "[]Input::disable.",
                                                 "exiting..."};
   return closing.count(line) != 0;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
   for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
}

TEST(ReadmeTest, EveryScriptBlockBelongsToAnExampleWithItsOutput)
{
   for (const std::string& problem : readme().problems)
      ADD_FAILURE() << problem;
   EXPECT_FALSE(readme().examples.empty()) << "no \"```cs\" blocks found in README.md";
}

class ReadmeExampleTest : public ::testing::TestWithParam<ReadmeExample>
{
};

TEST_P(ReadmeExampleTest, PrintsWhatTheReadmeShows)
{
   const ReadmeExample& example = GetParam();
   FileTests::TestTempDir dir;
   const std::string home = dir / "home", game = home + "/mygame";
   for (const std::string& folder : {home, game, dir / "bundle"})
      ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700)) << folder;
   ASSERT_EQ(0, std::system(("cp -R '" + sourceRoot() + "/first-game/game/assets' '" + game + "/'").c_str()));
   for (const auto& [path, text] : example.files)
   {
      const std::string full = game + "/" + path;
      for (size_t slash = full.find('/', game.size() + 1); slash != std::string::npos; slash = full.find('/', slash + 1))
         ::mkdir(full.substr(0, slash).c_str(), 0700);
      std::ofstream(full, std::ios::binary) << text;
   }

   ProgramTests::ProgramResult result = ProgramTests::runProgram(
      {game, "--headless", "--clock=stepped", "--max-passes=100"},
      {"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share", "KORVANE_BUNDLE_DIR=" + (dir / "bundle")});
   std::string out = result.out;
   replaceAll(out, home, "~");
   std::vector<std::string> got = lines(out);
   while (!got.empty() && closingLine(got.back()))
      got.pop_back();
   std::vector<std::string> expected = lines(example.output);
   for (std::string& line : got)
      line = trimRight(line);
   for (std::string& line : expected)
      line = trimRight(line);

   EXPECT_EQ(0, result.exitCode) << result.err;
   const bool endsWith = got.size() >= expected.size() &&
                         std::equal(expected.begin(), expected.end(), got.end() - (long)expected.size());
   EXPECT_TRUE(endsWith) << "README.md line " << example.line << ": the run's output does not end with\n"
                         << example.output << "--- the run printed\n"
                         << out << "--- standard error\n"
                         << result.err;
}

std::string exampleName(const ::testing::TestParamInfo<ReadmeExample>& info)
{
   return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExampleTest, ::testing::ValuesIn(readmeExamples()), exampleName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReadmeExampleTest);
}

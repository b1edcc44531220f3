// The README's script examples, run as its readers run them, so that none
// goes stale. Every fenced block of script ("```cs") in README.md belongs to
// an example: one or more such blocks, each opening with a line "// FILE"
// that names the file of the game folder it is saved as (and, for examples
// played by an input script, "```input" blocks opening with "# FILE"), then
// a fenced "```text" block with what the run prints. An example is saved as
// ~/mygame (HOME a fresh folder, the first game's pictures and sound in
// ~/mygame/assets, with a silent three-second assets/track.wav beside them)
// and run as the README says:
//
//    korvane ~/mygame --headless --clock=stepped --max-passes=100
//
// An example whose section shows command lines of its own (indented lines
// "korvane ~/mygame ...") runs those instead: one process a line, started in
// that order a moment apart, with one "```text" block each, in the same
// order. The port 28000 in such a line is replaced by a free one. A section
// that tells how to make the game folder (indented lines starting "mkdir ",
// "cp " or "cd ") has its examples saved in a folder made by those lines
// alone, run in one shell from the source folder, instead of the copied
// assets.
//
// Each run's standard output, less the engine's closing lines and with the
// home folder written "~", must end with its text block, and each run must
// exit with status 0. A script block left without its text blocks (before
// the next heading) fails, and so does a second block for one file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "game/programRunner.h"
#include "platformLinux/pictureFile.h"
#include "platformLinux/testTempDir.h"

namespace
{
struct ReadmeExample
{
   std::string name;    ///< from the heading above it, a test name
   int line = 0;        ///< of its first block in README.md
   std::vector<std::pair<std::string, std::string>> files;   ///< path in the game folder, text
   std::vector<std::string> commands;   ///< the section's "korvane ~/mygame ..." lines; none: the default run
   std::vector<std::string> setup;      ///< the section's lines that make the game folder; none: the default one
   std::vector<std::string> outputs;    ///< one a run
};

/// The port an example's command lines name; the test puts a free one in
/// its place.
const char* const kExamplePort = "28000";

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

/// An indented shell line that makes the game folder: "mkdir ...",
/// "cp ..." or "cd ...".
bool isSetupLine(const std::string& line)
{
   for (const char* start : {"    mkdir ", "    cp ", "    cd "})
      if (line.rfind(start, 0) == 0)
         return true;
   return false;
}

struct ReadmeParse
{
   std::vector<ReadmeExample> examples;
   std::vector<std::string> problems;
};

/// A file block's first line, "// FILE.cs" for script or "# FILE.input"
/// for an input script: the file's path in the game folder, or empty.
std::string fileOfBlock(const std::string& info, const std::string& firstLine)
{
   const std::string prefix = info == "cs" ? "// " : "# ", suffix = info == "cs" ? ".cs" : ".input";
   if (firstLine.rfind(prefix, 0) != 0 || firstLine.size() < prefix.size() + suffix.size() + 1 ||
       firstLine.compare(firstLine.size() - suffix.size(), suffix.size(), suffix) != 0)
      return "";
   return firstLine.substr(prefix.size());
}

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
      std::vector<std::string> commands;   // of the section so far
      std::vector<std::string> setup;      // likewise
      ReadmeExample pending;
      auto problem = [&](int line, const std::string& what) {
         result.problems.push_back("README.md line " + std::to_string(line) + ": " + what);
      };
      auto runs = [&] { return std::max<size_t>(1, commands.size()); };
      for (size_t i = 0; i < all.size(); i++)
      {
         const std::string& line = all[i];
         if (line.rfind("#", 0) == 0)
         {
            // An example ends under its own heading.
            if (!pending.files.empty())
               problem(pending.line, "a script block without its " + std::to_string(runs()) +
                                        " \"```text\" output block(s) after it");
            pending = ReadmeExample();
            commands.clear();
            setup.clear();
            heading = line.substr(line.find_first_not_of('#'));
            continue;
         }
         if (line.rfind("    korvane ~/mygame", 0) == 0)
         {
            commands.push_back(trimRight(line.substr(4)));
            continue;
         }
         if (isSetupLine(line))
         {
            setup.push_back(trimRight(line.substr(4)));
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
         if ((info == "cs" || info == "input") && pending.outputs.empty())
         {
            const std::string path = fileOfBlock(info, body.substr(0, body.find('\n')));
            if (path.empty())
            {
               problem(opened, info == "cs"
                                  ? "a script block must open with \"// FILE.cs\", the file it is saved as"
                                  : "an input block must open with \"# FILE.input\", the file it is saved as");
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
               if (file.first == path)
                  problem(opened, "a second block for " + path + " in one example");
            pending.files.emplace_back(path, body);
         }
         else if (info == "text" && !pending.files.empty())
         {
            pending.outputs.push_back(body);
            if (pending.outputs.size() == runs())
            {
               pending.commands = commands;
               pending.setup = setup;
               result.examples.push_back(pending);
               pending = ReadmeExample();
            }
         }
         else if (!pending.files.empty())
         {
            problem(opened, "a block between an example's files and its \"```text\" output");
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

/// What a run prints at its end whatever the game does (the mini-game's
/// sound cache empties itself at exit): left out of the README's output
/// blocks.
bool closingLine(const std::string& line)
{
   static const std::set<std::string> closing = {
      "onExit: Unknown command.", "k2dSceneGraph::onRemove", "Shutting down the OpenGL display device...",
      "[]Input::disable.", "exiting...",
      "===========ResourceManagerMG : clearing all audio resources! Current Audioevents will no longer be "
      "valid!==========="};
   return closing.count(line) != 0;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
   for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
}

/// Three seconds of silence, 16-bit mono at 22050 Hz, as the README's rhythm
/// section makes it: the track its scoring set-ups play.
void writeSilentTrack(const std::string& path)
{
   const U32 rate = 22050, frames = rate * 3, dataBytes = frames * 2;
   // Little-endian fields of 4 and 2 bytes.
   auto u32 = [](U32 v) {
      return std::string{(char)(v & 255), (char)(v >> 8 & 255), (char)(v >> 16 & 255), (char)(v >> 24)};
   };
   auto u16 = [](U32 v) { return std::string{(char)(v & 255), (char)(v >> 8 & 255)}; };
   std::ofstream out(path, std::ios::binary);
   out << "RIFF" << u32(36 + dataBytes) << "WAVE" << "fmt " << u32(16) << u16(1) << u16(1) << u32(rate)
       << u32(rate * 2) << u16(2) << u16(16) << "data" << u32(dataBytes) << std::string(dataBytes, '\0');
}

/// An example saved as ~/mygame in a fresh home folder, ready to run.
struct ExampleGame
{
   FileTests::TestTempDir dir;
   std::string home = dir / "home";
   std::string game = home + "/mygame";

   /// Saves the example's files in the game folder its section's lines make,
   /// else in one with the assets beside them; false (with a failure) when
   /// that cannot be done.
   bool save(const ReadmeExample& example)
   {
      for (const std::string& folder : {home, dir / "bundle"})
         if (::mkdir(folder.c_str(), 0700) != 0)
         {
            ADD_FAILURE() << "cannot make " << folder;
            return false;
         }
      if (!example.setup.empty())
      {
         if (!runSetup(example.setup))
            return false;
      }
      else
      {
         if (::mkdir(game.c_str(), 0700) != 0)
         {
            ADD_FAILURE() << "cannot make " << game;
            return false;
         }
         if (std::system(("cp -R '" + sourceRoot() + "/first-game/game/assets' '" + game + "/'").c_str()) != 0)
         {
            ADD_FAILURE() << "cannot copy the first game's assets";
            return false;
         }
         writeSilentTrack(game + "/assets/track.wav");
      }
      for (const auto& [path, text] : example.files)
      {
         const std::string full = game + "/" + path;
         for (size_t slash = full.find('/', game.size() + 1); slash != std::string::npos;
              slash = full.find('/', slash + 1))
            ::mkdir(full.substr(0, slash).c_str(), 0700);
         std::ofstream(full, std::ios::binary) << text;
      }
      return true;
   }

   /// Runs a section's lines that make the game folder, as a reader types
   /// them into one shell in the source folder.
   bool runSetup(const std::vector<std::string>& setup) const
   {
      const std::string script = dir / "setup.sh";
      {
         std::ofstream out(script);
         for (const std::string& line : setup)
            out << line << "\n";
      }
      const std::string command = "cd '" + sourceRoot() + "' && HOME='" + home + "' /bin/sh -e '" + script + "'";
      if (std::system(command.c_str()) != 0)
      {
         ADD_FAILURE() << "the README's lines that make the game folder fail";
         return false;
      }
      struct stat info;
      if (::stat(game.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      {
         ADD_FAILURE() << "the README's lines do not make " << game;
         return false;
      }
      return true;
   }

   /// The program's arguments for a README command line ("korvane ~/mygame
   /// ..."), with ~ as the home folder and the example port as `port`.
   std::vector<std::string> arguments(const std::string& command, const std::string& port) const
   {
      std::vector<std::string> words;
      std::istringstream in(command);
      std::string word;
      in >> word;   // korvane
      while (in >> word)
      {
         if (word.rfind("~/", 0) == 0)
            word = home + word.substr(1);
         else if (word == kExamplePort)
            word = port;
         words.push_back(word);
      }
      return words;
   }

   /// Runs the example: its section's command lines, one process each,
   /// started a moment apart and all collected, or the default run with
   /// `extra` arguments added.
   std::vector<ProgramTests::ProgramResult> run(const ReadmeExample& example,
                                                const std::vector<std::string>& extra = {}) const
   {
      std::vector<std::vector<std::string>> runs;
      const std::string port = std::to_string(ProgramTests::freeUdpPort());
      for (const std::string& command : example.commands)
         runs.push_back(arguments(command, port));
      if (runs.empty())
         runs.push_back({game, "--headless", "--clock=stepped", "--max-passes=100"});
      for (std::vector<std::string>& args : runs)
      {
         // Options go before a "--" that passes the rest to the script.
         auto end = std::find(args.begin(), args.end(), "--");
         args.insert(end, extra.begin(), extra.end());
      }
      const std::vector<std::string> env = {"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share",
                                            "KORVANE_BUNDLE_DIR=" + (dir / "bundle")};
      std::vector<std::future<ProgramTests::ProgramResult>> started;
      for (size_t i = 0; i < runs.size(); i++)
      {
         if (i > 0)
            usleep(300000);   // the one before (a host) is up first
         started.push_back(std::async(std::launch::async, ProgramTests::finishProgram,
                                      ProgramTests::startProgram(runs[i], env)));
      }
      std::vector<ProgramTests::ProgramResult> results;
      for (auto& result : started)
         results.push_back(result.get());
      return results;
   }
};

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
   ExampleGame saved;
   ASSERT_TRUE(saved.save(example));
   const std::vector<ProgramTests::ProgramResult> results = saved.run(example);
   ASSERT_EQ(example.outputs.size(), results.size());

   for (size_t run = 0; run < results.size(); run++)
   {
      const ProgramTests::ProgramResult& result = results[run];
      std::string out = result.out;
      replaceAll(out, saved.home, "~");
      std::vector<std::string> got = lines(out);
      while (!got.empty() && closingLine(got.back()))
         got.pop_back();
      std::vector<std::string> expected = lines(example.outputs[run]);
      for (std::string& line : got)
         line = trimRight(line);
      for (std::string& line : expected)
         line = trimRight(line);

      const std::string which = example.commands.empty() ? std::string("the run") : example.commands[run];
      EXPECT_EQ(0, result.exitCode) << which << "\n" << result.err;
      // Every file an example names is in the folder the guide makes.
      EXPECT_EQ(std::string::npos, result.err.find("file not found"))
         << "README.md line " << example.line << ", " << which << ":\n"
         << result.err;
      const bool endsWith = got.size() >= expected.size() &&
                            std::equal(expected.begin(), expected.end(), got.end() - (long)expected.size());
      EXPECT_TRUE(endsWith) << "README.md line " << example.line << ", " << which
                            << ": the output does not end with\n"
                            << example.outputs[run] << "--- the run printed\n"
                            << out << "--- standard error\n"
                            << result.err;
   }
}

std::string exampleName(const ::testing::TestParamInfo<ReadmeExample>& info)
{
   return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExampleTest, ::testing::ValuesIn(readmeExamples()), exampleName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReadmeExampleTest);

/// The example of a README section (its first), or a failure.
const ReadmeExample* exampleNamed(const std::string& name)
{
   const std::vector<ReadmeExample>& examples = readme().examples;
   auto found = std::find_if(examples.begin(), examples.end(),
                             [&](const ReadmeExample& example) { return example.name == name; });
   if (found == examples.end())
   {
      ADD_FAILURE() << "README.md has no example named " << name;
      return nullptr;
   }
   return &*found;
}

/// The last frame an example's run dumps, 480 x 480; false (with a failure)
/// when the run fails or dumps none.
bool lastFrameOf(const ReadmeExample& example, Picture& last)
{
   ExampleGame saved;
   if (!saved.save(example))
      return false;
   const std::string frames = saved.dir / "frames";
   if (::mkdir(frames.c_str(), 0700) != 0)
   {
      ADD_FAILURE() << "cannot make " << frames;
      return false;
   }
   const std::vector<ProgramTests::ProgramResult> results = saved.run(example, {"--dump-frames=" + frames});
   if (results.size() != 1 || results[0].exitCode != 0)
   {
      ADD_FAILURE() << "the run fails: " << (results.empty() ? "" : results[0].out + results[0].err);
      return false;
   }
   EXPECT_EQ(std::string::npos, results[0].err.find("file not found")) << results[0].err;
   const std::vector<std::string> files = frameFiles(frames);
   if (files.empty() || !readPNG(files.back(), last))
   {
      ADD_FAILURE() << "no frame was dumped";
      return false;
   }
   EXPECT_EQ(480, last.width);
   EXPECT_EQ(480, last.height);
   return last.width == 480 && last.height == 480;
}

// The rhythm level's score text is drawn: near-white glyph pixels where the
// text stands at the top, over the bare screen, and none in the bare corner.
TEST(ReadmeTest, TheRhythmLevelShowsItsScore)
{
   const ReadmeExample* level = exampleNamed("ARhythmLevel");
   ASSERT_NE(nullptr, level);
   ASSERT_FALSE(level->setup.empty()) << "the section does not say how to make the level's folder";
   Picture last;
   ASSERT_TRUE(lastFrameOf(*level, last));
   auto textPixels = [&](S32 left, S32 top, S32 right, S32 bottom) {
      int count = 0;
      for (S32 y = top; y < bottom; y++)
         for (S32 x = left; x < right; x++)
         {
            const ColorI pixel = last.at(x, y);
            count += pixel.red > 160 && pixel.green > 160 && pixel.blue > 160;
         }
      return count;
   };
   // The text "1000" at (240, 40), 28 pixels high.
   EXPECT_GT(textPixels(180, 10, 320, 80), 40);
   EXPECT_EQ(0, textPixels(20, 300, 140, 460));
}

// The pause button is seen: its profile's colours (which default to
// transparent) draw its box, a white line filled with 60 60 140, over the
// bare screen, and its text.
TEST(ReadmeTest, ThePauseButtonIsSeen)
{
   const ReadmeExample* pause = exampleNamed("APauseButton");
   ASSERT_NE(nullptr, pause);
   Picture last;
   ASSERT_TRUE(lastFrameOf(*pause, last));
   // The button lies at (380, 10) to (470, 50).
   for (const auto& [x, y] : std::vector<std::pair<S32, S32>>{{383, 13}, {466, 13}, {383, 46}, {466, 46}})
   {
      const ColorI inside = last.at(x, y);
      EXPECT_EQ(ColorI(60, 60, 140), inside) << "at " << x << "," << y << ": " << (int)inside.red << " "
                                             << (int)inside.green << " " << (int)inside.blue;
   }
   for (const auto& [x, y] : std::vector<std::pair<S32, S32>>{{380, 30}, {469, 30}, {425, 10}, {425, 49}})
      EXPECT_EQ(ColorI(255, 255, 255), last.at(x, y)) << "the border at " << x << "," << y;
   int text = 0;
   for (S32 y = 14; y < 46; y++)
      for (S32 x = 390; x < 460; x++)
      {
         const ColorI pixel = last.at(x, y);
         text += pixel.red > 160 && pixel.green > 160 && pixel.blue > 160;
      }
   EXPECT_GT(text, 20) << "the text \"Pause\"";
   EXPECT_NE(ColorI(60, 60, 140), last.at(360, 30));
}

// The dialog recipe's box is seen: its last frame shows the box's fill
// inside it and the bare screen around it.
TEST(ReadmeTest, TheDialogRecipeShowsItsBox)
{
   const ReadmeExample* dialog = exampleNamed("ADialog");
   ASSERT_NE(nullptr, dialog);
   Picture last;
   ASSERT_TRUE(lastFrameOf(*dialog, last));
   // The box lies at (140, 190) to (340, 290), filled with 40 40 80.
   for (const auto& [x, y] : std::vector<std::pair<S32, S32>>{{240, 240}, {150, 200}, {330, 280}})
   {
      const ColorI inside = last.at(x, y);
      EXPECT_EQ(ColorI(40, 40, 80), inside) << "at " << x << "," << y << ": " << (int)inside.red << " "
                                            << (int)inside.green << " " << (int)inside.blue;
   }
   for (const auto& [x, y] : std::vector<std::pair<S32, S32>>{{20, 20}, {120, 240}, {360, 240}, {240, 310}})
   {
      const ColorI outside = last.at(x, y);
      EXPECT_NE(ColorI(40, 40, 80), outside) << "at " << x << "," << y;
   }
}
}

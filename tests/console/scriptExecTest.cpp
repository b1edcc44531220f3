#include "builtinTestUtil.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utime.h>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/scriptNumbers.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/zip/zipArchive.h"
#include "platform/gameInterface.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

using namespace BuiltinTest;

namespace
{
class ExecTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir mTemp;
   std::string mRoot;   ///< the application directory (main script's)
   StringTableEntry mSavedMainDir = nullptr;

   void SetUp() override
   {
      char real[PATH_MAX];
      ASSERT_NE(nullptr, ::realpath(mTemp.path(), real));
      mRoot = real;
      ::mkdir((mRoot + "/game").c_str(), 0700);
      ::mkdir((mRoot + "/user").c_str(), 0700);
      mSavedMainDir = Platform::getMainDotCsDir();
      Platform::setMainDotCsDir(mRoot.c_str());
      Platform::setUserDataDirectory((mRoot + "/user").c_str());
      Con::setVariable("$Scripts::ignoreDSOs", "");
   }
   void TearDown() override
   {
      Platform::setMainDotCsDir(mSavedMainDir);
      Platform::setUserDataDirectory(nullptr);
      Con::setVariable("$Scripts::ignoreDSOs", "");
   }

   std::string path(const std::string& rel) const { return mRoot + "/" + rel; }
   std::string write(const std::string& rel, const std::string& bytes) const { return writeFileAt(path(rel), bytes); }
   static std::string read(const std::string& full) { return FileTests::TestTempDir::readFile(full); }
   static bool exists(const std::string& full) { return Platform::isFile(full.c_str()); }
   static void setTime(const std::string& full, time_t when)
   {
      struct utimbuf times = {when, when};
      ::utime(full.c_str(), &times);
   }
   /// Sets the modification time to the nanosecond.
   static void setExactTime(const std::string& full, U64 nanoseconds)
   {
      ASSERT_TRUE(Platform::setFileModifyTimeExact(full.c_str(), nanoseconds)) << full;
   }
   static U64 exactTime(const std::string& full)
   {
      U64 when = 0;
      EXPECT_TRUE(Platform::getFileModifyTimeExact(full.c_str(), &when)) << full;
      return when;
   }
   static std::string versionWord(U32 version)
   {
      return std::string(reinterpret_cast<const char*>(&version), 4);
   }
};
}

TEST_F(ExecTest, MissingFileAndInvalidName)
{
   ConsoleCapture capture;
   std::string missing = path("game/none.cs");
   EXPECT_EQ("0", call("exec", {missing.c_str()}));
   EXPECT_TRUE(hasLine(capture, "Missing file: " + missing + "!"));
   EXPECT_EQ(ConsoleLogEntry::Warning, capture.lines.back().level);

   capture.lines.clear();
   std::string noDot = path("game/readme");
   write("game/readme", "$x = 1;");
   EXPECT_EQ("0", call("exec", {noDot.c_str()}));
   EXPECT_TRUE(hasLine(capture, "exec: invalid script file name " + noDot + "."));
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines.back().level);

   // An empty script is not a script.
   capture.lines.clear();
   std::string empty = write("game/empty.cs", "");
   EXPECT_EQ("0", call("exec", {empty.c_str()}));
   EXPECT_TRUE(hasLine(capture, "exec: invalid script file " + empty + "."));
}

TEST_F(ExecTest, ScriptIsCompiledBesideItselfAndTheCompiledFileIsUsedNextTime)
{
   std::string script = write("game/a.cs", "$execTestA = 1;\n");
   std::string dso = script + ".dso";
   // Saved a minute ago.
   setExactTime(script, exactTime(script) - 60000000000ull);
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()}));
      EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + dso));
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + "."));
   }
   ASSERT_TRUE(exists(dso));
   std::string compiled = read(dso);
   EXPECT_EQ(versionWord(42), compiled.substr(0, 4));

   // The script's text, not its time, tells whether the compiled file is
   // current: touched later or earlier than its compiled file, an
   // unchanged script keeps it.
   const U64 times[] = {exactTime(dso), exactTime(dso) + 5000000000ull, exactTime(dso) - 3600000000000ull};
   for (U64 when : times)
   {
      setExactTime(script, when);
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()})) << when;
      EXPECT_FALSE(hasLine(capture, "No DSO found! \n " + dso)) << when;
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + ".")) << when;
      EXPECT_EQ(compiled, read(dso)) << when;
   }
}

// Another text of the same length given the time its compiled file's
// script had, or one or two seconds less: what a copy put back with its own
// time (cp -p, tar, rsync -t) or a second save within a file system's whole
// second (or FAT's two) can give. Whatever the times, the present text runs,
// in that run and every later one. The first text is dated long before the
// run, or after it, as a clock set wrong or an archive from elsewhere gives.
TEST_F(ExecTest, AnotherTextWithTheSameOrAnEarlierTimeRunsItsOwnText)
{
   std::string script = path("game/same.cs");
   std::string dso = script + ".dso";
   const U64 second = 1000000000ull;
   const U64 bases[] = {1000000000ull * second, 2000000000ull * second};
   const U64 offsets[] = {0, 1 * second, 2 * second};
   int round = 0;
   for (U64 base : bases)
      for (U64 offset : offsets)
      {
         const std::string label = "base " + std::to_string(base / second) + " s, less " +
                                   std::to_string(offset / second) + " s";
         const std::string putBack = "$execTestSame = \"one " + std::to_string(round) + "\";\n";
         const std::string saved = "$execTestSame = \"two " + std::to_string(round) + "\";\n";
         ASSERT_EQ(putBack.size(), saved.size());
         round++;

         std::remove(dso.c_str());
         write("game/same.cs", saved);
         setExactTime(script, base);
         EXPECT_EQ("1", call("exec", {script.c_str()})) << label;
         EXPECT_EQ("two " + std::to_string(round - 1), std::string(Con::getVariable("$execTestSame"))) << label;

         write("game/same.cs", putBack);
         setExactTime(script, base - offset);
         for (int run = 0; run < 2; run++)
         {
            ConsoleCapture capture;
            EXPECT_EQ("1", call("exec", {script.c_str()})) << label;
            EXPECT_EQ("one " + std::to_string(round - 1), std::string(Con::getVariable("$execTestSame")))
               << label << ", run " << run;
            // Compiled again once, then used.
            EXPECT_EQ(run == 0, hasLine(capture, "No DSO found! \n " + dso)) << label << ", run " << run;
         }
      }
}

TEST_F(ExecTest, OldOrStaleCompiledFilesAreCompiledAgain)
{
   std::string script = write("game/b.cs", "$execTestB = 2;\n");
   std::string dso = script + ".dso";
   write("game/b.cs.dso", versionWord(41) + "old code");
   setTime(script, 1000000000);
   setTime(dso, 1000000100);
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()}));
      EXPECT_TRUE(hasLine(capture, "exec: Found an old DSO (" + dso + ", ver 41 < 42), ignoring."));
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + "."));
   }
   std::string fresh = read(dso);
   EXPECT_EQ(versionWord(42), fresh.substr(0, 4));

   // A script whose text is not the one compiled is compiled again, with
   // any times: changed later, an older copy put back with its old time
   // (earlier than the compiled file's), or as earlier engines left it.
   struct TimeCase
   {
      const char* text;
      U64 script;
      U64 dso;
   };
   const TimeCase cases[] = {
      {"$execTestB = 3;\n", 1000000000000000100ull, 1000000000000000000ull},   // changed 100 ns later
      {"$execTestB = 4;\n", 1000000000000000000ull, 1000000000000000100ull},   // restored, older
      {"$execTestB = 5;\n", 1000000000000000000ull, 1000000100000000000ull},   // as earlier engines left it
   };
   for (const TimeCase& c : cases)
   {
      write("game/b.cs", c.text);
      setExactTime(script, c.script);
      setExactTime(dso, c.dso);
      std::string before = read(dso);
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()})) << c.text;
      EXPECT_TRUE(hasLine(capture, "exec: " + dso + " was not compiled from its script's present text, compiling again."))
         << c.text;
      EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + dso)) << c.text;
      EXPECT_NE(before, read(dso)) << c.text;
   }

   // A compiled file of this version that does not record its script's
   // text (as earlier builds wrote them), or records another text of the
   // same length, is compiled again beside its unchanged script, whatever
   // the times; the new one is used next time.
   const std::string text = "$execTestB = 5;\n";   // the script's present text
   Compiler::CompiledFileBuffer image;
   image.write((U32)DSO_VERSION);
   {
      CodeBlock compiler;
      ASSERT_TRUE(compiler.compileToStream(image, script.c_str(), text.c_str()));
   }
   const std::string earlier(reinterpret_cast<const char*>(image.getBuffer()), image.getSize());
   const U32 length = (U32)text.size();
   const U64 otherHash = 0x0123456789abcdefull;
   const std::string images[] = {earlier, earlier + std::string(reinterpret_cast<const char*>(&length), 4) +
                                             std::string(reinterpret_cast<const char*>(&otherHash), 8)};
   const std::string current = read(dso);
   for (const std::string& planted : images)
   {
      write("game/b.cs.dso", planted);
      setExactTime(script, 1000000000000000000ull);
      setExactTime(dso, 1000000000000000000ull);
      {
         ConsoleCapture capture;
         EXPECT_EQ("1", call("exec", {script.c_str()})) << planted.size();
         EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + dso)) << planted.size();
         EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + ".")) << planted.size();
      }
      EXPECT_EQ(current, read(dso)) << planted.size();
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()}));
      EXPECT_FALSE(hasLine(capture, "No DSO found! \n " + dso));
   }
}

TEST_F(ExecTest, DamagedCompiledFileIsReplacedFromTheScript)
{
   std::string script = write("game/c.cs", "$execTestC = 1;\n");
   std::string dso = write("game/c.cs.dso", versionWord(42) + std::string("\x05\x00\x00\x00garbage", 11));
   setTime(script, 1000000000);
   setTime(dso, 1000000000);
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()}));
      EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + dso));
   }
   const std::string good = read(dso);
   EXPECT_GT(good.size(), 16u);

   // Damaged in place behind a record that still matches its script: the
   // reader refuses the code and the file is written again.
   U32 at = 4;
   auto word = [&good](U32 offset) {
      U32 value = 0;
      std::memcpy(&value, good.data() + offset, 4);
      return value;
   };
   at += 4 + word(at);       // global strings
   at += 4 + word(at);       // function strings
   at += 4 + 8 * word(at);   // global floats
   at += 4 + 8 * word(at);   // function floats
   at += 8;                  // code size and pair count
   ASSERT_LT(at, good.size());
   std::string damaged = good;
   damaged[at] = (char)0xFE;   // no such instruction
   write("game/c.cs.dso", damaged);
   setTime(dso, 1000000000);
   ConsoleCapture capture;
   EXPECT_EQ("1", call("exec", {script.c_str()}));
   bool refused = false;
   for (const std::string& line : capture.texts())
      refused |= line.rfind("CodeBlock::read - compiled script file " + script + " ", 0) == 0 &&
                 line.find("; not loaded.") != std::string::npos;
   EXPECT_TRUE(refused);
   EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + dso));
   EXPECT_EQ(good, read(dso));
}

TEST_F(ExecTest, MissionFilesAndIgnoredOrOutsideFilesAreNeverCompiled)
{
   // A ".mis" file never looks for or writes a compiled file.
   std::string mission = write("game/level.mis", "$execTestMis = 1;\n");
   write("game/level.mis.dso", versionWord(41));
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {mission.c_str()}));
      EXPECT_TRUE(hasLine(capture, "Executing " + mission + "."));
      for (const std::string& line : capture.texts())
         EXPECT_EQ(std::string::npos, line.find("old DSO")) << line;
   }
   EXPECT_EQ(versionWord(41), read(mission + ".dso"));

   Con::setVariable("$Scripts::ignoreDSOs", "1");
   std::string plain = write("game/plain.cs", "$execTestPlain = 1;\n");
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {plain.c_str()}));
      EXPECT_TRUE(hasLine(capture, "Executing " + plain + "."));
   }
   EXPECT_FALSE(exists(plain + ".dso"));
   Con::setVariable("$Scripts::ignoreDSOs", "0");

   // A script outside the application directory runs from its text.
   FileTests::TestTempDir other;
   std::string outside = writeFileAt(other / "out.cs", "$execTestOut = 1;\n");
   ConsoleCapture capture;
   EXPECT_EQ("1", call("exec", {outside.c_str()}));
   EXPECT_FALSE(exists(outside + ".dso"));
}

TEST_F(ExecTest, ToolScriptsCompileToEdso)
{
   struct NameCase
   {
      const char* script;
      const char* compiled;
   };
   const NameCase cases[] = {
      {"game/tool.ed.cs", "game/tool.ed.cs.edso"},
      {"game/TOOL2.ED.GUI", "game/TOOL2.ED.GUI.edso"},
      {"game/dialog.gui", "game/dialog.gui.dso"},
      {"game/fake.ed.gui.cs", "game/fake.ed.gui.cs.dso"},
   };
   for (const NameCase& c : cases)
   {
      std::string script = write(c.script, "$execTestTool = 1;\n");
      EXPECT_EQ("1", call("compile", {script.c_str()})) << c.script;
      EXPECT_TRUE(exists(path(c.compiled))) << c.compiled;
   }
   EXPECT_EQ(path("game"), call("getDSOPath", {path("game/tool.ed.cs").c_str()}));
}

TEST_F(ExecTest, CompileReportsFailures)
{
   ConsoleCapture capture;
   std::string missing = path("game/missing.cs");
   EXPECT_EQ("0", call("compile", {missing.c_str()}));
   EXPECT_TRUE(hasLine(capture, "compile: invalid script file " + missing + "."));

   std::string good = write("game/good.cs", "function execTestGood() { return 1; }\n");
   EXPECT_EQ("1", call("compile", {good.c_str()}));
   EXPECT_EQ(versionWord(42), read(good + ".dso").substr(0, 4));

   // A script with a syntax error leaves a compiled file of only the
   // version word, and compile says it failed.
   std::string bad = write("game/bad.cs", "function execTestBad( { \n");
   EXPECT_EQ("0", call("compile", {bad.c_str()}));
   EXPECT_EQ(versionWord(42), read(bad + ".dso"));
   EXPECT_EQ("0", call("exec", {bad.c_str()}));

   // A pattern that matches nothing compiles nothing.
   EXPECT_EQ("0 0", call("compilePath", {path("game/*.none").c_str()}));
}

TEST_F(ExecTest, JournalledScriptIsPlayedBackFromTheJournal)
{
   std::string script = write("game/j.cs", "$execTestJournal = 7;\n");
   std::string journal = path("user/run.jrn");
   {
      GameInterface game;
      ASSERT_TRUE(game.saveJournal(journal.c_str()));
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str(), "0", "1"}));
      EXPECT_TRUE(hasLine(capture, "Executing " + script + "."));   // journalled: never compiled
      EXPECT_FALSE(exists(script + ".dso"));
   }
   ASSERT_GT(read(journal).size(), 4u);

   // Played back, the script comes from the journal even though the file
   // has gone.
   std::remove(script.c_str());
   {
      GameInterface game;
      ASSERT_TRUE(game.playJournal(journal.c_str(), false));
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str(), "0", "1"}));
      EXPECT_TRUE(hasLine(capture, "Executing (journal-read) " + script + "."));

      // The journal holds nothing more: the next journalled run fails.
      capture.lines.clear();
      EXPECT_EQ("0", call("exec", {script.c_str(), "0", "1"}));
      ASSERT_FALSE(capture.lines.empty());
      EXPECT_EQ(0u, capture.lines.back().text.rfind("Journal script read (failed) for ", 0));
   }

   // Without the journal flag nothing is journalled.
   std::string plain = write("game/k.cs", "$execTestK = 1;\n");
   GameInterface game;
   ASSERT_TRUE(game.saveJournal(path("user/run2.jrn").c_str()));
   EXPECT_EQ("1", call("exec", {plain.c_str()}));
   EXPECT_TRUE(exists(plain + ".dso"));
}

namespace
{
/// The application directory is also the working directory, as when the
/// program runs a game.
class ExecRunTest : public ExecTest
{
protected:
   std::string mSavedCwd;

   void SetUp() override
   {
      ExecTest::SetUp();
      mSavedCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(mRoot.c_str()));
   }
   void TearDown() override
   {
      Platform::setCurrentDirectory(mSavedCwd.c_str());
      ExecTest::TearDown();
   }
};
}

TEST_F(ExecRunTest, ScriptsRunFromTextAndFromTheirCompiledFile)
{
   std::string script = write("game/run.cs", "$execRun::count = $execRun::count + 1;\n"
                                             "function execRunFn() { return \"fn\" @ $execRun::count; }\n");
   Con::setVariable("$execRun::count", "0");
   EXPECT_EQ("1", call("exec", {script.c_str()}));   // compiled, then loaded
   EXPECT_STREQ("1", Con::getVariable("$execRun::count"));
   EXPECT_EQ("fn1", call("execRunFn"));

   EXPECT_EQ("1", call("exec", {script.c_str()}));   // from the compiled file
   EXPECT_STREQ("2", Con::getVariable("$execRun::count"));

   // nocalls: the statements run, but nothing is declared or called.
   write("game/nocalls.cs", "$execRun::nocalls = \"x\" @ execRunFn();\nfunction execRunDeclared() { return 5; }\n");
   Con::setVariable("$execRun::nocalls", "0");
   EXPECT_EQ("1", call("exec", {path("game/nocalls.cs").c_str(), "1"}));
   EXPECT_STREQ("x", Con::getVariable("$execRun::nocalls"));
   EXPECT_EQ("0", call("isFunction", {"execRunDeclared"}));

   // A stale compiled file: the script's new text runs.
   write("game/run.cs", "$execRun::count = 100;\n");
   setTime(script, 1000000200);
   EXPECT_EQ("1", call("exec", {script.c_str()}));
   EXPECT_STREQ("100", Con::getVariable("$execRun::count"));
}

// compile and compilePath write compiled files that exec takes as current
// for their unchanged scripts, whatever the times; a script edited after
// that is compiled again.
TEST_F(ExecRunTest, CompileAndCompilePathWriteCompiledFilesThatExecUses)
{
   ::mkdir(path("game/many").c_str(), 0700);
   const U64 when = 1234567890123456789ull;
   std::string one = write("game/one.cs", "$execTestOne = 1;\n");
   EXPECT_EQ("1", call("compile", {one.c_str()}));
   setExactTime(one, when);

   std::vector<std::string> many;
   for (int i = 0; i < 3; i++)
      many.push_back(write("game/many/m" + std::to_string(i) + ".cs", "$execTestMany = " + std::to_string(i) + ";\n"));
   ResManager::create();
   ResourceManager->addPath(mRoot.c_str());
   EXPECT_EQ("0 3", call("compilePath", {"game/many/*.cs"}));
   for (int i = 0; i < 3; i++)
   {
      setExactTime(many[i], when + i);
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {many[i].c_str()}));
      EXPECT_FALSE(hasLine(capture, "No DSO found! \n " + many[i] + ".dso"));
      EXPECT_STREQ(std::to_string(i).c_str(), Con::getVariable("$execTestMany"));
   }

   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {one.c_str()}));
      EXPECT_FALSE(hasLine(capture, "No DSO found! \n " + one + ".dso"));
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + one + "."));
   }
   write("game/one.cs", "$execTestOne = 2;\n");
   setExactTime(one, when);
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {one.c_str()}));
      EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + one + ".dso"));
      EXPECT_STREQ("2", Con::getVariable("$execTestOne"));
   }
   ResManager::destroy();
}

TEST_F(ExecRunTest, NestedExecsUseNamesRelativeToTheRunningScript)
{
   ::mkdir(path("game/sub").c_str(), 0700);
   write("game/main.cs", "exec(\"./sub/inner.cs\");\nexec(\"~/other.cs\");\n"
                         "$execNest::main = expandFilename(\"./x.png\");\n");
   write("game/sub/inner.cs", "$execNest::inner = expandFilename(\"~/data/a.png\") SPC expandFilename(\"./b.cs\");\n");
   write("game/other.cs", "$execNest::other = 1;\n");
   EXPECT_EQ("1", call("exec", {"game/main.cs"}));
   EXPECT_STREQ("game/data/a.png game/sub/b.cs", Con::getVariable("$execNest::inner"));
   EXPECT_STREQ("1", Con::getVariable("$execNest::other"));
   EXPECT_STREQ("game/x.png", Con::getVariable("$execNest::main"));
   EXPECT_TRUE(exists(path("game/sub/inner.cs.dso")));
}

TEST_F(ExecRunTest, SyntaxErrorsRunNothing)
{
   write("game/broken.cs", "$execBroken = 1;\nfunction ( {\n");
   Con::setVariable("$execBroken", "0");
   EXPECT_EQ("0", call("exec", {"game/broken.cs"}));
   EXPECT_STREQ("0", Con::getVariable("$execBroken"));
   // Running it again with only the broken compiled file left does not help.
   EXPECT_EQ("0", call("exec", {"game/broken.cs"}));
   EXPECT_STREQ("0", Con::getVariable("$execBroken"));
}

TEST_F(ExecRunTest, ArchiveScriptsAreCheckedAgainstTheirCompiledFile)
{
   // The script lies only in "game.zip"; its compiled file is written as a
   // loose file beside where the member appears.
   auto writeArchive = [this](const char* text) {
      std::remove(path("game.zip").c_str());
      Zip::ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(path("game.zip").c_str(), Zip::ZipArchive::Write));
      Stream* member = archive.openFile("scripts/z.cs", Zip::ZipArchive::Write);
      ASSERT_NE(nullptr, member);
      member->write(dStrlen(text), text);
      archive.closeFile(member);
      archive.closeArchive();
      ResManager::destroy();
      ResManager::create();
      ResourceManager->addPath(mRoot.c_str());
   };
   ::mkdir(path("game/scripts").c_str(), 0700);
   writeArchive("$execZip::runs = $execZip::runs + 1;\n");
   std::string script = path("game/scripts/z.cs");
   ASSERT_NE(nullptr, ResourceManager->find(script.c_str()));
   EXPECT_FALSE(Platform::isFile(script.c_str()));

   Con::setVariable("$execZip::runs", "0");
   EXPECT_EQ("1", call("exec", {script.c_str()}));
   ASSERT_TRUE(exists(script + ".dso"));
   EXPECT_STREQ("1", Con::getVariable("$execZip::runs"));

   // An unchanged member keeps its compiled file, whatever its time.
   setTime(script + ".dso", 1000);
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()}));
      EXPECT_FALSE(hasLine(capture, "No DSO found! \n " + script + ".dso"));
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + "."));
      EXPECT_STREQ("2", Con::getVariable("$execZip::runs"));
   }

   // A new archive with another text for the member: that text runs.
   writeArchive("$execZip::runs = $execZip::runs + 10;\n");
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()}));
      EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + script + ".dso"));
      EXPECT_STREQ("12", Con::getVariable("$execZip::runs"));
   }
   ResManager::destroy();
}

namespace
{
/// While alive, nobody may read the file: its mode grants nothing, and a
/// process running as root sets aside, on this thread, the capabilities
/// that let it read whatever the mode says.
class UnreadableFile
{
   std::string mPath;
   __user_cap_header_struct mHeader = {_LINUX_CAPABILITY_VERSION_3, 0};
   __user_cap_data_struct mSaved[2] = {};
   bool mDropped = false;

public:
   explicit UnreadableFile(std::string path) : mPath(std::move(path))
   {
      ::chmod(mPath.c_str(), 0);
      if (::syscall(SYS_capget, &mHeader, mSaved))
         return;
      __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
      reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      mDropped = !::syscall(SYS_capset, &mHeader, reduced);
   }
   ~UnreadableFile()
   {
      if (mDropped)
         ::syscall(SYS_capset, &mHeader, mSaved);
      ::chmod(mPath.c_str(), 0600);
   }
   UnreadableFile(const UnreadableFile&) = delete;
   UnreadableFile& operator=(const UnreadableFile&) = delete;

   bool readable() const
   {
      int fd = ::open(mPath.c_str(), O_RDONLY);
      if (fd >= 0)
         ::close(fd);
      return fd >= 0;
   }
};
}

// A script deleted while the program runs is missing, though the resource
// manager still lists it: its compiled file runs. One still on disk that
// cannot be read gives the error it always gave.
TEST_F(ExecRunTest, AScriptDeletedWhileListedRunsItsCompiledFile)
{
   const char* text = "$execGone::runs = $execGone::runs + 1;\n";
   std::string script = write("game/o.cs", text);
   const std::string dso = script + ".dso";
   ResManager::destroy();
   ResManager::create();
   ResourceManager->addPath(mRoot.c_str());
   ResourceManager->setWriteablePath(mRoot.c_str());   // as the program makes the game's folder
   ASSERT_NE(nullptr, ResourceManager->find(script.c_str()));

   Con::setVariable("$execGone::runs", "0");
   EXPECT_EQ("1", call("exec", {"game/o.cs"}));
   ASSERT_TRUE(exists(dso));
   EXPECT_EQ("1", call("fileDelete", {"game/o.cs"}));
   EXPECT_FALSE(exists(script));
   EXPECT_NE(nullptr, ResourceManager->find(script.c_str()));
   for (int run = 2; run <= 3; run++)
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {"game/o.cs"})) << run;
      EXPECT_FALSE(hasLine(capture, "No DSO found! \n " + dso)) << run;
      EXPECT_FALSE(hasLine(capture, "exec: invalid script file " + script + ".")) << run;
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + ".")) << run;
      EXPECT_EQ(std::to_string(run), Con::getVariable("$execGone::runs")) << run;
   }

   write("game/o.cs", text);
   {
      UnreadableFile locked(script);
      ASSERT_FALSE(locked.readable());
      ConsoleCapture capture;
      EXPECT_EQ("0", call("exec", {"game/o.cs"}));
      EXPECT_TRUE(hasLine(capture, "No DSO found! \n " + dso));
      EXPECT_TRUE(hasLine(capture, "exec: invalid script file " + script + "."));
   }
   EXPECT_STREQ("3", Con::getVariable("$execGone::runs"));
   ResManager::destroy();
}

// Number words the float reader takes ("nan", "inf" and their signs) used as
// numbers: each is the value of its text, printed as any float is, whether
// the text is evaluated or exec'd from a compiled file. Every use of NaN has
// an entry of its own in the float table (no NaN equals another), at top
// level and in a function body alike.
TEST_F(ExecRunTest, NumberWordsGiveTheirValueFromEvalAndFromCompiledFiles)
{
   const char* const words[] = {"nan", "NaN", "-nan", "inf", "-inf", "-0"};
   std::vector<std::string> expected;
   std::string lines;
   for (const char* word : words)
   {
      char printed[64];
      ScriptNumbers::formatFloat(printed, Compiler::consoleStringToNumber(word));
      expected.push_back(std::string(word) + " -> " + printed);
      lines += std::string("echo(\"") + word + " -> \", \"" + word + "\" * 1);\n";
   }
   // Echoed lines of a capture, in order.
   auto echoed = [](const ConsoleCapture& capture) {
      std::vector<std::string> out;
      for (const ConsoleCapture::Line& l : capture.lines)
         if (l.text.find(" -> ") != std::string::npos)
            out.push_back(l.text);
      return out;
   };

   std::string script = write("game/words.cs", lines + "function execWords()\n{\n" + lines + "}\nexecWords();\n");
   std::vector<std::string> twice = expected;
   twice.insert(twice.end(), expected.begin(), expected.end());
   for (int run = 0; run < 2; run++)   // compiled, then from the compiled file alone
   {
      ConsoleCapture capture;
      EXPECT_EQ("1", call("exec", {script.c_str()})) << "run " << run;
      EXPECT_TRUE(hasLine(capture, "Loading compiled script " + script + "."));
      EXPECT_EQ(twice, echoed(capture)) << "run " << run;
      for (const std::string& line : capture.texts())
         EXPECT_EQ(std::string::npos, line.find("not loaded")) << line;
      // "-0" is the number 0, which reads as no number at all.
      if (run == 0)
      {
         EXPECT_TRUE(hasLine(capture, script + " (6): string always evaluates to 0."));
         EXPECT_TRUE(hasLine(capture, script + " (14): string always evaluates to 0."));
      }
   }

   for (size_t i = 0; i < expected.size(); i++)
   {
      const std::string word = words[i];
      ConsoleCapture capture;
      std::string text = "echo(\"" + word + " -> \", \"" + word + "\" * 1);";
      call("eval", {text.c_str()});
      EXPECT_EQ(std::vector<std::string>{expected[i]}, echoed(capture)) << word;
   }
}

/*
 * Follows printed lines to the three places they can reach, namely consumers, the in-memory log
 * and the log file, and then checks typed variable reads, evaluate with fake and real compile
 * hooks, and the mod name taken from a path. The console is started once for the whole binary, so
 * the log, the variables and the settings carry over from test to test. Log checks therefore count
 * from a noted logSize() or clear the log first. A ConsoleCapture has to be built before the
 * printing it should see.
 */
#include "consoleTestUtil.h"

#include "testClock.h"

#include "platform/platformFileIO.h"

//------------------------------------------------------------------ consumers and the in-memory log
TEST(ConsoleOutput, ConsumersReceiveEveryLineInOrderWithItsLevel)
{
   ConsoleCapture first;
   ConsoleCapture::Line expected[] = {
      {ConsoleLogEntry::Normal, "one 1"}, {ConsoleLogEntry::Warning, "two"}, {ConsoleLogEntry::Error, "three"}};
   Con::printf("one %d", 1);
   Con::warnf("two");
   Con::errorf(ConsoleLogEntry::Script, "three");
   ASSERT_EQ(3u, first.lines.size());
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(expected[i].level, first.lines[i].level);
      EXPECT_EQ(expected[i].text, first.lines[i].text);
   }
}

TEST(ConsoleOutput, NewlinesSplitLogEntriesButNotConsumerLines)
{
   ConsoleCapture capture;
   U32 start = logSize();
   Con::printf("left\tright\nsecond line");
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"left\tright\nsecond line"});
   // Consumers get the text unchanged; the log cuts it at the newline and stores the tab as '^'.
   EXPECT_EQ(logTextsFrom(start), (std::vector<std::string>{"left^right", "second line"}));

   // Lines longer than the line buffer arrive whole.
   std::string longLine(10000, 'z');
   Con::printf("%s", longLine.c_str());
   EXPECT_EQ(longLine, capture.lines.back().text);
}

TEST(ConsoleOutput, ALockedLogGainsNothingAndCannotBeCleared)
{
   Con::printf("kept line");
   ConsoleLogEntry* log;
   U32 size;
   Con::getLockLog(log, size);
   ASSERT_GT(size, 0u);
   Con::printf("while locked");
   Con::clearLog();
   EXPECT_EQ(size, logSize());   // logSize locks and unlocks again
   Con::getLockLog(log, size);
   Con::unlockLog();
   EXPECT_STREQ("kept line", log[size - 1].mString);

   Con::printf("after unlock");
   // Index size is the first slot after the kept line. Finding "after unlock" there shows that the
   // line printed under the lock was dropped, not held back until the unlock.
   EXPECT_EQ(logTextsFrom(size), std::vector<std::string>{"after unlock"});
   Con::clearLog();
   EXPECT_EQ(0u, logSize());
}

TEST(ConsoleOutput, TheLogSwitchIsAConsoleVariable)
{
   Con::clearLog();
   Con::setBoolVariable("$Con::logBufferEnabled", false);
   Con::printf("not kept");
   EXPECT_EQ(0u, logSize());
   // Turned on again without the leading $, which names the same variable. Left off, the in-memory
   // log would stay empty for later tests.
   Con::setVariable("Con::logBufferEnabled", "1");
   Con::printf("kept");
   EXPECT_EQ(1u, logSize());
   EXPECT_STREQ("% ", Con::getVariable("Con::Prompt"));
   EXPECT_EQ(10, Con::getIntVariable("$Con::printLevel"));
}

namespace
{
S32 gEchoCalls = 0;

// A consumer that prints about every line it gets, as a failing remote
// client would report its send error.
void echoingConsumer(ConsoleLogEntry::Level, const char* line)
{
   gEchoCalls++;
   Con::errorf("echo of %s", line);
}
}

// "hello" goes to both consumers, and the echoing one prints "echo of hello" from inside that
// delivery. That line is delivered in its turn and causes the second echo call, whose own output
// reaches only the log; this ends the chain at two calls. "hello" stands second in the log because
// its entry is written after its consumers ran.
TEST(ConsoleOutput, PrintingFromAConsumerNeitherRecursesNorIsLost)
{
   ConsoleCapture watcher;
   U32 start = logSize();
   Con::addConsumer(echoingConsumer);
   Con::printf("hello");
   Con::removeConsumer(echoingConsumer);

   EXPECT_EQ(2, gEchoCalls);
   EXPECT_EQ(watcher.texts(), (std::vector<std::string>{"hello", "echo of hello"}));
   EXPECT_EQ(ConsoleLogEntry::Error, watcher.lines[1].level);
   // Every line reaches the log, the one only logged included.
   EXPECT_EQ(logTextsFrom(start), (std::vector<std::string>{"echo of hello", "hello", "echo of echo of hello"}));
   EXPECT_TRUE(Con::isActive());
}

TEST(ConsoleOutput, StripColorCharsRemovesOnlyColourCodes)
{
   // An array, not a literal, because the text is shortened in place. Codes 0x01, 0x07, 0x0b, 0x0c
   // and 0x0e to 0x11 go; 0x08, tab, newline, carriage return and 0x12 stay.
   char line[] = "\x01red\x07\t\x0b\x0c\n\x0e\x0f\x10\x11\x08\rend\x12";
   Con::stripColorChars(line);
   EXPECT_STREQ("red\t\n\x08\rend\x12", line);
}

//------------------------------------------------------------------ log file
namespace
{
// path is built from dir, so dir has to be declared first. TearDown runs before the members are
// destroyed, so logging is off by the time the directory is removed.
class LogFileTest : public ::testing::Test
{
protected:
   TempDir dir;
   std::string path = dir.file("console.log");
   SteppedClock clock;

   void SetUp() override
   {
      clock.setWall(2025, 1, 2, 3, 4, 5);
      Con::setLogMode(0);
      Con::setLogFileName(path.c_str());
      Con::clearLog();
   }
   void TearDown() override
   {
      Con::setLogMode(0);
      Con::setLogFileName(nullptr);
   }
};
const std::string kHeader = "//-------------------------- 1/2/2025 -- 03:04:05 -----\r\n";
}

TEST_F(LogFileTest, AppendModeWritesAHeaderOncePerSwitchOn)
{
   Con::printf("before");
   EXPECT_FALSE(fileExists(path));
   Con::setLogMode(1);
   Con::printf("first\tline\nsecond");
   Con::printf("third");
   EXPECT_EQ(kHeader + "first^line\r\nsecond\r\nthird\r\n", readFile(path));

   Con::setLogMode(5);   // same low bits: nothing changes
   Con::printf("fourth");
   EXPECT_EQ(kHeader + "first^line\r\nsecond\r\nthird\r\nfourth\r\n", readFile(path));

   Con::setLogMode(0);
   Con::printf("off");
   clock.setWall(2025, 11, 22, 13, 14, 15);
   Con::setLogMode(1);
   Con::printf("again");
   EXPECT_EQ(kHeader + "first^line\r\nsecond\r\nthird\r\nfourth\r\n" +
                "//-------------------------- 11/22/2025 -- 13:14:15 -----\r\nagain\r\n",
             readFile(path));
}

TEST_F(LogFileTest, SwitchingOnWithBit4WritesTheMemoryLogBehindTheHeader)
{
   Con::printf("early one");
   Con::warnf("early\ttwo");
   Con::setLogMode(5);
   Con::printf("now");
   EXPECT_EQ(kHeader + "early one\r\nearly^two\r\nnow\r\n", readFile(path));
   // Bit 4 asks for the one-time copy and is not kept as part of the mode: 5 goes in, 1 comes out.
   EXPECT_EQ(1, Con::getLogMode());
}

TEST_F(LogFileTest, KeepOpenModeEmptiesTheFileWhenItStarts)
{
   {
      std::ofstream old(path, std::ios::binary);
      old << "old contents\r\n";
   }
   Con::setLogMode(2);
   Con::printf("kept open");
   Con::printf("second");
   Con::setLogMode(0);   // leaving mode 2 closes (and flushes) the file
   EXPECT_EQ(kHeader + "kept open\r\nsecond\r\n", readFile(path));
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedIsReportedOnce)
{
   std::string bad = dir.file("missing-dir/console.log");
   Con::setLogFileName(bad.c_str());
   ConsoleCapture capture;
   Con::setLogMode(1);
   Con::printf("one");
   Con::printf("two");
   // "one" comes before the report, so with mode 1 the file is first opened when a line is
   // written, not in setLogMode. "two" brings no second report.
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"one", "Con::setLogMode - unable to open the log file '" + bad + "'",
                                                        "two"}));
}

//------------------------------------------------------------------ variables and calls
TEST(ConsoleVariables, TypedGettersUseTheDefaultOnlyForEmptyText)
{
   struct Case
   {
      const char* value;   ///< null: unset
      S32 asInt;
      F32 asFloat;
      bool asBool;
   };
   // The defaults 7, 1.5 and true differ from what failed parsing gives, so the rows tell the two
   // apart: "abc" reads as 0 and false although defaults are passed. "TRUE" is true but 0 as a
   // number, and "-3.75" truncates to -3.
   const Case cases[] = {{nullptr, 7, 1.5f, true}, {"", 7, 1.5f, true}, {"abc", 0, 0.0f, false},
                         {"12", 12, 12.0f, true}, {"TRUE", 0, 0.0f, true}, {"-3.75", -3, -3.75f, true}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.value ? c.value : "(unset)");
      Con::removeVariable("kvTyped");
      if (c.value)
         Con::setVariable("kvTyped", c.value);
      EXPECT_EQ(c.asInt, Con::getIntVariable("$kvTyped", 7));
      EXPECT_EQ(c.asFloat, Con::getFloatVariable("kvTyped", 1.5f));
      EXPECT_EQ(c.asBool, Con::getBoolVariable("$KVTYPED", true));
   }
   Con::setIntVariable("kvTyped", -12);
   EXPECT_STREQ("-12", Con::getVariable("kvTyped"));
   Con::setFloatVariable("kvTyped", 0.25f);
   EXPECT_STREQ("0.25", Con::getVariable("kvTyped"));
   Con::setBoolVariable("kvTyped", true);
   EXPECT_STREQ("1", Con::getVariable("kvTyped"));
}

TEST(ConsoleCalls, EvaluateGoesThroughTheCompilerSeam)
{
   {
      ScopedHooks<CodeBlockHooks> none(gCodeBlockHooks, CodeBlockHooks{nullptr, nullptr, nullptr, nullptr});
      ConsoleCapture capture;
      EXPECT_STREQ("", Con::evaluate("echo(1);"));
      EXPECT_EQ(capture.texts(), std::vector<std::string>{"Con::evaluate - no script compiler is present"});
   }

   // Static because compileExec has to convert to a plain function pointer, which a lambda with
   // captures cannot do.
   static std::vector<std::pair<std::string, S32>> runs;
   static StringTableEntry lastFile;
   runs.clear();
   auto compileExec = [](StringTableEntry file, const char* text, bool, S32 setFrame) -> const char* {
      runs.push_back({text, setFrame});
      lastFile = file;
      return "result";
   };
   ScopedHooks<CodeBlockHooks> fake(gCodeBlockHooks, CodeBlockHooks{nullptr, nullptr, nullptr, compileExec});
   ConsoleCapture capture;
   EXPECT_STREQ("result", Con::evaluate("a();", true, "scripts/Main.cs"));
   EXPECT_EQ(StringTable->insert("scripts/main.cs"), lastFile);
   EXPECT_STREQ("result", Con::evaluatef("b(%d);", 5));
   EXPECT_EQ(nullptr, lastFile);
   // The evaluate call arrives with frame -1, the evaluatef call with 0 and no file name. Only the
   // first asked for an echo, which is printed behind the prompt "% ".
   EXPECT_EQ(runs, (std::vector<std::pair<std::string, S32>>{{"a();", -1}, {"b(5);", 0}}));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"% a();"});
}

TEST(ConsoleCalls, EvaluateCompilesWithTheScriptCompiler)
{
   ConsoleCapture capture;
   EXPECT_STREQ("", Con::evaluate("kvBroken(1 +;", false, nullptr));
   ASSERT_FALSE(capture.lines.empty());
}

TEST(ConsoleCalls, ModNamesComeFromTheFirstPathPart)
{
   EXPECT_EQ(StringTable->insert("game"), Con::getModNameFromPath("game/scripts/main.cs"));
   EXPECT_EQ(nullptr, Con::getModNameFromPath("main.cs"));
   EXPECT_EQ(nullptr, Con::getModNameFromPath(""));
   EXPECT_EQ(nullptr, Con::getModNameFromPath(nullptr));

   StringTableEntry saved = Platform::getMainDotCsDir();
   Platform::setMainDotCsDir("/games/Demo");
   // The main directory is cut off ignoring case, which leaves "mod/scripts/a.cs" and so "mod". An
   // absolute path outside it has no mod name.
   EXPECT_EQ(StringTable->insert("mod"), Con::getModNameFromPath("/GAMES/demo/mod/scripts/a.cs"));
   EXPECT_EQ(nullptr, Con::getModNameFromPath("/elsewhere/mod/a.cs"));
   Platform::setMainDotCsDir(saved);
}

/*
 * Runs script-callable console functions by name through the call helper and compares the text
 * they return, the lines a ConsoleCapture gathers and the side effects they leave. The tests work
 * on process-wide state: global script variables, namespaces, the trace switch, the log and the
 * user data directory. They therefore use variable names with prefixes of their own, and
 * ScopedUserData swaps the directory in and out around the export test.
 */
#include "builtinTestUtil.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

using namespace BuiltinTest;

namespace
{
std::string readAll(const char* path)
{
   return FileTests::TestTempDir::readFile(path);
}

/// A user data directory of its own for the test's span.
class ScopedUserData
{
   // The destructor body runs before members are destroyed, so the platform stops using this
   // directory before mTemp itself goes away.
   FileTests::TestTempDir mTemp;

public:
   ScopedUserData() { Platform::setUserDataDirectory(mTemp.path()); }
   ~ScopedUserData() { Platform::setUserDataDirectory(nullptr); }
   const char* path() const { return mTemp.path(); }
};
}

// The counts of 3 include the function name in argv[0], so a script passes exactly two numbers, in
// argv[1] and argv[2].
ConsoleFunction(kvMetaTestAdd, S32, 3, 3, "(a, b) Adds two numbers; used by the call tests.")
{
   return dAtoi(argv[1]) + dAtoi(argv[2]);
}

TEST(MetaFunctions, CallsAndQueries)
{
   EXPECT_EQ("5", call("call", {"kvMetaTestAdd", "2", "3"}));
   {
      ConsoleCapture capture;
      // Calling an unknown name is no hard failure: the result is empty text, and a console line
      // names the function.
      EXPECT_EQ("", call("call", {"kvMetaTestNoSuchFunction"}));
      EXPECT_TRUE(hasLine(capture, "kvMetaTestNoSuchFunction: Unknown command."));
   }
   EXPECT_EQ("1", call("isFunction", {"kvMetaTestAdd"}));
   EXPECT_EQ("0", call("isFunction", {"kvMetaTestNoSuchFunction"}));

   Con::setVariable("$metaTest::value", "forty two");
   EXPECT_EQ("forty two", call("getVariable", {"$metaTest::value"}));
   // A name without the leading $ reaches the same global variable.
   EXPECT_EQ("forty two", call("getVariable", {"metaTest::value"}));
   EXPECT_EQ("", call("getVariable", {"$metaTest::unset"}));

   // Methods are found along the namespace chain.
   Namespace* parent = Namespace::find(StringTable->insert("KvMetaParent"));
   // The callback may be null because the method is only looked up here, not run.
   parent->addCommand(StringTable->insert("kvParentMethod"), (IntCallback) nullptr, "()", 2, 2);
   ASSERT_TRUE(Con::linkNamespaces("KvMetaParent", "KvMetaChild"));
   // KvMetaChild has no such command of its own, so a "1" can only come through the link to its
   // parent.
   EXPECT_EQ("1", call("isMethod", {"KvMetaChild", "kvParentMethod"}));
   EXPECT_EQ("0", call("isMethod", {"KvMetaChild", "kvNoSuchMethod"}));
   EXPECT_EQ("0", call("isMethod", {"KvMetaNeverMade", "kvParentMethod"}));

   EXPECT_EQ("0", call("isToolBuild"));
   EXPECT_EQ("0", call("isCurrentScriptToolScript"));
   EXPECT_EQ("game", call("getModNameFromPath", {"game/scripts/main.cs"}));
   // With no directory part in the path there is no mod name to give.
   EXPECT_EQ("", call("getModNameFromPath", {"main.cs"}));
}

TEST(MetaFunctions, TraceAndDeleteVariables)
{
   {
      ConsoleCapture capture;
      call("trace", {"1"});
      EXPECT_TRUE(gEvalState.traceOn);
      call("trace", {"0"});
      EXPECT_FALSE(gEvalState.traceOn);
      // Comparing the whole list checks the order and also that each switch printed just one line.
      EXPECT_EQ((std::vector<std::string>{"Console trace is on.", "Console trace is off."}), capture.texts());
   }

   Con::setVariable("$metaDel::a", "1");
   Con::setVariable("$metaDel::b", "2");
   Con::setVariable("$metaKeep", "3");
   // The pattern covers whatever follows "$metaDel::", so $metaKeep survives. A deleted variable
   // then reads as empty text.
   call("deleteVariables", {"$metaDel::*"});
   EXPECT_STREQ("", Con::getVariable("$metaDel::a"));
   EXPECT_STREQ("", Con::getVariable("$metaDel::b"));
   EXPECT_STREQ("3", Con::getVariable("$metaKeep"));
}

TEST(MetaFunctions, ExportWritesOnlyUnderThePreferencesDirectory)
{
   ScopedUserData user;
   Con::setVariable("$metaExport::one", "1");
   Con::setVariable("$metaExport::two", "two words");

   call("export", {"$metaExport::*", "vars.cs"});
   StringTableEntry file = Platform::getPrefsPath("vars.cs");
   ASSERT_NE(nullptr, file);
   std::string text = readAll(file);
   // Searching for each line, ending included, leaves the order of the variables in the file open.
   EXPECT_NE(std::string::npos, text.find("$metaExport::one = \"1\";\r\n")) << text;
   EXPECT_NE(std::string::npos, text.find("$metaExport::two = \"two words\";\r\n")) << text;

   // Appending keeps what was there.
   Con::setVariable("$metaExport2::three", "3");
   // The third argument, "1", asks for appending.
   call("export", {"$metaExport2::*", "vars.cs", "1"});
   std::string appended = readAll(file);
   // Searching backwards from position 0 can match only at the very start, so 0 means the earlier
   // content is still there as an unchanged prefix.
   EXPECT_EQ(0u, appended.rfind(text, 0));
   EXPECT_NE(std::string::npos, appended.find("$metaExport2::three = \"3\";\r\n"));

   // Names that would leave the preferences directory are refused.
   FileTests::TestTempDir elsewhere;
   std::string absolute = elsewhere / "abs.cs";
   // Opened after the successful exports, so the two errors counted at the end belong to the two
   // refused names.
   ConsoleCapture capture;
   call("export", {"$metaExport::*", absolute.c_str()});
   EXPECT_FALSE(Platform::isFile(absolute.c_str()));
   call("export", {"$metaExport::*", "../escape.cs"});
   // This is where "../escape.cs" would land if the preferences directory sits directly under the
   // user data directory.
   std::string escaped = std::string(user.path()) + "/escape.cs";
   EXPECT_FALSE(Platform::isFile(escaped.c_str()));
   ASSERT_EQ(2u, linesAt(capture, ConsoleLogEntry::Error).size());
}

TEST(OutputFunctions, WarnErrorAndClipboard)
{
   ConsoleCapture capture;
   call("warn", {"one ", "two", " three"});
   call("error", {"bad ", "thing"});
   ASSERT_EQ(2u, capture.lines.size());
   // The arguments are joined as they are: the spaces in the result come from the arguments
   // themselves.
   EXPECT_EQ("one two three", capture.lines[0].text);
   EXPECT_EQ(ConsoleLogEntry::Warning, capture.lines[0].level);
   EXPECT_EQ("bad thing", capture.lines[1].text);
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[1].level);

   EXPECT_EQ("", call("getClipboard"));
   EXPECT_EQ("0", call("setClipboard", {"text"}));

   Con::printf("a line for cls");
   // Makes sure the log holds something, so that the zero below is the work of cls.
   ASSERT_GT(logSize(), 0u);
   call("cls");
   EXPECT_EQ(0u, logSize());
}

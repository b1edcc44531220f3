// The interpreter as engine code sees it: stacks after failing calls and
// runaway recursion, native results, re-entrant natives, trace and backtrace
// output, variable caches, damaged code and breakpoints.

#include "consoleTestUtil.h"

#include <string>

#include "console/codeBlock.h"
#include "console/compiledEval.h"
#include "console/stringStack.h"
#include "core/stringTable.h"

namespace
{
// Namespace and package calls take interned names, so literals pass through here first.
StringTableEntry ste(const char* s)
{
   return StringTable->insert(s);
}

// The file name becomes the prefix of reported messages. The text is returned as a std::string, so
// it stays valid when further scripts run.
std::string run(const char* script, const char* file = "interp.cs")
{
   return Con::evaluate(script, false, file);
}

bool contains(const std::vector<std::string>& lines, const std::string& line)
{
   for (const std::string& l : lines)
      if (l == line)
         return true;
   return false;
}

/// Where the value stacks stand; every finished run must leave them so.
struct StackMark
{
   // The initialisers read the live stacks, so constructing a StackMark is what takes the mark.
   // Create it after any setup and before the script under test.
   U32 frames = STR.mNumFrames;
   U32 starts = STR.mStartStackSize;
   U32 ints = ScriptExec::gIntTop;
   U32 floats = ScriptExec::gFloatTop;
   U32 evalFrames = gEvalState.getStackDepth();

   // The stack positions are compared with the mark, but the abort flag and the run depth with
   // fixed idle values. It can therefore be used only when no script is running.
   void expectUnchanged() const
   {
      EXPECT_EQ(frames, STR.mNumFrames);
      EXPECT_EQ(starts, STR.mStartStackSize);
      EXPECT_EQ(ints, ScriptExec::gIntTop);
      EXPECT_EQ(floats, ScriptExec::gFloatTop);
      EXPECT_EQ(evalFrames, gEvalState.getStackDepth());
      EXPECT_FALSE(ScriptExec::gAborting);
      EXPECT_EQ(0u, ScriptExec::gRunDepth);
   }
};

// Global because the consumer is a plain function without a context argument. LineCounter resets
// it, so two counters alive at once would disturb each other.
U32 gCountedLines = 0;
void countLines(ConsoleLogEntry::Level, const char*)
{
   gCountedLines++;
}

/// Counts console lines without keeping them (nor logging them).
class LineCounter
{
   bool mLogWasOn;

public:
   // The old setting is read before the body switches logging off, so that the destructor can put
   // it back.
   LineCounter() : mLogWasOn(Con::getBoolVariable("Con::logBufferEnabled"))
   {
      gCountedLines = 0;
      Con::setBoolVariable("Con::logBufferEnabled", false);
      Con::addConsumer(&countLines);
   }
   ~LineCounter()
   {
      Con::removeConsumer(&countLines);
      Con::setBoolVariable("Con::logBufferEnabled", mLogWasOn);
   }
   U32 count() const { return gCountedLines; }
};
}

TEST(Interpreter, HundredThousandFailingCallsLeaveTheStacksAsTheyWere)
{
   // Made before the counter and the script, so it holds the state to which everything must
   // return.
   StackMark mark;
   LineCounter lines;
   // Failing calls appear both as statements and as operands of @ and +. An operand must still
   // leave exactly one value and a statement none, and a slip of one entry per call would add up
   // over the rounds.
   run("for (%i = 0; %i < 100000; %i++)\n"
       "{\n"
       "   %r = kvNoSuchFunction(%i, 2) @ KvNoSpace::fn(1);\n"
       "   %i.kvNoMethod(1, 2);\n"
       "   %r = \"no object\".kvNoMethod() + isPackage(1, 2, 3);\n"
       "   Parent::kvNoParent(%i);\n"
       "}\n");
   // Per round: two unknown functions, two missing objects, the wrong
   // argument count (two lines) and the missing parent.
   EXPECT_EQ(100000u * 7, lines.count());
   mark.expectUnchanged();
}

TEST(Interpreter, FailingCallMessages)
{
   ConsoleCapture capture;
   // One failing call per line lets the line number in each message show which call it came from.
   run("kvGone(1);\nKvGoneSpace::f();\n\"nobody here\".m();\nParent::kvGone();\n%v = isPackage();", "msg.cs");
   std::vector<std::string> lines = capture.texts();
   ASSERT_EQ(6u, lines.size());
   EXPECT_EQ("msg.cs (1): Unable to find function kvGone", lines[0]);
   EXPECT_EQ("msg.cs (2): Unable to find function KvGoneSpace::f", lines[1]);
   EXPECT_EQ("msg.cs (3): Unable to find object: 'nobody here' attempting to call function 'm'", lines[2]);
   EXPECT_EQ("msg.cs (4): Unknown command kvGone.", lines[3]);
   EXPECT_EQ("msg.cs (5): ::isPackage - wrong number of arguments.", lines[4]);
   // Only the beginning of the usage text is compared; find returning 0 means that the line starts
   // with it.
   EXPECT_EQ(0u, lines[5].find("msg.cs (5): usage: ( packageName )"));
   EXPECT_EQ(ConsoleLogEntry::Warning, capture.lines[0].level);
}

TEST(Interpreter, RunawayRecursionStopsEveryLevelOnceAndTheNextRunWorks)
{
   StackMark mark;
   ConsoleCapture capture;
   // Without the unwinding every failing call would return and the next one
   // would be tried: 2^depth calls.
   std::string result = run("$kvBranchCalls = 0;\n"
                            "function kvBranch(%n, %a, %b)\n"
                            "{\n"
                            "   $kvBranchCalls++;\n"
                            "   kvBranch(%n + 1, %a, %b);\n"
                            "   kvBranch(%n + 1, %a, %b);\n"
                            "}\n"
                            "kvBranch(0, \"x\", \"y\");\n"
                            "echo(\"not reached\");\n"
                            "return \"not returned\";\n",
                            "branch.cs");
   EXPECT_EQ("", result);
   // A single line proves two things: the outer levels do not repeat the error, and the echo did
   // not run.
   ASSERT_EQ(1u, capture.lines.size());
   EXPECT_EQ("branch.cs (5): script stack overflow (runaway recursion?); the script stops here.",
             capture.lines[0].text);
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
   // The lower bound shows that the recursion really went deep. The upper bound allows about one
   // call per level, which fails as soon as levels go on to their second call.
   EXPECT_GT(Con::getIntVariable("$kvBranchCalls"), 100);
   EXPECT_LT(Con::getIntVariable("$kvBranchCalls"), (S32)ScriptExec::MaxCallDepth + 2);
   mark.expectUnchanged();
   // The abort must not outlast the run it stopped, or this script would return nothing.
   EXPECT_EQ("3", run("return 1 + 2;"));

   // Nesting expressions deeper than the value stacks ends the same way.
   std::string deep = "return ";
   // Builds nested sums; with two levels the text would be "return ((1 + 1) + 1);".
   for (int i = 0; i < 1100; i++)
      deep += "(";
   deep += "1";
   for (int i = 0; i < 1100; i++)
      deep += " + 1)";
   deep += ";";
   ConsoleCapture deepCapture;
   EXPECT_EQ("", run(deep.c_str(), "deep.cs"));
   // This capture starts after the recursion error, so it holds only the message of the deep
   // expression.
   ASSERT_EQ(1u, deepCapture.lines.size());
   EXPECT_NE(std::string::npos, deepCapture.lines[0].text.find("script stack overflow"));
   mark.expectUnchanged();
}

namespace
{
S32 cIntNative(SimObject*, S32, const char**) { return -7; }
F32 cFloatNative(SimObject*, S32, const char**) { return 2.5f; }
bool cBoolNative(SimObject*, S32, const char**) { return true; }
// Lets a test show that the function ran even where its result was misused.
U32 gVoidCalls = 0;
void cVoidNative(SimObject*, S32, const char**) { gVoidCalls++; }
const char* cTwice(SimObject*, S32, const char** argv)
{
   // The doubled text is built in a local string that ends with this call, so the result has to be
   // handed over in a return buffer.
   std::string twice = std::string(argv[1]) + argv[1];
   return Con::getReturnBuffer(twice.c_str());
}
const char* cBigResult(SimObject*, S32, const char**)
{
   // Room for 2000 characters and the terminator written below.
   char* buffer = Con::getReturnBuffer(2001);
   dMemset(buffer, 'z', 2000);
   buffer[2000] = 0;
   return buffer;
}
const char* cNullResult(SimObject*, S32, const char**) { return nullptr; }

class NativeResults : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      // The return type of each callback selects how its result is stored, so the same addCommand
      // call registers int, float, bool, void and text functions. The argument limits count the
      // function name: 1, 1 means no arguments and 2, 2 means exactly one.
      Namespace* g = Namespace::global();
      g->addCommand(ste("kvIntNative"), cIntNative, "()", 1, 1);
      g->addCommand(ste("kvFloatNative"), cFloatNative, "()", 1, 1);
      g->addCommand(ste("kvBoolNative"), cBoolNative, "()", 1, 1);
      g->addCommand(ste("kvVoidNative"), cVoidNative, "()", 1, 1);
      g->addCommand(ste("kvTwice"), cTwice, "(text)", 2, 2);
      g->addCommand(ste("kvBigResult"), cBigResult, "()", 1, 1);
      g->addCommand(ste("kvNullResult"), cNullResult, "()", 1, 1);
   }
};
}

TEST_F(NativeResults, NumbersSkipTheTextWhenTheCallerWantsANumber)
{
   StackMark mark;
   struct Case
   {
      // Every native result is used both as a number and as text where that makes sense. -7 % 3
      // gives -1 because the sign follows the dividend, 2.5 | 0 drops the fraction and gives 2,
      // and true + 1 gives 2.
      const char* expr;
      const char* result;
   } cases[] = {
      {"kvIntNative() + 1", "-6"},         {"kvIntNative() | 0", "-7"},      {"kvIntNative() @ \"\"", "-7"},
      {"kvIntNative() % 3", "-1"},         {"kvFloatNative() | 0", "2"},     {"kvFloatNative() * 2", "5"},
      {"kvFloatNative() @ \"\"", "2.5"},   {"kvBoolNative() + 1", "2"},      {"kvBoolNative() @ \"\"", "1"},
      {"\"<\" @ kvTwice(\"ab\") @ \">\"", "<abab>"},
      {"kvTwice(kvTwice(\"c\")) SPC kvTwice(\"d\")", "cccc dd"},
      {"\"[\" @ kvNullResult() @ \"]\"", "[]"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.result, run((std::string("return ") + c.expr + ";").c_str())) << c.expr;
   // A long result has to survive being joined with more text, not just being returned.
   EXPECT_EQ(std::string(2000, 'z') + "!", run("return kvBigResult() @ \"!\";"));
   mark.expectUnchanged();
}

TEST_F(NativeResults, AVoidResultUsedAsAValueIsReported)
{
   ConsoleCapture capture;
   gVoidCalls = 0;
   // Three calls but two reports: the first stands alone as a statement and uses no result.
   // Returning the result counts as using it. The report names the file at top level and the
   // function inside one.
   run("kvVoidNative();\n%v = kvVoidNative();\nfunction kvUsesVoid() { return kvVoidNative(); }\nkvUsesVoid();",
       "void.cs");
   EXPECT_EQ(3u, gVoidCalls);
   std::vector<std::string> lines = capture.texts();
   ASSERT_EQ(2u, lines.size());
   EXPECT_EQ("void.cs (2): Call to kvVoidNative in void.cs uses result of void function call.", lines[0]);
   EXPECT_EQ("void.cs (3): Call to kvVoidNative in kvUsesVoid uses result of void function call.", lines[1]);
}

namespace
{
const char* cReenter(SimObject*, S32 argc, const char** argv)
{
   // Script run from inside a native rebuilds the shared argument array; the
   // arguments this call was given must not change.
   Con::evaluate("kvReenterHelper(\"p\", \"q\", \"r\", \"s\");");
   // The arguments are read only after the nested script has run. Were the array shared, its first
   // three slots would now hold the helper's arguments and the result would be "pqr" instead of
   // "abc".
   std::string all;
   for (S32 i = 1; i < argc; i++)
      all += argv[i];
   return Con::getReturnBuffer(all.c_str());
}
}

TEST(Interpreter, ANativeThatRunsScriptKeepsItsArguments)
{
   Namespace::global()->addCommand(ste("kvReenter"), cReenter, "(a, b, c)", 4, 4);
   run("function kvReenterHelper(%a, %b, %c, %d) { $kvHelperSaw = %a @ %b @ %c @ %d; return %d; }");
   EXPECT_EQ("[abc]", run("return \"[\" @ kvReenter(\"a\", \"b\", \"c\") @ \"]\";"));
   // Shows that the helper really ran with four arguments of its own; otherwise the check above
   // would prove nothing.
   EXPECT_STREQ("pqrs", Con::getVariable("$kvHelperSaw"));
}

TEST(Interpreter, TraceShowsCallsIndentedByDepth)
{
   run("function KvTrace::inner(%a, %b) { return %a @ %b; }\n"
       "function kvTraceOuter() { return KvTrace::inner(1, \"two\"); }\n"
       "package KvTracePkg { function kvTracePkgFn(%x) { return %x; } };");
   // The script only declares the package. It must be active for the call below to find
   // kvTracePkgFn.
   Namespace::activatePackage(ste("KvTracePkg"));
   ConsoleCapture capture;
   // Switched on after the definitions and off right after the calls, so the output holds these
   // calls alone.
   gEvalState.traceOn = true;
   Con::evaluate("kvTraceOuter(); kvTracePkgFn(5);");
   gEvalState.traceOn = false;
   Namespace::deactivatePackage(ste("KvTracePkg"));
   std::vector<std::string> expected = {
      "Entering kvTraceOuter()",
      "   Entering KvTrace::inner(1, two)",
      "   Leaving KvTrace::inner() - return 1two",
      "Leaving kvTraceOuter() - return 1two",
      "Entering [KvTracePkg]kvTracePkgFn(5)",
      "Leaving [KvTracePkg]kvTracePkgFn() - return 5",
   };
   EXPECT_EQ(expected, capture.texts());
}

TEST(Interpreter, BacktraceListsTheRunningFunctionsFromTheOutermost)
{
   run("function KvBt::first() { kvBtSecond(); }\nfunction kvBtSecond() { backtrace(); }");
   ConsoleCapture capture;
   Con::evaluate("KvBt::first();");
   EXPECT_EQ(std::vector<std::string>{"BackTrace: ->KvBt::first->kvBtSecond"}, capture.texts());
}

TEST(Interpreter, CachedVariablesFollowDeletedAndRecreatedGlobals)
{
   // These functions stay compiled between the runs below, so anything their code remembers about
   // $kvCached is put to the test each time the variable is deleted and made again.
   run("function kvReadCached() { return $kvCached; }\n"
       "function kvWriteCached(%v) { $kvCached = %v; }\n"
       "function kvLoopCached(%n) { for (%i = 0; %i < %n; %i++) %sum += $kvCached; return %sum; }");
   run("kvWriteCached(\"one\");");
   EXPECT_EQ("one", run("return kvReadCached();"));
   // After this, an entry remembered by the functions no longer exists; the read must yield an
   // empty value and not the old "one".
   gEvalState.globalVars.deleteVariables("$kvCached");
   EXPECT_EQ("", run("return kvReadCached();"));
   run("kvWriteCached(\"two\");");
   // The write must reach the live variable, not a removed entry.
   EXPECT_STREQ("two", Con::getVariable("$kvCached"));
   EXPECT_EQ("two", run("return kvReadCached();"));

   Con::setVariable("$kvCached", "3");
   // Ten rounds add 3 each and give 30. After the variable is deleted by pattern and set to 4 by
   // engine code, the same loop must give 40.
   EXPECT_EQ("30", run("return kvLoopCached(10);"));
   gEvalState.globalVars.deleteVariables("$kvCach*");
   Con::setVariable("$kvCached", "4");
   EXPECT_EQ("40", run("return kvLoopCached(10);"));
}

TEST(Interpreter, LocalsAtTopLevelNeedAFrame)
{
   ConsoleCapture capture;
   // Evaluated without the file name that run passes, so the script has no frame for locals: the
   // assignment fails and the read returns nothing.
   EXPECT_EQ("", std::string(Con::evaluate("%kvNoFrame = 5; return %kvNoFrame;")));
   // Looks for the message among the lines without fixing how often it is printed.
   EXPECT_TRUE(contains(capture.texts(), "Accessing local variable in global scope... failed: %kvNoFrame"));
}

TEST(Interpreter, CallsPassAtMostNineteenArguments)
{
   // The function declares more parameters than can be passed, so an empty %a20 is due to the
   // call's limit and not to a missing parameter.
   run("function kvManyArgs(%a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15,\n"
       "   %a16, %a17, %a18, %a19, %a20, %a21) { return %a1 SPC %a19 SPC \"[\" @ %a20 @ \"]\"; }");
   StackMark mark;
   ConsoleCapture capture;
   // Of the 22 values the first 19 arrive, so %a19 is 19 and %a20 is empty. The surplus must also
   // be gone from the stacks, which the mark checks.
   std::string result = run("return kvManyArgs(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,"
                            " 21, 22);",
                            "many.cs");
   EXPECT_EQ("1 19 []", result);
   EXPECT_EQ(std::vector<std::string>{"many.cs (1): kvManyArgs is given 22 arguments; only the first 19 are passed."},
             capture.texts());
   mark.expectUnchanged();
}

namespace
{
const char* cToolOnly(SimObject*, S32, const char**) { return "ran"; }
}

TEST(Interpreter, ToolsOnlyFunctionsAreRefused)
{
   // The last argument marks the function as tools only. The refused call still yields an empty
   // value to the joining, so "ran" must not appear between the brackets.
   Namespace::global()->addCommand(ste("kvToolOnly"), cToolOnly, "()", 1, 1, true);
   ConsoleCapture capture;
   EXPECT_EQ("[]", run("return \"[\" @ kvToolOnly() @ \"]\";", "tool.cs"));
   EXPECT_EQ(std::vector<std::string>{"tool.cs (1): ::kvToolOnly - attempting to call tools only function from "
                                      "outside of tools."},
             capture.texts());
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
}

TEST(Interpreter, DocumentationTextsBecomeUsages)
{
   // Each comment belongs to the declaration right after it. The @class form goes to the namespace
   // instead, and the assignment to %x separates the last comment from its function.
   run("/// Adds things.\nfunction kvDocumented(%a) { return %a; }\n"
       "/// @class KvDocClass Holds documented methods.\nfunction KvDocClass::m() {}\n"
       "/// Lost: a variable comes between.\n%x = 1;\nfunction kvUndocumented() {}\n");
   Namespace::Entry* fn = Namespace::global()->lookup(ste("kvDocumented"));
   ASSERT_TRUE(fn && fn->mUsage);
   EXPECT_NE(std::string::npos, std::string(fn->mUsage).find("Adds things."));
   Namespace* cls = Namespace::find(ste("KvDocClass"));
   ASSERT_TRUE(cls->mUsage);
   // Position 0 shows that the @class tag and the class name were removed from the stored text.
   EXPECT_EQ(0u, std::string(cls->mUsage).find("Holds documented methods."));
   Namespace::Entry* undocumented = Namespace::global()->lookup(ste("kvUndocumented"));
   ASSERT_TRUE(undocumented);
   EXPECT_EQ(nullptr, undocumented->mUsage);
}

TEST(Interpreter, DamagedCodeThatPopsTooMuchStaysInsideTheStacks)
{
   using namespace Compiler;
   // As a damaged compiled file could hold: pops with nothing pushed, then
   // pushes.
   const CodeWord words[] = {OpIntDiscard, OpIntDiscard, OpIntNot, OpFloatDiscard, OpFloatAdd, OpIntXor,
                             OpPushInt,    5,            OpPushInt, 6,            OpReturn};
   CodeBlock* block = new CodeBlock;
   block->mCodeSize = sizeof(words) / sizeof(words[0]);
   // The words are copied to the heap because the block, which is destroyed by the run, should not
   // point into a local constant array.
   block->mCode = static_cast<CodeWord*>(dMalloc(sizeof(words)));
   dMemcpy(block->mCode, words, sizeof(words));
   StackMark mark;
   ConsoleCapture capture;
   block->exec(0, nullptr, nullptr, 0, nullptr, false, nullptr, 0);   // destroys the block
   // Popping below the start of a stack stops the run with the same message as pushing past its
   // end, and it is printed once although several words pop too much.
   ASSERT_EQ(1u, capture.lines.size());
   EXPECT_NE(std::string::npos, capture.lines[0].text.find("script stack overflow"));
   mark.expectUnchanged();
}

TEST(Interpreter, ABreakpointRunsTheStatementItReplaced)
{
   const char* script = "$kvBp = 1;\n$kvBp = $kvBp + 10;\n$kvBp = $kvBp * 2;\n";
   CodeBlock* block = new CodeBlock;
   ASSERT_TRUE(block->compileForExec(ste("breakpoint.cs"), script));
   ASSERT_TRUE(block->setBreakpoint(2));
   block->setAllBreaks();
   block->exec(0, ste("breakpoint.cs"), nullptr, 0, nullptr, false, nullptr, -1);
   EXPECT_STREQ("22", Con::getVariable("$kvBp"));
}

TEST(Interpreter, NoCallsSkipsDeclarationsAndCalls)
{
   run("$kvNoCalls = 0; function kvNoCallsFn() { $kvNoCalls = 1; return 5; }");
   CodeBlock* block = new CodeBlock;
   // The three lines cover a declaration, a call and an object creation with arguments and a body.
   // Each has to be skipped while the assignments around them still run.
   ASSERT_TRUE(block->compileForExec(ste("nocalls.cs"),
                                     "function kvNeverDeclared() {}\n"
                                     "$kvNoCallsResult = \"[\" @ kvNoCallsFn() @ \"]\";\n"
                                     "$kvNoCallsObject = new SimObject(KvNeverMade, 1, 2) { a = kvNoCallsFn(); };"));
   StackMark mark;
   ConsoleCapture capture;
   // The true argument is what switches calls off for this run.
   block->exec(0, ste("nocalls.cs"), nullptr, 0, nullptr, true, nullptr, -1);
   mark.expectUnchanged();   // the skipped creation closed its argument frame
   EXPECT_TRUE(capture.texts().empty());
   // A skipped creation evaluates to 0 and a skipped call to an empty text, so both assignments
   // still receive a value.
   EXPECT_STREQ("0", Con::getVariable("$kvNoCallsObject"));
   EXPECT_STREQ("[]", Con::getVariable("$kvNoCallsResult"));
   // Still 0, so neither the direct call nor the one in the object's body ran.
   EXPECT_STREQ("0", Con::getVariable("$kvNoCalls"));
   EXPECT_FALSE(Con::isFunction("kvNeverDeclared"));
}

// The interpreter's object instructions: creation failures and their
// messages, construction arguments, placement in groups and sets, parent
// objects, internal names, typed fields and component routing of method
// calls.

#include "simTestSupport.h"

#include <string>

#include "console/compiledEval.h"
#include "console/consoleTypes.h"
#include "console/scriptObjects.h"
#include "console/stringStack.h"

// Refuses to be added.
class KvRefusingObject : public SimObject
{
   typedef SimObject Parent;

public:
   // Refusing here makes the registration itself fail, which is later than an unknown class or bad
   // arguments.
   bool onAdd() override { return false; }
   DECLARE_CONOBJECT(KvRefusingObject);
};
IMPLEMENT_CONOBJECT(KvRefusingObject);

// Takes one construction argument and has a typed field.
class KvArgsObject : public SimObject
{
   typedef SimObject Parent;

public:
   std::string mArgument;
   // Written by scripts through the registered field, so the text is converted: "12abc" is stored
   // as 12.
   S32 mCount = 0;

   static void initPersistFields()
   {
      Parent::initPersistFields();
      // The field system finds the member by its offset in the object, so scripts assigning
      // "count" change mCount directly and not a dynamic field.
      addField("count", TypeS32, Offset(mCount, KvArgsObject));
   }
   bool processArguments(S32 argc, const char** argv) override
   {
      // Counts only what follows the object's name: KvArgsObject(A, 1, 2) arrives with argc 2 and
      // is refused, while KvArgsObject(WithArg, "given") arrives with argc 1 and argv[0] "given".
      if (argc > 1)
         return false;
      // The marker text lets a test tell a call without arguments from one that never happened,
      // which would leave mArgument empty.
      mArgument = argc ? argv[0] : "(none)";
      return true;
   }
   DECLARE_CONOBJECT(KvArgsObject);
};
IMPLEMENT_CONOBJECT(KvArgsObject);

// Hands methods named "routed..." to its components.
class KvRoutingObject : public SimObject
{
   typedef SimObject Parent;

public:
   bool handlesConsoleMethod(const char* name, S32* routing) override
   {
      // dStrncmp gives nonzero when the first six characters differ, so "routedOnly" passes on and
      // "plainMissing" is turned down with routing left unwritten.
      if (dStrncmp(name, "routed", 6))
         return false;
      *routing = -2;
      return true;
   }
   DECLARE_CONOBJECT(KvRoutingObject);
};
IMPLEMENT_CONOBJECT(KvRoutingObject);

// A registered class that is no SimObject.
class KvPlainConsoleObject : public ConsoleObject
{
   // Deriving straight from ConsoleObject lets creation find the class by name and then fail on
   // the separate check for a SimObject.
   typedef ConsoleObject Parent;

public:
   DECLARE_CONOBJECT(KvPlainConsoleObject);
};
IMPLEMENT_CONOBJECT(KvPlainConsoleObject);

namespace
{
class InterpreterObjects : public SimTest
{
protected:
   // The fixed file name is what puts "objects.cs (line)" in front of the expected messages; each
   // script counts its lines from 1.
   std::string run(const char* script) { return Con::evaluate(script, false, "objects.cs"); }
};
}

// Where a body calls kvBodyRan, running it would add a line about an unknown function and break
// the exact comparison of the output. The refused registration has a plain assignment instead, so
// that case says nothing about its body being skipped.
TEST_F(InterpreterObjects, CreationFailuresReportAndSkipTheBody)
{
   struct Case
   {
      const char* script;
      const char* message;   // "" for a silent failure
   } cases[] = {
      {"return new NoSuchClass(A) { x = kvBodyRan(); };",
       "objects.cs (1): Unable to instantiate non-conobject class NoSuchClass."},
      {"return new KvPlainConsoleObject(A) { x = kvBodyRan(); };",
       "objects.cs (1): Unable to instantiate non-SimObject class KvPlainConsoleObject."},
      {"datablock SimObject(A) { x = kvBodyRan(); }; return 0;",
       "objects.cs (1): Unable to instantiate non-datablock class SimObject."},
      {"return new KvRefusingObject(RefusedRegistration) { x = 1; };",
       "objects.cs (1): Register object failed for object RefusedRegistration of class KvRefusingObject."},
      {"return new KvArgsObject(A, 1, 2) { x = kvBodyRan(); };", ""},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      // A failed creation evaluates to 0. The datablock case has no value to return and so returns
      // its own 0.
      EXPECT_EQ("0", run(c.script)) << c.script;
      std::vector<std::string> expected;
      // For a silent failure the expected list stays empty, so the comparison also proves that
      // nothing was printed.
      if (c.message[0])
         expected.push_back(c.message);
      EXPECT_EQ(expected, capture.texts()) << c.script;
   }
   // A failed creation must not leave its name behind for later look-ups.
   EXPECT_EQ(nullptr, Sim::findObject("RefusedRegistration"));
   EXPECT_EQ(nullptr, Sim::findObject("A"));
}

// Declaring the name again with the same class updates the existing object, here from speed 1 to
// 5. With another class the declaration is refused as a whole, so speed stays 5 and never becomes
// 9.
TEST_F(InterpreterObjects, ADatablockDeclaredAgainKeepsItsClass)
{
   // Stands in for a datablock: any object in the datablock group.
   SimObject* block = new SimObject;
   block->assignName("KvBlock");
   ASSERT_TRUE(block->registerObject());
   Sim::getDataBlockGroup()->addObject(block);
   block->setDataField(StringTable->insert("speed"), nullptr, "1");

   ConsoleCapture capture;
   run("datablock SimObject(KvBlock) { speed = 5; };");
   EXPECT_STREQ("5", block->getDataField(StringTable->insert("speed"), nullptr));
   // The same pointer shows that the object was updated in place and not replaced by a new one of
   // that name.
   EXPECT_EQ(block, Sim::findObject("KvBlock"));
   EXPECT_TRUE(capture.texts().empty());

   run("datablock SimSet(KvBlock) { speed = 9; };");
   EXPECT_EQ(std::vector<std::string>{"Cannot re-declare data block KvBlock with a different class."},
             capture.texts());
   EXPECT_STREQ("5", block->getDataField(StringTable->insert("speed"), nullptr));
}

TEST_F(InterpreterObjects, ConstructionArgumentsAndTypedFields)
{
   // "count" is a registered field and is converted, while "note" is not registered and becomes a
   // dynamic field that keeps its text.
   run("new KvArgsObject(WithArg, \"given\") { count = \"12abc\"; note = \"dynamic\"; };\n"
       "new KvArgsObject(NoArg);");
   KvArgsObject* withArg;
   ASSERT_TRUE(Sim::findObject("WithArg", withArg));
   EXPECT_EQ("given", withArg->mArgument);
   EXPECT_EQ(12, withArg->mCount);
   EXPECT_STREQ("dynamic", withArg->getDataField(StringTable->insert("note"), nullptr));
   KvArgsObject* noArg;
   ASSERT_TRUE(Sim::findObject("NoArg", noArg));
   EXPECT_EQ("(none)", noArg->mArgument);

   // Increment and compound assignment read and write the typed member: 12 becomes 13 here, and
   // the next line doubles it to 26.
   EXPECT_EQ("13", run("WithArg.count++; return WithArg.count;"));
   EXPECT_EQ("26", run("WithArg.count *= 2; return WithArg.count;"));
}

TEST_F(InterpreterObjects, ObjectsJoinTheirGroupSetOrTheInstantGroup)
{
   // KvInstant is created while $instantGroup names KvOuter and KvLoose after it is reset, so the
   // order of these statements decides their groups. KvMember gets its group from the enclosing
   // block instead.
   run("new SimGroup(KvOuter) { new SimObject(KvMember); };\n"
       "new SimSet(KvSet) { new SimObject(KvSetMember); };\n"
       "$instantGroup = KvOuter;\n"
       "new SimObject(KvInstant);\n"
       "$instantGroup = \"\";\n"
       "new SimObject(KvLoose);");
   SimGroup* outer;
   SimSet* set;
   ASSERT_TRUE(Sim::findObject("KvOuter", outer));
   ASSERT_TRUE(Sim::findObject("KvSet", set));
   SimObject* member = Sim::findObject("KvMember");
   SimObject* setMember = Sim::findObject("KvSetMember");
   SimObject* instant = Sim::findObject("KvInstant");
   SimObject* loose = Sim::findObject("KvLoose");
   // The pointers are dereferenced below, so a missing object has to end the test here.
   ASSERT_TRUE(member && setMember && instant && loose);
   EXPECT_EQ(outer, member->getGroup());
   EXPECT_EQ(outer, instant->getGroup());
   EXPECT_EQ(Sim::getRootGroup(), loose->getGroup());
   // A set does not own its members: they go to the root group as well.
   EXPECT_TRUE(set->isMember(setMember));
   EXPECT_EQ(Sim::getRootGroup(), setMember->getGroup());
}

TEST_F(InterpreterObjects, ParentObjectsAndInternalNames)
{
   ConsoleCapture capture;
   run("new SimObject(KvTemplate) { shade = \"green\"; };\n"
       "new SimObject(KvCopy : KvTemplate) { extra = 1; };\n"
       "new SimObject(KvOrphan : KvNoTemplate) { extra = 2; };\n"
       "new SimGroup(KvHolder) { new SimObject([kid]) { tag = \"k\"; }; };");
   EXPECT_EQ("green", run("return KvCopy.shade;"));
   EXPECT_EQ("2", run("return KvOrphan.extra;"));
   EXPECT_TRUE(hasLine(capture, "objects.cs (3): Unable to find parent object KvNoTemplate for SimObject."));
   EXPECT_EQ("k", run("return KvHolder->kid.tag;"));
   // An internal name is reached through the group with ->, and the global look-up does not know
   // it.
   EXPECT_EQ(nullptr, Sim::findObject("kid"));

   // A second capture keeps the parent object warning above out of the exact comparison below.
   ConsoleCapture arrow;
   EXPECT_EQ("0", run("return KvTemplate->kid;"));
   EXPECT_EQ(std::vector<std::string>{"objects.cs (1): Attempt to use -> on non-group KvTemplate of class SimObject."},
             arrow.texts());
}

namespace
{
// The recorder only appends, so a test has to clear this before the calls it wants to check.
std::vector<std::string> gComponentCalls;
// Joins the method name with the arguments from index 2 on and leaves out index 1, so
// routedOnly(1, 2) is recorded as "routedOnly 1 2". Returning true counts as an answer, so no
// unknown command is reported, yet the object's own method still runs.
bool recordComponentCall(SimObject*, S32 argc, const char** argv)
{
   std::string call = argv[0];
   for (S32 i = 2; i < argc; i++)
      call += std::string(" ") + argv[i];
   gComponentCalls.push_back(call);
   return true;
}
}

TEST_F(InterpreterObjects, MethodsRoutedToComponentsRunThereFirst)
{
   // Starts from the present hooks and replaces one, so everything else the objects need keeps
   // working.
   ConsoleObjectHooks hooks = gConsoleObjectHooks;
   hooks.callComponentMethods = recordComponentCall;
   ScopedHooks<ConsoleObjectHooks> scoped(gConsoleObjectHooks, hooks);
   gComponentCalls.clear();
   run("new KvRoutingObject(KvRouter);\n"
       "function KvRouter::routedOwn(%this, %a) { $kvOwnRan = %a; return \"own\"; }");
   ConsoleCapture capture;
   // The component hook returns only a bool, so a method answered by components alone gives an
   // empty result.
   EXPECT_EQ("", run("return KvRouter.routedOnly(1, 2);"));
   EXPECT_EQ("own", run("return KvRouter.routedOwn(3);"));
   // handlesConsoleMethod declines this name, so it must be missing from gComponentCalls and show
   // up in the console output.
   EXPECT_EQ("", run("return KvRouter.plainMissing();"));
   std::vector<std::string> calls = {"routedOnly 1 2", "routedOwn 3"};
   EXPECT_EQ(calls, gComponentCalls);
   EXPECT_STREQ("3", Con::getVariable("$kvOwnRan"));
   // Only the method nobody answers is reported.
   std::vector<std::string> lines = capture.texts();
   ASSERT_EQ(2u, lines.size());
   EXPECT_EQ("objects.cs (1): Unknown command plainMissing.", lines[0]);
   // The object's name and id, then its namespace chain.
   std::string object = "  Object KvRouter(" + std::to_string(Sim::findObject("KvRouter")->getId()) +
                        ") KvRouter -> KvRoutingObject -> SimObject";
   EXPECT_EQ(object, lines[1]);
}

TEST_F(InterpreterObjects, FailingMethodCallsLeaveTheStacksAsTheyWere)
{
   run("new SimObject(KvTarget);");
   // Taken after the object exists, so that only the loop below can move the stack positions.
   U32 frames = STR.mNumFrames, starts = STR.mStartStackSize;
   U32 ints = ScriptExec::gIntTop, floats = ScriptExec::gFloatTop;
   bool logWasOn = Con::getBoolVariable("Con::logBufferEnabled");
   // The loop prints 200000 lines, which the console log need not keep as well; the capture still
   // receives them.
   Con::setBoolVariable("Con::logBufferEnabled", false);
   {
      ConsoleCapture capture;
      // Each round prints two lines, both for the missing method: the unknown command and the
      // object description. Reading x from the unset field pos is silent. Both operands still have
      // to deliver a value to the addition, and one entry lost or left per round would show in the
      // marks below.
      run("for (%i = 0; %i < 100000; %i++) %r = KvTarget.kvMissing(%i) + KvTarget.pos.x;");
      EXPECT_EQ(200000u, capture.lines.size());
   }
   Con::setBoolVariable("Con::logBufferEnabled", logWasOn);
   EXPECT_EQ(frames, STR.mNumFrames);
   EXPECT_EQ(starts, STR.mStartStackSize);
   EXPECT_EQ(ints, ScriptExec::gIntTop);
   EXPECT_EQ(floats, ScriptExec::gFloatTop);
}

TEST_F(InterpreterObjects, MethodCallsRestoreTheCallersObject)
{
   // The native runs after the nested call has returned, so it sees whichever object is current by
   // then. The result "211" is 2 from KvSecond, then 1 from %this.v and 1 from kvThisV; without
   // restoring the caller's object the last digit would be 2.
   run("new SimObject(KvFirst) { v = 1; };\nnew SimObject(KvSecond) { v = 2; };\n"
       "function KvFirst::outer(%this) { %inner = KvSecond.inner(); return %inner @ %this.v @ kvThisV(); }\n"
       "function KvSecond::inner(%this) { return %this.v; }\n");
   // kvThisV reads the evaluation state's this-object through a native.
   Con::addCommand(nullptr, "kvThisV", [](SimObject* obj, S32, const char**) -> const char* {
      return obj ? obj->getDataField(StringTable->insert("v"), nullptr) : "none";
   }, "()", 1, 1);
   EXPECT_EQ("211", run("return KvFirst.outer();"));
   EXPECT_EQ(nullptr, gEvalState.thisObject);
}

TEST_F(InterpreterObjects, EngineCallsFollowTheTextTheirNameBufferHolds)
{
   // Engine code calling methods by name through one buffer: each call takes
   // the name the buffer holds at that moment, including a name scripts
   // define only after the buffer first held it, and case variants.
   run("function ScriptObject::kvCbFirst(%this) { return \"first\" SPC %this.getId(); }"
       "function ScriptObject::kvCbSecond(%this) { return \"second\"; }");
   ScriptObject* obj = new ScriptObject;
   ASSERT_TRUE(obj->registerObject());
   char name[32];
   // The array points into the buffer, so the same two pointers are passed for every call and only
   // the text behind them changes. A look-up remembered by address alone would run the wrong
   // method.
   const char* argv[2] = {name, ""};
   // The name must fit the 32 characters of the buffer with its terminator. The result is copied
   // at once, so that later calls cannot change it.
   auto call = [&](const char* text) {
      dStrcpy(name, text);
      return std::string(Con::execute(obj, 2, argv));
   };
   const std::string first = std::string("first ") + obj->getIdString();
   EXPECT_EQ(first, call("kvCbFirst"));
   EXPECT_EQ(first, call("kvCbFirst"));
   EXPECT_EQ("second", call("kvCbSecond"));
   // Another spelling must find the same method, and the next call goes back to the first
   // spelling.
   EXPECT_EQ(first, call("KVCBFIRST"));
   EXPECT_EQ(first, call("kvCbFirst"));
   EXPECT_EQ("", call("kvCbDefinedLater"));
   EXPECT_EQ("second", call("kvCbSecond"));
   // The name fails twice with a successful call between, so that a remembered miss, if there is
   // one, is in place when the method gets defined next.
   EXPECT_EQ("", call("kvCbDefinedLater"));
   run("function ScriptObject::kvCbDefinedLater(%this) { return \"later\"; }");
   EXPECT_EQ("later", call("kvCbDefinedLater"));
   EXPECT_EQ("second", call("kvCbSecond"));
   obj->deleteObject();
}

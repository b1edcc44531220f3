/*
 * Registers console functions and methods as records built at static initialisation, then calls
 * them by name through Con::execute and Con::executef and checks results, warnings and namespace
 * entries. The callbacks leave counters and copied arguments in file-level variables, so a test
 * can tell a refused call from one that ran and returned an empty string. The later tests swap the
 * console's object hooks for fakes working on plain structs, so method calls, dotted variable
 * paths and tab completion run without real objects. The counters outlive a test and must be reset
 * before they are checked.
 */
#include "consoleTestUtil.h"

#include "core/stringTable.h"

//------------------------------------------------------------------ records built at static initialisation
namespace
{
S32 gRangeRuns = 0;
}

ConsoleFunctionGroupBegin(KvTestGroup, "Test group description.");

// The limits count the function name in argv[0], so 2 and 3 mean one or two real arguments.
ConsoleFunction(kvTestRange, S32, 2, 3, "(a [, b]) Adds its arguments.")
{
   gRangeRuns++;
   // argv[2] exists only when argc is 3, hence the test before it is read: "2" alone gives 2,
   // while "2" and "3" give 5.
   return dAtoi(argv[1]) + (argc > 2 ? dAtoi(argv[2]) : 0);
}

ConsoleFunction(kvTestJoin, const char*, 2, 0, "(text, ...) Joins its arguments.")
{
   char* buffer = Con::getReturnBuffer(256);
   // dStrcat looks for the terminator to append at, so the buffer has to begin as an empty string.
   buffer[0] = 0;
   for (S32 i = 1; i < argc; i++)
      dStrcat(buffer, argv[i]);
   return buffer;
}

ConsoleFunction(kvTestHalf, F32, 2, 2, "(x)")
{
   // Half of 2.5 is exactly representable in binary, which lets the test compare the printed
   // result as text.
   return dAtof(argv[1]) / 2;
}

ConsoleFunction(kvTestIsPositive, bool, 2, 2, "(x)")
{
   return dAtoi(argv[1]) > 0;
}

ConsoleFunction(kvTestNothing, void, 1, 1, "()")
{
}

ConsoleFunctionGroupEnd(KvTestGroup);

namespace
{
// A method of a class whose namespace exists only through this record; it
// takes no arguments of its own (argc 2: name and object id).
S32 gMethodRuns = 0;
// Holds copies of the text, not the argv pointers, because execute on an object may put the
// caller's argv back after the call.
std::vector<std::string> gMethodArgs;
SimObject* gMethodThis = nullptr;
const char* methodCb(SimObject* object, S32 argc, const char** argv)
{
   gMethodRuns++;
   gMethodThis = object;
   gMethodArgs.assign(argv, argv + argc);
   return "method ran";
}
ConsoleConstructor gKvMethod("KvTestClass", "kvMethod", methodCb, "() Takes nothing.", 2, 2);
// With both limits 0 the argument count is not restricted, unlike kvMethod above.
ConsoleConstructor gKvOnAdd("KvTestClass", "onAdd", methodCb, "()", 0, 0);

// Arguments must be C strings with the function name first; the size of the pack becomes argc,
// name included. At least the name is needed, since standard C++ has no array without elements.
template <class... Args>
const char* call(Args... args)
{
   const char* argv[] = {args...};
   return Con::execute((S32)sizeof...(args), argv);
}
}

TEST(Registration, StaticRecordsAreCallableWithTheirResultForms)
{
   EXPECT_STREQ("5", call("kvTestRange", "2", "3"));
   // The name is found whatever its case, and the optional second argument is left out.
   EXPECT_STREQ("2", call("KVTESTRANGE", "2"));
   EXPECT_STREQ("abcd", call("kvTestJoin", "a", "b", "c", "d"));   // min 2, max 0: any count from 2
   EXPECT_STREQ("1.25", call("kvTestHalf", "2.5"));
   EXPECT_STREQ("1", call("kvTestIsPositive", "4"));
   EXPECT_STREQ("0", call("kvTestIsPositive", "-4"));
   EXPECT_STREQ("", call("kvTestNothing"));
   EXPECT_TRUE(Con::isFunction("kvTestRange"));
   EXPECT_FALSE(Con::isFunction("kvTestNoSuchFunction"));
   EXPECT_STREQ("7", Con::executef(3, "kvTestRange", "3", "4"));
}

TEST(Registration, WrongArgumentCountsWarnAndDoNotRun)
{
   struct Case
   {
      std::vector<const char*> argv;
      std::vector<std::string> lines;
   };
   const std::vector<std::string> rangeWarning = {"::kvTestRange - wrong number of arguments.",
                                                  "usage: (a [, b]) Adds its arguments."};
   // A count of 1 is below kvTestRange's minimum of 2 and a count of 4 is above its maximum of 3.
   // kvTestJoin has no maximum, so it can fail only by having too few.
   const Case cases[] = {
      {{"kvTestRange"}, rangeWarning},
      {{"kvTestRange", "1", "2", "3"}, rangeWarning},
      {{"kvTestJoin"}, {"::kvTestJoin - wrong number of arguments.", "usage: (text, ...) Joins its arguments."}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.argv.size());
      gRangeRuns = 0;
      ConsoleCapture capture;
      // Taken before the call, so the loop below looks just at the log entries this case adds.
      U32 firstLog = logSize();
      // The case is const, but execute wants an array of pointers it may change, so it gets a
      // copy.
      std::vector<const char*> argv = c.argv;
      EXPECT_STREQ("", Con::execute((S32)argv.size(), argv.data()));
      EXPECT_EQ(0, gRangeRuns);
      EXPECT_EQ(c.lines, capture.texts());
      for (const ConsoleCapture::Line& line : capture.lines)
         EXPECT_EQ(ConsoleLogEntry::Warning, line.level);
      ConsoleLogEntry* log;
      U32 size;
      // Checks between here and unlockLog use EXPECT: a failing ASSERT would return from the test
      // with the log still locked.
      Con::getLockLog(log, size);
      for (U32 i = firstLog; i < size; i++)
         EXPECT_EQ(ConsoleLogEntry::Script, log[i].mType);
      Con::unlockLog();
   }
}

TEST(Registration, GroupMarkersCarryTheBeginDescription)
{
   std::vector<Namespace::Entry*> markers;
   // The type is tested before the name, so cb.mGroupName is read for group markers alone.
   for (Namespace::Entry* e = Namespace::global()->mEntryList; e; e = e->mNext)
      if (e->mType == Namespace::Entry::GroupMarker && !dStrcmp(e->cb.mGroupName, "KvTestGroup"))
         markers.push_back(e);
   // Fatal on failure, because markers[0] and markers[1] are indexed below.
   ASSERT_EQ(2u, markers.size());
   for (Namespace::Entry* e : markers)
   {
      EXPECT_STREQ("Test group description.", e->mUsage);
      EXPECT_EQ(-1, e->mMinArgs);
      EXPECT_EQ(-2, e->mMaxArgs);
      // 12 is the length of "KvTestGroup_"; the length check that follows shows that a suffix
      // comes after it.
      EXPECT_EQ(0, dStrncmp(e->mFunctionName, "KvTestGroup_", 12));
      EXPECT_GT(dStrlen(e->mFunctionName), 12u);
   }
   // Compares pointers, not text.
   EXPECT_NE(markers[0]->mFunctionName, markers[1]->mFunctionName);
}

namespace
{
const char* dupFirst(SimObject*, S32, const char**) { return "first"; }
const char* dupSecond(SimObject*, S32, const char**) { return "second"; }
}

TEST(Registration, ADuplicateKeepsTheRecordBuiltFirstAndIsReported)
{
   // Set up a registration list of just two records with one name.
   ConsoleConstructor* savedHead = ConsoleConstructor::first;
   ConsoleConstructor builtFirst(nullptr, "kvTestDuplicate", dupFirst, "", 1, 1);
   ConsoleConstructor builtSecond(nullptr, "kvTestDuplicate", dupSecond, "", 1, 1);
   // A new record goes to the head of the list and points to the earlier head. Cutting the link
   // here leaves builtSecond, then builtFirst, and keeps the static records from being set up
   // again.
   builtFirst.next = nullptr;
   ConsoleCapture capture;
   ConsoleConstructor::setup();
   // Both records live on this stack frame, so the saved head must be back before the test
   // returns.
   ConsoleConstructor::first = savedHead;

   EXPECT_STREQ("first", call("kvTestDuplicate"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"ConsoleConstructor::setup - kvTestDuplicate is declared "
                                                       "twice; keeping the declaration built first."});
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
}

TEST(Registration, PackageFunctionsAreRegisteredWithTheirUsage)
{
   Namespace::Entry* e = Namespace::global()->lookup(StringTable->insert("activatePackage"));
   ASSERT_NE(nullptr, e);
   EXPECT_EQ(Namespace::Entry::VoidCallbackType, e->mType);
   EXPECT_EQ(2, e->mMinArgs);
   EXPECT_EQ(2, e->mMaxArgs);
   // 48 is the length of the quoted text, so just the opening of the usage is compared.
   EXPECT_EQ(0, dStrncmp(e->mUsage, "( packageName ) Use the activatePackage function", 48));

   Namespace::find(nullptr, StringTable->insert("kvScriptPkg"))
      ->addCommand(StringTable->insert("kvTestNothing"), (StringCallback)[](SimObject*, S32, const char**) {
         return "packaged";
      }, "", 1, 1);
   EXPECT_STREQ("1", call("isPackage", "KVSCRIPTPKG"));
   EXPECT_STREQ("0", call("isPackage", "kvNoPackage"));
   call("activatePackage", "kvScriptPkg");
   EXPECT_STREQ("packaged", call("kvTestNothing"));
   // Uncovers the global kvTestNothing again; otherwise its callers in other tests would still get
   // "packaged".
   call("deactivatePackage", "kvScriptPkg");
   EXPECT_STREQ("", call("kvTestNothing"));
}

//------------------------------------------------------------------ calls on objects
namespace
{
// Stands in for a SimObject by pointer cast alone. The layouts are unrelated, so such a pointer
// may be passed around and compared, but its contents must be reached through the hooks below,
// which cast it back.
struct FakeObject
{
   U32 id;
   const char* name;
   Namespace* ns;
   std::vector<std::pair<std::string, std::string>> fields;
};
// Does not own the objects; they are members of the running fixture.
std::vector<FakeObject*> gObjects;
S32 gComponentCalls = 0;

SimObject* asObject(FakeObject* o) { return reinterpret_cast<SimObject*>(o); }
FakeObject* fromObject(SimObject* o) { return reinterpret_cast<FakeObject*>(o); }

SimObject* fakeFind(const char* name)
{
   // dAtoi gives 0 for a word, so an object with id 0 would match every name that is not a number.
   for (FakeObject* o : gObjects)
      if (!dStricmp(o->name, name) || (U32)dAtoi(name) == o->id)
         return asObject(o);
   return nullptr;
}
Namespace* fakeNamespace(SimObject* o) { return fromObject(o)->ns; }
U32 fakeId(SimObject* o) { return fromObject(o)->id; }
const char* fakeField(SimObject* o, StringTableEntry field, const char*)
{
   // The returned pointer belongs to the object's own string and lasts until that field is changed
   // or destroyed.
   for (auto& f : fromObject(o)->fields)
      if (!dStricmp(f.first.c_str(), field))
         return f.second.c_str();
   return "";
}
bool fakeComponents(SimObject*, S32, const char**)
{
   gComponentCalls++;
   return true;
}
const char* fakeTabComplete(SimObject* o, const char* prevText, S32 baseLen, bool forward)
{
   // Needs an object with a namespace, which obj has and other does not.
   return fromObject(o)->ns->tabComplete(prevText, baseLen, forward);
}

const ConsoleObjectHooks kFakeObjectHooks = {fakeFind,       fakeNamespace, fakeId, fakeField, fakeComponents,
                                             fakeTabComplete, nullptr};

class ObjectCallTest : public ::testing::Test
{
protected:
   FakeObject obj{1234, "kvObj", Con::lookupNamespace("KvTestClass"), {{"child", "kvOther"}, {"pos", "1 2"}}};
   FakeObject other{1300, "kvOther", nullptr, {{"label", "bee"}}};
   // As a member, this keeps the fakes installed from before SetUp until after TearDown.
   ScopedHooks<ConsoleObjectHooks> hooks{gConsoleObjectHooks, kFakeObjectHooks};

   void SetUp() override
   {
      // Each test gets a new fixture with new objects, so the list is filled again here and
      // emptied in TearDown before they are destroyed.
      gObjects = {&obj, &other};
      gMethodRuns = 0;
      gComponentCalls = 0;
      gMethodArgs.clear();
   }
   void TearDown() override { gObjects.clear(); }
};
}

TEST_F(ObjectCallTest, ExecutefOnAnObjectPassesNameAndId)
{
   EXPECT_STREQ("method ran", Con::executef(asObject(&obj), 1, "onAdd"));
   EXPECT_EQ((std::vector<std::string>{"onAdd", "1234"}), gMethodArgs);
   EXPECT_EQ(asObject(&obj), gMethodThis);
   EXPECT_EQ(nullptr, gEvalState.thisObject);
   EXPECT_EQ(1, gComponentCalls);

   // Slot 1 is where a method receives the object's id, so the caller's own text there is replaced
   // while the call runs.
   const char* argv[] = {"onAdd", "caller's text"};
   Con::execute(asObject(&obj), 2, argv, true);
   EXPECT_STREQ("caller's text", argv[1]);   // restored after the call
   EXPECT_EQ(1, gComponentCalls);            // this-call-only skips the components
}

TEST_F(ObjectCallTest, AMethodGivenOneArgumentTooManyWarnsTwice)
{
   ConsoleCapture capture;
   // The count of 2 grows to 3 once the id is inserted, over the method's maximum of 2. The one
   // refusal prints two lines, the warning and the usage.
   EXPECT_STREQ("", Con::executef(asObject(&obj), 2, "kvMethod", "extra"));
   EXPECT_EQ(0, gMethodRuns);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"KvTestClass::kvMethod - wrong number of arguments.",
                                                        "usage: () Takes nothing."}));
   EXPECT_STREQ("method ran", Con::executef(asObject(&obj), 1, "kvMethod"));
}

TEST_F(ObjectCallTest, MissingNamespacesAndCommandsAreReported)
{
   ConsoleCapture capture;
   EXPECT_STREQ("", Con::executef(asObject(&other), 1, "onAdd"));
   EXPECT_STREQ("", Con::executef(asObject(&obj), 1, "kvNoSuchMethod"));   // a missing callback is no error
   EXPECT_STREQ("", Con::executef(1, "kvNoSuchFunction"));
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Con::execute - 1300 has no namespace: onAdd",
                                                        "kvNoSuchFunction: Unknown command."}));
   ConsoleCapture limits;
   // Just one argument follows the count of 129, so this relies on the count being refused before
   // the list is read.
   EXPECT_STREQ("", Con::executef(129, "kvTestJoin"));
   EXPECT_EQ(1u, limits.lines.size());
}

TEST_F(ObjectCallTest, VariablePathsReadObjectFields)
{
   EXPECT_STREQ("1 2", Con::getVariable("kvObj.pos"));
   // The child field holds "kvOther", which is looked up as an object name in turn, and its label
   // is "bee".
   EXPECT_STREQ("bee", Con::getVariable("kvObj.child.label"));
   EXPECT_STREQ("", Con::getVariable("kvMissing.pos"));
   EXPECT_STREQ("", Con::getVariable("kvObj.nofield.label"));
   // The value "1 2" names no object, and read as a number it is 1, which matches neither 1234 nor
   // 1300.
   EXPECT_STREQ("", Con::getVariable("kvObj.pos.label"));

   // A dotted name that is a global function reads the global variable.
   Con::addCommand(nullptr, "kv.dotted", (StringCallback)[](SimObject*, S32, const char**) { return ""; }, "", 0, 0);
   Con::setVariable("$kv.dotted", "global");
   EXPECT_STREQ("global", Con::getVariable("kv.dotted"));
}

TEST_F(ObjectCallTest, TabCompletionOffersMethodsOfTheObjectBeforeTheDot)
{
   char line[64] = "kvObj.kvM";
   U32 cursor = Con::tabComplete(line, 9, sizeof(line), true);
   EXPECT_STREQ("kvObj.kvMethod", line);
   // The six characters of "kvObj." stay and the eight of "kvMethod" follow, so the cursor ends at
   // 14.
   EXPECT_EQ(14u, cursor);

   char missing[64] = "nobody.kvM";
   // With no such object the line and the cursor stay as they were.
   EXPECT_EQ(10u, Con::tabComplete(missing, 10, sizeof(missing), true));
   EXPECT_STREQ("nobody.kvM", missing);

   char call[64] = "echo(kvTestR";
   // Completion starts at the word after the parenthesis, so "echo(" is kept.
   cursor = Con::tabComplete(call, 12, sizeof(call), true);
   EXPECT_STREQ("echo(kvTestRange", call);

   char tight[10] = "kvTestR";   // the result is cut to fit the buffer
   cursor = Con::tabComplete(tight, 7, sizeof(tight), true);
   EXPECT_STREQ("kvTestRan", tight);
   // Ten bytes hold nine characters and the terminator, so the last two letters of "kvTestRange"
   // are lost.
   EXPECT_EQ(9u, cursor);
}

// The "k2dVectorMath" and "k2dUtility" console groups as registered, script
// asserts, the texture-size query, k2dBeginScene and the point-list console
// type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "K2D/k2dConsoleTypes.h"
#include "K2D/k2dUtility.h"
#include "console/builtinTestUtil.h"
#include "console/consoleBaseType.h"
#include "console/scriptObjects.h"
#include "console/simTestSupport.h"
#include "core/tVector.h"
#include "math/mPoint.h"

namespace
{
// One expected console function: its group, its name, its argument limits and its usage text.
struct FunctionRow
{
   const char* group;
   const char* name;
   // Both limits count the function name as the first argument, so 3, 3 means exactly two script
   // arguments, and 3, 4 for k2dVectorCompare means two with an optional third.
   S32 minArgs, maxArgs;
   const char* usage;
};

// Usage texts are compared character for character. The order of rows is free, since the test only
// asks that a function's record lies between the two records of its group.
const FunctionRow gFunctions[] = {
   {"k2dVectorMath", "k2dVectorAdd", 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns v1+v2."},
   {"k2dVectorMath", "k2dVectorSub", 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns v1-v2."},
   {"k2dVectorMath", "k2dVectorMult", 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns v1 mult v2."},
   {"k2dVectorMath", "k2dVectorScale", 3, 3, "(k2dVector v1$, scale) - Returns v1 scaled by scale."},
   {"k2dVectorMath", "k2dVectorNormalise", 2, 2, "(k2dVector v1$) - Returns normalised v1."},
   {"k2dVectorMath", "k2dVectorDot", 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns dot-product of v1 and v2."},
   {"k2dVectorMath", "k2dVectorCompare", 3, 4,
    "(k2dVector p1$, k2dVector p2$, [epsilon]) - Compares points p1 and p2 with optional difference (epsilon)."},
   {"k2dVectorMath", "k2dVectorDistance", 3, 3,
    "(k2dVector p1$, k2dVector p2$) - Returns the distance between points p1 and p2."},
   {"k2dVectorMath", "k2dAngleBetween", 3, 3, "(k2dVector v1$, k2dVector v2$) - Returns the angle between v1 and v2."},
   {"k2dVectorMath", "k2dAngleToPoint", 3, 3, "(k2dVector p1, k2dVector p1) - Returns the angle from p1 to p2."},
   {"k2dVectorMath", "k2dVectorLength", 2, 2, "(k2dVector v1$) - Returns the length of v1."},
   {"k2dVectorMath", "k2dRectNormalise", 3, 3,
    "(k2dVector v1$, k2dVector v2$) - Returns normalise rectangle of v1 and v2."},
   {"k2dUtility", "getK2DVersion", 1, 1, "Returns K2D Version"},
   {"k2dUtility", "getK2DMaxTextureSize", 1, 1, "Returns the maximum texture size supported by the current hardware."},
   {"k2dUtility", "bit", 2, 2, "Converts a bit-position into a value."},
   {"k2dUtility", "bitInverse", 2, 2, "Returns the ones complement of a bit."},
   {"k2dUtility", "addBitToMask", 3, 3, "( mask, bit ) - Returns the mask with a bit added to it"},
   {"k2dUtility", "removeBitFromMask", 3, 3, "( mask, bit ) - Returns the mask with a bit removed from it"},
   {"k2dUtility", "bits", 2, 2, "Converts a list of bit-positions into a value."},
   {"k2dUtility", "k2dGetMin", 3, 3, "(a, b) - Returns the Minimum of two values."},
   {"k2dUtility", "k2dGetMax", 3, 3, "(a, b) - Returns the Maximum of two values."},
   {"k2dUtility", "k2dBeginScene", 1, 2, "Sets the default Scene Graph."},
   {"k2dUtility", "k2dEndScene", 1, 1, "Resets the default Scene Graph."},
   {"k2dUtility", "k2dAssert", 3, 3, "(condition, message) - Fatal Script Assertion"},
   {"k2dUtility", "k2dAssertISV", 3, 3, "(condition, message) - Fatal ISV Script Assertion"},
};

/// Registration records in the order they were made.
std::vector<ConsoleConstructor*> recordsInOrder()
{
   // Inserting each record at the front reverses the linked list: a list running c, b, a from its
   // head comes out as a, b, c.
   std::vector<ConsoleConstructor*> records;
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      records.insert(records.begin(), c);
   return records;
}

// Returns the index of a record with this name, or -1 if there is none. With first set the search
// stops at the earliest match; without it later matches overwrite earlier ones, so the last one
// wins. Records that carry a class name are passed over, which keeps methods from matching a
// global function of the same name.
S32 findRecord(const std::vector<ConsoleConstructor*>& records, const char* name, bool group, bool first)
{
   S32 found = -1;
   for (size_t i = 0; i < records.size(); i++)
      if (records[i]->group == group && !records[i]->className && !dStrcmp(records[i]->funcName, name))
      {
         found = (S32)i;
         if (first)
            break;
      }
   return found;
}

// Checks the raw registration records first, for grouping, then the entries in the global
// namespace, for limits and usage, and last calls each function with wrong argument counts.
TEST(K2DConsoleFunctions, GroupsUsageTextsAndArgumentLimits)
{
   const std::vector<ConsoleConstructor*> records = recordsInOrder();
   const struct
   {
      const char* name;
      const char* text;
   } groups[] = {{"k2dVectorMath", "K2D Vector manipulation functions."}, {"k2dUtility", "K2D Utility functions."}};
   for (const auto& g : groups)
   {
      // A group is marked by two records of the same name, one before its functions and one after.
      // The first and last match give those ends.
      const S32 begin = findRecord(records, g.name, true, true);
      const S32 end = findRecord(records, g.name, true, false);
      ASSERT_GE(begin, 0) << g.name;
      // With a single marker both searches return the same index, and this fails.
      ASSERT_GT(end, begin) << g.name << " is closed by a second record";
      EXPECT_STREQ(g.text, records[begin]->usage);
      for (const FunctionRow& f : gFunctions)
      {
         // A nonzero result means the row belongs to the other group.
         if (dStrcmp(f.group, g.name))
            continue;
         // A function that is not registered gives -1, which fails the comparison with begin.
         const S32 at = findRecord(records, f.name, false, true);
         EXPECT_GT(at, begin) << f.name;
         EXPECT_LT(at, end) << f.name;
      }
   }

   Namespace* global = Namespace::global();
   for (const FunctionRow& f : gFunctions)
   {
      Namespace::Entry* entry = global->lookupLocal(StringTable->insert(f.name));
      ASSERT_NE(nullptr, entry) << f.name;
      EXPECT_EQ(f.minArgs, entry->mMinArgs) << f.name;
      EXPECT_EQ(f.maxArgs, entry->mMaxArgs) << f.name;
      EXPECT_STREQ(f.usage, entry->mUsage) << f.name;

      // The console refuses one argument too few and one too many, with the
      // usage text, before the function runs.
      std::vector<S32> refused = {f.maxArgs + 1};
      // A limit of 1 is the bare name, and no call can have fewer arguments than that, so such
      // functions are only tried with too many. For bit (2, 2) the refused counts are 3 and 1.
      if (f.minArgs > 1)
         refused.push_back(f.minArgs - 1);
      for (S32 argc : refused)
      {
         // The name takes one place in argc, so one fewer value is passed: k2dVectorCompare is
         // tried with 4 values and with 1, and an argc of 1 gives an empty list.
         std::vector<const char*> args(argc - 1, "1 2");
         // A new capture for each call, so a usage line printed by an earlier call cannot satisfy
         // the check.
         ConsoleCapture capture;
         EXPECT_EQ("", BuiltinTest::call(f.name, args)) << f.name << " with argc " << argc;
         EXPECT_TRUE(BuiltinTest::hasLine(capture, std::string("usage: ") + f.usage)) << f.name << " " << argc;
      }
   }
}

/// Records what reaches the assert reporter.
struct AssertRecord
{
   // The reporter is a static function with no object to write to, so its record lives in static
   // members that the fixture resets before each test.
   static inline std::vector<std::string> seen;
   static inline bool answer = false;
   static bool report(PlatformAssert::Type type, const char* file, U32 line, const char* message)
   {
      // Joins type, file, line and message with bars, as in 1|k2d/assertCheck.cs|4|x, so a test
      // can compare a whole report as one string.
      seen.push_back(std::to_string((S32)type) + "|" + file + "|" + std::to_string(line) + "|" + message);
      return answer;
   }
};

// Routes assert reports to AssertRecord for the length of one test.
class K2DAssertTest : public ::testing::Test
{
   k2dAssertReporter mSaved;

protected:
   void SetUp() override
   {
      // Saved before it is replaced, so that TearDown can put it back and later tests do not
      // report into AssertRecord.
      mSaved = gK2DAssertReporter;
      gK2DAssertReporter = &AssertRecord::report;
      AssertRecord::seen.clear();
      AssertRecord::answer = false;
   }
   void TearDown() override { gK2DAssertReporter = mSaved; }
};

TEST_F(K2DAssertTest, OnlyAFalseISVConditionReportsWithTheScriptPosition)
{
   Con::evaluate("k2dAssertISV(1, \"x\");\nk2dAssert(0, \"x\");\n\nk2dAssertISV(0, \"x\");\n", false,
                 "k2d/assertCheck.cs");
   ASSERT_EQ(1u, AssertRecord::seen.size());
   EXPECT_EQ("1|k2d/assertCheck.cs|4|x", AssertRecord::seen[0]);

   // A handler answering true is followed by the debug break (which only
   // writes to standard error).
   AssertRecord::answer = true;
   // The text "false" counts as a false condition, just as 0 does.
   Con::evaluate("k2dAssertISV(\"false\", \"second\");", false, "k2d/assertCheck.cs");
   ASSERT_EQ(2u, AssertRecord::seen.size());
   EXPECT_EQ("1|k2d/assertCheck.cs|1|second", AssertRecord::seen[1]);

   // Called from engine code, outside any script.
   BuiltinTest::call("k2dAssertISV", {"0", "native"});
   ASSERT_EQ(3u, AssertRecord::seen.size());
   // With no script running, the file is empty and the line is 0, but the report is still made.
   EXPECT_EQ("1||0|native", AssertRecord::seen[2]);
}

TEST(K2DMaxTextureSize, ZeroWithoutACurrentContext)
{
   EXPECT_EQ(0, getK2DMaxTextureSize());
   // The console function gives the same zero as text.
   EXPECT_EQ("0", BuiltinTest::call("getK2DMaxTextureSize"));
}

class K2DSceneGlobalsTest : public SimTest
{
protected:
   void TearDown() override
   {
      // The globals outlive a single test, so they are cleared here, ahead of the base teardown,
      // and the next test starts with null references.
      k2dResetSceneGraphGlobals();
      SimTest::TearDown();
   }
};

TEST_F(K2DSceneGlobalsTest, BeginSceneRefusesWhatIsNotASceneGraph)
{
   EXPECT_TRUE(gDefaultSceneGraph.isNull());
   EXPECT_TRUE(gLoadingSceneGraph.isNull());
   // Registered under a name but of the wrong class, so the first row below fails on the type
   // check and not on the name lookup.
   ScriptObject* object = makeRegistered<ScriptObject>("plainObject");
   ASSERT_NE(nullptr, object);
   EXPECT_FALSE(k2dIsSceneGraph(object));

   // Wrong class, unknown name and no argument at all share one warning; the last shows an empty
   // name between the quotes.
   struct Row
   {
      std::vector<const char*> args;
      const char* warning;
   } rows[] = {
      {{"plainObject"}, "k2dBeginScene() - Couldn't find/Invalid Scene-Graph Object 'plainObject'."},
      {{"missing"}, "k2dBeginScene() - Couldn't find/Invalid Scene-Graph Object 'missing'."},
      {{}, "k2dBeginScene() - Couldn't find/Invalid Scene-Graph Object ''."},
   };
   for (const Row& r : rows)
   {
      ConsoleCapture capture;
      BuiltinTest::call("k2dBeginScene", r.args);
      // Compares the whole list, so a second warning would fail as well as a missing one.
      EXPECT_EQ(std::vector<std::string>{r.warning}, BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
      EXPECT_TRUE(gDefaultSceneGraph.isNull());
   }

   // A reference that was set is cleared by a refused call and by k2dEndScene,
   // and by the object's deletion.
   gDefaultSceneGraph = object;
   BuiltinTest::call("k2dBeginScene", {"missing"});
   EXPECT_TRUE(gDefaultSceneGraph.isNull());
   // Set again because the refused call cleared it. Direct assignment does not go through the
   // check in k2dBeginScene, which is why a plain object can stand in.
   gDefaultSceneGraph = object;
   BuiltinTest::call("k2dEndScene");
   EXPECT_TRUE(gDefaultSceneGraph.isNull());
   gLoadingSceneGraph = object;
   // Comes last because the object is gone afterwards; the reference has to notice the deletion by
   // itself.
   object->deleteObject();
   EXPECT_TRUE(gLoadingSceneGraph.isNull());
}

//------------------------------------------------------------------ TypePoint2FVector

class Point2FListTest : public ::testing::Test
{
protected:
   Vector<Point2F> mList;
   ConsoleBaseType* mType = nullptr;

   void SetUp() override
   {
      mType = ConsoleBaseType::getType(TypePoint2FVector);
      // A fatal failure in SetUp keeps the test body from running, so the tests can use mType
      // without a null check.
      ASSERT_NE(nullptr, mType);
   }
   // Passes the arguments as a count and an array of texts. One element may hold many numbers, or
   // each number may have its own element.
   void set(std::vector<const char*> args) { mType->setData(&mList, (S32)args.size(), args.data(), nullptr, 0); }
   std::string get() { return mType->getData(&mList, nullptr, 0); }
   void expectPoints(const std::vector<Point2F>& points)
   {
      // Sizes are checked first so that the loop cannot index past the expected points. A failure
      // here leaves only this helper, and the calling test goes on.
      ASSERT_EQ(points.size(), mList.size());
      for (U32 i = 0; i < mList.size(); i++)
         EXPECT_TRUE(points[i] == mList[i]) << i << ": " << mList[i].x << " " << mList[i].y;
   }
};

TEST_F(Point2FListTest, Registration)
{
   EXPECT_STREQ("TypePoint2FVector", mType->getTypeName());
   EXPECT_STREQ("point2FList", mType->getTypeClassName());
   EXPECT_EQ(sizeof(Vector<Point2F>), mType->getTypeSize());
}

TEST_F(Point2FListTest, SetFromTextAndArgumentsAndReadBack)
{
   // Each row gives the arguments, the points expected in the list and the text read back, with
   // three decimals for each number. Five separate arguments make two points and the fifth is
   // dropped, the same as an odd count within one text.
   struct Row
   {
      std::vector<const char*> args;
      std::vector<Point2F> points;
      const char* text;
   } rows[] = {
      {{"1 2 3 4"}, {{1, 2}, {3, 4}}, "1.000 2.000 3.000 4.000"},
      {{"1", "2", "3", "4", "5"}, {{1, 2}, {3, 4}}, "1.000 2.000 3.000 4.000"},
      {{"-1.5", "0.25"}, {{-1.5f, 0.25f}}, "-1.500 0.250"},
      {{""}, {}, ""},
      // An odd count drops the lone number.
      {{"1 2 3"}, {{1, 2}}, "1.000 2.000"},
      {{"7"}, {}, ""},
      {{"x y"}, {}, ""},
   };
   for (const Row& r : rows)
   {
      mList.push_back(Point2F(9, 9));   // setting always replaces the list
      set(r.args);
      expectPoints(r.points);
      EXPECT_EQ(r.text, get()) << r.args[0];
   }
}

TEST_F(Point2FListTest, NoArgumentPrintsThePlainMessage)
{
   // The list starts with a point, so the size of 0 below shows that a set without arguments still
   // empties it.
   mList.push_back(Point2F(1, 1));
   ConsoleCapture capture;
   set({});
   EXPECT_EQ(0u, mList.size());
   // The message is expected at normal level, and the next check makes sure it is not raised as a
   // warning.
   EXPECT_EQ(std::vector<std::string>{"Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\""},
             BuiltinTest::linesAt(capture, ConsoleLogEntry::Normal));
   EXPECT_TRUE(BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning).empty());
}

TEST_F(Point2FListTest, LongListsAreCutAt1023Characters)
{
   // Each point prints as 12 characters with its trailing space, so 200 points make 2399 once the
   // last space is removed. The cut at 1023 falls after 85 whole points (1020 characters) and 3
   // characters of the next, so the text ends in the middle of a number.
   std::string full;
   for (int i = 0; i < 200; i++)
   {
      mList.push_back(Point2F(1, 2));
      full += "1.000 2.000 ";
   }
   full.pop_back();
   EXPECT_EQ(full.substr(0, 1023), get());
}

TEST_F(Point2FListTest, OneTextIsWalkedBySingleSpaces)
{
   // Stored texts separate every number by one space; the walk relies on it.
   set({"10 20 30 40 50 60"});
   expectPoints({{10, 20}, {30, 40}, {50, 60}});
   set({"1.000 2.000 3.000 4.000"});
   // This is the form getData writes, so a list read out as text can be set again from it.
   expectPoints({{1, 2}, {3, 4}});
}
}

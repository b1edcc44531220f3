/*
 * Runs the math console functions through their registration records and compares the text they
 * return. Tests go through call(), which finds a record by name, checks the argument count against
 * the record's limits and formats the result, so most expected values are strings. Where rounding
 * shows in the text, numbers() and expectNumbers() parse it and compare with a tolerance. The
 * random functions share one generator state, so the test sets the seed before it relies on a
 * sequence. The last two tests read the records themselves: argument limits, the start of the
 * usage texts and the order of the documentation groups.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "math/mRandom.h"
#include "mathTestUtil.h"
#include "testClock.h"

namespace
{
/// Calls a console function's callback as the console does after its
/// argument check, turning the result into text the same way.
std::string call(const char* name, std::vector<const char*> args = {})
{
   ConsoleConstructor* rec = findConsoleFunction(name);
   if (!rec)
   {
      // ADD_FAILURE is used because the ASSERT macros can't return a value from a non-void
      // function. The empty text lets the calling test go on.
      ADD_FAILURE() << "no console function " << name;
      return "";
   }
   // The name takes slot 0, so argc and the record's limits both count it: a function of one
   // argument has the limits 2 and 2.
   args.insert(args.begin(), name);
   S32 argc = (S32)args.size();
   EXPECT_TRUE(argc >= rec->mina && argc <= rec->maxa) << name << " called with " << argc;
   const char** argv = args.data();
   char buffer[64];
   // The first callback that is set decides how the result becomes text. The std::string return
   // copies a string result, so a later call can't change text that a test has kept.
   if (rec->sc)
      return rec->sc(nullptr, argc, argv);
   if (rec->ic)
   {
      dSprintf(buffer, sizeof(buffer), "%d", rec->ic(nullptr, argc, argv));
      return buffer;
   }
   if (rec->fc)
   {
      // %g keeps six significant digits and drops trailing zeros, which is why half of pi is
      // expected as 1.5708 and pi as 3.14159.
      dSprintf(buffer, sizeof(buffer), "%g", rec->fc(nullptr, argc, argv));
      return buffer;
   }
   if (rec->vc)
      rec->vc(nullptr, argc, argv);
   return "";
}

std::vector<F32> numbers(const std::string& text)
{
   // Reading stops at the first token that isn't a number, so stray text gives a shorter list,
   // which the size check in expectNumbers() reports.
   std::istringstream in(text);
   std::vector<F32> out;
   F32 v;
   while (in >> v)
      out.push_back(v);
   return out;
}

void expectNumbers(const std::vector<F32>& expected, const std::string& text, F32 tolerance)
{
   std::vector<F32> got = numbers(text);
   // The loop indexes both lists by the size of one, so unequal sizes must end here. ASSERT leaves
   // this helper only, not the test that called it.
   ASSERT_EQ(expected.size(), got.size()) << text;
   for (size_t i = 0; i < got.size(); i++)
      EXPECT_NEAR(expected[i], got[i], tolerance) << "element " << i << " of " << text;
}

// One call and the exact text it must give. args leaves out the function name, which call() adds.
struct Case
{
   const char* name;
   std::vector<const char*> args;
   const char* result;
};
}

// Elements left out of a vector count as 0: "1 2" plus "3" is (1+3, 2+0, 0+0), so "4 2 0".
// MatrixCreate takes its angle in degrees and gives it back in radians, 180 becoming 3.14159. A
// product without rotation reports the axis 1 0 0 with angle 0, whatever axis went in.
// VectorNormalize leaves the zero vector at zero, although m_point3F_normalize turns it into (0,
// 0, 1).
TEST(MathConsoleFunctions, ExactResults)
{
   // Solver results hold the number of distinct real roots, then the roots in rising order: x^3 -
   // 3x + 2 is (x - 1)^2 (x + 2), so "2 -2 1 0" with one slot unused. Halves round up, so -1.5
   // becomes -1. mFloatLength gives nine decimals for both 12 and -1, enough to show the 32-bit
   // value nearest 3.14159. With crossed limits mClamp gives the lower one: 5 between 4 and 3 is
   // 4.
   const Case cases[] = {
      {"VectorAdd", {"1 2", "3"}, "4 2 0"},
      {"VectorSub", {"1 2 3", "1 1 1"}, "0 1 2"},
      {"VectorScale", {"1 2 3", "2"}, "2 4 6"},
      {"VectorNormalize", {"0 0 0"}, "0 0 0"},
      {"VectorNormalize", {"3 0 4"}, "0.6 0 0.8"},
      {"VectorDot", {"1 2 3", "4 5 6"}, "32"},
      {"VectorCross", {"1 0 0", "0 1 0"}, "0 0 1"},
      {"VectorDist", {"1 1 1", "4 5 1"}, "5"},
      {"VectorLen", {"3 4"}, "5"},
      {"VectorOrthoBasis", {"0 0 1 0"}, "1 0 0 0 1 0 0 0 1"},
      {"MatrixCreate", {"1 2 3", "0 0 1 180"}, "1 2 3 0 0 1 3.14159"},
      {"MatrixCreate", {"1", ""}, "1 0 0 0 0 0 0"},
      {"MatrixCreateFromEuler", {"0 0 0"}, "0 0 0 1 0 0 0"},
      {"MatrixMultiply", {"1 2 3 0 0 1 0", "1 0 0 0 0 1 0"}, "2 2 3 1 0 0 0"},
      {"MatrixMulVector", {"1 2 3 0 0 1 0", "1 1 1"}, "1 1 1"},
      {"MatrixMulPoint", {"1 2 3 0 0 1 0", "1 1 1"}, "2 3 4"},
      {"getBoxCenter", {"0 0 0 2 4 6"}, "1 2 3"},
      {"mSolveQuadratic", {"1", "-3", "2"}, "2 1 2"},
      {"mSolveCubic", {"1", "0", "-3", "2"}, "2 -2 1 0"},
      {"mSolveQuartic", {"1", "0", "-25", "60", "-36"}, "4 -6 1 2 3"},
      {"mFloor", {"1.7"}, "1"},
      {"mFloor", {"-1.2"}, "-2"},
      {"mCeil", {"1.2"}, "2"},
      {"mCeil", {"-1.7"}, "-1"},
      {"mRound", {"1.3"}, "1"},
      {"mRound", {"1.5"}, "2"},
      {"mRound", {"-1.5"}, "-1"},
      {"mRound", {"2.7"}, "3"},
      {"mFloatLength", {"3.14159", "2"}, "3.14"},
      {"mFloatLength", {"3.7", "0"}, "4"},
      {"mFloatLength", {"3.14159", "12"}, "3.141590118"},
      {"mFloatLength", {"3.14159", "-1"}, "3.141590118"},
      {"mAbs", {"-2.5"}, "2.5"},
      {"mSqrt", {"16"}, "4"},
      {"mPow", {"2", "10"}, "1024"},
      {"mLog", {"1"}, "0"},
      {"mSin", {"0"}, "0"},
      {"mCos", {"0"}, "1"},
      {"mTan", {"0"}, "0"},
      {"mAsin", {"1"}, "1.5708"},
      {"mAcos", {"1"}, "0"},
      {"mAtan", {"1", "-1"}, "2.35619"},
      {"mRadToDeg", {"3.14159265"}, "180"},
      {"mDegToRad", {"180"}, "3.14159"},
      {"mClamp", {"5", "0", "3"}, "3"},
      {"mClamp", {"-1", "0", "3"}, "0"},
      {"mClamp", {"5", "4", "3"}, "4"},
   };
   // The message adds the first argument, as several rows share a function name. The empty check
   // keeps args[0] from being read where a row has no arguments.
   for (const Case& c : cases)
      EXPECT_EQ(c.result, call(c.name, c.args)) << c.name << " " << (c.args.empty() ? "" : c.args[0]);
}

TEST(MathConsoleFunctions, RootSlotsBeyondTheCountAreZero)
{
   // Nothing but the count is computed, yet every slot reads as 0.
   EXPECT_EQ("0 0 0", call("mSolveQuadratic", {"1", "0", "1"}));
   // With a and b both 0 only the constant 5 is left, which no x can make 0, so the count is 0.
   EXPECT_EQ("0 0 0", call("mSolveQuadratic", {"0", "0", "5"}));
   // x^3 = 8 has the single real root 2; the other two are complex and leave their slots at 0.
   EXPECT_EQ("1 2 0 0", call("mSolveCubic", {"1", "0", "0", "-8"}));
   EXPECT_EQ("0 0 0 0 0", call("mSolveQuartic", {"1", "0", "0", "0", "1"}));
}

// Converting a float outside the S32 range to an integer is undefined in C++, so these results
// depend on a clamp before the conversion. 3e9 lies above 2147483647 and stops there. A nan has no
// nearest limit and gives 0.
TEST(MathConsoleFunctions, IntegersFromHugeFloatsSaturate)
{
   EXPECT_EQ("2147483647", call("mFloor", {"1e20"}));
   EXPECT_EQ("-2147483648", call("mRound", {"-1e20"}));
   EXPECT_EQ("2147483647", call("mCeil", {"3e9"}));
   EXPECT_EQ("0", call("mFloor", {"nan"}));
}

TEST(MathConsoleFunctions, Rotations)
{
   // Two quarter turns about z: a half turn, B's offset turned by A.
   std::string product = call("MatrixMultiply", {"0 0 0 0 0 1 1.5707963", "1 0 0 0 0 1 1.5707963"});
   // In this convention a positive quarter turn about z takes x to -y, so B's offset (1, 0, 0)
   // arrives as (0, -1, 0). The two angles add up to pi.
   expectNumbers({0, -1, 0, 0, 0, 1, M_PI_F}, product, 1e-5f);

   // Columns of a quarter turn about z (element 1 is +1, element 4 is -1).
   expectNumbers({0, -1, 0, 1, 0, 0, 0, 0, 1}, call("VectorOrthoBasis", {"0 0 1 1.5707963"}), 1e-6f);

   // Euler angles through the quaternion of the negated half-angles.
   expectNumbers({0, 0, 0, 0, 0, -1, 1.5f}, call("MatrixCreateFromEuler", {"0 0 1.5"}), 1e-5f);

   expectNumbers({1, 2, 3}, call("MatrixMulPoint", {"0 0 0 0 0 1 0", "1 2 3"}), 0.0f);
   // The negative angle turns the other way, x to y and y to -x, so (1, 2, 3) becomes (-2, 1, 3).
   expectNumbers({-2, 1, 3}, call("MatrixMulPoint", {"0 0 0 0 0 1 -1.5707963", "1 2 3"}), 1e-5f);
}

TEST(MathConsoleFunctions, RandomFunctions)
{
   call("setRandomSeed", {"5"});
   // Read before any draw, the seed is still the number that was set. Each draw moves it on, so
   // after a draw it marks a place in the sequence.
   EXPECT_EQ("5", call("getRandomSeed"));
   std::string first = call("getRandom");
   std::string second = call("getRandom");
   F32 f = (F32)std::atof(first.c_str());
   EXPECT_GE(f, 0.0f);
   EXPECT_LT(f, 1.0f);

   // The current seed replays the sequence from that point.
   call("setRandomSeed", {"5"});
   EXPECT_EQ(first, call("getRandom"));
   // One number has been drawn since the seed was set, so this seed leads to the second one. The
   // getRandom call below moves the generator away, so that only restoring the seed can bring that
   // number back.
   std::string seed = call("getRandomSeed");
   call("getRandom", {"100"});
   call("setRandomSeed", {seed.c_str()});
   EXPECT_EQ(second, call("getRandom"));

   for (U32 i = 0; i < 200; i++)
   {
      // Limits given in the wrong order are swapped: 3 and 1 give whole numbers from 1 to 3, both
      // ends included.
      F32 v = (F32)std::atof(call("getRandom", {"3", "1"}).c_str());
      ASSERT_TRUE(v == 1.0f || v == 2.0f || v == 3.0f) << v;
      // A single argument is the upper limit of a range that starts at 0; a negative one gives 0.
      EXPECT_EQ("0", call("getRandom", {"-5"}));
      F32 w = (F32)std::atof(call("getRandom", {"4"}).c_str());
      ASSERT_TRUE(w >= 0.0f && w <= 4.0f && w == std::floor(w)) << w;
   }
   // The whole integer range does not divide by zero.
   call("getRandom", {"-2147483648", "2147483647"});

   // Without a seed the real time is used.
   SteppedClock clock;
   // 777000 microseconds become the seed 777, so the time is taken in milliseconds.
   clock.micros = 777000;
   call("setRandomSeed");
   EXPECT_EQ("777", call("getRandomSeed"));
}

TEST(MathConsoleFunctions, RegistrationRecords)
{
   // min and max count the function name, as argc does. usageStart needs to hold only the
   // beginning of the usage text.
   struct Limits
   {
      const char* name;
      S32 min, max;
      const char* usageStart;
   } limits[] = {
      {"VectorAdd", 3, 3, "( vecA , vecB ) Use the VectorAdd function to add two vectors of up to three elements "
                          "each to each other"},
      {"VectorSub", 3, 3, "( vecA , vecB ) Use the VectorSub function to subtract vecB from vecA."},
      {"VectorScale", 3, 3, "( vec , scale ) Use the VectorScale function"},
      {"VectorNormalize", 2, 2, "( vec ) Use the VectorNormalize function to calculated the unit vector"},
      {"VectorDot", 3, 3, "( vecA , vecB ) Use the VectorCross function to calculate the dot product"},
      {"VectorCross", 3, 3, "( vecA , vecB ) Use the VectorCross function to calculate the cross product"},
      {"VectorDist", 3, 3, "( vecA , vecB ) Use the VectorDist function"},
      {"VectorLen", 2, 2, "( vec ) Use the VectorLen function"},
      {"VectorOrthoBasis", 2, 2, "( vec ) Use the VectorOrthoBasis function to calculate a 3x3 Row-Major formated"},
      {"MatrixCreate", 3, 3, "( posVec , rotVec ) Use the matrixCreate function"},
      {"MatrixCreateFromEuler", 2, 2, " ( rotVec ) Use the MatrixCreateFromEuler function"},
      {"MatrixMultiply", 3, 3, "( transformA , transformB ) Use the MatrixMultiply function"},
      {"MatrixMulVector", 3, 3, "( transform , vector ) Use the MatrixMulVector function"},
      {"MatrixMulPoint", 3, 3, "( transform , point ) Use the MatrixMulPoint function"},
      {"getBoxCenter", 2, 2, "( box ) Use the getBoxCenter function to find the centroid of a cube (box)."},
      {"setRandomSeed", 1, 2, "( startSeed ) Use the setRandomSeed function"},
      {"getRandomSeed", 1, 1, "() Use the getRandomSeed function to get the current seed for the random generator."},
      {"getRandom", 1, 3, "([ min ],[ max ]) Use the getRandom function to get a random floating-point or integer "
                          "value. This function comes in three forms."},
      {"mSolveQuadratic", 4, 4, "(float a, float b, float c)Solve a quadratic equation of form a*x^2 + b*x + c = 0."},
      {"mSolveCubic", 5, 5, "(float a, float b, float c, float d)Solve a cubic equation"},
      {"mSolveQuartic", 6, 6, "(float a, float b, float c, float d, float e)Solve a quartic equation"},
      {"mFloor", 2, 2, "( val ) Use the mFloor function"},
      {"mRound", 2, 2, "(float v) Rounds a number. 0.5 is rounded up."},
      {"mCeil", 2, 2, "( val ) Use the mCeil function"},
      {"mFloatLength", 3, 3, "( val , numDecimals ) Use the mFloatLength function"},
      {"mAbs", 2, 2, "( val ) Use the mAbs function to get the magnitude of val."},
      {"mSqrt", 2, 2, "( val ) Use the mSqrt function to calculated the square root of val."},
      {"mPow", 3, 3, "( val , power ) Use the mPow function"},
      {"mLog", 2, 2, "( val ) Use the mLog function"},
      {"mSin", 2, 2, "( val ) Use the mSin function"},
      {"mCos", 2, 2, "( val ) Use the mCos function"},
      {"mTan", 2, 2, "( val ) Use the mTan function"},
      {"mAsin", 2, 2, "( val ) Use the mAsin function"},
      {"mAcos", 2, 2, "( val ) Use the mAcos function"},
      {"mAtan", 3, 3, "( val ) Use the mAtan function to get the inverse tangent of rise/run in radians."},
      {"mRadToDeg", 2, 2, "( val ) Use the mRadToDeg function"},
      {"mDegToRad", 2, 2, "( val ) Use the mDegToRad function"},
      {"mClamp", 4, 4, "(float number, float min, float max) Clamp a value between two other values."},
   };
   // Adding or removing a row means changing this count too, so a row can't drop out of the table
   // unnoticed.
   EXPECT_EQ(38u, KORVANE_ARRAY_SIZE(limits));
   for (const Limits& l : limits)
   {
      ConsoleConstructor* rec = findConsoleFunction(l.name);
      ASSERT_NE(nullptr, rec) << l.name;
      EXPECT_EQ(l.min, rec->mina) << l.name;
      EXPECT_EQ(l.max, rec->maxa) << l.name;
      // The comparison covers the length of the expected start, byte for byte, so a change in its
      // spelling or spacing fails. The text of MatrixCreateFromEuler even begins with a space.
      EXPECT_EQ(0, dStrncmp(rec->usage, l.usageStart, dStrlen(l.usageStart))) << l.name << ": " << rec->usage;
   }
}

TEST(MathConsoleFunctions, DocumentationGroups)
{
   // The list runs from the last record made to the first.
   std::vector<ConsoleConstructor*> records;
   // Inserting at the front turns the list round, so a lower index means a record made earlier.
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      records.insert(records.begin(), c);
   // Gives the index of the first matching record, or of the last one if begin is false, and -1 if
   // there is none. A group's opening and closing records share one name, so the two searches find
   // its two ends. Records with a class name are passed over.
   auto position = [&](const char* name, bool group, bool begin) -> S32 {
      S32 found = -1;
      for (size_t i = 0; i < records.size(); i++)
         if (records[i]->group == group && !records[i]->className && !dStrcmp(records[i]->funcName, name))
         {
            found = (S32)i;
            if (begin)
               break;
         }
      return found;
   };

   struct Group
   {
      const char* name;
      const char* usage;
      const char* member;
   } groups[] = {
      {"VectorMath", "Vector manipulation functions.", "VectorOrthoBasis"},
      {"MatrixMath", "Matrix manipulation functions.", "MatrixMulPoint"},
      {"RandomNumbers", "Functions relating to the generation of random numbers.", "getRandom"},
      {"GeneralMath",
       "General math functions. Use these whenever possible, as they'll run much faster than script equivalents.",
       "mClamp"},
   };
   for (const Group& g : groups)
   {
      S32 begin = position(g.name, true, true);
      S32 end = position(g.name, true, false);
      S32 member = position(g.member, false, true);
      // begin must be valid before it indexes records below. end is then valid as well, since the
      // same search finds at least that record. If a group had only one record, begin and end
      // would be equal and no member could lie strictly between them. A missing member gives -1
      // and fails the next check.
      ASSERT_GE(begin, 0) << g.name;
      EXPECT_LT(begin, member) << g.name;
      EXPECT_LT(member, end) << g.name;
      EXPECT_STREQ(g.usage, records[begin]->usage);
      EXPECT_STREQ(g.usage, records[end]->usage);
   }
   // getBoxCenter sits between the matrix and random groups, in neither.
   S32 box = position("getBoxCenter", false, true);
   // The strict comparison also catches a missing getBoxCenter, whose -1 can't be greater than any
   // position.
   EXPECT_LT(position("MatrixMath", true, false), box);
   EXPECT_LT(box, position("RandomNumbers", true, true));
}

// The 2D value types, the tolerant comparisons, word lists and the point and
// list argument rules.

#include <gtest/gtest.h>

#include <string>

#include "K2D/k2dArguments.h"
#include "K2D/k2dStringElements.h"
#include "K2D/k2dVector.h"

using namespace k2dStringElements;

namespace
{
// Checks the small 2D value types and the text parsing built around them. Vector and matrix tests
// compare results worked out by hand, or two routes to the same result, within this tolerance
// where rounding can enter. The parsing tests build upon each other: counting and picking words
// first, then reading points from words, then reading points and lists from script argument
// arrays. Many of them run through a table of inputs that includes empty, short and overlong
// cases.
const F32 Near = 1e-5f;

TEST(K2DTolerantCompare, EqualWithinTheToleranceOnlyWhenNotOrdered)
{
   // A comparison with NaN is false in both directions, and the tolerant versions have to keep
   // that.
   const F32 nan = std::nanf("");
   struct Row
   {
      F32 a, b;
      bool greaterOrEqual, lessOrEqual;
   } rows[] = {
      {2.0f, 1.0f, true, false},     {1.0f, 2.0f, false, true}, {1.0f, 1.0f, true, true},
      {1.00005f, 1.0f, true, false}, {nan, 1.0f, false, false}, {1.0f, nan, false, false},
      {-0.0f, 0.0f, true, true},
   };
   for (const Row& r : rows)
   {
      EXPECT_EQ(r.greaterOrEqual, mGreaterThanOrEqual(r.a, r.b)) << r.a << " " << r.b;
      EXPECT_EQ(r.lessOrEqual, mLessThanOrEqual(r.a, r.b)) << r.a << " " << r.b;
   }
}

TEST(K2DVector, NormaliseReturnsThePreviousLengthAndLeavesZeroAlone)
{
   k2dVector v(3.0f, 4.0f);
   // The argument is the wanted length and the result is the old one: (3, 4) has length 5, so it
   // is doubled to (6, 8).
   EXPECT_FLOAT_EQ(5.0f, v.normalise(10.0f));
   EXPECT_NEAR(6.0f, v.x, Near);
   EXPECT_NEAR(8.0f, v.y, Near);

   k2dVector zero;
   // A zero vector has no direction to scale, so it stays zero and does not turn into NaN by a
   // division by 0.
   EXPECT_EQ(0.0f, zero.normalise(10.0f));
   EXPECT_EQ(0.0f, zero.x);
   EXPECT_EQ(0.0f, zero.y);
   EXPECT_EQ(k2dVector(0.0f, 0.0f), zero.getUnitDirection());

   k2dVector unit = k2dVector(0.0f, -7.0f).getUnitDirection();
   EXPECT_NEAR(-1.0f, unit.y, Near);
   EXPECT_EQ(25.0f, k2dVector(3.0f, 4.0f).lenSquared());
}

TEST(K2DVector, IsEqualNeedsBothDifferencesStrictlyBelowTheTolerance)
{
   // Differences from zero carry no rounding, so 0.0001 falls exactly on the bound and shows that
   // the bound itself is excluded.
   const k2dVector origin(0.0f, 0.0f);
   EXPECT_TRUE(origin.isEqual(k2dVector(0.00009f, -0.00009f)));
   EXPECT_FALSE(origin.isEqual(k2dVector(0.0001f, 0.0f)));
   EXPECT_FALSE(origin.isEqual(k2dVector(0.0f, -0.0001f)));
}

TEST(K2DVector, RotationAndTheMatrixAgree)
{
   k2dVector rotated = k2dVector(1.0f, 0.0f).rotate(90.0f);
   EXPECT_NEAR(0.0f, rotated.x, Near);
   EXPECT_NEAR(1.0f, rotated.y, Near);

   const k2dMatrix m(90.0f);
   k2dVector byMatrix = k2dVector(1.0f, 0.0f) * m;
   EXPECT_NEAR(0.0f, byMatrix.x, Near);
   EXPECT_NEAR(1.0f, byMatrix.y, Near);

   // The ^ operator multiplies by the transposed matrix, which for a rotation is the inverse, so
   // the vector turns by -90 degrees.
   k2dVector inverse = k2dVector(1.0f, 0.0f) ^ m;
   EXPECT_NEAR(0.0f, inverse.x, Near);
   EXPECT_NEAR(-1.0f, inverse.y, Near);

   // For any angle the matrix rotates as rotate() does, and the transposed
   // product takes the vector back.
   for (F32 angle : {-135.0f, 30.0f, 200.0f, 359.0f})
   {
      k2dVector v(2.0f, -3.0f);
      k2dVector a = v * k2dMatrix(angle);
      // Rotates a copy, so that v keeps (2, -3) for the comparison with back.
      k2dVector b = k2dVector(v).rotate(angle);
      EXPECT_NEAR(a.x, b.x, Near) << angle;
      EXPECT_NEAR(a.y, b.y, Near) << angle;
      k2dVector back = a ^ k2dMatrix(angle);
      // The vector has been through two products by now, so more rounding is allowed than for one.
      EXPECT_NEAR(v.x, back.x, 1e-4f) << angle;
      EXPECT_NEAR(v.y, back.y, 1e-4f) << angle;
      k2dVector inPlace = v;
      inPlace *= k2dMatrix(angle);
      EXPECT_EQ(a, inPlace);
   }
}

TEST(K2DMatrix, ProductWithATransposeAndIdentity)
{
   // R(a) times the transpose of R(a) is the identity; R(a) x R(b)^T is R(a - b).
   const k2dMatrix a(70.0f), b(25.0f);
   const k2dMatrix self = a ^ a;
   EXPECT_NEAR(1.0f, self.m00, Near);
   EXPECT_NEAR(0.0f, self.m01, Near);
   EXPECT_NEAR(0.0f, self.m10, Near);
   EXPECT_NEAR(1.0f, self.m11, Near);
   const k2dMatrix difference = a ^ b;
   // 70 - 25 = 45 degrees.
   const k2dMatrix expected(45.0f);
   EXPECT_NEAR(expected.m00, difference.m00, Near);
   EXPECT_NEAR(expected.m01, difference.m01, Near);
   EXPECT_NEAR(expected.m10, difference.m10, Near);
   EXPECT_NEAR(expected.m11, difference.m11, Near);

   // A general (non-rotation) case against the written-out product.
   const k2dMatrix p(1.0f, 2.0f, 3.0f, 4.0f), q(5.0f, 6.0f, 7.0f, 8.0f);
   // Unequal numbers tell the transposed product from the plain one, whose first element would be
   // 1*5 + 2*7 = 19.
   const k2dMatrix r = p ^ q;
   EXPECT_EQ(17.0f, r.m00);   // 1*5 + 2*6
   EXPECT_EQ(23.0f, r.m01);   // 1*7 + 2*8
   EXPECT_EQ(39.0f, r.m10);   // 3*5 + 4*6
   EXPECT_EQ(53.0f, r.m11);   // 3*7 + 4*8

   // Starts from a rotation, so identity() has to overwrite real values.
   k2dMatrix m(33.0f);
   m.identity();
   const k2dMatrix id = k2dMatrix::getIdentity();
   EXPECT_EQ(1.0f, m.m00);
   EXPECT_EQ(0.0f, m.m01);
   EXPECT_EQ(id.m11, m.m11);
   // Compares addresses: getZero must hand out one shared object and not a new one for each call.
   EXPECT_EQ(&k2dVector::getZero(), &k2dVector::getZero());
}

TEST(K2DStringElements, CountsAndWords)
{
   struct CountRow
   {
      // Runs of blanks, tabs and line breaks separate words as one gap, and those at either end
      // add no word.
      const char* text;
      U32 count;
   } counts[] = {{"", 0}, {" \t\n", 0}, {"  1   2  ", 2}, {"1\t2\n3", 3}, {"word", 1}, {"a b ", 2}};
   for (const CountRow& r : counts)
      EXPECT_EQ(r.count, getStringElementCount(r.text)) << "[" << r.text << "]";
   EXPECT_EQ(0u, getStringElementCount(nullptr));

   struct WordRow
   {
      const char* text;
      U32 index;
      const char* word;
   } words[] = {
      {"a  b", 1, "b"}, {"a b ", 1, "b"}, {"a b", 2, " "}, {"", 0, " "},
      {"\n first\tsecond", 0, "first"}, {"\n first\tsecond", 1, "second"}, {"x", 0, "x"},
   };
   for (const WordRow& r : words)
      EXPECT_STREQ(r.word, getStringElement(r.text, r.index)) << "[" << r.text << "] " << r.index;

   // A missing word is the constant " ", not the shared buffer.
   const char* word = getStringElement("one", 0);
   const char* missing = getStringElement("one", 3);
   // On two char pointers this compares addresses, not texts.
   EXPECT_NE(word, missing);
}

TEST(K2DStringElements, AWordLongerThanTheBufferIsCut)
{
   std::string longWord(5000, 'w');
   std::string text = "a " + longWord + " b";
   // The pointer leads into the shared buffer, so the word is compared before the next call can
   // overwrite it.
   const char* word = getStringElement(text.c_str(), 1);
   // 4095 characters and the closing zero fill a buffer of 4096.
   EXPECT_EQ(std::string(4095, 'w'), std::string(word));
   // The part that was cut off is skipped and not taken for another word, so "b" still has index
   // 2.
   EXPECT_STREQ("b", getStringElement(text.c_str(), 2));
   // Exactly the buffer's capacity fits whole.
   std::string fits(4095, 'f');
   EXPECT_EQ(fits, std::string(getStringElement(fits.c_str(), 0)));
}

TEST(K2DStringElements, Points)
{
   EXPECT_EQ(k2dVector(0.0f, 0.0f), getStringElementVector("5", 0));
   // The index counts words, not pairs, so 1 gives (2, 3).
   EXPECT_EQ(k2dVector(2.0f, 3.0f), getStringElementVector("1 2 3", 1));
   EXPECT_EQ(k2dVector(1.5f, -2.0f), getStringElementVector("  1.5\t-2  ", 0));
   // One word is left at index 2, and a point needs two, so the result is zero and not (3, 0).
   EXPECT_EQ(k2dVector(0.0f, 0.0f), getStringElementVector("1 2 3", 2));
   EXPECT_EQ(k2dVector(0.0f, 0.0f), getStringElementVector("", 0));
   // Words that are not numbers read as 0.
   EXPECT_EQ(k2dVector(0.0f, 4.0f), getStringElementVector("x 4", 0));

   Point3F p = getStringElementVector3D("1 2 3", 0);
   EXPECT_EQ(1.0f, p.x);
   EXPECT_EQ(2.0f, p.y);
   EXPECT_EQ(3.0f, p.z);
   // With a word missing, all three parts are zero; the two that are there are not used.
   p = getStringElementVector3D("1 2", 0);
   EXPECT_EQ(0.0f, p.x);
   EXPECT_EQ(0.0f, p.y);
   EXPECT_EQ(0.0f, p.z);
   p = getStringElementVector3D("9 1 2 3", 1);
   EXPECT_EQ(3.0f, p.z);
}

TEST(K2DArguments, PointForms)
{
   struct Row
   {
      std::vector<const char*> args;
      k2dPointArgument::Form form;
      k2dVector point;
      // The index of the first argument after the point. It is compared for valid results alone,
      // so the 0 in the NoForm rows is not checked.
      S32 next;
   } rows[] = {
      {{"1 2"}, k2dPointArgument::OneArgument, {1.0f, 2.0f}, 1},
      {{"1", "2", "true"}, k2dPointArgument::TwoArguments, {1.0f, 2.0f}, 2},
      {{"1 2", "true"}, k2dPointArgument::OneArgument, {1.0f, 2.0f}, 1},
      {{"-3", "4.5"}, k2dPointArgument::TwoArguments, {-3.0f, 4.5f}, 2},
      {{"1"}, k2dPointArgument::NoForm, {0.0f, 0.0f}, 0},
      {{"1 2 3"}, k2dPointArgument::NoForm, {0.0f, 0.0f}, 0},
      {{""}, k2dPointArgument::NoForm, {0.0f, 0.0f}, 0},
      {{"1 2 3", "4"}, k2dPointArgument::NoForm, {0.0f, 0.0f}, 0},
   };
   for (Row& r : rows)
   {
      // An argument with two words is a whole point by itself, while single words are taken in
      // twos. Three words in one argument are refused even when another argument follows.
      k2dPointArgument a = k2dReadPointArgument((S32)r.args.size(), r.args.data(), 0);
      std::string label = r.args[0];
      EXPECT_EQ(r.form, a.form) << label;
      EXPECT_EQ(r.point, a.point) << label;
      if (a.isValid())
      {
         EXPECT_EQ(r.next, a.next) << label;
      }
   }

   // A point that begins later in the list (as in a method's argv, where the
   // method name and the object come first).
   const char* method[] = {"setPosition", "1234", "7", "8", "1"};
   // Reading starts at index 2, after the name and the object. It uses "7" and "8", so next is 4,
   // the place of the final "1".
   k2dPointArgument a = k2dReadPointArgument(5, method, 2);
   EXPECT_EQ(k2dPointArgument::TwoArguments, a.form);
   EXPECT_EQ(k2dVector(7.0f, 8.0f), a.point);
   EXPECT_EQ(4, a.next);
   // Nothing is read at or past argc.
   EXPECT_FALSE(k2dReadPointArgument(2, method, 2).isValid());
   // Only "1" is left from index 4, half a point.
   EXPECT_FALSE(k2dReadPointArgument(5, method, 4).isValid());
}

TEST(K2DArguments, ListForms)
{
   S32 values[4] = {};
   const char* words[] = {"0 3 31"};
   // One argument holding several words is read as a list by itself.
   k2dListArgument l = k2dReadListArgument(1, words, 0, values, 4);
   EXPECT_EQ(k2dListArgument::WordList, l.form);
   ASSERT_EQ(3u, l.count);
   EXPECT_EQ(31, values[2]);

   const char* separate[] = {"5", "6", "7", "8", "9"};
   // Starting at index 1 leaves out the 5; the other four numbers fill values exactly.
   l = k2dReadListArgument(5, separate, 1, values, 4);
   EXPECT_EQ(k2dListArgument::ArgumentList, l.form);
   EXPECT_EQ(4u, l.count);
   EXPECT_EQ(6, values[0]);
   EXPECT_EQ(9, values[3]);

   // More numbers than room: counted, not stored past the capacity.
   S32 small[2] = {-1, -1};
   const char* many[] = {"1 2 3 4"};
   l = k2dReadListArgument(1, many, 0, small, 2);
   // count is how many numbers were given, 4, while 2 were stored. A caller has to compare it with
   // the capacity before using it to walk the array.
   EXPECT_EQ(4u, l.count);
   EXPECT_EQ(2, small[1]);

   // The start equals the argument count, so there is nothing to read.
   EXPECT_EQ(k2dListArgument::NoForm, k2dReadListArgument(1, many, 1, values, 4).form);
}
}

// The shape value types: 192-bit integer sets, packed quaternions, rotation
// blending and scale transforms.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memStream.h"
#include "ts/tsIntegerSet.h"
#include "ts/tsTransform.h"

namespace
{
// Lists the members in rising order. end() is one past the last member, so the walk stops without
// testing all 192 bits, and an empty set, with start 192 and end 0, never enters the loop.
std::vector<U32> members(const TSIntegerSet& set)
{
   std::vector<U32> out;
   for (U32 i = set.start(); i < set.end(); set.next(i))
      out.push_back(i);
   return out;
}

TSIntegerSet full()
{
   TSIntegerSet s;
   s.setAll();
   return s;
}

// Takes the words by value because the stream needs a writable buffer; the copy lives until the
// read is done.
TSIntegerSet readSet(std::vector<S32> words)
{
   MemStream stream((U32)(words.size() * 4), words.data(), true, false);
   TSIntegerSet set;
   set.set(100);   // read clears what was there
   EXPECT_TRUE(set.read(stream));
   return set;
}
}

TEST(TSIntegerSet, SetsClearsAndTestsByRange)
{
   TSIntegerSet a;
   // The argument is a count, not a last index: 5 sets the members 0 to 4.
   a.setAll(5);
   EXPECT_EQ((std::vector<U32>{0, 1, 2, 3, 4}), members(a));

   TSIntegerSet word;
   // Exactly one full word, the case where building a mask by shifting 1 by 32 would be undefined.
   word.setAll(32);
   EXPECT_EQ(0xFFFFFFFFu, word.bits[0]);
   for (U32 i = 1; i < TSIntegerSet::WordCount; i++)
      EXPECT_EQ(0u, word.bits[i]);

   TSIntegerSet five;
   five.set(5);
   // Tells whether there is a member among the first n numbers, not whether all of them are set. 5
   // lies outside the first five but inside the first six.
   EXPECT_FALSE(five.testAll(5));
   EXPECT_TRUE(five.testAll(6));

   TSIntegerSet cleared = full();
   // Crosses a word border: all of word 0 and one bit of word 1 go, leaving 192 - 33 = 159.
   cleared.clearAll(33);
   EXPECT_EQ(33u, cleared.start());
   EXPECT_EQ(192u, cleared.end());
   EXPECT_EQ(159u, cleared.count());

   TSIntegerSet u;
   u.set(3);
   // Works as a union, in spite of its name: 5 is added and 3 stays.
   u.overlap(five);
   EXPECT_EQ((std::vector<U32>{3, 5}), members(u));
   u.takeAway(five);
   EXPECT_EQ((std::vector<U32>{3}), members(u));
}

TEST(TSIntegerSet, WalksMembersAndEmptySets)
{
   TSIntegerSet s;
   s.set(3);
   // 40 lies in the second word, so next has to cross a word border to find it.
   s.set(40);
   EXPECT_EQ(3u, s.start());
   EXPECT_EQ(41u, s.end());
   U32 at = 3;
   s.next(at);
   EXPECT_EQ(40u, at);
   s.next(at);
   // Past the last member the index lands at 192 or beyond, which ends any loop bounded by end().
   EXPECT_GE(at, 192u);

   TSIntegerSet last;
   // The very last bit: stepping on from it must not look for a seventh word.
   last.set(191);
   EXPECT_EQ((std::vector<U32>{191}), members(last));

   TSIntegerSet empty;
   EXPECT_EQ(192u, empty.start());
   EXPECT_EQ(0u, empty.end());
   EXPECT_TRUE(members(empty).empty());
}

TEST(TSIntegerSet, ReadsItsFileFormAndRefusesOversizedCounts)
{
   // The first word has no effect on the result, the second is the number of words that follow. 15
   // gives members 0 to 3, and the 1 in the next word gives 32.
   EXPECT_EQ((std::vector<U32>{0, 1, 2, 3, 32}), members(readSet({7, 2, 15, 1})));
   EXPECT_TRUE(members(readSet({0, 0})).empty());

   // 192 bits fill six words, so a count of seven would write past the set. The other rows have a
   // negative count, fewer words than promised, and no count at all.
   struct Bad
   {
      std::vector<S32> words;
      const char* why;
   };
   const Bad bad[] = {{{0, 7, 1, 2, 3, 4, 5, 6, 7}, "seven words"},
                      {{0, -1}, "negative count"},
                      {{0, 2, 1}, "short stream"},
                      {{0}, "no count"}};
   for (const Bad& b : bad)
   {
      std::vector<S32> words = b.words;
      MemStream stream((U32)(words.size() * 4), words.data(), true, false);
      TSIntegerSet set;
      EXPECT_FALSE(set.read(stream)) << b.why;
      // A refused read must leave the set empty, even when some words were read before the stream
      // ended.
      EXPECT_EQ(0u, set.count()) << b.why;
   }
}

TEST(Quat16, PacksByTruncationAndUnpacks)
{
   Quat16 q;
   q.set(QuatF(0.5f, -0.5f, 0.0f, 1.0f));
   // 0.5 * 32767 = 16383.5 is cut towards zero, so the negative value gives -16383 and not -16384.
   EXPECT_EQ(16383, q.x);
   EXPECT_EQ(-16383, q.y);
   EXPECT_EQ(0, q.z);
   EXPECT_EQ(32767, q.w);

   Quat16 p = {32767, 0, 0, 0};
   const QuatF f = p.getQuatF();
   EXPECT_FLOAT_EQ(1.0f, f.x);
   EXPECT_FLOAT_EQ(0.0f, f.y);
   EXPECT_FLOAT_EQ(0.0f, f.z);
   EXPECT_FLOAT_EQ(0.0f, f.w);
}

TEST(TSTransform, InterpolatesAcrossOppositeSignsWithTheQuadraticLength)
{
   // The two inputs are the same rotation with opposite signs. The first is flipped to match the
   // second, so the result is the same for each t; the small excess over 1 comes from the fitted
   // length.
   for (F32 t : {0.0f, 0.3f, 1.0f})
   {
      QuatF out;
      TSTransform::interpolate(QuatF(0, 0, 0, 1), QuatF(0, 0, 0, -1), t, &out);
      EXPECT_FLOAT_EQ(0.0f, out.x);
      EXPECT_FLOAT_EQ(0.0f, out.z);
      EXPECT_NEAR(-1.000037f, out.w, 1e-6f) << "t = " << t;
   }
   // Halfway between two quarter turns: the short blend has u near 0.5,
   // the lower piece of the fit.
   QuatF a(0, 0, 0, 1), b(0, 0, 1, 0), out;
   TSTransform::interpolate(a, b, 0.5f, &out);
   // The squared length of the plain midpoint (0, 0, 0.5, 0.5). The fit gives k of about 1.391
   // there, close to the exact 1 / sqrt(0.5) = 1.414, so the result is only roughly of unit
   // length.
   const F32 u = 0.5f;
   const F32 k = 2.126369f - 1.819985f * u + 0.699368f * u * u;
   EXPECT_FLOAT_EQ(0.5f * k, out.z);
   EXPECT_FLOAT_EQ(0.5f * k, out.w);
}

TEST(TSTransform, AppliesUniformAlignedAndRotatedScale)
{
   MatrixF m(true);
   // Elements are stored row by row: 3 is the x translation, while 0, 5 and 10 are the diagonal.
   m[3] = 5.0f;
   TSTransform::applyScale(2.0f, &m);
   EXPECT_FLOAT_EQ(2.0f, m[0]);
   EXPECT_FLOAT_EQ(2.0f, m[5]);
   EXPECT_FLOAT_EQ(2.0f, m[10]);
   EXPECT_FLOAT_EQ(5.0f, m[3]) << "translation untouched";

   MatrixF aligned(true);
   TSTransform::applyScale(Point3F(1, 2, 3), &aligned);
   EXPECT_FLOAT_EQ(1.0f, aligned[0]);
   EXPECT_FLOAT_EQ(2.0f, aligned[5]);
   EXPECT_FLOAT_EQ(3.0f, aligned[10]);

   // Scale 2 along an axis turned a quarter about z: that is scale 2 along y.
   TSScale turned;
   // The sine and cosine of 45 degrees, half the angle, make a quarter turn about z.
   turned.rotate = QuatF(0, 0, 0.70710678f, 0.70710678f);
   turned.scale.set(2, 1, 1);
   MatrixF r(true);
   TSTransform::applyScale(turned, &r);
   EXPECT_NEAR(1.0f, r[0], 1e-5f);
   EXPECT_NEAR(2.0f, r[5], 1e-5f);
   EXPECT_NEAR(1.0f, r[10], 1e-5f);
   // A wrong order of the rotation and its inverse would leave shear here, off the diagonal.
   EXPECT_NEAR(0.0f, r[1], 1e-5f);
   EXPECT_NEAR(0.0f, r[4], 1e-5f);
}

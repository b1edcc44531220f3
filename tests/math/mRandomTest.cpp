#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "math/mRandom.h"
#include "platform/gameInterface.h"

namespace
{
/// A generator whose raw values are scripted.
class ScriptedGenerator : public MRandomGenerator
{
public:
   std::vector<U32> values;
   size_t next = 0;
   void setSeed(S32) override {}
   U32 randI() override { return values[next++ % values.size()]; }
   using MRandomGenerator::randI;
};
}

TEST(MathRandom, LcgIsMinimalStandard)
{
   MRandomLCG one(1);
   EXPECT_EQ(16807u, one.randI());
   EXPECT_EQ(282475249u, one.randI());
   EXPECT_EQ(1622650073u, one.randI());
   EXPECT_EQ(1622650073, one.getSeed());

   MRandomLCG schrage(127774);
   EXPECT_EQ(13971u, schrage.randI());

   MRandomLCG zero(0);
   EXPECT_EQ(0u, zero.randI());
   EXPECT_EQ(0u, zero.randI());

   // The 10000th value from seed 1 is the published check value.
   MRandomLCG check(1);
   U32 v = 0;
   for (U32 i = 0; i < 10000; i++)
      v = check.randI();
   EXPECT_EQ(1043618065u, v);
}

TEST(MathRandom, NegativeSeedsStayInRange)
{
   // Seeds below zero (a script's setRandomSeed(-5), 0xDEADBEEF as a pattern)
   // are reduced into the generator's range.
   for (S32 seed : {-5, (S32)0xDEADBEEF, S32_MIN, -127773})
   {
      MRandomLCG gen(seed);
      for (U32 i = 0; i < 100; i++)
      {
         U32 raw = gen.randI();
         EXPECT_LT(raw, 2147483647u) << "seed " << seed;
         F32 f = gen.randF();
         EXPECT_GE(f, 0.0f);
         EXPECT_LT(f, 1.0f);
      }
   }
   // -5 x 16807 mod (2^31 - 1), taken as a non-negative value.
   MRandomLCG gen(-5);
   EXPECT_EQ(2147483647u - 84035u, gen.randI());
}

TEST(MathRandom, RangedDraws)
{
   MRandomLCG gen(42);
   for (U32 i = 0; i < 20; i++)
      EXPECT_EQ(5, gen.randI(5, 5));

   std::set<S32> seen;
   for (U32 i = 0; i < 1000; i++)
   {
      S32 v = gen.randI(0, 9);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, 9);
      seen.insert(v);
   }
   EXPECT_EQ(10u, seen.size());

   for (U32 i = 0; i < 100; i++)
   {
      S32 v = gen.randI(-3, -1);
      ASSERT_GE(v, -3);
      ASSERT_LE(v, -1);
   }

   // The full S32 range has no modulus that fits 32 bits: the raw value is
   // used as it is, without a division by zero.
   ScriptedGenerator scripted;
   scripted.values = {12345u};
   EXPECT_EQ(S32_MIN + 12345, scripted.randI(S32_MIN, S32_MAX));
}

TEST(MathRandom, FloatsStayBelowOne)
{
   ScriptedGenerator scripted;
   scripted.values = {0u, 1u << 30, 2147483646u, 2147483647u};
   EXPECT_EQ(0.0f, scripted.randF());
   EXPECT_EQ(0.5f, scripted.randF());
   EXPECT_LT(scripted.randF(), 1.0f);
   EXPECT_LT(scripted.randF(), 1.0f);

   for (U32 i = 0; i < 1000; i++)
   {
      F32 r = Platform::getRandom();
      ASSERT_GE(r, 0.0f);
      ASSERT_LT(r, 1.0f);
   }
}

TEST(MathRandom, R250Sequences)
{
   MRandomR250 a(1234), b(1234), c(4321);
   bool differs = false;
   for (U32 i = 0; i < 1000; i++)   // several trips round the 250-word buffer
   {
      U32 va = a.randI();
      ASSERT_EQ(va, b.randI());
      ASSERT_EQ(0u, va & 0x80000000u);
      differs |= va != c.randI();
   }
   EXPECT_TRUE(differs);
   EXPECT_EQ(1234, a.getSeed());

   // Reseeding restarts the sequence.
   MRandomR250 d(77);
   U32 first = d.randI();
   d.randI();
   d.setSeed(77);
   EXPECT_EQ(first, d.randI());
}

TEST(MathRandom, DefaultConstructorsAdvanceTheSharedSeed)
{
   U32 s = MRandomLCG::msSeed;
   U32 expected = ((s * 22695477u + 1u) >> 16) & 0x7fffu;
   MRandomLCG lcg;
   EXPECT_EQ(expected, MRandomLCG::msSeed);
   EXPECT_EQ((S32)expected, lcg.getSeed());

   U32 expectedNext = ((expected * 22695477u + 1u) >> 16) & 0x7fffu;
   MRandomR250 r250;
   EXPECT_EQ(expectedNext, MRandomLCG::msSeed);
   EXPECT_EQ((S32)expectedNext, r250.getSeed());
}

TEST(MathRandom, GlobalSeedGoesThroughTheJournal)
{
   MRandomLCG::setGlobalRandSeed(99);
   EXPECT_EQ(99, gRandGenSeed);
   EXPECT_EQ(99, gRandGen.getSeed());

   char dir[] = "/tmp/korvaneRandJournalXXXXXX";
   ASSERT_NE(nullptr, mkdtemp(dir));
   std::string path = std::string(dir) + "/seed.jrn";
   {
      GameInterface game;
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      MRandomLCG::setGlobalRandSeed(4242);
      EXPECT_EQ(4242, gRandGenSeed);
   }
   {
      // In playback the recorded seed wins over the argument.
      GameInterface game;
      ASSERT_TRUE(game.playJournal(path.c_str()));
      MRandomLCG::setGlobalRandSeed(7);
      EXPECT_EQ(4242, gRandGenSeed);
      EXPECT_EQ(MRandomLCG(4242).randI(), gRandGen.randI());
      // A journal that has run out leaves the argument in place.
      MRandomLCG::setGlobalRandSeed(8);
      EXPECT_EQ(8, gRandGenSeed);
   }
   std::remove(path.c_str());
   rmdir(dir);
}

TEST(MathRandom, SharedGeneratorsAreSeeded)
{
   // sgRandom starts from the 0xDEADBEEF pattern and gives values in range.
   MRandomLCG copy = MathUtils::sgRandom;
   EXPECT_LT(copy.randI(), 2147483647u);
}

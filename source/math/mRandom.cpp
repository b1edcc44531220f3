// The random generators, the script generator gRandGen and the platform's
// generator behind Platform::getRandom.

#include "math/mRandom.h"

#include "platform/gameInterface.h"

U32 MRandomLCG::msSeed = 1376312589;

S32 gRandGenSeed = 1376312589;
MRandomLCG gRandGen;

// The platform's own generator (used for temporary file names). It lives
// here until the application shell's platform state record exists to hold
// it; Platform::getRandom keeps drawing from it either way.
static MRandomLCG sPlatformRandom;

namespace MathUtils
{
MRandomLCG sgRandom((S32)0xDEADBEEF);
}

//------------------------------------------------------------------ base

F32 MRandomGenerator::randF()
{
   // Raw values within 64 of 2^31 round up to 1.0 as a float; keep the
   // result below 1.
   F32 r = (F32)randI() * (1.0f / 2147483648.0f);
   return r < 1.0f ? r : 0.99999994f;
}

//------------------------------------------------------------------ MRandomLCG

U32 MRandomLCG::nextDefaultSeed()
{
   msSeed = ((msSeed * 22695477u + 1u) >> 16) & 0x7fffu;
   return msSeed;
}

MRandomLCG::MRandomLCG() : mSeed((S32)nextDefaultSeed()) {}

U32 MRandomLCG::randI()
{
   // Park-Miller with Schrage's decomposition of 2^31 - 1 = 127773 x 16807 + 2836.
   const S32 a = 16807, m = 2147483647, q = 127773, r = 2836;
   S32 next;
   if (mSeed > q)
   {
      next = (mSeed % q) * a - (mSeed / q) * r;
      if (next <= 0)
         next += m;
   }
   else
   {
      // Seeds outside the generator's range (negative ones) are reduced
      // into it: the product is formed in 64 bits and the remainder taken
      // as a non-negative value, so every later seed is in [0, 2^31 - 2].
      S64 product = (S64)mSeed * a % m;
      next = (S32)(product < 0 ? product + m : product);
   }
   mSeed = next;
   return (U32)next;
}

void MRandomLCG::setGlobalRandSeed(U32 seed)
{
   if (isJournalPlaying())
      GameInterface::journalRead(&seed);   // a journal that ran out keeps the argument
   else if (isJournalRecording())
      GameInterface::journalWrite(seed);
   gRandGenSeed = (S32)seed;
   gRandGen.setSeed((S32)seed);
}

//------------------------------------------------------------------ MRandomR250

MRandomR250::MRandomR250() { setSeed((S32)MRandomLCG::nextDefaultSeed()); }

void MRandomR250::setSeed(S32 seed)
{
   mSeed = seed;
   mIndex = 0;
   MRandomLCG lcg(seed);

   for (U32 i = 0; i < 250; i++)
      mBuffer[i] = lcg.randI();
   for (U32 i = 0; i < 250; i++)
      if (lcg.randI() > 0x40000000u)
         mBuffer[i] |= 0x80000000u;

   // Make 32 of the words linearly independent.
   U32 mask = 0xFFFFFFFFu;
   U32 bit = 0x80000000u;
   for (U32 k = 0; k < 32; k++, mask >>= 1, bit >>= 1)
   {
      U32& word = mBuffer[3 + 7 * k];
      word = (word & mask) | bit;
   }
}

U32 MRandomR250::randI()
{
   S32 i = mIndex;
   S32 j = i < 147 ? i + 103 : i - 147;
   mBuffer[i] ^= mBuffer[j];
   mIndex = i < 249 ? i + 1 : 0;
   return mBuffer[i] >> 1;
}

//------------------------------------------------------------------ platform

F32 Platform::getRandom() { return sPlatformRandom.randF(); }

void Platform::setRandomSeed(S32 seed) { sPlatformRandom.setSeed(seed); }

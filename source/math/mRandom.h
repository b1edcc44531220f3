#ifndef _KORVANE_MRANDOM_H_
#define _KORVANE_MRANDOM_H_

// Pseudo-random generators: the Park-Miller minimal-standard generator and
// an R250 shift-register generator, behind one small interface.

#include "platform/types.h"

class MRandomGenerator
{
public:
   virtual ~MRandomGenerator() {}
   virtual void setSeed(S32 seed) = 0;
   /// The next raw value (31 bits).
   virtual U32 randI() = 0;
   /// The next value in [0, 1).
   virtual F32 randF();

   /// An integer in [min, max]: min + randI() modulo (max - min + 1), taken
   /// on unsigned values. The full S32 range (a modulus of 2^32) uses the raw
   /// value unreduced.
   S32 randI(S32 min, S32 max)
   {
      U32 range = (U32)max - (U32)min + 1u;
      U32 r = randI();
      return (S32)((U32)min + (range ? r % range : r));
   }
};

/// Park-Miller minimal standard: seed = 16807 x seed mod (2^31 - 1).
class MRandomLCG : public MRandomGenerator
{
   S32 mSeed;

public:
   /// Takes the next seed of the shared seed sequence.
   MRandomLCG();
   explicit MRandomLCG(S32 seed) : mSeed(seed) {}

   using MRandomGenerator::randI;
   void setSeed(S32 seed) override { mSeed = seed; }
   S32 getSeed() const { return mSeed; }
   U32 randI() override;

   /// Reseeds the script generator gRandGen. The seed is journalled: while
   /// a journal plays back the recorded seed replaces the argument, and while
   /// one is recorded the seed is written to it.
   static void setGlobalRandSeed(U32 seed);

   /// The shared seed sequence every default-constructed generator draws
   /// from; starts at 1376312589.
   static U32 msSeed;
   /// Advances msSeed and returns it.
   static U32 nextDefaultSeed();
};

/// R250 shift-register generator seeded through an MRandomLCG.
class MRandomR250 : public MRandomGenerator
{
   S32 mSeed;
   U32 mBuffer[250];
   S32 mIndex;

public:
   /// Takes the next seed of the shared seed sequence.
   MRandomR250();
   explicit MRandomR250(S32 seed) { setSeed(seed); }

   using MRandomGenerator::randI;
   void setSeed(S32 seed) override;
   /// The seed last given to setSeed.
   S32 getSeed() const { return mSeed; }
   U32 randI() override;
};

/// The last seed given to the script generator.
extern S32 gRandGenSeed;
/// The generator behind the script random functions.
extern MRandomLCG gRandGen;

namespace MathUtils
{
extern MRandomLCG sgRandom;
}

namespace Platform
{
/// The next value of the platform's generator, in [0, 1).
F32 getRandom();
/// Reseeds the platform's generator (repeatable runs of simulated loss).
void setRandomSeed(S32 seed);
}

#endif

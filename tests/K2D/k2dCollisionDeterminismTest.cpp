// Collision results are the same bit for bit whatever the addresses, the
// heap's history or the stack's leftovers: a table of generated pairs
// (degenerate shapes and steps included) and a stepped scene of mixed bodies,
// each digested twice in this process and once in a child process.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "k2dCollisionTestDriver.h"
#include "k2dCollisionTestSupport.h"

namespace
{
// Seeded generators shape bodies, which go through calculateCollision and, on a hit,
// solveCollision, while the outcome is folded into a digest. One path builds isolated pairs and
// the other steps a crowded scene through a driver. computeDigests bundles the pair tables and the
// scene, and the last test compares such bundles before and after memory is scribbled on, then
// with one read from a child. Each draw depends on the draws before it, so adding, removing or
// reordering one changes what follows.
typedef k2dPhysics P;

/// A random body: polygon of 1 to 64 vertices (a box now and then), either
/// circle, any detection and response mode, pose, spin and velocity.
void shapeRandomBody(k2dPhysics& b, k2dTestRandom& r, bool degenerate)
{
   // C++ leaves the order of these two draws open, so digests can be compared between runs of one
   // executable, not between different builds.
   b.setSize(k2dVector(r.range(0.5f, 6.0f), r.range(0.5f, 6.0f)));
   b.setCollisionCircleSuperscribed(r.below(2) == 0);
   // A quarter of the bodies are forced to be boxes; the rest get 1 + 0..63 vertices.
   const U32 kind = r.below(4);
   if (kind == 0)
      b.setCollisionPolyPrimitive(4);
   else
      b.setCollisionPolyPrimitive(1 + r.below(64));
   b.setCollisionDetectionMode((P::eCollisionDetection)r.below(4));
   // Draws 1 to 6, so response value 0 does not occur here.
   b.setCollisionResponseMode((P::eCollisionResponse)(1 + r.below(6)));
   b.setPosition(k2dVector(r.range(-8.0f, 8.0f), r.range(-8.0f, 8.0f)));
   b.setRotation(r.range(0.0f, 360.0f));
   b.setGrossLinearVelocity(k2dVector(r.range(-40.0f, 40.0f), r.range(-40.0f, 40.0f)));
   b.setGrossAngularVelocity(r.range(-180.0f, 180.0f));
   b.setRestitution(r.range(0.0f, 1.0f));
   b.setDynamicFriction(r.range(0.0f, 1.0f));
   if (r.below(10) == 0)
      b.setImmovable(true);
   // Returning before the next draw means a plain body uses fewer random numbers than a degenerate
   // one.
   if (!degenerate)
      return;

   // Values 5 to 7 fall to the default, so three in eight bodies stay ordinary and also meet
   // degenerate partners.
   switch (r.below(8))
   {
   case 0:
      b.setSize(k2dVector(0.0f, 0.0f));
      break;
   case 1:
      b.setCollisionPolyPrimitive(r.below(3));   // empty, a point, a segment
      break;
   case 2:
   {
      // Listed the other way round with a repeated vertex.
      const k2dVector points[] = {k2dVector(-1, 1), k2dVector(1, 1), k2dVector(1, 1), k2dVector(1, -1),
                                  k2dVector(-1, -1)};
      // The repeated (1, 1) gives an edge of zero length, which has no direction to take a normal
      // from.
      b.setCollisionPolyCustom(5, points);
      break;
   }
   case 3:
      b.resetGrossVelocity();
      break;
   case 4:
      b.setCollisionPolyPrimitive(4);
      // A box 50000 times taller than it is wide.
      b.setSize(k2dVector(1e-3f, 50.0f));
      break;
   default:
      break;
   }
}

struct PairTableResult
{
   U64 digest = 0;
   U32 found = 0;
   // Counts pairs, not values: a pair adds at most one however many of its numbers are bad.
   U32 nonFinite = 0;
};

// Equal arguments must give an equal digest, since the seed is the only source of variation.
PairTableResult runPairTable(U32 count, bool degenerate, U64 seed)
{
   k2dTestRandom r(seed);
   k2dTestDigest digest;
   PairTableResult result;
   k2dDriverOwner srcOwner, dstOwner;
   srcOwner.index = 0;
   dstOwner.index = 1;
   // No time at all, a tiny step, the tick length of the driver scene and a huge step.
   const F32 steps[] = {0.0f, 1e-6f, 0.032f, 1e4f};
   for (U32 n = 0; n < count; n++)
   {
      // Fresh bodies for each pair, so no body state carries over from one pair to the next.
      k2dPhysics src, dst;
      src.initialise(&srcOwner);
      dst.initialise(&dstOwner);
      shapeRandomBody(src, r, degenerate);
      shapeRandomBody(dst, r, degenerate);
      F32 dt = r.range(0.001f, 0.25f);
      if (degenerate)
      {
         switch (r.below(6))
         {
         case 0:
            dt = steps[r.below(4)];
            break;
         case 1:
            dst.setPosition(src.getPosition());   // coincident centres
            break;
         case 2:
         {
            // A circle centre exactly on an edge (or a vertex) of the polygon.
            const Vector<k2dVector>& local = dst.getCollisionPolyLocal();
            // An empty polygon is possible here, and both below(0) and the modulo by size need at
            // least one vertex.
            if (local.size() > 0)
            {
               const U32 v = r.below(local.size());
               const k2dVector a = local[v] * dst.getRotationMatrix();
               // The modulo closes the outline from the last vertex to the first; with a single
               // vertex a and b are the same point.
               const k2dVector b = local[(v + 1) % local.size()] * dst.getRotationMatrix();
               src.setPosition(dst.getPosition() + (r.below(2) ? (a + b) * 0.5f : a));
            }
            src.setCollisionDetectionMode(P::CIRCLE);
            dst.setCollisionDetectionMode(P::POLYGON);
            break;
         }
         case 3:
            src.resetGrossVelocity();
            dst.resetGrossVelocity();
            break;
         default:
            break;
         }
      }
      P::cCollisionStatus status;
      status.mSrcObject = &srcOwner;
      status.mDstObject = &dstOwner;
      status.mSrcPhysics = &src;
      status.mDstPhysics = &dst;
      const bool hit = P::calculateCollision(dt, status);
      if (hit)
      {
         result.found++;
         // These draws happen only on a hit, so a pair that changes its outcome also shifts the
         // random numbers of the pairs after it.
         status.mSrcSolve = r.below(4) != 0;
         status.mDstSolve = r.below(2) != 0;
         P::solveCollision(status);
      }
      if (!k2dRecordFinite(status) || !k2dBodyFinite(src) || !k2dBodyFinite(dst))
         result.nonFinite++;
      // Misses are digested too, so a change in a pair that does not collide still shows.
      digest.u32(hit);
      k2dDigestRecord(digest, status);
      k2dDigestBody(digest, src);
      k2dDigestBody(digest, dst);
   }
   result.digest = digest.value();
   return result;
}

/// 300 bodies of mixed shapes and modes in a walled area, 300 ticks.
U64 runDriver(U32& collisions, U32& nonFinite)
{
   k2dCollisionDriver driver;
   k2dTestRandom r(4242);
   driver.force.set(0.0f, 20.0f);
   // Four immovable walls around a 60 x 60 area.
   const struct
   {
      // Positions are centres and sizes full extents: the first wall spans y from -4 to 0, so its
      // inner face lies at 0.
      k2dVector position, size;
   } walls[] = {{k2dVector(30, -2), k2dVector(64, 4)},
                {k2dVector(30, 62), k2dVector(64, 4)},
                {k2dVector(-2, 30), k2dVector(4, 64)},
                {k2dVector(62, 30), k2dVector(4, 64)}};
   for (const auto& w : walls)
   {
      k2dPhysics& b = driver.add();
      b.setSize(w.size);
      b.setPosition(w.position);
      b.setImmovable(true);
      b.setCollisionResponseMode(P::RIGID);
   }
   // 296 bodies and the 4 walls make 300.
   for (U32 i = 0; i < 296; i++)
   {
      k2dPhysics& b = driver.add();
      const F32 size = r.range(0.8f, 2.5f);
      b.setSize(k2dVector(size, size * r.range(0.6f, 1.4f)));
      b.setCollisionCircleSuperscribed(r.below(2) == 0);
      switch (i % 3)
      {
      case 0:
         b.setCollisionPolyPrimitive(4);
         b.setCollisionDetectionMode(r.below(2) ? P::POLYGON : P::FULL);
         break;
      case 1:
         b.setCollisionPolyPrimitive(3 + r.below(10));
         b.setCollisionDetectionMode(P::POLYGON);
         break;
      default:
         b.setCollisionDetectionMode(P::CIRCLE);
         break;
      }
      const U32 mode = r.below(10);
      // Half are RIGID outright. Of the rest, 5 gives response value 6 and 6 to 9 give 1 to 4.
      b.setCollisionResponseMode(mode < 5 ? P::RIGID : (P::eCollisionResponse)(1 + mode % 6));
      // Rows of 17: both the last column and the last row lie at 56.4, inside the walls. Tall
      // bodies can overlap the next row from the start.
      b.setPosition(k2dVector(2.0f + (i % 17) * 3.4f + r.range(-0.3f, 0.3f), 2.0f + (i / 17) * 3.2f));
      b.setRotation(r.range(0.0f, 360.0f));
      b.setGrossLinearVelocity(k2dVector(r.range(-15.0f, 15.0f), r.range(-15.0f, 15.0f)));
      b.setGrossAngularVelocity(r.range(-90.0f, 90.0f));
      b.setRestitution(r.range(0.2f, 0.9f));
   }
   // Called once, after the last body is added and before the first tick.
   driver.finish();
   for (U32 t = 0; t < 300; t++)
      driver.tick(0.032f);
   nonFinite = 0;
   for (const auto& b : driver.bodies)
      if (!k2dBodyFinite(*b))
         nonFinite++;
   collisions = driver.collisions;
   return driver.digest.value();
}

const U32 PairCount = 10000;
const U64 PairSeed = 20261214;

struct Digests
{
   U64 pairs = 0, degenerate = 0, driver = 0;
};

Digests computeDigests()
{
   Digests d;
   d.pairs = runPairTable(PairCount, false, PairSeed).digest;
   // The neighbouring seed keeps this table from replaying the plain table's draws.
   d.degenerate = runPairTable(PairCount, true, PairSeed + 1).digest;
   U32 collisions, nonFinite;
   d.driver = runDriver(collisions, nonFinite);
   return d;
}

/// Leaves a patterned heap and stack behind, so a read of uninitialised
/// memory would see different values than in the first run.
void scribbleMemory()
{
   // The blocks are held until all are filled, so a freed one is not handed out and patterned
   // again.
   std::vector<void*> blocks;
   for (U32 i = 0; i < 512; i++)
   {
      // Sizes run from 64 up to at most 65599 bytes, spread over many allocation sizes.
      const size_t size = 64 + (i * 7919) % 65536;
      void* p = std::malloc(size);
      std::memset(p, 0xA5 ^ (int)i, size);
      blocks.push_back(p);
   }
   for (void* p : blocks)
      std::free(p);
   // volatile keeps the compiler from dropping writes that nobody reads.
   volatile unsigned char stack[128 * 1024];
   for (size_t i = 0; i < sizeof(stack); i++)
      stack[i] = (unsigned char)(0x5A ^ i);
}

// Its presence tells a process that it is the child, and its value is the file to write to.
const char* const DigestFileVariable = "KORVANE_K2D_COLLISION_DIGEST_FILE";

// Uses the seeds and count of computeDigests, so the tables checked here are the ones digested
// there.
TEST(K2DCollisionDeterminism, PairTableIsFiniteUnderDegenerateInput)
{
   const PairTableResult plain = runPairTable(PairCount, false, PairSeed);
   const PairTableResult degenerate = runPairTable(PairCount, true, PairSeed + 1);
   EXPECT_EQ(0u, plain.nonFinite);
   EXPECT_EQ(0u, degenerate.nonFinite);
   // The table exercises both outcomes.
   EXPECT_GT(plain.found, PairCount / 20);
   EXPECT_LT(plain.found, PairCount);
   EXPECT_GT(degenerate.found, PairCount / 20);
}

TEST(K2DCollisionDeterminism, DriverSceneStaysFiniteAndCollides)
{
   U32 collisions = 0, nonFinite = 0;
   runDriver(collisions, nonFinite);
   EXPECT_EQ(0u, nonFinite);
   EXPECT_GT(collisions, 1000u);
}

TEST(K2DCollisionDeterminism, SameDigestsAcrossRunsAndProcesses)
{
   // Started again as the child below: write the digests and stop there.
   if (const char* path = std::getenv(DigestFileVariable))
   {
      // The child must return before the part below, or it would start a child of its own.
      const Digests d = computeDigests();
      FILE* out = std::fopen(path, "w");
      ASSERT_NE(nullptr, out);
      std::fprintf(out, "%llx %llx %llx\n", (unsigned long long)d.pairs, (unsigned long long)d.degenerate,
                   (unsigned long long)d.driver);
      std::fclose(out);
      return;
   }

   const Digests first = computeDigests();
   scribbleMemory();
   const Digests second = computeDigests();
   EXPECT_EQ(first.pairs, second.pairs);
   EXPECT_EQ(first.degenerate, second.degenerate);
   EXPECT_EQ(first.driver, second.driver);

   // A child process: other addresses, a fresh heap.
   char exe[4096];
   // readlink adds no terminator, so one byte is kept back for the zero written below.
   const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
   ASSERT_GT(length, 0);
   exe[length] = 0;
   // A writable array, because mkstemp replaces the X characters in place.
   char file[] = "/tmp/k2dCollisionDigestXXXXXX";
   const int fd = mkstemp(file);
   ASSERT_GE(fd, 0);
   close(fd);
   // The child inherits the variable. It is unset afterwards so that a repeat of this test in the
   // same process acts as the parent again.
   setenv(DigestFileVariable, file, 1);
   // The filter must match this test's name; otherwise the child writes nothing and the check for
   // three values fails. The quotes keep a path with spaces in one piece.
   const std::string command = std::string("'") + exe +
                               "' --gtest_filter=K2DCollisionDeterminism.SameDigestsAcrossRunsAndProcesses "
                               ">/dev/null 2>&1";
   const int status = std::system(command.c_str());
   unsetenv(DigestFileVariable);
   EXPECT_EQ(0, status);
   FILE* in = std::fopen(file, "r");
   ASSERT_NE(nullptr, in);
   // Zeroed so that the comparisons below are defined even when the file cannot be parsed.
   unsigned long long a = 0, b = 0, c = 0;
   EXPECT_EQ(3, std::fscanf(in, "%llx %llx %llx", &a, &b, &c));
   std::fclose(in);
   std::remove(file);
   EXPECT_EQ(first.pairs, (U64)a);
   EXPECT_EQ(first.degenerate, (U64)b);
   EXPECT_EQ(first.driver, (U64)c);
}
}

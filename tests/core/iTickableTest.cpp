/*
 * Drives ITickable::advanceTime with chosen millisecond steps and checks which callbacks run, in
 * what order and with which values. Ticker objects note their calls in their own members and in
 * the shared gCalls log. Within one advance the due ticks come first, each walking the whole list,
 * then one round of interpolation, then one of advanceTime. The clock counters are static, so the
 * fixture zeroes them around each test. Some tests delete or create objects in the middle of a
 * walk to check the process list itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iTickable.h"

namespace
{
std::vector<std::string> gCalls;

class Ticker : public virtual ITickable
{
public:
   std::string mName;
   U32 mTicks = 0;
   std::vector<F32> mDeltas;
   std::vector<F32> mElapsed;

   explicit Ticker(const char* name) : mName(name) {}
   void processTick() override
   {
      mTicks++;
      gCalls.push_back(mName + ".tick");
   }
   void interpolateTick(F32 delta) override
   {
      mDeltas.push_back(delta);
      gCalls.push_back(mName + ".interp");
   }
   void advanceTime(F32 dt) override
   {
      mElapsed.push_back(dt);
      gCalls.push_back(mName + ".advance");
   }
};

class TickTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ITickable::smLastTick = ITickable::smLastTime = ITickable::smLastDelta = 0;
      gCalls.clear();
   }
   void TearDown() override { ITickable::smLastTick = ITickable::smLastTime = ITickable::smLastDelta = 0; }
};
}

TEST_F(TickTest, TicksRunAtThirtyTwoMsBoundaries)
{
   Ticker t("t");
   EXPECT_FLOAT_EQ(0.032f, ITickable::smTickSec);

   struct Step
   {
      U32 ms;
      U32 ticks;      // ticks run by this call
      // The part of a tick still to go: (smLastTick - smLastTime) / 32. After 10 ms the tick for
      // 32 has run, so 22 ms remain and the delta is 22/32.
      F32 delta;      // interpolation given
      bool result;
   } steps[] = {
      {10, 1, 22.0f / 32.0f, true},   // boundary 32 runs at once
      {22, 0, 0.0f, false},           // exactly at 32 now
      {1, 1, 31.0f / 32.0f, true},    // boundary 64
      {0, 0, 31.0f / 32.0f, false},
      {31, 0, 0.0f, false},           // exactly at 64
      {0, 0, 0.0f, false},            // zero at a boundary
      {64, 2, 0.0f, true},            // a multiple of 32 from a boundary
   };
   // The steps share one running clock, so their order matters. Time goes 10, 32, 33, 33, 64, 64,
   // 128; the last step starts on a boundary and runs the ticks for 96 and 128. The result is true
   // just when a step ran a tick.
   for (const Step& s : steps)
   {
      U32 before = t.mTicks;
      EXPECT_EQ(s.result, ITickable::advanceTime(s.ms)) << s.ms;
      EXPECT_EQ(s.ticks, t.mTicks - before) << s.ms;
      EXPECT_FLOAT_EQ(s.delta, t.mDeltas.back()) << s.ms;
      EXPECT_FLOAT_EQ(F32(s.ms) / 1000.0f, t.mElapsed.back()) << s.ms;
   }
   EXPECT_EQ(128u, ITickable::smLastTick);
   EXPECT_EQ(128u, ITickable::smLastTime);
}

TEST_F(TickTest, LongFrameRunsEveryTickThenInterpolates)
{
   Ticker t("t");
   EXPECT_TRUE(ITickable::advanceTime(100u));
   EXPECT_EQ(4u, t.mTicks);   // 32, 64, 96, 128
   EXPECT_FLOAT_EQ(28.0f / 32.0f, t.mDeltas.back());
   EXPECT_EQ(28u, ITickable::smLastDelta);
   std::vector<std::string> expected = {"t.tick", "t.tick", "t.tick", "t.tick", "t.interp", "t.advance"};
   EXPECT_EQ(expected, gCalls);
}

TEST_F(TickTest, ObjectsRunInConstructionOrderAndNonProcessingOnlyAdvance)
{
   Ticker a("a"), b("b"), c("c");
   // Switching ticks off drops b from the tick and interpolation rounds but leaves it in the list,
   // so it still gets advanceTime in its place between a and c.
   b.setProcessTicks(false);
   EXPECT_FALSE(b.isProcessingTicks());
   ITickable::advanceTime(5u);
   std::vector<std::string> expected = {"a.tick",   "c.tick",    "a.interp",  "c.interp",
                                        "a.advance", "b.advance", "c.advance"};
   EXPECT_EQ(expected, gCalls);
}

TEST_F(TickTest, DestroyedObjectsLeaveTheList)
{
   // Sizes are compared with this starting count, so the test holds even if other tickable objects
   // exist.
   U32 before = ITickable::getProcessList().size();
   {
      Ticker a("a");
      EXPECT_EQ(before + 1, ITickable::getProcessList().size());
   }
   EXPECT_EQ(before, ITickable::getProcessList().size());
}

namespace
{
/// Deletes another object (or itself) from inside its tick.
class Killer : public Ticker
{
public:
   // Points at the test's own variable, which is nulled after the delete; the killer's second tick
   // then finds nothing left to delete.
   Ticker** mVictim = nullptr;
   bool mSelf = false;
   explicit Killer(const char* name) : Ticker(name) {}
   void processTick() override
   {
      Ticker::processTick();
      if (mVictim && *mVictim)
      {
         delete *mVictim;
         *mVictim = nullptr;
      }
      // Must stay the last statement, as no member may be touched afterwards. It also requires the
      // killer to have been made with new.
      if (mSelf)
         delete this;
   }
};

/// Creates a new object from inside its tick.
class Spawner : public Ticker
{
public:
   Ticker* mChild = nullptr;
   explicit Spawner(const char* name) : Ticker(name) {}
   void processTick() override
   {
      Ticker::processTick();
      if (!mChild)
         mChild = new Ticker("child");
   }
};
}

TEST_F(TickTest, RemovalDuringTheWalkIsSafe)
{
   U32 before = ITickable::getProcessList().size();
   Ticker* later = new Ticker("later");
   Ticker* earlier = new Ticker("earlier");
   Killer* killer = new Killer("killer");
   Ticker* victim = new Ticker("victim");
   Ticker* after = new Ticker("after");
   killer->mVictim = &victim;
   // The object behind the killer is not skipped, the deleted one is never
   // called again, and ticks go on over the rest.
   ITickable::advanceTime(64u);
   // 64 ms give two tick rounds. The victim stands behind the killer in construction order, so it
   // is gone before its first tick and appears nowhere.
   std::vector<std::string> expected = {"later.tick",     "earlier.tick",   "killer.tick",    "after.tick",
                                        "later.tick",     "earlier.tick",   "killer.tick",    "after.tick",
                                        "later.interp",   "earlier.interp", "killer.interp",  "after.interp",
                                        "later.advance",  "earlier.advance", "killer.advance", "after.advance"};
   EXPECT_EQ(expected, gCalls);
   EXPECT_EQ(before + 4, ITickable::getProcessList().size());   // the hole is closed
   EXPECT_FALSE(ITickable::getProcessList().contains(nullptr));

   // An object deleting itself.
   gCalls.clear();
   delete later;
   killer->mSelf = true;
   // The clock moves from 64 to 96, one tick. The killer logs that tick before deleting itself, so
   // it is missing only from the two later rounds.
   ITickable::advanceTime(32u);
   expected = {"earlier.tick", "killer.tick", "after.tick", "earlier.interp", "after.interp", "earlier.advance",
               "after.advance"};
   EXPECT_EQ(expected, gCalls);
   EXPECT_EQ(before + 2, ITickable::getProcessList().size());
   delete earlier;
   delete after;
   EXPECT_EQ(before, ITickable::getProcessList().size());
}

TEST_F(TickTest, ObjectsCreatedDuringTheWalkStartWithTheNextWalk)
{
   Spawner spawner("spawner");
   ITickable::advanceTime(64u);
   // Made during the first tick: takes part from the second tick on.
   ASSERT_NE(nullptr, spawner.mChild);
   // Two rounds of ticks ran and the child missed the first, while interpolation and advanceTime
   // come after both, so it has one call of each kind.
   EXPECT_EQ(1u, spawner.mChild->mTicks);
   EXPECT_EQ(1u, spawner.mChild->mDeltas.size());
   EXPECT_EQ(1u, spawner.mChild->mElapsed.size());
   delete spawner.mChild;
}

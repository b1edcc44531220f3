// Sleep never changes what a contact does, and a sleeping island costs next
// to nothing: a player pushing a crate that has lain on a floor 0, 0.3,
// 0.6, 2 or 10 s moves it as far every time; a ball knocks the middle crate
// out of a tower asleep as it does awake, at the same speed within 2 %; and
// with no collision callbacks a sleeping tower or pyramid of crates costs a
// tenth of the collision work (the bodies the sweeps and the contact solver
// test, the collisions met, the contacts solved) and half the processor
// time of the same island at rest and awake.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "k2dPhysicsImpacts.h"
#include "k2dPhysicsRowNames.h"
#include "k2dSceneGraphTestSupport.h"

namespace k2dImpacts
{
inline void PrintTo(const PushRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const CostRow& row, std::ostream* os)
{
   *os << row.name();
}
} // namespace k2dImpacts

namespace
{
using namespace k2dImpacts;

using k2dTables::rowName;

class K2DPhysicsSleepPushTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<PushRow>
{
};

TEST_P(K2DPhysicsSleepPushTest, ACrateThatLayStillIsPushedAsFar)
{
   const PushRow& row = GetParam();
   F32 least = 1e30f, most = -1e30f;
   std::string ways;
   for (F32 lain : LainTimes)
   {
      const F32 way = pushAfterLying(row, lain);
      least = std::min(least, way);
      most = std::max(most, way);
      ways += " after " + nameOf(lain) + " s: " + std::to_string(way) + ";";
   }
   // 1.5 s of pushing at 100 takes the crate about 150.
   EXPECT_GT(least, 100.0f) << row.name() << ": the crate went" << ways;
   EXPECT_LE(most - least, 1.0f) << row.name() << ": the crate went" << ways;
}

INSTANTIATE_TEST_SUITE_P(Push, K2DPhysicsSleepPushTest, ::testing::ValuesIn(pushRows()), rowName<PushRow>);

class K2DPhysicsSleepHitTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<F32>
{
};

TEST_P(K2DPhysicsSleepHitTest, ABallKnocksACrateOutOfASleepingTowerAsOutOfAnAwakeOne)
{
   const F32 x = GetParam();
   const HitOutcome awake = ballAtTower(x, false);
   const HitOutcome asleep = ballAtTower(x, true);
   for (const HitOutcome* o : {&awake, &asleep})
   {
      const char* label = o == &awake ? "awake" : "asleep";
      ASSERT_TRUE(o->hit) << label << ": the ball never met the tower";
      EXPECT_TRUE(o->restingBefore) << label << ": the tower was not at rest when the ball was made";
      EXPECT_GT(o->crateWay, 20.0f) << label << ": the middle crate went " << o->crateWay << " in 2 s, hit at "
                                    << o->hitAt << " s at (" << o->crateVelocity.x << ", " << o->crateVelocity.y << ")";
      EXPECT_LE(o->fastest, o->speedLimit) << label;
   }
   const F32 apart = (asleep.crateVelocity - awake.crateVelocity).len();
   EXPECT_LE(apart, 0.02f * awake.crateVelocity.len())
      << "the middle crate a tick after the hit: asleep (" << asleep.crateVelocity.x << ", " << asleep.crateVelocity.y
      << "), awake (" << awake.crateVelocity.x << ", " << awake.crateVelocity.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Hit, K2DPhysicsSleepHitTest, ::testing::Values(213.71f, 7481.33f),
                         [](const ::testing::TestParamInfo<F32>& info) { return "x" + nameOf(info.param); });

class K2DPhysicsSleepCostTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<CostRow>
{
};

TEST_P(K2DPhysicsSleepCostTest, ASleepingIslandCostsLittle)
{
   const CostRow& row = GetParam();
   const CostOutcome o = sleepCost(row);
   const std::string figures =
      row.name() + ", " + std::to_string(o.ticks) + " ticks awake / asleep: bodies tested " +
      std::to_string(o.awake.tested) + " / " + std::to_string(o.asleep.tested) + ", collisions " +
      std::to_string(o.awake.collisions) + " / " + std::to_string(o.asleep.collisions) + ", contacts solved " +
      std::to_string(o.awake.contacts) + " / " + std::to_string(o.asleep.contacts) + ", processor ms " +
      std::to_string(1e3 * o.awakeSeconds) + " / " + std::to_string(1e3 * o.asleepSeconds);
   ASSERT_TRUE(o.restingAsleep) << figures << ": not every body read at rest from 3 s";
   ASSERT_GT(o.awake.total(), 0u) << figures << ": the counters saw no work awake";
   EXPECT_LE((double)o.asleep.total(), 0.1 * (double)o.awake.total()) << figures;
   EXPECT_LE(o.asleepSeconds, 0.5 * o.awakeSeconds) << figures;
}

INSTANTIATE_TEST_SUITE_P(Cost, K2DPhysicsSleepCostTest, ::testing::ValuesIn(costRows()), rowName<CostRow>);
} // namespace

// What a hit gives: a tower of 15 crates and a house of 15 levels knocked
// over by a ball at 600 fling nothing faster than (1 + e) times the ball's
// speed plus a fall from their height; a body 1,000 to 100,000 times
// heavier sliding into a light one keeps the speed the two-body impulse
// gives it (the light one takes nearly all the change) and stays on the
// floor; an elastic ball between walls closer than a tick's travel keeps
// its speed.

#include <gtest/gtest.h>

#include <ostream>

#include "k2dPhysicsImpacts.h"
#include "k2dPhysicsRowNames.h"
#include "k2dSceneGraphTestSupport.h"

namespace k2dImpacts
{
inline void PrintTo(const KnockRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const HeavyRow& row, std::ostream* os)
{
   *os << row.name();
}
inline void PrintTo(const ElasticRow& row, std::ostream* os)
{
   *os << row.name();
}
} // namespace k2dImpacts

namespace
{
using namespace k2dImpacts;

using k2dTables::rowName;

class K2DPhysicsKnockTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<KnockRow>
{
};

TEST_P(K2DPhysicsKnockTest, NothingIsFlung)
{
   const KnockRow& row = GetParam();
   const k2dLayouts::Outcome o = knock(row);
   EXPECT_GT(o.farthest, 20.0f) << row.name() << ": not knocked over";
   EXPECT_LE(o.fastest, o.speedLimit) << row.name() << ": fastest " << o.fastest << " at " << o.fastestAt
                                      << " s; the farthest body " << o.farthest << " from where it was made";
}

INSTANTIATE_TEST_SUITE_P(Knock, K2DPhysicsKnockTest, ::testing::ValuesIn(knockRows()), rowName<KnockRow>);

class K2DPhysicsHeavyLightTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<HeavyRow>
{
};

TEST_P(K2DPhysicsHeavyLightTest, TheLightBodyTakesTheChange)
{
   const HeavyRow& row = GetParam();
   const HeavyOutcome o = heavyIntoLight(row);
   ASSERT_TRUE(o.hit) << row.name() << ": the light body was never hit";
   EXPECT_LE(o.worstHeavy, 0.01f) << row.name() << ": the heavy body's speed strayed " << 100.0f * o.worstHeavy
                                  << " % from " << o.heavyRule;
   // A square meets the crate's face, along the line of the rule; a ball
   // meets its top corner, and the crate struck off its middle tips, so its
   // speed follows no one rule: it goes ahead of the ball, no faster than
   // the rule allows.
   if (!row.circle)
      EXPECT_NEAR(o.lightAfter, o.lightRule, 0.01f * o.lightRule)
         << row.name() << ": the light body's speed after the hit";
   else
   {
      EXPECT_GT(o.lightAfter, o.heavyRule) << row.name() << ": the light body did not go ahead of the ball";
      EXPECT_LE(o.lightAfter, 1.01f * o.lightRule) << row.name() << ": the light body's speed after the hit";
   }
   EXPECT_LE(o.offFloor, 0.01f) << row.name() << ": the heavy body off the floor";
   EXPECT_LE(o.fastest, o.speedLimit) << row.name();
}

INSTANTIATE_TEST_SUITE_P(HeavyLight, K2DPhysicsHeavyLightTest, ::testing::ValuesIn(heavyRows()), rowName<HeavyRow>);

class K2DPhysicsElasticTest : public K2DSceneGraphFixture, public ::testing::WithParamInterface<ElasticRow>
{
};

TEST_P(K2DPhysicsElasticTest, KeepsItsSpeedBetweenCloseWalls)
{
   const ElasticRow& row = GetParam();
   const ElasticOutcome o = elastic(row);
   EXPECT_FALSE(o.escaped) << row.name();
   EXPECT_LE(o.worstSpeed, 0.01f) << row.name() << ": speed off by up to " << 100.0f * o.worstSpeed << " %, "
                                  << o.endSpeed << " after 10 s";
}

INSTANTIATE_TEST_SUITE_P(Elastic, K2DPhysicsElasticTest, ::testing::ValuesIn(elasticRows()), rowName<ElasticRow>);
} // namespace

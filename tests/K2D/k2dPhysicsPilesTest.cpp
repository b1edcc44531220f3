// Bodies pressed against thin walls stay on their side: a box overlapping a
// ball that rests on a 4-thick wall pushes it back out, never through the
// wall, and piles of bodies stay inside pens of thin walls.

#include <gtest/gtest.h>

#include "k2dPhysicsScenarios.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
class K2DPhysicsPushTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsPushTest, BoxOverABallOnAThinWallLeavesTheBallOnItsSide)
{
   // The wall a floor and the wall a side wall (gravity toward it), with
   // the box ticked before the ball and after it.
   for (bool sideways : {false, true})
      for (bool boxFirst : {true, false})
         EXPECT_GT(k2dScenario::pushThroughThinWall(sideways, boxFirst), 0.0f)
            << (sideways ? "sideways" : "vertical") << (boxFirst ? ", box first" : ", ball first")
            << ": the ball's centre went behind the wall's face";
}

class K2DPhysicsPilesTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsPilesTest, HundredBodiesStayInAPenOfFourThickWalls)
{
   const k2dScenario::PileOutcome o = k2dScenario::pile(100, 200.0f, 4.0f, 60.0f);
   EXPECT_EQ(o.outside, 0u) << o.escaped << " of them out of the walls; " << o.everOutside
                            << " had their centre past an inner face at some tick";
}

// A CTest entry of its own: about a minute in the sanitizer build.
class K2DPhysicsThousandPileTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsThousandPileTest, ThousandBodiesStayInAPenOfTenThickWalls)
{
   const k2dScenario::PileOutcome o = k2dScenario::pile(1000, k2dScenario::pileSide(1000), 10.0f, 60.0f);
   EXPECT_EQ(o.outside, 0u) << o.escaped << " of them out of the walls; " << o.everOutside
                            << " had their centre past an inner face at some tick";
}
} // namespace

// Contacts keep energy right: fast bodies with restitution 1 stay inside a
// turned pen, RIGID balls there keep their mean speed, and a pile settles
// (its mechanical energy never rises, its bodies come to rest).

#include <gtest/gtest.h>

#include "k2dPhysicsScenarios.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
using namespace k2dScenario;

// Two minutes of fifty fast bodies: a CTest entry of its own.
class K2DPhysicsTurnedPenTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsTurnedPenTest, FastBodiesStayInAndKeepTheirSpeed)
{
   // BOUNCE squares in a pen turned 17 degrees.
   const PenOutcome squares = turnedPen(k2dPhysics::POLYGON, k2dPhysics::BOUNCE, 17.0f, 120.0f);
   EXPECT_EQ(squares.escaped, 0u) << "BOUNCE squares, pen turned 17 degrees";

   // RIGID round balls in a pen turned 45 degrees.
   const PenOutcome balls = turnedPen(k2dPhysics::CIRCLE, k2dPhysics::RIGID, 45.0f, 120.0f);
   EXPECT_EQ(balls.escaped, 0u) << "RIGID balls, pen turned 45 degrees";
   EXPECT_LE(balls.worstMeanSpeed, 0.02f) << "RIGID balls' mean speed; at the end "
                                          << balls.endMeanSpeed << " of the start";
}

// 500 bodies for 90 s: a CTest entry of its own.
class K2DPhysicsPileEnergyTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsPileEnergyTest, PileSettles)
{
   // Energy sampled every 10 s from 10 s on.
   const PileOutcome o = pile(500, pileSide(500), 100.0f, 90.0f, 10.0f);
   ASSERT_EQ(o.energy.size(), 9u);
   for (size_t i = 1; i < o.energy.size(); ++i)
      EXPECT_LE(o.energy[i], o.energy[i - 1] * 1.005) << "energy from " << 10 * i << " s to " << 10 * (i + 1) << " s";
   EXPECT_LT(o.fastest, 10.0f) << "fastest body at 90 s";
}
} // namespace

// A box sliding without friction along a floor keeps its speed: on one long
// block and on a row of 16-wide blocks (a floor of tiles), slow under light
// gravity and fast under strong gravity, it covers at least 98 % of its
// speed times the time and stays on the floor. A CLAMP box and a RIGID
// round ball, which always did, still do.

#include <gtest/gtest.h>

#include "k2dPhysicsScenarios.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
class K2DPhysicsSlidingTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsSlidingTest, RigidBoxWithoutFrictionSlidesItsWholeWay)
{
   const struct
   {
      F32 speed;
      F32 gravity;
   } rows[] = {{150.0f, 100.0f}, {400.0f, 900.0f}};
   const struct
   {
      k2dPhysics::eCollisionDetection shape;
      k2dPhysics::eCollisionResponse response;
      const char* name;
   } bodies[] = {{k2dPhysics::POLYGON, k2dPhysics::RIGID, "RIGID box"},
                 {k2dPhysics::POLYGON, k2dPhysics::CLAMP, "CLAMP box"},
                 {k2dPhysics::CIRCLE, k2dPhysics::RIGID, "RIGID ball"}};
   const F32 seconds = 5.0f;
   for (const auto& body : bodies)
      for (const auto& row : rows)
         for (bool blocks : {false, true})
         {
            const k2dScenario::SlideOutcome o =
               k2dScenario::slide(body.shape, body.response, row.speed, row.gravity, blocks, seconds);
            const std::string label = std::string(body.name) + " on " + (blocks ? "16-wide blocks" : "one block") +
                                      ", " + std::to_string((int)row.speed) + " units/s, gravity " +
                                      std::to_string((int)row.gravity);
            EXPECT_GE(o.travelled, 0.98f * row.speed * o.time) << label;
            EXPECT_LE(o.offFloor, 0.5f) << label;
         }
}
} // namespace

// Bodies made at one point come apart: 100 and 200 RIGID or CLAMP boxes
// made at the centre of a closed pen spread out over a few ticks and after
// 3 s no two overlap by more than 1 unit and none is outside the pen; made
// still without gravity, none falls asleep while it overlaps another (the
// position pass parts overlapping bodies without giving them speed, so a
// body being parted may read zero speed, but it does not stop for good).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "k2dPhysicsCrowd.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
// Four crowds of up to 200 bodies: a CTest entry of its own.
class K2DPhysicsCrowdTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsCrowdTest, BodiesMadeAtOnePointComeApartInsideThePen)
{
   for (U32 count : {100u, 200u})
      for (k2dPhysics::eCollisionResponse response : {k2dPhysics::RIGID, k2dPhysics::CLAMP})
      {
         const k2dCrowd::Outcome o = k2dCrowd::run(count, response, false);
         const std::string label = std::to_string(count) + " " + k2dPhysics::getCollisionResponseDescription(response) +
                                   " bodies made at one point, after 3 s";
         EXPECT_EQ(o.deepPairs, 0u) << label << ": pairs overlapping by more than 1 unit (deepest " << o.deepest
                                    << ", mean distance from the centre " << o.meanDistance << ")";
         EXPECT_EQ(o.outside, 0u) << label << ": bodies outside the pen";
      }
}

TEST_F(K2DPhysicsCrowdTest, BodiesMadeAtOnePointDoNotComeToRestOverlapping)
{
   // 5 x 5 boxes (restitution 0.3, friction 0.2) made still at the centre
   // of a closed 120 x 120 pen without gravity: they part along directions
   // of their own and stop once apart. No two sleeping bodies may overlap
   // by more than 1 % of their side at 1 s and at 5 s, and at 5 s no two
   // bodies at all; none is outside.
   const F32 side = 5.0f;
   const F32 allowed = 0.01f * side;
   for (U32 count : {80u, 200u})
      for (k2dPhysics::eCollisionResponse response : {k2dPhysics::RIGID, k2dPhysics::CLAMP})
      {
         const std::string label =
            std::to_string(count) + " " + k2dPhysics::getCollisionResponseDescription(response) + " bodies";
         k2dPhysicsWorld world;
         const k2dPen pen = world.pen(k2dVector(0.0f, 0.0f), 60.0f, 10.0f);
         const k2dMaterial material = {response, 0.3f, 0.2f};
         for (U32 i = 0; i < count; ++i)
            world.body(pen.centre, k2dVector(side, side), k2dPhysics::POLYGON, material);
         U32 done = 0;
         for (F32 seconds : {1.0f, 5.0f})
         {
            const U32 ticks = k2dPhysicsWorld::ticksFor(seconds);
            world.tick(ticks - done);
            done = ticks;
            U32 restingPairs = 0, pairs = 0;
            F32 deepest = 0.0f;
            const std::vector<k2dSceneObject*>& bodies = world.bodies;
            for (size_t i = 0; i < bodies.size(); ++i)
               for (size_t j = i + 1; j < bodies.size(); ++j)
               {
                  const F32 depth = k2dPhysicsWorld::overlap(bodies[i], bodies[j]);
                  if (depth <= allowed)
                     continue;
                  ++pairs;
                  deepest = std::max(deepest, depth);
                  restingPairs += bodies[i]->getParentPhysics().getAsleep() &&
                                        bodies[j]->getParentPhysics().getAsleep()
                                     ? 1u
                                     : 0u;
               }
            const std::string at = label + " at " + std::to_string((int)seconds) + " s";
            EXPECT_EQ(restingPairs, 0u) << at << ": pairs asleep overlapping (deepest of all " << deepest << ")";
            if (seconds >= 5.0f)
            {
               EXPECT_EQ(pairs, 0u) << at << ": pairs overlapping (deepest " << deepest << ")";
            }
            EXPECT_EQ(world.outside(pen), 0u) << at << ": bodies outside the pen";
         }
      }
}
} // namespace

// Bodies made at one point come apart: 100 and 200 RIGID or CLAMP boxes
// made at the centre of a closed pen spread out over a few ticks and after
// 3 s no two overlap by more than 1 unit and none is outside the pen.

#include <gtest/gtest.h>

#include <string>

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
} // namespace

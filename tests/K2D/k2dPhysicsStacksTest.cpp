// Stacked and resting bodies stay put: columns keep their order without
// sinking into each other or the floor, towers and a pyramid stand, a
// single box at rest does not creep, a body resting under strong gravity
// keeps its height, and a box with full restitution put at rest on a floor
// neither bounces up nor sinks in.

#include <gtest/gtest.h>

#include "k2dPhysicsScenarios.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
using namespace k2dScenario;

class K2DPhysicsStacksTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsStacksTest, ColumnsKeepTheirOrderWithoutSinking)
{
   // 16 balls of diameter 8 and 12 boxes of 10 x 10, RIGID, restitution
   // 0.2, friction 0.3, gravity 100, checked at every tick for 10 s.
   const struct
   {
      U32 count;
      bool circles;
   } rows[] = {{16, true}, {12, false}};
   for (const auto& row : rows)
   {
      const ColumnOutcome o = column(row.count, row.circles);
      const char* label = row.circles ? "16 balls" : "12 boxes";
      EXPECT_TRUE(o.orderKept) << label;
      EXPECT_LE(o.worstOverlap, 0.5f) << label;
      EXPECT_LE(o.worstSink, 0.5f) << label;
   }
}

TEST_F(K2DPhysicsStacksTest, TowersAndAPyramidStand)
{
   for (F32 x : {200.0f, 400.0f, 1600.0f})
      EXPECT_LE(tower(10, x, 60.0f).topStray, 0.5f) << "tower of 10 at x = " << x;
   EXPECT_LE(pyramid(400.0f, 60.0f).topStray, 0.5f) << "pyramid of 15";
}

TEST_F(K2DPhysicsStacksTest, SingleBoxAtRestDoesNotCreep)
{
   // At x = 200 and 1600 on the usual floor, and at five places on floors
   // whose corners lie elsewhere (where a box has been seen to creep).
   for (F32 x : {200.0f, 1600.0f})
   {
      const TowerOutcome o = tower(1, x, 30.0f);
      EXPECT_LE(o.worstStray, 0.05f) << "x = " << x;
      EXPECT_LE(o.worstTurn, 0.1f) << "x = " << x;
   }
   for (const FloorSpan& f : CreepFloors)
      for (F32 x : {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f})
      {
         const TowerOutcome o = tower(1, x, 30.0f, f);
         EXPECT_LE(o.worstStray, 0.05f) << "x = " << x << ", floor " << f.left << ".." << f.right << " deep " << f.depth;
         EXPECT_LE(o.worstTurn, 0.1f) << "x = " << x << ", floor " << f.left << ".." << f.right << " deep " << f.depth;
      }
}

TEST_F(K2DPhysicsStacksTest, BodyRestingUnderStrongGravityKeepsItsHeight)
{
   // Gravity 900: a 10 x 10 square and a circle of diameter 10, CLAMP, and
   // RIGID with restitution 0.
   const k2dMaterial materials[2] = {{k2dPhysics::CLAMP, 0.0f, 0.3f}, {k2dPhysics::RIGID, 0.0f, 0.3f}};
   for (const k2dMaterial& material : materials)
      for (k2dPhysics::eCollisionDetection detection : {k2dPhysics::POLYGON, k2dPhysics::CIRCLE})
      {
         const RestOutcome o = rest(k2dVector(10.0f, 10.0f), detection, material, 900.0f, 10.0f, 20.0f);
         EXPECT_LE(o.wander, 0.05f) << k2dPhysics::getCollisionResponseDescription(material.response) << " "
                                    << k2dPhysics::getCollisionDetectionDescription(detection);
      }
}

TEST_F(K2DPhysicsStacksTest, BoxWithFullRestitutionPutAtRestStaysAtRest)
{
   // A 28 x 30 square with restitution 1 on a 32-thick floor, for 30 s.
   for (k2dPhysics::eCollisionResponse response : {k2dPhysics::RIGID, k2dPhysics::BOUNCE})
      for (F32 g : {100.0f, 900.0f})
      {
         const RestOutcome o = rest(k2dVector(28.0f, 30.0f), k2dPhysics::POLYGON, {response, 1.0f, 0.3f}, g, 30.0f);
         const char* label = k2dPhysics::getCollisionResponseDescription(response);
         EXPECT_LE(o.highest, 0.05f) << label << ", gravity " << g;
         EXPECT_LE(o.deepest, 0.05f) << label << ", gravity " << g;
      }
}
} // namespace

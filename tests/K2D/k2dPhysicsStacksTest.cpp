// Stacked and resting bodies stay put: columns keep their order without
// sinking into each other or the floor, towers and a pyramid stand, a
// single box at rest does not creep, a body resting under strong gravity
// keeps its height, and a box with full restitution put at rest on a floor
// neither bounces up nor sinks in; stacks, staircases and a pyramid of
// crates come to rest and stay standing on a block, on tiles and on a row of
// blocks.

#include <gtest/gtest.h>

#include <string>

#include "k2dPhysicsScenarios.h"
#include "k2dTileTestSupport.h"

namespace
{
using namespace k2dScenario;

class K2DPhysicsStacksTest : public K2DTileFixture
{
protected:
   /// The floors crates stand on: one block, 16 x 16 tiles, 10-wide blocks.
   struct Floor
   {
      const char* name;
      FloorMaker make;
   };
   std::vector<Floor> floors()
   {
      return {{"one block", [](k2dPhysicsWorld& w, F32 x0, F32 x1, F32 top) { w.floor(x0, x1, top, 20.0f); }},
              {"16x16 tiles",
               [this](k2dPhysicsWorld& w, F32 x0, F32 x1, F32 top) {
                  solidTiles(w.scene, (U32)((x1 - x0) / 16.0f), 1, 16.0f, k2dVector(x0, top));
               }},
              {"10-wide blocks", [](k2dPhysicsWorld& w, F32 x0, F32 x1, F32 top) { w.floor(x0, x1, top, 10.0f, 10.0f); }}};
   }

   /// Every crate reads at rest from 3 s on, moves less than 0.01 between
   /// 3 and 10 s, and none turns more than a degree.
   static void expectStanding(const SettleOutcome& o, const std::string& label)
   {
      EXPECT_EQ(o.restless, 0u) << label;
      EXPECT_LT(o.drift, 0.01f) << label;
      EXPECT_LE(o.turn, 1.0f) << label;
   }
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

namespace
{
using namespace k2dScenario;

TEST_F(K2DPhysicsStacksTest, CrateStacksComeToRestAndStand)
{
   // Three high aligned, stepped 5 to the right and 6 to the left, and a
   // staircase of five (20 x 20 stepped by 3, 30 x 18 by 4), at x = 100 on a
   // floor from 0 to 192 (tile and block seams under the stacks).
   const k2dVector sizes[] = {{20.0f, 20.0f}, {30.0f, 18.0f}};
   for (const Floor& floor : floors())
      for (const k2dVector& size : sizes)
      {
         const struct
         {
            const char* name;
            U32 count;
            F32 step;
         } layouts[] = {{"aligned", 3, 0.0f},
                        {"stepped +5", 3, 5.0f},
                        {"stepped -6", 3, -6.0f},
                        {"staircase", 5, size.x == 20.0f ? 3.0f : 4.0f}};
         for (const auto& layout : layouts)
         {
            k2dPhysicsWorld world;
            floor.make(world, 0.0f, 192.0f, FloorTop);
            const std::vector<k2dSceneObject*> crates =
               crateStack(world, 100.0f, FloorTop, size, layout.count, layout.step);
            expectStanding(watchSettling(world, crates, 3.0f, 10.0f),
                           std::string(floor.name) + ", " + std::to_string((int)size.x) + "x" +
                              std::to_string((int)size.y) + ", " + layout.name);
         }
      }
}

TEST_F(K2DPhysicsStacksTest, OffCentreCrateOnACrateComesToRest)
{
   // 20 x 20 crates on one block, the upper one off-centre; the lower one
   // of its own mass or of mass 1000.
   for (F32 offset : {1.0f, 5.0f, 8.0f})
      for (F32 lowerMass : {0.0f, 1000.0f})
      {
         k2dPhysicsWorld world;
         world.floor(0.0f, 200.0f, FloorTop, 20.0f);
         std::vector<k2dSceneObject*> crates = crateStack(world, 100.0f, FloorTop, k2dVector(20.0f, 20.0f), 2, offset);
         if (lowerMass > 0.0f)
         {
            crates[0]->getParentPhysics().setAutoMassInertia(false);
            crates[0]->setMass(lowerMass);
            crates[0]->getParentPhysics().setInertialMoment(lowerMass * 800.0f / 12.0f);
         }
         expectStanding(watchSettling(world, crates, 3.0f, 10.0f),
                        "offset " + std::to_string(offset) + ", lower mass " + std::to_string(lowerMass));
      }
}

TEST_F(K2DPhysicsStacksTest, PyramidOfTenCratesComesToRest)
{
   k2dPhysicsWorld world;
   world.floor(0.0f, 200.0f, FloorTop, 20.0f);
   expectStanding(watchSettling(world, cratePyramid(world, 100.0f, FloorTop, 4), 3.0f, 10.0f), "pyramid of 10");
}
} // namespace

namespace
{
using namespace k2dScenario;

TEST_F(K2DPhysicsStacksTest, ASleepingStackWakesWhenDisturbed)
{
   // Two 20 x 20 crates at rest on a block for 2 s, then disturbed: the
   // floor goes, a script sets the lower crate moving or moves it from under
   // the upper one: within half a second the crate named moves by more than
   // a unit. A crate falling on the stack comes to rest on it, and the three
   // read at rest again within 2 s.
   enum Disturbance
   {
      FloorGoes,
      LowerSetMoving,
      LowerMovedAway,
      CrateFallsOn
   };
   const struct
   {
      const char* name;
      Disturbance what;
      U32 watched;   ///< 0 the lower crate, 1 the upper
   } rows[] = {{"the floor goes", FloorGoes, 1},
               {"the lower crate set moving", LowerSetMoving, 0},
               {"the lower crate moved away", LowerMovedAway, 1},
               {"a crate falls on it", CrateFallsOn, 1}};
   for (const auto& row : rows)
   {
      k2dPhysicsWorld world;
      k2dSceneObject* floor = world.wall(k2dVector(100.0f, FloorTop + 10.0f), k2dVector(200.0f, 20.0f));
      const std::vector<k2dSceneObject*> crates = crateStack(world, 100.0f, FloorTop, k2dVector(20.0f, 20.0f), 2, 3.0f);
      world.tick(k2dPhysicsWorld::ticksFor(2.0f));
      EXPECT_TRUE(crates[0]->getAtRest() && crates[1]->getAtRest()) << row.name;
      const k2dVector before = k2dPhysicsWorld::position(crates[row.watched]);
      switch (row.what)
      {
      case FloorGoes:
         floor->deleteObject();
         break;
      case LowerSetMoving:
         crates[0]->setLinearVelocity(k2dVector(60.0f, 0.0f));
         break;
      case LowerMovedAway:
         crates[0]->setPosition(k2dVector(160.0f, k2dPhysicsWorld::position(crates[0]).y));
         break;
      case CrateFallsOn:
         world.crate(k2dVector(103.0f, FloorTop - 80.0f), k2dVector(20.0f, 20.0f))->setLinearVelocity(k2dVector(0.0f, 300.0f));
         break;
      }
      if (row.what == CrateFallsOn)
      {
         world.tick(k2dPhysicsWorld::ticksFor(2.0f));
         for (const k2dSceneObject* b : world.bodies)
            EXPECT_TRUE(b->getAtRest()) << row.name;
         EXPECT_NEAR(k2dPhysicsWorld::lowest(world.bodies.back()), k2dPhysicsWorld::position(crates[1]).y - 10.0f, 0.01f)
            << row.name;
         continue;
      }
      F32 most = 0.0f;
      for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(0.5f); ++t)
      {
         world.tick();
         most = std::max(most, (k2dPhysicsWorld::position(crates[row.watched]) - before).len());
      }
      EXPECT_GT(most, 1.0f) << row.name;
   }
}
} // namespace

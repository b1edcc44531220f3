// Bodies resting on others: a box at rest under another reads no speed, a
// box lying on a moving platform rides along with it, and a stack pulled off
// its floor falls as one (boxes 10 x 10, RIGID, restitution 0); a heavy lift
// moving sideways, sinking or rising carries one or two crates without
// slowing down. (y grows downwards.)

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "k2dPhysicsWorld.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
const F32 FloorTop = 500.0f;

class K2DPhysicsCarryTest : public K2DSceneGraphFixture
{
};

TEST_F(K2DPhysicsCarryTest, ABoxUnderAnotherReadsNoSpeedAtRest)
{
   const struct
   {
      const char* name;
      k2dVector upperSize;
      F32 upperMass;   ///< 0: from its size
   } rows[] = {{"two boxes", {10.0f, 10.0f}, 0.0f},
               {"under a 1e6-mass box", {10.0f, 10.0f}, 1e6f},
               {"under a 5000x5000 box", {5000.0f, 5000.0f}, 0.0f}};
   const k2dMaterial material = {k2dPhysics::RIGID, 0.0f, 0.3f};
   for (const auto& row : rows)
   {
      k2dPhysicsWorld world(900.0f);
      world.floor(-3000.0f, 3000.0f, FloorTop, 20.0f);
      // Dropped together from 20 above the floor, the upper 0.01 above the lower.
      const F32 lowerY = FloorTop - 20.0f - 5.0f;
      k2dSceneObject* lower =
         world.body(k2dVector(0.0f, lowerY), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
      k2dSceneObject* upper = world.body(k2dVector(0.0f, lowerY - 5.0f - 0.01f - row.upperSize.y * 0.5f),
                                         row.upperSize, k2dPhysics::POLYGON, material);
      if (row.upperMass > 0.0f)
      {
         upper->getParentPhysics().setAutoMassInertia(false);
         upper->getParentPhysics().setMass(row.upperMass);
      }
      world.tick(k2dPhysicsWorld::ticksFor(2.0f));
      const k2dVector v = k2dPhysicsWorld::velocity(lower);
      EXPECT_EQ(v.x, 0.0f) << row.name;
      EXPECT_EQ(v.y, 0.0f) << row.name;
      EXPECT_TRUE(lower->getAtRest()) << row.name;
      EXPECT_NEAR(k2dPhysicsWorld::lowest(lower), FloorTop, 0.05f) << row.name;
   }
}

TEST_F(K2DPhysicsCarryTest, ABoxRidesAMovingPlatform)
{
   const struct
   {
      F32 speed;
      F32 share;   ///< of the platform's way the box travels at least
   } rows[] = {{30.0f, 0.95f}, {50.0f, 0.95f}, {80.0f, 0.93f}};
   for (const auto& row : rows)
   {
      // No scene gravity: the box has its own (900 down); the platform,
      // 60 x 10 and of mass 1e5, floats and is set moving sideways.
      k2dPhysicsWorld world;
      const k2dMaterial material = {k2dPhysics::RIGID, 0.0f, 0.5f};
      k2dSceneObject* platform =
         world.body(k2dVector(0.0f, FloorTop + 5.0f), k2dVector(60.0f, 10.0f), k2dPhysics::POLYGON, material);
      platform->getParentPhysics().setAutoMassInertia(false);
      platform->getParentPhysics().setMass(1e5f);
      platform->getParentPhysics().setInertialMoment(1e5f * (3600.0f + 100.0f) / 12.0f);
      k2dSceneObject* box =
         world.body(k2dVector(0.0f, FloorTop - 5.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
      box->setConstantForce(k2dVector(0.0f, 900.0f), true);
      world.tick(k2dPhysicsWorld::ticksFor(0.5f));
      platform->setLinearVelocity(k2dVector(row.speed, 0.0f));
      const k2dVector platformStart = k2dPhysicsWorld::position(platform);
      const k2dVector boxStart = k2dPhysicsWorld::position(box);
      const std::string label = "platform at " + std::to_string((int)row.speed);
      F32 worstOff = 0.0f, worstAside = 0.0f;
      for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(2.0f); ++t)
      {
         world.tick();
         // The box's bottom on the platform's top, the box over the platform.
         const F32 top = k2dPhysicsWorld::position(platform).y - 5.0f;
         worstOff = std::max(worstOff, std::fabs(k2dPhysicsWorld::lowest(box) - top));
         worstAside = std::max(worstAside, std::fabs(k2dPhysicsWorld::position(box).x -
                                                     k2dPhysicsWorld::position(platform).x));
      }
      EXPECT_LE(worstAside, 30.0f) << label;
      const F32 platformWay = k2dPhysicsWorld::position(platform).x - platformStart.x;
      const F32 boxWay = k2dPhysicsWorld::position(box).x - boxStart.x;
      EXPECT_GT(platformWay, 0.9f * row.speed * 2.0f) << label;
      EXPECT_GE(boxWay, row.share * platformWay) << label;
      EXPECT_LE(worstOff, 0.1f) << label;
   }
}

TEST_F(K2DPhysicsCarryTest, AStackPulledOffItsFloorFallsTogether)
{
   for (bool bottomFirst : {true, false})
   {
      k2dPhysicsWorld world(900.0f);
      world.floor(-500.0f, 500.0f, FloorTop, 20.0f);
      const k2dMaterial material = {k2dPhysics::RIGID, 0.0f, 0.5f};
      std::vector<k2dSceneObject*> stack(3);
      for (U32 i = 0; i < 3; ++i)
      {
         const U32 level = bottomFirst ? i : 2 - i;
         stack[level] = world.body(k2dVector(0.0f, FloorTop - 5.0f - 10.0f * level), k2dVector(10.0f, 10.0f),
                                   k2dPhysics::POLYGON, material);
      }
      world.tick(k2dPhysicsWorld::ticksFor(1.0f));
      world.scene->setConstantForce(k2dVector(0.0f, -900.0f), true);
      const std::string label = bottomFirst ? "made bottom first" : "made top first";
      F32 worst = 0.0f;
      U32 worstTick = 0;
      for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.0f); ++t)
      {
         world.tick();
         const k2dVector bottom = k2dPhysicsWorld::velocity(stack[0]);
         for (U32 level = 1; level < 3; ++level)
         {
            const F32 apart = (k2dPhysicsWorld::velocity(stack[level]) - bottom).len();
            if (apart > worst)
            {
               worst = apart;
               worstTick = t;
            }
         }
         if (t == 0)
         {
            EXPECT_NEAR(bottom.y, -900.0f * k2dPhysicsWorld::Tick, 0.01f) << label;
         }
      }
      EXPECT_LE(worst, 0.01f) << label << ", tick " << worstTick;
      // Still one on another, as bodies falling together are.
      for (U32 level = 1; level < 3; ++level)
         EXPECT_NEAR(k2dPhysicsWorld::position(stack[level - 1]).y - k2dPhysicsWorld::position(stack[level]).y, 10.0f,
                     0.05f)
            << label << ", level " << level;
   }
}

/// What a lift's ride measured.
struct LiftOutcome
{
   F32 worstSpeed = 0.0f;   ///< most a crate's velocity differed from the lift's, over the lift's speed
   F32 worstGap = 0.0f;     ///< farthest a gap (crate on lift, crate on crate) was from touching
   F32 way = 0.0f;          ///< how far the lift went over the second watched
};

/// A lift (200 x 10, RIGID, mass 1e5, no weight of its own) with `crates`
/// 20 x 20 crates stacked on it, still for half a second and then given the
/// velocity at every tick; watched from 1 s after it starts for a second.
LiftOutcome ride(const k2dVector& velocity, U32 crates)
{
   k2dPhysicsWorld world;
   k2dSceneObject* lift = world.body(k2dVector(0.0f, FloorTop + 5.0f), k2dVector(200.0f, 10.0f), k2dPhysics::POLYGON,
                                     k2dCrateMaterial);
   k2dPhysics& body = lift->getParentPhysics();
   body.setAutoMassInertia(false);
   body.setMass(1e5f);
   body.setInertialMoment(1e5f * (40000.0f + 100.0f) / 12.0f);
   std::vector<k2dSceneObject*> stack;
   for (U32 i = 0; i < crates; ++i)
      stack.push_back(world.crate(k2dVector(0.0f, FloorTop - 0.001f * (F32)(i + 1) - 20.0f * (0.5f + (F32)i)),
                                  k2dVector(20.0f, 20.0f)));
   auto drive = [&](const k2dVector& v, U32 ticks) {
      for (U32 t = 0; t < ticks; ++t)
      {
         lift->setLinearVelocity(v);
         world.tick();
      }
   };
   drive(k2dVector(0.0f, 0.0f), k2dPhysicsWorld::ticksFor(0.5f));
   drive(velocity, k2dPhysicsWorld::ticksFor(1.0f));
   LiftOutcome o;
   const F32 start = k2dDot(k2dPhysicsWorld::position(lift), velocity);
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.0f); ++t)
   {
      drive(velocity, 1);
      const F32 top = k2dPhysicsWorld::position(lift).y - 5.0f;
      for (U32 i = 0; i < crates; ++i)
      {
         const F32 under = i == 0 ? top : k2dPhysicsWorld::position(stack[i - 1]).y - 10.0f;
         o.worstGap = std::max(o.worstGap, std::fabs(under - k2dPhysicsWorld::lowest(stack[i])));
         o.worstSpeed =
            std::max(o.worstSpeed, (k2dPhysicsWorld::velocity(stack[i]) - velocity).len() / velocity.len());
      }
   }
   o.way = (k2dDot(k2dPhysicsWorld::position(lift), velocity) - start) / velocity.len();
   return o;
}

TEST_F(K2DPhysicsCarryTest, ALiftCarriesItsCrates)
{
   // Sideways, sideways while sinking, and rising: from a second after it
   // starts the crates keep its velocity within 1 % and lie on it, and it
   // goes as far as without them.
   const struct
   {
      k2dVector velocity;
      U32 crates;
   } rows[] = {{{-40.0f, 0.0f}, 1},  {{-40.0f, 0.0f}, 2},   {{-40.0f, 10.0f}, 1}, {{-40.0f, 10.0f}, 2},
               {{-40.0f, 40.0f}, 1}, {{0.0f, -40.0f}, 1},   {{0.0f, -40.0f}, 2},  {{0.0f, -120.0f}, 1},
               {{0.0f, -120.0f}, 2}, {{-40.0f, -40.0f}, 1}};
   for (const auto& row : rows)
   {
      const k2dVector& v = row.velocity;
      const F32 empty = ride(v, 0).way;
      const std::string label = "lift at (" + std::to_string((int)v.x) + ", " + std::to_string((int)v.y) + "), " +
                                std::to_string(row.crates) + " crate(s)";
      const LiftOutcome o = ride(v, row.crates);
      EXPECT_LE(o.worstSpeed, 0.01f) << label;
      EXPECT_LE(o.worstGap, 0.01f) << label;
      EXPECT_NEAR(o.way, empty, 0.01f * empty) << label;
   }
}
} // namespace

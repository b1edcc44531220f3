// Floors made of pieces act as one floor: a box landing flat across the seam
// of two blocks or two tiles lands flat and stays on top, a crate dropped
// turned across the seam of two blocks or of a block and tiles comes to rest
// lying flat, a crate lying across a joint stays put, a square ball with
// full restitution bounces off a tile seam as off a tile's middle, and a box
// without friction slides along a layer of tiles as along a row of blocks.
// (Gravity 900 along +y; a floor's top is its smallest y.)

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "k2dPhysicsScenarios.h"
#include "k2dTileTestSupport.h"

namespace
{
const F32 FloorTop = 500.0f;
const F32 Tile = 32.0f;

class K2DPhysicsSeamsTest : public K2DTileFixture
{
protected:
   /// A layer of 32 x 32 tiles with collision, `columns` by `rows`, its top
   /// left corner at `topLeft`, in the world's scene.
   k2dTileLayer* tiles(k2dPhysicsWorld& world, U32 columns, U32 rows, const k2dVector& topLeft)
   {
      return solidTiles(world.scene, columns, rows, Tile, topLeft);
   }

   /// A floor whose top is at FloorTop from x0 to x0 + columns x 32: blocks
   /// (32 x 32, immovable, receive only) or one layer of tiles.
   void floor(k2dPhysicsWorld& world, bool ofTiles, F32 x0, U32 columns)
   {
      if (ofTiles)
         tiles(world, columns, 1, k2dVector(x0, FloorTop));
      else
         world.floor(x0, x0 + columns * Tile, FloorTop, Tile, Tile);
   }

   /// A floor whose top is at FloorTop with its seam at x: a 32 x 32 block
   /// left of it, and a block or a tile right of it.
   void seam(k2dPhysicsWorld& world, F32 x, bool tileRight)
   {
      world.floor(x - Tile, x, FloorTop, Tile, Tile);
      if (tileRight)
         tiles(world, 1, 1, k2dVector(x, FloorTop));
      else
         world.floor(x, x + Tile, FloorTop, Tile, Tile);
   }

   /// The rotation's distance from flat (0 modulo 360), in degrees.
   static F32 tilt(const k2dSceneObject* b)
   {
      F32 r = std::fmod(k2dPhysicsWorld::physics(b).getRotation(), 360.0f);
      if (r < 0.0f)
         r += 360.0f;
      return std::min(r, 360.0f - r);
   }
};

TEST_F(K2DPhysicsSeamsTest, BoxesLandFlatAcrossASeam)
{
   const F32 offsets[] = {0.0f, 0.004f, 1.0f, -3.0f};
   const k2dVector sizes[] = {{10.0f, 10.0f}, {16.0f, 24.0f}};
   const F32 frictions[] = {0.0f, 0.3f};
   for (bool ofTiles : {false, true})
      for (const k2dVector& size : sizes)
         for (F32 friction : frictions)
            for (F32 offset : offsets)
            {
               k2dPhysicsWorld world(900.0f);
               // Two pieces, the seam at x = 200.
               const F32 seam = 200.0f;
               floor(world, ofTiles, seam - Tile, 2);
               const k2dMaterial material = {k2dPhysics::RIGID, 0.0f, friction};
               k2dSceneObject* b = world.body(k2dVector(seam + offset, FloorTop - 80.0f - size.y * 0.5f), size,
                                              k2dPhysics::POLYGON, material);
               const std::string label = std::string(ofTiles ? "tiles" : "blocks") + ", " +
                                         std::to_string((int)size.x) + "x" + std::to_string((int)size.y) +
                                         ", friction " + std::to_string(friction) + ", offset " +
                                         std::to_string(offset);
               F32 deepest = 0.0f;
               for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(3.0f); ++t)
               {
                  world.tick();
                  deepest = std::max(deepest, k2dPhysicsWorld::lowest(b) - FloorTop);
               }
               EXPECT_LE(tilt(b), 1.0f) << label;
               EXPECT_LE(deepest, 0.05f) << label;
               EXPECT_TRUE(b->getAtRest()) << label << " velocity " << k2dPhysicsWorld::velocity(b).x << ", "
                                           << k2dPhysicsWorld::velocity(b).y << " spin "
                                           << k2dPhysicsWorld::physics(b).getGrossAngularVelocity();
            }
}

TEST_F(K2DPhysicsSeamsTest, TurnedCratesComeToRestFlatAcrossASeam)
{
   // Turned 10, 30 or 45 degrees, the centre 3 right of the seam and the
   // lowest corner 35 above the floor: flat and at rest by 3 s, and still
   // at rest to 5 s. (A square turned exactly 45 degrees lands on the corner
   // right under its centre and stays balanced there, as it would: it is
   // turned 44.)
   const k2dVector sizes[] = {{30.0f, 18.0f}, {20.0f, 20.0f}};
   for (bool tileRight : {false, true})
      for (const k2dVector& size : sizes)
         for (F32 angle : {10.0f, 30.0f, size.x == size.y ? 44.0f : 45.0f})
         {
            k2dPhysicsWorld world;
            const F32 x = 200.0f;
            seam(world, x, tileRight);
            k2dSceneObject* c = world.crate(k2dVector(x + 3.0f, 0.0f), size, angle);
            c->setPosition(k2dVector(x + 3.0f, FloorTop - 35.0f - (k2dPhysicsWorld::lowest(c) - 0.0f)));
            const std::string label = std::string(tileRight ? "block and tile" : "two blocks") + ", " +
                                      std::to_string((int)size.x) + "x" + std::to_string((int)size.y) + ", " +
                                      std::to_string((int)angle) + " degrees";
            const k2dScenario::SettleOutcome o = k2dScenario::watchSettling(world, {c}, 3.0f, 5.0f);
            EXPECT_LE(o.squareOff, 0.1f) << label;
            EXPECT_EQ(o.restless, 0u) << label;
         }
}

TEST_F(K2DPhysicsSeamsTest, CrateLyingAcrossAJointStaysPut)
{
   // A 20 x 20 crate lying on two blocks (and on a block and a tile), the
   // joint 1 to 19 from its left edge, for a minute.
   for (bool tileRight : {false, true})
      for (int offset = 1; offset <= 19; ++offset)
      {
         k2dPhysicsWorld world;
         const F32 x = 200.0f;
         seam(world, x, tileRight);
         k2dSceneObject* c = world.crate(k2dVector(x - (F32)offset + 10.0f, FloorTop - 10.001f), k2dVector(20.0f, 20.0f));
         const k2dVector start = k2dPhysicsWorld::position(c);
         world.tick(k2dPhysicsWorld::ticksFor(60.0f));
         EXPECT_LT((k2dPhysicsWorld::position(c) - start).len(), 0.01f)
            << (tileRight ? "block and tile" : "two blocks") << ", joint " << offset << " from the edge";
      }
}

TEST_F(K2DPhysicsSeamsTest, SquareBallBouncesOffATileSeamWhole)
{
   // A 10 x 10 RIGID square, restitution 1, friction 0, no gravity, falling
   // straight onto a layer of tiles: over the seam as over a tile's middle.
   for (F32 speed : {300.0f, 1000.0f, 3000.0f})
      for (F32 x : {200.0f, 216.0f})
      {
         k2dPhysicsWorld world;
         tiles(world, 4, 1, k2dVector(200.0f - 2.0f * Tile, FloorTop));
         const k2dMaterial material = {k2dPhysics::RIGID, 1.0f, 0.0f};
         k2dSceneObject* ball =
            world.body(k2dVector(x, FloorTop - 40.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
         ball->setLinearVelocity(k2dVector(0.0f, speed));
         const std::string label =
            std::to_string((int)speed) + " units/s, " + (x == 200.0f ? "over the seam" : "over a tile's middle");
         for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(0.5f) && k2dPhysicsWorld::velocity(ball).y > 0.0f; ++t)
            world.tick();
         world.tick();
         const k2dVector v = k2dPhysicsWorld::velocity(ball);
         EXPECT_NEAR(v.len(), speed, 0.01f * speed) << label;
         EXPECT_LT(v.y, 0.0f) << label;
         EXPECT_LT(std::fabs(k2dPhysicsWorld::physics(ball).getGrossAngularVelocity()), 0.01f) << label;
         EXPECT_LE(tilt(ball), 0.01f) << label;
      }
}

TEST_F(K2DPhysicsSeamsTest, BoxWithoutFrictionSlidesAlongTiles)
{
   const k2dVector sizes[] = {{16.0f, 24.0f}, {32.0f, 32.0f}, {10.0f, 10.0f}};
   const F32 speed = 200.0f;
   const F32 seconds = 5.0f;
   for (bool ofTiles : {true, false})
      for (const k2dVector& size : sizes)
      {
         k2dPhysicsWorld world(900.0f);
         floor(world, ofTiles, 0.0f, 60);
         const k2dMaterial material = {k2dPhysics::RIGID, 0.0f, 0.0f};
         const F32 x0 = 100.0f;
         k2dSceneObject* b =
            world.body(k2dVector(x0, FloorTop - size.y * 0.5f), size, k2dPhysics::POLYGON, material);
         b->setLinearVelocity(k2dVector(speed, 0.0f));
         const std::string label = std::string(ofTiles ? "tiles" : "blocks") + ", " + std::to_string((int)size.x) +
                                   "x" + std::to_string((int)size.y);
         F32 slowest = speed;
         U32 slowestTick = 0;
         const U32 ticks = k2dPhysicsWorld::ticksFor(seconds);
         for (U32 t = 0; t < ticks; ++t)
         {
            const F32 before = k2dPhysicsWorld::position(b).x;
            world.tick();
            const F32 moved = (k2dPhysicsWorld::position(b).x - before) / k2dPhysicsWorld::Tick;
            if (moved < slowest)
            {
               slowest = moved;
               slowestTick = t;
            }
         }
         EXPECT_GE(k2dPhysicsWorld::position(b).x - x0, 0.98f * speed * ticks * k2dPhysicsWorld::Tick) << label;
         EXPECT_GE(slowest, 0.9f * speed) << label << " at tick " << slowestTick;
      }
}
} // namespace

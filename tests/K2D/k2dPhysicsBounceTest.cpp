// Bounces under gravity keep the height they should: a ball with
// restitution 1 dropped onto a floor comes back to the height it fell from
// on every bounce, and one with restitution 0.5 loses three quarters of its
// height on the first bounce and comes to rest within seconds. CIRCLE and
// POLYGON (a square ball), BOUNCE and RIGID, light and strong gravity, on a
// floor block and on a floor of tiles (over a tile's middle).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "k2dPhysicsWorld.h"
#include "k2dTileTestSupport.h"

namespace
{
const F32 FloorTop = 1000.0f;

struct DropOutcome
{
   std::vector<F32> apexes;   ///< height of the lowest point above the floor's top at each apex
   S32 restTick = -1;         ///< the first tick from which on the body was at rest to the end (-1: never)
};

/// A floor of 63 32 x 32 tiles with collision from x = -8 on, its top at
/// FloorTop (x = 1000 is the middle of a tile).
void tileFloor(k2dPhysicsWorld& world)
{
   k2dTileLayer* layer =
      dynamic_cast<k2dTileLayer*>(Sim::findObject(world.scene->getGlobalTileMap()->createTileLayer(63, 1, 32.0f, 32.0f)));
   ASSERT_NE(layer, nullptr);
   const k2dVector size(63.0f * 32.0f, 32.0f);
   layer->setSize(size);
   layer->setPosition(k2dVector(-8.0f, FloorTop) + size * 0.5f);
   layer->updateSpatialConfig(true);
   for (U32 x = 0; x < 63; ++x)
   {
      ASSERT_TRUE(layer->setStaticTile(x, 0, "pairMap", 0));
      layer->setTileCollisionActive(x, 0, true);
   }
   layer->setCollisionActive(false, true);
}

/// A 10 x 10 ball (friction 0.3) whose lowest point starts `drop` above a
/// 32-deep floor (one block, or tiles), let fall under gravity g for
/// `seconds`.
DropOutcome drop(k2dPhysics::eCollisionDetection shape, k2dPhysics::eCollisionResponse response, F32 restitution,
                 F32 drop, F32 g, F32 seconds, bool tiles)
{
   k2dPhysicsWorld world(g);
   if (tiles)
      tileFloor(world);
   else
      world.floor(0.0f, 2000.0f, FloorTop, 32.0f);
   const k2dMaterial material = {response, restitution, 0.3f};
   k2dSceneObject* ball = world.body(k2dVector(1000.0f, FloorTop - drop - 5.0f), k2dVector(10.0f, 10.0f), shape, material);
   DropOutcome o;
   bool rising = false;
   F32 highest = 0.0f;
   const U32 ticks = k2dPhysicsWorld::ticksFor(seconds);
   for (U32 t = 1; t <= ticks; ++t)
   {
      world.tick();
      const F32 height = FloorTop - k2dPhysicsWorld::lowest(ball);
      const F32 vy = k2dPhysicsWorld::velocity(ball).y;
      if (vy < 0.0f)
      {
         highest = rising ? std::max(highest, height) : height;
         rising = true;
      }
      else if (rising)
      {
         o.apexes.push_back(std::max(highest, height));
         rising = false;
      }
      if (!ball->getAtRest())
         o.restTick = -1;
      else if (o.restTick < 0)
         o.restTick = (S32)t;
   }
   return o;
}

std::string label(k2dPhysics::eCollisionDetection shape, k2dPhysics::eCollisionResponse response, F32 drop, F32 g,
                  bool tiles)
{
   return std::string(k2dPhysics::getCollisionDetectionDescription(shape)) + " " +
          k2dPhysics::getCollisionResponseDescription(response) + " dropped " + std::to_string((int)drop) +
          " under gravity " + std::to_string((int)g) + (tiles ? " onto tiles" : " onto a block");
}

// The tile fixture gives the tiles their image map.
class K2DPhysicsBounceTest : public K2DTileFixture
{
};

TEST_F(K2DPhysicsBounceTest, FullRestitutionKeepsTheDropHeight)
{
   const struct
   {
      F32 drop;
      F32 gravity;
   } rows[] = {{200.0f, 100.0f}, {50.0f, 900.0f}};
   for (const auto& row : rows)
      for (k2dPhysics::eCollisionDetection shape : {k2dPhysics::CIRCLE, k2dPhysics::POLYGON})
         for (k2dPhysics::eCollisionResponse response : {k2dPhysics::BOUNCE, k2dPhysics::RIGID})
            for (bool tiles : {false, true})
            {
               const std::string what = label(shape, response, row.drop, row.gravity, tiles) + ", restitution 1";
               const DropOutcome o = drop(shape, response, 1.0f, row.drop, row.gravity, 60.0f, tiles);
               // Some 15 bounces a minute at gravity 100, 90 at 900.
               EXPECT_GE(o.apexes.size(), 10u) << what;
               U32 wrong = 0;
               for (size_t i = 0; i < o.apexes.size(); ++i)
                  if (std::fabs(o.apexes[i] - row.drop) > 0.02f * row.drop && wrong++ < 3)
                     ADD_FAILURE() << what << ": apex " << i + 1 << " of " << o.apexes.size() << " at " << o.apexes[i];
            }
}

TEST_F(K2DPhysicsBounceTest, HalfRestitutionLosesThreeQuartersAndComesToRest)
{
   for (F32 g = 100.0f; g <= 1000.0f; g += 100.0f)
      for (k2dPhysics::eCollisionDetection shape : {k2dPhysics::CIRCLE, k2dPhysics::POLYGON})
         for (k2dPhysics::eCollisionResponse response : {k2dPhysics::BOUNCE, k2dPhysics::RIGID})
            for (bool tiles : {false, true})
            {
               const std::string what = label(shape, response, 200.0f, g, tiles) + ", restitution 0.5";
               // Run 2 s past the 10 s: at rest by then, and staying so.
               const DropOutcome o = drop(shape, response, 0.5f, 200.0f, g, 12.0f, tiles);
               ASSERT_FALSE(o.apexes.empty()) << what;
               EXPECT_GE(o.apexes[0], 0.22f * 200.0f) << what << ": first apex";
               EXPECT_LE(o.apexes[0], 0.28f * 200.0f) << what << ": first apex";
               EXPECT_TRUE(o.restTick >= 0 && o.restTick <= (S32)k2dPhysicsWorld::ticksFor(10.0f))
                  << what << ": at rest (for good) from tick " << o.restTick << " on (" << o.apexes.size() << " apexes)";
            }
}
} // namespace

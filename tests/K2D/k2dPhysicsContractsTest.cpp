// What the stepping loop promises a game whatever lies in a body's way, on
// the scene tick: a trigger lying against a wall never opens it (a sprite
// wall or a tile layer, and the README's floor of tiles with a coin lying on
// it); a body lying on a floor is reported at least once every two ticks
// whatever its response, and a CUSTOM body pressing on a wall keeps the
// velocity its script gave it, stays at the contact and is reported every
// tick; an immovable body with a velocity is never moved by what it meets;
// a round ball without friction leaves a wall without spin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "K2D/k2dTrigger.h"
#include "k2dPhysicsWorld.h"
#include "k2dTileTestSupport.h"

namespace
{
class K2DPhysicsContractsTest : public K2DTileFixture
{
protected:
   void SetUp() override
   {
      K2DTileFixture::SetUp();
      Con::setVariable("$contractCalls", "0");
      Con::setVariable("$contractTrigger", "");
      Con::evaluate("function ContractBody::onCollision(%this, %a, %b, %c, %d, %e, %f, %g)"
                    "{ $contractCalls++; }");
      Con::evaluate("function ContractTrigger::onEnter(%this, %other) { $contractTrigger = $contractTrigger @ \"E\"; }");
      Con::evaluate("function ContractTrigger::onLeave(%this, %other) { $contractTrigger = $contractTrigger @ \"L\"; }");
   }

   void TearDown() override
   {
      Con::evaluate("function ContractBody::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {}");
      Con::evaluate("function ContractTrigger::onEnter(%this, %other) {}");
      Con::evaluate("function ContractTrigger::onLeave(%this, %other) {}");
      K2DTileFixture::TearDown();
   }

   static U32 calls() { return (U32)Con::getIntVariable("$contractCalls"); }

   /// Hands the object's script collisions to the counting callback.
   static void countCollisions(k2dSceneObject* object)
   {
      object->setClassNamespace("ContractBody");
      object->linkNamespaces();
      object->mCollisionCallback = true;
   }

   /// A trigger that logs its enters and leaves.
   static k2dTrigger* trigger(k2dSceneGraph* scene, const k2dVector& centre, const k2dVector& size)
   {
      k2dTrigger* t = new k2dTrigger;
      t->registerObject();
      scene->addToScene(t, false);
      t->setPosition(centre);
      t->setSize(size);
      t->setClassNamespace("ContractTrigger");
      t->linkNamespaces();
      t->updateSpatialConfig(true);
      return t;
   }

   /// An immovable tile layer of countX x countY tiles that only receives,
   /// its top-left corner at topLeft, every tile colliding.
   static k2dTileLayer* tileWall(k2dSceneGraph* scene, const k2dVector& topLeft, U32 countX, U32 countY,
                                 const k2dVector& tile)
   {
      k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(
         Sim::findObject(scene->getGlobalTileMap()->createTileLayer(countX, countY, tile.x, tile.y)));
      EXPECT_NE(layer, nullptr);
      if (!layer)
         return nullptr;
      const k2dVector size(tile.x * (F32)countX, tile.y * (F32)countY);
      layer->setSize(size);
      layer->setPosition(topLeft + size * 0.5f);
      for (U32 x = 0; x < countX; ++x)
         for (U32 y = 0; y < countY; ++y)
         {
            EXPECT_TRUE(layer->setStaticTile(x, y, "pairMap", 0));
            layer->setTileCollisionActive(x, y, true);
         }
      layer->setCollisionActive(false, true);
      layer->updateSpatialConfig(true);
      return layer;
   }
};

//------------------------------------------------------------------ triggers

TEST_F(K2DPhysicsContractsTest, TriggerLyingAgainstAWallNeverOpensIt)
{
   // A 10x10 RIGID ball (restitution 1, send only) thrown straight at a
   // 10-thick wall whose face is at y = 0; a 20-thick trigger lies in front
   // of the face at the gap. With the trigger or without, the ball comes
   // back, never more than 0.05 inside the wall.
   const F32 gaps[] = {0.0f, 5.0f, 30.0f};
   const F32 speeds[] = {200.0f, 600.0f, 4000.0f};
   const k2dPhysics::eCollisionDetection shapes[] = {k2dPhysics::CIRCLE, k2dPhysics::POLYGON};
   const k2dMaterial ballMaterial = {k2dPhysics::RIGID, 1.0f, 0.3f};
   for (bool tiles : {false, true})
      for (bool withTrigger : {true, false})
         for (k2dPhysics::eCollisionDetection shape : shapes)
            for (F32 speed : speeds)
               for (F32 gap : gaps)
               {
                  const std::string label =
                     std::string(tiles ? "tile wall" : "sprite wall") + (withTrigger ? ", trigger" : ", no trigger") +
                     " at gap " + std::to_string((int)gap) + ", " + k2dPhysics::getCollisionDetectionDescription(shape) +
                     " ball at " + std::to_string((int)speed);
                  k2dPhysicsWorld world;
                  if (tiles)
                     // Tiles 40 wide: the ball (x 15..25) meets the middle of one.
                     tileWall(world.scene, k2dVector(-200.0f, 0.0f), 10, 1, k2dVector(40.0f, 10.0f));
                  else
                     world.wall(k2dVector(0.0f, 5.0f), k2dVector(400.0f, 10.0f));
                  if (withTrigger)
                     trigger(world.scene, k2dVector(0.0f, -gap - 10.0f), k2dVector(400.0f, 20.0f));
                  Con::setVariable("$contractTrigger", "");
                  k2dSceneObject* ball = world.body(k2dVector(20.0f, -100.0f), k2dVector(10.0f, 10.0f), shape,
                                                    ballMaterial, true, false);
                  ball->setLinearVelocity(k2dVector(0.0f, speed));
                  F32 deepest = -1e30f;
                  for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.0f); ++t)
                  {
                     world.tick();
                     deepest = std::max(deepest, k2dPhysicsWorld::lowest(ball));
                  }
                  EXPECT_LE(deepest, 0.05f) << label;
                  EXPECT_LT(k2dPhysicsWorld::position(ball).y, -5.0f) << label;
                  EXPECT_LT(k2dPhysicsWorld::velocity(ball).y, 0.0f) << label;
                  if (withTrigger)
                  {
                     const std::string reports = Con::getVariable("$contractTrigger");
                     EXPECT_NE(reports.find('E'), std::string::npos) << label << ": " << reports;
                     EXPECT_EQ(reports.find("EE"), std::string::npos) << label << ": " << reports;
                  }
               }
}

TEST_F(K2DPhysicsContractsTest, ReadmeFloorOfTilesHoldsThePlayerWithACoinLyingOnIt)
{
   // The README's "Collisions are off until you switch them on": a 32x32
   // player falls at 200 units/s onto a floor of four 32x32 tiles whose top
   // is at y = 184, and stands at 167.998993 after 1.5 s; an 8x8 trigger
   // coin lying on the floor under it changes nothing but its reports.
   for (bool coin : {false, true})
   {
      k2dPhysicsWorld world;
      tileWall(world.scene, k2dVector(0.0f, 184.0f), 4, 1, k2dVector(32.0f, 32.0f));
      if (coin)
         trigger(world.scene, k2dVector(64.0f, 180.0f), k2dVector(8.0f, 8.0f));
      Con::setVariable("$contractTrigger", "");
      k2dSceneObject* player = world.place(k2dVector(64.0f, 0.0f), k2dVector(32.0f, 32.0f));
      player->mUsesPhysics = true;
      player->setLinearVelocity(k2dVector(0.0f, 200.0f));
      player->setCollisionActive(true, false);
      world.tick(47);
      EXPECT_NEAR(k2dPhysicsWorld::position(player).y, 167.998993f, 0.0005f) << (coin ? "with the coin" : "alone");
      EXPECT_EQ(k2dPhysicsWorld::position(player).x, 64.0f);
      if (coin)
      {
         EXPECT_EQ(Con::getVariable("$contractTrigger"), std::string("E"));
      }
   }
}

//------------------------------------------------------------------ reports

TEST_F(K2DPhysicsContractsTest, BodiesLyingOnAFloorAreReportedEveryOtherTick)
{
   const k2dPhysics::eCollisionResponse responses[] = {k2dPhysics::RIGID, k2dPhysics::BOUNCE, k2dPhysics::CLAMP,
                                                       k2dPhysics::STICKY};
   for (k2dPhysics::eCollisionResponse response : responses)
   {
      const std::string label = k2dPhysics::getCollisionResponseDescription(response);
      k2dPhysicsWorld world(900.0f);
      world.floor(-200.0f, 200.0f, 500.0f, 20.0f);
      const k2dMaterial material = {response, 0.0f, 0.3f};
      k2dSceneObject* body = world.body(k2dVector(0.0f, 495.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
      countCollisions(body);
      world.tick();
      U32 silentRun = 0, longestSilence = 0, total = 0;
      const U32 ticks = k2dPhysicsWorld::ticksFor(5.0f);
      for (U32 t = 0; t < ticks; ++t)
      {
         const U32 before = calls();
         world.tick();
         const U32 heard = calls() - before;
         total += heard;
         silentRun = heard ? 0 : silentRun + 1;
         longestSilence = std::max(longestSilence, silentRun);
      }
      EXPECT_LE(longestSilence, 1u) << label << ": " << total << " calls in " << ticks << " ticks";
      EXPECT_NEAR(k2dPhysicsWorld::position(body).y, 495.0f, 0.05f) << label;
   }
}

TEST_F(K2DPhysicsContractsTest, CustomBodyPressingOnAWallKeepsItsVelocity)
{
   k2dPhysicsWorld world;
   k2dSceneObject* wall = world.wall(k2dVector(105.0f, 0.0f), k2dVector(10.0f, 200.0f));
   const k2dWallFace face = k2dPhysicsWorld::face(wall, 2);
   const k2dMaterial custom = {k2dPhysics::CUSTOM_RESPONSE, 1.0f, 0.3f};
   k2dSceneObject* body = world.body(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, custom);
   countCollisions(body);
   body->setLinearVelocity(k2dVector(300.0f, 0.0f));
   // 95 units to go at 300 units/s: there after 10 ticks.
   world.tick(12);
   const k2dVector atContact = k2dPhysicsWorld::position(body);
   EXPECT_NEAR(face.distance(atContact) - 5.0f, 0.0f, 0.01f);
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(2.0f); ++t)
   {
      const U32 before = calls();
      world.tick();
      EXPECT_GE(calls() - before, 1u) << "tick " << t;
      EXPECT_EQ(k2dPhysicsWorld::velocity(body), k2dVector(300.0f, 0.0f)) << "tick " << t;
      EXPECT_NEAR((k2dPhysicsWorld::position(body) - atContact).len(), 0.0f, 0.001f) << "tick " << t;
      if (HasFailure())
         break;
   }
}

//------------------------------------------------------------------ immovable bodies

TEST_F(K2DPhysicsContractsTest, ImmovableBodyWithAVelocityIsNeverMoved)
{
   // An immovable 10x10 body given a velocity toward a dynamic 10x10 body
   // the gap away (both send and receive): nothing it meets moves it.
   const F32 gaps[] = {0.5f, 1.0f, 2.0f, 5.0f};
   const F32 speeds[] = {20.0f, 50.0f, 100.0f, 500.0f};
   const k2dPhysics::eCollisionResponse responses[] = {k2dPhysics::RIGID, k2dPhysics::CLAMP};
   for (k2dPhysics::eCollisionResponse response : responses)
      for (F32 gap : gaps)
         for (F32 speed : speeds)
         {
            const std::string label = std::string(k2dPhysics::getCollisionResponseDescription(response)) + " gap " +
                                      std::to_string(gap) + " speed " + std::to_string((int)speed);
            k2dPhysicsWorld world;
            const k2dMaterial material = {response, 0.5f, 0.3f};
            k2dSceneObject* mover =
               world.body(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
            mover->getParentPhysics().setImmovable(true);
            mover->setLinearVelocity(k2dVector(speed, 0.0f));
            k2dSceneObject* other =
               world.body(k2dVector(10.0f + gap, 0.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
            (void)other;
            for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.0f); ++t)
            {
               world.tick();
               ASSERT_EQ(k2dPhysicsWorld::position(mover), k2dVector(0.0f, 0.0f)) << label << ", tick " << t;
            }
         }
}

//------------------------------------------------------------------ spin

TEST_F(K2DPhysicsContractsTest, RoundBallWithoutFrictionLeavesAWallWithoutSpin)
{
   const F32 angles[] = {15.0f, 30.0f, 45.0f, 60.0f, 75.0f};
   const F32 speeds[] = {100.0f, 600.0f, 3000.0f};
   const k2dMaterial ballMaterial = {k2dPhysics::RIGID, 1.0f, 0.0f};
   for (F32 angle : angles)
      for (F32 speed : speeds)
      {
         const std::string label = std::to_string((int)angle) + " degrees at " + std::to_string((int)speed);
         k2dPhysicsWorld world;
         world.wall(k2dVector(0.0f, 5.0f), k2dVector(20000.0f, 10.0f));
         // It meets the wall after 0.15 s.
         const F32 a = mDegToRad(angle);
         k2dSceneObject* ball = world.body(k2dVector(0.0f, -5.0f - 0.15f * speed * std::sin(a)),
                                           k2dVector(10.0f, 10.0f), k2dPhysics::CIRCLE, ballMaterial, true, false);
         ball->setLinearVelocity(k2dVector(std::cos(a), std::sin(a)) * speed);
         world.tick(k2dPhysicsWorld::ticksFor(1.0f));
         // Bounced off the wall, and not turning.
         EXPECT_LT(k2dPhysicsWorld::velocity(ball).y, 0.0f) << label;
         EXPECT_LT(std::fabs(k2dPhysicsWorld::physics(ball).getGrossAngularVelocity()), 0.001f) << label;
      }
}
} // namespace

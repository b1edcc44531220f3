// What the stepping loop promises a game whatever lies in a body's way, on
// the scene tick: a trigger lying against a wall never opens it (a sprite
// wall or a tile layer, and the README's floor of tiles with a coin lying on
// it); each contact is reported once to each party (a KILL body meets
// nothing after it lands, a body lying on a floor is heard of once a tick)
// and separate impacts in one tick each; a CUSTOM body pressing on a wall
// keeps the velocity its script gave it, stays at the contact and is
// reported every tick; a body made inside an immovable one leaves it with
// its speed, or is pushed out when still; an immovable body with a velocity
// is never moved by what it meets; a round ball without friction leaves a
// wall or a corner without spin, and a corner hit is reported at the
// corner.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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
                    "{ $contractCalls++; $contractCallsOf[%this]++; $contractPairCalls[%this, %a]++;"
                    "  if ($contractNormalOf[%this] $= \"\") { $contractNormalOf[%this] = %e; $contractPointOf[%this] = %g; } }");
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
   /// The calls the object heard so far.
   static U32 callsOf(const SimObject* object) { return (U32)Con::getIntVariable(perObject("$contractCallsOf", object).c_str()); }
   /// The normal and the contact points of the first call the object heard.
   static k2dVector firstNormalOf(const SimObject* object) { return vectorOf(perObject("$contractNormalOf", object)); }
   static k2dVector firstPointOf(const SimObject* object) { return vectorOf(perObject("$contractPointOf", object)); }
   /// The calls the object heard about the other so far.
   static U32 callsOf(const SimObject* object, const SimObject* other)
   {
      return (U32)Con::getIntVariable(
         ("$contractPairCalls" + std::to_string((U32)object->getId()) + "_" + std::to_string((U32)other->getId())).c_str());
   }
   static std::string perObject(const char* name, const SimObject* object)
   {
      return std::string(name) + std::to_string((U32)object->getId());
   }
   static k2dVector vectorOf(const std::string& variable)
   {
      k2dVector v(0.0f, 0.0f);
      if (std::sscanf(Con::getVariable(variable.c_str()), "%f %f", &v.x, &v.y) != 2)
         ADD_FAILURE() << variable << " holds no vector";
      return v;
   }

   /// Hands the object's script collisions to the counting callback.
   static void countCollisions(k2dSceneObject* object)
   {
      // Ids are used again once their objects are gone.
      Con::setVariable(perObject("$contractCallsOf", object).c_str(), "0");
      Con::setVariable(perObject("$contractNormalOf", object).c_str(), "");
      Con::setVariable(perObject("$contractPointOf", object).c_str(), "");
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

TEST_F(K2DPhysicsContractsTest, EachContactIsReportedOnceToEachParty)
{
   // A 10x10 body of each response (restitution 0) falls 15 units onto a
   // floor whose top is at y = 500 under gravity 900; the body and the
   // floor both hear their collisions. In the tick it lands each hears the
   // landing once, and a KILL body is gone after it; lying on the floor,
   // each hears of it once every tick.
   const k2dPhysics::eCollisionResponse responses[] = {k2dPhysics::KILL,  k2dPhysics::STICKY, k2dPhysics::RIGID,
                                                       k2dPhysics::BOUNCE, k2dPhysics::CLAMP,  k2dPhysics::CUSTOM_RESPONSE};
   for (k2dPhysics::eCollisionResponse response : responses)
   {
      const std::string label = k2dPhysics::getCollisionResponseDescription(response);
      Con::setVariable("$contractCalls", "0");
      k2dPhysicsWorld world(900.0f);
      k2dSceneObject* floor = world.wall(k2dVector(0.0f, 510.0f), k2dVector(400.0f, 20.0f));
      const k2dMaterial material = {response, 0.0f, 0.3f};
      k2dSceneObject* body = world.body(k2dVector(0.0f, 480.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, material);
      const SimObjectId bodyId = body->getId();
      countCollisions(body);
      countCollisions(floor);
      U32 tick = 0;
      for (; tick < k2dPhysicsWorld::ticksFor(1.0f) && calls() == 0; ++tick)
         world.tick();
      ASSERT_GT(calls(), 0u) << label << ": never landed";
      EXPECT_EQ(callsOf(body), 1u) << label << ": the body in the tick it lands";
      EXPECT_EQ(callsOf(floor), 1u) << label << ": the floor in the tick it is landed on";
      if (response == k2dPhysics::KILL)
      {
         const U32 floorCalls = callsOf(floor);
         world.tick(5);
         EXPECT_EQ(Sim::findObject(bodyId), nullptr) << label << ": the body after its landing";
         EXPECT_EQ(callsOf(floor), floorCalls) << label << ": the floor after the body went";
         continue;
      }
      world.tick(k2dPhysicsWorld::ticksFor(1.0f));
      for (U32 t = 0; t < 20; ++t)
      {
         const U32 bodyBefore = callsOf(body), floorBefore = callsOf(floor);
         world.tick();
         EXPECT_EQ(callsOf(body) - bodyBefore, 1u) << label << ": the body in resting tick " << t;
         EXPECT_EQ(callsOf(floor) - floorBefore, 1u) << label << ": the floor in resting tick " << t;
         if (HasFailure())
            break;
      }
      EXPECT_NEAR(k2dPhysicsWorld::position(body).y, 495.0f, 0.05f) << label;
   }
}

TEST_F(K2DPhysicsContractsTest, CratesRestingOnCratesAreReportedOnceATickToEachParty)
{
   // Stacks of two and three crates on a floor, every one hearing its
   // collisions: from a second on, resting before and after their group
   // falls asleep, each crate hears of the crate under it, the one on it
   // and the floor once a tick, though both parties of a pair of crates
   // move and each meets the other in its own step.
   for (U32 count : {2u, 3u})
   {
      k2dPhysicsWorld world;
      k2dSceneObject* floor = world.wall(k2dVector(0.0f, 10.0f), k2dVector(400.0f, 20.0f));
      std::vector<k2dSceneObject*> parties{floor};
      for (U32 i = 0; i < count; ++i)
         parties.push_back(
            world.crate(k2dVector(0.0f, -0.001f * (F32)(i + 1) - 20.0f * (0.5f + (F32)i)), k2dVector(20.0f, 20.0f)));
      for (k2dSceneObject* party : parties)
         countCollisions(party);
      world.tick(k2dPhysicsWorld::ticksFor(1.0f));
      for (U32 t = 0; t < 20 && !HasFailure(); ++t)
      {
         std::vector<U32> before;
         for (size_t i = 0; i + 1 < parties.size(); ++i)
         {
            before.push_back(callsOf(parties[i], parties[i + 1]));
            before.push_back(callsOf(parties[i + 1], parties[i]));
         }
         world.tick();
         for (size_t i = 0; i + 1 < parties.size(); ++i)
         {
            const std::string label = std::to_string(count) + " crates, resting tick " + std::to_string(t) + ", pair " +
                                      std::to_string(i) + "-" + std::to_string(i + 1);
            EXPECT_EQ(callsOf(parties[i], parties[i + 1]) - before[2 * i], 1u) << label << ", the lower one";
            EXPECT_EQ(callsOf(parties[i + 1], parties[i]) - before[2 * i + 1], 1u) << label << ", the upper one";
         }
      }
   }
}

TEST_F(K2DPhysicsContractsTest, SeparateImpactsInOneTickAreEachReported)
{
   // A frictionless 4x4 ball (restitution 1) between a floor (top y = 0)
   // and a ceiling 14 above it, 11 above the floor and falling at 1000: in
   // one tick (32 units) it meets the floor, the ceiling and the floor
   // again, and each impact is reported.
   k2dPhysicsWorld world;
   k2dSceneObject* floor = world.wall(k2dVector(0.0f, 10.0f), k2dVector(400.0f, 20.0f));
   k2dSceneObject* ceiling = world.wall(k2dVector(0.0f, -24.0f), k2dVector(400.0f, 20.0f));
   const k2dMaterial ballMaterial = {k2dPhysics::RIGID, 1.0f, 0.0f};
   k2dSceneObject* ball =
      world.body(k2dVector(0.0f, -11.0f), k2dVector(4.0f, 4.0f), k2dPhysics::CIRCLE, ballMaterial, true, false);
   countCollisions(floor);
   countCollisions(ceiling);
   world.tick();
   ball->setLinearVelocity(k2dVector(0.0f, 1000.0f));
   world.tick();
   EXPECT_EQ(callsOf(floor), 2u);
   EXPECT_EQ(callsOf(ceiling), 1u);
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

//------------------------------------------------------------------ bodies made inside others

TEST_F(K2DPhysicsContractsTest, BodyMadeInsideAnImmovableBodyLeavesWithItsSpeed)
{
   // A 4x4 body (restitution 1, friction 0, no gravity) made at the centre
   // of an immovable 20x20 box or circle, as a shot made inside the turret
   // that fires it. Set moving, it leaves within 1 s with its speed, its
   // first contact reported with the normal the shape tests give the pair
   // as made (opposite to its velocity for two circles); still, it is
   // pushed out along the direction its first contact reports.
   const k2dPhysics::eCollisionDetection shapes[] = {k2dPhysics::CIRCLE, k2dPhysics::POLYGON};
   const k2dPhysics::eCollisionResponse responses[] = {k2dPhysics::RIGID, k2dPhysics::BOUNCE};
   const k2dVector velocities[] = {k2dVector(300.0f, 0.0f), k2dVector(-300.0f, 0.0f), k2dVector(0.0f, 300.0f),
                                   k2dVector(212.0f, 212.0f), k2dVector(0.0f, 0.0f)};
   for (k2dPhysics::eCollisionDetection shape : shapes)
      for (k2dPhysics::eCollisionDetection host : shapes)
         for (k2dPhysics::eCollisionResponse response : responses)
            for (const k2dVector& velocity : velocities)
            {
               const std::string label = std::string(k2dPhysics::getCollisionDetectionDescription(shape)) + " in " +
                                         k2dPhysics::getCollisionDetectionDescription(host) + ", " +
                                         k2dPhysics::getCollisionResponseDescription(response) + " at (" +
                                         std::to_string((int)velocity.x) + ", " + std::to_string((int)velocity.y) + ")";
               k2dPhysicsWorld world;
               k2dSceneObject* outer = world.wall(k2dVector(0.0f, 0.0f), k2dVector(20.0f, 20.0f));
               if (host == k2dPhysics::CIRCLE)
               {
                  outer->setCollisionDetection(k2dPhysics::CIRCLE);
                  outer->setCollisionCircleSuperscribed(false);
               }
               const k2dMaterial material = {response, 1.0f, 0.0f};
               k2dSceneObject* body = world.body(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f), shape, material);
               countCollisions(body);
               body->setLinearVelocity(velocity);
               // What the shape tests give the pair as it was made.
               k2dPhysics::cCollisionStatus made;
               made.mSrcObject = body;
               made.mSrcPhysics = &body->getParentPhysics();
               made.mDstObject = outer;
               made.mDstPhysics = &outer->getParentPhysics();
               made.mDstStill = true;
               ASSERT_TRUE(k2dPhysics::calculateCollision(k2dPhysicsWorld::Tick, made)) << label;
               world.tick(k2dPhysicsWorld::ticksFor(1.0f));
               ASSERT_GT(callsOf(body), 0u) << label;
               const k2dVector normal = firstNormalOf(body);
               const F32 depth = k2dPhysicsWorld::overlap(body, outer);
               const F32 speed = velocity.len();
               if (speed > 0.0f)
               {
                  EXPECT_EQ(depth, 0.0f) << label << ": still inside after 1 s";
                  EXPECT_NEAR(k2dPhysicsWorld::velocity(body).len(), speed, 0.001f * speed) << label;
                  const k2dVector expected =
                     shape == k2dPhysics::CIRCLE && host == k2dPhysics::CIRCLE ? velocity * (-1.0f / speed)
                                                                              : made.mCollisionNormal;
                  EXPECT_NEAR(normal.x, expected.x, 0.001f) << label << ": the first contact's normal";
                  EXPECT_NEAR(normal.y, expected.y, 0.001f) << label << ": the first contact's normal";
               }
               else
               {
                  EXPECT_LE(depth, 0.05f) << label << ": overlap after 1 s";
                  const k2dVector moved = k2dPhysicsWorld::position(body);
                  EXPECT_GT(k2dDot(moved, normal), 0.99f * moved.len()) << label << ": moved (" << moved.x << ", "
                                                                        << moved.y << "), normal (" << normal.x
                                                                        << ", " << normal.y << ")";
               }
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
TEST_F(K2DPhysicsContractsTest, BallHittingACornerIsReportedAtTheCorner)
{
   // A ball of radius 5 or 50 (RIGID, restitution 1) falls at 200 onto the
   // top-right corner of an immovable 40x40 box, its centre 0.6 radii to the
   // right of the corner, so it meets the corner and no face: the contact
   // reported is the corner, and a frictionless ball leaves it without spin.
   const k2dVector corner(20.0f, -20.0f);
   for (F32 radius : {5.0f, 50.0f})
      for (F32 friction : {0.0f, 0.3f})
      {
         const std::string label = "radius " + std::to_string((int)radius) + ", friction " + std::to_string(friction);
         k2dPhysicsWorld world;
         world.wall(k2dVector(0.0f, 0.0f), k2dVector(40.0f, 40.0f));
         const k2dMaterial ballMaterial = {k2dPhysics::RIGID, 1.0f, friction};
         k2dSceneObject* ball = world.body(corner + k2dVector(0.6f * radius, -radius - 10.0f),
                                           k2dVector(2.0f * radius, 2.0f * radius), k2dPhysics::CIRCLE, ballMaterial,
                                           true, false);
         countCollisions(ball);
         world.tick();
         ball->setLinearVelocity(k2dVector(0.0f, 200.0f));
         world.tick(k2dPhysicsWorld::ticksFor(1.0f));
         ASSERT_GT(callsOf(ball), 0u) << label;
         const k2dVector point = firstPointOf(ball);
         EXPECT_LT((point - corner).len(), 0.01f) << label << ": reported at (" << point.x << ", " << point.y << ")";
         EXPECT_GT(k2dDot(k2dPhysicsWorld::velocity(ball), k2dVector(1.0f, -1.0f)), 0.0f) << label << ": bounced off";
         if (friction == 0.0f)
         {
            EXPECT_LT(std::fabs(k2dPhysicsWorld::physics(ball).getGrossAngularVelocity()), 0.001f) << label;
         }
      }
}
} // namespace

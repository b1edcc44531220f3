// Scene objects: integration on a fixture scene, world limits, driven
// movement and the segment-box test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "k2dTestScene.h"

namespace
{
// Sets scene objects moving in a small fixture scene and checks how world limits, driven movement,
// interpolation and clip boxes respond. SetUp makes the scene and names it the default before a
// test creates an object, since tick reaches objects only through the scene's own list. makeMover
// prepares a physics object with a position and velocity, tick runs the three integration phases
// over the list, and the test then reads physics state, clip edges or the script variable $log.
// Wall placement, movement calls and the segment-box test need no tick and are checked directly.
typedef k2dSceneObject SO;
// A velocity of 10 moves an object 0.32 units in one step.
const F32 Tick = 0.032f;

class K2DSceneObjectIntegrationTest : public SimTest
{
protected:
   k2dTestScene* mScene = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      // The reset comes before gDefaultSceneGraph is assigned, so nothing it clears can undo the
      // assignment.
      k2dResetSceneGraphGlobals();
      mScene = makeRegistered<k2dTestScene>();
      gDefaultSceneGraph = mScene;
      // Script callbacks append to $log, so text left by an earlier test would end up in a later
      // comparison.
      Con::setVariable("$log", "");
   }

   void TearDown() override
   {
      // The scene is a registered object and goes while the base fixture is still up; the globals
      // are reset after it, once nothing uses them.
      mScene->deleteObject();
      k2dResetSceneGraphGlobals();
      SimTest::TearDown();
   }

   /// One tick of the fixture scene over every object in joining order.
   void tick(U32 count = 1)
   {
      for (U32 n = 0; n < count; ++n)
      {
         // The list is copied so that an object leaving the scene during a phase cannot upset the
         // loops. The copy holds plain pointers, so objects must outlive the whole tick: kill
         // limits and lifetimes only request deletion, and the test whose callback deletes at once
         // steps by hand instead.
         std::vector<k2dSceneObject*> objects = mScene->mObjects;
         for (k2dSceneObject* o : objects)
            o->preIntegrate(0.0f, Tick);
         // Each phase finishes for the whole list before the next begins, so no object integrates
         // while another is still waiting for its preIntegrate.
         for (k2dSceneObject* o : objects)
            o->integrateObject(0.0f, Tick);
         for (k2dSceneObject* o : objects)
            o->postIntegrate(0.0f, Tick);
      }
   }

   k2dSceneObject* makeMover(const k2dVector& position, const k2dVector& velocity, const char* cls = nullptr)
   {
      // A script class has to be given when the object is created, so this form goes through
      // script and fetches the object back by the id left in $o.
      if (cls)
         Con::evaluatef("$o = new k2dSceneObject() { class = \"%s\"; };", cls);
      k2dSceneObject* o =
         cls ? dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$o"))) : makeRegistered<SO>();
      o->mUsesPhysics = true;
      o->setPosition(position);
      o->setLinearVelocity(velocity);
      // Brings the clip boxes in line with the new position before the first tick reads them.
      o->updateSpatialConfig(true);
      return o;
   }
};

//------------------------------------------------------------------ world limits

TEST_F(K2DSceneObjectIntegrationTest, WorldLimitChecks)
{
   k2dSceneObject* o = makeRegistered<SO>();
   EXPECT_STREQ(o->getWorldLimit(), "OFF 0.000000 0.000000 0.000000 0.000000 false");
   ConsoleCapture capture;
   // A width of 10001 is one over the maximum, so the whole call is refused and the mode stays
   // OFF.
   o->setWorldLimit(SO::WORLD_LIMIT_CLAMP, k2dVector(0, 0), k2dVector(10001, 10), true);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum "
                                "width/height is 10000.000000!"));
   EXPECT_EQ(o->mWorldLimitMode, SO::WORLD_LIMIT_OFF);
   o->setWorldLimit(SO::WORLD_LIMIT_INVALID, k2dVector(0, 0), k2dVector(1, 1), true);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::setWorldLimit - Invalid World Limit!"));
   // The size maximum does not apply to OFF: an area two million wide is stored and read back.
   o->setWorldLimit(SO::WORLD_LIMIT_OFF, k2dVector(-1e6f, 0), k2dVector(1e6f, 10), true);
   EXPECT_STREQ(o->getWorldLimit(), "OFF -1000000.000000 0.000000 1000000.000000 10.000000 true");
   o->setWorldLimit(SO::WORLD_LIMIT_BOUNCE, k2dVector(0, 0), k2dVector(100, 50), false);
   EXPECT_STREQ(o->getWorldLimit(), "BOUNCE 0.000000 0.000000 100.000000 50.000000 false");
   // The walls sit just outside the box.
   EXPECT_FLOAT_EQ(o->getWorldLimitWall(0).getPosition().x, -5000.0f);
   // A wall is 10000 across, so its centre lies 5000 beyond the edge it guards: 100 + 5000 = 5100
   // on the right and 50 + 5000 = 5050 at the bottom.
   EXPECT_FLOAT_EQ(o->getWorldLimitWall(1).getPosition().x, 5100.0f);
   EXPECT_FLOAT_EQ(o->getWorldLimitWall(2).getPosition().y, -5000.0f);
   EXPECT_FLOAT_EQ(o->getWorldLimitWall(3).getPosition().y, 5050.0f);
   // Along its edge a wall is centred on the area, here at half of 100.
   EXPECT_FLOAT_EQ(o->getWorldLimitWall(3).getPosition().x, 50.0f);
}

TEST_F(K2DSceneObjectIntegrationTest, WallsAreTheConstructionWallsWhateverTheFlips)
{
   // The walls are shaped when first placed: an object flipped before that
   // gets the same square walls as one never flipped.
   k2dSceneObject* plain = makeRegistered<SO>();
   k2dSceneObject* flipped = makeRegistered<SO>();
   // The flip has to come before setWorldLimit, because the walls take their shape when they are
   // first placed.
   flipped->setFlip(true, false);
   plain->setWorldLimit(SO::WORLD_LIMIT_BOUNCE, k2dVector(0, 0), k2dVector(100, 50), false);
   flipped->setWorldLimit(SO::WORLD_LIMIT_BOUNCE, k2dVector(0, 0), k2dVector(100, 50), false);
   for (U32 i = 0; i < 4; ++i)
   {
      const k2dPhysics& a = plain->getWorldLimitWall(i);
      const k2dPhysics& b = flipped->getWorldLimitWall(i);
      EXPECT_EQ(a.getOwner(), plain);
      EXPECT_EQ(b.getOwner(), flipped);
      EXPECT_FLOAT_EQ(a.getSize().x, 10000.0f);
      // Zero mass and zero friction: the wall has no weight of its own and adds no drag to what
      // slides along it.
      EXPECT_FLOAT_EQ(a.getMass(), 0.0f);
      EXPECT_FLOAT_EQ(a.getDynamicFriction(), 0.0f);
      EXPECT_EQ(a.getCollisionDetectionMode(), k2dPhysics::POLYGON);
      EXPECT_EQ(a.getCollisionResponseMode(), k2dPhysics::NO_RESPONSE);
      ASSERT_EQ(a.getCollisionPolyLocal().size(), 4u);
      ASSERT_EQ(b.getCollisionPolyLocal().size(), 4u);
      for (U32 v = 0; v < 4; ++v)
      {
         // Corners are compared exactly, not within a tolerance, since both objects should run
         // through the same construction.
         EXPECT_EQ(a.getCollisionPolyLocal()[v].x, b.getCollisionPolyLocal()[v].x);
         EXPECT_EQ(a.getCollisionPolyLocal()[v].y, b.getCollisionPolyLocal()[v].y);
      }
      // Half of the 10000 size, measured from the wall's own centre.
      EXPECT_EQ(a.getCollisionPolyLocal()[0].x, -5000.0f);
      EXPECT_EQ(a.getCollisionPolyLocal()[0].y, -5000.0f);
      EXPECT_EQ(a.getPosition().x, b.getPosition().x);
      EXPECT_EQ(a.getPosition().y, b.getPosition().y);
   }
}

TEST_F(K2DSceneObjectIntegrationTest, NullLimitCallsBackForEachEdgeCrossed)
{
   Con::evaluate("function Lim::onWorldLimit(%this, %mode, %side) { $log = $log @ %mode @ \"/\" @ %side @ \" \"; }");
   // With the default size of 10 the box spans -15 to -5 on both axes, so it is already past the
   // left and top edges. One tick is therefore enough, although a first tick moves nothing.
   k2dSceneObject* o = makeMover(k2dVector(-10, -10), k2dVector(-1, -1), "Lim");
   o->setWorldLimit(SO::WORLD_LIMIT_NULL, k2dVector(0, 0), k2dVector(100, 100), true);
   tick();
   // Both edges report within the same tick, left before top, and the mode name comes first in
   // each entry.
   EXPECT_EQ(std::string(Con::getVariable("$log")), "NULL/left NULL/top ");
}

TEST_F(K2DSceneObjectIntegrationTest, BounceLimitPushesBackAndMirrors)
{
   // The half width is 5, so the left edge starts at -3, already over the limit, and the velocity
   // drives it further out.
   k2dSceneObject* o = makeMover(k2dVector(2, 50), k2dVector(-100, 0));
   o->setWorldLimit(SO::WORLD_LIMIT_BOUNCE, k2dVector(0, 0), k2dVector(100, 100), false);
   tick(3);
   EXPECT_GT(o->getParentPhysics().getGrossLinearVelocity().x, 0.0f);
   EXPECT_GE(o->mWorldClipLeft, -0.01f);
   // Bouncing off the limit must not leave the object's own response mode changed; CLAMP is what
   // it started with.
   EXPECT_EQ(o->getParentPhysics().getCollisionResponseMode(), k2dPhysics::CLAMP);
}

TEST_F(K2DSceneObjectIntegrationTest, StickyLimitStopsAndKillLimitDeletesSafely)
{
   k2dSceneObject* sticky = makeMover(k2dVector(2, 50), k2dVector(-100, 0));
   sticky->setWorldLimit(SO::WORLD_LIMIT_STICKY, k2dVector(0, 0), k2dVector(100, 100), false);
   k2dSceneObject* kill = makeMover(k2dVector(2, 50), k2dVector(-100, 0));
   kill->setWorldLimit(SO::WORLD_LIMIT_KILL, k2dVector(0, 0), k2dVector(100, 100), false);
   // The reference clears itself when its object is deleted, which lets the test see the moment of
   // deletion without touching freed memory.
   SimObjectPtr<SimObject> killRef(kill);
   tick(3);
   EXPECT_TRUE(sticky->getAtRest());
   EXPECT_TRUE(kill->mDeleteRequested);
   // The kill limit only files a request during the tick. The object lives until
   // processDeleteRequests runs, so other code in the same tick may still hold its pointer.
   EXPECT_FALSE(killRef.isNull());
   mScene->processDeleteRequests();
   EXPECT_TRUE(killRef.isNull());
}

TEST_F(K2DSceneObjectIntegrationTest, AWorldLimitCallbackMayDeleteItsObject)
{
   Con::evaluate("function KvDeleter::onWorldLimit(%this, %mode, %side) { %this.delete(); }", false, nullptr);
   k2dSceneObject* doomed = makeMover(k2dVector(2, 50), k2dVector(-100, 0), "KvDeleter");
   ASSERT_NE(nullptr, doomed);
   doomed->setWorldLimit(SO::WORLD_LIMIT_NULL, k2dVector(0, 0), k2dVector(100, 100), true);
   SimObjectPtr<k2dSceneObject> ref(doomed);
   // Integration steps until the limit is crossed and the callback deletes
   // the object; under ASan any touch of it after that is reported.
   for (int i = 0; i < 3 && !ref.isNull(); i++)
   {
      // Stepped through the reference and not through tick, whose copied pointers would dangle
      // after the callback. postIntegrate is left out because the object may be gone once
      // integrateObject returns.
      ref->preIntegrate(0.0f, Tick);
      ref->integrateObject(0.0f, Tick);
   }
   EXPECT_TRUE(ref.isNull());
}

//------------------------------------------------------------------ integration

TEST_F(K2DSceneObjectIntegrationTest, FirstIntegrationMovesNothing)
{
   k2dSceneObject* o = makeMover(k2dVector(0, 0), k2dVector(10, 0));
   // The first tick only marks the object as integrated; the second is the first to apply the
   // velocity.
   tick();
   EXPECT_TRUE(o->getIntegrated());
   EXPECT_FLOAT_EQ(o->getParentPhysics().getPosition().x, 0.0f);
   tick();
   EXPECT_NEAR(o->getParentPhysics().getPosition().x, 10.0f * Tick, 1e-5f);
   // The clip box follows the body: 0.32 less the half width of 5 puts its left edge at -4.68.
   EXPECT_NEAR(o->getWorldClipRectangle().point.x, 10.0f * Tick - 5.0f, 1e-5f);
}

TEST_F(K2DSceneObjectIntegrationTest, LifetimeEndsInTheSecondTick)
{
   k2dSceneObject* o = makeRegistered<SO>();
   // The first tick leaves 0.05 - 0.032 = 0.018, and the second uses up the rest.
   o->setLifetime(0.05f);
   tick();
   EXPECT_FALSE(o->mDeleteRequested);
   tick();
   EXPECT_TRUE(o->mDeleteRequested);
   SimObjectPtr<SimObject> ref(o);
   mScene->processDeleteRequests();
   EXPECT_TRUE(ref.isNull());
}

TEST_F(K2DSceneObjectIntegrationTest, GraviticSceneForceIsScaledByMass)
{
   mScene->mConstantForce = k2dVector(0, 10);
   k2dSceneObject* plain = makeMover(k2dVector(0, 0), k2dVector(0, 0));
   plain->setSize(k2dVector(20, 10));
   tick(2);
   // Read before the object is deleted on the next line; the deletion also keeps it from
   // overlapping the heavy one made at the same spot.
   const F32 plainVelocity = plain->getParentPhysics().getGrossLinearVelocity().y;
   plain->deleteObject();

   mScene->mGravitic = true;
   k2dSceneObject* heavy = makeMover(k2dVector(0, 0), k2dVector(0, 0));
   heavy->setSize(k2dVector(20, 10));
   // The factor of two expected below rests on this mass, so the test stops here if it differs.
   ASSERT_FLOAT_EQ(heavy->getParentPhysics().getMass(), 2.0f);
   tick(2);
   EXPECT_GT(plainVelocity, 0.0f);
   EXPECT_NEAR(heavy->getParentPhysics().getGrossLinearVelocity().y, plainVelocity * 2.0f, 1e-5f);
}

TEST_F(K2DSceneObjectIntegrationTest, OnlyPhysicsObjectsInterpolate)
{
   k2dSceneObject* moving = makeMover(k2dVector(0, 0), k2dVector(100, 0));
   k2dSceneObject* still = makeMover(k2dVector(0, 0), k2dVector(100, 0));
   tick(2);
   // Physics is switched off only after both have moved alike, so the flag alone can explain a
   // difference in the result.
   still->mUsesPhysics = false;
   const F32 movingLeft = moving->mWorldClipLeft;
   const F32 stillLeft = still->mWorldClipLeft;
   moving->interpolateTick(0.5f);
   still->interpolateTick(0.5f);
   // Half a tick back, an object moving right has its left edge further left than at the end of
   // the tick.
   EXPECT_LT(moving->mWorldClipLeft, movingLeft);
   EXPECT_FLOAT_EQ(still->mWorldClipLeft, stillLeft);
}

TEST_F(K2DSceneObjectIntegrationTest, ClipBoxesFollowOnlyBodyChanges)
{
   k2dSceneObject* o = makeRegistered<SO>();
   o->updateSpatialConfig(true);
   const RectF before = o->getWorldClipRectangle();
   // A clip rectangle changed behind the body's back survives an update
   // while the body is clean.
   o->mWorldClipRectangle.point.x = 99.0f;
   o->updateSpatialConfig(true);
   EXPECT_FLOAT_EQ(o->getWorldClipRectangle().point.x, 99.0f);
   // Moving the body marks it as changed, so the next update rebuilds the rectangle and the 99
   // written by hand is lost.
   o->setPosition(k2dVector(1, 0));
   o->updateSpatialConfig(true);
   EXPECT_FLOAT_EQ(o->getWorldClipRectangle().point.x, before.point.x + 1.0f);
}

//------------------------------------------------------------------ movement

TEST_F(K2DSceneObjectIntegrationTest, RotateToTakesTheShorterWay)
{
   struct Row
   {
      // sign is the expected direction of turn. From 350 to 10 is 20 degrees upward across the
      // wrap, hence 1. A half turn is a tie and goes toward the smaller angle both ways: 0 to 180
      // gives -1, 180 to 0 gives 1. Equal angles give no spin.
      F32 from, to, sign;
   } rows[] = {{350, 10, 1}, {10, 350, -1}, {0, 180, -1}, {180, 0, 1}, {45, 45, 0}};
   k2dSceneObject* o = makeRegistered<SO>();
   for (const Row& r : rows)
   {
      o->setRotation(r.from);
      o->rotateTo(r.to, 30.0f, true, false, true, 0.1f);
      EXPECT_FLOAT_EQ(o->getParentPhysics().getGrossAngularVelocity(), 30.0f * r.sign) << r.from << "->" << r.to;
   }
   ConsoleCapture capture;
   o->setRotation(0);
   o->rotateTo(90, 0.0f, true, false, true, 0.1f);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!"));
   // The refused call leaves the rotation target active.
   EXPECT_TRUE(o->getParentPhysics().getRotationTargetActive());
}

TEST_F(K2DSceneObjectIntegrationTest, MoveToAndForwardSpeed)
{
   k2dSceneObject* o = makeRegistered<SO>();
   o->setPosition(k2dVector(3, 4));
   // The target is the current position, so there is no direction to normalise; the velocity must
   // come out as zero.
   o->moveTo(k2dVector(3, 4), 10.0f, true, false, true, 0.1f);
   EXPECT_FLOAT_EQ(o->getParentPhysics().getGrossLinearVelocity().x, 0.0f);
   EXPECT_FLOAT_EQ(o->getParentPhysics().getGrossLinearVelocity().y, 0.0f);
   // The offset (3, 4) has length 5, so its unit vector (0.6, 0.8) times 10 gives (6, 8).
   o->moveTo(k2dVector(6, 8), 10.0f, true, false, true, 0.1f);
   EXPECT_NEAR(o->getParentPhysics().getGrossLinearVelocity().x, 6.0f, 1e-5f);
   EXPECT_NEAR(o->getParentPhysics().getGrossLinearVelocity().y, 8.0f, 1e-5f);

   o->setLinearVelocity(k2dVector(0, 0));
   ConsoleCapture capture;
   o->setForwardSpeed(-1.0f);
   EXPECT_TRUE(hasLine(capture, "k2dSceneObject::setForwardSpeed() - Negative speed is not allowed!"));
   o->setForwardSpeed(5.0f);
   // Without forward-only movement the call has no effect, and the object stays at rest.
   EXPECT_TRUE(o->getAtRest());
   o->getParentPhysics().setForwardMovementOnly(true);
   o->setForwardSpeed(5.0f);
   EXPECT_FALSE(o->getAtRest());
}

TEST_F(K2DSceneObjectIntegrationTest, LineRectangleIntersect)
{
   struct Row
   {
      k2dVector start, end;
      bool hit;
      // How far along the segment it first touches the box, from 0 to 1. From x = -2 to 4 the edge
      // at 0 is reached after 2 of 6 units, a third; from 4 to 0 the edge at 3 after 1 of 4. A
      // start inside gives 0. It is not checked on a miss.
      F32 fraction;
   } rows[] = {
      {{1, 1}, {2, 2}, true, 0.0f},      // inside end to end
      {{-2, 0}, {4, 0}, true, 1.0f / 3}, // along the bottom edge
      {{-2, 1}, {2, 1}, true, 0.5f},     // across
      {{4, 1}, {0, 1}, true, 0.25f},     // across, backwards
      {{-2, 4}, {4, 4}, false, 0.0f},    // beside, above
      {{1, 1}, {1, 1}, true, 0.0f},      // a point inside
   };
   for (const Row& r : rows)
   {
      // No hit can give -1, so a hit that failed to write its fraction would show, even where 0 is
      // expected.
      F32 fraction = -1.0f;
      const bool hit = SO::lineRectangleIntersect(r.start, r.end, k2dVector(0, 0), k2dVector(3, 3), &fraction);
      EXPECT_EQ(hit, r.hit) << r.start.x << "," << r.start.y;
      if (r.hit)
      {
         EXPECT_NEAR(fraction, r.fraction, 1e-6f) << r.start.x << "," << r.start.y;
      }
   }
}
} // namespace

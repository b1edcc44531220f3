// Position and rotation targets: margins, the closest point of a step,
// snapping, auto stop, the owner's callbacks and the 0/360 seam.

#include <gtest/gtest.h>

#include "K2D/physics/k2dPhysics.h"
#include "console/scriptObjects.h"
#include "console/simTestSupport.h"
#include "k2dPhysicsTestSupport.h"

namespace
{
// Near allows for float rounding in positions and angles. Values the body should return untouched,
// such as a whole step, are compared exactly instead.
const F32 Near = 1e-4f;
const F32 Tick = 0.032f;

// The owner's two script functions append P or R to one console variable, so calls() shows how
// many callbacks ran and in which order. A test that reuses the body has to clear that log or
// count on from what is already there.
class K2DTargetTest : public SimTest
{
protected:
   k2dPhysics body;
   ScriptObject* owner = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      Con::evaluate("$k2dTargetCalls = \"\";"
                    "function TargetOwner::onPositionTarget(%this) { $k2dTargetCalls = $k2dTargetCalls @ \"P\"; }"
                    "function TargetOwner::onRotationTarget(%this) { $k2dTargetCalls = $k2dTargetCalls @ \"R\"; }");
      owner = makeRegistered<ScriptObject>("TargetOwner");
      ASSERT_NE(nullptr, owner);
      body.initialise(owner, nullptr);
   }
   void TearDown() override
   {
      // The body is a fixture member and outlives this call, so nothing may move it onto a target
      // after the owner is gone.
      owner->deleteObject();
      SimTest::TearDown();
   }
   std::string calls() { return Con::getVariable("$k2dTargetCalls"); }
};

TEST_F(K2DTargetTest, MarginsAndStoredTargets)
{
   // After the target come the auto stop, callback and snap flags, then the margin. A position
   // margin of 0 is stored as 0.001 and a negative one by its absolute value.
   body.setPositionTarget(k2dVector(1.0f, 2.0f), false, false, false, 0.0f);
   EXPECT_EQ(0.001f, body.getPositionTargetMargin());
   body.setPositionTarget(k2dVector(1.0f, 2.0f), false, false, false, -0.5f);
   EXPECT_EQ(0.5f, body.getPositionTargetMargin());

   struct Row
   {
      F32 given, stored;
   } rows[] = {{-90.0f, 270.0f}, {450.0f, 90.0f}, {-720.0f, 0.0f}, {359.0f, 359.0f}};
   for (const Row& r : rows)
   {
      // The target angle is wrapped into 0 to 360, so -90 becomes 270, while setRotation() keeps
      // the sign. The rotation margin is stored as given, even when negative.
      body.setRotationTarget(r.given, false, false, false, -2.0f);
      EXPECT_NEAR(r.stored, body.getRotationTarget(), Near) << r.given;
      EXPECT_EQ(-2.0f, body.getRotationTargetMargin());
   }
}

TEST_F(K2DTargetTest, AStepPastTheTargetReachesItAtItsClosestPoint)
{
   for (int snap = 0; snap < 2; snap++)
   {
      // Both passes share the body and the log, so each starts from an empty log, the origin and a
      // fresh velocity, which the auto stop of the pass before had cleared.
      Con::setVariable("$k2dTargetCalls", "");
      body.setPosition(k2dVector(0.0f, 0.0f));
      body.setGrossLinearVelocity(k2dVector(100.0f, 0.0f));
      body.setPositionTarget(k2dVector(5.0f, 0.0f), true, true, snap != 0, 0.0f);

      // First step: (0, 0) to (3.2, 0), the closest point of the step is its end.
      EXPECT_EQ(Tick, body.checkPositionTarget(Tick));
      // The check only computes a time and leaves the body where it is; updateSpatials() does the
      // moving.
      body.updateSpatials(Tick);
      EXPECT_TRUE(body.getPositionTargetActive());
      EXPECT_NEAR(3.2f, body.getPosition().x, Near);

      // Second step passes (5, 0) at 56.25 % of the step.
      EXPECT_NEAR(Tick * 0.5625f, body.checkPositionTarget(Tick), 1e-6f);
      body.updateSpatials(Tick);
      EXPECT_FALSE(body.getPositionTargetActive());
      // The second step runs from 3.2 to 6.4 and (5 - 3.2) / 3.2 = 0.5625. Without snapping the
      // body still travels the full step and ends at 6.4, past the target.
      EXPECT_NEAR(snap ? 5.0f : 6.4f, body.getPosition().x, Near) << snap;
      EXPECT_FALSE(body.getGrossLinearActive());
      EXPECT_EQ("P", calls());

      // Nothing more happens once the target is off.
      body.updateSpatials(Tick);
      EXPECT_EQ("P", calls());
   }
}

TEST_F(K2DTargetTest, SettingThePositionOntoAnActiveTargetReachesIt)
{
   body.setPositionTarget(k2dVector(5.0f, 5.0f), false, true, false, 0.5f);
   // This is 1 away from the target, outside the margin of 0.5; the next position is 0.3 away and
   // inside it.
   body.setPosition(k2dVector(4.0f, 5.0f));
   EXPECT_TRUE(body.getPositionTargetActive());
   body.setPosition(k2dVector(5.3f, 5.0f));
   EXPECT_FALSE(body.getPositionTargetActive());
   EXPECT_EQ("P", calls());

   // Without the callback flag the owner hears nothing.
   body.setPositionTarget(k2dVector(0.0f, 0.0f), false, false, false, 0.0f);
   body.setPosition(k2dVector(0.0f, 0.0f));
   EXPECT_FALSE(body.getPositionTargetActive());
   EXPECT_EQ("P", calls());
}

TEST_F(K2DTargetTest, RotationTargetsOnBothSidesOfTheSeam)
{
   // With a step of one second the velocity equals the degrees swept. From 350 by 30 the sweep
   // ends at 380, so 10 is met as 370; from 100 by 400 it passes 50 as 410.
   struct Row
   {
      F32 from, velocity, target;
      bool reached;
   } rows[] = {
      {350.0f, 30.0f, 10.0f, true},   {350.0f, 30.0f, 355.0f, true}, {350.0f, 30.0f, 200.0f, false},
      {10.0f, -30.0f, 350.0f, true},  {10.0f, -30.0f, 5.0f, true},   {10.0f, -30.0f, 100.0f, false},
      {100.0f, 30.0f, 120.0f, true},  {100.0f, 30.0f, 131.0f, false}, {100.0f, 400.0f, 50.0f, true},
   };
   for (const Row& r : rows)
   {
      body.setRotation(r.from);
      body.setGrossAngularVelocity(r.velocity);
      body.setRotationTarget(r.target, false, false, false, 0.0f);
      body.updateSpatials(1.0f);
      EXPECT_EQ(r.reached, !body.getRotationTargetActive()) << r.from << " by " << r.velocity << " to " << r.target;
   }
}

TEST_F(K2DTargetTest, ReachingARotationTargetStopsSnapsAndCalls)
{
   body.setRotation(350.0f);
   body.setGrossAngularVelocity(30.0f);
   // Both sources of turning are set, because auto stop has to end the auto rotation as well as
   // the angular velocity.
   body.setAutoRotation(30.0f);
   body.setRotationTarget(10.0f, true, true, true, 0.0f);
   body.updateSpatials(1.0f);
   EXPECT_FALSE(body.getRotationTargetActive());
   EXPECT_NEAR(10.0f, body.getRotation(), Near);
   EXPECT_FALSE(body.getGrossAngularActive());
   EXPECT_FALSE(body.getAutoRotationActive());
   EXPECT_EQ("R", calls());

   // Setting the rotation onto an active target within the margin reaches it.
   body.setRotationTarget(45.0f, false, true, false, 1.0f);
   body.setRotation(44.5f);
   EXPECT_FALSE(body.getRotationTargetActive());
   EXPECT_EQ("RR", calls());
}

TEST(K2DTargets, CheckReturnsTheWholeStepUnlessTheTargetIsReached)
{
   k2dPhysics body;
   k2dInitialiseBody(body);
   body.setGrossLinearVelocity(k2dVector(100.0f, 0.0f));
   EXPECT_EQ(Tick, body.checkPositionTarget(Tick));   // no target
   body.setPositionTarget(k2dVector(1.6f, 0.0f), false, false, false, 0.0f);
   // The step covers 3.2 units and the target lies at 1.6, hence half the step.
   EXPECT_NEAR(Tick * 0.5f, body.checkPositionTarget(Tick), 1e-6f);
   EXPECT_EQ(0.0f, body.checkPositionTarget(0.0f));
   // A target behind the body or off to the side is not reached.
   body.setPositionTarget(k2dVector(-1.0f, 0.0f), false, false, false, 0.0f);
   EXPECT_EQ(Tick, body.checkPositionTarget(Tick));
   // The closest point of the path is (1.6, 0), still 1 away from the target and outside the
   // margin of 0.5.
   body.setPositionTarget(k2dVector(1.6f, 1.0f), false, false, false, 0.5f);
   EXPECT_EQ(Tick, body.checkPositionTarget(Tick));
   // A body at rest never reaches a target it is not on.
   body.setPositionTarget(k2dVector(1.6f, 0.0f), false, false, false, 0.0f);
   body.resetGrossVelocity();
   EXPECT_EQ(Tick, body.checkPositionTarget(Tick));
}

TEST(K2DTargets, NoOwnerNoCallback)
{
   k2dPhysics body;
   k2dInitialiseBody(body);
   body.setPositionTarget(k2dVector(0.0f, 0.0f), false, true, false, 0.0f);
   // The target is where the body already stands, so even a step of no length reaches it.
   body.updatePositionTarget(0.0f);
   EXPECT_FALSE(body.getPositionTargetActive());
}
}

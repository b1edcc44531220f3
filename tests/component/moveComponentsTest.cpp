// The stock movement components on scene objects in a ticking scene.

#include <gtest/gtest.h>

#include <cmath>

#include "component/stockComponentTestSupport.h"

namespace
{
// Puts movement components on scene objects and checks the velocity or rotation they produce.
// Settings are passed as strings, the way script fields are, and owner() builds the object that
// carries the components. Where an exact moment matters, a test moves the clock with
// Sim::advanceTime and calls the update itself; where running over time matters, it ticks the
// scene. Rotation 0 points up the screen, 90 right and 180 down, with y growing downwards.
class MoveComponents : public StockComponentFixture
{
};
}

TEST_F(MoveComponents, MoveForwardDrivesAlongTheFacingAndRefreshesAtItsRate)
{
   MoveForwardComponent* mover = component<MoveForwardComponent>({{"speed", "10"}, {"updateRate", "0.5"}});
   k2dSceneObject* object = makeRegistered<k2dSceneObject>();
   ASSERT_TRUE(object->addComponent(mover));
   object->setRotation(90.0f);
   EXPECT_FALSE(object->mUsesPhysics);
   mScene->addToScene(object, true);
   EXPECT_TRUE(object->mUsesPhysics) << "joining the scene turns physics on";

   mover->onUpdate();
   EXPECT_NEAR(10.0f, velocity(object).x, 1e-5f);
   EXPECT_NEAR(0.0f, velocity(object).y, 1e-5f);

   // Turned to 180 (down the screen): the velocity waits for the next refresh.
   object->setRotation(180.0f);
   // A rate of 0.5 is 500 milliseconds counted from the first update. At 499 the old velocity must
   // still stand, and one millisecond more makes the refresh due.
   Sim::advanceTime(499);
   mover->onUpdate();
   EXPECT_NEAR(10.0f, velocity(object).x, 1e-5f);
   Sim::advanceTime(1);
   mover->onUpdate();
   EXPECT_NEAR(0.0f, velocity(object).x, 1e-4f);
   EXPECT_NEAR(10.0f, velocity(object).y, 1e-4f);
}

TEST_F(MoveComponents, MoveForwardWithANegativeOrHugeRateNeverOverflows)
{
   MoveForwardComponent* every = component<MoveForwardComponent>({{"speed", "4"}, {"updateRate", "-3"}});
   MoveForwardComponent* never = component<MoveForwardComponent>({{"speed", "4"}, {"updateRate", "1e30"}});
   k2dSceneObject* a = owner({every});
   k2dSceneObject* b = owner({never});
   every->onUpdate();
   never->onUpdate();
   // Both objects were first driven with rotation 0, where the x velocity is 0. After this turn
   // only a refresh can bring x to 4, so x shows which component refreshed.
   a->setRotation(90.0f);
   b->setRotation(90.0f);
   Sim::advanceTime(32);
   every->onUpdate();
   never->onUpdate();
   EXPECT_NEAR(4.0f, velocity(a).x, 1e-5f) << "a negative rate refreshes every update";
   EXPECT_NEAR(0.0f, velocity(b).x, 1e-5f) << "a huge rate saturates: no refresh";
   // 1e30 seconds does not fit the 32-bit clock, so the due time stops at the largest value. A
   // wrapped time could land in the past and cause a refresh.
   EXPECT_EQ(0xFFFFFFFFu, never->mNextUpdateTime);
}

TEST_F(MoveComponents, FaceObjectTurnsAtOnceOrAtItsTurnSpeed)
{
   k2dSceneObject* target = makeRegistered<k2dSceneObject>("Target");
   mScene->addToScene(target, false);
   // The offset is added to the angle towards the target: a target below gives 180, and with an
   // offset of 10 it gives 190.
   struct Case
   {
      k2dVector targetAt;
      const char* offset;
      F32 rotation;
   } cases[] = {
      {k2dVector(0, 10), "0", 180.0f},
      {k2dVector(10, 0), "0", 90.0f},
      {k2dVector(0, 10), "10", 190.0f},
      {k2dVector(0, -10), "0", 0.0f},
   };
   for (const Case& c : cases)
   {
      FaceObjectComponent* face = component<FaceObjectComponent>({{"object", "Target"}, {"rotationOffset", c.offset}});
      k2dSceneObject* turner = owner({face});
      target->setPosition(c.targetAt);
      face->onUpdate();
      // Rotation may be reported as negative, so both sides are brought to 0 to 360 degrees; -90,
      // for example, becomes 270.
      EXPECT_NEAR(c.rotation, std::fmod(turner->getParentPhysics().getRotation() + 360.0f, 360.0f), 1e-3f)
         << c.targetAt.x << "," << c.targetAt.y << " offset " << c.offset;
   }

   // 90 degrees per second: a quarter turn takes a second of ticks.
   target->setPosition(k2dVector(10, 0));
   FaceObjectComponent* slow = component<FaceObjectComponent>({{"object", "Target"}, {"turnspeed", "90"}});
   k2dSceneObject* turner = owner({slow});
   // At 90 degrees per second, 10 degrees take about 111 milliseconds, so a single tick must stay
   // below that. The 61 ticks in all must cover the full second of the turn.
   tick(1);
   const F32 early = turner->getParentPhysics().getRotation();
   EXPECT_GT(early, 0.0f);
   EXPECT_LT(early, 10.0f) << "not there at once";
   tick(60);
   EXPECT_NEAR(90.0f, turner->getParentPhysics().getRotation(), 0.2f);
}

TEST_F(MoveComponents, ZeroDistanceMovesGiveZeroVelocityNotNaN)
{
   MoveTowardComponent* chase = component<MoveTowardComponent>({{"object", "Here"}, {"speed", "5"}});
   k2dSceneObject* here = makeRegistered<k2dSceneObject>("Here");
   here->setPosition(k2dVector(3, 4));
   mScene->addToScene(here, false);
   // Chaser and target share one position, so the vector between them has length zero. Normalising
   // it without a check would divide zero by zero and put NaN into the velocity.
   k2dSceneObject* chaser = owner({chase}, k2dVector(3, 4));
   chase->onUpdate();
   EXPECT_EQ(0.0f, velocity(chaser).x);
   EXPECT_EQ(0.0f, velocity(chaser).y);

   MoveWaveComponent* wave = component<MoveWaveComponent>({{"direction", "right"}, {"speed", "0"}});
   k2dSceneObject* waver = owner({wave}, k2dVector(1, 1));
   wave->updateMove();
   EXPECT_FALSE(std::isnan(velocity(waver).x));
   EXPECT_EQ(0.0f, velocity(waver).len());
}

TEST_F(MoveComponents, MoveTowardReportsAMissingObjectAndChasesOnceItExists)
{
   {
      ConsoleCapture capture;
      MoveTowardComponent* idle = component<MoveTowardComponent>({{"speed", "5"}});
      owner({idle});
      EXPECT_TRUE(hasLine(capture, "MoveTowardComponent has no object to follow"));
      // The line count is taken after joining, so only output from the ticks themselves could
      // change it.
      const size_t before = capture.texts().size();
      tick(3);
      EXPECT_EQ(before, capture.texts().size()) << "nothing per tick without a name";
   }

   ConsoleCapture capture;
   MoveTowardComponent* chase = component<MoveTowardComponent>({{"object", "Prey"}, {"speed", "5"}});
   k2dSceneObject* chaser = owner({chase});
   // Joining the scene may already report the missing object, so the test counts from here instead
   // of assuming zero.
   const size_t joined = count(capture, "MoveTowardComponent invalid object (Prey)");
   tick(3);
   EXPECT_EQ(joined + 3, count(capture, "MoveTowardComponent invalid object (Prey)")) << "once per tick";

   k2dSceneObject* prey = makeRegistered<k2dSceneObject>("Prey");
   prey->setPosition(k2dVector(100, 0));
   mScene->addToScene(prey, false);
   chase->onUpdate();
   // The prey is 100 units away, yet the velocity is 5: distance gives only the direction and the
   // speed field sets the length.
   EXPECT_NEAR(5.0f, velocity(chaser).x, 1e-4f);
   EXPECT_EQ(prey, chase->mObject.getObject());

   // Deleted, the remembered prey is forgotten and the name looked up again.
   prey->deleteObject();
   // The reference clears itself when its object is deleted, which is what sends the next update
   // back to the name.
   EXPECT_TRUE(chase->mObject.isNull());
   k2dSceneObject* next = makeRegistered<k2dSceneObject>("Prey");
   next->setPosition(k2dVector(0, -50));
   mScene->addToScene(next, false);
   chase->onUpdate();
   EXPECT_EQ(next, chase->mObject.getObject());
   EXPECT_LT(velocity(chaser).y, -4.0f);
}

TEST_F(MoveComponents, WaveMoversStartAlongTheWaveAndFollowTheirDirection)
{
   // The start offset is shared by all wave components, so it is reset to make the phases
   // independent of earlier tests. Each new component starts 0.15 further on; after 0.75 the
   // sequence returns to 0 instead of reaching 0.90.
   MoveWaveComponent::gStartOffset = 0;
   const F32 phases[] = {0.15f, 0.30f, 0.45f, 0.60f, 0.75f, 0.0f, 0.15f};
   for (F32 phase : phases)
   {
      MoveWaveComponent* wave = component<MoveWaveComponent>();
      k2dSceneObject* object = makeRegistered<k2dSceneObject>();
      ASSERT_TRUE(object->addComponent(wave));
      EXPECT_NEAR(phase, wave->mWavePhase, 1e-5f);
   }

   struct Case
   {
      const char* direction;
      F32 sign;
   } cases[] = {{"right", 1.0f}, {"Right", -1.0f}, {"left", -1.0f}, {"", -1.0f}};
   for (const Case& c : cases)
   {
      // Only the exact lower-case word "right" moves right. "Right", "left" and an empty direction
      // all go left.
      MoveWaveComponent* wave = component<MoveWaveComponent>({{"direction", c.direction}, {"speed", "2"}});
      k2dSceneObject* object = owner({wave});
      const F32 phase = wave->mWavePhase;
      Con::executef(wave, 1, "updateMove");
      EXPECT_NEAR(phase + 0.05f, wave->mWavePhase, 1e-6f) << "one step";
      EXPECT_GT(velocity(object).x * c.sign, 0.0f) << c.direction;
   }
}

TEST_F(MoveComponents, TheWaveTurnsBackAtItsEnds)
{
   MoveWaveComponent* wave = component<MoveWaveComponent>({{"speed", "1"}});
   owner({wave});
   // Both start well outside the wave's range, so the first phase read replaces them.
   F32 highest = -10.0f, lowest = 10.0f;
   // With steps of 0.05, a full swing from -1 to 1 and back takes 80 steps, so 200 steps pass both
   // ends more than once. The limits of 1.05 and -1.05 leave room for less than one step of
   // overshoot.
   for (int i = 0; i < 200; ++i)
   {
      wave->updateMove();
      highest = getMax(highest, wave->mWavePhase);
      lowest = getMin(lowest, wave->mWavePhase);
   }
   EXPECT_LT(highest, 1.05f);
   EXPECT_GT(lowest, -1.05f);
   EXPECT_GT(highest, 0.95f);
   EXPECT_LT(lowest, -0.95f);
}

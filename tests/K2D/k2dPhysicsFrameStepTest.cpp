// The physics does not depend on the frame step: the engine's tick list
// driven by frames of 32, 16, 10 and 7 ms (the stepped clock's steps; a
// time scale of 0.5 hands it 16 ms a 32 ms frame) interpolates what it draws
// between ticks, and the same 100 scene ticks give the same poses however
// many frames were drawn between them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iTickable.h"
#include "k2dPhysicsWorld.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
class K2DPhysicsFrameStepTest : public K2DSceneGraphFixture
{
protected:
   void TearDown() override
   {
      ITickable::smLastTime = ITickable::smLastTick = 0;
      K2DSceneGraphFixture::TearDown();
   }
};

struct Pose
{
   k2dVector position;
   F32 rotation;
   k2dVector velocity;
   F32 spin;
};

/// A BOUNCE ball, a turned RIGID box and a box dropped onto it, falling
/// onto a floor under gravity 900, for 100 scene ticks driven by frames of
/// the given milliseconds.
std::vector<Pose> dropWithFrames(U32 frameMs)
{
   ITickable::smLastTime = ITickable::smLastTick = 0;
   k2dPhysicsWorld world(900.0f);
   world.floor(-300.0f, 300.0f, 500.0f, 20.0f);
   const k2dMaterial bouncy = {k2dPhysics::BOUNCE, 0.8f, 0.3f};
   const k2dMaterial box = {k2dPhysics::RIGID, 0.3f, 0.5f};
   world.body(k2dVector(-60.0f, 300.0f), k2dVector(12.0f, 12.0f), k2dPhysics::CIRCLE, bouncy);
   k2dSceneObject* turned = world.body(k2dVector(40.0f, 420.0f), k2dVector(16.0f, 16.0f), k2dPhysics::POLYGON, box);
   turned->setRotation(25.0f);
   turned->setAngularVelocity(90.0f);
   world.body(k2dVector(44.0f, 380.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, box);
   const U32 start = world.scene->getSceneTick();
   while (world.scene->getSceneTick() - start < 100)
      ITickable::advanceTime(frameMs);
   std::vector<Pose> poses;
   for (const k2dSceneObject* b : world.bodies)
   {
      const k2dPhysics& p = k2dPhysicsWorld::physics(b);
      poses.push_back({p.getPosition(), p.getRotation(), p.getGrossLinearVelocity(), p.getGrossAngularVelocity()});
   }
   return poses;
}

TEST_F(K2DPhysicsFrameStepTest, SameTicksGiveTheSamePosesWhateverTheFrameStep)
{
   const std::vector<Pose> reference = dropWithFrames(32);
   for (U32 frameMs : {16u, 10u, 7u})
   {
      const std::vector<Pose> poses = dropWithFrames(frameMs);
      ASSERT_EQ(poses.size(), reference.size());
      for (size_t i = 0; i < poses.size(); ++i)
      {
         const std::string label = "body " + std::to_string(i) + " with frames of " + std::to_string(frameMs) + " ms";
         EXPECT_NEAR(poses[i].position.x, reference[i].position.x, 0.001f) << label;
         EXPECT_NEAR(poses[i].position.y, reference[i].position.y, 0.001f) << label;
         EXPECT_NEAR(poses[i].rotation, reference[i].rotation, 0.001f) << label;
         EXPECT_NEAR(poses[i].velocity.x, reference[i].velocity.x, 0.001f) << label;
         EXPECT_NEAR(poses[i].velocity.y, reference[i].velocity.y, 0.001f) << label;
         EXPECT_NEAR(poses[i].spin, reference[i].spin, 0.001f) << label;
      }
   }
}
} // namespace

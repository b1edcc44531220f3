// The stock shooters: errors, cool-down, timed shots and where the
// projectile clones go.

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audioTestLayer.h"
#include "component/stockComponentTestSupport.h"
#include <string>

namespace
{
// Fires projectiles from shooter components and checks when a shot is allowed, where its clone
// appears and how it flies. The fixture keeps one disabled template named "Bullet" in the scene,
// which components find by name. Tests take a snapshot() just before firing and pass it to
// added(), so the difference is the set of new clones. Time moves only when a test advances it,
// which lets cool-downs be checked to the millisecond. A second fixture adds an audio layer for
// the one test that plays a real sound.
class ShooterComponents : public StockComponentFixture
{
protected:
   k2dSceneObject* mBullet = nullptr;

   void SetUp() override
   {
      StockComponentFixture::SetUp();
      mBullet = makeRegistered<k2dSceneObject>("Bullet");
      mBullet->setSize(k2dVector(2, 2));
      // The template is disabled while its clones must come out enabled, so the firing code has to
      // switch each clone on.
      mBullet->setEnabled(false);
      mScene->addToScene(mBullet, false);
   }

   /// The scene's objects that are not in `before`.
   std::vector<k2dSceneObject*> added(const Vector<k2dSceneObject*>& before)
   {
      Vector<k2dSceneObject*> now;
      mScene->getSceneObjectList(now);
      std::vector<k2dSceneObject*> out;
      for (k2dSceneObject* object : now)
         if (before.find_next(object) < 0)
            out.push_back(object);
      return out;
   }
   // Take it after the shooter has joined the scene, or added() would count the shooter as a shot.
   Vector<k2dSceneObject*> snapshot()
   {
      Vector<k2dSceneObject*> list;
      mScene->getSceneObjectList(list);
      return list;
   }
};
}

TEST_F(ShooterComponents, FireWithoutATemplateFailsWithoutMovingTheCoolDown)
{
   ShootsAdvComponent* unnamed = component<ShootsAdvComponent>({{"fireRate", "0.5"}});
   ShootsAdvComponent* ghost = component<ShootsAdvComponent>({{"projectile", "Ghost"}, {"fireRate", "0.5"}});
   owner({unnamed, ghost});
   ConsoleCapture capture;
   EXPECT_STREQ("0", Con::executef(unnamed, 1, "fire"));
   EXPECT_TRUE(hasLine(capture, "ShootsAdvComponent::fire -- No projectile to fire"));
   EXPECT_FALSE(ghost->fire());
   EXPECT_TRUE(hasLine(capture, "ShootsAdvComponent::fire -- Projectile name given, but cannot find object (Ghost)"));
   // A failed shot leaves the next fire time at 0, so the gun is not held back by a shot that
   // never happened.
   EXPECT_EQ(0, unnamed->mNextFireTime);
   EXPECT_EQ(0, ghost->mNextFireTime);

   TimerShootsAdvComponent* timer = component<TimerShootsAdvComponent>();
   owner({timer});
   EXPECT_FALSE(timer->fire());
   EXPECT_TRUE(hasLine(capture, "TimerShootsAdvComponent::fire -- No projectile to fire"));
}

TEST_F(ShooterComponents, ACoolDownAllowsOneShotPerFireRate)
{
   ShootsAdvComponent* gun = component<ShootsAdvComponent>({{"projectile", "Bullet"}, {"fireRate", "0.5"}});
   owner({gun});
   ConsoleCapture capture;
   EXPECT_TRUE(gun->fire());
   EXPECT_FALSE(gun->fire());
   // A fire rate of 0.5 means 500 milliseconds between shots. After 499 the gun still refuses, and
   // at exactly 500 it fires again.
   Sim::advanceTime(499);
   EXPECT_FALSE(gun->fire());
   Sim::advanceTime(1);
   EXPECT_TRUE(gun->fire());
   EXPECT_TRUE(capture.texts().empty()) << "cooling down is silent";
}

TEST_F(ShooterComponents, EachShotIsOneEnabledCloneLaunchedAlongTheFacing)
{
   // The flight direction is the shooter's rotation plus angleOffset, while rotationOffset turns
   // only the clone. In the second row the clone is rotated to 45 degrees but still flies straight
   // up; in the third, 90 plus 90 sends it down while it stays rotated at 90.
   struct Case
   {
      F32 rotation, angleOffset, rotationOffset;
      k2dVector velocity;
   } cases[] = {
      {90.0f, 0.0f, 0.0f, k2dVector(20, 0)},
      {0.0f, 0.0f, 45.0f, k2dVector(0, -20)},
      {90.0f, 90.0f, 0.0f, k2dVector(0, 20)},
      {-90.0f, 0.0f, 0.0f, k2dVector(-20, 0)},
   };
   for (const Case& c : cases)
   {
      char angle[32], rotation[32];
      // Component fields are set as strings, so the numbers are printed first.
      dSprintf(angle, sizeof(angle), "%g", c.angleOffset);
      dSprintf(rotation, sizeof(rotation), "%g", c.rotationOffset);
      ShootsAdvComponent* gun = component<ShootsAdvComponent>(
         {{"projectile", "Bullet"}, {"projectileSpeed", "20"}, {"fireAngleOffset", angle}, {"rotationOffset", rotation}});
      // The position is away from the origin, so a clone left at a default position would be
      // noticed.
      k2dSceneObject* shooter = owner({gun}, k2dVector(7, -3));
      shooter->setRotation(c.rotation);
      const Vector<k2dSceneObject*> before = snapshot();
      ASSERT_TRUE(gun->fire());
      const std::vector<k2dSceneObject*> shots = added(before);
      ASSERT_EQ(1u, shots.size());
      k2dSceneObject* shot = shots[0];
      EXPECT_STREQ("k2dSceneObject", shot->getClassName());
      EXPECT_TRUE(shot->isEnabled());
      EXPECT_NEAR(7.0f, shot->getParentPhysics().getPosition().x, 1e-4f);
      EXPECT_NEAR(-3.0f, shot->getParentPhysics().getPosition().y, 1e-4f);
      EXPECT_NEAR(std::fmod(c.rotation + c.rotationOffset + 360.0f, 360.0f),
                  std::fmod(shot->getParentPhysics().getRotation() + 360.0f, 360.0f), 1e-3f);
      EXPECT_NEAR(c.velocity.x, velocity(shot).x, 1e-4f);
      EXPECT_NEAR(c.velocity.y, velocity(shot).y, 1e-4f);
      EXPECT_NEAR(2.0f, shot->getParentPhysics().getSize().x, 1e-5f) << "the template's fields come along";
   }
}

TEST_F(ShooterComponents, TimedShotsStartAfterTheDelayAndRepeatWithinTheVariance)
{
   // Each run reseeds the generator and returns the gaps between eight shots. Gaps can be compared
   // between runs, while absolute times cannot, because the clock keeps going from one run to the
   // next.
   auto run = [this](S32 seed) {
      Con::evaluate(("setRandomSeed(" + std::to_string(seed) + ");").c_str());
      TimerShootsAdvComponent* timer = component<TimerShootsAdvComponent>(
         {{"projectile", "Bullet"}, {"fireRate", "1"}, {"fireRateVariance", "0.25"}, {"fireStartDelay", "2"}});
      const S32 joined = (S32)Sim::getCurrentTime();
      owner({timer});
      EXPECT_EQ(joined + 2000, timer->mNextFireTime);
      std::vector<S32> intervals;
      const Vector<k2dSceneObject*> before = snapshot();
      // The delay of 2 seconds ends at 2000 milliseconds, so this stops one short; the first pass
      // of the loop adds the last one.
      Sim::advanceTime(1999);
      timer->onUpdate();
      EXPECT_TRUE(added(before).empty()) << "not before the start delay";
      for (int shot = 0; shot < 8; ++shot)
      {
         const S32 now = (S32)Sim::getCurrentTime();
         // Moves the clock exactly to the due time, so the measured gap holds no lateness of the
         // update.
         Sim::advanceTime((U32)(timer->mNextFireTime - now));
         const S32 at = (S32)Sim::getCurrentTime();
         timer->onUpdate();
         intervals.push_back(timer->mNextFireTime - at);
      }
      EXPECT_EQ(8u, added(before).size());
      for (S32 interval : intervals)
      {
         // A rate of 1 second with a variance of 0.25 allows 1000 plus or minus 250 milliseconds,
         // the upper end excluded.
         EXPECT_GE(interval, 750);
         EXPECT_LT(interval, 1250);
      }
      return intervals;
   };
   const std::vector<S32> first = run(1234);
   const std::vector<S32> again = run(1234);
   EXPECT_EQ(first, again) << "the same seed, the same shots";
   EXPECT_NE(first, run(99));
}

TEST_F(ShooterComponents, AMissingSoundIsReportedEveryShotAndTheShotStillHappens)
{
   ShootsAdvComponent* gun = component<ShootsAdvComponent>({{"projectile", "Bullet"}, {"shootsound", "NoSound"}});
   owner({gun});
   ConsoleCapture capture;
   const Vector<k2dSceneObject*> before = snapshot();
   EXPECT_TRUE(gun->fire());
   // No fireRate is set, so a second shot succeeds without advancing the clock.
   EXPECT_TRUE(gun->fire());
   EXPECT_EQ(2u, count(capture, "ShootsAdvComponent::fire -- Cannot find audioProfile NoSound"));
   EXPECT_EQ(2u, added(before).size());
}

TEST_F(ShooterComponents, HugeAndNegativeRatesSaturate)
{
   ShootsAdvComponent* gun = component<ShootsAdvComponent>({{"projectile", "Bullet"}, {"fireRate", "1e30"}});
   TimerShootsAdvComponent* timer =
      component<TimerShootsAdvComponent>({{"projectile", "Bullet"}, {"fireRate", "-1e30"}, {"fireStartDelay", "nan"}});
   owner({gun, timer});
   EXPECT_TRUE(gun->fire());
   // 1e30 seconds exceeds a signed 32-bit time, so the due time stops at the largest S32. A
   // wrapped negative value would count as past and let the next fire() through.
   EXPECT_EQ(0x7FFFFFFF, gun->mNextFireTime);
   EXPECT_FALSE(gun->fire());
   timer->onUpdate();
   // The negative rate saturates at the other end, the smallest S32. Converting such a float, or
   // NaN, straight to an integer is undefined in C++, so the limits have to be applied first.
   EXPECT_EQ((S32)0x80000000, timer->mNextFireTime);
}

namespace
{
// Stands apart from ShooterComponents because it builds on the audio fixture, and so has to start
// the simulation itself.
class ShooterSound : public AudioTests::AudioLayerFixture
{
protected:
   void SetUp() override
   {
      AudioLayerFixture::SetUp();
      Sim::init();
      k2dResetSceneGraphGlobals();
   }
   void TearDown() override
   {
      // Teardown runs opposite to SetUp: the simulation and its objects go while the audio layer
      // still exists.
      Sim::shutdown();
      k2dResetSceneGraphGlobals();
      AudioLayerFixture::TearDown();
   }
   // Counts the source slots that have a nonzero handle and are still playing.
   static U32 playing()
   {
      U32 n = 0;
      for (U32 i = 0; i < Audio::Inspect::getNumSources(); i++)
         if (Audio::Inspect::getSlotHandle(i) && alxIsPlaying(Audio::Inspect::getSlotHandle(i)))
            n++;
      return n;
   }
};
}

TEST_F(ShooterSound, ARealProfilePlaysWithEveryShot)
{
   // The description is declared first because the profile below refers to it by name.
   Con::evaluate("datablock AudioDescription(Desc) { volume = 1; isLooping = false; };", false, nullptr);
   Con::evaluate(("datablock AudioProfile(Tone) { description = Desc; filename = \"" + mTone + "\"; };").c_str(), false,
                 nullptr);
   k2dSceneGraph* scene = makeRegistered<k2dSceneGraph>();
   k2dSceneObject* bullet = makeRegistered<k2dSceneObject>("Bullet");
   scene->addToScene(bullet, false);
   ShootsAdvComponent* gun = makeRegistered<ShootsAdvComponent>();
   gun->setDataField(StringTable->insert("projectile"), nullptr, "Bullet");
   gun->setDataField(StringTable->insert("shootsound"), nullptr, "Tone");
   k2dSceneObject* shooter = makeRegistered<k2dSceneObject>();
   ASSERT_TRUE(shooter->addComponent(gun));
   scene->addToScene(shooter, true);
   // Silence before the shot means the single source counted afterwards was started by fire().
   EXPECT_EQ(0u, playing());
   EXPECT_TRUE(gun->fire());
   EXPECT_EQ(1u, playing());
   // Firing has turned the profile name into a reference to the profile object.
   EXPECT_FALSE(gun->mShootSound.isNull());
   scene->deleteObject();
}

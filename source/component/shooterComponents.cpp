// The stock shooter components: the timed shooter and the shooter with a
// cool-down.

#include "component/shooterComponents.h"

#include "console/consoleTypes.h"
#include "math/mRandom.h"

// Launches projectiles from an owner, either on a randomised timer or on request with a cool-down.
// Both fire() methods find the template through findProjectile, hand it to launchProjectile and
// then play the sound. They differ in where mNextFireTime is tested: the timer tests it in
// onUpdate, so a direct fire() ignores it, while the cool-down is tested inside fire() and binds
// every caller.
IMPLEMENT_CONOBJECT(TimerShootsAdvComponent);
IMPLEMENT_CONOBJECT(ShootsAdvComponent);

using StockComponent::setOwnerField;

namespace
{
/// The template of a shot, or null after the shooter's error.
k2dSceneObject* findProjectile(SimObjectPtr<k2dSceneObject>& projectile, StringTableEntry name,
                               const char* className)
{
   // An unset name and a name that finds nothing get different messages, so a script author can
   // tell a forgotten field from a wrong one.
   if (!name || !name[0])
   {
      Con::errorf("%s::fire -- No projectile to fire", className);
      return nullptr;
   }
   k2dSceneObject* found = StockComponent::findNamed(projectile, name);
   if (!found)
      Con::errorf("%s::fire -- Projectile name given, but cannot find object (%s)", className, name);
   return found;
}
}

//---------------------------------------------------------------- TimerShootsAdvComponent

TimerShootsAdvComponent::TimerShootsAdvComponent()
   : mProjectileName(nullptr), mFireRate(0.0f), mProjectileSpeed(0.0f), mFireAngleOffset(0.0f),
     mRotationOffset(0.0f), mFireStartDelay(0.0f), mFireRateVariance(0.0f), mNextFireTime(0),
     mShootSoundName(nullptr)
{
}

void TimerShootsAdvComponent::initPersistFields()
{
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, TimerShootsAdvComponent),
                     &setOwnerField<TimerShootsAdvComponent>);
   addField("projectile", TypeString, Offset(mProjectileName, TimerShootsAdvComponent));
   addField("fireRate", TypeF32, Offset(mFireRate, TimerShootsAdvComponent));
   addField("projectileSpeed", TypeF32, Offset(mProjectileSpeed, TimerShootsAdvComponent));
   addField("fireAngleOffset", TypeF32, Offset(mFireAngleOffset, TimerShootsAdvComponent));
   addField("rotationOffset", TypeF32, Offset(mRotationOffset, TimerShootsAdvComponent));
   addField("shootsound", TypeString, Offset(mShootSoundName, TimerShootsAdvComponent));
   addField("fireStartDelay", TypeF32, Offset(mFireStartDelay, TimerShootsAdvComponent));
   addField("fireRateVariance", TypeF32, Offset(mFireRateVariance, TimerShootsAdvComponent));
   Parent::initPersistFields();
}

bool TimerShootsAdvComponent::onComponentAdd(SimComponent* owner)
{
   return Parent::onComponentAdd(owner) && StockComponent::acceptOwner(owner, mOwner, getClassName());
}

void TimerShootsAdvComponent::onAddToScene()
{
   // The start delay counts from joining the scene, and joining again restarts it.
   mNextFireTime = StockComponent::addMs(StockComponent::now(), StockComponent::secondsToMs(mFireStartDelay));
}

void TimerShootsAdvComponent::onUpdate()
{
   if (!mOwner)
      return;
   const S32 now = StockComponent::now();
   if (now < mNextFireTime)
      return;
   // The rate is the seconds between shots, so a larger value fires more slowly. A rate of 2 with
   // a variance of 0.5 gives 1500 to 2500 ms, and a random value of 0.5 lands on 2000.
   const F32 lo = (mFireRate - mFireRateVariance) * 1000.0f;
   const F32 hi = (mFireRate + mFireRateVariance) * 1000.0f;
   // The next time is set before firing, so a shot that fails also waits out the interval and its
   // error does not repeat on each tick. It counts from now, so a late update fires once and does
   // not catch up on missed shots.
   mNextFireTime = StockComponent::truncateMs(lo + (hi - lo) * gRandGen.randF() + (F32)now);
   fire();
}

bool TimerShootsAdvComponent::fire()
{
   k2dSceneObject* projectile = findProjectile(mProjectile, mProjectileName, "TimerShootsAdvComponent");
   // A missing template has already been reported by findProjectile, while a missing owner fails
   // without a message.
   if (!projectile || !mOwner)
      return false;
   // The weak reference becomes null if this component is deleted during the launch. The sound
   // members must not be touched then, but the shot has been made and the result is still true.
   SimObjectPtr<TimerShootsAdvComponent> self(this);
   StockComponent::launchProjectile(projectile, mOwner, mRotationOffset, mFireAngleOffset, mProjectileSpeed);
   if (self)
      StockComponent::playSound(mShootSound, mShootSoundName, "TimerShootsAdvComponent", "fire");
   return true;
}

// One extra argument is accepted and ignored.
ConsoleMethod(TimerShootsAdvComponent, fire, bool, 2, 3, "no arguments")
{
   return object->fire();
}

//---------------------------------------------------------------- ShootsAdvComponent

ShootsAdvComponent::ShootsAdvComponent()
   : mProjectileName(nullptr), mFireRate(0.0f), mProjectileSpeed(0.0f), mFireAngleOffset(0.0f),
     mRotationOffset(0.0f), mNextFireTime(0), mShootSoundName(nullptr)
{
}

void ShootsAdvComponent::initPersistFields()
{
   // The time of the next shot is not among the fields, so scripts cannot set it by name.
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, ShootsAdvComponent),
                     &setOwnerField<ShootsAdvComponent>);
   addField("projectile", TypeString, Offset(mProjectileName, ShootsAdvComponent));
   addField("fireRate", TypeF32, Offset(mFireRate, ShootsAdvComponent));
   addField("projectileSpeed", TypeF32, Offset(mProjectileSpeed, ShootsAdvComponent));
   addField("fireAngleOffset", TypeF32, Offset(mFireAngleOffset, ShootsAdvComponent));
   addField("rotationOffset", TypeF32, Offset(mRotationOffset, ShootsAdvComponent));
   addField("shootsound", TypeString, Offset(mShootSoundName, ShootsAdvComponent));
   Parent::initPersistFields();
}

bool ShootsAdvComponent::onComponentAdd(SimComponent* owner)
{
   return Parent::onComponentAdd(owner) && StockComponent::acceptOwner(owner, mOwner, getClassName());
}

bool ShootsAdvComponent::fire()
{
   k2dSceneObject* projectile = findProjectile(mProjectile, mProjectileName, "ShootsAdvComponent");
   // The template and owner are tested before the cool-down, so a missing template is reported
   // even while cooling down, and a failed call does not start a new wait.
   if (!projectile || !mOwner)
      return false;
   const S32 now = StockComponent::now();
   if (now < mNextFireTime)
      return false;
   // The wait starts before the launch, so with a positive rate a fire() made from within the
   // launch is refused. It also keeps this write ahead of the point where the component may be
   // deleted.
   mNextFireTime = StockComponent::addMs(now, StockComponent::secondsToMs(mFireRate));
   SimObjectPtr<ShootsAdvComponent> self(this);
   StockComponent::launchProjectile(projectile, mOwner, mRotationOffset, mFireAngleOffset, mProjectileSpeed);
   if (self)
      StockComponent::playSound(mShootSound, mShootSoundName, "ShootsAdvComponent", "fire");
   return true;
}

// This class has no onUpdate, so it shoots only when something calls fire().
ConsoleMethod(ShootsAdvComponent, fire, bool, 2, 3, "no arguments")
{
   return object->fire();
}

#ifndef _KORVANE_SHOOTERCOMPONENTS_H_
#define _KORVANE_SHOOTERCOMPONENTS_H_

// Stock components for shooting games: a shooter on a randomised timer, a
// shooter with a cool-down that fires when asked, a damage taker with
// health, lives, a red tint, explosions and respawns, and a damage dealer
// that finds a victim's damage taker. Projectiles and explosions are clones
// of named template objects; sounds are named audio profiles.

#include "component/stockComponentSupport.h"

class AudioProfile;
class k2dParticleEffect;

class TimerShootsAdvComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   StringTableEntry mProjectileName;
   SimObjectPtr<k2dSceneObject> mProjectile;
   F32 mFireRate;
   F32 mProjectileSpeed;
   F32 mFireAngleOffset;
   F32 mRotationOffset;
   F32 mFireStartDelay;
   F32 mFireRateVariance;
   S32 mNextFireTime;
   StringTableEntry mShootSoundName;
   SimObjectPtr<AudioProfile> mShootSound;

   TimerShootsAdvComponent();
   DECLARE_CONOBJECT(TimerShootsAdvComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;
   void onUpdate() override;
   void onAddToScene() override;

   /// One shot now; false (after an error) without a template or owner.
   bool fire();
};

class ShootsAdvComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   StringTableEntry mProjectileName;
   SimObjectPtr<k2dSceneObject> mProjectile;
   F32 mFireRate;
   F32 mProjectileSpeed;
   F32 mFireAngleOffset;
   F32 mRotationOffset;
   S32 mNextFireTime;
   StringTableEntry mShootSoundName;
   SimObjectPtr<AudioProfile> mShootSound;

   ShootsAdvComponent();
   DECLARE_CONOBJECT(ShootsAdvComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;

   /// One shot unless cooling down (false without a message then).
   bool fire();
};

class TakesDamageAdvComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   S32 mHealth;
   S32 mStartHealth;
   S32 mLives;
   bool mTintRedForDamage;
   F32 mRespawnTime;
   F32 mInvincibleTime;   ///< milliseconds
   SimObjectPtr<SimObject> mRespawnEffect;
   SimObjectPtr<SimObject> mExplodeEffect;
   StringTableEntry mExplodeEffectName;
   SimObjectPtr<SimObject> mScoreboard;
   S32 mValue;
   bool mResetScore;
   StringTableEntry mNextLevel;
   S32 mStartFrame;
   S32 mInvincibleUntil;
   SimObjectPtr<AudioProfile> mExplodeSound;
   StringTableEntry mExplodeSoundName;

   TakesDamageAdvComponent();
   DECLARE_CONOBJECT(TakesDamageAdvComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;
   void onAddToScene() override;

   /// Full health, visible, receiving collisions, white, invincible for a
   /// while; the respawn effect plays on the owner.
   void spawn();
   /// Health down by the amount unless invincible; at 0 or below the owner
   /// explodes, is killed and hears onKill. The source is not used.
   void takeDamage(S32 amount, k2dSceneObject* source);
   /// One life less (deleted at none left), then hidden and not receiving.
   void kill();
   /// The explosion template's clone plays at the owner, with its sound.
   void explode();
};

class DealsDamageAdvComponent : public DynamicConsoleMethodComponent
{
   typedef DynamicConsoleMethodComponent Parent;

public:
   SimObjectPtr<k2dSceneObject> mOwner;
   S32 mStrength;
   bool mDeleteOnHit;
   SimObjectPtr<SimObject> mExplodeEffect;
   StringTableEntry mExplodeEffectName;

   DealsDamageAdvComponent();
   DECLARE_CONOBJECT(DealsDamageAdvComponent);
   static void initPersistFields();

   bool onComponentAdd(SimComponent* owner) override;

   /// Hands the damage to the victim's first damage taker; false without one.
   bool dealDamage(S32 amount, k2dSceneObject* victim);
   /// The explosion template's clone plays at the point.
   void explode(const k2dVector& point);
};

#endif

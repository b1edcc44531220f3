// The stock damage components: the damage taker (health, lives, tint,
// explosion, respawn) and the damage dealer.

#include "component/shooterComponents.h"

#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dStaticSprite.h"
#include "console/consoleTypes.h"

#include <cstdio>
#include <limits>

// A hit enters through dealDamage, which hands the amount to the first damage taker found on the
// victim. The taker ignores it while invincible; otherwise it lowers its health and, at zero or
// less, runs explode, then kill, then the owner's onKill script method. Entering a scene records
// the starting health and frame, and spawn puts them back, so it relies on that record. Cloning
// effects and deleting owners can destroy the objects involved, so weak references are checked
// again after such steps.
IMPLEMENT_CONOBJECT(TakesDamageAdvComponent);
IMPLEMENT_CONOBJECT(DealsDamageAdvComponent);

using StockComponent::setOwnerField;

namespace
{
/// The object as an effect template; any other object is refused with an
/// error naming it and the setting it came from.
k2dParticleEffect* effectTemplate(SimObject* object, const char* className, const char* setting)
{
   if (!object)
      return nullptr;
   k2dParticleEffect* effect = dynamic_cast<k2dParticleEffect*>(object);
   if (!effect)
      Con::errorf("%s - %s '%s' is not a k2dParticleEffect; it is not used.", className, setting,
                  object->getName() ? object->getName() : object->getIdString());
   return effect;
}

/// A clone of the effect made while the effect is set to delete itself
/// after one second; the effect's own mode comes back afterwards (with one
/// second of life).
k2dParticleEffect* cloneKillEffect(k2dParticleEffect* effect)
{
   // Held weakly in case cloning deletes the source; only a source that survives gets its mode
   // back.
   SimObjectPtr<k2dParticleEffect> source(effect);
   const S32 mode = effect->getEffectLifeMode();
   effect->setEffectLifeMode(k2dParticleEffect::KILL, 1.0f);
   k2dSceneObject* clone = effect->clone();
   if (source)
      source->setEffectLifeMode(mode, 1.0f);
   return dynamic_cast<k2dParticleEffect*>(clone);
}

// Callers subtract in 64 bits and clamp here, so extreme amounts stop at the limit instead of
// wrapping: 10 minus -2147483648 is 2147483658, which becomes 2147483647.
S32 clampS32(S64 value)
{
   if (value > std::numeric_limits<S32>::max())
      return std::numeric_limits<S32>::max();
   if (value < std::numeric_limits<S32>::min())
      return std::numeric_limits<S32>::min();
   return (S32)value;
}

// One setter serves each object field, with the member chosen at compile time. Null or empty text
// clears the reference, as does a name that finds no object.
template <class T, SimObjectPtr<SimObject> T::*Member>
bool setObjectField(void* obj, const char* data)
{
   static_cast<T*>(obj)->*Member = data && data[0] ? Sim::findObject(data) : nullptr;
   return false;
}
}

//---------------------------------------------------------------- TakesDamageAdvComponent

TakesDamageAdvComponent::TakesDamageAdvComponent()
   : mHealth(0), mStartHealth(0), mLives(1), mTintRedForDamage(false), mRespawnTime(0.0f), mInvincibleTime(0.0f),
     mExplodeEffectName(nullptr), mValue(0), mResetScore(false), mNextLevel(nullptr), mStartFrame(0),
     mInvincibleUntil(0), mExplodeSoundName(nullptr)
{
}

void TakesDamageAdvComponent::initPersistFields()
{
   typedef TakesDamageAdvComponent T;
   auto store = &defaultProtectedSetFn;
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, T), &setOwnerField<T>);
   addProtectedField("health", TypeS32, Offset(mHealth, T), store);
   addProtectedField("starthealth", TypeS32, Offset(mStartHealth, T), store);
   addProtectedField("lives", TypeS32, Offset(mLives, T), store);
   addProtectedField("tintRedForDamage", TypeBool, Offset(mTintRedForDamage, T), store);
   addProtectedField("respawnTime", TypeF32, Offset(mRespawnTime, T), store);
   addProtectedField("invincibleTime", TypeF32, Offset(mInvincibleTime, T), store);
   addProtectedField("respawnEffect", TypeSimObjectPtr, Offset(mRespawnEffect, T),
                     &setObjectField<T, &T::mRespawnEffect>);
   // Kept as a name and looked up when the explosion runs, so the effect need not exist yet when
   // the field is set. respawnEffect, in contrast, is resolved at the moment it is set.
   addProtectedField("explodeEffect", TypeString, Offset(mExplodeEffectName, T), store);
   addProtectedField("scoreboard", TypeSimObjectPtr, Offset(mScoreboard, T), &setObjectField<T, &T::mScoreboard>);
   addProtectedField("value", TypeS32, Offset(mValue, T), store);
   addProtectedField("resetScore", TypeBool, Offset(mResetScore, T), store);
   addProtectedField("startframe", TypeS32, Offset(mStartFrame, T), store);
   addProtectedField("nextLevel", TypeString, Offset(mNextLevel, T), store);
   addProtectedField("explodesound", TypeString, Offset(mExplodeSoundName, T), store);
   Parent::initPersistFields();
}

bool TakesDamageAdvComponent::onComponentAdd(SimComponent* owner)
{
   // The parent is asked first; if it refuses, acceptOwner is not run and mOwner is not offered to
   // it.
   return Parent::onComponentAdd(owner) && StockComponent::acceptOwner(owner, mOwner, getClassName());
}

void TakesDamageAdvComponent::onAddToScene()
{
   k2dSceneObject* owner = mOwner;
   if (!owner)
      return;
   // The health held on entering the scene replaces any start health set earlier. This must come
   // before spawn, which copies the start health back into mHealth.
   mStartHealth = mHealth;
   if (k2dStaticSprite* sprite = dynamic_cast<k2dStaticSprite*>(owner))
      mStartFrame = (S32)sprite->getFrame();
   spawn();
}

void TakesDamageAdvComponent::spawn()
{
   k2dSceneObject* owner = mOwner;
   if (!owner)
      return;
   owner->setCollisionActiveReceive(true);
   mHealth = mStartHealth;
   // takeDamage compares with a strict less-than, so a hit at exactly this time counts. An
   // invincible time of 0 gives no protection.
   mInvincibleUntil = StockComponent::addMs(StockComponent::now(), StockComponent::truncateMs(mInvincibleTime));
   owner->setBlendColour(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   owner->setVisible(true);
   if (k2dStaticSprite* sprite = dynamic_cast<k2dStaticSprite*>(owner))
      sprite->setFrame((U32)mStartFrame);

   k2dParticleEffect* effect = effectTemplate(mRespawnEffect, "TakesDamageAdvComponent::spawn()", "respawnEffect");
   if (!effect)
      return;
   // Cloning may delete the owner, so the position is read only through this reference once the
   // clone exists.
   SimObjectPtr<k2dSceneObject> keep(owner);
   k2dParticleEffect* clone = cloneKillEffect(effect);
   if (!clone || !keep)
      return;
   clone->setPosition(keep->getParentPhysics().getPosition());
   clone->playEffect(true);
}

void TakesDamageAdvComponent::takeDamage(S32 amount, k2dSceneObject*)
{
   SimObjectPtr<k2dSceneObject> owner(mOwner);
   if (!owner || StockComponent::now() < mInvincibleUntil)
      return;
   // A negative amount raises the health, with no cap at the start health.
   mHealth = clampS32((S64)mHealth - amount);
   if (mHealth > 0)
   {
      // Without a start health there is no fraction to show.
      if (mTintRedForDamage && mStartHealth != 0)
      {
         // Green and blue fade with the health left: a start health of 100 and a hit of 30 on 40
         // leave 10, so h is 0.1 and the colour is (1, 0.1, 0.1).
         const F32 h = (F32)mHealth / (F32)mStartHealth;
         owner->setBlendColour(ColorF(1.0f, h, h, 1.0f));
      }
      return;
   }
   // Each step may delete this component, its owner or both (script, or
   // the owner's deletion outside a scene).
   SimObjectPtr<TakesDamageAdvComponent> self(this);
   explode();
   if (!self)
      return;
   kill();
   // The script call is reached only by an owner that still has lives, since kill has already
   // deleted the others or marked them for deletion.
   if (owner && !owner->isDeleted())
      Con::executef(owner, 1, "onKill");
}

void TakesDamageAdvComponent::kill()
{
   SimObjectPtr<k2dSceneObject> owner(mOwner);
   if (!owner)
      return;
   SimObjectPtr<TakesDamageAdvComponent> self(this);
   // With one life left this gives 0 and the owner is deleted; with two it gives 1 and the owner
   // is only hidden and stops receiving collisions until spawn reverses both.
   mLives = clampS32((S64)mLives - 1);
   if (mLives <= 0)
      owner->safeDelete();
   // The deletion may have taken this component with it, so no member may be touched before this
   // check.
   if (!self)
      return;
   mInvincibleTime = 0.0f;
   if (!owner || owner->isDeleted())
      return;
   owner->setVisible(false);
   owner->setCollisionActiveReceive(false);
}

void TakesDamageAdvComponent::explode()
{
   SimObjectPtr<k2dSceneObject> owner(mOwner);
   if (!owner)
      return;
   // Read before cloning, because the owner may be gone by the time the clone is placed.
   const k2dVector position = owner->getParentPhysics().getPosition();
   if (mExplodeEffectName && mExplodeEffectName[0])
   {
      SimObject* found = StockComponent::findNamed(mExplodeEffect, mExplodeEffectName);
      // A name that finds nothing ends the explosion here, without the sound. An object of the
      // wrong kind only skips the effect, and the sound still plays.
      if (!found)
         return;
      k2dParticleEffect* effect = effectTemplate(found, "TakesDamageAdvComponent::explode()", "explodeEffect");
      k2dSceneGraphBase* scene = owner->getSceneGraph();
      // A clone in no scene would never play: none is made then.
      if (effect && (scene || effect->getSceneGraph()))
      {
         SimObjectPtr<TakesDamageAdvComponent> self(this);
         SimObjectPtr<k2dParticleEffect> clone(dynamic_cast<k2dParticleEffect*>(effect->clone()));
         if (!self)
            return;
         // A clone that did not land in a scene joins the owner's, if the owner still exists and
         // is in one.
         if (clone && !clone->getSceneGraph() && owner && owner->getSceneGraph())
            owner->getSceneGraph()->addToScene(clone, true);
         if (clone)
         {
            clone->setEnabled(true);
            clone->setPosition(position);
            clone->setEffectLifeMode(k2dParticleEffect::KILL, 1.0f);
            clone->playEffect(true);
         }
         // Playing the clone may also have deleted this component, and the sound call below uses
         // its members.
         if (!self)
            return;
      }
   }
   StockComponent::playSound(mExplodeSound, mExplodeSoundName, "TakesDamageAdvComponent", "explode");
}

ConsoleMethod(TakesDamageAdvComponent, setVincible, void, 2, 2, "")
{
   object->mInvincibleTime = 0.0f;
}

ConsoleMethod(TakesDamageAdvComponent, spawn, void, 2, 2, "")
{
   object->spawn();
}

ConsoleMethod(TakesDamageAdvComponent, explode, void, 2, 2, "")
{
   object->explode();
}

//---------------------------------------------------------------- DealsDamageAdvComponent

DealsDamageAdvComponent::DealsDamageAdvComponent() : mStrength(0), mDeleteOnHit(false), mExplodeEffectName(nullptr)
{
}

void DealsDamageAdvComponent::initPersistFields()
{
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, DealsDamageAdvComponent),
                     &setOwnerField<DealsDamageAdvComponent>);
   addField("strength", TypeS32, Offset(mStrength, DealsDamageAdvComponent));
   addField("deleteOnHit", TypeBool, Offset(mDeleteOnHit, DealsDamageAdvComponent));
   addField("explodeEffect", TypeString, Offset(mExplodeEffectName, DealsDamageAdvComponent));
   Parent::initPersistFields();
}

bool DealsDamageAdvComponent::onComponentAdd(SimComponent* owner)
{
   return Parent::onComponentAdd(owner) && StockComponent::acceptOwner(owner, mOwner, getClassName());
}

// Only the first damage taker is hit, in component order. The result says that one was found, not
// that health was lost: an invincible taker still gives true.
bool DealsDamageAdvComponent::dealDamage(S32 amount, k2dSceneObject* victim)
{
   if (!victim)
   {
      Con::errorf("DealsDamageAdvComponent::dealDamage()\tNo victim");
      return false;
   }
   for (U32 i = 0; i < victim->getComponentCount(); ++i)
   {
      if (TakesDamageAdvComponent* taker = dynamic_cast<TakesDamageAdvComponent*>(victim->getComponent(i)))
      {
         taker->takeDamage(amount, mOwner);
         return true;
      }
   }
   return false;
}

void DealsDamageAdvComponent::explode(const k2dVector& point)
{
   if (!mExplodeEffectName || !mExplodeEffectName[0])
      return;
   k2dParticleEffect* effect = effectTemplate(StockComponent::findNamed(mExplodeEffect, mExplodeEffectName),
                                              "DealsDamageAdvComponent::explode()", "explodeEffect");
   if (!effect)
      return;
   // Unlike the taker's explosion, this one does not add the clone to a scene itself; it places it
   // at the given point and plays it.
   k2dParticleEffect* clone = cloneKillEffect(effect);
   if (!clone)
      return;
   clone->setPosition(point);
   clone->playEffect(true);
}

ConsoleMethod(DealsDamageAdvComponent, dealDamage, bool, 4, 4, "")
{
   // Only a scene object can hold a damage taker.
   k2dSceneObject* victim = dynamic_cast<k2dSceneObject*>(Sim::findObject(dAtoi(argv[3])));
   return object->dealDamage(dAtoi(argv[2]), victim);
}

ConsoleMethod(DealsDamageAdvComponent, explode, void, 3, 3, "")
{
   // Numbers the text lacks read as 0.
   F32 x = 0.0f, y = 0.0f;
   // "5 7" gives (5, 7), while "5" alone gives (5, 0).
   std::sscanf(argv[2], "%f %f", &x, &y);
   object->explode(k2dVector(x, y));
}

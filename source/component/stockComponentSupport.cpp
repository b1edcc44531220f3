// Shared pieces of the stock scene-object components.

#include "component/stockComponentSupport.h"

#include "audio/audio.h"
#include "audio/audioDataBlock.h"
#include "math/mMathFn.h"

#include <cmath>
#include <limits>

namespace StockComponent
{
// Stock components call these helpers to accept or look up an owner, turn times into clamped S32
// milliseconds, play a named sound and launch a projectile. Owners and sound profiles are kept in
// SimObjectPtr links owned by the caller, which the helpers fill in or clear. The time helpers
// clamp at the S32 limits instead of wrapping, and the launch takes its velocity from
// headingVelocity.
bool acceptOwner(SimComponent* owner, SimObjectPtr<k2dSceneObject>& out, const char* className)
{
   k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(owner);
   if (!sceneObject)
   {
      Con::warnf("%s::onComponentAdd - Must be added to a k2dSceneObject.", className);
      return false;
   }
   out = sceneObject;
   return true;
}

// Null or empty text clears the link, while a failed lookup or an object of another class leaves
// it alone. Every path returns false, so the result does not tell whether the owner changed.
bool setOwnerText(SimObjectPtr<k2dSceneObject>& owner, const char* data, const char* className)
{
   if (!data || !data[0])
   {
      owner = nullptr;
      return false;
   }
   SimObject* object = Sim::findObject(data);
   k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(object);
   if (!sceneObject)
   {
      Con::errorf("%s::Owner - \"%s\" is not a k2dSceneObject; the owner is not changed.", className, data);
      return false;
   }
   owner = sceneObject;
   return false;
}

namespace
{
S32 saturate(F64 value)
{
   // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
   // is undefined for it. Otherwise 3e9 gives 2147483647 and -1.9 gives -1.
   if (std::isnan(value))
      return 0;
   if (value >= (F64)std::numeric_limits<S32>::max())
      return std::numeric_limits<S32>::max();
   if (value <= (F64)std::numeric_limits<S32>::min())
      return std::numeric_limits<S32>::min();
   return (S32)value;
}
}

S32 secondsToMs(F32 seconds)
{
   // A product too large for F32 becomes infinity, which saturate still clamps. For example, 2.5
   // seconds gives 2500, and 3000000 seconds gives 2147483647.
   return saturate((F64)(seconds * 1000.0f));
}

S32 addMs(S32 a, S64 b)
{
   // Adding in 64 bits keeps the true sum for the comparisons: 2147483000 + 1000 is 2147484000,
   // which is then cut to 2147483647.
   const S64 sum = (S64)a + b;
   if (sum > std::numeric_limits<S32>::max())
      return std::numeric_limits<S32>::max();
   if (sum < std::numeric_limits<S32>::min())
      return std::numeric_limits<S32>::min();
   return (S32)sum;
}

S32 truncateMs(F32 ms)
{
   return saturate((F64)ms);
}

S32 now()
{
   return (S32)Sim::getCurrentTime();
}

void playSound(SimObjectPtr<AudioProfile>& remembered, StringTableEntry name, const char* className,
               const char* method)
{
   if (!name || !name[0])
      return;
   // A remembered profile wins over the name, so code that changes the name must also clear the
   // remembered link to hear the new sound.
   AudioProfile* profile = findNamed(remembered, name);
   if (!profile)
   {
      Con::errorf("%s::%s -- Cannot find audioProfile %s", className, method, name);
      return;
   }
   alxPlay(profile);
}

k2dVector headingVelocity(F64 angleDegrees, F32 speed)
{
   // The reduction keeps the sign and makes 450 the same as 90. Angle 0 gives (0, -speed) and 90
   // gives about (speed, 0).
   const F64 a = std::fmod(angleDegrees, 360.0) * M_PI / 180.0;
   return k2dVector((F32)(speed * std::sin(a)), (F32)(-speed * std::cos(a)));
}

k2dSceneObject* launchProjectile(k2dSceneObject* projectileTemplate, k2dSceneObject* owner, F32 rotationOffset,
                                 F32 fireAngleOffset, F32 speed)
{
   // Both objects are held through links that turn null on deletion, so the check after cloning
   // can see whether either is gone. If only the shooter is gone, the caller still receives the
   // clone, but without the placement, rotation and velocity set below.
   SimObjectPtr<k2dSceneObject> shooter(owner);
   SimObjectPtr<k2dSceneObject> clone(projectileTemplate->clone());
   // Cloning runs script (onAdd, onAddToScene): the shooter may be gone.
   if (!clone || !shooter)
      return clone;
   const F32 rotation = shooter->getParentPhysics().getRotation();
   clone->setPosition(shooter->getParentPhysics().getPosition());
   clone->setEnabled(true);
   clone->setRotation(rotation + rotationOffset);
   // Facing and flight have separate offsets: with the shooter at 90, a rotationOffset of 45 and a
   // fireAngleOffset of 0, the clone faces 135 but flies toward positive x.
   clone->setLinearVelocity(headingVelocity((F64)rotation + fireAngleOffset, speed));
   return clone;
}
}

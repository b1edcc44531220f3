#ifndef _KORVANE_STOCKCOMPONENTSUPPORT_H_
#define _KORVANE_STOCKCOMPONENTSUPPORT_H_

// What the stock scene-object components share: the owner they act on (a
// scene object, held weakly), objects they find by name and remember until
// those are deleted, simulation-time arithmetic that cannot overflow, and
// the launch of a projectile clone.

#include "K2D/k2dSceneObject.h"
#include "component/simComponent.h"
#include "console/console.h"
#include "console/simObjectPtr.h"

class AudioProfile;

namespace StockComponent
{
/// Takes the owner offered to onComponentAdd: a scene object becomes `out`;
/// anything else prints "<className>::onComponentAdd - Must be added to a
/// k2dSceneObject." and gives false.
bool acceptOwner(SimComponent* owner, SimObjectPtr<k2dSceneObject>& out, const char* className);

/// The "Owner" field: a scene object's name or id, or "" for none. Any other
/// object is refused with an error and the owner stays as it was.
bool setOwnerText(SimObjectPtr<k2dSceneObject>& owner, const char* data, const char* className);

/// The protected setter of a component's "Owner" field (its mOwner).
template <class T>
bool setOwnerField(void* obj, const char* data)
{
   T* component = static_cast<T*>(obj);
   return setOwnerText(component->mOwner, data, component->getClassName());
}

/// The remembered object, else the object of that name (remembered when it
/// is a T); null when the name is empty or names no T.
template <class T>
T* findNamed(SimObjectPtr<T>& remembered, StringTableEntry name)
{
   if (T* object = remembered)
      return object;
   if (!name || !name[0])
      return nullptr;
   T* found = nullptr;
   if (!Sim::findObject(name, found) || !found)
      return nullptr;
   remembered = found;
   return found;
}

/// Seconds as whole milliseconds (truncated), saturated to the S32 range;
/// NaN gives 0.
S32 secondsToMs(F32 seconds);
/// a + b saturated to the S32 range.
S32 addMs(S32 a, S64 b);
/// An F32 millisecond time truncated and saturated to the S32 range.
S32 truncateMs(F32 ms);
/// The simulation clock as the signed time the shooters compare.
S32 now();

/// Plays the profile named `name` (looked up when none is remembered);
/// "<className>::<method> -- Cannot find audioProfile <name>" when no
/// profile has that name. Nothing without a name.
void playSound(SimObjectPtr<AudioProfile>& remembered, StringTableEntry name, const char* className,
               const char* method);

/// A clone of the template placed on the owner, enabled, turned to the
/// owner's rotation + rotationOffset and sent along the owner's rotation +
/// fireAngleOffset at speed (angle 0 toward negative y, clockwise). Null
/// when no clone can be made.
k2dSceneObject* launchProjectile(k2dSceneObject* projectileTemplate, k2dSceneObject* owner, F32 rotationOffset,
                                 F32 fireAngleOffset, F32 speed);

/// (speed × sin a, −speed × cos a) for a = angle degrees modulo 360, in double.
k2dVector headingVelocity(F64 angleDegrees, F32 speed);
}

#endif

#ifndef _KORVANE_SIMBUILD_H_
#define _KORVANE_SIMBUILD_H_

// Objects that engine code builds from parts made one at a time: a
// drop-down's popup, the inspector's groups and rows, a menu's popup, a
// tile map's layers, a scene's objects as it loads. Registering a part, and
// placing it, run scripts (its "onAdd", its waking), and any of them may
// delete the object the part is made for (its owner). The parts made for an
// owner that went go too, whether or not they were placed under it yet
// (until then they sit in some other group, the GUI group or the root
// group), and the build stops: nothing made for an owner outlives it.

#include "console/simObject.h"

#include <type_traits>

namespace SimBuild
{
/// Work on the object may go on: it is registered, and no deletion waits for
/// the end of its registration (a script deleting an object while it
/// registers leaves it registered until its onAdd has returned).
inline bool wanted(const SimObject* obj)
{
   return SimObject::isAlive(obj) && !obj->isDeletePending();
}

/// Lets go of a part whose owner went: a registered part is deleted. One
/// that is no longer registered went already (with the owner it had been
/// placed under, or by a script).
inline void dropPart(SimObject* part)
{
   if (SimObject::isAlive(part))
      part->deleteObject();
}

/// Lets go of a part that its owner still holds by a reference (one that
/// the part's unregistration would have cleared), when the build it belongs
/// to is cut short: registered (or registering), it is deleted; never
/// registered, it is destroyed.
inline void dropHeldPart(SimObject* part)
{
   if (!part)
      return;
   if (part->isRegistered())
      part->deleteObject();
   else
      delete part;
}

/// Registers a part (under the name, when one is given) while `ownerWanted()`
/// says whether its owner may still take it. Null when the registration
/// failed (the part is destroyed: a failed registration leaves it to its
/// maker) or when the owner went meanwhile (the part is deleted).
template <class T, class Wanted>
T* registerPart(T* part, Wanted&& ownerWanted, const char* name = nullptr)
{
   static_assert(std::is_base_of<SimObject, T>::value, "parts are objects");
   if (!part)
      return nullptr;
   const bool registered = name ? part->registerObject(name) : part->registerObject();
   if (!registered)
   {
      if (!part->isRegistered())
         delete part;
      return nullptr;
   }
   if (!ownerWanted())
   {
      dropPart(part);
      return nullptr;
   }
   return part;
}

/// registerPart for a part whose owner is one object.
template <class T>
T* registerPartOf(const SimObject* owner, T* part, const char* name = nullptr)
{
   return registerPart(part, [owner]() { return wanted(owner); }, name);
}
} // namespace SimBuild

#endif

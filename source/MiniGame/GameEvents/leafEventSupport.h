#ifndef _KORVANE_LEAFEVENTSUPPORT_H_
#define _KORVANE_LEAFEVENTSUPPORT_H_

// What the leaf events share: the named object looked up through the event
// (the object, else the clone of that alias) and kept only when it is of the
// class the event acts on; an object of another class counts as not found.

#include "MiniGame/GameEvents/gameEvent.h"
#include "console/simObjectPtr.h"

namespace LeafEvents
{
template <class T>
T* lookup(GameEvent* event, StringTableEntry name, SimObjectPtr<T>& kept)
{
   if (!kept.isNull())
      return kept;
   T* found = dynamic_cast<T*>(event->findObject(name));
   kept = found;
   return found;
}
}

#endif

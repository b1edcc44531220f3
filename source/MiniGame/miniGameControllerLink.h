#ifndef _KORVANE_MINIGAMECONTROLLERLINK_H_
#define _KORVANE_MINIGAMECONTROLLERLINK_H_

// The two calls the mini-game's model makes on its controller: a watched
// field changed, and a tap window closed untapped. The controller installs
// itself here when it exists; with nothing installed both calls do nothing.

#include "core/stringTable.h"
#include "platform/types.h"

class SimObject;
class TapEvent;

class MiniGameControllerLink
{
public:
   virtual ~MiniGameControllerLink() = default;

   /// A notifying field of `object` was assigned the integer reading `value`.
   virtual void NotifyListener(SimObject* object, StringTableEntry field, S32 value) = 0;
   /// `event`'s window closed without a tap.
   virtual void onTapMissed(TapEvent* event) = 0;

   /// Installs the controller (null removes it); returns the one it replaces.
   static MiniGameControllerLink* install(MiniGameControllerLink* link);
   static MiniGameControllerLink* installed();

   static void notifyListener(SimObject* object, StringTableEntry field, S32 value);
   static void tapMissed(TapEvent* event);
};

#endif

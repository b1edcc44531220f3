#ifndef _KORVANE_LINUXTOUCHES_H_
#define _KORVANE_LINUXTOUCHES_H_

// The touches the view received since the last main-loop pass, one list per
// phase, and the script callbacks that hand them over once per pass.

#include "core/tVector.h"
#include "platform/types.h"

namespace plat
{
struct touchEvent
{
   S32 number;   ///< ordinal within the system call that delivered it
   S32 x;
   S32 y;
};

extern Vector<touchEvent> TouchDownEvents;
extern Vector<touchEvent> TouchMoveEvents;
extern Vector<touchEvent> TouchUpEvents;

/// Down, move, then up: each non-empty list is emptied last entry first
/// into "oniPhoneTouchDown" / "oniPhoneTouchMove" / "oniPhoneTouchUp" with
/// the count, the x values and the y values (each value followed by a
/// blank). Returns the number of entries handed over.
S32 processMultipleTouches();
/// Empties the three lists.
void clearTouchLists();
}

#endif

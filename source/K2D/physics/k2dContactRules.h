#ifndef _KORVANE_K2DCONTACTRULES_H_
#define _KORVANE_K2DCONTACTRULES_H_

// The two rules every answer to a contact keeps, whichever part of the tick
// gives it (the impact response, the resting contacts, the stepping loop's
// clamps and pushes): what is left of a motion once its approach along a
// normal is taken away, and how much friction a contact may give.

#include "K2D/k2dVector.h"

/// The gap a body lying on another keeps: contacts close down to it, never
/// further, and a body met closer is lifted back to it.
constexpr F32 k2dContactSkin = 0.001f;

/// Takes from `v` the part along the unit normal (pointing out of what is
/// met, toward the moving party) by which `relative` (the motion measured
/// against what is met; `v` itself when that is still) approaches it, when
/// it approaches faster than `tolerance`. True when it did.
inline bool k2dRemoveApproach(k2dVector& v, const k2dVector& relative, const k2dVector& normal,
                              F32 tolerance = 0.0f)
{
   const F32 along = k2dDot(relative, normal);
   if (!(-along > tolerance))
      return false;
   v -= normal * along;
   return true;
}

/// The friction impulse along a contact: the one that stops the slide there
/// (`stopping`), but never more than `limit` (the friction coefficient
/// times what the contact presses with) either way. Friction never speeds
/// the bodies up.
inline F32 k2dFrictionImpulse(F32 stopping, F32 limit)
{
   return stopping < -limit ? -limit : (stopping > limit ? limit : stopping);
}

#endif

#ifndef _KORVANE_K2DCONTACTRULES_H_
#define _KORVANE_K2DCONTACTRULES_H_

// The rules every answer to a contact keeps, whichever part of the tick
// gives it (the impact response of a sweep, the contact solver): how close
// bodies count as touching, the gap a body lying on another keeps, what is
// left of a motion once its approach along a normal is taken away, and how
// much friction a contact may give.

#include "K2D/k2dVector.h"
#include "K2D/physics/k2dPhysics.h"

class k2dSceneObject;

/// The gap a body lying on another keeps: the solver closes contacts down
/// to it and lifts a body met closer back to it, so that a body sliding
/// along a floor of blocks or tiles passes over the joints.
constexpr F32 k2dContactSkin = 0.001f;

/// Surfaces closer than this (gaps or overlaps by a float's error included)
/// are in contact: the solver answers them.
constexpr F32 k2dContactReach = 0.1f;

/// The position pass leaves alone a gap this far below the skin (the
/// solver's own rounding), and lifts a body met closer back to the skin.
constexpr F32 k2dContactSlop = 0.0005f;

/// A contact bounces only when its bodies meet faster than this (units a
/// second), beyond what the forces pressing them together gave them in
/// the tick: a body lying on another never bounces.
constexpr F32 k2dBounceSpeed = 1.0f;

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

/// The acceleration the object's constant forces (its own and the scene's)
/// give its body each tick, as the integration applies them; none for a
/// body that is not the object's own (a tile) or that cannot move.
k2dVector k2dConstantAcceleration(const k2dSceneObject& object, const k2dPhysics& body);

/// Runs the response `mode` on the record for the parties it solves (the
/// source, the destination or both).
void k2dRunResponse(k2dPhysics::eCollisionResponse mode, bool solveSrc, bool solveDst,
                    k2dPhysics::cCollisionStatus& status);

#endif

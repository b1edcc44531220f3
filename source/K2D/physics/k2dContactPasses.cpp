// The contact solver's passes: the velocity constraints of the tick's
// contacts solved together (sequential impulses, accumulated and clamped,
// friction at the middle of a face's two points, then the two points as one
// block), the last pass from the ground up, and after every body has moved,
// the position pass that takes away overlap without touching any velocity.
//
// Angular velocities here are radians a second, counterclockwise in the
// scene's axes (the bodies keep degrees); a point's velocity is
// v + w x r = (v.x - w r.y, v.y + w r.x). Velocities and impulses are
// worked in double precision (k2dSolverVec).

#include "K2D/physics/k2dContactSolver.h"

#include "K2D/physics/k2dContactRules.h"
#include "K2D/k2dSceneObject.h"

#include <algorithm>
#include <cmath>

namespace
{
inline k2dSolverVec turn(F64 w, const k2dVector& r)
{
   return k2dSolverVec(-w * r.y, w * r.x);
}

inline F64 cross(const k2dVector& r, const k2dSolverVec& p)
{
   return r.x * p.y - r.y * p.x;
}

/// The arm turned by a small angle (radians).
inline k2dVector rotated(const k2dVector& r, F32 angle)
{
   if (angle == 0.0f)
      return r;
   const F32 c = mCos(angle), s = mSin(angle);
   return k2dVector(r.x * c - r.y * s, r.x * s + r.y * c);
}

/// Below this the parties count as not closing on each other (units a second).
const F64 SeparatingSpeed = 0.0001;

/// Rounds over one held body's supports in the last pass, from the ground up.
const U32 HoldRounds = 8;

/// How strongly the position pass takes away an overlap in one pass, and
/// the most it moves a contact apart in one pass (units).
const F64 PositionStrength = 0.8;
const F64 MostCorrection = 1.0;

/// The largest change of speed an impulse made in the running pass.
F64 gLargestChange = 0.0;
} // namespace

/// One party of a contact as the passes see it: its velocity (the slot's,
/// as solved so far, or the one it is given) and what an impulse does to it.
struct k2dContactParty
{
   k2dSolverVec* v;
   F64* w;
   k2dSolverVec fixedV;
   F64 fixedW;
   F64 im, ii;
};

namespace
{
template <class Slot, class Contact>
void partiesOf(std::vector<Slot>& slots, Contact& c, k2dContactParty& a, k2dContactParty& b, U32 noSlot,
               U8 dynamicRole)
{
   auto fill = [&](k2dContactParty& p, U32 slot, U8 role, const k2dSolverVec& fixedV, F64 fixedW) {
      p.fixedV = fixedV;
      p.fixedW = fixedW;
      if (slot != noSlot)
      {
         Slot& s = slots[slot];
         p.v = &s.v;
         p.w = &s.w;
         p.im = role == dynamicRole ? s.invMass : 0.0;
         p.ii = role == dynamicRole ? s.invInertia : 0.0;
      }
      else
      {
         p.v = &p.fixedV;
         p.w = &p.fixedW;
         p.im = p.ii = 0.0;
      }
   };
   fill(a, c.slotA, c.roleA, c.fixedVelocityA, c.fixedSpinA);
   fill(b, c.slotB, c.roleB, c.fixedVelocityB, c.fixedSpinB);
}

inline k2dSolverVec pointVelocity(const k2dContactParty& p, const k2dVector& r)
{
   return *p.v + turn(*p.w, r);
}

/// How fast the first party's point moves from the second's along the direction.
inline F64 relative(const k2dContactParty& a, const k2dContactParty& b, const k2dVector& ra, const k2dVector& rb,
                    const k2dVector& direction)
{
   return (pointVelocity(a, ra) - pointVelocity(b, rb)).dot(direction);
}

/// The impulse along the direction on the first party, its opposite on the second.
inline void applyImpulse(k2dContactParty& a, k2dContactParty& b, const k2dVector& ra, const k2dVector& rb,
                         const k2dVector& direction, F64 amount)
{
   const F64 change = std::fabs(amount) * (a.im > b.im ? a.im : b.im);
   if (change > gLargestChange)
      gLargestChange = change;
   const k2dSolverVec impulse = k2dSolverVec(direction) * amount;
   *a.v += impulse * a.im;
   *a.w += a.ii * cross(ra, impulse);
   *b.v -= impulse * b.im;
   *b.w -= b.ii * cross(rb, impulse);
}

/// The inverse mass of an impulse along the direction at the arms.
inline F64 massAlong(const k2dContactParty& a, const k2dContactParty& b, const k2dVector& ra, const k2dVector& rb,
                     const k2dVector& d)
{
   const F64 x = k2dCross(ra, d), y = k2dCross(rb, d);
   const F64 k = a.im + b.im + a.ii * x * x + b.ii * y * y;
   return k > 0.0 ? 1.0 / k : 0.0;
}

/// The pushes of two points at once (x, accumulated, at least 0): the
/// first of the four cases that holds (both push, only the first, only the
/// second, neither), for the speeds b (the aims taken off, the pushes so
/// far left out) and the block k. False when none holds (rounding).
inline bool solveBlock(F64 k11, F64 k12, F64 k22, F64 det, F64 b1, F64 b2, F64& x1, F64& x2)
{
   x1 = -(k22 * b1 - k12 * b2) / det;
   x2 = -(k11 * b2 - k12 * b1) / det;
   if (x1 >= 0.0 && x2 >= 0.0)
      return true;
   x1 = -b1 / k11;
   x2 = 0.0;
   if (x1 >= 0.0 && k12 * x1 + b2 >= 0.0)
      return true;
   x1 = 0.0;
   x2 = k22 > 0.0 ? -b2 / k22 : 0.0;
   if (x2 >= 0.0 && k12 * x2 + b1 >= 0.0)
      return true;
   x2 = 0.0;
   return b1 >= 0.0 && b2 >= 0.0;
}

/// The masses of a contact's points as one pass sees them.
template <class Contact, class Masses>
void massesOf(const Contact& c, const k2dContactParty& a, const k2dContactParty& b, Masses& m)
{
   const k2dVector& n = c.normal;
   const k2dVector t(-n.y, n.x);
   F64 rnA[2], rnB[2];
   for (U32 i = 0; i < c.count; ++i)
   {
      const auto& p = c.points[i];
      rnA[i] = k2dCross(p.rA, n);
      rnB[i] = k2dCross(p.rB, n);
      m.normal[i] = massAlong(a, b, p.rA, p.rB, n);
      m.tangent[i] = massAlong(a, b, p.rA, p.rB, t);
   }
   m.block = false;
   if (c.count == 2)
   {
      m.middleA = (c.points[0].rA + c.points[1].rA) * 0.5f;
      m.middleB = (c.points[0].rB + c.points[1].rB) * 0.5f;
      m.middleTangent = massAlong(a, b, m.middleA, m.middleB, t);
      m.middleNormal = massAlong(a, b, m.middleA, m.middleB, n);
      m.k11 = a.im + b.im + a.ii * rnA[0] * rnA[0] + b.ii * rnB[0] * rnB[0];
      m.k22 = a.im + b.im + a.ii * rnA[1] * rnA[1] + b.ii * rnB[1] * rnB[1];
      m.k12 = a.im + b.im + a.ii * rnA[0] * rnA[1] + b.ii * rnB[0] * rnB[1];
      m.det = m.k11 * m.k22 - m.k12 * m.k12;
      // Two points solved as one while the block is well conditioned.
      m.block = m.k11 > 0.0 && m.k11 * m.k11 < 1000.0 * m.det;
   }
}

/// Friction over one contact, within what its points press with: at the
/// middle of a face's two points (shared out between them, it would turn
/// the body about whichever point took it first).
template <class Contact, class Masses>
void solveFriction(Contact& c, k2dContactParty& a, k2dContactParty& b, const Masses& m)
{
   const k2dVector& n = c.normal;
   const k2dVector t(-n.y, n.x);
   if (c.count == 2)
   {
      auto& p1 = c.points[0];
      auto& p2 = c.points[1];
      const F64 limit = c.friction * (p1.normalImpulse + p2.normalImpulse);
      const F64 slid = p1.tangentImpulse + p2.tangentImpulse;
      F64 total = slid - m.middleTangent * relative(a, b, m.middleA, m.middleB, t);
      total = total < -limit ? -limit : (total > limit ? limit : total);
      applyImpulse(a, b, m.middleA, m.middleB, t, total - slid);
      p1.tangentImpulse = p2.tangentImpulse = 0.5 * total;
      return;
   }
   auto& p = c.points[0];
   const F64 limit = c.friction * p.normalImpulse;
   F64 total = p.tangentImpulse - m.tangent[0] * relative(a, b, p.rA, p.rB, t);
   total = total < -limit ? -limit : (total > limit ? limit : total);
   applyImpulse(a, b, p.rA, p.rB, t, total - p.tangentImpulse);
   p.tangentImpulse = total;
}

/// The pressing over one contact, both points at once when they form a
/// block, else at their middle.
template <class Contact, class Masses>
void solveNormal(Contact& c, k2dContactParty& a, k2dContactParty& b, const Masses& m)
{
   const k2dVector& n = c.normal;
   if (c.count == 1)
   {
      auto& p = c.points[0];
      const F64 total = std::fmax(0.0, p.normalImpulse - m.normal[0] * (relative(a, b, p.rA, p.rB, n) - p.bias));
      applyImpulse(a, b, p.rA, p.rB, n, total - p.normalImpulse);
      p.normalImpulse = total;
      return;
   }
   auto& p1 = c.points[0];
   auto& p2 = c.points[1];
   if (!m.block)
   {
      // Two points that cannot be told apart: one push at their middle.
      const F64 pressed = p1.normalImpulse + p2.normalImpulse;
      const F64 bias = 0.5 * (p1.bias + p2.bias);
      const F64 total =
         std::fmax(0.0, pressed - m.middleNormal * (relative(a, b, m.middleA, m.middleB, n) - bias));
      applyImpulse(a, b, m.middleA, m.middleB, n, total - pressed);
      p1.normalImpulse = p2.normalImpulse = 0.5 * total;
      return;
   }
   const F64 a1 = p1.normalImpulse, a2 = p2.normalImpulse;
   const F64 b1 = relative(a, b, p1.rA, p1.rB, n) - p1.bias - (m.k11 * a1 + m.k12 * a2);
   const F64 b2 = relative(a, b, p2.rA, p2.rB, n) - p2.bias - (m.k12 * a1 + m.k22 * a2);
   F64 x1, x2;
   if (!solveBlock(m.k11, m.k12, m.k22, m.det, b1, b2, x1, x2))
   {
      x1 = a1;
      x2 = a2;
   }
   applyImpulse(a, b, p1.rA, p1.rB, n, x1 - a1);
   applyImpulse(a, b, p2.rA, p2.rB, n, x2 - a2);
   p1.normalImpulse = x1;
   p2.normalImpulse = x2;
}

/// One round of a body held on a support that takes no reaction (the last
/// pass, from the ground up): it stops sliding on it, within what the
/// contact presses with over the tick or now, whichever is more, and stops
/// closing on it. The round's impulses start afresh each tick (held in the
/// contact's hold fields), apart from those the other passes carry.
template <class Contact>
void holdRound(Contact& c, k2dContactParty& a, k2dContactParty& b, bool calm)
{
   const k2dVector& n = c.normal;
   const k2dVector t(-n.y, n.x);
   const auto& p1 = c.points[0];
   const auto& p2 = c.points[c.count - 1];
   const k2dVector middleA = c.count == 2 ? (p1.rA + p2.rA) * 0.5f : p1.rA;
   const k2dVector middleB = c.count == 2 ? (p1.rB + p2.rB) * 0.5f : p1.rB;
   // The friction the other passes gave counts against the same limit (a
   // calm island's took no part in them).
   F64 pressed = 0.0, slid = 0.0;
   if (!calm)
      for (U32 i = 0; i < c.count; ++i)
      {
         pressed += c.points[i].normalImpulse;
         slid += c.points[i].tangentImpulse;
      }
   const F64 most = c.friction * (pressed + c.holdNormal[0] + c.holdNormal[1]);
   F64 slide = c.holdSlide - massAlong(a, b, middleA, middleB, t) * relative(a, b, middleA, middleB, t);
   slide = slid + slide < -most ? -most - slid : (slid + slide > most ? most - slid : slide);
   applyImpulse(a, b, middleA, middleB, t, slide - c.holdSlide);
   c.holdSlide = slide;

   const F64 c1A = k2dCross(p1.rA, n), c1B = k2dCross(p1.rB, n);
   const F64 c2A = k2dCross(p2.rA, n), c2B = k2dCross(p2.rB, n);
   const F64 k11 = a.im + b.im + a.ii * c1A * c1A + b.ii * c1B * c1B;
   const F64 k22 = a.im + b.im + a.ii * c2A * c2A + b.ii * c2B * c2B;
   const F64 k12 = a.im + b.im + a.ii * c1A * c2A + b.ii * c1B * c2B;
   const F64 det = k11 * k22 - k12 * k12;
   if (c.count == 2 && k11 > 0.0 && k11 * k11 < 1000.0 * det)
   {
      const F64 x1 = c.holdNormal[0], x2 = c.holdNormal[1];
      const F64 b1 = relative(a, b, p1.rA, p1.rB, n) - p1.bias - (k11 * x1 + k12 * x2);
      const F64 b2 = relative(a, b, p2.rA, p2.rB, n) - p2.bias - (k12 * x1 + k22 * x2);
      F64 y1, y2;
      if (!solveBlock(k11, k12, k22, det, b1, b2, y1, y2))
         return;
      applyImpulse(a, b, p1.rA, p1.rB, n, y1 - x1);
      applyImpulse(a, b, p2.rA, p2.rB, n, y2 - x2);
      c.holdNormal[0] = y1;
      c.holdNormal[1] = y2;
      return;
   }
   // One point, or two that cannot be told apart: one push at their middle.
   const F64 pushed = c.holdNormal[0] + c.holdNormal[1];
   const F64 bias = 0.5 * (p1.bias + p2.bias);
   const F64 push =
      std::fmax(0.0, pushed - massAlong(a, b, middleA, middleB, n) * (relative(a, b, middleA, middleB, n) - bias));
   applyImpulse(a, b, middleA, middleB, n, push - pushed);
   c.holdNormal[0] = c.count == 2 ? 0.5 * push : push;
   c.holdNormal[1] = c.count == 2 ? 0.5 * push : 0.0;
}
} // namespace

void k2dContactSolver::prepare()
{
   for (Contact& c : mContacts)
   {
      if (c.dead)
         continue;
      k2dContactParty a, b;
      partiesOf(mSlots, c, a, b, NoSlot, Dynamic);
      const k2dVector& n = c.normal;
      // Bodies a gap apart that close on each other fast are an impact to
      // come: the sweeps meet it where and when it happens, and each
      // party's response answers it. Touching, they are the solver's, and
      // bounce once the tick's velocities are solved.
      // A fixed party a script moved before the tick has closed (or
      // opened) its gaps already: the solve counts from where it stood, as
      // if it moved over the tick with the velocity of that move.
      for (U32 i = 0; i < c.count; ++i)
      {
         Point& p = c.points[i];
         F64 closed = 0.0;
         if (c.movedB)
            closed += (c.fixedVelocityB + turn(c.fixedSpinB, p.rB)).dot(n);
         if (c.movedA)
            closed -= (c.fixedVelocityA + turn(c.fixedSpinA, p.rA)).dot(n);
         p.premoved = (F32)(closed * mElapsed);
      }
      bool apart = true, fast = false;
      for (U32 i = 0; i < c.count; ++i)
      {
         apart = apart && c.points[i].separation + c.points[i].premoved > 2.0f * k2dContactSkin;
         fast = fast || relative(a, b, c.points[i].rA, c.points[i].rB, n) < -c.threshold;
      }
      // A fixed party a script moves gives the sweeps no motion to meet:
      // its contacts stay the solver's.
      if (apart && fast && !c.movedA && !c.movedB)
      {
         // Against a body that keeps still the sweep meets the impact
         // where it happens. Two that both move meet in the solve, where
         // their motions meet (the sweeps move one body after the other);
         // and when they do not meet in the tick the contact keeps them
         // from passing into each other as they take their steps.
         if (c.roleA != Dynamic || c.roleB != Dynamic)
         {
            c.dead = 1;
            continue;
         }
         meetWithinTick(c);
      }
      for (U32 i = 0; i < c.count; ++i)
      {
         Point& p = c.points[i];
         // A gap may close within the tick down to the skin, never more.
         const F64 vn = relative(a, b, p.rA, p.rB, n);
         p.approach = vn;
         p.bias = 0.0;
         const F32 gap = p.separation + p.premoved;
         if (gap > k2dContactSkin && mElapsed > 0.0f)
            p.bias = -(F64)(gap - k2dContactSkin) / mElapsed;
         // Parties that both count as immovable meet when they overlap or
         // close on each other (a STICKY body pressing on a wall).
         if (gap < 0.0f || vn < -SeparatingSpeed)
            c.pressed = 1;
      }
      if (c.roleA == Fixed && c.roleB == Fixed)
         continue;
      massesOf(c, a, b, c.masses);
   }
}

bool k2dContactSolver::meetWithinTick(Contact& c)
{
   // When, from the sweep of their relative motion...
   k2dPhysics::cCollisionStatus record;
   record.mSrcObject = c.objectA;
   record.mSrcPhysics = c.bodyA;
   record.mDstObject = c.objectB;
   record.mDstPhysics = c.bodyB;
   record.mDstStill = false;
   if (!k2dPhysics::calculateCollision(mElapsed, record) || record.mOverlapped)
      return false;
   const F32 time = getMax(0.0f, getMin(record.mContactTime, mElapsed));
   const k2dVector relative = c.bodyA->getGrossLinearVelocity() - c.bodyB->getGrossLinearVelocity();
   // ...and where: the surfaces as they stand then, the source moved by
   // the relative motion.
   const k2dVector shift = relative * time;
   k2dContactManifold manifold;
   if (!k2dFindContact(*c.bodyA, *c.bodyB, k2dContactReach, manifold, nullptr, true, &shift))
      return false;
   const F32 closing = -k2dDot(relative, manifold.normal);
   if (!(closing > 0.0f))
      return false;
   c.normal = manifold.normal;
   c.count = manifold.count;
   const k2dVector at = c.bodyA->getPosition() + shift;
   for (U32 i = 0; i < manifold.count; ++i)
   {
      const k2dContactPoint& m = manifold.points[i];
      Point& p = c.points[i];
      const U32 id = p.id;
      p = Point();
      p.id = id;
      p.onA = m.onA - shift;
      p.onB = m.onB;
      const k2dVector middle = (m.onA + m.onB) * 0.5f;
      p.rA = middle - at;
      p.rB = middle - c.bodyB->getPosition();
      p.anchorA = p.rA ^ c.bodyA->getRotationMatrix();
      p.anchorB = p.rB ^ c.bodyB->getRotationMatrix();
      p.separation = m.separation + closing * time;
      p.premoved = 0.0f;
   }
   return true;
}

void k2dContactSolver::applyWarmStart()
{
   // What the points gave last tick, given again, once every contact has
   // taken the speeds it bounces from as the bodies came into the tick; a
   // calm island's bodies are held afresh instead.
   for (Contact& c : mContacts)
   {
      if (c.dead || (c.roleA != Dynamic && c.roleB != Dynamic) || isHeldCalm(c))
         continue;
      k2dContactParty a, b;
      partiesOf(mSlots, c, a, b, NoSlot, Dynamic);
      const k2dVector& n = c.normal;
      const k2dVector t(-n.y, n.x);
      for (U32 i = 0; i < c.count; ++i)
      {
         const Point& p = c.points[i];
         if (p.normalImpulse != 0.0)
            applyImpulse(a, b, p.rA, p.rB, n, p.normalImpulse);
         if (p.tangentImpulse != 0.0)
            applyImpulse(a, b, p.rA, p.rB, t, p.tangentImpulse);
      }
   }
}

void k2dContactSolver::answerOwn(Contact& c, bool partyA)
{
   Slot& own = mSlots[partyA ? c.slotA : c.slotB];
   const k2dVector n = partyA ? c.normal : -c.normal;
   // The other party at the middle of the contact, as it moves now.
   k2dVector middle(0.0f, 0.0f);
   F32 gap = 1e30f;
   for (U32 i = 0; i < c.count; ++i)
   {
      middle += partyA ? c.points[i].rB : c.points[i].rA;
      gap = getMin(gap, c.points[i].separation + c.points[i].premoved);
   }
   middle *= 1.0f / (F32)c.count;
   const U32 otherSlot = partyA ? c.slotB : c.slotA;
   k2dSolverVec other;
   if (otherSlot != NoSlot)
      other = mSlots[otherSlot].v + turn(mSlots[otherSlot].w, middle);
   else
      other = (partyA ? c.fixedVelocityB : c.fixedVelocityA) + turn(partyA ? c.fixedSpinB : c.fixedSpinA, middle);
   const F64 vn = (own.v - other).dot(n);
   // A BOUNCE body met touching, faster than the bounce speed, leaves
   // mirrored and scaled by its restitution, as its response answers an
   // impact; slower, it is held as a CLAMP body is.
   if (own.body->getCollisionResponseMode() == k2dPhysics::BOUNCE && gap <= 2.0f * k2dContactSkin &&
       vn < -(F64)c.threshold)
   {
      const k2dSolverVec rel = own.v - other;
      own.v = other + (rel - k2dSolverVec(n) * (2.0 * vn)) * (F64)own.body->getRestitution();
      c.pressed = 1;
      return;
   }
   const F64 allowed = gap > k2dContactSkin && mElapsed > 0.0f ? (F64)(gap - k2dContactSkin) / mElapsed : 0.0;
   if (vn < -allowed)
   {
      own.v -= k2dSolverVec(n) * (vn + allowed);
      if (vn + allowed < -SeparatingSpeed)
         c.pressed = 1;
   }
}

void k2dContactSolver::solveVelocities()
{
   // Passes until no impulse changes a speed by more than a trifle (a pile
   // at rest, its impulses carried over from the last tick, takes a few),
   // a great many at most. A calm island's contacts with what holds its
   // bodies up take no part: they are held in the last pass.
   for (U32 pass = 0; pass < MostVelocityPasses; ++pass)
   {
      gLargestChange = 0.0;
      for (const U32 k : mByLevel)
      {
         Contact& c = mContacts[k];
         if (c.dead || (c.roleA == Fixed && c.roleB == Fixed) || isHeldCalm(c))
            continue;
         if (c.roleA == Own)
            answerOwn(c, true);
         if (c.roleB == Own)
            answerOwn(c, false);
         if (c.roleA != Dynamic && c.roleB != Dynamic)
            continue;
         k2dContactParty a, b;
         partiesOf(mSlots, c, a, b, NoSlot, Dynamic);
         // Friction first: the push that keeps the bodies apart has the
         // last word in each pass.
         solveFriction(c, a, b, c.masses);
         solveNormal(c, a, b, c.masses);
      }
      if (pass + 1 >= LeastVelocityPasses && gLargestChange < SettledSpeed)
         break;
   }
   holdFromTheGround();
   bounce();
}

void k2dContactSolver::bounce()
{
   // A contact met faster than its bounce speed leaves as fast as its
   // restitution makes it, along the normal only: friction has had its say
   // and takes nothing more (a bounce solved with it would gain energy).
   // The pushes are solved again, all together, with the bounces as their
   // aims: a light body struck while it lies on the floor leaves along the
   // floor with all of its bounce.
   bool any = false;
   for (Contact& c : mContacts)
   {
      if (c.dead || (c.roleA != Dynamic && c.roleB != Dynamic) || c.restitution == 0.0f)
         continue;
      for (U32 i = 0; i < c.count; ++i)
      {
         Point& p = c.points[i];
         if (p.approach > -c.threshold || p.normalImpulse <= 0.0)
            continue;
         p.bias = std::fmax(p.bias, -(F64)c.restitution * p.approach);
         any = true;
      }
   }
   if (!any)
      return;
   for (U32 pass = 0; pass < MostVelocityPasses; ++pass)
   {
      gLargestChange = 0.0;
      for (const U32 k : mByLevel)
      {
         Contact& c = mContacts[k];
         if (c.dead || (c.roleA != Dynamic && c.roleB != Dynamic) || isHeldCalm(c))
            continue;
         k2dContactParty a, b;
         partiesOf(mSlots, c, a, b, NoSlot, Dynamic);
         solveNormal(c, a, b, c.masses);
      }
      if (pass + 1 >= LeastVelocityPasses && gLargestChange < SettledSpeed)
         break;
   }
}

U8 k2dContactSolver::heldSide(const Contact& c) const
{
   if (c.roleA == Fixed && c.roleB == Fixed)
      return 0;
   if (c.roleB == Fixed)
      return c.roleA == Dynamic ? 1 : 0;
   if (c.roleA == Fixed)
      return c.roleB == Dynamic ? 2 : 0;
   const U8 support = supportOf(c);
   return support == 2 ? (c.roleA == Dynamic ? 1 : 0) : (support == 1 ? (c.roleB == Dynamic ? 2 : 0) : 0);
}

bool k2dContactSolver::isHeldCalm(const Contact& c) const
{
   const U8 side = heldSide(c);
   return side != 0 && mSlots[side == 1 ? c.slotA : c.slotB].calm;
}

void k2dContactSolver::holdFromTheGround()
{
   // The last pass goes from the ground up: each body is held on what lies
   // under it, as if that could not move (it is held already), in a few
   // rounds over all of its supports at once. A heavy body on a light one
   // stops on it instead of pressing it into the floor, and a calm
   // structure stays exactly at rest.
   const U32 slots = (U32)mSlots.size();
   mHoldStart.assign(slots + 1, 0);
   for (const Contact& c : mContacts)
      if (!c.dead && heldSide(c) != 0)
         ++mHoldStart[(heldSide(c) == 1 ? c.slotA : c.slotB) + 1];
   for (U32 s = 0; s < slots; ++s)
      mHoldStart[s + 1] += mHoldStart[s];
   mHoldContacts.resize(mHoldStart[slots]);
   mHoldFill.assign(mHoldStart.begin(), mHoldStart.end() - 1);
   for (const U32 k : mByLevel)
   {
      const Contact& c = mContacts[k];
      if (!c.dead && heldSide(c) != 0)
         mHoldContacts[mHoldFill[heldSide(c) == 1 ? c.slotA : c.slotB]++] = k;
   }
   // The held bodies by their level, in the order of their places.
   mHoldOrder.resize(slots);
   for (U32 s = 0; s < slots; ++s)
      mHoldOrder[s] = s;
   std::stable_sort(mHoldOrder.begin(), mHoldOrder.end(),
                    [&](U32 x, U32 y) { return mSlots[x].level < mSlots[y].level; });
   for (const U32 s : mHoldOrder)
   {
      if (mHoldStart[s] == mHoldStart[s + 1])
         continue;
      for (U32 k = mHoldStart[s]; k < mHoldStart[s + 1]; ++k)
      {
         Contact& c = mContacts[mHoldContacts[k]];
         c.holdNormal[0] = c.holdNormal[1] = c.holdSlide = 0.0;
      }
      for (U32 round = 0; round < HoldRounds; ++round)
         for (U32 k = mHoldStart[s]; k < mHoldStart[s + 1]; ++k)
         {
            Contact& c = mContacts[mHoldContacts[k]];
            k2dContactParty a, b;
            partiesOf(mSlots, c, a, b, NoSlot, Dynamic);
            // The support takes no reaction.
            if (heldSide(c) == 1)
               b.im = b.ii = 0.0;
            else
               a.im = a.ii = 0.0;
            holdRound(c, a, b, mSlots[s].calm != 0);
         }
      if (!mSlots[s].calm)
         continue;
      // A calm island's contacts take part in no other pass: what they gave
      // here is what they give over the tick.
      for (U32 k = mHoldStart[s]; k < mHoldStart[s + 1]; ++k)
      {
         Contact& c = mContacts[mHoldContacts[k]];
         c.points[0].normalImpulse = c.holdNormal[0];
         if (c.count == 2)
            c.points[1].normalImpulse = c.holdNormal[1];
         for (U32 i = 0; i < c.count; ++i)
            c.points[i].tangentImpulse = c.holdSlide / (F64)c.count;
      }
   }
}

void k2dContactSolver::storeVelocities()
{
   for (Contact& c : mContacts)
      for (U32 i = 0; i < c.count && !c.pressed; ++i)
         c.pressed = c.points[i].normalImpulse > 0.0;
   for (Slot& s : mSlots)
   {
      if (s.dead || (!s.dynamic && !s.own))
         continue;
      s.body->setGrossLinearVelocity(s.v.toVector());
      if (s.dynamic)
         s.body->setGrossAngularVelocity((F32)(s.w * (180.0 / M_PI)));
   }
}

void k2dContactSolver::solvePositions()
{
   // Each slot's pose as the passes move it: its position and the turn
   // added to its rotation (radians).
   for (Slot& s : mSlots)
   {
      if (s.dead)
         continue;
      s.position = s.body->getPosition();
      s.turned = 0.0f;
      s.moved = 0;
      s.pushed = 0;
   }
   // The arms as the bodies stand now.
   for (Contact& c : mContacts)
   {
      if (c.dead || (c.roleA == Fixed && c.roleB == Fixed))
         continue;
      for (U32 i = 0; i < c.count; ++i)
      {
         Point& p = c.points[i];
         p.rA = p.anchorA * c.bodyA->getRotationMatrix();
         p.rB = p.anchorB * c.bodyB->getRotationMatrix();
      }
   }
   for (U32 pass = 0; pass < PositionPasses; ++pass)
   {
      bool moved = false;
      // From the ground up, each body held up by the one under it as if
      // that could not move: a stack is pushed out of its floor and out of
      // itself in one pass, and a heavy body never presses a light one
      // into what it lies on.
      for (const U32 index : mByLevel)
      {
         Contact& c = mContacts[index];
         if (c.dead || (c.roleA == Fixed && c.roleB == Fixed))
            continue;
         // An Own party takes the whole correction itself, the other
         // counting as immovable for it; Dynamic parties share it by their
         // masses and inertias.
         const bool ownA = c.roleA == Own, ownB = c.roleB == Own;
         F64 imA = 0.0, iiA = 0.0, imB = 0.0, iiB = 0.0;
         if (ownA || ownB)
         {
            imA = ownA ? 1.0 : 0.0;
            imB = ownB ? 1.0 : 0.0;
         }
         else
         {
            const U8 support = supportOf(c);
            if (c.roleA == Dynamic && support != 1)
            {
               imA = mSlots[c.slotA].invMass;
               iiA = mSlots[c.slotA].invInertia;
            }
            if (c.roleB == Dynamic && support != 2)
            {
               imB = mSlots[c.slotB].invMass;
               iiB = mSlots[c.slotB].invInertia;
            }
         }
         Slot* sa = (c.roleA != Fixed) ? &mSlots[c.slotA] : nullptr;
         Slot* sb = (c.roleB != Fixed) ? &mSlots[c.slotB] : nullptr;
         const k2dVector& n = c.normal;
         const k2dVector pa = sa ? sa->position : c.bodyA->getPosition();
         const k2dVector pb = sb ? sb->position : c.bodyB->getPosition();
         // Each point's arms as the pass has turned the bodies, and what its
         // gap asks: a push apart (negative) for a gap below the skin, less
         // the slop; nothing within the slop; the gap itself above the skin.
         k2dVector rA[2], rB[2];
         F64 want[2];
         bool needed = false;
         for (U32 i = 0; i < c.count; ++i)
         {
            const Point& p = c.points[i];
            rA[i] = sa ? rotated(p.rA, sa->turned) : p.rA;
            rB[i] = sb ? rotated(p.rB, sb->turned) : p.rB;
            const F64 separation = (F64)p.separation + (F64)k2dDot((pa + rA[i]) - (pb + rB[i]), n);
            if (separation < k2dContactSkin - k2dContactSlop)
            {
               want[i] = std::fmax(PositionStrength * (separation - k2dContactSkin), -MostCorrection);
               needed = true;
            }
            else
               want[i] = std::fmax(0.0, separation - k2dContactSkin);
         }
         if (!needed)
            continue;
         F64 k[2][2];
         for (U32 i = 0; i < c.count; ++i)
            for (U32 j = 0; j < c.count; ++j)
               k[i][j] = imA + imB + iiA * k2dCross(rA[i], n) * k2dCross(rA[j], n) +
                         iiB * k2dCross(rB[i], n) * k2dCross(rB[j], n);
         // The pushes of the points: none pulls, and a point that needs no
         // push is not closed further. Two points are solved at once (the
         // first of the four cases that holds), so a face pushed out
         // evenly is not turned.
         F64 x[2] = {0.0, 0.0};
         if (c.count == 1)
            x[0] = k[0][0] > 0.0 ? std::fmax(0.0, -want[0] / k[0][0]) : 0.0;
         else
         {
            const F64 det = k[0][0] * k[1][1] - k[0][1] * k[0][1];
            bool solved = false;
            if (k[0][0] > 0.0 && k[0][0] * k[0][0] < 1000.0 * det)
            {
               x[0] = -(k[1][1] * want[0] - k[0][1] * want[1]) / det;
               x[1] = -(k[0][0] * want[1] - k[0][1] * want[0]) / det;
               solved = x[0] >= 0.0 && x[1] >= 0.0;
            }
            if (!solved && k[0][0] > 0.0)
            {
               x[0] = -want[0] / k[0][0];
               x[1] = 0.0;
               solved = x[0] >= 0.0 && k[0][1] * x[0] + want[1] >= 0.0;
            }
            if (!solved && k[1][1] > 0.0)
            {
               x[0] = 0.0;
               x[1] = -want[1] / k[1][1];
               solved = x[1] >= 0.0 && k[0][1] * x[1] + want[0] >= 0.0;
            }
            if (!solved)
               x[0] = x[1] = 0.0;
         }
         for (U32 i = 0; i < c.count; ++i)
         {
            if (!(x[i] > 0.0))
               continue;
            if (sa && (imA > 0.0 || iiA > 0.0))
            {
               sa->position += n * (F32)(x[i] * imA);
               sa->turned += (F32)(iiA * x[i] * k2dCross(rA[i], n));
               sa->moved = 1;
            }
            if (sb && (imB > 0.0 || iiB > 0.0))
            {
               sb->position -= n * (F32)(x[i] * imB);
               sb->turned -= (F32)(iiB * x[i] * k2dCross(rB[i], n));
               sb->moved = 1;
            }
            moved = true;
         }
      }
      if (!moved)
         break;
   }
   for (Slot& s : mSlots)
   {
      if (!s.moved || s.dead)
         continue;
      // A body pushed out of an overlap further than the slop is not calm,
      // however slowly it moves: asleep, it would keep the overlap. Far
      // from the origin a position moves by no less than its float's
      // spacing, and a push of a step or two is the rounding of the slop.
      const k2dVector& at = s.body->getPosition();
      const F32 grain = 2.0f * getMax(std::nextafter(mFabs(at.x), 1e30f) - mFabs(at.x),
                                      std::nextafter(mFabs(at.y), 1e30f) - mFabs(at.y));
      const F32 allowed = getMax(k2dContactSlop, grain);
      s.pushed = (s.position - at).lenSquared() > allowed * allowed;
      s.body->setPosition(s.position);
      if (s.turned != 0.0f)
         s.body->setRotation(s.body->getRotation() + mRadToDeg(s.turned));
      s.body->retakeTickPose();
      s.object->updateSpatialConfig(false);
   }
}

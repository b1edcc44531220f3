// What happens once a collision is found: the source is moved to the contact
// (or out of the overlap), then each solving party runs its response mode.
// Also the contact history kept for the debug overlay.

#include "K2D/physics/k2dCollisionShapes.h"
#include "K2D/physics/k2dContactRules.h"
#include "K2D/physics/k2dPhysicsOwner.h"
#include "console/console.h"

namespace
{
/// Mass properties as the impulse sees them: nothing for a party that cannot move.
inline F32 effectiveInverseMass(const k2dPhysics& body)
{
   return body.getImmovable() || k2dIsZero(body.getMass()) ? 0.0f : body.getInverseMass();
}

inline F32 effectiveInverseInertia(const k2dPhysics& body)
{
   return body.getImmovable() || k2dIsZero(body.getMass()) ? 0.0f : body.getInverseInertialMoment();
}

/// Angular velocity in radians, counter to the body's degrees.
inline F32 toRadians(F32 degrees)
{
   return -mDegToRad(degrees);
}

inline F32 toDegrees(F32 radians)
{
   return -mRadToDeg(radians);
}

/// Reflects the body's velocity off the normal (scaled by its restitution)
/// when it heads into the surface; with bounce false, removes the part
/// along the normal instead.
inline void reflectVelocity(k2dPhysics& body, const k2dVector& normal, bool bounce)
{
   const k2dVector& v = body.getGrossLinearVelocity();
   const F32 vn = k2dDot(v, normal);
   if (!(vn < 0.0f))
      return;
   if (bounce)
      body.setGrossLinearVelocity((v - normal * (2.0f * vn)) * body.getRestitution());
   else
   {
      k2dVector kept = v;
      k2dRemoveApproach(kept, v, normal);
      body.setGrossLinearVelocity(kept);
   }
}

/// The time of the contact as found (a custom detection may give only the
/// reported time).
inline F32 contactTimeOf(const k2dPhysics::cCollisionStatus& status)
{
   return status.mContactTime > status.mCollisionTimeReal ? status.mContactTime : status.mCollisionTimeReal;
}

/// Moves the body by as much of the push as its owner allows; returns how
/// far it moved.
k2dVector pushBody(k2dPhysics& body, k2dPhysicsOwner* owner, const k2dVector& push)
{
   if (owner)
      return owner->pushOutOfOverlap(body, push);
   body.setPosition(body.getPosition() + push);
   return push;
}

/// A round body is pushed along the normal through its centre: for the
/// response its contact points are put on that line. The points found lie
/// off it where a circle meets a corner (the corner's normal is not the
/// direction to the centre) or where the source stopped a little short of
/// the contact along its motion, and a frictionless hit would turn the ball
/// about them.
void alignCircleContacts(k2dPhysics::cCollisionStatus& status)
{
   const k2dPhysics& src = *status.mSrcPhysics;
   const k2dPhysics& dst = *status.mDstPhysics;
   // A custom detection's contacts stand as it gave them.
   if (src.getCollisionDetectionMode() == k2dPhysics::CUSTOM_DETECTION)
      return;
   const bool srcRound = src.getCollisionDetectionMode() == k2dPhysics::CIRCLE;
   const bool dstRound = dst.getCollisionDetectionMode() == k2dPhysics::CIRCLE;
   const k2dVector& n = status.mCollisionNormal;
   for (U32 i = 0; i < status.mContactCount && i < 2; ++i)
   {
      if (srcRound)
         status.mSrcContacts[i] = src.getPosition() + n * k2dDot(status.mSrcContacts[i] - src.getPosition(), n);
      if (dstRound)
         status.mDstContacts[i] = dst.getPosition() + n * k2dDot(status.mDstContacts[i] - dst.getPosition(), n);
   }
}
}

void k2dRunResponse(k2dPhysics::eCollisionResponse mode, bool solveSrc, bool solveDst,
                    k2dPhysics::cCollisionStatus& status)
{
   switch (mode)
   {
   case k2dPhysics::RIGID:
      k2dPhysics::resolveRigidBodyCollision(solveSrc, solveDst, status, 0);
      break;
   case k2dPhysics::BOUNCE:
      k2dPhysics::resolveBounceCollision(solveSrc, solveDst, status, 0);
      break;
   case k2dPhysics::CLAMP:
      k2dPhysics::resolveClampCollision(solveSrc, solveDst, status, 0);
      break;
   case k2dPhysics::STICKY:
      k2dPhysics::resolveStickyCollision(solveSrc, solveDst, status, 0);
      break;
   case k2dPhysics::KILL:
      k2dPhysics::resolveKillCollision(solveSrc, solveDst, status, 0);
      break;
   case k2dPhysics::CUSTOM_RESPONSE:
      k2dPhysics::resolveCustomCollision(solveSrc, solveDst, status, 0);
      break;
   default:
      // World-limit walls take no response of their own.
      break;
   }
}

void k2dPhysics::solveCollision(cCollisionStatus& status)
{
   if (!status.mCollided || !status.mSrcPhysics || !status.mDstPhysics)
      return;
   k2dPhysics& src = *status.mSrcPhysics;
   if (status.mSrcSolve)
   {
      src.setPositionTargetOff();
      src.setRotationTargetOff();
   }
   if (src.mCollisionHistoryActive && Con::getBoolVariable("$pref::K2D::contactHistorySolvedOnly", true))
      src.addCollisionHistory(status);

   if (status.mOverlapped)
   {
      // Triggers only report overlaps.
      if (status.mSrcObject && status.mSrcObject->getIsTrigger())
         return;
      resolveOverlap(status);
   }
   else if (contactTimeOf(status) > 0.0f)
      moveToCollisionPoint(status);
   // The record keeps the contact points as found for what reports it (a
   // ball meeting a corner touches it at the corner); only the response
   // sees them aligned. Two points it averaged are reported averaged.
   const U32 foundCount = status.mContactCount;
   const k2dVector foundSrc[2] = {status.mSrcContacts[0], status.mSrcContacts[1]};
   const k2dVector foundDst[2] = {status.mDstContacts[0], status.mDstContacts[1]};
   auto restoreContacts = [&]() {
      for (U32 i = 0; i < 2; ++i)
      {
         status.mSrcContacts[i] = foundSrc[i];
         status.mDstContacts[i] = foundDst[i];
      }
      if (foundCount == 2 && status.mContactCount == 1)
      {
         status.mContactCount = 2;
         averageContactPoints(status);
      }
   };
   alignCircleContacts(status);
   const bool forced = status.mSrcSolve && (status.mSrcArrival.lenSquared() > 0.0f || status.mSrcSettle > 0.0f ||
                                            status.mSrcDeparture.lenSquared() > 0.0f);
   if (forced)
      src.setGrossLinearVelocity(src.mGrossLinearVelocity + status.mSrcArrival);
   resolveForwardCollision(status);
   restoreContacts();
   if (!forced)
      return;
   // A bounce too slow to outlast one tick of the forces pressing the body
   // on would only bring it back next tick, a little lower each time.
   const k2dVector& n = status.mCollisionNormal;
   const F32 leaving = k2dDot(src.mGrossLinearVelocity - status.mDstPhysics->mGrossLinearVelocity, n);
   k2dVector v = src.mGrossLinearVelocity;
   if (leaving > 0.0f && leaving < status.mSrcSettle)
      v -= n * leaving;
   src.setGrossLinearVelocity(v + status.mSrcDeparture);
}

void k2dPhysics::moveToCollisionPoint(cCollisionStatus& status)
{
   if (status.mOverlapped)
      return;
   k2dPhysics& src = *status.mSrcPhysics;
   // A body that cannot move (immovable, or without mass) stays where it is:
   // its velocity carries what it meets, never itself.
   if (src.mImmovable || k2dIsZero(src.mMass))
      return;
   // To the contact as found, also when it is reported at time 0: the
   // contact points lie there, and the response turns the bodies about them.
   const k2dVector m = src.mGrossLinearVelocity * contactTimeOf(status);
   // A still source (hit by a moving destination) has nowhere to go.
   if (m.len() == 0.0f)
      return;
   // Stops 0.001 short of the contact along the motion (a motion shorter
   // than that steps back a little).
   src.setPosition(src.mPosition + (m - k2dScaledTo(m, 0.001f)));
}

void k2dPhysics::resolveOverlap(cCollisionStatus& status)
{
   resolveOverlapPair(status, 0);
   status.mHandled = true;
}

void k2dPhysics::resolveOverlapPair(cCollisionStatus& status, U32 contact)
{
   if (contact > 1 || !status.mSrcSolve)
      return;
   const k2dVector d = status.mDstContacts[contact] - status.mSrcContacts[contact];
   const k2dVector extra = d.len() > 0.0f ? k2dScaledTo(d, 0.001f) : k2dScaledTo(status.mCollisionNormal, 0.001f);
   const k2dVector push = d + extra;
   // The source takes the push as far as nothing that does not move stands
   // in its way; the destination, when it can move, takes the rest (pushed
   // the other way), as far as nothing stands in its way either. A body is
   // never pushed into or through a wall.
   k2dPhysics& src = *status.mSrcPhysics;
   const k2dVector moved = pushBody(src, status.mSrcObject, push);
   if (!status.mDstSolve)
      return;
   // What the source's move left of the way out, along the push.
   const F32 length = push.len();
   const F32 left = length > 0.0f ? length - k2dDot(moved, push) / length : 0.0f;
   if (left > 0.0001f)
      pushBody(*status.mDstPhysics, status.mDstObject, k2dScaledTo(push, -left));
}

void k2dPhysics::backAway(cCollisionStatus& status)
{
   if (!status.mSrcSolve || !status.mSrcPhysics)
      return;
   k2dPhysics& src = *status.mSrcPhysics;
   src.setPosition(src.mPosition + status.mCollisionNormal * 0.001f);
}

void k2dPhysics::resolveForwardCollision(cCollisionStatus& status)
{
   averageContactPoints(status);
   if (status.mCollisionTimeReal < 0.0f)
      status.mCollisionTimeReal = 0.0f;

   const bool srcSolve = status.mSrcSolve;
   const bool dstSolve = status.mDstSolve;
   if (!srcSolve && !dstSolve)
      return;
   const eCollisionResponse srcMode = status.mSrcPhysics->mCollisionResponseMode;
   const eCollisionResponse dstMode = status.mDstPhysics->mCollisionResponseMode;
   if (!srcSolve)
      k2dRunResponse(dstMode, false, true, status);
   else if (!dstSolve || srcMode == dstMode)
      k2dRunResponse(srcMode, true, dstSolve, status);
   else
   {
      k2dRunResponse(srcMode, true, false, status);
      k2dRunResponse(dstMode, false, true, status);
   }
}

//------------------------------------------------------------------ response modes

void k2dPhysics::resolveRigidBodyCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32 contact)
{
   status.mHandled = true;
   if (contact > 1)
      return;
   k2dPhysics& src = *status.mSrcPhysics;
   k2dPhysics& dst = *status.mDstPhysics;

   const k2dVector rs = status.mSrcContacts[contact] - src.mPosition;
   const k2dVector rd = status.mDstContacts[contact] - dst.mPosition;
   F32 ws = toRadians(src.mGrossAngularVelocity);
   F32 wd = toRadians(dst.mGrossAngularVelocity);
   k2dVector vs = src.mGrossLinearVelocity;
   k2dVector vd = dst.mGrossLinearVelocity;

   const k2dVector contactVs = vs + k2dVector(ws * rs.y, -ws * rs.x);
   const k2dVector contactVd = vd + k2dVector(wd * rd.y, -wd * rd.x);
   const k2dVector vr = contactVd - contactVs;
   const k2dVector n = -status.mCollisionNormal;
   const F32 vn = k2dDot(n, vr);
   if (vn > 0.0f)
      return;

   const F32 ims = effectiveInverseMass(src);
   const F32 imd = effectiveInverseMass(dst);
   const F32 iis = effectiveInverseInertia(src);
   const F32 iid = effectiveInverseInertia(dst);
   const F32 crs = k2dCross(rs, n);
   const F32 crd = k2dCross(rd, n);
   const F32 k = ims + imd + iis * crs * crs + iid * crd * crd;
   // Neither party can move (a wall against an immovable body): no impulse.
   if (k == 0.0f)
      return;
   const F32 j = vn / k;
   // Only the source's friction and restitution count.
   const k2dVector pressing = n * (-(1.0f + src.mRestitution) * j);

   // Friction against the direction the two points slide, at most as much
   // as stops that slide once the pressing impulse has acted: friction never
   // speeds the bodies up. A slide slower than the body's epsilon is none
   // (its direction would be rounding alone).
   const k2dVector slide = vr - n * vn;
   const F32 slideSpeed = slide.len();
   k2dVector friction(0.0f, 0.0f);
   if (slideSpeed >= 0.0001f)
   {
      const k2dVector tangent = slide * (1.0f / slideSpeed);
      const F32 wsAfter = ws + iis * k2dCross(rs, pressing);
      const F32 wdAfter = wd - iid * k2dCross(rd, pressing);
      const k2dVector vrAfter = (vd + pressing * imd + k2dVector(wdAfter * rd.y, -wdAfter * rd.x)) -
                                (vs - pressing * ims + k2dVector(wsAfter * rs.y, -wsAfter * rs.x));
      const F32 slideAfter = k2dDot(vrAfter, tangent);
      const F32 crts = k2dCross(rs, tangent);
      const F32 crtd = k2dCross(rd, tangent);
      const F32 kt = ims + imd + iis * crts * crts + iid * crtd * crtd;
      const F32 limit = -src.mDynamicFriction * j;
      F32 jt = kt > 0.0f ? k2dFrictionImpulse(slideAfter / kt, limit) : limit;
      if (jt < 0.0f)
         jt = 0.0f;
      friction = tangent * -jt;
   }
   const k2dVector p = friction + pressing;

   if (solveSrc)
   {
      vs -= p * ims;
      ws += iis * k2dCross(rs, p);
      src.setGrossLinearVelocity(vs);
      src.setGrossAngularVelocity(toDegrees(ws));
   }
   if (solveDst)
   {
      vd += p * imd;
      wd -= iid * k2dCross(rd, p);
      dst.setGrossLinearVelocity(vd);
      dst.setGrossAngularVelocity(toDegrees(wd));
   }
}

void k2dPhysics::resolveBounceCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32)
{
   status.mHandled = true;
   if (solveSrc)
      reflectVelocity(*status.mSrcPhysics, status.mCollisionNormal, true);
   if (solveDst)
      reflectVelocity(*status.mDstPhysics, -status.mCollisionNormal, true);
}

void k2dPhysics::resolveClampCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32)
{
   status.mHandled = true;
   if (solveSrc)
      reflectVelocity(*status.mSrcPhysics, status.mCollisionNormal, false);
   if (solveDst)
      reflectVelocity(*status.mDstPhysics, -status.mCollisionNormal, false);
}

void k2dPhysics::resolveStickyCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32)
{
   status.mHandled = true;
   if (solveSrc)
      status.mSrcPhysics->setAtRest();
   if (solveDst)
      status.mDstPhysics->setAtRest();
}

void k2dPhysics::resolveKillCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32)
{
   status.mHandled = true;
   if (solveSrc && status.mSrcObject)
      status.mSrcObject->safeDelete();
   if (solveDst && status.mDstObject)
      status.mDstObject->safeDelete();
}

void k2dPhysics::resolveCustomCollision(bool solveSrc, bool solveDst, cCollisionStatus& status, U32)
{
   status.mHandled = true;
   if (solveSrc && status.mSrcObject)
      status.mSrcObject->onCustomCollisionResponse(&status);
   if (solveDst && status.mDstObject)
   {
      cCollisionStatus reversed;
      reverseCollisionStatus(status, reversed);
      status.mDstObject->onCustomCollisionResponse(&reversed);
   }
}

//------------------------------------------------------------------ contact history

void k2dPhysics::addCollisionHistory(const cCollisionStatus& status)
{
   if (!mCollisionHistoryActive || !status.mSrcPhysics)
      return;
   // A copy first: the record may live in the very history that is trimmed.
   const cCollisionStatus record = status;
   Vector<cCollisionStatus>& history = record.mSrcPhysics->mCollisionHistory;
   const S32 max = Con::getIntVariable("$pref::K2D::contactHistoryMax", 1);
   // One record makes room per addition (a lowered maximum shrinks slowly).
   if (!history.empty() && (S32)history.size() >= max)
      history.erase(0U);
   history.push_back(record);
}

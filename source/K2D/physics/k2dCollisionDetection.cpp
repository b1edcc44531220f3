// Collision detection between two bodies: the chain of shape tests chosen by
// the two detection modes, the circle against circle sweep, and the small
// geometric helpers the other tests share. Everything here runs for every
// candidate pair on every tick: no allocation, no virtual call per vertex.

#include "K2D/physics/k2dCollisionShapes.h"
#include "K2D/physics/k2dPhysicsOwner.h"
#include "console/console.h"

namespace
{
typedef bool (*CollisionTest)(F32, k2dPhysics::cCollisionStatus&);

/// Runs the tests in order and stops at the first that finds nothing; the
/// last test's values stand.
inline bool runChain(F32 dt, k2dPhysics::cCollisionStatus& status, CollisionTest a, CollisionTest b = nullptr,
                     CollisionTest c = nullptr, CollisionTest d = nullptr)
{
   if (!a(dt, status))
      return false;
   if (b && !b(dt, status))
      return false;
   if (c && !c(dt, status))
      return false;
   if (d && !d(dt, status))
      return false;
   return true;
}
}

bool k2dPhysics::calculateCollision(F32 dt, cCollisionStatus& status)
{
   status.mCollided = false;
   status.mHandled = false;

   if (dt < 0.0f)
   {
      Con::warnf("k2dPhysics::calculateCollision() - Cannot process negative elapsed time! (%f)", dt);
      return false;
   }
   const k2dPhysics* src = status.mSrcPhysics;
   const k2dPhysics* dst = status.mDstPhysics;
   if (!src || !dst || !src->isInitialised() || !dst->isInitialised())
   {
      Con::warnf("k2dPhysics::calculateCollision() - Cannot proceed without initialisation!");
      return false;
   }

   const CollisionTest CC = sweptCircleToCircleCollision;
   const CollisionTest CP = sweptCircleToPolyCollision;
   const CollisionTest PC = sweptPolyToCircleCollision;
   const CollisionTest PP = sweptPolyToPolyCollision;
   const eCollisionDetection dstMode = dst->mCollisionDetectionMode;

   switch (src->mCollisionDetectionMode)
   {
   case FULL:
      switch (dstMode)
      {
      case FULL:
         return runChain(dt, status, CC, CP, PC, PP);
      case CIRCLE:
         return runChain(dt, status, CC, PC);
      case POLYGON:
         return runChain(dt, status, CP, PP);
      default:
         return false;
      }
   case CIRCLE:
      switch (dstMode)
      {
      case FULL:
         return runChain(dt, status, CC, CP);
      case CIRCLE:
         return runChain(dt, status, CC);
      case POLYGON:
         return runChain(dt, status, CP);
      default:
         return false;
      }
   case POLYGON:
      switch (dstMode)
      {
      case FULL:
         return runChain(dt, status, PC, PP);
      case CIRCLE:
         return runChain(dt, status, PC);
      case POLYGON:
         return runChain(dt, status, PP);
      default:
         return false;
      }
   case CUSTOM_DETECTION:
      return status.mSrcObject && status.mSrcObject->onCustomCollisionDetection(dt, &status);
   default:
      return false;
   }
}

//------------------------------------------------------------------ circle against circle

bool k2dPhysics::sweptCircleToCircleCollision(F32 dt, cCollisionStatus& status)
{
   k2dBeginTest(dt, status);
   const k2dPhysics& src = *status.mSrcPhysics;
   const k2dPhysics& dst = *status.mDstPhysics;

   const k2dVector& ps = src.mPosition;
   const k2dVector& pd = dst.mPosition;
   const k2dVector& vs = src.mGrossLinearVelocity;
   // A destination that keeps still leaves its velocity out of the sweep.
   const k2dVector vd = status.dstSweepVelocity();
   const F32 rs = src.mCollisionCircleRadius;
   const F32 rd = dst.mCollisionCircleRadius;

   const k2dVector d = pd - ps;
   const F32 distance = d.len();
   const F32 r = rs + rd;
   const F32 gap = distance - r;
   const k2dVector m = (vs - vd) * dt;
   const F32 motion = m.len();

   if (gap < 0.0f)
   {
      k2dVector n;
      if (k2dIsZero(distance))
      {
         // Same centre: push the source back the way it came, or up when still.
         const F32 h = r * 0.5f;
         n = vs.len() > 0.0f ? k2dScaledTo(-vs, h) : k2dVector(0.0f, -h);
         status.mSrcContacts[0] = ps - n;
         status.mDstContacts[0] = pd + n;
      }
      else
      {
         status.mSrcContacts[0] = ps + k2dScaledTo(d, rs);
         status.mDstContacts[0] = pd - k2dScaledTo(d, rd);
         n = -d;
      }
      status.mContactCount = 1;
      status.mCollisionNormal = k2dUnit(n);
      status.mCollisionTimeNorm = 0.0f;
      status.mCollisionTimeReal = -gap;
      status.mContactTime = 0.0f;
      status.mOverlapped = true;
      status.mCollided = true;
      return true;
   }

   if (gap > motion)
      return false;
   const F32 speed = vs.len();
   if (k2dIsZero(speed))
      return false;
   const F32 p = k2dDot(k2dUnit(m), d);
   if (k2dIsLessEqual(p, 0.0f))
      return false;
   const F32 q = distance * distance - p * p;
   const F32 r2 = r * r;
   if (k2dIsGreaterEqual(q, r2))
      return false;
   // Circles that touch (within rounding) meet at once, not behind.
   F32 s = p - mSqrt(r2 - q);
   if (s < 0.0f)
      s = 0.0f;
   if (motion < s)
      return false;

   // The distance is measured along the relative motion but turned into a
   // time with the source's own speed: scripts rely on these times as they are.
   const F32 t = s / speed;
   const k2dVector ps2 = ps + vs * t;
   const k2dVector pd2 = pd + vd * t;
   status.mSrcContacts[0] = ps2 + k2dScaledTo(pd2 - ps2, rs);
   status.mDstContacts[0] = pd2 + k2dScaledTo(ps2 - pd2, rd);
   status.mCollisionNormal = k2dUnit(ps2 - pd2);
   status.mContactCount = 1;
   status.mContactTime = t;
   if (k2dIsGreaterEqual(t, 0.0f) && t < 0.001f)
   {
      status.mCollisionTimeReal = 0.0f;
      status.mCollisionTimeNorm = 0.0f;
   }
   else
   {
      status.mCollisionTimeReal = t;
      status.mCollisionTimeNorm = dt > 0.0f ? t / dt : 0.0f;
   }
   status.mOverlapped = false;
   status.mCollided = true;
   return true;
}

//------------------------------------------------------------------ records

void k2dPhysics::reverseCollisionStatus(const cCollisionStatus& source, cCollisionStatus& out)
{
   out.mCollided = source.mCollided;
   out.mSrcObject = source.mDstObject;
   out.mDstObject = source.mSrcObject;
   out.mSrcPhysics = source.mDstPhysics;
   out.mDstPhysics = source.mSrcPhysics;
   out.mCollisionNormal = source.mCollisionNormal;
   out.mCollisionTimeNorm = source.mCollisionTimeNorm;
   out.mCollisionTimeReal = source.mCollisionTimeReal;
   out.mFullTimeStep = source.mFullTimeStep;
   out.mContactCount = source.mContactCount;
   out.mContactTime = source.mContactTime;
   for (U32 i = 0; i < 2; i++)
   {
      out.mSrcContacts[i] = source.mDstContacts[i];
      out.mDstContacts[i] = source.mSrcContacts[i];
   }
}

void k2dPhysics::averageContactPoints(cCollisionStatus& status)
{
   if (status.mContactCount != 2)
      return;
   status.mContactCount = 1;
   status.mSrcContacts[0] = (status.mSrcContacts[0] + status.mSrcContacts[1]) * 0.5f;
   status.mDstContacts[0] = (status.mDstContacts[0] + status.mDstContacts[1]) * 0.5f;
}

//------------------------------------------------------------------ geometric helpers

bool k2dPhysics::polygonContains(const k2dVector* points, U32 count, const k2dVector& point)
{
   if (count == 0)
      return false;
   // A single vertex has no edge to stand behind: only the point itself.
   if (count == 1)
      return points[0] == point;
   for (U32 i = 0; i < count; i++)
   {
      const k2dVector& current = points[i];
      const k2dVector& previous = points[i == 0 ? count - 1 : i - 1];
      if (k2dCross(previous - current, point - current) > 0.0f)
         return false;
   }
   return true;
}

bool k2dPhysics::findLowestRootInInterval(F32 a, F32 b, F32 c, F32 maxT, F32& root)
{
   return k2dLowestRoot(a, b, c, maxT, root);
}

void k2dPhysics::getSmoothedCornerNormal(const k2dVector* points, U32 count, U32 index, k2dVector& normal)
{
   if (count == 2)
   {
      normal = points[index];
      return;
   }
   const k2dVector& previous = points[index == 0 ? count - 1 : index - 1];
   const k2dVector& current = points[index];
   const k2dVector& next = points[index + 1 == count ? 0 : index + 1];
   // A zero-length edge contributes nothing (its normal stays zero).
   normal = k2dUnit(k2dEdgeOutwardNormal(previous, current)) + k2dUnit(k2dEdgeOutwardNormal(current, next));
}

void k2dPhysics::projectPointToSegment(const k2dVector& point, const k2dVector& a, const k2dVector& b,
                                       k2dVector& out, F32& fraction)
{
   const k2dVector e = b - a;
   const F32 lengthSquared = e.lenSquared();
   if (lengthSquared == 0.0f)
   {
      out = a;
      fraction = 0.0f;
      return;
   }
   F32 u = k2dDot(point - a, e) / lengthSquared;
   u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
   out = a + e * u;
   fraction = u;
}

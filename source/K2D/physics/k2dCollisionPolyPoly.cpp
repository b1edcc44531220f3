// Polygon against polygon: separating axes with swept intervals, worked in
// the destination's frame so that only the axis is turned into the source's
// frame, then the support points of both bodies at the time of impact give
// one or two contacts.

#include "K2D/physics/k2dCollisionShapes.h"

namespace
{
enum
{
   MaxVertices = k2dPhysics::MaxCollisionPolyVertices,
   /// The velocity axis, every edge of both polygons and the two directions
   /// of two-vertex polygons.
   MaxAxes = 1 + 2 * MaxVertices + 2
};

inline k2dVector perpendicular(const k2dVector& v)
{
   return k2dVector(-v.y, v.x);
}

/// The smallest and largest projection of the points on the axis.
inline void calculateInterval(const k2dVector* points, U32 count, const k2dVector& axis, F32& lo, F32& hi)
{
   lo = hi = k2dDot(points[0], axis);
   for (U32 i = 1; i < count; i++)
   {
      const F32 d = k2dDot(points[i], axis);
      if (d < lo)
         lo = d;
      else if (d > hi)
         hi = d;
   }
}

struct PolyPair
{
   const k2dVector* src;
   U32 srcCount;
   const k2dVector* dst;
   U32 dstCount;
   k2dMatrix orientation;   ///< source frame to destination frame
   k2dVector offset;        ///< source position in the destination frame
   k2dVector velocity;      ///< relative velocity in the destination frame
   F32 dt;

   /// The axis value: a time of first touch when the intervals approach, a
   /// negative depth when they overlap now (overlap set). False when the
   /// axis separates the bodies over the step.
   ///
   /// Intervals within the tolerance of each other touch: when they
   /// approach, they meet at the start of the step (time 0, never the time
   /// at which they would part again on the far side); when they part or
   /// move side by side, the axis separates them.
   bool checkIntervalIntersection(const k2dVector& axis, F32& value, bool& overlap, F32& side) const
   {
      F32 srcLo, srcHi, dstLo, dstHi;
      calculateInterval(src, srcCount, axis ^ orientation, srcLo, srcHi);
      const F32 shift = k2dDot(offset, axis);
      srcLo += shift;
      srcHi += shift;
      calculateInterval(dst, dstCount, axis, dstLo, dstHi);
      const F32 g0 = srcLo - dstHi;
      const F32 g1 = dstLo - srcHi;
      // The tolerance is a distance along the unit axis.
      const F32 length = axis.len();
      const F32 tolerance = 0.0001f * length;
      if (g0 <= -tolerance && g1 <= -tolerance)
      {
         value = g0 > g1 ? g0 : g1;
         overlap = true;
         return true;
      }
      overlap = false;
      const F32 v = k2dDot(velocity, axis);
      if (mFabs(v) < 0.0001f * length)
         return false;
      const F32 t0 = -g0 / v;
      const F32 t1 = g1 / v;
      const F32 entry = t0 < t1 ? t0 : t1;
      const F32 exit = t0 < t1 ? t1 : t0;
      // Parting (or parted): the intervals leave each other within the
      // tolerance, or already have.
      if (exit * mFabs(v) <= tolerance)
         return false;
      if (entry > dt)
         return false;
      value = entry > 0.0f ? entry : 0.0f;
      // The source comes from the side it moves away from.
      side = v < 0.0f ? 1.0f : -1.0f;
      return true;
   }
};

/// The body's vertices nearest along the direction (world), in world space
/// at time t; at most two kept, the ones spanning the widest tangent range.
U32 findSupportPoints(const k2dVector* vertices, U32 count, const k2dVector& position, const k2dVector& velocity,
                      const k2dMatrix& rotation, const k2dVector& direction, F32 t, F32 tolerance, k2dVector* out)
{
   const k2dVector local = direction ^ rotation;
   F32 projections[MaxVertices];
   F32 lowest = k2dDot(vertices[0], local);
   for (U32 i = 0; i < count; i++)
   {
      projections[i] = k2dDot(vertices[i], local);
      if (projections[i] < lowest)
         lowest = projections[i];
   }
   const k2dVector moved = t > 0.0f ? position + velocity * t : position;
   U32 kept = 0;
   F32 tangent[2] = {0.0f, 0.0f};
   for (U32 i = 0; i < count; i++)
   {
      if (!(projections[i] < lowest + tolerance))
         continue;
      const k2dVector point = moved + vertices[i] * rotation;
      const F32 tau = direction.x * point.y - direction.y * point.x;
      if (kept < 2)
      {
         out[kept] = point;
         tangent[kept] = tau;
         kept++;
         continue;
      }
      const U32 low = tangent[0] <= tangent[1] ? 0 : 1;
      const U32 high = 1 - low;
      if (tau < tangent[low])
      {
         out[low] = point;
         tangent[low] = tau;
      }
      else if (tau > tangent[high])
      {
         out[high] = point;
         tangent[high] = tau;
      }
   }
   return kept;
}

inline F32 tangentOf(const k2dVector& n, const k2dVector& p)
{
   return n.x * p.y - n.y * p.x;
}

/// Orders two support points by their tangent coordinate.
inline void orderByTangent(const k2dVector& n, k2dVector* points, U32 count, F32& lo, F32& hi)
{
   lo = hi = tangentOf(n, points[0]);
   if (count < 2)
      return;
   hi = tangentOf(n, points[1]);
   if (hi < lo)
   {
      const k2dVector swap = points[0];
      points[0] = points[1];
      points[1] = swap;
      const F32 s = lo;
      lo = hi;
      hi = s;
   }
}

bool findContactPoints(const k2dPhysics& src, const k2dPhysics& dst, const k2dVector& dstVelocity,
                       const k2dVector& normal, F32 t, k2dPhysics::cCollisionStatus& status,
                       F32 srcTolerance = 0.001f, F32 dstTolerance = 0.001f)
{
   k2dVector srcPoints[2];
   k2dVector dstPoints[2];
   const Vector<k2dVector>& srcLocal = src.getCollisionPolyLocal();
   const Vector<k2dVector>& dstLocal = dst.getCollisionPolyLocal();
   const U32 srcCount = findSupportPoints(srcLocal.address(), srcLocal.size(), src.getPosition(),
                                          src.getGrossLinearVelocity(), src.getRotationMatrix(), normal, t,
                                          srcTolerance, srcPoints);
   const U32 dstCount = findSupportPoints(dstLocal.address(), dstLocal.size(), dst.getPosition(), dstVelocity,
                                          dst.getRotationMatrix(), -normal, t, dstTolerance, dstPoints);
   if (srcCount == 0 || dstCount == 0)
      return false;
   if (srcCount == 1 && dstCount == 1)
   {
      status.mSrcContacts[0] = srcPoints[0];
      status.mDstContacts[0] = dstPoints[0];
      status.mContactCount = 1;
      return true;
   }

   F32 a0, a1, b0, b1;
   orderByTangent(normal, srcPoints, srcCount, a0, a1);
   orderByTangent(normal, dstPoints, dstCount, b0, b1);
   if ((a0 > b1 || a1 < b0) && t >= 0.0f)
      return false;
   // A single point is a segment of zero length.
   const k2dVector& srcEnd = srcPoints[srcCount - 1];
   const k2dVector& dstEnd = dstPoints[dstCount - 1];
   F32 fraction;
   if (a0 <= b0)
   {
      k2dPhysics::projectPointToSegment(dstPoints[0], srcPoints[0], srcEnd, status.mSrcContacts[0], fraction);
      status.mDstContacts[0] = dstPoints[0];
   }
   else
   {
      status.mSrcContacts[0] = srcPoints[0];
      k2dPhysics::projectPointToSegment(srcPoints[0], dstPoints[0], dstEnd, status.mDstContacts[0], fraction);
   }
   status.mContactCount = 1;
   if (a0 != a1 && b0 != b1)
   {
      if (a1 >= b1)
      {
         k2dPhysics::projectPointToSegment(dstEnd, srcPoints[0], srcEnd, status.mSrcContacts[1], fraction);
         status.mDstContacts[1] = dstEnd;
      }
      else
      {
         status.mSrcContacts[1] = srcEnd;
         k2dPhysics::projectPointToSegment(srcEnd, dstPoints[0], dstEnd, status.mDstContacts[1], fraction);
      }
      status.mContactCount = 2;
   }
   return true;
}

inline k2dVector centroidOffset(const k2dVector* points, U32 count, const k2dMatrix& rotation)
{
   k2dVector sum;
   for (U32 i = 0; i < count; i++)
      sum += points[i];
   return (sum * (1.0f / (F32)count)) * rotation;
}
}

bool k2dPhysics::sweptPolyToPolyCollision(F32 dt, cCollisionStatus& status)
{
   k2dBeginTest(dt, status);
   const k2dPhysics& src = *status.mSrcPhysics;
   const k2dPhysics& dst = *status.mDstPhysics;
   const U32 srcCount = src.mCollisionPolyLocal.size();
   const U32 dstCount = dst.mCollisionPolyLocal.size();
   // Both shapes need points to be projected (an empty polygon has no interval).
   if (srcCount == 0 || dstCount == 0 || srcCount > MaxVertices || dstCount > MaxVertices)
      return false;

   // A destination that keeps still leaves its velocity out of the sweep.
   const k2dVector dstVelocity = status.dstSweepVelocity();
   const k2dVector relative = src.mGrossLinearVelocity - dstVelocity;

   // Bodies whose bounding circles never come near cannot meet.
   if (k2dSweepStaysApart(src.mPosition - dst.mPosition, relative * dt,
                          src.mCollisionPolyReach + dst.mCollisionPolyReach))
      return false;

   PolyPair pair;
   pair.src = src.mCollisionPolyLocal.address();
   pair.srcCount = srcCount;
   pair.dst = dst.mCollisionPolyLocal.address();
   pair.dstCount = dstCount;
   // Source frame to world, then world to destination frame.
   pair.orientation = dst.mInverseRotationMatrix ^ src.mInverseRotationMatrix;
   pair.offset = (src.mPosition - dst.mPosition) ^ dst.mRotationMatrix;
   pair.velocity = relative ^ dst.mRotationMatrix;
   pair.dt = dt;

   // Scratch on the stack, left unconstructed: only the axes added are read.
   k2dScratchVectors<MaxAxes> axisScratch;
   k2dVector* const axes = axisScratch.data();
   F32 values[MaxAxes];
   F32 sides[MaxAxes];
   bool overlaps[MaxAxes];
   U32 axisCount = 0;
   // Adds the axis and tests it; zero-length axes (repeated vertices) are skipped.
   auto test = [&](const k2dVector& axis) -> bool {
      if (axis.x == 0.0f && axis.y == 0.0f)
         return true;
      if (!pair.checkIntervalIntersection(axis, values[axisCount], overlaps[axisCount], sides[axisCount]))
         return false;
      axisScratch.set(axisCount++, axis);
      return true;
   };

   if (pair.velocity.lenSquared() > 0.0001f && !test(perpendicular(pair.velocity)))
      return false;
   const k2dVector* s = pair.src;
   const k2dVector* d = pair.dst;
   if (srcCount > 1)
      for (U32 i = 0; i < srcCount; i++)
         if (!test(perpendicular(s[i] - s[i == 0 ? srcCount - 1 : i - 1]) * pair.orientation))
            return false;
   if (dstCount > 1)
   {
      for (U32 i = 0; i < dstCount; i++)
         if (!test(perpendicular(d[i] - d[i == 0 ? dstCount - 1 : i - 1])))
            return false;
      if (dstCount == 2 && !test(d[1] - d[0]))
         return false;
   }
   if (srcCount == 2 && !test((s[1] - s[0]) * pair.orientation))
      return false;
   if (axisCount == 0)
      return false;

   // The last axis to start touching (the first of equal times); when
   // every axis overlaps, the least penetration per unit of axis length.
   S32 best = -1;
   for (U32 i = 0; i < axisCount; i++)
      if (!overlaps[i] && (best < 0 || values[i] > values[best]))
         best = (S32)i;
   F32 time = 0.0f;
   const bool overlapped = best < 0;
   if (!overlapped)
      time = values[best];
   else
   {
      for (U32 i = 0; i < axisCount; i++)
      {
         const F32 depth = values[i] / axes[i].len();
         if (best < 0 || depth > time)
         {
            best = (S32)i;
            time = depth;
         }
      }
   }

   const F32 contactTime = overlapped ? 0.0f : time;
   if (!overlapped && time <= 0.001f)
      time = 0.0f;
   status.mCollisionTimeReal = time;
   status.mCollisionTimeNorm = dt > 0.0f ? time / dt : 0.0f;
   status.mOverlapped = overlapped;
   status.mContactTime = contactTime;
   k2dVector normal = k2dUnit(axes[best] * dst.mRotationMatrix);
   if (overlapped)
   {
      const k2dVector between = (src.mPosition + centroidOffset(s, srcCount, src.mRotationMatrix)) -
                                (dst.mPosition + centroidOffset(d, dstCount, dst.mRotationMatrix));
      if (k2dDot(between, normal) < 0.0f)
         normal = -normal;
   }
   else
      normal *= sides[best];
   status.mCollisionNormal = normal;

   if (!findContactPoints(src, dst, dstVelocity, normal, overlapped ? time : contactTime, status))
      return false;
   status.mCollided = true;
   return true;
}

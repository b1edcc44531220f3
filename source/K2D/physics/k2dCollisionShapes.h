#ifndef _KORVANE_K2DCOLLISIONSHAPES_H_
#define _KORVANE_K2DCOLLISIONSHAPES_H_

// Helpers the collision tests share. Scratch lives in fixed arrays on the
// caller's stack, sized for the largest polygon, so the tests allocate
// nothing and a custom detection hook may run another test.

#include <cmath>
#include <new>

#include "K2D/physics/k2dPhysics.h"

/// Stack scratch for up to N vectors, left unconstructed: entries are
/// written before they are read, so no call pays for clearing the array.
template <U32 N>
struct k2dScratchVectors
{
   alignas(k2dVector) unsigned char bytes[N * sizeof(k2dVector)];

   k2dVector* data() { return reinterpret_cast<k2dVector*>(bytes); }
   const k2dVector* data() const { return reinterpret_cast<const k2dVector*>(bytes); }
   void set(U32 i, const k2dVector& v) { new (data() + i) k2dVector(v); }
};

/// A body's local polygon turned to world orientation (offsets from its
/// position). The array is left unconstructed: only the first count
/// entries are written and read.
struct k2dPolyOffsets
{
   k2dScratchVectors<k2dPhysics::MaxCollisionPolyVertices> scratch;
   const k2dVector* points;
   U32 count;

   explicit k2dPolyOffsets(const k2dPhysics& body)
   {
      const Vector<k2dVector>& local = body.getCollisionPolyLocal();
      // A stored polygon never exceeds the maximum; the clamp keeps the
      // array safe whatever the caller did.
      count = local.size() < (U32)k2dPhysics::MaxCollisionPolyVertices ? local.size()
                                                                       : (U32)k2dPhysics::MaxCollisionPolyVertices;
      const k2dMatrix& rotation = body.getRotationMatrix();
      const k2dVector* src = local.address();
      for (U32 i = 0; i < count; i++)
         scratch.set(i, src[i] * rotation);
      points = scratch.data();
   }
   // points refers into this object's own scratch.
   k2dPolyOffsets(const k2dPolyOffsets&) = delete;
   k2dPolyOffsets& operator=(const k2dPolyOffsets&) = delete;
};

/// The vector scaled to the length; the zero vector stays zero. (The
/// arithmetic of k2dVector::normalise, without its indirect call.)
inline k2dVector k2dScaledTo(const k2dVector& v, F32 length)
{
   const F32 old = mSqrt(v.x * v.x + v.y * v.y);
   if (!(old > 0.0f))
      return v;
   const F32 factor = length / old;
   return k2dVector(v.x * factor, v.y * factor);
}

/// The unit vector, or the zero vector unchanged.
inline k2dVector k2dUnit(const k2dVector& v)
{
   return k2dScaledTo(v, 1.0f);
}

/// Whether a point moving from q to q + m stays farther than reach from the
/// origin (with a margin well above the tests' tolerances). Bodies that far
/// apart cannot meet, so the exact tests are skipped.
inline bool k2dSweepStaysApart(const k2dVector& q, const k2dVector& m, F32 reach)
{
   const F32 mm = k2dDot(m, m);
   F32 t = 0.0f;
   if (mm > 0.0f)
   {
      t = -k2dDot(q, m) / mm;
      t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
   }
   const k2dVector closest = q + m * t;
   // The margin grows with the coordinates, past their rounding.
   const F32 limit = reach + 0.01f + 1e-5f * (mFabs(q.x) + mFabs(q.y) + mFabs(m.x) + mFabs(m.y));
   return k2dDot(closest, closest) > limit * limit;
}

/// The lowest root of a t² + b t + c = 0 in [0, maxT] (see
/// k2dPhysics::findLowestRootInInterval), in the precision of T; inline
/// for the sweeps.
template <class T>
inline bool k2dLowestRootOf(T a, T b, T c, T maxT, T& root)
{
   const T disc = b * b - T(4) * a * c;
   if (disc < T(0))
      return false;
   const T q = -(b + (b < T(0) ? T(-1) : T(1)) * std::sqrt(disc)) * T(0.5);
   // A root whose denominator vanishes does not exist (a linear or constant
   // equation); it is never produced as an infinity or a NaN.
   const bool hasR1 = a != T(0);
   const bool hasR2 = q != T(0);
   const T r1 = hasR1 ? q / a : T(0);
   const T r2 = hasR2 ? c / q : T(0);
   T lo, hi;
   bool hasHi;
   if (hasR1 && hasR2)
   {
      lo = r1 < r2 ? r1 : r2;
      hi = r1 < r2 ? r2 : r1;
      hasHi = true;
   }
   else if (hasR1 || hasR2)
   {
      lo = hi = hasR1 ? r1 : r2;
      hasHi = false;
   }
   else
      return false;
   if (lo >= T(0) && lo <= maxT)
   {
      root = lo;
      return true;
   }
   if (hasHi && hi >= T(0) && hi <= maxT)
   {
      root = hi;
      return true;
   }
   return false;
}

/// The time in [0, maxT] at which a sweep first meets a feature, from the
/// quadratic whose roots bound the times the swept shape overlaps it. A
/// shape already overlapping the feature (within rounding: the overlap
/// tests found nothing) meets it at 0 when it moves deeper, and not at all
/// when it moves out: the root ahead is then the time it leaves, never a
/// time of contact.
template <class T>
inline bool k2dFirstContactRootOf(T a, T b, T c, T maxT, T& root)
{
   if (a != T(0))
   {
      const T disc = b * b - T(4) * a * c;
      if (disc < T(0))
         return false;
      const T q = -(b + (b < T(0) ? T(-1) : T(1)) * std::sqrt(disc)) * T(0.5);
      if (q != T(0))
      {
         const T r1 = q / a;
         const T r2 = c / q;
         const T lo = r1 < r2 ? r1 : r2;
         const T hi = r1 < r2 ? r2 : r1;
         if (lo >= T(0))
         {
            if (lo > maxT)
               return false;
            root = lo;
            return true;
         }
         if (hi < T(0))
            return false;
         // Between the roots now: deeper while the middle lies ahead.
         if (lo + hi > T(0))
         {
            root = T(0);
            return true;
         }
         return false;
      }
   }
   return k2dLowestRootOf<T>(a, b, c, maxT, root);
}

inline bool k2dLowestRoot(F32 a, F32 b, F32 c, F32 maxT, F32& root)
{
   return k2dLowestRootOf<F32>(a, b, c, maxT, root);
}

/// What every shape test does first.
inline void k2dBeginTest(F32 dt, k2dPhysics::cCollisionStatus& status)
{
   status.mFullTimeStep = dt;
   status.mCollided = false;
}

/// The outward normal of the edge from a to b (unnormalised).
inline k2dVector k2dEdgeOutwardNormal(const k2dVector& a, const k2dVector& b)
{
   return k2dVector(b.y - a.y, -(b.x - a.x));
}

/// Overlap test of a circle (centre q relative to the polygon) with a
/// polygon given by world offsets; fills the record with the circle as the
/// source side.
bool k2dPolygonCircleIntersect(const k2dVector& polyPosition, const k2dVector* offsets, U32 count,
                               const k2dVector& q, F32 radiusSquared, k2dPhysics::cCollisionStatus& status);

/// Swept test of a circle (centre q relative to the polygon, moving m over
/// the step) against the vertices and edges of a polygon.
bool k2dSweptCircleEdgeVertexIntersect(const k2dVector& polyPosition, const k2dVector* offsets, U32 count,
                                       const k2dVector& q, const k2dVector& m, F32 radiusSquared,
                                       k2dPhysics::cCollisionStatus& status);

#endif

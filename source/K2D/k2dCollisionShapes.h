#ifndef _KORVANE_K2DCOLLISIONSHAPES_H_
#define _KORVANE_K2DCOLLISIONSHAPES_H_

// Helpers the collision tests share. Scratch lives in fixed arrays on the
// caller's stack, sized for the largest polygon, so the tests allocate
// nothing and a custom detection hook may run another test.

#include "K2D/k2dPhysics.h"

/// A body's local polygon turned to world orientation (offsets from its position).
struct k2dPolyOffsets
{
   k2dVector points[k2dPhysics::MaxCollisionPolyVertices];
   U32 count;

   explicit k2dPolyOffsets(const k2dPhysics& body)
   {
      const Vector<k2dVector>& local = body.getCollisionPolyLocal();
      // A stored polygon never exceeds the maximum; the clamp keeps the
      // arrays safe whatever the caller did.
      count = local.size() < (U32)k2dPhysics::MaxCollisionPolyVertices ? local.size()
                                                                       : (U32)k2dPhysics::MaxCollisionPolyVertices;
      const k2dMatrix& rotation = body.getRotationMatrix();
      const k2dVector* src = local.address();
      for (U32 i = 0; i < count; i++)
         points[i] = src[i] * rotation;
   }
};

/// The vector scaled to the length; the zero vector stays zero.
inline k2dVector k2dScaledTo(const k2dVector& v, F32 length)
{
   k2dVector out = v;
   out.normalise(length);
   return out;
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

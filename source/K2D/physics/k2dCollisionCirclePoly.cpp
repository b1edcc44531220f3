// Circle against polygon and polygon against circle: an overlap test on the
// closest point of the polygon's edges, then a sweep of the circle against
// each vertex and edge. Both run relative to the polygon's position with its
// offsets turned to world orientation.

#include "K2D/physics/k2dCollisionShapes.h"

bool k2dPolygonCircleIntersect(const k2dVector& polyPosition, const k2dVector* offsets, U32 count,
                               const k2dVector& q, F32 radiusSquared, k2dPhysics::cCollisionStatus& status)
{
   const bool inside = k2dPhysics::polygonContains(offsets, count, q);
   // A circle wholly inside the polygon reaches none of its edges, yet it
   // overlaps it: its nearest edge, however far, gives the way out.
   F32 best = inside ? F32_MAX : radiusSquared;
   bool found = false;
   k2dVector closest;
   k2dVector edgeNormal;
   for (U32 i = 0; i < count; i++)
   {
      const k2dVector& p = offsets[i];
      const k2dVector& a = offsets[i == 0 ? count - 1 : i - 1];
      const k2dVector e = a - p;
      const F32 u = k2dDot(q - p, e);
      const F32 lengthSquared = e.lenSquared();
      k2dVector nearest;
      // A zero-length edge is only its vertex.
      if (u < 0.0f || lengthSquared == 0.0f)
         nearest = p;
      else if (u <= lengthSquared)
         nearest = p + e * (u / lengthSquared);
      else
         continue;
      const F32 distanceSquared = (nearest - q).lenSquared();
      if (distanceSquared < best)
      {
         best = distanceSquared;
         closest = nearest;
         edgeNormal = k2dEdgeOutwardNormal(a, p);
         found = true;
      }
   }
   if (!found)
      return false;

   const F32 radius = mSqrt(radiusSquared);
   k2dVector n = closest - q;
   k2dVector normal;
   if (n.len() > 0.0f)
   {
      n = k2dScaledTo(n, radius);
      // Out of the polygon, from the nearest point of its boundary. Taken
      // from the centre's side of that point rather than from the two
      // contact points, which lie within rounding of each other when the
      // circle only touches.
      normal = k2dUnit(inside ? closest - q : q - closest);
   }
   else
   {
      // The centre lies on the boundary: the edge's outward normal (inward
      // for the point itself) gives the direction; a lone point pushes up.
      n = edgeNormal.len() > 0.0f ? k2dScaledTo(edgeNormal, radius) : k2dVector(0.0f, -radius);
      normal = k2dUnit(n);
   }
   const k2dVector circleContact = polyPosition + (inside ? q - n : q + n);
   const k2dVector polyContact = polyPosition + closest;
   status.mSrcContacts[0] = circleContact;
   status.mDstContacts[0] = polyContact;
   status.mContactCount = 1;
   status.mCollisionTimeNorm = 0.0f;
   status.mContactTime = 0.0f;
   status.mCollisionNormal = normal;
   status.mCollided = true;
   const F32 depth = (polyContact - circleContact).len();
   if (depth < 0.001f)
   {
      status.mCollisionTimeReal = 0.0f;
      status.mOverlapped = false;
   }
   else
   {
      status.mCollisionTimeReal = -depth;
      status.mOverlapped = true;
   }
   return true;
}

bool k2dSweptCircleEdgeVertexIntersect(const k2dVector& polyPosition, const k2dVector* offsets, U32 count,
                                       const k2dVector& q, const k2dVector& m, F32 radiusSquared,
                                       k2dPhysics::cCollisionStatus& status)
{
   // The quadratics are solved in double precision: for a long edge their
   // constant term is the small difference of two terms of the size of
   // |E|²|w|², whose single-precision rounding alone would put the time of
   // impact thousandths of a unit past the contact, into the body.
   double e = 1.0;
   bool found = false;
   k2dVector contact;
   k2dVector normal;
   const double qx = q.x, qy = q.y, mx = m.x, my = m.y, r2 = radiusSquared;
   const double mm = mx * mx + my * my;
   for (U32 i = 0; i < count; i++)
   {
      const k2dVector& p = offsets[i];
      const k2dVector& a = offsets[i == 0 ? count - 1 : i - 1];

      // The vertex: |q + t m - p|² = r².
      const double wx = (double)p.x - qx, wy = (double)p.y - qy;
      const double ww = wx * wx + wy * wy;
      const double mw = mx * wx + my * wy;
      double root;
      if (k2dFirstContactRootOf<double>(mm, -2.0 * mw, ww - r2, e, root))
      {
         e = root;
         contact = p;
         k2dPhysics::getSmoothedCornerNormal(offsets, count, i, normal);
         // Corners between zero-length edges have no normal of their own:
         // the direction from the vertex to the circle's centre at contact.
         if (normal.len() == 0.0f)
            normal = q + m * (F32)root - p;
         found = true;
      }

      // The edge from p toward a; zero-length edges are only their vertex.
      const k2dVector edge = a - p;
      const double ex = edge.x, ey = edge.y;
      const double c2 = ex * ex + ey * ey;
      if (c2 == 0.0)
         continue;
      const double c1 = ex * mx + ey * my;
      const double c3 = ex * wx + ey * wy;
      if (k2dFirstContactRootOf<double>(c1 * c1 - mm * c2, -2.0 * c1 * c3 + 2.0 * mw * c2,
                                        c3 * c3 + (r2 - ww) * c2, e, root))
      {
         const double s = c1 * root - c3;
         // Within the tolerance of the edge's ends (equal within 0.0001 counts).
         if (s > -0.0001 && s < c2 + 0.0001)
         {
            e = root;
            contact = p + edge * (F32)(s / c2);
            normal.set(-edge.y, edge.x);
            found = true;
         }
      }
   }
   if (!found)
      return false;

   status.mSrcContacts[0] = status.mDstContacts[0] = polyPosition + contact;
   status.mContactCount = 1;
   status.mCollisionNormal = k2dUnit(normal);
   const F32 fraction = (F32)e;
   status.mContactTime = fraction * status.mFullTimeStep;
   if (fraction * status.mFullTimeStep < 0.001f)
   {
      status.mCollisionTimeReal = 0.0f;
      status.mCollisionTimeNorm = 0.0f;
   }
   else
   {
      status.mCollisionTimeReal = fraction * status.mFullTimeStep;
      status.mCollisionTimeNorm = fraction;
   }
   status.mOverlapped = false;
   status.mCollided = true;
   return true;
}

bool k2dPhysics::sweptCircleToPolyCollision(F32 dt, cCollisionStatus& status)
{
   k2dBeginTest(dt, status);
   const k2dPhysics& circle = *status.mSrcPhysics;
   const k2dPhysics& poly = *status.mDstPhysics;
   const k2dVector q = circle.mPosition - poly.mPosition;
   // Only the source circle's own motion is swept: a polygon moving onto a
   // still circle is found by the polygon's own test, not by this one (a
   // destination that keeps still changes nothing here).
   const k2dVector m = circle.mGrossLinearVelocity * dt;
   if (k2dSweepStaysApart(q, m, poly.mCollisionPolyReach + circle.mCollisionCircleRadius))
      return false;
   const k2dPolyOffsets offsets(poly);
   const F32 r2 = circle.mCollisionCircleRadius * circle.mCollisionCircleRadius;
   if (k2dPolygonCircleIntersect(poly.mPosition, offsets.points, offsets.count, q, r2, status))
      return true;
   return k2dSweptCircleEdgeVertexIntersect(poly.mPosition, offsets.points, offsets.count, q, m, r2, status);
}

bool k2dPhysics::sweptPolyToCircleCollision(F32 dt, cCollisionStatus& status)
{
   k2dBeginTest(dt, status);
   const k2dPhysics& poly = *status.mSrcPhysics;
   const k2dPhysics& circle = *status.mDstPhysics;
   const k2dVector q = circle.mPosition - poly.mPosition;
   // The circle's motion relative to the polygon (the polygon's own
   // motion, reversed, when the circle keeps still).
   const k2dVector m = (status.dstSweepVelocity() - poly.mGrossLinearVelocity) * dt;
   if (k2dSweepStaysApart(q, m, poly.mCollisionPolyReach + circle.mCollisionCircleRadius))
      return false;
   const k2dPolyOffsets offsets(poly);
   const F32 r2 = circle.mCollisionCircleRadius * circle.mCollisionCircleRadius;
   bool hit = k2dPolygonCircleIntersect(poly.mPosition, offsets.points, offsets.count, q, r2, status);
   if (!hit)
      hit = k2dSweptCircleEdgeVertexIntersect(poly.mPosition, offsets.points, offsets.count, q, m, r2, status);
   if (!hit)
      return false;
   // The tests above see the circle as the source: turn the result round.
   status.mCollisionNormal = -status.mCollisionNormal;
   const k2dVector swap = status.mSrcContacts[0];
   status.mSrcContacts[0] = status.mDstContacts[0];
   status.mDstContacts[0] = swap;
   return true;
}

#ifndef _KORVANE_MPLANE_H_
#define _KORVANE_MPLANE_H_

// Plane: points p on it satisfy normal . p + d = 0.

#include "math/mPoint.h"

class PlaneF
{
public:
   Point3F normal;
   F32 d = 0.0f;

   PlaneF() {}
   PlaneF(const Point3F& n, F32 inD) : normal(n), d(inD) {}
   PlaneF(const Point3F& point, const Point3F& n) { set(point, n); }

   /// The plane through point with the given normal (normalised here).
   void set(const Point3F& point, const Point3F& n)
   {
      normal = n;
      normal.normalize();
      d = -mDot(point, normal);
   }
   /// Signed distance of p from the plane (the normal being unit length).
   F32 distToPlane(const Point3F& p) const { return mDot(normal, p) + d; }
};

#endif

/*
 * Stores a box as two corners and derives centre, side lengths, containment, overlap and union
 * straight from them. Nothing here sorts the corners, so callers must keep min at or below max on
 * each axis. If an axis is reversed, its length turns negative and isContained rejects every
 * point.
 */
#ifndef _KORVANE_MBOX_H_
#define _KORVANE_MBOX_H_

// Axis-aligned box: minimum and maximum corners.

#include "math/mPoint.h"

class Box3F
{
public:
   Point3F min;
   Point3F max;

   Box3F() {}
   Box3F(const Point3F& inMin, const Point3F& inMax) : min(inMin), max(inMax) {}
   Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax) : min(xMin, yMin, zMin), max(xMax, yMax, zMax)
   {
   }

   void set(const Point3F& inMin, const Point3F& inMax)
   {
      min = inMin;
      max = inMax;
   }
   void getCenter(Point3F* center) const
   {
      center->x = (min.x + max.x) * 0.5f;
      center->y = (min.y + max.y) * 0.5f;
      center->z = (min.z + max.z) * 0.5f;
   }
   Point3F getCenter() const
   {
      Point3F c;
      getCenter(&c);
      return c;
   }
   F32 len_x() const { return max.x - min.x; }
   F32 len_y() const { return max.y - min.y; }
   F32 len_z() const { return max.z - min.z; }

   /// True when p lies inside or on the boundary.
   bool isContained(const Point3F& p) const
   {
      return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
   }
   bool isOverlapped(const Box3F& b) const
   {
      // Two boxes meet only if their ranges meet on all three axes. Touching counts: x ranges 0 to
      // 1 and 1 to 2 overlap.
      return b.min.x <= max.x && b.max.x >= min.x && b.min.y <= max.y && b.max.y >= min.y && b.min.z <= max.z &&
             b.max.z >= min.z;
   }
   /// Grows the box to hold b as well.
   void extend(const Box3F& b)
   {
      min.setMin(b.min);
      max.setMax(b.max);
   }

   bool operator==(const Box3F& b) const { return min == b.min && max == b.max; }
   bool operator!=(const Box3F& b) const { return !(*this == b); }
};

#endif

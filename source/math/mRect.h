#ifndef _KORVANE_MRECT_H_
#define _KORVANE_MRECT_H_

// Rectangles: a corner (left, top) and an extent (width, height). A point is
// inside when left <= x < left + width and top <= y < top + height.

#include "math/mPoint.h"

class RectI
{
public:
   Point2I point;
   Point2I extent;

   RectI() {}
   RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
   RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

   void set(const Point2I& p, const Point2I& e)
   {
      point = p;
      extent = e;
   }
   void set(S32 x, S32 y, S32 w, S32 h)
   {
      point.set(x, y);
      extent.set(w, h);
   }

   /// Moves left and top in by (dx, dy) and shrinks the extent by twice that
   /// (negative values grow the rectangle).
   void inset(S32 dx, S32 dy)
   {
      point.x += dx;
      point.y += dy;
      extent.x -= 2 * dx;
      extent.y -= 2 * dy;
   }
   bool pointInRect(const Point2I& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   /// Becomes the overlap with r (changed either way); true when the overlap
   /// has a positive width and height.
   bool intersect(const RectI& r)
   {
      S32 left = getMax(point.x, r.point.x);
      S32 top = getMax(point.y, r.point.y);
      S32 right = getMin(point.x + extent.x, r.point.x + r.extent.x);
      S32 bottom = getMin(point.y + extent.y, r.point.y + r.extent.y);
      set(left, top, right - left, bottom - top);
      return extent.x > 0 && extent.y > 0;
   }
   /// True when the two rectangles share at least one point.
   bool overlaps(const RectI& r) const
   {
      RectI t = *this;
      return t.intersect(r);
   }
   /// True when r lies wholly inside this rectangle.
   bool contains(const RectI& r) const
   {
      return r.point.x >= point.x && r.point.y >= point.y && r.point.x + r.extent.x <= point.x + extent.x &&
             r.point.y + r.extent.y <= point.y + extent.y;
   }
   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
   S32 len_x() const { return extent.x; }
   S32 len_y() const { return extent.y; }

   bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectI& r) const { return !(*this == r); }
};

class RectF
{
public:
   Point2F point;
   Point2F extent;

   RectF() {}
   RectF(const Point2F& p, const Point2F& e) : point(p), extent(e) {}
   RectF(F32 x, F32 y, F32 w, F32 h) : point(x, y), extent(w, h) {}

   void set(const Point2F& p, const Point2F& e)
   {
      point = p;
      extent = e;
   }
   void set(F32 x, F32 y, F32 w, F32 h)
   {
      point.set(x, y);
      extent.set(w, h);
   }
   void inset(F32 dx, F32 dy)
   {
      point.x += dx;
      point.y += dy;
      extent.x -= 2.0f * dx;
      extent.y -= 2.0f * dy;
   }
   bool pointInRect(const Point2F& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   bool intersect(const RectF& r)
   {
      F32 left = getMax(point.x, r.point.x);
      F32 top = getMax(point.y, r.point.y);
      F32 right = getMin(point.x + extent.x, r.point.x + r.extent.x);
      F32 bottom = getMin(point.y + extent.y, r.point.y + r.extent.y);
      set(left, top, right - left, bottom - top);
      return extent.x > 0.0f && extent.y > 0.0f;
   }
   bool overlaps(const RectF& r) const
   {
      RectF t = *this;
      return t.intersect(r);
   }
   bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }
   F32 len_x() const { return extent.x; }
   F32 len_y() const { return extent.y; }

   bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectF& r) const { return !(*this == r); }
};

#endif

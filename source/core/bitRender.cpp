// The triangle bit-mask rasteriser: facing test, rotation to the top
// vertex, edge walking with a carried error, and span filling by word.

#include "core/bitRender.h"

#include "platform/platform.h"
#include "platform/platformAssert.h"

namespace
{
struct SpanTables
{
   U32 open[32];    ///< bits i and up
   U32 close[32];   ///< bits 0 to i
   SpanTables()
   {
      for (U32 i = 0; i < 32; i++)
      {
         open[i] = 0xFFFFFFFFu << i;
         close[i] = (2u << i) - 1;   // wraps to all ones at 31
      }
   }
};
const SpanTables gTables;

/// One side of a triangle: x steps by q per row, plus s whenever the error
/// (growing by r per row) reaches the height dy.
struct Edge
{
   S64 x = 0;
   S64 q = 0;
   S64 r = 0;
   S64 dy = 0;
   S64 s = 1;
   S64 e = 0;

   /// Heads for q from the current x over the rows down to it. The error
   /// carries over. A part of height 0 stays where it is.
   void aim(const Point2I& to, S64 fromY)
   {
      const S64 dx = (S64)to.x - x;
      dy = (S64)to.y - fromY;
      q = dy ? dx / dy : 0;
      r = dy ? (dx - q * dy < 0 ? q * dy - dx : dx - q * dy) : 0;
      s = to.x > x ? 1 : -1;
   }
   void step()
   {
      x += q;
      e += r;
      if (e >= dy && dy)
      {
         x += s;
         e -= dy;
      }
   }
   /// The same as k steps.
   void advance(S64 k)
   {
      if (!dy || k <= 0)
         return;
      // r < dy and k <= the rows left on this edge, so r * k needs more than 64 bits only for vast triangles.
      const __int128 total = (__int128)e + (__int128)r * k;
      x += q * k + s * (S64)(total / dy);
      e = (S64)(total % dy);
   }
};

class Mask
{
public:
   Mask(S32 dim, U32* bits) : mDim(dim), mWords((U32)dim / 32), mBits(bits) {}

   /// Rows y0..y1 between the two edges, stepping both after each row.
   void fillRows(Edge& left, Edge& right, S64 y0, S64 y1) const
   {
      if (y1 < y0)
         return;
      S64 y = y0;
      if (y < 0)
      {
         const S64 skip = (y1 < 0 ? y1 + 1 : 0) - y;
         left.advance(skip);
         right.advance(skip);
         y += skip;
      }
      for (; y <= y1 && y < mDim; y++)
      {
         span((U32)y, left.x, right.x);
         left.step();
         right.step();
      }
      if (y <= y1)
      {
         left.advance(y1 - y + 1);
         right.advance(y1 - y + 1);
      }
   }

   /// Pixels x0..x1 of a row inside the mask, clipped to it.
   void span(U32 row, S64 x0, S64 x1) const
   {
      if (x0 < 0)
         x0 = 0;
      if (x1 >= mDim)
         x1 = mDim - 1;
      if (x0 > x1)
         return;
      U32* line = mBits + (dsize_t)row * mWords;
      const U32 first = (U32)x0 >> 5;
      const U32 last = (U32)x1 >> 5;
      if (first == last)
      {
         line[first] |= gTables.open[x0 & 31] & gTables.close[x1 & 31];
         return;
      }
      line[first] |= gTables.open[x0 & 31];
      for (U32 w = first + 1; w < last; w++)
         line[w] = 0xFFFFFFFFu;
      line[last] |= gTables.close[x1 & 31];
   }

   void triangle(const Point2I& v0, const Point2I& v1, const Point2I& v2) const
   {
      // Back-facing triangles are skipped.
      if ((__int128)((S64)v0.x - v1.x) * ((S64)v2.y - v1.y) > (__int128)((S64)v2.x - v1.x) * ((S64)v0.y - v1.y))
         return;

      // Rotate so that T is on top; of two top vertices, the one followed by the other.
      const Point2I* v[3] = {&v0, &v1, &v2};
      S32 top = 0;
      if (!(v0.y == v1.y && v1.y == v2.y))
      {
         for (S32 i = 1; i < 3; i++)
            if (v[i]->y < v[top]->y)
               top = i;
         const S32 prev = (top + 2) % 3;
         if (v[prev]->y == v[top]->y)
            top = prev;
      }
      const Point2I& t = *v[top];
      const Point2I& a = *v[(top + 1) % 3];
      const Point2I& b = *v[(top + 2) % 3];

      if (t.y == a.y && a.y == b.y)
      {
         const S64 lo = getMin(getMin(t.x, a.x), b.x);
         const S64 hi = getMax(getMax(t.x, a.x), b.x);
         if (t.y >= 0 && t.y < mDim)
            span((U32)t.y, lo, hi);
         return;
      }

      Edge left, right;
      if (t.y == a.y)
      {
         // Flat top.
         left.x = t.x;
         left.aim(b, t.y);
         right.x = a.x;
         right.aim(b, a.y);
         fillRows(left, right, t.y, b.y);
         return;
      }

      left.x = t.x;
      left.aim(b, t.y);
      right.x = t.x;
      right.aim(a, t.y);
      if (a.y < b.y)
      {
         fillRows(left, right, t.y, (S64)a.y - 1);
         right.aim(b, a.y);
         fillRows(left, right, a.y, b.y);
      }
      else
      {
         // A flat bottom (a.y == b.y) leaves the left edge a part of height 0.
         fillRows(left, right, t.y, (S64)b.y - 1);
         left.aim(a, b.y);
         fillRows(left, right, b.y, a.y);
      }
   }

private:
   S64 mDim;
   U32 mWords;
   U32* mBits;
};

/// The records' index runs that lie wholly inside the indices and name only
/// existing points, handed to fill(first index, count).
template <class Fill>
void forEachRecord(const U8* draw, S32 numDraw, S32 recordSize, const U16* indices, U32 numIndices,
                   const Point2I* points, U32 numPoints, S32 dim, U32* bits, Fill fill)
{
   AssertWarn(dim > 0 && dim % 32 == 0, "BitRender - the mask size must be a positive multiple of 32");
   if (dim <= 0 || dim % 32 || !bits || !draw || !indices || !points || recordSize < (S32)(2 * sizeof(S16)))
      return;
   const Mask mask(dim, bits);
   for (S32 i = 0; i < numDraw; i++)
   {
      S16 start, count;
      dMemcpy(&start, draw + (dsize_t)i * (dsize_t)recordSize, sizeof(S16));
      dMemcpy(&count, draw + (dsize_t)i * (dsize_t)recordSize + sizeof(S16), sizeof(S16));
      if (start < 0 || count <= 0 || (U32)start + (U32)count > numIndices)
         continue;
      bool inside = true;
      for (S32 k = 0; k < count && inside; k++)
         inside = indices[start + k] < numPoints;
      if (inside)
         fill(mask, indices + start, (U32)count);
   }
}
}

namespace BitRender
{
void render_tris(const U8* draw, S32 numDraw, S32 recordSize, const U16* indices, U32 numIndices,
                 const Point2I* points, U32 numPoints, S32 dim, U32* bits)
{
   forEachRecord(draw, numDraw, recordSize, indices, numIndices, points, numPoints, dim, bits,
                 [points](const Mask& mask, const U16* idx, U32 count) {
                    for (U32 k = 0; k + 2 < count; k += 3)
                       mask.triangle(points[idx[k]], points[idx[k + 1]], points[idx[k + 2]]);
                 });
}

void render_strips(const U8* draw, S32 numDraw, S32 recordSize, const U16* indices, U32 numIndices,
                   const Point2I* points, U32 numPoints, S32 dim, U32* bits)
{
   forEachRecord(draw, numDraw, recordSize, indices, numIndices, points, numPoints, dim, bits,
                 [points](const Mask& mask, const U16* idx, U32 count) {
                    if (count < 3)
                       return;
                    U16 first = idx[0];
                    U16 second = idx[1];
                    for (U32 k = 2; k < count; k++)
                    {
                       const U16 next = idx[k];
                       if (first != second && second != next && first != next)
                          mask.triangle(points[first], points[second], points[next]);
                       // The older of the two is replaced in turn, keeping the facing.
                       if (k % 2 == 0)
                          first = next;
                       else
                          second = next;
                    }
                 });
}
}

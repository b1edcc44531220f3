// A body's debug drawing, used by the scene object's overlays: its
// collision shape and its contact history, as GL lines in world
// coordinates under the scene window's projection.

#include "K2D/physics/k2dPhysics.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

namespace
{
// Draws in the current GL colour and relies on the caller having enabled the vertex array. The
// local array is enough because glDrawArrays reads client memory before it returns.
void drawLine(const k2dVector& a, const k2dVector& b)
{
   const F32 v[4] = {a.x, a.y, b.x, b.y};
   glVertexPointer(2, GL_FLOAT, 0, v);
   glDrawArrays(GL_LINES, 0, 2);
}

void drawSquare(const k2dVector& c, F32 half, GLenum mode)
{
   // The two modes need different corner orders: a strip zigzags between the bottom and top pairs,
   // while a loop walks round the outline. Swapping them would give a bow tie.
   const F32 strip[8] = {c.x - half, c.y - half, c.x + half, c.y - half, c.x - half, c.y + half,
                         c.x + half, c.y + half};
   const F32 loop[8] = {c.x - half, c.y - half, c.x + half, c.y - half, c.x + half, c.y + half,
                        c.x - half, c.y + half};
   glVertexPointer(2, GL_FLOAT, 0, mode == GL_TRIANGLE_STRIP ? strip : loop);
   glDrawArrays(mode, 0, 4);
}

// Rotates from the x axis towards the y axis for positive degrees: (1, 0) turned by 90 becomes
// about (0, 1).
k2dVector turned(const k2dVector& v, F32 degrees)
{
   const F32 r = mDegToRad(degrees);
   const F32 c = mCos(r), s = mSin(r);
   return k2dVector(v.x * c - v.y * s, v.x * s + v.y * c);
}
} // namespace

void k2dPhysics::renderCollisionBounds() const
{
   switch (mCollisionDetectionMode)
   {
   case FULL:
      // The circle goes first so that it still has the caller's colour; the polygon's vertex marks
      // leave green set.
      renderCollisionCircle();
      renderCollisionPoly();
      break;
   case CIRCLE: renderCollisionCircle(); break;
   case POLYGON: renderCollisionPoly(); break;
   default: break;
   }
}

void k2dPhysics::renderCollisionPoly() const
{
   const U32 count = mCollisionPolyLocal.size();
   if (count == 0)
      return;
   // The local polygon already includes size, scale and flips, so only rotation and position
   // remain to be applied.
   Vector<k2dVector> world;
   world.reserve(count);
   for (U32 i = 0; i < count; ++i)
      world.push_back(mCollisionPolyLocal[i] * mRotationMatrix + mPosition);
   // The modulo joins the last vertex to the first.
   for (U32 i = 0; i < count; ++i)
      drawLine(world[i], world[(i + 1) % count]);
   for (U32 i = 0; i < count; ++i)
   {
      glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
      drawSquare(world[i], 0.4f, GL_TRIANGLE_STRIP);
      glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
      drawSquare(world[i], 0.4f, GL_LINE_LOOP);
   }
}

void k2dPhysics::renderCollisionCircle() const
{
   const F32 radius = mCollisionCircleRadius;
   // One chord per degree; the body's rotation plays no part.
   for (S32 degree = 0; degree < 360; ++degree)
   {
      const F32 a = mDegToRad((F32)degree), b = mDegToRad((F32)(degree + 1));
      drawLine(mPosition + k2dVector(mCos(a), mSin(a)) * radius, mPosition + k2dVector(mCos(b), mSin(b)) * radius);
   }
}

void k2dPhysics::renderCollisionHistory() const
{
   if (mCollisionHistory.empty())
      return;
   F32 length = Con::getFloatVariable("$pref::K2D::contactHistoryArrowLength", 5.0f);
   F32 head, mark;
   // Short, zero and negative lengths all become 1. Above that the head scales but the mark stays
   // at least 1: length 5 gives head 1.5 and mark 1, length 20 gives 6 and 2.
   if (length <= 1.0f)
   {
      length = 1.0f;
      head = 0.3f;
      mark = 1.0f;
   }
   else
   {
      head = 0.3f * length;
      mark = getMax(0.1f * length, 1.0f);
   }
   for (const cCollisionStatus& record : mCollisionHistory)
   {
      if (record.mOverlapped)
         glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
      else
         glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
      // At most two contacts are drawn, whatever the record's count.
      for (U32 i = 0; i < record.mContactCount && i < 2; ++i)
      {
         const k2dVector& from = record.mSrcContacts[i];
         const k2dVector tip = from + record.mCollisionNormal * length;
         drawLine(from, tip);
         // The barbs start at the tip and point back along the normal, 30 degrees to either side.
         const k2dVector back = -record.mCollisionNormal * head;
         drawLine(tip, tip + turned(back, -30.0f));
         drawLine(tip, tip + turned(back, 30.0f));
         drawSquare(from, mark, GL_LINE_LOOP);
         // A cross marks the destination contact, a square the source.
         const k2dVector& to = record.mDstContacts[i];
         drawLine(to - k2dVector(mark, mark), to + k2dVector(mark, mark));
         drawLine(to + k2dVector(-mark, mark), to + k2dVector(mark, -mark));
      }
   }
}

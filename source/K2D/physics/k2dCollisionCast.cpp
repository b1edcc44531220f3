// Casting a segment against a body's collision shapes (picking along a line
// and the exact point test of scene objects).

#include "K2D/physics/k2dCollisionShapes.h"

bool k2dPhysics::castLine(const k2dVector& start, const k2dVector& end, k2dVector& normal, F32& fraction) const
{
   switch (mCollisionDetectionMode)
   {
   case CIRCLE:
      return castLineToCircle(start, end, normal, fraction);
   case POLYGON:
      return castLineToPolygon(start, end, normal, fraction);
   case FULL:
      // The circle is the cheap rejection; the polygon gives the answer.
      return castLineToCircle(start, end, normal, fraction) && castLineToPolygon(start, end, normal, fraction);
   default:
      return false;
   }
}

bool k2dPhysics::castLineToCircle(const k2dVector& start, const k2dVector& end, k2dVector& normal,
                                  F32& fraction) const
{
   const k2dVector line = end - start;
   const k2dVector toCentre = mPosition - start;
   const F32 radius = mCollisionCircleRadius;
   if (k2dIsLessEqual(toCentre.len(), radius))
   {
      fraction = 0.0f;
      normal = k2dUnit(k2dVector(-line.y, line.x));
      return true;
   }
   const F32 lengthSquared = line.lenSquared();
   if (lengthSquared == 0.0f)
      return false;
   // The point of closest approach, not the point of entry.
   const F32 u = k2dDot(toCentre, line) / lengthSquared;
   if (!k2dIsGreaterEqual(u, 0.0f) || !k2dIsLessEqual(u, 1.0f))
      return false;
   if (!k2dIsLessEqual((start + line * u - mPosition).len(), radius))
      return false;
   fraction = u;
   normal = k2dUnit(k2dVector(-line.y, line.x));
   return true;
}

bool k2dPhysics::castLineToPolygon(const k2dVector& start, const k2dVector& end, k2dVector& normal,
                                   F32& fraction) const
{
   // A single point has no edge to cross (every segment would "hit" it).
   const U32 count = mCollisionPolyLocal.size();
   if (count < 2)
      return false;
   const k2dVector* points = mCollisionPolyLocal.address();
   const k2dVector s = (start - mPosition) ^ mRotationMatrix;
   const k2dVector l = (end - start) ^ mRotationMatrix;
   F32 entry = 0.0f;
   F32 exit = 1.0f;
   // A start inside the polygon crosses no entering edge: its normal stays zero.
   k2dVector candidate;
   for (U32 i = 0; i < count; i++)
   {
      const k2dVector& a = points[i];
      const k2dVector& b = points[i + 1 == count ? 0 : i + 1];
      const k2dVector e = b - a;
      const F32 num = e.y * (a.x - s.x) - e.x * (a.y - s.y);
      const F32 den = e.y * l.x - e.x * l.y;
      if (mFabs(den) < 0.0001f)
      {
         if (num < 0.0f)
            return false;
         continue;
      }
      const F32 t = num / den;
      if (den < 0.0f)
      {
         if (t > exit)
            return false;
         if (t > entry)
         {
            entry = t;
            candidate = k2dVector(e.y, -e.x) * mRotationMatrix;
         }
      }
      else
      {
         if (t < entry)
            return false;
         if (t < exit)
            exit = t;
      }
   }
   if (entry >= 1.0f)
      return false;
   fraction = entry;
   normal = k2dUnit(candidate);
   return true;
}

#ifndef _KORVANE_TSTRANSFORM_H_
#define _KORVANE_TSTRANSFORM_H_

// Rotations packed into four 16-bit integers (the form shapes store), scale
// along rotated axes, and the transform helpers of the shape animation.

#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mQuat.h"

struct Quat16
{
   enum : S32 { MaxValue = 0x7FFF };

   S16 x, y, z, w;

   QuatF getQuatF() const
   {
      return QuatF(F32(x) / F32(MaxValue), F32(y) / F32(MaxValue), F32(z) / F32(MaxValue), F32(w) / F32(MaxValue));
   }
   QuatF& getQuatF(QuatF* q) const { return *q = getQuatF(); }
   /// Each component times 32767, truncated toward zero.
   void set(const QuatF& q)
   {
      x = (S16)(q.x * F32(MaxValue));
      y = (S16)(q.y * F32(MaxValue));
      z = (S16)(q.z * F32(MaxValue));
      w = (S16)(q.w * F32(MaxValue));
   }
   void identity()
   {
      x = y = z = 0;
      w = MaxValue;
   }
   bool operator==(const Quat16& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
};

/// Scale along the axes of a rotated frame.
struct TSScale
{
   QuatF rotate;
   Point3F scale;
};

namespace TSTransform
{
/// Normalised linear blend of two rotations (no trigonometry, no square
/// root): the first is negated when they point apart.
QuatF& interpolate(const QuatF& q1, const QuatF& q2, F32 t, QuatF* out);
void applyScale(const Point3F& scale, MatrixF* mat);
void applyScale(F32 scale, MatrixF* mat);
void applyScale(const TSScale& scale, MatrixF* mat);
/// a + (b - a) t per component.
inline Point3F& interpolate(const Point3F& a, const Point3F& b, F32 t, Point3F* out)
{
   out->set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
   return *out;
}
inline F32 interpolate(F32 a, F32 b, F32 t) { return a + (b - a) * t; }
/// Rotation by the quaternion blend, factors linearly.
TSScale& interpolate(const TSScale& a, const TSScale& b, F32 t, TSScale* out);
/// The rotation of q with p as its translation.
void setMatrix(const QuatF& q, const Point3F& p, MatrixF* mat);
}

#endif

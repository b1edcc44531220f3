/*
 * Blends rotations and scales between two poses and writes the results into matrices. The scale
 * blend hands its rotation to the quaternion blend and its factors to the point blend.
 */
#include "ts/tsTransform.h"

QuatF& TSTransform::interpolate(const QuatF& q1, const QuatF& q2, F32 t, QuatF* out)
{
   QuatF a = q1;
   // q and -q are the same rotation, so flipping takes the shorter arc and, for unit inputs and t
   // in 0..1, keeps u at 0.5 or more.
   if (a.x * q2.x + a.y * q2.y + a.z * q2.z + a.w * q2.w < 0.0f)
      a.set(-a.x, -a.y, -a.z, -a.w);

   const F32 x = a.x + (q2.x - a.x) * t;
   const F32 y = a.y + (q2.y - a.y) * t;
   const F32 z = a.z + (q2.z - a.z) * t;
   const F32 w = a.w + (q2.w - a.w) * t;

   // Inverse length from a quadratic fit of 1/sqrt(u), in two pieces.
   const F32 u = x * x + y * y + z * z + w * w;
   // At u = 0.5, k is about 1.391 against an exact 1.414, so the result is only nearly unit
   // length.
   const F32 k = u < 0.857f ? 2.126369f - 1.819985f * u + 0.699368f * u * u
                            : 1.949542f - 1.403517f * u + 0.454012f * u * u;
   out->set(x * k, y * k, z * k, w * k);
   return *out;
}

void TSTransform::applyScale(const Point3F& scale, MatrixF* mat)
{
   mat->scale(scale);
}

void TSTransform::applyScale(F32 scale, MatrixF* mat)
{
   mat->scale(Point3F(scale, scale, scale));
}

void TSTransform::applyScale(const TSScale& scale, MatrixF* mat)
{
   MatrixF rotation;
   scale.rotate.setMatrix(&rotation);
   MatrixF inverse = rotation;
   inverse.inverse();
   // Rotation, scale, inverse rotation: equal factors cancel the rotation out.
   MatrixF scaled = rotation;
   scaled.scale(scale.scale);
   scaled.mul(inverse);
   mat->mul(scaled);
}

TSScale& TSTransform::interpolate(const TSScale& a, const TSScale& b, F32 t, TSScale* out)
{
   interpolate(a.rotate, b.rotate, t, &out->rotate);
   interpolate(a.scale, b.scale, t, &out->scale);
   return *out;
}

void TSTransform::setMatrix(const QuatF& q, const Point3F& p, MatrixF* mat)
{
   q.setMatrix(mat);
   (*mat)[3] = p.x;
   (*mat)[7] = p.y;
   (*mat)[11] = p.z;
}

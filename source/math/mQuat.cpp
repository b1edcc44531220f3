// Quaternion and angle-axis conversions.

#include "math/mQuat.h"

//------------------------------------------------------------------ QuatF

QuatF& QuatF::set(const AngAxisF& a)
{
   F32 s, c;
   // The axis must be of unit length for a unit quaternion. A quarter turn about z gives z = w =
   // 0.7071.
   mSinCos(a.angle * 0.5f, s, c);
   x = a.axis.x * s;
   y = a.axis.y * s;
   z = a.axis.z * s;
   w = c;
   return *this;
}

QuatF& QuatF::set(const MatrixF& m)
{
   F32 trace = m[0] + m[5] + m[10];
   if (trace > 0.0f)
   {
      // For a rotation matrix trace + 1 is 4 * w * w, so s is 2 * w. A positive trace keeps s
      // above 1 and the division by it accurate.
      F32 s = mSqrt(trace + 1.0f);
      w = s * 0.5f;
      F32 f = 0.5f / s;
      x = (m[6] - m[9]) * f;
      y = (m[8] - m[2]) * f;
      z = (m[1] - m[4]) * f;
      return *this;
   }

   // With w small, solve for the largest vector component first to avoid a tiny divisor. A half
   // turn about z has diagonal (-1, -1, 1), so i = 2, s = 2, z = 1 and w = 0.
   U32 i = 0;
   if (m[5] > m[0])
      i = 1;
   if (m[10] > m(i, i))
      i = 2;
   // j and k follow i cyclically, which keeps the sign of w right.
   U32 j = (i + 1) % 3;
   U32 k = (j + 1) % 3;

   F32* q[3] = {&x, &y, &z};
   F32 s = mSqrt(m(i, i) - (m(j, j) + m(k, k)) + 1.0f);
   *q[i] = s * 0.5f;
   F32 f = 0.5f / s;
   *q[j] = (m(i, j) + m(j, i)) * f;
   *q[k] = (m(i, k) + m(k, i)) * f;
   w = (m(j, k) - m(k, j)) * f;
   return *this;
}

QuatF& QuatF::set(const EulerF& e)
{
   // Half-angles of the negated angles.
   F32 sa, ca, sb, cb, sc, cc;
   mSinCos(-e.x * 0.5f, sa, ca);
   mSinCos(-e.y * 0.5f, sb, cb);
   mSinCos(-e.z * 0.5f, sc, cc);

   w = sa * sb * sc + ca * cb * cc;
   x = ca * sb * sc + sa * cb * cc;
   y = ca * sb * cc - sa * cb * sc;
   z = ca * cb * sc - sa * sb * cc;
   return *this;
}

MatrixF* QuatF::setMatrix(MatrixF* m) const
{
   // Catches a zero quaternion too, whatever w holds.
   if (x * x + y * y + z * z < 1e-19f)
      m->identity();
   else
      m_quatF_set_matF(x, y, z, w, *m);
   return m;
}

QuatF& QuatF::normalize()
{
   F32 l = mSqrt(x * x + y * y + z * z + w * w);
   if (l == 0.0f)
      return identity();
   F32 inv = 1.0f / l;
   x *= inv;
   y *= inv;
   z *= inv;
   w *= inv;
   return *this;
}

QuatF& QuatF::operator*=(const QuatF& q)
{
   // Temporaries are needed because each line reads the old components, and q may be this object.
   F32 nx = w * q.x + x * q.w + y * q.z - z * q.y;
   F32 ny = w * q.y + y * q.w + z * q.x - x * q.z;
   F32 nz = w * q.z + z * q.w + x * q.y - y * q.x;
   F32 nw = w * q.w - x * q.x - y * q.y - z * q.z;
   return set(nx, ny, nz, nw);
}

//------------------------------------------------------------------ AngAxisF

AngAxisF& AngAxisF::set(const QuatF& q)
{
   // A quaternion built from a matrix can carry w a rounding step past 1,
   // which would make the angle NaN.
   F32 w = mClampF(q.w, -1.0f, 1.0f);
   angle = 2.0f * mAcos(w);
   F32 s = mSqrt(1.0f - w * w);
   // At angle 0 or a full turn the axis is undefined, so x is chosen to avoid dividing by 0.
   if (s == 0.0f)
      axis.set(1.0f, 0.0f, 0.0f);
   else
      axis.set(q.x / s, q.y / s, q.z / s);
   return *this;
}

AngAxisF& AngAxisF::set(const MatrixF& m) { return set(QuatF(m)); }

MatrixF* AngAxisF::setMatrix(MatrixF* m) const { return QuatF(*this).setMatrix(m); }

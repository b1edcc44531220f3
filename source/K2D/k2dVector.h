#ifndef _KORVANE_K2DVECTOR_H_
#define _KORVANE_K2DVECTOR_H_

// The 2D layer's value types: k2dVector (two floats laid out like Point2F, so
// the math library's 2D routines work on it in place) and k2dMatrix (a 2 x 2
// matrix stored row by row, a rotation when built from an angle).
//
// Angles are degrees. Arithmetic rule of the whole 2D layer: a zero vector is
// never normalised (the routines below test the length first and leave the
// zero vector as it is).

#include <cstddef>
#include <type_traits>

#include "math/mMathFn.h"
#include "math/mPoint.h"

class k2dMatrix;

/// The 2D layer's tolerance: a float below it in magnitude counts as zero.
static const F32 K2D_EPSILON = 0.0001f;

inline bool k2dIsZero(F32 value)
{
   return mFabs(value) < K2D_EPSILON;
}

/// The tolerant comparisons: values within 0.0001 of each other count as equal.
inline bool k2dIsEqual(F32 a, F32 b)
{
   return k2dIsZero(a - b);
}
inline bool k2dIsLessEqual(F32 a, F32 b)
{
   return a < b || k2dIsZero(a - b);
}
inline bool k2dIsGreaterEqual(F32 a, F32 b)
{
   return a > b || k2dIsZero(a - b);
}

class k2dVector
{
public:
   F32 x;
   F32 y;

   k2dVector() : x(0.0f), y(0.0f) {}
   k2dVector(F32 inX, F32 inY) : x(inX), y(inY) {}
   k2dVector(const Point2F& p) : x(p.x), y(p.y) {}

   operator Point2F() const { return Point2F(x, y); }
   void set(F32 inX, F32 inY)
   {
      x = inX;
      y = inY;
   }

   F32 len() const { return mSqrt(x * x + y * y); }
   F32 lenSquared() const { return y * y + x * x; }

   /// Scales to the given length when the length is above 0; returns the
   /// length it had before (0 for the zero vector, which stays zero).
   F32 normalise(F32 length = 1.0f)
   {
      const F32 old = len();
      if (old > 0.0f)
         m_point2F_normalize_f(&x, length);
      return old;
   }
   /// A copy of length 1, or the unchanged copy of the zero vector.
   k2dVector getUnitDirection() const
   {
      k2dVector v = *this;
      if (v.len() > 0.0f)
         m_point2F_normalize(&v.x);
      return v;
   }
   /// Both components differ by less than 0.0001.
   bool isEqual(const k2dVector& v) const { return k2dIsZero(x - v.x) && k2dIsZero(y - v.y); }
   /// Rotates in place by the angle (degrees).
   inline k2dVector& rotate(F32 degrees);
   /// Component-wise division in place.
   k2dVector& div(const k2dVector& v)
   {
      x /= v.x;
      y /= v.y;
      return *this;
   }
   void zero()
   {
      x = 0.0f;
      y = 0.0f;
   }
   static const k2dVector& getZero()
   {
      static const k2dVector sZero(0.0f, 0.0f);
      return sZero;
   }

   /// The matrix applied to the vector.
   inline k2dVector operator*(const k2dMatrix& m) const;
   inline k2dVector& operator*=(const k2dMatrix& m);
   /// The transposed matrix applied to the vector (for a rotation, the
   /// inverse rotation).
   inline k2dVector operator^(const k2dMatrix& m) const;

   k2dVector operator+(const k2dVector& v) const { return k2dVector(x + v.x, y + v.y); }
   k2dVector operator-(const k2dVector& v) const { return k2dVector(x - v.x, y - v.y); }
   k2dVector operator-() const { return k2dVector(-x, -y); }
   k2dVector operator*(F32 s) const { return k2dVector(x * s, y * s); }
   k2dVector operator/(F32 s) const { return k2dVector(x / s, y / s); }
   k2dVector& operator+=(const k2dVector& v)
   {
      x += v.x;
      y += v.y;
      return *this;
   }
   k2dVector& operator-=(const k2dVector& v)
   {
      x -= v.x;
      y -= v.y;
      return *this;
   }
   k2dVector& operator*=(F32 s)
   {
      x *= s;
      y *= s;
      return *this;
   }
   /// Exact comparison; use isEqual for the tolerant one.
   bool operator==(const k2dVector& v) const { return x == v.x && y == v.y; }
   bool operator!=(const k2dVector& v) const { return !(*this == v); }
};

inline k2dVector operator*(F32 s, const k2dVector& v)
{
   return k2dVector(v.x * s, v.y * s);
}

/// Dot and cross (z of the 3D cross) products.
inline F32 k2dDot(const k2dVector& a, const k2dVector& b)
{
   return a.x * b.x + a.y * b.y;
}
inline F32 k2dCross(const k2dVector& a, const k2dVector& b)
{
   return a.x * b.y - a.y * b.x;
}

static_assert(std::is_trivially_copyable<k2dVector>::value, "k2dVector is copied as raw bytes");
static_assert(sizeof(k2dVector) == sizeof(Point2F) && offsetof(k2dVector, x) == offsetof(Point2F, x) &&
                 offsetof(k2dVector, y) == offsetof(Point2F, y),
              "k2dVector has the layout of Point2F");

class k2dMatrix
{
public:
   F32 m00, m01;
   F32 m10, m11;

   k2dMatrix() : m00(1.0f), m01(0.0f), m10(0.0f), m11(1.0f) {}
   k2dMatrix(F32 a00, F32 a01, F32 a10, F32 a11) : m00(a00), m01(a01), m10(a10), m11(a11) {}
   /// The rotation by the angle (degrees).
   explicit k2dMatrix(F32 degrees) { orientate(degrees); }

   /// The rotation by the angle (degrees): {cos r, -sin r, sin r, cos r}.
   void orientate(F32 degrees)
   {
      const F32 r = -mDegToRad(degrees);
      const F32 c = cosf(r);
      const F32 s = sinf(r);
      m00 = c;
      m01 = s;
      m10 = -s;
      m11 = c;
   }
   void identity()
   {
      m00 = 1.0f;
      m01 = 0.0f;
      m10 = 0.0f;
      m11 = 1.0f;
   }
   static k2dMatrix getIdentity()
   {
      static const k2dMatrix sIdentity(1.0f, 0.0f, 0.0f, 1.0f);
      return sIdentity;
   }
   /// This matrix times the transpose of b.
   k2dMatrix operator^(const k2dMatrix& b) const
   {
      return k2dMatrix(m00 * b.m00 + m01 * b.m01, m00 * b.m10 + m01 * b.m11, m10 * b.m00 + m11 * b.m01,
                       m10 * b.m10 + m11 * b.m11);
   }
   /// The transpose (for a rotation, its inverse).
   k2dMatrix transpose() const { return k2dMatrix(m00, m10, m01, m11); }
};

static_assert(std::is_trivially_copyable<k2dMatrix>::value, "k2dMatrix is copied as raw bytes");

inline k2dVector& k2dVector::rotate(F32 degrees)
{
   const F32 r = mDegToRad(degrees);
   const F32 c = cosf(r);
   const F32 s = sinf(r);
   const F32 nx = x * c - y * s;
   y = x * s + y * c;
   x = nx;
   return *this;
}

inline k2dVector k2dVector::operator*(const k2dMatrix& m) const
{
   return k2dVector(x * m.m00 + y * m.m01, x * m.m10 + y * m.m11);
}

inline k2dVector& k2dVector::operator*=(const k2dMatrix& m)
{
   *this = *this * m;
   return *this;
}

inline k2dVector k2dVector::operator^(const k2dMatrix& m) const
{
   return k2dVector(x * m.m00 + y * m.m10, x * m.m01 + y * m.m11);
}

#endif

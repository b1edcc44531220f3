/*
 * Supplies the vector arithmetic that the matrix, plane and quaternion code builds on. Simple
 * operations are done inline, while normalising and interpolating go through the math routine
 * pointers, which receive the address of x and treat the object as a plain array. The components
 * must therefore stay adjacent, of one type and in their declared order, with nothing placed
 * between them. Floating-point equality is exact, and tolerance appears only in Point3F::isZero
 * and the methods based on it.
 */
#ifndef _KORVANE_MPOINT_H_
#define _KORVANE_MPOINT_H_

// Small value vectors: Point2I, Point2F, Point3F, Point4F and the 64-bit
// Point3D. Plain records copied by value; the default value is all zeros.

#include "math/mMathFn.h"

//------------------------------------------------------------------ Point2I

class Point2I
{
public:
   S32 x = 0;
   S32 y = 0;

   Point2I() {}
   Point2I(S32 inX, S32 inY) : x(inX), y(inY) {}

   void set(S32 inX, S32 inY)
   {
      x = inX;
      y = inY;
   }
   void setMin(const Point2I& p)
   {
      // Works per component, so the result can be a corner that is neither input: (1, 5) and (3,
      // 2) give (1, 2).
      x = getMin(x, p.x);
      y = getMin(y, p.y);
   }
   void setMax(const Point2I& p)
   {
      x = getMax(x, p.x);
      y = getMax(y, p.y);
   }
   bool isZero() const { return x == 0 && y == 0; }
   // Each coordinate is converted before squaring, because 50000 * 50000 already exceeds the S32
   // range.
   F32 len() const { return mSqrt(F32(x) * F32(x) + F32(y) * F32(y)); }
   // Widening the first factor makes each product 64-bit; the result is exact where len() rounds.
   S64 lenSquared() const { return S64(x) * x + S64(y) * y; }
   void neg()
   {
      x = -x;
      y = -y;
   }

   bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2I& p) const { return !(*this == p); }
   Point2I operator+(const Point2I& p) const { return Point2I(x + p.x, y + p.y); }
   Point2I operator-(const Point2I& p) const { return Point2I(x - p.x, y - p.y); }
   // Products stay in S32, so the caller must keep them within its range.
   Point2I operator*(S32 m) const { return Point2I(x * m, y * m); }
   /// Both coordinates divided with truncation toward zero.
   Point2I operator/(S32 d) const { return Point2I(x / d, y / d); }
   Point2I operator-() const { return Point2I(-x, -y); }
   Point2I& operator+=(const Point2I& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2I& operator-=(const Point2I& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2I& operator*=(S32 m)
   {
      x *= m;
      y *= m;
      return *this;
   }
   // Truncates toward zero like operator/, so -7 / 2 gives -3. d must not be 0.
   Point2I& operator/=(S32 d)
   {
      x /= d;
      y /= d;
      return *this;
   }
};

//------------------------------------------------------------------ Point2F

class Point2F
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;

   Point2F() {}
   Point2F(F32 inX, F32 inY) : x(inX), y(inY) {}

   void set(F32 inX, F32 inY)
   {
      x = inX;
      y = inY;
   }
   void setMin(const Point2F& p)
   {
      x = getMin(x, p.x);
      y = getMin(y, p.y);
   }
   void setMax(const Point2F& p)
   {
      x = getMax(x, p.x);
      y = getMax(y, p.y);
   }
   // An exact test, unlike Point3F::isZero, which accepts small values.
   bool isZero() const { return x == 0.0f && y == 0.0f; }
   // The squares are formed in F32, so components beyond about 1.8e19 overflow to an infinite
   // length.
   F32 len() const { return mSqrt(x * x + y * y); }
   F32 lenSquared() const { return x * x + y * y; }
   void neg()
   {
      x = -x;
      y = -y;
   }
   /// Scales to length 1; the caller makes sure the length is above 0.
   void normalize() { m_point2F_normalize(&x); }
   /// Scales to length len; the caller makes sure the length is above 0.
   void normalize(F32 len) { m_point2F_normalize_f(&x, len); }

   bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
   bool operator!=(const Point2F& p) const { return !(*this == p); }
   Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
   Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
   Point2F operator*(F32 m) const { return Point2F(x * m, y * m); }
   Point2F operator/(F32 d) const { return Point2F(x / d, y / d); }
   Point2F operator-() const { return Point2F(-x, -y); }
   Point2F& operator+=(const Point2F& p)
   {
      x += p.x;
      y += p.y;
      return *this;
   }
   Point2F& operator-=(const Point2F& p)
   {
      x -= p.x;
      y -= p.y;
      return *this;
   }
   Point2F& operator*=(F32 m)
   {
      x *= m;
      y *= m;
      return *this;
   }
   Point2F& operator/=(F32 d)
   {
      x /= d;
      y /= d;
      return *this;
   }
};

//------------------------------------------------------------------ Point3F

class Point3F
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;

   Point3F() {}
   Point3F(F32 inX, F32 inY, F32 inZ) : x(inX), y(inY), z(inZ) {}

   void set(F32 inX, F32 inY, F32 inZ)
   {
      x = inX;
      y = inY;
      z = inZ;
   }
   void setMin(const Point3F& p)
   {
      x = getMin(x, p.x);
      y = getMin(y, p.y);
      z = getMin(z, p.z);
   }
   void setMax(const Point3F& p)
   {
      x = getMax(x, p.x);
      y = getMax(y, p.y);
      z = getMax(z, p.z);
   }
   void interpolate(const Point3F& from, const Point3F& to, F32 factor)
   {
      // factor is passed on unclamped. The portable routine handles one component at a time, so
      // from or to may be this very point.
      m_point3F_interpolate(&from.x, &to.x, factor, &x);
   }

   /// True when every component is within 0.01 of zero.
   bool isZero() const
   {
      // This is 0.01 squared, which spares taking absolute values. The test is per component, so
      // (0.009, 0.009, 0.009) counts as zero although its length is about 0.0156.
      const F32 e = 0.0001f;
      return x * x <= e && y * y <= e && z * z <= e;
   }
   F32 len() const { return mSqrt(x * x + y * y + z * z); }
   F32 lenSquared() const { return x * x + y * y + z * z; }
   /// 0 when isZero, else the length.
   F32 magnitudeSafe() const { return isZero() ? 0.0f : len(); }
   void neg()
   {
      x = -x;
      y = -y;
      z = -z;
   }
   /// Scales to length 1; an exactly zero vector becomes (0, 0, 1).
   void normalize() { m_point3F_normalize(&x); }
   /// Scales to length len (no zero test).
   void normalize(F32 len) { m_point3F_normalize_f(&x, len); }
   /// Normalises unless isZero, in which case the vector becomes (0, 0, 1).
   void normalizeSafe()
   {
      // The tolerance sets this apart from normalize(): (0.005, 0, 0) becomes (0, 0, 1) here but
      // (1, 0, 0) there.
      F32 l = magnitudeSafe();
      if (l > 0.0f)
         *this /= l;
      else
         set(0.0f, 0.0f, 1.0f);
   }
   // Multiplies component by component, as for applying a per-axis scale: (1, 2, 3) with (2, 2,
   // 0.5) gives (2, 4, 1.5).
   void convolve(const Point3F& p)
   {
      x *= p.x;
      y *= p.y;
      z *= p.z;
   }

   bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
   bool operator!=(const Point3F& p) const { return !(*this == p); }
   Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
   Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
   Point3F operator*(F32 m) const { return Point3F(x * m, y * m, z * m); }
   Point3F operator/(F32 d) const { return Point3F(x / d, y / d, z / d); }
   Point3F operator-() const { return Point3F(-x, -y, -z); }
   Point3F& operator+=(const Point3F& p)
   {
      x += p.x;
      y += p.y;
      z += p.z;
      return *this;
   }
   Point3F& operator-=(const Point3F& p)
   {
      x -= p.x;
      y -= p.y;
      z -= p.z;
      return *this;
   }
   Point3F& operator*=(F32 m)
   {
      x *= m;
      y *= m;
      z *= m;
      return *this;
   }
   Point3F& operator/=(F32 d)
   {
      // Each component is divided on its own, with no shared reciprocal, so each result is rounded
      // only once.
      x /= d;
      y /= d;
      z /= d;
      return *this;
   }
};

/// Euler rotation: angles in radians about x, y and z.
typedef Point3F EulerF;
// Both typedefs name the same type as Point3F, so overloads cannot tell a direction from a
// position; MatrixF has separate mulP and mulV for that reason.
typedef Point3F VectorF;

inline F32 mDot(const Point3F& a, const Point3F& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline void mCross(const Point3F& a, const Point3F& b, Point3F* out) { mCross(&a.x, &b.x, &out->x); }
inline Point3F mCross(const Point3F& a, const Point3F& b)
{
   Point3F r;
   // The product goes into a fresh point, so a caller may assign it back to a or b.
   mCross(&a.x, &b.x, &r.x);
   return r;
}
inline Point3F operator*(F32 m, const Point3F& p) { return p * m; }

//------------------------------------------------------------------ Point3D

class Point3D
{
public:
   F64 x = 0.0;
   F64 y = 0.0;
   F64 z = 0.0;

   Point3D() {}
   Point3D(F64 inX, F64 inY, F64 inZ) : x(inX), y(inY), z(inZ) {}

   void set(F64 inX, F64 inY, F64 inZ)
   {
      x = inX;
      y = inY;
      z = inZ;
   }
   F64 len() const { return mSqrtD(x * x + y * y + z * z); }
   // Has no fallback direction for a zero vector, unlike Point3F::normalize(), so the length must
   // be above 0.
   void normalize() { m_point3D_normalize(&x); }
   void interpolate(const Point3D& from, const Point3D& to, F64 factor)
   {
      m_point3D_interpolate(&from.x, &to.x, factor, &x);
   }
};

//------------------------------------------------------------------ Point4F

class Point4F
{
public:
   // The matrix product loads these four floats as one 16-byte vector. w multiplies the
   // translation column, so the default 0 ignores translation and a position needs w = 1.
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 0.0f;

   Point4F() {}
   Point4F(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}

   void set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
   }
   bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
   bool operator!=(const Point4F& p) const { return !(*this == p); }
};

#endif

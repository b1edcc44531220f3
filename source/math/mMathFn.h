#ifndef _KORVANE_MMATHFN_H_
#define _KORVANE_MMATHFN_H_

// Scalar math helpers, the routine table every caller reaches through function
// pointers (filled once by Math::init) and the polynomial root solvers.

#include <cmath>
#include "platform/types.h"

static const F32 M_PI_F = 3.14159265358979323846f;
static const F32 M_2PI_F = 6.28318530717958647692f;
static const F64 M_PI_D = 3.14159265358979323846;

class MatrixF;
class Point3F;

namespace Math
{
/// Installs the portable routines into the m_ table. The properties argument
/// is not used (kept for callers that pass processor flags).
void init(U32 properties = 0);
}

/// Fills the routine table with the portable implementations.
void mInstallLibrary_C();

//------------------------------------------------------------------ routine table
// Matrices are 16 floats stored row by row (translation in 3, 7, 11).

extern S32 (*m_mulDivS32)(S32 a, S32 b, S32 c);
extern U32 (*m_mulDivU32)(U32 a, U32 b, U32 c);
extern F32 (*m_catmullrom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);

extern void (*m_point2F_normalize)(F32* p);
extern void (*m_point2F_normalize_f)(F32* p, F32 len);
extern void (*m_point2D_normalize)(F64* p);
extern void (*m_point2D_normalize_f)(F64* p, F64 len);
extern void (*m_point3F_normalize)(F32* p);
extern void (*m_point3F_normalize_f)(F32* p, F32 len);
extern void (*m_point3D_normalize)(F64* p);
extern void (*m_point3F_interpolate)(const F32* from, const F32* to, F32 factor, F32* result);
extern void (*m_point3D_interpolate)(const F64* from, const F64* to, F64 factor, F64* result);
extern void (*m_point3F_bulk_dot)(const F32* refVector, const F32* dotPoints, U32 numPoints, U32 pointStride,
                                  F32* output);
extern void (*m_point3F_bulk_dot_indexed)(const F32* refVector, const F32* dotPoints, U32 numPoints,
                                          U32 pointStride, const U32* pointIndices, F32* output);

extern void (*m_quatF_set_matF)(F32 x, F32 y, F32 z, F32 w, F32* m);
extern void (*m_matF_set_euler)(const F32* e, F32* result);
extern void (*m_matF_set_euler_point)(const F32* e, const F32* p, F32* result);
extern void (*m_matF_identity)(F32* m);
extern void (*m_matF_inverse)(F32* m);
extern void (*m_matF_affineInverse)(F32* m);
extern void (*m_matF_transpose)(F32* m);
extern void (*m_matF_scale)(F32* m, const F32* p);
extern void (*m_matF_normalize)(F32* m);
extern F32 (*m_matF_determinant)(const F32* m);
extern void (*m_matF_x_matF)(const F32* a, const F32* b, F32* mresult);
extern void (*m_matF_x_point4F)(const F32* m, const F32* p, F32* presult);
extern void (*m_matF_x_scale_x_planeF)(const F32* m, const F32* s, const F32* p, F32* presult);
extern void (*m_matF_x_box3F)(const F32* m, F32* min, F32* max);

//------------------------------------------------------------------ solvers
// Each fills x with the real roots in ascending order and returns their count;
// slots beyond the count are left as the caller set them.

extern U32 (*mSolveQuadratic)(F32 a, F32 b, F32 c, F32* x);
extern U32 (*mSolveCubic)(F32 a, F32 b, F32 c, F32 d, F32* x);
extern U32 (*mSolveQuartic)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x);

/// Real cube root.
F32 mCbrt(F32 x);

//------------------------------------------------------------------ scalars

inline F32 mFabs(F32 v) { return std::fabs(v); }
inline F64 mFabsD(F64 v) { return std::fabs(v); }
inline F32 mSqrt(F32 v) { return std::sqrt(v); }
inline F64 mSqrtD(F64 v) { return std::sqrt(v); }
inline F32 mFloor(F32 v) { return std::floor(v); }
inline F32 mCeil(F32 v) { return std::ceil(v); }
inline F32 mSin(F32 v) { return std::sin(v); }
inline F32 mCos(F32 v) { return std::cos(v); }
inline F32 mTan(F32 v) { return std::tan(v); }
inline F32 mAsin(F32 v) { return std::asin(v); }
inline F32 mAcos(F32 v) { return std::acos(v); }
inline F32 mAtan(F32 y, F32 x) { return std::atan2(y, x); }
inline F32 mLog(F32 v) { return std::log(v); }
inline F32 mPow(F32 v, F32 p) { return (F32)std::pow((F64)v, (F64)p); }
inline void mSinCos(F32 angle, F32& s, F32& c)
{
   s = std::sin(angle);
   c = std::cos(angle);
}

inline F32 mDegToRad(F32 d) { return (F32)((F64)d * M_PI_D / 180.0); }
inline F32 mRadToDeg(F32 r) { return (F32)((F64)r * 180.0 / M_PI_D); }

/// a >= b with a tolerance: true when a > b, false when a < b, otherwise
/// (equal or unordered) true exactly when |a - b| < 0.0001, so NaN gives false.
inline bool mGreaterThanOrEqual(F32 a, F32 b)
{
   if (a > b)
      return true;
   if (a < b)
      return false;
   return std::fabs(a - b) < 0.0001f;
}

/// a <= b with the same tolerance as mGreaterThanOrEqual.
inline bool mLessThanOrEqual(F32 a, F32 b)
{
   if (a < b)
      return true;
   if (a > b)
      return false;
   return std::fabs(a - b) < 0.0001f;
}

inline F32 mClampF(F32 v, F32 lo, F32 hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline S32 mClamp(S32 v, S32 lo, S32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

/// Float to S32 that saturates at the S32 limits instead of overflowing
/// (NaN gives 0), so values from scripts never reach an undefined conversion.
inline S32 mSaturateS32(F64 v)
{
   if (!(v == v))
      return 0;
   if (v >= 2147483647.0)
      return S32_MAX;
   if (v <= -2147483648.0)
      return S32_MIN;
   return (S32)v;
}

//------------------------------------------------------------------ vector helpers

inline F32 mDot(const F32* a, const F32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void mCross(const F32* a, const F32* b, F32* out)
{
   out[0] = a[1] * b[2] - a[2] * b[1];
   out[1] = a[2] * b[0] - a[0] * b[2];
   out[2] = a[0] * b[1] - a[1] * b[0];
}

/// out = 3 x 3 block of m times p, plus the translation. out may not alias p.
inline void m_matF_x_point3F(const F32* m, const F32* p, F32* out)
{
   out[0] = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
   out[1] = m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7];
   out[2] = m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11];
}

/// out = 3 x 3 block of m times v (no translation). out may not alias v.
inline void m_matF_x_vectorF(const F32* m, const F32* v, F32* out)
{
   out[0] = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
   out[1] = m[4] * v[0] + m[5] * v[1] + m[6] * v[2];
   out[2] = m[8] * v[0] + m[9] * v[1] + m[10] * v[2];
}

#endif

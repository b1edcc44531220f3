// Real roots of quadratic, cubic and quartic polynomials. The arithmetic is
// carried in 64 bits and the roots handed out as F32: the quartic goes through
// a cubic whose roots, taken in 32 bits, would be off in the fourth digit.

#include "math/mMathFn.h"

namespace
{
// The tolerance is absolute, not scaled to the coefficients: a leading coefficient of 1e-9 counts
// as zero and lowers the polynomial by one degree.
const F64 NearZero = 1e-8;

inline bool isNearZero(F64 v) { return v > -NearZero && v < NearZero; }

inline F64 cubeRoot(F64 v) { return std::cbrt(v); }

inline F64 clampD(F64 v, F64 lo, F64 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Ascending insertion sort in place; at most four roots arrive here.
void sortRoots(F64* x, U32 count)
{
   for (U32 i = 1; i < count; i++)
   {
      F64 v = x[i];
      U32 j = i;
      for (; j > 0 && x[j - 1] > v; j--)
         x[j] = x[j - 1];
      x[j] = v;
   }
}

// Writes up to two roots, ascending, and gives a double root once. For x^2 - 3x + 2 the
// discriminant is 1 and the roots are 1 and 2.
U32 solveQuadraticD(F64 a, F64 b, F64 c, F64* x)
{
   if (isNearZero(a))
   {
      // A constant reports no roots, even when c is zero as well.
      if (isNearZero(b))
         return 0;
      x[0] = -c / b;
      return 1;
   }

   F64 discriminant = b * b - 4.0 * a * c;
   if (isNearZero(discriminant))
   {
      x[0] = -b / (2.0 * a);
      return 1;
   }
   if (discriminant < 0.0)
      return 0;

   F64 root = std::sqrt(discriminant);
   F64 r0 = (-b + root) / (2.0 * a);
   F64 r1 = (-b - root) / (2.0 * a);
   // r0 is the larger root for a positive a and the smaller for a negative one, hence the
   // comparison.
   x[0] = (r0 < r1 ? r0 : r1);
   x[1] = (r0 < r1 ? r1 : r0);
   return 2;
}

// Writes up to three roots. For x^3 - 6x^2 + 11x - 6: p = -1/3, q = 0 and D = -1/27, so the cosine
// branch gives 1, 0 and -1; the shift of -2 turns them into 3, 2 and 1, sorted to 1, 2, 3.
U32 solveCubicD(F64 a, F64 b, F64 c, F64 d, F64* x)
{
   if (isNearZero(a))
      return solveQuadraticD(b, c, d, x);

   // Reduce to y^3 + 3py + 2q = 0 with x = y - A/3.
   F64 A = b / a, B = c / a, C = d / a;
   F64 A2 = A * A;
   F64 p = (B - A2 / 3.0) / 3.0;
   F64 q = (2.0 * A2 * A / 27.0 - A * B / 3.0 + C) / 2.0;
   F64 D = p * p * p + q * q;

   U32 count;
   if (isNearZero(D))
   {
      if (isNearZero(q))
      {
         x[0] = 0.0;
         count = 1;
      }
      else
      {
         // A double root is stored once: y^3 - 3y + 2 has p = -1 and q = 1, so u = -1 and the
         // roots are -2 and 1.
         F64 u = cubeRoot(-q);
         x[0] = 2.0 * u;
         x[1] = -u;
         count = 2;
      }
   }
   else if (D < 0.0)
   {
      // Three real roots. Rounding can push the cosine a hair past 1.
      F64 cosine = clampD(-q / std::sqrt(-p * p * p), -1.0, 1.0);
      F64 phi = std::acos(cosine) / 3.0;
      F64 t = 2.0 * std::sqrt(-p);
      x[0] = t * std::cos(phi);
      x[1] = -t * std::cos(phi + M_PI_D / 3.0);
      x[2] = -t * std::cos(phi - M_PI_D / 3.0);
      count = 3;
   }
   else
   {
      F64 root = std::sqrt(D);
      x[0] = cubeRoot(root - q) - cubeRoot(root + q);
      count = 1;
   }

   F64 shift = A / 3.0;
   for (U32 i = 0; i < count; i++)
      x[i] -= shift;
   sortRoots(x, count);
   return count;
}

U32 solveQuarticD(F64 a, F64 b, F64 c, F64 d, F64 e, F64* x)
{
   if (isNearZero(a))
      return solveCubicD(b, c, d, e, x);

   // Reduce to y^4 + py^2 + qy + r = 0 with x = y - A/4.
   F64 A = b / a, B = c / a, C = d / a, D = e / a;
   F64 A2 = A * A;
   F64 p = -3.0 * A2 / 8.0 + B;
   F64 q = A2 * A / 8.0 - A * B / 2.0 + C;
   F64 r = -3.0 * A2 * A2 / 256.0 + A2 * B / 16.0 - A * C / 4.0 + D;

   U32 count;
   if (isNearZero(r))
   {
      count = solveCubicD(1.0, 0.0, p, q, x);
      // Without a constant term y factors out. When q is zero too, the cubic may already have
      // given 0, so 0 can appear twice.
      x[count++] = 0.0;
   }
   else
   {
      F64 resolvent[3];
      // The resolvent's root z splits the quartic into two quadratics. For y^4 - 5y^2 + 4 the
      // smallest root is z = -2.5, so u = 1.5 and v = 0, leaving y^2 - 4 and y^2 - 1.
      solveCubicD(1.0, -p / 2.0, -r, r * p / 2.0 - q * q / 8.0, resolvent);
      F64 z = resolvent[0];

      F64 u = z * z - r;
      F64 v = 2.0 * z - p;
      if (isNearZero(u))
         u = 0.0;
      else if (u > 0.0)
         u = std::sqrt(u);
      else
         return 0;
      if (isNearZero(v))
         v = 0.0;
      else if (v > 0.0)
         v = std::sqrt(v);
      else
         return 0;

      // The sign of v follows q so that the two quadratics multiply back to the right linear term.
      F64 signedV = q < 0.0 ? -v : v;
      count = solveQuadraticD(1.0, signedV, z - u, x);
      count += solveQuadraticD(1.0, -signedV, z + u, x + count);
   }

   F64 shift = A / 4.0;
   for (U32 i = 0; i < count; i++)
      x[i] -= shift;
   sortRoots(x, count);
   return count;
}
}

F32 mCbrt(F32 x)
{
   // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out first.
   if (x < 0.0f)
      return -std::pow(-x, 1.0f / 3.0f);
   return std::pow(x, 1.0f / 3.0f);
}

namespace
{
U32 copyRoots(const F64* roots, U32 count, F32* x)
{
   for (U32 i = 0; i < count; i++)
      x[i] = (F32)roots[i];
   return count;
}

U32 solveQuadratic_C(F32 a, F32 b, F32 c, F32* x)
{
   F64 roots[2];
   return copyRoots(roots, solveQuadraticD(a, b, c, roots), x);
}

U32 solveCubic_C(F32 a, F32 b, F32 c, F32 d, F32* x)
{
   F64 roots[3];
   return copyRoots(roots, solveCubicD(a, b, c, d, roots), x);
}

U32 solveQuartic_C(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x)
{
   F64 roots[4];
   return copyRoots(roots, solveQuarticD(a, b, c, d, e, roots), x);
}
}

// Callers must pass an array with room for 2, 3 or 4 roots respectively; only the returned number
// of entries is written.
U32 (*mSolveQuadratic)(F32, F32, F32, F32*) = solveQuadratic_C;
U32 (*mSolveCubic)(F32, F32, F32, F32, F32*) = solveCubic_C;
U32 (*mSolveQuartic)(F32, F32, F32, F32, F32, F32*) = solveQuartic_C;

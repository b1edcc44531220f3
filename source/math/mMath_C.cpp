// The portable implementations of the math routine table and the table
// itself. The pointers start out on these routines so nothing called during
// static initialisation can reach an empty slot; Math::init installs them
// again at start-up.

#include "math/mMathFn.h"

namespace
{
//------------------------------------------------------------------ scalars

S32 mulDivS32_C(S32 a, S32 b, S32 c) { return (S32)((S64)a * (S64)b / (S64)c); }

// The product is formed in 64 bits, so it cannot wrap before the division: 3000000000 * 4 / 6
// gives 2000000000. The quotient is cut to 32 bits on return, and c must not be 0.
U32 mulDivU32_C(U32 a, U32 b, U32 c) { return (U32)((U64)a * (U64)b / (U64)c); }

// The cubic passes through p1 at t = 0 and through p2 at t = 1, where the p0, p1 and p3 terms
// cancel and 0.5 * 2 * p2 remains. p0 and p3 only bend the slopes at the two ends.
F32 catmullrom_C(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
   return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                  (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
}

//------------------------------------------------------------------ points

void point2F_normalize_C(F32* p)
{
   // (3, 4) has length 5, so factor is 0.2 and the result is (0.6, 0.8). The length must be above
   // 0.
   F32 factor = 1.0f / mSqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= factor;
   p[1] *= factor;
}

void point2F_normalize_f_C(F32* p, F32 len)
{
   // Folding len into the factor saves a second pass: (3, 4) with len 10 gives factor 2 and (6,
   // 8).
   F32 factor = len / mSqrt(p[0] * p[0] + p[1] * p[1]);
   p[0] *= factor;
   p[1] *= factor;
}

void point2D_normalize_C(F64* p)
{
   F64 factor = 1.0 / mSqrtD(p[0] * p[0] + p[1] * p[1]);
   p[0] *= factor;
   p[1] *= factor;
}

void point2D_normalize_f_C(F64* p, F64 len)
{
   F64 factor = len / mSqrtD(p[0] * p[0] + p[1] * p[1]);
   p[0] *= factor;
   p[1] *= factor;
}

void point3F_normalize_C(F32* p)
{
   F32 squared = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
   // The test is on the squared length, so components whose squares underflow to 0, such as 1e-30,
   // also give (0, 0, 1).
   if (squared != 0.0f)
   {
      F32 factor = 1.0f / mSqrt(squared);
      p[0] *= factor;
      p[1] *= factor;
      p[2] *= factor;
   }
   else
   {
      p[0] = 0.0f;
      p[1] = 0.0f;
      p[2] = 1.0f;
   }
}

void point3F_normalize_f_C(F32* p, F32 len)
{
   F32 factor = len / mSqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
   p[0] *= factor;
   p[1] *= factor;
   p[2] *= factor;
}

void point3D_normalize_C(F64* p)
{
   F64 factor = 1.0 / mSqrtD(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
   p[0] *= factor;
   p[1] *= factor;
   p[2] *= factor;
}

void point3F_interpolate_C(const F32* from, const F32* to, F32 factor, F32* result)
{
   // factor is not clamped: 0 gives from, 1 gives to, and values outside that range extrapolate.
   // Each component is read before it is written, so result may be the same array as from or to.
   F32 inverse = 1.0f - factor;
   result[0] = factor * to[0] + inverse * from[0];
   result[1] = factor * to[1] + inverse * from[1];
   result[2] = factor * to[2] + inverse * from[2];
}

void point3D_interpolate_C(const F64* from, const F64* to, F64 factor, F64* result)
{
   F64 inverse = 1.0 - factor;
   result[0] = factor * to[0] + inverse * from[0];
   result[1] = factor * to[1] + inverse * from[1];
   result[2] = factor * to[2] + inverse * from[2];
}

void point3F_bulk_dot_C(const F32* ref, const F32* points, U32 count, U32 stride, F32* out)
{
   // stride counts bytes, not floats, hence the U8 base: 12 for packed triples, 32 for points held
   // in 32-byte records.
   const U8* base = reinterpret_cast<const U8*>(points);
   for (U32 i = 0; i < count; i++)
   {
      const F32* p = reinterpret_cast<const F32*>(base + (dsize_t)i * stride);
      out[i] = ref[0] * p[0] + ref[1] * p[1] + ref[2] * p[2];
   }
}

void point3F_bulk_dot_indexed_C(const F32* ref, const F32* points, U32 count, U32 stride, const U32* indices,
                                F32* out)
{
   const U8* base = reinterpret_cast<const U8*>(points);
   for (U32 i = 0; i < count; i++)
   {
      // The index picks the point but i picks the output slot: indices {5, 2} with stride 16 read
      // at bytes 80 and 32 and fill out[0] and out[1].
      const F32* p = reinterpret_cast<const F32*>(base + (dsize_t)indices[i] * stride);
      out[i] = ref[0] * p[0] + ref[1] * p[1] + ref[2] * p[2];
   }
}

//------------------------------------------------------------------ matrices

inline void clearTranslationAndRow3(F32* m)
{
   // The callers write only the nine rotation elements, and the MatrixF constructors taking Euler
   // angles pass in unset storage, so the other seven must be filled here.
   m[3] = m[7] = m[11] = 0.0f;
   m[12] = m[13] = m[14] = 0.0f;
   m[15] = 1.0f;
}

void quatF_set_matF_C(F32 x, F32 y, F32 z, F32 w, F32* m)
{
   F32 xs = x * 2.0f, ys = y * 2.0f, zs = z * 2.0f;
   F32 wx = w * xs, wy = w * ys, wz = w * zs;
   F32 xx = x * xs, xy = x * ys, xz = x * zs;
   F32 yy = y * ys, yz = y * zs, zz = z * zs;

   m[0] = 1.0f - (yy + zz);
   m[1] = xy + wz;
   m[2] = xz - wy;
   m[4] = xy - wz;
   m[5] = 1.0f - (xx + zz);
   m[6] = yz + wx;
   m[8] = xz + wy;
   m[9] = yz - wx;
   m[10] = 1.0f - (xx + yy);
   clearTranslationAndRow3(m);
}

void matF_set_euler_C(const F32* e, F32* m)
{
   F32 sx, cx, sy, cy, sz, cz;
   mSinCos(e[0], sx, cx);
   mSinCos(e[1], sy, cy);
   mSinCos(e[2], sz, cz);

   // The block is the product Y x X x Z of the three single-axis matrices, so a column vector is
   // turned about z first, then x, then y. With only e[2] = pi / 2 it has m[1] = 1 and m[4] = -1.
   m[0] = cy * cz - sx * sy * sz;
   m[1] = cy * sz + sx * sy * cz;
   m[2] = -cx * sy;
   m[4] = -cx * sz;
   m[5] = cx * cz;
   m[6] = sx;
   m[8] = sy * cz + sx * cy * sz;
   m[9] = sy * sz - sx * cy * cz;
   m[10] = cx * cy;
   clearTranslationAndRow3(m);
}

void matF_set_euler_point_C(const F32* e, const F32* p, F32* m)
{
   matF_set_euler_C(e, m);
   // The translation has to follow the rotation call, which sets these three elements to 0.
   m[3] = p[0];
   m[7] = p[1];
   m[11] = p[2];
}

void matF_identity_C(F32* m)
{
   m[0] = 1.0f; m[1] = 0.0f; m[2] = 0.0f; m[3] = 0.0f;
   m[4] = 0.0f; m[5] = 1.0f; m[6] = 0.0f; m[7] = 0.0f;
   m[8] = 0.0f; m[9] = 0.0f; m[10] = 1.0f; m[11] = 0.0f;
   m[12] = 0.0f; m[13] = 0.0f; m[14] = 0.0f; m[15] = 1.0f;
}

F32 matF_determinant_C(const F32* m)
{
   // Expansion down column 0. The result is negative for a mirroring block: a diagonal of (-1, 1,
   // 1) gives -1.
   return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
          m[8] * (m[1] * m[6] - m[2] * m[5]);
}

void matF_inverse_C(F32* m)
{
   // Adjugate of the 3 x 3 block over its determinant (no zero test: a
   // singular block gives infinities, as callers expect of this routine).
   F32 inv[9];
   // The cofactors are gathered in a separate array, already transposed, because each one reads
   // elements of m that the result will overwrite.
   inv[0] = m[5] * m[10] - m[6] * m[9];
   inv[1] = m[2] * m[9] - m[1] * m[10];
   inv[2] = m[1] * m[6] - m[2] * m[5];
   inv[3] = m[6] * m[8] - m[4] * m[10];
   inv[4] = m[0] * m[10] - m[2] * m[8];
   inv[5] = m[2] * m[4] - m[0] * m[6];
   inv[6] = m[4] * m[9] - m[5] * m[8];
   inv[7] = m[1] * m[8] - m[0] * m[9];
   inv[8] = m[0] * m[5] - m[1] * m[4];

   // The determinant along row 0 reuses three cofactors already computed, so it must be taken
   // before m changes.
   F32 invDet = 1.0f / (m[0] * inv[0] + m[1] * inv[3] + m[2] * inv[6]);

   m[0] = inv[0] * invDet; m[1] = inv[1] * invDet; m[2] = inv[2] * invDet;
   m[4] = inv[3] * invDet; m[5] = inv[4] * invDet; m[6] = inv[5] * invDet;
   m[8] = inv[6] * invDet; m[9] = inv[7] * invDet; m[10] = inv[8] * invDet;

   // The new translation is minus the inverted block times the old translation, so the block must
   // be stored first. A uniform scale of 2 with x translation 4 becomes scale 0.5 with translation
   // -2.
   F32 tx = m[3], ty = m[7], tz = m[11];
   m[3] = -(m[0] * tx + m[1] * ty + m[2] * tz);
   m[7] = -(m[4] * tx + m[5] * ty + m[6] * tz);
   m[11] = -(m[8] * tx + m[9] * ty + m[10] * tz);
}

inline void swapF(F32& a, F32& b)
{
   F32 t = a;
   a = b;
   b = t;
}

void matF_affineInverse_C(F32* m)
{
   // Swapping across the diagonal inverts the block only while it is orthonormal; a block with
   // scale 2 would keep its 2 instead of getting 0.5. The translation step then relies on the
   // transposed block.
   swapF(m[1], m[4]);
   swapF(m[2], m[8]);
   swapF(m[6], m[9]);

   F32 tx = m[3], ty = m[7], tz = m[11];
   m[3] = -(m[0] * tx + m[1] * ty + m[2] * tz);
   m[7] = -(m[4] * tx + m[5] * ty + m[6] * tz);
   m[11] = -(m[8] * tx + m[9] * ty + m[10] * tz);
}

void matF_transpose_C(F32* m)
{
   swapF(m[1], m[4]);
   swapF(m[2], m[8]);
   swapF(m[3], m[12]);
   swapF(m[6], m[9]);
   swapF(m[7], m[13]);
   swapF(m[11], m[14]);
}

void matF_scale_C(F32* m, const F32* s)
{
   // Column 3 is left alone, so the scale acts on a point before the rotation and translation:
   // with scale 2 and x translation 5 on an unrotated matrix, x = 1 goes to 7, not 12.
   for (U32 row = 0; row < 4; row++)
   {
      m[row * 4 + 0] *= s[0];
      m[row * 4 + 1] *= s[1];
      m[row * 4 + 2] *= s[2];
   }
}

void matF_normalize_C(F32* m)
{
   F32 col0[3] = {m[0], m[4], m[8]};
   F32 col1[3] = {m[1], m[5], m[9]};
   F32 col2[3];

   // Column 0 keeps its direction, column 2 is rebuilt from columns 0 and 1, and column 1 is then
   // made perpendicular to both. The old column 2 is never read, so a mirroring block comes out
   // unmirrored. Lengths are fixed last, as the cross products need only directions.
   mCross(col0, col1, col2);
   mCross(col2, col0, col1);

   point3F_normalize_C(col0);
   point3F_normalize_C(col1);
   point3F_normalize_C(col2);

   m[0] = col0[0]; m[4] = col0[1]; m[8] = col0[2];
   m[1] = col1[0]; m[5] = col1[1]; m[9] = col1[2];
   m[2] = col2[0]; m[6] = col2[1]; m[10] = col2[2];
}

// Four-wide vectors of the compiler (SSE on x86-64, NEON on aarch64); the
// point transform is short enough that scalar code would be dominated by its
// dependency chains.
typedef F32 Vec4F __attribute__((vector_size(16)));
/// The same at float alignment, for loads and stores through F32 pointers.
typedef F32 UnalignedVec4F __attribute__((vector_size(16), aligned(4), may_alias));

// Reads 16 bytes, so four floats must be readable at p; the pointer needs only float alignment.
inline Vec4F loadVec4F(const F32* p) { return *reinterpret_cast<const UnalignedVec4F*>(p); }

void matF_x_matF_C(const F32* a, const F32* b, F32* out)
{
   // Row r of the product is the rows of b weighted by the elements of row r of a.
   const Vec4F b0 = loadVec4F(b), b1 = loadVec4F(b + 4), b2 = loadVec4F(b + 8), b3 = loadVec4F(b + 12);
   // All of b is loaded before the first store, and each row of a is used before the same row of
   // out is written. Callers still go by the stricter rule on MatrixF::mul.
   for (U32 r = 0; r < 16; r += 4)
   {
      const Vec4F row = a[r] * b0 + a[r + 1] * b1 + a[r + 2] * b2 + a[r + 3] * b3;
      *reinterpret_cast<UnalignedVec4F*>(out + r) = row;
   }
}

void matF_x_point4F_C(const F32* m, const F32* p, F32* out)
{
   const Vec4F point = loadVec4F(p);
   const Vec4F r0 = loadVec4F(m) * point;
   const Vec4F r1 = loadVec4F(m + 4) * point;
   const Vec4F r2 = loadVec4F(m + 8) * point;
   const Vec4F r3 = loadVec4F(m + 12) * point;

   // Sum each row's four products: pairwise, then across.
   const Vec4F r01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5) + __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
   // Shuffle indices 4 to 7 pick from the second operand. If r0 is (1, 2, 3, 4), r01 holds 1 + 3 =
   // 4 in slot 0 and 2 + 4 = 6 in slot 2, and the last step adds them to 10.
   const Vec4F r23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5) + __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
   const Vec4F sum = __builtin_shufflevector(r01, r23, 0, 1, 4, 5) + __builtin_shufflevector(r01, r23, 2, 3, 6, 7);
   *reinterpret_cast<UnalignedVec4F*>(out) = sum;
}

void matF_x_scale_x_planeF_C(const F32* m, const F32* s, const F32* plane, F32* out)
{
   // Normals go through the inverse transpose of (block x scale): the
   // cofactors of the block applied to normal / scale, signed by the
   // determinant so a mirroring transform keeps the plane's facing.
   F32 scaledNormal[3] = {plane[0] / s[0], plane[1] / s[1], plane[2] / s[2]};
   // Each row of cof holds the cofactors of the same row of the block. Dividing by the determinant
   // is unnecessary because the normal is rescaled to length 1 afterwards; only its sign matters.
   F32 cof[9];
   cof[0] = m[5] * m[10] - m[6] * m[9];
   cof[1] = m[6] * m[8] - m[4] * m[10];
   cof[2] = m[4] * m[9] - m[5] * m[8];
   cof[3] = m[2] * m[9] - m[1] * m[10];
   cof[4] = m[0] * m[10] - m[2] * m[8];
   cof[5] = m[1] * m[8] - m[0] * m[9];
   cof[6] = m[1] * m[6] - m[2] * m[5];
   cof[7] = m[2] * m[4] - m[0] * m[6];
   cof[8] = m[0] * m[5] - m[1] * m[4];
   // For a diagonal of (-1, 1, 1) the cofactors turn normal (1, 0, 0) into (1, 0, 0) and the
   // determinant is -1, so the sign gives the correctly mirrored (-1, 0, 0).
   F32 sign = (m[0] * cof[0] + m[1] * cof[1] + m[2] * cof[2]) < 0.0f ? -1.0f : 1.0f;

   F32 normal[3];
   for (U32 i = 0; i < 3; i++)
      normal[i] = sign * (cof[i * 3] * scaledNormal[0] + cof[i * 3 + 1] * scaledNormal[1] +
                          cof[i * 3 + 2] * scaledNormal[2]);
   point3F_normalize_C(normal);

   // With a unit normal, -d * normal is a point on the plane. Normal (1, 0, 0) with d = -2 gives x
   // = 2; scale 3 and x translation 5 move it to 11, so the new d is -11.
   F32 point[3] = {-plane[3] * plane[0] * s[0], -plane[3] * plane[1] * s[1], -plane[3] * plane[2] * s[2]};
   F32 moved[3];
   m_matF_x_point3F(m, point, moved);

   out[0] = normal[0];
   out[1] = normal[1];
   out[2] = normal[2];
   out[3] = -(moved[0] * normal[0] + moved[1] * normal[1] + moved[2] * normal[2]);
}

void matF_x_box3F_C(const F32* m, F32* min, F32* max)
{
   // The corners are copied because min and max are overwritten while later axes still need the
   // old values.
   const F32 oMin[3] = {min[0], min[1], min[2]};
   const F32 oMax[3] = {max[0], max[1], max[2]};

   for (U32 i = 0; i < 3; i++)
   {
      // Each output axis starts at the translation and adds the smaller product to lo and the
      // larger to hi, which avoids visiting eight corners. Coefficient -1, translation 5 and range
      // 1 to 3 give 2 to 4.
      F32 lo = m[i * 4 + 3];
      F32 hi = lo;
      for (U32 j = 0; j < 3; j++)
      {
         F32 a = m[i * 4 + j] * oMin[j];
         F32 b = m[i * 4 + j] * oMax[j];
         if (a < b)
         {
            lo += a;
            hi += b;
         }
         else
         {
            lo += b;
            hi += a;
         }
      }
      min[i] = lo;
      max[i] = hi;
   }
}
}

//------------------------------------------------------------------ the table

S32 (*m_mulDivS32)(S32, S32, S32) = mulDivS32_C;
// A new entry needs its initialiser here and a matching assignment in mInstallLibrary_C.
U32 (*m_mulDivU32)(U32, U32, U32) = mulDivU32_C;
F32 (*m_catmullrom)(F32, F32, F32, F32, F32) = catmullrom_C;
void (*m_point2F_normalize)(F32*) = point2F_normalize_C;
void (*m_point2F_normalize_f)(F32*, F32) = point2F_normalize_f_C;
void (*m_point2D_normalize)(F64*) = point2D_normalize_C;
void (*m_point2D_normalize_f)(F64*, F64) = point2D_normalize_f_C;
void (*m_point3F_normalize)(F32*) = point3F_normalize_C;
void (*m_point3F_normalize_f)(F32*, F32) = point3F_normalize_f_C;
void (*m_point3D_normalize)(F64*) = point3D_normalize_C;
void (*m_point3F_interpolate)(const F32*, const F32*, F32, F32*) = point3F_interpolate_C;
void (*m_point3D_interpolate)(const F64*, const F64*, F64, F64*) = point3D_interpolate_C;
void (*m_point3F_bulk_dot)(const F32*, const F32*, U32, U32, F32*) = point3F_bulk_dot_C;
void (*m_point3F_bulk_dot_indexed)(const F32*, const F32*, U32, U32, const U32*, F32*) = point3F_bulk_dot_indexed_C;
void (*m_quatF_set_matF)(F32, F32, F32, F32, F32*) = quatF_set_matF_C;
void (*m_matF_set_euler)(const F32*, F32*) = matF_set_euler_C;
void (*m_matF_set_euler_point)(const F32*, const F32*, F32*) = matF_set_euler_point_C;
void (*m_matF_identity)(F32*) = matF_identity_C;
void (*m_matF_inverse)(F32*) = matF_inverse_C;
void (*m_matF_affineInverse)(F32*) = matF_affineInverse_C;
void (*m_matF_transpose)(F32*) = matF_transpose_C;
void (*m_matF_scale)(F32*, const F32*) = matF_scale_C;
void (*m_matF_normalize)(F32*) = matF_normalize_C;
F32 (*m_matF_determinant)(const F32*) = matF_determinant_C;
void (*m_matF_x_matF)(const F32*, const F32*, F32*) = matF_x_matF_C;
void (*m_matF_x_point4F)(const F32*, const F32*, F32*) = matF_x_point4F_C;
void (*m_matF_x_scale_x_planeF)(const F32*, const F32*, const F32*, F32*) = matF_x_scale_x_planeF_C;
void (*m_matF_x_box3F)(const F32*, F32*, F32*) = matF_x_box3F_C;

// Resets every pointer defined above, so any replacement routine must be installed after this
// call. The assignments are unsynchronised and should not overlap with calls through the table.
void mInstallLibrary_C()
{
   m_mulDivS32 = mulDivS32_C;
   m_mulDivU32 = mulDivU32_C;
   m_catmullrom = catmullrom_C;

   m_point2F_normalize = point2F_normalize_C;
   m_point2F_normalize_f = point2F_normalize_f_C;
   m_point2D_normalize = point2D_normalize_C;
   m_point2D_normalize_f = point2D_normalize_f_C;
   m_point3F_normalize = point3F_normalize_C;
   m_point3F_normalize_f = point3F_normalize_f_C;
   m_point3D_normalize = point3D_normalize_C;
   m_point3F_interpolate = point3F_interpolate_C;
   m_point3D_interpolate = point3D_interpolate_C;
   m_point3F_bulk_dot = point3F_bulk_dot_C;
   m_point3F_bulk_dot_indexed = point3F_bulk_dot_indexed_C;

   m_quatF_set_matF = quatF_set_matF_C;
   m_matF_set_euler = matF_set_euler_C;
   m_matF_set_euler_point = matF_set_euler_point_C;
   m_matF_identity = matF_identity_C;
   m_matF_inverse = matF_inverse_C;
   m_matF_affineInverse = matF_affineInverse_C;
   m_matF_transpose = matF_transpose_C;
   m_matF_scale = matF_scale_C;
   m_matF_normalize = matF_normalize_C;
   m_matF_determinant = matF_determinant_C;
   m_matF_x_matF = matF_x_matF_C;
   m_matF_x_point4F = matF_x_point4F_C;
   m_matF_x_scale_x_planeF = matF_x_scale_x_planeF_C;
   m_matF_x_box3F = matF_x_box3F_C;
}

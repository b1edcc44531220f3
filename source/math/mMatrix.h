#ifndef _KORVANE_MMATRIX_H_
#define _KORVANE_MMATRIX_H_

// 4 x 4 F32 matrix stored row by row: element index = row * 4 + column, the
// rotation in the upper-left 3 x 3 block, the translation in elements 3, 7
// and 11. Vectors are columns (M x v).

#include "math/mBox.h"
#include "math/mPoint.h"

class MatrixF
{
   F32 m[16];

public:
   /// Identity unless told otherwise; MatrixF(false) leaves the elements
   /// unset for callers that fill every one of them.
   explicit MatrixF(bool setIdentity = true)
   {
      if (setIdentity)
         identity();
   }
   explicit MatrixF(const EulerF& e) { set(e); }
   MatrixF(const EulerF& e, const Point3F& p) { set(e, p); }

   static U32 idx(U32 row, U32 col) { return row * 4 + col; }

   MatrixF& identity()
   {
      m_matF_identity(m);
      return *this;
   }
   bool isIdentity() const
   {
      for (U32 i = 0; i < 16; i++)
         if (m[i] != ((i % 5) == 0 ? 1.0f : 0.0f))
            return false;
      return true;
   }
   /// Rotation from Euler angles (radians), translation 0.
   MatrixF& set(const EulerF& e)
   {
      m_matF_set_euler(&e.x, m);
      return *this;
   }
   /// Rotation from Euler angles (radians), then the translation p.
   MatrixF& set(const EulerF& e, const Point3F& p)
   {
      m_matF_set_euler_point(&e.x, &p.x, m);
      return *this;
   }

   /// Inverts the 3 x 3 block by cofactors (no zero test) and the translation
   /// with it; row 3 is left as it is.
   MatrixF& inverse()
   {
      m_matF_inverse(m);
      return *this;
   }
   /// Inverse of a rotation (orthonormal block) plus translation.
   MatrixF& affineInverse()
   {
      m_matF_affineInverse(m);
      return *this;
   }
   MatrixF& transpose()
   {
      m_matF_transpose(m);
      return *this;
   }
   /// Scales columns 0, 1 and 2 by s.x, s.y and s.z.
   MatrixF& scale(const Point3F& s)
   {
      m_matF_scale(m, &s.x);
      return *this;
   }
   /// Re-orthonormalises the 3 x 3 block.
   void normalize() { m_matF_normalize(m); }
   /// Determinant of the 3 x 3 block.
   F32 determinant() const { return m_matF_determinant(m); }

   void getColumn(U32 col, Point3F* cptr) const
   {
      cptr->x = m[col];
      cptr->y = m[col + 4];
      cptr->z = m[col + 8];
   }
   void getColumn(U32 col, Point4F* cptr) const
   {
      cptr->set(m[col], m[col + 4], m[col + 8], m[col + 12]);
   }
   void setColumn(U32 col, const Point3F& c)
   {
      m[col] = c.x;
      m[col + 4] = c.y;
      m[col + 8] = c.z;
   }
   void setColumn(U32 col, const Point4F& c)
   {
      m[col] = c.x;
      m[col + 4] = c.y;
      m[col + 8] = c.z;
      m[col + 12] = c.w;
   }
   void getRow(U32 row, Point3F* rptr) const
   {
      rptr->set(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]);
   }
   void setRow(U32 row, const Point3F& r)
   {
      m[row * 4] = r.x;
      m[row * 4 + 1] = r.y;
      m[row * 4 + 2] = r.z;
   }
   Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
   void setPosition(const Point3F& p) { setColumn(3, p); }

   /// this = this x a.
   MatrixF& mul(const MatrixF& a)
   {
      MatrixF tmp(*this);
      m_matF_x_matF(tmp.m, a.m, m);
      return *this;
   }
   /// this = a x b (neither may be this).
   MatrixF& mul(const MatrixF& a, const MatrixF& b)
   {
      m_matF_x_matF(a.m, b.m, m);
      return *this;
   }
   /// p = 3 x 3 block x p + translation.
   void mulP(Point3F& p) const
   {
      Point3F d;
      m_matF_x_point3F(m, &p.x, &d.x);
      p = d;
   }
   void mulP(const Point3F& p, Point3F* d) const { m_matF_x_point3F(m, &p.x, &d->x); }
   /// v = 3 x 3 block x v (no translation).
   void mulV(VectorF& v) const
   {
      Point3F d;
      m_matF_x_vectorF(m, &v.x, &d.x);
      v = d;
   }
   void mulV(const VectorF& v, Point3F* d) const { m_matF_x_vectorF(m, &v.x, &d->x); }
   /// p = M x p with four components.
   void mul(Point4F& p) const
   {
      Point4F d;
      m_matF_x_point4F(m, &p.x, &d.x);
      p = d;
   }
   /// Replaces the box by the axis-aligned box of the transformed box.
   void mul(Box3F& b) const { m_matF_x_box3F(m, &b.min.x, &b.max.x); }

   MatrixF operator*(const MatrixF& a) const
   {
      MatrixF r(false);
      m_matF_x_matF(m, a.m, r.m);
      return r;
   }
   MatrixF& operator*=(const MatrixF& a) { return mul(a); }

   F32& operator()(U32 row, U32 col) { return m[idx(row, col)]; }
   F32 operator()(U32 row, U32 col) const { return m[idx(row, col)]; }
   F32& operator[](U32 i) { return m[i]; }
   F32 operator[](U32 i) const { return m[i]; }
   operator F32*() { return m; }
   operator const F32*() const { return m; }
};

#endif

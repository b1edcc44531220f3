#ifndef _KORVANE_MQUAT_H_
#define _KORVANE_MQUAT_H_

// Rotations as quaternions {x, y, z, w} and as an axis with an angle in
// radians, convertible to and from MatrixF.

#include "math/mMatrix.h"

class QuatF;

class AngAxisF
{
public:
   Point3F axis;
   F32 angle = 0.0f;

   AngAxisF() {}
   AngAxisF(const Point3F& inAxis, F32 inAngle) : axis(inAxis), angle(inAngle) {}

   void set(const Point3F& inAxis, F32 inAngle)
   {
      axis = inAxis;
      angle = inAngle;
   }
   AngAxisF& set(const QuatF& q);
   AngAxisF& set(const MatrixF& m);
   /// Makes m the rotation matrix of this axis and angle (translation 0).
   MatrixF* setMatrix(MatrixF* m) const;
};

class QuatF
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 1.0f;

   QuatF() {}
   QuatF(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   explicit QuatF(const AngAxisF& a) { set(a); }
   explicit QuatF(const MatrixF& m) { set(m); }
   explicit QuatF(const EulerF& e) { set(e); }

   QuatF& set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
      return *this;
   }
   QuatF& identity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }
   QuatF& set(const AngAxisF& a);
   QuatF& set(const MatrixF& m);
   /// From Euler angles in radians.
   QuatF& set(const EulerF& e);
   /// Makes m the rotation matrix of this quaternion (translation 0); an
   /// almost zero vector part gives the identity.
   MatrixF* setMatrix(MatrixF* m) const;
   /// Scales to unit length; a zero quaternion becomes the identity.
   QuatF& normalize();

   /// this = this x q (Hamilton product).
   QuatF& operator*=(const QuatF& q);
   QuatF operator*(const QuatF& q) const
   {
      QuatF r = *this;
      return r *= q;
   }
   bool operator==(const QuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const QuatF& q) const { return !(*this == q); }
};

#endif

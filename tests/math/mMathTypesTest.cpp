/*
 * Pins the arithmetic of the engine's value types: rectangles, points, planes, matrices,
 * quaternions and angle-axis rotations. The tests build their values on the stack and share no
 * state, so they can run in any order. Simple results are compared exactly, while those that pass
 * through trigonometry mostly get a tolerance. The rotation tests convert from one form to another
 * and back, and compare whole matrices through matricesNear.
 */
#include <gtest/gtest.h>

#include "core/tVector.h"
#include "math/mPlane.h"
#include "math/mQuat.h"
#include "math/mRect.h"
#include "mathTestUtil.h"

TEST(MathTypes, RectIContainmentIsHalfOpen)
{
   RectI r(0, 0, 10, 10);
   struct Case
   {
      Point2I p;
      bool inside;
   } cases[] = {
      {{0, 0}, true}, {{9, 9}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false}, {{5, -1}, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.inside, r.pointInRect(c.p)) << c.p.x << "," << c.p.y;

   // The far edge is 0.5 + 1.0 = 1.5, so y = 1.49 is inside and x = 1.5 is already outside.
   RectF f(0.5f, 0.5f, 1.0f, 1.0f);
   EXPECT_TRUE(f.pointInRect(Point2F(0.5f, 1.49f)));
   EXPECT_FALSE(f.pointInRect(Point2F(1.5f, 1.0f)));
}

TEST(MathTypes, RectIntersection)
{
   struct Case
   {
      RectI other;
      RectI result;
      bool overlap;
   } cases[] = {
      {{5, 5, 10, 10}, {5, 5, 5, 5}, true},
      {{-5, 2, 8, 3}, {0, 2, 3, 3}, true},
      {{2, 2, 3, 3}, {2, 2, 3, 3}, true},
      {{20, 20, 5, 5}, {20, 20, -10, -10}, false},   // changed even when empty
      {{10, 0, 5, 5}, {10, 0, 0, 5}, false},         // sharing an edge is no overlap
   };
   for (const Case& c : cases)
   {
      // A new rectangle for each case, because intersect writes its result into the object, also
      // when it returns false. For {-5, 2, 8, 3} the x span -5..3 is clipped to 0..3, giving width
      // 3. For {20, 20, 5, 5} the left edge is 20 and the right edge 10, which leaves an extent of
      // -10.
      RectI r(0, 0, 10, 10);
      EXPECT_EQ(c.overlap, r.intersect(c.other));
      EXPECT_EQ(c.result, r);
   }

   RectF f(0, 0, 1, 1);
   EXPECT_FALSE(f.intersect(RectF(1, 0, 1, 1)));
   RectF g(0, 0, 1, 1);
   // The y span -1..0.25 is clipped to 0..0.25 and the x span to 0.5..1.
   EXPECT_TRUE(g.intersect(RectF(0.5f, -1, 2, 1.25f)));
   EXPECT_EQ(RectF(0.5f, 0, 0.5f, 0.25f), g);
}

TEST(MathTypes, RectInsetAndPointDivision)
{
   RectI r(10, 20, 100, 50);
   // The corner moves by the inset and the extent loses twice that: 100 - 10 = 90 and 50 - 4 = 46.
   // Negative insets undo it exactly.
   r.inset(5, 2);
   EXPECT_EQ(RectI(15, 22, 90, 46), r);
   r.inset(-5, -2);
   EXPECT_EQ(RectI(10, 20, 100, 50), r);

   // Integer division cuts toward zero, so -7 / 2 is -3 and not -4.
   EXPECT_EQ(Point2I(3, -3), Point2I(7, -7) / 2);
   EXPECT_EQ(Point2I(-2, 2), Point2I(-5, 5) / 2);
}

TEST(MathTypes, Point3FZeroTestIsPerComponent)
{
   // The limit of 0.01 is inclusive and applies to single components: this vector is about 0.014
   // long and still counts as zero.
   EXPECT_TRUE(Point3F(0.01f, -0.01f, 0.0f).isZero());
   EXPECT_FALSE(Point3F(0.0f, 0.0f, 0.011f).isZero());
   // The true length is about 0.0087, but a vector that passes isZero reports exactly 0.
   EXPECT_EQ(0.0f, Point3F(0.005f, 0.005f, 0.005f).magnitudeSafe());
   EXPECT_FLOAT_EQ(5.0f, Point3F(3, 4, 0).magnitudeSafe());

   Point3F c = mCross(Point3F(1, 0, 0), Point3F(0, 1, 0));
   EXPECT_EQ(Point3F(0, 0, 1), c);

   // Value types are plain records usable in the engine's Vector.
   Vector<Point3F> list;
   list.push_back(Point3F(1, 2, 3));
   EXPECT_EQ(Point3F(1, 2, 3), list[0U]);
}

TEST(MathTypes, PlaneSetNormalisesTheNormal)
{
   // The given normal has length 2. It is scaled to length 1 before d is derived, so d = -(5 * 1)
   // = -5 and a point at z = 7 lies 7 - 5 = 2 in front.
   PlaneF plane(Point3F(0, 0, 5), Point3F(0, 0, 2));
   EXPECT_EQ(Point3F(0, 0, 1), plane.normal);
   EXPECT_EQ(-5.0f, plane.d);
   EXPECT_FLOAT_EQ(2.0f, plane.distToPlane(Point3F(9, 9, 7)));
}

TEST(MathTypes, MatrixMulOrderAndPointTransforms)
{
   MatrixF translate;
   translate.setPosition(Point3F(10, 0, 0));
   MatrixF rotate(EulerF(0, 0, M_PI_F / 2.0f));

   // this = this x a: a applies first.
   MatrixF m = translate;
   m.mul(rotate);
   // The rotation takes (1, 0, 0) to (0, -1, 0), then the translation makes it (10, -1, 0). In the
   // other order the result would be (0, -11, 0).
   Point3F p(1, 0, 0);
   m.mulP(p);
   EXPECT_NEAR(10.0f, p.x, 1e-6f);
   EXPECT_NEAR(-1.0f, p.y, 1e-6f);

   Point3F v(1, 0, 0);
   m.mulV(v);   // no translation
   EXPECT_NEAR(0.0f, v.x, 1e-6f);
   EXPECT_NEAR(-1.0f, v.y, 1e-6f);

   // Zero tolerance: the operators must give the same elements as mul.
   EXPECT_TRUE(matricesNear(m, translate * rotate, 0.0f));
   MatrixF other = translate;
   other *= rotate;
   EXPECT_TRUE(matricesNear(m, other, 0.0f));
}

TEST(MathTypes, QuaternionProductIsHamilton)
{
   // The constructor order is x, y, z, w, so k * k = -1 shows up as w = -1.
   QuatF i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
   EXPECT_EQ(k, i * j);
   EXPECT_EQ(QuatF(0, 0, -1, 0), j * i);
   EXPECT_EQ(QuatF(0, 0, 0, -1), k * k);
   QuatF q = i;
   q *= j;
   EXPECT_EQ(k, q);

   // A zero quaternion has no length to divide by and becomes the identity.
   QuatF zero(0, 0, 0, 0);
   zero.normalize();
   EXPECT_EQ(QuatF(0, 0, 0, 1), zero);
   QuatF n(0, 3, 0, 4);
   n.normalize();
   EXPECT_FLOAT_EQ(0.6f, n.y);
   EXPECT_FLOAT_EQ(0.8f, n.w);
}

TEST(MathTypes, QuaternionFromMatrixCoversEveryBranch)
{
   // Trace above zero, then half turns about x, y and z (the largest
   // diagonal element picks the branch).
   const AngAxisF rotations[] = {
      {Point3F(0.267261f, 0.534522f, 0.801784f), 0.7f},
      {Point3F(1, 0, 0), M_PI_F},
      {Point3F(0, 1, 0), M_PI_F},
      {Point3F(0, 0, 1), M_PI_F},
      {Point3F(0.6f, 0.0f, 0.8f), 3.0f},
   };
   for (const AngAxisF& aa : rotations)
   {
      MatrixF m;
      aa.setMatrix(&m);
      // The matrix is turned into a quaternion and back, and the quaternion is also compared with
      // one built straight from the angle and axis. In a half turn w is 0 and the trace is -1, so
      // the trace branch cannot be used. The last case, 3.0 radians, has a trace of about -0.98
      // but a w that is not zero.
      QuatF q(m);
      MatrixF back;
      q.setMatrix(&back);
      EXPECT_TRUE(matricesNear(m, back, 1e-5f));
      QuatF expected(aa);
      // q and -q are the same rotation.
      F32 sign = (q.w * expected.w + q.x * expected.x + q.y * expected.y + q.z * expected.z) < 0 ? -1.0f : 1.0f;
      EXPECT_NEAR(expected.x, sign * q.x, 1e-5f);
      EXPECT_NEAR(expected.y, sign * q.y, 1e-5f);
      EXPECT_NEAR(expected.z, sign * q.z, 1e-5f);
      EXPECT_NEAR(expected.w, sign * q.w, 1e-5f);
   }
}

TEST(MathTypes, QuaternionSetMatrixReplacesTheWholeMatrix)
{
   MatrixF m;
   m.setPosition(Point3F(1, 2, 3));
   QuatF(1e-10f, 0, 0, 1).setMatrix(&m);   // almost no vector part: identity
   EXPECT_TRUE(m.isIdentity());
}

TEST(MathTypes, QuaternionFromEulerUsesNegatedHalfAngles)
{
   // An angle of 1.0 about z gives w = cos(0.5), about 0.878, and z = -sin(0.5), about -0.479.
   QuatF q(EulerF(0, 0, 1.0f));
   EXPECT_NEAR(mCos(0.5f), q.w, 1e-6f);
   EXPECT_NEAR(-mSin(0.5f), q.z, 1e-6f);
   EXPECT_EQ(0.0f, q.x);

   QuatF r(EulerF(0.4f, 0, 0));
   EXPECT_NEAR(-mSin(0.2f), r.x, 1e-6f);
   QuatF identity(EulerF(0, 0, 0));
   EXPECT_EQ(QuatF(0, 0, 0, 1), identity);
}

TEST(MathTypes, AngleAxisRoundTrips)
{
   AngAxisF none;
   // The identity has no axis of its own, so x is the agreed fallback.
   none.set(QuatF(0, 0, 0, 1));
   EXPECT_EQ(Point3F(1, 0, 0), none.axis);
   EXPECT_EQ(0.0f, none.angle);

   AngAxisF turn(Point3F(0, 0, 1), mDegToRad(90.0f));
   MatrixF m;
   turn.setMatrix(&m);
   AngAxisF back;
   back.set(m);
   EXPECT_NEAR(0.0f, back.axis.x, 1e-6f);
   EXPECT_NEAR(1.0f, back.axis.z, 1e-6f);
   EXPECT_NEAR(mDegToRad(90.0f), back.angle, 1e-6f);

   // w a rounding step past 1 still gives a real angle.
   AngAxisF edge;
   edge.set(QuatF(0, 0, 0, 1.0000001f));
   EXPECT_EQ(0.0f, edge.angle);
}

/*
 * Calls the math routines directly on raw float arrays, points and matrices, and checks them
 * against hand-worked values or against properties such as M times its inverse being the identity.
 * Matrices are row-major with the translation in elements 3, 7 and 11, and vectors stand on the
 * right (M x v). makeMatrix() and rotationAndTranslation() build the shared inputs, the second
 * giving a rigid matrix for the tests that need an orthonormal block. The last two tests cover the
 * start-up code, which fills a table of function pointers and reports to the console.
 */
#include <gtest/gtest.h>

#include "math/mBox.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mQuat.h"
#include "mathTestUtil.h"

namespace
{
// Takes the values row by row. The loop doesn't check how many there are, so a list must hold all
// 16.
MatrixF makeMatrix(std::initializer_list<F32> values)
{
   MatrixF m(false);
   U32 i = 0;
   for (F32 v : values)
      m[i++] = v;
   return m;
}

/// A rotation about a tilted axis with a translation.
MatrixF rotationAndTranslation()
{
   MatrixF m;
   // The axis is divided by its length to make it a unit vector, which keeps the rotation block
   // orthonormal. The position is set afterwards, so that setMatrix() can't overwrite it.
   AngAxisF(Point3F(1.0f, 2.0f, 3.0f) / Point3F(1.0f, 2.0f, 3.0f).len(), 0.7f).setMatrix(&m);
   m.setPosition(Point3F(4.0f, -5.0f, 6.0f));
   return m;
}
}

// For 1e-10 the squared length is 1e-20, which a 32-bit float still holds as a nonzero number, so
// the vector is scaled to (1, 0, 0) and not replaced by unit z.
TEST(MathRoutines, Point3FNormalizeTurnsZeroIntoUnitZ)
{
   struct Case
   {
      Point3F in, out;
   } cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0, -2, 0}, {0, -1, 0}},
      {{1e-10f, 0, 0}, {1, 0, 0}},   // tiny but not zero: still scaled
   };
   for (const Case& c : cases)
   {
      Point3F p = c.in;
      m_point3F_normalize(&p.x);
      EXPECT_NEAR(c.out.x, p.x, 1e-6f);
      EXPECT_NEAR(c.out.y, p.y, 1e-6f);
      EXPECT_NEAR(c.out.z, p.z, 1e-6f);
   }

   Point3F p(3, 0, 4);
   // The length of (3, 0, 4) is 5, so a target length of 10 doubles each element.
   m_point3F_normalize_f(&p.x, 10.0f);
   EXPECT_NEAR(6.0f, p.x, 1e-5f);
   EXPECT_NEAR(8.0f, p.z, 1e-5f);
}

TEST(MathRoutines, Point2AndDoubleNormalizeScaleToLength)
{
   Point2F p(3, 4);
   m_point2F_normalize(&p.x);
   EXPECT_NEAR(0.6f, p.x, 1e-6f);
   EXPECT_NEAR(0.8f, p.y, 1e-6f);
   // Starts from the unit vector left by the call above, so length 5 brings back (3, 4).
   m_point2F_normalize_f(&p.x, 5.0f);
   EXPECT_NEAR(3.0f, p.x, 1e-5f);
   EXPECT_NEAR(4.0f, p.y, 1e-5f);

   F64 d[2] = {0.0, -7.0};
   m_point2D_normalize(d);
   EXPECT_DOUBLE_EQ(-1.0, d[1]);
   m_point2D_normalize_f(d, 2.5);
   EXPECT_DOUBLE_EQ(-2.5, d[1]);

   // 4 + 9 + 36 is 49, so the length is exactly 7.
   F64 d3[3] = {2.0, 3.0, 6.0};
   m_point3D_normalize(d3);
   EXPECT_DOUBLE_EQ(2.0 / 7.0, d3[0]);
   EXPECT_DOUBLE_EQ(6.0 / 7.0, d3[2]);
}

TEST(MathRoutines, ScalarRoutines)
{
   // The product overflows 32 bits before the division.
   EXPECT_EQ(10000000, m_mulDivS32(100000, 100000, 1000));
   EXPECT_EQ(-10000000, m_mulDivS32(-100000, 100000, 1000));
   // The product 1.2e19 is too large for a signed 64-bit integer but fits an unsigned one, so the
   // unsigned routine can't share a signed intermediate.
   EXPECT_EQ(4000000000u, m_mulDivU32(4000000000u, 3000000000u, 3000000000u));

   // The curve runs from the second value to the third, 2 at t = 0 and 3 at t = 1. The outer
   // values 1 and 5 only shape it in between.
   EXPECT_FLOAT_EQ(2.0f, m_catmullrom(0.0f, 1.0f, 2.0f, 3.0f, 5.0f));
   EXPECT_FLOAT_EQ(3.0f, m_catmullrom(1.0f, 1.0f, 2.0f, 3.0f, 5.0f));
   // 0.5 * (4 + 2 * 0.5 + (2 - 10 + 12 - 5) * 0.25 + (6 - 1 - 9 + 5) * 0.125)
   EXPECT_FLOAT_EQ(0.5f * (4.0f + 1.0f - 0.25f + 0.125f), m_catmullrom(0.5f, 1.0f, 2.0f, 3.0f, 5.0f));

   EXPECT_FLOAT_EQ(180.0f, mRadToDeg(M_PI_F));
   EXPECT_FLOAT_EQ(M_PI_F / 2.0f, mDegToRad(90.0f));
}

TEST(MathRoutines, InterpolateAndBulkDot)
{
   Point3F a(0, 10, -4), b(10, 20, 4), out;
   // Each element is a + (b - a) * 0.25; for z that is -4 + 8 * 0.25 = -2.
   m_point3F_interpolate(&a.x, &b.x, 0.25f, &out.x);
   EXPECT_EQ(Point3F(2.5f, 12.5f, -2.0f), out);
   // The result may be one of the inputs.
   m_point3F_interpolate(&a.x, &b.x, 1.0f, &a.x);
   EXPECT_EQ(b, a);

   F64 da[3] = {0, 0, 0}, db[3] = {2, 4, 8}, dout[3];
   m_point3D_interpolate(da, db, 0.5, dout);
   EXPECT_DOUBLE_EQ(4.0, dout[2]);

   // Points 16 bytes apart (a fourth float of padding each).
   const F32 points[] = {1, 0, 0, 99, 0, 1, 0, 99, 0, 0, 1, 99, 1, 1, 1, 99};
   const F32 ref[3] = {2, 3, 4};
   F32 dots[4];
   // The stride is in bytes. The padding holds 99 so that a wrong stride shows up in the sums.
   m_point3F_bulk_dot(ref, points, 4, 16, dots);
   EXPECT_EQ(2.0f, dots[0]);
   EXPECT_EQ(3.0f, dots[1]);
   EXPECT_EQ(4.0f, dots[2]);
   EXPECT_EQ(9.0f, dots[3]);

   const U32 indices[] = {3, 0};
   // Results follow the order of the indices, not of the points: point 3 gives dots[0] and point 0
   // gives dots[1].
   m_point3F_bulk_dot_indexed(ref, points, 2, 16, indices, dots);
   EXPECT_EQ(9.0f, dots[0]);
   EXPECT_EQ(2.0f, dots[1]);
}

TEST(MathRoutines, MatrixProductAndIdentity)
{
   MatrixF any = makeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
   MatrixF id, out(false);
   m_matF_x_matF(id, any, out);
   EXPECT_TRUE(matricesNear(any, out, 0.0f));
   m_matF_x_matF(any, id, out);
   EXPECT_TRUE(matricesNear(any, out, 0.0f));

   // Row-by-column: row 0 of any times column 0 of any is 1 + 10 + 27 + 52.
   m_matF_x_matF(any, any, out);
   EXPECT_EQ(90.0f, out[0]);
   EXPECT_EQ(600.0f, out[15]);   // 13*4 + 14*8 + 15*12 + 16*16

   Point4F p(1, 1, 1, 1), q;
   // With a vector of ones each result is the sum of a row, 1 + 2 + 3 + 4 = 10 for the first.
   // Summing columns would give 28 there.
   m_matF_x_point4F(any, &p.x, &q.x);
   EXPECT_EQ(Point4F(10, 26, 42, 58), q);
}

TEST(MathRoutines, InverseTimesMatrixIsIdentity)
{
   MatrixF rigid = rotationAndTranslation();
   // A non-orthonormal block too: the inverse works by cofactors.
   MatrixF sheared = makeMatrix({2, 1, 0, 3, 0, 3, 1, -1, 1, 0, 4, 2, 0, 0, 0, 1});

   // The determinant of the sheared block is 2 * 12 + 1 = 25, so it can be inverted, but its
   // transpose is not its inverse. The product is checked from both sides.
   for (const MatrixF& m : {rigid, sheared})
   {
      MatrixF inv = m;
      m_matF_inverse(inv);
      MatrixF product(false);
      m_matF_x_matF(m, inv, product);
      EXPECT_TRUE(matricesNear(MatrixF(), product, 1e-5f));
      m_matF_x_matF(inv, m, product);
      EXPECT_TRUE(matricesNear(MatrixF(), product, 1e-5f));
   }

   // Row 3 is left as it is.
   MatrixF odd = sheared;
   odd[12] = 7.0f;
   odd[15] = 2.0f;
   m_matF_inverse(odd);
   EXPECT_EQ(7.0f, odd[12]);
   EXPECT_EQ(2.0f, odd[15]);

   // Only the rigid matrix is used here, because the transpose of a block is its inverse only if
   // the block is orthonormal. Both routes must then agree.
   MatrixF affine = rigid;
   m_matF_affineInverse(affine);
   MatrixF viaCofactors = rigid;
   m_matF_inverse(viaCofactors);
   EXPECT_TRUE(matricesNear(viaCofactors, affine, 1e-5f));
}

TEST(MathRoutines, TransposeScaleDeterminant)
{
   MatrixF m = makeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
   MatrixF t = m;
   m_matF_transpose(t);
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
         EXPECT_EQ(m(r, c), t(c, r));

   const F32 s[3] = {2, 3, 4};
   MatrixF scaled = m;
   m_matF_scale(scaled, s);
   // Each factor scales a column: row 0 goes from 1 2 3 4 to 2 6 12 4. The translation column is
   // left alone.
   EXPECT_TRUE(matricesNear(makeMatrix({2, 6, 12, 4, 10, 18, 28, 8, 18, 30, 44, 12, 26, 42, 60, 16}), scaled, 0.0f));

   // Only the upper 3x3 block counts, 2 * 3 * 4 = 24; the nines would change the result if the
   // last row or column were read.
   MatrixF d = makeMatrix({2, 0, 0, 9, 0, 3, 0, 9, 0, 0, 4, 9, 9, 9, 9, 9});
   EXPECT_EQ(24.0f, m_matF_determinant(d));
   EXPECT_NEAR(1.0f, m_matF_determinant(rotationAndTranslation()), 1e-5f);
   // Row 1 is the average of rows 0 and 2, so the block is singular. The small whole numbers make
   // the 0 exact.
   EXPECT_EQ(0.0f, m_matF_determinant(m));
}

TEST(MathRoutines, NormalizeMakesTheBlockOrthonormal)
{
   // The columns (2, 0, 0), (1, 3, 0.5) and (0, 1, 2) are neither of unit length nor at right
   // angles, so scaling alone would not pass the dot product checks.
   MatrixF m = makeMatrix({2, 1, 0, 5, 0, 3, 1, 6, 0, 0.5f, 2, 7, 0, 0, 0, 1});
   m_matF_normalize(m);
   Point3F c0, c1, c2;
   m.getColumn(0, &c0);
   m.getColumn(1, &c1);
   m.getColumn(2, &c2);
   EXPECT_NEAR(1.0f, c0.len(), 1e-6f);
   EXPECT_NEAR(1.0f, c1.len(), 1e-6f);
   EXPECT_NEAR(1.0f, c2.len(), 1e-6f);
   EXPECT_NEAR(0.0f, mDot(c0, c1), 1e-6f);
   EXPECT_NEAR(0.0f, mDot(c1, c2), 1e-6f);
   EXPECT_NEAR(0.0f, mDot(c0, c2), 1e-6f);
   // Column 0 keeps its direction; the translation is untouched.
   EXPECT_NEAR(1.0f, c0.x, 1e-6f);
   EXPECT_EQ(Point3F(5, 6, 7), m.getPosition());
}

TEST(MathRoutines, QuaternionToMatrixConvention)
{
   // A quaternion holds the sine and cosine of half the angle, so 45 degrees here makes a quarter
   // turn.
   F32 h = mDegToRad(45.0f);
   MatrixF m(false);
   m_quatF_set_matF(0, 0, mSin(h), mCos(h), m);
   EXPECT_NEAR(1.0f, m[1], 1e-6f);
   EXPECT_NEAR(-1.0f, m[4], 1e-6f);
   EXPECT_NEAR(0.0f, m[0], 1e-6f);
   EXPECT_NEAR(0.0f, m[5], 1e-6f);
   // With x and y at 0 nothing is subtracted from this element, so it can be compared exactly.
   EXPECT_EQ(1.0f, m[10]);
   EXPECT_EQ(0.0f, m[3]);
   EXPECT_EQ(1.0f, m[15]);
}

TEST(MathRoutines, EulerMatrices)
{
   MatrixF m(false);
   const F32 zero[3] = {0, 0, 0};
   m_matF_set_euler(zero, m);
   EXPECT_TRUE(m.isIdentity());

   // A single angle about z matches the quaternion convention.
   const F32 z90[3] = {0, 0, M_PI_F / 2.0f};
   m_matF_set_euler(z90, m);
   EXPECT_NEAR(1.0f, m[1], 1e-6f);
   EXPECT_NEAR(-1.0f, m[4], 1e-6f);

   // All three angles: the product of the documented terms.
   const F32 e[3] = {0.3f, -0.5f, 1.1f};
   const F32 p[3] = {7, 8, 9};
   m_matF_set_euler_point(e, p, m);
   // With the x and y angles at 0 these terms shrink to cz, sz, -sz and cz, the single-angle case
   // above. The point fills elements 3, 7 and 11.
   F32 sx = mSin(0.3f), cx = mCos(0.3f), sy = mSin(-0.5f), cy = mCos(-0.5f), sz = mSin(1.1f), cz = mCos(1.1f);
   MatrixF expected =
      makeMatrix({cy * cz - sx * sy * sz, cy * sz + sx * sy * cz, -cx * sy, 7, -cx * sz, cx * cz, sx, 8,
                  sy * cz + sx * cy * sz, sy * sz - sx * cy * cz, cx * cy, 9, 0, 0, 0, 1});
   EXPECT_TRUE(matricesNear(expected, m, 1e-6f));
   EXPECT_NEAR(1.0f, m.determinant(), 1e-5f);
}

TEST(MathRoutines, BoxTransformStaysAxisAligned)
{
   // 90 degrees about z maps x to -y and y to x (row-major, M x v), then moves by (10, 0, 0).
   MatrixF m(EulerF(0, 0, M_PI_F / 2.0f), Point3F(10, 0, 0));
   // The new x is y + 10, so 2..6 becomes 12..16. The new y is -x, so 1..4 becomes -4..-1: the old
   // maximum gives the new minimum, and the limits must be sorted again.
   Box3F box(1, 2, 3, 4, 6, 8);
   m.mul(box);
   EXPECT_NEAR(12.0f, box.min.x, 1e-5f);
   EXPECT_NEAR(16.0f, box.max.x, 1e-5f);
   EXPECT_NEAR(-4.0f, box.min.y, 1e-5f);
   EXPECT_NEAR(-1.0f, box.max.y, 1e-5f);
   EXPECT_NEAR(3.0f, box.min.z, 1e-5f);
   EXPECT_NEAR(8.0f, box.max.z, 1e-5f);
}

TEST(MathRoutines, PlaneThroughScaleAndTransform)
{
   // Points of the plane, scaled then transformed, lie on the resulting plane,
   // for a rotation, a translation and an uneven scale (also a mirroring one).
   PlaneF plane(Point3F(1, 2, 3), Point3F(1, 1, 2));
   MatrixF m = rotationAndTranslation();
   const Point3F onPlane[] = {{1, 2, 3}, {3, 2, 2}, {1, 4, 2}, {-1, 0, 5}};

   for (Point3F scale : {Point3F(2, 3, 0.5f), Point3F(-1, 2, 1)})
   {
      PlaneF out;
      // A normal needs the inverse of the scale: for (2, 3, 0.5) the direction (1, 1, 2) becomes
      // (1/2, 1/3, 4) before it is rotated and brought back to unit length. The routine gets only
      // the address of normal.x, so it relies on the plane's distance lying right after the
      // normal.
      m_matF_x_scale_x_planeF(m, &scale.x, &plane.normal.x, &out.normal.x);
      EXPECT_NEAR(1.0f, out.normal.len(), 1e-5f);
      for (Point3F p : onPlane)
      {
         // Makes sure that the input point is on the plane, or the check after the transform would
         // mean nothing. p is a copy, so onPlane stays unchanged for the second scale.
         ASSERT_NEAR(0.0f, plane.distToPlane(p), 1e-5f);
         p.convolve(scale);
         m.mulP(p);
         EXPECT_NEAR(0.0f, out.distToPlane(p), 1e-4f);
      }
      // The side a point lies on is kept.
      Point3F front = Point3F(1, 2, 3) + plane.normal;
      // Only the sign is checked below, because the scale changes the distance.
      front.convolve(scale);
      m.mulP(front);
      EXPECT_GT(out.distToPlane(front), 0.0f);
   }
}

TEST(MathRoutines, InitInstallsTheTableAndSaysSo)
{
   void (*saved)(F32*) = m_matF_identity;
   // Clearing one table entry shows that Math::init() really writes it again. Later tests need the
   // pointer back, as the table is shared by the whole program.
   m_matF_identity = nullptr;
   ConsoleCapture capture;
   Math::init(0);
   EXPECT_EQ(saved, m_matF_identity);
   std::vector<std::string> expected = {"Math Init:", "   Installing Standard C extensions", " "};
   EXPECT_EQ(expected, capture.lines);
}

TEST(MathRoutines, MathInitConsoleFunction)
{
   ConsoleConstructor* rec = findConsoleFunction("MathInit");
   ASSERT_NE(nullptr, rec);
   ASSERT_NE(nullptr, rec->vc);
   EXPECT_EQ(1, rec->mina);
   EXPECT_EQ(10, rec->maxa);
   EXPECT_STREQ("(DETECT|C|VEC)", rec->usage);

   ConsoleCapture capture;
   const char* argv[] = {"MathInit", "C", "SSE", "vec", "detect", "bogus"};
   // The five arguments after the name are read in order and in any letter case. 'SSE' is reported
   // and skipped, while 'detect' ends the reading, so 'bogus' draws no message. The start-up lines
   // appear once, after the error.
   rec->vc(nullptr, 6, argv);
   std::vector<std::string> expected = {"Error: MathInit(): ignoring unknown math extension 'SSE'", "Math Init:",
                                        "   Installing Standard C extensions", " "};
   EXPECT_EQ(expected, capture.lines);
}

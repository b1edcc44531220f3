/*
 * Checks the polynomial solvers and the cube root against inputs with known real answers. The
 * tables hold coefficients and roots; solve picks the solver by the number of coefficients, and
 * expectRoots compares the number of roots and then the roots by position. The expected roots must
 * therefore be listed in ascending order, with a repeated root given once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/mMathFn.h"

namespace
{
struct SolverCase
{
   std::vector<F32> coefficients;   // highest power first
   std::vector<F32> roots;
};

std::vector<F32> solve(const std::vector<F32>& c)
{
   // Four slots are the most a quartic can fill. The filler value makes a slot that was counted
   // but not written stand out, and n stays 0 for a size without a solver.
   F32 x[4] = {-999, -999, -999, -999};
   U32 n = 0;
   switch (c.size())
   {
      case 3: n = mSolveQuadratic(c[0], c[1], c[2], x); break;
      case 4: n = mSolveCubic(c[0], c[1], c[2], c[3], x); break;
      case 5: n = mSolveQuartic(c[0], c[1], c[2], c[3], c[4], x); break;
   }
   return std::vector<F32>(x, x + n);
}

void expectRoots(const SolverCase& c, F32 tolerance)
{
   std::vector<F32> got = solve(c.coefficients);
   // A fatal check, because the loop below indexes both lists by the size of one.
   ASSERT_EQ(c.roots.size(), got.size()) << "coefficients starting " << c.coefficients[0] << " "
                                         << c.coefficients[1];
   for (size_t i = 0; i < got.size(); i++)
      EXPECT_NEAR(c.roots[i], got[i], tolerance) << "root " << i;
}
}

TEST(MathSolvers, Quadratic)
{
   // With a leading zero the degree drops: 2x - 4 gives 2, and the constant 5 gives no root at
   // all.
   const SolverCase cases[] = {
      {{1, -3, 2}, {1, 2}},
      {{1, 2, 1}, {-1}},
      {{0, 2, -4}, {2}},
      {{0, 0, 5}, {}},
      {{1, 0, 1}, {}},
      {{-2, 0, 8}, {-2, 2}},   // negative leading coefficient: still ascending
   };
   for (const SolverCase& c : cases)
      expectRoots(c, 1e-6f);
}

TEST(MathSolvers, Cubic)
{
   const SolverCase cases[] = {
      {{1, -6, 11, -6}, {1, 2, 3}},
      {{1, 0, -3, 2}, {-2, 1}},   // double root at 1
      {{1, 0, 0, 0}, {0}},        // triple root
      {{1, 0, 0, -8}, {2}},       // one real root
      {{2, 0, 0, 16}, {-2}},
      {{0, 1, -3, 2}, {1, 2}},    // falls back to the quadratic
   };
   for (const SolverCase& c : cases)
      expectRoots(c, 1e-5f);
}

TEST(MathSolvers, Quartic)
{
   // The first case is (x^2 - 1)(x^2 - 4), which has only even powers.
   const SolverCase cases[] = {
      {{1, 0, -5, 0, 4}, {-2, -1, 1, 2}},
      {{1, -10, 35, -50, 24}, {1, 2, 3, 4}},
      {{1, 0, -25, 60, -36}, {-6, 1, 2, 3}},
      {{1, 0, -25, -60, -36}, {-3, -2, -1, 6}},
      {{1, -6, 11, -6, 0}, {0, 1, 2, 3}},
      {{1, 0, -5, 4, 0}, {-2.5615528f, 0, 1, 1.5615528f}},   // r = 0: the cubic's roots plus 0
      {{1, 0, 0, 0, 1}, {}},
      {{0, 1, -6, 11, -6}, {1, 2, 3}},      // falls back to the cubic
   };
   for (const SolverCase& c : cases)
      expectRoots(c, 1e-5f);
}

TEST(MathSolvers, CubeRootOfNegatives)
{
   // The sign must survive: -2 cubed is -8.
   EXPECT_FLOAT_EQ(-2.0f, mCbrt(-8.0f));
   EXPECT_FLOAT_EQ(3.0f, mCbrt(27.0f));
   EXPECT_EQ(0.0f, mCbrt(0.0f));
}

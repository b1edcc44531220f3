// The matrix routines reached through the m_ table against plain loops the
// compiler sees whole: products, inverses and point transforms over 1000
// matrices per iteration (10,000 iterations make 10 million of each). Also
// random draws against std::minstd_rand and the per-object cost of the tick
// list.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/iTickable.h"
#include "math/mMathFn.h"
#include "math/mQuat.h"
#include "math/mRandom.h"

namespace
{
const U32 BatchSize = 1000;
const int MathIterations = 10000;

struct Batch
{
   std::vector<MatrixF> a, b, out;
   std::vector<Point4F> points, results;

   Batch() : a(BatchSize), b(BatchSize), out(BatchSize, MatrixF(false)), points(BatchSize), results(BatchSize)
   {
      // The fixed seed gives the same matrices and points on every run, so timings from separate
      // runs, and of the table and plain versions, cover identical data.
      MRandomLCG rand(1);
      for (U32 i = 0; i < BatchSize; i++)
      {
         AngAxisF(Point3F(rand.randF() - 0.5f, rand.randF() - 0.5f, 1.0f) / 1.5f, rand.randF() * 6.0f)
            .setMatrix(&a[i]);
         a[i].setPosition(Point3F(rand.randF(), rand.randF(), rand.randF()));
         QuatF(rand.randF(), rand.randF(), rand.randF(), 1.0f).normalize().setMatrix(&b[i]);
         b[i].setPosition(Point3F(rand.randF(), rand.randF(), rand.randF()));
         // With w at 1 the translation column takes part in the transform: plainPoint4 adds m[3] *
         // 1 to the x result.
         points[i].set(rand.randF(), rand.randF(), rand.randF(), 1.0f);
      }
   }
};

Batch& batch()
{
   // Built on the first call and shared by the six matrix benchmarks. They write only to out and
   // results, so the inputs stay as the constructor left them, whatever order the benchmarks run
   // in.
   static Batch b;
   return b;
}

//------------------------------------------------------------------ plain versions

inline void plainMul(const F32* a, const F32* b, F32* out)
{
   // Row-major, element (r, c) at r * 4 + c. For example, out[6] (row 1, column 2) is a[4]*b[2] +
   // a[5]*b[6] + a[6]*b[10] + a[7]*b[14]. Results are stored while a and b are still being read,
   // so out must not overlap either.
   for (U32 r = 0; r < 4; r++)
      for (U32 c = 0; c < 4; c++)
      {
         F32 sum = 0.0f;
         for (U32 k = 0; k < 4; k++)
            sum += a[r * 4 + k] * b[k * 4 + c];
         out[r * 4 + c] = sum;
      }
}

// Inverts an affine matrix in place: the upper 3 x 3 block through its adjugate and determinant,
// then the translation as minus the inverted block times the old one. The bottom row is neither
// read nor written, so it has to be 0 0 0 1, and the determinant must not be zero.
inline void plainInverse(F32* m)
{
   F32 inv[9];
   for (U32 r = 0; r < 3; r++)
      for (U32 c = 0; c < 3; c++)
      {
         // Cofactor of element (c, r): the adjugate is the transposed cofactor matrix.
         U32 r0 = (c + 1) % 3, r1 = (c + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
         // Taking the indices cyclically builds the cofactor's sign in, so no separate plus or
         // minus pattern is needed. For r = 0, c = 1 they are rows 2, 0 and columns 1, 2, giving
         // m[9]*m[2] - m[10]*m[1].
         inv[r * 3 + c] = m[r0 * 4 + c0] * m[r1 * 4 + c1] - m[r0 * 4 + c1] * m[r1 * 4 + c0];
      }
   F32 det = 0.0f;
   // Expands along the first row: m[0]*inv[0] + m[1]*inv[3] + m[2]*inv[6]. This has to come before
   // the loop below, which overwrites m.
   for (U32 k = 0; k < 3; k++)
      det += m[k] * inv[k * 3];
   // Each output row needs all three old translation values, but the loop replaces m[3] after the
   // first row, hence the copy.
   F32 t[3] = {m[3], m[7], m[11]};
   for (U32 r = 0; r < 3; r++)
   {
      F32 sum = 0.0f;
      for (U32 c = 0; c < 3; c++)
      {
         m[r * 4 + c] = inv[r * 3 + c] / det;
         sum += m[r * 4 + c] * t[c];
      }
      // With an identity block and a translation of (5, 0, 0), sum is 5 for the first row and m[3]
      // becomes -5.
      m[r * 4 + 3] = -sum;
   }
}

inline void plainPoint4(const F32* m, const F32* p, F32* out)
{
   for (U32 r = 0; r < 4; r++)
   {
      F32 sum = 0.0f;
      for (U32 c = 0; c < 4; c++)
         sum += m[r * 4 + c] * p[c];
      out[r] = sum;
   }
}

//------------------------------------------------------------------ benchmarks

/// Runs op on every entry of the batch once per iteration.
template <class Op>
void runBatch(benchmark::State& state, Op op)
{
   // Fetched ahead of the timed loop, so building the batch is not measured.
   Batch& d = batch();
   for (auto _ : state)
   {
      for (U32 i = 0; i < BatchSize; i++)
         op(d, i);
      // Makes the compiler assume the stored results are read, so it cannot drop the writes of one
      // pass because the next repeats them.
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * BatchSize);
}

void BM_MatrixMultiply_Table(benchmark::State& state)
{
   runBatch(state, [](Batch& d, U32 i) { m_matF_x_matF(d.a[i], d.b[i], d.out[i]); });
}

void BM_MatrixMultiply_Plain(benchmark::State& state)
{
   runBatch(state, [](Batch& d, U32 i) { plainMul(d.a[i], d.b[i], d.out[i]); });
}

void BM_MatrixInverse_Table(benchmark::State& state)
{
   runBatch(state, [](Batch& d, U32 i) {
      // Both inverse routines work in place, so the input is copied first. Otherwise every second
      // pass would invert an inverse. The plain version makes the same copy, which leaves the
      // inversion as the only difference.
      d.out[i] = d.a[i];
      m_matF_inverse(d.out[i]);
   });
}

void BM_MatrixInverse_Plain(benchmark::State& state)
{
   runBatch(state, [](Batch& d, U32 i) {
      d.out[i] = d.a[i];
      plainInverse(d.out[i]);
   });
}

void BM_MatrixPoint4_Table(benchmark::State& state)
{
   runBatch(state, [](Batch& d, U32 i) { m_matF_x_point4F(d.a[i], &d.points[i].x, &d.results[i].x); });
}

void BM_MatrixPoint4_Plain(benchmark::State& state)
{
   runBatch(state, [](Batch& d, U32 i) { plainPoint4(d.a[i], &d.points[i].x, &d.results[i].x); });
}

BENCHMARK(BM_MatrixMultiply_Table)->Iterations(MathIterations);
BENCHMARK(BM_MatrixMultiply_Plain)->Iterations(MathIterations);
BENCHMARK(BM_MatrixInverse_Table)->Iterations(MathIterations);
BENCHMARK(BM_MatrixInverse_Plain)->Iterations(MathIterations);
BENCHMARK(BM_MatrixPoint4_Table)->Iterations(MathIterations);
BENCHMARK(BM_MatrixPoint4_Plain)->Iterations(MathIterations);

//------------------------------------------------------------------ random draws

void BM_RandomLCG(benchmark::State& state)
{
   MRandomLCG gen(1);
   for (auto _ : state)
      benchmark::DoNotOptimize(gen.randI());
}

void BM_RandomR250(benchmark::State& state)
{
   MRandomR250 gen(1);
   for (auto _ : state)
      benchmark::DoNotOptimize(gen.randI());
}

void BM_RandomStdMinstd(benchmark::State& state)
{
   // The standard generator multiplies its state by 48271 modulo 2^31 - 1, so from seed 1 the
   // first draw is 48271.
   std::minstd_rand gen(1);
   for (auto _ : state)
      benchmark::DoNotOptimize(gen());
}

BENCHMARK(BM_RandomLCG);
BENCHMARK(BM_RandomR250);
BENCHMARK(BM_RandomStdMinstd);

//------------------------------------------------------------------ ticks

class CountingTicker : public virtual ITickable
{
public:
   // The counter gives each tick a small write to do; the other two overrides are empty, leaving
   // mostly the cost of walking the list and calling through it.
   U32 mCount = 0;
   void processTick() override { mCount++; }
   void interpolateTick(F32) override {}
   void advanceTime(F32) override {}
};

void BM_TickList(benchmark::State& state)
{
   // Sized once and never grown, so the objects keep their addresses while ITickable reaches them
   // through the static call below.
   std::vector<CountingTicker> tickers((size_t)state.range(0));
   for (auto _ : state)
      ITickable::advanceTime(32u);   // one tick, one interpolation, one advance each
   // An item is one object in one pass: 10,000 objects over 1000 iterations make 10 million items.
   state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TickList)->Arg(10000)->Iterations(1000);
}

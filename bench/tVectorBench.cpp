// Vector::push_back (growth in steps of 16 elements) against std::vector.

#include <benchmark/benchmark.h>

#include <vector>

#include "core/tVector.h"

namespace
{
enum : S32
{
   // At four bytes an element, ten million pushes fill 40 MB, so the cost of growing and copying
   // dominates.
   PushCount = 10000000
};

void BM_VectorPushBack(benchmark::State& state)
{
   for (auto _ : state)
   {
      // Built and destroyed inside the timed loop, so each pass grows from nothing and also pays
      // for the final free.
      Vector<S32> v;
      for (S32 i = 0; i < PushCount; i++)
         v.push_back(i);
      benchmark::DoNotOptimize(v.address());
   }
   state.SetItemsProcessed(state.iterations() * PushCount);
}
BENCHMARK(BM_VectorPushBack)->Unit(benchmark::kMillisecond);

void BM_StdVectorPushBack(benchmark::State& state)
{
   for (auto _ : state)
   {
      std::vector<S32> v;
      for (S32 i = 0; i < PushCount; i++)
         v.push_back(i);
      benchmark::DoNotOptimize(v.data());
   }
   state.SetItemsProcessed(state.iterations() * PushCount);
}
BENCHMARK(BM_StdVectorPushBack)->Unit(benchmark::kMillisecond);
}

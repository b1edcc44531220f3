// The d layer's hot members against the C library they stand in for.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "benchNames.h"
#include "platform/platform.h"

namespace
{
// Pairs of names as the console compares them: mostly the same name in
// another case (a full walk), some differing early.
struct ComparePairs
{
   // Parallel lists: a[i] is compared with b[i], so both must grow together.
   std::vector<std::string> a, b;
   ComparePairs()
   {
      std::vector<std::string> names = BenchNames::makeNames(4096);
      // The fixed seed gives the same letter cases on every run.
      BenchNames::Lcg rng(99);
      for (U32 i = 0; i < names.size(); i++)
      {
         a.push_back(BenchNames::mixCase(names[i], rng));
         // Three of every four entries get the same name with its case mixed afresh; the rest get
         // the following name, so a[4] meets names[5].
         b.push_back(i % 4 ? BenchNames::mixCase(names[i], rng) : names[(i + 1) % names.size()]);
      }
   }
};

const ComparePairs& pairs()
{
   static const ComparePairs p;
   return p;
}

// Both functions are called through the same pointer type in the same loop, so call overhead
// weighs on them alike.
void runCompare(benchmark::State& state, int (*compare)(const char*, const char*))
{
   const ComparePairs& p = pairs();
   for (auto _ : state)
      for (size_t i = 0; i < p.a.size(); i++)
         benchmark::DoNotOptimize(compare(p.a[i].c_str(), p.b[i].c_str()));
   // Counts single comparisons, not passes over the list.
   state.SetItemsProcessed(state.iterations() * p.a.size());
}

void BM_dStricmp(benchmark::State& state)
{
   runCompare(state, dStricmp);
}
BENCHMARK(BM_dStricmp);

void BM_strcasecmp(benchmark::State& state)
{
   runCompare(state, strcasecmp);
}
BENCHMARK(BM_strcasecmp);

void BM_dSprintf(benchmark::State& state)
{
   char buffer[64];
   S32 i = 0;
   for (auto _ : state)
   {
      // The counter varies the text from call to call: 3 gives "object_3 1.5".
      benchmark::DoNotOptimize(dSprintf(buffer, sizeof(buffer), "%s_%d %g", "object", i, i * 0.5));
      i++;
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_dSprintf);

void BM_snprintf(benchmark::State& state)
{
   char buffer[64];
   // Starts from zero as in BM_dSprintf, so both format the same sequence of values.
   S32 i = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof(buffer), "%s_%d %g", "object", i, i * 0.5));
      i++;
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_snprintf);
}

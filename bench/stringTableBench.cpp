// Interning: the string table against std::unordered_set with case-folded keys.
// Each iteration interns 50,000 distinct names, then makes 950,000 more
// insert and lookup calls with random case variants of them.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "benchNames.h"
#include "core/stringTable.h"

namespace
{
enum : U32
{
   UniqueNames = 50000,
   TotalCalls = 1000000
};

// The call sequence both benchmarks replay. calls points into storage, so a copied Workload would
// still point at the strings of the original.
struct Workload
{
   std::vector<std::string> storage;   // every spelling the calls use
   std::vector<const char*> calls;     // first UniqueNames are the inserts

   Workload()
   {
      std::vector<std::string> names = BenchNames::makeNames(UniqueNames);
      BenchNames::Lcg rng(777);
      storage.reserve(TotalCalls);
      for (U32 i = 0; i < TotalCalls; i++)
      {
         // Takes each name once, in order, before any repeat: i = 49999 uses names[49999], and i =
         // 50000 is the first random pick.
         const std::string& base = i < UniqueNames ? names[i] : names[rng.next() % UniqueNames];
         storage.push_back(BenchNames::mixCase(base, rng));
      }
      // Pointers are taken only once storage is full, so no later growth can move the strings.
      for (const std::string& s : storage)
         calls.push_back(s.c_str());
   }
};

const Workload& workload()
{
   static const Workload w;
   return w;
}

void BM_StringTableInsertLookup(benchmark::State& state)
{
   const Workload& w = workload();
   // The rest of the program holds entries of this table, so it is set aside and put back after
   // the loop.
   _StringTable* saved = StringTable;
   for (auto _ : state)
   {
      // Clears the global so that create() does not find the saved table there; destroy() below
      // then ends only the temporary one.
      StringTable = nullptr;
      _StringTable::create();
      for (U32 i = 0; i < UniqueNames; i++)
         benchmark::DoNotOptimize(StringTable->insert(w.calls[i]));
      for (U32 i = UniqueNames; i < TotalCalls; i++)
      {
         // Odd calls insert and even ones look up, 475,000 of each. The names are already present,
         // so these inserts add nothing.
         if (i & 1)
            benchmark::DoNotOptimize(StringTable->insert(w.calls[i]));
         else
            benchmark::DoNotOptimize(StringTable->lookup(w.calls[i]));
      }
      _StringTable::destroy();
   }
   StringTable = saved;
   state.SetItemsProcessed(state.iterations() * TotalCalls);
}
BENCHMARK(BM_StringTableInsertLookup)->Unit(benchmark::kMillisecond);

// Folds ASCII letters only: 'G' is 71, and 71 - 65 + 97 gives 103, 'g'. Clearing instead of making
// a new string keeps the capacity.
void foldInto(std::string& key, const char* text)
{
   key.clear();
   for (const char* p = text; *p; p++)
      key += (*p >= 'A' && *p <= 'Z') ? (char)(*p - 'A' + 'a') : *p;
}

void BM_UnorderedSetFoldedInsertLookup(benchmark::State& state)
{
   const Workload& w = workload();
   std::string key;
   for (auto _ : state)
   {
      // Built and destroyed inside the timed loop, matching create() and destroy() in the other
      // benchmark.
      std::unordered_set<std::string> set;
      for (U32 i = 0; i < UniqueNames; i++)
      {
         foldInto(key, w.calls[i]);
         benchmark::DoNotOptimize(set.insert(key).first->c_str());
      }
      for (U32 i = UniqueNames; i < TotalCalls; i++)
      {
         foldInto(key, w.calls[i]);
         if (i & 1)
            benchmark::DoNotOptimize(set.insert(key).first->c_str());
         else
         {
            auto it = set.find(key);
            benchmark::DoNotOptimize(it == set.end() ? nullptr : it->c_str());
         }
      }
   }
   state.SetItemsProcessed(state.iterations() * TotalCalls);
}
BENCHMARK(BM_UnorderedSetFoldedInsertLookup)->Unit(benchmark::kMillisecond);
}

// Console hot paths: variable look-ups in a function's frame dictionary and
// in the global dictionary (as the interpreter makes them when it selects a
// variable) and function look-ups along a namespace chain, each against
// std::unordered_map keyed by the same interned pointers; and printing with the log file kept
// open plus the in-memory log.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "benchTemp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"

namespace
{
// Look-ups per iteration. It is large so that the cost of the loop's set-up vanishes beside them.
const U32 kLookups = 10000000;

void startConsole()
{
   ensureBenchSim();
}

// The format must hold one %u for the index; a doubled %% yields the literal percent sign, so
// "%%benchLocal%u" gives %benchLocal0, %benchLocal1 and so on. The names are interned because the
// tables are keyed by pointer, not by text.
std::vector<StringTableEntry> makeNames(const char* format, U32 count)
{
   std::vector<StringTableEntry> names;
   char buffer[64];
   for (U32 i = 0; i < count; i++)
   {
      dSprintf(buffer, sizeof(buffer), format, i);
      names.push_back(StringTable->insert(buffer));
   }
   return names;
}

/// A fixed pseudo-random visiting order, the same for both contenders.
std::vector<U32> makeOrder(U32 count)
{
   // The size is a power of two, so the timed loops can wrap around the order with i & 4095
   // instead of a division.
   std::vector<U32> order(4096);
   U32 x = 12345;
   for (U32& o : order)
   {
      x = x * 1664525u + 1013904223u;
      // Drops the low eight bits, the weakest of this generator, and reduces the rest to a valid
      // index. count must not be zero.
      o = (x >> 8) % count;
   }
   return order;
}

// ---------------------------------------------------------------- local variables
void BM_LocalLookup_FrameDictionary(benchmark::State& state)
{
   startConsole();
   U32 count = (U32)state.range(0);
   std::vector<StringTableEntry> names = makeNames("%%benchLocal%u", count);
   std::vector<U32> order = makeOrder(count);
   StringTableEntry fn = StringTable->insert("benchFunction");
   // The variables need a frame of their own to live in; popFrame below balances this once timing
   // is over.
   gEvalState.pushFrame(fn, nullptr, 1);
   for (StringTableEntry n : names)
   {
      // Creates the variable and leaves it selected as currentVariable, which the next line then
      // sets.
      gEvalState.setCurVarNameCreate(n, fn);
      gEvalState.currentVariable->setIntValue(1);
   }
   Dictionary& frame = gEvalState.getCurrentFrame();
   for (auto _ : state)
   {
      U32 sum = 0;
      // Every name in the order was created above, so the result is used without a null check.
      // Each value is 1, so the sum reaches 10,000,000, well inside U32.
      for (U32 i = 0; i < kLookups; i++)
         sum += frame.lookup(names[order[i & 4095]], fn)->ival;
      benchmark::DoNotOptimize(sum);
   }
   gEvalState.popFrame();
   state.SetItemsProcessed((int64_t)state.iterations() * kLookups);
}

void BM_LocalLookup_UnorderedMap(benchmark::State& state)
{
   startConsole();
   U32 count = (U32)state.range(0);
   std::vector<StringTableEntry> names = makeNames("%%benchLocal%u", count);
   std::vector<U32> order = makeOrder(count);
   // Sized in full before the map takes addresses into it; growing it later would leave those
   // pointers dangling. Using Dictionary::Entry makes both contenders load the same type of
   // record.
   std::vector<Dictionary::Entry> storage(count);
   std::unordered_map<StringTableEntry, Dictionary::Entry*> map;
   for (U32 i = 0; i < count; i++)
   {
      storage[i].ival = 1;
      map[names[i]] = &storage[i];
   }
   for (auto _ : state)
   {
      U32 sum = 0;
      for (U32 i = 0; i < kLookups; i++)
         sum += map.find(names[order[i & 4095]])->second->ival;
      benchmark::DoNotOptimize(sum);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kLookups);
}

// ---------------------------------------------------------------- global variables
void BM_GlobalLookup_Dictionary(benchmark::State& state)
{
   startConsole();
   U32 count = (U32)state.range(0);
   std::vector<StringTableEntry> names = makeNames("$benchGlobal%u", count);
   std::vector<U32> order = makeOrder(count);
   // Each variable gets the value 1, so the loop below sums to the same total as the local
   // benchmarks do.
   for (StringTableEntry n : names)
      gEvalState.globalVars.add(n, nullptr, true)->setIntValue(1);
   for (auto _ : state)
   {
      U32 sum = 0;
      for (U32 i = 0; i < kLookups; i++)
         sum += gEvalState.globalVars.lookup(names[order[i & 4095]], Dictionary::smGlobalScope)->ival;
      benchmark::DoNotOptimize(sum);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kLookups);
}

void BM_GlobalLookup_UnorderedMap(benchmark::State& state)
{
   // Runs the local version as it stands. The map hashes pointers, so the different spelling of
   // the names does not change the work.
   BM_LocalLookup_UnorderedMap(state);
}

// ---------------------------------------------------------------- functions on a namespace chain
const char* benchCallback(SimObject*, S32, const char**)
{
   // The benchmarks look this function up but do not call it, so its result does not matter.
   return "";
}

/// 200 functions spread over a chain of five class namespaces; the leaf.
Namespace* benchChain(const std::vector<StringTableEntry>& names)
{
   // The chain is built once and shared; names matters only on the first call, so callers must
   // pass the same list.
   static Namespace* leaf = nullptr;
   if (leaf)
      return leaf;
   Namespace* chain[5];
   char nsName[32];
   for (U32 level = 0; level < 5; level++)
   {
      dSprintf(nsName, sizeof(nsName), "BenchClass%u", level);
      chain[level] = Namespace::find(StringTable->insert(nsName));
      // Each level links to the one before it, making BenchClass4 the leaf and BenchClass0 the far
      // end of the chain.
      if (level)
         chain[level]->classLinkTo(chain[level - 1]);
   }
   // Deals the names out in turn, 40 to each of the five levels. Name 7 lands on level 7 % 5 = 2,
   // two links above the leaf.
   for (U32 i = 0; i < names.size(); i++)
      chain[i % 5]->addCommand(names[i], benchCallback, "", 0, 0);
   leaf = chain[4];
   return leaf;
}

void BM_FunctionLookup_NamespaceChain(benchmark::State& state)
{
   startConsole();
   std::vector<StringTableEntry> names = makeNames("benchMethod%u", 200);
   std::vector<U32> order = makeOrder(200);
   Namespace* leaf = benchChain(names);
   leaf->lookup(names[0]);   // builds the table once
   for (auto _ : state)
   {
      dsize_t sum = 0;
      // Reading mFunctionName makes each pass touch the entry found, not just obtain its address.
      for (U32 i = 0; i < kLookups; i++)
         sum += (dsize_t)leaf->lookup(names[order[i & 4095]])->mFunctionName;
      benchmark::DoNotOptimize(sum);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kLookups);
}

void BM_FunctionLookup_UnorderedMap(benchmark::State& state)
{
   startConsole();
   std::vector<StringTableEntry> names = makeNames("benchMethod%u", 200);
   std::vector<U32> order = makeOrder(200);
   std::unordered_map<StringTableEntry, Namespace::Entry*> map;
   Namespace* ns = benchChain(names);
   // The map stores the very entries the namespace returns, so both contenders end at the same
   // memory.
   for (StringTableEntry n : names)
      map[n] = ns->lookup(n);
   for (auto _ : state)
   {
      dsize_t sum = 0;
      for (U32 i = 0; i < kLookups; i++)
         sum += (dsize_t)map.find(names[order[i & 4095]])->second->mFunctionName;
      benchmark::DoNotOptimize(sum);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kLookups);
}

/// Rebuilding the leaf's table after a change anywhere.
void BM_FunctionLookup_RebuildAfterAddFunction(benchmark::State& state)
{
   startConsole();
   Namespace* leaf = benchChain(makeNames("benchMethod%u", 200));
   StringTableEntry probe = StringTable->insert("benchMethod7");
   StringTableEntry added = StringTable->insert("benchAdded");
   for (auto _ : state)
   {
      // The change is made in the global namespace, not on the chain itself, and the look-up right
      // after it pays for the rebuild. Both are timed.
      Namespace::global()->addCommand(added, benchCallback, "", 0, 0);
      benchmark::DoNotOptimize(leaf->lookup(probe));
   }
}

// ---------------------------------------------------------------- printing
void BM_PrintWithLogFileAndMemoryLog(benchmark::State& state)
{
   startConsole();
   const std::string path = BenchTemp::makeFile("console.log");
   // An empty path means no file could be made. Leaving here comes before the log settings are
   // touched, so there is nothing to restore.
   if (path.empty())
   {
      state.SkipWithError("no temporary directory");
      return;
   }
   Con::setLogFileName(path.c_str());
   for (auto _ : state)
   {
      // Emptied at the start of each iteration, so the in-memory log holds one iteration's 100,000
      // lines at most from this loop.
      Con::clearLog();
      Con::setLogMode(2);
      for (U32 i = 0; i < 100000; i++)
         Con::printf("echo line %u of the benchmark", i);
      // Switching the mode back is inside the timed loop, so its cost counts towards the printing.
      Con::setLogMode(0);
   }
   Con::setLogFileName(nullptr);
   Con::clearLog();
   state.SetItemsProcessed((int64_t)state.iterations() * 100000);
}
}

// 16 stands for an ordinary function and 1000 for a crowded one. Three fixed iterations already
// make 30 million look-ups.
BENCHMARK(BM_LocalLookup_FrameDictionary)->Arg(16)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalLookup_UnorderedMap)->Arg(16)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalLookup_Dictionary)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalLookup_UnorderedMap)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionLookup_NamespaceChain)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FunctionLookup_UnorderedMap)->Iterations(3)->Unit(benchmark::kMillisecond);
// One rebuild is short, so the library is left to choose the number of iterations.
BENCHMARK(BM_FunctionLookup_RebuildAfterAddFunction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintWithLogFileAndMemoryLog)->Iterations(3)->Unit(benchmark::kMillisecond);

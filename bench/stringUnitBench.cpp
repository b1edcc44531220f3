// Word lists: a loop of getWord(%list, %i) over every word of a 1,000-word
// text, the way scripts walk lists of object ids. Each call scans from the
// start of the text, so the loop is quadratic in the list length; measured
// through the console call (argument checks and the return buffer included)
// and through StringUnit alone, and word counting for comparison.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <string>

#include "console/console.h"
#include "console/stringUnit.h"

namespace
{
void startConsole()
{
   ensureBenchSim();
}

/// words words of 3 to 6 digits, as lists of object ids look.
std::string makeWordList(U32 words)
{
   std::string text;
   U32 state = 12345;
   for (U32 i = 0; i < words; i++)
   {
      state = state * 1664525u + 1013904223u;
      if (i)
         text += ' ';
      text += std::to_string(100 + (state >> 8) % 900000);
   }
   return text;
}

void BM_GetWordLoopConsole(benchmark::State& state)
{
   startConsole();
   const U32 words = (U32)state.range(0);
   std::string text = makeWordList(words);
   std::vector<std::string> indices;
   for (U32 i = 0; i < words; i++)
      indices.push_back(std::to_string(i));
   const char* argv[3] = {"getWord", text.c_str(), nullptr};
   for (auto _ : state)
   {
      U32 total = 0;
      for (U32 i = 0; i < words; i++)
      {
         argv[2] = indices[i].c_str();
         total += dStrlen(Con::execute(3, argv));
      }
      benchmark::DoNotOptimize(total);
   }
   state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_GetWordLoopConsole)->Arg(1000)->Arg(2000);

void BM_GetWordLoopStringUnit(benchmark::State& state)
{
   const U32 words = (U32)state.range(0);
   std::string text = makeWordList(words);
   for (auto _ : state)
   {
      U32 total = 0;
      for (U32 i = 0; i < words; i++)
      {
         StringUnit::Span span;
         StringUnit::findUnit(text.c_str(), i, StringUnit::WordDelimiters, span);
         total += span.length;
      }
      benchmark::DoNotOptimize(total);
   }
   state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_GetWordLoopStringUnit)->Arg(1000)->Arg(2000);

void BM_GetWordCount(benchmark::State& state)
{
   std::string text = makeWordList(1000);
   for (auto _ : state)
      benchmark::DoNotOptimize(StringUnit::getUnitCount(text.c_str(), StringUnit::WordDelimiters));
   state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_GetWordCount);
}

// Script compiler throughput: compiling a generated 50,000-line script, and
// loading the same code from its compiled file image (which must be much
// faster than compiling).

#include <benchmark/benchmark.h>

#include <string>

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/stringTable.h"

namespace
{
// Both the length of the generated script and the factor in the lines/s counters. Keep it a
// multiple of 20, the lines added per round, or the two drift apart.
const int kLines = 50000;

void dropLine(ConsoleLogEntry::Level, const char*)
{
}

void setup()
{
   // The guard keeps the parser and the consumer from being registered again by each benchmark
   // that calls this.
   static bool done = false;
   if (!done)
   {
      Compiler::registerScriptParser();
      Con::addConsumer(dropLine);
      done = true;
   }
}

// A script of about kLines lines mixing the usual shapes: functions,
// branches, loops, string building, fields and object creation.
const std::string& script()
{
   static std::string text;
   if (!text.empty())
      return text;
   int line = 0;
   // Each round adds 20 lines, so 50,000 lines take 2,500 rounds, with f running from 0 to 2499.
   for (int f = 0; line < kLines; f++)
   {
      // The number goes into function, variable and object names, so the compiler meets new
      // identifiers throughout instead of one function repeated.
      std::string n = std::to_string(f);
      text += "function Game::update" + n + "(%this, %dt, %count)\n{\n";
      text += "   %total = %this.score + %dt * 2.5 - " + n + ";\n";
      text += "   for (%i = 0; %i < %count; %i++)\n   {\n";
      text += "      if (%i % 3 == 0 && %total > 10)\n         %total += %i;\n";
      text += "      else\n         %name = \"item\" @ %i SPC %this.getName() TAB $pref::level" + n + ";\n";
      text += "   }\n";
      text += "   switch (%count)\n   {\n      case 1 or 2:\n         echo(\"few\");\n      default:\n"
              "         %this.list[%count, " + n + "] = %total;\n   }\n";
      text += "   return %total;\n}\n";
      text += "$Game::value" + n + " = new ScriptObject(Obj" + n + ") { x = " + n + "; y = \"" + n + "\"; };\n";
      // Must match the number of newlines appended above, counted over all the pieces of one
      // round.
      line += 20;
   }
   return text;
}

void BM_CompileToFileImage(benchmark::State& state)
{
   setup();
   const std::string& text = script();
   for (auto _ : state)
   {
      // A new image and block for each iteration, so no output piles up; their destruction is
      // timed too.
      Compiler::CompiledFileBuffer image;
      CodeBlock block;
      bool ok = block.compileToStream(image, "bench.cs", text.c_str());
      benchmark::DoNotOptimize(ok);
   }
   // kIsRate divides the total by the elapsed time: 10 iterations in 2 seconds give 500,000 / 2 =
   // 250,000 lines/s.
   state.counters["lines/s"] = benchmark::Counter((double)state.iterations() * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileToFileImage)->Unit(benchmark::kMillisecond);

void BM_CompileToRun(benchmark::State& state)
{
   setup();
   const std::string& text = script();
   for (auto _ : state)
   {
      CodeBlock* block = new CodeBlock;
      bool ok = block->compileForExec(nullptr, text.c_str());
      benchmark::DoNotOptimize(ok);
      // Freeing the block is inside the timed loop, so the figure covers its whole life.
      delete block;
   }
   state.counters["lines/s"] = benchmark::Counter((double)state.iterations() * kLines, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileToRun)->Unit(benchmark::kMillisecond);

void BM_LoadCompiledFile(benchmark::State& state)
{
   setup();
   Compiler::CompiledFileBuffer image;
   {
      // The inner scope destroys the compiling block before timing starts; only the image is
      // carried into the loop.
      CodeBlock block;
      block.compileToStream(image, "bench.cs", script().c_str());
   }
   // Interned once up front, so the loop does not time the string table.
   StringTableEntry name = StringTable->insert("bench.cs");
   for (auto _ : state)
   {
      CodeBlock* block = new CodeBlock;
      bool ok = block->read(name, image.getBuffer(), image.getSize());
      benchmark::DoNotOptimize(ok);
      delete block;
   }
   state.counters["lines/s"] = benchmark::Counter((double)state.iterations() * kLines, benchmark::Counter::kIsRate);
   state.counters["bytes"] = (double)image.getSize();
}
BENCHMARK(BM_LoadCompiledFile)->Unit(benchmark::kMillisecond);
}

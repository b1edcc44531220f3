// exec of an unchanged script of about 100 KB that has its compiled file
// beside it: what every start of a game pays for each of its scripts once
// they are compiled (finding the compiled file current, reading it and
// running its top-level code); and, for scale, exec of the same script
// edited each time, which compiles it first.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "benchTemp.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utime.h>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

namespace
{
const size_t kScriptBytes = 100 * 1024;

// Function declarations and a few global assignments, as a game's script
// files mostly are: running the top level declares the functions again.
std::string scriptText()
{
   std::string text;
   for (int f = 0; text.size() < kScriptBytes; f++)
   {
      std::string n = std::to_string(f);
      text += "function BenchExec::update" + n + "(%this, %dt, %count)\n{\n";
      text += "   %total = %this.score + %dt * 2.5 - " + n + ";\n";
      text += "   for (%i = 0; %i < %count; %i++)\n   {\n";
      text += "      if (%i % 3 == 0 && %total > 10)\n         %total += %i;\n";
      text += "      else\n         %name = \"item\" @ %i SPC %this.getName() TAB $pref::level" + n + ";\n";
      text += "   }\n   return %total;\n}\n";
      text += "$BenchExec::value" + n + " = " + n + " * 2;\n";
   }
   return text;
}

void quiet(ConsoleLogEntry::Level, const char*)
{
}

/// The script's full path, in an application directory of its own.
std::string writeScript()
{
   std::string dir = BenchTemp::makeDir("exec");
   char real[PATH_MAX];
   if (dir.empty() || !::realpath(dir.c_str(), real))
      return std::string();
   Platform::setMainDotCsDir(StringTable->insert(real, true));
   std::string path = std::string(real) + "/bench.cs";
   std::string text = scriptText();
   FILE* f = std::fopen(path.c_str(), "wb");
   if (!f)
      return std::string();
   bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
   ok = std::fclose(f) == 0 && ok;
   // Saved an hour ago, as a game's scripts are when it starts.
   struct utimbuf times = {std::time(nullptr) - 3600, std::time(nullptr) - 3600};
   ok = ok && ::utime(path.c_str(), &times) == 0;
   return ok ? path : std::string();
}

/// Writes the script and quiets the console, compiled files allowed; the
/// empty path (the benchmark skipped) when the script cannot be written.
std::string beginExec(benchmark::State& state)
{
   ensureBenchSim();
   std::string path = writeScript();
   if (path.empty())
   {
      state.SkipWithError("cannot write the script");
      return path;
   }
   Con::addConsumer(quiet);
   Con::setVariable("$Scripts::ignoreDSOs", "");
   return path;
}

void endExec(StringTableEntry savedMainDir)
{
   Con::removeConsumer(quiet);
   Platform::setMainDotCsDir(savedMainDir);
}

void BM_ExecUnchangedScriptWithItsCompiledFile(benchmark::State& state)
{
   const StringTableEntry savedMainDir = Platform::getMainDotCsDir();
   const std::string path = beginExec(state);
   if (path.empty())
      return;
   // The first exec compiles the script and writes its compiled file.
   bool ok = Con::executef(2, "exec", path.c_str())[0] == '1';
   for (auto _ : state)
   {
      bool ran = Con::executef(2, "exec", path.c_str())[0] == '1';
      benchmark::DoNotOptimize(ran);
      ok = ok && ran;
   }
   endExec(savedMainDir);
   if (!ok || !Platform::isFile((path + ".dso").c_str()))
      state.SkipWithError("exec failed");
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)Platform::getFileSize(path.c_str()));
}
BENCHMARK(BM_ExecUnchangedScriptWithItsCompiledFile)->Unit(benchmark::kMicrosecond);

// The same script edited before every exec (a comment at its end changes),
// so each exec compiles it and writes its compiled file first.
void BM_ExecEditedScript(benchmark::State& state)
{
   const StringTableEntry savedMainDir = Platform::getMainDotCsDir();
   const std::string path = beginExec(state);
   if (path.empty())
      return;
   const std::string text = scriptText();
   bool ok = true;
   U32 edit = 0;
   for (auto _ : state)
   {
      state.PauseTiming();
      std::string edited = text + "// edit " + std::to_string(edit++) + "\n";
      FILE* f = std::fopen(path.c_str(), "wb");
      ok = ok && f && std::fwrite(edited.data(), 1, edited.size(), f) == edited.size();
      if (f)
         std::fclose(f);
      state.ResumeTiming();
      bool ran = Con::executef(2, "exec", path.c_str())[0] == '1';
      benchmark::DoNotOptimize(ran);
      ok = ok && ran;
   }
   endExec(savedMainDir);
   if (!ok)
      state.SkipWithError("exec failed");
}
BENCHMARK(BM_ExecEditedScript)->Unit(benchmark::kMicrosecond);
}

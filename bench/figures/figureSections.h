#ifndef _KORVANE_BENCH_FIGURESECTIONS_H_
#define _KORVANE_BENCH_FIGURESECTIONS_H_

// What the figure programs share: the engine pieces a scene needs, set up
// for the program's life, and the run of the sections named on the command
// line.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../benchSim.h"
#include "../benchTemp.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/platform.h"

struct FigureSection
{
   const char* name;
   void (*run)();
};

/// The engine pieces the scenes of a figure program use, for its life.
class FigureEnvironment
{
public:
   FigureEnvironment()
   {
      dForceCNumericLocale();
      FrameAllocator::init();
      _StringTable::create();
      ensureBenchSim();
   }
   ~FigureEnvironment()
   {
      BenchTemp::removeAll();
      _StringTable::destroy();
      FrameAllocator::destroy();
   }
   FigureEnvironment(const FigureEnvironment&) = delete;
   FigureEnvironment& operator=(const FigureEnvironment&) = delete;
};

/// Runs the sections named (every one when none is), each headed
/// "== name" and, when timed, ended with the wall-clock time it took. A name
/// that is no section is told on standard error and nothing runs: 1, else 0.
template <size_t N>
int runFigureSections(const char* program, const FigureSection (&sections)[N], const std::vector<const char*>& names,
                      bool timed)
{
   int status = 0;
   for (const char* name : names)
   {
      bool known = false;
      for (const FigureSection& s : sections)
         known = known || std::strcmp(name, s.name) == 0;
      if (known)
         continue;
      std::string list;
      for (const FigureSection& s : sections)
         list += (list.empty() ? "" : ", ") + std::string(s.name);
      std::fprintf(stderr, "%s: no section '%s' (%s)\n", program, name, list.c_str());
      status = 1;
   }
   if (status != 0)
      return status;
   for (const FigureSection& s : sections)
   {
      bool wanted = names.empty();
      for (const char* name : names)
         wanted = wanted || std::strcmp(name, s.name) == 0;
      if (!wanted)
         continue;
      std::printf("== %s\n", s.name);
      std::fflush(stdout);
      const auto start = std::chrono::steady_clock::now();
      s.run();
      if (timed)
         std::printf("(%s: %.1f s)\n", s.name,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      std::fflush(stdout);
   }
   return 0;
}

#endif

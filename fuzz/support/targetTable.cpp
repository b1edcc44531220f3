// Every fuzz target in one program for the sanitizer test build, so the
// engine is linked once for all of them: each target is compiled with its
// entry points renamed (the build writes fuzzrun-targets/NAME.cpp, which
// includes fuzz/NAME.cpp), and the mutation driver calls the entry points
// below, which pass each call to one target. The program is called through
// a link named after the target, `fuzzrun_NAME`, and takes its target from
// that name, as a multi-call program does: the driver's commands for running
// an input again then name the same link.
//
// A target sets up the engine's global state for itself (the console, the
// object system, the working folder), so one process runs one target.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define KORVANE_FUZZ_TARGET(name)                                                                  \
   extern "C" int korvaneFuzz_##name##_testOneInput(const uint8_t* data, size_t size);             \
   extern "C" __attribute__((weak)) int korvaneFuzz_##name##_initialize(int* argc, char*** argv);
#include "fuzzrunTargets.inc"
#undef KORVANE_FUZZ_TARGET

namespace
{
struct Target
{
   const char* name;
   int (*testOneInput)(const uint8_t* data, size_t size);
   /// Null for a target without an initialisation of its own.
   int (*initialize)(int* argc, char*** argv);
};

const Target Targets[] = {
#define KORVANE_FUZZ_TARGET(name) {#name, korvaneFuzz_##name##_testOneInput, korvaneFuzz_##name##_initialize},
#include "fuzzrunTargets.inc"
#undef KORVANE_FUZZ_TARGET
};

const Target* gTarget = nullptr;

const char* const Prefix = "fuzzrun_";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
   const char* program = (*argv)[0];
   const char* base = std::strrchr(program, '/');
   base = base ? base + 1 : program;
   if (!std::strncmp(base, Prefix, std::strlen(Prefix)))
      for (const Target& target : Targets)
         if (!std::strcmp(base + std::strlen(Prefix), target.name))
            gTarget = &target;
   if (!gTarget)
   {
      std::fprintf(stderr, "fuzzrun: %s names no fuzz target; run it through the link fuzzrun_NAME, NAME one of:\n",
                   base);
      for (const Target& target : Targets)
         std::fprintf(stderr, "  %s\n", target.name);
      std::exit(2);
   }
   return gTarget->initialize ? gTarget->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   return gTarget->testOneInput(data, size);
}

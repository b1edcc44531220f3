// Linked into every fuzz target: LeakSanitizer's default suppressions are
// those of the test runs (scripts/lsan.supp, copied in when the build is
// configured), so a target run by hand reports the engine's leaks only, not
// the allocations the system's graphics and font libraries keep for good.

extern "C" const char* __lsan_default_suppressions()
{
   return
#include "lsanSuppressions.inc"
      ;
}

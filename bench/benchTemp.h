#ifndef _KORVANE_BENCH_BENCHTEMP_H_
#define _KORVANE_BENCH_BENCHTEMP_H_

// Scratch space for benchmarks: one directory per run in the system's
// temporary directory ($TMPDIR, else /tmp), removed with everything in it
// when the run ends.

#include <string>

namespace BenchTemp
{
/// The run's directory, made the first time it is asked for ("" when it
/// cannot be made).
const std::string& runDir();
/// A new, empty directory inside the run's directory; its name starts with
/// `name`.
std::string makeDir(const char* name);
/// A path for a file of that name inside a new directory of its own.
std::string makeFile(const char* name);
/// Removes the run's directory (at exit; the runner calls it too).
void removeAll();
}

#endif

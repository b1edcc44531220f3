#ifndef _KORVANE_BENCH_BENCHSIM_H_
#define _KORVANE_BENCH_BENCHSIM_H_

// The engine every benchmark shares: the console, the resource manager and
// the object system, started as the program starts them. The runner starts
// them before the first benchmark, so a benchmark run alone, with others or
// interleaved with them finds the same engine; one that needs them calls
// this as well (it brings back whatever a benchmark shut down).

void ensureBenchSim();

#endif

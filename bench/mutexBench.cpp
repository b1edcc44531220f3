// Uncontended lock/unlock of the engine's recursive Mutex against
// std::recursive_mutex.

#include <benchmark/benchmark.h>

#include <mutex>

#include "platform/platformMutex.h"

namespace
{
// Times one lock and its matching unlock per pass on a single thread; each mutex is built before
// its loop, so construction is not counted.
void BM_MutexLockUnlock(benchmark::State& state)
{
   Mutex mutex;
   for (auto _ : state)
   {
      mutex.lock();
      mutex.unlock();
   }
}
BENCHMARK(BM_MutexLockUnlock);

void BM_MutexHandle(benchmark::State& state)
{
   Mutex mutex;
   for (auto _ : state)
   {
      // Built anew on each pass, so the handle's construction and destruction are part of the
      // figure.
      MutexHandle handle;
      handle.lock(&mutex);
      benchmark::DoNotOptimize(handle);
   }
}
BENCHMARK(BM_MutexHandle);

void BM_StdRecursiveMutexLockUnlock(benchmark::State& state)
{
   std::recursive_mutex mutex;
   for (auto _ : state)
   {
      mutex.lock();
      mutex.unlock();
   }
}
BENCHMARK(BM_StdRecursiveMutexLockUnlock);
}

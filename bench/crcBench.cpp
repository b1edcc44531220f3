// CRC-32 throughput of calculateCRC against zlib's crc32 over the same bytes.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "core/crc.h"

namespace
{
// Holds one buffer at a time. Asking for another size refills it from the same seed, which also
// changes what earlier references see, so finish with one size before requesting the next.
const std::vector<U8>& benchData(size_t size)
{
   static std::vector<U8> data;
   if (data.size() != size)
   {
      data.resize(size);
      U32 x = 0x12345678;
      for (auto& b : data)
      {
         x = x * 1664525 + 1013904223;
         b = (U8)(x >> 24);
      }
   }
   return data;
}

void BM_calculateCRC(benchmark::State& state)
{
   const auto& data = benchData((size_t)state.range(0));
   for (auto _ : state)
      benchmark::DoNotOptimize(calculateCRC(data.data(), (S32)data.size(), InitialCRC));
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}

void BM_zlibCrc32(benchmark::State& state)
{
   const auto& data = benchData((size_t)state.range(0));
   for (auto _ : state)
      benchmark::DoNotOptimize(crc32(0L, data.data(), (uInt)data.size()));
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
}

// 4096 bytes fit in a first-level cache; 64 << 20 = 67,108,864 bytes mostly measure memory, and
// still fit the S32 length.
BENCHMARK(BM_calculateCRC)->Arg(4096)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zlibCrc32)->Arg(4096)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);

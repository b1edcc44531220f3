// Fuzz target: the graph field's "2DGF" reader. Any byte string must be
// refused or read into a graph that evaluates at any time (inside, outside,
// at the signed zeros and at huge values) and saves and reads back, without
// a crash, a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "K2D/k2dGraphField.h"
#include "K2D/k2dMemoryStream.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   k2dGraphField graph;
   const bool loaded = graph.loadStream(stream, nullptr, nullptr, false);

   // A partial load still leaves a graph that evaluates.
   const F32 times[] = {0.0f, -0.0f, 0.5f, 1.0f, 7.25f, -3.0f, 999.0f, 1e30f, -1e30f,
                        std::numeric_limits<F32>::infinity(), std::numeric_limits<F32>::quiet_NaN()};
   volatile F32 sink = 0.0f;
   for (F32 t : times)
      sink = sink + graph.getGraphValue(t);
   if (!loaded)
      return 0;

   k2dMemoryStream writer;
   if (!graph.saveStream(writer, 2, 0))
      __builtin_trap();
   writer.rewind();
   k2dGraphField again;
   if (!again.loadStream(writer, nullptr, nullptr, false))
      __builtin_trap();
   if (again.getDataKeyCount() != graph.getDataKeyCount())
      __builtin_trap();
   return 0;
}

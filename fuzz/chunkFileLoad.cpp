// Fuzz target: loading chunk files. Any byte string must load or be refused
// with an error, never crash, hang, leak or grow memory from one input to
// the next: each loaded tree is deleted again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/chunkFile.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   SimChunk::initChunkMappings();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   ChunkFile file;
   if (file.load(stream))
   {
      if (SimChunk* root = file.getRoot())
         root->deleteObject();
   }
   // The console keeps every line in its in-memory log; the errors of
   // damaged files would otherwise pile up there.
   Con::clearLog();
   return 0;
}

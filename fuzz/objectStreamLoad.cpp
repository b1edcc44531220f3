// Fuzz target: loading object streams. Any byte string must load or be
// refused with an error, never crash, hang, or allocate for counts its bytes
// cannot hold. Every object an input left registered (a loaded object, or
// members kept after a damaged set) is deleted after it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/simBase.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   const U32 firstId = Sim::gNextObjectId;
   Sim::loadObjectStream(&stream);

   // Deleting a group takes its members along, so each id is looked up anew.
   for (U32 id = Sim::gNextObjectId; id-- > firstId;)
      if (SimObject* obj = Sim::findObject(id))
         obj->deleteObject();
   Con::clearLog();
   return 0;
}

// Fuzz target: the physics body's "2DPM" reader. Any byte string must be
// refused (leaving the body as it was) or read into a body that saves and
// loads again, without a crash, a hang, a leak or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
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
   k2dPhysics body;
   body.initialise(nullptr, nullptr);
   if (!body.loadStream(stream, nullptr, nullptr, false))
      return 0;

   // What was read must survive a round trip through the writer.
   std::vector<U8> out(4096);
   MemStream writer((U32)out.size(), out.data());
   if (!body.saveStream(writer, 2, 0))
      __builtin_trap();
   MemStream reader(writer.getPosition(), out.data(), true, false);
   k2dPhysics again;
   again.initialise(nullptr, nullptr);
   if (!again.loadStream(reader, nullptr, nullptr, false))
      __builtin_trap();

   // A few ticks over whatever the stream held.
   for (int i = 0; i < 4; i++)
   {
      body.updateNetVelocity(0.032f);
      body.dampGrossVelocity(0.032f);
      body.updateSpatials(0.032f);
      body.updateTickPosition();
      body.updateTickRotation();
      body.interpolateTickRotation(0.5f);
   }
   return 0;
}

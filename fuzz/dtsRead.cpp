// Fuzz target: the ".dts" shape reader of versions 19 to 24, material list
// included, then the shape's initialisation. Any byte string must be refused
// with "Error: bad shape file." (or the version message) or read into a
// shape whose tables hold together, without a crash, a hang, a leak or a
// sanitizer report.

#include "core/memStream.h"
#include "fuzzSupport.h"
#include "ts/tsShape.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   MemStream stream((U32)size, const_cast<uint8_t*>(data), true, false);
   TSShape* shape = (TSShape*)constructTSShape(stream);
   if (shape)
   {
      // Walk what the scene object reads.
      for (U32 i = 0; i < shape->sequences.size(); i++)
         (void)shape->getName(shape->sequences[i].nameIndex);
      for (S32 i = 0; i < shape->details.count; i++)
         (void)shape->details[i].polyCount;
      delete shape;
   }
   return 0;
}

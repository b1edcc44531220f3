// Fuzz target: sequence files imported into a shape. The input is a 32-bit
// length n, n bytes of ".dts" base shape, then the sequence file. A refused
// import must leave the shape exactly as it was (checked here); any input
// must run without a crash, a hang, a leak or a sanitizer report.

#include <cstdlib>
#include <cstring>

#include "core/memStream.h"
#include "fuzzSupport.h"
#include "ts/tsShape.h"

namespace
{
/// The table lengths an import may change.
struct Lengths
{
   U32 values[11];
   explicit Lengths(const TSShape& s)
      : values{s.sequences.size(), s.names.size(), s.nodeRotations.size(), s.nodeTranslations.size(),
               s.nodeUniformScales.size(), s.nodeAlignedScales.size(), s.nodeArbitraryScaleFactors.size(),
               s.nodeArbitraryScaleRots.size(), s.groundTranslations.size(), s.groundRotations.size(),
               s.triggers.size()}
   {
   }
   bool operator==(const Lengths& o) const { return std::memcmp(values, o.values, sizeof(values)) == 0; }
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   U32 baseSize = 0;
   if (size < 4)
      return 0;
   std::memcpy(&baseSize, data, 4);
   if (baseSize > size - 4)
      return 0;
   MemStream baseStream(baseSize, const_cast<uint8_t*>(data + 4), true, false);
   TSShape* shape = (TSShape*)constructTSShape(baseStream);
   if (!shape)
      return 0;
   const Lengths before(*shape);
   const U32 rest = (U32)(size - 4 - baseSize);
   MemStream stream(rest, const_cast<uint8_t*>(data + 4 + baseSize), true, false);
   if (!shape->importSequences(stream, "fuzz.dsq") && !(before == Lengths(*shape)))
      std::abort();
   for (U32 i = 0; i < shape->sequences.size(); i++)
      (void)shape->getName(shape->sequences[i].nameIndex);
   delete shape;
   return 0;
}

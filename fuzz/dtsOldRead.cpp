// Fuzz target: the conversion of ".dts" shape files of version 18 and older
// (the version byte of every input is folded into 0..18), then the assembler
// and the shape's initialisation. Any byte string must be refused with
// "Error: bad shape file." or read into a shape whose tables hold together,
// without a crash, a hang, a leak or a sanitizer report.

#include <vector>

#include "core/memStream.h"
#include "fuzzSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> bytes(data, data + size);
   if (!bytes.empty())
      bytes[0] = (uint8_t)(bytes[0] % 19);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   TSShape* shape = (TSShape*)constructTSShape(stream);
   if (shape)
   {
      // Walk what the instance and the scene object read.
      for (U32 i = 0; i < shape->sequences.size(); i++)
         (void)shape->getName(shape->sequences[i].nameIndex);
      for (S32 i = 0; i < shape->details.count; i++)
         (void)shape->details[i].polyCount;
      for (S32 i = 0; i < shape->meshes.count; i++)
         if (const TSMesh* mesh = shape->meshes[i])
            for (S32 p = 0; p < mesh->primitives.count; p++)
               (void)shape->materialList->getFlags(mesh->primitives[p].matIndex & TSDrawPrimitive::MaterialMask);
      delete shape;
   }
   return 0;
}

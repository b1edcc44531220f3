// Fuzz target: the vector shape's "2DSV" reader, as a copy-file load reads
// it. The input follows a valid "2DSO" block written at start-up; any byte
// string must be refused or read into a shape whose polygon text stays in
// its buffer and whose stream reads back, with memory bounded by what the
// input holds (a crafted point count allocates nothing).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "K2D/k2dShapeVector.h"
#include "sceneObjectFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::startSceneObjectReader();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   fuzzSupport::SceneWith<k2dShapeVector> made;
   if (!made.scene)
      return 0;
   SimObjectPtr<k2dSceneGraph>& scenePtr = made.scene;
   k2dShapeVector* shape = made.object;

   std::vector<U8> bytes = fuzzSupport::afterSceneObjectBlock(data, size);
   MemStream stream((U32)bytes.size(), bytes.data(), true, false);
   k2dSceneObject::tSerialiseList none;
   if (shape->loadStream(stream, scenePtr, none, true))
   {
      // Points outside the unit square are cut at the buffer's end.
      const std::string text = shape->getPoly();
      if (text.size() > 18 * shape->getPolyBasis().size())
         std::abort();
      k2dMemoryStream out;
      if (!shape->saveStream(out, scenePtr->getNextSerialiseID(), 2))
         std::abort();
      out.rewind();
      k2dShapeVector* again = new k2dShapeVector;
      if (!again->registerObject())
         std::abort();
      scenePtr->addToScene(again, false);
      if (!again->loadStream(out, scenePtr, none, true) ||
          again->getPolyBasis().size() != shape->getPolyBasis().size())
         std::abort();
   }
   scenePtr->deleteObject();
   return 0;
}

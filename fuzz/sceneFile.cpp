// Fuzz target: the scene graph's "2DSG" reader. Any byte string must be
// refused or read into a scene that ticks and writes a stream that reads
// back into another scene, without a crash, a hang, a leak or a sanitizer
// report. The object count is never trusted for a reservation.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraph.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::initWithObjects();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   k2dSceneGraph* scene = new k2dSceneGraph;
   if (!scene->registerObject())
   {
      delete scene;
      return 0;
   }
   SimObjectPtr<k2dSceneGraph> alive(scene);
   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   if (scene->loadStream(stream, objects) && alive)
   {
      scene->processTick();
      k2dMemoryStream out;
      if (!scene->saveStream(out, scene->getNextSerialiseID(), 1))
         std::abort();
      out.rewind();
      k2dSceneGraph* other = new k2dSceneGraph;
      if (!other->registerObject())
         std::abort();
      k2dSceneObject::tSerialiseList again;
      if (!other->loadStream(out, again))
         std::abort();
      other->deleteObject();
   }
   if (alive)
      scene->deleteObject();
   return 0;
}

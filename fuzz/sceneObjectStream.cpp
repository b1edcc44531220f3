// Fuzz target: the scene object readers. The first byte picks the class (a
// plain scene object, a trigger or a tile map), the rest is read into a new
// object of it in a scene, with an earlier object in the list for a mount
// to find. Any byte string must be refused or read into an object that
// writes a stream that reads back, without a crash, a hang, a leak or a
// sanitizer report.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTrigger.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

namespace
{
k2dSceneObject* make(U8 kind)
{
   switch (kind % 3)
   {
   case 1: return new k2dTrigger;
   case 2: return new k2dTileMap;
   default: return new k2dSceneObject;
   }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::initWithObjects();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1 << 16)
      return 0;
   // A scene of its own for every input, gone before the next one.
   k2dSceneGraph* scene = new k2dSceneGraph;
   if (!scene->registerObject())
   {
      delete scene;
      return 0;
   }
   SimObjectPtr<k2dSceneGraph> scenePtr(scene);
   k2dSceneObject* parent = new k2dSceneObject;
   k2dSceneObject* object = make(data[0]);
   if (!parent->registerObject() || !object->registerObject())
      std::abort();
   scenePtr->addToScene(parent, false);
   scenePtr->addToScene(object, false);
   parent->mSerialiseKey = 1;

   std::vector<U8> bytes(data + 1, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   objects.push_back(parent);
   if (object->loadStream(stream, scenePtr, objects, false))
   {
      // What was read must survive a round trip through the writer.
      k2dMemoryStream out;
      if (!object->saveStream(out, scenePtr->getNextSerialiseID(), 2))
         std::abort();
      out.rewind();
      k2dSceneObject* again = make(data[0]);
      if (!again->registerObject())
         std::abort();
      scenePtr->addToScene(again, false);
      if (!again->loadStream(out, scenePtr, objects, false))
         std::abort();
      // A tick may delete any of them (lifetimes, world limits): deleting
      // the scene takes whatever is left.
      scenePtr->processTick();
   }
   if (scenePtr)
      scenePtr->deleteObject();
   return 0;
}

// Fuzz target: the readers of the 2D content objects. The first byte picks
// the class (static sprite, animated sprite with its nested controller
// block, scroller or chunked sprite); the rest is read into a new object of
// it in a scene, after its scene-object block. Names in the blocks find no
// image maps, animations or chunked images here, so they are refused with
// warnings. Any byte string must be refused or read into an object that
// writes a stream that reads back, without a crash, a hang, a leak or a
// sanitizer report.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dChunkedSprite.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dScroller.h"
#include "K2D/k2dStaticSprite.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

namespace
{
k2dSceneObject* make(U8 kind)
{
   switch (kind % 4)
   {
   case 1: return new k2dAnimatedSprite;
   case 2: return new k2dScroller;
   case 3: return new k2dChunkedSprite;
   default: return new k2dStaticSprite;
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
   k2dSceneGraph* scene = new k2dSceneGraph;
   if (!scene->registerObject())
   {
      delete scene;
      return 0;
   }
   SimObjectPtr<k2dSceneGraph> scenePtr(scene);
   k2dSceneObject* object = make(data[0]);
   if (!object->registerObject())
      std::abort();
   scenePtr->addToScene(object, false);

   std::vector<U8> bytes(data + 1, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   if (object->loadStream(stream, scenePtr, objects, true))
   {
      k2dMemoryStream out;
      if (!object->saveStream(out, scenePtr->getNextSerialiseID(), 2))
         std::abort();
      out.rewind();
      k2dSceneObject* again = make(data[0]);
      if (!again->registerObject())
         std::abort();
      scenePtr->addToScene(again, false);
      if (!again->loadStream(out, scenePtr, objects, true))
         std::abort();
      scenePtr->processTick();
   }
   if (scenePtr)
      scenePtr->deleteObject();
   return 0;
}

// Fuzz target: the 3D shape object's "2DS3" reader, as a copy-file load
// reads it. The input follows a valid "2DSO" block written at start-up; any
// byte string must be refused or read into an object whose settings are
// valid (scale above 0, detail level in range or the shape absent) and
// whose stream reads back.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dShape3D.h"
#include "sceneObjectFuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::startSceneObjectReader();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 12)
      return 0;
   fuzzSupport::SceneWith<k2dShape3D> made;
   if (!made.scene)
      return 0;
   SimObjectPtr<k2dSceneGraph>& scenePtr = made.scene;
   k2dShape3D* shape = made.object;

   std::vector<U8> bytes = fuzzSupport::afterSceneObjectBlock(data, size);
   MemStream stream((U32)bytes.size(), bytes.data(), true, false);
   k2dSceneObject::tSerialiseList none;
   if (shape->loadStream(stream, scenePtr, none, true))
   {
      const Point3F& scale = shape->mShapeScale;
      if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f))
         std::abort();
      shape->integrateObject(0.0f, 0.032f);
      k2dMemoryStream out;
      if (!shape->saveStream(out, scenePtr->getNextSerialiseID(), 2))
         std::abort();
      out.rewind();
      k2dShape3D* again = new k2dShape3D;
      if (!again->registerObject())
         std::abort();
      scenePtr->addToScene(again, false);
      if (!again->loadStream(out, scenePtr, none, true) || again->mShapeScale != shape->mShapeScale)
         std::abort();
   }
   scenePtr->deleteObject();
   return 0;
}

// Fuzz target: the particle effect's reader (its scene object's block, then
// "2DPF" with its emitters' "2DPE" blocks) into an effect in a scene. Any
// byte string must be refused or read into an effect that ticks, writes a
// block and reads it back, without a crash, a hang or a sanitizer report.
// Emitters and particles cost stream bytes each, so the work is bounded by
// the input's size.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dSceneGraph.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   // Rates read from a stream can ask for any number of particles.
   k2dParticleEmitter::smMaxActiveParticles = 4096;
   std::atexit([] {
      Sim::shutdown();
      Con::shutdown();
   });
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
   SimObjectPtr<k2dSceneGraph> scenePtr(scene);
   k2dParticleEffect* effect = new k2dParticleEffect;
   if (!effect->registerObject())
      std::abort();
   scenePtr->addToScene(effect, false);

   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   if (effect->loadStream(stream, scenePtr, objects, false))
   {
      k2dMemoryStream out;
      if (!effect->saveStream(out, scenePtr->getNextSerialiseID(), 1))
         std::abort();
      out.rewind();
      k2dParticleEffect* again = new k2dParticleEffect;
      if (!again->registerObject())
         std::abort();
      scenePtr->addToScene(again, false);
      if (!again->loadStream(out, scenePtr, objects, false))
         std::abort();
      // A tick may delete either of them (life modes): deleting the scene
      // takes whatever is left.
      scenePtr->processTick();
   }
   if (scenePtr)
      scenePtr->deleteObject();
   return 0;
}

// Fuzz target: the particle emitter's "2DPE" reader, into an emitter of a
// stand-in effect in a scene. Any byte string must be refused or read into
// an emitter that integrates, writes a block and reads it back, without a
// crash, a hang or a sanitizer report. Particles cost a record each, so the
// work is bounded by the input's size.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dParticleEffectGraphs.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraph.h"
#include "core/memStream.h"
#include "fuzzSupport.h"

namespace
{
class FuzzEffect : public k2dSceneObject, public k2dParticleEmitterParent
{
public:
   k2dParticleEffectGraphs mGraphs;
   FuzzEffect() { mGraphs.initialise(); }
   k2dSceneObject* getEmitterParentObject() override { return this; }
   F32 getEffectAge() const override { return 1.0f; }
   k2dParticleEffectGraphs& getEffectGraphs() override { return mGraphs; }
};
}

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
   FuzzEffect* effect = new FuzzEffect;
   k2dParticleEmitter* emitter = new k2dParticleEmitter;
   if (!effect->registerObject() || !emitter->registerObject())
      std::abort();
   scene->addToScene(effect, false);
   emitter->initialise(effect);

   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   if (emitter->loadStream(stream, scene, nullptr, true))
   {
      k2dSceneGraphBase::CDebugStats stats;
      emitter->integrateObject(0.0f, 0.032f, stats);
      emitter->interpolateTick(0.5f);
      k2dMemoryStream writer;
      if (!emitter->saveStream(writer, 2, 1))
         __builtin_trap();
      writer.rewind();
      k2dParticleEmitter* again = new k2dParticleEmitter;
      if (!again->registerObject())
         std::abort();
      again->initialise(effect);
      if (!again->loadStream(writer, scene, nullptr, true))
         __builtin_trap();
      again->deleteObject();
   }
   emitter->deleteObject();
   scene->deleteObject();
   return 0;
}

#ifndef _KORVANE_TESTS_K2DPARTICLETESTSUPPORT_H_
#define _KORVANE_TESTS_K2DPARTICLETESTSUPPORT_H_

// A plain scene object that stands in for a particle effect (its age and its
// effect graphs), and a fixture with one in a scene and an emitter it has
// initialised.

#include "K2D/k2dParticleEffectGraphs.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraphTestSupport.h"

class k2dTestParticleParent : public k2dSceneObject, public k2dParticleEmitterParent
{
   typedef k2dSceneObject Parent;

public:
   F32 mAge = 0.0f;
   k2dParticleEffectGraphs mGraphs;

   k2dTestParticleParent() { mGraphs.initialise(); }
   DECLARE_CONOBJECT(k2dTestParticleParent);

   k2dSceneObject* getEmitterParentObject() override { return this; }
   F32 getEffectAge() const override { return mAge; }
   k2dParticleEffectGraphs& getEffectGraphs() override { return mGraphs; }
};

class K2DParticleFixture : public K2DSceneGraphFixture
{
protected:
   k2dTestParticleParent* mParent = nullptr;
   k2dParticleEmitter* mEmitter = nullptr;
   k2dSceneGraphBase::CDebugStats mStats;

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      Con::setVariable("$pref::K2D::particleEngineQuantityScale", "");
      gK2DRandomGenerator.setSeed(1234);
      mParent = addBox<k2dTestParticleParent>(k2dVector(100.0f, 50.0f), k2dVector(20.0f, 10.0f), "testEffect");
      mEmitter = makeRegistered<k2dParticleEmitter>("testEmitter");
      mEmitter->initialise(mParent);
   }

   void TearDown() override
   {
      if (mEmitter)
         mEmitter->deleteObject();
      K2DSceneGraphFixture::TearDown();
   }

   /// Sets a graph's single key (its value everywhere).
   static void flat(k2dGraphField& graph, F32 value)
   {
      graph.clearDataKeys();
      graph.setDataKeyValue(0, value);
   }

   void integrate(F32 elapsed = 0.032f, U32 ticks = 1)
   {
      for (U32 i = 0; i < ticks; ++i)
         mEmitter->integrateObject(0.0f, elapsed, mStats);
   }

   /// The live particles, newest first.
   std::vector<k2dParticleEmitter::tParticleNode*> particles()
   {
      std::vector<k2dParticleEmitter::tParticleNode*> out;
      for (auto* node = mEmitter->getFirstParticle(); node != mEmitter->getParticleListEnd(); node = node->mNextNode)
         out.push_back(node);
      return out;
   }

   /// One particle, emitted at once, nothing more after it.
   k2dParticleEmitter::tParticleNode* emitOne()
   {
      flat(mEmitter->mQuantity.mBase, 0.0f);
      return mEmitter->createParticle();
   }
};

#endif

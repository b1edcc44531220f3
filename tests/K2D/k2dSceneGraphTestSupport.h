#ifndef _KORVANE_TESTS_K2DSCENEGRAPHTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DSCENEGRAPHTESTSUPPORT_H_

// A fixture with a registered scene graph, helpers that put objects in it,
// and a scene object that records the passes it is called in.

#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileMap.h"
#include "K2D/k2dUtility.h"

/// Appends "name:pass@time" to a shared trace for every pass it runs.
class k2dTraceObject : public k2dSceneObject
{
public:
   std::vector<std::string>* mTrace = nullptr;
   std::string mLabel;

   void record(const char* pass, F32 sceneTime)
   {
      if (!mTrace)
         return;
      char text[96];
      dSprintf(text, sizeof(text), "%s:%s@%.3f", mLabel.c_str(), pass, sceneTime);
      mTrace->push_back(text);
   }
   void preIntegrate(F32 sceneTime, F32 elapsedTime) override
   {
      record("pre", sceneTime);
      k2dSceneObject::preIntegrate(sceneTime, elapsedTime);
   }
   void integrateObject(F32 sceneTime, F32 elapsedTime) override
   {
      record("int", sceneTime);
      k2dSceneObject::integrateObject(sceneTime, elapsedTime);
   }
   void postIntegrate(F32 sceneTime, F32 elapsedTime) override
   {
      record("post", sceneTime);
      k2dSceneObject::postIntegrate(sceneTime, elapsedTime);
   }
};

class K2DSceneGraphFixture : public SimTest
{
protected:
   SimObjectPtr<k2dSceneGraph> mScene;

   void SetUp() override
   {
      SimTest::SetUp();
      k2dResetSceneGraphGlobals();
      Con::setVariable("$log", "");
      Con::setVariable("$pref::K2D::warnSceneOccupancy", "");
      Con::setVariable("$pref::K2D::dualCollisionCallbacks", "");
      Con::setVariable("$pref::K2D::contactHistorySolvedOnly", "");
      mScene = makeRegistered<k2dSceneGraph>();
   }

   void TearDown() override
   {
      if (mScene)
         mScene->deleteObject();
      k2dResetSceneGraphGlobals();
      SimTest::TearDown();
   }

   static std::string log() { return Con::getVariable("$log"); }

   /// A registered object of class T in the scene (the scene's "add" path).
   template <class T = k2dSceneObject>
   T* addObject(const char* name = nullptr, k2dSceneGraph* scene = nullptr)
   {
      T* object = makeRegistered<T>(name);
      if (object)
         (scene ? scene : mScene.getObject())->addToScene(object, true);
      return object;
   }

   /// Runs whole ticks of the scene.
   void tick(U32 count = 1)
   {
      for (U32 i = 0; i < count && mScene; ++i)
         mScene->processTick();
   }

   /// An object placed as a box.
   template <class T = k2dSceneObject>
   T* addBox(const k2dVector& position, const k2dVector& size, const char* name = nullptr)
   {
      T* object = addObject<T>(name);
      object->setPosition(position);
      object->setSize(size);
      object->updateSpatialConfig(true);
      return object;
   }
};

#endif

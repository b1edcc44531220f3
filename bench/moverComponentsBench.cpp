// One scene tick of 1,000 physics objects, each driven forward and turned
// toward a target by the stock components (BM_MoverTick), against the same
// steering written as script onUpdate methods (BM_MoverTickScript, what the
// components replace). Target: the components at most half the script's
// time. BM_ShotLaunch reports the cost of one shot (clone and launch) of a
// ShootsAdvComponent without a target to hit.

#include <benchmark/benchmark.h>

#include "K2D/k2dSceneGraph.h"
#include "benchSim.h"
#include "component/moveComponents.h"
#include "component/shooterComponents.h"
#include "console/console.h"

namespace
{
const U32 MoverCount = 1000;

k2dSceneGraph* makeScene()
{
   k2dSceneGraph* scene = new k2dSceneGraph;
   scene->registerObject();
   k2dSceneObject* target = new k2dSceneObject;
   target->registerObject("BenchTarget");
   target->setPosition(k2dVector(0.0f, 0.0f));
   scene->addToScene(target, false);
   return scene;
}

void setField(SimObject* object, const char* name, const char* value)
{
   object->setDataField(StringTable->insert(name), nullptr, value);
}

/// A physics object on a grid; with a class namespace, its script methods.
k2dSceneObject* mover(U32 i, const char* classNamespace = nullptr)
{
   k2dSceneObject* object = new k2dSceneObject;
   if (classNamespace)
      object->setClassNamespace(classNamespace);
   object->registerObject();
   object->setPosition(k2dVector((F32)(i % 40) * 5.0f - 100.0f, (F32)(i / 40) * 5.0f - 60.0f));
   object->mUsesPhysics = true;
   return object;
}

void BM_MoverTick(benchmark::State& state)
{
   ensureBenchSim();
   k2dSceneGraph* scene = makeScene();
   for (U32 i = 0; i < MoverCount; ++i)
   {
      k2dSceneObject* object = mover(i);
      MoveForwardComponent* forward = new MoveForwardComponent;
      forward->registerObject();
      setField(forward, "speed", "10");
      FaceObjectComponent* face = new FaceObjectComponent;
      face->registerObject();
      setField(face, "object", "BenchTarget");
      setField(face, "turnspeed", "90");
      object->addComponent(forward);
      object->addComponent(face);
      scene->addToScene(object, false);
   }
   for (auto _ : state)
      scene->processTick();
   scene->deleteObject();
   state.SetItemsProcessed(state.iterations() * MoverCount);
}
BENCHMARK(BM_MoverTick)->Unit(benchmark::kMicrosecond);

void BM_MoverTickScript(benchmark::State& state)
{
   ensureBenchSim();
   Con::evaluate("function BenchMover::onUpdate(%this) {"
                 "  %a = mDegToRad(%this.getRotation());"
                 "  %this.setLinearVelocity(10 * mSin(%a), -10 * mCos(%a));"
                 "  %t = BenchTarget.getPosition(); %p = %this.getPosition();"
                 "  %angle = mRadToDeg(mAtan(getWord(%t, 1) - getWord(%p, 1), getWord(%t, 0) - getWord(%p, 0))) + 90;"
                 "  %this.rotateTo(%angle, 90, true, false, true, 0.1);"
                 "}");
   k2dSceneGraph* scene = makeScene();
   for (U32 i = 0; i < MoverCount; ++i)
   {
      k2dSceneObject* object = mover(i, "BenchMover");
      object->mUpdateCallback = true;
      scene->addToScene(object, false);
   }
   for (auto _ : state)
      scene->processTick();
   // The script must have run: the movers are under way.
   Vector<k2dSceneObject*> objects;
   scene->getSceneObjectList(objects);
   bool moving = false;
   for (k2dSceneObject* object : objects)
      moving = moving || object->getParentPhysics().getGrossLinearVelocity().len() > 1.0f;
   if (!moving)
      state.SkipWithError("the script onUpdate did not run");
   scene->deleteObject();
   state.SetItemsProcessed(state.iterations() * MoverCount);
}
BENCHMARK(BM_MoverTickScript)->Unit(benchmark::kMicrosecond);

void BM_ShotLaunch(benchmark::State& state)
{
   ensureBenchSim();
   k2dSceneGraph* scene = makeScene();
   k2dSceneObject* bullet = new k2dSceneObject;
   bullet->registerObject("BenchBullet");
   bullet->setSize(k2dVector(1.0f, 1.0f));
   scene->addToScene(bullet, false);
   ShootsAdvComponent* gun = new ShootsAdvComponent;
   gun->registerObject();
   setField(gun, "projectile", "BenchBullet");
   setField(gun, "projectileSpeed", "50");
   k2dSceneObject* shooter = mover(0);
   shooter->addComponent(gun);
   scene->addToScene(shooter, false);
   U32 shots = 0;
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(gun->fire());
      if (++shots % 1000 == 0)
      {
         // Clear the clones so the scene stays the same size.
         state.PauseTiming();
         scene->deleteObject();
         scene = makeScene();
         bullet = new k2dSceneObject;
         bullet->registerObject("BenchBullet");
         scene->addToScene(bullet, false);
         shooter = mover(0);
         gun = new ShootsAdvComponent;
         gun->registerObject();
         setField(gun, "projectile", "BenchBullet");
         setField(gun, "projectileSpeed", "50");
         shooter->addComponent(gun);
         scene->addToScene(shooter, false);
         state.ResumeTiming();
      }
   }
   scene->deleteObject();
}
BENCHMARK(BM_ShotLaunch)->Unit(benchmark::kMicrosecond);
}

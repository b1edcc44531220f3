// The cost of a scene object's script methods through the console: one
// setPosition(x, y) and one getPosition() per iteration against two getId()
// calls through the same path (the console's cheapest method). Both count
// calls as items; the aim is at most 1.5 times getId's cost per call.

#include "benchSim.h"
#include <benchmark/benchmark.h>

#include "../tests/K2D/k2dTestScene.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"

namespace
{
struct SceneObjectInScene
{
   k2dTestScene* scene = new k2dTestScene;
   k2dSceneObject* object = new k2dSceneObject;

   SceneObjectInScene()
   {
      scene->registerObject();
      object->registerObject();
      scene->addToScene(object, false);
   }
   ~SceneObjectInScene()
   {
      object->deleteObject();
      scene->deleteObject();
   }
};

void k2dSceneObjectSetGetPosition(benchmark::State& state)
{
   ensureBenchSim();
   SceneObjectInScene setup;
   const char* setArgs[] = {"setPosition", "", "12.5", "-3.25"};
   const char* getArgs[] = {"getPosition", ""};
   for (auto _ : state)
   {
      Con::execute(setup.object, 4, setArgs);
      benchmark::DoNotOptimize(Con::execute(setup.object, 2, getArgs));
   }
   state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(k2dSceneObjectSetGetPosition);

void k2dSceneObjectGetIdBaseline(benchmark::State& state)
{
   ensureBenchSim();
   SceneObjectInScene setup;
   const char* args[] = {"getId", ""};
   for (auto _ : state)
   {
      benchmark::DoNotOptimize(Con::execute(setup.object, 2, args));
      benchmark::DoNotOptimize(Con::execute(setup.object, 2, args));
   }
   state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(k2dSceneObjectGetIdBaseline);
} // namespace

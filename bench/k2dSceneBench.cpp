// Scene objects and the scene container: a scene tick of 1,000 moving and
// 5,000 static objects against Box2D stepping as many separated bodies; the
// container's candidate and view queries over 10,000 static objects and 200
// movers against b2DynamicTree::Query on the same boxes (the objects spread
// over 1,000 x 1,000 units: in the default grid of 32 x 32 bins of 16 the
// world wraps about twice each way, in one of 64 x 64 bins it does not);
// and creating,
// registering and deleting 10,000 scene objects against ScriptObjects.

#include "benchSim.h"
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/K2D/k2dTestScene.h"
#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/scriptObjects.h"
#include "console/simBase.h"

#ifdef KORVANE_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace
{
const F32 Tick = 0.032f;
const U32 Movers = 1000;
const U32 Statics = 5000;

// Row-major grid, 100 columns wide: integer division picks the row. With a spacing of 20, i = 1234
// gives column 34 and row 12, so (680, 240). The K2D and Box2D benchmarks share it so that both
// sides get the same layout.
k2dVector spread(U32 i, F32 spacing)
{
   return k2dVector((F32)(i % 100) * spacing, (F32)(i / 100) * spacing);
}

// Setup and deletion stay outside the timed loop, which calls the per-object tick phases directly.
void k2dSceneTick(benchmark::State& state)
{
   ensureBenchSim();
   k2dTestScene* scene = new k2dTestScene;
   scene->registerObject();
   for (U32 i = 0; i < Movers + Statics; ++i)
   {
      k2dSceneObject* o = new k2dSceneObject;
      o->registerObject();
      o->setSize(k2dVector(4.0f, 4.0f));
      o->setPosition(spread(i, 20.0f));
      if (i < Movers)
      {
         // The velocities run from -3 to 3 in x and from -2 to 2 in y. One mover in 35 gets (0,
         // 0), the first at i = 17, since 17 % 7 = 3 and 17 % 5 = 2. box2dSceneTick uses the same
         // formula.
         o->mUsesPhysics = true;
         o->setLinearVelocity(k2dVector((F32)(i % 7) - 3.0f, (F32)(i % 5) - 2.0f));
      }
      scene->addToScene(o, false);
   }
   // A copy, so the passes and the deletions below don't walk the scene's own list while objects
   // are being deleted.
   std::vector<k2dSceneObject*> objects = scene->mObjects;
   for (auto _ : state)
   {
      // Each phase finishes for all 6,000 objects, static ones included, before the next phase
      // starts.
      for (k2dSceneObject* o : objects)
         o->preIntegrate(0.0f, Tick);
      for (k2dSceneObject* o : objects)
         o->integrateObject(0.0f, Tick);
      for (k2dSceneObject* o : objects)
         o->postIntegrate(0.0f, Tick);
      for (k2dSceneObject* o : objects)
         o->interpolateTick(0.5f);
      benchmark::ClobberMemory();
   }
   for (k2dSceneObject* o : objects)
      o->deleteObject();
   scene->deleteObject();
}
BENCHMARK(k2dSceneTick)->Unit(benchmark::kMicrosecond);

#ifdef KORVANE_HAVE_BOX2D
void box2dSceneTick(benchmark::State& state)
{
   b2World world(b2Vec2(0.0f, 0.0f));
   // SetAsBox takes half extents, so 2 gives the 4 x 4 boxes of k2dSceneTick. Bodies from Movers
   // on keep b2BodyDef's default type, which is static.
   b2PolygonShape box;
   box.SetAsBox(2.0f, 2.0f);
   for (U32 i = 0; i < Movers + Statics; ++i)
   {
      b2BodyDef def;
      const k2dVector p = spread(i, 20.0f);
      def.position.Set(p.x, p.y);
      if (i < Movers)
      {
         def.type = b2_dynamicBody;
         def.linearVelocity.Set((F32)(i % 7) - 3.0f, (F32)(i % 5) - 2.0f);
      }
      world.CreateBody(&def)->CreateFixture(&box, 1.0f);
   }
   for (auto _ : state)
   {
      world.Step(0.032f, 8, 3);
      benchmark::ClobberMemory();
   }
}
BENCHMARK(box2dSceneTick)->Unit(benchmark::kMicrosecond);
#endif

//------------------------------------------------------------------ container queries

const U32 ContainerStatics = 10000;
const U32 ContainerMovers = 200;

void countCallback(k2dSceneObject*, void* data)
{
   // data must point to a U32; the queries below pass their running total.
   ++*static_cast<U32*>(data);
}

void k2dContainerQueries(benchmark::State& state)
{
   ensureBenchSim();
   k2dTestScene* scene = new k2dTestScene;
   scene->registerObject();
   // Done before any object is added. The argument is the number of bins per side: 32 bins of 16
   // span 512 units, 64 span 1,024, enough for positions up to 990.
   scene->mContainer.initialise(scene, 16.0f, (U32)state.range(0));
   std::vector<k2dSceneObject*> objects;
   for (U32 i = 0; i < ContainerStatics + ContainerMovers; ++i)
   {
      k2dSceneObject* o = new k2dSceneObject;
      o->registerObject();
      o->setSize(k2dVector(8.0f, 8.0f));
      // Mover k (i = 10000 + k) lands on slot 37 * k: k = 1 on slot 37, k = 199 on slot 7363. The
      // slots are all different, and each mover starts exactly on top of a static object.
      o->setPosition(i < ContainerStatics ? spread(i, 10.0f) : spread((i * 37) % ContainerStatics, 10.0f));
      if (i >= ContainerStatics)
      {
         o->mCollisionActiveSend = true;
         o->setLinearVelocity(k2dVector(30.0f, -20.0f));
      }
      scene->addToScene(o, false);
      objects.push_back(o);
   }
   k2dSceneContainer& container = scene->mContainer;
   U32 found = 0;
   for (auto _ : state)
   {
      RectF area;
      for (U32 i = ContainerStatics; i < objects.size(); ++i)
         container.findPotentialCollisions(objects[i], Tick, &countCallback, &found, area);
      // The rectangle is a corner and an extent, so it covers x 200 to 680 and y 200 to 520, the
      // same view as box2dTreeQueries.
      container.findObjects(RectF(200.0f, 200.0f, 480.0f, 320.0f), ~0u, ~0u, false, false, &countCallback, &found,
                            nullptr, true);
      benchmark::DoNotOptimize(found);
   }
   for (k2dSceneObject* o : objects)
      o->deleteObject();
   scene->deleteObject();
}
BENCHMARK(k2dContainerQueries)->ArgName("bins")->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

#ifdef KORVANE_HAVE_BOX2D
// b2DynamicTree::Query calls QueryCallback for each proxy whose box overlaps; returning false
// would end the query early and lower the count.
struct TreeCounter
{
   U32 found = 0;
   bool QueryCallback(S32) { ++found; return true; }
};

void box2dTreeQueries(benchmark::State& state)
{
   b2DynamicTree tree;
   std::vector<b2AABB> movers;
   for (U32 i = 0; i < ContainerStatics + ContainerMovers; ++i)
   {
      const k2dVector p = i < ContainerStatics ? spread(i, 10.0f) : spread((i * 37) % ContainerStatics, 10.0f);
      b2AABB box;
      box.lowerBound.Set(p.x - 4.0f, p.y - 4.0f);
      box.upperBound.Set(p.x + 4.0f, p.y + 4.0f);
      // The proxy keeps the resting box. Only the copy kept for querying is widened, so each
      // mover's query also finds its own proxy.
      tree.CreateProxy(box, nullptr);
      if (i >= ContainerStatics)
      {
         // The same swept box as the container's candidate query.
         box.upperBound.x += 30.0f * Tick;
         // The velocity (30, -20) over 0.032 s moves the box 0.96 right and 0.64 towards lower y,
         // so only those two sides grow. Neighbouring boxes are 2 units apart and stay out of
         // reach.
         box.lowerBound.y -= 20.0f * Tick;
         movers.push_back(box);
      }
   }
   b2AABB view;
   view.lowerBound.Set(200.0f, 200.0f);
   view.upperBound.Set(680.0f, 520.0f);
   TreeCounter counter;
   for (auto _ : state)
   {
      for (const b2AABB& box : movers)
         tree.Query(&counter, box);
      tree.Query(&counter, view);
      benchmark::DoNotOptimize(counter.found);
   }
}
BENCHMARK(box2dTreeQueries)->Unit(benchmark::kMicrosecond);
#endif

//------------------------------------------------------------------ creation

const U32 Creations = 10000;

// All the objects are created and registered before the first is deleted, so 10,000 are alive at
// once. Both passes are timed, and one item is one object's whole life. T needs a default
// constructor, registerObject and deleteObject.
template <class T>
void createRegisterDelete(benchmark::State& state)
{
   ensureBenchSim();
   std::vector<T*> objects(Creations);
   for (auto _ : state)
   {
      for (U32 i = 0; i < Creations; ++i)
      {
         objects[i] = new T;
         objects[i]->registerObject();
      }
      for (U32 i = 0; i < Creations; ++i)
         objects[i]->deleteObject();
   }
   state.SetItemsProcessed(state.iterations() * Creations);
}

void k2dSceneObjectLifeCycle(benchmark::State& state)
{
   createRegisterDelete<k2dSceneObject>(state);
}
BENCHMARK(k2dSceneObjectLifeCycle)->Unit(benchmark::kMillisecond);

void scriptObjectLifeCycle(benchmark::State& state)
{
   createRegisterDelete<ScriptObject>(state);
}
BENCHMARK(scriptObjectLifeCycle)->Unit(benchmark::kMillisecond);
} // namespace

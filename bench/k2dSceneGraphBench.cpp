// Scene graph ticks: N 2 x 2 boxes with seeded velocities inside a 200 x 200
// BOUNCE world limit, colliding RIGID with each other (restitution 0.5),
// ticked 300 times; the counters give microseconds per tick (mean and
// worst). Box2D steps the same boxes between four walls for reference.
//
// The world's size is fixed, so the crowd grows with N: 4,000 boxes cover
// some 40 % of it and collide far more often per box than 1,000 do. The
// second argument is the container's bin size (the default 16, and 4 for a
// grid that keeps about one box per bin) to tell the two costs apart.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "benchSim.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/simBase.h"
#include "math/mRandom.h"

#ifdef KORVANE_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace
{
const U32 Ticks = 300;
const F32 Half = 100.0f;

/// Box i of n on a grid filling the world, and its seeded velocity.
void boxStart(U32 i, U32 n, MRandomLCG& random, k2dVector& position, k2dVector& velocity)
{
   const U32 columns = (U32)std::ceil(std::sqrt((F32)n));
   const F32 spacing = (2.0f * Half - 4.0f) / (F32)columns;
   position.set(-Half + 2.0f + spacing * ((F32)(i % columns) + 0.5f),
                -Half + 2.0f + spacing * ((F32)(i / columns) + 0.5f));
   velocity.set(random.randF() * 40.0f - 20.0f, random.randF() * 40.0f - 20.0f);
}

void reportTicks(benchmark::State& state, const std::vector<double>& microseconds)
{
   double total = 0.0, worst = 0.0;
   for (double us : microseconds)
   {
      total += us;
      worst = std::max(worst, us);
   }
   state.counters["us_per_tick"] = total / (double)microseconds.size();
   state.counters["us_worst_tick"] = worst;
}

/// range(0) boxes; range(1) the container's bin size (its bins then span
/// 256 units, the world and a margin).
void k2dSceneGraphTick(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   const F32 binSize = (F32)state.range(1);
   std::vector<double> microseconds;
   for (auto _ : state)
   {
      k2dSceneGraph* scene = new k2dSceneGraph;
      scene->initialise(binSize, (U32)(256.0f / binSize), true, true);
      scene->registerObject();
      MRandomLCG random(1234);
      for (U32 i = 0; i < n; ++i)
      {
         k2dVector position, velocity;
         boxStart(i, n, random, position, velocity);
         k2dSceneObject* box = new k2dSceneObject;
         box->registerObject();
         box->setSize(k2dVector(2.0f, 2.0f));
         box->setPosition(position);
         box->mUsesPhysics = true;
         box->setCollisionActive(true, true);
         box->setCollisionResponse(k2dPhysics::RIGID);
         box->setRestitution(0.5f);
         box->setWorldLimit(k2dSceneObject::WORLD_LIMIT_BOUNCE, k2dVector(-Half, -Half), k2dVector(Half, Half), false);
         box->setLinearVelocity(velocity);
         scene->addToScene(box, false);
      }
      microseconds.clear();
      for (U32 t = 0; t < Ticks; ++t)
      {
         const auto start = std::chrono::steady_clock::now();
         scene->processTick();
         const auto end = std::chrono::steady_clock::now();
         microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      }
      scene->deleteObject();
   }
   reportTicks(state, microseconds);
}
// The default bins (16 units), and bins of 4 units for the crowded world.
BENCHMARK(k2dSceneGraphTick)
   ->ArgsProduct({{250, 1000, 4000}, {16, 4}})
   ->Iterations(1)
   ->Unit(benchmark::kMillisecond);

#ifdef KORVANE_HAVE_BOX2D
void box2dSameBoxes(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   std::vector<double> microseconds;
   for (auto _ : state)
   {
      b2World world(b2Vec2(0.0f, 0.0f));
      // Four walls just outside the world.
      const b2Vec2 wallCentres[4] = {{-Half - 5.0f, 0.0f}, {Half + 5.0f, 0.0f}, {0.0f, -Half - 5.0f}, {0.0f, Half + 5.0f}};
      const b2Vec2 wallHalves[4] = {{5.0f, Half + 10.0f}, {5.0f, Half + 10.0f}, {Half + 10.0f, 5.0f}, {Half + 10.0f, 5.0f}};
      for (U32 w = 0; w < 4; ++w)
      {
         b2BodyDef def;
         def.position = wallCentres[w];
         b2Body* wall = world.CreateBody(&def);
         b2PolygonShape shape;
         shape.SetAsBox(wallHalves[w].x, wallHalves[w].y);
         wall->CreateFixture(&shape, 0.0f);
      }
      MRandomLCG random(1234);
      for (U32 i = 0; i < n; ++i)
      {
         k2dVector position, velocity;
         boxStart(i, n, random, position, velocity);
         b2BodyDef def;
         def.type = b2_dynamicBody;
         def.position.Set(position.x, position.y);
         def.linearVelocity.Set(velocity.x, velocity.y);
         b2Body* body = world.CreateBody(&def);
         b2PolygonShape shape;
         shape.SetAsBox(1.0f, 1.0f);
         b2FixtureDef fixture;
         fixture.shape = &shape;
         fixture.density = 1.0f;
         fixture.restitution = 0.5f;
         body->CreateFixture(&fixture);
      }
      microseconds.clear();
      for (U32 t = 0; t < Ticks; ++t)
      {
         const auto start = std::chrono::steady_clock::now();
         world.Step(0.032f, 8, 3);
         const auto end = std::chrono::steady_clock::now();
         microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      }
   }
   reportTicks(state, microseconds);
}
BENCHMARK(box2dSameBoxes)->Arg(250)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
} // namespace

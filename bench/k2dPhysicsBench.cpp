// The physics body's per-tick helpers over 10,000 moving bodies (a constant
// force, net velocity into gross velocity, damping, then the spatial step
// with a spin) against Box2D stepping as many separated dynamic bodies with
// gravity and damping; and reading a point argument through the word list
// against two std::strtof calls. Times are per body or per point.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
#include "K2D/k2dStringElements.h"

#ifdef KORVANE_HAVE_BOX2D
#include <box2d/box2d.h>
#endif

namespace
{
const U32 BodyCount = 10000;
const F32 Tick = 0.032f;

void k2dBodyTick(benchmark::State& state)
{
   std::vector<k2dPhysics> bodies(BodyCount);
   for (U32 i = 0; i < BodyCount; i++)
   {
      k2dPhysics& body = bodies[i];
      body.initialise(nullptr, nullptr);
      body.setPosition(k2dVector((F32)(i % 100) * 20.0f, (F32)(i / 100) * 20.0f));
      body.setConstantForce(k2dVector(0.0f, 9.8f), true);
      body.setDamping(0.1f);
      body.setGrossLinearVelocity(k2dVector((F32)(i % 7), -(F32)(i % 5)));
      body.setGrossAngularVelocity(30.0f + (F32)(i % 11));
   }
   for (auto _ : state)
   {
      for (k2dPhysics& body : bodies)
      {
         // The owner's order: the constant force (gravitic, so times the
         // mass), then the three helpers.
         if (body.getConstantForceActive())
            body.addNetLinearForce(body.getConstantForce() *
                                   (body.getGraviticConstantForce() ? body.getMass() : 1.0f));
         body.updateNetVelocity(Tick);
         body.dampGrossVelocity(Tick);
         body.updateSpatials(Tick);
      }
      benchmark::ClobberMemory();
   }
   state.SetItemsProcessed(state.iterations() * BodyCount);
}
BENCHMARK(k2dBodyTick)->Unit(benchmark::kMicrosecond);

#ifdef KORVANE_HAVE_BOX2D
void box2dWorldStep(benchmark::State& state)
{
   b2World world(b2Vec2(0.0f, 9.8f));
   b2PolygonShape box;
   box.SetAsBox(5.0f, 5.0f);
   for (U32 i = 0; i < BodyCount; i++)
   {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      // 20 units apart: no two boxes ever touch during the run.
      def.position.Set((F32)(i % 100) * 20.0f, (F32)(i / 100) * 20.0f);
      def.linearVelocity.Set((F32)(i % 7), -(F32)(i % 5));
      def.angularVelocity = 0.5f;
      def.linearDamping = 0.1f;
      def.angularDamping = 0.1f;
      def.allowSleep = false;
      b2Body* body = world.CreateBody(&def);
      body->CreateFixture(&box, 0.01f);
   }
   world.SetAllowSleeping(false);
   for (auto _ : state)
      world.Step(Tick, 8, 3);
   state.SetItemsProcessed(state.iterations() * BodyCount);
}
BENCHMARK(box2dWorldStep)->Unit(benchmark::kMicrosecond);
#endif

const char* const PointText = "12.5 -3.25";

void k2dReadPointArgument(benchmark::State& state)
{
   for (auto _ : state)
   {
      const char* text = PointText;
      benchmark::DoNotOptimize(text);
      k2dVector point;
      if (k2dStringElements::getStringElementCount(text) == 2)
         point = k2dStringElements::getStringElementVector(text, 0);
      benchmark::DoNotOptimize(point);
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(k2dReadPointArgument);

void strtofTwoNumbers(benchmark::State& state)
{
   for (auto _ : state)
   {
      const char* text = PointText;
      benchmark::DoNotOptimize(text);
      char* end;
      const F32 x = std::strtof(text, &end);
      const F32 y = std::strtof(end, nullptr);
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
   }
   state.SetItemsProcessed(state.iterations());
}
BENCHMARK(strtofTwoNumbers);
}

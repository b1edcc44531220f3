#ifndef _KORVANE_TESTS_K2DPHYSICSCROWD_H_
#define _KORVANE_TESTS_K2DPHYSICSCROWD_H_

// A crowd made at one point: `count` 4 x 4 boxes (restitution 0.5,
// friction 0.3, RIGID or CLAMP) all made at the centre of a closed pen
// (inner side 200, 10-thick immovable walls) under gravity 100, with seeded
// start speeds up to 100 units/s on each axis, as a burst of pickups or
// debris is spawned; and the same bodies with the same speeds started
// spread over the pen on a grid, as the yardstick of what they cost. The
// crowd test holds the first to its limits; the physics cost figures
// (bench/figures) print what both cost.

#include <ctime>
#include <vector>

#include "k2dPhysicsWorld.h"

namespace k2dCrowd
{
const F32 HalfInner = 100.0f;
const F32 Thickness = 10.0f;
const F32 Side = 4.0f;
const U64 Seed = 124;

struct Outcome
{
   U32 deepPairs = 0;        ///< pairs overlapping by more than 1 unit at the end
   F32 deepest = 0.0f;       ///< the deepest overlap of two bodies at the end
   U32 outside = 0;          ///< bodies with their centre past an inner face at the end
   F32 meanDistance = 0.0f;  ///< mean distance of the bodies from the pen's centre at the end
   /// Processor seconds of each simulated second run (the tick that ends
   /// at or past its end closes it).
   std::vector<double> cpuSeconds;
};

inline double processorSeconds()
{
   timespec t;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
   return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

/// Runs `count` bodies made at the pen's centre (or spread over it) for
/// `seconds`.
inline Outcome run(U32 count, k2dPhysics::eCollisionResponse response, bool spread, F32 seconds = 3.0f)
{
   k2dPhysicsWorld world(100.0f);
   const k2dPen pen = world.pen(k2dVector(0.0f, 0.0f), HalfInner, Thickness);
   const k2dMaterial material = {response, 0.5f, 0.3f};
   k2dTestRandom random(Seed);
   const U32 columns = (U32)std::ceil(std::sqrt((F32)count));
   const F32 spacing = 2.0f * HalfInner / (F32)columns;
   for (U32 i = 0; i < count; ++i)
   {
      const k2dVector at = spread ? k2dVector(-HalfInner + spacing * ((F32)(i % columns) + 0.5f),
                                              -HalfInner + spacing * ((F32)(i / columns) + 0.5f))
                                  : pen.centre;
      k2dSceneObject* b = world.body(at, k2dVector(Side, Side), k2dPhysics::POLYGON, material);
      b->setLinearVelocity(k2dVector(random.range(-100.0f, 100.0f), random.range(-100.0f, 100.0f)));
   }
   Outcome o;
   const U32 ticks = k2dPhysicsWorld::ticksFor(seconds);
   U32 second = 1;
   double mark = processorSeconds();
   for (U32 t = 1; t <= ticks; ++t)
   {
      world.tick();
      if ((double)t * k2dPhysicsWorld::Tick >= (double)second - 1e-6 || t == ticks)
      {
         const double now = processorSeconds();
         o.cpuSeconds.push_back(now - mark);
         mark = now;
         ++second;
      }
   }
   const std::vector<k2dSceneObject*>& bodies = world.bodies;
   for (size_t i = 0; i < bodies.size(); ++i)
   {
      o.meanDistance += (k2dPhysicsWorld::position(bodies[i]) - pen.centre).len() / (F32)bodies.size();
      for (size_t j = i + 1; j < bodies.size(); ++j)
      {
         const F32 depth = k2dPhysicsWorld::overlap(bodies[i], bodies[j]);
         o.deepPairs += depth > 1.0f ? 1u : 0u;
         o.deepest = std::max(o.deepest, depth);
      }
   }
   o.outside = world.outside(pen);
   return o;
}
} // namespace k2dCrowd

#endif

#ifndef _KORVANE_TESTS_K2DPHYSICSIMPACTS_H_
#define _KORVANE_TESTS_K2DPHYSICSIMPACTS_H_

// What a hit does, on the scene tick: a player pushing a crate that has lain
// on a floor for a while (sleep must not make it a wall), a ball knocking
// the middle crate out of a tower asleep or awake, what a sleeping island
// costs against the same island awake, a tower and a house knocked over by
// a ball (nothing flung), a heavy body sliding into a light one (the light
// one takes nearly all the change), and an elastic ball between walls
// closer than a tick's travel. The tests hold the figures to their limits;
// the physics figures program prints them. y grows downwards.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "k2dPhysicsLayouts.h"
#include "k2dPhysicsScenarios.h"

namespace k2dImpacts
{
using k2dLayouts::nameOf;
using k2dLayouts::Top;

//------------------------------------------------------------------ a player pushes a crate that lay still

/// How long the crate lies on the floor before the player comes.
const F32 LainTimes[5] = {0.0f, 0.3f, 0.6f, 2.0f, 10.0f};

struct PushRow
{
   F32 crateFriction;
   F32 x;

   std::string name() const { return "crateFriction" + nameOf(crateFriction) + "_x" + nameOf(x); }
};

inline std::vector<PushRow> pushRows()
{
   std::vector<PushRow> rows;
   for (F32 friction : {0.0f, 0.5f})
      for (F32 x : {137.31f, 2941.77f})
         rows.push_back({friction, x});
   return rows;
}

/// A player (RIGID 16 x 16, restitution 0, friction 0, pulled down at 500,
/// its x speed set to 100 before every tick) made on the floor 60 to the
/// left of a crate of the same kind (with the friction given) that has lain
/// there `lain` seconds: how far the crate has gone 1.94 s later (the
/// player meets it after 0.44 s, so 1.5 s of pushing).
inline F32 pushAfterLying(const PushRow& row, F32 lain)
{
   k2dPhysicsWorld world;
   world.floor(row.x - 400.0f, row.x + 400.0f, Top, 20.0f);
   k2dSceneObject* crate = world.crate(k2dVector(row.x, Top - 8.0f), k2dVector(16.0f, 16.0f), 0.0f, 500.0f,
                                       {k2dPhysics::RIGID, 0.0f, row.crateFriction});
   world.tick(k2dPhysicsWorld::ticksFor(lain));
   const F32 start = k2dPhysicsWorld::position(crate).x;
   k2dSceneObject* player = world.crate(k2dVector(row.x - 60.0f, Top - 8.0f), k2dVector(16.0f, 16.0f), 0.0f, 500.0f,
                                        {k2dPhysics::RIGID, 0.0f, 0.0f});
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.94f); ++t)
   {
      player->setLinearVelocity(k2dVector(100.0f, k2dPhysicsWorld::velocity(player).y));
      world.tick();
   }
   return k2dPhysicsWorld::position(crate).x - start;
}

//------------------------------------------------------------------ a ball at a tower, asleep or awake

struct HitOutcome
{
   bool hit = false;
   bool restingBefore = true;   ///< every crate read at rest just before the ball was made
   F32 hitAt = 0.0f;            ///< the end of the tick in which the ball met the tower
   k2dVector crateVelocity;     ///< the middle crate's velocity one tick after that
   F32 crateWay = 0.0f;         ///< how far the middle crate went along x in the 2 s after
   F32 fastest = 0.0f;          ///< the fastest body in those 2 s
   F32 speedLimit = 0.0f;
};

/// A 10 x 10 ball (a circle of density 0.05, mass 5, RIGID, restitution
/// 0.2, friction 0.3, no weight) flying at 600 along x into the middle one
/// of three 20 x 20 crates (mass 4, 0.001 apart, restitution 0.1, friction
/// 0.5, pulled down at 400) on a 400 x 20 floor, after the tower has stood
/// 2 s (asleep) or 0.2 s (awake, at rest).
inline HitOutcome ballAtTower(F32 x, bool asleep)
{
   k2dPhysicsWorld world;
   world.floor(x - 200.0f, x + 200.0f, Top, 20.0f);
   k2dLayouts::Layout tower =
      k2dLayouts::tower(world, x, Top, k2dVector(20.0f, 20.0f), 3, 0.001f, k2dLayouts::BuildingMaterial, 400.0f);
   world.tick(k2dPhysicsWorld::ticksFor(asleep ? 2.0f : 0.2f));
   HitOutcome o;
   for (const k2dSceneObject* b : tower.bodies)
      o.restingBefore = o.restingBefore && b->getAtRest();
   k2dSceneObject* middle = tower.bodies[1];
   const F32 x0 = k2dPhysicsWorld::position(middle).x;
   k2dSceneObject* ball = world.body(k2dVector(x - 75.0f, k2dPhysicsWorld::position(middle).y), k2dVector(10.0f, 10.0f),
                                     k2dPhysics::CIRCLE, {k2dPhysics::RIGID, 0.2f, 0.3f});
   ball->setDensity(0.05f);
   ball->setLinearVelocity(k2dVector(600.0f, 0.0f));
   tower.bodies.push_back(ball);
   tower.launchSpeed = 1.2f * 600.0f;
   o.speedLimit = tower.speedLimit();
   for (U32 t = 1; t <= k2dPhysicsWorld::ticksFor(1.0f) && !o.hit; ++t)
   {
      world.tick();
      if ((k2dPhysicsWorld::velocity(ball) - k2dVector(600.0f, 0.0f)).len() > 0.01f)
      {
         o.hit = true;
         o.hitAt = (F32)t * k2dPhysicsWorld::Tick;
      }
   }
   if (!o.hit)
      return o;
   world.tick();
   o.crateVelocity = k2dPhysicsWorld::velocity(middle);
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(2.0f); ++t)
   {
      world.tick();
      o.fastest = std::max(o.fastest, world.fastest());
   }
   o.crateWay = k2dPhysicsWorld::position(middle).x - x0;
   return o;
}

//------------------------------------------------------------------ what a sleeping island costs

/// The collision work of a tick: the bodies the sweeps and the contact
/// solver test each body against (the scene's debug counter and the
/// solver's), the collisions the scene counts as met, and the contacts the
/// solver solves. A sleeping island's contacts are still reported (and
/// counted on the overlay), but nothing tests or solves them.
struct Work
{
   U64 tested = 0;
   U64 collisions = 0;
   U64 contacts = 0;

   U64 total() const { return tested + collisions + contacts; }
   void add(k2dSceneGraphBase& scene)
   {
      const k2dSceneGraphBase::CDebugStats& s = scene.getDebugStats();
      const k2dContactSolver::Work& solver = scene.getContactSolver()->getWork();
      tested += s.objectsPotentialCollisions + solver.tested;
      collisions += s.objectsActualCollisions;
      contacts += solver.solved;
   }
};

inline double threadSeconds()
{
   timespec t;
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
   return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

struct CostRow
{
   bool pyramid;   ///< a pyramid of ten 20 x 20 crates, else a tower of ten
   F32 x;

   std::string name() const { return std::string(pyramid ? "pyramidOf10" : "towerOf10") + "_x" + nameOf(x); }
};

inline std::vector<CostRow> costRows()
{
   return {{false, 211.37f}, {true, 4096.77f}};
}

struct CostOutcome
{
   U32 ticks = 0;            ///< ticks in each window
   Work awake, asleep;       ///< summed over the window
   double awakeSeconds = 0;  ///< processor time of the window's ticks, the least of the runs
   double asleepSeconds = 0;
   bool restingAsleep = true;  ///< every body read at rest through the asleep window
};

/// The island (20 x 20 crates 0.001 apart, restitution 0.2, friction 0.3,
/// pulled down at 300, on a 400-long block; no collision callbacks) costs in
/// 11 ticks from 0.16 s, at rest and awake, and in 11 ticks from 3 s,
/// asleep; processor time is the least of `runs` runs (a busy machine only
/// adds to it).
inline CostOutcome sleepCost(const CostRow& row, U32 runs = 3)
{
   CostOutcome o;
   o.ticks = 11;
   o.awakeSeconds = o.asleepSeconds = 1e30;
   for (U32 run = 0; run < runs; ++run)
   {
      k2dPhysicsWorld world;
      world.floor(row.x - 200.0f, row.x + 200.0f, Top, 20.0f);
      const std::vector<k2dSceneObject*> bodies =
         row.pyramid ? k2dScenario::cratePyramid(world, row.x, Top, 4)
                     : k2dScenario::crateStack(world, row.x, Top, k2dVector(20.0f, 20.0f), 10, 0.0f);
      auto window = [&](Work& work, double& seconds, bool& resting) {
         Work w;
         double spent = 0.0;
         for (U32 t = 0; t < o.ticks; ++t)
         {
            const double start = threadSeconds();
            world.tick();
            spent += threadSeconds() - start;
            w.add(*world.scene);
            for (const k2dSceneObject* b : bodies)
               resting = resting && b->getAtRest();
         }
         work = w;
         seconds = std::min(seconds, spent);
      };
      world.tick(5);
      bool awakeResting = true;
      window(o.awake, o.awakeSeconds, awakeResting);
      world.tick(k2dPhysicsWorld::ticksFor(3.0f) - 5 - o.ticks);
      window(o.asleep, o.asleepSeconds, o.restingAsleep);
   }
   return o;
}

//------------------------------------------------------------------ knocked over by a ball

struct KnockRow
{
   bool house;   ///< a house of 15 levels, else a tower of fifteen 20 x 20 crates
   F32 x;

   std::string name() const { return std::string(house ? "houseOf15Levels" : "towerOf15") + "_x" + nameOf(x); }
};

inline std::vector<KnockRow> knockRows()
{
   return {{false, -153.29f}, {false, 2718.43f}, {true, -153.29f}, {true, 2718.43f}};
}

/// Nothing flung; the run goes on 7 s after the hit.
inline k2dLayouts::Watch knockWatch()
{
   k2dLayouts::Watch w;
   w.restBy = 8.0f;
   w.until = 8.0f;
   w.moveLimit = 1e30f;
   w.fallDistance = 0.0f;
   w.stopEarly = false;
   return w;
}

/// The layout (placed exactly, the buildings' material, on a floor 2,000
/// long) is hit 1 s after it was built by the ball of ballAtTower, flying
/// at 600 from 600 to its left at about two thirds of its height; its
/// bodies are watched.
inline k2dLayouts::Outcome knock(const KnockRow& row)
{
   k2dPhysicsWorld world;
   world.floor(row.x - 1000.0f, row.x + 1000.0f, Top, 20.0f);
   k2dLayouts::Layout l = row.house ? k2dLayouts::house(world, row.x, Top, 15, 0.0f)
                                    : k2dLayouts::tower(world, row.x, Top, k2dVector(20.0f, 20.0f), 15, 0.0f,
                                                        k2dLayouts::BuildingMaterial, 400.0f);
   // At the middle of the 11th crate, or of the left post of the 11th level.
   const k2dVector start(row.x - 600.0f - (row.house ? 20.0f : 10.0f) - 5.0f, Top - (row.house ? 415.0f : 210.0f));
   k2dSceneObject* ball =
      world.body(start, k2dVector(10.0f, 10.0f), k2dPhysics::CIRCLE, {k2dPhysics::RIGID, 0.2f, 0.3f});
   ball->setDensity(0.05f);
   ball->setLinearVelocity(k2dVector(600.0f, 0.0f));
   // The ball is no part of the layout watched: it is never faster than it
   // was thrown, and it flies 600 before the hit.
   l.launchSpeed = 1.2f * 600.0f;
   return k2dLayouts::watch(world, l, knockWatch());
}

//------------------------------------------------------------------ heavy meets light

struct HeavyRow
{
   F32 ratio;   ///< the heavy body's mass over the light one's
   bool circle;
   F32 x;

   std::string name() const
   {
      return std::string(circle ? "circle" : "square") + "_" + nameOf(ratio) + "timesHeavier_x" + nameOf(x);
   }
};

inline std::vector<HeavyRow> heavyRows()
{
   std::vector<HeavyRow> rows;
   for (F32 ratio : {1000.0f, 10000.0f, 90000.0f, 100000.0f})
      for (bool circle : {true, false})
         for (F32 x : {311.71f, 9187.33f})
            rows.push_back({ratio, circle, x});
   return rows;
}

struct HeavyOutcome
{
   bool hit = false;
   F32 heavyRule = 0.0f;     ///< the heavy body's speed after the hit by the impulse rule
   F32 lightRule = 0.0f;     ///< the light body's
   F32 worstHeavy = 0.0f;    ///< farthest the heavy body's speed was from its rule at the end of any tick, over it
   F32 lightAfter = 0.0f;    ///< the light body's speed at the end of the tick it was hit in
   F32 offFloor = 0.0f;      ///< farthest the heavy body's lowest point came from the floor's top
   F32 fastest = 0.0f;       ///< the fastest of the two at the end of any tick
   /// (1 + e) times the heavy body's speed plus a fall from its height.
   F32 speedLimit = 0.0f;
};

/// A 30 x 30 body (circle or square; RIGID, restitution 0.2, friction 0,
/// pulled down at 100) `ratio` times heavier than a 10 x 10 crate of mass 1
/// lying 180 ahead of it on a floor, sliding into it at 1,000; watched 1.5 s.
/// The rule (the source's restitution e): the heavy body keeps
/// v (m1 - e m2) / (m1 + m2), the light one takes v (1 + e) m1 / (m1 + m2).
inline HeavyOutcome heavyIntoLight(const HeavyRow& row)
{
   k2dPhysicsWorld world;
   world.floor(row.x - 400.0f, row.x + 1800.0f, Top, 20.0f);
   k2dSceneObject* light = world.crate(k2dVector(row.x, Top - 5.0f), k2dVector(10.0f, 10.0f), 0.0f, 100.0f);
   k2dSceneObject* heavy =
      world.body(k2dVector(row.x - 200.0f, Top - 15.0f), k2dVector(30.0f, 30.0f),
                 row.circle ? k2dPhysics::CIRCLE : k2dPhysics::POLYGON, {k2dPhysics::RIGID, 0.2f, 0.0f});
   heavy->setDensity(row.ratio / 900.0f);
   heavy->setConstantForce(k2dVector(0.0f, 100.0f), true);
   heavy->setLinearVelocity(k2dVector(1000.0f, 0.0f));
   const F32 m1 = k2dPhysicsWorld::physics(heavy).getMass(), m2 = k2dPhysicsWorld::physics(light).getMass();
   const F32 e = 0.2f;
   HeavyOutcome o;
   o.heavyRule = 1000.0f * (m1 - e * m2) / (m1 + m2);
   o.lightRule = 1000.0f * (1.0f + e) * m1 / (m1 + m2);
   o.speedLimit = (1.0f + e) * 1000.0f + std::sqrt(2.0f * 100.0f * 30.0f);
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.5f); ++t)
   {
      world.tick();
      o.fastest = std::max(o.fastest, world.fastest());
      o.offFloor = std::max(o.offFloor, std::fabs(k2dPhysicsWorld::lowest(heavy) - Top));
      o.worstHeavy =
         std::max(o.worstHeavy, std::fabs(k2dPhysicsWorld::velocity(heavy).len() - o.heavyRule) / o.heavyRule);
      if (!o.hit && k2dPhysicsWorld::velocity(light).x > 1.0f)
      {
         o.hit = true;
         o.lightAfter = k2dPhysicsWorld::velocity(light).len();
      }
   }
   return o;
}

//------------------------------------------------------------------ elastic between close walls

struct ElasticRow
{
   k2dPhysics::eCollisionResponse response;
   k2dPhysics::eCollisionDetection detection;
   F32 x;

   std::string name() const
   {
      return std::string(k2dPhysics::getCollisionResponseDescription(response)) + "_" +
             k2dPhysics::getCollisionDetectionDescription(detection) + "_x" + nameOf(x);
   }
};

inline std::vector<ElasticRow> elasticRows()
{
   std::vector<ElasticRow> rows;
   for (k2dPhysics::eCollisionResponse response : {k2dPhysics::RIGID, k2dPhysics::BOUNCE})
      for (k2dPhysics::eCollisionDetection detection : {k2dPhysics::CIRCLE, k2dPhysics::POLYGON})
         for (F32 x : {53.71f, 7919.23f})
            rows.push_back({response, detection, x});
   return rows;
}

struct ElasticOutcome
{
   F32 worstSpeed = 0.0f;   ///< farthest its speed was from 500 at the end of any second, over 500
   F32 endSpeed = 0.0f;
   bool escaped = false;    ///< its centre left the gap between the walls
};

/// A 4 x 4 ball (restitution 1, friction 0, no weight) moving along x at 500
/// between two walls 12 apart (a tick's travel is 16), for 10 s.
inline ElasticOutcome elastic(const ElasticRow& row)
{
   k2dPhysicsWorld world;
   world.wall(k2dVector(row.x - 11.0f, Top), k2dVector(10.0f, 100.0f));
   world.wall(k2dVector(row.x + 11.0f, Top), k2dVector(10.0f, 100.0f));
   k2dSceneObject* ball =
      world.body(k2dVector(row.x, Top), k2dVector(4.0f, 4.0f), row.detection, {row.response, 1.0f, 0.0f});
   ball->setLinearVelocity(k2dVector(500.0f, 0.0f));
   ElasticOutcome o;
   const U32 perSecond = k2dPhysicsWorld::ticksFor(1.0f);
   for (U32 t = 1; t <= k2dPhysicsWorld::ticksFor(10.0f); ++t)
   {
      world.tick();
      o.escaped = o.escaped || std::fabs(k2dPhysicsWorld::position(ball).x - row.x) > 6.0f;
      if (t % perSecond == 0 || t == k2dPhysicsWorld::ticksFor(10.0f))
         o.worstSpeed = std::max(o.worstSpeed, std::fabs(k2dPhysicsWorld::velocity(ball).len() / 500.0f - 1.0f));
   }
   o.endSpeed = k2dPhysicsWorld::velocity(ball).len();
   return o;
}
} // namespace k2dImpacts

#endif

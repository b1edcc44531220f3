#ifndef _KORVANE_TESTS_K2DPHYSICSSCENARIOS_H_
#define _KORVANE_TESTS_K2DPHYSICSSCENARIOS_H_

// The physics scenarios a game maker builds, run on the scene tick, each
// returning what was measured of it: a box pushing a ball through a thin
// wall, piles in pens, columns, towers and pyramids, bodies resting under
// strong gravity or with full restitution, boxes sliding along floors, fast
// bodies in turned pens, and the energy of a settling pile. The tests hold
// the figures to their limits; the figures program prints them.
//
// Pile bodies are 8 x 8 (every other one a circle that fits the box), RIGID,
// restitution 0.5, friction 0.3, started on a grid with seeded speeds up to
// 100 units/s on each axis, under gravity 100, in a pen of immovable walls.
// Tower boxes are 10 x 10 squares, RIGID, restitution 0, friction 0.5,
// stacked exactly touching on an immovable floor whose top is at y = 1000.

#include <cmath>
#include <functional>
#include <vector>

#include "k2dPhysicsWorld.h"

namespace k2dScenario
{
const F32 FloorTop = 1000.0f;

/// An immovable floor block: its span along x and its depth below FloorTop.
struct FloorSpan
{
   F32 left;
   F32 right;
   F32 depth;
};
/// The floor columns, towers and resting bodies stand on unless told
/// otherwise.
const FloorSpan StandardFloor = {0.0f, 2000.0f, 20.0f};
/// Floors on which a single box at rest has been seen to creep at some x
/// (rounding in its contact points depends on where the floor's corners are).
const FloorSpan CreepFloors[4] = {
   {-5000.0f, 5000.0f, 100.0f}, {-4000.0f, 4000.0f, 32.0f}, {0.0f, 10000.0f, 20.0f}, {-1000.0f, 5000.0f, 32.0f}};
const U64 Seed = 118;

/// The side of a pen that gives each of n pile bodies 640 square units.
inline F32 pileSide(U32 n)
{
   return std::sqrt(640.0f * (F32)n);
}

//------------------------------------------------------------------ pushes

/// An 8 x 8 box overlapping an 8 x 8 ball that rests on a 4-thick immovable
/// wall (wall 300..304, ball centre 296, box centre 294, both RIGID), under
/// gravity 100 toward the wall; vertical (the wall a floor) or sideways
/// (the wall a side wall). Returns the smallest distance of the ball's
/// centre in front of the wall's face over `seconds` (negative: behind it).
inline F32 pushThroughThinWall(bool sideways, bool boxFirst, F32 seconds = 2.0f)
{
   const k2dVector down = sideways ? k2dVector(1.0f, 0.0f) : k2dVector(0.0f, 1.0f);
   const k2dVector across(down.y, down.x);
   k2dPhysicsWorld world(down * 100.0f);
   const k2dVector origin = across * 100.0f;
   k2dSceneObject* wall =
      world.wall(origin + down * 302.0f, sideways ? k2dVector(4.0f, 200.0f) : k2dVector(200.0f, 4.0f));
   const k2dWallFace face = k2dPhysicsWorld::face(wall, sideways ? 2 : 0);
   const k2dMaterial rigid = {k2dPhysics::RIGID, 0.5f, 0.3f};
   const k2dVector size(8.0f, 8.0f);
   k2dSceneObject* box = nullptr;
   if (boxFirst)
      box = world.body(origin + down * 294.0f, size, k2dPhysics::POLYGON, rigid);
   k2dSceneObject* ball = world.body(origin + down * 296.0f, size, k2dPhysics::CIRCLE, rigid);
   if (!boxFirst)
      box = world.body(origin + down * 294.0f, size, k2dPhysics::POLYGON, rigid);
   (void)box;
   F32 nearest = face.distance(k2dPhysicsWorld::position(ball));
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(seconds); ++t)
   {
      world.tick();
      nearest = std::min(nearest, face.distance(k2dPhysicsWorld::position(ball)));
   }
   return nearest;
}

//------------------------------------------------------------------ piles

struct PileOutcome
{
   U32 outside = 0;                ///< bodies whose centre is past an inner face at the end
   U32 escaped = 0;                ///< of those, the ones past an outer face (out of the walls)
   U32 everOutside = 0;            ///< bodies that were outside at the end of some tick
   std::vector<double> energy;     ///< mechanical energy every `sampleSeconds`, from the first sample on
   std::vector<F32> fastestSeen;   ///< the fastest body at each sample
   F32 fastest = 0.0f;             ///< the fastest body at the end
   U64 digest = 0;                 ///< every body's pose and velocities at the end
};

/// `count` pile bodies in an unturned pen of the given inner side and wall
/// thickness, run for `seconds`.
inline PileOutcome pile(U32 count, F32 side, F32 thickness, F32 seconds, F32 sampleSeconds = 10.0f)
{
   k2dPhysicsWorld world(100.0f);
   const k2dPen pen = world.pen(k2dVector(0.0f, 0.0f), 0.5f * side, thickness);
   world.pour(pen, count, Seed);
   PileOutcome o;
   std::vector<bool> out;
   const U32 ticks = k2dPhysicsWorld::ticksFor(seconds);
   // Sample k at the first tick whose end is at or past k x sampleSeconds.
   U32 sample = 1;
   for (U32 t = 1; t <= ticks; ++t)
   {
      world.tick();
      o.everOutside += world.leaving(pen, out);
      if ((double)t * k2dPhysicsWorld::Tick >= (double)sample * sampleSeconds - 1e-6)
      {
         ++sample;
         o.energy.push_back(world.energy(pen.floorTop()));
         o.fastestSeen.push_back(world.fastest());
      }
   }
   o.outside = world.outside(pen);
   o.escaped = world.outside(pen, pen.thickness);
   o.fastest = world.fastest();
   o.digest = world.digest();
   return o;
}

/// The largest rise between consecutive energy samples, as a fraction of the
/// earlier one.
inline double worstEnergyRise(const std::vector<double>& energy)
{
   double worst = -1.0;
   for (size_t i = 1; i < energy.size(); ++i)
      worst = std::max(worst, (energy[i] - energy[i - 1]) / std::fabs(energy[i - 1]));
   return worst;
}

struct BinOutcome
{
   U32 deepPairs = 0;     ///< pairs overlapping by more than 1 unit
   U32 sameCentre = 0;    ///< pairs less than 0.01 apart
};

/// 200 8 x 8 circles poured into a bin (a pen of 10-thick walls, 200
/// wide): nineteen to a row, 10 apart, from the floor up, with seeded start
/// speeds; left for `seconds`.
inline BinOutcome bin(F32 seconds = 10.0f)
{
   k2dPhysicsWorld world(100.0f);
   world.pen(k2dVector(0.0f, 0.0f), 100.0f, 10.0f);
   k2dTestRandom random(Seed);
   for (U32 i = 0; i < 200; ++i)
   {
      const k2dVector at(-90.0f + 10.0f * (F32)(i % 19), 95.0f - 10.0f * (F32)(i / 19));
      k2dSceneObject* b = world.body(at, k2dVector(8.0f, 8.0f), k2dPhysics::CIRCLE, k2dPileMaterial);
      b->setLinearVelocity(k2dVector(random.range(-100.0f, 100.0f), random.range(-100.0f, 100.0f)));
   }
   world.tick(k2dPhysicsWorld::ticksFor(seconds));
   BinOutcome o;
   for (size_t i = 0; i < world.bodies.size(); ++i)
      for (size_t j = i + 1; j < world.bodies.size(); ++j)
      {
         const F32 depth = k2dPhysicsWorld::overlap(world.bodies[i], world.bodies[j]);
         o.deepPairs += depth > 1.0f ? 1u : 0u;
         o.sameCentre +=
            (k2dPhysicsWorld::position(world.bodies[i]) - k2dPhysicsWorld::position(world.bodies[j])).len() < 0.01f ? 1u : 0u;
      }
   return o;
}

//------------------------------------------------------------------ columns, towers, rest

struct ColumnOutcome
{
   bool orderKept = true;     ///< every body stayed below the one stacked on it
   F32 worstOverlap = 0.0f;   ///< deepest overlap of two bodies at the end of any tick
   F32 worstSink = 0.0f;      ///< deepest reach below the floor's top at the end of any tick
};

/// `count` bodies (8 x 8 circles, or 10 x 10 squares) stacked on a floor at
/// x, RIGID, restitution 0.2, friction 0.3, under gravity 100.
inline ColumnOutcome column(U32 count, bool circles, F32 seconds = 10.0f, F32 x = 100.0f)
{
   k2dPhysicsWorld world(100.0f);
   world.floor(StandardFloor.left, StandardFloor.right, FloorTop, StandardFloor.depth);
   const k2dMaterial material = {k2dPhysics::RIGID, 0.2f, 0.3f};
   const F32 side = circles ? 8.0f : 10.0f;
   const std::vector<k2dSceneObject*> bodies = world.stack(
      x, FloorTop, count, k2dVector(side, side), circles ? k2dPhysics::CIRCLE : k2dPhysics::POLYGON, material);
   ColumnOutcome o;
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(seconds); ++t)
   {
      world.tick();
      for (U32 i = 0; i < count; ++i)
      {
         o.worstSink = std::max(o.worstSink, k2dPhysicsWorld::lowest(bodies[i]) - FloorTop);
         if (i + 1 < count && !(k2dPhysicsWorld::position(bodies[i]).y > k2dPhysicsWorld::position(bodies[i + 1]).y))
            o.orderKept = false;
         for (U32 j = i + 1; j < count; ++j)
            o.worstOverlap = std::max(o.worstOverlap, k2dPhysicsWorld::overlap(bodies[i], bodies[j]));
      }
   }
   return o;
}

struct TowerOutcome
{
   F32 topStray = 0.0f;     ///< farthest the top box came from where it started
   F32 worstStray = 0.0f;   ///< farthest any box came from where it started
   F32 worstTurn = 0.0f;    ///< most any box turned (degrees)
};

/// Follows the boxes for `seconds`; the last box is the top one.
inline TowerOutcome watchBoxes(k2dPhysicsWorld& world, const std::vector<k2dSceneObject*>& boxes, F32 seconds)
{
   std::vector<k2dVector> start;
   for (const k2dSceneObject* b : boxes)
      start.push_back(k2dPhysicsWorld::position(b));
   TowerOutcome o;
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(seconds); ++t)
   {
      world.tick();
      for (size_t i = 0; i < boxes.size(); ++i)
      {
         const F32 stray = (k2dPhysicsWorld::position(boxes[i]) - start[i]).len();
         o.worstStray = std::max(o.worstStray, stray);
         if (i + 1 == boxes.size())
            o.topStray = std::max(o.topStray, stray);
         const F32 turn = std::fmod(std::fabs(k2dPhysicsWorld::physics(boxes[i]).getRotation()), 360.0f);
         o.worstTurn = std::max(o.worstTurn, std::min(turn, 360.0f - turn));
      }
   }
   return o;
}

/// A tower of `count` boxes at x under gravity 100 (count 1: a single box at
/// rest).
inline TowerOutcome tower(U32 count, F32 x, F32 seconds, const FloorSpan& f = StandardFloor)
{
   k2dPhysicsWorld world(100.0f);
   world.floor(f.left, f.right, FloorTop, f.depth);
   const std::vector<k2dSceneObject*> boxes =
      world.stack(x, FloorTop, count, k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, k2dTowerMaterial);
   return watchBoxes(world, boxes, seconds);
}

/// The pyramid of 15 tower boxes (rows of 5 to 1) at x under gravity 100.
inline TowerOutcome pyramid(F32 x, F32 seconds)
{
   k2dPhysicsWorld world(100.0f);
   world.floor(StandardFloor.left, StandardFloor.right, FloorTop, StandardFloor.depth);
   const std::vector<k2dSceneObject*> boxes = world.pyramid(x, FloorTop, 5);
   return watchBoxes(world, boxes, seconds);
}

struct RestOutcome
{
   F32 highest = 0.0f;   ///< most it rose above its start (units)
   F32 deepest = 0.0f;   ///< most it reached below the floor's top (units)
   F32 wander = 0.0f;    ///< most its height strayed from the start either way
   bool fellThrough = false;   ///< its centre went below the floor's bottom
};

/// A body of the size put at rest on a floor (its lowest point on the
/// floor's top) under gravity g, followed for `seconds`.
inline RestOutcome rest(const k2dVector& size, k2dPhysics::eCollisionDetection detection, const k2dMaterial& material,
                        F32 g, F32 seconds, F32 floorDepth = 32.0f, F32 x = 100.0f)
{
   k2dPhysicsWorld world(g);
   world.floor(StandardFloor.left, StandardFloor.right, FloorTop, floorDepth);
   k2dSceneObject* b = world.stack(x, FloorTop, 1, size, detection, material)[0];
   const F32 y0 = k2dPhysicsWorld::position(b).y;
   RestOutcome o;
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(seconds); ++t)
   {
      world.tick();
      const F32 y = k2dPhysicsWorld::position(b).y;
      o.highest = std::max(o.highest, y0 - y);
      o.deepest = std::max(o.deepest, k2dPhysicsWorld::lowest(b) - FloorTop);
      o.wander = std::max(o.wander, std::fabs(y - y0));
      o.fellThrough = o.fellThrough || y > FloorTop + floorDepth;
   }
   return o;
}

//------------------------------------------------------------------ sliding

struct SlideOutcome
{
   F32 travelled = 0.0f;   ///< along x in the time
   F32 time = 0.0f;        ///< the time run: whole ticks, at least the seconds asked for
   F32 offFloor = 0.0f;    ///< largest distance of its lowest point from the floor's top, either way
};

/// A 14 x 14 box (restitution 0, friction 0) resting on a floor (one long
/// block, or 16-wide blocks) given `speed` along it under gravity g.
inline SlideOutcome slide(k2dPhysics::eCollisionDetection detection, k2dPhysics::eCollisionResponse response, F32 speed,
                          F32 g, bool blocks, F32 seconds = 5.0f)
{
   k2dPhysicsWorld world(g);
   const F32 x0 = 100.0f;
   world.floor(x0 - 48.0f, x0 + speed * seconds * 1.2f + 48.0f, FloorTop, 16.0f, blocks ? 16.0f : 0.0f);
   const k2dMaterial material = {response, 0.0f, 0.0f};
   k2dSceneObject* b = world.stack(x0, FloorTop, 1, k2dVector(14.0f, 14.0f), detection, material)[0];
   b->setLinearVelocity(k2dVector(speed, 0.0f));
   SlideOutcome o;
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(seconds); ++t)
   {
      world.tick();
      o.offFloor = std::max(o.offFloor, std::fabs(k2dPhysicsWorld::lowest(b) - FloorTop));
   }
   o.travelled = k2dPhysicsWorld::position(b).x - x0;
   o.time = (F32)k2dPhysicsWorld::ticksFor(seconds) * k2dPhysicsWorld::Tick;
   return o;
}

//------------------------------------------------------------------ fast bodies in a turned pen

struct PenOutcome
{
   U32 escaped = 0;            ///< bodies that were outside the pen at the end of some tick
   F32 worstMeanSpeed = 0.0f;  ///< largest |mean speed / start mean speed - 1| at the end of any second
   F32 endMeanSpeed = 1.0f;    ///< mean speed at the end over the start mean speed
};

/// Fifty 12 x 12 bodies that only send (so never meet each other), speeds
/// 40 .. 9,000 units/s in seeded directions, restitution 1, friction 0, in a
/// pen of 10-thick walls (inner side 400) turned by `angle`.
inline PenOutcome turnedPen(k2dPhysics::eCollisionDetection detection, k2dPhysics::eCollisionResponse response, F32 angle,
                            F32 seconds)
{
   k2dPhysicsWorld world;
   const k2dPen pen = world.pen(k2dVector(400.0f, 400.0f), 200.0f, 10.0f, angle);
   const k2dMaterial material = {response, 1.0f, 0.0f};
   k2dTestRandom random(Seed);
   const U32 count = 50;
   for (U32 i = 0; i < count; ++i)
   {
      const k2dVector at(-175.0f + 50.0f * (F32)(i % 8), -175.0f + 50.0f * (F32)(i / 8));
      k2dSceneObject* b =
         world.body(at * k2dMatrix(angle) + pen.centre, k2dVector(12.0f, 12.0f), detection, material, true, false);
      const F32 speed = 40.0f * std::pow(9000.0f / 40.0f, (F32)i / (F32)(count - 1));
      const F32 heading = random.range(0.0f, 2.0f * (F32)M_PI);
      b->setLinearVelocity(k2dVector(std::cos(heading), std::sin(heading)) * speed);
   }
   auto meanSpeed = [&]() {
      double sum = 0.0;
      for (const k2dSceneObject* b : world.bodies)
         sum += k2dPhysicsWorld::velocity(b).len();
      return (F32)(sum / (double)count);
   };
   const F32 startMean = meanSpeed();
   std::vector<bool> out;
   PenOutcome o;
   const U32 perSecond = k2dPhysicsWorld::ticksFor(1.0f);
   for (U32 t = 1; t <= k2dPhysicsWorld::ticksFor(seconds); ++t)
   {
      world.tick();
      o.escaped += world.leaving(pen, out);
      if (t % perSecond == 0)
         o.worstMeanSpeed = std::max(o.worstMeanSpeed, std::fabs(meanSpeed() / startMean - 1.0f));
   }
   o.endMeanSpeed = meanSpeed() / startMean;
   return o;
}

//------------------------------------------------------------------ crates coming to rest

struct SettleOutcome
{
   U32 restless = 0;     ///< ticks from `from` on at which some body did not read at rest
   F32 drift = 0.0f;     ///< farthest any body moved from where it was at `from`
   F32 turn = 0.0f;      ///< most any body turned from its start, over the whole run (degrees)
   F32 squareOff = 0.0f; ///< at the end, most any body lies off a multiple of 90 degrees
   F32 fastest = 0.0f;   ///< the fastest body at the end of the run
};

/// The angle's distance from the nearest multiple of `period` degrees.
inline F32 angleOff(F32 degrees, F32 period)
{
   F32 r = std::fmod(degrees, period);
   if (r < 0.0f)
      r += period;
   return std::min(r, period - r);
}

/// Runs the world until `until` seconds, watching the bodies from `from` on;
/// `eachTick`, when given, runs after every tick (it may count, or check).
inline SettleOutcome watchSettling(k2dPhysicsWorld& world, const std::vector<k2dSceneObject*>& bodies, F32 from,
                                   F32 until, const std::function<void(U32 tick)>& eachTick = nullptr)
{
   std::vector<k2dVector> at(bodies.size());
   std::vector<F32> turnedFrom(bodies.size());
   for (size_t i = 0; i < bodies.size(); ++i)
      turnedFrom[i] = k2dPhysicsWorld::physics(bodies[i]).getRotation();
   SettleOutcome o;
   const U32 start = k2dPhysicsWorld::ticksFor(from);
   const U32 end = k2dPhysicsWorld::ticksFor(until);
   for (U32 t = 1; t <= end; ++t)
   {
      world.tick();
      if (eachTick)
         eachTick(t);
      bool restless = false;
      for (size_t i = 0; i < bodies.size(); ++i)
      {
         const k2dVector p = k2dPhysicsWorld::position(bodies[i]);
         o.turn = std::max(o.turn, angleOff(k2dPhysicsWorld::physics(bodies[i]).getRotation() - turnedFrom[i], 360.0f));
         if (t == start)
            at[i] = p;
         if (t < start)
            continue;
         o.drift = std::max(o.drift, (p - at[i]).len());
         restless = restless || !bodies[i]->getAtRest();
      }
      o.restless += restless ? 1u : 0u;
   }
   for (const k2dSceneObject* b : bodies)
   {
      o.squareOff = std::max(o.squareOff, angleOff(k2dPhysicsWorld::physics(b).getRotation(), 90.0f));
      o.fastest = std::max(o.fastest, k2dPhysicsWorld::velocity(b).len());
   }
   return o;
}

/// Builds a floor whose top is at `top` from x0 to x1.
using FloorMaker = std::function<void(k2dPhysicsWorld& world, F32 x0, F32 x1, F32 top)>;

/// `count` crates of the size stacked at x on a floor top, each `step` to
/// the right of the one under it and 0.001 above it; lowest first.
inline std::vector<k2dSceneObject*> crateStack(k2dPhysicsWorld& world, F32 x, F32 top, const k2dVector& size, U32 count,
                                               F32 step)
{
   std::vector<k2dSceneObject*> crates;
   for (U32 i = 0; i < count; ++i)
      crates.push_back(
         world.crate(k2dVector(x + step * (F32)i, top - 0.001f * (F32)(i + 1) - size.y * (0.5f + (F32)i)), size));
   return crates;
}

/// A pyramid of 20 x 20 crates, rows of `base` down to 1, each row on the
/// one under it and every crate 0.001 from its neighbours; row by row from
/// the bottom.
inline std::vector<k2dSceneObject*> cratePyramid(k2dPhysicsWorld& world, F32 x, F32 top, U32 base)
{
   std::vector<k2dSceneObject*> crates;
   for (U32 row = 0; row < base; ++row)
   {
      const U32 n = base - row;
      for (U32 i = 0; i < n; ++i)
         crates.push_back(world.crate(k2dVector(x + 20.001f * ((F32)i - 0.5f * (F32)(n - 1)),
                                                top - 0.001f * (F32)(row + 1) - 20.0f * (0.5f + (F32)row)),
                                      k2dVector(20.0f, 20.0f)));
   }
   return crates;
}
} // namespace k2dScenario

#endif

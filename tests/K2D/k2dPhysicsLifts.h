#ifndef _KORVANE_TESTS_K2DPHYSICSLIFTS_H_
#define _KORVANE_TESTS_K2DPHYSICSLIFTS_H_

// Lifts and moving floors, on the scene tick: a heavy lift whose velocity a
// script sets every tick carrying stacks of crates in every direction, the
// same lift turning from rising to sinking every 2 s with a CLAMP player on
// it, an immovable lift that a script moves with setPosition, an immovable
// floor with a velocity along its normal (it does not move, and what lies
// on it reads at rest) and along its surface (a conveyor belt). The tests
// hold the figures to their limits; the physics figures program prints
// them. y grows downwards.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "k2dPhysicsLayouts.h"

namespace k2dLifts
{
using k2dLayouts::nameOf;

/// The top of every lift and moving floor as it starts.
const F32 Top = 500.0f;
/// Where the lifts run (none round).
const F32 Places[2] = {173.93f, 6241.37f};

inline std::string velocityName(const k2dVector& v)
{
   return "v" + nameOf(v.x) + "_" + nameOf(v.y);
}

/// `count` 20 x 20 crates (restitution 0.2, friction 0.3, pulled down at
/// 300) stacked on a top at x, each 0.001 above the one under it; lowest
/// first.
inline std::vector<k2dSceneObject*> crates(k2dPhysicsWorld& world, F32 x, F32 top, U32 count)
{
   std::vector<k2dSceneObject*> stack;
   for (U32 i = 0; i < count; ++i)
      stack.push_back(
         world.crate(k2dVector(x, top - 0.001f * (F32)(i + 1) - 20.0f * (0.5f + (F32)i)), k2dVector(20.0f, 20.0f)));
   return stack;
}

/// How far each crate's bottom lies from the top of what it stands on
/// (the lift's top at `top` for the lowest): positive above it, negative
/// in it.
inline void gaps(const std::vector<k2dSceneObject*>& stack, F32 top, F32& most, F32& least)
{
   for (size_t i = 0; i < stack.size(); ++i)
   {
      const F32 under = i == 0 ? top : k2dPhysicsWorld::position(stack[i - 1]).y - 10.0f;
      const F32 gap = under - k2dPhysicsWorld::lowest(stack[i]);
      most = std::max(most, gap);
      least = std::min(least, gap);
   }
}

//------------------------------------------------------------------ a heavy lift driven by its velocity

struct RideRow
{
   k2dVector velocity;
   U32 crates;
   F32 x;

   std::string name() const { return velocityName(velocity) + "_" + std::to_string(crates) + "crates_x" + nameOf(x); }
};

inline std::vector<RideRow> rideRows()
{
   // Sideways, sideways while sinking or rising, sinking and rising.
   const struct
   {
      k2dVector velocity;
      U32 crates;
   } rides[] = {{{-40.0f, 0.0f}, 1},   {{-40.0f, 0.0f}, 2},   {{-40.0f, 10.0f}, 1},  {{-40.0f, 10.0f}, 2},
                {{-40.0f, 40.0f}, 1},  {{-40.0f, 40.0f}, 2},  {{-40.0f, 40.0f}, 3},  {{0.0f, -40.0f}, 1},
                {{0.0f, -40.0f}, 2},   {{0.0f, -120.0f}, 1},  {{0.0f, -120.0f}, 2},  {{-40.0f, -40.0f}, 1},
                {{-40.0f, -40.0f}, 2}, {{-40.0f, -40.0f}, 3}, {{40.0f, -40.0f}, 2},  {{40.0f, -40.0f}, 3}};
   std::vector<RideRow> rows;
   for (const auto& r : rides)
      for (F32 x : Places)
         rows.push_back({r.velocity, r.crates, x});
   return rows;
}

struct RideOutcome
{
   F32 worstSpeed = 0.0f;   ///< most a crate's velocity differed from the lift's, over the lift's speed
   F32 worstGap = 0.0f;     ///< farthest a crate was from touching what it stands on, either way
   F32 way = 0.0f;          ///< how far the lift went over the second watched
   F32 emptyWay = 0.0f;     ///< how far it goes in that second with nothing on it
};

/// A lift 200 x 10 (RIGID, mass 1e5, no weight of its own) at x with the
/// crates stacked on it, still for half a second and then given the
/// velocity before every tick; watched from 1 s after it starts for a
/// second (the crates are carried by then).
inline F32 rideWay(const RideRow& row, U32 count, RideOutcome* o)
{
   k2dPhysicsWorld world;
   k2dSceneObject* lift = world.body(k2dVector(row.x, Top + 5.0f), k2dVector(200.0f, 10.0f), k2dPhysics::POLYGON,
                                     k2dCrateMaterial);
   k2dPhysics& body = lift->getParentPhysics();
   body.setAutoMassInertia(false);
   body.setMass(1e5f);
   body.setInertialMoment(1e5f * (40000.0f + 100.0f) / 12.0f);
   const std::vector<k2dSceneObject*> stack = crates(world, row.x, Top, count);
   auto drive = [&](const k2dVector& v, U32 ticks) {
      for (U32 t = 0; t < ticks; ++t)
      {
         lift->setLinearVelocity(v);
         world.tick();
      }
   };
   drive(k2dVector(0.0f, 0.0f), k2dPhysicsWorld::ticksFor(0.5f));
   drive(row.velocity, k2dPhysicsWorld::ticksFor(1.0f));
   const F32 start = k2dDot(k2dPhysicsWorld::position(lift), row.velocity);
   F32 most = 0.0f, least = 0.0f;
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(1.0f); ++t)
   {
      drive(row.velocity, 1);
      gaps(stack, k2dPhysicsWorld::position(lift).y - 5.0f, most, least);
      if (o)
         for (const k2dSceneObject* c : stack)
            o->worstSpeed = std::max(o->worstSpeed,
                                     (k2dPhysicsWorld::velocity(c) - row.velocity).len() / row.velocity.len());
   }
   if (o)
      o->worstGap = std::max(most, -least);
   return (k2dDot(k2dPhysicsWorld::position(lift), row.velocity) - start) / row.velocity.len();
}

inline RideOutcome ride(const RideRow& row)
{
   RideOutcome o;
   o.emptyWay = rideWay(row, 0, nullptr);
   o.way = rideWay(row, row.crates, &o);
   return o;
}

//------------------------------------------------------------------ a lift turning with a CLAMP player on it

struct TurnRow
{
   F32 speed;
   F32 x;

   std::string name() const { return "speed" + nameOf(speed) + "_x" + nameOf(x); }
};

inline std::vector<TurnRow> turnRows()
{
   std::vector<TurnRow> rows;
   for (F32 speed : {40.0f, 80.0f})
      for (F32 x : Places)
         rows.push_back({speed, x});
   return rows;
}

/// The player's pull.
const F32 PlayerWeight = 500.0f;

struct TurnOutcome
{
   F32 worstGap = 0.0f;     ///< farthest the player was from the lift's top, either way, once carried
   F32 worstSpeed = 0.0f;   ///< most its velocity differed from the lift's, over the lift's speed, once carried
   F32 worstRise = 0.0f;    ///< most it rose above where it was when the lift turned from rising to sinking
   F32 riseLimit = 0.0f;    ///< v^2 / (2 g) + 0.01
};

/// The lift of ride() with a player (CLAMP 16 x 16, restitution 0, friction
/// 0.3, pulled down at 500) on it, still for half a second, then rising at
/// the speed for 2 s, sinking for 2 s, and again. Carried: from 1 s after
/// each turn to the next (after a turn from rising to sinking the player
/// flies and lands back on the lift within 4 v / g).
inline TurnOutcome turningLift(const TurnRow& row)
{
   k2dPhysicsWorld world;
   k2dSceneObject* lift = world.body(k2dVector(row.x, Top + 5.0f), k2dVector(200.0f, 10.0f), k2dPhysics::POLYGON,
                                     k2dCrateMaterial);
   k2dPhysics& body = lift->getParentPhysics();
   body.setAutoMassInertia(false);
   body.setMass(1e5f);
   body.setInertialMoment(1e5f * (40000.0f + 100.0f) / 12.0f);
   k2dSceneObject* player = world.crate(k2dVector(row.x, Top - 0.001f - 8.0f), k2dVector(16.0f, 16.0f), 0.0f,
                                        PlayerWeight, {k2dPhysics::CLAMP, 0.0f, 0.3f});
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(0.5f); ++t)
   {
      lift->setLinearVelocity(k2dVector(0.0f, 0.0f));
      world.tick();
   }
   TurnOutcome o;
   o.riseLimit = row.speed * row.speed / (2.0f * PlayerWeight) + 0.01f;
   const U32 phaseTicks = k2dPhysicsWorld::ticksFor(2.0f);
   const U32 carriedFrom = k2dPhysicsWorld::ticksFor(1.0f);
   for (U32 phase = 0; phase < 4; ++phase)
   {
      const k2dVector v(0.0f, phase % 2 == 0 ? -row.speed : row.speed);
      const F32 turnedAt = k2dPhysicsWorld::lowest(player);
      for (U32 t = 1; t <= phaseTicks; ++t)
      {
         lift->setLinearVelocity(v);
         world.tick();
         if (phase % 2 == 1)
            o.worstRise = std::max(o.worstRise, turnedAt - k2dPhysicsWorld::lowest(player));
         if (t < carriedFrom)
            continue;
         const F32 top = k2dPhysicsWorld::position(lift).y - 5.0f;
         o.worstGap = std::max(o.worstGap, std::fabs(top - k2dPhysicsWorld::lowest(player)));
         o.worstSpeed = std::max(o.worstSpeed, (k2dPhysicsWorld::velocity(player) - v).len() / row.speed);
      }
   }
   return o;
}

//------------------------------------------------------------------ an immovable lift moved by setPosition

struct DrivenRow
{
   k2dVector velocity;
   U32 crates;
   F32 x;

   std::string name() const { return velocityName(velocity) + "_" + std::to_string(crates) + "crates_x" + nameOf(x); }
};

inline std::vector<DrivenRow> drivenRows()
{
   std::vector<DrivenRow> rows;
   const k2dVector velocities[] = {{0.0f, -40.0f}, {0.0f, 40.0f}, {-40.0f, 0.0f}, {-40.0f, -40.0f}, {40.0f, 40.0f}};
   for (const k2dVector& v : velocities)
      for (U32 count : {1u, 3u})
         for (F32 x : Places)
            rows.push_back({v, count, x});
   return rows;
}

struct DrivenOutcome
{
   F32 worstHover = 0.0f;   ///< farthest a crate was above what it stands on, once carried
   F32 worstSink = 0.0f;    ///< deepest a crate was in what it stands on, once carried
};

/// An immovable 200 x 10 lift (it only receives) at x with the crates
/// stacked on it, still for half a second, then moved by setPosition at the
/// velocity, a tick's way before every tick, for 3 s; watched from 1 s after
/// it starts.
inline DrivenOutcome drivenLift(const DrivenRow& row)
{
   k2dPhysicsWorld world;
   k2dSceneObject* lift = world.wall(k2dVector(row.x, Top + 5.0f), k2dVector(200.0f, 10.0f));
   const std::vector<k2dSceneObject*> stack = crates(world, row.x, Top, row.crates);
   world.tick(k2dPhysicsWorld::ticksFor(0.5f));
   const k2dVector start = k2dPhysicsWorld::position(lift);
   DrivenOutcome o;
   F32 most = 0.0f, least = 0.0f;
   for (U32 t = 1; t <= k2dPhysicsWorld::ticksFor(3.0f); ++t)
   {
      lift->setPosition(start + row.velocity * ((F32)t * k2dPhysicsWorld::Tick));
      lift->updateSpatialConfig(true);
      world.tick();
      if (t >= k2dPhysicsWorld::ticksFor(1.0f))
         gaps(stack, k2dPhysicsWorld::position(lift).y - 5.0f, most, least);
   }
   o.worstHover = most;
   o.worstSink = -least;
   return o;
}

//------------------------------------------------------------------ immovable floors with a velocity

struct MovingFloorRow
{
   k2dVector velocity;
   F32 x;

   std::string name() const { return velocityName(velocity) + "_x" + nameOf(x); }
};

/// Velocities along the floor's normal.
inline std::vector<MovingFloorRow> normalFloorRows()
{
   std::vector<MovingFloorRow> rows;
   for (F32 vy : {40.0f, -40.0f})
      for (F32 x : Places)
         rows.push_back({k2dVector(0.0f, vy), x});
   return rows;
}

/// Velocities along its surface: conveyor belts.
inline std::vector<MovingFloorRow> conveyorRows()
{
   std::vector<MovingFloorRow> rows;
   for (F32 vx : {60.0f, -60.0f})
      for (F32 x : Places)
         rows.push_back({k2dVector(vx, 0.0f), x});
   return rows;
}

/// An immovable 400 x 20 floor (it only receives) at x given the velocity.
inline k2dSceneObject* movingFloor(k2dPhysicsWorld& world, const MovingFloorRow& row)
{
   k2dSceneObject* floor = world.body(k2dVector(row.x, Top + 10.0f), k2dVector(400.0f, 20.0f), k2dPhysics::POLYGON,
                                      k2dCrateMaterial, false, true);
   world.bodies.pop_back();
   floor->getParentPhysics().setImmovable(true);
   floor->setLinearVelocity(row.velocity);
   return floor;
}

struct NormalFloorOutcome
{
   F32 floorMoved = 0.0f;   ///< how far the floor went
   U32 restless = 0;        ///< ticks from 1 s to 3 s at which a crate did not read at rest
   F32 drift = 0.0f;        ///< farthest a crate moved from 1 s to 3 s
};

/// Three crates stacked on the floor; watched from 1 s to 3 s.
inline NormalFloorOutcome normalFloor(const MovingFloorRow& row)
{
   k2dPhysicsWorld world;
   k2dSceneObject* floor = movingFloor(world, row);
   const k2dVector floorStart = k2dPhysicsWorld::position(floor);
   const std::vector<k2dSceneObject*> stack = crates(world, row.x, Top, 3);
   world.tick(k2dPhysicsWorld::ticksFor(1.0f));
   std::vector<k2dVector> at;
   for (const k2dSceneObject* c : stack)
      at.push_back(k2dPhysicsWorld::position(c));
   NormalFloorOutcome o;
   for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(2.0f); ++t)
   {
      world.tick();
      bool restless = false;
      for (size_t i = 0; i < stack.size(); ++i)
      {
         restless = restless || !stack[i]->getAtRest();
         o.drift = std::max(o.drift, (k2dPhysicsWorld::position(stack[i]) - at[i]).len());
      }
      o.restless += restless ? 1u : 0u;
   }
   o.floorMoved = (k2dPhysicsWorld::position(floor) - floorStart).len();
   return o;
}

struct ConveyorOutcome
{
   F32 worstSpeed = 0.0f;   ///< most the crate's velocity differed from the belt's, over the belt's speed
   F32 worstGap = 0.0f;     ///< farthest the crate's bottom came from the belt's top
   F32 way = 0.0f;          ///< how far the crate went along the belt in the 3 s
};

/// A crate lying on the belt; watched from 1.5 s (it has taken the belt's
/// speed by then) to 3 s.
inline ConveyorOutcome conveyor(const MovingFloorRow& row)
{
   k2dPhysicsWorld world;
   movingFloor(world, row);
   k2dSceneObject* crate = crates(world, row.x, Top, 1)[0];
   const F32 x0 = k2dPhysicsWorld::position(crate).x;
   ConveyorOutcome o;
   for (U32 t = 1; t <= k2dPhysicsWorld::ticksFor(3.0f); ++t)
   {
      world.tick();
      if (t < k2dPhysicsWorld::ticksFor(1.5f))
         continue;
      o.worstSpeed =
         std::max(o.worstSpeed, (k2dPhysicsWorld::velocity(crate) - row.velocity).len() / row.velocity.len());
      o.worstGap = std::max(o.worstGap, std::fabs(k2dPhysicsWorld::lowest(crate) - Top));
   }
   o.way = k2dPhysicsWorld::position(crate).x - x0;
   return o;
}
} // namespace k2dLifts

#endif

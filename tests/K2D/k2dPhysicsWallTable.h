#ifndef _KORVANE_TESTS_K2DPHYSICSWALLTABLE_H_
#define _KORVANE_TESTS_K2DPHYSICSWALLTABLE_H_

// Balls thrown at a wall from touching distance: a 12 x 12 ball that only
// sends (a circle, the default square, or a 16-sided polygon) starts at a
// gap of -0.0005 .. 0.003 from the top face of a 10-thick immovable wall
// that only receives, and moves into it for 4 s on the scene tick. Each case
// records whether the ball ever ended a tick behind the face (its centre
// past the face's line, within the face's span), the largest rise of its
// kinetic energy over a tick (no gravity: only a contact changes it) and how
// far its speed strayed from the start.
//
// The table crosses every wall (length, angle, centre) with balls whose
// other settings come from shuffled rounds over each axis's values (a
// seeded generator), so every value of every axis appears; a few fixed rows
// put in the single contacts known to go wrong.

#include <string>
#include <vector>

#include "k2dPhysicsWorld.h"

struct k2dWallCase
{
   U32 shape;   ///< 0 circle, 1 the default square, 2 the 16-sided polygon
   k2dPhysics::eCollisionResponse response;
   F32 restitution;
   F32 friction;
   F32 length;
   F32 angle;
   k2dVector centre;
   F32 speed;
   F32 incidence;   ///< degrees off the face's normal
   F32 gap;
   F32 along;       ///< where along the face it starts, -1 .. 1 of the room there
   F32 side;        ///< +1 or -1: which way along the face it heads
   bool turned;     ///< a polygon ball turned with the wall (face to face)

   std::string label() const
   {
      static const char* const shapes[3] = {"CIRCLE", "SQUARE", "16-GON"};
      char text[256];
      dSprintf(text, sizeof(text),
               "%s %s e=%g f=%g wall %g at %g deg centre (%g,%g), speed %g at %g deg, gap %g, along %.2f%s", shapes[shape],
               k2dPhysics::getCollisionResponseDescription(response), restitution, friction, length, angle, centre.x,
               centre.y, speed, incidence * side, gap, along, turned && shape != 0 ? ", turned" : "");
      return text;
   }
   /// Its speed must stay: BOUNCE with restitution 1, and RIGID circles with
   /// restitution 1 and no friction.
   bool keepsSpeed() const
   {
      return restitution == 1.0f &&
             (response == k2dPhysics::BOUNCE || (response == k2dPhysics::RIGID && shape == 0 && friction == 0.0f));
   }
};

struct k2dWallOutcome
{
   bool behind = false;      ///< ended some tick behind the face
   F32 worstGain = 0.0f;     ///< largest rise of kinetic energy over a tick, as a fraction
   F32 worstSpeed = 0.0f;    ///< largest |speed / start speed - 1| at the end of a tick
   bool touched = false;     ///< some tick changed its velocity
   k2dVector exitVelocity;   ///< the velocity after the first tick that changed it
};

namespace k2dWallTable
{
const k2dPhysics::eCollisionResponse Responses[3] = {k2dPhysics::BOUNCE, k2dPhysics::RIGID, k2dPhysics::CLAMP};
const F32 Restitutions[3] = {0.0f, 0.5f, 1.0f};
const F32 Frictions[2] = {0.0f, 0.5f};
const F32 Lengths[5] = {50.0f, 300.0f, 1500.0f, 6000.0f, 20000.0f};
const F32 Angles[6] = {0.0f, 17.0f, 30.0f, 45.0f, 60.0f, 90.0f};
const k2dVector Centres[2] = {{100.0f, 200.0f}, {1600.0f, 1600.0f}};
const F32 Speeds[7] = {20.0f, 100.0f, 300.0f, 400.0f, 1000.0f, 3000.0f, 9000.0f};
const F32 Incidences[5] = {0.0f, 15.0f, 30.0f, 45.0f, 60.0f};
const F32 Gaps[5] = {-0.0005f, 0.0f, 0.0001f, 0.001f, 0.003f};
const F32 Seconds = 4.0f;

/// The indices 0..n-1 in shuffled rounds: each round holds every index once.
class Rounds
{
   U32 mSize;
   std::vector<U32> mOrder;
   U32 mNext;

public:
   explicit Rounds(U32 size) : mSize(size), mNext(size) {}
   U32 next(k2dTestRandom& random)
   {
      if (mNext == mSize)
      {
         mOrder.resize(mSize);
         for (U32 i = 0; i < mSize; ++i)
            mOrder[i] = i;
         for (U32 i = mSize; i > 1; --i)
            std::swap(mOrder[i - 1], mOrder[random.below(i)]);
         mNext = 0;
      }
      return mOrder[mNext++];
   }
};

/// The fixed rows: a square face to face with a 50-long wall's top, touching
/// it, driven straight in at 400 and 9,000 units/s under each response; a
/// RIGID ball with friction 0.5 hitting a wall turned 90 degrees head-on at
/// 20 units/s; a RIGID ball at 9,000 units/s and 30 degrees 5.76 above a floor.
inline std::vector<k2dWallCase> fixedRows()
{
   std::vector<k2dWallCase> rows;
   for (k2dPhysics::eCollisionResponse response : Responses)
      for (F32 speed : {400.0f, 9000.0f})
         rows.push_back({1, response, 1.0f, 0.0f, 50.0f, 0.0f, Centres[0], speed, 0.0f, 0.0f, 0.0f, 1.0f, true});
   rows.push_back({0, k2dPhysics::RIGID, 1.0f, 0.5f, 1500.0f, 90.0f, Centres[0], 20.0f, 0.0f, 0.0f, 0.0f, 1.0f, false});
   rows.push_back({0, k2dPhysics::RIGID, 1.0f, 0.0f, 20000.0f, 0.0f, Centres[0], 9000.0f, 30.0f, 5.76f, 0.0f, 1.0f, false});
   return rows;
}

/// The fixed rows, then every wall with `perWall` sampled balls.
inline std::vector<k2dWallCase> cases(U32 perWall, U64 seed)
{
   std::vector<k2dWallCase> rows = fixedRows();
   k2dTestRandom random(seed);
   Rounds shape(3), response(3), restitution(3), friction(2), speed(7), incidence(5), gap(5), turned(2);
   for (F32 length : Lengths)
      for (F32 angle : Angles)
         for (const k2dVector& centre : Centres)
            for (U32 i = 0; i < perWall; ++i)
            {
               k2dWallCase c;
               c.shape = shape.next(random);
               c.response = Responses[response.next(random)];
               c.restitution = Restitutions[restitution.next(random)];
               c.friction = Frictions[friction.next(random)];
               c.length = length;
               c.angle = angle;
               c.centre = centre;
               c.speed = Speeds[speed.next(random)];
               c.incidence = Incidences[incidence.next(random)];
               c.gap = Gaps[gap.next(random)];
               c.along = random.range(-1.0f, 1.0f);
               c.side = random.below(2) ? 1.0f : -1.0f;
               c.turned = turned.next(random) == 1;
               rows.push_back(c);
            }
   return rows;
}

inline bool sameWall(const k2dWallCase& a, const k2dWallCase& b)
{
   return a.length == b.length && a.angle == b.angle && a.centre == b.centre;
}

/// Runs the cases that share a wall in one scene (the balls only send, so
/// they never meet each other).
inline void runGroup(const k2dWallCase* rows, U32 count, k2dWallOutcome* outcomes)
{
   k2dPhysicsWorld world;
   const k2dWallCase& first = rows[0];
   k2dSceneObject* wall = world.wall(first.centre, k2dVector(first.length, 10.0f), first.angle);
   const k2dWallFace face = k2dPhysicsWorld::face(wall, 0);
   std::vector<k2dSceneObject*> balls;
   std::vector<F32> startSpeed, energy;
   for (U32 i = 0; i < count; ++i)
   {
      const k2dWallCase& c = rows[i];
      const k2dMaterial material = {c.response, c.restitution, c.friction};
      k2dSceneObject* ball = world.body(k2dVector(0.0f, 0.0f), k2dVector(12.0f, 12.0f),
                                        c.shape == 0 ? k2dPhysics::CIRCLE : k2dPhysics::POLYGON, material, true, false,
                                        c.shape == 2 ? 16 : 4);
      if (c.shape != 0 && c.turned)
         ball->setRotation(c.angle);
      // Room along the face for the ball's widest reach (the square's
      // diagonal half, 8.5).
      const F32 room = std::max(0.0f, face.halfLength - 9.0f);
      const k2dVector at = face.centre + face.along * (c.along * room);
      const F32 reach = k2dPhysicsWorld::reach(ball, -face.normal);
      ball->setPosition(at + face.normal * (reach + c.gap));
      const F32 a = mDegToRad(c.incidence);
      ball->setLinearVelocity((face.normal * -std::cos(a) + face.along * (c.side * std::sin(a))) * c.speed);
      ball->updateSpatialConfig(true);
      balls.push_back(ball);
      startSpeed.push_back(k2dPhysicsWorld::velocity(ball).len());
      energy.push_back(k2dPhysicsWorld::kinetic(ball));
      outcomes[i] = k2dWallOutcome();
   }
   const U32 ticks = k2dPhysicsWorld::ticksFor(Seconds);
   for (U32 t = 0; t < ticks; ++t)
   {
      std::vector<k2dVector> before(count);
      for (U32 i = 0; i < count; ++i)
         before[i] = k2dPhysicsWorld::velocity(balls[i]);
      world.tick();
      for (U32 i = 0; i < count; ++i)
      {
         k2dWallOutcome& o = outcomes[i];
         const k2dSceneObject* ball = balls[i];
         if (face.behind(k2dPhysicsWorld::position(ball)))
            o.behind = true;
         const F32 e = k2dPhysicsWorld::kinetic(ball);
         if (energy[i] > 0.0f)
            o.worstGain = std::max(o.worstGain, e / energy[i] - 1.0f);
         energy[i] = e;
         o.worstSpeed = std::max(o.worstSpeed, std::fabs(k2dPhysicsWorld::velocity(ball).len() / startSpeed[i] - 1.0f));
         if (!o.touched && k2dPhysicsWorld::velocity(ball) != before[i])
         {
            o.touched = true;
            o.exitVelocity = k2dPhysicsWorld::velocity(ball);
         }
      }
   }
}

/// Runs every case, each wall's balls in one scene.
inline std::vector<k2dWallOutcome> run(const std::vector<k2dWallCase>& rows)
{
   std::vector<k2dWallOutcome> outcomes(rows.size());
   for (size_t start = 0; start < rows.size();)
   {
      size_t end = start + 1;
      while (end < rows.size() && sameWall(rows[start], rows[end]))
         ++end;
      runGroup(&rows[start], (U32)(end - start), &outcomes[start]);
      start = end;
   }
   return outcomes;
}
} // namespace k2dWallTable

#endif

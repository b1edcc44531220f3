// Bodies meeting long walls and floors on a real scene tick: balls thrown at
// walls of every length leave them (or slide along them) and never stay in
// the contact band, a ball started in the band moves on, a ball in one
// wall's band still stops at the next wall, and boxes resting on a floor
// under gravity stay there.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "k2dSceneGraphTestSupport.h"

namespace
{
const F32 Tick = 0.032f;

const char* detectionName(k2dPhysics::eCollisionDetection mode)
{
   return mode == k2dPhysics::CIRCLE ? "CIRCLE" : "POLYGON";
}

const char* responseName(k2dPhysics::eCollisionResponse mode)
{
   return mode == k2dPhysics::BOUNCE ? "BOUNCE" : (mode == k2dPhysics::RIGID ? "RIGID" : "CLAMP");
}

class K2DWallContactTest : public K2DSceneGraphFixture
{
protected:
   /// An immovable box that only receives collisions.
   k2dSceneObject* wall(const k2dVector& position, const k2dVector& size)
   {
      k2dSceneObject* w = addBox(position, size);
      w->setCollisionActive(false, true);
      w->getParentPhysics().setImmovable(true);
      return w;
   }

   /// A 12 x 12 ball that sends collisions, restitution 1 and (for RIGID)
   /// no friction.
   k2dSceneObject* ball(const k2dVector& position, const k2dVector& velocity, k2dPhysics::eCollisionDetection detection,
                        k2dPhysics::eCollisionResponse response)
   {
      k2dSceneObject* b = addBox(position, k2dVector(12.0f, 12.0f));
      b->mUsesPhysics = true;
      b->setCollisionDetection(detection);
      b->setCollisionResponse(response);
      b->setCollisionActive(true, false);
      b->setRestitution(1.0f);
      b->setDynamicFriction(0.0f);
      b->setLinearVelocity(velocity);
      b->updateSpatialConfig(true);
      return b;
   }

   /// How far the ball reaches from its centre along x.
   static F32 reachX(const k2dSceneObject* b)
   {
      const k2dPhysics& body = b->getParentPhysics();
      return body.getCollisionDetectionMode() == k2dPhysics::CIRCLE ? body.getCollisionCircleRadius() : 6.0f;
   }

   static const k2dVector& position(const k2dSceneObject* o) { return o->getParentPhysics().getPosition(); }
   static const k2dVector& velocity(const k2dSceneObject* o) { return o->getParentPhysics().getGrossLinearVelocity(); }
};

//------------------------------------------------------------------ balls thrown at walls

TEST_F(K2DWallContactTest, BallsThrownAtWallsOfAnyLengthLeaveOrSlideAlong)
{
   const k2dVector wallCentre(490.0f, 240.0f);
   const F32 face = 480.0f;
   const k2dVector throwVelocity(240.0f, 100.0f);
   const U32 Balls = 100;
   const U32 Ticks = 20;
   for (k2dPhysics::eCollisionDetection detection : {k2dPhysics::CIRCLE, k2dPhysics::POLYGON})
      for (k2dPhysics::eCollisionResponse response : {k2dPhysics::BOUNCE, k2dPhysics::RIGID, k2dPhysics::CLAMP})
         for (F32 length : {100.0f, 520.0f, 2000.0f, 10000.0f})
         {
            const std::string row = std::string(detectionName(detection)) + " " + responseName(response) + " " +
                                    std::to_string((int)length);
            k2dSceneObject* w = wall(wallCentre, k2dVector(20.0f, length));
            std::vector<k2dSceneObject*> balls;
            std::vector<F32> contactY;
            for (U32 i = 0; i < Balls; ++i)
            {
               // Aimed at a point of the face 0.9 x half the length below the
               // wall's centre, a quarter of a second away; each ball starts
               // 0.37 further along x, so it meets the face a little earlier,
               // a little nearer the centre, at another moment of its tick.
               k2dSceneObject* probe = ball(k2dVector(0.0f, 0.0f), throwVelocity, detection, response);
               const F32 reach = reachX(probe);
               const k2dVector aim(face - reach, wallCentre.y + 0.9f * length * 0.5f);
               const F32 offset = 0.37f * (F32)i;
               probe->setPosition(aim - throwVelocity * 0.25f + k2dVector(offset, 0.0f));
               probe->updateSpatialConfig(true);
               balls.push_back(probe);
               contactY.push_back(aim.y - offset * throwVelocity.y / throwVelocity.x);
            }

            std::vector<S32> contactTick(Balls, -1);
            std::vector<k2dVector> before(Balls);
            U32 frozen = 0, slowed = 0, overlapping = 0, notSliding = 0;
            for (U32 t = 0; t < Ticks; ++t)
            {
               for (U32 i = 0; i < Balls; ++i)
                  before[i] = position(balls[i]);
               tick();
               for (U32 i = 0; i < Balls; ++i)
               {
                  const k2dSceneObject* b = balls[i];
                  const k2dVector& p = position(b);
                  const k2dVector& v = velocity(b);
                  // Beside the face a ball stops short of it, never in it (a
                  // sliding ball stays there).
                  if (p.x + reachX(b) > face && std::fabs(p.y - wallCentre.y) < length * 0.5f)
                     ++overlapping;
                  if (contactTick[i] < 0)
                  {
                     if (!v.isEqual(throwVelocity))
                        contactTick[i] = (S32)t;
                     continue;
                  }
                  // After its contact tick a ball covers its speed's way every
                  // tick (no wall is in its way any more).
                  const F32 moved = (p - before[i]).len();
                  const F32 expected = v.len() * Tick;
                  if (moved < 0.0001f)
                     ++frozen;
                  else if (std::fabs(moved - expected) > 0.01f * expected)
                     ++slowed;
                  if (response == k2dPhysics::CLAMP && std::fabs(p.y - wallCentre.y) < length * 0.5f &&
                      !(std::fabs(v.x) < 0.0001f && std::fabs(v.y - throwVelocity.y) < 0.01f * throwVelocity.y))
                     ++notSliding;
               }
            }

            U32 missed = 0, notMirrored = 0, stayed = 0;
            for (U32 i = 0; i < Balls; ++i)
            {
               const k2dSceneObject* b = balls[i];
               const k2dVector& v = velocity(b);
               if (contactTick[i] < 0)
               {
                  ++missed;
                  continue;
               }
               // Velocity away from the face, yet still in its band.
               if (v.x < 0.0f && face - (position(b).x + reachX(b)) < 0.01f)
                  ++stayed;
               const bool nearEnd = std::fabs(contactY[i] - wallCentre.y) > length * 0.5f - reachX(b);
               if (response != k2dPhysics::CLAMP && !nearEnd &&
                   (std::fabs(v.x + throwVelocity.x) > 0.01f * throwVelocity.x ||
                    std::fabs(v.y - throwVelocity.y) > 0.01f * throwVelocity.y))
                  ++notMirrored;
            }
            EXPECT_EQ(missed, 0u) << row;
            EXPECT_EQ(frozen, 0u) << row;
            EXPECT_EQ(slowed, 0u) << row;
            EXPECT_EQ(overlapping, 0u) << row;
            EXPECT_EQ(stayed, 0u) << row;
            EXPECT_EQ(notMirrored, 0u) << row;
            EXPECT_EQ(notSliding, 0u) << row;

            for (k2dSceneObject* b : balls)
               b->deleteObject();
            w->deleteObject();
         }
}

//------------------------------------------------------------------ a ball started in the band

TEST_F(K2DWallContactTest, BallStartedInTheContactBandMovesAway)
{
   // The ball's circle (radius 8.485) reaches 0.0005 into the wall's face;
   // its square (POLYGON) is placed the same way.
   for (k2dPhysics::eCollisionDetection detection : {k2dPhysics::CIRCLE, k2dPhysics::POLYGON})
      for (k2dPhysics::eCollisionResponse response : {k2dPhysics::BOUNCE, k2dPhysics::RIGID, k2dPhysics::CLAMP})
      {
         const std::string row = std::string(detectionName(detection)) + " " + responseName(response);
         k2dSceneObject* w = wall(k2dVector(490.0f, 240.0f), k2dVector(20.0f, 2000.0f));
         const k2dVector away(-240.0f, 100.0f);
         k2dSceneObject* b = ball(k2dVector(0.0f, 0.0f), away, detection, response);
         const k2dVector start(480.0005f - reachX(b), 0.0f);
         b->setPosition(start);
         b->updateSpatialConfig(true);
         for (U32 t = 1; t <= 4; ++t)
         {
            tick(1);
            EXPECT_NEAR(position(b).x, start.x + away.x * Tick * (F32)t, 0.01f) << row << " tick " << t;
            EXPECT_NEAR(position(b).y, start.y + away.y * Tick * (F32)t, 0.01f) << row << " tick " << t;
         }
         EXPECT_TRUE(velocity(b).isEqual(away)) << row;
         b->deleteObject();
         w->deleteObject();
      }
}

//------------------------------------------------------------------ a spinning box

TEST_F(K2DWallContactTest, SpinningBoxTouchingAWallKeepsMoving)
{
   // A RIGID box turned 20 degrees meets a wall with its corner within the
   // first millisecond of the tick. Its centre heads into the wall, but its
   // spin carries the corner away from it: the contact is no impact (the
   // impulse would do nothing) and is clamped; the box slides on along the
   // wall rather than stopping for the tick.
   k2dSceneObject* w = wall(k2dVector(110.0f, 0.0f), k2dVector(20.0f, 2000.0f));
   k2dSceneObject* b = ball(k2dVector(0.0f, 0.0f), k2dVector(50.0f, 100.0f), k2dPhysics::POLYGON, k2dPhysics::RIGID);
   b->setRotation(20.0f);
   b->getParentPhysics().setGrossAngularVelocity(-2000.0f);
   // The corner farthest along x sits 7.6903 right of the centre, 0.02 short of the face.
   const F32 cornerX = 6.0f * (mCos(mDegToRad(20.0f)) + mSin(mDegToRad(20.0f)));
   b->setPosition(k2dVector(100.0f - 0.02f - cornerX, 0.0f));
   b->updateSpatialConfig(true);
   tick(1);
   // It moves up to the touch (reported at the tick's start) and then on for
   // the whole tick.
   EXPECT_NEAR(position(b).y, 100.0f * Tick, 0.05f);
   // It may close the gap to the contact, never go past it.
   EXPECT_LE(position(b).x, 100.0f - cornerX);
   EXPECT_NEAR(velocity(b).x, 0.0f, 0.0001f);
   EXPECT_NEAR(velocity(b).y, 100.0f, 0.0001f);
   b->deleteObject();
   w->deleteObject();
}

//------------------------------------------------------------------ a corner

TEST_F(K2DWallContactTest, BallInOneWallsBandStopsAtTheNextWall)
{
   // A ball lying in the band of a floor, rolling along it toward a wall
   // whose face is 0.5 away: it meets the wall within the tick.
   for (k2dPhysics::eCollisionDetection detection : {k2dPhysics::CIRCLE, k2dPhysics::POLYGON})
      for (k2dPhysics::eCollisionResponse response : {k2dPhysics::BOUNCE, k2dPhysics::RIGID, k2dPhysics::CLAMP})
      {
         const std::string row = std::string(detectionName(detection)) + " " + responseName(response);
         k2dSceneObject* floor = wall(k2dVector(0.0f, 100.0f), k2dVector(2000.0f, 20.0f));
         k2dSceneObject* side = wall(k2dVector(110.0f, 0.0f), k2dVector(20.0f, 2000.0f));
         const k2dVector along(240.0f, 0.0f);
         k2dSceneObject* b = ball(k2dVector(0.0f, 0.0f), along, detection, response);
         const F32 reach = reachX(b);
         // The floor's top is at 90, the wall's face at 100.
         b->setPosition(k2dVector(100.0f - 0.5f - reach, 90.0005f - reach));
         b->updateSpatialConfig(true);
         U32 hit = 0;
         for (U32 t = 0; t < 3; ++t)
         {
            tick(1);
            EXPECT_LE(position(b).x + reach, 100.0f) << row << " tick " << t;
            EXPECT_LE(position(b).y + reach, 90.001f) << row << " tick " << t;
            if (!velocity(b).isEqual(along))
               ++hit;
         }
         EXPECT_GT(hit, 0u) << row;
         if (response == k2dPhysics::CLAMP)
            EXPECT_NEAR(velocity(b).x, 0.0f, 0.0001f) << row;
         else
            EXPECT_NEAR(velocity(b).x, -along.x, 0.01f * along.x) << row;
         b->deleteObject();
         floor->deleteObject();
         side->deleteObject();
      }
}

//------------------------------------------------------------------ resting boxes

TEST_F(K2DWallContactTest, BoxesRestOnAFloorUnderGravity)
{
   // Gravity of 50 units/s²; the floor's top is at 90, so a 10-high box
   // touches it with its centre at 85, a second one on it at 75.
   mScene->setConstantForce(k2dVector(0.0f, 50.0f), true);
   k2dSceneObject* floor = wall(k2dVector(0.0f, 95.0f), k2dVector(400.0f, 10.0f));
   const struct
   {
      F32 restitution;
      U32 boxes;
      F32 highest;   ///< the highest point of its hops (smallest y) of the lower box
      F32 nearest;   ///< the nearest it comes to the floor (largest y)
   } rows[] = {
      // No bounce: it rests on the floor, neither above nor in it.
      {0.0f, 1, 84.998f, 85.0f},
      // Full bounce: a body at rest stays at rest; it never hops higher
      // than one tick of gravity would throw it.
      {1.0f, 1, 84.9497f, 85.0f},
      // Stacks of two: both stay where they are, within a few hundredths.
      {0.0f, 2, 84.99f, 85.03f},
      {1.0f, 2, 84.99f, 85.03f},
   };
   for (const auto& row : rows)
   {
      std::vector<k2dSceneObject*> boxes;
      for (U32 i = 0; i < row.boxes; ++i)
      {
         k2dSceneObject* box = addBox(k2dVector(0.0f, 84.9985f - 10.001f * (F32)i), k2dVector(10.0f, 10.0f));
         box->mUsesPhysics = true;
         box->setCollisionActive(true, true);
         box->setCollisionResponse(k2dPhysics::RIGID);
         box->setRestitution(row.restitution);
         box->setDynamicFriction(0.3f);
         boxes.push_back(box);
      }
      const std::string label =
         "restitution " + std::to_string((int)row.restitution) + ", " + std::to_string(row.boxes) + " box(es)";
      tick(10);
      for (U32 t = 0; t < 200; ++t)
      {
         tick(1);
         for (U32 i = 0; i < row.boxes; ++i)
         {
            const F32 y = position(boxes[i]).y + 10.0f * (F32)i;
            EXPECT_GE(y, row.highest - 0.0001f) << label << ", box " << i << ", tick " << t;
            EXPECT_LE(y, row.nearest + 0.0001f) << label << ", box " << i << ", tick " << t;
            EXPECT_NEAR(position(boxes[i]).x, 0.0f, 0.0001f) << label << ", box " << i << ", tick " << t;
         }
      }
      for (k2dSceneObject* box : boxes)
         box->deleteObject();
   }
   floor->deleteObject();
}
} // namespace

// The physics body: defaults, the pose and size rules, velocity and force
// limits, mass and inertia, collision shapes, integration and interpolation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
#include "console/builtinTestUtil.h"
#include "console/consoleTypes.h"
#include "k2dPhysicsTestSupport.h"

namespace
{
const F32 Near = 1e-4f;

class K2DPhysicsTest : public ::testing::Test
{
protected:
   // The body is a plain member with no script object behind it, so these tests set and read its
   // state directly.
   k2dPhysics body;
   void SetUp() override { k2dInitialiseBody(body); }
};

TEST(K2DPhysicsLifeCycle, ConstructionAndInitialiseValues)
{
   k2dPhysics body;
   EXPECT_FALSE(body.isInitialised());
   EXPECT_TRUE(body.getSpatialsDirty());
   EXPECT_EQ(k2dVector(10.0f, 10.0f), body.getSize());
   EXPECT_EQ(k2dPhysics::POLYGON, body.getCollisionDetectionMode());
   EXPECT_EQ(k2dPhysics::CLAMP, body.getCollisionResponseMode());
   EXPECT_EQ(3u, body.getCollisionMaxIterations());
   EXPECT_EQ(0u, body.getCollisionPolyBasis().size());
   EXPECT_FLOAT_EQ(1.0f, body.getMass());
   // The constructor's inertia is only a rounded constant. initialise() builds the polygon and
   // computes the real value, m(w² + h²) / 12 = 200 / 12, which is 100 / 6.
   EXPECT_FLOAT_EQ(16.6f, body.getInertialMoment());
   EXPECT_FALSE(body.getPositionTargetActive());
   EXPECT_FALSE(body.getRotationTargetActive());

   body.initialise(nullptr, "hull");
   EXPECT_TRUE(body.isInitialised());
   EXPECT_STREQ("hull", body.getName());
   EXPECT_EQ(4u, body.getCollisionPolyBasis().size());
   // Local vertices are the basis vertices times the half size: (-1, -1) times 5.
   EXPECT_EQ(k2dVector(-5.0f, -5.0f), body.getCollisionPolyLocal()[0]);
   EXPECT_FLOAT_EQ(1.0f, body.getMass());
   EXPECT_FLOAT_EQ(100.0f / 6.0f, body.getInertialMoment());
   EXPECT_FLOAT_EQ(0.3f, body.getDynamicFriction());
   EXPECT_FLOAT_EQ(1.0f, body.getRestitution());
   EXPECT_FLOAT_EQ(1.0f, body.getForceScale());
   EXPECT_EQ(10000.0f, body.getMaxLinearVelocity());
   EXPECT_EQ(10000.0f, body.getMaxAngularVelocity());
   EXPECT_EQ(0.0f, body.getMinLinearVelocity());
   EXPECT_FALSE(body.getDampingActive());
   EXPECT_FALSE(body.getConstantForceActive());
   // The default square's circle passes through its corners.
   EXPECT_NEAR(5.0f * std::sqrt(2.0f), body.getCollisionCircleRadius(), Near);
}

TEST(K2DPhysicsLifeCycle, ShapesOfNewBodiesAreTheirOwnAfterOthersWereDestroyed)
{
   // Bodies come and go with their objects; whatever shapes the destroyed
   // ones had (a triangle, an octagon, the largest polygon), new bodies get
   // exactly the default square, and a body's list does not change when
   // others are destroyed.
   const k2dVector triangle[3] = {k2dVector(0, -1), k2dVector(1, 1), k2dVector(-1, 1)};
   k2dPhysics kept;
   kept.initialise(nullptr);
   kept.setCollisionPolyCustom(3, triangle);
   for (U32 round = 0; round < 3; ++round)
   {
      {
         // The inner scope destroys these eight bodies before the fresh ones are made, so storage
         // they gave up could be handed out again with old vertices in it.
         std::vector<k2dPhysics> gone(8);
         for (U32 i = 0; i < gone.size(); ++i)
         {
            gone[i].initialise(nullptr);
            // Bodies 0, 3 and 6 get the triangle, 1, 4 and 7 a primitive, and 2 and 5 keep the
            // square. The last round uses the largest polygon allowed.
            if (i % 3 == 0)
               gone[i].setCollisionPolyCustom(3, triangle);
            else if (i % 3 == 1)
               gone[i].setCollisionPolyPrimitive(round == 2 ? 64 : 8);
         }
      }
      std::vector<k2dPhysics> fresh(8);
      for (k2dPhysics& body : fresh)
      {
         body.initialise(nullptr);
         ASSERT_EQ(4u, body.getCollisionPolyBasis().size());
         ASSERT_EQ(4u, body.getCollisionPolyLocal().size());
         EXPECT_EQ(k2dVector(-1.0f, -1.0f), body.getCollisionPolyBasis()[0]);
         EXPECT_EQ(k2dVector(-1.0f, 1.0f), body.getCollisionPolyBasis()[3]);
         EXPECT_EQ(k2dVector(5.0f, 5.0f), body.getCollisionPolyLocal()[2]);
         EXPECT_FLOAT_EQ(100.0f / 6.0f, body.getInertialMoment());
      }
      // This body was set up before the first round and is checked after each one, so a shared or
      // recycled vertex list would show here.
      ASSERT_EQ(3u, kept.getCollisionPolyBasis().size());
      EXPECT_EQ(k2dVector(1.0f, 1.0f), kept.getCollisionPolyBasis()[1]);
   }
}

TEST(K2DPhysicsLifeCycle, EnumerationLookups)
{
   // Names match in either case. An unknown name gives the INVALID value, and so does a name that
   // belongs to the other enumeration.
   EXPECT_EQ(k2dPhysics::CIRCLE, k2dPhysics::getCollisionDetectionEnum("circle"));
   EXPECT_EQ(k2dPhysics::CUSTOM_DETECTION, k2dPhysics::getCollisionDetectionEnum("Custom"));
   EXPECT_EQ(k2dPhysics::INVALID_COLLISION_DETECTION, k2dPhysics::getCollisionDetectionEnum("RIGID"));
   EXPECT_EQ(k2dPhysics::STICKY, k2dPhysics::getCollisionResponseEnum("sticky"));
   EXPECT_EQ(k2dPhysics::INVALID_COLLISION_RESPONSE, k2dPhysics::getCollisionResponseEnum("POLYGON"));
   EXPECT_STREQ("FULL", k2dPhysics::getCollisionDetectionDescription(k2dPhysics::FULL));
   EXPECT_STREQ("", k2dPhysics::getCollisionDetectionDescription(k2dPhysics::INVALID_COLLISION_DETECTION));
   EXPECT_STREQ("KILL", k2dPhysics::getCollisionResponseDescription(k2dPhysics::KILL));
   // NO_RESPONSE has no description, although setCollisionResponseMode() accepts it as a mode.
   EXPECT_STREQ("", k2dPhysics::getCollisionResponseDescription(k2dPhysics::NO_RESPONSE));
   EXPECT_EQ(4, collisionDetectionTable.size);
   EXPECT_EQ(6, collisionResponseTable.size);

   // As enumeration tables of script fields: names in either case.
   S32 mode = k2dPhysics::POLYGON;
   const char* circle[] = {"circle"};
   // Setting a field looks the text up in the table and stores the number; reading it gives the
   // table's own spelling, so "circle" comes back as "CIRCLE".
   Con::setData(TypeEnum, &mode, 0, 1, circle, &collisionDetectionTable);
   EXPECT_EQ(k2dPhysics::CIRCLE, mode);
   EXPECT_STREQ("CIRCLE", Con::getData(TypeEnum, &mode, 0, &collisionDetectionTable));
   const char* bounce[] = {"Bounce"};
   Con::setData(TypeEnum, &mode, 0, 1, bounce, &collisionResponseTable);
   EXPECT_EQ(k2dPhysics::BOUNCE, mode);
}

TEST_F(K2DPhysicsTest, ShapeAndPoseChangesMarkTheSpatialsDirty)
{
   // The lambdas capture nothing and therefore convert to plain function pointers. Response and
   // velocity are the two rows that alter neither pose nor shape, so they must leave the flag
   // alone.
   struct Row
   {
      const char* what;
      void (*change)(k2dPhysics&);
      bool dirty;
   } rows[] = {
      {"position", [](k2dPhysics& b) { b.setPosition(k2dVector(1.0f, 2.0f)); }, true},
      {"rotation", [](k2dPhysics& b) { b.setRotation(10.0f); }, true},
      {"size", [](k2dPhysics& b) { b.setSize(k2dVector(3.0f, 4.0f)); }, true},
      {"circle scale", [](k2dPhysics& b) { b.setCollisionCircleScale(2.0f); }, true},
      {"superscribed", [](k2dPhysics& b) { b.setCollisionCircleSuperscribed(false); }, true},
      {"detection", [](k2dPhysics& b) { b.setCollisionDetectionMode(k2dPhysics::FULL); }, true},
      {"response", [](k2dPhysics& b) { b.setCollisionResponseMode(k2dPhysics::RIGID); }, false},
      {"velocity", [](k2dPhysics& b) { b.setGrossLinearVelocity(k2dVector(1.0f, 0.0f)); }, false},
   };
   for (const Row& r : rows)
   {
      // The rows share one body, so the flag is cleared before each change; otherwise an earlier
      // row's mark would hide a setter that fails to set it.
      body.setSpatialsDirty(false);
      r.change(body);
      EXPECT_EQ(r.dirty, body.getSpatialsDirty()) << r.what;
   }
}

TEST_F(K2DPhysicsTest, SizeComponentsBelowTheToleranceBecomeTheMinimum)
{
   // The tolerance and the minimum are different numbers: 0.00005 is too small and becomes 0.0002,
   // while 0.00015 passes and is kept although it is below that minimum. Negative sizes are raised
   // too, not mirrored.
   struct Row
   {
      F32 given, stored;
   } rows[] = {{-1.0f, 0.0002f}, {0.00005f, 0.0002f}, {0.0f, 0.0002f}, {-0.00005f, 0.0002f},
               {0.00015f, 0.00015f}, {3.0f, 3.0f}};
   for (const Row& r : rows)
   {
      body.setSize(k2dVector(r.given, 4.0f));
      EXPECT_EQ(r.stored, body.getSize().x) << r.given;
      // The half size has to follow the corrected size, since the local polygon is scaled by it.
      EXPECT_EQ(r.stored * 0.5f, body.getHalfSize().x) << r.given;
      body.setSize(k2dVector(4.0f, r.given));
      EXPECT_EQ(r.stored, body.getSize().y) << r.given;
   }
}

TEST_F(K2DPhysicsTest, RotationKeepsTheRemainderBy360WithItsSign)
{
   // The remainder takes the sign of the given angle, so -390 becomes -30 and not 330. Code that
   // compares angles must allow for negative ones.
   struct Row
   {
      F32 given, stored;
   } rows[] = {{370.0f, 10.0f}, {-30.0f, -30.0f}, {-390.0f, -30.0f}, {720.0f, 0.0f}, {359.5f, 359.5f}};
   for (const Row& r : rows)
   {
      body.setRotation(r.given);
      EXPECT_NEAR(r.stored, body.getRotation(), Near) << r.given;
   }
   // A negative angle's matrix is the matrix of the angle plus 360.
   body.setRotation(-90.0f);
   // Vectors are multiplied from the left. Turning (1, 0) by -90 gives (0, -1), and the inverse
   // matrix brings it back.
   const k2dVector v = k2dVector(1.0f, 0.0f) * body.getRotationMatrix();
   EXPECT_NEAR(0.0f, v.x, Near);
   EXPECT_NEAR(-1.0f, v.y, Near);
   const k2dVector back = v * body.getInverseRotationMatrix();
   EXPECT_NEAR(1.0f, back.x, Near);
   body.setRotation(0.0f);
   // At 0 degrees the matrix has to be exact, so no tolerance is used.
   EXPECT_EQ(1.0f, body.getRotationMatrix().m00);
   EXPECT_EQ(0.0f, body.getRotationMatrix().m01);
}

TEST_F(K2DPhysicsTest, LinearSpeedLimits)
{
   // The limits act on the length of the vector: (12000, 16000) is 20000 long and is halved, which
   // keeps its direction. A length under the minimum, such as 5 under 10, becomes zero instead of
   // being raised, and so does one too small to count.
   struct Row
   {
      F32 minimum, maximum;
      k2dVector given, stored;
      bool active;
   } rows[] = {
      {0.0f, 10000.0f, {12000.0f, 16000.0f}, {6000.0f, 8000.0f}, true},
      {0.0f, 10000.0f, {3.0f, 4.0f}, {3.0f, 4.0f}, true},
      {10.0f, 10000.0f, {3.0f, 4.0f}, {0.0f, 0.0f}, false},
      {0.0f, 10000.0f, {0.00005f, 0.0f}, {0.0f, 0.0f}, false},
      {0.0f, 0.0f, {3.0f, 4.0f}, {0.0f, 0.0f}, false},
   };
   for (const Row& r : rows)
   {
      // The maximum goes first because setMinLinearVelocity() cuts its value down to the current
      // maximum.
      body.setMaxLinearVelocity(r.maximum);
      body.setMinLinearVelocity(r.minimum);
      body.setGrossLinearVelocity(r.given);
      EXPECT_NEAR(r.stored.x, body.getGrossLinearVelocity().x, 0.01f) << r.given.x;
      EXPECT_NEAR(r.stored.y, body.getGrossLinearVelocity().y, 0.01f) << r.given.x;
      EXPECT_EQ(r.active, body.getGrossLinearActive()) << r.given.x;
   }
}

TEST_F(K2DPhysicsTest, AngularSpeedLimits)
{
   // The limits compare the size of the velocity and keep its sign: -20000 becomes -10000, and -45
   // under a minimum of 50 becomes 0. The active flag is off whenever the stored value is zero.
   struct Row
   {
      F32 minimum, given, stored;
      bool active;
   } rows[] = {{0.0f, -20000.0f, -10000.0f, true}, {0.0f, 20000.0f, 10000.0f, true}, {0.0f, 45.0f, 45.0f, true},
               {50.0f, -45.0f, 0.0f, false},     {0.0f, 0.00001f, 0.0f, false},     {0.0f, -0.0f, 0.0f, false}};
   for (const Row& r : rows)
   {
      body.setMinAngularVelocity(r.minimum);
      body.setGrossAngularVelocity(r.given);
      EXPECT_EQ(r.stored, body.getGrossAngularVelocity()) << r.given;
      EXPECT_EQ(r.active, body.getGrossAngularActive()) << r.given;
   }
}

TEST_F(K2DPhysicsTest, LimitSettersClampThemselvesButNotTheVelocity)
{
   body.setGrossLinearVelocity(k2dVector(40.0f, 0.0f));
   body.setGrossAngularVelocity(400.0f);
   body.setMaxLinearVelocity(30.0f);
   // A minimum above the maximum is lowered to it, here from 50 to 30. A negative maximum is
   // stored as 0.
   body.setMinLinearVelocity(50.0f);
   EXPECT_EQ(30.0f, body.getMinLinearVelocity());
   body.setMaxLinearVelocity(-1.0f);
   EXPECT_EQ(0.0f, body.getMaxLinearVelocity());
   body.setMaxAngularVelocity(100.0f);
   body.setMinAngularVelocity(200.0f);
   EXPECT_EQ(100.0f, body.getMinAngularVelocity());
   body.setMaxAngularVelocity(-5.0f);
   EXPECT_EQ(0.0f, body.getMaxAngularVelocity());
   // None of them re-clamps the current motion.
   EXPECT_EQ(40.0f, body.getGrossLinearVelocity().x);
   EXPECT_EQ(400.0f, body.getGrossAngularVelocity());
}

TEST_F(K2DPhysicsTest, DampingSlowsButNeverTurnsRound)
{
   body.setGrossLinearVelocity(k2dVector(30.0f, -40.0f));
   body.setGrossAngularVelocity(-90.0f);
   body.setDamping(0.5f);
   // The velocity loses the fraction damping times time: half of (30, -40) leaves (15, -20), and
   // -90 leaves -45.
   body.dampGrossVelocity(1.0f);
   EXPECT_NEAR(15.0f, body.getGrossLinearVelocity().x, Near);
   EXPECT_NEAR(-20.0f, body.getGrossLinearVelocity().y, Near);
   EXPECT_NEAR(-45.0f, body.getGrossAngularVelocity(), Near);

   // A step long enough to overshoot stops the body instead.
   body.setDamping(3.0f);
   // 3 times 1 second would take away three times the velocity and turn 15 into -30. The result is
   // held at zero, and both active flags go off with it.
   body.dampGrossVelocity(1.0f);
   EXPECT_EQ(k2dVector(0.0f, 0.0f), body.getGrossLinearVelocity());
   EXPECT_FALSE(body.getGrossLinearActive());
   EXPECT_EQ(0.0f, body.getGrossAngularVelocity());
   EXPECT_FALSE(body.getGrossAngularActive());

   // Without damping nothing changes.
   body.setDamping(0.0f);
   body.setGrossLinearVelocity(k2dVector(1.0f, 0.0f));
   body.dampGrossVelocity(1.0f);
   EXPECT_EQ(1.0f, body.getGrossLinearVelocity().x);
}

TEST_F(K2DPhysicsTest, ForcesTurnIntoVelocityThroughTheInverseMass)
{
   body.setForceScale(2.0f);
   // The force scale is applied when the force is gathered, so 5 is held as 10. The mass comes in
   // later, in updateNetVelocity().
   body.addNetLinearForce(k2dVector(5.0f, 0.0f));
   EXPECT_TRUE(body.getNetLinearActive());
   EXPECT_EQ(10.0f, body.getNetLinearVelocity().x);
   // Changing the mass after the force was gathered still counts, because the inverse mass is read
   // when the force is turned into velocity.
   body.setMass(2.0f);
   body.updateNetVelocity(0.5f);
   EXPECT_NEAR(2.5f, body.getGrossLinearVelocity().x, Near);   // 0.5 x (1/2) x 10
   // The gathered force is used up by the update; left in place it would push the body again on
   // the next tick.
   EXPECT_FALSE(body.getNetLinearActive());
   EXPECT_EQ(k2dVector(0.0f, 0.0f), body.getNetLinearVelocity());

   // This one skips the gathering and changes the velocity at once: 1 times the scale of 2 gives
   // 2, even though the mass is 2.
   body.addGrossLinearForce(k2dVector(0.0f, 1.0f));   // the mass is not divided out
   EXPECT_NEAR(2.0f, body.getGrossLinearVelocity().y, Near);

   // With physics suppressed the gathered force is dropped.
   body.setPhysicsSuppress(true);
   // Turning suppression on also stops the motion the body already had.
   EXPECT_FALSE(body.getGrossLinearActive());
   body.setNetLinearVelocity(k2dVector(4.0f, 0.0f));
   body.updateNetVelocity(1.0f);
   EXPECT_FALSE(body.getGrossLinearActive());
   EXPECT_FALSE(body.getNetLinearActive());
}

TEST_F(K2DPhysicsTest, ZeroMassAndImmovableBodiesIgnoreForcesAndNeverMove)
{
   // Pass 0 takes the mass away and pass 1 makes the body immovable. Both must end the same way.
   for (int immovable = 0; immovable < 2; immovable++)
   {
      k2dPhysics b;
      k2dInitialiseBody(b);
      b.setGrossLinearVelocity(k2dVector(5.0f, 5.0f));
      b.setGrossAngularVelocity(20.0f);
      b.setAutoRotation(10.0f);
      if (immovable)
      {
         b.setImmovable(true);
         EXPECT_FALSE(b.getGrossLinearActive());
         // setImmovable() cleared the velocity but the setter still accepts a new one. It is set
         // again so that updateSpatials() has a motion to ignore.
         b.setGrossLinearVelocity(k2dVector(5.0f, 5.0f));
      }
      else
      {
         // Automatic mass is switched off first, so that no recomputation from the density can
         // replace the zero.
         b.setAutoMassInertia(false);
         b.setMass(0.0f);
         // A mass of zero has an inverse of zero, not infinity, which is how forces come to have
         // no effect.
         EXPECT_EQ(0.0f, b.getInverseMass());
      }
      b.addGrossLinearForce(k2dVector(100.0f, 0.0f));
      b.addNetLinearForce(k2dVector(100.0f, 0.0f));
      EXPECT_EQ(5.0f, b.getGrossLinearVelocity().x) << immovable;
      EXPECT_FALSE(b.getNetLinearActive()) << immovable;
      // The velocity of 5 and the auto rotation of 10 are both still stored, so the pose stays put
      // only because the update refuses to apply them.
      b.updateSpatials(1.0f);
      EXPECT_EQ(k2dVector(0.0f, 0.0f), b.getPosition()) << immovable;
      EXPECT_EQ(0.0f, b.getRotation()) << immovable;
   }
}

TEST_F(K2DPhysicsTest, RefusedModesWarnAndChangeNothing)
{
   ConsoleCapture capture;
   body.setCollisionDetectionMode(k2dPhysics::INVALID_COLLISION_DETECTION);
   body.setCollisionResponseMode(k2dPhysics::INVALID_COLLISION_RESPONSE);
   // The refused values leave the earlier modes in place; the warnings are the only trace of the
   // calls.
   EXPECT_EQ(k2dPhysics::POLYGON, body.getCollisionDetectionMode());
   EXPECT_EQ(k2dPhysics::CLAMP, body.getCollisionResponseMode());
   EXPECT_EQ((std::vector<std::string>{"k2dPhysics::setCollisionDetection() - Invalid collision-detection mode!",
                                       "k2dPhysics::setCollisionResponse() - Invalid collision-response mode!"}),
             BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
   body.setCollisionDetectionMode(k2dPhysics::CIRCLE);
   // NO_RESPONSE is a real mode and must not be confused with INVALID_COLLISION_RESPONSE, which is
   // refused above.
   body.setCollisionResponseMode(k2dPhysics::NO_RESPONSE);
   EXPECT_EQ(k2dPhysics::CIRCLE, body.getCollisionDetectionMode());
   EXPECT_EQ(k2dPhysics::NO_RESPONSE, body.getCollisionResponseMode());
}

//------------------------------------------------------------------ mass

TEST_F(K2DPhysicsTest, MassAndInertiaFromDensityAndPolygon)
{
   // The equilateral triangle of primitive 3 scaled to 10 x 10 (half size 5):
   // twice the area is the sum of |p(i-1) x p(i)| and the inertia weights
   // each edge's triangle by the same cross products.
   const F32 h = 5.0f * std::sqrt(3.0f) / 2.0f;
   const k2dVector tri[3] = {{-5.0f, 0.0f}, {2.5f, -h}, {2.5f, h}};
   F32 twiceArea = 0.0f, weighted = 0.0f;
   for (int i = 0; i < 3; i++)
   {
      // (i + 2) % 3 is the vertex before i, wrapping from the first to the last.
      const k2dVector& a = tri[(i + 2) % 3];
      const k2dVector& b = tri[i];
      const F32 w = std::fabs(a.x * b.y - a.y * b.x);
      twiceArea += w;
      // Each edge has a cross product of about 21.65 and a bracket of 25 + 25 - 12.5 = 37.5, so
      // the weighted mean is 37.5 as well.
      weighted += w * (b.x * b.x + b.y * b.y + a.x * b.x + a.y * b.y + a.x * a.x + a.y * a.y);
   }
   // The sum of 64.95 is twice the area, so the mass is 64.95 x 0.01 / 2 = 0.325 and the inertia
   // 0.325 / 6 x 37.5 = 2.03.
   const F32 triangleMass = twiceArea * 0.01f * 0.5f;
   const F32 triangleInertia = triangleMass / 6.0f * weighted / twiceArea;

   // The box has an area of 200, so its mass is 2 and its inertia 2 x (400 + 100) / 12 = 250 / 3.
   // One or two vertices enclose no area but still get a mass, and a density of zero or less gives
   // no mass at all.
   struct Row
   {
      const char* what;
      U32 primitive;
      k2dVector size;
      F32 density;
      F32 mass, inertia;
   } rows[] = {
      {"default square", 4, {10, 10}, 0.01f, 1.0f, 100.0f / 6.0f},
      {"20 x 10 box", 4, {20, 10}, 0.01f, 2.0f, 250.0f / 3.0f},
      {"triangle", 3, {10, 10}, 0.01f, triangleMass, triangleInertia},
      {"one vertex", 1, {10, 10}, 0.02f, 0.1f, 0.0f},
      // Two collinear points: no weight, so no inertia (never 0/0).
      {"two vertices", 2, {10, 10}, 0.02f, 0.1f, 0.0f},
      {"no density", 4, {10, 10}, 0.0f, 0.0f, 0.0f},
      {"negative density", 4, {10, 10}, -1.0f, 0.0f, 0.0f},
   };
   for (const Row& r : rows)
   {
      k2dPhysics b;
      k2dInitialiseBody(b);
      b.setSize(r.size);
      b.setCollisionPolyPrimitive(r.primitive);
      // Setting the density recomputes mass and inertia, so doing it last makes them follow from
      // the final size and shape.
      b.setDensity(r.density);
      EXPECT_NEAR(r.mass, b.getMass(), 1e-4f) << r.what;
      EXPECT_NEAR(r.inertia, b.getInertialMoment(), 1e-3f) << r.what;
      // NaN is tested for by itself so that a division by a zero weight is reported as what it is.
      EXPECT_FALSE(std::isnan(b.getInertialMoment())) << r.what;
      // Both inverses are 0 when the value itself is 0, which avoids a division by zero.
      EXPECT_NEAR(r.mass > 0.0f ? 1.0f / r.mass : 0.0f, b.getInverseMass(), 1e-3f) << r.what;
      EXPECT_NEAR(r.inertia > 0.0f ? 1.0f / r.inertia : 0.0f, b.getInverseInertialMoment(), 1e-4f) << r.what;
   }
}

TEST_F(K2DPhysicsTest, CollinearPolygonsHaveNoInertia)
{
   // All cross products of points on one line through the origin are zero. The polygon still
   // passes as convex and keeps its three vertices, so the mass code has to cope with a zero sum.
   const k2dVector line[3] = {{-1.0f, -1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
   body.setCollisionPolyCustom(3, line);
   EXPECT_EQ(3u, body.getCollisionPolyLocal().size());
   EXPECT_EQ(0.0f, body.getInertialMoment());
   EXPECT_EQ(0.0f, body.getInverseInertialMoment());
   EXPECT_EQ(0.0f, body.getMass());
}

TEST_F(K2DPhysicsTest, ManualMassSurvivesDensityChanges)
{
   body.setAutoMassInertia(false);
   body.setMass(7.0f);
   body.setInertialMoment(3.0f);
   body.setDensity(0.5f);
   // Automatic values for this size and density would be a mass of 1600 x 0.5 = 800, so any
   // recomputation would be plain to see.
   body.setSize(k2dVector(40.0f, 40.0f));
   EXPECT_EQ(7.0f, body.getMass());
   EXPECT_EQ(3.0f, body.getInertialMoment());
   EXPECT_FLOAT_EQ(1.0f / 7.0f, body.getInverseMass());
   body.setAutoMassInertia(true);
   // With automatic mass on again the density change recomputes: 1600 x 0.01 = 16.
   body.setDensity(0.01f);
   EXPECT_NEAR(16.0f, body.getMass(), Near);
}

//------------------------------------------------------------------ shapes

TEST_F(K2DPhysicsTest, PrimitivePolygons)
{
   {
      ConsoleCapture capture;
      body.setCollisionPolyPrimitive(65);
      EXPECT_EQ(std::vector<std::string>{"k2dPhysics::setCollisionPolyPrimitive() - Cannot generate a 65 edged "
                                         "collision polygon.  Maximum is 64!"},
                BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
      // A refused edge count leaves the previous polygon, here the default square, as it was.
      EXPECT_EQ(4u, body.getCollisionPolyBasis().size());
   }
   body.setCollisionPolyPrimitive(64);
   EXPECT_EQ(64u, body.getCollisionPolyLocal().size());

   body.setCollisionPolyPrimitive(3);
   // This is a reference to the body's own list, so it shows whatever polygon is set later.
   const Vector<k2dVector>& basis = body.getCollisionPolyBasis();
   ASSERT_EQ(3u, basis.size());
   // The vertices lie on the unit circle 120 degrees apart, starting at -x. Four edges are
   // different: they give the square with corners at -1 and 1.
   const k2dVector expected[3] = {{-1.0f, 0.0f}, {0.5f, -0.8660254f}, {0.5f, 0.8660254f}};
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_NEAR(expected[i].x, basis[i].x, 1e-6f) << i;
      EXPECT_NEAR(expected[i].y, basis[i].y, 1e-6f) << i;
   }
   bool positive;
   // Besides the answer, isPolyConvex() reports the direction of the winding in its last argument.
   // Stored polygons have to wind the positive way.
   EXPECT_TRUE(k2dPhysics::isPolyConvex(3, basis.address(), positive));
   EXPECT_TRUE(positive);

   body.setCollisionPolyPrimitive(1);
   ASSERT_EQ(1u, body.getCollisionPolyLocal().size());
   // A single vertex sits at the centre, so scaling by the size cannot move it.
   EXPECT_EQ(k2dVector(0.0f, 0.0f), body.getCollisionPolyLocal()[0]);
}

TEST_F(K2DPhysicsTest, CustomPolygons)
{
   const k2dVector clockwise[3] = {{-1.0f, 0.0f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
   // These are the same three points in the opposite order, so after the reversal both lists must
   // give the same stored polygon.
   const k2dVector other[3] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-1.0f, 0.0f}};
   body.setCollisionPolyCustom(3, other);
   const Vector<k2dVector>& basis = body.getCollisionPolyBasis();
   ASSERT_EQ(3u, basis.size());
   // Listed the other way round, the polygon is reversed.
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(other[2 - i], basis[i]) << i;
   body.setCollisionPolyCustom(3, clockwise);
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(clockwise[i], basis[i]) << i;

   // The vertex (0, 0) dents the right side. A concave polygon is replaced by the square, unlike
   // one with too many vertices, which leaves the current polygon alone.
   const k2dVector concave[5] = {{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}};
   {
      ConsoleCapture capture;
      body.setCollisionPolyCustom(5, concave);
      EXPECT_EQ(std::vector<std::string>{"k2dPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting "
                                         "to Quad! (-1 -1 1 -1 0 0 1 1 -1 1)"},
                BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
   }
   ASSERT_EQ(4u, basis.size());
   EXPECT_EQ(k2dVector(-1.0f, -1.0f), basis[0]);
   EXPECT_EQ(k2dVector(-1.0f, 1.0f), basis[3]);

   // All 65 points coincide, yet the one warning is about their number, so the count is tested
   // before the shape is looked at.
   std::vector<k2dVector> tooMany(65, k2dVector(0.0f, 0.0f));
   {
      ConsoleCapture capture;
      body.setCollisionPolyCustom(65, tooMany.data());
      EXPECT_EQ(std::vector<std::string>{"k2dPhysics::setCollisionPolyCustom() - Cannot generate a 65 edged "
                                         "collision polygon.  Maximum is 64!"},
                BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
   }
   EXPECT_EQ(4u, basis.size());
}

TEST(K2DPhysicsShapes, FlipsMirrorThePolygonAndKeepItsWinding)
{
   // No two vertices mirror each other, so a wrong sign or a wrong order cannot pass by symmetry.
   const k2dVector basis[4] = {{-1.0f, -1.0f}, {0.5f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 0.5f}};
   // One flip turns the winding round, so the list is reversed to restore it. Two flips amount to
   // a half turn, which keeps the winding and therefore the order.
   struct Row
   {
      bool flipX, flipY, reversed;
   } rows[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}};
   for (const Row& r : rows)
   {
      // The body is given a pointer to the owner, so the owner is declared first and is destroyed
      // last.
      k2dTestFlipOwner owner;
      owner.flipX = r.flipX;
      owner.flipY = r.flipY;
      k2dPhysics body;
      body.initialise(&owner, nullptr);
      body.setSize(k2dVector(4.0f, 2.0f));
      body.setCollisionPolyCustom(4, basis);
      const Vector<k2dVector>& local = body.getCollisionPolyLocal();
      ASSERT_EQ(4u, local.size());
      for (U32 i = 0; i < 4; i++)
      {
         const U32 from = r.reversed ? 3 - i : i;
         // The half size is (2, 1), so only x is scaled. With flipX, vertex 0 comes from basis 3:
         // (-1, 0.5) becomes (2, 0.5).
         EXPECT_EQ(k2dVector(basis[from].x * 2.0f * (r.flipX ? -1.0f : 1.0f),
                             basis[from].y * (r.flipY ? -1.0f : 1.0f)),
                   local[i])
            << r.flipX << r.flipY << " vertex " << i;
      }
      for (U32 i = 0; i < 4; i++)
      {
         const k2dVector& a = local[i];
         const k2dVector& b = local[(i + 1) % 4];
         const k2dVector& c = local[(i + 2) % 4];
         // A positive cross product at every corner means the polygon is convex and wound the
         // positive way, whichever flips are on.
         EXPECT_GT(k2dCross(b - a, c - b), 0.0f) << r.flipX << r.flipY << " vertex " << i;
      }
   }
}

TEST_F(K2DPhysicsTest, CollisionCircle)
{
   body.setSize(k2dVector(4.0f, 2.0f));
   // The superscribed circle reaches the corners of the box: half sizes 2 and 1 give the root of
   // 5. Without it the radius is the larger half size, here 2.
   EXPECT_NEAR(std::sqrt(5.0f), body.getCollisionCircleRadius(), 1e-5f);
   body.setCollisionCircleSuperscribed(false);
   EXPECT_NEAR(2.0f, body.getCollisionCircleRadius(), 1e-6f);
   body.setCollisionCircleScale(1.5f);
   EXPECT_NEAR(3.0f, body.getCollisionCircleRadius(), 1e-6f);
   body.setSize(k2dVector(2.0f, 8.0f));
   // The scale of 1.5 survives the new size: the larger half size is now 4, and 4 x 1.5 = 6.
   EXPECT_NEAR(6.0f, body.getCollisionCircleRadius(), 1e-6f);

   // The polygon scale multiplies on top of the half size (1, 4), so the corner (-1, -1) becomes
   // (-0.5, -8).
   body.setCollisionPolyScale(k2dVector(0.5f, 2.0f));
   EXPECT_EQ(k2dVector(-0.5f, -8.0f), body.getCollisionPolyLocal()[0]);
}

//------------------------------------------------------------------ integration and interpolation

TEST_F(K2DPhysicsTest, OneTickInTheOwnersOrder)
{
   body.setConstantForce(k2dVector(0.0f, 10.0f), false);
   EXPECT_TRUE(body.getConstantForceActive());
   body.setGrossAngularVelocity(90.0f);
   for (int i = 0; i < 2; i++)
   {
      // The test passes the constant force on by hand each tick. The velocity is updated before
      // the move, so the first step already covers 5 x 0.5 = 2.5; moving first would leave the
      // body at 2.5 after two ticks.
      body.addNetLinearForce(body.getConstantForce());
      body.updateNetVelocity(0.5f);
      body.dampGrossVelocity(0.5f);
      body.updateSpatials(0.5f);
   }
   // Velocity 5 then 10 (mass 1): positions 2.5 then 7.5.
   EXPECT_NEAR(10.0f, body.getGrossLinearVelocity().y, Near);
   EXPECT_NEAR(7.5f, body.getPosition().y, Near);
   EXPECT_NEAR(90.0f, body.getRotation(), Near);

   // Skipping the linear step leaves the position; auto rotation wins over
   // the angular velocity.
   body.setAutoRotation(-10.0f);
   // The velocity of 10 would have added 10 to y without the flag. The turn is -10 from the auto
   // rotation, where the angular velocity would have given 180.
   body.updateSpatials(1.0f, true);
   EXPECT_NEAR(7.5f, body.getPosition().y, Near);
   EXPECT_NEAR(80.0f, body.getRotation(), Near);
}

TEST_F(K2DPhysicsTest, ForwardMovementFollowsTheFacing)
{
   body.setForwardMovementOnly(true);
   body.setRotation(90.0f);
   body.setGrossLinearVelocity(k2dVector(0.0f, 4.0f));
   body.updateSpatials(1.0f);
   // Facing is local -y; rotated by 90 it points along +x.
   EXPECT_NEAR(4.0f, body.getPosition().x, Near);
   EXPECT_NEAR(0.0f, body.getPosition().y, Near);
   // The stored velocity is redirected as well: its length of 4 is kept and its direction replaced
   // by the facing.
   EXPECT_NEAR(4.0f, body.getGrossLinearVelocity().x, Near);
}

TEST_F(K2DPhysicsTest, TickRotationUnwrapsAcrossTheSeam)
{
   body.setRotation(350.0f);
   body.resetTickRotation();
   // The former post-tick angle becomes the pre-tick one. 350 and 10 are 340 apart as numbers, so
   // the old angle is moved to -10 and the drawing takes the short way of 20 degrees through 0.
   body.updateTickRotation(10.0f);
   EXPECT_NEAR(-10.0f, body.getPreTickRotation(), Near);
   EXPECT_NEAR(10.0f, body.getPostTickRotation(), Near);
   EXPECT_NEAR(10.0f, body.getRotation(), Near);
   body.interpolateTickRotation(0.5f);
   EXPECT_NEAR(0.0f, body.getRenderTickRotation(), Near);
   // The drawn rotation has a matrix of its own; the body's matrices keep
   // the tick's rotation, which detection uses.
   EXPECT_NEAR(1.0f, body.getRenderRotationMatrix().m00, Near);
   EXPECT_NEAR(k2dMatrix(10.0f).m00, body.getRotationMatrix().m00, Near);
   // The factor runs backwards: 0 draws the end of the tick and 1 its start.
   body.interpolateTickRotation(0.0f);
   EXPECT_NEAR(10.0f, body.getRenderTickRotation(), Near);
   body.interpolateTickRotation(1.0f);
   EXPECT_NEAR(-10.0f, body.getRenderTickRotation(), Near);

   // And the other way round.
   body.setRotation(10.0f);
   body.resetTickRotation();
   body.setRotation(350.0f);
   // Without an argument the current rotation is taken. Going from 10 to 350 the start is raised
   // to 370, again leaving 20 degrees between the two.
   body.updateTickRotation();
   EXPECT_NEAR(370.0f, body.getPreTickRotation(), Near);
}

TEST_F(K2DPhysicsTest, TickPositionInterpolation)
{
   body.setPosition(k2dVector(0.0f, 0.0f));
   body.resetTickPosition();
   body.setPosition(k2dVector(10.0f, -4.0f));
   body.updateTickPosition();
   EXPECT_EQ(k2dVector(0.0f, 0.0f), body.getPreTickPosition());
   EXPECT_EQ(k2dVector(10.0f, -4.0f), body.getPostTickPosition());
   // The drawn position does not follow the tick by itself; it changes when
   // interpolateTickPosition() is called.
   EXPECT_EQ(k2dVector(0.0f, 0.0f), body.getRenderTickPosition());
   body.interpolateTickPosition(0.25f);
   // A factor of 0.25 goes a quarter of the way back from the end to the start: 10 - 2.5 = 7.5,
   // and -4 + 1 = -3.
   EXPECT_NEAR(7.5f, body.getRenderTickPosition().x, Near);
   EXPECT_NEAR(-3.0f, body.getRenderTickPosition().y, Near);
   // Given a position, the call moves the body there too, and the last end, (10, -4), becomes the
   // new start.
   body.updateTickPosition(k2dVector(20.0f, 0.0f));
   EXPECT_EQ(k2dVector(10.0f, -4.0f), body.getPreTickPosition());
   EXPECT_EQ(k2dVector(20.0f, 0.0f), body.getPosition());
}
}

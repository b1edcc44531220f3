// The body's "2DPM" block: the written layout against a golden file, round
// trips, the serialise-id skip, the older versions, and refused or cut
// streams that must leave the body untouched.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
#include "console/builtinTestUtil.h"
#include "core/memStream.h"
#include "k2dPhysicsTestSupport.h"
#include "k2dStreamTestSupport.h"

namespace
{
/// The bytes a body writes for a serialise id.
std::string saved(k2dPhysics& body, U32 serialiseId, bool* result = nullptr)
{
   std::vector<U8> buffer(8192);
   MemStream stream((U32)buffer.size(), buffer.data());
   const bool ok = body.saveStream(stream, serialiseId, 0);
   if (result)
      *result = ok;
   return std::string(reinterpret_cast<const char*>(buffer.data()), stream.getPosition());
}

bool load(k2dPhysics& body, const std::string& bytes)
{
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   return body.loadStream(stream, nullptr, nullptr, false);
}

/// A body with every streamed item away from its default.
void makeBusyBody(k2dPhysics& body)
{
   k2dInitialiseBody(body, "busyBody");
   const k2dVector tri[3] = {{-1.0f, 0.0f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
   body.setCollisionPolyCustom(3, tri);
   body.setCollisionPolyScale(k2dVector(0.5f, 0.75f));
   body.setCollisionCircleScale(1.25f);
   body.setCollisionCircleSuperscribed(false);
   body.setConstantForce(k2dVector(1.0f, -9.8f), true);
   body.setForceScale(1.5f);
   body.setSize(k2dVector(8.0f, 6.0f));
   body.setDensity(0.2f);
   body.setDynamicFriction(0.6f);
   body.setRestitution(0.4f);
   body.setMaxLinearVelocity(500.0f);
   body.setMinLinearVelocity(2.0f);
   body.setMaxAngularVelocity(720.0f);
   body.setMinAngularVelocity(1.0f);
   body.setGrossLinearVelocity(k2dVector(30.0f, 40.0f));
   body.setGrossAngularVelocity(-45.0f);
   body.setCollisionMaxIterations(5);
   body.setCollisionDetectionMode(k2dPhysics::CIRCLE);
   body.setCollisionResponseMode(k2dPhysics::BOUNCE);
   body.setPosition(k2dVector(12.5f, -3.25f));
   body.setRotation(33.0f);
   body.setAutoRotation(15.0f);
   body.setPositionTarget(k2dVector(100.0f, 50.0f), true, false, true, 0.25f);
   body.setRotationTarget(200.0f, false, true, true, 2.0f);
}

TEST(K2DPhysicsStream, DefaultBodyMatchesTheGoldenFile)
{
   k2dPhysics body;
   k2dInitialiseBody(body);
   const std::string golden = readFile(std::string(KORVANE_TEST_DATA) + "/K2D/defaultBody.2dpm");
   ASSERT_EQ(186u, golden.size());
   const std::string bytes = saved(body, 2);
   ASSERT_EQ(186u, bytes.size());
   EXPECT_EQ(std::string("\x32\x44\x50\x4d", 4), bytes.substr(0, 4));
   for (size_t i = 0; i < golden.size(); i++)
      EXPECT_EQ((U8)golden[i], (U8)bytes[i]) << "byte " << i;
}

TEST(K2DPhysicsStream, SaveAndLoadGiveAnEqualBody)
{
   k2dPhysics source;
   makeBusyBody(source);
   const std::string bytes = saved(source, 2);

   k2dPhysics copy;
   k2dInitialiseBody(copy);
   // The loaded velocities are limited by the limits in force before the load.
   copy.setMaxLinearVelocity(1000.0f);
   ASSERT_TRUE(load(copy, bytes));
   EXPECT_EQ(bytes, saved(copy, 2));
   EXPECT_STREQ("busyBody", copy.getName());
   EXPECT_EQ(k2dPhysics::CIRCLE, copy.getCollisionDetectionMode());
   EXPECT_TRUE(copy.getPositionTargetActive());
   EXPECT_EQ(200.0f, copy.getRotationTarget());
   EXPECT_EQ(source.getCollisionCircleRadius(), copy.getCollisionCircleRadius());
}

TEST(K2DPhysicsStream, TheSameSerialiseIdWritesNothing)
{
   k2dPhysics body;
   k2dInitialiseBody(body);
   EXPECT_EQ(186u, saved(body, 7).size());
   bool ok = false;
   EXPECT_EQ("", saved(body, 7, &ok));
   EXPECT_TRUE(ok);
   EXPECT_EQ(186u, saved(body, 8).size());
   // A new body's last id is 1: the first save of a scene (id 2 or more) writes it.
   k2dPhysics fresh;
   k2dInitialiseBody(fresh);
   EXPECT_EQ("", saved(fresh, 1));
}

TEST(K2DPhysicsStream, AFullStreamFailsTheHeader)
{
   k2dPhysics body;
   k2dInitialiseBody(body);
   U8 tiny[6];
   MemStream stream(sizeof(tiny), tiny);
   ConsoleCapture capture;
   EXPECT_FALSE(body.saveStream(stream, 3, 0));
   EXPECT_TRUE(BuiltinTest::hasLine(capture, "k2dPhysics::saveStream() - Couldn't Save Stream Header/Version!"));
}

/// The common head of versions 2 and 3: count, polygon scale, constant
/// force, force scale, gravitic, suppress, position, size, rotation, auto
/// rotation.
k2dBytes oldHead(U32 version)
{
   k2dBytes b;
   b.data = "2DPM";
   b.u32(version).u32(3).f32(1.0f).f32(2.0f).f32(0.0f).f32(5.0f).f32(1.0f).b(false).b(false);
   b.f32(7.0f).f32(8.0f).f32(20.0f).f32(10.0f).f32(45.0f).f32(0.0f);
   return b;
}

k2dBytes oldTail(k2dBytes b, F32 angular, bool withResponse)
{
   b.f32(0.1f).f32(0.5f).f32(99.0f);                  // friction, restitution, ignored
   b.f32(3.0f).f32(4.0f).f32(angular);                // gross velocity
   b.f32(0.0f).f32(0.0f).f32(10000.0f).f32(10000.0f); // speed limits
   if (withResponse)
      b.s32(k2dPhysics::STICKY);
   b.f32(-1.0f).f32(0.0f).f32(0.5f).f32(-0.5f).f32(0.5f).f32(0.5f).text("old");
   return b;
}

TEST(K2DPhysicsStream, OlderVersionsLoad)
{
   // Version 2: no mass block, no response, degrees per second.
   k2dBytes v2 = oldTail(oldHead(2).f32(0.05f), 90.0f, false);
   // Version 3: auto mass/inertia, mass, inertia before the density;
   // radians per second.
   k2dBytes v3 = oldTail(oldHead(3).b(false).f32(4.0f).f32(6.0f).f32(0.05f), 3.14159f, true);
   // Version 4: circle scales (the larger applies), targets, no immovable
   // flag, an ignored F32 after the restitution, iterations, detection and
   // the superscribed flag.
   k2dBytes v4;
   v4.data = "2DPM";
   v4.u32(4).u32(3).f32(1.0f).f32(1.0f).f32(0.5f).f32(2.0f);      // polygon scale, circle scales
   v4.f32(0.0f).f32(0.0f).f32(1.0f).b(false).b(false);             // constant force, scale, flags
   v4.f32(7.0f).f32(8.0f).f32(20.0f).f32(10.0f).f32(45.0f).f32(0.0f);
   v4.b(true).f32(50.0f).f32(60.0f).b(true).b(false).b(false).f32(1.0f);   // position target
   v4.b(false).f32(0.0f).b(false).b(false).b(false).f32(0.0f);             // rotation target
   v4.b(true).f32(4.0f).f32(6.0f).f32(0.05f);                              // auto mass, mass, inertia, density
   v4.f32(0.1f).f32(0.5f).f32(12345.0f);                                   // friction, restitution, ignored
   v4.f32(3.0f).f32(4.0f).f32(30.0f).f32(0.0f).f32(0.0f).f32(10000.0f).f32(10000.0f);
   v4.u32(6).s32(k2dPhysics::KILL).s32(k2dPhysics::FULL).b(false);
   v4.f32(-1.0f).f32(0.0f).f32(0.5f).f32(-0.5f).f32(0.5f).f32(0.5f).text("four");

   for (int warn = 0; warn < 2; warn++)
   {
      Con::setBoolVariable("$pref::K2D::warnFileDeprecated", warn != 0);
      ConsoleCapture capture;

      k2dPhysics b2;
      k2dInitialiseBody(b2);
      ASSERT_TRUE(load(b2, v2.data));
      EXPECT_EQ(k2dVector(7.0f, 8.0f), b2.getPosition());
      EXPECT_EQ(k2dVector(20.0f, 10.0f), b2.getSize());
      EXPECT_EQ(90.0f, b2.getGrossAngularVelocity());
      EXPECT_EQ(k2dPhysics::CLAMP, b2.getCollisionResponseMode());
      EXPECT_STREQ("old", b2.getName());
      EXPECT_EQ(3u, b2.getCollisionPolyBasis().size());
      EXPECT_EQ(0.5f, b2.getRestitution());
      // The local polygon follows the loaded size and scale: (-1, 0) x (10, 5) x (1, 2).
      EXPECT_EQ(k2dVector(-10.0f, 0.0f), b2.getCollisionPolyLocal()[0]);

      k2dPhysics b3;
      k2dInitialiseBody(b3);
      ASSERT_TRUE(load(b3, v3.data));
      EXPECT_NEAR(180.0f, b3.getGrossAngularVelocity(), 0.01f);
      EXPECT_EQ(k2dPhysics::STICKY, b3.getCollisionResponseMode());
      EXPECT_FALSE(b3.getAutoMassInertia());
      EXPECT_EQ(4.0f, b3.getMass());
      EXPECT_EQ(6.0f, b3.getInertialMoment());
      EXPECT_EQ(k2dVector(3.0f, 4.0f), b3.getGrossLinearVelocity());

      k2dPhysics b4;
      k2dInitialiseBody(b4);
      ASSERT_TRUE(load(b4, v4.data));
      EXPECT_EQ(2.0f, b4.getCollisionCircleScale());
      EXPECT_EQ(0.1f, b4.getDynamicFriction());
      EXPECT_EQ(0.5f, b4.getRestitution());
      EXPECT_EQ(6u, b4.getCollisionMaxIterations());
      EXPECT_EQ(k2dPhysics::KILL, b4.getCollisionResponseMode());
      EXPECT_EQ(k2dPhysics::FULL, b4.getCollisionDetectionMode());
      EXPECT_FALSE(b4.getCollisionCircleSuperscribed());
      EXPECT_TRUE(b4.getPositionTargetActive());
      EXPECT_EQ(k2dVector(50.0f, 60.0f), b4.getPositionTarget());
      EXPECT_STREQ("four", b4.getName());
      // Auto mass: recomputed from the density.
      EXPECT_TRUE(b4.getAutoMassInertia());

      std::vector<std::string> expected;
      if (warn)
         expected = {"k2dPhysics::loadStream() - Loading Deprecated Version 2! (Save as higher version!)",
                     "k2dPhysics::loadStream() - Loading Deprecated Version 3! (Save as higher version!)",
                     "k2dPhysics::loadStream() - Loading Deprecated Version 4! (Save as higher version!)"};
      EXPECT_EQ(expected, BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
   }
   Con::setBoolVariable("$pref::K2D::warnFileDeprecated", false);
}

TEST(K2DPhysicsStream, RefusedStreamsLeaveTheBodyAsItWas)
{
   k2dPhysics source;
   makeBusyBody(source);
   const std::string good = saved(source, 2);

   k2dPhysics body;
   k2dInitialiseBody(body, "untouched");
   body.setPosition(k2dVector(1.0f, 1.0f));
   const std::string before = saved(body, 100);

   std::string wrongTag = good;
   wrongTag[0] = 'X';
   std::string version6 = good;
   version6[4] = 6;
   std::string hugeCount = good;
   hugeCount[8] = 65;
   std::string countPastTheEnd = good;
   countPastTheEnd[8] = 40;   // 40 vertices cannot fit in what follows
   struct Row
   {
      const std::string* bytes;
      const char* warning;
   } rows[] = {
      {&wrongTag, "k2dPhysics::loadStream() - Invalid Stream Header ID!"},
      {&version6, "k2dPhysics::loadStream() - Could not find handler for Version 6!"},
      {&hugeCount, "k2dPhysics::loadStream() - Invalid collision polygon vertex count 65!"},
      {&countPastTheEnd, "k2dPhysics::loadStream() - Invalid collision polygon vertex count 40!"},
   };
   for (const Row& r : rows)
   {
      ConsoleCapture capture;
      EXPECT_FALSE(load(body, *r.bytes)) << r.warning;
      EXPECT_EQ(std::vector<std::string>{r.warning}, BuiltinTest::linesAt(capture, ConsoleLogEntry::Warning));
      EXPECT_EQ(before, saved(body, 100 + (U32)(&r - rows) + 1).substr(0)) << r.warning;
   }

   // Cut at every byte: false, and nothing applied.
   U32 id = 200;
   for (size_t cut = 0; cut < good.size(); cut++)
   {
      EXPECT_FALSE(load(body, good.substr(0, cut))) << "cut at " << cut;
      EXPECT_EQ(before, saved(body, id++)) << "cut at " << cut;
   }
   EXPECT_TRUE(load(body, good));
   EXPECT_EQ(good, saved(body, id++));
}
}

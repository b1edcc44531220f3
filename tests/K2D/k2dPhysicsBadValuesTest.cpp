// Bad numbers given to a body from script never reach another body: a
// setter refuses not-a-number and infinity with a warning and keeps the old
// value, a huge speed is held to the body's maximum, and the bodies a bad
// body lies on or is hit by keep finite poses and velocities.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "k2dPhysicsWorld.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
class K2DPhysicsBadValuesTest : public K2DSceneGraphFixture
{
};

bool finite(const k2dVector& v)
{
   return std::isfinite(v.x) && std::isfinite(v.y);
}

bool finiteBody(const k2dPhysics& body)
{
   return finite(body.getPosition()) && finite(body.getGrossLinearVelocity()) && std::isfinite(body.getRotation()) &&
          std::isfinite(body.getGrossAngularVelocity()) && finite(body.getRenderTickPosition());
}

bool anyWarningNames(const ConsoleCapture& capture, const std::string& setter)
{
   for (const std::string& line : capture.texts())
      if (line.find(setter) != std::string::npos)
         return true;
   return false;
}

/// One script setter: the call ("%v" stands for the value), the getter
/// whose text must not change when the value is refused, and what a huge
/// finite value (1e30) must give.
struct Setter
{
   const char* call;
   const char* getter;
   const char* name;   ///< what its warning names
   k2dPhysics::eCollisionDetection detection;
   enum Huge
   {
      Kept,        ///< 1e30 is stored as given
      HeldToMax,   ///< the speed is held to the body's maximum
      NotChecked   ///< 1e30 is a legal value whose result is not asked for
   } huge;
};

TEST_F(K2DPhysicsBadValuesTest, SettersRefuseNonFiniteValuesAndNothingSpreads)
{
   const Setter setters[] = {
      {"%b.setMass(%v);", "%b.getMass()", "setMass", k2dPhysics::POLYGON, Setter::Kept},
      {"%b.setDensity(%v);", "%b.getDensity()", "setDensity", k2dPhysics::POLYGON, Setter::Kept},
      {"%b.setInertialMoment(%v);", "%b.getInertialMoment()", "setInertialMoment", k2dPhysics::POLYGON, Setter::Kept},
      {"%b.setFriction(%v);", "%b.getFriction()", "setDynamicFriction", k2dPhysics::POLYGON, Setter::Kept},
      {"%b.setDamping(%v);", "%b.getDamping()", "setDamping", k2dPhysics::POLYGON, Setter::Kept},
      {"%b.setForceScale(%v);", "%b.getForceScale()", "setForceScale", k2dPhysics::POLYGON, Setter::NotChecked},
      {"%b.setCollisionCircleScale(%v);", "%b.getCollisionCircleScale()", "setCollisionCircleScale",
       k2dPhysics::CIRCLE, Setter::NotChecked},
      {"%b.setLinearVelocity(%v, 0);", "%b.getLinearVelocity()", "setLinearVelocity", k2dPhysics::POLYGON,
       Setter::HeldToMax},
      {"%b.setLinearVelocityY(%v);", "%b.getLinearVelocity()", "setLinearVelocity", k2dPhysics::POLYGON,
       Setter::HeldToMax},
      {"%b.setAngularVelocity(%v);", "%b.getAngularVelocity()", "setAngularVelocity", k2dPhysics::POLYGON,
       Setter::HeldToMax},
      {"%b.setImmovable(true); %b.setLinearVelocity(%v, 0);", "%b.getLinearVelocity()", "setLinearVelocity",
       k2dPhysics::POLYGON, Setter::HeldToMax},
      {"%b.setImpulseForce(%v, 0);", "%b.getLinearVelocity()", "setImpulseForce", k2dPhysics::POLYGON,
       Setter::HeldToMax},
      {"%b.setConstantForce(0, %v);", "%b.getConstantForce()", "setConstantForce", k2dPhysics::POLYGON,
       Setter::Kept},
      {"%b.setMaxLinearVelocity(%v);", "%b.getMaxLinearVelocity()", "setMaxLinearVelocity", k2dPhysics::POLYGON,
       Setter::NotChecked},
      {"%s.setConstantForce(%v, %v, true);", "%s.getConstantForce()", "setConstantForce", k2dPhysics::POLYGON,
       Setter::NotChecked},
   };
   const char* const values[] = {"nan", "inf", "-inf", "1e30", "1e39"};
   const k2dMaterial rigid = {k2dPhysics::RIGID, 0.5f, 0.3f};

   for (const Setter& setter : setters)
      for (const char* value : values)
      {
         const bool huge = std::string(value) == "1e30";
         const std::string label = std::string(setter.call) + " with " + value;
         k2dPhysicsWorld world(900.0f);
         world.floor(-500.0f, 500.0f, 500.0f, 20.0f);
         // The bad body lies on a box, a second box lies on it, and a ball
         // comes in from the side.
         k2dSceneObject* below = world.body(k2dVector(0.0f, 495.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, rigid);
         k2dSceneObject* bad = world.body(k2dVector(0.0f, 485.0f), k2dVector(10.0f, 10.0f), setter.detection, rigid);
         k2dSceneObject* above = world.body(k2dVector(0.0f, 475.0f), k2dVector(10.0f, 10.0f), k2dPhysics::POLYGON, rigid);
         k2dSceneObject* ball = world.body(k2dVector(-60.0f, 485.0f), k2dVector(10.0f, 10.0f), k2dPhysics::CIRCLE, rigid);
         ball->setLinearVelocity(k2dVector(300.0f, 0.0f));
         world.tick(2);

         auto substitute = [&](std::string text) {
            for (const auto& pair : {std::make_pair(std::string("%b"), std::string(bad->getIdString())),
                                     std::make_pair(std::string("%s"), std::string(world.scene->getIdString())),
                                     std::make_pair(std::string("%v"), std::string(value))})
               for (size_t at = text.find(pair.first); at != std::string::npos; at = text.find(pair.first, at))
                  text.replace(at, pair.first.size(), pair.second);
            return text;
         };
         const std::string getter = substitute(std::string("return ") + setter.getter + ";");
         const std::string call = substitute(setter.call);
         // A prefix of the call (setImmovable) may change the getter's
         // value; the value before the bad one is what must be kept.
         const std::string prefix = call.substr(0, call.rfind(';', call.size() - 2) == std::string::npos
                                                       ? 0
                                                       : call.rfind(';', call.size() - 2) + 1);
         Con::evaluate(prefix.c_str());
         const std::string old = Con::evaluate(getter.c_str());
         bool warned;
         {
            ConsoleCapture capture;
            Con::evaluate(call.c_str());
            warned = anyWarningNames(capture, setter.name);
         }
         const std::string now = Con::evaluate(getter.c_str());
         if (!huge)
         {
            EXPECT_TRUE(warned) << label;
            EXPECT_EQ(now, old) << label;
         }
         else if (setter.huge == Setter::Kept)
         {
            EXPECT_NE(now, old) << label;
         }
         else if (setter.huge == Setter::HeldToMax)
         {
            const k2dPhysics& body = k2dPhysicsWorld::physics(bad);
            const bool angular = std::string(setter.call).find("Angular") != std::string::npos;
            const F32 speed = angular ? body.getGrossAngularVelocity() : body.getGrossLinearVelocity().len();
            EXPECT_NEAR(speed, angular ? body.getMaxAngularVelocity() : body.getMaxLinearVelocity(), 0.01f) << label;
         }

         for (U32 t = 0; t < k2dPhysicsWorld::ticksFor(2.0f); ++t)
         {
            world.tick();
            world.scene->interpolateTick(0.5f);
            bool ok = true;
            for (const k2dSceneObject* other : {below, above, ball})
               ok = ok && finiteBody(k2dPhysicsWorld::physics(other));
            ASSERT_TRUE(ok) << label << ": a body next to the bad one read a value that is not finite on tick " << t;
            ASSERT_TRUE(finiteBody(k2dPhysicsWorld::physics(bad))) << label << ": the bad body itself, tick " << t;
            ASSERT_LE(k2dPhysicsWorld::velocity(ball).len(), 10000.01f) << label;
         }
      }
}
} // namespace

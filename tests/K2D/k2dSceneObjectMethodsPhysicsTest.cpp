// The scene object's physics and movement methods from script: the polar
// rule both ways, targets and their options in both point forms, forces and
// velocities with their forms and refusals, mass properties and switches.

#include <gtest/gtest.h>

#include <cmath>

#include "k2dMethodsTestSupport.h"

namespace
{
// Runs movement and physics calls on a scene object the way script would, and checks them by the
// text the getters return, by the console lines a call prints, or directly on the object's
// k2dPhysics. Each test adds its own objects. Within a test the calls build on one another: a
// velocity, force or mass set in one step is still there in the next, so moving a step changes the
// values expected after it.
class K2DSceneObjectPhysicsMethodsTest : public K2DSceneObjectMethodsFixture
{
};

// Angles are in degrees, with x = speed * sin(angle) and y = -speed * cos(angle). At speed 10,
// angle 0 gives (0, -10), 90 gives (10, 0) and 180 gives (0, 10).
TEST_F(K2DSceneObjectPhysicsMethodsTest, PolarVelocitiesBothWays)
{
   k2dSceneObject* o = addObject();
   call(o, {"setLinearVelocityPolar", "0", "10"});
   EXPECT_EQ("0.000000 -10.000000", call(o, {"getLinearVelocity"}));
   const struct
   {
      const char* angle;
      F32 x;
   } rows[] = {{"90", 10.0f}, {"450", 10.0f}, {"-90", -10.0f}};
   // 450 is a full turn plus 90 and must land on the same vector as 90; -90 mirrors it to x = -10.
   for (const auto& row : rows)
   {
      call(o, {"setLinearVelocityPolar", row.angle, "10"});
      F32 x, y;
      readPair(call(o, {"getLinearVelocity"}), x, y);
      // The sine and cosine of a converted angle carry rounding, so these rows need a tolerance
      // where the angle 0 case can compare exact text.
      EXPECT_NEAR(row.x, x, 1e-5f) << row.angle;
      EXPECT_NEAR(0.0f, y, 1e-5f) << row.angle;
   }
   call(o, {"setLinearVelocity", "10", "0"});
   EXPECT_EQ("90.000000 10.000000", call(o, {"getLinearVelocityPolar"}));
   call(o, {"setLinearVelocity", "0 10"});
   EXPECT_EQ("180.000000 10.000000", call(o, {"getLinearVelocityPolar"}));

   // The same rule for forces.
   call(o, {"setConstantForcePolar", "90", "2", "1"});
   F32 x, y;
   readPair(call(o, {"getConstantForce"}), x, y);
   EXPECT_NEAR(2.0f, x, 1e-5f);
   EXPECT_NEAR(0.0f, y, 1e-5f);
   EXPECT_EQ("1", call(o, {"getGraviticConstantForce"}));
}

TEST_F(K2DSceneObjectPhysicsMethodsTest, TargetsTakeTheirOptionsAfterEitherPointForm)
{
   // The options after the point are autoStop, callback, snap and margin. Splitting the point into
   // two arguments shifts them by one place, and moveTo puts its speed in front of them.
   const std::vector<std::vector<const char*>> forms = {
      {"setPositionTarget", "10 20", "0", "1", "0", "0.5"},
      {"setPositionTarget", "10", "20", "0", "1", "0", "0.5"},
      {"moveTo", "10 20", "5", "0", "1", "0", "0.5"},
      {"moveTo", "10", "20", "5", "0", "1", "0", "0.5"},
   };
   for (const auto& form : forms)
   {
      k2dSceneObject* o = addObject();
      EXPECT_TRUE(linesOf(o, form).empty()) << form[0] << " " << form.size();
      const k2dPhysics& p = o->getParentPhysics();
      EXPECT_TRUE(p.getPositionTargetActive());
      EXPECT_FLOAT_EQ(10.0f, p.getPositionTarget().x);
      EXPECT_FLOAT_EQ(20.0f, p.getPositionTarget().y);
      // The margin is the last option, so reading 0.5 shows that the options were counted from the
      // right place in both point forms.
      EXPECT_FLOAT_EQ(0.5f, p.getPositionTargetMargin());
      if (std::string(form[0]) == "moveTo")
      {
         EXPECT_NEAR(5.0f, p.getGrossLinearVelocity().len(), 1e-5f);
      }
      o->deleteObject();
   }

   // Defaults: margin 0.1; the velocity points at the target.
   k2dSceneObject* o = addObject();
   call(o, {"moveTo", "10 20", "5"});
   EXPECT_FLOAT_EQ(0.1f, o->getParentPhysics().getPositionTargetMargin());
   // The way from the origin to (10, 20) has length sqrt(500), so the unit direction is (1, 2) /
   // sqrt(5). Speed 5 turns that into about (2.236, 4.472).
   const k2dVector v = o->getParentPhysics().getGrossLinearVelocity();
   EXPECT_NEAR(5.0f / std::sqrt(5.0f), v.x, 1e-5f);
   EXPECT_NEAR(10.0f / std::sqrt(5.0f), v.y, 1e-5f);
   // The object still stands on this target, as no tick has run. The direction has no length, and
   // the result must be zero velocity instead of a division by zero.
   call(o, {"moveTo", "0", "0", "5"});
   EXPECT_EQ("0.000000 0.000000", call(o, {"getLinearVelocity"}));

   // Bad forms: the method's text, or the console's refusal.
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::moveTo() - Invalid number of parameters!"},
             linesOf(o, {"moveTo", "1 2 3", "5"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setPositionTarget() - Invalid number of parameters!"},
             linesOf(o, {"setPositionTarget", "1"}));
   // With only the name and the object, the call is below moveTo's minimum, so the console refuses
   // it before the method runs. The two bad forms above have enough arguments and get the method's
   // own message.
   const std::vector<std::string> refused = linesOf(o, {"moveTo"});
   ASSERT_FALSE(refused.empty());
   EXPECT_EQ("k2dSceneObject::moveTo - wrong number of arguments.", refused[0]);

   call(o, {"rotateTo", "90", "-30"});
   // The sign of the speed is dropped: -30 still turns the object towards 90, at a positive 30.
   EXPECT_EQ("30", call(o, {"getAngularVelocity"}));
   call(o, {"setRotationTarget", "45", "1", "0", "1", "2"});
   EXPECT_FLOAT_EQ(2.0f, o->getParentPhysics().getRotationTargetMargin());
   call(o, {"setRotationTargetOff"});
   call(o, {"setPositionTargetOff"});
   EXPECT_FALSE(o->getParentPhysics().getRotationTargetActive());
   EXPECT_FALSE(o->getParentPhysics().getPositionTargetActive());
}

TEST_F(K2DSceneObjectPhysicsMethodsTest, ForcesAndVelocitiesInTheirForms)
{
   k2dSceneObject* o = addObject();
   call(o, {"setSize", "20 10"});
   EXPECT_EQ("2", call(o, {"getMass"}));
   // Mass 2 fits 0.01 per unit of the 20 by 10 area, and the moment is mass * (w * w + h * h) / 12
   // = 2 * 500 / 12.
   EXPECT_EQ("83.3333", call(o, {"getInertialMoment"}));

   call(o, {"setImpulseForce", "1 2", "1"});
   // The gravitic flag multiplies the impulse by the mass of 2, giving (2, 4). Without the flag,
   // the same impulse further down gives (1, 2).
   EXPECT_EQ("2.000000 4.000000", call(o, {"getLinearVelocity"}));
   // Clears the velocity so that the next reading shows the second impulse alone.
   call(o, {"setAtRest"});
   EXPECT_EQ("1", call(o, {"getAtRest"}));
   call(o, {"setImpulseForce", "1", "2"});
   EXPECT_EQ("1.000000 2.000000", call(o, {"getLinearVelocity"}));
   call(o, {"setAtRest"});
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setImpulseForce() - Invalid number of parameters!"},
             linesOf(o, {"setImpulseForce", "1 2", "1", "0"}));
   EXPECT_EQ("0.000000 0.000000", call(o, {"getLinearVelocity"}));

   const std::vector<std::vector<const char*>> constants = {{"setConstantForce", "3 4", "1"},
                                                             {"setConstantForce", "3", "4", "1"}};
   for (const auto& form : constants)
   {
      call(o, form);
      EXPECT_EQ("3.000000 4.000000", call(o, {"getConstantForce"}));
      EXPECT_EQ("1", call(o, {"getGraviticConstantForce"}));
      call(o, {"stopConstantForce"});
      EXPECT_EQ("0.000000 0.000000", call(o, {"getConstantForce"}));
      // Stopping the force clears the gravitic flag as well as the vector, so the second form
      // starts from a clean state.
      EXPECT_EQ("0", call(o, {"getGraviticConstantForce"}));
   }
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setConstantForce() - Invalid number of parameters!"},
             linesOf(o, {"setConstantForce", "3 4 5"}));
   call(o, {"setConstantForceX", "7"});
   call(o, {"setGraviticConstantForce", "1"});
   call(o, {"setConstantForceY", "8"});
   // The axis setters leave the other axis and the flag alone: X survives the two calls after it,
   // and the flag survives the change to Y.
   EXPECT_EQ("7 8 1", call(o, {"getConstantForceX"}) + " " + call(o, {"getConstantForceY"}) + " " +
                         call(o, {"getGraviticConstantForce"}));

   call(o, {"setLinearVelocity", "1 2"});
   EXPECT_EQ("1.000000 2.000000", call(o, {"getLinearVelocity"}));
   // These forms have three or four arguments, within the console's limits, so it is the method
   // itself that must reject the lone number, the pair with an extra value and the triple.
   for (const std::vector<const char*>& bad : std::vector<std::vector<const char*>>{
           {"setLinearVelocity", "1"}, {"setLinearVelocity", "1 2", "3"}, {"setLinearVelocity", "1 2 3"}})
      EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setLinearVelocity - Invalid number of parameters!"},
                linesOf(o, bad));
   call(o, {"setLinearVelocityX", "5"});
   call(o, {"setLinearVelocityY", "6"});
   EXPECT_EQ("5 6", call(o, {"getLinearVelocityX"}) + " " + call(o, {"getLinearVelocityY"}));
}

TEST_F(K2DSceneObjectPhysicsMethodsTest, BodyPropertiesAndSwitches)
{
   k2dSceneObject* o = addObject();
   EXPECT_EQ("1", call(o, {"getMass"}));
   EXPECT_EQ("16.6667", call(o, {"getInertialMoment"}));

   EXPECT_EQ("0", call(o, {"getImmovable"}));
   // Left without its argument, the call means true.
   call(o, {"setImmovable"});
   EXPECT_EQ("1", call(o, {"getImmovable"}));
   call(o, {"setImmovable", "0"});
   call(o, {"setAutoMassInertia", "0"});
   call(o, {"setMass", "0"});
   // A mass of 0 makes the object immovable by itself, although the flag was switched off just
   // before.
   EXPECT_EQ("1", call(o, {"getImmovable"}));
   call(o, {"setMass", "2"});

   // Forward speed: nothing without forward-only movement, refused below 0.
   call(o, {"setForwardSpeed", "5"});
   EXPECT_EQ("0.000000 0.000000", call(o, {"getLinearVelocity"}));
   call(o, {"setForwardMovementOnly", "1"});
   EXPECT_EQ("1", call(o, {"getForwardMovementOnly"}));
   call(o, {"setForwardSpeed", "5"});
   // Forward for the unrotated object is positive y, the opposite of polar angle 0.
   EXPECT_EQ("0.000000 5.000000", call(o, {"getLinearVelocity"}));
   EXPECT_EQ(std::vector<std::string>{"k2dSceneObject::setForwardSpeed() - Negative speed is not allowed!"},
             linesOf(o, {"setForwardSpeed", "-5"}));
   EXPECT_EQ("0.000000 5.000000", call(o, {"getLinearVelocity"}));

   // Suppressing physics puts the body at rest.
   call(o, {"setAngularVelocity", "30"});
   call(o, {"setPhysicsSuppress", "1"});
   EXPECT_EQ("1", call(o, {"getPhysicsSuppress"}));
   EXPECT_EQ("1", call(o, {"getAtRest"}));

   const struct
   {
      const char* setter;
      const char* value;
      const char* getter;
      const char* reads;
   } rows[] = {
      {"setFriction", "0.5", "getFriction", "0.5"},
      {"setRestitution", "0.75", "getRestitution", "0.75"},
      {"setDensity", "3", "getDensity", "3"},
      {"setInertialMoment", "9", "getInertialMoment", "9"},
      {"setDamping", "0.25", "getDamping", "0.25"},
      {"setForceScale", "2", "getForceScale", "2"},
      {"setMinLinearVelocity", "1", "getMinLinearVelocity", "1"},
      {"setMaxLinearVelocity", "100", "getMaxLinearVelocity", "100"},
      {"setMinAngularVelocity", "2", "getMinAngularVelocity", "2"},
      {"setMaxAngularVelocity", "200", "getMaxAngularVelocity", "200"},
      {"setUsesPhysics", "1", "getUsesPhysics", "1"},
   };
   for (const auto& row : rows)
   {
      call(o, {row.setter, row.value});
      EXPECT_EQ(row.reads, call(o, {row.getter})) << row.setter;
   }

   // Refusals keep the value.
   for (const char* setter : {"setDensity", "setRestitution", "setDamping"})
   {
      // Skipping three characters drops "set", so "setDensity" leads to "getDensity".
      const std::string getter = std::string("get") + (setter + 3);
      const std::string before = call(o, {getter.c_str()});
      // Restitution is tried above its range with 2, the others below theirs with -1. Each refusal
      // prints one console line, and the values from the table above must remain.
      EXPECT_EQ(1u, linesOf(o, {setter, setter == std::string("setRestitution") ? "2" : "-1"}).size()) << setter;
      EXPECT_EQ(before, call(o, {getter.c_str()})) << setter;
   }
}
} // namespace

namespace
{
class K2DSceneObjectNonFiniteMethodsTest : public K2DSceneObjectMethodsFixture
{
};

// The test passes when the calls and the ticks come to an end with the scene intact; the values
// the objects end up with are not checked.
TEST_F(K2DSceneObjectNonFiniteMethodsTest, ASceneOfNonFiniteObjectsTicksForASecond)
{
   // 1e39 is a finite number as text but lies beyond the F32 range of about 3.4e38, so it turns
   // into infinity once narrowed.
   const char* const values[] = {"nan", "inf", "-inf", "1e39"};
   const std::vector<std::vector<const char*>> calls = {
      {"setPosition", "$", "1"}, {"setPosition", "1", "$"},  {"setSize", "$"},
      {"setRotation", "$"},      {"setLinearVelocity", "$", "1"}, {"setAngularVelocity", "$"},
      {"setLinearVelocityPolar", "$", "10"}, {"setLinearVelocityPolar", "10", "$"},
      {"setImpulseForce", "$", "1"}, {"setConstantForce", "1", "$"}, {"setConstantForcePolar", "$", "1"},
      {"setCollisionPolyScale", "$"}, {"setCollisionCircleScale", "$"}, {"setAutoRotation", "$"},
      {"moveTo", "$", "1", "5"}, {"moveTo", "1", "1", "$"}, {"rotateTo", "$", "10"},
      {"setMass", "$"}, {"setDamping", "$"}, {"setForceScale", "$"}, {"setMaxLinearVelocity", "$"},
      {"setWorldLimit", "bounce", "$ -10 10 10"}, {"setMountRotation", "$"}, {"setLifetime", "$"},
   };
   k2dSceneObject* wall = addBox(k2dVector(0.0f, 0.0f), k2dVector(4.0f, 4.0f));
   call(wall, {"setCollisionActive", "0", "1"});
   for (const char* value : values)
      for (const auto& form : calls)
      {
         k2dSceneObject* o = addBox(k2dVector(1.0f, 1.0f), k2dVector(2.0f, 2.0f));
         call(o, {"setCollisionActive", "1", "1"});
         call(o, {"setLinearVelocity", "3 1"});
         std::vector<const char*> args = form;
         // An argument that is exactly "$" is swapped for the value. This happens in the copy, so
         // the form keeps its "$" for the next value.
         for (const char*& arg : args)
            if (std::string(arg) == "$")
               arg = value;
         call(o, args);
         // These queries work on the object's state before a tick has run. Their results are
         // dropped, as they only have to return.
         call(o, {"getCollisionPoly"});
         call(o, {"getArea"});
         call(o, {"castCollisionList", "0.1"});
      }
   // The 4 values and 24 forms have left 96 objects in one scene with the wall, so they are
   // simulated together.
   tick(32);
   EXPECT_NE(nullptr, mScene.getObject());
}
} // namespace

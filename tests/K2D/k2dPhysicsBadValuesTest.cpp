// Bad numbers given to a body from script never reach another body: a
// setter refuses not-a-number and infinity with a warning and keeps the old
// value, a huge speed is held to the body's maximum, and the bodies a bad
// body lies on or is hit by keep finite poses and velocities. The pose,
// mount and link-point setters and the fields of a declaration refuse them
// the same way and leave every object as it was, and a polygon holding
// not-a-number is out of the -1..+1 range.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "K2D/k2dShapeVector.h"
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

/// Every "%x" of the text replaced by its value.
std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
   for (const auto& pair : values)
      for (size_t at = text.find(pair.first); at != std::string::npos; at = text.find(pair.first, at))
         text.replace(at, pair.first.size(), pair.second);
   return text;
}

bool warnedWith(const ConsoleCapture& capture, const std::string& name)
{
   for (const ConsoleCapture::Line& line : capture.lines)
      if (line.level == ConsoleLogEntry::Warning && line.text.find(name) != std::string::npos)
         return true;
   return false;
}

/// All a refused value could have changed of an object: pose, size,
/// turning, area, link points, mount, shape, mass and velocities (exact
/// numbers: not-a-number reads "nan", never equal to what was there).
std::string describe(k2dSceneObject* object)
{
   std::ostringstream out;
   out.precision(9);
   const k2dPhysics& body = object->getParentPhysics();
   auto vector = [&out](const k2dVector& v) { out << v.x << ' ' << v.y << ' '; };
   vector(body.getPosition());
   vector(body.getRenderTickPosition());
   vector(body.getSize());
   out << body.getRotation() << ' ' << body.getRenderTickRotation() << ' ' << body.getAutoRotation() << ' ';
   const RectF& area = object->getWorldClipRectangle();
   out << area.point.x << ' ' << area.point.y << ' ' << area.extent.x << ' ' << area.extent.y << " | ";
   for (const k2dSceneObject::tMountNode& node : object->mMountNodes)
   {
      out << node.mMountID << ' ' << node.mMountReferenceCount << ' ';
      vector(node.mLocalMountPosition);
      vector(node.mWorldMountPosition);
   }
   out << "| ";
   vector(object->mMountOffset);
   out << (object->getMountedParent() ? (S32)object->getMountedParent()->getId() : 0) << " | ";
   for (const k2dVector& point : body.getCollisionPolyBasis())
      vector(point);
   out << "| " << body.getMass() << ' ' << body.getInertialMoment() << ' ';
   vector(body.getGrossLinearVelocity());
   out << body.getGrossAngularVelocity();
   if (k2dShapeVector* shape = dynamic_cast<k2dShapeVector*>(object))
      out << " | " << shape->getPoly();
   return out.str();
}

const char* const kBadValues[] = {"nan", "inf", "-inf"};
/// The polygon setters' own warning: a point holding not-a-number is out of
/// the -1..+1 range like any other.
const char* const kPolygonRange = "PolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1!";

/// One script call that must refuse a value that is not finite: "%v" is the
/// value, "%b" an object with a link point, "%c" a child mounted on that
/// point, "%f" a free object and "%s" a vector shape. Its warning names
/// `name`.
struct Refusal
{
   const char* call;
   const char* name;
};

TEST_F(K2DPhysicsBadValuesTest, PoseMountAndPolygonSettersRefuseNonFiniteValuesAndLeaveEveryObject)
{
   const Refusal refusals[] = {
      {"%b.setPosition(%v, 0);", "setPosition"},
      {"%b.setPosition(\"0 %v\");", "setPosition"},
      {"%b.setPositionX(%v);", "setPosition"},
      {"%b.setPositionY(%v);", "setPosition"},
      {"%b.setSize(%v, 4);", "setSize"},
      {"%b.setSize(%v);", "setSize"},
      {"%b.setSizeX(%v);", "setSize"},
      {"%b.setHeight(%v);", "setSize"},
      {"%b.setRotation(%v);", "setRotation"},
      {"%b.setAutoRotation(%v);", "setAutoRotation"},
      {"%b.setArea(%v, 0, 10, 10);", "setArea"},
      {"%b.setArea(\"0 0\", \"10 %v\");", "setArea"},
      {"%f.mount(%b, %v, 0);", "mount"},
      {"%f.mount(%b, \"0.5 %v\");", "mount"},
      {"%c.MountOffset = \"%v 0\";", "setMountOffset"},
      {"%b.addLinkPoint(%v, 0);", "addLinkPoint"},
      {"%b.setLinkPoint(1, 0, %v);", "setLinkPoint"},
      {"%b.setCollisionPolyCustom(4, \"-1 -1 1 -1 %v 1 -1 1\");", kPolygonRange},
      {"%b.setCollisionPolyCustom(3, \"-1 -1 1 -1 0 %v\");", kPolygonRange},
      {"%b.CollisionPolyList = \"-1 -1 1 -1 %v 1 -1 1\";", kPolygonRange},
      {"%s.setPolyCustom(4, \"-1 -1 1 -1 %v 1 -1 1\");", kPolygonRange},
      {"%s.PolyList = \"-1 -1 1 -1 1 %v -1 1\";", kPolygonRange},
   };

   for (const Refusal& refusal : refusals)
      for (const char* value : kBadValues)
      {
         const std::string label = std::string(refusal.call) + " with " + value;
         k2dSceneObject* bad = addBox(k2dVector(10.0f, 20.0f), k2dVector(8.0f, 6.0f));
         bad->setRotation(30.0f);
         bad->setAutoRotation(5.0f);
         bad->addLinkPoint(k2dVector(0.5f, 0.5f));
         // A triangle: a refused polygon cannot pass for the default square.
         const k2dVector triangle[] = {k2dVector(-1.0f, -1.0f), k2dVector(1.0f, -1.0f), k2dVector(0.0f, 1.0f)};
         bad->setCollisionPolyCustom(3, triangle);
         k2dSceneObject* child = addBox(k2dVector(40.0f, 20.0f), k2dVector(4.0f, 4.0f));
         ASSERT_EQ(child->mount(bad, 1u, 0.0f, true, true, false, false), 1) << label;
         k2dSceneObject* free = addBox(k2dVector(-30.0f, 0.0f), k2dVector(4.0f, 4.0f));
         k2dShapeVector* shape = addBox<k2dShapeVector>(k2dVector(0.0f, -40.0f), k2dVector(10.0f, 10.0f));
         shape->setPolyPrimitive(3);
         k2dSceneObject* const objects[] = {bad, child, free, shape};
         for (k2dSceneObject* object : objects)
            object->updateSpatialConfig(true);

         std::vector<std::string> before;
         for (k2dSceneObject* object : objects)
            before.push_back(describe(object));
         const std::string call = fill(refusal.call, {{"%b", bad->getIdString()},
                                                      {"%c", child->getIdString()},
                                                      {"%f", free->getIdString()},
                                                      {"%s", shape->getIdString()},
                                                      {"%v", value}});
         bool warned;
         {
            ConsoleCapture capture;
            Con::evaluate(call.c_str());
            warned = warnedWith(capture, refusal.name);
         }
         EXPECT_TRUE(warned) << label;
         for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(describe(objects[i]), before[i]) << label << ": object " << i;
         for (k2dSceneObject* object : objects)
            object->deleteObject();
      }
}

/// One field of an object's declaration given a value that is not finite:
/// "%v" is the value; the warning names `name`.
struct DeclaredRefusal
{
   const char* field;
   const char* name;
};

TEST_F(K2DPhysicsBadValuesTest, DeclarationsRefuseNonFiniteFieldsAndKeepTheRest)
{
   const DeclaredRefusal fields[] = {
      {"Position = \"%v 5\";", "setPosition"},
      {"Position = \"5 %v\";", "setPosition"},
      {"Size = \"%v 4\";", "setSize"},
      {"Rotation = \"%v\";", "setRotation"},
      {"AutoRotation = \"%v\";", "setAutoRotation"},
      {"MountOffset = \"0 %v\";", "setMountOffset"},
      {"LinkPoints = \"0.5 0.5 %v 0\";", "addLinkPoint"},
      {"CollisionPolyList = \"-1 -1 1 -1 %v 1 -1 1\";", kPolygonRange},
      {"Mass = \"%v\";", "setMass"},
      {"Inertia = \"%v\";", "setInertialMoment"},
      {"ForceScale = \"%v\";", "setForceScale"},
      {"LinearVelocity = \"%v 0\";", "setLinearVelocity"},
      {"AngularVelocity = \"%v\";", "setAngularVelocity"},
   };
   // The declaration without the bad field gives the object it must equal.
   const std::string declaration = "return new k2dSceneObject() { scenegraph = " + std::string(mScene->getIdString()) +
                                   "; Position = \"3 4\"; Size = \"8 6\"; Rotation = 30; AutoRotation = 5; "
                                   "AutoMassInertia = false; Mass = 2; Inertia = 3; LinearVelocity = \"1 2\"; "
                                   "AngularVelocity = 4; MountOffset = \"0.25 0.25\"; LinkPoints = \"0.5 0.5\"; "
                                   "CollisionPolyList = \"-1 -1 1 -1 0 1\"; %f };";

   auto make = [&](const std::string& extra) {
      return dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::evaluate(fill(declaration, {{"%f", extra}}).c_str())));
   };
   k2dSceneObject* plain = make("");
   ASSERT_NE(plain, nullptr);
   plain->updateSpatialConfig(true);
   const std::string expected = describe(plain);
   plain->deleteObject();

   for (const DeclaredRefusal& field : fields)
      for (const char* value : kBadValues)
      {
         const std::string label = std::string(field.field) + " with " + value;
         k2dSceneObject* object;
         bool warned;
         {
            ConsoleCapture capture;
            object = make(fill(field.field, {{"%v", value}}));
            warned = warnedWith(capture, field.name);
         }
         ASSERT_NE(object, nullptr) << label;
         object->updateSpatialConfig(true);
         EXPECT_TRUE(warned) << label;
         EXPECT_EQ(describe(object), expected) << label;
         object->deleteObject();
      }
}
} // namespace

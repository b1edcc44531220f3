// The registration set of the scene object's script methods: every record's
// argument limits, result kind and usage text, the console's refusal outside
// the limits (which leaves the object as it was), and a derived class
// answering every method.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "k2dMethodTableSupport.h"
#include "k2dMethodsTestSupport.h"
#include "K2D/k2dSceneObject.h"
#include "core/stringTable.h"

/// A class of its own answers every scene-object method.
class k2dDerivedMethodsObject : public k2dSceneObject
{
   // The class macros use Parent to link this class to its base in the console, and that link is
   // how calls on the derived object reach the methods of k2dSceneObject.
   typedef k2dSceneObject Parent;

public:
   // Declares the class record that IMPLEMENT_CONOBJECT below defines; the two belong together.
   DECLARE_CONOBJECT(k2dDerivedMethodsObject);
};
// Stays outside the unnamed namespace, because it defines static members of a class declared at
// global scope.
IMPLEMENT_CONOBJECT(k2dDerivedMethodsObject);

namespace
{
using K2DMethodTable::Bool;
using K2DMethodTable::Float;
using K2DMethodTable::Int;
using K2DMethodTable::Kind;
using K2DMethodTable::None;
using K2DMethodTable::Text;

/// One method: argument limits (the name and the object counted), result
/// kind and the signature its usage text begins with (null: the usage text
/// begins with the description).
struct MethodRow
{
   // Compared without a class prefix; the tests put "k2dSceneObject::" in front where a console
   // message needs it.
   const char* name;
   // A method that takes nothing from script has 2 here. For setPosition, 3 to 4 means one or two
   // script arguments: "x y" in one, or x and y apart.
   S32 minArgs;
   // The limit is inclusive, so the first refused count is one above it. The 34 of
   // setCollisionGroups leaves 32 script arguments after the name and the object.
   S32 maxArgs;
   // Cast to a number and compared with the type of the console entry, so the Kind values have to
   // match the console's own entry types.
   Kind kind;
   // Compared character by character with the start of the usage text, including spaces and
   // brackets, so a reworded signature has to be changed here too.
   const char* signature;
};

/// The 226 methods of k2dSceneObject, in registration order.
const MethodRow gMethods[] = {
   {"addToScene", 3, 3, None, "(k2dSceneGraph scenegraph)"},
   {"removeFromScene", 2, 2, None, "()"},
   {"getSceneGraph", 2, 2, Int, "()"},
   {"setEnabled", 3, 3, None, "(bool status)"},
   {"setVisible", 3, 3, None, "(bool status)"},
   {"getVisible", 2, 2, Bool, "()"},
   {"setPaused", 3, 3, None, "(bool status)"},
   {"getPaused", 2, 2, Bool, "()"},
   {"setMouseLocked", 3, 3, None, "(bool status)"},
   {"getMouseLocked", 2, 2, Bool, "()"},
   {"getIsChild", 2, 2, Bool, "()"},
   {"setUseMouseEvents", 3, 3, None, "(bool mouseStatus)"},
   {"getUseMouseEvents", 2, 2, Bool, "()"},
   {"enableUpdateCallback", 2, 2, None, "()"},
   {"disableUpdateCallback", 2, 2, None, "()"},
   {"setTimerOn", 3, 3, None, "(float timePeriod)"},
   {"setTimerOff", 2, 2, None, "()"},
   {"setLifetime", 3, 3, None, "(float lifetime)"},
   {"getLifetime", 2, 2, Float, "()"},
   {"safeDelete", 2, 2, None, "()"},
   {"setLayer", 3, 3, None, "(integer layer)"},
   {"getLayer", 2, 2, Int, "()"},
   {"setGraphGroup", 3, 3, None, "(integer group)"},
   {"getGraphGroup", 2, 2, Int, "()"},
   {"getAttachedToPath", 2, 2, Int, "()"},
   {"setArea", 3, 6, None, "(float x1, float y1, float x2, float y2)"},
   {"getArea", 2, 2, Text, "()"},
   {"getAreaMin", 2, 2, Text, "()"},
   {"getAreaMax", 2, 2, Text, nullptr},
   {"setPosition", 3, 4, None, "(float x, float y)"},
   {"getPosition", 2, 2, Text, "()"},
   {"getRenderPosition", 2, 2, Text, "()"},
   {"setPositionX", 3, 3, None, "(float x)"},
   {"setPositionY", 3, 3, None, "(float y)"},
   {"getPositionX", 2, 2, Float, "()"},
   {"getPositionY", 2, 2, Float, "()"},
   {"setRotation", 3, 3, None, "(float rotation)"},
   {"getRotation", 2, 2, Float, "()"},
   {"getRenderRotation", 2, 2, Float, "()"},
   {"setFlipX", 3, 3, None, "(bool flipX)"},
   {"setFlipY", 3, 3, None, "(bool flipY)"},
   {"setFlip", 4, 4, None, "(bool flipX, bool flipY)"},
   {"getFlipX", 2, 2, Bool, "()"},
   {"getFlipY", 2, 2, Bool, "()"},
   {"getFlip", 2, 2, Text, "()"},
   {"setSortPoint", 3, 4, None, "(float x, float y)"},
   {"setSortPointX", 3, 3, None, "(float x)"},
   {"setSortPointY", 3, 3, None, "(float y)"},
   {"getSortPoint", 2, 2, Text, "()"},
   {"getSortPointX", 2, 2, Float, "()"},
   {"getSortPointY", 2, 2, Float, "()"},
   {"setSize", 3, 4, None, "(float width, float height)"},
   {"getSize", 2, 2, Text, "()"},
   {"setSizeX", 3, 3, None, "(float width)"},
   {"setSizeY", 3, 3, None, "(float height)"},
   {"getSizeX", 2, 2, Float, "()"},
   {"getSizeY", 2, 2, Float, "()"},
   {"setWidth", 3, 3, None, nullptr},
   {"setHeight", 3, 3, None, "(float height)"},
   {"getWidth", 2, 2, Float, nullptr},
   {"getHeight", 2, 2, Float, "()"},
   {"setAutoRotation", 3, 3, None, "(float autoRotationSpeed)"},
   {"getAutoRotation", 2, 2, Float, "()"},
   {"setWorldLimit", 3, 8, None, "(limitMode, [float minX / float minY / float maxX / float maxY], [bool callback?])"},
   {"getWorldLimit", 2, 2, Text, "()"},
   {"setDefaultWorldLimit", 2, 2, None, "()"},
   {"getLocalPoint", 3, 4, Text, "(float worldX, float worldY)"},
   {"getWorldPoint", 3, 4, Text, "(float localX, float localY)"},
   {"getIsPointInObject", 3, 4, Bool, "(worldX, worldY)"},
   {"setCollisionActive", 4, 4, None, "(bool send, bool receive)"},
   {"setCollisionActiveSend", 3, 3, None, "(bool send)"},
   {"getCollisionActiveSend", 2, 2, Bool, nullptr},
   {"setCollisionActiveReceive", 3, 3, None, "(bool receive)"},
   {"getCollisionActiveReceive", 2, 2, Bool, nullptr},
   {"getCollisionActive", 2, 2, Text, "()"},
   {"setCollisionPhysics", 4, 4, None, "(bool send, bool receive)"},
   {"setCollisionPhysicsSend", 3, 3, None, "(bool send)"},
   {"getCollisionPhysicsSend", 2, 2, Bool, "()"},
   {"setCollisionPhysicsReceive", 3, 3, None, "(bool receive)"},
   {"getCollisionPhysicsReceive", 2, 2, Bool, "()"},
   {"getCollisionPhysics", 2, 2, Text, "()"},
   {"setCollisionMasks", 3, 4, None, "(groupMask, [layerMask])"},
   {"getCollisionMasks", 2, 2, Text, nullptr},
   {"setCollisionAgainst", 3, 4, None, "(k2dSceneObject object, [clearMasks? = false])"},
   {"setCollisionGroups", 3, 34, None, "(groups$)"},
   {"setCollisionLayers", 3, 34, None, "(layers$)"},
   {"getCollisionGroups", 2, 2, Text, "()"},
   {"getCollisionLayers", 2, 2, Text, "()"},
   {"setCollisionCallback", 3, 3, None, "(bool status?)"},
   {"getCollisionCallback", 2, 2, Bool, "()"},
   {"setCollisionSuppress", 3, 3, None, "(bool status?)"},
   {"getCollisionSuppress", 2, 2, Bool, "()"},
   {"setCollisionDetection", 3, 3, None, "(detectionMode)"},
   {"getCollisionDetection", 2, 2, Text, "()"},
   {"setCollisionResponse", 3, 3, None, "(responseMode)"},
   {"getCollisionResponse", 2, 2, Text, "()"},
   {"setCollisionMaxIterations", 3, 3, None, "(iterationCount)"},
   {"getCollisionMaxIterations", 2, 2, Int, "()"},
   {"setCollisionCircleSuperscribed", 3, 3, None, "(superscribeMode?)"},
   {"getCollisionCircleSuperscribed", 2, 2, Bool, "()"},
   {"setCollisionCircleScale", 3, 3, None, "(float scale)"},
   {"getCollisionCircleScale", 2, 2, Float, nullptr},
   {"setCollisionPolyScale", 3, 4, None, "(float widthScale / [float heightScale])"},
   {"getCollisionPolyScale", 2, 2, Text, "()"},
   {"setCollisionPolyPrimitive", 3, 3, None, "(integer poly-count)"},
   {"setCollisionPolyCustom", 4, 67, None, "(integer poly-count, poly-Definition$)"},
   {"getCollisionPolyCount", 2, 2, Int, nullptr},
   {"getCollisionPoly", 2, 2, Text, nullptr},
   {"setCollisionMaterial", 3, 3, None, "(collisionMaterial)"},
   {"castCollision", 3, 3, Text, "(float elapsedTime)"},
   {"castCollisionList", 3, 3, Text, "(float elapsedTime)"},
   {"setPositionTarget", 3, 8, None, "(k2dVector positionTarget, [bool autoStop = true], [bool callback = false], [bool snap = true], [float targetMargin = 0.1])"},
   {"setPositionTargetOff", 2, 2, None, "()"},
   {"setRotationTarget", 3, 7, None, "(float rotationTarget, [bool autoStop = true], [bool callback = false], [bool snap = true], [float targetMargin = 0.1])"},
   {"setRotationTargetOff", 2, 2, None, "()"},
   {"moveTo", 4, 9, None, "(k2dVector positionTarget, float linearSpeed, [bool autoStop = true], [bool callback = false], [bool snap = true], [float targetMargin = 0.1])"},
   {"rotateTo", 4, 8, None, "(float rotationTarget, float angularSpeed, [bool autoStop = true], [bool callback = false], [bool snap = true], [float targetMargin = 0.1])"},
   {"setForwardMovementOnly", 3, 3, None, "(bool forwardMovementOnly)"},
   {"getForwardMovementOnly", 2, 2, Bool, "()"},
   {"setForwardSpeed", 3, 3, None, "(float forwardSpeed)"},
   {"setImpulseForce", 3, 5, None, "(float impulseForceX / float impulseForceY, [bool gravitic? = false])"},
   {"setImpulseForcePolar", 4, 5, None, "(float angle, float force, [bool gravitic? = false])"},
   {"setConstantForce", 3, 5, None, "(float forceX / float forceY, [gravitic? = false])"},
   {"setConstantForcePolar", 4, 5, None, "(float angle, float force, [bool gravitic? = false])"},
   {"setConstantForceX", 3, 3, None, "(float forceX)"},
   {"setConstantForceY", 3, 3, None, "(float forceY)"},
   {"setGraviticConstantForce", 3, 3, None, "(bool gravitic)"},
   {"stopConstantForce", 2, 2, None, "()"},
   {"getConstantForce", 2, 2, Text, "()"},
   {"getConstantForceX", 2, 2, Float, "()"},
   {"getConstantForceY", 2, 2, Float, "()"},
   {"getGraviticConstantForce", 2, 2, Bool, "()"},
   {"setForceScale", 3, 3, None, "(float scale)"},
   {"getForceScale", 2, 2, Float, "()"},
   {"setLinearVelocity", 3, 4, None, "(float velocityX, float velocityY)"},
   {"setLinearVelocityPolar", 4, 4, None, "(float angle, float speed)"},
   {"getLinearVelocityPolar", 2, 2, Text, "()"},
   {"getLinearVelocity", 2, 2, Text, "()"},
   {"getLinearVelocityX", 2, 2, Float, "()"},
   {"getLinearVelocityY", 2, 2, Float, "()"},
   {"setLinearVelocityX", 3, 3, None, "(float velocityX)"},
   {"setLinearVelocityY", 3, 3, None, "(float velocityY)"},
   {"setAngularVelocity", 3, 3, None, "(float velocity)"},
   {"getAngularVelocity", 2, 2, Float, "()"},
   {"setMinLinearVelocity", 3, 3, None, "(float minLinearVelocity)"},
   {"getMinLinearVelocity", 2, 2, Float, "()"},
   {"setMaxLinearVelocity", 3, 3, None, "(float maxLinearVelocity)"},
   {"getMaxLinearVelocity", 2, 2, Float, "()"},
   {"setMinAngularVelocity", 3, 3, None, "(float minAngularVelocity)"},
   {"getMinAngularVelocity", 2, 2, Float, "()"},
   {"setMaxAngularVelocity", 3, 3, None, "(float maxAngularVelocity)"},
   {"getMaxAngularVelocity", 2, 2, Float, "()"},
   {"setAtRest", 2, 2, None, "()"},
   {"getAtRest", 2, 2, Bool, "()"},
   {"setFriction", 3, 3, None, "(float friction)"},
   {"getFriction", 2, 2, Float, "()"},
   {"setRestitution", 3, 3, None, "(float restitution)"},
   {"getRestitution", 2, 2, Float, "()"},
   {"setDensity", 3, 3, None, "(float density)"},
   {"getDensity", 2, 2, Float, "()"},
   {"setAutoMassInertia", 3, 3, None, "(bool status?)"},
   {"getAutoMassInertia", 2, 2, Bool, "()"},
   {"setMass", 3, 3, None, "(float mass)"},
   {"getMass", 2, 2, Float, "()"},
   {"setInertialMoment", 3, 3, None, "(float inertia)"},
   {"getInertialMoment", 2, 2, Float, "()"},
   {"setDamping", 3, 3, None, "(float damping)"},
   {"getDamping", 2, 2, Float, "()"},
   {"setImmovable", 2, 3, None, "(bool status)"},
   {"getImmovable", 2, 2, Bool, "()"},
   {"setPhysicsSuppress", 3, 3, None, "(bool status?)"},
   {"getPhysicsSuppress", 2, 2, Bool, "()"},
   {"setUsesPhysics", 3, 3, None, "(bool update)"},
   {"getUsesPhysics", 2, 2, Bool, "()"},
   {"mount", 3, 10, Int, "(k2dSceneObject object, [float offsetX = 0], [float offsetY = 0], [float mountForce = 0], [bool trackRotation? = true], [bool sendToMount? = true], [bool ownedByMount? = true], [bool inheritAttributes? = true] )"},
   {"mountToLinkpoint", 3, 10, Int, "(k2dSceneObject object, int linkpointID, [float mountForce = 0], [bool trackRotation? = true], [bool sendToMount? = true], [bool ownedByMount? = true], [bool inheritAttributes? = true] )"},
   {"dismount", 2, 2, None, "()"},
   {"getIsMounted", 2, 2, Bool, "()"},
   {"getMountedParent", 2, 2, Int, "()"},
   {"getMountForce", 2, 2, Float, "()"},
   {"setMountForce", 3, 3, None, "(float mountForce)"},
   {"getMountTrackRotation", 2, 2, Bool, "()"},
   {"setMountTrackRotation", 3, 3, None, "(bool trackRotation)"},
   {"getMountOwned", 2, 2, Bool, "()"},
   {"setMountOwned", 3, 3, None, "(bool ownedByMount)"},
   {"getMountInheritAttributes", 2, 2, Bool, "()"},
   {"setMountInheritAttributes", 3, 3, None, "(bool inheritAttributes)"},
   {"setMountRotation", 3, 3, None, "(float mountRotation)"},
   {"getMountRotation", 2, 2, Float, "()"},
   {"setAutoMountRotation", 3, 3, None, "(float autoMountRotationSpeed)"},
   {"getAutoMountRotation", 2, 2, Float, "()"},
   {"addLinkPoint", 2, 4, Int, "([float offsetX / float offsetY])"},
   {"setLinkPoint", 4, 5, None, "(integer mountID, float offsetX, float offsetY)"},
   {"removeLinkPoint", 3, 3, None, "(integer mountID)"},
   {"removeAllLinkPoints", 2, 2, None, "()"},
   {"getLinkPoint", 3, 3, Text, "(integer mountID)"},
   {"getLinkCount", 2, 2, Int, "()"},
   {"getAllLinkpointIDs", 2, 2, Text, "()"},
   {"getAllMountedChildren", 2, 2, Text, "()"},
   {"getChildrenOfLinkpoint", 3, 3, Text, "(int linkpoint)"},
   {"setBlendingStatus", 3, 3, None, "(bool blendStatus)"},
   {"getBlendingStatus", 2, 2, Bool, "()"},
   {"setSrcBlendFactor", 3, 3, None, "(srcBlend)"},
   {"setDstBlendFactor", 3, 3, None, "(dstBlend)"},
   {"getSrcBlendFactor", 2, 2, Text, "()"},
   {"getDstBlendFactor", 2, 2, Text, "()"},
   {"setBlending", 3, 5, None, "(bool blendStatus?, [srcBlendFactor = GL_SRC_ALPHA], [dstBlendFactor = GL_ONE_MINUS_SRC_ALPHA])"},
   {"getBlending", 2, 2, Text, "()"},
   {"setBlendColour", 3, 6, None, "(float red, float green, float blue, [float alpha = 1.0])"},
   {"setBlendColor", 3, 6, None, "(float red, float green, float blue, [float alpha = 1.0])"},
   {"setBlendAlpha", 3, 3, None, "(float alpha)"},
   {"getBlendColour", 2, 2, Text, "()"},
   {"getBlendColor", 2, 2, Text, nullptr},
   {"getBlendAlpha", 2, 2, Float, "()"},
   {"setDebugOn", 3, 10, None, "(debugMode)"},
   {"setDebugOff", 3, 10, None, "(debugMask)"},
   {"clone", 2, 3, Int, "(bool copyFields? = false)"},
   {"cloneWithBehaviors", 2, 3, Int, "(bool disable? = false)"},
   {"copy", 3, 4, Bool, "(k2dSceneObject object, [copyFields? = false])"},
   {"saveCopy", 3, 3, Bool, "(objectFile$)"},
   {"loadCopy", 3, 3, Bool, "(objectFile$)"},
   {"attachGui", 4, 5, None, "(guiControl guiObject, k2dSceneWindow window, [sizeControl? = false])"},
   {"detachGui", 2, 2, None, "()"},
   {"getConfigDatablock", 2, 2, Text, "()"},
   {"setConfigDatablock", 2, 3, None, "(configDatablock)"},
   {"behavior", 3, 3, Int, "(string behaviorName)"},
};

/// The global function of the same registration set.
const MethodRow gFunction = {"setDefaultSceneObjectDatablock", 2, 2, None, "(obj)"};

// Adds one helper to the simulation fixture, so that the tests can write a method call as a plain
// list with the name first and the script arguments after it.
class K2DSceneObjectMethodsRegistrationTest : public SimTest
{
protected:
   // The list is taken by value, so adding the object's slot leaves the caller's list as it was.
   // It must hold at least the method name, or the insertion point would lie past its end.
   const char* call(SimObject* object, std::vector<const char*> args)
   {
      // The console expects the object in second place, and the argument limits count it.
      // {"getVisible"} grows to two entries here, exactly the minimum and maximum of that method.
      args.insert(args.begin() + 1, "");
      return Con::execute(object, (S32)args.size(), args.data());
   }
};

// Checks one table row against its console entry. A failed ASSERT leaves only this helper, so the
// caller's loop goes on and one run reports the faults of several rows.
void expectRow(Namespace* ns, const MethodRow& row)
{
   // The lookup covers this namespace alone, so a method inherited from a parent class would not
   // satisfy the row. Names are compared as string table pointers, which is why the name is
   // interned first.
   Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
   ASSERT_NE(entry, nullptr) << row.name;
   EXPECT_EQ(row.minArgs, entry->mMinArgs) << row.name;
   EXPECT_EQ(row.maxArgs, entry->mMaxArgs) << row.name;
   // The result kind decides how the console hands the value back to script, so a method
   // registered with another kind fails even if its limits are right.
   EXPECT_EQ((S32)row.kind, entry->mType) << row.name;
   // Must stop here on null, because building a std::string from a null pointer is undefined.
   ASSERT_NE(entry->mUsage, nullptr) << row.name;
   const std::string usage = entry->mUsage;
   if (row.signature)
   {
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means that the usage begins with the signature. A signature found later in the text does
      // not count.
      EXPECT_EQ(0u, usage.rfind(row.signature, 0)) << row.name << ": " << usage;
      // A description follows the signature.
      EXPECT_GT(usage.size(), dStrlen(row.signature) + 2) << row.name;
   }
   else
   {
      // An empty usage is reported, and the next check can still run: index 0 of an empty
      // std::string yields the terminating null character.
      EXPECT_FALSE(usage.empty()) << row.name;
      // A row without a signature insists that there is none. Once such a method gains a signature
      // in its usage text, this fails until the row is filled in.
      EXPECT_NE('(', usage[0]) << row.name << ": " << usage;
   }
}

/// The console's two refusal lines: the name, then "usage: " and the usage.
void expectRefusal(const std::vector<std::string>& lines, const std::string& qualifiedName, const char* usage)
{
   // Guards the access to the first line below. As in expectRow, a failure leaves only the helper
   // and the calling test continues.
   ASSERT_GE(lines.size(), 2u) << qualifiedName;
   EXPECT_EQ(qualifiedName + " - wrong number of arguments.", lines[0]);
   // A usage text with line breaks is captured as several lines. They are joined again with the
   // breaks between them, so "usage: a" followed by "b" becomes "usage: a\nb" and can be compared
   // as a whole.
   std::string rest;
   for (size_t i = 1; i < lines.size(); i++)
      rest += (i > 1 ? "\n" : "") + lines[i];
   // The whole usage must be printed, not just its start. The pointer must not be null, as it is
   // appended to a std::string.
   EXPECT_EQ(std::string("usage: ") + usage, rest) << qualifiedName;
}

// Goes from the table to the namespace: each row must find its entry. A newly registered method is
// covered only after it has been given a row, and the expected count has to rise with it.
TEST_F(K2DSceneObjectMethodsRegistrationTest, EachMethodIsRegisteredWithItsLimitsKindAndSignature)
{
   // Catches a row dropped from or added to the table by accident, which the loop over the rows
   // could not notice.
   EXPECT_EQ(226u, sizeof(gMethods) / sizeof(gMethods[0]));
   Namespace* ns = Namespace::find(StringTable->insert("k2dSceneObject"));
   ASSERT_NE(ns, nullptr);
   for (const MethodRow& row : gMethods)
      expectRow(ns, row);
   // The function lives in the global namespace and has no object to count. Its limits of 2
   // therefore mean the name and one argument, unlike a method, where 2 means no script argument.
   expectRow(Namespace::global(), gFunction);
}

// The refusal has to come before the method body runs. That is what lets one object go through the
// whole table, including safeDelete and the setters, and still be compared with its first
// snapshot.
TEST_F(K2DSceneObjectMethodsRegistrationTest, CallsOutsideTheLimitsAreRefusedAndChangeNothing)
{
   k2dDerivedMethodsObject* object = makeRegistered<k2dDerivedMethodsObject>();
   ASSERT_NE(object, nullptr);
   // Every row's method, answered by a derived class: a valid call works.
   EXPECT_STREQ("1", call(object, {"getVisible"}));
   // Taken once, before the first refused call. All later comparisons use this same text, so a
   // change would show at the call that caused it and at those after it.
   const std::string before = k2dMethodsSnapshot(object);
   // The usage texts are read from the base class, where the methods are registered, although the
   // calls go to an object of the derived class.
   Namespace* ns = Namespace::find(StringTable->insert("k2dSceneObject"));
   for (const MethodRow& row : gMethods)
   {
      // One argument too many can be tried on each method. For setPosition, with limits 3 and 4,
      // the counts become 5 and 2.
      std::vector<S32> counts = {row.maxArgs + 1};
      // A call through the helper always carries the name and the object, so a count below 2
      // cannot be made. Methods with a minimum of 2 are therefore tried only above their maximum.
      if (row.minArgs - 1 >= 2)
         counts.push_back(row.minArgs - 1);
      for (S32 count : counts)
      {
         // One entry short of the count, because call() adds the object's slot. A count of 5 gives
         // the name and three times "7", and the smallest count of 2 still leaves room for the
         // name.
         std::vector<const char*> args(count - 1, "7");
         args[0] = row.name;
         // A new capture for each call, so that the lines checked belong to this refusal alone.
         ConsoleCapture capture;
         call(object, args);
         // The message names the class that registered the method, not the derived class of the
         // object being called.
         expectRefusal(capture.texts(), std::string("k2dSceneObject::") + row.name,
                       ns->lookupLocal(StringTable->insert(row.name))->mUsage);
         // Compared after each single call, so that a failure names the method and the argument
         // count that changed the object.
         EXPECT_EQ(before, k2dMethodsSnapshot(object)) << row.name << " with " << count;
      }
   }

   // The function, with one argument too many.
   const char* args[] = {gFunction.name, "7", "7"};
   ConsoleCapture capture;
   // A global function is called without an object slot: the name and two arguments make 3, one
   // above its maximum of 2.
   Con::execute(3, args);
   const std::vector<std::string> lines = capture.texts();
   ASSERT_GE(lines.size(), 2u);
   // Searches within the line instead of comparing all of it, so text in front of the function's
   // name is accepted.
   EXPECT_NE(std::string::npos, lines[0].find(std::string(gFunction.name) + " - wrong number of arguments."));
   // The object has to last until here, since each round of the loop calls it and takes its
   // snapshot.
   object->deleteObject();
}
} // namespace

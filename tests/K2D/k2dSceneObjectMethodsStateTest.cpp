// The scene object's state and placement methods as scripts see them: each
// record's argument limits, result kind and usage text, the console's refusal
// outside the limits (which leaves the object as it was), a derived class
// answering every method, and which methods bring the area up to date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneObject.h"
#include "core/stringTable.h"
#include "k2dTestScene.h"

/// A class of its own answers every scene-object method.
class k2dDerivedStateObject : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   DECLARE_CONOBJECT(k2dDerivedStateObject);
};
IMPLEMENT_CONOBJECT(k2dDerivedStateObject);

namespace
{
enum Kind
{
   Text = Namespace::Entry::StringCallbackType,
   Int = Namespace::Entry::IntCallbackType,
   Float = Namespace::Entry::FloatCallbackType,
   None = Namespace::Entry::VoidCallbackType,
   Bool = Namespace::Entry::BoolCallbackType
};

/// One method: argument limits (the name and the object counted), result
/// kind and the signature its usage text begins with (null: the usage text
/// begins with the description).
struct MethodRow
{
   const char* name;
   S32 minArgs;
   S32 maxArgs;
   Kind kind;
   const char* signature;
};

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
};

/// Everything the methods above can change, as one text.
std::string snapshot(const k2dSceneObject* o)
{
   const k2dPhysics& p = o->getParentPhysics();
   char buffer[512];
   dSprintf(buffer, sizeof(buffer), "%d %d %d %u %g %d | %g %g %g %g %g %d %d %g %g %d %d %d %d %d %g %s %g %g %g %g",
            o->mMouseLocked, o->mUseMouseEvents, o->mUpdateCallback, o->getPeriodicTimerID(), o->getLifetime(),
            o->getSceneGraph() != nullptr, p.getPosition().x,
            p.getPosition().y, p.getRotation(), p.getSize().x, p.getSize().y, o->getFlipX(), o->getFlipY(),
            o->mSortPoint.x, o->mSortPoint.y, o->getVisible(), o->mPaused, (S32)o->getLayer(),
            (S32)o->getGraphGroup(), o->isEnabled(), p.getAutoRotation(), o->getWorldLimit(),
            o->getWorldClipRectangle().point.x, o->getWorldClipRectangle().point.y,
            o->getWorldClipRectangle().extent.x, o->getWorldClipRectangle().extent.y);
   return buffer;
}

class K2DSceneObjectStateMethodsTest : public SimTest
{
protected:
   const char* call(SimObject* object, std::vector<const char*> args)
   {
      args.insert(args.begin() + 1, "");
      return Con::execute(object, (S32)args.size(), args.data());
   }
};

TEST_F(K2DSceneObjectStateMethodsTest, EachMethodIsRegisteredWithItsLimitsKindAndSignature)
{
   Namespace* ns = Namespace::find(StringTable->insert("k2dSceneObject"));
   ASSERT_NE(ns, nullptr);
   for (const MethodRow& row : gMethods)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(row.name));
      ASSERT_NE(entry, nullptr) << row.name;
      EXPECT_EQ(row.minArgs, entry->mMinArgs) << row.name;
      EXPECT_EQ(row.maxArgs, entry->mMaxArgs) << row.name;
      EXPECT_EQ((S32)row.kind, entry->mType) << row.name;
      ASSERT_NE(entry->mUsage, nullptr) << row.name;
      const std::string usage = entry->mUsage;
      if (row.signature)
      {
         EXPECT_EQ(0u, usage.rfind(row.signature, 0)) << row.name << ": " << usage;
         // A description follows the signature.
         EXPECT_GT(usage.size(), dStrlen(row.signature) + 2) << row.name;
      }
      else
      {
         EXPECT_FALSE(usage.empty()) << row.name;
         EXPECT_NE('(', usage[0]) << row.name << ": " << usage;
      }
   }
}

TEST_F(K2DSceneObjectStateMethodsTest, CallsOutsideTheLimitsAreRefusedAndChangeNothing)
{
   k2dDerivedStateObject* object = makeRegistered<k2dDerivedStateObject>();
   ASSERT_NE(object, nullptr);
   // Every row's method, answered by a derived class: a valid call works.
   EXPECT_STREQ("1", call(object, {"getVisible"}));
   const std::string before = snapshot(object);
   for (const MethodRow& row : gMethods)
   {
      std::vector<S32> counts = {row.maxArgs + 1};
      if (row.minArgs - 1 >= 2)
         counts.push_back(row.minArgs - 1);
      for (S32 count : counts)
      {
         std::vector<const char*> args(count - 1, "7");
         args[0] = row.name;
         ConsoleCapture capture;
         call(object, args);
         const std::vector<std::string> lines = capture.texts();
         ASSERT_GE(lines.size(), 2u) << row.name << " with " << count;
         EXPECT_EQ(std::string("k2dSceneObject::") + row.name + " - wrong number of arguments.", lines[0])
            << row.name;
         const Namespace::Entry* entry =
            Namespace::find(StringTable->insert("k2dSceneObject"))->lookupLocal(StringTable->insert(row.name));
         EXPECT_EQ(std::string("usage: ") + entry->mUsage, [&] {
            std::string rest;
            for (size_t i = 1; i < lines.size(); i++)
               rest += (i > 1 ? "\n" : "") + lines[i];
            return rest;
         }()) << row.name;
         EXPECT_EQ(before, snapshot(object)) << row.name << " with " << count;
      }
   }
   object->deleteObject();
}

TEST_F(K2DSceneObjectStateMethodsTest, RefreshingMethodsLeaveTheAreaCurrent)
{
   struct Case
   {
      std::vector<const char*> call;
      bool refreshes;
   };
   const Case cases[] = {
      {{"setPosition", "3 4"}, true},      {{"setPositionX", "3"}, true},   {{"setPositionY", "4"}, true},
      {{"setRotation", "30"}, true},       {{"setFlipX", "1"}, true},       {{"setFlipY", "1"}, true},
      {{"setFlip", "1", "1"}, true},       {{"setSize", "20 20"}, true},    {{"setWidth", "20"}, true},
      {{"setHeight", "20"}, true},         {{"setEnabled", "1"}, true},     {{"setSizeX", "20"}, false},
      {{"setSizeY", "20"}, false},         {{"setArea", "2 2 22 22"}, false},
   };
   k2dTestScene* scene = makeRegistered<k2dTestScene>();
   ASSERT_NE(scene, nullptr);
   for (const Case& c : cases)
   {
      k2dSceneObject* object = makeRegistered<k2dSceneObject>();
      ASSERT_NE(object, nullptr);
      scene->addToScene(object, false);
      call(object, {"setSize", "10"});
      // The height changes without a refresh: the area still shows 10 x 10.
      call(object, {"setSizeY", "30"});
      const std::string stale = call(object, {"getArea"});
      EXPECT_EQ("-5.000000 -5.000000 5.000000 5.000000", stale);
      call(object, c.call);
      const std::string after = call(object, {"getArea"});
      // The area an update would give now.
      object->updateSpatialConfig(true);
      const std::string current = call(object, {"getArea"});
      ASSERT_NE(stale, current) << c.call[0];
      if (c.refreshes)
         EXPECT_EQ(current, after) << c.call[0];
      else
         EXPECT_EQ(stale, after) << c.call[0];
      scene->removeFromScene(object);
      object->deleteObject();
   }
   scene->deleteObject();
}

TEST_F(K2DSceneObjectStateMethodsTest, ScriptTimerFiresOncePerPeriodAndStops)
{
   Con::setVariable("$stateTimerCount", "0");
   Con::evaluate("function StateTimer::onTimer(%this) { $stateTimerCount++; }"
                 "$stateTimer = new k2dSceneObject() { class = \"StateTimer\"; };"
                 "$stateTimer.setTimerOn(100); $stateTimer.setTimerOn(100);");
   k2dSceneObject* o = dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$stateTimer")));
   ASSERT_NE(o, nullptr);
   Sim::advanceTime(350);
   EXPECT_STREQ("3", Con::getVariable("$stateTimerCount"));
   Con::evaluate("$stateTimer.setTimerOff();");
   Sim::advanceTime(500);
   EXPECT_STREQ("3", Con::getVariable("$stateTimerCount"));

   // Periods no clock can keep: never more than one firing per millisecond.
   for (const char* period : {"0", "-5", "nan", "1e12"})
   {
      Con::setVariable("$stateTimerCount", "0");
      Con::evaluate((std::string("$stateTimer.setTimerOn(\"") + period + "\");").c_str());
      Sim::advanceTime(20);
      EXPECT_LE(dAtoi(Con::getVariable("$stateTimerCount")), 20) << period;
      Con::evaluate("$stateTimer.setTimerOff();");
   }

   // A deleted object's timer never fires.
   Con::setVariable("$stateTimerCount", "0");
   Con::evaluate("$stateTimer.setTimerOn(10); $stateTimer.delete();");
   Sim::advanceTime(100);
   EXPECT_STREQ("0", Con::getVariable("$stateTimerCount"));
}

TEST_F(K2DSceneObjectStateMethodsTest, SceneMembershipRefusalsNameTheObject)
{
   k2dSceneObject* object = makeRegistered<k2dSceneObject>();
   ASSERT_NE(object, nullptr);
   char id[16];
   dSprintf(id, sizeof(id), "%d", object->getId());
   ConsoleCapture capture;
   call(object, {"removeFromScene"});
   call(object, {"addToScene", id});
   EXPECT_TRUE(hasLine(capture, std::string("k2dSceneObject::removeFromScene() - Object is not in Scene! (") + id + ")"));
   EXPECT_TRUE(hasLine(capture, std::string("k2dSceneObject::addToScene() - Couldn't find/Invalid object '") + id + "'."));
   EXPECT_STREQ("0", call(object, {"getSceneGraph"}));
   object->deleteObject();
}
}

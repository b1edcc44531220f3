// The scene object's state and placement methods as scripts see them: which
// methods bring the area up to date, the script timer and the refusals of
// scene membership. (Registration and limits: k2dSceneObjectMethodsRegistrationTest.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneObject.h"
#include "core/stringTable.h"
#include "k2dTestScene.h"

namespace
{
// Drives scene objects through console calls and compares the text that comes back. The area test
// leaves an object's stored area out of date on purpose, runs one method, then compares getArea
// with the result of a forced update. The timer test moves simulated time forward and reads a
// counter kept by a script callback. The membership test captures console output and looks for
// messages that carry the object's id.
class K2DSceneObjectStateMethodsTest : public SimTest
{
protected:
   // Slot 0 holds the method name and slot 1 is reserved for the object, so script arguments start
   // at slot 2. The vector is taken by value, so the insertion leaves a caller's list, such as a
   // row of the case table, unchanged.
   const char* call(SimObject* object, std::vector<const char*> args)
   {
      args.insert(args.begin() + 1, "");
      return Con::execute(object, (S32)args.size(), args.data());
   }
};

TEST_F(K2DSceneObjectStateMethodsTest, RefreshingMethodsLeaveTheAreaCurrent)
{
   struct Case
   {
      std::vector<const char*> call;
      // True when getArea must match a forced update straight after the call, false when it must
      // still give the old 10 x 10 area.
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
      // A new object for each row keeps one row's size, rotation or flip out of the next.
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
      // If both texts were equal, the checks below could not tell a refresh from none. After
      // setFlipX, for example, the pending height of 30 gives y from -15 to 15 against the stale
      // -5 to 5.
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
   // Firings fall at 100, 200 and 300 ms. The timer was set twice, so a second call that added a
   // timer instead of replacing the first would count 6.
   Sim::advanceTime(350);
   EXPECT_STREQ("3", Con::getVariable("$stateTimerCount"));
   Con::evaluate("$stateTimer.setTimerOff();");
   Sim::advanceTime(500);
   EXPECT_STREQ("3", Con::getVariable("$stateTimerCount"));

   // Periods no clock can keep: never more than one firing per millisecond.
   for (const char* period : {"0", "-5", "nan", "1e12"})
   {
      Con::setVariable("$stateTimerCount", "0");
      // The period is passed in quotes so that texts such as nan reach the method as they are.
      Con::evaluate((std::string("$stateTimer.setTimerOn(\"") + period + "\");").c_str());
      Sim::advanceTime(20);
      // Only the upper bound is checked, so a period that is refused and never fires passes too.
      EXPECT_LE(dAtoi(Con::getVariable("$stateTimerCount")), 20) << period;
      Con::evaluate("$stateTimer.setTimerOff();");
   }

   // A deleted object's timer never fires.
   Con::setVariable("$stateTimerCount", "0");
   // Both calls run in one evaluation, so no simulated time passes between starting the timer and
   // deleting its object.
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
   // The id belongs to a live object that is not a scene, so this reaches the refusal through the
   // wrong type and not through a failed lookup.
   call(object, {"addToScene", id});
   EXPECT_TRUE(hasLine(capture, std::string("k2dSceneObject::removeFromScene() - Object is not in Scene! (") + id + ")"));
   EXPECT_TRUE(hasLine(capture, std::string("k2dSceneObject::addToScene() - Couldn't find/Invalid object '") + id + "'."));
   EXPECT_STREQ("0", call(object, {"getSceneGraph"}));
   object->deleteObject();
}
}

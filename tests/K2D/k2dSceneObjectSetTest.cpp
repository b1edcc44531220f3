// Scene-object sets and groups from C++: the set's method records (which
// groups answer too) and refusals, resizing objects turned a quarter, the
// collection through groups, and a scene saved as script text and finished
// by its script method coming back with its groups and mounts.

#include <gtest/gtest.h>

#include <string>

#include "K2D/k2dSceneGraphTestSupport.h"
#include "K2D/k2dSceneObjectGroup.h"
#include "core/memStream.h"
#include "k2dMethodTableSupport.h"

using namespace K2DMethodTable;

namespace
{
// Checks scene-object sets and groups against live objects in a scene. The table is the expected
// method list: one test compares it with the set's records and looks up each name through the
// group's namespace, and another uses it to make calls outside the limits. Argument counts include
// the method name and the object, so 3 means one script argument and 2 means none. The other tests
// work mainly through C++ calls and check resizing, the walk through nested groups, membership
// links, and a scene written to text and evaluated again.
const Row gSetRows[] = {
   {"setPositionX", 3, 3, None, "(xpos) Set the x component of the position of the object"},
   {"setPositionY", 3, 3, None, "(ypos) Set the y component of the position of the object"},
   {"setWidth", 3, 3, None, "(width) Set the width of the object"},
   {"setHeight", 3, 3, None, "(height) Set the height of the object"},
   {"setRotation", 3, 3, None, "(angle) Set the rotation angle of the object"},
   {"setFlipX", 3, 3, None, "(flipX) Set the flipX flag"},
   {"setFlipY", 3, 3, None, "(flipY) Set the flipY flag"},
   {"setGraphGroup", 3, 3, None, "(graphgroup) Sets the graphgroup of the set."},
   {"setLayer", 3, 3, None, "(layer) Sets the layer of the set."},
   {"getPosition", 2, 2, Text, "() Returns position."},
   {"getPositionX", 2, 2, Float, "() Returns x position."},
   {"getPositionY", 2, 2, Float, "() Returns y position."},
   {"getSize", 2, 2, Text, "() Returns size."},
   {"getWidth", 2, 2, Float, "() Returns width."},
   {"getHeight", 2, 2, Float, "() Returns height."},
   {"getRotation", 2, 2, Float, "() Returns rotation."},
   {"getFlipX", 2, 2, Bool, "() Returns flip x."},
   {"getFlipY", 2, 2, Bool, "() Returns flip y."},
   {"getGraphGroup", 2, 2, Int, "() Returns the graph group."},
   {"getLayer", 2, 2, Int, "() Returns the layer."},
};

class K2DSceneObjectSetTest : public K2DSceneGraphFixture
{
protected:
   // Puts an object's position, rotation, size, flips, layer and graph group into one text, so a
   // single comparison shows a change in any of them. Three decimals hide smaller rounding
   // differences.
   static std::string place(const k2dSceneObject* o)
   {
      const k2dPhysics& p = o->getParentPhysics();
      char text[160];
      dSprintf(text, sizeof(text), "%.3f %.3f %.3f %.3f %.3f %d %d %u %u", p.getPosition().x, p.getPosition().y,
               p.getRotation(), p.getSize().x, p.getSize().y, o->getFlipX(), o->getFlipY(), o->getLayer(),
               o->getGraphGroup());
      return text;
   }
};

TEST_F(K2DSceneObjectSetTest, EachMethodIsRegisteredAndAGroupAnswersThemAll)
{
   // Pins the table's length, so adding or dropping a row has to be matched here.
   EXPECT_EQ(20u, sizeof(gSetRows) / sizeof(gSetRows[0]));
   expectRecords("k2dSceneObjectSet", gSetRows);
   // The group's namespace has none of its own and finds every set method.
   Namespace* group = Namespace::find(StringTable->insert("k2dSceneObjectGroup"));
   ASSERT_NE(nullptr, group);
   for (const Row& row : gSetRows)
   {
      // lookupLocal sees only the group's own entries, while lookup also goes through the parent
      // namespaces. Null from the first and a hit from the second together show that the method is
      // inherited.
      EXPECT_EQ(nullptr, group->lookupLocal(StringTable->insert(row.name))) << row.name;
      EXPECT_NE(nullptr, group->lookup(StringTable->insert(row.name))) << row.name;
   }
   k2dSceneObjectGroup* g = makeRegistered<k2dSceneObjectGroup>();
   k2dSceneObject* a = addBox(k2dVector(-5.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* b = addBox(k2dVector(5.0f, 0.0f), k2dVector(2.0f, 2.0f));
   g->addObject(a);
   g->addObject(b);
   // The boxes are 2 wide and centred at x -5 and 5, so together they span -6 to 6, which is 12,
   // and both cover y -1 to 1, which is 2.
   EXPECT_STREQ("12.000000 2.000000", callMethod(g, {"getSize"}));
   callMethod(g, {"setPositionY", "4"});
   // Only y has moved, from 0 to 4; x and the size stay as they were.
   EXPECT_EQ("-5.000 4.000 0.000 2.000 2.000 0 0 0 0", place(a));
   g->deleteObject();
}

TEST_F(K2DSceneObjectSetTest, CallsOutsideTheLimitsAreRefusedAndChangeNothing)
{
   k2dSceneObjectSet* set = makeRegistered<k2dSceneObjectSet>();
   k2dSceneObject* a = addBox(k2dVector(-5.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* b = addBox(k2dVector(5.0f, 1.0f), k2dVector(2.0f, 4.0f));
   set->addObject(a);
   set->addObject(b);
   // The lambda captures by reference and builds its text anew on each call, so it gives the state
   // at that moment. It joins both members' placement with the set's own rotation, flips, layer
   // and graph group, which place() does not cover.
   expectRefusals(set, "k2dSceneObjectSet", gSetRows, [&] {
      char text[64];
      dSprintf(text, sizeof(text), " | %g %d %d %d %d", set->mRotation, set->mFlipX, set->mFlipY, set->mLayer,
               set->mGraphGroup);
      return place(a) + " | " + place(b) + text;
   });
   set->deleteObject();
}

TEST_F(K2DSceneObjectSetTest, ResizingTurnsTheScaleOfQuarterTurnedObjects)
{
   k2dSceneObjectSet* set = makeRegistered<k2dSceneObjectSet>();
   k2dSceneObject* flat = addBox(k2dVector(-4.0f, 0.0f), k2dVector(4.0f, 2.0f));
   k2dSceneObject* turned = addBox(k2dVector(4.0f, 0.0f), k2dVector(4.0f, 2.0f));
   turned->setRotation(90.0f);
   // Brings the box's area in line with its new rotation before the set is measured.
   turned->updateSpatialConfig(true);
   set->addObject(flat);
   set->addObject(turned);
   // The set spans x -6..5 (the turned box is 2 wide, 4 high) and y -2..2.
   ASSERT_FLOAT_EQ(11.0f, set->getObjectRect().extent.x);
   ASSERT_FLOAT_EQ(4.0f, set->getObjectRect().extent.y);
   // 22 / 11 and 8 / 4 both give a factor of 2, so each 4 x 2 box should end as 8 x 4 in its own
   // axes.
   ASSERT_TRUE(set->setSize(k2dVector(22.0f, 8.0f)));
   // Twice the width and height: the flat box doubles along x and y alike,
   // the turned one has its own width scaled by the set's height.
   EXPECT_NEAR(8.0f, flat->getParentPhysics().getSize().x, 1e-4f);
   EXPECT_NEAR(4.0f, flat->getParentPhysics().getSize().y, 1e-4f);
   EXPECT_NEAR(8.0f, turned->getParentPhysics().getSize().x, 1e-4f);
   EXPECT_NEAR(4.0f, turned->getParentPhysics().getSize().y, 1e-4f);
   set->deleteObject();
}

TEST_F(K2DSceneObjectSetTest, GroupsAreWalkedInPlaceAndOtherMembersSkipped)
{
   k2dSceneObjectSet* set = makeRegistered<k2dSceneObjectSet>();
   k2dSceneObjectGroup* group = makeRegistered<k2dSceneObjectGroup>();
   SimObject* plain = makeRegistered<SimObject>();
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   k2dSceneObject* c = addObject();
   // b is reachable from the set only through the group, never as a direct member.
   group->addObject(b);
   set->addObject(a);
   set->addObject(plain);
   set->addObject(group);
   set->addObject(c);
   Vector<k2dSceneObject*> objects;
   set->getSceneObjects(objects);
   // The set has four direct members, but the plain object adds nothing and the group is replaced
   // by its content. b therefore comes between a and c, at the group's place in the order.
   ASSERT_EQ(3u, objects.size());
   EXPECT_EQ(a, objects[0]);
   EXPECT_EQ(b, objects[1]);
   EXPECT_EQ(c, objects[2]);
   // A group takes out only its own members.
   k2dSceneObjectGroup* other = makeRegistered<k2dSceneObjectGroup>();
   other->removeObject(b);
   // Both sides of the link are checked: the group the object points back to, and the group's own
   // member list.
   EXPECT_EQ(group, k2dSceneObjectGroup::getSceneObjectGroup(b));
   EXPECT_TRUE(group->isMember(b));
   other->deleteObject();
   // A non-scene object can be put in a group but never taken out by it.
   group->addObject(plain);
   group->removeObject(plain);
   EXPECT_TRUE(group->isMember(plain));
   // Both lookups accept any SimObject and give null for one that is not a scene object, even
   // while it is a member of a group.
   EXPECT_EQ(nullptr, k2dSceneObjectGroup::getSceneGraph(plain));
   EXPECT_EQ(nullptr, k2dSceneObjectGroup::getSceneObjectGroup(plain));
   // The group and the plain object are deleted by hand after their containers, so this order
   // relies on a set and a group leaving their members alive.
   set->deleteObject();
   group->deleteObject();
   plain->deleteObject();
}

TEST_F(K2DSceneObjectSetTest, AScriptTextSceneComesBackWithItsGroupsAndMounts)
{
   // The scene, group and both objects need names, because the reloaded copies are found by name
   // once the old pointers are gone.
   mScene->assignName("SavedScene");
   k2dSceneObjectGroup* group = makeRegistered<k2dSceneObjectGroup>("SavedGroup");
   mScene->addToScene(group);
   k2dSceneObject* parent = makeRegistered<k2dSceneObject>("SavedParent");
   k2dSceneObject* child = makeRegistered<k2dSceneObject>("SavedChild");
   group->addObject(parent);
   mScene->addToScene(child, true);
   // The parent was never added to the scene directly; it belongs there through its group, which
   // was added first.
   ASSERT_EQ(mScene.getObject(), k2dSceneObjectGroup::getSceneGraph(parent));
   parent->setPosition(k2dVector(3.0f, 4.0f));
   ASSERT_NE(0, (S32)child->mount(parent, k2dVector(1.0f, 0.0f), 0.0f, true, true, true, true));

   static char buffer[65536];
   MemStream stream(sizeof(buffer) - 1, buffer);
   mScene->write(stream, 0);
   // The stream position is the number of bytes written, so the text's length does not depend on a
   // terminator in the buffer.
   const std::string text(buffer, stream.getPosition());
   // The originals must go before the text is evaluated, or the lookups by name below could find
   // them instead of the new objects.
   mScene->deleteObject();
   // A scene references its groups; it does not own them.
   group->deleteObject();
   Con::evaluate(text.c_str());
   // Runs after the evaluation because the name SavedScene must already refer to the new scene.
   // The group and mount links are checked only after this step.
   Con::evaluate("SavedScene.performPostInit();");
   mScene = dynamic_cast<k2dSceneGraph*>(Sim::findObject("SavedScene"));
   ASSERT_TRUE(mScene);
   k2dSceneObjectGroup* newGroup = dynamic_cast<k2dSceneObjectGroup*>(Sim::findObject("SavedGroup"));
   k2dSceneObject* newParent = dynamic_cast<k2dSceneObject*>(Sim::findObject("SavedParent"));
   k2dSceneObject* newChild = dynamic_cast<k2dSceneObject*>(Sim::findObject("SavedChild"));
   ASSERT_TRUE(newGroup && newParent && newChild);
   // These checks follow the links from several ends: object to group, group to scene, object to
   // scene through its group, and child to the parent it is mounted on.
   EXPECT_EQ(newGroup, k2dSceneObjectGroup::getSceneObjectGroup(newParent));
   EXPECT_EQ(mScene.getObject(), newGroup->mSceneGraph.getObject());
   EXPECT_EQ(mScene.getObject(), k2dSceneObjectGroup::getSceneGraph(newParent));
   EXPECT_EQ(newParent, newChild->getMountedParent());
   newGroup->deleteObject();
}
} // namespace

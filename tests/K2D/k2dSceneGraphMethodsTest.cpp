// The scene graph's script interface: the method records, the console's
// refusals, picks past the id-list buffer, the scene force felt by physics,
// scene time, and group references that outlive their groups and graphs.

#include <gtest/gtest.h>

#include <string>

#include "K2D/k2dSceneGraphTestSupport.h"
#include "K2D/k2dSceneObjectGroup.h"
#include "core/memStream.h"
#include "k2dMethodTableSupport.h"

using namespace K2DMethodTable;

namespace
{
// Calls the scene graph's console methods the way script does and compares their text results and
// the scene's state with expected values. Each table row holds a method's lowest and highest
// argument count, its result kind and its usage text. The first two tests walk the table, one
// against the registered records and one to make calls outside the limits. The counts include the
// method name and the object, so 2 means no script arguments and clearScene's 3 allows one. The
// later tests set up objects or groups in C++ and then tick, call or delete.
const Row gSceneGraphRows[] = {
   {"getGlobalTileMap", 2, 2, Int, "()"},
   {"initialise", 6, 6, None,
    "(containerBinSize, containerBinCount, useLayerSorting, lastInFrontSorting) Initialise Scene Graph."},
   {"addToScene", 3, 3, None, "(object) Add k2dSceneObject to Scene."},
   {"removeFromScene", 3, 3, None, "(object) Remove k2dSceneObject from Scene."},
   {"clearScene", 2, 3, None, "([deleteObjects]) Clear Scene of all k2dSceneObject objects."},
   {"setLayerDrawOrder", 4, 4, Bool, "(object, orderCommand) Sets the Layer Draw Order for Specified Object."},
   {"setSceneDrawOrder", 4, 4, Bool, "(object, orderCommand) Sets the Scene Draw Order for Specified Object."},
   {"setConstantForce", 3, 4, None, "(forceX / forceY, [gravitic]) Apply a continuous force."},
   {"setConstantForcePolar", 4, 5, None, "(angle, force, [gravitic?]) Apply a continuous polar force."},
   {"getConstantForce", 2, 2, Text, "() Gets the scene constant-force."},
   {"stopConstantForce", 2, 2, None, "() Stops any continuous force."},
   {"setScenePause", 3, 3, None, "(status) Sets scene pause status."},
   {"getScenePause", 2, 2, Bool, "() Gets scene pause status."},
   {"loadScene", 3, 3, Bool, "(file) Loads a Scene from a Disk File."},
   {"saveScene", 3, 3, Bool, "(file) Saves a Scene to a Disk File."},
   {"getSceneTime", 2, 2, Float, "() Gets the Scene Graph Time."},
   {"getSceneObjectCount", 2, 2, Int, "() Gets the Scene Object-Count."},
   {"getSceneObject", 3, 3, Int, "(objectIndex) Gets the selected Scene Object."},
   {"getSceneObjectList", 2, 2, Text, "() Gets the Scene Object-List."},
   {"setDebugOn", 3, 10, None, "(debugMask) Sets Debug On Mode(s)."},
   {"getDebugOn", 3, 3, Bool, "(debugMode) Gets the state of the debug mode"},
   {"setDebugOff", 3, 10, None, "(debugMask) Sets Debug Off Mode(s)."},
   {"pickPoint", 3, 8, Text,
    "(x / y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects intersecting point with "
    "optional group/layer masks."},
   {"pickLine", 3, 10, Text,
    "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects intersecting "
    "line with optional group/layer masks."},
   {"pickRect", 3, 10, Text,
    "(startx/y, endx/y, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects intersecting "
    "rectangle with optional group/layer masks."},
   {"pickRadius", 4, 9, Text,
    "(x / y, radius, [groupMask], [layerMask], [showInvisible?], [excludeObject] ) Picks objects intersecting "
    "circle with optional group/layer masks."},
   {"performPostInit", 2, 2, None, "() Performs mount and other post initialization tasks"},
};

class K2DSceneGraphMethodsTest : public K2DSceneGraphFixture
{
protected:
   // Packs the state that a wrongly accepted call could alter into one string, so that two moments
   // can be compared as text. The processing list and the set are counted separately, because an
   // object can be in one without the other.
   std::string snapshot()
   {
      char text[256];
      const k2dVector& force = mScene->getConstantForce();
      dSprintf(text, sizeof(text), "%u %u %g %g %d %d %g %u %d", mScene->getProcessObjectCount(), mScene->size(),
               force.x, force.y, mScene->mConstantForceGravitic, mScene->getScenePause(), mScene->getSceneTime(),
               mScene->mDebugMask, mScene->getGlobalTileMap() != nullptr);
      return text;
   }
};

TEST_F(K2DSceneGraphMethodsTest, EachMethodIsRegisteredWithItsLimitsKindAndUsage)
{
   // Pins the length of the table, so that a row dropped by accident does not simply shrink the
   // comparison below.
   EXPECT_EQ(27u, sizeof(gSceneGraphRows) / sizeof(gSceneGraphRows[0]));
   expectRecords("k2dSceneGraph", gSceneGraphRows);
}

TEST_F(K2DSceneGraphMethodsTest, CallsOutsideTheLimitsAreRefusedAndChangeNothing)
{
   addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f));
   addBox(k2dVector(5.0f, 0.0f), k2dVector(10.0f, 10.0f));
   // The force, its flag and the debug mask get values other than zero, so that a call which
   // wrongly reset them would show in the snapshot.
   mScene->setConstantForce(k2dVector(1.0f, 2.0f), true);
   mScene->mDebugMask = 5;
   // clearScene(1, 2) among them: it must delete nothing.
   expectRefusals(mScene, "k2dSceneGraph", gSceneGraphRows, [this] { return snapshot(); });
   // The two boxes and the scene's own tile map.
   EXPECT_EQ(3u, mScene->getProcessObjectCount());
}

TEST_F(K2DSceneGraphMethodsTest, PicksPastTheBufferWarnAndKeepWholeIds)
{
   // The boxes share one position, so each of the four shapes below meets far more of them than
   // the id buffer can list.
   for (U32 i = 0; i < 1000; ++i)
      addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f));
   // Null entries only pad the shorter calls to a common width and are dropped below, so the
   // method receives just the arguments given. Coordinates may be packed: the line has both ends
   // in one argument, the rectangle has one corner in each of two.
   const char* calls[][4] = {
      {"pickPoint", "1 2", nullptr, nullptr},
      {"pickLine", "0 0 3 3", nullptr, nullptr},
      {"pickRect", "-1 -1", "1 1", nullptr},
      {"pickRadius", "0 0", "8", nullptr},
   };
   for (const auto& call : calls)
   {
      std::vector<const char*> args;
      for (const char* a : call)
         if (a)
            args.push_back(a);
      ConsoleCapture capture;
      const std::string text = callMethod(mScene, args);
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneGraph::") + call[0] +
                                      "() - Too many collisions to return to scripts!"))
         << call[0];
      // This must stop the test, because back() on an empty string is undefined.
      ASSERT_FALSE(text.empty()) << call[0];
      // The list is cut between ids. With ids of four digits an entry takes five characters
      // including its space, so 4095 characters would hold at most 819 of the 1000 ids.
      EXPECT_LE(text.size(), 4095u) << call[0];
      EXPECT_EQ(' ', text.back()) << call[0];
      // Every word is the id of a picked object.
      U32 words = 0;
      for (size_t start = 0; start < text.size();)
      {
         // The last id is followed by a space too, as checked above, so find() has a match for
         // each word. The loop depends on that: npos + 1 would wrap to 0 and start the walk again.
         const size_t end = text.find(' ', start);
         EXPECT_NE(nullptr, dynamic_cast<k2dSceneObject*>(Sim::findObject(text.substr(start, end - start).c_str())));
         start = end + 1;
         ++words;
      }
      EXPECT_GT(words, 300u) << call[0];
      EXPECT_LT(words, 1000u) << call[0];
      // The scene's pick list is left empty even when the text was cut short, so one pick cannot
      // leak into the next.
      EXPECT_TRUE(mScene->getPickList().empty());
   }
}

TEST_F(K2DSceneGraphMethodsTest, TheSceneForceMovesPhysicsObjectsGraviticOrNot)
{
   struct Case
   {
      std::vector<const char*> call;
      const char* velocity;
   };
   // One tick is 0.032 s and the mass is 2. A gravitic force acts as an acceleration, so 10 *
   // 0.032 = 0.32 whatever the mass; otherwise it is divided by the mass, 10 / 2 * 0.032 = 0.16.
   // Both calls pass two arguments: a packed vector with the flag, or two separate components
   // without it.
   const Case cases[] = {
      {{"setConstantForce", "0 10", "true"}, "0.000000 0.320000"},
      {{"setConstantForce", "0", "10"}, "0.000000 0.160000"},
   };
   for (const Case& c : cases)
   {
      k2dSceneObject* object = addBox(k2dVector(0.0f, 0.0f), k2dVector(1.0f, 1.0f));
      // Automatic mass is switched off first, so that the mass set next is the one the force works
      // on.
      object->getParentPhysics().setAutoMassInertia(false);
      object->getParentPhysics().setMass(2.0f);
      object->mUsesPhysics = true;
      callMethod(mScene, c.call);
      tick();
      const k2dVector& v = object->getParentPhysics().getGrossLinearVelocity();
      char text[64];
      dSprintf(text, sizeof(text), "%f %f", v.x, v.y);
      EXPECT_STREQ(c.velocity, text) << c.call[1];
      // The next case needs a body at rest, and a leftover box at the same place could disturb it.
      object->deleteObject();
   }
   callMethod(mScene, {"stopConstantForce"});
   EXPECT_STREQ("0.000000 0.000000", callMethod(mScene, {"getConstantForce"}));
   EXPECT_FALSE(mScene->getGraviticConstantForce());
}

TEST_F(K2DSceneGraphMethodsTest, SceneTimeRunsTickByTickAndStopsWhilePaused)
{
   tick(10);
   EXPECT_STREQ("0.32", callMethod(mScene, {"getSceneTime"}));
   callMethod(mScene, {"setScenePause", "1"});
   EXPECT_STREQ("1", callMethod(mScene, {"getScenePause"}));
   // Without the pause these five ticks would bring the time to 0.48.
   tick(5);
   EXPECT_STREQ("0.32", callMethod(mScene, {"getSceneTime"}));
}

TEST_F(K2DSceneGraphMethodsTest, GroupReferencesReadAsNoneOnceTheGroupOrGraphIsGone)
{
   k2dSceneObjectGroup* outer = makeRegistered<k2dSceneObjectGroup>();
   k2dSceneObjectGroup* inner = makeRegistered<k2dSceneObjectGroup>();
   k2dSceneObject* a = makeRegistered<k2dSceneObject>();
   k2dSceneObject* b = makeRegistered<k2dSceneObject>();
   // The outer group holds the inner group and b, and the inner group holds a. The lookup gives
   // the group directly around an object, so a leads to inner and not to outer.
   outer->addObject(inner);
   inner->addObject(a);
   outer->addObject(b);
   mScene->addToScene(outer);
   ASSERT_EQ(inner, k2dSceneObjectGroup::getSceneObjectGroup(a));
   ASSERT_EQ(outer, k2dSceneObjectGroup::getSceneObjectGroup(inner));
   EXPECT_EQ(mScene.getObject(), inner->mSceneGraph.getObject());

   // Deleting a group leaves its members alive, so a and b can still be used below. Only their
   // reference to the group must turn null, or the later moves would follow a dangling pointer.
   inner->deleteObject();
   EXPECT_EQ(nullptr, k2dSceneObjectGroup::getSceneObjectGroup(a));
   outer->deleteObject();
   EXPECT_EQ(nullptr, k2dSceneObjectGroup::getSceneObjectGroup(b));

   // The former members move, leave and are saved without their groups.
   k2dSceneObjectGroup* other = makeRegistered<k2dSceneObjectGroup>();
   other->addObject(a);
   mScene->removeFromScene(b);
   mScene->addObject(b);
   std::vector<char> buffer(4096, 0);
   // The stream is one byte shorter than the zeroed buffer, so the text always ends in a zero and
   // can be read as a C string.
   MemStream stream((U32)buffer.size() - 1, buffer.data());
   other->write(stream, 0);
   EXPECT_NE(std::string::npos, std::string(buffer.data()).find("mountID = \"1\""));
   other->deleteObject();
   mScene->deleteObject();
   // The group that was in the deleted graph is in none, and re-adding its
   // former member goes nowhere near the graph.
   k2dSceneObjectGroup* orphan = makeRegistered<k2dSceneObjectGroup>();
   k2dSceneGraph* second = makeRegistered<k2dSceneGraph>();
   second->addToScene(orphan);
   // The group outlives the graph it had joined, so its reference to the graph has to clear
   // itself.
   second->deleteObject();
   EXPECT_EQ(nullptr, orphan->mSceneGraph.getObject());
   k2dSceneObject* c = makeRegistered<k2dSceneObject>();
   orphan->addObject(c);
   orphan->removeObject(c);
   orphan->deleteObject();
   // No scene took this object in, so the test deletes it itself.
   c->deleteObject();
}
} // namespace

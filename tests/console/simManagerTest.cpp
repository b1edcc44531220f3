// Sim::init's standard objects and Sim::findObject by name, id and path.

#include <gtest/gtest.h>

#include <string>

#include "console/scriptObjects.h"
#include "console/simBase.h"
#include "simTestSupport.h"

TEST_F(SimTest, StandardObjectsTakeTheirIdsAndNamesInOrder)
{
   const struct
   {
      const char* name;
      const char* className;
      SimObject* global;
   } table[] = {
      {"ActiveActionMapSet", "SimSet", Sim::gActiveActionMapSet},
      {"GhostAlwaysSet", "SimSet", Sim::gGhostAlwaysSet},
      {"LightSet", "SimSet", Sim::gLightSet},
      {"WayPointSet", "SimSet", Sim::gWayPointSet},
      {"fxReplicatorSet", "SimSet", Sim::gfxReplicatorSet},
      {"fxFoliageSet", "SimSet", Sim::gfxFoliageSet},
      {"ActionMapGroup", "SimGroup", Sim::gActionMapGroup},
      {"ClientGroup", "SimGroup", Sim::gClientGroup},
      {"GuiGroup", "SimGroup", Sim::gGuiGroup},
      {"GuiDataGroup", "SimGroup", Sim::gGuiDataGroup},
      {"TCPGroup", "SimGroup", Sim::gTCPGroup},
      {"ClientConnectionGroup", "SimGroup", Sim::gClientConnectionGroup},
      {"ChunkFileGroup", "SimGroup", Sim::gChunkFileGroup},
      {"BehaviorSet", "SimSet", Sim::gBehaviorSet},
      // The datablock group answers to its parent's class record.
      {"DataBlockGroup", "SimGroup", Sim::gDataBlockGroup},
   };
   SimGroup* root = Sim::getRootGroup();
   ASSERT_EQ(root->size(), 15u);
   U32 id = Sim::FirstObjectId;
   for (const auto& row : table)
   {
      SCOPED_TRACE(row.name);
      ASSERT_NE(row.global, nullptr);
      EXPECT_EQ(row.global->getId(), id);
      EXPECT_STREQ(row.global->getName(), row.name);
      EXPECT_STREQ(row.global->getClassName(), row.className);
      EXPECT_EQ(Sim::findObject(id), row.global);
      EXPECT_EQ(Sim::findObject(row.name), row.global);
      EXPECT_EQ(row.global->getGroup(), root);
      EXPECT_EQ(root->at(id - Sim::FirstObjectId), row.global);
      id++;
   }
   EXPECT_EQ(Sim::findObject("1105"), Sim::getDataBlockGroup());
   EXPECT_NE(dynamic_cast<SimDataBlockGroup*>(Sim::findObject("1105")), nullptr);
   EXPECT_EQ(Sim::getDataBlockGroup()->getLastModifiedKey(), 0u);

   // The first object made afterwards takes the next id.
   ScriptObject* first = makeRegistered<ScriptObject>();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->getId(), Sim::FirstFreeObjectId);
   EXPECT_EQ(Sim::FirstFreeObjectId, 1106u);
   first->deleteObject();
}

TEST_F(SimTest, FindObjectByNameIdAndPath)
{
   SimObject* control = makeRegistered<SimObject>("MyControl");
   Sim::gGuiGroup->addObject(control);
   SimGroup* inner = makeRegistered<SimGroup>("InnerGroup");
   Sim::gGuiGroup->addObject(inner);
   SimObject* deep = makeRegistered<SimObject>("DeepOne");
   inner->addObject(deep);
   std::string guiId = Sim::gGuiGroup->getIdString();

   const struct
   {
      std::string text;
      SimObject* expected;
   } cases[] = {
      {"/GuiGroup/MyControl", control},
      {"/guigroup/mycontrol", control},
      {"GuiGroup/MyControl", control},
      {guiId + "/MyControl", control},
      {"/GuiGroup/InnerGroup/DeepOne", deep},
      {"MYCONTROL", control},
      {control->getIdString(), control},
      {"/GuiGroup/Nobody", nullptr},
      {"/NoGroup/MyControl", nullptr},
      {"99999/MyControl", nullptr},
      {"/ClientGroup/MyControl", nullptr},   // not a member there
      {"", nullptr},
      {"-1", nullptr},   // the root group is found by id, not by "-1"
      {"RootGroup", Sim::getRootGroup()},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Sim::findObject(c.text.c_str()), c.expected) << c.text;
   EXPECT_EQ(Sim::findObject((const char*)nullptr), nullptr);

   // A name nobody ever used is not interned by looking for it.
   EXPECT_EQ(Sim::findObject("KvNeverUsedName4711"), nullptr);
   EXPECT_EQ(Sim::findObject("/GuiGroup/KvNeverUsedChild4711"), nullptr);
   EXPECT_EQ(StringTable->lookup("KvNeverUsedName4711"), nullptr);
   EXPECT_EQ(StringTable->lookup("KvNeverUsedChild4711"), nullptr);
}

TEST(SimLifetime, ShutdownDeletesEveryObjectAndInitStartsAfresh)
{
   Sim::init();
   SimObject* member = makeRegistered<SimObject>("KvShutdownMember");
   Sim::gGuiGroup->addObject(member);
   SimObjectPtr<SimObject> watch = member;
   Sim::advanceTime(250);
   Sim::shutdown();
   EXPECT_TRUE(watch.isNull());
   EXPECT_EQ(Sim::getRootGroup(), nullptr);
   EXPECT_EQ(Sim::gGuiGroup, nullptr);
   EXPECT_EQ(Sim::getDataBlockGroup(), nullptr);

   Sim::init();
   EXPECT_EQ(Sim::getCurrentTime(), 0u);
   EXPECT_EQ(Sim::getTargetTime(), 0u);
   EXPECT_EQ(Sim::findObject("KvShutdownMember"), nullptr);
   EXPECT_EQ(Sim::findObject("GuiGroup"), Sim::gGuiGroup);
   Sim::shutdown();
}

TEST(SimLifetime, ShutdownAlsoDeletesObjectsThatNeverJoinedAGroup)
{
   // Engine code may register helpers it never puts into a group; they must
   // not outlive the simulation (a leftover scene would tick on with freed
   // objects after the next start). A group outside the tree takes its own
   // child along, so the child is deleted once.
   Sim::init();
   SimObject* loose = makeRegistered<SimObject>();
   SimGroup* looseGroup = makeRegistered<SimGroup>();
   SimObject* child = makeRegistered<SimObject>();
   looseGroup->addObject(child);
   SimObjectPtr<SimObject> watchLoose = loose, watchGroup = looseGroup, watchChild = child;
   Sim::shutdown();
   EXPECT_TRUE(watchLoose.isNull());
   EXPECT_TRUE(watchGroup.isNull());
   EXPECT_TRUE(watchChild.isNull());
}

// Scripts may delete the standard objects. The engine's reference then reads
// null, and the next use makes the object again as init does; shutdown copes
// with any of them missing, the root group included.
TEST(SimLifetime, DeletedStandardObjectsAreMadeAgainAtTheirNextUse)
{
   Sim::init();
   SimGroup* root = Sim::getRootGroup();
   Sim::gGuiGroup->deleteObject();
   EXPECT_EQ(Sim::gGuiGroup.peek(), nullptr);
   EXPECT_EQ(Sim::findObject("GuiGroup"), nullptr);

   SimGroup* again = Sim::gGuiGroup;
   ASSERT_NE(again, nullptr);
   EXPECT_STREQ(again->getName(), "GuiGroup");
   EXPECT_EQ(again->getGroup(), root);
   EXPECT_EQ(Sim::findObject("GuiGroup"), again);
   EXPECT_EQ(Sim::gGuiGroup.peek(), again);

   // The root group goes with every standard object in it; the first use
   // makes it again under its own id, and only what is used comes back.
   SimObjectPtr<SimObject> oldDataBlocks = Sim::getDataBlockGroup();
   root->deleteObject();
   EXPECT_TRUE(oldDataBlocks.isNull());
   EXPECT_EQ(Sim::gRootGroup.peek(), nullptr);
   EXPECT_EQ(Sim::gClientGroup.peek(), nullptr);
   SimDataBlockGroup* blocks = Sim::getDataBlockGroup();
   ASSERT_NE(blocks, nullptr);
   SimGroup* newRoot = Sim::gRootGroup.peek();
   ASSERT_NE(newRoot, nullptr);
   EXPECT_EQ(newRoot->getId(), Sim::RootGroupId);
   EXPECT_STREQ(newRoot->getName(), "RootGroup");
   EXPECT_EQ(blocks->getGroup(), newRoot);
   EXPECT_EQ(Sim::findObject("DataBlockGroup"), blocks);
   EXPECT_EQ(Sim::gClientGroup.peek(), nullptr);

   // Missing at shutdown: the root group, and standard objects never used again.
   newRoot->deleteObject();
   Sim::shutdown();
   EXPECT_EQ(Sim::gRootGroup.peek(), nullptr);
   EXPECT_EQ(Sim::gGuiGroup, nullptr);
   EXPECT_EQ(Sim::getDataBlockGroup(), nullptr);

   // A later start makes all of them again, with their ids.
   Sim::init();
   EXPECT_EQ(Sim::gActiveActionMapSet->getId(), Sim::FirstObjectId);
   EXPECT_EQ(Sim::getDataBlockGroup()->getId(), Sim::FirstFreeObjectId - 1);
   Sim::shutdown();
}

// Mounting: link points, the checks of a mount, process-list order, the
// follow step, inherited attributes, parents leaving the scene, and mounts
// in script-text saves.

#include <gtest/gtest.h>

#include <cmath>

#include "core/memStream.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
// Drives parent and child mounting through a live scene graph: objects are mounted by link point
// id or by offset, then positions, reference counts, process order and console warnings are read
// back. The state is split between both ends, since the parent holds the counted points while the
// child remembers its parent and the point's id. Children follow when the scene ticks, or when a
// test runs a pass by hand after refreshing the parent's spatial state. Mounts read from script
// text become live only once performPostInit has run.
class K2DSceneMountTest : public K2DSceneGraphFixture
{
protected:
   /// The process list as object ids (the tile map first).
   std::vector<SimObjectId> order()
   {
      // The engine's own Vector is copied into a std::vector of ids so that EXPECT_EQ can compare
      // whole lists.
      Vector<k2dSceneObject*> objects;
      mScene->getSceneObjectList(objects);
      std::vector<SimObjectId> ids;
      for (k2dSceneObject* object : objects)
         ids.push_back(object->getId());
      return ids;
   }

   // Puts the object's id in place of the first "%s", whose two characters are skipped by the at +
   // 2; a text without one comes back unchanged. The ids are known only at run time, so expected
   // warnings are built here.
   static std::string warning(const std::string& text, const SimObject* object)
   {
      const std::string id = object->getIdString();
      const size_t at = text.find("%s");
      return at == std::string::npos ? text : text.substr(0, at) + id + text.substr(at + 2);
   }
};

//------------------------------------------------------------------ link points

TEST_F(K2DSceneMountTest, LinkPointIdsAndReferences)
{
   k2dSceneObject* o = addObject();
   EXPECT_EQ(o->addLinkPoint(k2dVector(0.1f, 0.0f)), 1u);
   EXPECT_EQ(o->addLinkPoint(k2dVector(0.2f, 0.0f)), 2u);
   EXPECT_EQ(o->addLinkPoint(k2dVector(0.3f, 0.0f)), 3u);
   EXPECT_STREQ(o->getAllLinkpointIDs(), "1 2 3 ");
   // Point 2 has a single reference, so one removal frees it. The next new offset then takes the
   // freed id 2 instead of going on to 4.
   o->removeLinkPoint(2);
   EXPECT_EQ(o->addLinkPoint(k2dVector(0.5f, 0.5f)), 2u);
   // An offset within the tolerance reuses its point.
   EXPECT_EQ(o->addLinkPoint(k2dVector(0.10005f, 0.0f)), 1u);
   // One reference comes from the first add and one from the near match at 0.10005, so the first
   // removal below leaves the point standing and the second one frees it.
   EXPECT_EQ(o->getMountNode(1)->mMountReferenceCount, 2u);
   o->removeLinkPoint(1);
   ASSERT_NE(o->getMountNode(1), nullptr);
   o->removeLinkPoint(1);
   EXPECT_EQ(o->getMountNode(1), nullptr);
   {
      // With the point gone, a further removal changes nothing and only warns.
      ConsoleCapture capture;
      o->removeLinkPoint(1);
      EXPECT_TRUE(hasLine(capture, "k2dSceneObject::removeMountNode() - Couldn't find mount-ID (1)"));
   }
   // setLinkPoint moves a point that exists; an unknown id such as 9 gives false and no point is
   // made. The list went from 1 2 3 to 1 3, then 1 3 2, and dropping point 1 put 2 first, leaving
   // 2 3. That is why the moved offset is read out ahead of 0.3 below.
   EXPECT_TRUE(o->setLinkPoint(2, k2dVector(-1.0f, 0.0f)));
   EXPECT_FALSE(o->setLinkPoint(9, k2dVector(-1.0f, 0.0f)));

   // The field lists offsets in list order (a removed point's place went to
   // the last one) and replaces them all.
   EXPECT_STREQ(o->getDataField(StringTable->insert("LinkPoints"), nullptr), "-1.000 0.000 0.300 0.000");
   o->setDataField(StringTable->insert("LinkPoints"), nullptr, "0.5 0.5 -0.5 -0.5");
   // Ids start again at 1 after the replacement, so an id held from before may now name a
   // different point.
   EXPECT_STREQ(o->getAllLinkpointIDs(), "1 2 ");
   EXPECT_TRUE(o->getMountNode(2)->mLocalMountPosition.isEqual(k2dVector(-0.5f, -0.5f)));
}

TEST_F(K2DSceneMountTest, FlippedParentsPointsLieMirrored)
{
   k2dSceneObject* o = addBox(k2dVector(10.0f, 20.0f), k2dVector(4.0f, 2.0f));
   // Local offsets are in half sizes of the parent: with a 4 by 2 box at (10, 20), (1, 0.5) lies
   // at 10 + 1 * 2 = 12 and 20 + 0.5 * 1 = 20.5.
   const U32 id = o->addLinkPoint(k2dVector(1.0f, 0.5f));
   EXPECT_TRUE(o->getMountNode(id)->mWorldMountPosition.isEqual(k2dVector(12.0f, 20.5f)));
   o->setFlip(true, false);
   // The stored world position is refreshed after the flip, here by direct call and below through
   // updateSpatialConfig. Flipping x gives 10 - 2 = 8, and flipping y as well gives 20 - 0.5 =
   // 19.5.
   o->calculateMountNodes(o->getParentPhysics().getPosition());
   EXPECT_TRUE(o->getMountNode(id)->mWorldMountPosition.isEqual(k2dVector(8.0f, 20.5f)));
   o->setFlip(true, true);
   o->updateSpatialConfig(true);
   EXPECT_TRUE(o->getMountNode(id)->mWorldMountPosition.isEqual(k2dVector(8.0f, 19.5f)));
}

TEST_F(K2DSceneMountTest, ChildrenShareAPointUntilAllLetGo)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   const k2dVector offset(1.0f, 0.0f);
   EXPECT_EQ(a->mount(parent, offset, 0.0f, false, true, false, false), 1);
   // The same offset finds the point made by the first mount, so both children get id 1.
   EXPECT_EQ(b->mount(parent, offset, 0.0f, false, true, false, false), 1);
   EXPECT_EQ(parent->getLinkPointCount(), 1u);
   // One reference per child and one kept by the offset form that made it.
   EXPECT_EQ(parent->getMountNode(1)->mMountReferenceCount, 3u);
   // Half the parent's width is 1, so the point lies at (1, 0). The child is there as soon as it
   // is mounted, before any tick.
   EXPECT_TRUE(a->getParentPhysics().getPosition().isEqual(k2dVector(1.0f, 0.0f)));

   // Moving the point moves every child on it.
   a->setMountOffset(k2dVector(0.0f, 1.0f));
   // The call through one child edits the shared point on the parent; the tick then carries both
   // children to it.
   tick();
   EXPECT_TRUE(a->getParentPhysics().getPosition().isEqual(k2dVector(0.0f, 1.0f)));
   EXPECT_TRUE(b->getParentPhysics().getPosition().isEqual(k2dVector(0.0f, 1.0f)));

   Vector<k2dSceneObject*> children;
   parent->getAllMountedChildren(children);
   EXPECT_EQ(children.size(), 2u);
   EXPECT_TRUE(a->dismount());
   // A second dismount finds no parent and reports false.
   EXPECT_FALSE(a->dismount());
   EXPECT_TRUE(b->dismount());
   ASSERT_NE(parent->getMountNode(1), nullptr);
   // Two of the three references left with the children. The one kept from making the point holds
   // it in place, so it outlives them.
   EXPECT_EQ(parent->getMountNode(1)->mMountReferenceCount, 1u);
   // The vector still holds the two children from the earlier call, so an empty result also shows
   // that the call clears what it is given.
   parent->getAllMountedChildren(children);
   EXPECT_TRUE(children.empty());
}

//------------------------------------------------------------------ mount checks

TEST_F(K2DSceneMountTest, EachRefusalWarnsAndGivesMinusOne)
{
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   k2dSceneObject* parent = addObject();
   parent->addLinkPoint(k2dVector(0.0f, 0.0f));
   k2dSceneObject* child = addObject();
   k2dSceneObject* outside = makeRegistered<k2dSceneObject>();
   outside->addLinkPoint(k2dVector(0.0f, 0.0f));
   k2dSceneObject* elsewhere = addObject(nullptr, other);
   elsewhere->addLinkPoint(k2dVector(0.0f, 0.0f));
   child->addLinkPoint(k2dVector(0.0f, 0.0f));

   // Each real target owns a point with id 1, so a row is not refused for its id before reaching
   // the check it is meant for. Only the row asking for 7 names a point its parent lacks.
   struct Row
   {
      k2dSceneObject* object;
      k2dSceneObject* parent;
      U32 id;
      std::string warning;
   } rows[] = {
      {child, nullptr, 1, "k2dSceneObject::mount() - invalid object pointer provided!"},
      {child, parent, 7, "k2dSceneObject::mount() - '7' is not in a valid mount node!"},
      {outside, parent, 1, warning("k2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", outside)},
      {child, child, 1, warning("k2dSceneObject::mount() - Cannot mount to myself! ('%s')", child)},
      {child, outside, 1, warning("k2dSceneObject::mount() - Object '%s' is not in a SceneGraph!", outside)},
      {child, elsewhere, 1, warning("k2dSceneObject::mount() - Object '%s' is not in the same SceneGraph!", elsewhere)},
   };
   // The mounted parent is checked too: a refusal must leave the object unmounted, not half
   // linked.
   for (const Row& row : rows)
   {
      ConsoleCapture capture;
      EXPECT_EQ(row.object->mount(row.parent, row.id, 0.0f, true, false, true, true), -1) << row.warning;
      EXPECT_TRUE(hasLine(capture, row.warning)) << row.warning;
      EXPECT_EQ(row.object->getMountedParent(), nullptr);
   }

   // A on B while B is on A.
   ASSERT_EQ(child->mount(parent, 1u, 0.0f, true, false, true, true), 1);
   {
      // Accepting this would close a loop in which each object follows the other.
      ConsoleCapture capture;
      EXPECT_EQ(parent->mount(child, 1u, 0.0f, true, false, true, true), -1);
      EXPECT_TRUE(hasLine(capture, warning("k2dSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')", parent)));
   }
   // The offset form hands back the point it made for a failed mount.
   {
      ConsoleCapture capture;
      EXPECT_EQ(parent->mount(child, k2dVector(0.7f, 0.7f), 0.0f, true, false, true, true), -1);
      // The child owned one point beforehand. The offset (0.7, 0.7) needs a second, so a count of
      // one shows that it was released again.
      EXPECT_EQ(child->getLinkPointCount(), 1u);
   }
   // The fixture's TearDown deletes mScene, and neither of these belongs to it.
   outside->deleteObject();
   other->deleteObject();
}

TEST_F(K2DSceneMountTest, MountingRelinksOnlyTheChildAfterItsParent)
{
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   k2dSceneObject* c = addObject();
   k2dSceneObject* d = addObject();
   const SimObjectId map = mScene->getGlobalTileMap()->getId();
   // d on b: d follows b.
   ASSERT_EQ(d->mount(b, k2dVector(0.0f, 0.0f), 0.0f, false, false, true, true), 1);
   // Objects were added as a, b, c, d behind the map, so d has moved forward past c to stand right
   // behind its parent.
   EXPECT_EQ(order(), (std::vector<SimObjectId>{map, a->getId(), b->getId(), d->getId(), c->getId()}));
   // b on c: b moves after c, d stays where it is.
   ASSERT_EQ(b->mount(c, k2dVector(0.0f, 0.0f), 0.0f, false, false, true, true), 1);
   // Only b is unlinked and put behind c. Its child d is not pulled along and now comes before its
   // own parent in the list.
   EXPECT_EQ(order(), (std::vector<SimObjectId>{map, a->getId(), d->getId(), c->getId(), b->getId()}));
   // The map and four objects: relinking neither loses an entry nor doubles one.
   EXPECT_EQ(mScene->getProcessObjectCount(), 5u);
}

//------------------------------------------------------------------ following

TEST_F(K2DSceneMountTest, SpringFollowClosesByForceTimesTick)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* soft = addBox(k2dVector(100.0f, 0.0f), k2dVector(1.0f, 1.0f));
   k2dSceneObject* hard = addBox(k2dVector(100.0f, 0.0f), k2dVector(1.0f, 1.0f));
   // The third argument is the mount force. One tick of 0.032 closes force times tick of the gap:
   // 0.5 * 0.032 = 0.016 for the soft child.
   ASSERT_EQ(soft->mount(parent, k2dVector(0.0f, 0.0f), 0.5f, false, false, true, false), 1);
   ASSERT_EQ(hard->mount(parent, k2dVector(0.0f, 0.0f), 40.0f, false, false, true, false), 1);
   tick();
   EXPECT_NEAR(soft->getParentPhysics().getPosition().x, 100.0f * (1.0f - 0.5f * 0.032f), 0.001f);
   // 40 * 0.032 is 1.28, more than the whole gap. Unlimited, the step would land at -28; the child
   // stops on the point instead.
   EXPECT_NEAR(hard->getParentPhysics().getPosition().x, 0.0f, 0.0001f);
   tick();
   // The second step takes its share of what is left, not of the original 100: 100 to 98.4, then
   // 98.4 * 0.984 = 96.8256.
   EXPECT_NEAR(soft->getParentPhysics().getPosition().x, 100.0f * std::pow(1.0f - 0.016f, 2.0f), 0.001f);
}

TEST_F(K2DSceneMountTest, RigidChildTracksRotationAndInherits)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* child = addObject();
   child->setRotation(10.0f);
   parent->setMountRotation(5.0f);
   ASSERT_EQ(child->mount(parent, k2dVector(1.0f, 0.0f), 0.0f, true, false, true, true), 1);
   // The rotation the child had when mounted is kept and added on top of the parent's from then
   // on.
   EXPECT_EQ(child->mMountPreRotation, 10.0f);

   // A rigid mount drops the child's net velocity before it integrates.
   child->mUsesPhysics = true;
   child->getParentPhysics().setNetLinearVelocity(k2dVector(3.0f, 4.0f));
   // The pass is called directly so that the velocity reset is seen apart from the steps that
   // follow it in a tick.
   child->preIntegrate(0.0f, 0.032f);
   EXPECT_TRUE(child->getParentPhysics().getNetLinearVelocity().isEqual(k2dVector(0.0f, 0.0f)));

   parent->setRotation(30.0f);
   parent->setVisible(false);
   parent->setFlip(true, false);
   parent->setPaused(true);
   // The parent runs no pass of its own here, so its spatial state is brought up to date by hand
   // before the child follows it.
   parent->updateSpatialConfig(true);
   child->integrateObject(0.0f, 0.032f);
   // 30 of the parent, 5 of its mount rotation and 10 kept from the child make 45.
   EXPECT_NEAR(child->getParentPhysics().getRotation(), 45.0f, 0.001f);
   EXPECT_FALSE(child->getVisible());
   EXPECT_TRUE(child->getFlipX());
   EXPECT_TRUE(child->mPaused);
   parent->setEnabled(false);
   child->integrateObject(0.0f, 0.032f);
   EXPECT_FALSE(child->isEnabled());
}

TEST_F(K2DSceneMountTest, ParentLeavingTheSceneReleasesItsChildren)
{
   k2dSceneObject* parent = addObject();
   k2dSceneObject* owned = addObject();
   k2dSceneObject* loose = addObject();
   // Apart from their offsets the two mounts differ in the next-to-last flag. It ties the child's
   // life to the parent: only the child mounted with it is marked for deletion when the parent
   // goes.
   ASSERT_EQ(owned->mount(parent, k2dVector(0.0f, 0.0f), 0.0f, false, false, true, false), 1);
   ASSERT_EQ(loose->mount(parent, k2dVector(0.5f, 0.0f), 0.0f, false, false, false, false), 2);
   // These references turn null when their object is deleted, so they can be tested after the
   // tick, when the raw pointer to the owned child dangles.
   SimObjectPtr<k2dSceneObject> ownedRef(owned), looseRef(loose);
   mScene->removeFromScene(parent);
   EXPECT_EQ(owned->getMountedParent(), nullptr);
   EXPECT_EQ(loose->getMountedParent(), nullptr);
   // The dismount is immediate but the deletion is only requested; the tick further down carries
   // it out.
   EXPECT_TRUE(owned->mDeleteRequested);
   EXPECT_FALSE(loose->mDeleteRequested);
   // No child may stay registered for the parent's destruction, or deleting the parent later would
   // still call back into it.
   EXPECT_TRUE(parent->getDestroyNotifyList().empty());
   tick();
   EXPECT_TRUE(ownedRef.isNull());
   EXPECT_FALSE(looseRef.isNull());
   // Having left the scene, the parent is no longer reached through it and is deleted by hand.
   parent->deleteObject();
}

TEST_F(K2DSceneMountTest, RemovingThePointUnderAChildDismountsIt)
{
   k2dSceneObject* parent = addBox(k2dVector(0.0f, 0.0f), k2dVector(2.0f, 2.0f));
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   const U32 id = parent->addLinkPoint(k2dVector(1.0f, 1.0f));
   ASSERT_EQ(a->mount(parent, id, 0.0f, false, true, true, false), (S32)id);
   ASSERT_EQ(b->mount(parent, k2dVector(-1.0f, 0.0f), 0.0f, false, true, true, false), 2);
   // The script drops the point's references (its own and the child's).
   parent->removeLinkPoint(id);
   // This drops the last reference and takes the point away, which dismounts a. Child b sits on
   // point 2 and is untouched.
   parent->removeLinkPoint(id);
   EXPECT_EQ(a->getMountedParent(), nullptr);
   EXPECT_EQ(b->getMountedParent(), parent);
   // The released child stays where the point had put it, and the tick that follows does not move
   // it.
   EXPECT_TRUE(a->getParentPhysics().getPosition().isEqual(k2dVector(1.0f, 1.0f)));
   tick();
   EXPECT_TRUE(a->getParentPhysics().getPosition().isEqual(k2dVector(1.0f, 1.0f)));
   // All points at once.
   parent->setDataField(StringTable->insert("LinkPoints"), nullptr, "");
   // Point 2 still had references from the offset form and from b; replacing the list does not
   // wait for them to be given back.
   EXPECT_EQ(b->getMountedParent(), nullptr);
   EXPECT_TRUE(parent->getDestroyNotifyList().empty());
   // Deleting the parent later reaches neither.
   parent->deleteObject();
   // Child a was mounted with the flag that deletes it along with its parent. The dismount ended
   // that tie, so it survives.
   EXPECT_FALSE(a->mDeleteRequested);
}

//------------------------------------------------------------------ script text

TEST_F(K2DSceneMountTest, SavedMountsComeBackWithPostInit)
{
   // Pointers into this scene die with it, so the reloaded objects are looked up by these names.
   mScene->assignName("MountScene");
   k2dSceneObject* parent = addBox(k2dVector(3.0f, 4.0f), k2dVector(2.0f, 2.0f), "SavedParent");
   parent->setRotation(30.0f);
   k2dSceneObject* child = addObject(nullptr);
   child->assignName("SavedChild");
   child->setRotation(50.0f);
   ASSERT_EQ(child->mount(parent, k2dVector(1.0f, 0.0f), 0.0f, true, true, true, true), 1);

   // Static storage keeps the 64 KB off the stack. The text is cut at the stream's position, so no
   // terminator is needed in the buffer.
   static char buffer[65536];
   MemStream stream(sizeof(buffer) - 1, buffer);
   mScene->write(stream, 0);
   const std::string text(buffer, stream.getPosition());
   EXPECT_EQ(text.find("k2dTileMap"), std::string::npos);
   // The scene still counts its tile map beside parent and child, although the map is left out of
   // the text.
   EXPECT_EQ(mScene->size(), 3u);
   // Saving must not leave the ids that pair child and parent on the live objects.
   EXPECT_STREQ(child->getDataField(StringTable->insert("mountToID"), nullptr), "");
   EXPECT_STREQ(parent->getDataField(StringTable->insert("mountID"), nullptr), "");

   // The old scene goes first so that the names below can only find the objects made from the
   // text.
   mScene->deleteObject();
   Con::evaluate(text.c_str());
   k2dSceneGraph* loaded = dynamic_cast<k2dSceneGraph*>(Sim::findObject("MountScene"));
   ASSERT_NE(loaded, nullptr);
   // The pointer now follows the loaded scene, so tick() drives it and TearDown deletes it.
   mScene = loaded;
   // The scene being loaded stays recorded here until performPostInit, which resolves the mounts
   // and then clears the record.
   EXPECT_EQ(gLoadingSceneGraph.getObject(), loaded);
   k2dSceneObject* newParent = dynamic_cast<k2dSceneObject*>(Sim::findObject("SavedParent"));
   k2dSceneObject* newChild = dynamic_cast<k2dSceneObject*>(Sim::findObject("SavedChild"));
   ASSERT_NE(newParent, nullptr);
   ASSERT_NE(newChild, nullptr);
   EXPECT_EQ(newParent->getSceneGraph(), loaded);
   loaded->performPostInit();
   EXPECT_EQ(newChild->getMountedParent(), newParent);
   EXPECT_EQ(gLoadingSceneGraph.getObject(), nullptr);
   EXPECT_STREQ(newChild->getDataField(StringTable->insert("mountToID"), nullptr), "");
   EXPECT_STREQ(newParent->getDataField(StringTable->insert("mountID"), nullptr), "");
   // Saved relative to the parent (50 - 30), tracked back on top of it.
   EXPECT_NEAR(newChild->mMountPreRotation, 20.0f, 0.001f);
   tick();
   // The parent's 30 plus the kept 20 restore the 50 the child had before saving.
   EXPECT_NEAR(newChild->getParentPhysics().getRotation(), 50.0f, 0.001f);
   // The child's own point id is used for the lookup, since a reload need not hand out the same
   // number.
   const k2dSceneObject::tMountNode* node = newParent->getMountNode(newChild->mMountToID);
   ASSERT_NE(node, nullptr);
   EXPECT_TRUE(node->mLocalMountPosition.isEqual(k2dVector(1.0f, 0.0f)));
   EXPECT_TRUE(newChild->getParentPhysics().getPosition().isEqual(node->mWorldMountPosition));
}

TEST_F(K2DSceneMountTest, HandWrittenMountIdsMountToo)
{
   // The script reaches the scene through its id in this variable.
   Con::setIntVariable("$scene", (S32)mScene->getId());
   // The two 5s only pair child and parent within the text; neither is an object id or a link
   // point id. MountOffset says where on the parent the child goes.
   Con::evaluate("$p = new k2dSceneObject() { Position = \"1 2\"; mountID = 5; }; $scene.add($p);"
                 "$c = new k2dSceneObject() { mountToID = 5; MountOffset = \"1 0\"; }; $scene.add($c);");
   k2dSceneObject* p = dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$p")));
   k2dSceneObject* c = dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$c")));
   ASSERT_TRUE(p && c);
   // Adding the objects does not mount them; the pair is matched here and the parent's id is used
   // up.
   mScene->performPostInit();
   EXPECT_EQ(c->getMountedParent(), p);
   EXPECT_STREQ(p->getDataField(StringTable->insert("mountID"), nullptr), "");
}
} // namespace

// Scene graphs: registration and the global tile map, joining and leaving,
// the tick and its passes, eligibility, delete requests, clearing, the
// engine's tick list and the container settings.

#include <gtest/gtest.h>

#include <cmath>

#include "K2D/k2dSceneObjectGroup.h"
#include "k2dSceneGraphTestSupport.h"

namespace
{
// Puts scenes through joining, ticking, clearing and deletion, and compares counts, flags and
// recorded calls with expected values. The fixture supplies a registered scene in mScene that
// already holds its tile map, so counts are one higher than the number of objects a test adds.
// Script callbacks append to $log, and trace objects append to a vector, which shows the order of
// calls. An unpaused tick adds 0.032 s, carries out delete requests ahead of the passes, then runs
// three passes over the objects. Objects that may die on the way are watched through SimObjectPtr,
// which turns null on deletion.
class K2DSceneGraphTest : public K2DSceneGraphFixture
{
};

/// Mounts another object on itself in its update pass.
class k2dMountingObject : public k2dTraceObject
{
public:
   // Null by default, in which case the object behaves as a plain trace object.
   k2dSceneObject* mChild = nullptr;
   // The base call records the pass before anything is mounted. The test for a mounted parent
   // limits the mounting to the first time, as this runs again in later ticks.
   void postIntegrate(F32 sceneTime, F32 elapsedTime) override
   {
      k2dTraceObject::postIntegrate(sceneTime, elapsedTime);
      if (mChild && !mChild->getMountedParent())
         mChild->mount(this, k2dVector(0.0f, 0.0f), 0.0f, false, false, true, false);
   }
};

//------------------------------------------------------------------ registration

TEST_F(K2DSceneGraphTest, ClassAndFieldsAreRegistered)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("k2dSceneGraph");
   ASSERT_NE(rep, nullptr);
   EXPECT_TRUE(rep->isClass(AbstractClassRep::findClassRep("SimSet")));
   EXPECT_TRUE(AbstractClassRep::findClassRep("k2dTileMap")->isClass(AbstractClassRep::findClassRep("k2dSceneObject")));
   EXPECT_EQ(mScene->getNamespaceLinkMask(), SimObject::LinkClassName | SimObject::LinkSuperClassName);
   EXPECT_TRUE(mScene->isProcessingTicks());
   EXPECT_EQ(mScene->mSerialiseID, 2u);
   EXPECT_EQ(mScene->mStreamHeaderID, 0x47534432u);

   // The number at the end of the field name picks the array element. Elements 7 and 31 are tried,
   // 31 being the highest valid layer, and the text given is turned into the number of the sort
   // mode.
   mScene->setDataField(StringTable->insert("layerSortMode7"), nullptr, "-y axis");
   EXPECT_EQ(mScene->mLayerSortMode[7], 3);
   mScene->setDataField(StringTable->insert("layerSortMode31"), nullptr, "X Axis");
   EXPECT_EQ(mScene->mLayerSortMode[31], 2);
   mScene->setDataField(StringTable->insert("UseUpdateCallback"), nullptr, "1");
   EXPECT_TRUE(mScene->mUseUpdateCallback);
   mScene->setDataField(StringTable->insert("DebugRendering"), nullptr, "5");
   EXPECT_EQ(mScene->mDebugMask, 5u);
}

TEST_F(K2DSceneGraphTest, NewSceneHoldsItsHiddenTileMap)
{
   k2dTileMap* map = mScene->getGlobalTileMap();
   ASSERT_NE(map, nullptr);
   EXPECT_EQ(mScene->size(), 1u);
   EXPECT_EQ(mScene->getProcessObjectCount(), 1u);
   EXPECT_EQ(mScene->getSceneObject(0u), map);
   EXPECT_EQ(map->mDrawOrder, 0);
   EXPECT_FALSE(map->getVisible());   // hidden by its joining pass
   EXPECT_FALSE(map->mPickingAllowed);
   EXPECT_FALSE(map->mCollisionSendAllowed);
   EXPECT_FALSE(map->mCollisionReceiveAllowed);
   // Registering a scene also makes it the one that gLoadingSceneGraph refers to.
   EXPECT_EQ(gLoadingSceneGraph.getObject(), mScene.getObject());

   k2dSceneObject* next = addObject();
   // With last-in-front sorting the keys rise: the map took 0, so the first object gets 1.
   EXPECT_EQ(next->mDrawOrder, 1);
   EXPECT_EQ(mScene->size(), 2u);

   // Deleting the map clears the scene's reference to it.
   map->deleteObject();
   EXPECT_EQ(mScene->getGlobalTileMap(), nullptr);
}

TEST_F(K2DSceneGraphTest, FallingKeysWithoutLastInFrontSorting)
{
   k2dSceneGraph* scene = new k2dSceneGraph;
   // The settings must be in place before registration, because registering creates the tile map
   // and gives it the first draw key. Here the keys fall, -1 for the map and -2 for the next
   // object.
   scene->initialise(16.0f, 32, true, false);
   ASSERT_TRUE(scene->registerObject());
   EXPECT_EQ(scene->getGlobalTileMap()->mDrawOrder, -1);
   EXPECT_EQ(addObject(nullptr, scene)->mDrawOrder, -2);
   scene->deleteObject();
}

TEST_F(K2DSceneGraphTest, TileMapThatFailsToRegisterLeavesNone)
{
   // The map deletes itself from its own onAdd callback, in the middle of being registered. The
   // scene must notice this and go on without a map instead of keeping a pointer to it.
   Con::evaluate("function k2dTileMap::onAdd(%this) { if ($failTileMap) %this.delete(); }");
   Con::setVariable("$failTileMap", "1");
   k2dSceneGraph* scene = makeRegistered<k2dSceneGraph>();
   // The script function stays defined, so the flag is cleared at once to let later scenes have
   // their maps.
   Con::setVariable("$failTileMap", "0");
   ASSERT_NE(scene, nullptr);
   EXPECT_EQ(scene->getGlobalTileMap(), nullptr);
   EXPECT_EQ(scene->size(), 0u);
   EXPECT_EQ(scene->getProcessObjectCount(), 0u);
   scene->deleteObject();
}

TEST_F(K2DSceneGraphTest, BadContainerSettingsKeepTheContainer)
{
   k2dSceneObject* object = addObject();
   const struct
   {
      F32 size;
      U32 count;
   } rows[] = {{16.0f, 0}, {16.0f, 1025}, {0.0f, 32}, {-4.0f, 32}, {NAN, 32}, {INFINITY, 32}, {3.0e38f, 1000}};
   // The rows try no bins, one more than the limit of 1024, and sizes that are zero, negative or
   // not finite. In the last row both values are acceptable alone, but 3.0e38 * 1000 is beyond the
   // range of an F32. Each refusal prints one line and comes before anything is cleared, so the
   // object stays in its scene.
   for (const auto& row : rows)
   {
      ConsoleCapture capture;
      mScene->initialise(row.size, row.count, true, true);
      EXPECT_EQ(capture.lines.size(), 1u) << row.size << " " << row.count;
      EXPECT_EQ(mScene->mContainer.getBinCount(), 32u);
      EXPECT_EQ(object->getSceneGraph(), mScene.getObject());
   }
   // A good setting rebuilds the container and deletes the scene's objects.
   SimObjectPtr<k2dSceneObject> alive(object);
   // 1024 bins is the highest count accepted.
   mScene->initialise(8.0f, 1024, false, true);
   EXPECT_EQ(mScene->mContainer.getBinCount(), 1024u);
   EXPECT_TRUE(alive.isNull());
   EXPECT_FALSE(mScene->getUseLayerSorting());
}

//------------------------------------------------------------------ joining and leaving

TEST_F(K2DSceneGraphTest, JoiningCallsBack)
{
   // The comparison with $scene logs 1 when the callback was handed the scene that was joined.
   Con::evaluate("function Joiner::onAddToScene(%this, %s) { $log = $log @ \"onAddToScene:\" @ (%s == $scene) @ \" \"; }"
                 "function Joiner::onAdd(%this) { $log = $log @ \"onAdd \"; }");
   Con::setIntVariable("$scene", (S32)mScene->getId());

   // The scene's script "add" joins the object.
   Con::evaluate("$o = new k2dSceneObject() { class = \"Joiner\"; }; $scene.add($o);");
   // There is no default scene yet, so registration only runs onAdd, and the join follows from the
   // scene's add.
   EXPECT_EQ(log(), "onAdd onAddToScene:1 ");
   k2dSceneObject* o = dynamic_cast<k2dSceneObject*>(Sim::findObject(Con::getVariable("$o")));
   ASSERT_NE(o, nullptr);
   EXPECT_EQ(o->getSceneGraph(), mScene.getObject());
   EXPECT_TRUE(mScene->isMember(o));

   // With a default scene, registration joins it.
   Con::setVariable("$log", "");
   gDefaultSceneGraph = mScene.getObject();
   Con::evaluate("$o = new k2dSceneObject() { class = \"Joiner\"; };");
   // The join callback runs twice here, once before onAdd and once after it, so a script callback
   // has to bear being repeated.
   EXPECT_EQ(log(), "onAddToScene:1 onAdd onAddToScene:1 ");

   // A child never joins.
   k2dSceneObject* child = new k2dSceneObject;
   // The flag has to be set before registration, since registration is what joins the default
   // scene, which is still set here.
   child->setIsChild(true);
   ASSERT_TRUE(child->registerObject());
   EXPECT_EQ(child->getSceneGraph(), nullptr);
   child->deleteObject();
}

TEST_F(K2DSceneGraphTest, OccupancyLayerAndAbsenceWarnings)
{
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   k2dSceneObject* o = addObject();
   {
      ConsoleCapture capture;
      // An object can be in one scene only. With the preference unset, adding it to another moves
      // it without a message.
      other->addToScene(o, true);
      EXPECT_TRUE(capture.lines.empty());
      EXPECT_EQ(o->getSceneGraph(), other);
      EXPECT_FALSE(mScene->isMember(o));
   }
   Con::setVariable("$pref::K2D::warnSceneOccupancy", "1");
   {
      ConsoleCapture capture;
      mScene->addToScene(o, true);
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneGraph::addToScene() - Object '") + o->getIdString() +
                                      "' is already in a SceneGraph!."));
   }
   {
      // Layer 32 (only a stream could give it) is refused after leaving the old scene.
      o->mLayer = 32;
      ConsoleCapture capture;
      other->addToScene(o, true);
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneGraph::addToScene() - Object '") + o->getIdString() +
                                      "' has invalid layer!"));
      // The layer is checked after the object has left its old scene, so a refusal leaves it in no
      // scene at all. The removal below relies on that state.
      EXPECT_EQ(o->getSceneGraph(), nullptr);
   }
   {
      ConsoleCapture capture;
      mScene->removeFromScene(o);
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneGraph::removeFromScene() - Object '") + o->getIdString() +
                                      "' is not in a SceneGraph!."));
   }
   other->deleteObject();
}

TEST_F(K2DSceneGraphTest, ScriptRemoveLeavesTheObjectTicking)
{
   k2dSceneObject* o = addObject();
   // Removal through the set touches the set alone. The object keeps its scene reference and its
   // place in the processing list, which still counts the tile map and this object.
   mScene->removeObject(o);
   EXPECT_FALSE(mScene->isMember(o));
   EXPECT_EQ(o->getSceneGraph(), mScene.getObject());
   EXPECT_EQ(mScene->getProcessObjectCount(), 2u);
}

TEST_F(K2DSceneGraphTest, MembersOfGroupsInTheSceneStayOutOfItsSet)
{
   // Groups join and leave between plain joins; a member of a group in the
   // scene, at any depth, is found there and never added to the set itself.
   k2dSceneObject* loose = addObject();
   k2dSceneObjectGroup* inner = makeRegistered<k2dSceneObjectGroup>();
   k2dSceneObject* a = makeRegistered<k2dSceneObject>();
   inner->addObject(a);
   k2dSceneObjectGroup* outer = makeRegistered<k2dSceneObjectGroup>();
   outer->addObject(inner);
   // The outer group has not joined yet, so the nested search finds nothing.
   EXPECT_FALSE(mScene->findChildObject(a));
   k2dSceneObject* b = makeRegistered<k2dSceneObject>();
   mScene->addToScene(outer);
   // isMember() looks at the scene's own set, while findChildObject() also searches the groups
   // inside it. Only the outer group is a direct member; inner and a are reached through it.
   EXPECT_TRUE(mScene->isMember(outer));
   EXPECT_TRUE(mScene->findChildObject(inner));
   EXPECT_TRUE(mScene->findChildObject(a));
   EXPECT_TRUE(mScene->findChildObject(loose));
   EXPECT_FALSE(mScene->findChildObject(b));

   // A member put into a group of the scene joins the scene, not its set.
   inner->addObject(b);
   EXPECT_EQ(mScene.getObject(), b->getSceneGraph());
   EXPECT_TRUE(mScene->findChildObject(b));
   EXPECT_FALSE(mScene->isMember(b));

   // Once the group has left, its members are no longer found; a group
   // joining later is, until it is deleted.
   mScene->removeFromScene(outer);
   EXPECT_FALSE(mScene->findChildObject(a));
   k2dSceneObjectGroup* later = makeRegistered<k2dSceneObjectGroup>();
   k2dSceneObject* c = makeRegistered<k2dSceneObject>();
   later->addObject(c);
   // Adding a group through the set has the same effect as addToScene(): its members get the scene
   // too.
   mScene->addObject(later);
   EXPECT_EQ(mScene.getObject(), c->getSceneGraph());
   EXPECT_TRUE(mScene->findChildObject(c));
   EXPECT_FALSE(mScene->isMember(c));
   later->deleteObject();
   EXPECT_FALSE(mScene->findChildObject(c));
   // With its group deleted, c can be a direct member of the scene's set.
   mScene->addToScene(c, true);
   EXPECT_TRUE(mScene->isMember(c));
   // This group left the scene earlier, so the scene will not clean it up. Deleting it does not
   // delete inner, which needs its own call.
   outer->deleteObject();
   inner->deleteObject();
}

//------------------------------------------------------------------ the tick

TEST_F(K2DSceneGraphTest, TickRunsItsStepsInOrder)
{
   std::vector<std::string> trace;
   k2dTraceObject* a = addObject<k2dTraceObject>();
   k2dTraceObject* b = addObject<k2dTraceObject>();
   k2dTraceObject* doomed = addObject<k2dTraceObject>();
   a->mLabel = "a";
   b->mLabel = "b";
   a->mTrace = b->mTrace = &trace;
   // This only records a request; the object lives until the next tick. It has no trace vector, so
   // it adds nothing to the expected calls.
   doomed->safeDelete();
   mScene->mUseUpdateCallback = true;
   // A leftover count from an earlier tick, which the next tick has to reset to 0.
   mScene->mDebugStats.objectsActualCollisions = 7;
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) { $log = $log @ \"safe:\" @ isObject(%id) @ \" \"; }"
                 "function k2dSceneGraph::onUpdateSceneTick(%this) { $log = $log @ \"tick \"; }");
   SimObjectPtr<k2dSceneObject> doomedRef(doomed);
   tick();
   // The object still exists while onSafeDelete runs, so a script can read it for the last time,
   // and the deletion comes before the update callback.
   EXPECT_EQ(log(), "safe:1 tick ");
   EXPECT_TRUE(doomedRef.isNull());
   // Each pass goes over both objects before the next pass starts, so b's first pass runs before a
   // is integrated. The time has already moved on to 0.032 in the first pass.
   const std::vector<std::string> expected = {"a:pre@0.032", "b:pre@0.032", "a:int@0.032",
                                              "b:int@0.032", "a:post@0.032", "b:post@0.032"};
   EXPECT_EQ(trace, expected);
   EXPECT_EQ(mScene->mDebugStats.objectsActualCollisions, 0u);
   // With no collisions counted, the hit percentage reads 100.
   EXPECT_FLOAT_EQ(mScene->mDebugStats.objectsHitPercCollisions, 100.0f);
   // The tick number is already 2 after a single tick, so it is not simply the number of ticks
   // run.
   EXPECT_EQ(mScene->getSceneTick(), 2u);

   // Paused: delete requests are still carried out, nothing else happens.
   trace.clear();
   Con::setVariable("$log", "");
   b->safeDelete();
   mScene->setScenePause(true);
   tick();
   EXPECT_EQ(log(), "safe:1 ");
   EXPECT_TRUE(trace.empty());
   EXPECT_FLOAT_EQ(mScene->getSceneTime(), 0.032f);
   a->mUsesPhysics = true;
   a->getParentPhysics().setGrossLinearVelocity(k2dVector(10.0f, 0.0f));
   // The rendered position is noted before the body is moved to (5, 0). Interpolating would then
   // have a new position to work from, so an unchanged result shows that a paused scene skips the
   // step.
   const k2dVector before = a->getParentPhysics().getRenderTickPosition();
   a->getParentPhysics().setPosition(k2dVector(5.0f, 0.0f));
   mScene->interpolateTick(0.5f);
   EXPECT_TRUE(a->getParentPhysics().getRenderTickPosition() == before);
   // Script functions outlive the test, so the callbacks are replaced with empty ones.
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) {}"
                 "function k2dSceneGraph::onUpdateSceneTick(%this) {}");
}

// One object's state, its mount and its parent's state, with the number of the three passes
// expected to call it. The parent's columns matter only where the object is mounted and owned.
struct EligibilityRow
{
   const char* name;
   bool integrated, deleteRequested, deleteReady, enabled, paused;
   bool mounted, owned, parentEnabled, parentPaused;
   U32 passes;
};

TEST_F(K2DSceneGraphTest, EligibilityOfEachObject)
{
   // Decided anew in each pass: a new object is integrated by the second
   // pass, and the third then judges it as any other.
   const EligibilityRow rows[] = {
      {"new, disabled", false, false, true, false, false, false, false, true, false, 2},
      {"new, paused", false, false, true, true, true, false, false, true, false, 2},
      {"new, delete requested", false, true, true, true, false, false, false, true, false, 2},
      {"delete requested, ready", true, true, true, true, false, false, false, true, false, 0},
      {"delete requested, not ready", true, true, false, true, false, false, false, true, false, 3},
      {"disabled", true, false, true, false, false, false, false, true, false, 0},
      {"disabled, owned on enabled parent", true, false, true, false, false, true, true, true, false, 3},
      {"disabled, owned on disabled parent", true, false, true, false, false, true, true, false, false, 0},
      {"paused, owned on unpaused parent", true, false, true, true, true, true, true, true, false, 3},
      {"paused, not owned on unpaused parent", true, false, true, true, true, true, false, true, false, 0},
      {"paused, owned on paused parent", true, false, true, true, true, true, true, true, true, 0},
      {"plain", true, false, true, true, false, false, false, true, false, 3},
   };
   for (const EligibilityRow& row : rows)
   {
      std::vector<std::string> trace;
      k2dSceneObject* parent = addObject();
      k2dTraceObject* o = addObject<k2dTraceObject>();
      o->mLabel = "o";
      if (row.mounted)
      {
         ASSERT_EQ(o->mount(parent, k2dVector(0.0f, 0.0f), 0.0f, false, false, row.owned, false), 1) << row.name;
      }
      parent->setEnabled(row.parentEnabled);
      parent->setPaused(row.parentPaused);
      // The states are written last, after joining and mounting, so that neither of those steps
      // can change what the row asks for.
      o->mIntegrated = row.integrated;
      // Setting the flag directly, without safeDelete(), makes the tick judge the object as
      // requested without deleting it, so the pointer is still good afterwards.
      o->mDeleteRequested = row.deleteRequested;
      o->mDeleteReady = row.deleteReady;
      o->setEnabled(row.enabled);
      o->setPaused(row.paused);
      // Attached only now, so the calls made while joining are not counted.
      o->mTrace = &trace;
      tick();
      EXPECT_EQ(trace.size(), row.passes) << row.name;
      o->mTrace = nullptr;
      o->mDeleteRequested = false;
      o->deleteObject();
      parent->deleteObject();
   }
}

TEST_F(K2DSceneGraphTest, AnObjectRelinkedInAPassIsCalledOnce)
{
   std::vector<std::string> trace;
   k2dTraceObject* child = addObject<k2dTraceObject>();
   k2dMountingObject* parent = addObject<k2dMountingObject>();
   k2dTraceObject* last = addObject<k2dTraceObject>();
   child->mLabel = "child";
   parent->mLabel = "parent";
   last->mLabel = "last";
   child->mTrace = parent->mTrace = last->mTrace = &trace;
   parent->mChild = child;
   tick();
   // The child, processed first, was relinked after its parent meanwhile.
   const std::vector<std::string> expected = {
      "child:pre@0.032", "parent:pre@0.032", "last:pre@0.032",  "child:int@0.032",
      "parent:int@0.032", "last:int@0.032",  "child:post@0.032", "parent:post@0.032", "last:post@0.032"};
   EXPECT_EQ(trace, expected);
   // The order was map, child, parent, last. Mounting in the parent's third pass moved the child
   // behind the parent, giving map, parent, child, last, so the child is now at index 2. It had
   // already been called in that pass and must not be called again, nor may the last object be
   // skipped.
   EXPECT_EQ(mScene->getSceneObject(2u), child);
   trace.clear();
   tick();
   EXPECT_EQ(trace[0], "parent:pre@0.064");
   EXPECT_EQ(trace[1], "child:pre@0.064");
}

/// Deletes its scene from its update pass (a script could).
class k2dSceneDeleter : public k2dSceneObject
{
public:
   // Joining a scene runs this pass as well, so the object has to be disarmed to get into a scene
   // without destroying it.
   bool mArmed = true;
   // Deleting the scene also deletes this object, so nothing may touch a member after the call.
   // The scene pointer is read into a local first.
   void postIntegrate(F32, F32) override
   {
      SimObject* scene = mSceneGraph;
      if (mArmed && scene)
         scene->deleteObject();
   }
};

TEST_F(K2DSceneGraphTest, SceneDeletedFromAJoiningPassOrATick)
{
   // From the joining pass of an object added to the scene.
   k2dSceneDeleter* joiner = makeRegistered<k2dSceneDeleter>();
   SimObjectPtr<k2dSceneObject> joinerRef(joiner);
   // The scene and the joining object are both gone before this call returns, so addToScene() must
   // not use either of them after the pass.
   mScene->addToScene(joiner, true);
   EXPECT_TRUE(mScene.isNull());
   EXPECT_TRUE(joinerRef.isNull());

   // From a tick.
   mScene = makeRegistered<k2dSceneGraph>();
   k2dSceneObject* before = addObject();
   k2dSceneDeleter* deleter = makeRegistered<k2dSceneDeleter>();
   deleter->mArmed = false;
   mScene->addToScene(deleter, true);
   deleter->mArmed = true;
   // Objects stand on both sides of the deleter, so the scene vanishes with one already handled in
   // the pass and one still to come.
   k2dSceneObject* after = addObject();
   SimObjectPtr<k2dSceneObject> beforeRef(before), deleterRef(deleter), afterRef(after);
   tick();
   EXPECT_TRUE(afterRef.isNull());
   EXPECT_TRUE(mScene.isNull());
   EXPECT_TRUE(beforeRef.isNull());
   EXPECT_TRUE(deleterRef.isNull());
}

//------------------------------------------------------------------ delete requests

TEST_F(K2DSceneGraphTest, LifetimeEndsInTheTickAfterTheRequest)
{
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) { $log = $log @ \"safe:\" @ isObject(%id) @ \" \"; }");
   k2dSceneObject* o = addObject();
   SimObjectPtr<k2dSceneObject> ref(o);
   // The scene time is 0.032 after the first tick, short of 0.05, and 0.064 after the second,
   // which files the request. Requests are carried out ahead of the passes, so the object survives
   // that tick and goes in the third.
   o->setLifetime(0.05f);
   tick();
   EXPECT_FALSE(o->mDeleteRequested);
   tick();
   EXPECT_TRUE(o->mDeleteRequested);
   EXPECT_FALSE(ref.isNull());
   EXPECT_EQ(log(), "");
   tick();
   EXPECT_TRUE(ref.isNull());
   EXPECT_EQ(log(), "safe:1 ");
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) {}");
}

TEST_F(K2DSceneGraphTest, UnreadyObjectsWaitAndMixWithReadyOnes)
{
   std::vector<std::string> trace;
   k2dTraceObject* slow = addObject<k2dTraceObject>();
   slow->mLabel = "slow";
   slow->mTrace = &trace;
   k2dSceneObject* quick = addObject();
   SimObjectPtr<k2dSceneObject> slowRef(slow), quickRef(quick);
   tick();
   // An object that is not ready keeps its request pending from tick to tick, and it must not hold
   // up the ready object behind it.
   slow->mDeleteReady = false;
   slow->safeDelete();
   quick->safeDelete();
   trace.clear();
   tick(2);
   EXPECT_TRUE(quickRef.isNull());
   ASSERT_FALSE(slowRef.isNull());
   // Two ticks of three passes each.
   EXPECT_EQ(trace.size(), 6u);   // still processed while it winds down
   slow->mDeleteReady = true;
   tick();
   EXPECT_TRUE(slowRef.isNull());
}

TEST_F(K2DSceneGraphTest, RequestsOfVanishedObjectsAreDropped)
{
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   a->safeDelete();
   b->safeDelete();
   // The object is deleted outright while its request is pending, so the request must be dropped
   // without a callback.
   a->deleteObject();
   // A script that deletes another requested object in "onSafeDelete".
   Con::setIntVariable("$other", (S32)b->getId());
   // Only b's request is left, and $other is b as well. The script therefore deletes the very
   // object that the scene is about to delete, and the scene has to check that it still exists
   // after the callback.
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) { $log = $log @ %id @ \" \"; if (isObject($other)) $other.delete(); }");
   tick();
   EXPECT_EQ(log(), std::string(Con::getVariable("$other")) + " ");
   EXPECT_EQ(Sim::findObject(Con::getVariable("$other")), nullptr);
   Con::evaluate("function k2dSceneGraph::onSafeDelete(%this, %id) {}");
}

TEST_F(K2DSceneGraphTest, ClearingAndDeletingTheScene)
{
   k2dSceneObject* a = addObject();
   k2dSceneObject* b = addObject();
   // Without deletion the objects leave the scene but stay alive. The tile map leaves as well,
   // which is why the counts drop to 0 and not to 1.
   mScene->clearScene(false);
   EXPECT_EQ(mScene->getProcessObjectCount(), 0u);
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   EXPECT_EQ(b->getSceneGraph(), nullptr);
   EXPECT_EQ(mScene->size(), 0u);

   mScene->addToScene(a, true);
   k2dSceneObject* child = new k2dSceneObject;
   child->setIsChild(true);
   ASSERT_TRUE(child->registerObject());
   mScene->addToScene(child, true);
   SimObjectPtr<k2dSceneObject> aRef(a), childRef(child);
   mScene->clearScene(true);
   EXPECT_TRUE(aRef.isNull());
   // Clearing with deletion spares an object marked as a child, so the test deletes it itself at
   // the end.
   EXPECT_FALSE(childRef.isNull());

   // Deleting the scene deletes its objects, even with requests pending.
   mScene->addToScene(b, true);
   // Being unready delays a delete request but does not protect the object from the deletion of
   // its scene, which also prints a message.
   b->mDeleteReady = false;
   b->safeDelete();
   SimObjectPtr<k2dSceneObject> bRef(b);
   ConsoleCapture capture;
   mScene->deleteObject();
   EXPECT_TRUE(bRef.isNull());
   EXPECT_TRUE(hasLine(capture, "k2dSceneGraph::onRemove"));
   child->deleteObject();
}

TEST_F(K2DSceneGraphTest, ClearingEndsWhenAScriptRejoinsItsObject)
{
   // The object rejoins from its own removal callback, so a loop that runs until the scene is
   // empty would never finish. Clearing has to break the cycle, print one line and still leave the
   // scene empty.
   Con::evaluate("function Sticky::onRemoveFromScene(%this, %scene) { %scene.add(%this); }");
   k2dSceneObject* sticky = addObject();
   sticky->setClassNamespace("Sticky");
   // The class name is set after registration, so the namespaces have to be linked again before
   // the callback can be found.
   sticky->linkNamespaces();
   ConsoleCapture capture;
   mScene->clearScene(false);
   EXPECT_EQ(mScene->getProcessObjectCount(), 0u);
   EXPECT_EQ(mScene->size(), 0u);
   EXPECT_EQ(sticky->getSceneGraph(), nullptr);
   EXPECT_EQ(capture.lines.size(), 1u);
   Con::evaluate("function Sticky::onRemoveFromScene(%this, %scene) {}");
   sticky->deleteObject();
}

//------------------------------------------------------------------ the engine's tick list

TEST_F(K2DSceneGraphTest, EngineTickListDrivesTheScene)
{
   // Starting both counters at 0 makes the number of ticks predictable: 100 ms is rounded up to
   // 128 ms, which is four ticks of 32 ms and leaves 28 ms for interpolation.
   ITickable::smLastTime = ITickable::smLastTick = 0;
   k2dSceneObject* o = addObject();
   o->mUsesPhysics = true;
   o->getParentPhysics().setGrossLinearVelocity(k2dVector(32.0f, 0.0f));
   ITickable::advanceTime(100u);
   F32 expected = 0.0f;
   // Summed step by step like the scene's own time, so that the rounding is the same and the
   // values can be compared exactly.
   for (int i = 0; i < 4; ++i)
      expected += 0.032f;
   EXPECT_EQ(mScene->getSceneTime(), expected);
   // Interpolated 28/32 of a tick back from the fourth tick's position.
   const k2dPhysics& body = o->getParentPhysics();
   // The body moves 32 * 0.032 = 1.024 per tick, so it is drawn 1.024 * 28 / 32 = 0.896 behind its
   // current position.
   EXPECT_NEAR(body.getRenderTickPosition().x, body.getPosition().x - 32.0f * 0.032f * 28.0f / 32.0f, 0.001f);
   // The counters are static and shared by the whole process, so they are put back to 0 for later
   // tests.
   ITickable::smLastTime = ITickable::smLastTick = 0;
}
} // namespace

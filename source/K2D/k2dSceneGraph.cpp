// Scene graphs: construction, fields, registration, the container, joining
// and leaving, the process list, script-text saves and scene windows.

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"

#include <cmath>
#include <vector>

#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneObjectGroup.h"
#include "K2D/k2dTileMap.h"
#include "K2D/k2dUtility.h"
#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptNumbers.h"
#include "console/simBase.h"

IMPLEMENT_CONOBJECT(k2dSceneGraph);

namespace
{
const EnumTable::Enums gDrawOrderSortRows[] = {
   {0, "Normal"}, {1, "Y Axis"}, {2, "X Axis"}, {3, "-Y Axis"}, {4, "-X Axis"},
};

StringTableEntry mountIdName()
{
   static StringTableEntry name = StringTable->insert("mountID");
   return name;
}

StringTableEntry mountToIdName()
{
   static StringTableEntry name = StringTable->insert("mountToID");
   return name;
}

/// An id as script text ("%d"), as getIdString writes it, in a buffer of
/// its own: every object that joins or leaves is told the scene's id.
struct IdText
{
   char text[16];
   explicit IdText(SimObjectId id) { ScriptNumbers::formatInt(text, (S32)id); }
};
} // namespace

const EnumTable drawOrderSortTable(sizeof(gDrawOrderSortRows) / sizeof(gDrawOrderSortRows[0]), gDrawOrderSortRows);

//------------------------------------------------------------------ construction

k2dSceneGraph::k2dSceneGraph()
   : mInitialised(false), mProcessObjectCount(0), mSceneTime(0.0f), mScenePause(false), mConstantForce(0.0f, 0.0f),
     mConstantForceActive(false), mConstantForceGravitic(false), mMinFPS(10000.0f), mMaxFPS(0.0f), mDebugMask(0),
     mMaxBinRelocations(0), mMaxBinCollisions(0), mProcessHead(nullptr), mSceneTick(1), mDrawOrderCounter(0),
     mUseLayerSorting(true), mLastInFrontSorting(true), mSerialiseID(2), mLoadingScene(false),
     mUseUpdateCallback(false), mConfigDataBlock(nullptr), mRenderSortFunction(&k2dSceneGraph::drawOrderSort),
     mLastSerialiseID(1), mStreamHeaderID(k2dMakeStreamTag("2DSG")), mSceneHolds(0), mPassDepth(0),
     mMemberGroupsStale(false)
{
   mNSLinkMask = LinkClassName | LinkSuperClassName;
   for (S32& mode : mLayerSortMode)
      mode = 0;
   setProcessTicks(true);
}

k2dSceneGraph::~k2dSceneGraph()
{
   // A graph that never registered still owns its sentinel, if any.
   delete mProcessHead;
   mProcessHead = nullptr;
}

void k2dSceneGraph::initPersistFields()
{
   Parent::initPersistFields();
   addField("config", Typek2dBaseDatablockPtr, Offset(mConfigDataBlock, k2dSceneGraph));
   addField("DebugRendering", TypeS32, Offset(mDebugMask, k2dSceneGraph));
   addField("UseLayerSorting", TypeBool, Offset(mUseLayerSorting, k2dSceneGraph));
   addField("UseUpdateCallback", TypeBool, Offset(mUseUpdateCallback, k2dSceneGraph));
   for (U32 layer = 0; layer < 32; ++layer)
   {
      char name[32];
      dSprintf(name, sizeof(name), "layerSortMode%d", (S32)layer);
      addField(StringTable->insert(name), TypeEnum, Offset(mLayerSortMode, k2dSceneGraph) + layer * sizeof(S32), 1,
               &drawOrderSortTable);
   }
}

S32 k2dSceneGraph::drawOrderSort(const void* a, const void* b)
{
   const S32 keyA = (*static_cast<k2dSceneObject* const*>(a))->mDrawOrder;
   const S32 keyB = (*static_cast<k2dSceneObject* const*>(b))->mDrawOrder;
   return keyA < keyB ? -1 : (keyA > keyB ? 1 : 0);
}

//------------------------------------------------------------------ registration

bool k2dSceneGraph::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // The scene-graph datablock class arrives with scene files; its container
   // settings apply once it exists.
   const AbstractClassRep* configClass = AbstractClassRep::findClassRep("k2dSceneGraphDatablock");
   if (k2dCheckDatablock(mConfigDataBlock) && configClass && mConfigDataBlock->getClassRep()->isClass(configClass))
   {
      k2dBaseDatablock* config = mConfigDataBlock;
      initialise(dAtof(config->getDataField(StringTable->insert("containerBinSize"), nullptr)),
                 (U32)dAtoi(config->getDataField(StringTable->insert("containerBinCount"), nullptr)),
                 dAtob(config->getDataField(StringTable->insert("useLayerSorting"), nullptr)),
                 dAtob(config->getDataField(StringTable->insert("lastInFrontSorting"), nullptr)));
   }
   if (!mInitialised)
      defaultInitialise();

   mProcessHead = new k2dSceneObject();
   mPickList.clear();
   for (Vector<k2dSceneObject*>& list : mPickLayerLists)
      list.clear();

   ConsoleObject* made = AbstractClassRep::create("k2dTileMap");
   k2dTileMap* tileMap = dynamic_cast<k2dTileMap*>(made);
   if (!tileMap)
      delete made;
   else if (tileMap->registerObject())
   {
      tileMap->setModStaticFields(true);
      tileMap->setModDynamicFields(true);
      // Its scripts, as it leaves the default scene and joins this one, may
      // delete it: the scene then has no global tile map.
      SimObjectPin made(tileMap);
      addToScene(tileMap, true);
      if (made.alive())
         mGlobalTileMap = tileMap;
   }
   else
      delete tileMap;

   gLoadingSceneGraph = this;
   Con::executef(this, 1, "onAdd");
   return true;
}

void k2dSceneGraph::onRemove()
{
   Con::executef(this, 1, "onRemove");
   Con::printf("k2dSceneGraph::onRemove");
   Parent::onRemove();
   clearScene(true);
   processDeleteRequests(true);
   detachAllSceneWindows();
   delete mProcessHead;
   mProcessHead = nullptr;
}

bool k2dSceneGraph::getBinsValid(F32 binSize, U32 binCount)
{
   return binCount >= 1 && binCount <= 1024 && std::isfinite(binSize) && binSize > 0.0f &&
          std::isfinite(binSize * (F32)binCount);
}

void k2dSceneGraph::initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting)
{
   // A count of 0 would give the container no period, a huge one a huge
   // grid; a size that is not finite and positive no usable bins.
   if (!getBinsValid(binSize, binCount))
   {
      Con::warnf("k2dSceneGraph::initialise() - Invalid container bins (size %f, count %u); bin counts are 1 to "
                 "1024 and sizes above 0. The container is unchanged.",
                 binSize, binCount);
      return;
   }
   if (mInitialised)
   {
      // Clearing runs scripts, which may delete this scene: nothing is
      // rebuilt for a scene that went.
      SimObjectPin scene(this);
      const bool registered = SimObject::isAlive(this);
      clearScene(true);
      if (!mProcessHead || (registered && !SimObject::isAlive(this)))
         return;
      mContainer.destroyContainerBins();
   }
   mContainer.initialise(this, binSize, binCount);
   mUseLayerSorting = useLayerSorting;
   mLastInFrontSorting = lastInFrontSorting;
   mInitialised = true;
}

//------------------------------------------------------------------ membership

void k2dSceneGraph::addToScene(k2dSceneObject* object, bool callback)
{
   if (!object || !mProcessHead)
      return;
   // Scripts run while the object joins (its old scene's "onRemoveFromScene",
   // the joining pass, "onAddToScene"): they may delete the object or this
   // scene, or put the object into a scene of their own choosing.
   SimObjectPin scene(this), joining(object);
   const bool sceneRegistered = SimObject::isAlive(this);
   const bool objectRegistered = SimObject::isAlive(object);
   auto wentMeanwhile = [&]() {
      return !mProcessHead || (sceneRegistered && !SimObject::isAlive(this)) ||
             (objectRegistered && !SimObject::isAlive(object));
   };
   if (k2dSceneGraphBase* current = object->getSceneGraph())
   {
      if (!object->getIsChild() && Con::getBoolVariable("$pref::K2D::warnSceneOccupancy", false))
         Con::warnf("k2dSceneGraph::addToScene() - Object '%s' is already in a SceneGraph!.", object->getIdString());
      current->removeFromScene(object);
      // Gone, or moved by the script that heard it leave: the move ends
      // there, and the object stays wholly where that script put it.
      if (wentMeanwhile() || object->getSceneGraph())
         return;
   }
   if (object->getLayer() > 31)
   {
      Con::warnf("k2dSceneGraph::addToScene() - Object '%s' has invalid layer!", object->getIdString());
      return;
   }

   object->setSceneGraph(this);
   // The container learns of the object through its next spatial update.
   object->getParentPhysics().setSpatialsDirty(true);
   object->updateSpatialConfig(true);
   addToProcessList(object);

   if (!mLoadingScene)
   {
      if (mLastInFrontSorting)
         object->mDrawOrder = mDrawOrderCounter++;
      else
         object->mDrawOrder = --mDrawOrderCounter;
   }

   const bool present = zeroTimePass(object);
   if (wentMeanwhile() || !present)
      return;

   if (!findChildObject(object))
      Parent::addObject(object);

   if (object->isProperlyAdded())
   {
      object->onAddToScene();
      if (callback && SimObject::isAlive(object) && object->getSceneGraph() == this)
         Con::executef(object, 2, "onAddToScene", IdText(getId()).text);
   }
}

void k2dSceneGraph::addToScene(SimObject* object)
{
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(object))
      addToScene(sceneObject, true);
   else if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(object))
      addToScene(group);
}

namespace
{
/// The members of a set as references: scripts called while they join or
/// leave a scene may delete some.
std::vector<SimObjectPtr<SimObject>> memberSnapshot(SimSet* set)
{
   std::vector<SimObjectPtr<SimObject>> members;
   members.reserve(set->size());
   for (SimObject* member : *set)
      members.push_back(SimObjectPtr<SimObject>(member));
   return members;
}
} // namespace

void k2dSceneGraph::addToScene(k2dSceneObjectGroup* group)
{
   if (!group || !mProcessHead)
      return;
   // Members' scripts run as they leave and join: they may delete the
   // group or this scene.
   SimObjectPin scene(this);
   const bool registered = SimObject::isAlive(this);
   auto sceneWent = [&]() { return !mProcessHead || (registered && !SimObject::isAlive(this)); };
   SimObjectPtr<k2dSceneObjectGroup> alive(group);
   if (k2dSceneGraph* current = group->mSceneGraph)
      current->removeFromScene(group);
   if (!alive || sceneWent())
      return;
   group->mSceneGraph = this;
   if (!findChildObject(group))
   {
      mMemberGroupsStale = true;
      Parent::addObject(group);
   }
   for (const SimObjectPtr<SimObject>& member : memberSnapshot(group))
   {
      if (sceneWent())
         return;
      if (member && alive && group->isMember(member))
         addToScene(member.getObject());
   }
}

void k2dSceneGraph::removeFromScene(k2dSceneObject* object)
{
   if (!object)
      return;
   k2dSceneGraphBase* scene = object->getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", object->getIdString());
      return;
   }
   // An object of another scene leaves that one.
   if (scene != this)
   {
      scene->removeFromScene(object);
      return;
   }

   object->processDestroyNotifications();
   // Its contacts are over, and what lay on it wakes.
   mContactSolver.forget(object);
   // A scene window whose camera follows the object lets go.
   object->dismountCamera();
   removeFromProcessList(object);
   if (object->mBinReferenceChain)
      mContainer.removeSceneObject(object);
   object->setSceneGraph(nullptr);
   if (mPassDepth > 0)
      mLeftDuringPass.insert(object);

   if (isMember(object))
      Parent::removeObject(object);
   else if (k2dSceneObjectGroup* group = k2dSceneObjectGroup::getSceneObjectGroup(object))
      if (group->mSceneGraph == this)
         group->removeObject(object);

   // An object not yet registered (a clone still being copied) never heard
   // that it joined, so it is not told that it left.
   if (object->isProperlyAdded())
      Con::executef(object, 2, "onRemoveFromScene", IdText(getId()).text);
}

void k2dSceneGraph::removeFromScene(SimObject* object)
{
   if (k2dSceneObject* sceneObject = dynamic_cast<k2dSceneObject*>(object))
      removeFromScene(sceneObject);
   else if (k2dSceneObjectGroup* group = dynamic_cast<k2dSceneObjectGroup*>(object))
      removeFromScene(group);
}

void k2dSceneGraph::removeFromScene(k2dSceneObjectGroup* group)
{
   if (!group)
      return;
   k2dSceneGraph* scene = group->mSceneGraph;
   if (!scene)
   {
      Con::warnf("k2dSceneGraph::removeFromScene() - Object '%s' is not in a SceneGraph!.", group->getIdString());
      return;
   }
   if (scene != this)
   {
      scene->removeFromScene(group);
      return;
   }
   SimObjectPin self(this);
   const bool registered = SimObject::isAlive(this);
   auto sceneWent = [&]() { return !mProcessHead || (registered && !SimObject::isAlive(this)); };
   SimObjectPtr<k2dSceneObjectGroup> alive(group);
   group->mSceneGraph = nullptr;
   for (const SimObjectPtr<SimObject>& member : memberSnapshot(group))
   {
      if (sceneWent())
         return;
      if (member && alive && group->isMember(member))
         removeFromScene(member.getObject());
   }
   if (!alive || sceneWent())
      return;
   if (isMember(group))
      Parent::removeObject(group);
   else if (k2dSceneObjectGroup* parent = group->mParentGroup)
      if (parent->mSceneGraph == this)
         parent->removeObject(group);
}

void k2dSceneGraph::clearScene(bool deleteObjects)
{
   if (!mProcessHead)
      return;
   // Scripts run as each object leaves and is deleted; one may delete this
   // scene, whose own removal then clears what is left.
   SimObjectPin scene(this);
   const bool registered = SimObject::isAlive(this);
   auto sceneWent = [&]() { return !mProcessHead || (registered && !SimObject::isAlive(this)); };
   while (mProcessHead->mProcessPrevious != mProcessHead)
   {
      k2dSceneObject* object = mProcessHead->mProcessPrevious;
      SimObjectPtr<k2dSceneObject> alive(object);
      removeFromScene(object);
      if (sceneWent())
      {
         // The object taken out is still deleted as asked.
         if (deleteObjects && alive && !alive->getSceneGraph())
            alive->safeDelete();
         return;
      }
      // A script that put the object straight back would keep this loop going.
      if (alive && mProcessHead->mProcessPrevious == alive.getObject())
      {
         Con::warnf("k2dSceneGraph::clearScene() - Object '%s' rejoined the scene while it was cleared.",
                    alive->getIdString());
         removeFromProcessList(alive);
         alive->setSceneGraph(nullptr);
         if (alive->mBinReferenceChain)
            mContainer.removeSceneObject(alive);
         if (isMember(alive))
            Parent::removeObject(alive);
      }
      if (deleteObjects && alive && !alive->isDeleted())
         alive->safeDelete();
      if (sceneWent())
         return;
   }
}

bool k2dSceneGraph::findChildObject(SimObject* object)
{
   if (isMember(object))
      return true;
   if (mMemberGroupsStale)
   {
      // Every member's class chain tells a group without a cross-cast.
      mMemberGroupsStale = false;
      mMemberGroups.clear();
      const AbstractClassRep* groupClass = k2dSceneObjectGroup::getStaticClassRep();
      for (SimObject* member : *this)
      {
         const AbstractClassRep* rep = member->getClassRep();
         if (rep && rep->isClass(groupClass))
            mMemberGroups.emplace_back(static_cast<k2dSceneObjectGroup*>(member));
      }
   }
   for (const SimObjectPtr<k2dSceneObjectGroup>& group : mMemberGroups)
      if (group && isMember(group) && group->findChildObject(object))
         return true;
   return false;
}

void k2dSceneGraph::addObject(SimObject* object)
{
   // Scripts' and groups' additions to the graph's set. An object of this
   // scene only moves into the set (out of its group); any other leaves its
   // scene, or its group when it has no scene, and joins this one.
   k2dSceneObjectGroup* group = k2dSceneObjectGroup::getSceneObjectGroup(object);
   k2dSceneGraph* scene = k2dSceneObjectGroup::getSceneGraph(object);
   if (scene == this)
   {
      if (group)
         group->removeObject(object);
      if (dynamic_cast<k2dSceneObjectGroup*>(object))
         mMemberGroupsStale = true;
      Parent::addObject(object);
      return;
   }
   // Leaving runs scripts: they may delete the object or this scene, or put
   // the object into a scene of their own choosing, which ends the move.
   SimObjectPin self(this);
   const bool registered = SimObject::isAlive(this);
   SimObjectPtr<SimObject> alive(object);
   if (scene)
      scene->removeFromScene(object);
   else if (group)
      group->removeObject(object);
   if (!alive || !mProcessHead || (registered && !SimObject::isAlive(this)) ||
       k2dSceneObjectGroup::getSceneGraph(alive))
      return;
   addToScene(object);
}

void k2dSceneGraph::removeObject(SimObject* object)
{
   Parent::removeObject(object);
}

void k2dSceneGraph::addToProcessList(k2dSceneObject* object)
{
   if (object->mProcessNext != object)
      return;
   object->processLinkBefore(mProcessHead);
   ++mProcessObjectCount;
}

void k2dSceneGraph::removeFromProcessList(k2dSceneObject* object)
{
   if (object->mProcessNext == object)
      return;
   if (object->mMountedTo)
      object->dismount();
   object->processUnLink();
   --mProcessObjectCount;
}

k2dSceneObject* k2dSceneGraph::getSceneObject(U32 index) const
{
   if (!mProcessHead)
      return nullptr;
   U32 position = 0;
   for (k2dSceneObject* object = mProcessHead->mProcessNext; object != mProcessHead; object = object->mProcessNext)
      if (position++ == index)
         return object;
   return nullptr;
}

U32 k2dSceneGraph::getSceneObjectList(Vector<k2dSceneObject*>& objects)
{
   if (!mProcessHead)
      return 0;
   U32 count = 0;
   for (k2dSceneObject* object = mProcessHead->mProcessNext; object != mProcessHead; object = object->mProcessNext)
   {
      objects.push_back(object);
      ++count;
   }
   return count;
}

//------------------------------------------------------------------ script text

void k2dSceneGraph::performPostInit()
{
   Vector<k2dSceneObject*> objects;
   getSceneObjectList(objects);
   for (k2dSceneObject* object : objects)
   {
      // Mounting calls no script, but the list is checked against the scene
      // all the same.
      if (object->getSceneGraph() == this)
         object->readFieldsPostLoad();
   }
   objects.clear();
   getSceneObjectList(objects);
   for (k2dSceneObject* object : objects)
   {
      object->setDataField(mountIdName(), nullptr, "");
      object->setDataField(mountToIdName(), nullptr, "");
   }
   gLoadingSceneGraph = nullptr;
}

void k2dSceneGraph::write(Stream& stream, U32 tabStop, U32 flags)
{
   // The global tile map is made by the scene itself, so it is not written.
   k2dTileMap* tileMap = mGlobalTileMap;
   const S32 tileMapIndex = tileMap ? objectList.find(tileMap) : -1;
   if (tileMapIndex >= 0)
      Parent::removeObject(tileMap);

   Vector<k2dSceneObject*> objects;
   getSceneObjectList(objects);
   for (U32 i = 0; i < objects.size(); ++i)
   {
      char position[16];
      dSprintf(position, sizeof(position), "%d", (S32)(i + 1));
      objects[i]->setDataField(mountIdName(), nullptr, position);
   }

   Parent::write(stream, tabStop, flags);

   for (k2dSceneObject* object : objects)
   {
      object->setDataField(mountIdName(), nullptr, "");
      object->setDataField(mountToIdName(), nullptr, "");
   }
   if (tileMapIndex >= 0 && tileMap == mGlobalTileMap.getObject())
   {
      objectList.insert((U32)getMin(tileMapIndex, (S32)objectList.size()), tileMap);
      deleteNotify(tileMap);
   }
}

//------------------------------------------------------------------ scene state

void k2dSceneGraph::setConstantForce(const k2dVector& force, bool gravitic)
{
   // A force that is not a finite number would turn every body's motion into one.
   if (!std::isfinite(force.x) || !std::isfinite(force.y))
   {
      Con::warnf("k2dSceneGraph::setConstantForce() - Invalid force! (%f, %f)", force.x, force.y);
      return;
   }
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   mConstantForceActive = force.lenSquared() >= 0.0001f;
}

void k2dSceneGraph::checkSceneObjectBins(k2dSceneObject* object)
{
   if (object->isEnabled() && mInitialised)
      mContainer.checkSceneObjectBins(object);
}

void k2dSceneGraph::addMouseLocked(k2dSceneObject* object)
{
   mMouseLockedObjects.addObject(object);
}

void k2dSceneGraph::removeMouseLocked(k2dSceneObject* object)
{
   mMouseLockedObjects.removeObject(object);
}

void k2dSceneGraph::attachSceneWindow(SimObject* window)
{
   if (window && !mSceneWindows.isMember(window))
      mSceneWindows.addObject(window);
}

void k2dSceneGraph::detachSceneWindow(SimObject* window)
{
   if (window && mSceneWindows.isMember(window))
      mSceneWindows.removeObject(window);
}

void k2dSceneGraph::detachAllSceneWindows()
{
   // Each window lets go of its scene (and leaves the set) itself.
   while (!mSceneWindows.empty())
   {
      SimObject* window = mSceneWindows.last();
      if (k2dSceneWindow* sceneWindow = dynamic_cast<k2dSceneWindow*>(window))
         sceneWindow->resetSceneGraph();
      if (mSceneWindows.isMember(window))
         mSceneWindows.removeObject(window);
   }
}

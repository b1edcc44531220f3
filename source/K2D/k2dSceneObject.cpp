// Scene objects: construction, registration, scene membership, simple
// state, the periodic timer, destroy notifications and the process list.

#include "K2D/k2dSceneObject.h"

#include <cmath>

#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/simBase.h"
#include "gui/core/guiControl.h"

// Keeps a scene object's ties to the engine in step: registration, scene membership, script
// callbacks, an attached control, the periodic timer and the ring links a scene walks at each
// tick. onAdd joins the default scene when the object has none, and both onRemove and the
// destructor take it out again. While the object is in a scene, safeDelete only queues it there,
// and the scene brackets its calls with holdSceneDeletion and releaseSceneDeletion so that a
// script may delete the object in the middle of one. getSceneGraph is the test for membership
// throughout, so setSceneGraph has to store both of its pointers together.
IMPLEMENT_CONOBJECT(k2dSceneObject);

SimObjectPtr<k2dSceneObjectDatablock> k2dSceneObject::mDefaultConfig;

namespace
{
// Both lookups below and worldLimitTable read these rows, so a new mode needs a row here.
// WORLD_LIMIT_INVALID has none, which is why it has no label.
const EnumTable::Enums gWorldLimitRows[] = {
   {k2dSceneObject::WORLD_LIMIT_OFF, "OFF"},       {k2dSceneObject::WORLD_LIMIT_NULL, "NULL"},
   {k2dSceneObject::WORLD_LIMIT_RIGID, "RIGID"},   {k2dSceneObject::WORLD_LIMIT_BOUNCE, "BOUNCE"},
   {k2dSceneObject::WORLD_LIMIT_CLAMP, "CLAMP"},   {k2dSceneObject::WORLD_LIMIT_STICKY, "STICKY"},
   {k2dSceneObject::WORLD_LIMIT_KILL, "KILL"},
};

/// The scene interface of a scene graph object, or none.
k2dSceneGraphBase* sceneOf(SimObject* object)
{
   // A cross cast from the console object to the scene interface; an object of another kind gives
   // null, just as no object does.
   return object ? dynamic_cast<k2dSceneGraphBase*>(object) : nullptr;
}
} // namespace

// The header's extern declaration gives this const object external linkage; without it a
// namespace-scope const would be local to the file.
const EnumTable worldLimitTable(sizeof(gWorldLimitRows) / sizeof(gWorldLimitRows[0]), gWorldLimitRows);

// Case is ignored, so "bounce" and "BOUNCE" both give 3. A label without a row gives
// WORLD_LIMIT_INVALID, which callers must check for before they store the mode.
k2dSceneObject::eWorldLimit k2dSceneObject::getWorldLimitEnum(const char* label)
{
   for (const EnumTable::Enums& row : gWorldLimitRows)
      if (dStricmp(row.label, label) == 0)
         return (eWorldLimit)row.index;
   return WORLD_LIMIT_INVALID;
}

const char* k2dSceneObject::getWorldLimitDescription(eWorldLimit mode)
{
   for (const EnumTable::Enums& row : gWorldLimitRows)
      if (row.index == mode)
         return row.label;
   return "";
}

//------------------------------------------------------------------ life cycle

k2dSceneObject::k2dSceneObject()
   : mIsChild(false), mPickingAllowed(true), mCollisionSendAllowed(true), mCollisionReceiveAllowed(true),
     mUnbinned(false), mDebugMask(0), mSerialiseKey(0), mDeleteRequested(false), mVisible(true),
     mLayerMask(1), mGraphGroupMask(1), mContainerSequenceKey(0), mIntegrated(false), mBlending(true), mClipInterpolated(false),
     mDrawOrder(0), mSrcBlendFactor(0x0302), mDstBlendFactor(0x0303), mBlendColour(1.0f, 1.0f, 1.0f, 1.0f),
     mPeriodicTimerID(0), mProcessNext(this), mProcessPrevious(this), mCameraMountWindow(nullptr),
     mMountedTo(nullptr), mMountOffset(0.0f, 0.0f), mMountToID(0), mMountForce(0.0f), mMountTrackRotation(true),
     mMountPreRotation(0.0f), mMountOwned(true), mMountInheritAttributes(true), mAttachedPath(nullptr),
     mIsTrigger(false), mPaused(false), mMountRotation(0.0f), mFlipX(false), mFlipY(false), mSortPoint(0.0f, 0.0f),
     mLayer(0), mGraphGroup(0), mLifetime(0.0f), mLifetimeActive(false), mWorldLimitMode(WORLD_LIMIT_OFF),
     mWorldLimitMin(0.0f, 0.0f), mWorldLimitMax(0.0f, 0.0f), mWorldLimitCallback(false), mAutoMountRotation(0.0f),
     mAutoMountRotationActive(false), mUsesPhysics(false), mCollisionActiveSend(false),
     mCollisionActiveReceive(false), mCollisionPhysicsSend(true), mCollisionPhysicsReceive(true),
     mCollisionLayers(0xFFFFFFFFu), mCollisionGroups(0xFFFFFFFFu), mCollisionCallback(false),
     mCollisionSuppress(false), mUseMouseEvents(false), mMouseLocked(false), mAttachedGuiSizeControl(false),
     mWorldClipLeft(0.0f), mWorldClipRight(0.0f), mWorldClipTop(0.0f), mWorldClipBottom(0.0f), mMountMatrix(0.0f),
     mSceneGraphBase(nullptr), mSceneObjectGroup(nullptr), mBinReferenceChain(nullptr), mDeleteReady(true),
     mUpdateCallback(false), mLastSerialiseID(1), mStreamHeaderID(k2dMakeStreamTag("2DSO")), mSceneDeletionHolds(0)
{
   // The process links were initialised to the object itself, a ring of one, so processUnLink
   // works on an object that no scene has linked. The masks begin at 1, which is 1 << 0 and
   // matches layer 0 and group 0.
   mBinRectangle[0] = mBinRectangle[1] = mBinRectangle[2] = mBinRectangle[3] = 0;
   mPhysics.initialiseOwned(this, this);
   initializePhysics();
}

void k2dSceneObject::initializePhysics()
{
   // The wall bodies are made and shaped on first use (readyWorldLimitWalls),
   // the collision-area list on the first collision query.
   mWorldLimitWalls.reset();
   mCollisionAreaPhysics.clear();
   mPotentialCollisionObjects.clear();
   mCollisionStatusList.clear();
}

// Repeats the scene and timer steps of onRemove for an object that is destroyed while it still has
// either, such as one that never registered.
k2dSceneObject::~k2dSceneObject()
{
   if (k2dSceneGraphBase* scene = getSceneGraph())
      scene->removeFromScene(this);
   if (mPeriodicTimerID)
      Sim::cancelEvent(mPeriodicTimerID);
   mPeriodicTimerID = 0;
}

// The object joins its scene before its behaviours are added and before "onAdd" runs, so scripts
// already find it in place.
bool k2dSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // An object placed in a scene before registration stays there, and a child never joins by
   // itself. If the default scene is unset or is no scene graph, the object registers without a
   // scene.
   if (!getSceneGraph() && !mIsChild)
   {
      if (k2dSceneGraphBase* scene = sceneOf(gDefaultSceneGraph))
         scene->addToScene(this, true);
   }

   // deferAddingBehaviors returns true for this class, so the behaviours are added here, in time
   // to hear "onAdd".
   addBehaviors();
   lifeCycleCallback("onAdd");

   // The scene is fetched again because the behaviours or the "onAdd" script may have moved the
   // object since it joined.
   if (k2dSceneGraphBase* scene = getSceneGraph())
      lifeCycleCallback("onAddToScene", scene->getSceneObject()->getIdString());
   return true;
}

void k2dSceneObject::onRemove()
{
   // Scripts are told first, while the object still has its scene, link points and timer.
   lifeCycleCallback("onRemove");
   detachGui();
   if (k2dSceneGraphBase* scene = getSceneGraph())
      scene->removeFromScene(this);
   removeAllLinkPoints();
   if (mPeriodicTimerID)
   {
      Sim::cancelEvent(mPeriodicTimerID);
      mPeriodicTimerID = 0;
   }
   Parent::onRemove();
}

// The two paths count arguments differently: Con::execute includes the slot for the object's id (2
// or 3 in all), Con::executef leaves it out (1 or 2).
void k2dSceneObject::lifeCycleCallback(const char* name, const char* argument)
{
   if (mComponentList.empty() && !hasBehaviors())
   {
      // The second slot takes the object's id.
      const char* argv[3] = {name, "", argument};
      Con::execute(this, argument ? 3 : 2, argv, true);
      return;
   }
   if (argument)
      Con::executef(this, 2, name, argument);
   else
      Con::executef(this, 1, name);
}

void k2dSceneObject::setSceneGraph(k2dSceneGraphBase* scene)
{
   // The raw interface pointer cannot tell when the scene is deleted. getSceneGraph therefore
   // checks mSceneGraph first, and code that read mSceneGraphBase directly could follow a dangling
   // pointer.
   mSceneGraphBase = scene;
   mSceneGraph = scene ? scene->getSceneObject() : nullptr;
}

void k2dSceneObject::holdSceneDeletion()
{
   // Only the first hold pins. With two nested holds the count goes 0, 1, 2 and back to 0, with
   // one pin at the start and one unpin at the end.
   if (mSceneDeletionHolds++ == 0)
      pin();
}

bool k2dSceneObject::releaseSceneDeletion()
{
   // A release with no hold outstanding must not take the unsigned count below zero, so it only
   // reports whether the object still exists.
   if (mSceneDeletionHolds == 0 || --mSceneDeletionHolds > 0)
      return !isDeleted();
   // Read before unpin, which may destroy the object; after that no member may be touched, so the
   // answer is kept in a local.
   const bool exists = !isDeleted();
   // Outside every call scope the last pin of a deleted object destroys it.
   unpin();
   return exists;
}

// A child ignores the request. In a scene the object outlives this call and goes when the scene
// processes its requests; outside one it is deleted at once, so the caller must not rely on it
// afterwards.
void k2dSceneObject::safeDelete()
{
   if (mIsChild)
      return;
   if (k2dSceneGraphBase* scene = getSceneGraph())
   {
      scene->addDeleteRequest(this);
      return;
   }
   deleteObject();
}

void k2dSceneObject::onAddToScene()
{
   // The size is read again at each step because a component's call may change the list. An empty
   // entry ends the walk rather than being skipped.
   for (U32 i = 0; i < mComponentList.size(); ++i)
   {
      SimComponent* component = mComponentList[i];
      if (!component)
         break;
      component->onAddToScene();
   }
}

bool k2dSceneObject::addComponent(SimComponent* component)
{
   // Noted before the parent adds the component, since afterwards a new one and one already
   // present look alike; without it a repeated add would send onAddToScene twice.
   const bool fresh = component && !hasComponent(component);
   // Goes null if the component is deleted while the parent is adding it, which the raw pointer
   // would not show.
   SimObjectPtr<SimComponent> guard(component);
   if (!Parent::addComponent(component))
      return false;
   // A component added to an object already in a scene starts as it would
   // have had the object joined the scene afterwards.
   if (fresh && guard && getSceneGraph() && hasComponent(component))
      component->onAddToScene();
   return true;
}

void k2dSceneObject::onUpdate()
{
   for (U32 i = 0; i < mComponentList.size(); ++i)
   {
      SimComponent* component = mComponentList[i];
      if (!component)
         break;
      component->onUpdate();
   }
}

U32 k2dSceneObject::packUpdate(SimObject*, U32, void*)
{
   return 0;
}

void k2dSceneObject::onMouseEvent(const char* name, S32 modifier, const k2dVector& worldPoint, S32 clickCount)
{
   char modifierText[16], pointText[64], clickText[16];
   // Script receives three arguments, the point being a single one of two words: (1.5, -2) arrives
   // as "1.500000 -2.000000".
   dSprintf(modifierText, sizeof(modifierText), "%d", modifier);
   dSprintf(pointText, sizeof(pointText), "%f %f", worldPoint.x, worldPoint.y);
   dSprintf(clickText, sizeof(clickText), "%d", clickCount);
   Con::executef(this, 4, name, modifierText, pointText, clickText);
}

BehaviorInstance* k2dSceneObject::behavior(StringTableEntry name)
{
   // The lock is held for the whole search, so the set cannot change under the loop from another
   // thread that takes the same lock. Names are compared as string table entries, not letter by
   // letter, so the caller must pass an entry from the table.
   MutexHandle lock;
   lock.lock(componentMutex(), true);
   const SimSet* behaviors = getBehaviors();
   for (U32 i = 0; i < behaviors->size(); ++i)
   {
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(behaviors->at(i));
      if (instance && instance->getTemplateName() == name)
         return instance;
   }
   return nullptr;
}

//------------------------------------------------------------------ attached GUI

void k2dSceneObject::attachGui(GuiControl* control, SimObject* window, bool sizeControl)
{
   // A missing control, or a window that is not a GUI control, leaves an earlier attachment as it
   // was.
   GuiControl* windowControl = dynamic_cast<GuiControl*>(window);
   if (!control || !windowControl)
      return;
   mAttachedGui = control;
   mAttachedGuiWindow = window;
   mAttachedGuiSizeControl = sizeControl;
   if (control->getParent() != windowControl)
      windowControl->addObject(control);
}

// Only the links are dropped; the control stays in the window that holds it.
void k2dSceneObject::detachGui()
{
   mAttachedGui = nullptr;
   mAttachedGuiWindow = nullptr;
}

void k2dSceneObject::updateAttachedGui()
{
   GuiControl* control = dynamic_cast<GuiControl*>(mAttachedGui.getObject());
   k2dSceneWindow* window = dynamic_cast<k2dSceneWindow*>(mAttachedGuiWindow.getObject());
   if (!control || !window)
      return;
   // Detaching along with the warning keeps it from being repeated at each update while the window
   // shows another scene.
   if (window->getSceneGraph() != getSceneGraph())
   {
      Con::warnf("k2dSceneObject::updateAttachedGui() - k2dSceneWindow is not attached to my k2dSceneGraph!");
      detachGui();
      return;
   }

   // Window coordinates from the scene are held to the S32 range.
   const RectF& clip = mWorldClipRectangle;
   if (mAttachedGuiSizeControl)
   {
      k2dVector topLeft, bottomRight;
      window->sceneToWindowCoord(k2dVector(clip.point.x, clip.point.y), topLeft);
      window->sceneToWindowCoord(k2dVector(clip.point.x + clip.extent.x, clip.point.y + clip.extent.y), bottomRight);
      // The size is the distance between the two converted corners: corners at (100, 50) and (180,
      // 90) give a control at (100, 50) of 80 by 40.
      control->resize(Point2I(mSaturateS32(topLeft.x), mSaturateS32(topLeft.y)),
                      Point2I(mSaturateS32(bottomRight.x - topLeft.x), mSaturateS32(bottomRight.y - topLeft.y)));
      return;
   }
   k2dVector centre;
   window->sceneToWindowCoord(k2dVector(clip.point.x + clip.extent.x * 0.5f, clip.point.y + clip.extent.y * 0.5f),
                              centre);
   const Point2I extent = control->getExtent();
   // Half the extent is an integer division: a 60 by 21 control centred on (200, 150) is placed at
   // (170, 140). The subtraction is done in F64 so that large coordinates are not rounded before
   // they are clamped.
   control->resize(Point2I(mSaturateS32((F64)centre.x - extent.x / 2), mSaturateS32((F64)centre.y - extent.y / 2)),
                   extent);
}

//------------------------------------------------------------------ simple state

void k2dSceneObject::setLayer(U32 layer)
{
   // A shift by 32 or more is undefined for a 32-bit mask. A negative number from a script arrives
   // as a huge unsigned value and is refused here too, and the cast in the warning prints it as it
   // was given.
   if (layer > 31)
   {
      Con::warnf("k2dSceneObject::setLayer() - Invalid Layer '%d' (0-31).", (S32)layer);
      return;
   }
   mLayer = layer;
   // Layer and mask must change together, as queries can read the mask alone; layer 5 gives 0x20.
   mLayerMask = 1u << layer;
}

void k2dSceneObject::setGraphGroup(U32 group)
{
   if (group > 31)
   {
      Con::warnf("k2dSceneObject::setGroup() - Invalid Group '%d' (0-31).", (S32)group);
      return;
   }
   mGraphGroup = group;
   mGraphGroupMask = 1u << group;
}

void k2dSceneObject::setLifetime(F32 lifetime)
{
   // NaN fails this comparison too, so like zero and negative values it switches the lifetime off.
   if (lifetime > 0.0f)
   {
      mLifetime = lifetime;
      mLifetimeActive = true;
   }
   else
   {
      mLifetime = 0.0f;
      mLifetimeActive = false;
   }
}

void k2dSceneObject::updateLifetime(F32 elapsedTime)
{
   // setLifetime turns a result at or below zero into exactly 0, which the test below picks up:
   // 0.05 less 0.03 leaves 0.02, and a further 0.03 ends the object. An object with no active
   // lifetime stands at 0 and would be deleted at once, so callers must check getLifetimeActive
   // first.
   setLifetime(mLifetime - elapsedTime);
   if (mLifetime <= 0.0f)
   {
      setLifetime(0.0f);
      safeDelete();
   }
}

void k2dSceneObject::setMouseLocked(bool flag)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::errorf("k2dSceneObject::setMouseLocked - Object is not in a scenegraph!");
      return;
   }
   // The scene is told only when the state changes, so repeated calls with the same flag neither
   // add the object twice nor remove it twice.
   if (flag && !mMouseLocked)
      scene->addMouseLocked(this);
   else if (!flag && mMouseLocked)
      scene->removeMouseLocked(this);
   mMouseLocked = flag;
}

//------------------------------------------------------------------ timer

namespace
{
/// A script period in milliseconds as a whole count: saturating, negative and
/// NaN as 0, and never below 1 so a firing always lies in the future.
U32 timerPeriod(F32 periodMs)
{
   // Written as a negated comparison so that NaN, which fails every ordering test, also ends up as
   // 1.
   if (!(periodMs >= 1.0f))
      return 1;
   // As a float this limit rounds up to 2^32, and converting a value that large to U32 would be
   // undefined. Smaller values fit and lose their fraction: 16.7 becomes 16.
   if (periodMs >= 4294967295.0f)
      return 0xFFFFFFFFu;
   return (U32)periodMs;
}
} // namespace

void k2dSceneObject::setTimerOn(F32 periodMs)
{
   // Without this the earlier event would stay queued with its id lost, and two timers would run
   // side by side.
   setTimerOff();
   setTimerPeriod(timerPeriod(periodMs));
}

void k2dSceneObject::setTimerPeriod(U32 periodMs)
{
   // Comparing the time left with the period avoids a sum that could wrap round: with 100 ms left
   // on the clock, a period of 250 is due at LatestEventTime and one of 40 at now + 40.
   const U32 now = Sim::getCurrentTime();
   // Past the end of the clock the firing waits at its last time (the very
   // last value would mean "now" to the queue).
   const U32 due = (Sim::LatestEventTime - now < periodMs) ? Sim::LatestEventTime : now + periodMs;
   mPeriodicTimerID = Sim::postEvent(this, new k2dSceneObjectTimerEvent(periodMs), due);
}

void k2dSceneObject::setTimerOff()
{
   if (mPeriodicTimerID)
      Sim::cancelEvent(mPeriodicTimerID);
   mPeriodicTimerID = 0;
}

void k2dSceneObjectTimerEvent::process(SimObject* object)
{
   k2dSceneObject* sceneObject = static_cast<k2dSceneObject*>(object);
   // The next firing is queued before the script runs, so mPeriodicTimerID already names it and
   // "onTimer" can stop the timer or change its period. In the other order, a timer stopped by the
   // script would start again.
   sceneObject->setTimerPeriod(mPeriod);
   Con::executef(sceneObject, 1, "onTimer");
}

//------------------------------------------------------------------ destroy notifications

void k2dSceneObject::addDestroyNotification(k2dSceneObject* object)
{
   // Each object has one entry however many mounts it has here: two mounts give a count of 2, and
   // it takes two removals to drop the entry.
   for (tDestroyNotification& entry : mDestroyNotifyList)
      if (entry.mpSceneObject == object)
      {
         ++entry.mRefCount;
         return;
      }
   tDestroyNotification entry = {object, 1};
   mDestroyNotifyList.push_back(entry);
}

void k2dSceneObject::removeDestroyNotification(k2dSceneObject* object)
{
   for (U32 i = 0; i < mDestroyNotifyList.size(); ++i)
      if (mDestroyNotifyList[i].mpSceneObject == object)
      {
         if (mDestroyNotifyList[i].mRefCount > 0)
            --mDestroyNotifyList[i].mRefCount;
         if (mDestroyNotifyList[i].mRefCount == 0)
            mDestroyNotifyList.erase(i);
         // The erase has shifted the later entries, but an object has a single entry, so the
         // search ends here.
         return;
      }
}

void k2dSceneObject::processDestroyNotifications()
{
   // The callee may remove entries itself (a child dismounting), so the entry
   // told is removed by identity, if it is still listed.
   while (!mDestroyNotifyList.empty())
   {
      // A copy, because the callee may erase the entry or move the list's storage while it runs.
      const tDestroyNotification entry = mDestroyNotifyList.front();
      if (entry.mRefCount > 0)
         entry.mpSceneObject->onDestroyNotify(this);
      // The whole entry goes whatever its count. If it stood at 2 and the callee took off one, it
      // is still listed with 1 and is erased here, so the object is told once and the loop ends.
      for (U32 i = 0; i < mDestroyNotifyList.size(); ++i)
         if (mDestroyNotifyList[i].mpSceneObject == entry.mpSceneObject)
         {
            mDestroyNotifyList.erase(i);
            break;
         }
   }
}

//------------------------------------------------------------------ process list

void k2dSceneObject::processLinkBefore(k2dSceneObject* other)
{
   // The object must not be linked elsewhere, since its old links are overwritten without
   // repairing those neighbours. The other's previous link is read before it is replaced. Linking
   // before the list head puts the object last in the walk.
   mProcessNext = other;
   mProcessPrevious = other->mProcessPrevious;
   mProcessPrevious->mProcessNext = this;
   other->mProcessPrevious = this;
}

void k2dSceneObject::processLinkAfter(k2dSceneObject* other)
{
   // The mirror image of processLinkBefore, with the same precondition; linking after the list
   // head puts the object first.
   mProcessPrevious = other;
   mProcessNext = other->mProcessNext;
   mProcessNext->mProcessPrevious = this;
   other->mProcessNext = this;
}

void k2dSceneObject::processUnLink()
{
   mProcessPrevious->mProcessNext = mProcessNext;
   mProcessNext->mProcessPrevious = mProcessPrevious;
   // Pointing back at itself makes the object a ring of one again, so a second unlink changes
   // nothing and its former neighbours are no longer reachable from it.
   mProcessNext = mProcessPrevious = this;
   // Only the pointer to the parent is cleared; the parent's link point counts and notification
   // list are not touched here.
   mMountedTo = nullptr;
}

//------------------------------------------------------------------ owner interface

bool k2dSceneObject::onCustomCollisionDetection(F32, k2dPhysics::cCollisionStatus*)
{
   return false;
}

void k2dSceneObject::onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status)
{
   // The base has no response of its own and only marks the record as handled.
   status->mHandled = true;
}

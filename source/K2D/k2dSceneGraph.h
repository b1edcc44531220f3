#ifndef _KORVANE_K2DSCENEGRAPH_H_
#define _KORVANE_K2DSCENEGRAPH_H_

// The 2D scene: a set of scene objects that the engine ticks every 32 ms.
// Its objects also hang in an intrusive circular process list (joining
// order, mounted children right after their parents) that the three passes
// of a tick walk; deletes asked for in a tick are carried out at the start
// of the next one. It owns the spatial container, the scene-wide constant
// force, the per-tick debug counters and the scene's global tile map.

#include "K2D/physics/k2dContactSolver.h"
#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneGraphBase.h"
#include "K2D/k2dSceneObject.h"
#include "K2D/k2dTileMap.h"
#include "console/simSet.h"
#include "core/iTickable.h"

#include <unordered_set>
#include <vector>

class k2dBaseDatablock;
class k2dSceneObjectGroup;

class k2dSceneGraph : public SimSet, public ITickable, public k2dSceneGraphBase
{
   typedef SimSet Parent;

public:
   /// One pending deletion.
   struct tDeleteRequest
   {
      SimObjectId mObjectId;
      k2dSceneObject* mpSceneObject;   ///< filled while requests are carried out
      bool mSafeDelete;
      bool mUnderWay;   ///< a call is carrying it out (its script may be running)
   };

   typedef S32 (*RenderSortFunction)(const void* a, const void* b);

   //------------------------------------------------------------ data model
   bool mInitialised;
   U32 mProcessObjectCount;
   F32 mSceneTime;
   bool mScenePause;
   k2dVector mConstantForce;
   bool mConstantForceActive;
   bool mConstantForceGravitic;
   F32 mMinFPS, mMaxFPS;
   U32 mDebugMask;
   k2dSceneContainer mContainer;
   U32 mMaxBinRelocations, mMaxBinCollisions;
   k2dSceneObject* mProcessHead;
   U32 mSceneTick;
   SimObjectPtr<k2dTileMap> mGlobalTileMap;
   S32 mDrawOrderCounter;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;
   U32 mSerialiseID;
   bool mLoadingScene;
   SimObjectPtr<SimObject> mCurrentRenderWindow;
   SimSet mSceneWindows;
   SimSet mMouseLockedObjects;
   CDebugStats mDebugStats;
   bool mUseUpdateCallback;
   k2dBaseDatablock* mConfigDataBlock;
   Vector<tDeleteRequest> mDeleteRequests;
   Vector<k2dSceneObject*> mPickList;
   Vector<k2dSceneObject*> mPickLayerLists[32];
   Vector<k2dSceneObject*> mRenderLayerLists[32];
   RenderSortFunction mRenderSortFunction;
   S32 mLayerSortMode[32];
   U32 mLastSerialiseID;
   U32 mStreamHeaderID;

   k2dSceneGraph();
   ~k2dSceneGraph() override;

   DECLARE_CONOBJECT(k2dSceneGraph);
   static void initPersistFields();

   //------------------------------------------------------------ registration
   bool onAdd() override;
   void onRemove() override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   /// (Re)builds the container; a populated scene is cleared (and its
   /// objects deleted) first. A bin count outside 1..1024 or a bin size that
   /// is not finite and above 0 is refused with a warning.
   void initialise(F32 binSize, U32 binCount, bool useLayerSorting, bool lastInFrontSorting);
   void defaultInitialise() { initialise(16.0f, 32, true, true); }
   /// The bounds initialise accepts.
   static bool getBinsValid(F32 binSize, U32 binCount);
   /// Finishes a scene made by executing its script text: resolves mounts.
   void performPostInit();

   //------------------------------------------------------------ membership
   void addToScene(k2dSceneObject* object, bool callback) override;
   /// A scene object (with the callback) or a group; anything else is ignored.
   void addToScene(SimObject* object);
   /// The group and, recursively, its members.
   void addToScene(k2dSceneObjectGroup* group);
   void removeFromScene(k2dSceneObject* object) override;
   void removeFromScene(SimObject* object);
   void removeFromScene(k2dSceneObjectGroup* group);
   void clearScene(bool deleteObjects);
   /// A direct member of the graph's set, or of a group in it at any depth.
   bool findChildObject(SimObject* object);
   void addToProcessList(k2dSceneObject* object);
   void removeFromProcessList(k2dSceneObject* object);
   k2dSceneObject* getSceneObject(U32 index) const;
   U32 getSceneObjectList(Vector<k2dSceneObject*>& objects) override;
   U32 getProcessObjectCount() const { return mProcessObjectCount; }
   k2dTileMap* getGlobalTileMap() const { return mGlobalTileMap; }

   //------------------------------------------------------------ deletion
   void addDeleteRequest(k2dSceneObject* object) override;
   void processDeleteRequests(bool forceDelete);

   //------------------------------------------------------------ tick
   void processTick() override;
   void interpolateTick(F32 timeDelta) override;
   void advanceTime(F32) override {}
   F32 getSceneTime() const { return mSceneTime; }
   U32 getSceneTick() const { return mSceneTick; }
   void setScenePause(bool flag) { mScenePause = flag; }
   bool getScenePause() const { return mScenePause; }
   void calculateDebugStats();
   U32 getMaxBinRelocations() const { return mMaxBinRelocations; }
   U32 getMaxBinCollisions() const { return mMaxBinCollisions; }

   //------------------------------------------------------------ scene state
   void setConstantForce(const k2dVector& force, bool gravitic);
   bool getConstantForceActive() const { return mConstantForceActive; }
   void checkSceneObjectBins(k2dSceneObject* object);
   S32 getDrawOrderCounter() const { return mDrawOrderCounter; }
   bool getUseLayerSorting() const { return mUseLayerSorting; }
   bool getLastInFrontSorting() const { return mLastInFrontSorting; }
   void setLoadingScene(bool flag) { mLoadingScene = flag; }
   U32 getNextSerialiseID() override { return ++mSerialiseID; }

   //------------------------------------------------------------ scene files (k2dSceneFile.cpp)
   bool saveScene(const char* fileName);
   bool loadScene(const char* fileName);
   /// The "2DSG" stream: the graph's settings, then every object that is
   /// not a child as its class name and its object stream.
   virtual bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);
   virtual bool loadStream(Stream& stream, k2dSceneObject::tSerialiseList& objects);

   //------------------------------------------------------------ scene windows
   void attachSceneWindow(SimObject* window);
   void detachSceneWindow(SimObject* window);
   bool isSceneWindowAttached(SimObject* window) { return mSceneWindows.isMember(window); }
   void detachAllSceneWindows();
   SimSet& getMouseLockedObjects() { return mMouseLockedObjects; }

   //------------------------------------------------------------ the scene seam
   SimObject* getSceneObject() override { return this; }
   k2dSceneContainer* getSceneContainer() override { return mInitialised ? &mContainer : nullptr; }
   const k2dVector& getConstantForce() const override { return mConstantForce; }
   bool getGraviticConstantForce() const override { return mConstantForceGravitic; }
   void addMouseLocked(k2dSceneObject* object) override;
   void removeMouseLocked(k2dSceneObject* object) override;
   CDebugStats& getDebugStats() override { return mDebugStats; }
   k2dContactSolver* getContactSolver() override { return &mContactSolver; }

   /// Draw-order comparison of two scene-object pointers (lower keys first).
   static S32 drawOrderSort(const void* a, const void* b);

   //------------------------------------------------------------ drawing
   enum eDrawOrderCommand : S32
   {
      DRAWORDER_FRONT = 0,
      DRAWORDER_BACK = 1,
      DRAWORDER_FORWARD = 2,
      DRAWORDER_BACKWARD = 3,
      DRAWORDER_INVALID = 4
   };
   U32 getDebugMask() const override { return mDebugMask; }
   /// Draws the objects in the view, layer 31 (back) to layer 0 (front).
   void renderView(const RectF& view, U32 layerMask, U32 groupMask, CDebugStats& stats);
   /// Reorders an object among the objects of its layer.
   bool setLayerDrawOrder(k2dSceneObject* object, S32 command);
   /// Reorders an object across layers.
   bool setSceneDrawOrder(k2dSceneObject* object, S32 command);
   /// "FRONT", "BACK", "FORWARD", "BACKWARD" (any case), else DRAWORDER_INVALID.
   static S32 getDrawOrderCommand(const char* text);
   static S32 layeredRenderSort(const void* a, const void* b);
   static S32 layeredXSortPointSort(const void* a, const void* b);
   static S32 layeredYSortPointSort(const void* a, const void* b);
   static S32 layeredNegXSortPointSort(const void* a, const void* b);
   static S32 layeredNegYSortPointSort(const void* a, const void* b);
   //------------------------------------------------------------ picking
   /// Picks fill mPickList, front-most layer first; each returns its length.
   U32 pickPoint(const k2dVector& point, U32 groupMask, U32 layerMask, bool showInvisible,
                 const k2dSceneObject* excluded, bool boundingBox);
   U32 pickLine(const k2dVector& start, const k2dVector& end, U32 groupMask, U32 layerMask, bool showInvisible,
                const k2dSceneObject* excluded);
   U32 pickRect(const k2dVector& cornerA, const k2dVector& cornerB, U32 groupMask, U32 layerMask,
                bool showInvisible, const k2dSceneObject* excluded, bool boundingBox);
   U32 pickRadius(const k2dVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                  const k2dSceneObject* excluded);
   void clearPickList();
   const Vector<k2dSceneObject*>& getPickList() const { return mPickList; }
   /// Descending draw-order keys (front-most first).
   static S32 layeredPickListSort(const void* a, const void* b);

   SimObject* getCurrentRenderWindow() const { return mCurrentRenderWindow; }
   void setCurrentRenderWindow(SimObject* window) { mCurrentRenderWindow = window; }

private:
   enum ePass
   {
      PassPreIntegrate,
      PassForces,
      PassIntegrate,
      PassPostIntegrate
   };
   /// Runs one integration pass over a snapshot of the process list.
   void runPass(ePass pass, F32 elapsedTime);
   /// Solves and reports the contacts of the tick's bodies.
   void solveContacts(F32 elapsedTime);
   /// Calls one pass on one object with its destruction held; an object a
   /// script deleted meanwhile is destroyed when the call returns.
   void processObject(k2dSceneObject* object, ePass pass, F32 elapsedTime);
   bool isEligible(const k2dSceneObject* object) const;
   /// Runs the three passes once at time 0 on a joining object; false when
   /// the object went or left meanwhile.
   bool zeroTimePass(k2dSceneObject* object);
   /// Deletes a requested object after its script heard "onSafeDelete".
   void carryOutDeleteRequest(const tDeleteRequest& request);
   /// renderView's work, inside its hold on the scene.
   void renderObjects(const RectF& view, U32 layerMask, U32 groupMask, CDebugStats& stats);

   /// Holds the scene's own destruction while it runs scripts (holds nest);
   /// false from the release when the scene went (or is going).
   void holdScene();
   bool releaseScene();

   /// loadStream's work; `changed` tells whether the scene was touched
   /// (a refusal before that leaves the scene as it was).
   bool readSceneStream(Stream& stream, k2dSceneObject::tSerialiseList& objects, bool& changed);

   Vector<k2dSceneObject*> mPassSnapshot;
   U32 mSceneHolds;
   /// Objects that left the scene while a pass was running (skipped by it).
   std::unordered_set<k2dSceneObject*> mLeftDuringPass;
   /// The contacts of the bodies that touch, solved between the forces and
   /// the integration pass.
   k2dContactSolver mContactSolver;
   /// The objects the contact solver looks at, in process order.
   Vector<k2dSceneObject*> mSolverObjects;
   U32 mPassDepth;
   /// The groups among the set's members as findChildObject last listed
   /// them, so a join need not look at every member; listed again once a
   /// group may have joined the set (one that left fails isMember).
   std::vector<SimObjectPtr<k2dSceneObjectGroup>> mMemberGroups;
   bool mMemberGroupsStale;
};

extern const EnumTable drawOrderSortTable;

#endif

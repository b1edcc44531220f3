/*
 * Implements the scene graph interface over plain vectors of object pointers. Adding an object
 * links it to the scene and refreshes its spatial state; removing it takes it out of the
 * container, the object list and the pending deletions. A delete request only marks and queues the
 * object, and the deletion waits until processDeleteRequests() is called. The bin counters only
 * grow here, so compare them with an earlier reading.
 */
#ifndef _KORVANE_TESTS_K2DTESTSCENE_H_
#define _KORVANE_TESTS_K2DTESTSCENE_H_

// A small scene for scene-object tests and benchmarks: it keeps its objects
// in joining order, queues delete requests until asked to carry them out,
// and counts what the container reports.

#include <algorithm>
#include <vector>

#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneGraphBase.h"
#include "K2D/k2dSceneObject.h"
#include "console/console.h"

class k2dTestScene : public SimObject, public k2dSceneGraphBase
{
public:
   std::vector<k2dSceneObject*> mObjects;
   std::vector<k2dSceneObject*> mDeleteRequests;
   std::vector<k2dSceneObject*> mMouseLocked;
   k2dVector mConstantForce;
   bool mGravitic = false;
   // The first id handed out is 3, because getNextSerialiseID() increments before it returns.
   U32 mSerialiseID = 2;
   U32 mBinRelocations = 0;
   U32 mBinCollisions = 0;
   CDebugStats mDebugStats;
   k2dSceneContainer mContainer;

   k2dTestScene() { mContainer.initialise(this, 16.0f, 32); }

   ~k2dTestScene() override { clearObjects(); }

   void onRemove() override
   {
      clearObjects();
      SimObject::onRemove();
   }

   void clearObjects()
   {
      // Each removal erases the object from the list, which ends the loop. The last entry is read
      // afresh every time, so the list may also change during a removal.
      while (!mObjects.empty())
         removeFromScene(mObjects.back());
   }

   SimObject* getSceneObject() override { return this; }
   U32 getNextSerialiseID() override { return ++mSerialiseID; }

   void addToScene(k2dSceneObject* object, bool callback) override
   {
      if (std::find(mObjects.begin(), mObjects.end(), object) != mObjects.end())
         return;
      mObjects.push_back(object);
      object->setSceneGraph(this);
      // Marked dirty so that the update below does its work even if the object's position and size
      // have not changed. The scene is linked first, so the update can reach it.
      object->getParentPhysics().setSpatialsDirty(true);
      object->updateSpatialConfig(true);
      object->onAddToScene();
      if (callback)
         Con::executef(object, 2, "onAddToScene", getIdString());
   }

   void removeFromScene(k2dSceneObject* object) override
   {
      auto it = std::find(mObjects.begin(), mObjects.end(), object);
      if (it == mObjects.end())
         return;
      // The notifications go out while the object is still linked to the scene and listed in it.
      object->processDestroyNotifications();
      if (object->mBinReferenceChain)
         mContainer.removeSceneObject(object);
      mObjects.erase(it);
      mDeleteRequests.erase(std::remove(mDeleteRequests.begin(), mDeleteRequests.end(), object),
                            mDeleteRequests.end());
      object->setSceneGraph(nullptr);
   }

   void addDeleteRequest(k2dSceneObject* object) override
   {
      if (object->mDeleteRequested)
         return;
      object->mDeleteRequested = true;
      mDeleteRequests.push_back(object);
   }

   /// Deletes every object whose deletion was requested.
   void processDeleteRequests()
   {
      std::vector<k2dSceneObject*> requests;
      // Emptying the member first keeps the loop valid when a deletion changes the queue; requests
      // made meanwhile wait for the next call.
      requests.swap(mDeleteRequests);
      for (k2dSceneObject* object : requests)
         object->deleteObject();
   }

   k2dSceneContainer* getSceneContainer() override { return &mContainer; }
   const k2dVector& getConstantForce() const override { return mConstantForce; }
   bool getGraviticConstantForce() const override { return mGravitic; }
   void addMouseLocked(k2dSceneObject* object) override { mMouseLocked.push_back(object); }
   void removeMouseLocked(k2dSceneObject* object) override
   {
      mMouseLocked.erase(std::remove(mMouseLocked.begin(), mMouseLocked.end(), object), mMouseLocked.end());
   }
   CDebugStats& getDebugStats() override { return mDebugStats; }
   U32 getSceneObjectList(Vector<k2dSceneObject*>& objects) override
   {
      // Appends without clearing the caller's list, and the result counts this scene's objects,
      // not the list's length.
      for (k2dSceneObject* object : mObjects)
         objects.push_back(object);
      return (U32)mObjects.size();
   }
   void countBinRelocation() override { ++mBinRelocations; }
   void countBinCollisions(U32 count) override { mBinCollisions += count; }
};

#endif

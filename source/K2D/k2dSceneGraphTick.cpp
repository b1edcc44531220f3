// Scene graphs: delete requests, the tick with its three passes, and
// interpolation between ticks.
//
// Scripts run inside the passes (update, world-limit and collision
// callbacks) and may delete any object, the scene included. Each pass walks
// a snapshot of the process list, skips what left the scene meanwhile, and
// holds the destruction of the object it is calling until that call returns.

#include "K2D/k2dSceneGraph.h"

#include "console/console.h"
#include "console/simBase.h"

//------------------------------------------------------------------ delete requests

void k2dSceneGraph::addDeleteRequest(k2dSceneObject* object)
{
   if (!object || object->mDeleteRequested)
      return;
   tDeleteRequest request = {object->getId(), nullptr, false, false};
   mDeleteRequests.push_back(request);
   object->mDeleteRequested = true;
}

void k2dSceneGraph::processDeleteRequests(bool forceDelete)
{
   U32 safeCount = 0;
   for (U32 i = 0; i < mDeleteRequests.size();)
   {
      tDeleteRequest& request = mDeleteRequests[i];
      k2dSceneObject* object = dynamic_cast<k2dSceneObject*>(Sim::findObject(request.mObjectId));
      if (!object)
      {
         request = mDeleteRequests.last();
         mDeleteRequests.pop_back();
         continue;
      }
      request.mpSceneObject = object;
      // A request an outer call is carrying out (its script is running now)
      // is that call's to finish: each is carried out once.
      request.mSafeDelete = !request.mUnderWay && (forceDelete || object->mDeleteReady);
      if (request.mSafeDelete)
         ++safeCount;
      ++i;
   }
   if (safeCount == 0)
      return;

   // The safe requests in the order they are carried out. They stay queued
   // (dropped at the next call, when their ids no longer resolve); unsafe
   // ones are looked at again at the next tick.
   Vector<tDeleteRequest> work;
   if (safeCount == mDeleteRequests.size())
      work = mDeleteRequests;
   else
   {
      Vector<tDeleteRequest> walk = mDeleteRequests;
      for (U32 i = 0; i < walk.size();)
      {
         if (!walk[i].mSafeDelete)
         {
            ++i;
            continue;
         }
         work.push_back(walk[i]);
         walk[i] = walk.last();
         walk.pop_back();
      }
   }
   for (tDeleteRequest& request : mDeleteRequests)
      request.mUnderWay = request.mUnderWay || request.mSafeDelete;

   // A script may delete the scene: the requests stop there (its removal
   // deletes what it held).
   SimObjectPin scene(this);
   const bool registered = SimObject::isAlive(this);
   for (const tDeleteRequest& request : work)
   {
      if (registered && !SimObject::isAlive(this))
         return;
      carryOutDeleteRequest(request);
   }
}

void k2dSceneGraph::carryOutDeleteRequest(const tDeleteRequest& request)
{
   // A script ("onSafeDelete" of an earlier request, say) may have deleted
   // the object already: only what still exists is told and deleted.
   if (!Sim::findObject(request.mObjectId))
      return;
   char id[16];
   dSprintf(id, sizeof(id), "%d", (S32)request.mObjectId);
   Con::executef(this, 2, "onSafeDelete", id);
   if (SimObject* object = Sim::findObject(request.mObjectId))
      object->deleteObject();
}

//------------------------------------------------------------------ tick

bool k2dSceneGraph::isEligible(const k2dSceneObject* object) const
{
   if (!object->mIntegrated)
      return true;
   if (object->mDeleteRequested)
      return !object->mDeleteReady;
   const k2dSceneObject* parent = object->mMountedTo;
   const bool ownedMount = parent && object->mMountOwned;
   if (!object->isEnabled() && !(ownedMount && parent->isEnabled()))
      return false;
   if (object->mPaused && !(ownedMount && !parent->mPaused))
      return false;
   return true;
}

void k2dSceneGraph::processObject(k2dSceneObject* object, ePass pass, F32 elapsedTime)
{
   object->holdSceneDeletion();
   switch (pass)
   {
   case PassPreIntegrate:
      object->preIntegrate(mSceneTime, elapsedTime);
      break;
   case PassForces:
      object->applyTickForces(elapsedTime);
      break;
   case PassIntegrate:
      object->integrateObject(mSceneTime, elapsedTime);
      break;
   case PassPostIntegrate:
      object->postIntegrate(mSceneTime, elapsedTime);
      break;
   }
   object->releaseSceneDeletion();
}

void k2dSceneGraph::runPass(ePass pass, F32 elapsedTime)
{
   // Passes do not nest, but a snapshot of our own keeps each walk whole.
   Vector<k2dSceneObject*> snapshot;
   snapshot.swap(mPassSnapshot);
   snapshot.clear();
   getSceneObjectList(snapshot);

   ++mPassDepth;
   for (k2dSceneObject* object : snapshot)
   {
      // The scene itself was deleted by a script: it stops here.
      if (!isAlive(this))
         break;
      if (!mLeftDuringPass.empty() && mLeftDuringPass.count(object))
         continue;
      if (isEligible(object))
         processObject(object, pass, elapsedTime);
   }
   if (--mPassDepth == 0)
      mLeftDuringPass.clear();
   snapshot.swap(mPassSnapshot);
}

bool k2dSceneGraph::zeroTimePass(k2dSceneObject* object)
{
   // The joining code keeps the object's memory; a script run by a pass may
   // still delete the object or move it elsewhere, which ends the passes.
   const bool registered = SimObject::isAlive(object);
   auto present = [&]() {
      return (!registered || SimObject::isAlive(object)) && object->getSceneGraph() == this;
   };
   ++mPassDepth;
   object->preIntegrate(mSceneTime, 0.0f);
   bool here = present();
   if (here)
   {
      object->applyTickForces(0.0f);
      object->integrateObject(mSceneTime, 0.0f);
   }
   here = here && present();
   if (here)
      object->postIntegrate(mSceneTime, 0.0f);
   here = here && present();
   if (--mPassDepth == 0)
      mLeftDuringPass.clear();
   return here;
}

void k2dSceneGraph::solveContacts(F32 elapsedTime)
{
   Vector<k2dSceneObject*>& objects = mSolverObjects;
   objects.clear();
   getSceneObjectList(objects);
   U32 kept = 0;
   for (U32 i = 0; i < objects.size(); ++i)
      if (isEligible(objects[i]))
         objects[kept++] = objects[i];
   objects.setSize(kept);
   mContactSolver.solve(elapsedTime, *this, objects);
}

void k2dSceneGraph::processTick()
{
   // Before registration (and after removal) there is nothing to tick.
   if (!isProperlyAdded() || !mProcessHead)
      return;

   holdScene();
   processDeleteRequests(false);
   mDebugStats.reset();

   if (!mScenePause && isAlive(this))
   {
      const F32 tick = ITickable::smTickSec;
      mSceneTime += tick;
      if (mProcessObjectCount > 0)
      {
         ++mSceneTick;
         runPass(PassPreIntegrate, tick);
         // A sleeping island that a script changed since the last tick
         // wakes before the forces.
         mContactSolver.wakeChanged();
         // Every body takes the tick's forces before any of them moves: a
         // body that sweeps into a neighbour meets it as it moves this tick,
         // whatever the order in which the two are processed (a stack pulled
         // off its floor falls as one).
         runPass(PassForces, tick);
         // The contacts of the bodies that touch are solved together and
         // reported, then every body moves, sweeping for what it does not
         // touch yet; then the position pass and sleep. An object that
         // leaves the scene meanwhile is passed over.
         ++mPassDepth;
         solveContacts(tick);
         if (isAlive(this))
            runPass(PassIntegrate, tick);
         if (isAlive(this))
            mContactSolver.finish();
         if (--mPassDepth == 0)
            mLeftDuringPass.clear();
         runPass(PassPostIntegrate, tick);
      }

      const CDebugStats& stats = mDebugStats;
      mDebugStats.objectsHitPercCollisions =
         stats.objectsPotentialCollisions == 0
            ? 100.0f
            : (F32)stats.objectsActualCollisions * (100.0f / (F32)stats.objectsPotentialCollisions);
      calculateDebugStats();
      if (mUseUpdateCallback && isAlive(this))
         Con::executef(this, 1, "onUpdateSceneTick");
   }

   releaseScene();
}

void k2dSceneGraph::holdScene()
{
   if (mSceneHolds++ == 0)
      pin();
}

bool k2dSceneGraph::releaseScene()
{
   if (--mSceneHolds > 0)
      return isAlive(this);
   const bool exists = isAlive(this);
   // Outside every call scope the last pin of a deleted scene destroys it.
   unpin();
   return exists;
}

void k2dSceneGraph::calculateDebugStats()
{
   if (mDebugStats.objectBinRelocations > mMaxBinRelocations)
      mMaxBinRelocations = mDebugStats.objectBinRelocations;
   if (mDebugStats.objectBinCollisions > mMaxBinCollisions)
      mMaxBinCollisions = mDebugStats.objectBinCollisions;
}

void k2dSceneGraph::interpolateTick(F32 timeDelta)
{
   if (!isProperlyAdded() || !mProcessHead || mScenePause)
      return;
   // Interpolation runs no script: the list is walked as it is.
   for (k2dSceneObject* object = mProcessHead->mProcessNext; object != mProcessHead; object = object->mProcessNext)
      if (object->isEnabled() && !object->mPaused && !object->mDeleteRequested)
         object->interpolateTick(timeDelta);
}

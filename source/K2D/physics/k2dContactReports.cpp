// The contact solver's reports: once the velocities are solved, every
// contact of the tick (a sleeping island's too) is reported once to each
// party, in the process order of its source, then of its destination, with
// the one contact point at the middle of the manifold's and the normal from
// the destination toward the source. A STICKY, KILL or CUSTOM party takes its
// response here.
//
// Callbacks run scripts that may delete or move any object: the objects of
// the contacts that run scripts are held until every report is done, and a
// contact whose party left the scene meanwhile is passed over.

#include "K2D/physics/k2dContactSolver.h"
#include "K2D/physics/k2dContactRules.h"

#include "K2D/k2dSceneObject.h"
#include "console/console.h"

#include <algorithm>
#include <initializer_list>

namespace
{
/// Whether reporting the contact may run a script or change an object: a
/// callback, a response of its own, or a history kept.
bool actsOn(const k2dSceneObject& object, const k2dPhysics& body, bool solves)
{
   if (object.mCollisionCallback || body.getCollisionHistoryActive())
      return true;
   if (!solves)
      return false;
   const k2dPhysics::eCollisionResponse mode = body.getCollisionResponseMode();
   return mode == k2dPhysics::STICKY || mode == k2dPhysics::KILL || mode == k2dPhysics::CUSTOM_RESPONSE;
}

bool present(const k2dSceneObject* object, const k2dSceneGraphBase* scene)
{
   return !object->isDeleted() && object->getSceneGraph() == scene;
}
} // namespace

void k2dContactSolver::report()
{
   k2dSceneGraphBase::CDebugStats& stats = mScene->getDebugStats();
   // The contacts whose report does more than count, awake and asleep.
   mReports.clear();
   mReportCopies.clear();
   for (const SleepingIsland& island : mSleeping)
   {
      if (island.awake)
         continue;
      for (const Contact& c : island.contacts)
      {
         if (!c.pressed)
            continue;
         stats.objectContacts += 1;
         if (actsOn(*c.objectA, *c.bodyA, c.solveA) || (c.ownB && actsOn(*c.objectB, *c.bodyB, c.solveB)) ||
             (!c.ownB && c.objectB->mCollisionCallback))
            mReportCopies.push_back(c);
      }
   }
   for (Contact& c : mContacts)
   {
      // A contact joined into another across a seam is reported with it.
      if (c.dead && c.joinedInto != NoSlot && !mContacts[c.joinedInto].dead)
         c.pressed = mContacts[c.joinedInto].pressed;
      else if (c.dead)
         continue;
      if (!c.pressed)
         continue;
      stats.objectContacts += 1;
      if (c.solveA || c.solveB)
         ++stats.objectsActualCollisions;
      c.reported = 1;
      if (actsOn(*c.objectA, *c.bodyA, c.solveA) || (c.ownB && actsOn(*c.objectB, *c.bodyB, c.solveB)) ||
          (!c.ownB && c.objectB->mCollisionCallback))
         mReports.push_back(&c);
   }
   // A sleeping island's contacts are reported for this tick even if
   // something wakes the island before its bodies take their steps.
   for (Contact& c : mReportCopies)
   {
      mReports.push_back(&c);
      mSweepReports.emplace(keyOf(*c.bodyA, *c.bodyB), nullptr);
      mSweepReports.emplace(keyOf(*c.bodyB, *c.bodyA), nullptr);
   }
   if (mReports.empty())
      return;
   std::stable_sort(mReports.begin(), mReports.end(), [](const Contact* x, const Contact* y) {
      return x->orderA != y->orderA ? x->orderA < y->orderA : x->orderB < y->orderB;
   });
   // Every object a report may touch stays in memory until all are done.
   mHeldObjects.clear();
   for (const Contact* c : mReports)
      for (k2dSceneObject* object : {c->objectA, c->objectB})
      {
         object->holdSceneDeletion();
         mHeldObjects.push_back(object);
      }
   for (Contact* c : mReports)
   {
      if ((c->dead && c->joinedInto == NoSlot) || !present(c->objectA, mScene) || !present(c->objectB, mScene) || c->objectA->mDeleteRequested ||
          c->objectB->mDeleteRequested)
         continue;
      reportContact(*c);
   }
   for (k2dSceneObject* object : mHeldObjects)
      object->releaseSceneDeletion();
   mHeldObjects.clear();
   mReports.clear();
}

void k2dContactSolver::reportContact(Contact& c)
{
   k2dPhysics::cCollisionStatus status;
   status.mCollided = true;
   status.mHandled = true;
   status.mSrcSolve = c.solveA;
   status.mDstSolve = c.solveB;
   status.mSrcObject = c.objectA;
   status.mDstObject = c.objectB;
   status.mSrcPhysics = c.bodyA;
   status.mDstPhysics = c.bodyB;
   status.mCollisionNormal = c.normal;
   status.mFullTimeStep = mElapsed;
   status.mContactCount = 1;
   k2dVector onA(0.0f, 0.0f), onB(0.0f, 0.0f);
   for (U32 i = 0; i < c.count; ++i)
   {
      onA += c.points[i].onA;
      onB += c.points[i].onB;
   }
   status.mSrcContacts[0] = onA * (1.0f / (F32)c.count);
   status.mDstContacts[0] = onB * (1.0f / (F32)c.count);

   k2dPhysics& source = *c.bodyA;
   const bool physical = (c.solveA || c.solveB) && !c.objectA->mIsTrigger && !c.objectB->mIsTrigger;
   if (source.getCollisionHistoryActive())
   {
      const bool solvedOnly = Con::getBoolVariable("$pref::K2D::contactHistorySolvedOnly", true);
      if (!solvedOnly || physical)
         source.addCollisionHistory(status);
   }
   // The responses that act when the contact is reported; a KILL or CUSTOM
   // one may delete either party.
   if (physical)
   {
      auto respond = [&](bool partyA) {
         const k2dPhysics::eCollisionResponse mode = (partyA ? *c.bodyA : *c.bodyB).getCollisionResponseMode();
         // The solve answered the others.
         if (mode == k2dPhysics::STICKY || mode == k2dPhysics::KILL || mode == k2dPhysics::CUSTOM_RESPONSE)
            k2dRunResponse(mode, partyA, !partyA, status);
      };
      if (c.solveA && c.bodyA == &c.objectA->getParentPhysics())
         respond(true);
      if (!present(c.objectA, mScene) || !present(c.objectB, mScene))
         return;
      if (c.solveB && c.ownB)
         respond(false);
      if (!present(c.objectA, mScene) || !present(c.objectB, mScene))
         return;
   }
   c.objectA->reportCollisionCallbacks(status);
}

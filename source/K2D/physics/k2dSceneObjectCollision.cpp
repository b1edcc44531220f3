// Scene objects: collision switches, the checked shape and material
// setters, the responses and script callbacks of collisions, pushes out of
// overlaps, and the casts. The stepping loop that finds the collisions is
// in k2dSceneObjectStepping.cpp.
//
// Collision callbacks run scripts that may delete either party of a record
// (or any other object). Both parties are watched across every callback:
// once one of them is gone, nothing more of that record is done.

#include "K2D/physics/k2dSceneObjectStepping.h"

#include "K2D/physics/k2dCollisionMaterialDatablock.h"
#include "K2D/physics/k2dCollisionShapes.h"
#include "K2D/physics/k2dContactRules.h"
#include "console/console.h"

#include <utility>
#include <vector>

using namespace k2dStepping;

//------------------------------------------------------------------ switches

void k2dSceneObject::setCollisionActive(bool send, bool receive)
{
   if (send && !mCollisionSendAllowed)
   {
      Con::warnf("k2dSceneObject::setCollisionActive() - Send collision not allowed for this object! (%d).",
                 (S32)getId());
      send = false;
   }
   if (receive && !mCollisionReceiveAllowed)
   {
      Con::warnf("k2dSceneObject::setCollisionActive() - Receive collision not allowed for this object! (%d).",
                 (S32)getId());
      receive = false;
   }
   mCollisionActiveSend = send;
   mCollisionActiveReceive = receive;
}

void k2dSceneObject::setCollisionActiveSend(bool flag)
{
   setCollisionActive(flag, mCollisionActiveReceive);
}

void k2dSceneObject::setCollisionActiveReceive(bool flag)
{
   setCollisionActive(mCollisionActiveSend, flag);
}

void k2dSceneObject::setCollisionAgainst(const k2dSceneObject* other, bool clearMasks)
{
   if (!other)
      return;
   if (clearMasks)
   {
      mCollisionGroups = other->mGraphGroupMask;
      mCollisionLayers = other->mLayerMask;
   }
   else
   {
      mCollisionGroups |= other->mGraphGroupMask;
      mCollisionLayers |= other->mLayerMask;
   }
}

//------------------------------------------------------------------ shape and material

void k2dSceneObject::setCollisionPolyPrimitive(U32 edges)
{
   const U32 maximum = 64;
   if (edges == 0)
   {
      Con::warnf("k2dSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", (S32)edges);
      return;
   }
   if (edges > maximum)
   {
      Con::warnf("k2dSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  "
                 "Maximum is %d!",
                 (S32)edges, (S32)maximum);
      return;
   }
   mPhysics.setCollisionPolyPrimitive(edges);
}

void k2dSceneObject::setCollisionPolyCustom(U32 count, const k2dVector* points)
{
   for (U32 i = 0; i < count; ++i)
      if (!(points[i].x >= -1.0f && points[i].x <= 1.0f && points[i].y >= -1.0f && points[i].y <= 1.0f))
      {
         Con::warnf("k2dSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    points[i].x, points[i].y);
         return;
      }
   mPhysics.setCollisionPolyCustom(count, points);
}

const char* k2dSceneObject::getCollisionPoly()
{
   // The polygon as it collides: in the object's units, scaled and flipped.
   const Vector<k2dVector>& poly = mPhysics.getCollisionPolyLocal();
   const U32 size = 18 * poly.size() + 1;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = '\0';
   U32 length = 0;
   for (const k2dVector& vertex : poly)
   {
      char text[64];
      const U32 written = (U32)dSprintf(text, sizeof(text), "%0.5f %0.5f ", vertex.x, vertex.y);
      if (length + written > size - 1)
      {
         Con::warnf("k2dSceneObject::getCollisionPoly() - Error writing to buffer!");
         break;
      }
      dStrcpy(buffer + length, text);
      length += written;
   }
   return buffer;
}

void k2dSceneObject::setCollisionPolyScale(const k2dVector& scale)
{
   // Not-a-number is refused with the values out of range.
   if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
   {
      Con::warnf("k2dSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '%f,%f'.",
                 scale.x, scale.y);
      return;
   }
   if (scale.x > 1.0f || scale.y > 1.0f)
   {
      Con::warnf("k2dSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 scale.x, scale.y);
      return;
   }
   mPhysics.setCollisionPolyScale(scale);
}

void k2dSceneObject::setCollisionCircleScale(F32 scale)
{
   // Not-a-number and infinity are refused with the values out of range.
   if (!(scale > 0.0f) || !std::isfinite(scale))
   {
      Con::warnf("k2dSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.",
                 scale);
      return;
   }
   mPhysics.setCollisionCircleScale(scale);
}

void k2dSceneObject::setCollisionMaterial(const char* name)
{
   if (!name || !name[0])
      return;
   k2dCollisionMaterialDatablock* material =
      dynamic_cast<k2dCollisionMaterialDatablock*>(Sim::findObject(name));
   if (!k2dCheckDatablock(material))
   {
      Con::warnf("k2dSceneObject::setCollisionMaterial() - Invalid k2dCollisionMaterialDatablock datablock (%s)",
                 name);
      return;
   }
   setDynamicFriction(material->mFriction);
   setRestitution(material->mRestitution);
   mPhysics.setAutoMassInertia(material->mAutoMassInertia);
   setMass(material->mMass);
   setInertialMoment(material->mInertialMoment);
   setDensity(material->mDensity);
   setForceScale(material->mForceScale);
   setDamping(material->mDamping);
   mPhysics.setImmovable(material->mImmovable);
}

//------------------------------------------------------------------ responses and reports

namespace
{
/// The first two steps of handling a record: its contacts counted, and the
/// record kept in the source's history when every record is kept there.
void countContacts(k2dPhysics::cCollisionStatus& status, k2dSceneGraphBase::CDebugStats& stats)
{
   stats.objectContacts += status.mContactCount;
   k2dPhysics* sourceBody = status.mSrcPhysics;
   if (sourceBody->getCollisionHistoryActive() && status.mCollided &&
       !Con::getBoolVariable("$pref::K2D::contactHistorySolvedOnly", true))
      sourceBody->addCollisionHistory(status);
}
} // namespace

void k2dSceneObject::processCollisionStatus(k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   k2dSceneObject* source = ownerOf(status.mSrcObject);
   k2dSceneObject* destination = ownerOf(status.mDstObject);
   countContacts(status, stats);
   // A contact its stepping loop meets again after it was reported this
   // tick goes on (a body pressed onto another round after round, or
   // pushed out of it bit by bit): it is answered each time but reported
   // once. An impact after the loop met only bodies that cannot move in
   // between, each at an impact of its own, is a new one and is reported
   // (a ball between close walls). A
   // contact the solver or another body's sweeps reported this tick is not
   // reported again (two bodies made inside each other each sweep out).
   const bool atStart = status.mOverlapped || status.mCollisionTimeReal == 0.0f;
   k2dSteppingLoop* stepping = k2dSteppingLoop::of(source);
   k2dSceneGraphBase* scene = source->getSceneGraph();
   k2dContactSolver* solver = scene ? scene->getContactSolver() : nullptr;
   const bool anew = stepping && stepping->metAnew(status.mDstPhysics, destination->getId());
   const bool seen = stepping && stepping->reportedBefore(status.mDstPhysics, destination->getId());
   const bool reported = (seen && (atStart || !anew)) ||
                         (solver && solver->reported(*status.mSrcPhysics, *status.mDstPhysics, status.mSrcPhysics));
   if (solver && !reported)
      solver->noteReported(*status.mSrcPhysics, *status.mDstPhysics);

   if ((status.mSrcSolve || status.mDstSolve) && !source->mIsTrigger && !destination->mIsTrigger)
   {
      // A sleeping body struck wakes, with what it lies on, before it is
      // answered.
      if (solver)
      {
         solver->wake(*status.mSrcPhysics);
         solver->wake(*status.mDstPhysics);
      }
      // A KILL response may delete either party.
      const k2dWatch sourceWatch(source), destinationWatch(destination);
      ++stats.objectsActualCollisions;
      k2dPhysics::solveCollision(status);
      if (sourceWatch.gone() || destinationWatch.gone())
         return;
      if (status.mSrcSolve)
         noteConstantForceImpact(*source, status);
   }
   if (reported)
      return;
   // A body that moves, or one met at the start of a round (pushed out of
   // it), joins the impacts around it into one.
   if (stepping)
      stepping->noteReport(status.mDstPhysics, destination->getId(),
                           atStart || (!status.mDstPhysics->getImmovable() &&
                                       mFabs(status.mDstPhysics->getMass()) >= 0.0001f));
   reportCollisionCallbacks(status);
}

void k2dSceneObject::reportCollisionStatus(k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   if (k2dSteppingLoop* stepping = k2dSteppingLoop::of(this))
      if (stepping->reportedBefore(status.mDstPhysics, ownerOf(status.mDstObject)->getId()))
         return;
   countContacts(status, stats);
   reportCollisionCallbacks(status);
}

void k2dSceneObject::reportCollisionCallbacks(const k2dPhysics::cCollisionStatus& status)
{
   k2dSceneObject* source = ownerOf(status.mSrcObject);
   k2dSceneObject* destination = ownerOf(status.mDstObject);
   // A script may delete either party from here on.
   const k2dWatch sourceWatch(source), destinationWatch(destination);
   auto bothPresent = [&]() { return !sourceWatch.gone() && !destinationWatch.gone(); };
   if (source->mCollisionCallback)
   {
      source->onScriptCollision(status);
      if (!bothPresent())
         return;
   }
   if (destination->mCollisionCallback && Con::getBoolVariable("$pref::K2D::dualCollisionCallbacks", true))
   {
      k2dPhysics::cCollisionStatus reversed;
      k2dPhysics::reverseCollisionStatus(status, reversed);
      destination->onScriptCollision(reversed);
      if (!bothPresent())
         return;
   }
   source->onCollision(status);
   if (!bothPresent())
      return;
   destination->onCollision(status);
}

void k2dSceneObject::processAllCollisionStatus(Vector<k2dPhysics::cCollisionStatus>& statusList, CDebugStats& stats)
{
   reportInTimeOrder(this, statusList, [&](k2dPhysics::cCollisionStatus& status) {
      status.mSrcSolve = false;
      status.mDstSolve = destinationSolves(status);
      processCollisionStatus(status, stats);
   });
}

void k2dSceneObject::onScriptCollision(const k2dPhysics::cCollisionStatus& status)
{
   char owner[64], srcName[64], dstName[64], time[64], normal[64], contactCount[64], contacts[64];
   const SimObject* destinationOwner = status.mDstPhysics ? status.mDstPhysics->getOwner() : nullptr;
   dSprintf(owner, sizeof(owner), "%d", destinationOwner ? (S32)destinationOwner->getId() : 0);
   const char* sourceBodyName = status.mSrcPhysics ? status.mSrcPhysics->getName() : nullptr;
   const char* destinationBodyName = status.mDstPhysics ? status.mDstPhysics->getName() : nullptr;
   dSprintf(srcName, sizeof(srcName), "%s", sourceBodyName ? sourceBodyName : "");
   dSprintf(dstName, sizeof(dstName), "%s", destinationBodyName ? destinationBodyName : "");
   dSprintf(time, sizeof(time), "%f", status.mCollisionTimeReal);
   dSprintf(normal, sizeof(normal), "%f %f", status.mCollisionNormal.x, status.mCollisionNormal.y);
   dSprintf(contactCount, sizeof(contactCount), "%d", (S32)status.mContactCount);
   if (status.mContactCount == 1)
      dSprintf(contacts, sizeof(contacts), "%f %f", status.mSrcContacts[0].x, status.mSrcContacts[0].y);
   else if (status.mContactCount >= 2)
      dSprintf(contacts, sizeof(contacts), "%f %f %f %f", status.mSrcContacts[0].x, status.mSrcContacts[0].y,
               status.mSrcContacts[1].x, status.mSrcContacts[1].y);
   else
      contacts[0] = '\0';
   Con::executef(this, 8, "onCollision", owner, srcName, dstName, time, normal, contactCount, contacts);
}

const Vector<k2dPhysics*>& k2dSceneObject::getCollisionAreaPhysics(const RectF&)
{
   if (mCollisionAreaPhysics.empty())
      mCollisionAreaPhysics.push_back(&mPhysics);
   return mCollisionAreaPhysics;
}

//------------------------------------------------------------------ pushes out of overlaps

k2dVector k2dSceneObject::pushOutOfOverlap(k2dPhysics& body, const k2dVector& push)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   k2dSceneContainer* container = scene ? scene->getSceneContainer() : nullptr;
   if (&body != &mPhysics || !container || mPhysics.getCollisionDetectionMode() == k2dPhysics::CUSTOM_DETECTION)
      return k2dPhysicsOwner::pushOutOfOverlap(body, push);
   const k2dVector start = mPhysics.getPosition();
   if (push.lenSquared() <= ShortPush * ShortPush)
   {
      // Too short to cross anything: a wall is thicker, and a body it
      // nudges into is pushed out in turn.
      mPhysics.setPosition(start + push);
      updateSpatialConfig(false);
      return push;
   }
   const k2dVector velocity = mPhysics.mGrossLinearVelocity;
   k2dVector left = push;
   const bool deep = push.len() >= DeepPush * extentAlong(mPhysics, k2dScaledTo(push, 1.0f));
   Vector<k2dSceneObject*> candidates;
   // A few legs: up to the first wall, then along it.
   for (U32 leg = 0; leg < 3 && left.lenSquared() > 1e-8f; ++leg)
   {
      candidates.clear();
      RectF area;
      container->findObjectsAlong(this, left, &addCandidate, &candidates, area);
      // The leg is swept as a motion over a step of one second.
      mPhysics.mGrossLinearVelocity = left;
      F32 reached = 1.0f;
      k2dVector wallNormal(0.0f, 0.0f);
      // The same for what cannot be pushed in turn (walls, immovable
      // bodies, tiles): a deep push that finds no free way, because other
      // bodies stop it at once, goes through them as far as this.
      F32 reachedFixed = 1.0f;
      k2dVector fixedNormal(0.0f, 0.0f);
      for (k2dSceneObject* candidate : candidates)
      {
         if (candidate->mCollisionSuppress || !candidate->mCollisionActiveReceive || candidate->mIsTrigger)
            continue;
         const Vector<k2dPhysics*>& bodies = candidate->getCollisionAreaPhysics(area);
         for (k2dPhysics* wall : bodies)
         {
            if (wall == &mPhysics)
               continue;
            k2dPhysics::cCollisionStatus record;
            if (!detect(this, candidate, wall, true, 1.0f, record))
               continue;
            // An overlap the leg would deepen stops it at once; one it
            // leaves does not count, nor one of bodies at one point, which
            // every way parts.
            const bool deepens = record.mOverlapped && k2dDot(left, record.mCollisionNormal) < 0.0f &&
                                 !coincident(mPhysics, *wall);
            const F32 at = record.mOverlapped ? (deepens ? 0.0f : 2.0f) : record.mContactTime;
            if (at < reached)
            {
               reached = at;
               wallNormal = record.mCollisionNormal;
            }
            const bool pushable = wall == &candidate->getParentPhysics() && candidate->getCanSolveAsDestination();
            if (!pushable && at < reachedFixed)
            {
               reachedFixed = at;
               fixedNormal = record.mCollisionNormal;
            }
         }
      }
      mPhysics.mGrossLinearVelocity = velocity;
      bool through = false;
      if (leg == 0 && reached * left.len() < ShortPush && (deep || reachedFixed > reached))
      {
         // Other bodies stop the push at once (it is packed among them). A
         // deep push goes through them up to what cannot be pushed; a
         // shallow one goes as far as a short push would, so that the
         // overlap shrinks tick by tick instead of holding the bodies in
         // it for good. Either way they are pushed out in turn.
         reached = deep ? reachedFixed : getMin(reachedFixed, ShortPush / left.len());
         wallNormal = fixedNormal;
         through = !deep;
      }
      k2dVector step = left;
      if (reached < 1.0f)
      {
         step = left * reached;
         step = step.len() > 0.001f ? step - k2dScaledTo(step, 0.001f) : k2dVector(0.0f, 0.0f);
      }
      if (step.x != 0.0f || step.y != 0.0f)
         mPhysics.setPosition(mPhysics.getPosition() + step);
      if (reached >= 1.0f || through)
         break;
      // What is left of the leg, less the part into the wall.
      left = left * (1.0f - reached);
      k2dRemoveApproach(left, left, wallNormal);
   }
   updateSpatialConfig(false);
   return mPhysics.getPosition() - start;
}

//------------------------------------------------------------------ casts

bool k2dSceneObject::castCollision(F32 elapsedTime, k2dPhysics::cCollisionStatus& status)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   k2dSceneContainer* container = scene ? scene->getSceneContainer() : nullptr;
   if (!container)
      return false;
   status.mCollided = false;
   mPotentialCollisionObjects.clear();
   mCollisionStatusList.clear();
   RectF area;
   bool result = false;
   if (container->findPotentialCollisions(this, elapsedTime, &addCandidate, &mPotentialCollisionObjects, area))
   {
      collectCollisions(elapsedTime, area);
      if (!mCollisionStatusList.empty())
      {
         U32 earliest = 0;
         for (U32 i = 1; i < mCollisionStatusList.size(); ++i)
            if (mCollisionStatusList[i].mCollisionTimeReal <= mCollisionStatusList[earliest].mCollisionTimeReal)
               earliest = i;
         status = mCollisionStatusList[earliest];
         result = true;
      }
   }
   mPotentialCollisionObjects.clear();
   mCollisionStatusList.clear();
   return result;
}

bool k2dSceneObject::castCollisionList(F32 elapsedTime)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   k2dSceneContainer* container = scene ? scene->getSceneContainer() : nullptr;
   if (!container)
      return false;
   mPotentialCollisionObjects.clear();
   mCollisionStatusList.clear();
   RectF area;
   if (container->findPotentialCollisions(this, elapsedTime, &addCandidate, &mPotentialCollisionObjects, area))
      collectCollisions(elapsedTime, area);
   mPotentialCollisionObjects.clear();
   if (mCollisionStatusList.size() >= 2)
      dQsort(mCollisionStatusList.address(), mCollisionStatusList.size(), sizeof(k2dPhysics::cCollisionStatus),
             &collisionStatusListCollisionTimeRealSort);
   return !mCollisionStatusList.empty();
}

S32 k2dSceneObject::collisionStatusListCollisionTimeRealSort(const void* a, const void* b)
{
   const F32 timeA = static_cast<const k2dPhysics::cCollisionStatus*>(a)->mCollisionTimeReal;
   const F32 timeB = static_cast<const k2dPhysics::cCollisionStatus*>(b)->mCollisionTimeReal;
   return timeA < timeB ? -1 : (timeA > timeB ? 1 : 0);
}

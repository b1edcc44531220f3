// Scene objects: collision switches, the checked shape and material
// setters, the per-tick collision loop, the responses and script callbacks
// of collisions, and the casts.
//
// Collision callbacks run scripts that may delete either party of a record
// (or any other object). Both parties are watched across every callback:
// once one of them is gone, nothing more of that record is done.

#include "K2D/k2dSceneObject.h"

#include "K2D/k2dCollisionMaterialDatablock.h"
#include "K2D/k2dSceneContainer.h"
#include "console/console.h"
#include "console/simBase.h"

#include <vector>

namespace
{
/// Watches an object across script callbacks: gone once deleted, also while
/// its destruction is held. An object the scene holds stays in memory until
/// the hold ends, so only one that is not held needs a reference.
class k2dWatch
{
   k2dSceneObject* mHeld;
   SimObjectPtr<k2dSceneObject> mObject;

public:
   explicit k2dWatch(k2dSceneObject* object)
      : mHeld(object->getSceneDeletionHeld() ? object : nullptr), mObject(mHeld ? nullptr : object)
   {
   }
   bool gone() const { return mHeld ? mHeld->isDeleted() : (mObject.isNull() || mObject->isDeleted()); }
};

k2dSceneObject* ownerOf(k2dPhysicsOwner* owner)
{
   return static_cast<k2dSceneObject*>(owner);
}

void addCandidate(k2dSceneObject* candidate, void* data)
{
   static_cast<Vector<k2dSceneObject*>*>(data)->push_back(candidate);
}

/// How fast the source moves into the destination along the record's
/// normal (negative when they separate).
F32 approachSpeed(const k2dPhysics& source, const k2dPhysics& destination, const k2dVector& normal)
{
   return -k2dDot(source.getGrossLinearVelocity() - destination.getGrossLinearVelocity(), normal);
}

/// Below this speed the bodies count as not approaching each other.
const F32 SeparationTolerance = 0.0001f;

/// The acceleration the object's constant forces (its own and the scene's)
/// give its body each tick, as the integration applies them; none for a
/// body that is not the object's own (a tile) or that cannot move.
F32 constantAcceleration(const k2dSceneObject& object, const k2dPhysics& body)
{
   const k2dPhysics& own = object.getParentPhysics();
   if (&own != &body || !object.mUsesPhysics || object.getIsRigidlyMounted() || own.getImmovable() ||
       mFabs(own.getMass()) < 0.0001f || own.getPhysicsSuppress())
      return 0.0f;
   k2dSceneGraphBase* scene = object.getSceneGraph();
   k2dVector force = scene ? scene->getConstantForce() : k2dVector(0.0f, 0.0f);
   if (scene && scene->getGraviticConstantForce())
      force *= own.getMass();
   force += own.getGraviticConstantForce() ? own.getConstantForce() * own.getMass() : own.getConstantForce();
   return force.len() * mFabs(own.getForceScale() * own.getInverseMass());
}

/// The contacts one object's stepping loop has set aside: contacts at the
/// start of the rest of the step that its response left not approaching.
/// The rest of the step is swept again without them, as long as the bodies
/// still do not approach each other, so that a body touching a wall moves on
/// along it or away from it instead of stopping there. The loop installs it
/// for its own sweeps; scripts' casts never see it.
class k2dSetAsideContacts
{
public:
   /// At most this many contacts are set aside in one step; any more use
   /// up rounds of the loop as every other contact does.
   enum { Capacity = 8 };

   k2dSetAsideContacts(const k2dSceneObject* object, F32 tickElapsed)
      : mObject(object), mTickElapsed(tickElapsed), mOuter(sCurrent)
   {
      sCurrent = this;
   }
   ~k2dSetAsideContacts() { sCurrent = mOuter; }
   k2dSetAsideContacts(const k2dSetAsideContacts&) = delete;
   k2dSetAsideContacts& operator=(const k2dSetAsideContacts&) = delete;

   /// The set-aside contacts of the object's own loop, if it runs one.
   static const k2dSetAsideContacts* of(const k2dSceneObject* object)
   {
      for (const k2dSetAsideContacts* c = sCurrent; c; c = c->mOuter)
         if (c->mObject == object)
            return c;
      return nullptr;
   }

   F32 getTickElapsed() const { return mTickElapsed; }

   /// Sets the record's destination aside when the source does not move
   /// into it; false when it does, or when no more can be set aside.
   bool add(const k2dPhysics::cCollisionStatus& status)
   {
      if (mCount == Capacity || !status.mDstObject ||
          approachSpeed(*status.mSrcPhysics, *status.mDstPhysics, status.mCollisionNormal) > SeparationTolerance)
         return false;
      mBodies[mCount] = status.mDstPhysics;
      mOwners[mCount] = ownerOf(status.mDstObject)->getId();
      mNormals[mCount] = status.mCollisionNormal;
      ++mCount;
      return true;
   }

   /// Whether the candidate's body is passed over by the source's sweep:
   /// it was set aside and the two still do not approach each other.
   bool skips(const k2dPhysics& source, const k2dSceneObject* candidate, const k2dPhysics* body) const
   {
      for (U32 i = mCount; i-- > 0;)
         if (mBodies[i] == body && mOwners[i] == candidate->getId())
            return approachSpeed(source, *body, mNormals[i]) <= SeparationTolerance;
      return false;
   }

private:
   static k2dSetAsideContacts* sCurrent;
   const k2dSceneObject* mObject;
   F32 mTickElapsed;
   k2dSetAsideContacts* mOuter;
   U32 mCount = 0;
   const k2dPhysics* mBodies[Capacity];
   SimObjectId mOwners[Capacity];
   k2dVector mNormals[Capacity];
};

k2dSetAsideContacts* k2dSetAsideContacts::sCurrent = nullptr;

/// The velocity of a body's point (its turn included), as the RIGID
/// response sees it.
k2dVector pointVelocity(const k2dPhysics& body, const k2dVector& point)
{
   const k2dVector r = point - body.getPosition();
   const F32 w = -mDegToRad(body.getGrossAngularVelocity());
   return body.getGrossLinearVelocity() + k2dVector(w * r.y, -w * r.x);
}

/// Whether a RIGID contact at time 0 (not overlapped) is an impact: the
/// bodies' points of contact approach each other faster than one tick of
/// their constant forces (gravity among them) can make them, with a small
/// margin. Slower ones are bodies resting on each other, and are clamped.
/// The records of a custom detection are taken as the hook gives them.
bool isRigidImpact(const k2dPhysics::cCollisionStatus& status, F32 tickElapsed)
{
   const k2dPhysics& source = *status.mSrcPhysics;
   const k2dPhysics& destination = *status.mDstPhysics;
   if (source.getCollisionDetectionMode() == k2dPhysics::CUSTOM_DETECTION)
      return false;
   // The contact the response will use (two are averaged into one).
   k2dVector sourceContact = source.getPosition();
   k2dVector destinationContact = destination.getPosition();
   if (status.mContactCount == 1)
   {
      sourceContact = status.mSrcContacts[0];
      destinationContact = status.mDstContacts[0];
   }
   else if (status.mContactCount == 2)
   {
      sourceContact = (status.mSrcContacts[0] + status.mSrcContacts[1]) * 0.5f;
      destinationContact = (status.mDstContacts[0] + status.mDstContacts[1]) * 0.5f;
   }
   const F32 approach = -k2dDot(pointVelocity(source, sourceContact) - pointVelocity(destination, destinationContact),
                                status.mCollisionNormal);
   const F32 gained = (constantAcceleration(*ownerOf(status.mSrcObject), source) +
                       constantAcceleration(*ownerOf(status.mDstObject), destination)) *
                      tickElapsed;
   return approach > gained * 1.1f + 0.001f;
}
} // namespace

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
      if (points[i].x < -1.0f || points[i].x > 1.0f || points[i].y < -1.0f || points[i].y > 1.0f)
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
   if (scale.x <= 0.0f || scale.y <= 0.0f)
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
   if (scale <= 0.0f)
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
   mPhysics.setMass(material->mMass);
   mPhysics.setInertialMoment(material->mInertialMoment);
   setDensity(material->mDensity);
   mPhysics.setForceScale(material->mForceScale);
   setDamping(material->mDamping);
   mPhysics.setImmovable(material->mImmovable);
}

//------------------------------------------------------------------ the stepping loop

void k2dSceneObject::updateLocalPhysics(F32 elapsedTime)
{
   if (!mUsesPhysics)
      return;
   updateConstantForce(elapsedTime);
   mPhysics.dampGrossVelocity(elapsedTime);

   k2dSceneGraphBase* scene = getSceneGraph();
   if (!mCollisionActiveSend || mCollisionSuppress || !scene)
   {
      mPhysics.updateSpatials(elapsedTime, false);
      updateSpatialConfig(false);
      return;
   }

   CDebugStats& stats = scene->getDebugStats();
   k2dPhysics::cCollisionStatus status;
   // The stored count is the script's; the loop runs at least one round and
   // never more than a thousand, whatever was stored.
   U32 iterations = mPhysics.getCollisionMaxIterations();
   if (iterations < 1)
      iterations = 1;
   else if (iterations > 1000)
      iterations = 1000;
   if (mPhysics.getCollisionResponseMode() == k2dPhysics::RIGID && iterations <= 2)
      iterations = 3;
   F32 remaining = elapsedTime;
   U32 counter = 0;
   const k2dWatch self(this);
   k2dSetAsideContacts setAside(this, elapsedTime);
   do
   {
      updateSpatialConfig(false);
      const F32 step = mPhysics.checkPositionTarget(remaining);
      const bool found = checkCollisionSend(step, status, stats);
      // A callback of the collision deleted this object: it stops here.
      if (self.gone())
         return;
      if (!found || !status.mHandled || mPhysics.getImmovable() || mFabs(mPhysics.getMass()) < 0.0001f)
      {
         mPhysics.updateSpatials(step, false);
         remaining = 0.0f;
         break;
      }
      if (status.mOverlapped)
      {
         if (iterations == 1)
            iterations = 2;
      }
      else if (status.mCollisionTimeReal == 0.0f && setAside.add(status))
      {
         // A contact at the start whose response left the bodies apart or
         // sliding: it does not use up the step, the rest of which is swept
         // again without it.
         continue;
      }
      else
      {
         mPhysics.updateSpatials(status.mCollisionTimeReal, true);
         remaining -= status.mCollisionTimeReal;
      }
      if (++counter == iterations)
         break;
   } while (remaining > 0.0f);

   mPhysics.updateSpatials(remaining, true);
   updateSpatialConfig(false);
}

//------------------------------------------------------------------ one check

void k2dSceneObject::collectCollisions(F32 elapsedTime, const RectF& area, bool passSetAside)
{
   const k2dSetAsideContacts* setAside = passSetAside ? k2dSetAsideContacts::of(this) : nullptr;
   for (k2dSceneObject* candidate : mPotentialCollisionObjects)
   {
      if (candidate->mCollisionSuppress || !candidate->mCollisionActiveReceive)
         continue;
      const Vector<k2dPhysics*>& bodies = candidate->getCollisionAreaPhysics(area);
      for (k2dPhysics* body : bodies)
      {
         if (setAside && setAside->skips(mPhysics, candidate, body))
            continue;
         k2dPhysics::cCollisionStatus status;
         status.mSrcObject = this;
         status.mSrcPhysics = &mPhysics;
         status.mDstObject = candidate;
         status.mDstPhysics = body;
         if (k2dPhysics::calculateCollision(elapsedTime, status))
            mCollisionStatusList.push_back(status);
      }
   }
}

bool k2dSceneObject::getCanSolveAsSource() const
{
   return mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress() &&
          (!mMountedTo || mFabs(mMountForce) >= 0.0001f) && !mPhysics.getImmovable() &&
          mFabs(mPhysics.getMass()) >= 0.0001f;
}

bool k2dSceneObject::getCanSolveAsDestination() const
{
   return mCollisionPhysicsReceive && !mPhysics.getPhysicsSuppress() &&
          (!mMountedTo || mFabs(mMountForce) >= 0.0001f) && !mPhysics.getImmovable() &&
          mFabs(mPhysics.getMass()) >= 0.0001f;
}

bool k2dSceneObject::checkCollisionSend(F32 elapsedTime, k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   k2dSceneContainer* container = scene ? scene->getSceneContainer() : nullptr;
   bool result = false;
   for (U32 round = 0; round < 2; ++round)
   {
      status.mCollided = false;
      status.mHandled = false;
      mPotentialCollisionObjects.clear();
      RectF area;
      if (!container || !container->findPotentialCollisions(this, elapsedTime, &addCandidate,
                                                             &mPotentialCollisionObjects, area))
         break;
      mCollisionStatusList.clear();
      status.mSrcObject = this;
      status.mSrcPhysics = &mPhysics;
      stats.objectsPotentialCollisions += mPotentialCollisionObjects.size();
      collectCollisions(elapsedTime, area, true);

      if (!mCollisionPhysicsSend || mPhysics.getPhysicsSuppress() || mIsTrigger)
      {
         if (!mCollisionStatusList.empty())
         {
            // Reported from a copy: a callback may cast with this object,
            // which refills its list.
            Vector<k2dPhysics::cCollisionStatus> found = mCollisionStatusList;
            mCollisionStatusList.clear();
            mPotentialCollisionObjects.clear();
            const k2dWatch self(this);
            processAllCollisionStatus(found, stats);
            if (self.gone())
               return false;
         }
         break;
      }
      if (mCollisionStatusList.empty())
         break;

      U32 earliest = 0;
      for (U32 i = 1; i < mCollisionStatusList.size(); ++i)
         if (mCollisionStatusList[i].mCollisionTimeReal < mCollisionStatusList[earliest].mCollisionTimeReal)
            earliest = i;
      status = mCollisionStatusList[earliest];

      k2dSceneObject* destination = ownerOf(status.mDstObject);
      status.mSrcSolve = getCanSolveAsSource();
      status.mDstSolve = destination->getCanSolveAsDestination();

      const bool rigid =
         (status.mSrcSolve && mPhysics.getCollisionResponseMode() == k2dPhysics::RIGID) ||
         (status.mDstSolve && status.mDstPhysics->getCollisionResponseMode() == k2dPhysics::RIGID);
      const k2dSetAsideContacts* stepping = k2dSetAsideContacts::of(this);
      if (rigid && !status.mOverlapped && status.mCollisionTimeReal == 0.0f &&
          !isRigidImpact(status, stepping ? stepping->getTickElapsed() : elapsedTime))
      {
         k2dPhysics::resolveClampCollision(status.mSrcSolve, status.mDstSolve, status, 0);
         k2dPhysics::backAway(status);
         updateSpatialConfig(false);
         if (round == 1)
            result = true;
         continue;
      }
      mPotentialCollisionObjects.clear();
      mCollisionStatusList.clear();
      processCollisionStatus(status, stats);
      return true;
   }
   mPotentialCollisionObjects.clear();
   mCollisionStatusList.clear();
   return result;
}

//------------------------------------------------------------------ responses and reports

void k2dSceneObject::processCollisionStatus(k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   k2dSceneObject* source = ownerOf(status.mSrcObject);
   k2dSceneObject* destination = ownerOf(status.mDstObject);
   // A KILL response or a script may delete either party from here on.
   const k2dWatch sourceWatch(source), destinationWatch(destination);
   auto bothPresent = [&]() { return !sourceWatch.gone() && !destinationWatch.gone(); };
   stats.objectContacts += status.mContactCount;

   k2dPhysics* sourceBody = status.mSrcPhysics;
   if (sourceBody->getCollisionHistoryActive() && status.mCollided &&
       !Con::getBoolVariable("$pref::K2D::contactHistorySolvedOnly", true))
      sourceBody->addCollisionHistory(status);

   if ((status.mSrcSolve || status.mDstSolve) && !source->mIsTrigger && !destination->mIsTrigger)
   {
      ++stats.objectsActualCollisions;
      k2dPhysics::solveCollision(status);
   }

   if (!bothPresent())
      return;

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
   if (statusList.size() >= 2)
      dQsort(statusList.address(), statusList.size(), sizeof(k2dPhysics::cCollisionStatus),
             &collisionStatusListCollisionTimeRealSort);
   const k2dWatch self(this);
   std::vector<k2dWatch> receivers;
   receivers.reserve(statusList.size());
   for (const k2dPhysics::cCollisionStatus& status : statusList)
      receivers.emplace_back(ownerOf(status.mDstObject));
   for (U32 i = 0; i < statusList.size(); ++i)
   {
      // The sender went with an earlier record's callbacks; a receiver that
      // went is passed over.
      if (self.gone())
         return;
      if (receivers[i].gone())
         continue;
      k2dPhysics::cCollisionStatus& status = statusList[i];
      k2dSceneObject* destination = ownerOf(status.mDstObject);
      status.mSrcSolve = false;
      status.mDstSolve = destination->getCanSolveAsDestination();
      processCollisionStatus(status, stats);
   }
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

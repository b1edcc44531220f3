#ifndef _KORVANE_K2DSCENEOBJECTSTEPPING_H_
#define _KORVANE_K2DSCENEOBJECTSTEPPING_H_

// What a scene object's stepping loop (k2dSceneObjectStepping.cpp) shares
// with its responses, reports, pushes and casts (k2dSceneObjectCollision.cpp):
// watching objects across script callbacks, the speeds and tolerances a
// contact is judged by, the single test of two bodies, and the contacts a
// stepping loop sets aside. Only these two files include it.

#include "K2D/k2dSceneObject.h"

#include "K2D/physics/k2dCollisionRest.h"
#include "K2D/physics/k2dContactRules.h"
#include "K2D/k2dSceneContainer.h"
#include "console/simBase.h"

#include <cmath>

namespace k2dStepping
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
   /// Gone, or asked to be deleted (a KILL response, a script's
   /// safeDelete): the contact that did it is still answered and reported
   /// to both parties, but the object meets nothing more this tick.
   bool leaving() const
   {
      if (gone())
         return true;
      const k2dSceneObject* object = mHeld ? mHeld : (k2dSceneObject*)mObject;
      return object->mDeleteRequested;
   }
};

inline k2dSceneObject* ownerOf(k2dPhysicsOwner* owner)
{
   return static_cast<k2dSceneObject*>(owner);
}

inline void addCandidate(k2dSceneObject* candidate, void* data)
{
   static_cast<Vector<k2dSceneObject*>*>(data)->push_back(candidate);
}

/// How fast the source's own motion carries it into the destination along
/// the record's normal (negative when it moves away). The stepping loop
/// sweeps against destinations that keep still, so this is what decides
/// whether a sweep meets the destination again.
inline F32 ownApproachSpeed(const k2dPhysics& source, const k2dVector& normal)
{
   return -k2dDot(source.getGrossLinearVelocity(), normal);
}

/// How fast the two bodies move into each other along the normal
/// (negative when they part).
inline F32 approachSpeed(const k2dPhysics& source, const k2dPhysics& destination, const k2dVector& normal)
{
   return -k2dDot(source.getGrossLinearVelocity() - destination.getGrossLinearVelocity(), normal);
}

/// Below this speed the bodies count as not approaching each other.
inline constexpr F32 SeparationTolerance = 0.0001f;

/// A round of the stepping loop that met the same contact at the start as
/// the last, did not move the body, and changed its velocity by no more
/// than these (units and degrees a second) repeats the last: the rounds
/// left would change nothing more.
inline constexpr F32 RepeatedSpeed = 0.0001f;
inline constexpr F32 RepeatedSpin = 0.001f;

/// A push out of an overlap no longer than this moves the body without
/// looking for what stands in its way.
inline constexpr F32 ShortPush = 0.25f;

/// A push out of an overlap at least this part of the body's reach along
/// it takes the body out of a deep overlap (a body buried in another, as
/// in a crowd made at one point): when other bodies stop it at once, it
/// goes through them up to what cannot be pushed, and they are pushed out
/// in turn. A shallower push (a pile settling) stops at them.
inline constexpr F32 DeepPush = 0.5f;
/// A push out of an overlap longer than this (units; half of the deepest
/// overlap a body at rest may keep) is more than a resting contact settling.
inline constexpr F32 OverlapWake = 0.025f;

/// How far the body's shape reaches from its position along the unit
/// direction.
inline F32 extentAlong(const k2dPhysics& body, const k2dVector& direction)
{
   if (body.getCollisionDetectionMode() == k2dPhysics::CIRCLE)
      return body.getCollisionCircleRadius();
   F32 most = 0.0f;
   for (const k2dVector& vertex : body.getCollisionPolyLocal())
      most = getMax(most, k2dDot(vertex * body.getRotationMatrix(), direction));
   return most;
}

/// Whether the two bodies' positions (nearly) coincide.
inline bool coincident(const k2dPhysics& a, const k2dPhysics& b)
{
   const k2dVector offset = a.getPosition() - b.getPosition();
   const F32 near = 0.01f * getMin(extentAlong(a, k2dVector(1.0f, 0.0f)), extentAlong(b, k2dVector(1.0f, 0.0f)));
   return offset.lenSquared() <= near * near;
}

/// Whether the destination of a record answers it: its object's tests and,
/// for a body that is not the object's own (a tile's), that this body can
/// move too (a layer's tiles are immovable whatever the layer is).
inline bool destinationSolves(const k2dPhysics::cCollisionStatus& record)
{
   const k2dSceneObject* owner = ownerOf(record.mDstObject);
   if (!owner->getCanSolveAsDestination())
      return false;
   const k2dPhysics& body = *record.mDstPhysics;
   return &body == &owner->getParentPhysics() || (!body.getImmovable() && mFabs(body.getMass()) >= 0.0001f);
}

/// Tests the object's own body against one body of a candidate over the
/// time; the record found has the object as its source.
inline bool detect(k2dSceneObject* object, k2dSceneObject* candidate, k2dPhysics* body, bool still, F32 time,
                   k2dPhysics::cCollisionStatus& record)
{
   record.mSrcObject = object;
   record.mSrcPhysics = &object->getParentPhysics();
   record.mDstObject = candidate;
   record.mDstPhysics = body;
   record.mDstStill = still;
   return k2dPhysics::calculateCollision(time, record);
}

/// Hands the sender's records to report in the order it meets them,
/// passing over a record whose receiver went with an earlier record's
/// callbacks; false when the sender itself went.
template <class Report>
inline bool reportInTimeOrder(k2dSceneObject* sender, Vector<k2dPhysics::cCollisionStatus>& records, Report report)
{
   if (records.size() >= 2)
      dQsort(records.address(), records.size(), sizeof(k2dPhysics::cCollisionStatus),
             &k2dSceneObject::collisionStatusListCollisionTimeRealSort);
   const k2dWatch self(sender);
   std::vector<k2dWatch> receivers;
   receivers.reserve(records.size());
   for (const k2dPhysics::cCollisionStatus& record : records)
      receivers.emplace_back(ownerOf(record.mDstObject));
   for (U32 i = 0; i < records.size(); ++i)
   {
      if (self.leaving())
         return false;
      if (!receivers[i].leaving())
         report(records[i]);
   }
   return !self.leaving();
}
} // namespace k2dStepping

/// The contacts one object's stepping loop has set aside: contacts at the
/// start of the rest of the step that its own motion no longer carries it
/// into. The rest of the step is swept again without them, as long as the
/// object still does not move into them, so that a body touching a wall or
/// resting on a floor moves on along it or away from it instead of stopping
/// there. The loop installs it for its own sweeps; scripts' casts never see
/// it.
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
   static k2dSetAsideContacts* of(const k2dSceneObject* object)
   {
      for (k2dSetAsideContacts* c = sCurrent; c; c = c->mOuter)
         if (c->mObject == object)
            return c;
      return nullptr;
   }

   F32 getTickElapsed() const { return mTickElapsed; }

   /// The constant forces through the tick. The body sweeps each part of
   /// its tick at its mean velocity over that part; the loop sets the
   /// acceleration once and what is left of the tick before each check. An
   /// impact solved with the forces taken into account is noted with the
   /// velocity it left the body: the loop turns that mean velocity into the
   /// velocity at the middle of the tick (the one a free body carries from
   /// tick to tick) unless something else changed it since.
   k2dVector acceleration = k2dVector(0.0f, 0.0f);
   F32 remaining = 0.0f;
   F32 lastImpact = -1.0f;
   k2dVector departure = k2dVector(0.0f, 0.0f);

   /// A body resting on one that has moved already this tick (a crate on a
   /// lift that sinks) meets it where that one ended its tick: it moves on
   /// along it for the rest of the step without the part of its velocity
   /// that carries it in (the other's own motion, used up already), and
   /// takes that part back once the step is done, so that it rides along.
   bool rides = false;
   k2dVector riding = k2dVector(0.0f, 0.0f);   ///< the velocity it moves on with
   k2dVector ridingLeft = k2dVector(0.0f, 0.0f);   ///< the part left out

   /// Whether a body approaching a contact at this speed (its own motion)
   /// stays clear of it: it does not approach, or closes less than the
   /// skin it keeps over a whole tick (a body riding a support that sinks
   /// or rises with it).
   bool movesClear(F32 approach) const
   {
      return approach <= k2dStepping::SeparationTolerance || approach * mTickElapsed <= 0.9f * k2dContactSkin;
   }
   /// The same for a source and a destination that move together (a box
   /// riding a platform that turns a little under it): closing less than
   /// the skin on the destination and no more than two skins on its own
   /// over a tick, it is carried clear.
   bool movesClear(const k2dPhysics& source, const k2dPhysics& destination, const k2dVector& normal) const
   {
      const F32 own = k2dStepping::ownApproachSpeed(source, normal);
      return movesClear(own) ||
             (k2dStepping::approachSpeed(source, destination, normal) * mTickElapsed <= 0.9f * k2dContactSkin &&
              own * mTickElapsed <= 2.0f * k2dContactSkin);
   }

   /// Whether the record's two bodies move on together along its normal
   /// (closing less than the skin over a tick) while the source's own
   /// motion carries it into the destination: the destination moves away
   /// as fast, so that a sweep that holds it still meets it at once.
   bool movesAlong(const k2dPhysics::cCollisionStatus& status) const
   {
      const k2dPhysics& source = *status.mSrcPhysics;
      const k2dVector& n = status.mCollisionNormal;
      return !movesClear(k2dStepping::ownApproachSpeed(source, n)) &&
             k2dStepping::approachSpeed(source, *status.mDstPhysics, n) * mTickElapsed <= 0.9f * k2dContactSkin;
   }

   /// Sets the record's destination aside when the source does not move
   /// into it; false when it does, or when no more can be set aside.
   bool add(const k2dPhysics::cCollisionStatus& status)
   {
      if (!status.mDstObject || !movesClear(*status.mSrcPhysics, *status.mDstPhysics, status.mCollisionNormal))
         return false;
      const SimObjectId owner = k2dStepping::ownerOf(status.mDstObject)->getId();
      for (U32 i = 0; i < mCount; ++i)
         if (mBodies[i] == status.mDstPhysics && mOwners[i] == owner)
         {
            mNormals[i] = status.mCollisionNormal;
            return true;
         }
      if (mCount == Capacity)
         return false;
      mBodies[mCount] = status.mDstPhysics;
      mOwners[mCount] = owner;
      mNormals[mCount] = status.mCollisionNormal;
      ++mCount;
      return true;
   }

   /// Whether the record's destination body was reported already in this
   /// step (solved or not); marks it reported when it was not.
   bool reportedBefore(const k2dPhysics::cCollisionStatus& status)
   {
      const SimObjectId owner = k2dStepping::ownerOf(status.mDstObject)->getId();
      for (U32 i = 0; i < mReportedCount; ++i)
         if (mReportedBodies[i] == status.mDstPhysics && mReportedOwners[i] == owner)
            return true;
      if (mReportedCount < Capacity)
      {
         mReportedBodies[mReportedCount] = status.mDstPhysics;
         mReportedOwners[mReportedCount] = owner;
         ++mReportedCount;
      }
      return false;
   }

   /// Whether the candidate's body is passed over by the source's sweep:
   /// it was set aside and the source still does not move into it.
   bool skips(const k2dPhysics& source, const k2dSceneObject* candidate, const k2dPhysics* body) const
   {
      for (U32 i = mCount; i-- > 0;)
         if (mBodies[i] == body && mOwners[i] == candidate->getId())
            return movesClear(source, *body, mNormals[i]);
      return false;
   }

private:
   inline static k2dSetAsideContacts* sCurrent = nullptr;
   const k2dSceneObject* mObject;
   F32 mTickElapsed;
   k2dSetAsideContacts* mOuter;
   U32 mCount = 0;
   const k2dPhysics* mBodies[Capacity];
   SimObjectId mOwners[Capacity];
   k2dVector mNormals[Capacity];
   U32 mReportedCount = 0;
   const k2dPhysics* mReportedBodies[Capacity];
   SimObjectId mReportedOwners[Capacity];
};

namespace k2dStepping
{
/// Tells the source's stepping loop of an impact solved with the constant
/// forces taken into account, and the velocity it left the body with.
inline void noteConstantForceImpact(const k2dSceneObject& source, const k2dPhysics::cCollisionStatus& status)
{
   k2dSetAsideContacts* stepping = k2dSetAsideContacts::of(&source);
   if (!stepping || status.mSrcPhysics != &source.getParentPhysics() ||
       (status.mSrcArrival.lenSquared() == 0.0f && status.mSrcDeparture.lenSquared() == 0.0f))
      return;
   const F32 time = status.mContactTime > status.mCollisionTimeReal ? status.mContactTime : status.mCollisionTimeReal;
   stepping->lastImpact = stepping->getTickElapsed() - stepping->remaining + time;
   stepping->departure = source.getParentPhysics().getGrossLinearVelocity();
}
} // namespace k2dStepping

#endif

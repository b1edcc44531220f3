#ifndef _KORVANE_K2DSCENEOBJECTSTEPPING_H_
#define _KORVANE_K2DSCENEOBJECTSTEPPING_H_

// What a scene object's stepping loop (k2dSceneObjectStepping.cpp) shares
// with its responses, reports, pushes and casts (k2dSceneObjectCollision.cpp):
// watching objects across script callbacks, the speeds and tolerances a
// contact is judged by, the single test of two bodies, and what one loop
// keeps through its step. The contact solver includes it for the same
// tests and tolerances.

#include "K2D/k2dSceneObject.h"

#include "K2D/physics/k2dContactSolver.h"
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

/// A push out of an overlap no longer than this moves the body without
/// looking for what stands in its way.
inline constexpr F32 ShortPush = 0.25f;

/// A push out of an overlap at least this part of the body's reach along
/// it takes the body out of a deep overlap (a body buried in another, as
/// in a crowd made at one point): when other bodies stop it at once, it
/// goes through them up to what cannot be pushed, and they are pushed out
/// in turn. A shallower push (a pile settling) stops at them.
inline constexpr F32 DeepPush = 0.5f;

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

/// What one object's stepping loop keeps through its step: the constant
/// forces that act on it, its last impact, and the bodies it has reported
/// so far. The loop installs it for its own sweeps and responses; scripts'
/// casts never see it.
class k2dSteppingLoop
{
public:
   /// At most this many bodies are remembered as reported in one step;
   /// past them a contact met again at the start of a round is reported again.
   enum { Capacity = 8 };

   k2dSteppingLoop(const k2dSceneObject* object, F32 tickElapsed)
      : mObject(object), mTickElapsed(tickElapsed), mOuter(sCurrent)
   {
      sCurrent = this;
   }
   ~k2dSteppingLoop() { sCurrent = mOuter; }
   k2dSteppingLoop(const k2dSteppingLoop&) = delete;
   k2dSteppingLoop& operator=(const k2dSteppingLoop&) = delete;

   /// The stepping loop of the object, if it runs one.
   static k2dSteppingLoop* of(const k2dSceneObject* object)
   {
      for (k2dSteppingLoop* c = sCurrent; c; c = c->mOuter)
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

   /// Whether the record's destination body was reported already in this
   /// step (solved or not); marks it reported when it was not. Only the
   /// destination's id is read: a callback may have deleted it.
   bool reportedBefore(const k2dPhysics* body, SimObjectId owner)
   {
      for (U32 i = 0; i < mReportedCount; ++i)
         if (mReportedBodies[i] == body && mReportedOwners[i] == owner)
            return true;
      if (mReportedCount < Capacity)
      {
         mReportedBodies[mReportedCount] = body;
         mReportedOwners[mReportedCount] = owner;
         ++mReportedCount;
      }
      return false;
   }

   /// Whether an impact with the body, reported before in this step, is a
   /// new one to report again: the step reported other bodies since, and
   /// only bodies that cannot move, each met at an impact of its own (a
   /// ball between close walls). Between two bodies that move the sweeps
   /// take turns, and the pair is reported once.
   bool metAnew(const k2dPhysics* body, SimObjectId owner) const
   {
      for (U32 i = 0; i < mReportedCount; ++i)
         if (mReportedBodies[i] == body && mReportedOwners[i] == owner)
            return mLastBody != body && mJoinMarks[i] == mJoinCount;
      return false;
   }
   /// Notes a report of the body (`joins`: it joins the impacts around it
   /// into one, a body that moves or one met at the start of a round).
   void noteReport(const k2dPhysics* body, SimObjectId owner, bool joins)
   {
      mLastBody = body;
      mJoinCount += joins ? 1 : 0;
      for (U32 i = 0; i < mReportedCount; ++i)
         if (mReportedBodies[i] == body && mReportedOwners[i] == owner)
            mJoinMarks[i] = mJoinCount;
   }

private:
   inline static k2dSteppingLoop* sCurrent = nullptr;
   const k2dSceneObject* mObject;
   F32 mTickElapsed;
   k2dSteppingLoop* mOuter;
   U32 mReportedCount = 0;
   const k2dPhysics* mReportedBodies[Capacity];
   SimObjectId mReportedOwners[Capacity];
   U32 mJoinMarks[Capacity] = {};   ///< mJoinCount when each was last reported
   const k2dPhysics* mLastBody = nullptr;
   U32 mJoinCount = 0;              ///< reports that join impacts so far
};

namespace k2dStepping
{
/// Tells the source's stepping loop of an impact solved with the constant
/// forces taken into account, and the velocity it left the body with.
inline void noteConstantForceImpact(const k2dSceneObject& source, const k2dPhysics::cCollisionStatus& status)
{
   k2dSteppingLoop* stepping = k2dSteppingLoop::of(&source);
   if (!stepping || status.mSrcPhysics != &source.getParentPhysics() ||
       (status.mSrcArrival.lenSquared() == 0.0f && status.mSrcDeparture.lenSquared() == 0.0f))
      return;
   const F32 time = status.mContactTime > status.mCollisionTimeReal ? status.mContactTime : status.mCollisionTimeReal;
   stepping->lastImpact = stepping->getTickElapsed() - stepping->remaining + time;
   stepping->departure = source.getParentPhysics().getGrossLinearVelocity();
}
} // namespace k2dStepping

#endif

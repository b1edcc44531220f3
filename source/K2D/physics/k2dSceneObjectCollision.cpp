// Scene objects: collision switches, the checked shape and material
// setters, the per-tick collision loop, the responses and script callbacks
// of collisions, and the casts.
//
// Collision callbacks run scripts that may delete either party of a record
// (or any other object). Both parties are watched across every callback:
// once one of them is gone, nothing more of that record is done.

#include "K2D/k2dSceneObject.h"

#include "K2D/physics/k2dCollisionMaterialDatablock.h"
#include "K2D/physics/k2dCollisionRest.h"
#include "K2D/physics/k2dCollisionShapes.h"
#include "K2D/physics/k2dContactRules.h"
#include "K2D/k2dSceneContainer.h"
#include "console/console.h"
#include "console/simBase.h"

#include <cmath>
#include <utility>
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

k2dSceneObject* ownerOf(k2dPhysicsOwner* owner)
{
   return static_cast<k2dSceneObject*>(owner);
}

void addCandidate(k2dSceneObject* candidate, void* data)
{
   static_cast<Vector<k2dSceneObject*>*>(data)->push_back(candidate);
}

/// How fast the source's own motion carries it into the destination along
/// the record's normal (negative when it moves away). The stepping loop
/// sweeps against destinations that keep still, so this is what decides
/// whether a sweep meets the destination again.
F32 ownApproachSpeed(const k2dPhysics& source, const k2dVector& normal)
{
   return -k2dDot(source.getGrossLinearVelocity(), normal);
}

/// How fast the two bodies move into each other along the normal
/// (negative when they part).
F32 approachSpeed(const k2dPhysics& source, const k2dPhysics& destination, const k2dVector& normal)
{
   return -k2dDot(source.getGrossLinearVelocity() - destination.getGrossLinearVelocity(), normal);
}

/// Below this speed the bodies count as not approaching each other.
const F32 SeparationTolerance = 0.0001f;

/// A round of the stepping loop that met the same contact at the start as
/// the last, did not move the body, and changed its velocity by no more
/// than these (units and degrees a second) repeats the last: the rounds
/// left would change nothing more.
const F32 RepeatedSpeed = 0.0001f;
const F32 RepeatedSpin = 0.001f;

/// A push out of an overlap no longer than this moves the body without
/// looking for what stands in its way.
const F32 ShortPush = 0.25f;

/// A push out of an overlap at least this part of the body's reach along
/// it takes the body out of a deep overlap (a body buried in another, as
/// in a crowd made at one point): when other bodies stop it at once, it
/// goes through them up to what cannot be pushed, and they are pushed out
/// in turn. A shallower push (a pile settling) stops at them.
const F32 DeepPush = 0.5f;
/// A push out of an overlap longer than this (units; half of the deepest
/// overlap a body at rest may keep) is more than a resting contact settling.
const F32 OverlapWake = 0.025f;

/// The acceleration the object's constant forces (its own and the scene's)
/// give its body each tick, as the integration applies them; none for a
/// body that is not the object's own (a tile) or that cannot move.
k2dVector constantAcceleration(const k2dSceneObject& object, const k2dPhysics& body)
{
   const k2dPhysics& own = object.getParentPhysics();
   if (&own != &body || !object.mUsesPhysics || object.getIsRigidlyMounted() || own.getImmovable() ||
       mFabs(own.getMass()) < 0.0001f || own.getPhysicsSuppress())
      return k2dVector(0.0f, 0.0f);
   k2dSceneGraphBase* scene = object.getSceneGraph();
   k2dVector force = scene ? scene->getConstantForce() : k2dVector(0.0f, 0.0f);
   if (scene && scene->getGraviticConstantForce())
      force *= own.getMass();
   force += own.getGraviticConstantForce() ? own.getConstantForce() * own.getMass() : own.getConstantForce();
   return force * (own.getForceScale() * own.getInverseMass());
}


/// The change from the mean velocity a body sweeps the rest of its tick
/// with (`remaining` long) to its velocity where it meets a contact `time`
/// into the sweep, under the constant acceleration a. The sweep is a
/// straight line; the body's path is a parabola, slower at its start than
/// at its end. Along the acceleration its speed at the contact follows from
/// the energy the way there gave or took (v² = v0² + 2 a d, with d the
/// distance covered along a), so that a bounce gives back exactly what the
/// fall took; across the acceleration nothing changes.
k2dVector arrivalChange(const k2dVector& mean, const k2dVector& a, F32 remaining, F32 time)
{
   const F32 strength = a.len();
   const k2dVector along = a * (1.0f / strength);
   const F32 meanAlong = k2dDot(mean, along);
   const F32 startAlong = meanAlong - 0.5f * strength * remaining;
   const F32 squared = startAlong * startAlong + 2.0f * strength * meanAlong * time;
   // The straight estimate decides the direction (up or down) at the contact.
   F32 arrival = startAlong + strength * time;
   if (squared >= 0.0f)
      arrival = arrival < 0.0f ? -mSqrt(squared) : mSqrt(squared);
   return along * (arrival - meanAlong);
}

/// Whether the record's destination carries what lies on it along with
/// its own motion: a body that moves with no constant force pulling it (a
/// lift its script drives), or one that rode along such a body (or a body
/// riding one) this tick (a crate on that lift).
bool carries(const k2dPhysics::cCollisionStatus& status)
{
   const k2dSceneObject* owner = ownerOf(status.mDstObject);
   const k2dPhysics& body = *status.mDstPhysics;
   if (&body != &owner->getParentPhysics() || body.getImmovable() || k2dIsZero(body.getMass()))
      return false;
   return body.getRestState().carriedIn == k2dRestingStage::currentTick() ||
          (owner->mUsesPhysics && constantAcceleration(*owner, body).lenSquared() == 0.0f &&
           (body.getGrossLinearActive() || body.getGrossAngularActive()));
}

/// How far the body's shape reaches from its position along the unit
/// direction.
F32 extentAlong(const k2dPhysics& body, const k2dVector& direction)
{
   if (body.getCollisionDetectionMode() == k2dPhysics::CIRCLE)
      return body.getCollisionCircleRadius();
   F32 most = 0.0f;
   for (const k2dVector& vertex : body.getCollisionPolyLocal())
      most = getMax(most, k2dDot(vertex * body.getRotationMatrix(), direction));
   return most;
}

/// Whether the two bodies' positions (nearly) coincide.
bool coincident(const k2dPhysics& a, const k2dPhysics& b)
{
   const k2dVector offset = a.getPosition() - b.getPosition();
   const F32 near = 0.01f * getMin(extentAlong(a, k2dVector(1.0f, 0.0f)), extentAlong(b, k2dVector(1.0f, 0.0f)));
   return offset.lenSquared() <= near * near;
}

/// Two bodies whose positions (nearly) coincide overlap along no direction
/// of their own: their shapes give every pair of a crowd made at one point
/// the same normal, and every push out would move them all the same way.
///
/// A source that moves keeps what the shape tests give when that parts it
/// from the other: two circles push the source back the way it came, and a
/// body made inside one that stays put (a shot made inside the turret that
/// fires it) leaves through the face the tests find, with its speed. Any
/// other such overlap is parted along the direction the source moves
/// relative to the destination or, when they move together (a still
/// source), along a direction of the pair's own (from their ids, the
/// opposite one for the reversed pair), so that the bodies of a crowd part
/// along distinct directions. The contacts are then set so that the push
/// parts the two shapes along it, without a turn.
void partCoincident(k2dPhysics::cCollisionStatus& status)
{
   const k2dPhysics& src = *status.mSrcPhysics;
   const k2dPhysics& dst = *status.mDstPhysics;
   if (!coincident(src, dst))
      return;
   const k2dVector offset = src.getPosition() - dst.getPosition();
   if (src.getGrossLinearVelocity().lenSquared() > 0.0f &&
       (!status.mDstSolve || (src.getCollisionDetectionMode() == k2dPhysics::CIRCLE &&
                              dst.getCollisionDetectionMode() == k2dPhysics::CIRCLE)))
      return;
   k2dVector direction = src.getGrossLinearVelocity() - dst.getGrossLinearVelocity();
   if (direction.lenSquared() < 1.0f)
   {
      const U32 a = status.mSrcObject ? (U32)ownerOf(status.mSrcObject)->getId() : 0;
      const U32 b = status.mDstObject ? (U32)ownerOf(status.mDstObject)->getId() : 0;
      U32 h = (a < b ? a : b) * 2654435761u ^ ((a < b ? b : a) + 0x9e3779b9u) * 2246822519u;
      h ^= h >> 15;
      h *= 3266489917u;
      h ^= h >> 13;
      const F32 angle = (F32)(h & 0xffffu) * (2.0f * (F32)M_PI / 65536.0f);
      direction = k2dVector(mCos(angle), mSin(angle));
      if (a > b)
         direction = -direction;
   }
   direction.normalise();
   const F32 depth = extentAlong(src, -direction) + extentAlong(dst, direction) - k2dDot(offset, direction);
   status.mCollisionNormal = direction;
   status.mContactCount = 1;
   status.mSrcContacts[0] = src.getPosition();
   status.mDstContacts[0] = src.getPosition() + direction * depth;
   status.mCollisionTimeReal = -depth;
}

/// Whether the destination of a record answers it: its object's tests and,
/// for a body that is not the object's own (a tile's), that this body can
/// move too (a layer's tiles are immovable whatever the layer is).
bool destinationSolves(const k2dPhysics::cCollisionStatus& record)
{
   const k2dSceneObject* owner = ownerOf(record.mDstObject);
   if (!owner->getCanSolveAsDestination())
      return false;
   const k2dPhysics& body = *record.mDstPhysics;
   return &body == &owner->getParentPhysics() || (!body.getImmovable() && mFabs(body.getMass()) >= 0.0001f);
}

/// The gap a body lying on another keeps, as a body backed away from a
/// touch does.
const F32 Skin = 0.001f;

/// Lifts a source lying on the record's destination to a gap of one skin
/// when it lies closer (it may touch outright): sliding on, it passes over
/// the corner where the next block or tile of a floor begins instead of
/// meeting that block's side. `before` is where the source was when the
/// record was found.
void keepSkin(const k2dPhysics::cCollisionStatus& status, const k2dVector& before)
{
   if (status.mContactCount == 0)
      return;
   k2dPhysics& body = *status.mSrcPhysics;
   const k2dVector& n = status.mCollisionNormal;
   // The source's contacts where the source is now; the closer counts.
   const F32 contactTime = status.mContactTime > 0.0f ? status.mContactTime : 0.0f;
   const k2dVector moved = body.getPosition() - before - body.getGrossLinearVelocity() * contactTime;
   F32 gap = Skin;
   for (U32 i = 0; i < status.mContactCount && i < 2; ++i)
      gap = getMin(gap, k2dDot(status.mSrcContacts[i] + moved - status.mDstContacts[i], n));
   if (gap < Skin)
      body.setPosition(body.getPosition() + n * (Skin - gap));
}

/// Tests the object's own body against one body of a candidate over the
/// time; the record found has the object as its source.
bool detect(k2dSceneObject* object, k2dSceneObject* candidate, k2dPhysics* body, bool still, F32 time,
            k2dPhysics::cCollisionStatus& record)
{
   record.mSrcObject = object;
   record.mSrcPhysics = &object->getParentPhysics();
   record.mDstObject = candidate;
   record.mDstPhysics = body;
   record.mDstStill = still;
   return k2dPhysics::calculateCollision(time, record);
}

/// Takes a record of a body that solves as its source again where the bodies
/// are now, with who solves it; true when they overlap or touch at the
/// start.
bool touchesNow(k2dPhysics::cCollisionStatus& record)
{
   if (!k2dPhysics::calculateCollision(record.mFullTimeStep, record) ||
       (!record.mOverlapped && record.mCollisionTimeReal != 0.0f))
      return false;
   record.mSrcSolve = true;
   record.mDstSolve = destinationSolves(record);
   return true;
}

/// Keeps the contacts the object's body rested on for its scene to settle
/// once every body has moved.
void keepResting(k2dSceneObject* object, const k2dRestingContacts& rests)
{
   if (k2dSceneGraphBase* scene = object->getSceneGraph())
      if (k2dRestingStage* stage = scene->getRestingStage())
         stage->keep(object, rests);
}

/// The same for a single record.
void keepResting(k2dSceneObject* object, const k2dPhysics::cCollisionStatus& status)
{
   k2dRestingContacts rests(object->getParentPhysics());
   rests.add(status);
   keepResting(object, rests);
}

/// Hands the sender's records to report in the order it meets them,
/// passing over a record whose receiver went with an earlier record's
/// callbacks; false when the sender itself went.
template <class Report>
bool reportInTimeOrder(k2dSceneObject* sender, Vector<k2dPhysics::cCollisionStatus>& records, Report report)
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
} // namespace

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
      return approach <= SeparationTolerance || approach * mTickElapsed <= 0.9f * Skin;
   }
   /// The same for a source and a destination that move together (a box
   /// riding a platform that turns a little under it): closing less than
   /// the skin on the destination and no more than two skins on its own
   /// over a tick, it is carried clear.
   bool movesClear(const k2dPhysics& source, const k2dPhysics& destination, const k2dVector& normal) const
   {
      const F32 own = ownApproachSpeed(source, normal);
      return movesClear(own) || (approachSpeed(source, destination, normal) * mTickElapsed <= 0.9f * Skin &&
                                 own * mTickElapsed <= 2.0f * Skin);
   }

   /// Whether the record's two bodies move on together along its normal
   /// (closing less than the skin over a tick) while the source's own
   /// motion carries it into the destination: the destination moves away
   /// as fast, so that a sweep that holds it still meets it at once.
   bool movesAlong(const k2dPhysics::cCollisionStatus& status) const
   {
      const k2dPhysics& source = *status.mSrcPhysics;
      const k2dVector& n = status.mCollisionNormal;
      return !movesClear(ownApproachSpeed(source, n)) &&
             approachSpeed(source, *status.mDstPhysics, n) * mTickElapsed <= 0.9f * Skin;
   }

   /// Sets the record's destination aside when the source does not move
   /// into it; false when it does, or when no more can be set aside.
   bool add(const k2dPhysics::cCollisionStatus& status)
   {
      if (!status.mDstObject || !movesClear(*status.mSrcPhysics, *status.mDstPhysics, status.mCollisionNormal))
         return false;
      const SimObjectId owner = ownerOf(status.mDstObject)->getId();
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
      const SimObjectId owner = ownerOf(status.mDstObject)->getId();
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
   static k2dSetAsideContacts* sCurrent;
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

k2dSetAsideContacts* k2dSetAsideContacts::sCurrent = nullptr;

k2dVector k2dConstantAcceleration(const k2dSceneObject& object, const k2dPhysics& body)
{
   return constantAcceleration(object, body);
}

namespace
{
/// Sets what the record's response changes in the source's velocity for
/// the constant forces that act through the step: an impact of the stepping
/// loop's body (a RIGID, BOUNCE or CLAMP one) on something the forces leave
/// alone.
void takeConstantForces(const k2dSceneObject& object, k2dPhysics::cCollisionStatus& status,
                        const k2dSetAsideContacts& stepping)
{
   const k2dPhysics& body = object.getParentPhysics();
   const k2dVector& a = stepping.acceleration;
   if (status.mOverlapped || status.mResting || !status.mSrcSolve || a.lenSquared() == 0.0f)
      return;
   const k2dPhysics::eCollisionResponse mode = body.getCollisionResponseMode();
   if (mode != k2dPhysics::RIGID && mode != k2dPhysics::BOUNCE && mode != k2dPhysics::CLAMP)
      return;
   // Against a body that the same forces accelerate the two approach each
   // other as they swept: only a body the forces leave alone (a wall, a
   // floor, a tile) is met at another speed.
   if (status.mDstObject && constantAcceleration(*ownerOf(status.mDstObject), *status.mDstPhysics).lenSquared() > 0.0f)
      return;
   // Where the source meets the contact (as the response moves it).
   const F32 time = status.mContactTime > status.mCollisionTimeReal ? status.mContactTime : status.mCollisionTimeReal;
   const F32 left = stepping.remaining - time;
   status.mSrcArrival = arrivalChange(body.getGrossLinearVelocity(), a, stepping.remaining, time);
   status.mSrcDeparture = a * (0.5f * (left > 0.0f ? left : 0.0f));
   const F32 press = -k2dDot(a, status.mCollisionNormal);
   status.mSrcSettle = press > 0.0f ? press * stepping.getTickElapsed() : 0.0f;
}

/// Lets a stepping body that rests on a body gone ahead of it ride along it
/// for the rest of its step (see k2dSetAsideContacts::rides): true when the
/// contact was set aside for that.
bool rideAlong(const k2dPhysics::cCollisionStatus& status, k2dSetAsideContacts& stepping)
{
   k2dPhysics& body = *status.mSrcPhysics;
   const k2dVector& n = status.mCollisionNormal;
   const k2dVector v = body.getGrossLinearVelocity();
   k2dVector along = v;
   if (!k2dRemoveApproach(along, v, n))
      return false;
   body.setGrossLinearVelocity(along);
   if (!stepping.add(status))
   {
      body.setGrossLinearVelocity(v);
      return false;
   }
   stepping.rides = true;
   stepping.riding = body.getGrossLinearVelocity();
   stepping.ridingLeft = v - stepping.riding;
   return true;
}

/// Carries on the bodies lying on a body about to be carried the push ahead
/// of a driven body (a crate on the crate a lift rises into): each one its
/// forces press onto the carried body and that stands in the push's way is
/// carried first by what the push leaves of its gap, with the bodies lying
/// on it in turn, and rests on the carried body once every body has moved,
/// which gives it the carried body's motion.
void carryLoad(k2dSceneObject& carried, const k2dVector& push, U32 depth)
{
   // Deep enough for a tall stack on a lift.
   const U32 MaxLoad = 16;
   k2dSceneGraphBase* scene = carried.getSceneGraph();
   k2dSceneContainer* container = scene ? scene->getSceneContainer() : nullptr;
   const F32 length = push.len();
   if (!container || depth >= MaxLoad || length <= 0.0f)
      return;
   const k2dVector direction = push * (1.0f / length);
   Vector<k2dSceneObject*> candidates;
   RectF area;
   container->findObjectsAlong(&carried, push, &addCandidate, &candidates, area);
   if (candidates.empty())
      return;
   k2dPhysics& body = carried.getParentPhysics();
   // The push is swept as a motion over a step of one second.
   const k2dVector velocity = body.getGrossLinearVelocity();
   struct Load
   {
      k2dSceneObject* object;
      k2dPhysics::cCollisionStatus record;
   };
   std::vector<Load> loads;
   body.setGrossLinearVelocity(push);
   for (k2dSceneObject* candidate : candidates)
   {
      if (candidate == &carried || candidate->mCollisionSuppress || !candidate->mCollisionActiveReceive ||
          candidate->getIsTrigger() || !candidate->getCanSolveAsDestination())
         continue;
      k2dPhysics& load = candidate->getParentPhysics();
      const k2dVector pull = constantAcceleration(*candidate, load);
      if (!(k2dDot(pull, direction) < -0.7f * pull.len()))
         continue;
      k2dPhysics::cCollisionStatus record;
      if (!detect(&carried, candidate, &load, true, 1.0f, record) ||
          k2dDot(record.mCollisionNormal, direction) > -0.7f)
         continue;
      loads.push_back({candidate, record});
   }
   body.setGrossLinearVelocity(velocity);
   for (Load& load : loads)
   {
      k2dPhysics& loadBody = load.object->getParentPhysics();
      const F32 met = load.record.mOverlapped ? 0.0f : load.record.mContactTime;
      if (met >= 1.0f)
         continue;
      load.record.mSrcSolve = false;
      load.record.mDstSolve = true;
      k2dRestingContacts rests(loadBody);
      rests.add(load.record);
      const k2dVector carry = push * (1.0f - met);
      carryLoad(*load.object, carry, depth + 1);
      load.object->pushOutOfOverlap(loadBody, carry);
      loadBody.updateTickPosition();
      load.object->updateSpatialConfig(false);
      keepResting(load.object, rests);
   }
}

/// A stepping body no force pulls that catches up with a body lying on it
/// which has had its turn this tick already (a lift rising under its crate)
/// carries it
/// on: the other is moved ahead by what the body still goes toward it in
/// its step, as far as nothing stops it, and the body sweeps on. True when
/// it was.
bool carryAhead(const k2dPhysics::cCollisionStatus& status, k2dSceneObject& ahead, const k2dSetAsideContacts& stepping)
{
   const k2dPhysics& body = *status.mSrcPhysics;
   k2dPhysics& other = *status.mDstPhysics;
   const k2dVector& n = status.mCollisionNormal;
   const F32 into = k2dDot(body.getGrossLinearVelocity(), n);
   if (into >= 0.0f || other.getImmovable() || k2dIsZero(other.getMass()) || !k2dRestsOnContact(status))
      return false;
   // It lies on the body: its own forces press it onto it.
   const k2dVector pull = constantAcceleration(ahead, other);
   if (!(k2dDot(pull, n) > 0.7f * pull.len()))
      return false;
   const F32 time = status.mCollisionTimeReal > 0.0f ? status.mCollisionTimeReal : 0.0f;
   const F32 left = stepping.remaining - time;
   if (left <= 0.0f)
      return false;
   const k2dVector push = n * (into * left);
   carryLoad(ahead, push, 0);
   const k2dVector moved = ahead.pushOutOfOverlap(other, push);
   if (k2dDot(moved, push) < 0.5f * push.lenSquared())
      return false;
   other.updateTickPosition();
   ahead.updateSpatialConfig(false);
   return true;
}

/// The two ends of a face contact, ordered along the face (the normal's
/// tangent); contacts of other records on the same face line beyond them
/// widen them.
struct FaceEnds
{
   k2dVector t;
   k2dVector src[2];
   k2dVector dst[2];

   explicit FaceEnds(const k2dPhysics::cCollisionStatus& face)
      : t(-face.mCollisionNormal.y, face.mCollisionNormal.x)
   {
      const U32 count = face.mContactCount > 2 ? 2 : face.mContactCount;
      src[0] = face.mSrcContacts[0];
      src[1] = face.mSrcContacts[count - 1];
      dst[0] = face.mDstContacts[0];
      dst[1] = face.mDstContacts[count - 1];
      if (k2dDot(dst[1], t) < k2dDot(dst[0], t))
      {
         std::swap(src[0], src[1]);
         std::swap(dst[0], dst[1]);
      }
   }

   /// Takes in the other record's contacts that lie beyond either end;
   /// true when one did.
   bool widen(const k2dPhysics::cCollisionStatus& other)
   {
      bool widened = false;
      for (U32 c = 0; c < other.mContactCount && c < 2; ++c)
      {
         const F32 along = k2dDot(other.mDstContacts[c], t);
         if (along < k2dDot(dst[0], t))
         {
            dst[0] = other.mDstContacts[c];
            src[0] = other.mSrcContacts[c];
            widened = true;
         }
         else if (along > k2dDot(dst[1], t))
         {
            dst[1] = other.mDstContacts[c];
            src[1] = other.mSrcContacts[c];
            widened = true;
         }
      }
      return widened;
   }

   /// Makes the ends the face's two contacts.
   void store(k2dPhysics::cCollisionStatus& face) const
   {
      face.mContactCount = 2;
      for (U32 c = 0; c < 2; ++c)
      {
         face.mSrcContacts[c] = src[c];
         face.mDstContacts[c] = dst[c];
      }
   }
};

/// Widens a resting record's face to take in another's contacts when both
/// lie on the same face line (the same normal, level within a hundredth):
/// its two contacts become the outermost of all. False when they do not.
bool widenFace(k2dPhysics::cCollisionStatus& face, const k2dPhysics::cCollisionStatus& other)
{
   const k2dVector& n = face.mCollisionNormal;
   if (face.mContactCount == 0 || other.mContactCount == 0 || k2dDot(other.mCollisionNormal, n) < 0.9999f ||
       mFabs(k2dDot(other.mDstContacts[0] - face.mDstContacts[0], n)) > 0.01f)
      return false;
   FaceEnds ends(face);
   ends.widen(other);
   ends.store(face);
   return true;
}

/// Tells the source's stepping loop of an impact solved with the constant
/// forces taken into account, and the velocity it left the body with.
void noteConstantForceImpact(const k2dSceneObject& source, const k2dPhysics::cCollisionStatus& status)
{
   k2dSetAsideContacts* stepping = k2dSetAsideContacts::of(&source);
   if (!stepping || status.mSrcPhysics != &source.getParentPhysics() ||
       (status.mSrcArrival.lenSquared() == 0.0f && status.mSrcDeparture.lenSquared() == 0.0f))
      return;
   const F32 time = status.mContactTime > status.mCollisionTimeReal ? status.mContactTime : status.mCollisionTimeReal;
   stepping->lastImpact = stepping->getTickElapsed() - stepping->remaining + time;
   stepping->departure = source.getParentPhysics().getGrossLinearVelocity();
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

//------------------------------------------------------------------ the stepping loop

void k2dSceneObject::updateLocalPhysics(F32 elapsedTime)
{
   if (!mUsesPhysics)
      return;
   if (mTickForcesApplied)
      mTickForcesApplied = false;
   else
   {
      wakeIfChanged();
      updateConstantForce(elapsedTime);
      mPhysics.dampGrossVelocity(elapsedTime);
   }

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
   const k2dVector start = mPhysics.getPosition();
   const k2dWatch self(this);
   k2dSetAsideContacts setAside(this, elapsedTime);
   setAside.acceleration = constantAcceleration(*this, mPhysics);
   U32 freeRounds = k2dSetAsideContacts::Capacity;
   // What the last round left when it met a contact at the start of the
   // step and used it up without moving.
   struct Still
   {
      const k2dPhysics* met = nullptr;
      k2dVector position, velocity;
      F32 rotation = 0.0f, spin = 0.0f;
   } still;
   do
   {
      updateSpatialConfig(false);
      setAside.remaining = remaining;
      const F32 step = mPhysics.checkPositionTarget(remaining);
      const bool found = checkCollisionSend(step, status, stats);
      // A callback of the collision deleted this object: it stops here.
      if (self.leaving())
         return;
      if (!found || !status.mHandled || mPhysics.getImmovable() || mFabs(mPhysics.getMass()) < 0.0001f)
      {
         mPhysics.updateSpatials(step, false);
         remaining = 0.0f;
         break;
      }
      if (!status.mOverlapped && status.mCollisionTimeReal == 0.0f && status.mSrcSolve && !status.mDstSolve &&
          mPhysics.getCollisionDetectionMode() != k2dPhysics::CUSTOM_DETECTION &&
          mPhysics.getCollisionResponseMode() != k2dPhysics::CUSTOM_RESPONSE)
      {
         // (A CUSTOM response leaves the velocity to its script: the body
         // keeps it, held at the contact.)
         // A touch at the start on a body that does not move, which the
         // response left heading in (a spinning body whose touching point
         // turns away takes no impulse): the body is clamped, as a body on a
         // wall is, and slides on instead of meeting the wall again at once.
         k2dVector v = mPhysics.getGrossLinearVelocity();
         if (k2dRemoveApproach(v, mPhysics.getGrossLinearVelocity(), status.mCollisionNormal, SeparationTolerance))
            mPhysics.setGrossLinearVelocity(v);
      }
      const Still last = still;
      still.met = nullptr;
      if (status.mOverlapped)
      {
         if (iterations == 1)
            iterations = 2;
      }
      else if (status.mCollisionTimeReal == 0.0f && freeRounds > 0 && setAside.add(status))
      {
         // A contact at the start whose response left the bodies apart or
         // sliding: it does not use up the step, the rest of which is swept
         // again without it (a few times a step at most: a body wedged
         // between contacts that keep taking turns uses up its rounds).
         --freeRounds;
         continue;
      }
      else
      {
         mPhysics.updateSpatials(status.mCollisionTimeReal, true);
         remaining -= status.mCollisionTimeReal;
         if (status.mCollisionTimeReal == 0.0f)
         {
            // Met the same contact at the start again and left (nearly) as
            // the last round left it (a body pressed onto one that has
            // moved already): the rounds left would only repeat this one.
            still.met = status.mDstPhysics;
            still.position = mPhysics.getPosition();
            still.velocity = mPhysics.getGrossLinearVelocity();
            still.rotation = mPhysics.getRotation();
            still.spin = mPhysics.getGrossAngularVelocity();
            if (last.met == still.met && last.position == still.position && last.rotation == still.rotation &&
                (last.velocity - still.velocity).lenSquared() <= RepeatedSpeed * RepeatedSpeed &&
                mFabs(last.spin - still.spin) <= RepeatedSpin)
               counter = iterations - 1;
         }
      }
      if (++counter == iterations)
         break;
   } while (remaining > 0.0f);

   mPhysics.updateSpatials(remaining, true);
   if (remaining > 0.0f && counter == iterations && (status.mOverlapped || status.mCollisionTimeReal == 0.0f) &&
       mPhysics.getCollisionDetectionMode() != k2dPhysics::CUSTOM_DETECTION &&
       constantAcceleration(*this, mPhysics).lenSquared() > 0.0f)
   {
      // Wedged under a constant force: the body used up its rounds on
      // overlaps and touches without moving its whole step. It keeps no more
      // speed than it moved with, or the speed it could not use would grow
      // tick by tick (gravity adds to it) and come out all at once when the
      // crowd gives way.
      const k2dVector moved = (mPhysics.getPosition() - start) * (1.0f / elapsedTime);
      const k2dVector v = mPhysics.getGrossLinearVelocity();
      if (moved.lenSquared() < v.lenSquared())
         mPhysics.setGrossLinearVelocity(moved);
   }
   if (setAside.lastImpact >= 0.0f && mPhysics.getGrossLinearVelocity() == setAside.departure)
   {
      // Since its last impact the body ran along a parabola at its mean
      // velocity; it carries the velocity of the middle of the tick on that
      // parabola into the next tick, as a body that met nothing does.
      mPhysics.setGrossLinearVelocity(setAside.departure - setAside.acceleration * (0.5f * setAside.lastImpact));
   }
   if (setAside.rides && mPhysics.getGrossLinearVelocity() == setAside.riding)
      mPhysics.setGrossLinearVelocity(setAside.riding + setAside.ridingLeft);
   k2dRestingStage::holdIfAsleep(mPhysics);
   updateSpatialConfig(false);
}

//------------------------------------------------------------------ one check

void k2dSceneObject::collectCollisions(F32 elapsedTime, const RectF& area, bool passSetAside)
{
   const k2dSetAsideContacts* setAside = passSetAside ? k2dSetAsideContacts::of(this) : nullptr;
   // In its own stepping loop a body that responds physically moves while
   // everything else keeps still: it sweeps its own motion, so that it never
   // moves into the place of a body that has not moved yet (or will not move
   // again this tick). Casts, and senders that only report, sweep the motion
   // of the two bodies relative to each other.
   const bool still = setAside && mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress() && !mIsTrigger;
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
         if (detect(this, candidate, body, still, elapsedTime, status))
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

/// The order in which a stepping body meets its collisions: overlaps
/// first, deepest first, then contacts by the time they were found at (so
/// that of several contacts reported at time 0 the one truly met first is
/// taken first).
static F32 meetingTime(const k2dPhysics::cCollisionStatus& status)
{
   return status.mOverlapped ? status.mCollisionTimeReal : status.mContactTime;
}

/// How far apart along the normal two faces may lie, and how much later
/// than the first the source may reach the second, to count as one face.
static const F32 FaceTolerance = 0.01f;

/// Joins to the record the contacts of the others met at (nearly) the same
/// time on the same face line: a flat face landing across the seam of two
/// blocks or two tiles meets both at once, and taken one by one each would
/// push it at one end and turn it over. The joined record spans all of them
/// (its two contacts are the outermost), so the response acts on the face as
/// on one floor. Only destinations that do not answer the contact are
/// joined (or several records of one body); triggers never are.
static void joinCoplanarContacts(k2dPhysics::cCollisionStatus& first,
                                 const Vector<k2dPhysics::cCollisionStatus>& list, U32 firstIndex)
{
   if (first.mOverlapped || first.mContactCount == 0 || ownerOf(first.mDstObject)->mIsTrigger)
      return;
   const k2dVector& n = first.mCollisionNormal;
   const bool firstAnswers = destinationSolves(first);
   // How fast the source closes on the face: a later meeting is a gap this
   // speed takes that long to close.
   const F32 closing = ownApproachSpeed(*first.mSrcPhysics, n);
   FaceEnds ends(first);
   bool joined = false;
   for (U32 i = 0; i < list.size(); ++i)
   {
      const k2dPhysics::cCollisionStatus& other = list[i];
      if (i == firstIndex || other.mOverlapped || other.mContactCount == 0 ||
          k2dDot(other.mCollisionNormal, n) < 0.9999f)
         continue;
      k2dSceneObject* owner = ownerOf(other.mDstObject);
      if (owner->mIsTrigger ||
          (other.mDstPhysics != first.mDstPhysics && (firstAnswers || destinationSolves(other))))
         continue;
      const F32 later = meetingTime(other) - meetingTime(first);
      if (mFabs(k2dDot(other.mDstContacts[0] - first.mDstContacts[0], n)) > FaceTolerance ||
          (later > 0.0f && later * (closing > 0.0f ? closing : 0.0f) > FaceTolerance))
         continue;
      if (ends.widen(other))
         joined = true;
   }
   if (joined)
      ends.store(first);
}

bool k2dSceneObject::checkCollisionSend(F32 elapsedTime, k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   k2dSceneContainer* container = scene ? scene->getSceneContainer() : nullptr;
   k2dSetAsideContacts* stepping = k2dSetAsideContacts::of(this);
   const F32 tickElapsed = stepping ? stepping->getTickElapsed() : elapsedTime;
   bool result = false;
   // Contacts the body rests on are answered here and passed over for the
   // rest of the step; a few rounds find the ones after them.
   U32 rounds = stepping ? 4 : 2;
   for (U32 round = 0; round < rounds; ++round)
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
            if (self.leaving())
               return false;
         }
         break;
      }
      if (mCollisionStatusList.empty())
         break;

      // Records no response solves never stop the body: those it meets up to
      // the first solved one are reported, and it goes on to that one.
      const bool sourceSolves = getCanSolveAsSource();
      bool unsolved = false;
      F32 firstSolved = F32_MAX;
      for (const k2dPhysics::cCollisionStatus& found : mCollisionStatusList)
      {
         const k2dSceneObject* other = ownerOf(found.mDstObject);
         if (other->mIsTrigger || (!sourceSolves && !other->getCanSolveAsDestination()))
            unsolved = true;
         else if (meetingTime(found) < firstSolved)
            firstSolved = meetingTime(found);
      }
      if (unsolved)
      {
         const k2dWatch self(this);
         if (!passUnsolvedCollisions(firstSolved, stats) || self.leaving())
            return false;
         if (mCollisionStatusList.empty())
            break;
      }

      U32 earliest = 0;
      for (U32 i = 1; i < mCollisionStatusList.size(); ++i)
         if (meetingTime(mCollisionStatusList[i]) < meetingTime(mCollisionStatusList[earliest]))
            earliest = i;
      status = mCollisionStatusList[earliest];

      status.mSrcSolve = getCanSolveAsSource();
      status.mDstSolve = destinationSolves(status);
      if (status.mSrcSolve && mCollisionStatusList.size() > 1)
         joinCoplanarContacts(status, mCollisionStatusList, earliest);
      const bool physical = status.mSrcSolve || status.mDstSolve;
      if (status.mOverlapped && status.mSrcSolve)
         partCoincident(status);

      const bool driven = stepping && stepping->acceleration.lenSquared() == 0.0f;
      if (physical && driven && status.mSrcSolve && !status.mOverlapped && status.mDstStill &&
          k2dDot(status.mDstPhysics->getGrossLinearVelocity(), status.mCollisionNormal) < -SeparationTolerance &&
          status.mDstPhysics == &ownerOf(status.mDstObject)->getParentPhysics() && scene)
      {
         // A body no force pulls (a lift, driven by its script) meets one
         // that moves away too, only slower (its crate, its weight slowing
         // it): when that one has not had its turn this tick, it moves
         // first, and the sweep is taken again against where it went; met
         // where it started, it would be struck there.
         const k2dWatch stillHere(this);
         if (scene->integrateAhead(ownerOf(status.mDstObject)))
         {
            if (stillHere.gone())
               return false;
            ++rounds;
            continue;
         }
      }
      if (physical && !status.mOverlapped && status.mDstStill &&
          approachSpeed(*status.mSrcPhysics, *status.mDstPhysics, status.mCollisionNormal) <= SeparationTolerance)
      {
         // The body catches up with one that moves away at least as fast:
         // no collision, but it cannot pass through the place the other has
         // not left yet. When the other has not had its turn this tick, it
         // moves first and the sweep is taken again against where it went
         // (bodies pulled off what they rest on move as one, whatever
         // their order); otherwise the body stops there for the rest of the
         // step.
         k2dSceneObject* ahead = ownerOf(status.mDstObject);
         const k2dWatch stillHere(this);
         if (stepping && status.mSrcSolve && status.mDstPhysics == &ahead->getParentPhysics() && scene &&
             scene->integrateAhead(ahead))
         {
            if (stillHere.leaving())
               return false;
            // Not a round of its own: each body moves ahead once a tick.
            ++rounds;
            continue;
         }
         if (driven && status.mSrcSolve && status.mDstPhysics == &ahead->getParentPhysics() &&
             carryAhead(status, *ahead, *stepping))
         {
            if (stillHere.gone())
               return false;
            updateSpatialConfig(false);
            continue;
         }
         if (status.mSrcSolve)
         {
            k2dPhysics::moveToCollisionPoint(status);
            // It rests on the other for now: once everything has moved, it
            // takes the other's motion if that was stopped too.
            if (k2dRestsOnContact(status))
            {
               keepResting(this, status);
               if (stepping && !stepping->rides && rideAlong(status, *stepping))
               {
                  if (carries(status))
                     mPhysics.getRestState().carriedIn = k2dRestingStage::currentTick();
                  updateSpatialConfig(false);
                  continue;
               }
            }
         }
         status.mHandled = true;
         updateSpatialConfig(false);
         mPotentialCollisionObjects.clear();
         mCollisionStatusList.clear();
         return true;
      }
      if (mPhysics.getCollisionDetectionMode() == k2dPhysics::CUSTOM_DETECTION)
      {
         // A custom detection's touches at time 0 are taken as the hook
         // gives them: RIGID parties are clamped, the source backs away,
         // and the check runs once more.
         const bool rigid =
            (status.mSrcSolve && mPhysics.getCollisionResponseMode() == k2dPhysics::RIGID) ||
            (status.mDstSolve && status.mDstPhysics->getCollisionResponseMode() == k2dPhysics::RIGID);
         if (rigid && !status.mOverlapped && status.mCollisionTimeReal == 0.0f)
         {
            k2dPhysics::resolveClampCollision(status.mSrcSolve, status.mDstSolve, status, 0);
            k2dPhysics::backAway(status);
            updateSpatialConfig(false);
            if (round == 1)
            {
               result = true;
               break;
            }
            continue;
         }
      }
      else if (physical && k2dRestsOnContact(status) && k2dIsResting(status, tickElapsed))
      {
         status.mResting = true;
         if (!status.mOverlapped && status.mCollisionTimeReal == 0.0f)
         {
            // Lying on the other body: the approach is taken away without
            // bounce or report, and the body moves on along the contact.
            if (status.mSrcSolve)
            {
               const k2dVector before = mPhysics.getPosition();
               k2dPhysics::moveToCollisionPoint(status);
               keepSkin(status, before);
            }
            bool setAside = restOnContacts(status, tickElapsed, stepping);
            updateSpatialConfig(false);
            // Reported as any contact is, once a step: a body lying on
            // something hears of it.
            mPotentialCollisionObjects.clear();
            mCollisionStatusList.clear();
            const k2dWatch self(this);
            reportCollisionStatus(status, stats);
            if (self.leaving())
               return false;
            const bool along = !setAside && stepping && status.mSrcSolve && stepping->movesAlong(status);
            if (!setAside && stepping && status.mSrcSolve && (driven || (along && carries(status))))
            {
               // Lying on a body that moves on along the normal with it (a
               // lift sinking under its crate, or a crate a lift rises
               // into): the other moves first when it has not had its turn,
               // and a body its forces press on rides along it. A driven
               // body carries on what it presses into and cannot leave
               // behind (a crate on a rising lift, also one a little
               // turned that it meets at a corner).
               k2dSceneObject* ahead = ownerOf(status.mDstObject);
               if (status.mDstPhysics == &ahead->getParentPhysics() && scene)
               {
                  if (along && scene->integrateAhead(ahead))
                  {
                     if (self.leaving())
                        return false;
                     ++rounds;
                     continue;
                  }
                  if (driven && carryAhead(status, *ahead, *stepping))
                  {
                     if (self.gone())
                        return false;
                     updateSpatialConfig(false);
                     continue;
                  }
               }
               if (!driven && !stepping->rides && rideAlong(status, *stepping))
               {
                  mPhysics.getRestState().carriedIn = k2dRestingStage::currentTick();
                  updateSpatialConfig(false);
                  setAside = true;
               }
            }
            // Set aside, the rest of the step is swept again without them;
            // otherwise (or when the rounds run out) the loop is told of
            // the first, and the body does not move on into it.
            result = !setAside || round + 1 == rounds;
            if (result)
               break;
            continue;
         }
         if (!status.mOverlapped && status.mSrcSolve && stepping && carries(status) &&
             ownerOf(status.mDstObject)->mIntegrateSerial == mIntegrateSerial && mIntegrateSerial != 0)
         {
            // Coming down onto a body that lay under it and has moved on
            // ahead of it this tick (a crate on a crate that a sinking lift
            // carries): it lies on that body again where it went. They are
            // settled together once every body has moved, as bodies lying
            // on each other at the start of a step are; the one under it,
            // which has ended its step already, takes no push now.
            k2dPhysics::moveToCollisionPoint(status);
            restOnContacts(status, tickElapsed, nullptr);
            updateSpatialConfig(false);
            mPotentialCollisionObjects.clear();
            mCollisionStatusList.clear();
            reportCollisionStatus(status, stats);
            return true;
         }
      }
      // A body pressed into another rests on it and on everything else it
      // touches: the walls and bodies around it hold it as much as the one
      // it is pushed out of.
      const bool pressed = status.mResting && status.mOverlapped && status.mSrcSolve;
      k2dPhysics::cCollisionStatus around[k2dRestingContacts::Capacity - 1];
      U32 aroundCount = 0;
      for (U32 i = 0; pressed && i < mCollisionStatusList.size() && aroundCount < k2dRestingContacts::Capacity - 1; ++i)
      {
         const k2dPhysics::cCollisionStatus& other = mCollisionStatusList[i];
         if (other.mDstPhysics != status.mDstPhysics && (other.mOverlapped || other.mCollisionTimeReal == 0.0f))
            around[aroundCount++] = other;
      }
      mPotentialCollisionObjects.clear();
      mCollisionStatusList.clear();
      // Pressed on the other body: it rests on it once everything has
      // moved, as the bodies it lies on do.
      if (status.mResting && status.mSrcSolve && !pressed)
         keepResting(this, status);
      if (stepping && !pressed)
         takeConstantForces(*this, status, *stepping);
      // Landing on what does not move: once answered, the body lies on it
      // for the settling too, which then knows it stands on the ground.
      const bool lands = !status.mResting && !pressed && status.mSrcSolve && !status.mDstSolve &&
                         !status.mOverlapped && k2dRestsOnContact(status) && !ownerOf(status.mDstObject)->mIsTrigger;
      if (lands)
      {
         const k2dWatch self(this), other(ownerOf(status.mDstObject));
         processCollisionStatus(status, stats);
         if (!self.leaving() && !other.leaving())
            keepResting(this, status);
         return true;
      }
      if (!pressed)
      {
         processCollisionStatus(status, stats);
         return true;
      }
      const k2dWatch self(this);
      processCollisionStatus(status, stats);
      if (!self.leaving())
         restAfterPush(status, around, aroundCount);
      return true;
   }
   mPotentialCollisionObjects.clear();
   mCollisionStatusList.clear();
   return result;
}

bool k2dSceneObject::passUnsolvedCollisions(F32 until, CDebugStats& stats)
{
   const bool sourceSolves = getCanSolveAsSource();
   Vector<k2dPhysics::cCollisionStatus> met;
   U32 kept = 0;
   for (U32 i = 0; i < mCollisionStatusList.size(); ++i)
   {
      const k2dPhysics::cCollisionStatus& found = mCollisionStatusList[i];
      const k2dSceneObject* other = ownerOf(found.mDstObject);
      if (!other->mIsTrigger && (sourceSolves || other->getCanSolveAsDestination()))
         mCollisionStatusList[kept++] = found;
      else if (meetingTime(found) <= until)
         met.push_back(found);
   }
   mCollisionStatusList.setSize(kept);
   if (met.empty())
      return true;
   // A callback may cast with this object, which refills its lists.
   Vector<k2dPhysics::cCollisionStatus> solved;
   solved.swap(mCollisionStatusList);
   // Each body once a step.
   const bool here = reportInTimeOrder(this, met, [&](k2dPhysics::cCollisionStatus& record) {
      record.mSrcSolve = false;
      record.mDstSolve = false;
      reportCollisionStatus(record, stats);
   });
   if (!here)
      return false;
   solved.swap(mCollisionStatusList);
   return true;
}

bool k2dSceneObject::restOnContacts(k2dPhysics::cCollisionStatus& first, F32 tickElapsed,
                                    k2dSetAsideContacts* stepping)
{
   k2dPhysics::findRestingContacts(first);
   if (!first.mSrcSolve)
   {
      // Only the destination responds: it rests on this body alone.
      k2dPhysics::resolveRestingCollision(first);
      return stepping && stepping->add(first);
   }
   // Every other contact the body lies on at the start of the step takes
   // part: the body rests on all of them at once. A contact on the same
   // face line as the first, with a body that does not answer either (the
   // next block or tile of a floor), widens the first instead: the face
   // rests on the one floor they make, at its two outermost points, which
   // balance it exactly where contacts solved against each other would
   // leave it turning a little.
   k2dRestingContacts rests(mPhysics);
   k2dPhysics::cCollisionStatus others[k2dRestingContacts::Capacity];
   U32 otherCount = 0;
   const bool firstAnswers = first.mDstSolve;
   U32 separate[k2dRestingContacts::Capacity];
   U32 separateCount = 0;
   for (k2dPhysics::cCollisionStatus& other : mCollisionStatusList)
   {
      if (other.mOverlapped || other.mCollisionTimeReal != 0.0f ||
          (other.mDstPhysics == first.mDstPhysics && other.mDstObject == first.mDstObject))
         continue;
      other.mSrcSolve = true;
      other.mDstSolve = destinationSolves(other);
      if (!k2dRestsOnContact(other) || !k2dIsResting(other, tickElapsed))
         continue;
      // Found before the body moved up to the first contact: taken again
      // where the body is now.
      if (!touchesNow(other) || other.mOverlapped)
         continue;
      other.mResting = true;
      other.mHandled = true;
      k2dPhysics::findRestingContacts(other);
      if (otherCount == k2dRestingContacts::Capacity - 1)
         break;
      if (firstAnswers || other.mDstSolve || !widenFace(first, other))
         separate[separateCount++] = otherCount;
      others[otherCount++] = other;
   }
   first.mHandled = true;
   rests.add(first);
   for (U32 i = 0; i < separateCount; ++i)
      rests.add(others[separate[i]]);
   rests.solve();
   keepResting(this, rests);
   bool setAside = stepping && stepping->add(first);
   for (U32 i = 0; stepping && i < otherCount; ++i)
      stepping->add(others[i]);
   return setAside;
}

void k2dSceneObject::restAfterPush(const k2dPhysics::cCollisionStatus& pushed, k2dPhysics::cCollisionStatus* around,
                                   U32 aroundCount)
{
   // Every contact counts here, impacts too: a body wedged between others
   // and walls has no room to bounce, and the stepping loop, which meets
   // overlaps first, would not come to them this tick.
   k2dRestingContacts rests(mPhysics);
   auto take = [&](k2dPhysics::cCollisionStatus& record) {
      // Taken again where the push left the bodies.
      if (!touchesNow(record) || !k2dRestsOnContact(record))
         return;
      if (!record.mOverlapped)
         k2dPhysics::findRestingContacts(record);
      rests.add(record, false);
   };
   k2dPhysics::cCollisionStatus first = pushed;
   take(first);
   for (U32 i = 0; i < aroundCount; ++i)
      take(around[i]);
   rests.solve();
   keepResting(this, rests);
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
   // A contact its stepping loop meets again at the start of a round after
   // it was reported this tick goes on (a body pressed onto a floor round
   // after round): it is answered each time but reported once. An impact
   // further into the step is a new one and is reported.
   const bool atStart = status.mOverlapped || status.mCollisionTimeReal == 0.0f;
   k2dSetAsideContacts* stepping = k2dSetAsideContacts::of(source);
   const bool reported = stepping && stepping->reportedBefore(status) && atStart;

   if ((status.mSrcSolve || status.mDstSolve) && !source->mIsTrigger && !destination->mIsTrigger)
   {
      // A KILL response may delete either party.
      const k2dWatch sourceWatch(source), destinationWatch(destination);
      ++stats.objectsActualCollisions;
      k2dPhysics::solveCollision(status);
      if (sourceWatch.gone() || destinationWatch.gone())
         return;
      if (status.mSrcSolve)
         noteConstantForceImpact(*source, status);
   }
   if (!reported)
      reportCollisionCallbacks(status);
}

void k2dSceneObject::reportCollisionStatus(k2dPhysics::cCollisionStatus& status, CDebugStats& stats)
{
   if (k2dSetAsideContacts* stepping = k2dSetAsideContacts::of(this))
      if (stepping->reportedBefore(status))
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
   // An overlap deeper than the contact skin keeps the body from counting
   // as calm for a group at rest in this tick.
   if (push.lenSquared() > OverlapWake * OverlapWake)
      body.getRestState().pushedIn = k2dRestingStage::currentTick();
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

// A scene object's stepping loop: each tick its body sweeps its step in a
// few rounds, each round checked against the bodies the scene container
// finds on its way; what it meets is reported, rested on, moved ahead,
// carried, pushed out of or answered (see the stages in k2dPhysics.h).
//
// Collision callbacks run scripts that may delete either party of a record
// (or any other object). Both parties are watched across every callback:
// once one of them is gone, nothing more of that record is done.

#include "K2D/physics/k2dSceneObjectStepping.h"

#include "K2D/physics/k2dCollisionShapes.h"
#include "K2D/physics/k2dContactRules.h"
#include "console/console.h"

#include <utility>
#include <vector>

using namespace k2dStepping;

namespace
{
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
          (owner->mUsesPhysics && k2dConstantAcceleration(*owner, body).lenSquared() == 0.0f &&
           (body.getGrossLinearActive() || body.getGrossAngularActive()));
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
   F32 gap = k2dContactSkin;
   for (U32 i = 0; i < status.mContactCount && i < 2; ++i)
      gap = getMin(gap, k2dDot(status.mSrcContacts[i] + moved - status.mDstContacts[i], n));
   if (gap < k2dContactSkin)
      body.setPosition(body.getPosition() + n * (k2dContactSkin - gap));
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
} // namespace

k2dVector k2dConstantAcceleration(const k2dSceneObject& object, const k2dPhysics& body)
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
   if (status.mDstObject && k2dConstantAcceleration(*ownerOf(status.mDstObject), *status.mDstPhysics).lenSquared() > 0.0f)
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
      const k2dVector pull = k2dConstantAcceleration(*candidate, load);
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
   const k2dVector pull = k2dConstantAcceleration(ahead, other);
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
} // namespace

//------------------------------------------------------------------ the stepping loop

void k2dSceneObject::updateLocalPhysics(F32 elapsedTime)
{
   if (!mUsesPhysics)
      return;
   if (mTickForcesApplied)
      mTickForcesApplied = false;
   else
      takeTickForces(elapsedTime);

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
   setAside.acceleration = k2dConstantAcceleration(*this, mPhysics);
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
       k2dConstantAcceleration(*this, mPhysics).lenSquared() > 0.0f)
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

// A scene object's stepping loop: each tick its body sweeps its step in a
// few rounds, each round checked against the bodies the scene container
// finds on its way; what it meets is reported, pushed out of or answered
// (see the stages in k2dPhysics.h). What the body already touches is the
// contact solver's (k2dContactSolver.h): the sweep passes over it.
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
                        const k2dSteppingLoop& stepping)
{
   const k2dPhysics& body = object.getParentPhysics();
   const k2dVector& a = stepping.acceleration;
   if (status.mOverlapped || !status.mSrcSolve || a.lenSquared() == 0.0f)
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

} // namespace


//------------------------------------------------------------------ the stepping loop

void k2dSceneObject::updateLocalPhysics(F32 elapsedTime)
{
   if (!mUsesPhysics)
      return;
   // A sleeping body keeps its pose until something wakes it.
   if (mPhysics.getAsleep())
   {
      mTickForcesApplied = false;
      return;
   }
   if (mTickForcesApplied)
      mTickForcesApplied = false;
   else
      takeTickForces(elapsedTime);
   mPhysics.getSolverState().movedTick = k2dContactSolver::currentTick();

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
   k2dSteppingLoop stepping(this, elapsedTime);
   stepping.acceleration = k2dConstantAcceleration(*this, mPhysics);
   do
   {
      updateSpatialConfig(false);
      stepping.remaining = remaining;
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
      if (status.mOverlapped)
      {
         if (iterations == 1)
            iterations = 2;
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
   if (stepping.lastImpact >= 0.0f && mPhysics.getGrossLinearVelocity() == stepping.departure)
   {
      // Since its last impact the body ran along a parabola at its mean
      // velocity; it carries the velocity of the middle of the tick on that
      // parabola into the next tick, as a body that met nothing does.
      mPhysics.setGrossLinearVelocity(stepping.departure - stepping.acceleration * (0.5f * stepping.lastImpact));
   }
   updateSpatialConfig(false);
}

//------------------------------------------------------------------ one check

void k2dSceneObject::collectCollisions(F32 elapsedTime, const RectF& area, bool stepping)
{
   // In its own stepping loop a body that responds physically sweeps its
   // own motion against a body that keeps still this tick (it has moved
   // already, or cannot move, or sleeps), and the two bodies' motion
   // relative to each other against one that is still to move. Casts, and
   // senders that only report, sweep the relative motion. What the body
   // touches is the contact solver's, as long as the body does not move
   // into it.
   const bool physical = stepping && mCollisionPhysicsSend && !mPhysics.getPhysicsSuppress() && !mIsTrigger;
   k2dSceneGraphBase* scene = getSceneGraph();
   const k2dContactSolver* solver = stepping && scene ? scene->getContactSolver() : nullptr;
   for (k2dSceneObject* candidate : mPotentialCollisionObjects)
   {
      if (candidate->mCollisionSuppress || !candidate->mCollisionActiveReceive)
         continue;
      const Vector<k2dPhysics*>& bodies = candidate->getCollisionAreaPhysics(area);
      for (k2dPhysics* body : bodies)
      {
         if (solver && solver->passesOver(mPhysics, *body, elapsedTime))
            continue;
         const bool still = physical && (body != &candidate->getParentPhysics() || !candidate->mUsesPhysics ||
                                         body->getImmovable() || k2dIsZero(body->getMass()) || body->getAsleep() ||
                                         body->getSolverState().movedTick == k2dContactSolver::currentTick());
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
   k2dSteppingLoop* stepping = k2dSteppingLoop::of(this);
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
      collectCollisions(elapsedTime, area, stepping != nullptr);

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
      if (status.mOverlapped && status.mSrcSolve)
         partCoincident(status);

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
      mPotentialCollisionObjects.clear();
      mCollisionStatusList.clear();
      if (stepping)
         takeConstantForces(*this, status, *stepping);
      processCollisionStatus(status, stats);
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

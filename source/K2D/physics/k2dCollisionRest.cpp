// Bodies resting on others: the joint answer to all the contacts a body lies
// on, the resting response of a single record, and the settling of a tick's
// resting contacts once every body has moved.

#include "K2D/physics/k2dCollisionRest.h"

#include "K2D/physics/k2dCollisionShapes.h"
#include "K2D/physics/k2dContactRules.h"
#include "K2D/k2dSceneObject.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
/// Below this an impulse (per unit mass, in units/s) changes nothing worth
/// another pass.
const F32 Settled = 1e-5f;

inline bool canMove(const k2dPhysics& body)
{
   return !body.getImmovable() && !k2dIsZero(body.getMass());
}

/// Angular velocity in radians, counter to the body's degrees (as the RIGID
/// response turns bodies).
inline F32 toRadians(F32 degrees)
{
   return -mDegToRad(degrees);
}

inline F32 toDegrees(F32 radians)
{
   return -mRadToDeg(radians);
}

inline k2dVector turnVelocity(F32 w, const k2dVector& arm)
{
   return k2dVector(w * arm.y, -w * arm.x);
}

inline void wake(k2dPhysics& body)
{
   body.getRestState().asleep = 0;
   body.getRestState().calm = 0.0f;
}

/// Whether a sleeping body lying on the other may sleep on: the other sleeps
/// too, or does not move at all (a wall, a tile).
inline bool restsStill(const k2dPhysics* other, const k2dVector& otherLinear, F32 otherAngular)
{
   if (!other)
      return otherLinear.lenSquared() == 0.0f && otherAngular == 0.0f;
   if (other->getAsleep())
      return true;
   return !canMove(*other) && !other->getGrossLinearActive() && !other->getGrossAngularActive();
}

/// The velocity of a body's point (its turn included), as the RIGID
/// response sees it.
k2dVector pointVelocity(const k2dPhysics& body, const k2dVector& point)
{
   return body.getGrossLinearVelocity() +
          turnVelocity(toRadians(body.getGrossAngularVelocity()), point - body.getPosition());
}
} // namespace

k2dRestingContacts::k2dRestingContacts(k2dPhysics& body) : mBody(body) {}

bool k2dRestingContacts::add(const k2dPhysics::cCollisionStatus& status, bool restedHold)
{
   const bool source = status.mSrcPhysics == &mBody;
   const k2dPhysics& other = source ? *status.mDstPhysics : *status.mSrcPhysics;
   const k2dVector* bodyContacts = source ? status.mSrcContacts : status.mDstContacts;
   const k2dVector* otherContacts = source ? status.mDstContacts : status.mSrcContacts;
   k2dRest rest;
   rest.other = &other;
   // A body that answers its contacts rigidly takes the reaction of the
   // resting one pressing on it.
   const bool otherSolves = source ? status.mDstSolve : status.mSrcSolve;
   // A body that lies on something itself this tick (a crate in a stack)
   // holds still under a body settling on it, unless told otherwise: the two
   // are settled together once every body has moved, and taking the push
   // now would turn it in the middle of its own tick. A body that lies on
   // nothing (a lift) takes the reaction at once.
   rest.normal = source ? status.mCollisionNormal : -status.mCollisionNormal;
   if (restedHold)
   {
      // Only a body under it, as its own forces pull it.
      const k2dSceneObject* owner = static_cast<const k2dSceneObject*>(mBody.getOwnerShape());
      const k2dVector pull = owner && &owner->getParentPhysics() == &mBody ? k2dConstantAcceleration(*owner, mBody)
                                                                          : k2dVector(0.0f, 0.0f);
      restedHold = k2dDot(rest.normal, pull) < -0.7f * pull.len();
   }
   rest.reacting = otherSolves && canMove(other) && !other.getAsleep() &&
                         (!restedHold || other.getRestState().restedIn != k2dRestingStage::currentTick()) &&
                         other.getCollisionResponseMode() == k2dPhysics::RIGID
                      ? (source ? status.mDstPhysics : status.mSrcPhysics)
                      : nullptr;
   rest.otherLinear = other.getGrossLinearVelocity();
   rest.otherAngular = toRadians(other.getGrossAngularVelocity());
   rest.count = status.mContactCount > 2 ? 2 : status.mContactCount;
   rest.pressed[0] = rest.pressed[1] = rest.slid = 0.0f;
   // Each point may close what gap it has left within the step down to the
   // skin a body lying on another keeps, never more: a point that touches
   // stops, one a little above may still come down onto the other body.
   const F32 horizon = status.mFullTimeStep;
   for (U32 i = 0; i < rest.count; ++i)
   {
      rest.arm[i] = bodyContacts[i] - mBody.getPosition();
      rest.otherArm[i] = otherContacts[i] - other.getPosition();
      const F32 gap = k2dDot(bodyContacts[i] - otherContacts[i], rest.normal) - k2dContactSkin;
      rest.allowance[i] = gap > 0.0f && horizon > 0.0f ? gap / horizon : 0.0f;
   }
   // A round body touches along the normal through its centre.
   const bool bodyRound = mBody.getCollisionDetectionMode() == k2dPhysics::CIRCLE;
   const bool otherRound = other.getCollisionDetectionMode() == k2dPhysics::CIRCLE;
   if (status.mSrcPhysics->getCollisionDetectionMode() != k2dPhysics::CUSTOM_DETECTION)
      for (U32 i = 0; i < rest.count; ++i)
      {
         if (bodyRound)
            rest.arm[i] = rest.normal * k2dDot(rest.arm[i], rest.normal);
         if (otherRound)
            rest.otherArm[i] = rest.normal * k2dDot(rest.otherArm[i], rest.normal);
      }
   if (rest.count == 0)
   {
      // A record without points rests the body at its centre.
      rest.count = 1;
      rest.arm[0] = k2dVector(0.0f, 0.0f);
      rest.otherArm[0] = mBody.getPosition() - other.getPosition();
      rest.allowance[1] = 0.0f;
      rest.allowance[0] = 0.0f;
   }
   return add(rest);
}

bool k2dRestingContacts::add(const k2dRest& rest)
{
   if (mCount == Capacity)
      return false;
   Entry& entry = mRests[mCount++];
   entry.rest = rest;
   entry.pressing[0] = rest.pressed[0];
   entry.pressing[1] = rest.count == 2 ? rest.pressed[1] : 0.0f;
   entry.sliding = rest.slid;
   return true;
}

void k2dRestingContacts::solve(U32 passes)
{
   if (mCount == 0 || !canMove(mBody))
      return;
   if (mBody.getAsleep())
   {
      // Asleep on bodies at rest: nothing to solve, its weight is borne.
      // On one that moves, it wakes and takes part again.
      bool still = true;
      for (U32 r = 0; r < mCount && still; ++r)
         still = restsStill(mRests[r].rest.other, mRests[r].rest.otherLinear, mRests[r].rest.otherAngular);
      if (still)
      {
         mBody.resetGrossVelocity();
         return;
      }
      wake(mBody);
   }
   k2dVector v = mBody.getGrossLinearVelocity();

   if (mBody.getCollisionResponseMode() != k2dPhysics::RIGID)
   {
      // The part of the approach along each normal goes; nothing turns.
      for (U32 pass = 0; pass < passes; ++pass)
         for (U32 r = 0; r < mCount; ++r)
         {
            const k2dRest& rest = mRests[r].rest;
            k2dRemoveApproach(v, v - rest.otherLinear, rest.normal);
         }
      mBody.setGrossLinearVelocity(v);
      return;
   }

   const F32 im = mBody.getInverseMass();
   const F32 ii = mBody.getInverseInertialMoment();
   const F32 mu = mBody.getDynamicFriction();
   F32 w = toRadians(mBody.getGrossAngularVelocity());

   // Each contact's own points are solved exactly, the contacts against
   // each other by repetition, until a pass changes nothing worth another.
   for (U32 pass = 0; pass < passes; ++pass)
   {
      F32 change = 0.0f;
      for (U32 r = 0; r < mCount; ++r)
      {
         Entry& entry = mRests[r];
         const k2dRest& rest = entry.rest;
         const k2dVector& n = rest.normal;
         const bool two = rest.count == 2;
         // The other body as it moves now: a reacting one changes as the
         // contacts are solved.
         k2dPhysics* reacting = rest.reacting;
         k2dVector vo = reacting ? reacting->getGrossLinearVelocity() : rest.otherLinear;
         F32 wo = reacting ? toRadians(reacting->getGrossAngularVelocity()) : rest.otherAngular;
         const F32 imo = reacting ? reacting->getInverseMass() : 0.0f;
         const F32 iio = reacting ? reacting->getInverseInertialMoment() : 0.0f;
         const k2dVector voStart = vo;
         const F32 woStart = wo;
         // An impulse on the resting body at its arm, and its opposite on
         // the reacting body at the other arm.
         auto apply = [&](const k2dVector& arm, const k2dVector& otherArm, const k2dVector& impulse) {
            change += mFabs(impulse.x) + mFabs(impulse.y);
            v += impulse * im;
            w -= ii * k2dCross(arm, impulse);
            vo -= impulse * imo;
            wo += iio * k2dCross(otherArm, impulse);
         };
         auto relative = [&](const k2dVector& arm, const k2dVector& otherArm) {
            return v + turnVelocity(w, arm) - vo - turnVelocity(wo, otherArm);
         };

         // Friction acts at the middle of the contact's points: at most the
         // friction coefficient times their pressing impulses, at most
         // enough to stop the slide there.
         const k2dVector t(-n.y, n.x);
         const k2dVector middle = two ? (rest.arm[0] + rest.arm[1]) * 0.5f : rest.arm[0];
         const k2dVector otherMiddle = two ? (rest.otherArm[0] + rest.otherArm[1]) * 0.5f : rest.otherArm[0];
         const F32 ct = k2dCross(middle, t);
         const F32 cot = k2dCross(otherMiddle, t);
         const F32 kt = im + imo + ii * ct * ct + iio * cot * cot;
         if (kt > 0.0f)
         {
            const F32 limit = mu * (entry.pressing[0] + entry.pressing[1]);
            const F32 total = k2dFrictionImpulse(entry.sliding - k2dDot(relative(middle, otherMiddle), t) / kt, limit);
            apply(middle, otherMiddle, t * (total - entry.sliding));
            entry.sliding = total;
         }

         // The pressing impulses of the contact's points, solved for both
         // at once: the first of the four cases that holds (both press,
         // only the first, only the second, neither).
         const F32 c0 = k2dCross(rest.arm[0], n);
         const F32 c1 = two ? k2dCross(rest.arm[1], n) : 0.0f;
         const F32 co0 = k2dCross(rest.otherArm[0], n);
         const F32 co1 = two ? k2dCross(rest.otherArm[1], n) : 0.0f;
         const F32 k00 = im + imo + ii * c0 * c0 + iio * co0 * co0;
         const F32 k11 = im + imo + ii * c1 * c1 + iio * co1 * co1;
         const F32 k01 = im + imo + ii * c0 * c1 + iio * co0 * co1;
         const F32 determinant = k00 * k11 - k01 * k01;
         auto closing = [&](U32 i) {
            return k2dDot(relative(rest.arm[i], rest.otherArm[i]), n) + rest.allowance[i];
         };
         if (two && determinant > 1e-6f * k00 * k11)
         {
            // The closing speeds without the pressing impulses so far.
            const F32 a0 = closing(0) - (k00 * entry.pressing[0] + k01 * entry.pressing[1]);
            const F32 a1 = closing(1) - (k01 * entry.pressing[0] + k11 * entry.pressing[1]);
            F32 x0 = (-a0 * k11 + a1 * k01) / determinant;
            F32 x1 = (-a1 * k00 + a0 * k01) / determinant;
            if (!(x0 >= 0.0f && x1 >= 0.0f))
            {
               x0 = -a0 / k00;
               x1 = 0.0f;
               if (!(x0 >= 0.0f && a1 + k01 * x0 >= 0.0f))
               {
                  x0 = 0.0f;
                  x1 = -a1 / k11;
                  if (!(x1 >= 0.0f && a0 + k01 * x1 >= 0.0f))
                     x1 = 0.0f;
               }
            }
            apply(rest.arm[0], rest.otherArm[0], n * (x0 - entry.pressing[0]));
            apply(rest.arm[1], rest.otherArm[1], n * (x1 - entry.pressing[1]));
            entry.pressing[0] = x0;
            entry.pressing[1] = x1;
         }
         else
         {
            // One point, or two too close together (or on bodies that do
            // not turn) acting as one at their middle.
            const F32 c = k2dCross(middle, n);
            const F32 co = k2dCross(otherMiddle, n);
            const F32 k = im + imo + ii * c * c + iio * co * co;
            if (k > 0.0f)
            {
               const F32 allowance = two ? getMin(rest.allowance[0], rest.allowance[1]) : rest.allowance[0];
               const F32 speed = k2dDot(relative(middle, otherMiddle), n) + allowance;
               F32 total = entry.pressing[0] - speed / k;
               if (total < 0.0f)
                  total = 0.0f;
               apply(middle, otherMiddle, n * (total - entry.pressing[0]));
               entry.pressing[0] = total;
            }
         }
         if (reacting && (vo != voStart || wo != woStart))
         {
            reacting->setGrossLinearVelocity(vo);
            reacting->setGrossAngularVelocity(toDegrees(wo));
         }
      }
      if (change * im < Settled)
         break;
   }
   mBody.setGrossLinearVelocity(v);
   mBody.setGrossAngularVelocity(toDegrees(w));
   for (U32 r = 0; r < mCount; ++r)
   {
      Entry& entry = mRests[r];
      entry.rest.pressed[0] = entry.pressing[0];
      entry.rest.pressed[1] = entry.pressing[1];
      entry.rest.slid = entry.sliding;
   }
}

//------------------------------------------------------------------ one record

void k2dPhysics::resolveRestingCollision(cCollisionStatus& status)
{
   status.mHandled = true;
   if (!status.mSrcSolve && !status.mDstSolve)
      return;
   // The solving party rests on the other (the source when both solve).
   // Met during the step (not lying on it at the start): the other takes
   // its share of the stop at once, whatever it lies on.
   k2dRestingContacts contacts(status.mSrcSolve ? *status.mSrcPhysics : *status.mDstPhysics);
   contacts.add(status, false);
   contacts.solve();
}

//------------------------------------------------------------------ what rests

bool k2dIsResting(const k2dPhysics::cCollisionStatus& status, F32 tickElapsed)
{
   const k2dPhysics& source = *status.mSrcPhysics;
   const k2dPhysics& destination = *status.mDstPhysics;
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
   const k2dVector& n = status.mCollisionNormal;
   const F32 approach =
      -k2dDot(pointVelocity(source, sourceContact) - pointVelocity(destination, destinationContact), n);
   const F32 sourcePress = -k2dDot(k2dConstantAcceleration(*static_cast<const k2dSceneObject*>(status.mSrcObject), source), n);
   const F32 destinationPress = k2dDot(k2dConstantAcceleration(*static_cast<const k2dSceneObject*>(status.mDstObject), destination), n);
   const F32 gained = ((sourcePress > 0.0f ? sourcePress : 0.0f) + (destinationPress > 0.0f ? destinationPress : 0.0f)) *
                      tickElapsed;
   return approach <= gained * 1.1f + 0.001f;
}

bool k2dRestsOnContact(const k2dPhysics::cCollisionStatus& status)
{
   const k2dPhysics* responder = status.mSrcSolve ? status.mSrcPhysics : (status.mDstSolve ? status.mDstPhysics : nullptr);
   if (!responder)
      return false;
   const k2dPhysics::eCollisionResponse mode = responder->getCollisionResponseMode();
   return mode == k2dPhysics::RIGID || mode == k2dPhysics::BOUNCE;
}

//------------------------------------------------------------------ the tick's contacts

U32 k2dRestingStage::sTicks = 0;

void k2dRestingStage::begin(F32 elapsed)
{
   ++mTick;
   if (++sTicks == 0)
      ++sTicks;
   mElapsed = elapsed;
   mEntries.clear();
   mGroups = 0;
   mGroupStart = 0;
}

void k2dRestingStage::keep(k2dSceneObject* object, const k2dRestingContacts& rests)
{
   if (rests.size() == 0)
      return;
   // A body kept again in the same turn (its step swept again after it set
   // contacts aside) adds to what it kept before, and a contact with the
   // same body replaces the earlier one, taken where the body was then:
   // each body rests once on each thing it lies on.
   object->getParentPhysics().getRestState().restedIn = sTicks;
   const bool again = !mEntries.empty() && mEntries.last().object == object;
   if (!again)
      mGroupStart = mEntries.size();
   const U32 group = again ? mEntries.last().group : mGroups++;
   const U32 kept = mEntries.size();
   for (U32 i = 0; i < rests.size(); ++i)
   {
      Entry entry;
      entry.object = object;
      entry.rest = rests.get(i);
      // Only a scene object's own body is read again; any other (a tile's)
      // keeps the motion it had, and the settling passes never touch it.
      const k2dSceneObject* otherObject = static_cast<const k2dSceneObject*>(entry.rest.other->getOwnerShape());
      entry.otherObject = otherObject && &otherObject->getParentPhysics() == entry.rest.other ? otherObject : nullptr;
      if (!entry.otherObject)
         entry.rest.other = entry.rest.reacting = nullptr;
      entry.rest.allowance[0] = entry.rest.allowance[1] = 0.0f;
      entry.group = group;
      U32 at = kept;
      if (entry.otherObject)
         for (U32 j = mGroupStart; j < kept; ++j)
            if (mEntries[j].otherObject == entry.otherObject)
            {
               at = j;
               break;
            }
      if (at < kept)
      {
         // What the earlier contact gave stays given.
         for (U32 k = 0; k < 2; ++k)
            entry.rest.pressed[k] += mEntries[at].rest.pressed[k];
         entry.rest.slid += mEntries[at].rest.slid;
         mEntries[at] = entry;
      }
      else
         mEntries.push_back(entry);
   }
}

void k2dRestingStage::settlePasses(const Vector<U8>& skip)
{
   // From the ground up first: a stack at rest is then at rest to the top
   // at once, and the passes (which carry a rest one level a pass) find
   // nothing to change. When they do change something (bodies pushed
   // sideways, or resting on what is not grounded), the ground is taken
   // again from where they left it.
   settleFromTheGround(skip);
   bool changed = false;
   for (U32 pass = 0; pass < 8; ++pass)
   {
      if (!settlePass(skip))
         break;
      changed = true;
   }
   if (changed)
      settleFromTheGround(skip);
}

U32 k2dRestingStage::bodyIndex(const k2dPhysics* body, bool add)
{
   // Open addressing on the body's address; the table is at least twice
   // as large as the bodies it holds.
   const size_t mask = mSlots.size() - 1;
   size_t at = (size_t)(((U64)(uintptr_t)body >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
   for (;; at = (at + 1) & mask)
   {
      Slot& slot = mSlots[at];
      if (slot.body == body)
         return slot.index;
      if (!slot.body)
      {
         if (!add)
            return NoBody;
         slot.body = body;
         slot.index = mBodyCount++;
         return slot.index;
      }
   }
}

void k2dRestingStage::clearBodies(size_t slotsPerEntry)
{
   // An empty table of at least slotsPerEntry slots for each entry.
   size_t slots = 16;
   while (slots < slotsPerEntry * (size_t)mEntries.size())
      slots *= 2;
   mSlots.assign(slots, Slot{nullptr, 0});
   mBodyCount = 0;
   mBodyOf.assign(mEntries.size(), NoBody);
}

void k2dRestingStage::settleFromTheGround(const Vector<U8>& skip)
{
   // Each body that settles once, in the order it first rested, and its
   // entries in the order they were kept. The working lists are the
   // stage's own, kept from tick to tick.
   clearBodies(2);
   for (U32 i = 0; i < mEntries.size(); ++i)
      if (skip[i] != SkipObject)
         mBodyOf[i] = bodyIndex(&mEntries[i].object->getParentPhysics(), true);
   const U32 bodies = mBodyCount;
   auto& byBody = mByBody;    // entries, by body
   auto& firstOf = mFirstOf;  // where a body's entries start in byBody
   firstOf.assign(bodies + 1, 0);
   for (U32 b : mBodyOf)
      if (b != NoBody)
         ++firstOf[b + 1];
   for (U32 b = 0; b < bodies; ++b)
      firstOf[b + 1] += firstOf[b];
   byBody.resize(firstOf[bodies]);
   mFill.assign(firstOf.begin(), firstOf.end() - 1);
   for (U32 i = 0; i < mEntries.size(); ++i)
      if (mBodyOf[i] != NoBody)
         byBody[mFill[mBodyOf[i]]++] = i;

   // A contact with what does not move (a wall, a tile) grounds a body; a
   // contact with a grounded body grounds it one level up.
   auto& level = mLevel;
   level.assign(bodies, NoBody);
   auto& carried = mCarried;   // the bodies lying on each, with where each one's list starts
   auto& carriedFirst = mCarriedFirst;
   carriedFirst.assign(bodies + 1, 0);
   mLiesOn.clear();
   for (U32 b = 0; b < bodies; ++b)
      for (U32 k = firstOf[b]; k < firstOf[b + 1]; ++k)
      {
         const U32 i = byBody[k];
         const k2dPhysics* other = mEntries[i].rest.other;
         if (skip[i] != Keep)
            continue;
         if (!other || !canMove(*other))
            level[b] = 0;
         else
         {
            const U32 under = bodyIndex(other, false);
            if (under != NoBody && under != b)
            {
               mLiesOn.emplace_back(under, b);
               ++carriedFirst[under + 1];
            }
         }
      }
   for (U32 b = 0; b < bodies; ++b)
      carriedFirst[b + 1] += carriedFirst[b];
   carried.resize(mLiesOn.size());
   mFill.assign(carriedFirst.begin(), carriedFirst.end() - 1);
   for (const auto& lies : mLiesOn)
      carried[mFill[lies.first]++] = lies.second;
   auto& queue = mQueue;
   queue.clear();
   for (U32 b = 0; b < bodies; ++b)
      if (level[b] == 0)
         queue.push_back(b);
   U32 top = 0;
   for (size_t head = 0; head < queue.size(); ++head)
   {
      const U32 under = queue[head];
      for (U32 k = carriedFirst[under]; k < carriedFirst[under + 1]; ++k)
         if (level[carried[k]] == NoBody)
         {
            level[carried[k]] = top = level[under] + 1;
            queue.push_back(carried[k]);
         }
   }
   if (queue.empty())
      return;

   // Lowest first; within a level, in the order the bodies first rested
   // (the order of their indices).
   auto& order = mOrder;
   mFill.assign(top + 2, 0);
   for (U32 b : queue)
      ++mFill[level[b] + 1];
   for (U32 l = 0; l <= top; ++l)
      mFill[l + 1] += mFill[l];
   order.resize(queue.size());
   for (U32 b = 0; b < bodies; ++b)
      if (level[b] != NoBody)
         order[mFill[level[b]]++] = b;
   for (const U32 b : order)
   {
      k2dPhysics& body = mEntries[byBody[firstOf[b]]].object->getParentPhysics();
      k2dRestingContacts rests(body);
      U32 taken[k2dRestingContacts::Capacity];
      for (U32 k = firstOf[b]; k < firstOf[b + 1]; ++k)
      {
         const U32 i = byBody[k];
         if (skip[i] != Keep)
            continue;
         k2dRest rest = mEntries[i].rest;
         if (rest.other)
         {
            // Only what lies lower takes part, as it moves now.
            const U32 under = bodyIndex(rest.other, false);
            if (canMove(*rest.other) && (under == NoBody || level[under] >= level[b]))
               continue;
            rest.otherLinear = rest.other->getGrossLinearVelocity();
            rest.otherAngular = toRadians(rest.other->getGrossAngularVelocity());
         }
         rest.reacting = nullptr;
         if (!rests.add(rest))
            break;
         taken[rests.size() - 1] = i;
      }
      rests.solve(2);
      keepImpulses(rests, taken);
   }
}

void k2dRestingStage::keepImpulses(const k2dRestingContacts& rests, const U32* entries)
{
   for (U32 k = 0; k < rests.size(); ++k)
   {
      k2dRest& kept = mEntries[entries[k]].rest;
      const k2dRest& solved = rests.get(k);
      kept.pressed[0] = solved.pressed[0];
      kept.pressed[1] = solved.pressed[1];
      kept.slid = solved.slid;
   }
}

bool k2dRestingStage::settlePass(const Vector<U8>& skip)
{
   bool changed = false;
   for (U32 start = 0; start < mEntries.size();)
   {
      U32 end = start + 1;
      while (end < mEntries.size() && mEntries[end].group == mEntries[start].group)
         ++end;
      // A body that left the scene settles no more; a contact with one
      // that left is passed over.
      if (skip[start] != SkipObject)
      {
         k2dPhysics& body = mEntries[start].object->getParentPhysics();
         k2dRestingContacts rests(body);
         U32 taken[k2dRestingContacts::Capacity];
         for (U32 i = start; i < end; ++i)
         {
            if (skip[i] == SkipContact)
               continue;
            k2dRest rest = mEntries[i].rest;
            if (rest.other)
            {
               rest.otherLinear = rest.other->getGrossLinearVelocity();
               rest.otherAngular = toRadians(rest.other->getGrossAngularVelocity());
            }
            if (rests.add(rest))
               taken[rests.size() - 1] = i;
         }
         const k2dVector linear = body.getGrossLinearVelocity();
         const F32 angular = body.getGrossAngularVelocity();
         // The passes of the stage solve the contacts against each other.
         rests.solve(2);
         keepImpulses(rests, taken);
         if ((body.getGrossLinearVelocity() - linear).lenSquared() > 1e-8f ||
             mFabs(body.getGrossAngularVelocity() - angular) > 1e-4f)
            changed = true;
      }
      start = end;
   }
   return changed;
}

//------------------------------------------------------------------ sleep

void k2dRestingStage::wakeIfChanged(k2dSceneObject& object) const
{
   k2dPhysics& body = object.getParentPhysics();
   k2dPhysics::RestState& state = body.getRestState();
   if (!state.asleep)
      return;
   if (state.tick == mTick && body.getPosition() == state.position && body.getRotation() == state.rotation &&
       !body.getGrossLinearActive() && !body.getGrossAngularActive() && !body.getNetLinearActive() &&
       body.getMass() == state.mass && k2dConstantAcceleration(object, body) == state.pull)
      return;
   wake(body);
}

void k2dRestingStage::holdIfAsleep(k2dPhysics& body)
{
   k2dPhysics::RestState& state = body.getRestState();
   if (!state.asleep)
      return;
   if (body.getGrossLinearActive() || body.getGrossAngularActive())
   {
      wake(body);
      return;
   }
   if (body.getPosition() != state.position)
      body.setPosition(state.position);
   if (body.getRotation() != state.rotation)
      body.setRotation(state.rotation);
}

void k2dRestingStage::sleepGroups(const Vector<U8>& skip)
{
   // Every body of the contacts, those lain on among them, gets a place.
   clearBodies(4);
   mObjectOf.clear();
   auto place = [&](k2dSceneObject* object) {
      const U32 before = mBodyCount;
      const U32 b = bodyIndex(&object->getParentPhysics(), true);
      if (b == before)
         mObjectOf.push_back(object);
      return b;
   };
   // An entry joins its body to a group with what it lies on when that is
   // a scene object's own body that can move.
   auto joins = [&](U32 i) {
      const Entry& entry = mEntries[i];
      return skip[i] == Keep && entry.otherObject && entry.rest.other && canMove(*entry.rest.other);
   };
   for (U32 i = 0; i < mEntries.size(); ++i)
      if (skip[i] != SkipObject)
         mBodyOf[i] = place(mEntries[i].object);
   for (U32 i = 0; i < mEntries.size(); ++i)
      if (joins(i))
         place(const_cast<k2dSceneObject*>(mEntries[i].otherObject));
   const U32 bodies = mBodyCount;
   // A tree of the bodies lying on each other, by the lower index.
   mRootOf.resize(bodies);
   for (U32 b = 0; b < bodies; ++b)
      mRootOf[b] = b;
   auto root = [&](U32 b) {
      while (mRootOf[b] != b)
         b = mRootOf[b] = mRootOf[mRootOf[b]];
      return b;
   };
   for (U32 i = 0; i < mEntries.size(); ++i)
   {
      if (!joins(i))
         continue;
      const U32 a = root(mBodyOf[i]);
      const U32 b = root(bodyIndex(mEntries[i].rest.other, false));
      if (a != b)
         mRootOf[a > b ? a : b] = a > b ? b : a;
   }

   // How long each has lain calm: from the last tick on, when it lay on
   // something then too. A group sleeps once all of its bodies have lain
   // calm long enough, and wakes when one of them moves; until then each
   // keeps as it is (a body settling calmly on a sleeping group joins it
   // once it has lain calm long enough itself).
   enum : U8 { Sleeps = 1, Moves = 2 };
   mAllCalm.assign(bodies, Sleeps);
   for (U32 b = 0; b < bodies; ++b)
   {
      k2dPhysics& body = mObjectOf[b]->getParentPhysics();
      k2dPhysics::RestState& state = body.getRestState();
      // A body still being pushed out of an overlap is not calm, however
      // slowly it moves: asleep, it would keep the overlap for good.
      const bool calm = body.getGrossLinearVelocity().lenSquared() < CalmSpeed * CalmSpeed &&
                        mFabs(body.getGrossAngularVelocity()) < CalmSpin && state.pushedIn != sTicks;
      const bool onward = state.tick + 1 == mTick || state.tick == mTick;
      if (state.tick != mTick)
         state.calm = calm && onward ? state.calm + mElapsed : 0.0f;
      state.tick = mTick;
      if (state.calm < SleepAfter)
         mAllCalm[root(b)] &= (U8)~Sleeps;
      if (state.calm == 0.0f)
         mAllCalm[root(b)] |= Moves;
   }
   for (U32 b = 0; b < bodies; ++b)
   {
      k2dSceneObject* object = mObjectOf[b];
      k2dPhysics& body = object->getParentPhysics();
      k2dPhysics::RestState& state = body.getRestState();
      const U8 group = mAllCalm[root(b)];
      if (group & Moves)
         state.asleep = 0;
      else if (group & Sleeps)
         state.asleep = 1;
      if (!state.asleep)
         continue;
      body.resetGrossVelocity();
      body.resetNetVelocity();
      state.position = body.getPosition();
      state.rotation = body.getRotation();
      state.pull = k2dConstantAcceleration(*object, body);
      state.mass = body.getMass();
   }
}

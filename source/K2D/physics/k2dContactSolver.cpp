// The contact solver's tick: the contacts of the awake bodies found and
// matched with the last tick's, who takes part in each and how, islands and
// sleep, and what is kept for the next tick. The constraint passes are in
// k2dContactPasses.cpp, the reports in k2dContactReports.cpp.

#include "K2D/physics/k2dContactSolver.h"

#include "K2D/physics/k2dContactRules.h"
#include "K2D/physics/k2dSceneObjectStepping.h"
#include "K2D/k2dSceneContainer.h"
#include "K2D/k2dSceneObject.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>

U32 k2dContactSolver::sTicks = 0;

namespace
{
inline bool canMove(const k2dPhysics& body)
{
   return !body.getImmovable() && !k2dIsZero(body.getMass());
}

inline F64 toRadians(F32 degrees)
{
   return (F64)degrees * (M_PI / 180.0);
}

/// The inverse inertia the solver turns a body with: its own, but never
/// more than its mass would give its shape (a body given a great mass by
/// hand keeps the inertia of its old one, and the least push off its
/// centre would spin it without end).
F64 effectiveInverseInertia(const k2dPhysics& body)
{
   const F64 own = body.getInverseInertialMoment();
   const F64 mass = body.getMass();
   F64 gyration;
   if (body.getCollisionDetectionMode() == k2dPhysics::CIRCLE)
   {
      const F64 r = body.getCollisionCircleRadius();
      gyration = 0.5 * r * r;
   }
   else
   {
      const F64 reach = body.getCollisionPolyReach();
      gyration = reach * reach / 6.0;
   }
   if (!(mass > 0.0) || !(gyration > 0.0))
      return own;
   const F64 least = 1.0 / (mass * gyration);
   return own < least ? own : least;
}

/// The shape a body sleeps with, as one number: its detection mode, its
/// polygon's vertex count, its polygon and circle scales.
U32 shapeKey(const k2dPhysics& body)
{
   U32 h = (U32)body.getCollisionDetectionMode() * 2654435761u;
   h ^= body.getCollisionPolyLocal().size() * 40503u;
   const F32 values[3] = {body.getCollisionPolyScale().x, body.getCollisionPolyScale().y,
                          body.getCollisionCircleRadius()};
   for (F32 v : values)
   {
      U32 bits;
      dMemcpy(&bits, &v, sizeof(bits));
      h = (h ^ bits) * 16777619u;
   }
   return h;
}

void addCandidate(k2dSceneObject* candidate, void* data)
{
   static_cast<std::vector<k2dSceneObject*>*>(data)->push_back(candidate);
}

/// Whether the sender's collision groups and layers take in the receiver.
inline bool aims(const k2dSceneObject& sender, const k2dSceneObject& receiver)
{
   return (sender.mCollisionGroups & receiver.mGraphGroupMask) && (sender.mCollisionLayers & receiver.mLayerMask);
}

/// How deep two bodies may overlap and still be in contact: deeper, they
/// were made inside each other (a shot inside its turret, a crowd made at
/// one point), and the sweeps part them as the overlaps they are.
F32 deepestContact(const k2dPhysics& a, const k2dPhysics& b)
{
   auto least = [](const k2dPhysics& body) {
      if (body.getCollisionDetectionMode() == k2dPhysics::CIRCLE)
         return body.getCollisionCircleRadius();
      const k2dVector half = body.getHalfSize();
      return half.x < half.y ? half.x : half.y;
   };
   const F32 smaller = getMin(least(a), least(b));
   return getMax(0.25f * smaller, 0.05f);
}
} // namespace

//------------------------------------------------------------------ the tick

k2dContactSolver::PairKey k2dContactSolver::keyOf(const k2dPhysics& a, const k2dPhysics& b)
{
   return PairKey{&a, &b, a.getOwner() ? (U32)a.getOwner()->getId() : 0u,
                  b.getOwner() ? (U32)b.getOwner()->getId() : 0u};
}

void k2dContactSolver::beginTick(F32 elapsed, k2dSceneGraphBase& scene, const Vector<k2dSceneObject*>& objects)
{
   if (++sTicks == 0)
      ++sTicks;
   ++mTick;
   mElapsed = elapsed;
   mScene = &scene;
   mContacts.clear();
   mSlots.clear();
   mPairs.clear();
   mSweepReports.clear();
   mWork = Work();
   mInTick = true;
   for (U32 i = 0; i < objects.size(); ++i)
   {
      k2dPhysics& body = objects[i]->getParentPhysics();
      k2dPhysics::SolverState& state = body.getSolverState();
      state.order = i;
      state.orderTick = sTicks;
      if (canMove(body))
         continue;
      // A body that cannot move gives its contacts the velocity of the move
      // a script gave it since the last tick.
      state.moveVelocity.set(0.0f, 0.0f);
      state.moveSpin = 0.0f;
      if (state.metBy == this && state.metTick + 1 == mTick && elapsed > 0.0f)
      {
         state.moveVelocity = (body.getPosition() - state.metPosition) * (1.0f / elapsed);
         F32 turn = body.getRotation() - state.metRotation;
         if (turn > 180.0f)
            turn -= 360.0f;
         else if (turn < -180.0f)
            turn += 360.0f;
         state.moveSpin = turn / elapsed;
      }
      state.metBy = this;
      state.metTick = mTick;
      state.metPosition = body.getPosition();
      state.metRotation = body.getRotation();
   }
}

bool k2dContactSolver::finds(const k2dSceneObject& object) const
{
   const k2dPhysics& body = object.getParentPhysics();
   if (object.mCollisionSuppress || object.mIsTrigger || object.mDeleteRequested || body.getAsleep() ||
       !k2dHasContactShape(body) || !object.getIntegrated())
      return false;
   if (object.mUsesPhysics && ((object.mCollisionActiveSend && object.getCanSolveAsSource()) ||
                               (object.mCollisionActiveReceive && object.getCanSolveAsDestination())))
      return true;
   // A body that cannot move looks for what a script moved it toward.
   k2dSolverVec velocity;
   F64 spin;
   return (object.mCollisionActiveSend || object.mCollisionActiveReceive) && !canMove(body) &&
          scriptMove(body, velocity, spin);
}

void k2dContactSolver::findContacts(k2dSceneObject* object)
{
   k2dSceneContainer* container = mScene->getSceneContainer();
   if (!container || !finds(*object))
      return;
   k2dPhysics& body = object->getParentPhysics();
   // Within reach, or within what the body's own motion covers in the tick
   // (a body it closes on in the tick touches it by the tick's end).
   RectF area = object->getCollisionArea();
   // A body that cannot move may have been moved by a script before the
   // tick: the way it came is within reach too.
   k2dSolverVec bodyMoveVelocity;
   F64 bodyMoveSpin = 0.0;
   const bool bodyFixed = !canMove(body);
   if (bodyFixed)
      scriptMove(body, bodyMoveVelocity, bodyMoveSpin);
   const k2dVector bodyMove = bodyMoveVelocity.toVector();
   const k2dVector motion = bodyFixed ? -bodyMove * mElapsed : body.getGrossLinearVelocity() * mElapsed;
   area.point.x -= k2dContactReach + (motion.x < 0.0f ? -motion.x : 0.0f);
   area.point.y -= k2dContactReach + (motion.y < 0.0f ? -motion.y : 0.0f);
   area.extent.x += 2.0f * k2dContactReach + mFabs(motion.x);
   area.extent.y += 2.0f * k2dContactReach + mFabs(motion.y);
   mCandidates.clear();
   container->findObjects(area, ~0u, ~0u, true, false, &addCandidate, &mCandidates, object, false);
   if (mCandidates.empty())
      return;
   // In the process order, whatever bins the container keeps them in: the
   // contacts come out in one order wherever the bodies stand.
   std::sort(mCandidates.begin(), mCandidates.end(), [this](const k2dSceneObject* x, const k2dSceneObject* y) {
      const U32 ox = order(*x), oy = order(*y);
      return ox != oy ? ox < oy : x->getId() < y->getId();
   });

   // Every body of every candidate that can meet this one, with who sends.
   mCandidateBodies.clear();
   mCandidateOwners.clear();
   mCandidateSends.clear();
   for (k2dSceneObject* candidate : mCandidates)
   {
      if (candidate->mCollisionSuppress || candidate->mIsTrigger || candidate->mDeleteRequested)
         continue;
      const bool toCandidate =
         object->mCollisionActiveSend && candidate->mCollisionActiveReceive && aims(*object, *candidate);
      const bool fromCandidate =
         candidate->mCollisionActiveSend && object->mCollisionActiveReceive && aims(*candidate, *object);
      if (!toCandidate && !fromCandidate)
         continue;
      // The candidate sends when only it does, or when both do and it comes
      // first in the process order.
      const bool candidateSends =
         !toCandidate || (fromCandidate && order(*candidate) < body.getSolverState().order);
      const Vector<k2dPhysics*>& bodies = candidate->getCollisionAreaPhysics(area);
      for (k2dPhysics* other : bodies)
      {
         if (other == &body || !other->isInitialised() || !k2dHasContactShape(*other))
            continue;
         // Only a candidate's own body sends (a tile never starts a contact).
         const bool own = other == &candidate->getParentPhysics();
         if (candidateSends && !own)
         {
            if (!toCandidate)
               continue;
         }
         mCandidateBodies.push_back(other);
         mCandidateOwners.push_back(candidate);
         mCandidateSends.push_back(candidateSends && own ? 1 : 0);
      }
   }

   // The bodies that cannot move, for the faces they hide of each other.
   mFixedBodies.clear();
   for (U32 i = 0; i < mCandidateBodies.size(); ++i)
   {
      const k2dPhysics& other = *mCandidateBodies[i];
      if (!canMove(other) || &other != &mCandidateOwners[i]->getParentPhysics())
         mFixedBodies.push_back(&other);
   }

   for (U32 i = 0; i < mCandidateBodies.size(); ++i)
   {
      k2dPhysics& other = *mCandidateBodies[i];
      k2dSceneObject* owner = mCandidateOwners[i];
      const bool candidateSends = mCandidateSends[i] != 0;
      k2dSceneObject* source = candidateSends ? owner : object;
      k2dSceneObject* destination = candidateSends ? object : owner;
      k2dPhysics& sourceBody = candidateSends ? other : body;
      k2dPhysics& destinationBody = candidateSends ? body : other;
      if (mPairs.count(keyOf(sourceBody, destinationBody)) || mPairs.count(keyOf(destinationBody, sourceBody)))
         continue;
      // Only pairs that some response answers physically: the others are
      // the sweeps' to report.
      const bool sourceSolves = source->getCanSolveAsSource();
      const bool destinationSolves =
         destination->getCanSolveAsDestination() &&
         (&destinationBody == &destination->getParentPhysics() || canMove(destinationBody));
      if (!sourceSolves && !destinationSolves)
         continue;
      ++mWork.tested;
      const bool fixed = !canMove(other) || &other != &owner->getParentPhysics();
      k2dHiddenNormals hidden;
      if (fixed && mFixedBodies.size() > 1)
         k2dFindHiddenFaces(other, mFixedBodies.data(), (U32)mFixedBodies.size(), hidden);
      // The bodies take their steps one after the other, each moving into
      // where the other stands until it moves: surfaces as far apart as
      // both bodies' motions over the tick may meet within it, and the
      // solver keeps them apart as they move.
      // A fixed body counts from where it stood before a script moved it.
      const k2dVector own = bodyFixed ? k2dVector(0.0f, 0.0f) : body.getGrossLinearVelocity();
      k2dVector others(0.0f, 0.0f), otherMove(0.0f, 0.0f);
      if (!fixed)
         others = other.getGrossLinearVelocity();
      else
      {
         k2dSolverVec v;
         F64 spin;
         if (scriptMove(other, v, spin))
            otherMove = v.toVector();
      }
      const F32 reach = k2dContactReach + (own.len() + others.len() + bodyMove.len() + otherMove.len()) * mElapsed;
      k2dContactManifold manifold;
      if (!k2dFindContact(body, other, reach, manifold, hidden.count ? &hidden : nullptr, true))
         continue;
      // Farther apart than reach and than each body moves toward the other
      // in the tick: not in contact.
      F32 nearest = manifold.points[0].separation;
      for (U32 p = 1; p < manifold.count; ++p)
         nearest = getMin(nearest, manifold.points[p].separation);
      const F32 premoved = k2dDot(otherMove - bodyMove, manifold.normal) * mElapsed;
      const F32 toward = getMax(0.0f, -k2dDot(own, manifold.normal)) +
                         getMax(0.0f, k2dDot(others, manifold.normal)) +
                         getMax(0.0f, -k2dDot(bodyMove, manifold.normal)) +
                         getMax(0.0f, k2dDot(otherMove, manifold.normal));
      if (nearest > 0.0f && nearest + premoved > k2dContactReach + toward * mElapsed)
         continue;
      // Made inside a body that cannot move, or at one point with another
      // (no way out is theirs): the sweeps part them, and neither body is
      // calm until they are apart. Two movable bodies the position pass
      // parts however deep they lie.
      const F32 deepest = deepestContact(body, other);
      bool deep = fixed || bodyFixed || k2dStepping::coincident(body, other);
      for (U32 p = 0; p < manifold.count; ++p)
         deep = deep && manifold.points[p].separation + premoved < -deepest;
      if (deep)
      {
         if (other.getAsleep())
            wakeIsland(other.getSolverState().island, true);
         body.getSolverState().buriedTick = sTicks;
         other.getSolverState().buriedTick = sTicks;
         continue;
      }
      if (candidateSends)
      {
         // The manifold was taken from this body's side: turned round for
         // the candidate as the source.
         manifold.normal = -manifold.normal;
         for (U32 p = 0; p < manifold.count; ++p)
            std::swap(manifold.points[p].onA, manifold.points[p].onB);
      }
      // A sleeping body met by an awake one wakes with its island.
      if (other.getAsleep())
         wakeIsland(other.getSolverState().island, true);
      addContact(source, sourceBody, destination, destinationBody, manifold, sourceSolves, destinationSolves);
   }
}

U32 k2dContactSolver::order(const k2dSceneObject& object) const
{
   const k2dPhysics::SolverState& state = object.getParentPhysics().getSolverState();
   return state.orderTick == sTicks ? state.order : ~0u;
}

void k2dContactSolver::addContact(k2dSceneObject* source, k2dPhysics& sourceBody, k2dSceneObject* destination,
                                  k2dPhysics& destinationBody, const k2dContactManifold& manifold, bool sourceSolves,
                                  bool destinationSolves)
{
   Contact c;
   c.objectA = source;
   c.bodyA = &sourceBody;
   c.objectB = destination;
   c.bodyB = &destinationBody;
   c.orderA = order(*source);
   c.orderB = order(*destination);
   c.idA = sourceBody.getOwner() ? sourceBody.getOwner()->getId() : 0;
   c.idB = destinationBody.getOwner() ? destinationBody.getOwner()->getId() : 0;
   c.solveA = sourceSolves;
   c.solveB = destinationSolves;
   c.dead = 0;
   c.joinedInto = NoSlot;
   c.reported = 0;
   c.pressed = 0;
   c.ownB = &destinationBody == &destination->getParentPhysics();
   c.normal = manifold.normal;
   c.count = manifold.count;
   c.friction = sourceBody.getDynamicFriction();
   c.restitution = sourceBody.getRestitution();
   c.island = 0;
   const k2dVector& pa = sourceBody.getPosition();
   const k2dVector& pb = destinationBody.getPosition();
   for (U32 i = 0; i < manifold.count; ++i)
   {
      const k2dContactPoint& m = manifold.points[i];
      Point& p = c.points[i];
      p.onA = m.onA;
      p.onB = m.onB;
      const k2dVector middle = (m.onA + m.onB) * 0.5f;
      p.rA = middle - pa;
      p.rB = middle - pb;
      p.anchorA = p.rA ^ sourceBody.getRotationMatrix();
      p.anchorB = p.rB ^ destinationBody.getRotationMatrix();
      p.separation = m.separation;
      p.premoved = 0.0f;
      p.normalImpulse = p.tangentImpulse = 0.0f;
      p.bias = 0.0f;
      p.id = m.id;
   }
   sourceBody.getSolverState().partner = 1;
   destinationBody.getSolverState().partner = 1;
   destination->getParentPhysics().getSolverState().partner = 1;
   setRoles(c);
   mPairs[keyOf(c)] = (U32)mContacts.size();
   mContacts.push_back(c);
}

U32 k2dContactSolver::slotOf(k2dSceneObject* object, k2dPhysics& body)
{
   k2dPhysics::SolverState& state = body.getSolverState();
   if (state.tick == sTicks)
      return state.slot;
   state.tick = sTicks;
   state.slot = (U32)mSlots.size();
   Slot s;
   s.object = object;
   s.body = &body;
   s.v = k2dSolverVec(body.getGrossLinearVelocity());
   s.w = toRadians(body.getGrossAngularVelocity());
   s.invMass = body.getInverseMass();
   s.invInertia = effectiveInverseInertia(body);
   s.root = state.slot;
   s.dynamic = 0;
   s.own = 0;
   s.dead = 0;
   s.moved = 0;
   s.pushed = 0;
   mSlots.push_back(s);
   return state.slot;
}

bool k2dContactSolver::scriptMove(const k2dPhysics& body, k2dSolverVec& velocity, F64& spin) const
{
   const k2dPhysics::SolverState& state = body.getSolverState();
   if (state.metBy != this || state.metTick != mTick)
      return false;
   velocity = k2dSolverVec(state.moveVelocity);
   spin = toRadians(state.moveSpin);
   return velocity.x != 0.0 || velocity.y != 0.0 || spin != 0.0;
}

bool k2dContactSolver::fixedMotion(k2dSceneObject* object, k2dPhysics& body, const k2dVector& normal,
                                   k2dSolverVec& velocity, F64& spin)
{
   // A body that moves by itself (it only does not take this contact's
   // response) moves with its own velocity.
   if (canMove(body) && &body == &object->getParentPhysics() && object->mUsesPhysics && !body.getAsleep())
   {
      velocity = k2dSolverVec(body.getGrossLinearVelocity());
      spin = toRadians(body.getGrossAngularVelocity());
      return false;
   }
   // One that cannot move gives the move a script gave it since the solver
   // last met it (made before the tick: its contacts count from where it
   // stood)...
   velocity = k2dSolverVec();
   spin = 0.0;
   const bool moved = scriptMove(body, velocity, spin);
   // ...and its own velocity, which never moves it, along the surface only.
   const k2dVector own = body.getGrossLinearVelocity();
   velocity += k2dSolverVec(own - normal * k2dDot(own, normal));
   return moved;
}

void k2dContactSolver::setRoles(Contact& c)
{
   auto role = [&](k2dSceneObject* object, k2dPhysics& body, bool solves) -> U8 {
      if (!solves || !canMove(body) || &body != &object->getParentPhysics())
         return Fixed;
      switch (body.getCollisionResponseMode())
      {
      case k2dPhysics::RIGID:
         return Dynamic;
      case k2dPhysics::BOUNCE:
      case k2dPhysics::CLAMP:
         return Own;
      default:
         // STICKY, KILL and CUSTOM answer when the contact is reported.
         return Fixed;
      }
   };
   c.roleA = role(c.objectA, *c.bodyA, c.solveA);
   c.roleB = role(c.objectB, *c.bodyB, c.solveB);
   c.slotA = c.slotB = NoSlot;
   c.fixedVelocityA = c.fixedVelocityB = k2dSolverVec();
   c.fixedSpinA = c.fixedSpinB = 0.0;
   c.movedA = c.movedB = 0;
   // A party that takes impulses gets a slot; a Fixed one, the motion a
   // script gave it.
   auto takePart = [&](k2dSceneObject* object, k2dPhysics& body, U8 role, U32& slot, U8& moved,
                       k2dSolverVec& velocity, F64& spin) {
      if (role != Fixed)
      {
         slot = slotOf(object, body);
         Slot& s = mSlots[slot];
         (role == Dynamic ? s.dynamic : s.own) = 1;
      }
      else
         moved = fixedMotion(object, body, c.normal, velocity, spin) ? 1 : 0;
   };
   takePart(c.objectA, *c.bodyA, c.roleA, c.slotA, c.movedA, c.fixedVelocityA, c.fixedSpinA);
   takePart(c.objectB, *c.bodyB, c.roleB, c.slotB, c.movedB, c.fixedVelocityB, c.fixedSpinB);
   // A movable body that takes no part still moves: the other reads its
   // velocity as it is solved (it may be a Dynamic party elsewhere).
   if (c.roleA == Fixed && canMove(*c.bodyA) && c.bodyA == &c.objectA->getParentPhysics() &&
       c.bodyA->getSolverState().tick == sTicks)
      c.slotA = c.bodyA->getSolverState().slot;
   if (c.roleB == Fixed && canMove(*c.bodyB) && c.ownB && c.bodyB->getSolverState().tick == sTicks)
      c.slotB = c.bodyB->getSolverState().slot;

   // It bounces above a small speed and what the forces pressing the two
   // together gave them this tick.
   const k2dVector pullA = k2dConstantAcceleration(*c.objectA, *c.bodyA);
   const k2dVector pullB = c.ownB ? k2dConstantAcceleration(*c.objectB, *c.bodyB) : k2dVector(0.0f, 0.0f);
   const F32 press = getMax(0.0f, -k2dDot(pullA, c.normal)) + getMax(0.0f, k2dDot(pullB, c.normal));
   c.threshold = k2dBounceSpeed + 2.0f * press * mElapsed;
}

//------------------------------------------------------------------ seams

void k2dContactSolver::joinSeams()
{
   // Contacts of one moving body with fixed bodies, on one face line with
   // the same normal: the face rests on one floor, at its outermost points.
   // Each body's contacts lie together in the list (found in its turn), so
   // only neighbours in the list are compared.
   for (U32 i = 0; i < mContacts.size(); ++i)
   {
      Contact& first = mContacts[i];
      if (first.dead || first.roleB != Fixed || first.slotB != NoSlot || first.count == 0)
         continue;
      for (U32 j = i + 1; j < mContacts.size(); ++j)
      {
         Contact& other = mContacts[j];
         if (other.bodyA != first.bodyA)
            break;
         if (other.dead || other.roleB != Fixed || other.slotB != NoSlot || other.count == 0 ||
             k2dDot(other.normal, first.normal) < 0.9999f ||
             mFabs(k2dDot(other.points[0].onB - first.points[0].onB, first.normal)) > 0.01f ||
             std::fabs(other.fixedVelocityB.x - first.fixedVelocityB.x) > 1e-4 ||
             std::fabs(other.fixedVelocityB.y - first.fixedVelocityB.y) > 1e-4)
            continue;
         // Gather the points of both and keep the outermost along the face.
         const k2dVector t(-first.normal.y, first.normal.x);
         Point all[4];
         U32 n = 0;
         for (U32 k = 0; k < first.count; ++k)
            all[n++] = first.points[k];
         for (U32 k = 0; k < other.count; ++k)
         {
            all[n] = other.points[k];
            // Measured from the first body's position.
            const k2dVector middle = (all[n].onA + all[n].onB) * 0.5f;
            all[n].rB = middle - first.bodyB->getPosition();
            all[n].anchorB = all[n].rB ^ first.bodyB->getRotationMatrix();
            all[n].id ^= 0x80000000u;
            ++n;
         }
         U32 lo = 0, hi = 0;
         for (U32 k = 1; k < n; ++k)
         {
            if (k2dDot(all[k].onB, t) < k2dDot(all[lo].onB, t))
               lo = k;
            if (k2dDot(all[k].onB, t) > k2dDot(all[hi].onB, t))
               hi = k;
         }
         first.points[0] = all[lo];
         first.count = 1;
         if (hi != lo)
         {
            first.points[1] = all[hi];
            first.count = 2;
         }
         other.dead = 1;
         other.joinedInto = i;
      }
   }
}

//------------------------------------------------------------------ levels

void k2dContactSolver::findLevels()
{
   const U32 slots = (U32)mSlots.size();
   const U32 contacts = (U32)mContacts.size();
   auto moving = [&](U32 slot, U8 role) { return slot != NoSlot && role != Fixed; };
   // Each slot's contacts with another moving body.
   mSlotStart.assign(slots + 1, 0);
   for (const Contact& c : mContacts)
      if (!c.dead && moving(c.slotA, c.roleA) && moving(c.slotB, c.roleB))
      {
         ++mSlotStart[c.slotA + 1];
         ++mSlotStart[c.slotB + 1];
      }
   for (U32 s = 0; s < slots; ++s)
      mSlotStart[s + 1] += mSlotStart[s];
   mSlotContacts.resize(mSlotStart[slots]);
   std::vector<U32>& fill = mIslandOf;
   fill.assign(mSlotStart.begin(), mSlotStart.end() - 1);
   for (U32 k = 0; k < contacts; ++k)
   {
      const Contact& c = mContacts[k];
      if (!c.dead && moving(c.slotA, c.roleA) && moving(c.slotB, c.roleB))
      {
         mSlotContacts[fill[c.slotA]++] = k;
         mSlotContacts[fill[c.slotB]++] = k;
      }
   }
   // From what cannot move up, one contact a level, in the order met.
   for (Slot& s : mSlots)
      s.level = NoLevel;
   std::vector<U32>& queue = mLevelQueue;
   queue.clear();
   for (const Contact& c : mContacts)
   {
      if (c.dead)
         continue;
      const bool groundA = c.roleA == Fixed && c.slotA == NoSlot;
      const bool groundB = c.roleB == Fixed && c.slotB == NoSlot;
      if (groundB && moving(c.slotA, c.roleA) && mSlots[c.slotA].level == NoLevel)
      {
         mSlots[c.slotA].level = 0;
         queue.push_back(c.slotA);
      }
      if (groundA && moving(c.slotB, c.roleB) && mSlots[c.slotB].level == NoLevel)
      {
         mSlots[c.slotB].level = 0;
         queue.push_back(c.slotB);
      }
   }
   for (size_t head = 0; head < queue.size(); ++head)
   {
      const U32 s = queue[head];
      for (U32 k = mSlotStart[s]; k < mSlotStart[s + 1]; ++k)
      {
         const Contact& c = mContacts[mSlotContacts[k]];
         const U32 other = c.slotA == s ? c.slotB : c.slotA;
         if (mSlots[other].level == NoLevel)
         {
            mSlots[other].level = mSlots[s].level + 1;
            queue.push_back(other);
         }
      }
   }
   // The contacts by the level of their upper body (the one held up, or
   // the moving one against what cannot move), those of bodies resting on
   // nothing last, each level in the order found: every body is held by
   // what lies under it once that is held itself.
   auto levelOf = [&](const Contact& c) {
      U32 l = 0;
      if (moving(c.slotA, c.roleA))
         l = getMax(l, mSlots[c.slotA].level == NoLevel ? (U32)NoLevel : mSlots[c.slotA].level);
      if (moving(c.slotB, c.roleB))
         l = getMax(l, mSlots[c.slotB].level == NoLevel ? (U32)NoLevel : mSlots[c.slotB].level);
      return l;
   };
   mByLevel.resize(contacts);
   for (U32 k = 0; k < contacts; ++k)
      mByLevel[k] = k;
   std::stable_sort(mByLevel.begin(), mByLevel.end(),
                    [&](U32 x, U32 y) { return levelOf(mContacts[x]) < levelOf(mContacts[y]); });
}

U8 k2dContactSolver::supportOf(const Contact& c) const
{
   if (c.roleA == Fixed || c.roleB == Fixed || c.slotA == NoSlot || c.slotB == NoSlot)
      return 0;
   const U32 la = mSlots[c.slotA].level, lb = mSlots[c.slotB].level;
   return la < lb ? 1 : (lb < la ? 2 : 0);
}

//------------------------------------------------------------------ islands and sleep

void k2dContactSolver::buildIslands()
{
   auto root = [&](U32 s) {
      while (mSlots[s].root != s)
         s = mSlots[s].root = mSlots[mSlots[s].root].root;
      return s;
   };
   for (const Contact& c : mContacts)
   {
      if (c.dead || c.roleA == Fixed || c.roleB == Fixed)
         continue;
      const U32 a = root(c.slotA), b = root(c.slotB);
      // The lower place is the root: islands go by their first body.
      if (a != b)
         mSlots[a > b ? a : b].root = a > b ? b : a;
   }
   for (U32 s = 0; s < mSlots.size(); ++s)
      mSlots[s].root = root(s);
}

void k2dContactSolver::findCalmIslands()
{
   buildIslands();
   std::vector<U8>& calm = mIslandCalm;
   calm.assign(mSlots.size(), 1);
   for (U32 s = 0; s < mSlots.size(); ++s)
   {
      const Slot& sl = mSlots[s];
      if (!sl.dynamic && !sl.own)
         continue;
      // Its motion as it came into the tick, before this tick's forces.
      const k2dVector before =
         sl.body->getGrossLinearVelocity() - k2dConstantAcceleration(*sl.object, *sl.body) * mElapsed;
      if (before.lenSquared() >= CalmIslandSpeed * CalmIslandSpeed ||
          mFabs(sl.body->getGrossAngularVelocity()) >= CalmIslandSpin)
         calm[sl.root] = 0;
   }
   for (const Contact& c : mContacts)
   {
      if (c.dead)
         continue;
      const U32 s = c.roleA != Fixed ? c.slotA : c.slotB;
      if (s == NoSlot)
         continue;
      // Lying on something that moves: not calm.
      const bool movingFixed = (c.roleA == Fixed && (c.fixedVelocityA.x != 0.0 || c.fixedVelocityA.y != 0.0 ||
                                                      c.fixedSpinA != 0.0)) ||
                               (c.roleB == Fixed && (c.fixedVelocityB.x != 0.0 || c.fixedVelocityB.y != 0.0 ||
                                                      c.fixedSpinB != 0.0));
      if (movingFixed || c.roleA == Own || c.roleB == Own)
         calm[mSlots[s].root] = 0;
      // Held from the ground up only while every body lies flat on what
      // holds it up, face on face, square to its pull (a wall, a stack, a
      // house): a heap of pieces leaning on each other needs the
      // reactions of all of its contacts.
      const U8 side = heldSide(c);
      if (side == 0)
         continue;
      const Slot& held = mSlots[side == 1 ? c.slotA : c.slotB];
      const k2dVector pull = k2dConstantAcceleration(*held.object, *held.body);
      const F32 pullLength = pull.len();
      const k2dVector up = side == 1 ? c.normal : -c.normal;
      if (c.count != 2 || pullLength <= 0.0f || -k2dDot(up, pull) < FlatSupport * pullLength)
         calm[mSlots[s].root] = 0;
   }
   for (Slot& sl : mSlots)
      sl.calm = calm[sl.root];
}

bool k2dContactSolver::changedSinceSleep(const k2dSceneObject& object) const
{
   const k2dPhysics& body = object.getParentPhysics();
   const k2dPhysics::SolverState& state = body.getSolverState();
   return body.getPosition() != state.position || body.getRotation() != state.rotation ||
          body.getGrossLinearActive() || body.getGrossAngularActive() || body.getNetLinearActive() ||
          body.getMass() != state.mass || body.getSize() != state.size || shapeKey(body) != state.shape ||
          k2dConstantAcceleration(object, body) != state.pull || !canMove(body) || body.getPhysicsSuppress() ||
          !object.mUsesPhysics;
}

void k2dContactSolver::sleepIslands()
{
   if (mSlots.empty())
      return;
   // How long each body has lain calm; an island is calm when all of its
   // bodies have lain calm long enough, and none of them lies on something
   // that moves.
   std::vector<U8>& calm = mIslandCalm;
   calm.assign(mSlots.size(), 1);
   for (U32 s = 0; s < mSlots.size(); ++s)
   {
      Slot& slot = mSlots[s];
      if (slot.dead || (!slot.dynamic && !slot.own))
      {
         calm[slot.root] = 0;
         continue;
      }
      k2dPhysics& body = *slot.body;
      k2dPhysics::SolverState& state = body.getSolverState();
      const bool still = body.getGrossLinearVelocity().lenSquared() < CalmSpeed * CalmSpeed &&
                         mFabs(body.getGrossAngularVelocity()) < CalmSpin && !slot.pushed &&
                         state.buriedTick != sTicks;
      state.calm = still ? state.calm + mElapsed : 0.0f;
      if (state.calm < SleepAfter)
         calm[slot.root] = 0;
   }
   for (const Contact& c : mContacts)
   {
      if (c.dead)
         continue;
      const U32 s = c.slotA != NoSlot && c.roleA != Fixed ? c.slotA : c.slotB;
      if (s == NoSlot)
         continue;
      // What it lies on moves, or takes no part and may move by itself.
      auto moves = [&](k2dSceneObject* object, const k2dPhysics& body, const k2dSolverVec& velocity, F64 spin) {
         return velocity.x != 0.0 || velocity.y != 0.0 || spin != 0.0 ||
                (canMove(body) && &body == &object->getParentPhysics() && object->mUsesPhysics);
      };
      const bool moving = (c.roleA == Fixed && moves(c.objectA, *c.bodyA, c.fixedVelocityA, c.fixedSpinA)) ||
                          (c.roleB == Fixed && moves(c.objectB, *c.bodyB, c.fixedVelocityB, c.fixedSpinB));
      if (moving)
         calm[mSlots[s].root] = 0;
   }

   // Each calm island falls asleep with its contacts.
   std::vector<U32>& islandOf = mIslandOf;
   islandOf.assign(mSlots.size(), ~0u);
   for (U32 s = 0; s < mSlots.size(); ++s)
   {
      const U32 r = mSlots[s].root;
      if (!calm[r])
         continue;
      if (islandOf[r] == ~0u)
      {
         U32 number;
         if (!mFreeIslands.empty())
         {
            number = mFreeIslands.back();
            mFreeIslands.pop_back();
         }
         else
         {
            number = (U32)mSleeping.size();
            mSleeping.emplace_back();
         }
         SleepingIsland& island = mSleeping[number];
         island.objects.clear();
         island.contacts.clear();
         island.awake = false;
         islandOf[r] = number;
      }
      const U32 number = islandOf[r];
      Slot& slot = mSlots[s];
      k2dPhysics& body = *slot.body;
      body.resetGrossVelocity();
      body.resetNetVelocity();
      k2dPhysics::SolverState& state = body.getSolverState();
      state.asleep = 1;
      state.island = number;
      state.position = body.getPosition();
      state.rotation = body.getRotation();
      state.pull = k2dConstantAcceleration(*slot.object, body);
      state.mass = body.getMass();
      state.size = body.getSize();
      state.shape = shapeKey(body);
      mSleeping[number].objects.push_back(slot.object);
   }
   for (Contact& c : mContacts)
   {
      if (c.dead)
         continue;
      const U32 s = c.roleA != Fixed ? c.slotA : c.slotB;
      if (s == NoSlot || islandOf[mSlots[s].root] == ~0u)
         continue;
      c.island = islandOf[mSlots[s].root];
      // Where the fixed party stood: a move of it wakes the island.
      const k2dPhysics& partner = c.roleA == Fixed ? *c.bodyA : *c.bodyB;
      const k2dSceneObject& partnerObject = c.roleA == Fixed ? *c.objectA : *c.objectB;
      c.partnerPosition = partnerObject.getParentPhysics().getPosition();
      c.partnerRotation = partnerObject.getParentPhysics().getRotation();
      (void)partner;
      mSleeping[c.island].contacts.push_back(c);
   }
}

void k2dContactSolver::wakeIsland(U32 number, bool revive)
{
   if (number >= mSleeping.size() || mSleeping[number].awake)
      return;
   SleepingIsland& island = mSleeping[number];
   island.awake = true;
   for (k2dSceneObject* object : island.objects)
   {
      k2dPhysics::SolverState& state = object->getParentPhysics().getSolverState();
      state.asleep = 0;
      state.calm = 0.0f;
      // Woken after the tick's forces were given: it takes them now, as it
      // would have awake.
      if (revive && mInTick)
         object->applyTickForces(mElapsed);
   }
   for (Contact& c : island.contacts)
   {
      // What its points gave carries over into the contacts found again.
      mWoken[keyOf(c)] = keptOf(c);
      // Woken while the contacts are found: its contacts take part in this
      // tick, as they stand (its bodies have not moved).
      if (revive && mInTick && !c.dead && !mPairs.count(keyOf(c)) && !mPairs.count(keyOf(*c.bodyB, *c.bodyA)))
      {
         Contact fresh = c;
         fresh.island = 0;
         fresh.joinedInto = NoSlot;
         fresh.reported = 0;
         fresh.pressed = 0;
         fresh.orderA = order(*c.objectA);
         fresh.orderB = order(*c.objectB);
         setRoles(fresh);
         mPairs[keyOf(c)] = (U32)mContacts.size();
         mContacts.push_back(fresh);
      }
   }
   island.objects.clear();
   island.contacts.clear();
   mFreeIslands.push_back(number);
}

void k2dContactSolver::wake(const k2dPhysics& body)
{
   if (body.getAsleep())
      wakeIsland(body.getSolverState().island, false);
}

void k2dContactSolver::wakeChanged()
{
   for (U32 number = 0; number < mSleeping.size(); ++number)
   {
      const SleepingIsland& island = mSleeping[number];
      if (island.awake)
         continue;
      bool changed = false;
      for (const k2dSceneObject* object : island.objects)
         if (changedSinceSleep(*object))
         {
            changed = true;
            break;
         }
      for (U32 i = 0; !changed && i < island.contacts.size(); ++i)
      {
         const Contact& c = island.contacts[i];
         const k2dSceneObject& partner = c.roleA == Fixed ? *c.objectA : *c.objectB;
         const k2dPhysics& partnerBody = partner.getParentPhysics();
         changed = partnerBody.getPosition() != c.partnerPosition || partnerBody.getRotation() != c.partnerRotation;
      }
      if (changed)
         wakeIsland(number, false);
   }
}

void k2dContactSolver::forget(k2dSceneObject* object)
{
   k2dPhysics& body = object->getParentPhysics();
   k2dPhysics::SolverState& state = body.getSolverState();
   const bool wasAsleep = state.asleep != 0;
   if (wasAsleep)
      wakeIsland(state.island, false);
   if (state.tick == sTicks && state.slot < mSlots.size() && mSlots[state.slot].body == &body)
      mSlots[state.slot].dead = 1;
   if (!state.partner)
      return;
   // Islands lying on it wake (what lies on a sleeping body sleeps in its
   // island, woken above); contacts of this tick with it are over.
   for (U32 number = 0; number < mSleeping.size() && !wasAsleep; ++number)
   {
      const SleepingIsland& island = mSleeping[number];
      if (island.awake)
         continue;
      for (const Contact& c : island.contacts)
         if (c.objectA == object || c.objectB == object)
         {
            wakeIsland(number, false);
            break;
         }
   }
   if (mInTick)
      for (Contact& c : mContacts)
         if (c.objectA == object || c.objectB == object)
         {
            c.dead = 1;
            c.joinedInto = NoSlot;
         }
   // Last tick's impulses keyed by its bodies go with it.
   for (auto it = mWoken.begin(); it != mWoken.end();)
      it = (it->first.a == &body || it->first.b == &body) ? mWoken.erase(it) : std::next(it);
}

//------------------------------------------------------------------ what carries over

void k2dContactSolver::warmStart()
{
   for (Contact& c : mContacts)
   {
      if (c.dead)
         continue;
      const PairKey key = keyOf(c);
      const Kept* kept = nullptr;
      auto it = mKept.find(key);
      if (it != mKept.end())
         kept = &it->second;
      else
      {
         auto woken = mWoken.find(key);
         if (woken != mWoken.end())
            kept = &woken->second;
      }
      if (!kept || k2dDot(kept->normal, c.normal) < 0.99f)
         continue;
      // Each point takes what the point of the same features gave; a point
      // whose features read otherwise (a corner that lies just on the side
      // of the face it meets is taken as the corner one tick and as the cut
      // the next) takes what the point nearest it gave, when one lay close.
      bool taken[2] = {false, false};
      bool matched[2] = {false, false};
      for (U32 i = 0; i < c.count; ++i)
         for (U32 k = 0; k < kept->count; ++k)
            if (!taken[k] && kept->id[k] == c.points[i].id)
            {
               taken[k] = matched[i] = true;
               c.points[i].normalImpulse = kept->normalImpulse[k];
               c.points[i].tangentImpulse = kept->tangentImpulse[k];
               break;
            }
      for (U32 i = 0; i < c.count; ++i)
      {
         if (matched[i])
            continue;
         U32 best = 2;
         F32 nearest = WarmStartReach * WarmStartReach;
         for (U32 k = 0; k < kept->count; ++k)
         {
            const F32 d = (kept->anchorA[k] - c.points[i].anchorA).lenSquared();
            if (!taken[k] && d <= nearest)
            {
               nearest = d;
               best = k;
            }
         }
         if (best < 2)
         {
            taken[best] = true;
            c.points[i].normalImpulse = kept->normalImpulse[best];
            c.points[i].tangentImpulse = kept->tangentImpulse[best];
         }
      }
   }
}

k2dContactSolver::Kept k2dContactSolver::keptOf(const Contact& c)
{
   Kept kept;
   kept.count = c.count;
   kept.normal = c.normal;
   for (U32 i = 0; i < c.count; ++i)
   {
      kept.id[i] = c.points[i].id;
      kept.anchorA[i] = c.points[i].anchorA;
      kept.normalImpulse[i] = c.points[i].normalImpulse;
      kept.tangentImpulse[i] = c.points[i].tangentImpulse;
   }
   return kept;
}

void k2dContactSolver::keepImpulses()
{
   mKept.clear();
   for (const Contact& c : mContacts)
   {
      if (c.dead || c.island)
         continue;
      mKept[keyOf(c)] = keptOf(c);
   }
   // A woken island's impulses wait one tick for its contacts to be found.
   for (const auto& woken : mWoken)
      mKept.emplace(woken.first, woken.second);
   mWoken.clear();
}

bool k2dContactSolver::passesOver(const k2dPhysics& body, const k2dPhysics& other, F32 time) const
{
   if (!mInTick)
      return false;
   // A contact of a pair that is not both immovable gives one of them a
   // slot this tick.
   if (body.getSolverState().tick != sTicks && other.getSolverState().tick != sTicks)
      return false;
   auto it = mPairs.find(keyOf(body, other));
   bool asSource = true;
   if (it == mPairs.end())
   {
      it = mPairs.find(keyOf(other, body));
      asSource = false;
      if (it == mPairs.end())
         return false;
   }
   const Contact* joined = &mContacts[it->second];
   if (joined->dead && joined->joinedInto != NoSlot)
      joined = &mContacts[joined->joinedInto];
   const Contact& c = *joined;
   if (c.dead || (c.roleA == Fixed && c.roleB == Fixed))
      return false;
   // The normal from the other body toward this one.
   const k2dVector n = asSource ? c.normal : -c.normal;
   // The other body's motion as the sweep sees it: a body that cannot move
   // stays where it is; one that moves goes on with its velocity.
   const k2dVector otherMotion = canMove(other) ? other.getGrossLinearVelocity() : k2dVector(0.0f, 0.0f);
   F32 gap = c.points[0].separation;
   for (U32 i = 1; i < c.count; ++i)
      gap = getMin(gap, c.points[i].separation);
   const F32 closing = -k2dDot(body.getGrossLinearVelocity() - otherMotion, n) * time;
   return gap - closing >= -k2dContactReach;
}

bool k2dContactSolver::reported(const k2dPhysics& a, const k2dPhysics& b, const k2dPhysics* sweeping) const
{
   if (!mInTick)
      return false;
   const auto swept = mSweepReports.find(keyOf(a, b));
   if (swept != mSweepReports.end() && swept->second != sweeping)
      return true;
   auto it = mPairs.find(keyOf(a, b));
   if (it == mPairs.end())
      it = mPairs.find(keyOf(b, a));
   return it != mPairs.end() && mContacts[it->second].reported;
}

void k2dContactSolver::noteReported(const k2dPhysics& a, const k2dPhysics& b)
{
   if (!mInTick)
      return;
   mSweepReports.emplace(keyOf(a, b), &a);
   mSweepReports.emplace(keyOf(b, a), &a);
}

void k2dContactSolver::solve(F32 elapsed, k2dSceneGraphBase& scene, const Vector<k2dSceneObject*>& objects)
{
   beginTick(elapsed, scene, objects);
   for (k2dSceneObject* object : objects)
      findContacts(object);
   joinSeams();
   findLevels();
   warmStart();
   prepare();
   findCalmIslands();
   applyWarmStart();
   solveVelocities();
   storeVelocities();
   for (const Contact& c : mContacts)
      mWork.solved += c.dead ? 0 : 1;
   for (const SleepingIsland& island : mSleeping)
      mWork.sleeping += island.awake ? 0 : (U32)island.contacts.size();
   report();
}

void k2dContactSolver::finish()
{
   if (!mInTick)
      return;
   solvePositions();
   buildIslands();
   sleepIslands();
   keepImpulses();
   mInTick = false;
}

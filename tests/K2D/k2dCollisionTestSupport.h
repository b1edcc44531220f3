/*
 * Holds a source and a destination body with their owners, runs one collision query between them,
 * and checks the resulting record for finite values or equality. A test shapes both bodies of a
 * pair, calls collide() and reads the status record, which is rebuilt on each call. A copy of that
 * record can be kept and compared with a later one, either by its values alone or with its parties
 * included.
 */
#ifndef _KORVANE_TESTS_K2DCOLLISIONTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DCOLLISIONTESTSUPPORT_H_

// Two bodies and the record between them, for the collision tests.

#include <cmath>

#include "K2D/physics/k2dPhysics.h"
#include "k2dPhysicsTestSupport.h"

/// Shapes a body: a 2 x 2 box (circle of radius 1, no superscription) at the
/// position with the velocity, mode and rotation.
inline void k2dShapeBody(k2dPhysics& body, const k2dVector& position, const k2dVector& velocity,
                         k2dPhysics::eCollisionDetection mode, F32 rotation = 0.0f)
{
   body.setSize(k2dVector(2.0f, 2.0f));
   body.setCollisionCircleSuperscribed(false);
   body.setCollisionDetectionMode(mode);
   body.setPosition(position);
   body.setRotation(rotation);
   body.setGrossLinearVelocity(velocity);
}

// The status record points at this struct's own members, so a copied pair would still refer to the
// bodies and owners of the original.
struct k2dCollisionPair
{
   // Declared before the bodies, so the owners are built first and destroyed last, and the
   // pointers given to initialise() outlast the bodies.
   k2dTestCollisionOwner srcOwner, dstOwner;
   k2dPhysics src, dst;
   k2dPhysics::cCollisionStatus status;

   k2dCollisionPair()
   {
      srcOwner.name = "src";
      dstOwner.name = "dst";
      src.initialise(&srcOwner);
      dst.initialise(&dstOwner);
      resetStatus();
   }
   void resetStatus()
   {
      // Must come before the pointers are set, because assigning a fresh record overwrites them
      // too.
      status = k2dPhysics::cCollisionStatus();
      status.mSrcObject = &srcOwner;
      status.mDstObject = &dstOwner;
      status.mSrcPhysics = &src;
      status.mDstPhysics = &dst;
   }
   bool collide(F32 dt = 1.0f)
   {
      // Solve flags or other values a test puts in the record before this call are lost.
      resetStatus();
      return k2dPhysics::calculateCollision(dt, status);
   }
};

inline bool k2dFinite(const k2dVector& v)
{
   return std::isfinite(v.x) && std::isfinite(v.y);
}

/// No NaN or infinity anywhere in the record's values.
inline bool k2dRecordFinite(const k2dPhysics::cCollisionStatus& s)
{
   // Both contact slots are checked whatever mContactCount says, so a slot that is not in use must
   // hold finite numbers as well.
   return k2dFinite(s.mCollisionNormal) && std::isfinite(s.mCollisionTimeNorm) &&
          std::isfinite(s.mCollisionTimeReal) && std::isfinite(s.mFullTimeStep) && k2dFinite(s.mSrcContacts[0]) &&
          k2dFinite(s.mSrcContacts[1]) && k2dFinite(s.mDstContacts[0]) && k2dFinite(s.mDstContacts[1]);
}

inline bool k2dBodyFinite(const k2dPhysics& b)
{
   return k2dFinite(b.getPosition()) && std::isfinite(b.getRotation()) && k2dFinite(b.getGrossLinearVelocity()) &&
          std::isfinite(b.getGrossAngularVelocity());
}

/// Every value equal (parties and padding ignored).
inline bool k2dRecordValuesEqual(const k2dPhysics::cCollisionStatus& a, const k2dPhysics::cCollisionStatus& b)
{
   // The times compare with plain ==, so a record with a NaN time is unequal even to itself.
   return a.mHandled == b.mHandled && a.mCollided == b.mCollided && a.mOverlapped == b.mOverlapped &&
          a.mSrcSolve == b.mSrcSolve && a.mDstSolve == b.mDstSolve && a.mCollisionNormal == b.mCollisionNormal && a.mCollisionTimeNorm == b.mCollisionTimeNorm &&
          a.mCollisionTimeReal == b.mCollisionTimeReal && a.mFullTimeStep == b.mFullTimeStep &&
          a.mContactCount == b.mContactCount && a.mSrcContacts[0] == b.mSrcContacts[0] &&
          a.mSrcContacts[1] == b.mSrcContacts[1] && a.mDstContacts[0] == b.mDstContacts[0] &&
          a.mDstContacts[1] == b.mDstContacts[1];
}

/// Every field equal, the parties included.
inline bool k2dRecordsEqual(const k2dPhysics::cCollisionStatus& a, const k2dPhysics::cCollisionStatus& b)
{
   // Parties compare by address: records from two different pairs differ here even when their
   // values agree.
   return k2dRecordValuesEqual(a, b) && a.mSrcObject == b.mSrcObject && a.mDstObject == b.mDstObject &&
          a.mSrcPhysics == b.mSrcPhysics && a.mDstPhysics == b.mDstPhysics;
}

#endif

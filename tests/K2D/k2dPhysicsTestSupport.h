#ifndef _KORVANE_TESTS_K2DPHYSICSTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DPHYSICSTESTSUPPORT_H_

// Owners for physics-body tests: a plain object that answers the body's
// owner questions with settable flips.

#include "K2D/k2dPhysics.h"
#include "K2D/k2dPhysicsOwner.h"
#include "console/simObject.h"

class k2dTestFlipOwner : public SimObject, public k2dPhysicsOwner
{
public:
   bool flipX = false;
   bool flipY = false;

   bool getFlipX() const override { return flipX; }
   bool getFlipY() const override { return flipY; }
   bool getIsTrigger() const override { return false; }
   void safeDelete() override {}
   bool onCustomCollisionDetection(F32, k2dPhysics::cCollisionStatus*) override { return false; }
   void onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status) override { status->mHandled = true; }
};

/// A body initialised without an owner.
inline void k2dInitialiseBody(k2dPhysics& body, const char* name = nullptr)
{
   body.initialise(nullptr, name);
}

#endif

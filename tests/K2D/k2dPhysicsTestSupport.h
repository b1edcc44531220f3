#ifndef _KORVANE_TESTS_K2DPHYSICSTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DPHYSICSTESTSUPPORT_H_

// Owners for physics-body tests: a plain object that answers the body's
// owner questions with settable flips.

#include <string>
#include <vector>

#include "K2D/physics/k2dPhysics.h"
#include "K2D/physics/k2dPhysicsOwner.h"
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

/// An owner that records what the collision code asks of it.
class k2dTestCollisionOwner : public SimObject, public k2dPhysicsOwner
{
public:
   bool trigger = false;
   bool customDetectionAnswer = false;
   U32 deletes = 0;
   U32 customDetections = 0;
   /// Every record handed to the custom response, in order.
   std::vector<k2dPhysics::cCollisionStatus> responses;
   /// Shared trace of the calls of every owner (name and call), when set.
   std::vector<std::string>* trace = nullptr;
   std::string name;

   bool getFlipX() const override { return false; }
   bool getFlipY() const override { return false; }
   bool getIsTrigger() const override { return trigger; }
   void safeDelete() override
   {
      deletes++;
      if (trace)
         trace->push_back(name + ".delete");
   }
   bool onCustomCollisionDetection(F32, k2dPhysics::cCollisionStatus*) override
   {
      customDetections++;
      return customDetectionAnswer;
   }
   void onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status) override
   {
      responses.push_back(*status);
      if (trace)
         trace->push_back(name + ".custom");
      status->mHandled = true;
   }
};

/// A body initialised without an owner.
inline void k2dInitialiseBody(k2dPhysics& body, const char* name = nullptr)
{
   body.initialise(nullptr, name);
}

#endif

/*
 * Puts an object's state into one text and calls its console methods with argument lists, so a
 * test can compare the state before and after a call. The snapshot is a free function that only
 * reads the object. In the fixture, calls go through one helper that builds the argument list; a
 * second wraps it to collect printed lines. The remaining helpers turn an object into an argument
 * and a result into numbers.
 */
#ifndef _KORVANE_TESTS_K2DMETHODSTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DMETHODSTESTSUPPORT_H_

// Calling scene-object script methods from tests the way scripts do: through
// the console, with the method name and the object's slot in argv.

#include <string>
#include <vector>

#include "k2dSceneGraphTestSupport.h"

/// Everything the methods can change, as one text.
inline std::string k2dMethodsSnapshot(const k2dSceneObject* o)
{
   const k2dPhysics& p = o->getParentPhysics();
   char buffer[1024];
   // Values pair with the format by position, so a new one needs its conversion at the same place
   // in the same group. The mount parent prints as an address, so texts compare only within one
   // run.
   dSprintf(buffer, sizeof(buffer),
            "%d %d %d %u %g %d | %g %g %g %g %g %d %d %g %g %d %d %d %d %d %g %s %g %g %g %g | "
            "%d %d %d %d %u %u %d %d %d %d %u %g %g %g %u | %g %g %g %g %g %g %g %g %g %g %g %g %d %d %d %d %g %g | "
            "%p %u %g %g %d %d %g %g | %d %d %d %g %g %g %g %u %d",
            o->mMouseLocked, o->mUseMouseEvents, o->mUpdateCallback, o->getPeriodicTimerID(), o->getLifetime(),
            o->getSceneGraph() != nullptr, p.getPosition().x, p.getPosition().y, p.getRotation(), p.getSize().x,
            p.getSize().y, o->getFlipX(), o->getFlipY(), o->mSortPoint.x, o->mSortPoint.y, o->getVisible(),
            o->mPaused, (S32)o->getLayer(), (S32)o->getGraphGroup(), o->isEnabled(), p.getAutoRotation(),
            o->getWorldLimit(), o->getWorldClipRectangle().point.x, o->getWorldClipRectangle().point.y,
            o->getWorldClipRectangle().extent.x, o->getWorldClipRectangle().extent.y,
            // collision
            o->mCollisionActiveSend, o->mCollisionActiveReceive, o->mCollisionPhysicsSend,
            o->mCollisionPhysicsReceive, o->mCollisionGroups, o->mCollisionLayers, o->mCollisionCallback,
            o->mCollisionSuppress, (S32)p.getCollisionDetectionMode(), (S32)p.getCollisionResponseMode(),
            p.getCollisionMaxIterations(), p.getCollisionCircleScale(), p.getCollisionPolyScale().x,
            p.getCollisionPolyScale().y, (U32)p.getCollisionPolyBasis().size(),
            // physics
            p.getGrossLinearVelocity().x, p.getGrossLinearVelocity().y, p.getGrossAngularVelocity(),
            p.getConstantForce().x, p.getConstantForce().y, p.getMass(), p.getInertialMoment(), p.getDensity(),
            p.getDynamicFriction(), p.getRestitution(), p.getDamping(), p.getForceScale(), p.getImmovable(),
            p.getPhysicsSuppress(), o->mUsesPhysics, p.getForwardMovementOnly(), p.getMinLinearVelocity(),
            p.getMaxLinearVelocity(),
            // mounts and link points
            (void*)o->getMountedParent(), o->getLinkPointCount(), o->mMountRotation, o->mAutoMountRotation,
            p.getPositionTargetActive(), p.getRotationTargetActive(), p.getPositionTarget().x,
            p.getRotationTarget(),
            // blending, debug, configuration
            o->mBlending, o->mSrcBlendFactor, o->mDstBlendFactor, o->mBlendColour.red, o->mBlendColour.green,
            o->mBlendColour.blue, o->mBlendColour.alpha, o->mDebugMask, o->getConfigDatablock() != nullptr);
   // The return type makes a string from the local buffer before the buffer goes away.
   return buffer;
}

class K2DSceneObjectMethodsFixture : public K2DSceneGraphFixture
{
protected:
   /// The method's result, copied (the console's return space is reused).
   std::string call(SimObject* object, std::vector<const char*> args)
   {
      // The caller passes the name and plain arguments: {"m", "5"} becomes {"m", "", "5"}, a count
      // of 3. The list must hold at least the name, or the insert position is out of range. It is
      // a copy, so the caller's list stays as it was.
      args.insert(args.begin() + 1, "");
      return Con::execute(object, (S32)args.size(), args.data());
   }

   /// The console lines a call prints.
   std::vector<std::string> linesOf(SimObject* object, std::vector<const char*> args)
   {
      // The capture must exist before the call to see its lines; the call's result is dropped.
      ConsoleCapture capture;
      call(object, args);
      return capture.texts();
   }

   // When passing its c_str(), keep the string alive until the call returns.
   static std::string idOf(SimObject* object) { return std::to_string(object->getId()); }

   /// Two numbers of a result text.
   static void readPair(const std::string& text, F32& a, F32& b)
   {
      // sscanf leaves unmatched values untouched, so "3" gives 3 and 0.
      a = b = 0.0f;
      sscanf(text.c_str(), "%f %f", &a, &b);
   }
};

#endif

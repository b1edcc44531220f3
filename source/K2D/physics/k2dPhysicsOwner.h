#ifndef _KORVANE_K2DPHYSICSOWNER_H_
#define _KORVANE_K2DPHYSICSOWNER_H_

// What a body and the collision code ask of the scene object that owns the
// body. The body's owner is a SimObject (target callbacks run on it); when
// that object also implements this interface the body reads its flips, and
// the collision code its trigger flag, deletion and custom detection and
// response.

#include "K2D/physics/k2dPhysics.h"

class k2dPhysicsOwner
{
public:
   /// Mirrors of the owner: the collision polygon is mirrored with them.
   virtual bool getFlipX() const = 0;
   virtual bool getFlipY() const = 0;
   /// A trigger reports overlaps and takes no physical response.
   virtual bool getIsTrigger() const = 0;
   /// Deletes the owner the safe way (at the start of its scene's next tick).
   virtual void safeDelete() = 0;
   /// Detection for a body in CUSTOM detection mode.
   virtual bool onCustomCollisionDetection(F32 elapsedTime, k2dPhysics::cCollisionStatus* status) = 0;
   /// Response for a body in CUSTOM response mode.
   virtual void onCustomCollisionResponse(k2dPhysics::cCollisionStatus* status) = 0;
   /// Moves the body by a push out of an overlap, as far as nothing stands
   /// in its way, sliding along what it meets; returns how far it moved.
   /// The default moves it the whole way.
   virtual k2dVector pushOutOfOverlap(k2dPhysics& body, const k2dVector& push)
   {
      body.setPosition(body.getPosition() + push);
      return push;
   }

protected:
   ~k2dPhysicsOwner() = default;
};

#endif

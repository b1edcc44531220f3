#ifndef _KORVANE_ITICKABLE_H_
#define _KORVANE_ITICKABLE_H_

// Fixed-step updates. Every ITickable joins one global list when it is
// constructed and leaves it when destroyed; the application calls the static
// ITickable::advanceTime once per frame with the elapsed milliseconds, which
// runs processTick on every object once per whole 32 ms tick, then
// interpolateTick with the fraction of a tick still to go, then advanceTime
// with the frame's elapsed seconds.
//
// Objects may be created and destroyed from inside those calls: an object
// destroyed during a walk is not called again, and an object created during
// a walk is first called by the next walk over the list.

#include "core/tVector.h"
#include "platform/types.h"

class ITickable
{
   bool mProcessTick;

   static U32 smWalkDepth;
   static bool smListHasHoles;
   static void compactProcessList();

public:
   enum
   {
      TickMs = 32,
      TickShift = 5
   };

   static const F32 smTickSec;   ///< tick length in seconds
   static U32 smLastTick;        ///< last processed tick boundary (ms)
   static U32 smLastTime;        ///< accumulated time (ms)
   static U32 smLastDelta;       ///< ms from the accumulated time to the next boundary

   ITickable();

   /// The fraction of a tick (0 to below 1) that remains until the next tick boundary.
   virtual void interpolateTick(F32 delta) = 0;
   /// One 32 ms step.
   virtual void processTick() = 0;
   /// The elapsed time of this frame, in seconds.
   virtual void advanceTime(F32 timeDelta) = 0;

   virtual ~ITickable();

   virtual bool isProcessingTicks() const { return mProcessTick; }
   virtual void setProcessTicks(bool tick) { mProcessTick = tick; }

   /// The list of every live object in construction order. A slot may be
   /// null while a walk is running (its object was destroyed during it).
   static Vector<ITickable*>& getProcessList();

   /// Advances every registered object by elapsedMs; true when at least one
   /// tick ran.
   static bool advanceTime(U32 elapsedMs);
};

#endif

// The tick list and the per-frame tick driver.

#include "core/iTickable.h"

#include "platform/platformProcess.h"

const F32 ITickable::smTickSec = 0.032f;
U32 ITickable::smLastTick = 0;
U32 ITickable::smLastTime = 0;
U32 ITickable::smLastDelta = 0;
U32 ITickable::smWalkDepth = 0;
bool ITickable::smListHasHoles = false;

Vector<ITickable*>& ITickable::getProcessList()
{
   // Made on first use, so it outlives every static ITickable constructed
   // before it is needed, and freed at exit.
   static Vector<ITickable*> list;
   return list;
}

ITickable::ITickable() : mProcessTick(true) { getProcessList().push_back(this); }

ITickable::~ITickable()
{
   Vector<ITickable*>& list = getProcessList();
   S32 index = list.find_next(this);
   if (index < 0)
      return;
   if (smWalkDepth)
   {
      // A walk is running over the list: leave a hole it will skip, and
      // close the holes when the outermost walk ends.
      list[index] = nullptr;
      smListHasHoles = true;
   }
   else
      list.erase((U32)index);
}

void ITickable::compactProcessList()
{
   Vector<ITickable*>& list = getProcessList();
   U32 kept = 0;
   for (U32 i = 0; i < list.size(); i++)
      if (list[i])
         list[kept++] = list[i];
   list.setSize(kept);
   smListHasHoles = false;
}

namespace
{
enum WalkCall
{
   CallProcessTick,
   CallInterpolateTick,
   CallAdvanceTime
};

// Calls one operation on every object present when the walk starts, in list
// order. Objects appended meanwhile wait for the next walk; destroyed ones
// leave null slots that are skipped.
void walk(Vector<ITickable*>& list, WalkCall call, F32 value)
{
   const U32 count = list.size();
   for (U32 i = 0; i < count; i++)
   {
      ITickable* obj = list[i];
      if (!obj)
         continue;
      switch (call)
      {
         case CallProcessTick:
            if (obj->isProcessingTicks())
               obj->processTick();
            break;
         case CallInterpolateTick:
            if (obj->isProcessingTicks())
               obj->interpolateTick(value);
            break;
         case CallAdvanceTime:
            obj->advanceTime(value);
            break;
      }
   }
}
}

bool ITickable::advanceTime(U32 elapsedMs)
{
   Vector<ITickable*>& list = getProcessList();
   smWalkDepth++;

   U32 targetTime = smLastTime + elapsedMs;
   U32 targetTick = (targetTime + (TickMs - 1)) & ~U32(TickMs - 1);
   bool ticked = smLastTick != targetTick;

   while (smLastTick != targetTick)
   {
      if (Platform::isTerminationRequested())
      {
         // The program is to end: the ticks left are dropped, so a pass that
         // runs a long stretch of simulated time ends now.
         targetTime = targetTick = smLastTick;
         break;
      }
      walk(list, CallProcessTick, 0.0f);
      smLastTick += TickMs;
   }

   smLastDelta = targetTick - targetTime;
   walk(list, CallInterpolateTick, F32(smLastDelta) / F32(TickMs));
   walk(list, CallAdvanceTime, F32(elapsedMs) / 1000.0f);
   smLastTime = targetTime;

   if (--smWalkDepth == 0 && smListHasHoles)
      compactProcessList();
   return ticked;
}

// The GL view's input handlers: touches become list entries and screen
// touch records, accelerometer readings become axis records.

#include "console/console.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxTouches.h"
#include "platformLinux/platformState.h"

namespace plat
{
namespace
{
/// The value last sent for each axis.
F64 sgLastAcceleration[3] = {0, 0, 0};

/// A landscape screen shows the lower 480 × 320 of the 480 × 480 view.
const F32 LandscapeOffset = 160.0f;
}

S32 iPhoneOGLVideo::findFinger(S64 finger) const
{
   for (U32 i = 0; i < mFingers.size(); i++)
      if (mFingers[i].finger == finger)
         return (S32)i;
   return -1;
}

void iPhoneOGLVideo::touches(TouchPhase phase, const TouchPoint* points, U32 count)
{
   if (platState.ignoringInteraction)
      return;
   if (phase == PhaseCancelled)
   {
      Con::printf("Touches Cancelled");
      // A cancelled touch ends as a lifted one, so nothing stays pressed.
      phase = PhaseEnded;
   }

   Vector<touchEvent>* list = phase == PhaseBegan   ? &TouchDownEvents
                              : phase == PhaseMoved ? &TouchMoveEvents
                                                    : &TouchUpEvents;
   U8 action = phase == PhaseBegan ? TouchDown : phase == PhaseMoved ? TouchMove : TouchUp;
   S32 ordinal = 0;
   for (U32 i = 0; i < count; i++)
   {
      const TouchPoint& point = points[i];
      S32 known = findFinger(point.finger);
      if (phase == PhaseBegan)
      {
         // With multi-touch off the view follows one finger at a time.
         if (known >= 0 || (!platState.multipleTouchEnabled && mFingers.size()))
            continue;
         Finger finger;
         finger.finger = point.finger;
         finger.viewPoint.set(point.x, point.y);
         mFingers.push_back(finger);
      }
      else
      {
         if (known < 0)
            continue;
         if (phase == PhaseEnded)
            mFingers.erase((U32)known);
         else
            mFingers[known].viewPoint.set(point.x, point.y);
      }

      F32 y = point.y;
      if (!platState.portrait)
         y -= LandscapeOffset;
      touchEvent entry;
      entry.number = ordinal++;
      entry.x = (S32)point.x;
      entry.y = (S32)y;
      // Nothing empties the lists while multi-touch is off: nothing is added.
      if (platState.multipleTouchEnabled)
         list->push_back(entry);
      if (Game)
      {
         ScreenTouchEvent event;
         event.xPos = entry.x;
         event.yPos = entry.y;
         event.action = action;
         Game->postEvent(event);
      }
   }
}

void iPhoneOGLVideo::windowTouches(TouchPhase phase, const TouchPoint* points, U32 count)
{
   if (platState.portrait)
   {
      touches(phase, points, count);
      return;
   }
   Vector<TouchPoint> viewPoints;
   viewPoints.setSize(count);
   for (U32 i = 0; i < count; i++)
   {
      viewPoints[i] = points[i];
      viewPoints[i].y += LandscapeOffset;
   }
   touches(phase, viewPoints.address(), count);
}

void iPhoneOGLVideo::cancelAllTouches()
{
   if (!mFingers.size())
      return;
   Vector<TouchPoint> down;
   for (const Finger& finger : mFingers)
   {
      TouchPoint point = {finger.viewPoint.x, finger.viewPoint.y, finger.finger};
      down.push_back(point);
   }
   touches(PhaseCancelled, down.address(), down.size());
   // Ignoring interaction drops the cancel's records; the fingers are gone
   // all the same.
   mFingers.clear();
}

void iPhoneOGLVideo::touchesChangedWithEvent()
{
   Con::printf("Touches Changed with Event");
}

void iPhoneOGLVideo::accelerometerDidAccelerate(F64 x, F64 y, F64 z)
{
   F64 reading[3] = {x, y, z};
   if (!platState.portrait)
   {
      reading[0] = -y;
      reading[1] = x;
   }
   for (U16 axis = 0; axis < 3; axis++)
   {
      if (reading[axis] == sgLastAcceleration[axis])
         continue;
      if (Game)
      {
         InputEvent event;
         event.deviceInst = 0;
         event.fValue = (F32)reading[axis];
         event.deviceType = JoystickDeviceType;
         event.objType = (U16)(523 + axis);
         event.ascii = 0;
         event.objInst = axis;
         event.action = SI_MOVE;
         event.modifier = 0;
         Game->postEvent(event);
      }
      sgLastAcceleration[axis] = reading[axis];
   }
}

void iPhoneOGLVideo::resetAccelerometer()
{
   sgLastAcceleration[0] = sgLastAcceleration[1] = sgLastAcceleration[2] = 0;
}
}

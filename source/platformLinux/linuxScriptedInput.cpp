// Input-script actions delivered the way SDL's events are.

#include "platform/event.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxInputEvents.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/platformState.h"

namespace plat
{
// Touch and Accel need the view and are dropped without one; the other kinds handled here go to
// InputEvents whether or not it exists.
void InputScript::deliverInput(const Action& action)
{
   switch (action.kind)
   {
   case Touch:
   {
      if (!platState.glView)
         return;
      Vector<iPhoneOGLVideo::TouchPoint> points;
      for (U32 i = 0; i < action.pointCount; i++)
      {
         // points holds x, y pairs, so finger 1 reads points[2] and points[3]. The index is the
         // finger id, so a finger keeps its id across actions only if it keeps its place in the
         // list.
         iPhoneOGLVideo::TouchPoint point = {action.points[2 * i], action.points[2 * i + 1], (S64)i};
         points.push_back(point);
      }
      iPhoneOGLVideo::TouchPhase phase = action.phase == TouchDown   ? iPhoneOGLVideo::PhaseBegan
                                         : action.phase == TouchMove ? iPhoneOGLVideo::PhaseMoved
                                         : action.phase == TouchUp   ? iPhoneOGLVideo::PhaseEnded
                                                                     : iPhoneOGLVideo::PhaseCancelled;
      platState.glView->windowTouches(phase, points.address(), points.size());
      break;
   }
   case Accel:
      // Values pass unscaled, so they are already in g, unlike SDL's readings.
      if (platState.glView)
         platState.glView->accelerometerDidAccelerate(action.values[0], action.values[1], action.values[2]);
      break;
   case Key:
      // A phase that is neither KeyDown nor KeyUp is posted as a repeat.
      InputEvents::postKey((U16)action.code,
                           (U8)(action.phase == KeyDown ? SI_MAKE
                                : action.phase == KeyUp ? SI_BREAK
                                                        : (S32)InputEvents::ActionRepeat),
                           action.modifiers);
      break;
   case KeyText:
      // No key record came before it: every character is typed here.
      InputEvents::postText(action.text, false);
      break;
   case Wheel:
      InputEvents::postWheel((S32)action.values[0]);
      break;
   case PointerMove:
      // The cast drops the fraction, so 10.9 becomes 10.
      InputEvents::pointerMove((S32)action.points[0], (S32)action.points[1]);
      break;
   case PointerButton:
      // code uses the same numbering as the SDL path: 0 left, 1 right, 2 middle. Any phase but
      // ButtonDown is a release.
      InputEvents::pointerButton(action.code, action.phase == ButtonDown, (S32)action.points[0],
                                 (S32)action.points[1], action.modifiers);
      break;
   default:
      break;
   }
}
}

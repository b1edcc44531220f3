/*
 * Turns SDL events into touches on platState.glView and into InputEvents records. pumpEvents
 * drains SDL's queue through handleEvent and ends with flush. Finger events collect in sgFingers
 * as a batch of one phase, which is sent when the phase changes, when another kind of event
 * arrives or when the poll ends, so the order of arrival is kept. Mouse events become either a
 * single touch or pointer records, depending on sgMouseMode.
 */
#include "platformLinux/linuxSDLInput.h"

#include <SDL.h>
#include "core/tVector.h"
#include "platform/event.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxInputEvents.h"
#include "platformLinux/platformState.h"

namespace plat
{
namespace SDLInput
{
namespace
{
MouseMode sgMouseMode = MouseTouch;
/// The left button is down as a finger.
bool sgMouseFingerDown = false;
/// The finger id of the mouse (SDL's finger ids are never negative).
const S64 MouseFinger = -1;

// The batch waiting for flush. Its entries share sgFingerPhase, because windowTouches takes one
// phase for all its points.
Vector<iPhoneOGLVideo::TouchPoint> sgFingers;
iPhoneOGLVideo::TouchPhase sgFingerPhase = iPhoneOGLVideo::PhaseBegan;

// Non-null only while openSensors' hold on SDL's sensor subsystem lasts.
SDL_Sensor* sgAccelerometer = nullptr;

// Sends one touch at once, outside the batch. handleEvent has flushed by then, so a mouse touch
// cannot overtake fingers that came before it.
void deliver(iPhoneOGLVideo::TouchPhase phase, F32 x, F32 y, S64 finger)
{
   if (!platState.glView)
      return;
   iPhoneOGLVideo::TouchPoint point = {x, y, finger};
   platState.glView->windowTouches(phase, &point, 1);
}

void gatherFinger(const SDL_TouchFingerEvent& finger, iPhoneOGLVideo::TouchPhase phase)
{
   // For down, down, move, the two downs go out as one call here and the move starts a new batch.
   if (sgFingers.size() && phase != sgFingerPhase)
      flush();
   sgFingerPhase = phase;
   // SDL's finger points are fractions of the window (the view's frame).
   F32 width = platState.glView ? (F32)platState.glView->frameWidth : 0.0f;
   F32 height = platState.glView ? (F32)platState.glView->frameHeight : 0.0f;
   // With a frame 800 wide, an x of 0.25 becomes 200.
   iPhoneOGLVideo::TouchPoint point = {finger.x * width, finger.y * height, (S64)finger.fingerId};
   sgFingers.push_back(point);
}

void handleMouseButton(const SDL_MouseButtonEvent& button, bool down)
{
   if (sgMouseMode == MousePointer)
   {
      // Left, right and middle become 0, 1 and 2; any other button becomes 3 and posts nothing.
      U32 index = button.button == SDL_BUTTON_LEFT    ? 0
                  : button.button == SDL_BUTTON_RIGHT ? 1
                  : button.button == SDL_BUTTON_MIDDLE ? 2
                                                      : 3;
      if (index < 3)
         InputEvents::pointerButton(index, down, button.x, button.y, InputEvents::modifiersForSDL(SDL_GetModState()));
      return;
   }
   // A release without a recorded press is dropped, such as one that follows a loss of focus, when
   // the touch was already cancelled.
   if (button.button != SDL_BUTTON_LEFT || down == sgMouseFingerDown)
      return;
   sgMouseFingerDown = down;
   deliver(down ? iPhoneOGLVideo::PhaseBegan : iPhoneOGLVideo::PhaseEnded, (F32)button.x, (F32)button.y, MouseFinger);
}

void handleMouseMotion(const SDL_MouseMotionEvent& motion)
{
   if (sgMouseMode == MousePointer)
      InputEvents::pointerMove(motion.x, motion.y, InputEvents::modifiersForSDL(SDL_GetModState()));
   else if (sgMouseFingerDown)
      deliver(iPhoneOGLVideo::PhaseMoved, (F32)motion.x, (F32)motion.y, MouseFinger);
}
}

void applyHints()
{
   SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
   SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

void setMouseMode(MouseMode mode)
{
   sgMouseMode = mode;
   sgMouseFingerDown = false;
}

MouseMode getMouseMode()
{
   return sgMouseMode;
}

void flush()
{
   if (!sgFingers.size())
      return;
   // Without a view the batch is dropped, not kept for later.
   if (platState.glView)
      platState.glView->windowTouches(sgFingerPhase, sgFingers.address(), sgFingers.size());
   sgFingers.clear();
}

bool handleEvent(const SDL_Event& event)
{
   // Fingers return from this first switch, ahead of the flush below, so that a run of one phase
   // can keep growing.
   switch (event.type)
   {
   case SDL_FINGERDOWN:
      gatherFinger(event.tfinger, iPhoneOGLVideo::PhaseBegan);
      return true;
   case SDL_FINGERMOTION:
      gatherFinger(event.tfinger, iPhoneOGLVideo::PhaseMoved);
      return true;
   case SDL_FINGERUP:
      gatherFinger(event.tfinger, iPhoneOGLVideo::PhaseEnded);
      return true;
   default:
      break;
   }
   // Anything else keeps its place after the fingers gathered before it.
   flush();
   switch (event.type)
   {
   case SDL_KEYDOWN:
   case SDL_KEYUP:
      // The release is tested first, then the repeat flag, so only a first press is posted as
      // SI_MAKE.
      InputEvents::postKey(InputEvents::keyCodeForSDLKey(event.key.keysym.sym),
                           (U8)(event.type == SDL_KEYUP ? SI_BREAK
                                : event.key.repeat      ? (S32)InputEvents::ActionRepeat
                                                        : SI_MAKE),
                           InputEvents::modifiersForSDL(event.key.keysym.mod));
      return true;
   case SDL_TEXTINPUT:
      // Its printable ASCII came as key records (SDL_KEYDOWN) already.
      InputEvents::postText(event.text.text, true);
      return true;
   case SDL_MOUSEWHEEL:
   {
      // Events SDL made from a touch are swallowed but still reported as handled, since the finger
      // itself has already been delivered.
      if (event.wheel.which == SDL_TOUCH_MOUSEID)
         return true;
      S32 steps = event.wheel.y;
      // SDL reports a flipped wheel with the opposite sign, so a y of 2 is posted as -2.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
         steps = -steps;
      InputEvents::postWheel(steps);
      return true;
   }
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID)
         handleMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
   case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID)
         handleMouseMotion(event.motion);
      return true;
   case SDL_SENSORUPDATE:
      // Readings of other sensors are ignored. Dividing by standard gravity turns 9.80665 into
      // 1.0.
      if (sgAccelerometer && event.sensor.which == SDL_SensorGetInstanceID(sgAccelerometer) && platState.glView)
         platState.glView->accelerometerDidAccelerate(event.sensor.data[0] / SDL_STANDARD_GRAVITY,
                                                      event.sensor.data[1] / SDL_STANDARD_GRAVITY,
                                                      event.sensor.data[2] / SDL_STANDARD_GRAVITY);
      return true;
   case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
      {
         // Nothing stays pressed once the window has lost the focus.
         sgMouseFingerDown = false;
         if (platState.glView)
            platState.glView->cancelAllTouches();
      }
      // False even after a loss of focus, so that the caller can act on the window event too.
      return false;
   default:
      return false;
   }
}

void pumpEvents()
{
   SDL_Event event;
   // The result is ignored, so events handleEvent does not take, such as window events, are
   // dropped here.
   while (SDL_PollEvent(&event))
      handleEvent(event);
   flush();
}

void openSensors()
{
   // Returning early when a sensor is open keeps one SDL_InitSubSystem for each SDL_QuitSubSystem,
   // which SDL counts.
   if (sgAccelerometer || SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
      return;
   for (int i = 0; i < SDL_NumSensors(); i++)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
      {
         sgAccelerometer = SDL_SensorOpen(i);
         if (sgAccelerometer)
            return;
      }
   // No accelerometer could be opened, so the subsystem is given back now; closeSensors will do
   // nothing while sgAccelerometer is null.
   SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void closeSensors()
{
   if (!sgAccelerometer)
      return;
   // The sensor is closed before the subsystem that owns it is let go.
   SDL_SensorClose(sgAccelerometer);
   sgAccelerometer = nullptr;
   SDL_QuitSubSystem(SDL_INIT_SENSOR);
}
}
}

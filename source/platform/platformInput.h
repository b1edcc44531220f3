#ifndef _KORVANE_PLATFORMINPUT_H_
#define _KORVANE_PLATFORMINPUT_H_

// The platform input layer: the input switches (input, keyboard and mouse,
// each enabled and active), the platform key table, the double-click
// figures, the cursor calls and the per-pass multi-touch script callbacks.

#include "platform/types.h"

enum KEY_STATE
{
   STATE_LOWER,
   STATE_UPPER,
   STATE_GOOFY
};

class Input
{
public:
   /// "Input Init:", a fresh state, input enabled, the cursor stack made.
   static void init();
   static void destroy();
   /// "[]Input::enable." / "[]Input::disable." and the mouse steps.
   static void enable();
   static void disable();
   static void activate();
   static void deactivate();
   static bool isActive();
   static bool isEnabled();
   /// Once per main-loop pass: the multi-touch callbacks.
   static void process();

   /// The mouse-enable step: false while input is off; the mouse is never
   /// captured on this platform.
   static bool enableMouse();
   /// The mouse-disable step ("Basic mouse capture disabled").
   static void disableMouse();
   /// Prints the state of the switches.
   static void echoInputState();
   static bool isMouseEnabled();
   static bool isMouseActive();
   static bool isKeyboardEnabled();
   static bool isKeyboardActive();

   /// The key code whose character (lower, upper, then alternate column) is
   /// c; 0 when none. The table is empty here: 9 for c = 0, else 0.
   static U16 getKeyCode(U16 c);
   /// The character of the key code in the state's column; 0 above 128.
   static U16 getAscii(U16 keyCode, KEY_STATE state);

   static U32 getDoubleClickTime();
   static S32 getDoubleClickWidth();
   static S32 getDoubleClickHeight();

   static void pushCursor(S32 cursorID);
   static void popCursor();
   static void setCursorPos(S32 x, S32 y);
   static void setCursorShape(U32 cursorID);
   static void setCursorState(bool on);

   static bool smActive;
};

namespace Platform
{
/// Once per main-loop pass, between the network and the time events.
void process();
void enableKeyboardTranslation();
void disableKeyboardTranslation();
}

#endif

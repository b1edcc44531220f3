// The platform input layer: switches, the empty key table, cursors and the
// multi-touch callbacks run once per main-loop pass.

#include <SDL.h>

#include "console/console.h"
#include "platform/platformInput.h"
#include "platformLinux/linuxTouches.h"
#include "platformLinux/platformState.h"

// Separate from gInputEnabled: enable() and disable() leave this flag alone, and only init(),
// activate() and deactivate() write it.
bool Input::smActive = false;

namespace
{
// File-wide input state, all off until init(). The mouse pair is changed by enableMouse(),
// disableMouse() and deactivate(); nothing here sets the keyboard pair, so the keyboard reports as
// disabled and inactive.
bool gInputEnabled = false;
bool gMouseEnabled = false;
bool gMouseActive = false;
bool gKBEnabled = false;
bool gKBActive = false;

/// Key code → lower, upper and alternate character. Nothing fills it on
/// this platform.
U16 AsciiTable[129][3] = {};

// Gives the front of a word whose rest is in the caller's format: "en" or "dis" before "abled".
const char* enabledText(bool on)
{
   return on ? "en" : "dis";
}

// Works like enabledText(), in front of "active": an empty prefix or "in".
const char* activeText(bool on)
{
   return on ? "" : "in";
}
}

// May be called again: destroy() first switches off input that is still enabled, and the cursor
// manager is created only once. Input ends up enabled but not active; activate() has to follow for
// that.
void Input::init()
{
   Con::printf("Input Init:");
   destroy();
   smActive = false;
   // Written on each init, so a value the variable held before is replaced.
   Con::setBoolVariable("$pref::Gui::noClampKorvaneCursorToWindow", true);
   enable();
   if (!smCursorManager)
   {
      // The arrow is pushed once, as the bottom entry of a new manager. destroy() leaves the
      // manager in place, so a later init() keeps the cursors already pushed.
      smCursorManager = new CursorManager;
      smCursorManager->pushCursor(CursorArrow);
   }
   Con::printf("%s", "");
}

// Does nothing when input is already disabled, which makes the call from a first init() harmless.
void Input::destroy()
{
   if (gInputEnabled)
      disable();
}

// The flag has to be set before enableMouse(), which returns false at once while input is
// disabled.
void Input::enable()
{
   Con::printf("[]Input::enable.");
   gInputEnabled = true;
   enableMouse();
}

void Input::disable()
{
   Con::printf("[]Input::disable.");
   gInputEnabled = false;
   disableMouse();
}

// smActive is set first because enableMouse() reads it.
void Input::activate()
{
   smActive = true;
   enableMouse();
}

// Leaves gInputEnabled and gMouseEnabled as they are, so isEnabled() gives the same answer before
// and after.
void Input::deactivate()
{
   if (gInputEnabled)
      gMouseActive = false;
   smActive = false;
}

bool Input::isActive()
{
   return smActive;
}

bool Input::isEnabled()
{
   return gInputEnabled;
}

void Input::process()
{
   if (platState.multipleTouchEnabled)
      plat::processMultipleTouches();
   // No input-device manager exists on this platform, so nothing more runs.
}

bool Input::enableMouse()
{
   if (!gInputEnabled)
      return false;
   if (gMouseEnabled && gMouseActive)
      return true;
   gMouseActive = gInputEnabled && smActive && gMouseEnabled;
   gMouseEnabled = gMouseActive;
   return gMouseEnabled;
}

void Input::disableMouse()
{
   if (!gInputEnabled || !gMouseEnabled)
      return;
   gMouseActive = false;
   gMouseEnabled = false;
   Con::printf("%s disabled", "Basic mouse capture");
}

void Input::echoInputState()
{
   if (gInputEnabled)
   {
      Con::printf("Low-level input system is enabled.");
      Con::printf("- Keyboard is %sabled and %sactive.", enabledText(gKBEnabled), activeText(gKBActive));
      Con::printf("- Mouse is %sabled and %sactive.", enabledText(gMouseEnabled), activeText(gMouseActive));
   }
   else
      Con::printf("Low-level input system is disabled.");
}

bool Input::isMouseEnabled()
{
   return gMouseEnabled;
}

bool Input::isMouseActive()
{
   return gMouseActive;
}

bool Input::isKeyboardEnabled()
{
   return gKBEnabled;
}

bool Input::isKeyboardActive()
{
   return gKBActive;
}

// Reverse lookup, column by column: a match among the lower-case characters wins over one among
// the upper-case or alternate ones, and within a column the lowest code wins. The search starts at
// code 9, so codes 0 to 8 are never returned. A result of 0 means no key gives the character.
U16 Input::getKeyCode(U16 c)
{
   for (U32 column = 0; column < 3; column++)
      for (U16 code = 9; code <= 128; code++)
         if (AsciiTable[code][column] == c)
            return code;
   return 0;
}

U16 Input::getAscii(U16 keyCode, KEY_STATE state)
{
   // 128 is the last row of the 129-row table; a larger code would read past its end.
   if (keyCode > 128)
      return 0;
   switch (state)
   {
   case STATE_LOWER: return AsciiTable[keyCode][0];
   case STATE_UPPER: return AsciiTable[keyCode][1];
   case STATE_GOOFY: return AsciiTable[keyCode][2];
   default: return 0;
   }
}

U32 Input::getDoubleClickTime()
{
   return 3000000;
}

S32 Input::getDoubleClickWidth()
{
   return 10;
}

S32 Input::getDoubleClickHeight()
{
   return 10;
}

// Ignored until init() has created the manager, as is popCursor().
void Input::pushCursor(S32 cursorID)
{
   if (smCursorManager)
      smCursorManager->pushCursor(cursorID);
}

void Input::popCursor()
{
   if (smCursorManager)
      smCursorManager->popCursor();
}

void Input::setCursorPos(S32, S32) {}
void Input::setCursorState(bool) {}

namespace Platform
{
void process()
{
   Input::process();
}

// With a window, SDL's text input (composed and non-ASCII characters) is on
// exactly while a text control asks for translated keys.
void enableKeyboardTranslation()
{
   // The flag follows the request even without a window; only the SDL call depends on one.
   platState.keyboardTranslation = true;
   if (platState.window)
      SDL_StartTextInput();
}

void disableKeyboardTranslation()
{
   platState.keyboardTranslation = false;
   if (platState.window)
      SDL_StopTextInput();
}
}

//------------------------------------------------------------------ console functions

ConsoleFunction(isJoystickDetected, bool, 1, 1, "Always false on the iPhone.")
{
   return false;
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2, "(handle instance)")
{
   return "";
}

ConsoleFunction(enableMouse, bool, 1, 1, "enableMouse()")
{
   return Input::enableMouse();
}

ConsoleFunction(disableMouse, void, 1, 1, "disableMouse()")
{
   Input::disableMouse();
}

ConsoleFunction(echoInputState, void, 1, 1, "echoInputState()")
{
   Input::echoInputState();
}

ConsoleFunction(toggleInputState, void, 1, 1, "toggleInputState()")
{
   // Flips the enabled flag, not the active one, then prints the resulting state to the console.
   if (Input::isEnabled())
      Input::disable();
   else
      Input::enable();
   Input::echoInputState();
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "deactivateKeyboard();") {}

ConsoleFunction(activateKeyboard, void, 1, 1, "activateKeyboard();") {}

ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

ConsoleFunction(deactivateDirectInput, void, 1, 1, "() Deactivates the low-level input system (nothing happens when it is inactive).")
{
   // Clears only the active state; toggleInputState() is what changes the enabled one.
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1, "() Activates the low-level input system (nothing happens when it is active).")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);

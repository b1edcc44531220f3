#ifndef _KORVANE_PLATFORMINPUT_H_
#define _KORVANE_PLATFORMINPUT_H_

// The input layer's portable face: the input switches (input, keyboard and
// mouse, each enabled and active), the platform key table, the
// double-click figures, the cursor-shape stack and the calls it drives, and
// the per-pass multi-touch script callbacks.

#include "core/tVector.h"
#include "platform/types.h"

enum KEY_STATE
{
   STATE_LOWER,
   STATE_UPPER,
   STATE_GOOFY
};

/// A stack of cursor shape ids, top last. The bottom id is never popped.
class CursorManager
{
public:
   /// Pushes the shape and applies it.
   void pushCursor(S32 shape);
   /// Removes the top while two or more ids are held and applies the new top.
   void popCursor();
   /// The shape on top, or -1 when the stack is empty.
   S32 getTopCursor() const { return mCursors.empty() ? -1 : mCursors.last(); }
   U32 size() const { return mCursors.size(); }

   /// Where applied shapes go: Input::setCursorShape unless replaced (tests
   /// watch the shapes through it).
   typedef void (*ShapeSink)(U32 shape);
   static ShapeSink smShapeSink;

private:
   /// Hands the shape to the sink; negative ids are not applied.
   static void applyCursor(S32 shape);

   Vector<S32> mCursors;
};

class Input
{
public:
   /// The cursor shapes by id, as inputPushCursor names them.
   enum CursorShape
   {
      CursorArrow = 0,
      CursorWait,
      CursorPlus,
      CursorResizeVert,
      CursorResizeHorz,
      CursorResizeAll,
      CursorIBeam,
      CursorResizeNESW,
      CursorResizeNWSE,
      NumCursorShapes
   };

   /// "Input Init:", a fresh state, input enabled, the cursor stack made
   /// (shape 0 pushed).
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

   /// The input layer's cursor stack; null until the input layer makes one.
   static CursorManager* getCursorManager() { return smCursorManager; }
   static void pushCursor(S32 cursorID);
   static void popCursor();
   /// There is no cursor on this platform: these do nothing.
   static void setCursorPos(S32 x, S32 y);
   static void setCursorShape(U32 shape);
   static void setCursorState(bool on);

   static bool smActive;
   static CursorManager* smCursorManager;
};

namespace Platform
{
/// Once per main-loop pass, between the network and the time events.
void process();
void enableKeyboardTranslation();
void disableKeyboardTranslation();
}

#endif

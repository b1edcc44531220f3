#ifndef _KORVANE_LINUXINPUTEVENTS_H_
#define _KORVANE_LINUXINPUTEVENTS_H_

// Keys, text, the wheel and the mouse as a pointer: what SDL delivers and
// what input scripts write down, turned into the same input records.
//
// Keys carry the engine's key codes (letters 33-58, digits 23-32, "tab" 2,
// "f1" 87, ...), the character typed for printable ASCII (a US layout) and
// modifier bits with left and right apart: shift 0x01/0x02, ctrl
// 0x04/0x08, alt 0x10/0x20, the system key 0x40/0x80.

#include "platform/types.h"

namespace plat
{
namespace InputEvents
{
enum
{
   KeyEventType = 10,     ///< object type of key records (the code in the object instance)
   ButtonEventType = 2,   ///< object type of button records (the button in the object instance)
   PointerButton0 = 256,  ///< left; right 257, middle 258
   XAxis = 523,
   YAxis = 524,
   ZAxis = 525,
   ActionRepeat = 4
};

enum Modifier
{
   ModLShift = 0x01,
   ModRShift = 0x02,
   ModLCtrl = 0x04,
   ModRCtrl = 0x08,
   ModLAlt = 0x10,
   ModRAlt = 0x20,
   ModLSystem = 0x40,
   ModRSystem = 0x80
};

/// The key code of a key name ("a", "7", "tab", "f1", "numpad0", ...); 0
/// for an unknown name.
U16 keyCodeForName(const char* name);
/// The key code of an SDL key symbol; 0 when the key has none.
U16 keyCodeForSDLKey(S32 sdlKey);
/// The modifier bits of SDL's modifier state.
U8 modifiersForSDL(U32 sdlMod);
/// The modifier bits of a text like "shift-ctrl" (names shift, lshift,
/// rshift, ctrl, lctrl, rctrl, alt, lalt, ralt, cmd, lcmd, rcmd joined by
/// '-'); false for an unknown name.
bool parseModifiers(const char* text, U8& modifiers);
/// The printable ASCII character of the key with those modifiers, else 0.
U16 asciiForKey(U16 keyCode, U8 modifiers);

/// A key record (action 1 make, 2 break, 4 repeat); nothing for code 0.
void postKey(U16 keyCode, U8 action, U8 modifiers);
/// Typed text: each character as a make and a break of key code 0 with its
/// UTF-16 character. With asciiKeysSent (the window system's text, whose
/// printable ASCII came with its key records already) only the characters
/// outside printable ASCII; an input script's text sends them all.
void postText(const char* utf8, bool asciiKeysSent);
/// Wheel steps, up positive.
void postWheel(S32 steps);

/// The mouse as a pointer. A move to a new window point is one absolute
/// move record at that point (the canvas sees one move, never an x and then
/// a y step through a point the pointer did not pass); a move to the point
/// it is at posts nothing. A press or release first moves to its point,
/// then the button (0 left, 1 right, 2 middle) goes down or up.
void pointerMove(S32 x, S32 y, U8 modifiers = 0);
void pointerButton(U32 button, bool down, S32 x, S32 y, U8 modifiers);
/// Forgets the pointer's last position (it is taken to be at 0, 0, where
/// the canvas's cursor starts).
void resetPointer();
}
}

#endif

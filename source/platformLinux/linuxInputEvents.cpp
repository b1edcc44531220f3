/*
 * Turns key names, SDL key codes, typed text and pointer changes into the engine's InputEvent and
 * MouseMoveEvent objects and hands them to Game. keyCodeForName() and keyCodeForSDLKey() translate
 * into one shared numbering of keys, which asciiForKey() turns into characters of a US layout when
 * postKey() sends a key. Text that is no plain key press goes through postText() instead, with key
 * code 0. The only state kept between calls is the last pointer position, used to drop moves that
 * go nowhere. While Game is null, events are discarded, not queued.
 */
#include "platformLinux/linuxInputEvents.h"

#include <SDL.h>
#include "core/unicode.h"
#include "platform/event.h"
#include "platform/gameInterface.h"

namespace plat
{
namespace InputEvents
{
namespace
{
// One row of the name table. Several names may share a code: "return" and "enter" both give 3,
// "alt" and "cmd" both give 5.
struct KeyName
{
   const char* name;
   U16 code;
};

/// The named keys (letters and digits are computed).
const KeyName sgKeyNames[] = {
   {"backspace", 1},      {"tab", 2},           {"return", 3},       {"enter", 3},         {"shift", 6},
   {"ctrl", 4},           {"alt", 5},           {"pause", 7},        {"capslock", 8},      {"escape", 9},
   {"space", 10},         {"pagedown", 11},     {"pageup", 12},      {"end", 13},          {"home", 14},
   {"left", 15},          {"up", 16},           {"right", 17},       {"down", 18},         {"print", 19},
   {"insert", 20},        {"delete", 21},       {"help", 22},        {"win_lwindow", 119}, {"win_rwindow", 120},
   {"win_apps", 121},     {"cmd", 5},           {"opt", 144},        {"lopt", 145},        {"ropt", 146},
   {"numpadmult", 80},    {"numpadadd", 81},    {"numpadsep", 82},   {"numpadminus", 83},  {"numpaddecimal", 84},
   {"numpaddivide", 85},  {"numpadenter", 86},  {"numlock", 111},    {"scrolllock", 112},  {"lshift", 117},
   {"rshift", 118},       {"lcontrol", 113},    {"rcontrol", 114},   {"lalt", 115},        {"ralt", 116},
   {"tilde", 59},         {"minus", 60},        {"equals", 61},      {"lbracket", 62},     {"rbracket", 63},
   {"backslash", 64},     {"semicolon", 65},    {"apostrophe", 66},  {"comma", 67},        {"period", 68},
   {"slash", 69},         {"lessthan", 128},
};

// First codes of unbroken runs, so a key is its base plus an offset: letters 33-58, digits 23-32,
// numpad digits 70-79, F1-F24 87-110. For example, 'c' is 33 + 2 = 35.
enum
{
   KeyA = 33,
   Key0 = 23,
   KeyNumpad0 = 70,
   KeyF1 = 87,
   KeySpace = 10
};

/// Characters of the punctuation keys 59-69, plain and shifted (US layout).
const char sgPunctuation[] = "`-=[]\\;',./";
// Must keep the order and length of sgPunctuation, as both are indexed by code - 59: code 66 is
// index 7, an apostrophe plain and a double quote shifted.
const char sgPunctuationShifted[] = "~_+{}|:\"<>?";
// Indexed by the digit itself, so it starts with the character above 0; index 2 is '@'.
const char sgDigitsShifted[] = ")!@#$%^&*(";

// A name without a side stands for the left key's bit: "ctrl" equals "lctrl".
struct ModifierName
{
   const char* name;
   U8 bits;
};

const ModifierName sgModifierNames[] = {
   {"shift", ModLShift}, {"lshift", ModLShift}, {"rshift", ModRShift}, {"ctrl", ModLCtrl},
   {"lctrl", ModLCtrl},  {"rctrl", ModRCtrl},   {"alt", ModLAlt},      {"lalt", ModLAlt},
   {"ralt", ModRAlt},    {"cmd", ModLSystem},   {"lcmd", ModLSystem},  {"rcmd", ModRSystem},
};

// Last position given to pointerMove(), starting at 0,0.
S32 sgPointerX = 0;
S32 sgPointerY = 0;

// Fills every event except pointer moves, always for device instance 0.
void post(U16 deviceType, U16 objType, U16 objInst, F32 value, U8 action, U16 ascii, U8 modifiers)
{
   if (!Game)
      return;
   InputEvent event;
   event.deviceInst = 0;
   event.fValue = value;
   event.deviceType = deviceType;
   event.objType = objType;
   event.objInst = objInst;
   event.ascii = ascii;
   event.action = action;
   event.modifier = modifiers;
   Game->postEvent(event);
}
}

// Names are case-sensitive, and 0 means unknown. Letters, digits, numpad digits and function keys
// are computed; whatever is left is looked up in the table.
U16 keyCodeForName(const char* name)
{
   if (!name || !name[0])
      return 0;
   if (!name[1])
   {
      char c = name[0];
      if (c >= 'a' && c <= 'z')
         return (U16)(KeyA + (c - 'a'));
      if (c >= '0' && c <= '9')
         return (U16)(Key0 + (c - '0'));
   }
   // The check for the end of the name lets only one digit through: "numpad7" gives 77, while
   // "numpadadd" goes on to the table.
   if (!dStrncmp(name, "numpad", 6) && name[6] >= '0' && name[6] <= '9' && !name[7])
      return (U16)(KeyNumpad0 + (name[6] - '0'));
   if (name[0] == 'f' && dIsdigit(name[1]))
   {
      S32 number = dAtoi(name + 1);
      char text[8];
      // Printing the number back and comparing rejects spellings that dAtoi() tolerates, such as
      // "f05" or "f5x". "f5" survives and gives 87 + 5 - 1 = 91.
      dSprintf(text, sizeof(text), "f%d", number);
      if (number >= 1 && number <= 24 && !dStrcmp(text, name))
         return (U16)(KeyF1 + number - 1);
      return 0;
   }
   for (const KeyName& key : sgKeyNames)
      if (!dStrcmp(key.name, name))
         return key.code;
   return 0;
}

// Returns 0 for keys the engine has no code for. Modifier keys get their sided codes 113-118,
// never the general 4-6 that the names "ctrl", "alt" and "shift" give.
U16 keyCodeForSDLKey(S32 key)
{
   if (key >= SDLK_a && key <= SDLK_z)
      return (U16)(KeyA + (key - SDLK_a));
   if (key >= SDLK_0 && key <= SDLK_9)
      return (U16)(Key0 + (key - SDLK_0));
   if (key >= SDLK_F1 && key <= SDLK_F12)
      return (U16)(KeyF1 + (key - SDLK_F1));
   // SDL's codes for F13 and up do not follow those of F12, hence the second range; F13 gives 87 +
   // 12 = 99.
   if (key >= SDLK_F13 && key <= SDLK_F24)
      return (U16)(KeyF1 + 12 + (key - SDLK_F13));
   // SDL numbers keypad 0 after keypad 9, so 0 is handled in the switch below.
   if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
      return (U16)(KeyNumpad0 + 1 + (key - SDLK_KP_1));
   switch (key)
   {
   case SDLK_BACKSPACE: return 1;
   case SDLK_TAB: return 2;
   case SDLK_RETURN: return 3;
   case SDLK_PAUSE: return 7;
   case SDLK_CAPSLOCK: return 8;
   case SDLK_ESCAPE: return 9;
   case SDLK_SPACE: return KeySpace;
   case SDLK_PAGEDOWN: return 11;
   case SDLK_PAGEUP: return 12;
   case SDLK_END: return 13;
   case SDLK_HOME: return 14;
   case SDLK_LEFT: return 15;
   case SDLK_UP: return 16;
   case SDLK_RIGHT: return 17;
   case SDLK_DOWN: return 18;
   case SDLK_PRINTSCREEN: return 19;
   case SDLK_INSERT: return 20;
   case SDLK_DELETE: return 21;
   case SDLK_HELP: return 22;
   case SDLK_LGUI: return 119;
   case SDLK_RGUI: return 120;
   case SDLK_APPLICATION: return 121;
   case SDLK_KP_0: return KeyNumpad0;
   case SDLK_KP_MULTIPLY: return 80;
   case SDLK_KP_PLUS: return 81;
   case SDLK_KP_COMMA: return 82;
   case SDLK_KP_MINUS: return 83;
   case SDLK_KP_PERIOD: return 84;
   case SDLK_KP_DIVIDE: return 85;
   case SDLK_KP_ENTER: return 86;
   case SDLK_NUMLOCKCLEAR: return 111;
   case SDLK_SCROLLLOCK: return 112;
   case SDLK_LCTRL: return 113;
   case SDLK_RCTRL: return 114;
   case SDLK_LALT: return 115;
   case SDLK_RALT: return 116;
   case SDLK_LSHIFT: return 117;
   case SDLK_RSHIFT: return 118;
   case SDLK_BACKQUOTE: return 59;
   case SDLK_MINUS: return 60;
   case SDLK_EQUALS: return 61;
   case SDLK_LEFTBRACKET: return 62;
   case SDLK_RIGHTBRACKET: return 63;
   case SDLK_BACKSLASH: return 64;
   case SDLK_SEMICOLON: return 65;
   case SDLK_QUOTE: return 66;
   case SDLK_COMMA: return 67;
   case SDLK_PERIOD: return 68;
   case SDLK_SLASH: return 69;
   case SDLK_LESS: return 128;
   default: return 0;
   }
}

// Copies the sided bits one by one; lock states such as caps lock are dropped.
U8 modifiersForSDL(U32 mod)
{
   U8 bits = 0;
   if (mod & KMOD_LSHIFT)
      bits |= ModLShift;
   if (mod & KMOD_RSHIFT)
      bits |= ModRShift;
   if (mod & KMOD_LCTRL)
      bits |= ModLCtrl;
   if (mod & KMOD_RCTRL)
      bits |= ModRCtrl;
   if (mod & KMOD_LALT)
      bits |= ModLAlt;
   if (mod & KMOD_RALT)
      bits |= ModRAlt;
   if (mod & KMOD_LGUI)
      bits |= ModLSystem;
   if (mod & KMOD_RGUI)
      bits |= ModRSystem;
   return bits;
}

// Reads names joined by dashes, such as "ctrl-shift". Empty text is valid and gives 0. On false,
// modifiers may already hold the bits of the names read before the bad one.
bool parseModifiers(const char* text, U8& modifiers)
{
   modifiers = 0;
   while (*text)
   {
      const char* end = text;
      while (*end && *end != '-')
         end++;
      U32 length = (U32)(end - text);
      bool found = false;
      // Comparing lengths first keeps "ctr" from matching "ctrl". An empty part, as in
      // "ctrl--alt", matches no name and fails.
      for (const ModifierName& name : sgModifierNames)
         if (dStrlen(name.name) == length && !dStrncmp(name.name, text, length))
         {
            modifiers |= name.bits;
            found = true;
         }
      if (!found)
         return false;
      text = *end ? end + 1 : end;
      // A dash with nothing after it is an error.
      if (*end && !*text)
         return false;
   }
   return true;
}

// Only shift matters here, and numpad keys ignore it. Returns 0 for keys without a character,
// including tab, return and numpad enter.
U16 asciiForKey(U16 code, U8 modifiers)
{
   bool shift = (modifiers & (ModLShift | ModRShift)) != 0;
   if (code >= KeyA && code < KeyA + 26)
      return (U16)((shift ? 'A' : 'a') + (code - KeyA));
   if (code >= Key0 && code < Key0 + 10)
      return (U16)(shift ? sgDigitsShifted[code - Key0] : '0' + (code - Key0));
   if (code >= 59 && code <= 69)
      return (U16)(shift ? sgPunctuationShifted[code - 59] : sgPunctuation[code - 59]);
   if (code >= KeyNumpad0 && code < KeyNumpad0 + 10)
      return (U16)('0' + (code - KeyNumpad0));
   switch (code)
   {
   case KeySpace: return ' ';
   case 80: return '*';
   case 81: return '+';
   case 83: return '-';
   case 84: return '.';
   case 85: return '/';
   case 128: return shift ? '>' : '<';
   default: return 0;
   }
}

// Code 0, the lookups' answer for an unknown key, is dropped. The value is 0 for a release and 1
// for any other action.
void postKey(U16 code, U8 action, U8 modifiers)
{
   if (!code)
      return;
   post(KeyboardDeviceType, KeyEventType, code, action == SI_BREAK ? 0.0f : 1.0f, action, asciiForKey(code, modifiers),
        modifiers);
}

// Sends a press and a release for each character. With asciiKeysSent, printable ASCII is skipped
// because postKey() has already delivered it: "aé" then posts only the é.
void postText(const char* utf8, bool asciiKeysSent)
{
   const UTF8* p = reinterpret_cast<const UTF8*>(utf8);
   while (*p)
   {
      U32 walked = 1;
      UTF32 c = oneUTF8toUTF32(p, &walked);
      // Moves on by at least one byte, so a decoder that reports 0 cannot stall the loop.
      p += walked ? walked : 1;
      if (asciiKeysSent && c >= 0x20 && c < 0x7F)
         continue;
      U16 unit = oneUTF32toUTF16(c);
      post(KeyboardDeviceType, KeyEventType, 0, 1.0f, SI_MAKE, unit, 0);
      post(KeyboardDeviceType, KeyEventType, 0, 0.0f, SI_BREAK, unit, 0);
   }
}

void postWheel(S32 steps)
{
   if (steps)
      post(MouseDeviceType, ZAxis, 0, (F32)steps, SI_MOVE, 0, 0);
}

// The position is stored even while Game is null, so repeating it later posts nothing.
void pointerMove(S32 x, S32 y, U8 modifiers)
{
   if (x == sgPointerX && y == sgPointerY)
      return;
   sgPointerX = x;
   sgPointerY = y;
   if (!Game)
      return;
   MouseMoveEvent event;
   event.xPos = x;
   event.yPos = y;
   event.modifier = modifiers;
   Game->postEvent(event);
}

void pointerButton(U32 button, bool down, S32 x, S32 y, U8 modifiers)
{
   // The button event carries no position, so the move has to arrive first for the press to land
   // at x, y.
   pointerMove(x, y, modifiers);
   post(MouseDeviceType, ButtonEventType, (U16)(PointerButton0 + button), down ? 1.0f : 0.0f, down ? SI_MAKE : SI_BREAK,
        0, modifiers);
}

// Posts no event; the next pointerMove() is compared with 0,0.
void resetPointer()
{
   sgPointerX = sgPointerY = 0;
}
}
}

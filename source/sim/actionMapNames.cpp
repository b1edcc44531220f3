// The texts of action maps: device names, key, button and axis names,
// modifier words, and the binding texts made of them.

#include "sim/actionMap.h"

#include "console/console.h"
#include "platform/platformInput.h"

// Binding texts become codes in createEventDescriptor, and codes become texts again in
// getKeyString, by searching this table and gAsciiMap from the top. Row order therefore matters:
// code 3 prints as "return" and code 5 as "alt", while "enter" and "cmd" are still understood when
// read. Codes 23 to 58 have no row because digits and letters are computed. Key, button and axis
// codes do not overlap, which lets getKeyString search by code alone. The "nomatch" row must stay
// last, since it is what stops the loops.
const VirtualMapEntry gVirtualMap[] = {
   {"backspace", EventDescriptor::KeyEvent, 1},
   {"tab", EventDescriptor::KeyEvent, 2},
   {"return", EventDescriptor::KeyEvent, 3},
   {"enter", EventDescriptor::KeyEvent, 3},
   {"shift", EventDescriptor::KeyEvent, 6},
   {"ctrl", EventDescriptor::KeyEvent, 4},
   {"alt", EventDescriptor::KeyEvent, 5},
   {"pause", EventDescriptor::KeyEvent, 7},
   {"capslock", EventDescriptor::KeyEvent, 8},
   {"escape", EventDescriptor::KeyEvent, 9},
   {"space", EventDescriptor::KeyEvent, 10},
   {"pagedown", EventDescriptor::KeyEvent, 11},
   {"pageup", EventDescriptor::KeyEvent, 12},
   {"end", EventDescriptor::KeyEvent, 13},
   {"home", EventDescriptor::KeyEvent, 14},
   {"left", EventDescriptor::KeyEvent, 15},
   {"up", EventDescriptor::KeyEvent, 16},
   {"right", EventDescriptor::KeyEvent, 17},
   {"down", EventDescriptor::KeyEvent, 18},
   {"print", EventDescriptor::KeyEvent, 19},
   {"insert", EventDescriptor::KeyEvent, 20},
   {"delete", EventDescriptor::KeyEvent, 21},
   {"help", EventDescriptor::KeyEvent, 22},

   {"win_lwindow", EventDescriptor::KeyEvent, 119},
   {"win_rwindow", EventDescriptor::KeyEvent, 120},
   {"win_apps", EventDescriptor::KeyEvent, 121},

   {"cmd", EventDescriptor::KeyEvent, 5},
   {"opt", EventDescriptor::KeyEvent, 144},
   {"lopt", EventDescriptor::KeyEvent, 145},
   {"ropt", EventDescriptor::KeyEvent, 146},

   {"numpad0", EventDescriptor::KeyEvent, 70},
   {"numpad1", EventDescriptor::KeyEvent, 71},
   {"numpad2", EventDescriptor::KeyEvent, 72},
   {"numpad3", EventDescriptor::KeyEvent, 73},
   {"numpad4", EventDescriptor::KeyEvent, 74},
   {"numpad5", EventDescriptor::KeyEvent, 75},
   {"numpad6", EventDescriptor::KeyEvent, 76},
   {"numpad7", EventDescriptor::KeyEvent, 77},
   {"numpad8", EventDescriptor::KeyEvent, 78},
   {"numpad9", EventDescriptor::KeyEvent, 79},
   {"numpadmult", EventDescriptor::KeyEvent, 80},
   {"numpadadd", EventDescriptor::KeyEvent, 81},
   {"numpadsep", EventDescriptor::KeyEvent, 82},
   {"numpadminus", EventDescriptor::KeyEvent, 83},
   {"numpaddecimal", EventDescriptor::KeyEvent, 84},
   {"numpaddivide", EventDescriptor::KeyEvent, 85},
   {"numpadenter", EventDescriptor::KeyEvent, 86},

   {"f1", EventDescriptor::KeyEvent, 87},
   {"f2", EventDescriptor::KeyEvent, 88},
   {"f3", EventDescriptor::KeyEvent, 89},
   {"f4", EventDescriptor::KeyEvent, 90},
   {"f5", EventDescriptor::KeyEvent, 91},
   {"f6", EventDescriptor::KeyEvent, 92},
   {"f7", EventDescriptor::KeyEvent, 93},
   {"f8", EventDescriptor::KeyEvent, 94},
   {"f9", EventDescriptor::KeyEvent, 95},
   {"f10", EventDescriptor::KeyEvent, 96},
   {"f11", EventDescriptor::KeyEvent, 97},
   {"f12", EventDescriptor::KeyEvent, 98},
   {"f13", EventDescriptor::KeyEvent, 99},
   {"f14", EventDescriptor::KeyEvent, 100},
   {"f15", EventDescriptor::KeyEvent, 101},
   {"f16", EventDescriptor::KeyEvent, 102},
   {"f17", EventDescriptor::KeyEvent, 103},
   {"f18", EventDescriptor::KeyEvent, 104},
   {"f19", EventDescriptor::KeyEvent, 105},
   {"f20", EventDescriptor::KeyEvent, 106},
   {"f21", EventDescriptor::KeyEvent, 107},
   {"f22", EventDescriptor::KeyEvent, 108},
   {"f23", EventDescriptor::KeyEvent, 109},
   {"f24", EventDescriptor::KeyEvent, 110},

   {"numlock", EventDescriptor::KeyEvent, 111},
   {"scrolllock", EventDescriptor::KeyEvent, 112},

   {"lshift", EventDescriptor::KeyEvent, 117},
   {"rshift", EventDescriptor::KeyEvent, 118},
   {"lcontrol", EventDescriptor::KeyEvent, 113},
   {"rcontrol", EventDescriptor::KeyEvent, 114},
   {"lalt", EventDescriptor::KeyEvent, 115},
   {"ralt", EventDescriptor::KeyEvent, 116},
   {"tilde", EventDescriptor::KeyEvent, 59},

   {"minus", EventDescriptor::KeyEvent, 60},
   {"equals", EventDescriptor::KeyEvent, 61},
   {"lbracket", EventDescriptor::KeyEvent, 62},
   {"rbracket", EventDescriptor::KeyEvent, 63},
   {"backslash", EventDescriptor::KeyEvent, 64},
   {"semicolon", EventDescriptor::KeyEvent, 65},
   {"apostrophe", EventDescriptor::KeyEvent, 66},
   {"comma", EventDescriptor::KeyEvent, 67},
   {"period", EventDescriptor::KeyEvent, 68},
   {"slash", EventDescriptor::KeyEvent, 69},
   {"lessthan", EventDescriptor::KeyEvent, 128},

   {"button0", EventDescriptor::ButtonEvent, 256},
   {"button1", EventDescriptor::ButtonEvent, 257},
   {"button2", EventDescriptor::ButtonEvent, 258},
   {"button3", EventDescriptor::ButtonEvent, 259},
   {"button4", EventDescriptor::ButtonEvent, 260},
   {"button5", EventDescriptor::ButtonEvent, 261},
   {"button6", EventDescriptor::ButtonEvent, 262},
   {"button7", EventDescriptor::ButtonEvent, 263},
   {"button8", EventDescriptor::ButtonEvent, 264},
   {"button9", EventDescriptor::ButtonEvent, 265},
   {"button10", EventDescriptor::ButtonEvent, 266},
   {"button11", EventDescriptor::ButtonEvent, 267},
   {"button12", EventDescriptor::ButtonEvent, 268},
   {"button13", EventDescriptor::ButtonEvent, 269},
   {"button14", EventDescriptor::ButtonEvent, 270},
   {"button15", EventDescriptor::ButtonEvent, 271},
   {"button16", EventDescriptor::ButtonEvent, 272},
   {"button17", EventDescriptor::ButtonEvent, 273},
   {"button18", EventDescriptor::ButtonEvent, 274},
   {"button19", EventDescriptor::ButtonEvent, 275},
   {"button20", EventDescriptor::ButtonEvent, 276},
   {"button21", EventDescriptor::ButtonEvent, 277},
   {"button22", EventDescriptor::ButtonEvent, 278},
   {"button23", EventDescriptor::ButtonEvent, 279},
   {"button24", EventDescriptor::ButtonEvent, 280},
   {"button25", EventDescriptor::ButtonEvent, 281},
   {"button26", EventDescriptor::ButtonEvent, 282},
   {"button27", EventDescriptor::ButtonEvent, 283},
   {"button28", EventDescriptor::ButtonEvent, 284},
   {"button29", EventDescriptor::ButtonEvent, 285},
   {"button30", EventDescriptor::ButtonEvent, 286},
   {"button31", EventDescriptor::ButtonEvent, 287},

   {"xaxis", EventDescriptor::AxisEvent, 523},
   {"yaxis", EventDescriptor::AxisEvent, 524},
   {"zaxis", EventDescriptor::AxisEvent, 525},
   {"rxaxis", EventDescriptor::AxisEvent, 526},
   {"ryaxis", EventDescriptor::AxisEvent, 527},
   {"rzaxis", EventDescriptor::AxisEvent, 528},
   {"slider", EventDescriptor::AxisEvent, 529},
   {"xpov", EventDescriptor::AxisEvent, 516},
   {"ypov", EventDescriptor::AxisEvent, 517},
   {"upov", EventDescriptor::AxisEvent, 518},
   {"dpov", EventDescriptor::AxisEvent, 519},
   {"lpov", EventDescriptor::AxisEvent, 520},
   {"rpov", EventDescriptor::AxisEvent, 521},
   {"xpov2", EventDescriptor::AxisEvent, 530},
   {"ypov2", EventDescriptor::AxisEvent, 531},
   {"upov2", EventDescriptor::AxisEvent, 532},
   {"dpov2", EventDescriptor::AxisEvent, 533},
   {"lpov2", EventDescriptor::AxisEvent, 534},
   {"rpov2", EventDescriptor::AxisEvent, 535},

   {"anykey", EventDescriptor::KeyEvent, ActionMap::AnyKey},
   {"nomatch", 1, 0xFFFFFFFF},
};

// Names for characters, used in both directions. createEventDescriptor asks the platform for the
// key that gives the character, and getKeyString prints these names in place of the bare
// character, so "," is written as "comma". Some names, such as "minus" and "comma", are also in
// gVirtualMap, which then serves as the fallback. Others, such as "grave" and "acute", exist only
// here and depend on the platform's key table.
const AsciiMapEntry gAsciiMap[] = {
   {"space", 32},   {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44},
   {"minus", 45},   {"period", 46},      {"backslash", 92},  {"grave", 96},
   {"super2", 178}, {"super3", 179},     {"acute", 180},     {"nomatch", 0xFFFF},
};

namespace
{
bool isTerminator(const char* name)
{
   // The loops test this before they use a row, so the last row is never compared and a binding
   // text "nomatch" is not accepted as a key.
   return !dStrcmp(name, "nomatch");
}

/// Key codes of the letters and digits when the platform key table has none.
enum
{
   // Letters take 33 to 58 and digits 23 to 32, exactly the gap between "help" (22) and "tilde"
   // (59) in gVirtualMap. getKeyString and createEventDescriptor must share these values, or a
   // saved binding would be read back as another key.
   FirstLetterCode = 33,
   FirstDigitCode = 23
};

/// Characters a one-character key name may be.
bool isPrintableKeyChar(U32 c)
{
   // The blank (32) is left out: it separates modifiers from the key in a binding text, so that
   // key goes by the name "space".
   return (c >= 33 && c <= 126) || c == 145 || c == 146 || c >= 160;
}

// Links a word in a binding text to the pair of bits it sets. A word covers both the left and the
// right key.
struct ModifierWord
{
   const char* name;
   U32 flags;
};

// "alt" and "cmd" set the same bits, so "cmd a" and "alt a" name the same binding. Words used by
// getModifierString must be listed here, because parseModifierWords ignores unknown ones and the
// modifier would be lost when a saved text is read back.
const ModifierWord sgModifierWords[] = {
   {"shift", ActionMap::Shift}, {"ctrl", ActionMap::Ctrl}, {"alt", ActionMap::Alt},
   {"cmd", ActionMap::Alt},     {"opt", ActionMap::Opt},
};

/// The modifier flags of a '-'-separated list of words of the given length;
/// words it does not know are ignored.
U32 parseModifierWords(const char* text, U32 length)
{
   // For "ctrl-shift", length 10, the first pass takes characters 0 to 3 and adds 0x0C, the second
   // takes 5 to 9 and adds 0x03, giving 0x0F. The order of the words does not matter, nor does a
   // repeated word.
   U32 flags = 0;
   U32 start = 0;
   while (start < length)
   {
      U32 end = start;
      while (end < length && text[end] != '-')
         end++;
      // The word is a slice without an ending zero, hence the compare by length. The test for
      // equal lengths is needed too: without it "s" would match "shift", and the empty word in
      // "ctrl--alt" would match every row.
      for (const ModifierWord& word : sgModifierWords)
         if (dStrlen(word.name) == end - start && !dStrnicmp(word.name, text + start, end - start))
            flags |= word.flags;
      // Steps over the '-'. After the last word this is length + 1, which also ends the loop.
      start = end + 1;
   }
   return flags;
}
}

//------------------------------------------------------------------ modifiers and devices

U32 ActionMap::normalizeModifiers(U32 modifiers)
{
   // Widens either side of a modifier to the whole pair, so left and right keys match the same
   // binding: 0x01 becomes 0x03, and 0x14 becomes 0x3C. Bits outside the four pairs are dropped,
   // so the result fits in the U8 flags of an EventDescriptor.
   U32 result = 0;
   for (U32 pair : {(U32)Shift, (U32)Ctrl, (U32)Alt, (U32)Opt})
      if (modifiers & pair)
         result |= pair;
   return result;
}

const char* ActionMap::getModifierString(U32 modifiers)
{
   // Lists the 15 combinations of whole pairs, so the flags must have gone through
   // normalizeModifiers: 0x01 alone would give "". The trailing blank is the separator
   // createEventDescriptor looks for, which lets callers simply append the key name.
   switch (modifiers)
   {
   case 0x03: return "shift ";
   case 0x0C: return "ctrl ";
   case 0x0F: return "shift-ctrl ";
   case 0x30: return "alt ";
   case 0x33: return "shift-alt ";
   case 0x3C: return "ctrl-alt ";
   case 0x3F: return "shift-ctrl-alt ";
   case 0xC0: return "opt ";
   case 0xC3: return "shift-opt ";
   case 0xCC: return "ctrl-opt ";
   case 0xCF: return "shift-ctrl-opt ";
   // With Opt set, the Alt pair is written as "cmd". Both words parse to the same bits, so the
   // text still reads back as 0xF0.
   case 0xF0: return "cmd-opt ";
   case 0xF3: return "cmd-shift-opt ";
   case 0xFC: return "cmd-ctrl-opt ";
   case 0xFF: return "cmd-shift-ctrl-opt ";
   default: return "";
   }
}

bool ActionMap::getDeviceTypeAndInstance(const char* device, U32& deviceType, U32& deviceInstance)
{
   // Pairs the start of a device text with its type.
   struct DeviceWord
   {
      const char* name;
      U32 type;
   };
   static const DeviceWord words[] = {
      {"keyboard", KeyboardDeviceType}, {"mouse", MouseDeviceType}, {"joystick", JoystickDeviceType}};
   // On a false return neither output has been written.
   if (!device)
      return false;
   for (const DeviceWord& word : words)
   {
      U32 length = dStrlen(word.name);
      // Only the start of the text is compared, so that an instance number may follow the name.
      if (dStrnicmp(device, word.name, length))
         continue;
      deviceType = word.type;
      // Reads the number after the name: "joystick1" gives 1, and "mouse" with nothing after it
      // gives 0. Negative numbers are raised to 0 on the next line, before the value becomes
      // unsigned.
      S32 instance = dAtoi(device + length);
      deviceInstance = instance < 0 ? 0 : (U32)instance;
      return true;
   }
   return false;
}

bool ActionMap::getDeviceName(U32 deviceType, U32 deviceInstance, char* buffer, U32 size)
{
   switch (deviceType)
   {
   // The keyboard is written without its instance. Read back, the text gives instance 0.
   case KeyboardDeviceType: dSprintf(buffer, size, "keyboard"); return true;
   case MouseDeviceType: dSprintf(buffer, size, "mouse%d", (S32)deviceInstance); return true;
   case JoystickDeviceType: dSprintf(buffer, size, "joystick%d", (S32)deviceInstance); return true;
   // The buffer is not written in this case, so callers must check the result before using it.
   default:
      Con::errorf("ActionMap::getDeviceName: unknown device type specified, %d (inst: %d)", (S32)deviceType,
                  (S32)deviceInstance);
      return false;
   }
}

//------------------------------------------------------------------ keys

bool ActionMap::getKeyString(U32 action, char* buffer, U32 size)
{
   // getAscii takes a 16-bit code. The range check keeps a larger value from being cut down to the
   // code of some other key.
   U16 ascii = action <= 0xFFFF ? Input::getAscii((U16)action, STATE_LOWER) : 0;
   if (ascii && isPrintableKeyChar(ascii))
   {
      // Named characters come before the bare character, so an apostrophe prints as a word and not
      // as a quote mark inside a saved script.
      for (const AsciiMapEntry* entry = gAsciiMap; !isTerminator(entry->name); entry++)
         if (entry->asciiCode == ascii)
         {
            dSprintf(buffer, size, "%s", entry->name);
            return true;
         }
      dSprintf(buffer, size, "%c", (char)ascii);
      return true;
   }
   // Reached when the platform gives no usable character. The names then follow from the position
   // in the range: 33 is 'a', 35 is 'c', 58 is 'z'.
   if (action >= FirstLetterCode && action < FirstLetterCode + 26)
   {
      dSprintf(buffer, size, "%c", (char)('a' + (action - FirstLetterCode)));
      return true;
   }
   // The same for digits: 23 is '0' and 32 is '9'.
   if (action >= FirstDigitCode && action < FirstDigitCode + 10)
   {
      dSprintf(buffer, size, "%c", (char)('0' + (action - FirstDigitCode)));
      return true;
   }
   // Keys without a character, buttons and axes end up here. The first row with the code wins, so
   // 257 prints as "button1".
   for (const VirtualMapEntry* entry = gVirtualMap; !isTerminator(entry->name); entry++)
      if (entry->code == action)
      {
         dSprintf(buffer, size, "%s", entry->name);
         return true;
      }
   Con::errorf("ActionMap::getKeyString: no string for action %d", (S32)action);
   // Leaves an empty text, so the buffer is a valid string even for a caller that goes on after
   // false.
   buffer[0] = 0;
   return false;
}

bool ActionMap::createEventDescriptor(const char* text, EventDescriptor* descriptor)
{
   // A null or overlong text is refused before the descriptor is touched. Later failures may leave
   // it partly filled, so it is valid only when true is returned.
   if (!text || dStrlen(text) > MaxBindingText)
      return false;

   const char* key = text;
   descriptor->flags = 0;
   // The first blank splits the text. "ctrl-shift a" gives the flags 0x0F and the key "a". Without
   // a blank the whole text is the key, so "shift" alone names the shift key and sets no flags. A
   // second blank would become part of the key name, which then matches no row.
   if (const char* space = dStrchr(text, ' '))
   {
      descriptor->flags = (U8)parseModifierWords(text, (U32)(space - text));
      key = space + 1;
   }

   U32 length = dStrlen(key);
   // Longer than one character means a name, searched without regard to letter case. A single
   // character is handled below.
   if (length > 1)
   {
      for (const AsciiMapEntry* entry = gAsciiMap; !isTerminator(entry->name); entry++)
         if (!dStricmp(entry->name, key))
         {
            U16 code = Input::getKeyCode(entry->asciiCode);
            // Codes up to 22 are the named keys at the top of gVirtualMap, so such an answer is
            // not taken as the key of a character.
            if (code > 22)
            {
               descriptor->eventType = EventDescriptor::KeyEvent;
               descriptor->eventCode = code;
               return true;
            }
            // The name is known but the platform gave no usable code. The search goes on in
            // gVirtualMap, where "apostrophe" is found as 66 and "space" as 10.
            break;
         }
      for (const VirtualMapEntry* entry = gVirtualMap; !isTerminator(entry->name); entry++)
         if (!dStricmp(entry->name, key))
         {
            descriptor->eventType = (U8)entry->type;
            // The codes fit in 16 bits, the largest being AnyKey, 0xFFFE. The wider code of
            // "nomatch" is never reached.
            descriptor->eventCode = (U16)entry->code;
            return true;
         }
      return false;
   }
   // Covers an empty text and one that ends right after its blank, such as "shift ".
   if (length == 0)
      return false;

   // Made unsigned before widening. Where char is signed, characters above 127 would otherwise
   // turn into huge values and be looked up wrongly.
   U8 c = (U8)key[0];
   if (!isPrintableKeyChar(c))
      return false;
   descriptor->eventType = EventDescriptor::KeyEvent;
   U16 code = Input::getKeyCode(c);
   // The platform's key table goes first, and the fixed ranges fill in for it. There both letter
   // cases give one code: 'c' and 'C' are 33 + 2 = 35. Punctuation has no fixed range, so without
   // a platform code it is refused.
   if (code > 22)
      descriptor->eventCode = code;
   else if (c >= 'a' && c <= 'z')
      descriptor->eventCode = (U16)(FirstLetterCode + (c - 'a'));
   else if (c >= 'A' && c <= 'Z')
      descriptor->eventCode = (U16)(FirstLetterCode + (c - 'A'));
   else if (c >= '0' && c <= '9')
      descriptor->eventCode = (U16)(FirstDigitCode + (c - '0'));
   else
      return false;
   return true;
}

const char* ActionMap::buildActionString(const InputEvent* event)
{
   char key[32];
   // For a key event objInst holds the key code. A code without a name has already been logged by
   // getKeyString.
   if (!getKeyString(event->objInst, key, sizeof(key)))
      return "";
   // An event may carry only one bit of a pair, which getModifierString does not know, so the
   // flags are normalised first.
   const char* modifiers = getModifierString(normalizeModifiers(event->modifier));
   // The 1 is for the ending zero: "shift-ctrl " and "a" need 11 + 1 + 1 = 13 characters.
   U32 size = dStrlen(modifiers) + dStrlen(key) + 1;
   char* result = Con::getReturnBuffer(size);
   dSprintf(result, size, "%s%s", modifiers, key);
   return result;
}

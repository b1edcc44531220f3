/*
 * Turns input script text into a list of timed actions and hands them out one by one as their pass
 * or virtual time arrives. The text runs from load through parse, which cuts it into lines, to
 * parseLine for the time and action name, and on to parseInput for the arguments of input actions.
 * Words are cut in place inside the line buffer, so text and points that outlive the line are
 * copied to the heap and belong to mActions until clear frees them. A line that is not understood
 * empties the whole list. After parsing, nextDue is to be called repeatedly until it returns null,
 * because one call yields at most one action.
 */
#include "platformLinux/linuxInputScript.h"

#include <cmath>
#include <cstdlib>
#include "core/fileStream.h"
#include "platformLinux/linuxInputEvents.h"
#include "platform/platform.h"
#include "platformLinux/linuxLaunchOptions.h"

namespace plat
{
namespace
{
bool isBlank(char c)
{
   return c == ' ' || c == '\t';
}

struct ActionName
{
   const char* name;
   InputScript::ActionKind kind;
};

// Some words stand for two kinds. "interrupt", "key" and "pointer" map to a provisional kind here,
// and parseLine or parseInput changes it to InterruptEnd, KeyText or PointerButton once the next
// word is known.
const ActionName sgActionNames[] = {
   {"resign", InputScript::Resign},       {"become", InputScript::Become}, {"orientation", InputScript::Orientation},
   {"terminate", InputScript::Terminate}, {"quit", InputScript::Quit},     {"stdin", InputScript::Stdin},
   {"interrupt", InputScript::InterruptBegin},
   {"touch", InputScript::Touch},         {"accel", InputScript::Accel},   {"key", InputScript::Key},
   {"wheel", InputScript::Wheel},         {"pointer", InputScript::PointerMove},
};

struct PhaseName
{
   const char* name;
   InputScript::Phase phase;
};

// Touch, key and button phases have separate tables because "down" and "up" occur in all three
// with different meanings; the caller picks the table that fits its action.
const PhaseName sgTouchPhases[] = {{"down", InputScript::TouchDown},
                                   {"move", InputScript::TouchMove},
                                   {"up", InputScript::TouchUp},
                                   {"cancel", InputScript::TouchCancel}};
const PhaseName sgKeyPhases[] = {
   {"down", InputScript::KeyDown}, {"up", InputScript::KeyUp}, {"repeat", InputScript::KeyRepeat}};
const PhaseName sgButtonPhases[] = {{"down", InputScript::ButtonDown}, {"up", InputScript::ButtonUp}};

/// Cuts the next blank-separated word off text (null at the end).
char* nextWord(char*& text)
{
   while (isBlank(*text))
      text++;
   // At the end of the line text stays on the terminator, so further calls keep returning null;
   // parseInput relies on this to detect missing words and to end its point loop.
   if (!*text)
      return nullptr;
   char* word = text;
   while (*text && !isBlank(*text))
      text++;
   // The blank after the word becomes its terminator and text steps past just that one blank.
   // Further blanks stay in text, which lets "key text" keep leading blanks of the typed text.
   if (*text)
      *text++ = 0;
   return word;
}

/// A whole word as a finite number.
bool parseNumber(const char* word, F64& value)
{
   if (!word || !*word)
      return false;
   char* end = nullptr;
   value = std::strtod(word, &end);
   // strtod stops at the first character it cannot use, so "12x" fails because end does not reach
   // the terminator. It also accepts "inf" and "nan", which isfinite turns away.
   return end && !*end && std::isfinite(value);
}

/// "X,Y" as two numbers.
bool parsePoint(char* word, F32& x, F32& y)
{
   // The comma is replaced by a terminator while both halves are parsed and then put back, so that
   // the caller's error message can quote the whole word. For "10,20" the halves are "10" and
   // "20"; "1,2,3" fails on the second half "2,3".
   char* comma = word ? dStrchr(word, ',') : nullptr;
   if (!comma)
      return false;
   *comma = 0;
   F64 a = 0, b = 0;
   bool ok = parseNumber(word, a) && parseNumber(comma + 1, b);
   *comma = ',';
   x = (F32)a;
   y = (F32)b;
   return ok;
}

template <U32 N>
bool findPhase(const PhaseName (&names)[N], const char* word, InputScript::Phase& phase)
{
   // A null word, meaning the line ended early, matches nothing and leaves phase as it was, so
   // callers report it like a wrong word.
   for (const PhaseName& name : names)
      if (word && !dStrcmp(name.name, word))
      {
         phase = name.phase;
         return true;
      }
   return false;
}
}

InputScript::~InputScript()
{
   clear();
}

void InputScript::clear()
{
   // Action has no destructor of its own, so its two heap blocks must be freed here before the
   // vector drops the entries.
   for (Action& action : mActions)
   {
      dFree(action.text);
      dFree(action.points);
   }
   mActions.clear();
}

bool InputScript::load(const char* path, char* error, U32 errorSize)
{
   FileStream stream;
   if (!stream.open(path, FileStream::Read))
   {
      dSprintf(error, errorSize, "cannot open input script \"%s\"", path);
      return false;
   }
   U32 size = stream.getStreamSize();
   // One extra byte holds the terminator that parse needs to find the end of the text.
   char* text = static_cast<char*>(dMalloc(size + 1));
   bool ok = stream.read(size, text);
   text[ok ? size : 0] = 0;
   if (ok)
      ok = parse(text, error, errorSize);
   else
      dSprintf(error, errorSize, "cannot read input script \"%s\"", path);
   dFree(text);
   return ok;
}

bool InputScript::parse(const char* text, char* error, U32 errorSize)
{
   // Parsing replaces earlier actions rather than adding to them.
   clear();
   U32 lineNumber = 0;
   char line[1024];
   while (*text)
   {
      lineNumber++;
      U32 length = 0;
      while (text[length] && text[length] != '\n')
         length++;
      // The buffer needs room for the terminator, so 1023 characters is the longest line accepted.
      // A carriage return before the line feed counts towards that, since it is stripped only
      // after the copy.
      if (length >= sizeof(line))
      {
         dSprintf(error, errorSize, "input script line %u: longer than %u characters", lineNumber,
                  (U32)sizeof(line) - 1);
         clear();
         return false;
      }
      dMemcpy(line, text, length);
      line[length] = 0;
      if (length && line[length - 1] == '\r')
         line[length - 1] = 0;
      text += length;
      // The last line may lack a line feed; text then already stands on the terminator and the
      // loop ends.
      if (*text == '\n')
         text++;
      if (!parseLine(line, lineNumber, error, errorSize))
      {
         clear();
         return false;
      }
   }
   return true;
}

bool InputScript::parseLine(char* line, U32 lineNumber, char* error, U32 errorSize)
{
   char* p = line;
   while (isBlank(*p))
      p++;
   if (*p == 0 || *p == '#')
      return true;

   // Every field gets a value before anything can fail. The null text and points matter most,
   // because the failure path below passes both to dFree whether or not parseInput filled them.
   Action action;
   action.text = nullptr;
   action.done = false;
   action.phase = TouchDown;
   action.points = nullptr;
   action.pointCount = 0;
   action.values[0] = action.values[1] = action.values[2] = 0;
   action.code = 0;
   action.modifiers = 0;
   char* keyStart;
   if (*p == '@')
   {
      action.byPass = true;
      keyStart = p + 1;
   }
   else if (p[0] == 't' && p[1] == '=')
   {
      action.byPass = false;
      keyStart = p + 2;
   }
   else
   {
      dSprintf(error, errorSize, "input script line %u: expected \"@PASS\" or \"t=MS\"", lineNumber);
      return false;
   }
   char* keyEnd = keyStart;
   while (*keyEnd && !isBlank(*keyEnd))
      keyEnd++;
   // A missing number, as in "@ quit", has length 0 and is refused here, as are signs and values
   // beyond 32 bits. "t=1500 quit" gives when = 1500 with byPass false.
   if (!parseDecimalU32(keyStart, (U32)(keyEnd - keyStart), action.when))
   {
      dSprintf(error, errorSize, "input script line %u: bad time", lineNumber);
      return false;
   }

   p = keyEnd;
   while (isBlank(*p))
      p++;
   char* nameEnd = p;
   while (*nameEnd && !isBlank(*nameEnd))
      nameEnd++;
   U32 nameLength = (U32)(nameEnd - p);
   const ActionName* found = nullptr;
   // Lengths are compared first so that a prefix does not match: "keys" is not "key", and neither
   // is "ke".
   for (const ActionName& name : sgActionNames)
      if (dStrlen(name.name) == nameLength && !dStrncmp(name.name, p, nameLength))
         found = &name;
   if (!found)
   {
      *nameEnd = 0;
      dSprintf(error, errorSize, "input script line %u: unknown action \"%s\"", lineNumber, p);
      return false;
   }
   action.kind = found->kind;

   // The stdin text is everything after one separating blank, kept as typed.
   char* rest = nameEnd;
   if (action.kind == Stdin)
   {
      // Just one blank is skipped, so two blanks after "stdin" leave one at the front of the text.
      // With nothing after the word the text is an empty string, not null.
      if (isBlank(*rest))
         rest++;
      action.text = dStrdup(rest);
   }
   else if (action.kind >= Touch)
   {
      char reason[160];
      if (!parseInput(action, rest, reason, sizeof(reason)))
      {
         // The action is not in mActions yet, so clear would not reach its blocks. parseInput can
         // fail after allocating, for instance on an extra word after a pointer's point.
         dFree(action.text);
         dFree(action.points);
         dSprintf(error, errorSize, "input script line %u: %s", lineNumber, reason);
         return false;
      }
   }
   else
   {
      while (isBlank(*rest))
         rest++;
      if (action.kind == InterruptBegin)
      {
         // "interrupt begin" or "interrupt end".
         char* wordEnd = rest;
         while (*wordEnd && !isBlank(*wordEnd))
            wordEnd++;
         U32 wordLength = (U32)(wordEnd - rest);
         // The length test makes "end" match as a whole word; any word other than "end" or "begin"
         // is an error, and so is none at all.
         if (wordLength == 3 && !dStrncmp(rest, "end", 3))
            action.kind = InterruptEnd;
         else if (wordLength != 5 || dStrncmp(rest, "begin", 5))
         {
            dSprintf(error, errorSize, "input script line %u: expected \"interrupt begin\" or \"interrupt end\"",
                     lineNumber);
            return false;
         }
         rest = wordEnd;
         while (isBlank(*rest))
            rest++;
      }
      if (*rest)
      {
         dSprintf(error, errorSize, "input script line %u: unexpected text after \"%s\"", lineNumber, found->name);
         return false;
      }
   }
   // The stored copy shares the text and points pointers, so ownership passes to the list and the
   // local action must not free them.
   mActions.push_back(action);
   return true;
}

// Fills in the arguments by cutting words off rest. Cases that break go on to the check for
// leftover words at the end, while touch and "key text" return directly because they use up the
// rest of the line.
bool InputScript::parseInput(Action& action, char* rest, char* error, U32 errorSize)
{
   const char* what = "";
   switch (action.kind)
   {
   case Touch:
   {
      what = "touch";
      if (!findPhase(sgTouchPhases, nextWord(rest), action.phase))
      {
         dSprintf(error, errorSize, "touch: expected down, move, up or cancel");
         return false;
      }
      Vector<F32> points;
      for (char* word = nextWord(rest); word; word = nextWord(rest))
      {
         F32 x, y;
         if (!parsePoint(word, x, y))
         {
            dSprintf(error, errorSize, "touch: \"%s\" is not a point X,Y", word);
            return false;
         }
         points.push_back(x);
         points.push_back(y);
      }
      if (!points.size())
      {
         dSprintf(error, errorSize, "touch: no point given");
         return false;
      }
      // The numbers lie flat as x, y, x, y, so the count is halved: "touch move 10,20 30,40"
      // stores four floats and a pointCount of 2.
      action.pointCount = points.size() / 2;
      action.points = static_cast<F32*>(dMalloc(points.size() * sizeof(F32)));
      dMemcpy(action.points, points.address(), points.size() * sizeof(F32));
      return true;
   }
   case Accel:
      what = "accel";
      for (U32 i = 0; i < 3; i++)
         if (!parseNumber(nextWord(rest), action.values[i]))
         {
            dSprintf(error, errorSize, "accel: expected three numbers X Y Z");
            return false;
         }
      break;
   case Key:
   {
      what = "key";
      char* phase = nextWord(rest);
      if (phase && !dStrcmp(phase, "text"))
      {
         // The text is everything after the one blank that ended "text".
         if (!*rest)
         {
            dSprintf(error, errorSize, "key text: no text given");
            return false;
         }
         action.kind = KeyText;
         action.text = dStrdup(rest);
         return true;
      }
      if (!findPhase(sgKeyPhases, phase, action.phase))
      {
         dSprintf(error, errorSize, "key: expected down, up, repeat or text");
         return false;
      }
      char* name = nextWord(rest);
      action.code = InputEvents::keyCodeForName(name);
      if (!action.code)
      {
         dSprintf(error, errorSize, "key: unknown key name \"%s\"", name ? name : "");
         return false;
      }
      // Modifiers are optional; without the word they keep the 0 set by parseLine.
      char* modifiers = nextWord(rest);
      if (modifiers && !InputEvents::parseModifiers(modifiers, action.modifiers))
      {
         dSprintf(error, errorSize, "key: unknown modifiers \"%s\"", modifiers);
         return false;
      }
      break;
   }
   case Wheel:
      what = "wheel";
      // Comparing with floor refuses fractions: 2.5 becomes 2 and differs, while -3 stays -3. The
      // limit of a million either way keeps the count well inside a signed 32-bit integer.
      if (!parseNumber(nextWord(rest), action.values[0]) || action.values[0] != std::floor(action.values[0]) ||
          std::fabs(action.values[0]) > 1000000.0)
      {
         dSprintf(error, errorSize, "wheel: expected whole steps DY");
         return false;
      }
      break;
   default:
   {
      what = "pointer";
      char* phase = nextWord(rest);
      bool isMove = phase && !dStrcmp(phase, "move");
      if (!isMove)
      {
         if (!findPhase(sgButtonPhases, phase, action.phase))
         {
            dSprintf(error, errorSize, "pointer: expected move, down or up");
            return false;
         }
         char* button = nextWord(rest);
         const char* const buttons[] = {"left", "right", "middle"};
         // 3 lies just past the valid buttons 0 to 2 and marks "not found", covering a missing
         // word as well as an unknown one.
         action.code = 3;
         for (U32 i = 0; i < 3; i++)
            if (button && !dStrcmp(button, buttons[i]))
               action.code = i;
         if (action.code == 3)
         {
            dSprintf(error, errorSize, "pointer: expected the button left, right or middle");
            return false;
         }
      }
      action.kind = isMove ? PointerMove : PointerButton;
      F32 x, y;
      if (!parsePoint(nextWord(rest), x, y))
      {
         dSprintf(error, errorSize, "pointer: expected a point X,Y");
         return false;
      }
      action.pointCount = 1;
      action.points = static_cast<F32*>(dMalloc(2 * sizeof(F32)));
      action.points[0] = x;
      action.points[1] = y;
      // A move takes no modifiers, so a word after its point is left in rest and reported as
      // unexpected text below.
      char* modifiers = isMove ? nullptr : nextWord(rest);
      if (modifiers && !InputEvents::parseModifiers(modifiers, action.modifiers))
      {
         dSprintf(error, errorSize, "pointer: unknown modifiers \"%s\"", modifiers);
         return false;
      }
      break;
   }
   }
   if (nextWord(rest))
   {
      dSprintf(error, errorSize, "unexpected text after the %s action", what);
      return false;
   }
   return true;
}

// Scans from the start each time, so due actions come out in script order, yet a line still
// waiting does not hold back later ones. At pass 4 and 100 ms, "@5 quit" is passed over and "t=90
// resign" after it is returned. Because the tests use <=, an action whose moment has gone by is
// still delivered. The pointer refers into mActions and is good only until the list is parsed anew
// or destroyed.
const InputScript::Action* InputScript::nextDue(U32 pass, U32 virtualMs)
{
   for (Action& action : mActions)
   {
      if (action.done)
         continue;
      if (action.byPass ? action.when <= pass : action.when <= virtualMs)
      {
         action.done = true;
         return &action;
      }
   }
   return nullptr;
}
}

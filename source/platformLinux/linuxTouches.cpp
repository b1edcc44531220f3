#include "platformLinux/linuxTouches.h"

#include "console/console.h"

namespace plat
{
Vector<touchEvent> TouchDownEvents;
Vector<touchEvent> TouchMoveEvents;
Vector<touchEvent> TouchUpEvents;

namespace
{
/// Appends the decimal value and one blank to text (kept zero-terminated).
void appendValue(Vector<char>& text, S32 value)
{
   char digits[16];
   S32 length = dSprintf(digits, sizeof(digits), "%d ", value);
   U32 end = text.size() - 1;
   text.setSize(text.size() + length);
   dMemcpy(text.address() + end, digits, length + 1);
}

/// Hands one list to its script callback, last entry first; the texts grow
/// with the list, so every entry is passed however many arrived.
S32 processList(Vector<touchEvent>& list, const char* callback)
{
   S32 count = (S32)list.size();
   if (!count)
      return 0;
   Vector<char> xs, ys;
   xs.push_back(0);
   ys.push_back(0);
   while (list.size())
   {
      const touchEvent& entry = list.last();
      appendValue(xs, entry.x);
      appendValue(ys, entry.y);
      list.pop_back();
   }
   char countText[16];
   dSprintf(countText, sizeof(countText), "%d", count);
   Con::executef(4, callback, countText, xs.address(), ys.address());
   return count;
}
}

S32 processMultipleTouches()
{
   S32 total = processList(TouchDownEvents, "oniPhoneTouchDown");
   total += processList(TouchMoveEvents, "oniPhoneTouchMove");
   total += processList(TouchUpEvents, "oniPhoneTouchUp");
   return total;
}

void clearTouchLists()
{
   TouchDownEvents.clear();
   TouchMoveEvents.clear();
   TouchUpEvents.clear();
}
}

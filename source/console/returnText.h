#ifndef _KORVANE_RETURNTEXT_H_
#define _KORVANE_RETURNTEXT_H_

// Results of console functions built in the console's return buffer.
//
// An argument may lie where the return buffer goes (an engine caller that
// built its arguments in the argument buffer, or a function that returns
// part of its argument), so results are never handed out as pointers into
// an argument, and a result built piece by piece reads its source from a
// place the result cannot overwrite.

#include "console/console.h"
#include "platform/platform.h"

#include <cstdint>

namespace ReturnText
{
/// Copies length bytes of text and a terminator into the return buffer.
inline char* copy(const char* text, U32 length)
{
   char* buffer = Con::getReturnBuffer(length + 1);
   dMemmove(buffer, text, length);
   buffer[length] = 0;
   return buffer;
}

inline char* copy(const char* text)
{
   return copy(text, dStrlen(text));
}

/// The source of a result being written to [dest, dest + destSize): the
/// text itself, or a private copy when the two overlap.
class StableSource
{
   char* mCopy;
   const char* mText;

public:
   StableSource(const char* text, U32 length, const char* dest, U32 destSize) : mCopy(nullptr), mText(text)
   {
      uintptr_t t = (uintptr_t)text;
      uintptr_t d = (uintptr_t)dest;
      if (t < d + destSize && d < t + length + 1)
      {
         mCopy = static_cast<char*>(dMalloc(length + 1));
         dMemcpy(mCopy, text, length + 1);
         mText = mCopy;
      }
   }
   ~StableSource() { dFree(mCopy); }
   StableSource(const StableSource&) = delete;
   StableSource& operator=(const StableSource&) = delete;

   const char* get() const { return mText; }
};
}

#endif

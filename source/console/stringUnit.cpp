// Units of a text separated by the characters of a delimiter set.

#include "console/stringUnit.h"

#include "platform/platform.h"
#include "platform/platformAssert.h"

#include <cstring>

namespace StringUnit
{
const char* const WordDelimiters = " \t\n";
const char* const FieldDelimiters = "\t\n";
const char* const RecordDelimiters = "\n";

namespace
{
/// The delimiter set as a 256-bit mask; the terminator is never a delimiter.
/// Sets of up to four characters (all the console's sets) also keep their
/// characters for the block-wise skip.
class DelimiterSet
{
   U64 mBits[4];
   U8 mChars[4];
   U32 mCharCount;

public:
   explicit DelimiterSet(const char* set) : mBits{0, 0, 0, 0}, mChars{0, 0, 0, 0}, mCharCount(0)
   {
      for (const U8* s = reinterpret_cast<const U8*>(set); *s; s++)
      {
         mBits[*s >> 6] |= 1ull << (*s & 63);
         if (mCharCount < 5)
         {
            if (mCharCount < 4)
               mChars[mCharCount] = *s;
            mCharCount++;
         }
      }
   }
   bool has(char c) const
   {
      U8 u = (U8)c;
      return (mBits[u >> 6] >> (u & 63)) & 1;
   }
   /// The first delimiter or the terminator at or after p.
   const char* scan(const char* p) const
   {
      while (*p && !has(*p))
         p++;
      return p;
   }
   bool blockWise() const { return mCharCount >= 1 && mCharCount <= 4; }
   /// The number of delimiters among the blocks * 16 bytes at p (all of
   /// them text; at most 8 blocks).
   U32 countInBlocks(const char* p, U32 blocks) const
   {
      typedef U8 Block __attribute__((vector_size(16)));
      // Unused slots of the set repeat its first character.
      const U8 c0 = mChars[0];
      const U8 c1 = mChars[mCharCount > 1 ? 1 : 0];
      const U8 c2 = mChars[mCharCount > 2 ? 2 : 0];
      const U8 c3 = mChars[mCharCount > 3 ? 3 : 0];
      Block counts = {0};
      for (U32 b = 0; b < blocks; b++, p += 16)
      {
         // std::memcpy, not dMemcpy: the compiler turns it into one load.
         Block bytes;
         std::memcpy(&bytes, p, sizeof(bytes));
         Block hits = (Block)(bytes == c0) | (Block)(bytes == c1) | (Block)(bytes == c2) | (Block)(bytes == c3);
         counts += hits & 1;
      }
      // Add the byte counts up (each at most 8, 16 of them) with a multiply.
      U64 halves[2];
      std::memcpy(halves, &counts, sizeof(halves));
      const U64 ones = 0x0101010101010101ull;
      return (U32)(((halves[0] + halves[1]) * ones) >> 56);
   }
};

/// Moves behind count units (behind the count-th delimiter): null when the
/// text ends first. Long skips count the delimiters of whole 16-byte blocks
/// at a time (getWord(%list, %i) in a loop skips ever more units).
const char* skipUnits(const char* p, U32 count, const DelimiterSet& delims)
{
   if (count >= 8 && delims.blockWise())
   {
      const char* end = p + dStrlen(p);
      // Four blocks at a time, then single blocks up to the one that holds
      // the delimiter sought.
      for (U32 blocks = 4; blocks; blocks = blocks == 4 ? 1 : 0)
         while (end - p >= (S64)blocks * 16)
         {
            U32 hits = delims.countInBlocks(p, blocks);
            if (hits >= count)
               break;
            count -= hits;
            p += blocks * 16;
         }
   }
   for (U32 i = 0; i < count; i++)
   {
      if (!*p)
         return nullptr;
      p = delims.scan(p);
      if (!*p)
         return nullptr;
      p++;
   }
   return p;
}

/// The shared result buffer. It grows without limit; when it must grow, or
/// when an input lies in it, the result is built in a fresh block and the
/// old one is freed only after the result is complete, so inputs stay
/// readable while it is built.
class ResultBuffer
{
   char* mBuffer = nullptr;
   U32 mSize = 0;
   char* mRetired = nullptr;

   bool holds(const char* p) const { return p && mBuffer && p >= mBuffer && p < mBuffer + mSize; }

public:
   ~ResultBuffer()
   {
      dFree(mRetired);
      dFree(mBuffer);
   }

   char* begin(U32 size, const char* inputA, const char* inputB = nullptr)
   {
      if (size <= mSize && !holds(inputA) && !holds(inputB))
         return mBuffer;
      U32 newSize = getMax<U32>(getMax<U32>(size, mSize * 2), 256);
      mRetired = mBuffer;
      mBuffer = static_cast<char*>(dMalloc(newSize));
      mSize = newSize;
      return mBuffer;
   }
   const char* finish()
   {
      dFree(mRetired);
      mRetired = nullptr;
      return mBuffer;
   }
};

ResultBuffer& result()
{
   // Never destroyed: results handed out stay readable during exit.
   static ResultBuffer* buffer = new ResultBuffer;
   return *buffer;
}

/// Builds a result from up to three pieces and a run of padding.
const char* build(const char* a, U32 aLen, char pad, U32 padCount, const char* b, U32 bLen, const char* c, U32 cLen)
{
   U64 total = (U64)aLen + padCount + bLen + cLen;
   AssertFatal(total < U32_MAX, "StringUnit - result too long");
   ResultBuffer& buffer = result();
   char* out = buffer.begin((U32)total + 1, a, b);
   char* w = out;
   const char* pieces[3] = {a, b, c};
   const U32 lengths[3] = {aLen, bLen, cLen};
   for (U32 i = 0; i < 3; i++)
   {
      if (lengths[i])
         dMemcpy(w, pieces[i], lengths[i]);
      w += lengths[i];
      if (i == 0)
      {
         dMemset(w, pad, padCount);
         w += padCount;
      }
   }
   *w = 0;
   return buffer.finish();
}

const char* copyOf(const char* text, U32 length)
{
   return build(text, length, 0, 0, nullptr, 0, nullptr, 0);
}
}

U32 getUnitCount(const char* string, const char* set)
{
   if (!*string)
      return 0;
   DelimiterSet delims(set);
   U32 count = 0;
   const char* p = string;
   for (; *p; p++)
      if (delims.has(*p))
         count++;
   return delims.has(p[-1]) ? count : count + 1;
}

bool findUnit(const char* string, U32 index, const char* set, Span& span)
{
   DelimiterSet delims(set);
   const char* start = skipUnits(string, index, delims);
   if (!start)
   {
      span.start = string;
      span.length = 0;
      return false;
   }
   span.start = start;
   span.length = (U32)(delims.scan(start) - start);
   return true;
}

bool findUnits(const char* string, S32 startIndex, S32 endIndex, const char* set, Span& span)
{
   span.start = string;
   span.length = 0;
   if (startIndex < 0 || endIndex < startIndex)
      return false;
   DelimiterSet delims(set);
   const char* start = skipUnits(string, (U32)startIndex, delims);
   if (!start)
      return false;

   // Every delimiter passed takes one off the end index; the run stops when
   // it falls below the start, without that delimiter unless it ends the text.
   const char* p = start;
   for (S32 end = endIndex;;)
   {
      p = delims.scan(p);
      if (!*p)
         break;
      p++;
      if (--end < startIndex)
      {
         if (*p)
            p--;
         break;
      }
   }
   span.start = start;
   span.length = (U32)(p - start);
   return span.length != 0;
}

const char* getUnit(const char* string, U32 index, const char* set)
{
   Span span;
   if (!findUnit(string, index, set, span) || !span.length)
      return "";
   return copyOf(span.start, span.length);
}

const char* getUnits(const char* string, S32 startIndex, S32 endIndex, const char* set)
{
   Span span;
   if (!findUnits(string, startIndex, endIndex, set, span))
      return "";
   return copyOf(span.start, span.length);
}

const char* removeUnit(const char* string, U32 index, const char* set)
{
   DelimiterSet delims(set);
   const char* unit = skipUnits(string, index, delims);
   if (!unit)
      return string;
   const char* unitEnd = delims.scan(unit);
   U32 headLen = (U32)(unit - string);
   if (*unitEnd)
   {
      const char* rest = unitEnd + 1;
      return build(string, headLen, 0, 0, rest, dStrlen(rest), nullptr, 0);
   }
   // The last unit goes with the delimiter before it.
   if (index > 0)
      headLen--;
   return copyOf(string, headLen);
}

const char* setUnit(const char* string, U32 index, const char* replace, const char* set)
{
   DelimiterSet delims(set);
   const char* p = string;
   U32 passed = 0;
   while (passed < index)
   {
      p = delims.scan(p);
      if (!*p)
         break;
      p++;
      passed++;
   }
   char pad = set[0] ? set[0] : ' ';
   U32 replaceLen = dStrlen(replace);
   if (passed < index)
      return build(string, (U32)(p - string), pad, index - passed, replace, replaceLen, nullptr, 0);

   const char* rest = delims.scan(p);
   return build(string, (U32)(p - string), pad, 0, replace, replaceLen, rest, dStrlen(rest));
}
}

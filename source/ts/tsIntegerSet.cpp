/*
 * Set operations run a word at a time: the range forms treat whole words first and then mask the
 * partial one, while the scans skip empty words and use bit builtins to find a member. A walk
 * begins at start() and repeats next() while the position is below end().
 */
#include "ts/tsIntegerSet.h"

#include "core/stream.h"

void TSIntegerSet::clearAll(U32 upto)
{
   if (upto > MaxIndex)
      upto = MaxIndex;
   const U32 whole = upto >> 5;
   for (U32 i = 0; i < whole; i++)
      bits[i] = 0;
   // For upto = 40, whole is 1 and the mask is 0xFF, so indices 32..39 go and 40 stays. At 192 the
   // remainder is 0 and no seventh word is touched.
   if ((upto & 31) && whole < WordCount)
      bits[whole] &= ~((1u << (upto & 31)) - 1);
}

void TSIntegerSet::setAll(U32 upto)
{
   if (upto > MaxIndex)
      upto = MaxIndex;
   const U32 whole = upto >> 5;
   for (U32 i = 0; i < whole; i++)
      bits[i] = 0xFFFFFFFFu;
   if ((upto & 31) && whole < WordCount)
      bits[whole] |= (1u << (upto & 31)) - 1;
}

bool TSIntegerSet::testAll(U32 upto) const
{
   if (upto > MaxIndex)
      upto = MaxIndex;
   const U32 whole = upto >> 5;
   for (U32 i = 0; i < whole; i++)
      if (bits[i])
         return true;
   if ((upto & 31) && whole < WordCount)
      return (bits[whole] & ((1u << (upto & 31)) - 1)) != 0;
   return false;
}

void TSIntegerSet::overlap(const TSIntegerSet& other)
{
   for (U32 i = 0; i < WordCount; i++)
      bits[i] |= other.bits[i];
}

void TSIntegerSet::takeAway(const TSIntegerSet& other)
{
   for (U32 i = 0; i < WordCount; i++)
      bits[i] &= ~other.bits[i];
}

U32 TSIntegerSet::start() const
{
   for (U32 i = 0; i < WordCount; i++)
      if (bits[i])
         return i * 32 + (U32)__builtin_ctz(bits[i]);
   return MaxIndex;
}

U32 TSIntegerSet::end() const
{
   // Member 37 alone is bit 5 of word 1: 32 + 32 - 26 gives 38.
   for (U32 i = WordCount; i-- > 0;)
      if (bits[i])
         return i * 32 + 32 - (U32)__builtin_clz(bits[i]);
   return 0;
}

void TSIntegerSet::next(U32& position) const
{
   position++;
   U32 word = position >> 5;
   if (word >= WordCount)
      return;
   // Only the first word needs its lower bits masked off; later words are taken whole.
   U32 rest = bits[word] & ~((1u << (position & 31)) - 1);
   for (;;)
   {
      if (rest)
      {
         position = word * 32 + (U32)__builtin_ctz(rest);
         return;
      }
      if (++word >= WordCount)
      {
         position = MaxIndex;
         return;
      }
      rest = bits[word];
   }
}

U32 TSIntegerSet::count() const
{
   U32 total = 0;
   for (U32 i = 0; i < WordCount; i++)
      total += (U32)__builtin_popcount(bits[i]);
   return total;
}

bool TSIntegerSet::read(Stream& stream)
{
   clearAll();
   S32 unused = 0;
   S32 words = 0;
   // The count bounds the writes into bits, so it is checked first. Words beyond a shorter count
   // stay zero from clearAll().
   if (!stream.read(&unused) || !stream.read(&words) || words < 0 || words > (S32)WordCount)
      return false;
   for (S32 i = 0; i < words; i++)
      if (!stream.read(&bits[i]))
      {
         clearAll();
         return false;
      }
   return true;
}

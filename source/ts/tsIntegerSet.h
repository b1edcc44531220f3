#ifndef _KORVANE_TSINTEGERSET_H_
#define _KORVANE_TSINTEGERSET_H_

// A fixed set of indices 0..191 (six 32-bit words): which nodes or objects a
// sequence animates. A plain value: copied and combined per frame, never
// allocating.

#include "platform/platform.h"

class Stream;

class TSIntegerSet
{
public:
   enum : U32
   {
      WordCount = 6,
      MaxIndex = WordCount * 32 ///< 192: one past the largest index
   };

   U32 bits[WordCount];

   TSIntegerSet() { clearAll(); }

   void copy(const TSIntegerSet& other) { *this = other; }

   bool test(U32 index) const { return index < MaxIndex && (bits[index >> 5] & (1u << (index & 31))) != 0; }
   void set(U32 index)
   {
      if (index < MaxIndex)
         bits[index >> 5] |= 1u << (index & 31);
   }
   void clear(U32 index)
   {
      if (index < MaxIndex)
         bits[index >> 5] &= ~(1u << (index & 31));
   }

   /// Clears (sets) every index below upto.
   void clearAll(U32 upto = MaxIndex);
   void setAll(U32 upto = MaxIndex);
   /// True when any index below upto is a member.
   bool testAll(U32 upto = MaxIndex) const;

   /// Union with other. Removes other's members.
   void overlap(const TSIntegerSet& other);
   void takeAway(const TSIntegerSet& other);

   /// The smallest member, or 192 when empty.
   U32 start() const;
   /// The largest member + 1, or 0 when empty.
   U32 end() const;
   /// Moves position to the next member after it; with none left the
   /// position ends at 192 or more.
   void next(U32& position) const;

   /// Member count over all 192 indices.
   U32 count() const;

   /// The file form: an unused s32, a word count and that many words. A
   /// count outside 0..6 or a short stream fails (the set is left empty).
   bool read(Stream& stream);
};

#endif

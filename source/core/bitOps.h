#ifndef _KORVANE_BITOPS_H_
#define _KORVANE_BITOPS_H_

// Integer bit routines used by the bit streams, the class registry and the
// texture code.

#include "platform/types.h"

/// The smallest power of two not below v; 0 for 0 and for every value above
/// 2^31 (no 32-bit power of two is large enough). A power of two maps to itself.
inline U32 getNextPow2(U32 v)
{
   if (!v)
      return 0;
   S32 high = 31 - __builtin_clz(v);
   if (v & (v - 1))   // more than one bit set
      high++;
   return high >= 32 ? 0 : 1u << high;
}

/// The index of the highest set bit; -1 for 0.
inline S32 getBinLog2(U32 v)
{
   return v ? 31 - __builtin_clz(v) : -1;
}

/// True when v is a power of two (0 is not).
inline bool isPow2(U32 v)
{
   return v && !(v & (v - 1));
}

#endif

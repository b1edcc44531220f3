#ifndef _KORVANE_MINIGAMENUMBERS_H_
#define _KORVANE_MINIGAMENUMBERS_H_

// Conversions of the mini-game's floating-point results to integers that
// are defined for every input: truncation toward zero, saturation at the
// target's range, and not-a-number read as 0.

#include <cmath>
#include <cstdint>

#include "platform/types.h"

namespace MiniGameNumbers
{
inline S32 toS32(F64 value)
{
   if (std::isnan(value))
      return 0;
   if (value >= 2147483647.0)
      return INT32_MAX;
   if (value <= -2147483648.0)
      return INT32_MIN;
   return (S32)value;
}

inline U32 toU32(F64 value)
{
   if (std::isnan(value) || value <= 0.0)
      return 0;
   if (value >= 4294967295.0)
      return UINT32_MAX;
   return (U32)value;
}

/// a + b kept inside the S32 range.
inline S32 addS32(S32 a, S32 b)
{
   const S64 sum = (S64)a + b;
   return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : (S32)sum;
}
}

#endif

#ifndef _KORVANE_FASTREMAINDER_H_
#define _KORVANE_FASTREMAINDER_H_

// Remainders by a divisor fixed for many uses (a hash table's bucket count),
// with two multiplications instead of a division. Exact for every 32-bit
// value and every divisor from 1 to 2^32 - 1.

#include "platform/types.h"

namespace FastRemainder
{
/// The reciprocal of a nonzero divisor, to pass to remainder().
inline U64 reciprocal(U32 divisor)
{
   return ~(U64)0 / divisor + 1;
}

/// value % divisor, given reciprocal(divisor).
inline U32 remainder(U32 value, U64 reciprocal, U32 divisor)
{
   // The low 64 bits of reciprocal * value hold the fractional part of
   // value / divisor; scaling it by the divisor gives the remainder.
   __extension__ typedef unsigned __int128 U128;
   U64 fraction = reciprocal * value;
   return (U32)(((U128)fraction * divisor) >> 64);
}
}

#endif

/*
 * Two independent hashes over a run of bytes: hash() folds 12-byte blocks into three 32-bit words,
 * hash64() folds 8-byte words into one 64-bit value. Both load words as little-endian, swapping on
 * big-endian builds, then fold in the leftover bytes and scramble once more. The length and the
 * caller's seed enter both results.
 */
#include "core/hash.h"

#include <cstring>

namespace
{
// lookup2 mix: reversible mixing of three 32-bit values.
inline void mix(U32& a, U32& b, U32& c)
{
   // Each step alters one word by the others, which it leaves alone, so it can be undone and
   // distinct inputs stay distinct.
   a -= b; a -= c; a ^= (c >> 13);
   b -= c; b -= a; b ^= (a << 8);
   c -= a; c -= b; c ^= (b >> 13);
   a -= b; a -= c; a ^= (c >> 12);
   b -= c; b -= a; b ^= (a << 16);
   c -= a; c -= b; c ^= (b >> 5);
   a -= b; a -= c; a ^= (c >> 3);
   b -= c; b -= a; b ^= (a << 10);
   c -= a; c -= b; c ^= (b >> 15);
}

inline U32 loadLE32(const U8* p)
{
   U32 v;
   // Copied bytewise because the key may start at any address, where a direct U32 read could be
   // misaligned.
   std::memcpy(&v, p, sizeof(v));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
   v = __builtin_bswap32(v);
#endif
   return v;
}

inline U64 loadLE64(const U8* p)
{
   U64 v;
   std::memcpy(&v, p, sizeof(v));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
   v = __builtin_bswap64(v);
#endif
   return v;
}
}

U32 hash(const U8* k, U32 length, U32 initval)
{
   U32 a = 0x9e3779b9;   // the golden ratio, an arbitrary value
   U32 b = 0x9e3779b9;
   U32 c = initval;
   U32 len = length;

   while (len >= 12)
   {
      a += loadLE32(k);
      b += loadLE32(k + 4);
      c += loadLE32(k + 8);
      mix(a, b, c);
      k += 12;
      len -= 12;
   }

   // The last 0..11 bytes; the low byte of c is taken by the length.
   c += length;
   // Each case falls into the next: for length 15 one block is consumed, len is 3, and k[2], k[1]
   // and k[0] go into a.
   switch (len)
   {
   case 11: c += (U32)k[10] << 24; [[fallthrough]];
   case 10: c += (U32)k[9] << 16; [[fallthrough]];
   case 9: c += (U32)k[8] << 8; [[fallthrough]];
   case 8: b += (U32)k[7] << 24; [[fallthrough]];
   case 7: b += (U32)k[6] << 16; [[fallthrough]];
   case 6: b += (U32)k[5] << 8; [[fallthrough]];
   case 5: b += k[4]; [[fallthrough]];
   case 4: a += (U32)k[3] << 24; [[fallthrough]];
   case 3: a += (U32)k[2] << 16; [[fallthrough]];
   case 2: a += (U32)k[1] << 8; [[fallthrough]];
   case 1: a += k[0]; [[fallthrough]];
   default: break;
   }
   mix(a, b, c);
   return c;
}

U64 hash64(const U8* k, U32 length, U64 seed)
{
   const U64 m = 0xc6a4a7935bd1e995ull;
   const int r = 47;
   U64 h = seed ^ ((U64)length * m);

   // Rounds down to whole 8-byte words: length 21 gives 16, leaving 5 bytes for the switch.
   const U8* end = k + (length & ~7u);
   for (; k != end; k += 8)
   {
      U64 w = loadLE64(k);
      w *= m;
      w ^= w >> r;
      w *= m;
      h ^= w;
      h *= m;
   }

   switch (length & 7)
   {
   case 7: h ^= (U64)k[6] << 48; [[fallthrough]];
   case 6: h ^= (U64)k[5] << 40; [[fallthrough]];
   case 5: h ^= (U64)k[4] << 32; [[fallthrough]];
   case 4: h ^= (U64)k[3] << 24; [[fallthrough]];
   case 3: h ^= (U64)k[2] << 16; [[fallthrough]];
   case 2: h ^= (U64)k[1] << 8; [[fallthrough]];
   case 1:
      h ^= (U64)k[0];
      // Runs once for a non-empty tail; a length divisible by 8 skips it.
      h *= m;
      [[fallthrough]];
   default: break;
   }

   h ^= h >> r;
   h *= m;
   h ^= h >> r;
   return h;
}

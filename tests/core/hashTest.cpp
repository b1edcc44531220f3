#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/hash.h"

namespace
{
// lookup2 as published, byte by byte, kept apart from the engine's version.
#define REF_MIX(a, b, c)           \
   {                               \
      a -= b; a -= c; a ^= (c >> 13); \
      b -= c; b -= a; b ^= (a << 8);  \
      c -= a; c -= b; c ^= (b >> 13); \
      a -= b; a -= c; a ^= (c >> 12); \
      b -= c; b -= a; b ^= (a << 16); \
      c -= a; c -= b; c ^= (b >> 5);  \
      a -= b; a -= c; a ^= (c >> 3);  \
      b -= c; b -= a; b ^= (a << 10); \
      c -= a; c -= b; c ^= (b >> 15); \
   }

U32 referenceLookup2(const U8* k, U32 length, U32 initval)
{
   U32 a = 0x9e3779b9, b = 0x9e3779b9, c = initval, len = length;
   while (len >= 12)
   {
      a += (k[0] + ((U32)k[1] << 8) + ((U32)k[2] << 16) + ((U32)k[3] << 24));
      b += (k[4] + ((U32)k[5] << 8) + ((U32)k[6] << 16) + ((U32)k[7] << 24));
      c += (k[8] + ((U32)k[9] << 8) + ((U32)k[10] << 16) + ((U32)k[11] << 24));
      REF_MIX(a, b, c);
      k += 12;
      len -= 12;
   }
   c += length;
   for (U32 i = 0; i < len; i++)
   {
      if (i < 4)
         a += (U32)k[i] << (8 * i);
      else if (i < 8)
         b += (U32)k[i] << (8 * (i - 4));
      else
         c += (U32)k[i] << (8 * (i - 7));
   }
   REF_MIX(a, b, c);
   return c;
}
#undef REF_MIX

U32 hashText(const char* text, U32 init)
{
   return hash(reinterpret_cast<const U8*>(text), (U32)std::strlen(text), init);
}
}

// Values worked out independently from the published algorithm; the lengths
// cover the empty key, each tail path and more than one 12-byte block.
TEST(Hash, Lookup2GoldenValues)
{
   struct Case
   {
      const char* text;
      U32 init;
      U32 expected;
   };
   const Case cases[] = {
      {"", 0, 0xBD49D10Du},
      {"a", 0, 0x29EEC818u},
      {"hello world", 0, 0x1AA919E6u},
      {"hello world!", 0, 0x1ECCB293u},
      {"hello world!!", 0, 0x448A230Cu},
      {"The quick brown fox jumps", 0, 0x728393B1u},
      {"", 0x12345678u, 0x3DF641A9u},
      {"The quick brown fox jumps", 0xDEADBEEFu, 0xBA232779u},
   };
   for (const Case& c : cases)
      EXPECT_EQ(hashText(c.text, c.init), c.expected) << '"' << c.text << "\" init " << c.init;

   U8 high[96];
   for (U32 i = 0; i < 96; i++)
      high[i] = (U8)((200 + i) & 0xFF);   // bytes above 127 must not sign-extend
   EXPECT_EQ(hash(high, 96, 7), 0xD643F1B1u);
}

TEST(Hash, AgreesWithReferenceOnEveryLengthAndOffset)
{
   std::vector<U8> data(300);
   U32 x = 12345;
   for (auto& b : data)
   {
      x = x * 1103515245u + 12345u;
      b = (U8)(x >> 16);
   }
   for (U32 offset = 0; offset < 4; offset++)
      for (U32 len = 0; len + offset <= data.size(); len++)
         ASSERT_EQ(hash(data.data() + offset, len, len * 31u), referenceLookup2(data.data() + offset, len, len * 31u))
            << "offset " << offset << " length " << len;
}

// Every byte counts, in the eight-byte steps and in each tail length, and
// so does the length: texts that differ in one byte anywhere, or only by
// trailing zero bytes, hash apart (a compiled script file is matched to its
// script by this hash).
TEST(Hash, Hash64SeesEveryByteAndTheLength)
{
   std::vector<U8> data(40);
   U32 x = 777;
   for (auto& b : data)
   {
      x = x * 1103515245u + 12345u;
      b = (U8)(x >> 16);
   }
   for (U32 len = 1; len <= data.size(); len++)
   {
      const U64 whole = hash64(data.data(), len, 0);
      for (U32 i = 0; i < len; i++)
         for (U8 bit = 1; bit; bit <<= 1)
         {
            data[i] ^= bit;
            EXPECT_NE(hash64(data.data(), len, 0), whole) << "length " << len << " byte " << i << " bit " << (int)bit;
            data[i] ^= bit;
         }
   }
   std::vector<U8> zeros(17, 0);
   for (U32 len = 0; len < zeros.size(); len++)
      EXPECT_NE(hash64(zeros.data(), len, 0), hash64(zeros.data(), len + 1, 0)) << len;
   EXPECT_NE(hash64(data.data(), 16, 0), hash64(data.data(), 16, 1));
}

/*
 * Checks calculateCRC against two independent references, a bit-by-bit loop and zlib's crc32. The
 * function takes a start value and returns the register with no final inversion, so starting from
 * 0xFFFFFFFF gives the complement of the standard CRC-32. The same property lets a buffer be
 * processed in pieces. Test data comes from a seeded generator, so a failure repeats exactly.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "core/crc.h"

namespace
{
// The definition, one bit at a time: no tables at all.
U32 bitwiseCRC(const U8* data, size_t len, U32 crc)
{
   for (size_t i = 0; i < len; i++)
   {
      // Bits are consumed lowest first, so the register shifts right and the polynomial is in its
      // reflected form.
      crc ^= data[i];
      for (int bit = 0; bit < 8; bit++)
         crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
   }
   return crc;
}

std::vector<U8> pseudoRandomBytes(size_t size, U32 seed)
{
   std::vector<U8> data(size);
   for (auto& b : data)
   {
      // U32 wraparound serves as the modulus. The top byte is kept because the low bits of such a
      // generator repeat quickly; bit 0 merely alternates.
      seed = seed * 1664525u + 1013904223u;
      b = (U8)(seed >> 24);
   }
   return data;
}
}

TEST(CRC, CheckValueIsComplementOfStandardCRC32)
{
   const char* check = "123456789";
   EXPECT_EQ(calculateCRC(check, 9, 0xFFFFFFFF), 0x340BC6D9u);
   EXPECT_EQ(~calculateCRC(check, 9, 0xFFFFFFFF), 0xCBF43926u);
   EXPECT_EQ(calculateCRC(check, 0, 0x1234ABCD), 0x1234ABCDu) << "no bytes leave the start value";
   EXPECT_EQ(calculateCRC(check, 0, 0xFFFFFFFF), 0xFFFFFFFFu) << "no bytes leave the start value";
   EXPECT_EQ(calculateCRC(nullptr, 4, 0xFFFFFFFF), 0xFFFFFFFFu) << "no buffer leaves the start value";
   // A negative length counts as no bytes, so the start value comes back unchanged.
   EXPECT_EQ(calculateCRC(check, -5, 0x1234ABCD), 0x1234ABCDu);
}

// Every length through the block sizes and the tail paths, at every
// alignment, from a few start values, against the bitwise definition.
TEST(CRC, MatchesBitwiseDefinitionAtEveryLengthAndAlignment)
{
   const std::vector<U8> data = pseudoRandomBytes(2400, 7);
   const U32 starts[] = {0xFFFFFFFFu, 0u, 0x12345678u};
   for (U32 start : starts)
      for (size_t offset = 0; offset < 8; offset++)
         for (size_t len = 0; len + offset <= 1700; len++)
         {
            U32 expected = bitwiseCRC(data.data() + offset, len, start);
            // ASSERT stops at the first mismatch, since the loops make about 40,000 comparisons
            // and one fault could fail most of them.
            ASSERT_EQ(calculateCRC(data.data() + offset, (S32)len, start), expected)
               << "start " << start << " offset " << offset << " length " << len;
         }
}

TEST(CRC, EqualsComplementOfZlibCrc32OnLargeBuffers)
{
   const size_t sizes[] = {767, 768, 769, 2304, 65536 + 13, (size_t)3 << 20};
   for (size_t size : sizes)
   {
      std::vector<U8> data = pseudoRandomBytes(size, (U32)size);
      U32 zlib = (U32)crc32(0L, data.data(), (uInt)data.size());
      EXPECT_EQ(calculateCRC(data.data(), (S32)data.size(), 0xFFFFFFFF), ~zlib) << "size " << size;
   }
}

// Without a final inversion the result of one piece starts the next.
TEST(CRC, PiecesChainToTheWholeBufferCRC)
{
   std::vector<U8> data = pseudoRandomBytes(10000, 99);
   U32 whole = calculateCRC(data.data(), (S32)data.size(), 0xFFFFFFFF);
   const size_t cuts[] = {1, 7, 768, 2305, 9999};
   for (size_t cut : cuts)
   {
      U32 crc = calculateCRC(data.data(), (S32)cut, 0xFFFFFFFF);
      crc = calculateCRC(data.data() + cut, (S32)(data.size() - cut), crc);
      EXPECT_EQ(crc, whole) << "cut at " << cut;
   }
}

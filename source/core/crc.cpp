#include "core/crc.h"

#include "core/stream.h"

#include <cstring>

// Table-driven CRC, bit for bit the one-byte-at-a-time definition:
//    for each byte b: crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8)
//
// To go faster than one table look-up chain allows, long buffers are cut
// into blocks of three lanes. The three lanes are folded side by side
// (independent chains the processor overlaps), eight bytes a step with the
// slicing-by-8 tables, and then joined: the CRC register is linear in its
// start value and in the data, so
//    crc(start, A B) = zeros(crc(start, A), |B|) ^ crc(0, B)
// where zeros(x, n) is the register after n zero bytes from x. For the fixed
// lane length that shift is itself a four-table look-up.

namespace
{
const U32 CRCPolynomial = 0xEDB88320;
const U32 LaneBytes = 256;   // a multiple of 8
const U32 LaneCount = 3;

struct CRCTables
{
   // byte[k][i]: CRC register after the byte i followed by k zero bytes
   // (byte[0] is the classic table).
   U32 byte[8][256];
   // lane[k][i]: register after LaneBytes zero bytes from the value i << 8k.
   U32 lane[4][256];

   constexpr CRCTables() : byte(), lane()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 c = i;
         for (U32 bit = 0; bit < 8; bit++)
            c = (c & 1) ? (c >> 1) ^ CRCPolynomial : c >> 1;
         byte[0][i] = c;
      }
      for (U32 i = 0; i < 256; i++)
         for (U32 k = 1; k < 8; k++)
            byte[k][i] = (byte[k - 1][i] >> 8) ^ byte[0][byte[k - 1][i] & 0xFF];

      // The zero-byte shift is linear, so it is fixed by its effect on the
      // 32 single-bit values.
      U32 basis[32] = {};
      for (U32 j = 0; j < 32; j++)
      {
         U32 c = 1u << j;
         for (U32 n = 0; n < LaneBytes; n++)
            c = byte[0][c & 0xFF] ^ (c >> 8);
         basis[j] = c;
      }
      for (U32 k = 0; k < 4; k++)
         for (U32 i = 0; i < 256; i++)
         {
            U32 v = 0;
            for (U32 bit = 0; bit < 8; bit++)
               if (i & (1u << bit))
                  v ^= basis[k * 8 + bit];
            lane[k][i] = v;
         }
   }
};

constexpr CRCTables gCRC;

inline U32 loadLE32(const U8* p)
{
   U32 v;
   std::memcpy(&v, p, sizeof(v));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
   v = __builtin_bswap32(v);
#endif
   return v;
}

inline U32 foldBytes(U32 crc, const U8* p, size_t n)
{
   while (n--)
      crc = gCRC.byte[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
   return crc;
}

inline U32 fold8(U32 crc, const U8* p)
{
   const U32(&t)[8][256] = gCRC.byte;
   U32 one = loadLE32(p) ^ crc;
   U32 two = loadLE32(p + 4);
   return t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^ t[4][one >> 24] ^
          t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^ t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
}

inline U32 shiftLane(U32 crc)
{
   const U32(&t)[4][256] = gCRC.lane;
   return t[0][crc & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[2][(crc >> 16) & 0xFF] ^ t[3][crc >> 24];
}
}

U32 calculateCRC(const void* buffer, S32 len, U32 crc)
{
   if (len <= 0 || !buffer)
      return crc;

   const U8* p = static_cast<const U8*>(buffer);
   size_t n = (size_t)len;

   static_assert(LaneCount == 3, "the block loop below folds three lanes");
   while (n >= LaneCount * LaneBytes)
   {
      U32 a = crc, b = 0, c = 0;
      for (U32 i = 0; i < LaneBytes; i += 8)
      {
         a = fold8(a, p + i);
         b = fold8(b, p + LaneBytes + i);
         c = fold8(c, p + 2 * LaneBytes + i);
      }
      crc = shiftLane(shiftLane(a) ^ b) ^ c;
      p += LaneCount * LaneBytes;
      n -= LaneCount * LaneBytes;
   }
   while (n >= 8)
   {
      crc = fold8(crc, p);
      p += 8;
      n -= 8;
   }
   return foldBytes(crc, p, n);
}

U32 calculateCRCStream(Stream* stream, U32 crc)
{
   if (!stream)
      return crc;
   stream->setPosition(0);
   U32 remaining = stream->getStreamSize();
   U8 piece[4096];
   while (remaining)
   {
      U32 count = getMin(remaining, (U32)sizeof(piece));
      if (stream->read(count, piece) && !stream->isShortRead())
         crc = calculateCRC(piece, (S32)count, crc);
      remaining -= count;
   }
   stream->setPosition(0);
   return crc;
}

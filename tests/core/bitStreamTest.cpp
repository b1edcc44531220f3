// Bit streams: layout, limits, every value coding, the string code and the
// packet stream.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/memStream.h"
#include "platform/platformNet.h"

namespace
{
/// A zeroed buffer and a stream over it.
struct Packet
{
   // Declared before stream because members are built in declaration order and the stream's
   // constructor takes bytes.data(). The stream works directly on this storage, so resizing the
   // vector would leave it pointing at freed memory.
   std::vector<U8> bytes;
   BitStream stream;
   // writeSize is handed on to BitStream as it is. The limits test passes 1 for a 2-byte buffer,
   // which stops writes at bit 8 while the second byte still exists to be checked.
   explicit Packet(S32 size, S32 writeSize = -1) : bytes((size_t)size, 0), stream(bytes.data(), size, writeSize) {}
   /// A reader over what the writer wrote (the whole buffer).
   BitStream reader() { return BitStream(bytes.data(), (S32)bytes.size()); }
};

/// Bits a write costs on a fresh stream.
template <class F> S32 bitCost(F write)
{
   Packet p(64);
   write(p.stream);
   EXPECT_FALSE(p.stream.getError());
   return p.stream.getCurPos();
}
}

//------------------------------------------------------------------ layout and limits

TEST(BitStream, BitsGoLeastSignificantFirst)
{
   // The flag takes bit 0 and the value 5 (binary 101) takes bits 1 to 3, so the byte is 1 + (5 <<
   // 1) = 11 = 0x0B. getCurPos counts bits; getPosition rounds the 4 bits up to 1 byte.
   Packet p(1);
   p.stream.writeFlag(true);
   p.stream.writeInt(5, 3);
   EXPECT_EQ(0x0B, p.bytes[0]);
   EXPECT_EQ(4, p.stream.getCurPos());
   EXPECT_EQ(1u, p.stream.getPosition());

   // Bits beside a write are kept.
   Packet q(2);
   q.bytes[0] = 0xFF;
   q.bytes[1] = 0xFF;
   // Seven zero bits from bit 3 cover bits 3 to 7 of the first byte and bits 0 and 1 of the
   // second. That leaves 0x07 and 0xFC, so a write has to mask its value into both end bytes.
   q.stream.setCurPos(3);
   q.stream.writeInt(0, 7);
   EXPECT_EQ(0x07, q.bytes[0]);
   EXPECT_EQ(0xFC, q.bytes[1]);
}

TEST(BitStream, EveryWidthRoundTripsAtEveryBitOffset)
{
   // All bits set, a mixed pattern, just the two end bits of the word, and ascending digits: a
   // lost, swapped or sign-extended bit shows in at least one of them.
   const U32 patterns[] = {0xFFFFFFFFu, 0xA5C3F00Fu, 0x80000001u, 0x12345678u};
   for (S32 offset = 0; offset < 8; offset++)
      for (S32 width = 1; width <= 32; width++)
         for (U32 pattern : patterns)
         {
            // The widest case needs 7 + 32 + 1 = 40 bits, well inside the 16 bytes, so the limits
            // play no part here.
            Packet p(16);
            p.stream.setCurPos((U32)offset);
            p.stream.writeInt((S32)pattern, width);
            p.stream.writeFlag(true);   // a bit after the value, which the read must not take
            BitStream r = p.reader();
            r.setCurPos((U32)offset);
            // Shifting a 32-bit one by 32 is undefined in C++, so the full width takes the pattern
            // unmasked.
            const U32 expected = width == 32 ? pattern : pattern & ((1u << width) - 1);
            EXPECT_EQ(expected, (U32)r.readInt(width)) << "width " << width << " offset " << offset;
            EXPECT_TRUE(r.readFlag());
            EXPECT_FALSE(r.getError());
         }

   // Raw bit runs longer than a word, at an odd offset.
   std::vector<U8> source(300);
   // 37 is odd, so the bytes run through all 256 values before they repeat, and a run copied to
   // the wrong byte does not match.
   for (size_t i = 0; i < source.size(); i++)
      source[i] = (U8)(i * 37 + 11);
   Packet p(310);
   p.stream.setCurPos(5);
   // 2397 bits are 299 whole bytes and 5 bits more. From bit 5 the run ends at bit 2402, which
   // needs 301 of the 310 bytes.
   p.stream.writeBits(2397, source.data());
   BitStream r = p.reader();
   r.setCurPos(5);
   std::vector<U8> back(300, 0);
   r.readBits(2397, back.data());
   // Just the low 5 bits of the last byte were sent, so both sides are masked with 0x1F before the
   // compare.
   back[299] &= 0x1F;   // the bits past the count are not cleared
   source[299] &= 0x1F;
   EXPECT_EQ(source, back);
}

TEST(BitStream, LimitsRefuseWithoutMoving)
{
   // readFlag at the read limit.
   Packet p(1);
   BitStream r = p.reader();
   // Bit 8 is the end of a 1-byte buffer. The position itself may stand there; it is the next read
   // that fails, returning false and setting the error.
   r.setCurPos(8);
   EXPECT_FALSE(r.readFlag());
   EXPECT_TRUE(r.getError());
   EXPECT_EQ(8, r.getCurPos());

   // A write past the write limit writes nothing.
   Packet w(2, 1);
   // The write limit is 1 byte, or 8 bits. Five bits from bit 4 would end at bit 9, so the whole
   // write is refused, not just the bit that does not fit, and byte 0 stays zero.
   w.stream.setCurPos(4);
   w.stream.writeInt(0xFF, 5);
   EXPECT_TRUE(w.stream.getError());
   EXPECT_EQ(4, w.stream.getCurPos());
   EXPECT_EQ(0, w.bytes[0]);
   // Standing exactly on the limit, writeFlag returns false although it was given true. Byte 1
   // belongs to the buffer but lies past the write limit, so it must still be zero.
   w.stream.setCurPos(8);
   EXPECT_FALSE(w.stream.writeFlag(true));
   EXPECT_EQ(8, w.stream.getCurPos());
   EXPECT_EQ(0, w.bytes[1]);

   // The flag stays through later good operations; only setBuffer clears it.
   w.stream.setCurPos(0);
   // This write fits, yet the error from before is still reported. A caller can therefore write a
   // whole packet and check getError once at the end.
   w.stream.writeInt(3, 2);
   EXPECT_TRUE(w.stream.getError());
   w.stream.clearCompressionPoint();
   EXPECT_TRUE(w.stream.getError());
   w.stream.setBuffer(w.bytes.data(), 2);
   EXPECT_FALSE(w.stream.getError());

   // A typed read of the base stream past the limit fails and leaves its
   // destination as it was; the byte-stream status stays Ok.
   Packet t(3);
   // The reader holds 24 bits, too few for the 32 of a U32 but enough for a U16.
   BitStream tr = t.reader();
   U32 value = 0xDEADBEEF;
   EXPECT_FALSE(tr.read(&value));
   EXPECT_EQ(0xDEADBEEFu, value);
   EXPECT_TRUE(tr.getError());
   EXPECT_EQ(Stream::Ok, tr.getStatus());
   // The refused read did not move the position, and the error flag does not block later reads, so
   // two bytes can still be read. They are zero because the buffer started zeroed, which replaces
   // the 7.
   U16 small = 7;
   EXPECT_TRUE(tr.read(&small));
   EXPECT_EQ(0, small);
}

TEST(BitStream, ReadsEndingAtTheBufferEndStayInside)
{
   // An exactly sized heap block: a read one byte past it would be caught.
   for (S32 size = 1; size <= 12; size++)
      for (S32 offset = 1; offset < 8; offset++)
      {
         U8* block = new U8[(size_t)size];
         std::memset(block, 0xA5, (size_t)size);
         BitStream r(block, size);
         // Offsets start at 1, so the run is never byte aligned and its last output byte has to be
         // put together from what is left of the final source byte.
         r.setCurPos((U32)offset);
         // The longest run is 12 * 8 - 1 = 95 bits, which fits in 12 of these 16 bytes.
         U8 out[16];
         r.readBits(size * 8 - offset, out);
         EXPECT_FALSE(r.getError());
         EXPECT_EQ(size * 8, r.getCurPos());
         // Places the reader 15 bits before the end, or at 0 for a 1-byte block where 8 - 15 would
         // be negative. The 32-bit peek then asks for more than is left; its result is ignored
         // because the point is which memory it touches.
         r.setCurPos((U32)(size * 8 - 15 > 0 ? size * 8 - 15 : 0));
         r.peekBits(32);
         delete[] block;
      }
}

//------------------------------------------------------------------ integers

TEST(BitStream, CussedIntegersCostAndRoundTrip)
{
   // The values sit on both sides of each step in cost: 15 takes 6 bits and 16 takes 11, 255 takes
   // 11 and 256 takes 20. Small numbers are cheap, while the largest cost 37 bits, more than a
   // plain 32-bit word.
   const struct
   {
      U32 value;
      S32 bits;
   } cases[] = {{0, 1}, {1, 6}, {15, 6}, {16, 11}, {255, 11}, {256, 20}, {65535, 20}, {65536, 29},
                {16777215, 29}, {16777216, 37}, {0xFFFFFFFFu, 37}};
   for (const auto& c : cases)
   {
      Packet p(8);
      p.stream.writeCussedU32(c.value);
      EXPECT_EQ(c.bits, p.stream.getCurPos()) << c.value;
      BitStream r = p.reader();
      EXPECT_EQ(c.value, r.readCussedU32());
      // The reader must stop exactly where the writer did, or whatever follows the integer in a
      // packet would be read from the wrong bit.
      EXPECT_EQ(c.bits, r.getCurPos());
   }
}

TEST(BitStream, RangedIntegersUseTheRangeWidthAndAddMinBack)
{
   // The width comes from max - min: a span of 15 fits 4 bits, 16 needs 5, and 100..110 spans 10
   // and needs 4. Equal limits cost no bits, since the reader already knows the value. The full
   // 32-bit range is included because its number of values, 2^32, does not fit a U32.
   const struct
   {
      U32 min, max, value;
      S32 bits;
   } cases[] = {{0, 10, 7, 4}, {0, 15, 15, 4}, {0, 16, 16, 5}, {100, 110, 109, 4}, {5, 5, 5, 0},
                {0, 0xFFFFFFFFu, 0xFFFFFFF0u, 32}, {1000, 1000 + 0x80000000u, 1000 + 0x7FFFFFFFu, 32}};
   for (const auto& c : cases)
   {
      EXPECT_EQ(c.bits, BitStream::getRangedBitCount(c.min, c.max)) << c.min << ".." << c.max;
      Packet p(8);
      p.stream.writeRangedU32(c.value, c.min, c.max);
      EXPECT_EQ(c.bits, p.stream.getCurPos());
      BitStream r = p.reader();
      // The reader has to pass the same min and max as the writer: the range is not in the stream,
      // and it decides both the width and the amount added back.
      EXPECT_EQ(c.value, r.readRangedU32(c.min, c.max));
   }
}

TEST(BitStream, ClassIdsAtOrAboveTheCountReadAsMinusOne)
{
   // Count and width come from the class tables, so the test holds however many classes are
   // registered, including none.
   const U32 group = AbstractClassRep::NetClassGroupGame;
   const U32 type = AbstractClassRep::NetClassTypeObject;
   const U32 count = AbstractClassRep::NetClassCount[group][type];
   const U32 bits = AbstractClassRep::NetClassBitSize[group][type];
   ASSERT_LT(count, 1u << bits);   // the width always leaves room for the count itself

   Packet p(8);
   // The ids in use run from 0 to count - 1, so count is the first invalid one. It still fits the
   // width, so it arrives intact and the reader is what turns it into -1.
   p.stream.writeClassId(count, type, group);
   // With no classes, count - 1 would wrap to 0xFFFFFFFF, so the valid id is written and read back
   // only when there is one.
   if (count)
      p.stream.writeClassId(count - 1, type, group);
   EXPECT_EQ((S32)(bits * (count ? 2 : 1)), p.stream.getCurPos());
   BitStream r = p.reader();
   EXPECT_EQ(-1, r.readClassId(type, group));
   if (count)
   {
      EXPECT_EQ((S32)count - 1, r.readClassId(type, group));
   }
   // NetClassGroupsCount is one past the last group, so there is no table entry to take a width or
   // count from; the answer is -1 as well.
   EXPECT_EQ(-1, r.readClassId(type, AbstractClassRep::NetClassGroupsCount));
}

//------------------------------------------------------------------ fractions and vectors

TEST(BitStream, FractionsStoreTruncatedAndClamped)
{
   // Unsigned values scale by 255 and drop the fraction: 0.5 gives 127.5, stored as 127. Signed
   // values are first moved from -1..1 to 0..1, so 0 is stored as 127 too. Values outside the
   // range, infinities included, clamp to the ends, and NaN is stored as zero would be.
   const struct
   {
      bool isSigned;
      F32 value;
      U32 stored;
   } cases[] = {
      {false, 0.5f, 127},   {false, 1.0f, 255},  {false, 0.0f, 0},  {false, 2.5f, 255},
      {false, -3.0f, 0},    {false, NAN, 0},     {false, INFINITY, 255},
      {true, 0.0f, 127},    {true, 1.0f, 255},   {true, -1.0f, 0},  {true, 7.0f, 255},
      {true, -7.0f, 0},     {true, NAN, 127},    {true, -INFINITY, 0},
   };
   for (const auto& c : cases)
   {
      Packet p(4);
      if (c.isSigned)
         p.stream.writeSignedFloat(c.value, 8);
      else
         p.stream.writeFloat(c.value, 8);
      EXPECT_EQ(8, p.stream.getCurPos());
      // Eight bits at the start of a fresh buffer fill byte 0 exactly, so the stored number can be
      // checked without going through the reader.
      EXPECT_EQ(c.stored, p.bytes[0]) << c.isSigned << " " << c.value;
      BitStream r = p.reader();
      const F32 back = c.isSigned ? r.readSignedFloat(8) : r.readFloat(8);
      // A signed zero does not come back as zero: 2 * 127 / 255 - 1 is about -0.004. Callers need
      // to allow for an error of up to one step.
      const F32 expected = c.isSigned ? (F32)(2.0 * c.stored / 255.0 - 1.0) : (F32)c.stored / 255.0f;
      EXPECT_FLOAT_EQ(expected, back);
   }

   // The full word: no overflow at the top of the range.
   Packet p(8);
   // An F32 cannot hold 4294967295 and rounds it up to 4294967296, which no longer fits a U32. The
   // write has to give all ones here, not a wrapped zero.
   p.stream.writeFloat(1.0f, 32);
   p.stream.writeSignedFloat(1.0f, 32);
   BitStream r = p.reader();
   EXPECT_EQ(0xFFFFFFFFu, (U32)r.readInt(32));
   EXPECT_EQ(0xFFFFFFFFu, (U32)r.readInt(32));
}

TEST(BitStream, NormalVectorsComeBackWithinTheirPrecision)
{
   // Unit vectors along the axes, one between them (0.36 + 0.64 = 1), and one straight down, where
   // the angle around the z axis has no meaning of its own.
   const Point3F vectors[] = {Point3F(0, 1, 0), Point3F(1, 0, 0), Point3F(0.6f, 0, 0.8f), Point3F(0, 0, -1)};
   const S32 widths[] = {6, 10, 16};
   for (S32 bits : widths)
      for (const Point3F& v : vectors)
      {
         Packet p(8);
         p.stream.writeNormalVector(v, bits);
         // The direction travels as two angles sharing 2 * bits + 1 bits, so 16 gives 33 bits, and
         // the vector's length is not sent.
         EXPECT_EQ(2 * bits + 1, p.stream.getCurPos());
         BitStream r = p.reader();
         Point3F back;
         r.readNormalVector(&back, bits);
         // One step of the angles, in radians, bounds the error.
         const F32 tolerance = 2.0f * 3.1416f / (F32)((1u << bits) - 1) + 1e-5f;
         EXPECT_NEAR(v.x, back.x, tolerance) << bits;
         EXPECT_NEAR(v.y, back.y, tolerance) << bits;
         EXPECT_NEAR(v.z, back.z, tolerance) << bits;
      }
}

//------------------------------------------------------------------ the Huffman code

TEST(HuffmanProcessor, CodeLengthsFollowTheWeights)
{
   const HuffmanProcessor& huff = HuffmanProcessor::get();
   // Frequent letters get 4 bits and bytes that hardly occur in text get 15. Sender and receiver
   // must build the same code, so a change in these lengths is a change of the packet format.
   const struct
   {
      U8 symbol;
      U8 bits;
   } cases[] = {{' ', 4}, {'e', 4}, {'a', 4}, {'t', 4}, {'o', 4}, {'T', 7}, {0, 15}, {128, 15}};
   for (const auto& c : cases)
      EXPECT_EQ(c.bits, huff.getLeaf(c.symbol).numBits) << (int)c.symbol;

   // Both start outside the possible lengths, so the first leaf replaces them.
   U32 shortest = 99, longest = 0;
   double kraft = 0;
   for (U32 i = 0; i < 256; i++)
   {
      const HuffmanProcessor::HuffLeaf& leaf = huff.getLeaf((U8)i);
      EXPECT_EQ(i, leaf.symbol);
      shortest = std::min<U32>(shortest, leaf.numBits);
      longest = std::max<U32>(longest, leaf.numBits);
      // A code of n bits uses up 1/2^n of all bit patterns: 1/16 for 4 bits, 1/32768 for 15.
      // Powers of two add up exactly in a double, so the sum can be compared with 1.
      kraft += std::ldexp(1.0, -(int)leaf.numBits);
      // Walking the tree by the code's bits from node 0 ends at this leaf.
      S16 index = 0;
      for (U32 b = 0; b < leaf.numBits; b++)
      {
         // Zero and above index a node, and negative values name a leaf. Reaching a leaf while
         // code bits remain would mean one code is the start of another, and the next lookup would
         // use a negative index.
         ASSERT_GE(index, 0);
         const HuffmanProcessor::HuffNode& node = huff.getNodes()[(U32)index];
         // The code is stored with its first bit lowest, the order in which the stream sends bits.
         index = (leaf.code >> b) & 1 ? node.index1 : node.index0;
      }
      // Leaf i is written as -(i + 1): symbol 0 is -1 and symbol 65 is -66. The extra one keeps
      // symbol 0 apart from node 0.
      EXPECT_EQ(-(S32)i - 1, index);
   }
   EXPECT_EQ(4u, shortest);
   EXPECT_EQ(15u, longest);
   EXPECT_DOUBLE_EQ(1.0, kraft);   // a complete prefix code
   // Four raw bytes take 32 bits, so TEXT is shorter coded and SCHK is not. The next test relies
   // on this pair.
   EXPECT_EQ(30u, huff.getCodedBitCount("TEXT", 4));
   EXPECT_EQ(37u, huff.getCodedBitCount("SCHK", 4));
}

TEST(HuffmanProcessor, StringsGoCodedOnlyWhenShorter)
{
   // Each cost is one flag bit, 8 bits of length and the text itself, coded or raw. The cut to
   // maxLength comes before coding, so TEXTTEXT with 4 costs the same 30 bits as TEXT. A null
   // pointer is sent just like an empty text.
   const struct
   {
      const char* text;
      S32 maxLength;
      S32 bits;
      bool coded;
      const char* received;
   } cases[] = {
      {"TEXT", 255, 1 + 8 + 30, true, "TEXT"},
      {"SCHK", 255, 1 + 8 + 32, false, "SCHK"},
      {"TEXTTEXT", 4, 1 + 8 + 30, true, "TEXT"},
      {"", 255, 1 + 8, false, ""},
      {nullptr, 255, 1 + 8, false, ""},
   };
   for (const auto& c : cases)
   {
      Packet p(300);
      p.stream.writeString(c.text, c.maxLength);
      EXPECT_EQ(c.bits, p.stream.getCurPos()) << (c.text ? c.text : "(null)");
      // Without a string buffer there is no prefix flag, so the coded flag is the very first bit.
      EXPECT_EQ(c.coded, (p.bytes[0] & 1) != 0);
      BitStream r = p.reader();
      char buffer[256];
      // Filled with x so that a missing terminator would lengthen the text and fail the compare.
      std::memset(buffer, 'x', sizeof(buffer));
      r.readString(buffer);
      EXPECT_STREQ(c.received, buffer);
      EXPECT_EQ(c.bits, r.getCurPos());
   }
}

TEST(HuffmanProcessor, EveryByteAndLengthRoundTrips)
{
   // Each byte 1-255 repeated (coded when it has a short code, raw when
   // not), mixed texts of every length 0-255, and raw bytes at odd offsets.
   std::vector<std::string> texts;
   // Byte 0 is left out because it would end the C string. Forty copies of a 4-bit symbol take 160
   // bits against 320 raw, while a 15-bit symbol would take 600 and goes raw.
   for (U32 b = 1; b < 256; b++)
      texts.push_back(std::string(40, (char)b));
   for (U32 length = 0; length < 256; length++)
   {
      std::string coded, raw;
      for (U32 i = 0; i < length; i++)
      {
         coded += "the quick brown fox"[i % 19];
         // The remainder is at most 254, so the bytes lie in 1..255 and no zero cuts the text
         // short.
         raw += (char)(1 + (i * 97) % 255);
      }
      texts.push_back(coded);
      texts.push_back(raw);
   }
   bool sawCoded = false, sawRaw = false;
   for (const std::string& text : texts)
   {
      Packet p(600);
      p.stream.writeFlag(true);   // an odd start
      // The flag before it took bit 0, so the string's coded flag lands in bit 1, and the mask 2
      // reads it.
      p.stream.writeString(text.c_str());
      (p.bytes[0] & 2 ? sawCoded : sawRaw) = true;
      BitStream r = p.reader();
      EXPECT_TRUE(r.readFlag());
      char buffer[256];
      r.readString(buffer);
      EXPECT_EQ(text, std::string(buffer));
      EXPECT_EQ(p.stream.getCurPos(), r.getCurPos());
      EXPECT_FALSE(r.getError());
   }
   // Guards the test itself: if either path were never taken, the round trips above would prove
   // less than they seem to.
   EXPECT_TRUE(sawCoded);
   EXPECT_TRUE(sawRaw);
}

TEST(BitStream, StringBuffersSendSharedPrefixesAsOffsets)
{
   // Both ends must start from the same previous text, here the empty one, because a prefix is
   // sent as an offset into it.
   char sendBuffer[256] = {}, receiveBuffer[256] = {};
   Packet p(512);
   p.stream.setStringBuffer(sendBuffer);

   p.stream.writeString("abcxyz");
   const S32 afterFirst = p.stream.getCurPos();
   p.stream.writeString("abcdef");
   const S32 afterSecond = p.stream.getCurPos();
   // Only "ab" is shared with "abcdef". Two characters are not sent as an offset, whereas the
   // three of "abc" were.
   p.stream.writeString("abxyz");
   p.stream.writeString(std::string(300, 'q').c_str(), 1000);   // a maxLength above 255 is 255

   // The second string: flag 1, the offset 3 in 8 bits, then "def".
   BitStream peek = p.reader();
   // This reader has no string buffer, so readString takes plain strings and the prefix flag and
   // offset are read by hand.
   peek.setCurPos((U32)afterFirst);
   EXPECT_TRUE(peek.readFlag());
   EXPECT_EQ(3, peek.readInt(8));
   char tail[256];
   peek.readString(tail);
   EXPECT_STREQ("def", tail);
   EXPECT_EQ(afterSecond, peek.getCurPos());
   // The third: flag 0, then the whole text.
   EXPECT_FALSE(peek.readFlag());
   peek.readString(tail);
   EXPECT_STREQ("abxyz", tail);

   BitStream r = p.reader();
   r.setStringBuffer(receiveBuffer);
   const char* expected[] = {"abcxyz", "abcdef", "abxyz"};
   char buffer[256];
   for (const char* text : expected)
   {
      r.readString(buffer);
      EXPECT_STREQ(text, buffer);
   }
   r.readString(buffer);
   EXPECT_EQ(std::string(255, 'q'), std::string(buffer));
   EXPECT_FALSE(r.getError());
   // The last text fills 255 characters and the terminator, so the whole buffer holds known
   // content on both sides.
   EXPECT_EQ(0, std::memcmp(sendBuffer, receiveBuffer, 256));
}

TEST(BitStream, APrefixPastTheStringBufferIsRefused)
{
   // A hand-made packet: prefix flag, offset, then a text whose end would
   // pass the string buffer.
   const struct
   {
      // Offset and length together may reach 255, which leaves the last byte for the terminator:
      // 200 + 55 passes and 200 + 56 does not.
      U32 offset, length;
      bool accepted;
   } cases[] = {{200, 55, true}, {200, 56, false}, {255, 0, true}, {255, 1, false}, {1, 255, false}};
   for (const auto& c : cases)
   {
      Packet p(512);
      // The writer has no string buffer, so writeString adds no prefix flag of its own and the
      // packet holds exactly these parts.
      p.stream.writeFlag(true);
      p.stream.writeInt((S32)c.offset, 8);
      p.stream.writeString(std::string(c.length, 'z').c_str());

      // Guards around the string buffer catch any write outside it.
      char guarded[256 + 64];
      std::memset(guarded, '#', sizeof(guarded));
      char* stringBuffer = guarded + 32;
      std::memset(stringBuffer, 0, 256);
      // Eight letters and the terminator. The accepted offsets, 200 and 255, lie beyond that
      // terminator, so it stays and the result still reads as the old text.
      std::memcpy(stringBuffer, "previous", 9);
      char before[256];
      std::memcpy(before, stringBuffer, 256);

      BitStream r = p.reader();
      r.setStringBuffer(stringBuffer);
      char buffer[256];
      std::memset(buffer, 'x', sizeof(buffer));
      r.readString(buffer);
      EXPECT_EQ(!c.accepted, r.getError()) << c.offset << "+" << c.length;
      if (c.accepted)
         EXPECT_STREQ("previous", buffer);   // the tail lands after the old text's end
      else
      {
         // A refused string is returned empty, so the caller sees neither the x filler nor a
         // half-built text.
         EXPECT_STREQ("", buffer);
         EXPECT_EQ(0, std::memcmp(before, stringBuffer, 256));
      }
      for (U32 i = 0; i < 32; i++)
      {
         EXPECT_EQ('#', guarded[i]);
         EXPECT_EQ('#', guarded[32 + 256 + i]);
      }
   }
}

//------------------------------------------------------------------ growing streams

TEST(InfiniteBitStream, GrowsForEveryWriteAndCompactsBack)
{
   InfiniteBitStream stream;
   EXPECT_EQ(3000u, stream.getStreamSize());
   std::vector<U8> expected;
   // 10000 bytes pass the initial 3000, so the buffer has to grow during the loop. Every third
   // byte goes bit by bit, lowest first, and the others as whole integers, so both kinds of write
   // meet the growth and must keep what is already there.
   for (U32 i = 0; i < 10000; i++)
   {
      const U8 b = (U8)(i * 7 + 3);
      if (i % 3 == 0)
      {
         for (U32 bit = 0; bit < 8; bit++)
            stream.writeFlag((b >> bit) & 1);
      }
      else
         stream.writeInt(b, 8);
      expected.push_back(b);
   }
   EXPECT_FALSE(stream.getError());
   EXPECT_EQ(10000u, stream.getPosition());
   EXPECT_GE(stream.getStreamSize(), 10000u + 1500u);

   // The sink is larger than the data, so its position shows that just the 10000 written bytes
   // were sent and not the spare room behind them.
   std::vector<U8> out(20000, 0xEE);
   MemStream sink((U32)out.size(), out.data());
   EXPECT_TRUE(stream.writeToStream(sink));
   EXPECT_EQ(10000u, sink.getPosition());
   EXPECT_EQ(0, std::memcmp(expected.data(), out.data(), 10000));
   EXPECT_EQ(calculateCRC(expected.data(), 10000, 0xFFFFFFFF), stream.getCRC());

   // The reset comes first so that compact finds nothing to keep and can return to the starting
   // 3000 bytes.
   stream.reset();
   stream.compact();
   EXPECT_EQ(3000u, stream.getStreamSize());
   EXPECT_EQ(calculateCRC(nullptr, 0, 0xFFFFFFFF), stream.getCRC());

   // A large raw write in one go.
   std::vector<U8> block(50000, 0x3C);
   // 50000 bytes are far more than the 3000 available, so growth has to follow the size of the
   // write instead of adding one fixed step.
   stream.write((U32)block.size(), block.data());
   EXPECT_FALSE(stream.getError());
   EXPECT_EQ(50000u, stream.getPosition());
}

TEST(ResizeBitStream, ValidateKeepsTheReserveFree)
{
   // The first argument is the room to keep free. The sizes seen equal the position plus twice
   // that reserve: 0 + 200 here, and 150 + 200 = 350 below.
   ResizeBitStream stream(100, 0);
   EXPECT_EQ(200u, stream.getStreamSize());
   // At 150 of 200 just 50 bytes are free, less than 100, so validate grows the buffer. At 200 of
   // 350 there are 150 free and the size stays.
   stream.setPosition(150);
   stream.validate();
   EXPECT_EQ(350u, stream.getStreamSize());
   EXPECT_EQ(350 * 8, stream.getMaxWriteBitPosition());
   stream.setPosition(200);
   stream.validate();
   EXPECT_EQ(350u, stream.getStreamSize());
}

//------------------------------------------------------------------ the packet stream

TEST(PacketStream, SizesAndSendsWhatWasWritten)
{
   // Every call hands out the same global stream, so a packet must be sent before the next call
   // starts another one.
   BitStream* stream = getPacketStream(0);
   EXPECT_EQ(&gPacketStream, stream);
   EXPECT_EQ(1500u, stream->getStreamSize());
   EXPECT_EQ(1500 * 8, stream->getMaxWriteBitPosition());
   // A size above the buffer cannot open reads past it.
   EXPECT_EQ(1500 * 8, getPacketStream(4000)->getMaxReadBitPosition());
   // The size sets the read limit alone, 100 * 8 = 800 bits; writing may still use the whole
   // buffer.
   stream = getPacketStream(100);
   EXPECT_EQ(800, stream->getMaxReadBitPosition());
   EXPECT_EQ(1500 * 8, stream->getMaxWriteBitPosition());

   // Set before the port is opened, so the socket binds to loopback and the test needs no outside
   // network.
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   Net::init();
   U16 port = 0;
   for (int attempt = 0; attempt < 100 && !port; attempt++)
   {
      // Candidates lie in 21000..58999. The process id varies the starting point, so test runs
      // side by side rarely try the same port first.
      const U16 candidate = (U16)(21000 + (getpid() * 131 + attempt * 7919) % 38000);
      if (Net::openPort(candidate))
         port = candidate;
   }
   ASSERT_NE(0, port);

   const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
   ASSERT_GE(receiver, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   // The port is still 0 here, which lets the system choose a free one; getsockname then tells
   // which.
   ASSERT_EQ(0, ::bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
   socklen_t length = sizeof(address);
   ASSERT_EQ(0, ::getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length));
   NetAddress to;
   ASSERT_TRUE(Net::stringToAddress(("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), &to));

   stream = getPacketStream(0);
   stream->writeInt(0x1234, 16);
   stream->writeString("hello");
   stream->writeFlag(true);
   // Taken before sending, as the expected datagram size is derived from it.
   const S32 bits = stream->getCurPos();
   EXPECT_EQ(Net::NoError, sendPacketStream(&to));

   pollfd wait = {receiver, POLLIN, 0};
   // The wait ends after 5 seconds, so a datagram that does not arrive fails the test instead of
   // blocking recv.
   ASSERT_EQ(1, ::poll(&wait, 1, 5000));
   // Larger than the 1500-byte packet buffer, so a send of too many bytes would show in the count.
   U8 received[2000];
   const ssize_t got = ::recv(receiver, received, sizeof(received), 0);
   // A started byte is sent whole: the bit count is rounded up, not down.
   EXPECT_EQ((bits + 7) / 8, got);
   EXPECT_EQ(0, std::memcmp(gPacketBuffer, received, (size_t)got));
   ::close(receiver);
   Net::shutdown();
   // Console variables outlive this test, so the address is emptied for those that run later.
   Con::setVariable("Pref::Net::BindAddress", "");
}

TEST(BitTables, CountPositionsAndHighBits)
{
   EXPECT_TRUE(BitTables::mTablesBuilt);
   for (U32 v = 0; v < 256; v++)
   {
      EXPECT_EQ(__builtin_popcount(v), BitTables::mNumOn[v]);
      // The high bit is counted from 1: value 1 gives 1 and 128 gives 8, leaving 0 for no bit at
      // all. Zero is handled apart because __builtin_clz(0) is undefined.
      EXPECT_EQ(v ? 32 - __builtin_clz(v) : 0, BitTables::mHighBit[v]);
      U32 rebuilt = 0;
      // Just the first mNumOn[v] entries of a row are used; for 5 they are the positions 0 and 2,
      // in whatever order.
      for (U32 i = 0; i < BitTables::mNumOn[v]; i++)
         rebuilt |= 1u << BitTables::mWhichOn[v][i];
      EXPECT_EQ(v, rebuilt);
   }
}

TEST(BitStream, PlainTextsCarryTheirLengthModulo256)
{
   // The length goes out as one byte, so 300 characters are announced and sent as 300 - 256 = 44,
   // and the text stays in step with its length.
   struct Case
   {
      std::string text;
      U32 bitOffset;
      std::string expected;
   } cases[] = {
      {"", 0, ""},
      {"VER1", 0, "VER1"},
      {"VER1", 3, "VER1"},
      {std::string(255, 'x'), 5, std::string(255, 'x')},
      {std::string(300, 'y'), 0, std::string(44, 'y')},
   };
   for (const Case& c : cases)
   {
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      // A width of 0 writes nothing, so the same line serves the aligned cases.
      out.writeInt(0, (S32)c.bitOffset);
      out.writeCString(c.text.c_str());
      EXPECT_EQ(c.bitOffset + 8 + 8 * (S32)c.expected.size(), (U32)out.getCurPos()) << c.text.size();
      if (!c.bitOffset)
      {
         EXPECT_EQ(c.text.size() % 256, buffer[0]);
      }
      BitStream in(buffer, sizeof(buffer));
      in.readInt((S32)c.bitOffset);
      char read[256];
      in.readCString(read);
      EXPECT_EQ(c.expected, read);
      EXPECT_FALSE(in.getError());
   }

   // A null text is empty; a length past the end reads nothing.
   U8 buffer[8] = {};
   BitStream out(buffer, sizeof(buffer));
   out.writeCString(nullptr);
   EXPECT_EQ(0, buffer[0]);
   // The length byte claims 200 characters but 3 follow. Nothing partial is delivered: the
   // destination loses its stale text and becomes empty.
   const U8 cut[] = {200, 'a', 'b', 'c'};
   BitStream in(const_cast<U8*>(cut), sizeof(cut));
   char read[256];
   dStrcpy(read, "stale");
   in.readCString(read);
   EXPECT_STREQ("", read);
   EXPECT_TRUE(in.getError());
   // With a size of 0 even the length byte cannot be read, which has to end the same way.
   BitStream empty(const_cast<U8*>(cut), 0);
   empty.readCString(read);
   EXPECT_STREQ("", read);
   EXPECT_TRUE(empty.getError());
}

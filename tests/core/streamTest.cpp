/*
 * Pins down the byte layouts, return values, statuses and positions of the engine's streams. The
 * typed and string calls run through MemStream over arrays that the tests own, so what was written
 * can be compared byte by byte and then read back through a second MemStream that starts at 0 on
 * the same array. Later tests cover MemStream's own rules, the window that ResizeFilterStream lays
 * over another stream, and BufferStream. Status and position carry over from call to call on one
 * stream, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include "core/bufferStream.h"
#include "core/memStream.h"
#include "core/resizeStream.h"
#include "core/stringTable.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Copies the bytes into a vector so that EXPECT_EQ compares contents and prints them on failure.
// The caller must make sure that size bytes exist at data.
std::vector<U8> bytesOf(const U8* data, U32 size)
{
   return std::vector<U8>(data, data + size);
}
}

TEST(Stream, NewStreamIsClosedAndStatusValuesAreFixed)
{
   BufferStream s;   // a stream that never changes its status
   EXPECT_EQ(Stream::Closed, s.getStatus());
   // The numbers themselves matter: StreamObject::getStatusName takes a plain integer and maps 0
   // to 5 onto names in this order.
   EXPECT_EQ(0, Stream::Ok);
   EXPECT_EQ(1, Stream::IOError);
   EXPECT_EQ(2, Stream::EOS);
   EXPECT_EQ(3, Stream::IllegalCall);
   EXPECT_EQ(4, Stream::Closed);
   EXPECT_EQ(5, Stream::UnknownError);
   // The capabilities are separate bits, so they can be combined in one value.
   EXPECT_EQ(1, Stream::StreamWrite);
   EXPECT_EQ(2, Stream::StreamRead);
   EXPECT_EQ(4, Stream::StreamPosition);
}

TEST(Stream, TypedValuesAreLittleEndianAndRoundTrip)
{
   U8 buffer[64] = {};
   MemStream out(sizeof(buffer), buffer);
   // The casts choose the overload and with it the number of bytes written: 2 here, 4 for a U32.
   ASSERT_TRUE(out.write((U16)0x1234));
   ASSERT_TRUE(out.write((S16)-2));
   ASSERT_TRUE(out.write((U32)0xA1B2C3D4));
   ASSERT_TRUE(out.write((S32)-100000));
   ASSERT_TRUE(out.write(1.5f));
   ASSERT_TRUE(out.write(true));
   ASSERT_TRUE(out.write(false));
   ASSERT_TRUE(out.write((F64)-0.25));
   ASSERT_TRUE(out.write(ColorI(1, 2, 3, 4)));

   // Thirty bytes with no padding between values. -100000 is 0xFFFE7960 and so appears as 60 79 FE
   // FF; 1.5f is 0x3FC00000; each bool takes one byte; -0.25 is six zero bytes, then D0 BF.
   const std::vector<U8> expected = {0x34, 0x12, 0xFE, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0x60, 0x79, 0xFE, 0xFF,
                                     0x00, 0x00, 0xC0, 0x3F, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0xD0, 0xBF,
                                     1,    2,    3,    4};
   EXPECT_EQ(expected, bytesOf(buffer, (U32)expected.size()));

   MemStream in(sizeof(buffer), buffer);
   U16 u16;
   S16 s16;
   U32 u32;
   S32 s32;
   F32 f32;
   bool b1, b2;
   F64 f64;
   ColorI c;
   // Nothing in the data marks the types, so the reads must follow the order of the writes. The &&
   // chain keeps that order and stops at the first failure.
   ASSERT_TRUE(in.read(&u16) && in.read(&s16) && in.read(&u32) && in.read(&s32) && in.read(&f32));
   ASSERT_TRUE(in.read(&b1) && in.read(&b2) && in.read(&f64) && in.read(&c));
   EXPECT_EQ(0x1234, u16);
   EXPECT_EQ(-2, s16);
   EXPECT_EQ(0xA1B2C3D4u, u32);
   EXPECT_EQ(-100000, s32);
   EXPECT_EQ(1.5f, f32);
   EXPECT_TRUE(b1);
   EXPECT_FALSE(b2);
   EXPECT_EQ(-0.25, f64);
   EXPECT_EQ(ColorI(1, 2, 3, 4), c);
}

TEST(Stream, BoolReadsAnyNonZeroByteAsTrueAndAFailedReadLeavesItUntouched)
{
   U8 data[1] = {0x7F};
   MemStream in(1, data);
   bool value = false;
   ASSERT_TRUE(in.read(&value));
   EXPECT_TRUE(value);
   value = false;
   // The only byte was used up by the first read, so this one fails and value keeps what it held.
   EXPECT_FALSE(in.read(&value));
   EXPECT_FALSE(value);
}

TEST(Stream, ColorFWritesWithTheColourRounding)
{
   // channel x 255 in single precision, + 0.5 in double precision, truncated,
   // low 8 bits kept.
   const F32 doubleRounding = 0x1.0101p-9f;   // x 255 = 0.49999997f: 0 in double, 1 in single
   // 2.0 gives 510.5, truncated to 510 or 0x1FE, whose low byte is 254. -0.5 gives -127.5 + 0.5 =
   // -127, whose low byte is 129. Out-of-range channels thus wrap and are not clamped.
   struct Case
   {
      F32 channel;
      U8 byte;
   } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {doubleRounding, 0}, {2.0f, 254}, {-0.5f, 129}};
   for (const Case& c : cases)
   {
      U8 buffer[4] = {};
      MemStream out(4, buffer);
      ASSERT_TRUE(out.write(ColorF(c.channel, c.channel, c.channel, c.channel)));
      // All four channels carry the same value, so checking the first and the last byte shows that
      // the colour filled its four bytes.
      EXPECT_EQ(c.byte, buffer[0]) << "channel " << c.channel;
      EXPECT_EQ(c.byte, buffer[3]) << "channel " << c.channel;
   }
}

TEST(Stream, ColorFReadsBytesTimesTheSinglePrecisionInverse)
{
   U8 data[4] = {0, 128, 255, 51};
   MemStream in(4, data);
   ColorF c;
   ASSERT_TRUE(in.read(&c));
   // The expected values use the same single-precision product as the read. Dividing by 255 would
   // give exactly 1 for the blue channel and fail the exact comparison.
   const F32 inv = 0.003921569f;
   EXPECT_EQ(0.0f, c.red);
   EXPECT_EQ(128.0f * inv, c.green);
   EXPECT_EQ(255.0f * inv, c.blue);   // a hair above 1, as on the device
   EXPECT_EQ(51.0f * inv, c.alpha);
}

// Three bytes do arrive, yet none of them may show up in the colour: it is replaced whole or not
// at all.
TEST(Stream, ColorIReadFailsUnlessAllFourBytesArrive)
{
   U8 data[3] = {9, 9, 9};
   MemStream in(3, data);
   ColorI c(1, 1, 1, 1);
   EXPECT_FALSE(in.read(&c));
   EXPECT_EQ(ColorI(1, 1, 1, 1), c);
}

TEST(Stream, ShortStringsCapAt255AndReadBack)
{
   std::string longText(300, 'x');
   // Index 254 holds the last character that fits, so the text read back has to end in this y; a
   // cut one character earlier would lose it.
   longText[254] = 'y';
   std::vector<U8> buffer(400);
   MemStream out((U32)buffer.size(), buffer.data());
   out.writeString(longText.c_str());
   // One length byte plus 255 characters. The length has to fit a single byte, hence the cap.
   EXPECT_EQ(256u, out.getPosition());
   EXPECT_EQ(255, buffer[0]);

   MemStream in((U32)buffer.size(), buffer.data());
   char text[256];
   in.readString(text);
   EXPECT_EQ(longText.substr(0, 255), text);

   // A null text is written like an empty one, as a single 0. With a maximum of 2, "abcdef" stores
   // the length 2 and not 6, so a reader stays in step.
   struct Case
   {
      const char* text;
      S32 maxLength;
      std::vector<U8> bytes;
   } cases[] = {{nullptr, 255, {0}}, {"", 255, {0}}, {"abc", 255, {3, 'a', 'b', 'c'}}, {"abcdef", 2, {2, 'a', 'b'}}};
   for (const Case& c : cases)
   {
      U8 small[16];
      // The filler differs from 0, so the zero length byte of the empty cases must really have
      // been written.
      std::memset(small, 0xEE, sizeof(small));
      MemStream s(sizeof(small), small);
      s.writeString(c.text, c.maxLength);
      EXPECT_EQ(c.bytes.size(), s.getPosition());
      EXPECT_EQ(c.bytes, bytesOf(small, (U32)c.bytes.size()));
   }
}

TEST(Stream, ShortStringThatEndsEarlyReadsEmpty)
{
   U8 data[3] = {10, 'a', 'b'};   // promises ten bytes, holds two
   MemStream in(3, data);
   char text[256];
   // Filled without a terminator, so the empty result can only come from readString ending the
   // text itself.
   std::memset(text, 'z', sizeof(text));
   in.readString(text);
   EXPECT_STREQ("", text);

   MemStream empty(0, data);
   empty.readString(text);
   EXPECT_STREQ("", text);
}

TEST(Stream, ReadSTStringInterns)
{
   U8 data[] = {5, 'H', 'e', 'l', 'L', 'o'};
   MemStream in(sizeof(data), data);
   StringTableEntry name = in.readSTString();
   // Compares pointers, not characters. "HelLo" from the stream and "hello" here share one table
   // entry, which shows that the default lookup ignores case.
   EXPECT_EQ(StringTable->insert("hello"), name);
}

TEST(Stream, LongStrings)
{
   U8 buffer[32];
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(out.writeLongString(5, "abcdefgh"));
   // Four length bytes and five characters; no terminator is stored.
   EXPECT_EQ(9u, out.getPosition());
   const std::vector<U8> expected = {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
   EXPECT_EQ(expected, bytesOf(buffer, 9));

   MemStream in(sizeof(buffer), buffer);
   char text[16];
   // The limit is 15 for a 16-byte array because the read adds a terminator after the text.
   ASSERT_TRUE(in.readLongString(15, text));
   EXPECT_STREQ("abcde", text);

   // A stored length above the limit: IOError, buffer untouched.
   MemStream again(sizeof(buffer), buffer);
   std::strcpy(text, "keep");
   EXPECT_FALSE(again.readLongString(4, text));
   EXPECT_EQ(Stream::IOError, again.getStatus());
   EXPECT_STREQ("keep", text);

   // A length that promises more than there is: empty, false.
   U8 cut[] = {9, 0, 0, 0, 'a', 'b'};
   MemStream truncated(sizeof(cut), cut);
   EXPECT_FALSE(truncated.readLongString(15, text));
   // Here the length 9 passes the limit of 15 and the failure comes later, on the text itself. By
   // then the old contents are given up: "keep" becomes empty.
   EXPECT_STREQ("", text);
}

TEST(Stream, WriteLineEndsWithCrLf)
{
   U8 buffer[16] = {};
   MemStream out(sizeof(buffer), buffer);
   // An empty line still writes its two end bytes, which is why the expected data begins with 13,
   // 10.
   ASSERT_TRUE(out.writeLine(""));
   ASSERT_TRUE(out.writeLine("hi"));
   const std::vector<U8> expected = {13, 10, 'h', 'i', 13, 10};
   EXPECT_EQ(expected, bytesOf(buffer, 6));
   EXPECT_EQ(6u, out.getPosition());
}

TEST(Stream, ReadLineTable)
{
   struct Case
   {
      std::string input;
      // The buffer size includes the terminator, so 4 leaves room for three characters. With
      // "abcdef" the first call keeps abc, and the next one goes on at ef.
      U32 size;
      // Results of successive calls on one stream, so each entry depends on where the call before
      // it stopped.
      std::vector<std::string> lines;
   } cases[] = {
      {"\r\r\n", 16, {""}},
      {"abcdef\n", 4, {"abc", "ef"}},            // the d is lost
      {"abc\r\nxyz", 4, {"abc", "xyz"}},         // the CR does not count
      {"a\rb\nc\n", 16, {"ab", "c"}},            // CRs dropped wherever they stand
      {"one\ntwo", 16, {"one", "two", ""}},      // the end of the data ends the line
      {"abc\n", 1, {"", ""}},                    // a 1-byte buffer stores nothing
   };
   for (const Case& c : cases)
   {
      std::vector<U8> data(c.input.begin(), c.input.end());
      MemStream in((U32)data.size(), data.data());
      for (const std::string& expected : c.lines)
      {
         char line[16];
         std::memset(line, 'z', sizeof(line));
         in.readLine(line, c.size);
         EXPECT_EQ(expected, line) << "input \"" << c.input << "\" size " << c.size;
      }
   }
}

TEST(Stream, WriteTabsWritesThreeSpacesPerStop)
{
   U8 buffer[64];
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(out.writeTabs(0));
   EXPECT_EQ(0u, out.getPosition());
   // 13 stops times 3 spaces make the 39 bytes checked below.
   ASSERT_TRUE(out.writeTabs(13));
   EXPECT_EQ(39u, out.getPosition());
   for (U32 i = 0; i < 39; i++)
      ASSERT_EQ(' ', buffer[i]);
}

TEST(Stream, CopyFromMovesTheRestOfTheOtherStream)
{
   std::vector<U8> source(3000);
   for (size_t i = 0; i < source.size(); i++)
      source[i] = (U8)(i * 7);
   std::vector<U8> target(4000, 0);
   MemStream from((U32)source.size(), source.data());
   // Copying starts at the source's current position, not at its beginning: 3000 - 100 leaves the
   // 2900 bytes expected.
   ASSERT_TRUE(from.setPosition(100));
   MemStream to((U32)target.size(), target.data());
   ASSERT_TRUE(to.copyFrom(&from));
   EXPECT_EQ(2900u, to.getPosition());
   EXPECT_EQ(0, std::memcmp(target.data(), source.data() + 100, 2900));

   // A target too small fails.
   std::vector<U8> tiny(10);
   MemStream small((U32)tiny.size(), tiny.data());
   // Puts all 3000 bytes ahead of the position again, so that the copy has more to place than the
   // 10 bytes of tiny.
   ASSERT_TRUE(from.setPosition(0));
   EXPECT_FALSE(small.copyFrom(&from));
}

// Each block has a fresh stream, but all of them share buffer: the digits written in the first
// block are what the next two read, so the blocks cannot be reordered freely.
TEST(MemStream, StatusTable)
{
   U8 buffer[8] = {};
   U8 out[16];
   {
      MemStream s(8, buffer);
      EXPECT_EQ(Stream::Ok, s.getStatus());
      EXPECT_TRUE(s.write(8, "12345678"));
      // A write that exactly fills the stream succeeds and still sets EOS; a read up to the same
      // point leaves Ok.
      EXPECT_EQ(Stream::EOS, s.getStatus());
      EXPECT_FALSE(s.write(1, "9"));
   }
   {
      MemStream s(8, buffer);
      EXPECT_TRUE(s.read(8, out));
      EXPECT_EQ(Stream::Ok, s.getStatus());   // even though the end is reached
   }
   {
      MemStream s(8, buffer);
      std::memset(out, 0, sizeof(out));
      EXPECT_FALSE(s.read(9, out));
      EXPECT_EQ(Stream::EOS, s.getStatus());
      EXPECT_EQ(8u, s.getPosition());
      EXPECT_EQ(0, std::memcmp(out, "12345678", 8));   // the rest was copied
   }
   {
      MemStream s(8, buffer);
      EXPECT_TRUE(s.write(5, "abcde"));
      EXPECT_EQ(Stream::Ok, s.getStatus());
      // Failure does not mean that nothing was written: v, w and x land in the three free bytes.
      EXPECT_FALSE(s.write(5, "vwxyz"));   // three fit
      EXPECT_EQ(0, std::memcmp(buffer, "abcdevwx", 8));
   }
   {
      MemStream s(8, buffer);
      EXPECT_FALSE(s.setPosition(9));
      EXPECT_EQ(Stream::UnknownError, s.getStatus());
      EXPECT_EQ(0u, s.getPosition());
      // The size itself is a valid position, but it reports EOS. Moving back to 3 then restores
      // Ok, so a status from an earlier call does not stick.
      EXPECT_TRUE(s.setPosition(8));
      EXPECT_EQ(Stream::EOS, s.getStatus());
      EXPECT_TRUE(s.setPosition(3));
      EXPECT_EQ(Stream::Ok, s.getStatus());
      EXPECT_EQ(8u, s.getStreamSize());
   }
}

TEST(MemStream, CapabilitiesAndIllegalCalls)
{
   U8 buffer[4] = {1, 2, 3, 4};
   // The two flags are read access, then write access.
   MemStream readOnly(4, buffer, true, false);
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamRead));
   EXPECT_FALSE(readOnly.hasCapability(Stream::StreamWrite));
   EXPECT_TRUE(readOnly.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(readOnly.write(1, "x"));
   EXPECT_EQ(Stream::IllegalCall, readOnly.getStatus());
   EXPECT_EQ(1, buffer[0]);
   EXPECT_TRUE(readOnly.write(0, "x"));   // size 0 is always fine

   MemStream writeOnly(4, buffer, false, true);
   U8 b;
   EXPECT_FALSE(writeOnly.read(&b));
   EXPECT_EQ(Stream::IllegalCall, writeOnly.getStatus());
}

TEST(ResizeFilterStream, WindowReadsAndRestoresTheInnerPosition)
{
   U8 data[20];
   for (U8 i = 0; i < 20; i++)
      data[i] = i;
   MemStream inner(20, data);
   ResizeFilterStream window;
   EXPECT_EQ(Stream::Closed, window.getStatus());
   ASSERT_TRUE(window.attachStream(&inner));
   // Attaching alone takes over the inner size but reports EOS; it is setStreamOffset that brings
   // the status to Ok.
   EXPECT_EQ(Stream::EOS, window.getStatus());
   EXPECT_EQ(20u, window.getStreamSize());
   ASSERT_TRUE(window.setStreamOffset(10, 5));
   EXPECT_EQ(Stream::Ok, window.getStatus());
   EXPECT_EQ(5u, window.getStreamSize());

   // Position 3 lies outside the window of bytes 10 to 14, so it shows that a read neither starts
   // from the inner position nor disturbs it.
   ASSERT_TRUE(inner.setPosition(3));
   U8 two[2];
   ASSERT_TRUE(window.read(2, two));
   EXPECT_EQ(10, two[0]);
   EXPECT_EQ(11, two[1]);
   EXPECT_EQ(3u, inner.getPosition());
   EXPECT_EQ(2u, window.getPosition());

   // A typed read across the window's end fails and delivers nothing.
   U32 value = 0xDEADBEEF;
   // The window stands at 2 of 5, so only three of the four bytes are left.
   EXPECT_FALSE(window.read(&value));
   EXPECT_EQ(0xDEADBEEFu, value);
   EXPECT_EQ(3u, inner.getPosition());

   ASSERT_TRUE(window.setPosition(0));
   U8 eight[8] = {};
   // Unlike the typed read, a raw read that is cut short returns true, so a caller has to ask
   // isShortRead to notice the missing bytes.
   EXPECT_TRUE(window.read(8, eight));   // cut to the 5 bytes left
   EXPECT_TRUE(window.isShortRead());
   const U8 expected[5] = {10, 11, 12, 13, 14};
   EXPECT_EQ(0, std::memcmp(eight, expected, 5));
   EXPECT_EQ(3u, inner.getPosition());

   EXPECT_FALSE(window.read(1, eight));
   EXPECT_EQ(Stream::EOS, window.getStatus());
   EXPECT_EQ(15u, inner.getPosition());   // left at the window's end, as specified
}

TEST(ResizeFilterStream, WindowAndPositionRules)
{
   U8 data[20] = {};
   MemStream inner(20, data);
   ResizeFilterStream window;
   EXPECT_FALSE(window.setStreamOffset(0, 1));   // nothing attached
   EXPECT_FALSE(window.setPosition(0));
   EXPECT_EQ(0u, window.getPosition());
   U8 b;
   EXPECT_FALSE(window.read(1, &b));

   ASSERT_TRUE(window.attachStream(&inner));
   // 15 + 6 is 21, one more than the 20 bytes of the inner stream.
   EXPECT_FALSE(window.setStreamOffset(15, 6));   // past the end
   EXPECT_FALSE(window.setStreamOffset(20, 0));   // starts at the end
   EXPECT_TRUE(window.setStreamOffset(19, 0));
   EXPECT_EQ(Stream::EOS, window.getStatus());
   ASSERT_TRUE(window.setStreamOffset(4, 6));
   EXPECT_TRUE(window.setPosition(5));
   // The last settable position is 5 in a window of 6. Asking for 6 returns false but still moves
   // the window to its end.
   EXPECT_FALSE(window.setPosition(6));
   EXPECT_EQ(6u, window.getPosition());

   window.detachStream();
   EXPECT_EQ(Stream::Closed, window.getStatus());
   EXPECT_EQ(nullptr, window.getStream());
   EXPECT_EQ(0u, window.getStreamSize());
}

TEST(BufferStream, HoldsAtMost8191BytesAndRefusesReadsPastThem)
{
   BufferStream s;
   std::vector<U8> big(8191, 'q');
   // A write that does not fit is refused whole, with no partial copy as in MemStream.
   EXPECT_FALSE(s.write(8192, big.data()));
   EXPECT_EQ(0u, s.getStreamSize());
   EXPECT_TRUE(s.write(8190, big.data()));
   EXPECT_TRUE(s.write(1, "x"));
   EXPECT_FALSE(s.write(1, "y"));   // 8192 would reach the limit
   EXPECT_EQ(8191u, s.getStreamSize());
   EXPECT_FALSE(s.hasCapability(Stream::StreamRead));
   EXPECT_EQ(Stream::Closed, s.getStatus());

   U8 out[8];
   // Reading works although the StreamRead capability is denied. It starts at byte 0 after 8191
   // bytes were written, so writes do not move the read position.
   EXPECT_TRUE(s.read(8, out));
   EXPECT_EQ(8u, s.getPosition());
   s.close();
   EXPECT_EQ(0u, s.getPosition());
   EXPECT_FALSE(s.setPosition(8192));
   // close rewound the position but kept the data: 8191 - 8187 leaves the four bytes that the next
   // read finds too few.
   EXPECT_TRUE(s.setPosition(8187));
   EXPECT_FALSE(s.read(5, out));   // only 4 left
   EXPECT_EQ(8187u, s.getPosition());

   // Unlike close, open discards the contents, so the value written next is the first thing read.
   s.open();
   EXPECT_EQ(0u, s.getStreamSize());
   U32 v = 0;
   ASSERT_TRUE(s.write((U32)77));
   ASSERT_TRUE(s.read(&v));
   EXPECT_EQ(77u, v);
}

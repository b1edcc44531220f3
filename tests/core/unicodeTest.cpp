/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, first for one character with the count
 * of units it consumed, then for whole strings and for stepping by code point. The expected
 * results fix one policy for all of them: malformed input, surrogates and code points above U+FFFF
 * turn into U+FFFD, and decoding carries on behind them. String conversions come in two forms, one
 * filling a caller's bounded buffer and one returning an array that the caller frees with
 * delete[]. The tests of the second form also compare the frame allocator's water mark before and
 * after, so scratch memory must be given back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "platform/platform.h"

namespace
{
// Takes plain unit values so that lone surrogates can be written down. The length comes from the
// list, so a 0 in it is kept as an element.
std::u16string u16(std::initializer_list<UTF16> units)
{
   return std::u16string(units);
}

// Two kinds of bad input consume differently. A complete sequence with a forbidden value is
// skipped whole, as C0 AF is with 2 bytes, while a sequence cut short gives up only its lead byte,
// so E2 82 walks 1. Literals such as "\xC3" "A" are split because the hex escape would otherwise
// swallow the A.
TEST(Unicode, DecodeOneUtf8Character)
{
   struct Case
   {
      const char* bytes;
      UTF32 expected;
      U32 walked;
   } cases[] = {
      {"A", 'A', 1},
      {"", 0, 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x9F\x98\x80", 0xFFFD, 4},          // above U+FFFF: replaced, all four consumed
      {"\xF8\x88\x80\x80\x80", 0xFFFD, 5},
      {"\xFC\x84\x80\x80\x80\x80", 0xFFFD, 6},
      {"\x80", 0xFFFD, 1},                      // stray continuation byte
      {"\xBF" "A", 0xFFFD, 1},
      {"\xC3" "A", 0xFFFD, 1},                  // cut short: the A is decoded next
      {"\xE2\x82", 0xFFFD, 1},                  // cut short by the terminator
      {"\xFE", 0xFFFD, 1},
      {"\xFF", 0xFFFD, 1},
      {"\xC3\xFE", 0xFFFD, 1},                  // 0xFE is no continuation byte
      {"\xED\xA0\x80", 0xFFFD, 3},              // encoded surrogate U+D800
      {"\xED\xBF\xBF", 0xFFFD, 3},              // encoded surrogate U+DFFF
      {"\xC0\xAF", 0xFFFD, 2},                  // overlong '/'
      {"\xC1\xBF", 0xFFFD, 2},
      {"\xE0\x80\x80", 0xFFFD, 3},              // overlong NUL
      {"\xF0\x8F\xBF\xBF", 0xFFFD, 4},          // overlong U+FFFF
      {"\xC2\x80", 0x80, 2},
      {"\xE0\xA0\x80", 0x800, 3},
   };
   for (const Case& c : cases)
   {
      // No row expects 99, so a count that is never written shows up as a failure.
      U32 walked = 99;
      EXPECT_EQ(c.expected, oneUTF8toUTF32(c.bytes, &walked)) << testing::PrintToString(c.bytes);
      EXPECT_EQ(c.walked, walked) << testing::PrintToString(c.bytes);
   }
   EXPECT_EQ((UTF32)0xE9, oneUTF8toUTF32("\xC3\xA9"));   // the count is optional
}

TEST(Unicode, DecodeOneUtf16Character)
{
   struct Case
   {
      std::u16string units;
      UTF32 expected;
      U32 walked;
   } cases[] = {
      {u16({'A', 0}), 'A', 1},
      {u16({0xE9, 0}), 0xE9, 1},
      {u16({0xFFFF, 0}), 0xFFFF, 1},
      {u16({0xD83D, 0xDE00, 0}), 0xFFFD, 2},   // a pair: beyond the BMP
      {u16({0xD83D, 'A', 0}), 0xFFFD, 1},      // high surrogate alone
      {u16({0xD800, 0}), 0xFFFD, 1},
      {u16({0xDE00, 0xD83D, 0}), 0xFFFD, 1},   // low surrogate first
      {u16({0xDFFF, 0}), 0xFFFD, 1},
   };
   for (const Case& c : cases)
   {
      U32 walked = 99;
      // The first unit is printed as a number to tell the failing row.
      EXPECT_EQ(c.expected, oneUTF16toUTF32(c.units.c_str(), &walked)) << (U32)c.units[0];
      EXPECT_EQ(c.walked, walked) << (U32)c.units[0];
   }
}

// The rows sit on both sides of each length limit: 0x7F takes one byte and 0x80 two, 0x7FF gives
// DF BF and 0x800 needs three. Both encoders are held to the same replacement for surrogates and
// for values above 0xFFFF.
TEST(Unicode, EncodeOneCodePoint)
{
   struct Case
   {
      UTF32 cp;
      const char* bytes;
      UTF16 unit;
   } cases[] = {
      {0x41, "\x41", 0x41},
      {0x7F, "\x7F", 0x7F},
      {0x80, "\xC2\x80", 0x80},
      {0xE9, "\xC3\xA9", 0xE9},
      {0x7FF, "\xDF\xBF", 0x7FF},
      {0x800, "\xE0\xA0\x80", 0x800},
      {0x20AC, "\xE2\x82\xAC", 0x20AC},
      {0xD7FF, "\xED\x9F\xBF", 0xD7FF},
      {0xD800, "\xEF\xBF\xBD", 0xFFFD},
      {0xDFFF, "\xEF\xBF\xBD", 0xFFFD},
      {0xE000, "\xEE\x80\x80", 0xE000},
      {0xFFFF, "\xEF\xBF\xBF", 0xFFFF},
      {0x10000, "\xEF\xBF\xBD", 0xFFFD},
      {0x1F600, "\xEF\xBF\xBD", 0xFFFD},
      {0xFFFFFFFF, "\xEF\xBF\xBD", 0xFFFD},
   };
   for (const Case& c : cases)
   {
      char out[4] = {'x', 'x', 'x', 'x'};
      U32 n = oneUTF32toUTF8(c.cp, out);
      EXPECT_EQ(std::string(c.bytes), std::string(out, n)) << std::hex << c.cp;
      EXPECT_EQ('x', out[3]);   // no terminator, nothing past three bytes
      EXPECT_EQ(c.unit, oneUTF32toUTF16(c.cp)) << std::hex << c.cp;
   }
}

TEST(Unicode, Utf8ToUtf16IntoABoundedBuffer)
{
   UTF16 out[16];
   // The size counts units including the terminator, so 4 leaves room for three digits.
   EXPECT_EQ(3u, convertUTF8toUTF16("0123456789", out, 4));
   EXPECT_EQ(u"012", std::u16string(out));

   // Eleven bytes, 1+2+3+4+1, become five units, because the four-byte character shrinks to a
   // single replacement.
   EXPECT_EQ(5u, convertUTF8toUTF16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b", out, 16));
   EXPECT_EQ(u16({'a', 0xE9, 0x20AC, 0xFFFD, 'b'}), std::u16string(out));

   EXPECT_EQ(3u, convertUTF8toUTF16("\x80\xC3" "A", out, 16));
   EXPECT_EQ(u16({0xFFFD, 0xFFFD, 'A'}), std::u16string(out));

   // Size 0 must not write even a terminator, while size 1 has room for just that.
   UTF16 guard[2] = {0x1234, 0x1234};
   EXPECT_EQ(0u, convertUTF8toUTF16("abc", guard, 0));
   EXPECT_EQ(0x1234, guard[0]);
   EXPECT_EQ(0u, convertUTF8toUTF16("abc", guard, 1));
   EXPECT_EQ(0, guard[0]);
   EXPECT_EQ(0x1234, guard[1]);
   EXPECT_EQ(0u, convertUTF8toUTF16(nullptr, out, 16));
}

TEST(Unicode, Utf16ToUtf8KeepsRoomForAWholeCharacter)
{
   const UTF16 ascii[] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 0};
   const UTF16 euro[] = {0x20AC, 'x', 0};
   char out[16];

   // The loop goes on only while four bytes are left, three for the longest character and one for
   // the terminator, whatever the next character needs. With 3 even 'a' is refused. With 10, 'g'
   // is written while 4 are left, and then 3 are too few, which makes seven.
   dMemset(out, 'x', sizeof(out));
   EXPECT_EQ(0u, convertUTF16toUTF8(ascii, out, 3));
   EXPECT_STREQ("", out);
   EXPECT_EQ('x', out[1]);

   EXPECT_EQ(1u, convertUTF16toUTF8(ascii, out, 4));
   EXPECT_STREQ("a", out);
   EXPECT_EQ(3u, convertUTF16toUTF8(euro, out, 4));   // even a 3-byte one
   EXPECT_STREQ("\xE2\x82\xAC", out);

   EXPECT_EQ(7u, convertUTF16toUTF8(ascii, out, 10));
   EXPECT_STREQ("abcdefg", out);

   // A surrogate pair gives one replacement of three bytes, so with the A the length is 4. The two
   // halves in the wrong order below do not pair and give 3 bytes each.
   const UTF16 pair[] = {0xD83D, 0xDE00, 'A', 0};
   EXPECT_EQ(4u, convertUTF16toUTF8(pair, out, 16));
   EXPECT_STREQ("\xEF\xBF\xBD" "A", out);

   const UTF16 lone[] = {0xDC00, 0xD800, 0};
   EXPECT_EQ(6u, convertUTF16toUTF8(lone, out, 16));
   EXPECT_STREQ("\xEF\xBF\xBD\xEF\xBF\xBD", out);

   char guard = 'g';
   EXPECT_EQ(0u, convertUTF16toUTF8(ascii, &guard, 0));
   EXPECT_EQ('g', guard);
}

TEST(Unicode, AllocatingConversionsRoundTrip)
{
   U32 mark = FrameAllocator::getWaterMark();
   const char* text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5 \xE4\xB8\xAD";
   UTF16* wide = convertUTF8toUTF16(text);
   EXPECT_EQ(u16({'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC, ' ', '5', ' ', 0x4E2D}), std::u16string(wide));
   UTF8* back = convertUTF16toUTF8(wide);
   EXPECT_STREQ(text, back);
   delete[] wide;
   delete[] back;

   // Empty text still yields an array holding the terminator, which has to be freed like the
   // others.
   UTF16* empty = convertUTF8toUTF16("");
   EXPECT_EQ(0, empty[0]);
   delete[] empty;
   EXPECT_EQ(mark, FrameAllocator::getWaterMark());
}

TEST(Unicode, AllocatingConversionsOfTextsLargerThanTheFrameBuffer)
{
   // 3 MB of three-byte characters needs more scratch than the frame buffer has.
   const U32 chars = FrameAllocator::smHighWaterMark / 3 + 10;
   std::string text;
   text.reserve(chars * 3);
   for (U32 i = 0; i < chars; i++)
      text += "\xE2\x82\xAC";
   U32 mark = FrameAllocator::getWaterMark();
   UTF16* wide = convertUTF8toUTF16(text.c_str());
   // Asserted rather than expected, since the next line indexes by this length.
   ASSERT_EQ(chars, dStrlen(wide));
   EXPECT_EQ(0x20AC, wide[chars - 1]);
   UTF8* back = convertUTF16toUTF8(wide);
   EXPECT_EQ(text, back);
   delete[] wide;
   delete[] back;
   EXPECT_EQ(mark, FrameAllocator::getWaterMark());
}

TEST(Unicode, NthCodepoint)
{
   // The characters take 1, 2, 3 and 1 bytes, so they start at offsets 0, 1, 3 and 6 and the
   // terminator is at 7. Asking for more characters than there are stops at the terminator.
   const char* text = "a\xC3\xA9\xE2\x82\xAC" "b";
   EXPECT_EQ(text, getNthCodepoint(text, 0));
   EXPECT_EQ(text + 1, getNthCodepoint(text, 1));
   EXPECT_EQ(text + 3, getNthCodepoint(text, 2));
   EXPECT_EQ(text + 6, getNthCodepoint(text, 3));
   EXPECT_EQ(text + 7, getNthCodepoint(text, 4));
   EXPECT_EQ(text + 7, getNthCodepoint(text, 50));
   EXPECT_EQ(0, *getNthCodepoint("", 2));
}
}

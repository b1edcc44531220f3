/*
 * Pins down the platform string helpers at their edges: null and empty texts, bytes of 0x80 and
 * above, count limits and full buffers. Most tests run a table of inputs through one function,
 * while the functions that write get small local buffers whose untouched bytes or exact contents
 * are checked afterwards. The last test expects the process to exit, so its calls run in a child
 * process whose error output is matched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/assertsToStderr.h"
#include "platform/platform.h"

namespace
{
TEST(PlatformString, NullTextsReadAsZero)
{
   // The casts choose the overload; a bare nullptr would fit both pointer types equally well.
   EXPECT_EQ(0u, dStrlen((const char*)nullptr));
   EXPECT_EQ(0u, dStrlen((const UTF16*)nullptr));
   EXPECT_EQ(0, dAtoi(nullptr));
   EXPECT_EQ(0.0f, dAtof(nullptr));
   EXPECT_FALSE(dAtob(nullptr));
}

TEST(PlatformString, AtobTable)
{
   // A text is true if it is the word in any letter case or starts with a nonzero number. "12abc"
   // reads as 12, but "true " fails both ways: the trailing space spoils the word and there is no
   // number.
   struct Case
   {
      const char* text;
      bool expected;
   } cases[] = {
      {"true", true}, {"TRUE", true}, {"tRuE", true}, {"1", true},  {"2", true},     {"-1", true},
      {"12abc", true}, {"false", false}, {"0", false}, {"yes", false}, {"", false}, {"true ", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, dAtob(c.text)) << '"' << c.text << '"';
}

TEST(PlatformString, AtoiAtofIgnoreTheUserLocale)
{
   EXPECT_EQ(-42, dAtoi("-42xyz"));
   EXPECT_FLOAT_EQ(1.5f, dAtof("1.5"));
   // Leading spaces are skipped, and neither a digit before the point nor a nonzero exponent is
   // needed.
   EXPECT_FLOAT_EQ(0.25f, dAtof("  .25e0"));
}

TEST(PlatformString, StricmpGivesOnlyMinusOneZeroOrOne)
{
   struct Case
   {
      const char* a;
      const char* b;
      S32 expected;
   } cases[] = {
      {"abc", "ABD", -1},
      {"ABC", "abc", 0},
      {"a", "z", -1},            // not the byte difference
      {"Z", "a", 1},
      {"", "", 0},
      {"", "a", -1},
      {"a", "", 1},
      {"abc", "abcd", -1},
      {"[", "a", -1},            // '[' is compared against the lowered 'a', not 'A'
      {"\xe9", "a", -1},         // bytes of 0x80 and above order before ASCII
      {"a", "\xe9", 1},
      {"abc", "abc\xe9", 1},     // ... and even before the terminator
      {"\xc9", "\xe9", -1},      // only A..Z fold
      {"name_With_Digits99", "NAME_with_digits99", 0},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(c.expected, dStricmp(c.a, c.b)) << '"' << c.a << "\" vs \"" << c.b << '"';
      // Swapping the operands must flip the sign, so each row also covers its mirror image.
      EXPECT_EQ(-c.expected, dStricmp(c.b, c.a)) << '"' << c.b << "\" vs \"" << c.a << '"';
   }
}

TEST(PlatformString, StrnicmpStopsAfterCount)
{
   // A count of 0 compares nothing and gives 0. A count beyond both texts ends at the terminator,
   // so "ab" still sorts before "abc" with 5.
   struct Case
   {
      const char* a;
      const char* b;
      U32 count;
      S32 expected;
   } cases[] = {
      {"abcX", "ABCY", 3, 0}, {"abcX", "ABCY", 4, -1}, {"x", "y", 0, 0},
      {"ab", "abc", 5, -1},   {"abc", "ab", 5, 1},     {"Ab", "aB", 100, 0},
      {"q", "A", 1, 1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, dStrnicmp(c.a, c.b, c.count)) << c.a << " vs " << c.b << " over " << c.count;
}

TEST(PlatformString, Utf16CompareIsUnsignedUnitDifference)
{
   const UTF16 ab[] = {'a', 'b', 0};
   const UTF16 abc[] = {'a', 'b', 'c', 0};
   const UTF16 empty[] = {0};
   const UTF16 high[] = {0xFFFF, 0};
   const UTF16 low[] = {0x0001, 0};
   EXPECT_LT(dStrcmp(ab, abc), 0);
   EXPECT_GT(dStrcmp(abc, ab), 0);
   EXPECT_EQ(0, dStrcmp(empty, empty));
   EXPECT_EQ(0, dStrcmp(abc, abc));
   // 0xFFFF - 0x0001 is 0xFFFE, or 65534. Units read as signed 16-bit values would give -1 - 1 =
   // -2 and reverse the order.
   EXPECT_EQ(0xFFFE, dStrcmp(high, low));
   EXPECT_EQ(3u, dStrlen(abc));
}

TEST(PlatformString, ItoaAndStrrev)
{
   struct Case
   {
      S32 value;
      const char* expected;
   } cases[] = {{0, "0"}, {7, "7"}, {-305, "-305"}, {1000, "1000"}, {2147483647, "2147483647"}, {-2147483647, "-2147483647"}};
   for (const Case& c : cases)
   {
      // Twelve bytes are just enough for the longest case: "-2147483647" has 11 characters plus
      // the terminator.
      char buffer[12];
      // The filler makes a missing terminator show up as stray x characters after the digits.
      dMemset(buffer, 'x', sizeof(buffer));
      dItoa(c.value, buffer);
      EXPECT_STREQ(c.expected, buffer);
   }

   // Covers nothing to swap, even lengths, and odd lengths whose middle character stays in place.
   const char* revCases[][2] = {{"", ""}, {"a", "a"}, {"ab", "ba"}, {"abc", "cba"}, {"abcd", "dcba"}};
   for (auto& c : revCases)
   {
      char buffer[8];
      dStrcpy(buffer, c[0]);
      dStrrev(buffer);
      EXPECT_STREQ(c[1], buffer);
   }
}

TEST(PlatformString, StrcpylJoinsWithinTheSize)
{
   char out[16];
   dMemset(out, 'x', sizeof(out));
   // The null pointer ends the argument list. The size of 6 includes the terminator, so five
   // characters fit: all of "abc" and the first two of "defg".
   EXPECT_EQ(out, dStrcpyl(out, 6, "abc", "defg", nullptr));
   EXPECT_STREQ("abcde", out);
   EXPECT_EQ('x', out[6]);   // nothing written past the size

   dStrcpyl(out, sizeof(out), "dir", "/", "name.cs", nullptr);
   EXPECT_STREQ("dir/name.cs", out);

   dStrcpyl(out, 4, "abc", "def", "ghi", nullptr);   // later texts skipped
   EXPECT_STREQ("abc", out);

   // A size of 1 leaves room for the terminator alone.
   dStrcpyl(out, 1, "abc", nullptr);
   EXPECT_STREQ("", out);
}

TEST(PlatformString, SprintfReturnsTheCountStored)
{
   char buffer[4];
   // Four bytes hold three digits and the terminator. The result is 3, the characters stored,
   // where the standard snprintf would report the full length of 5.
   EXPECT_EQ(3, dSprintf(buffer, sizeof(buffer), "%d", 12345));
   EXPECT_STREQ("123", buffer);

   char untouched[2] = {'q', 0};
   // With size 0 not even a terminator may be written.
   EXPECT_EQ(0, dSprintf(untouched, 0, "%d", 5));
   EXPECT_EQ('q', untouched[0]);

   // Appending piece after piece never runs past the buffer.
   char line[10];
   U32 used = 0;
   // Four pieces of two characters make used 8, and the fifth stores only its digit, making it 9.
   // From then on one byte is left for the terminator, so each call adds 0. If the full length
   // were returned, used would pass 10 and the unsigned subtraction would wrap to a huge size.
   for (S32 i = 0; i < 20; i++)
      used += dSprintf(line + used, sizeof(line) - used, "%d,", i);
   EXPECT_EQ(9u, used);
   EXPECT_STREQ("0,1,2,3,4", line);

   // Numbers are formatted in the C locale.
   char number[32];
   dSprintf(number, sizeof(number), "%g", 1.5);
   EXPECT_STREQ("1.5", number);
}

TEST(PlatformString, CharacterClassesOfHighBytes)
{
   // The expected classes come from plain ASCII ranges, so bytes from 0x80 up belong to none, even
   // where char is signed and ch is negative.
   for (U32 c = 0; c < 256; c++)
   {
      char ch = (char)c;
      bool digit = c >= '0' && c <= '9';
      bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      EXPECT_EQ(digit, dIsdigit(ch)) << c;
      EXPECT_EQ(alpha, dIsalpha(ch)) << c;
      EXPECT_EQ(alpha || digit, dIsalnum(ch)) << c;
   }
}

TEST(PlatformString, CaseConversionInPlace)
{
   char text[] = "MixedCase_09\xe9";
   EXPECT_EQ(text, dStrupr(text));
   EXPECT_STREQ("MIXEDCASE_09\xe9", text);
   EXPECT_EQ(text, dStrlwr(text));
   EXPECT_STREQ("mixedcase_09\xe9", text);
}

TEST(PlatformString, StrdupCopiesIntoAFreeableBlock)
{
   const char* source = "interned later";
   char* copy = dStrdup(source);
   ASSERT_NE(source, copy);
   EXPECT_STREQ(source, copy);
   dFree(copy);
   dFree(nullptr);
}

TEST(PlatformString, CharSetNames)
{
   // The position in this array is the character set number, so reordering the names breaks the
   // test.
   const char* names[] = {"ansi",   "symbol", "shiftjis", "hangeul",    "hangul", "gb2312",     "chinesebig5",
                          "oem",    "johab",  "hebrew",   "arabic",     "greek",  "turkish",    "vietnamese",
                          "thai",   "easteurope", "russian", "mac",     "baltic"};
   for (S32 i = 0; i < 19; i++)
      EXPECT_STREQ(names[i], getCharSetName(i));
}

TEST(PlatformStringDeathTest, UnknownCharSetIsFatal)
{
   // This style runs the test binary again for the child instead of continuing from a bare fork,
   // which matters if other threads exist.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         AssertsToStderr asserts;
         getCharSetName(19);
      },
      testing::ExitedWithCode(1), "getCharSetName - unknown charset! Update table in platformString!");
   // Covers the other end of the range: 19 is the first number past the names, -1 the last one
   // before them.
   EXPECT_EXIT(
      {
         AssertsToStderr asserts;
         getCharSetName(-1);
      },
      testing::ExitedWithCode(1), "unknown charset");
}
}

/*
 * Checks a text buffer through edits, conversions and copies, comparing its UTF-16 content and, in
 * many places, its UTF-8 form. Each test runs as a sequence, so an expectation depends on the
 * edits before it. Reading the UTF-8 form between edits also shows that it follows the changed
 * text and not an earlier conversion.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/stringBuffer.h"
#include "platform/platform.h"

namespace
{
// Copies up to the first zero unit, so every comparison also relies on the terminator being in the
// right place after an edit.
std::u16string units(const StringBuffer& b)
{
   return std::u16string(b.getPtr());
}

TEST(StringBuffer, EditSequence)
{
   StringBuffer b("abc");
   EXPECT_EQ(3u, b.length());
   // The size counts the terminator: three units of text plus one.
   EXPECT_EQ(4u, b.getBufferSize());
   EXPECT_STREQ("abc", b.getPtr8());

   b.insert(1, u"xy");
   EXPECT_EQ(u"axybc", units(b));
   EXPECT_STREQ("axybc", b.getPtr8());

   b.cut(1, 2);
   EXPECT_EQ(u"abc", units(b));
   EXPECT_STREQ("abc", b.getPtr8());

   // Two units remain from index 1, so the requested ten are clamped.
   StringBuffer sub = b.substring(1, 10);
   EXPECT_EQ(u"bc", units(sub));
   EXPECT_STREQ("bc", sub.getPtr8());

   b.append("\xE2\x82\xAC");
   b.append(u'!');
   b.insert(0, 'Z');
   EXPECT_EQ(u"Zabc\u20AC!", units(b));
   EXPECT_STREQ("Zabc\xE2\x82\xAC!", b.getPtr8());

   b.set("");
   EXPECT_EQ(0u, b.length());
   EXPECT_STREQ("", b.getPtr8());
}

TEST(StringBuffer, SetFromEveryKindOfText)
{
   StringBuffer b;
   EXPECT_EQ(0u, b.length());
   EXPECT_STREQ("", b.getPtr8());

   b.set("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80");   // a 4-byte sequence becomes one U+FFFD
   EXPECT_EQ(u"\u00E9t\u00E9 \uFFFD", units(b));
   EXPECT_STREQ("\xC3\xA9t\xC3\xA9 \xEF\xBF\xBD", b.getPtr8());

   b.set(u"wide");
   EXPECT_STREQ("wide", b.getPtr8());
   // The cast picks the UTF-8 overload, as set also takes UTF-16 text and buffer pointers.
   b.set((const UTF8*)nullptr);
   EXPECT_EQ(0u, b.length());

   StringBuffer other(u"copy me");
   b.set(&other);
   EXPECT_EQ(u"copy me", units(b));
   // Emptying the destination before reading the source would lose the text here.
   b.set(&b);
   EXPECT_EQ(u"copy me", units(b));
   StringBuffer assigned;
   assigned = b;
   EXPECT_STREQ("copy me", assigned.getPtr8());
}

TEST(StringBuffer, InsertAtOrPastTheEndAppends)
{
   StringBuffer b("ab");
   b.insert(2, u"cd");
   b.insert(100, "ef");
   EXPECT_EQ(u"abcdef", units(b));
   b.insert(0, StringBuffer("__"));
   EXPECT_EQ(u"__abcdef", units(b));
   b.insert(1, u"", 0);
   EXPECT_EQ(u"__abcdef", units(b));
}

TEST(StringBuffer, EditsWithItsOwnText)
{
   StringBuffer b("abc");
   b.append(b);
   EXPECT_EQ(u"abcabc", units(b));
   b.insert(3, b);
   EXPECT_EQ(u"abcabcabcabc", units(b));
   // A pointer into the buffer survives the growth the edit causes.
   for (S32 i = 0; i < 3; i++)
      b.append(b.getPtr());
   // The insert left 12 units and each append doubles them: 24, 48, 96.
   EXPECT_EQ(96u, b.length());
   // The source lies behind the insertion point, so opening the gap moves it. The units inserted
   // must be those from before the edit: a + cab + bcabcab.
   b.insert(1, b.getPtr() + 2, 3);
   EXPECT_EQ(u"acabbcabcab", units(b).substr(0, 11));
}

TEST(StringBuffer, CutIsClampedToTheText)
{
   StringBuffer b("abcdef");
   b.cut(10, 2);
   EXPECT_EQ(u"abcdef", units(b));
   b.cut(4, 100);
   EXPECT_EQ(u"abcd", units(b));
   b.cut(0, 0);
   EXPECT_EQ(u"abcd", units(b));
   b.cut(0, 4);
   EXPECT_EQ(0u, b.length());
   EXPECT_STREQ("", b.getPtr8());
}

TEST(StringBuffer, SubstringsAndCharacters)
{
   StringBuffer b("hello");
   EXPECT_EQ(0u, b.substring(5, 2).length());
   EXPECT_EQ(0u, b.substring(1, 0).length());
   EXPECT_EQ(u"ell", units(b.substring(1, 3)));

   UTF8* part = b.createSubstring8(3, 100);
   EXPECT_STREQ("lo", part);
   delete[] part;

   EXPECT_EQ(u'h', b.getChar(0));
   EXPECT_EQ(0, b.getChar(5));   // the terminator
   EXPECT_EQ(0, b.getChar(6));
   EXPECT_EQ(0, b.getChar(0xFFFFFFFF));
}

TEST(StringBuffer, CopiesIntoCallerBuffers)
{
   StringBuffer b("abc\xE2\x82\xAC");
   UTF16 out[8];
   for (UTF16& u : out)
      u = 0x7777;

   b.getCopy(out, 0);   // nothing written
   EXPECT_EQ(0x7777, out[0]);

   // The count includes the terminator, so 2 leaves room for one unit of text, and out[2] keeps
   // its marker.
   b.getCopy(out, 2);
   EXPECT_EQ(u"a", std::u16string(out));
   EXPECT_EQ(0x7777, out[2]);

   b.getCopy(out, 8);
   EXPECT_EQ(u"abc\u20AC", std::u16string(out));
   EXPECT_EQ(0, out[7]);

   char out8[8];
   // The whole text needs 3 + 3 + 1 = 7 bytes. With 6, the sign is dropped entirely, since part of
   // its sequence would be invalid UTF-8.
   b.getCopy8(out8, 6);
   EXPECT_STREQ("abc", out8);   // the euro sign might not fit
   b.getCopy8(out8, 7);
   EXPECT_STREQ("abc\xE2\x82\xAC", out8);
}
}

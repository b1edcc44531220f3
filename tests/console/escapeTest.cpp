// Escape sequences: collapsing what scripts write, expanding what the engine
// writes back, and the round trip between them.

#include <gtest/gtest.h>

#include <string>

#include "console/compiler.h"

namespace
{
// The collapse works in place on a private copy, so reading back through c_str() cuts the result
// at its new, earlier terminator. ok may be null when a test only wants the text.
std::string collapsed(const char* text, bool* ok = nullptr)
{
   std::string buf(text);
   bool r = collapseEscape(&buf[0]);
   if (ok)
      *ok = r;
   return std::string(buf.c_str());
}

std::string expanded(const std::string& text)
{
   // Room for the worst case: a byte written as a hex escape such as \x1F takes four characters,
   // and one more holds the terminator.
   std::string out(text.size() * 4 + 1, '\0');
   expandEscape(&out[0], text.c_str());
   return std::string(out.c_str());
}

TEST(ScriptEscapes, Collapse)
{
   struct Case
   {
      const char* in;
      const char* out;
   };
   // A \c0 that opens the text gains a 0x02 in front, while one after a letter gives 0x01 alone.
   // The expected literal is split because the compiler would otherwise read "abc" as further hex
   // digits of \x01.
   const Case cases[] = {
      {"\\c0abc", "\x02\x01" "abc"},
      {"a\\c0", "a\x01"},
      {"\\c1\\c6\\c7\\c8\\c9", "\x02\x07\x0B\x0C\x0E"},
      {"\\cr\\cp\\co", "\x0F\x10\x11"},
      {"\\x41\\x7e", "A~"},
      {"\\n\\t\\r", "\n\t\r"},
      {"\\q\\\\\\\"\\'", "q\\\"'"},
   };
   for (const Case& c : cases)
   {
      bool ok = false;
      EXPECT_EQ(collapsed(c.in, &ok), c.out) << c.in;
      EXPECT_TRUE(ok) << c.in;
   }
   // Wrong or missing hex digits, an unknown or absent letter after \c, and a backslash that ends
   // the text must be reported as failures.
   const char* bad[] = {"\\x4G", "\\xG4", "\\x4", "\\cz", "\\c", "trailing\\"};
   for (const char* b : bad)
   {
      bool ok = true;
      collapsed(b, &ok);
      EXPECT_FALSE(ok) << b;
   }
}

TEST(ScriptEscapes, Expand)
{
   EXPECT_EQ(expanded("\x0F"), "\\cr");
   // \cp and \co collapse to 0x10 and 0x11, yet these bytes are written back in hex: the round
   // trip keeps bytes, not spelling.
   EXPECT_EQ(expanded("\x10\x11\x08\x1f"), "\\x10\\x11\\x08\\x1F");
   EXPECT_EQ(expanded("a\x01\x07\x0B\x0C\x0E"), "a\\c0\\c6\\c7\\c8\\c9");
   EXPECT_EQ(expanded("\t\n\r\"'\\"), "\\t\\n\\r\\\"\\'\\\\");
   EXPECT_EQ(expanded("\xc3\xa9 ok"), "\xc3\xa9 ok");
   // A leading 0x01 is written so that it collapses back to itself.
   EXPECT_EQ(expanded("\x01x"), "\\x01x");
}

TEST(ScriptEscapes, CollapseUndoesExpand)
{
   // Zero is left out because it would end the C string. The shapes put the byte first, after a
   // letter and at both ends, since a leading 0x01 is expanded differently.
   for (int b = 1; b < 256; b++)
   {
      for (const char* shape : {"%c", "a%c", "%cz%c"})
      {
         char text[8];
         std::snprintf(text, sizeof(text), shape, b, b);
         std::string back = collapsed(expanded(text).c_str());
         EXPECT_EQ(back, text) << "byte " << b << " in " << shape;
      }
   }
   EXPECT_EQ(collapsed(expanded("\x02\x01").c_str()), "\x02\x01");
}

TEST(ScriptEscapes, HexDigits)
{
   EXPECT_EQ(getHexDigit('0'), 0);
   EXPECT_EQ(getHexDigit('9'), 9);
   EXPECT_EQ(getHexDigit('a'), 10);
   EXPECT_EQ(getHexDigit('F'), 15);
   EXPECT_EQ(getHexDigit('g'), -1);
   EXPECT_EQ(getHexDigit('\0'), -1);
}
}

// Scanner: token rules, literal values, documentation blocks, line
// counting, escapes.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "console/compilerTestUtil.h"

using namespace compilerTest;

namespace
{
/// A token listing with the case of every identifier folded. Identifiers are
/// interned, and the string table keeps the case a name had the first time
/// this process saw it (another test may have used "A" before "a"); the
/// token kinds and literal texts keep their case.
std::string foldIdents(std::string listing)
{
   static const std::string kIdent = "IDENT:";
   for (size_t at = listing.find(kIdent); at != std::string::npos; at = listing.find(kIdent, at))
   {
      at += kIdent.size();
      for (; at < listing.size() && listing[at] != '@'; at++)
         listing[at] = (char)std::tolower((unsigned char)listing[at]);
   }
   return listing;
}
}

namespace
{
TEST(ScriptScanner, TokensAndLiteralValues)
{
   struct Case
   {
      const char* text;
      const char* tokens;
   };
   const Case cases[] = {
      {"foo(3);", "IDENT:foo@1 '('@1 INT:3@1 ')'@1 ';'@1 END@1"},
      {"%a $b::c $d:e", "VAR:%a@1 VAR:$b::c@1 VAR:$d:e@1 END@1"},
      {"$a:: x", "VAR:$a@1 ::@1 IDENT:x@1 END@1"},
      {"%1a %1 $1", "ILLEGAL@1 '%'@1 INT:1@1 ILLEGAL@1 INT:1@1 END@1"},
      {"a%b", "IDENT:a@1 VAR:%b@1 END@1"},
      {"== != >= <= && || :: -- ++ $= !$= << >>", "==@1 !=@1 >=@1 <=@1 &&@1 ||@1 ::@1 --@1 ++@1 $=@1 !$=@1 <<@1 >>@1 END@1"},
      {"+= -= *= /= %= &= ^= |= <<= >>= -> -->", "+=@1 -=@1 *=@1 /=@1 %=@1 &=@1 ^=@1 |=@1 <<=@1 >>=@1 ->@1 -->@1 END@1"},
      {"NL TAB SPC @ NLx", "'@':10@1 '@':9@1 '@':32@1 '@'@1 IDENT:NLx@1 END@1"},
      {"true false TRUE", "INT:1@1 INT:0@1 IDENT:TRUE@1 END@1"},
      {"switch$ switch switchx", "switch$@1 switch@1 IDENT:switchx@1 END@1"},
      {"0x1F 0xg 4294967296 0x123456789", "INT:31@1 INT:0@1 IDENT:xg@1 INT:4294967295@1 INT:4294967295@1 END@1"},
      {"1.5 1. 1e3 1e 2.5E-1 .5", "FLOAT:1.5@1 INT:1@1 '.'@1 FLOAT:1000@1 INT:1@1 IDENT:e@1 FLOAT:0.25@1 '.'@1 INT:5@1 END@1"},
      {"\"a\\tb\" 'c'", "STR:a<09>b@1 TAGSTR:c@1 END@1"},
      {"# ` \\ \x7f \xc3", "ILLEGAL@1 ILLEGAL@1 ILLEGAL@1 ILLEGAL@1 ILLEGAL@1 END@1"},
      {"\"\\xZZ\"", "BADESCAPE@1 END@1"},
      {"\"open", "ILLEGAL@1 IDENT:open@1 END@1"},
      {"//// not doc\nx", "IDENT:x@2 END@2"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(foldIdents(tokens(c.text)), foldIdents(c.tokens)) << c.text;
   }
}

TEST(ScriptScanner, FloatLiteralsHaveSinglePrecision)
{
   // 0.1 as the nearest 32-bit float, widened.
   EXPECT_EQ(tokens("0.1"), "FLOAT:0.1@1 END@1");
   parse("%x = 0.1;");
   auto* a = dynamic_cast<AssignExprNode*>(gStatementList);
   ASSERT_NE(a, nullptr);
   auto* f = dynamic_cast<FloatNode*>(a->mExpr);
   ASSERT_NE(f, nullptr);
   EXPECT_EQ(f->mValue, (F64)0.1f);
   EXPECT_NE(f->mValue, 0.1);
}

TEST(ScriptScanner, CountsLines)
{
   EXPECT_EQ(foldIdents(tokens("la\nlb /* x\ny */ lc\r\nld // e\nlf")),
             "IDENT:la@1 IDENT:lb@2 IDENT:lc@3 IDENT:ld@4 IDENT:lf@5 END@5");
   EXPECT_EQ(foldIdents(tokens("\"s\\\r\n")), "ILLEGAL@1 IDENT:s@1 ILLEGAL@1 END@2");
   ConsoleCapture capture;
   EXPECT_EQ(foldIdents(tokens("a /* open\n\n")), "IDENT:a@1 END@3");
   EXPECT_TRUE(capture.contains("unexpected end of file found in comment"));
}

TEST(ScriptScanner, DocumentationBlocks)
{
   // Consecutive "///" lines (with the blank lines after them) make one
   // block; "////" is a comment; the line count moves past the block.
   EXPECT_EQ(tokens("/// one\n/// two\n\n/// three\nx"), "DOC: one<0A> two<0A><0A> three<0A>@5 IDENT:x@5 END@5");
   EXPECT_EQ(tokens("/// a\r\n////b\nx"), "DOC: a<0A>@2 IDENT:x@3 END@3");
   EXPECT_EQ(tokens("f(); /// tail\n"), "IDENT:f@1 '('@1 ')'@1 ';'@1 DOC: tail<0A>@2 END@2");
   EXPECT_EQ(tokens("/// no line break"), "END@1");
}
}

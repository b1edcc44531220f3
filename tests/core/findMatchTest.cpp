#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/findMatch.h"

namespace
{
// The matcher as a plain recursion, straight from its rules, to check the
// engine's single-backtrack version against.
char fold(char c, bool cs)
{
   return (!cs && c >= 'a' && c <= 'z') ? (char)(c - 32) : c;
}

bool referenceMatch(const char* p, const char* t, bool cs)
{
   if (*p == 0)
      return *t == 0;
   if (*t == 0)
      return false;
   if (*p == '*')
   {
      for (const char* occ = std::strchr(t, p[1]); occ; occ = *occ ? std::strchr(occ + 1, p[1]) : nullptr)
         if (referenceMatch(p + 1, occ, cs))
            return true;
      return false;
   }
   if (*p == '?' || fold(*p, cs) == fold(*t, cs))
      return referenceMatch(p + 1, t + 1, cs);
   return false;
}
}

TEST(FindMatch, IsMatchRules)
{
   struct Case
   {
      const char* pattern;
      const char* text;
      bool caseSensitive;
      bool expected;
   };
   const Case cases[] = {
      {"*", "x", false, true},
      {"*", "", false, false},            // a star never matches at the end
      {"a*", "a", false, false},
      {"a*", "abc", false, true},
      {"a*c", "abc", false, true},
      {"a*c", "ac", false, true},
      {"a*c", "abd", false, false},
      {"*B", "AB", false, true},
      {"*B", "ab", false, false},         // the character after a star is exact
      {"?B", "ab", false, true},
      {"?B", "ab", true, false},
      {"abc", "ABC", false, true},
      {"abc", "ABC", true, false},
      {"\xe9", "\xc9", false, false},      // only a..z fold
      {"?", "", false, false},
      {"??", "a", false, false},
      {"", "", false, true},
      {"", "a", false, false},
      {"*.png", "data/a.png", false, true},
      {"*.png", "data/a.png.bak", false, false},
      {"*a*b", "xxaxxaxb", false, true},  // a later occurrence after the first fails
      {"**", "a*b", false, true},         // a star after a star is searched literally
      {"**", "ab", false, false},
      {"*?", "ab", false, false},         // "?" after a star is a literal question mark
      {"*?", "a?", false, true},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(FindMatch::isMatch(c.pattern, c.text, c.caseSensitive), c.expected)
         << "pattern \"" << c.pattern << "\" text \"" << c.text << "\" cs " << c.caseSensitive;
      EXPECT_EQ(referenceMatch(c.pattern, c.text, c.caseSensitive), c.expected) << "reference disagrees with table";
   }
   EXPECT_FALSE(FindMatch::isMatch(nullptr, "a"));
   EXPECT_FALSE(FindMatch::isMatch("a", nullptr));
}

// Every pattern of up to five symbols over a small alphabet against every
// text of up to five letters: the engine's matcher gives the recursion's
// answer.
TEST(FindMatch, AgreesWithRecursiveDefinitionExhaustively)
{
   const char patternSymbols[] = {'a', 'B', '*', '?'};
   const char textSymbols[] = {'a', 'A', 'b', 'B', '?', '*'};
   std::string pattern, text;
   U32 checked = 0;
   for (U32 plen = 0; plen <= 5; plen++)
   {
      U32 pcount = 1;
      for (U32 i = 0; i < plen; i++)
         pcount *= 4;
      for (U32 pi = 0; pi < pcount; pi++)
      {
         pattern.clear();
         for (U32 i = 0, v = pi; i < plen; i++, v /= 4)
            pattern += patternSymbols[v % 4];
         for (U32 tlen = 0; tlen <= 4; tlen++)
         {
            U32 tcount = 1;
            for (U32 i = 0; i < tlen; i++)
               tcount *= 6;
            for (U32 ti = 0; ti < tcount; ti++)
            {
               text.clear();
               for (U32 i = 0, v = ti; i < tlen; i++, v /= 6)
                  text += textSymbols[v % 6];
               for (bool cs : {false, true})
               {
                  ASSERT_EQ(FindMatch::isMatch(pattern.c_str(), text.c_str(), cs),
                            referenceMatch(pattern.c_str(), text.c_str(), cs))
                     << "pattern \"" << pattern << "\" text \"" << text << "\" cs " << cs;
                  checked++;
               }
            }
         }
      }
   }
   EXPECT_GT(checked, 1000000u);
}

// A pattern that makes the plain recursion try every way of placing its
// stars still finishes: one backtrack point is kept, not one per star.
TEST(FindMatch, ManyStarsOnFailingTextFinish)
{
   std::string pattern;
   for (int i = 0; i < 20; i++)
      pattern += "*a";
   pattern += "*b";
   std::string text(200, 'a');
   EXPECT_FALSE(FindMatch::isMatch(pattern.c_str(), text.c_str()));
   text += "b";
   EXPECT_TRUE(FindMatch::isMatch(pattern.c_str(), text.c_str()));
}

TEST(FindMatch, MultipleExpressions)
{
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "a.jpg"));
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "a.png"));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "a.gif"));
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("\t\t*.gif\t", "a.gif")) << "empty pieces are skipped";
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("\t", ""));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("", ""));
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.PNG", "a.png"));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("*.PNG\t*.JPG", "a.jpg", true));
}

TEST(FindMatch, CollectsMatchesUpToItsMaximum)
{
   FindMatch matcher("*.cs", 2);
   EXPECT_STREQ(matcher.getExpression(), "*.CS");
   const char* first = "main.cs";
   const char* second = "gui/Profiles.CS";
   const char* third = "tools.cs";
   EXPECT_FALSE(matcher.findMatch("image.png"));
   EXPECT_TRUE(matcher.findMatch(first));
   EXPECT_TRUE(matcher.findMatch(second));
   EXPECT_TRUE(matcher.isFull());
   EXPECT_FALSE(matcher.findMatch(third)) << "the third match is refused";
   ASSERT_EQ(matcher.numMatches(), 2u);
   EXPECT_EQ(matcher.getMatch(0), first) << "the caller's pointers are kept, not copies";
   EXPECT_EQ(matcher.getMatch(1), second);

   matcher.clearMatches();
   matcher.setExpression("gui/*");
   EXPECT_TRUE(matcher.findMatch(second));
   EXPECT_FALSE(matcher.findMatch(first));
}

// Both sides are upper-cased, so unlike isMatch the character after a star
// is found in either case.
TEST(FindMatch, FindMatchFoldsTheCharacterAfterAStar)
{
   FindMatch matcher("*b", 4);
   EXPECT_TRUE(matcher.findMatch("ab"));
   EXPECT_TRUE(matcher.findMatch("AB"));
   EXPECT_FALSE(FindMatch::isMatch("*b", "AB"));
}

TEST(FindMatch, OverlongTextFailsWithoutOverflow)
{
   FindMatch matcher("*x", 4);
   std::string fits(FindMatch::MaxTextLength - 1, 'a');
   fits += 'x';
   std::string tooLong(4096, 'a');
   tooLong += 'x';
   EXPECT_TRUE(matcher.findMatch(fits.c_str()));
   EXPECT_FALSE(matcher.findMatch(tooLong.c_str()));
   EXPECT_EQ(matcher.numMatches(), 1u);
   EXPECT_TRUE(FindMatch::isMatch("*x", tooLong.c_str())) << "the static test has no length limit";
}

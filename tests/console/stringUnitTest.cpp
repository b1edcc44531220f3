/*
 * Runs tables of text, index and expected result through StringUnit's functions, where units are
 * numbered from zero and split at single characters from a given set. The table loops add the
 * input to their messages, so a failing row can be told apart. The later tests cover what short
 * rows cannot: long lists, results used as the next input, and generated texts compared with a
 * simple splitter. Results share a buffer, so one is checked or passed on before a later call
 * overwrites it.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/stringUnit.h"

namespace
{
// Splits at spaces, tabs and newlines alike: "a\tb\nc" counts as three units with this set.
const char* const W = StringUnit::WordDelimiters;

struct CountCase
{
   const char* text;
   const char* set;
   U32 count;
};

struct UnitCase
{
   const char* text;
   S32 index;
   const char* result;
};

struct RangeCase
{
   const char* text;
   S32 start;
   S32 end;
   const char* result;
};

struct SetCase
{
   const char* text;
   U32 index;
   const char* replace;
   const char* result;
};
}

TEST(StringUnit, UnitCountsFollowTheDelimiters)
{
   // Every delimiter closes a unit, even an empty one, and text after the last delimiter adds one
   // more. So "a  b" has 3 units, "a b " has 2, a single space 1 and the empty text 0.
   const CountCase cases[] = {
      {"a b", W, 2},
      {"a b ", W, 2},
      {"a  b", W, 3},
      {" a", W, 2},
      {"", W, 0},
      {" ", W, 1},
      {"a\tb\nc", W, 3},
      {"a b", StringUnit::FieldDelimiters, 1},
      {"a b\tc", StringUnit::FieldDelimiters, 2},
      {"one two\nthree", StringUnit::RecordDelimiters, 2},
   };
   for (const CountCase& c : cases)
      EXPECT_EQ(c.count, StringUnit::getUnitCount(c.text, c.set)) << "'" << c.text << "'";
}

TEST(StringUnit, GetUnitSkipsWholeUnits)
{
   // An empty unit and an index past the end both give an empty text, so the result alone cannot
   // tell them apart.
   const UnitCase cases[] = {
      {"a  b", 1, ""},
      {"a  b", 2, "b"},
      {"a b", 2, ""},
      {"a b", 0, "a"},
      {"alpha\tbeta\ngamma", 2, "gamma"},
      {"", 0, ""},
      {"\xc3\xa9t\xc3\xa9 caf\xc3\xa9", 1, "caf\xc3\xa9"},
   };
   for (const UnitCase& c : cases)
      EXPECT_STREQ(c.result, StringUnit::getUnit(c.text, (U32)c.index, W)) << "'" << c.text << "' " << c.index;
   EXPECT_STREQ("a b", StringUnit::getUnit("a b\tc", 0, StringUnit::FieldDelimiters));
}

TEST(StringUnit, GetUnitsKeepsAFinalDelimiterOnlyAtTheEnd)
{
   // The delimiter after the last wanted unit is kept only when the text ends right there: "a "
   // from 0 to 0 keeps its space, "a b " does not. Both ends are inclusive. A negative start, a
   // start past the end or a reversed range gives an empty text, and too large an end stops at the
   // last unit.
   const RangeCase cases[] = {
      {"a b c", 1, 1000000, "b c"},
      {"a b ", 0, 0, "a"},
      {"a ", 0, 0, "a "},
      {"a b c", 2, 1, ""},
      {"a b c", 0, 1, "a b"},
      {"a b c", 3, 5, ""},
      {"a b c", -1, 2, ""},
      {"a  b", 1, 2, " b"},
   };
   for (const RangeCase& c : cases)
      EXPECT_STREQ(c.result, StringUnit::getUnits(c.text, c.start, c.end, W))
         << "'" << c.text << "' " << c.start << ".." << c.end;
}

TEST(StringUnit, RemoveUnitTakesOneDelimiterWithIt)
{
   // The delimiter after the unit goes with it. The last unit has none, so the one before it goes
   // instead: "a b c" without unit 2 is "a b".
   const UnitCase cases[] = {
      {"a b c", 1, "a c"},
      {"a b c", 2, "a b"},
      {"a b c", 3, "a b c"},
      {"a", 0, ""},
      {"a b c", 0, "b c"},
      {"a  b", 1, "a b"},
   };
   for (const UnitCase& c : cases)
      EXPECT_STREQ(c.result, StringUnit::removeUnit(c.text, (U32)c.index, W)) << "'" << c.text << "' " << c.index;

   // A unit that does not exist leaves the very text it was given.
   const char* text = "a b c";
   // Compares the pointers, not the characters.
   EXPECT_EQ(text, StringUnit::removeUnit(text, 7, W));
}

TEST(StringUnit, SetUnitPadsMissingUnits)
{
   // With one unit in the text, index 2 needs two delimiters, giving "a  x". "a " needs none,
   // because its unit 1 already exists as the empty end.
   const SetCase cases[] = {
      {"a b c", 1, "x", "a x c"},
      {"a", 1, "x", "a x"},
      {"a", 2, "x", "a  x"},
      {"", 0, "x", "x"},
      {"a b c", 2, "", "a b "},
      {"a ", 1, "x", "a x"},
   };
   for (const SetCase& c : cases)
      EXPECT_STREQ(c.result, StringUnit::setUnit(c.text, c.index, c.replace, W)) << "'" << c.text << "' " << c.index;
   // Fields pad with a tab, records with a newline.
   EXPECT_STREQ("a\t\tx", StringUnit::setUnit("a", 2, "x", StringUnit::FieldDelimiters));
   EXPECT_STREQ("a\nx", StringUnit::setUnit("a", 1, "x", StringUnit::RecordDelimiters));
}

TEST(StringUnit, ResultsHaveNoLengthLimit)
{
   // A list of 2,000 object ids is far beyond the old 1,023-character
   // buffer; every operation must hand back the whole text.
   std::string list;
   for (int i = 0; i < 2000; i++)
      list += (i ? " " : "") + std::to_string(100000 + i);
   ASSERT_GT(list.size(), 4000u);

   // The ids have six digits, so dropping 7 characters removes the first id and its space.
   EXPECT_EQ(list.substr(7), StringUnit::getUnits(list.c_str(), 1, 1000000, W));
   EXPECT_EQ("999999 " + list.substr(7), StringUnit::setUnit(list.c_str(), 0, "999999", W));
   EXPECT_EQ(list.substr(7), StringUnit::removeUnit(list.c_str(), 0, W));

   std::string longWord(5000, 'w');
   EXPECT_EQ(longWord, StringUnit::getUnit(("a " + longWord + " b").c_str(), 1, W));
   EXPECT_EQ("a " + longWord, StringUnit::setUnit("a b", 1, longWord.c_str(), W));
}

TEST(StringUnit, AResultMayBeFedBackIn)
{
   // The input lies in the shared result buffer, which the next result
   // overwrites (and may grow): the result must still be built from the
   // input as it was.
   const char* first = StringUnit::setUnit("a b c", 1, "middle", W);
   ASSERT_STREQ("a middle c", first);
   EXPECT_STREQ("a middle c d", StringUnit::setUnit(first, 3, "d", W));

   std::string big(3000, 'z');
   const char* grown = StringUnit::setUnit("x y", 1, big.c_str(), W);
   const char* again = StringUnit::setUnit(grown, 0, big.c_str(), W);
   EXPECT_EQ(big + " " + big, again);

   const char* units = StringUnit::getUnits("p q r s", 1, 3, W);
   EXPECT_STREQ("r", StringUnit::getUnit(units, 1, W));
   const char* removed = StringUnit::removeUnit("p q r s", 0, W);
   EXPECT_STREQ("q s", StringUnit::removeUnit(removed, 1, W));
}

TEST(StringUnit, LongSkipsFindTheSameUnitsAsAPlainWalk)
{
   // Texts of every length up to 200 bytes, with runs of mixed delimiters
   // and multi-byte characters, checked unit by unit against a walk that
   // looks at one byte at a time.
   const char pieces[] = {'a', 'b', ' ', '\t', '\n', '\xc3', '\xa9', '7', ' ', 'x'};
   // A fixed start value gives the same texts on each run, so a failure can be repeated.
   U32 state = 99;
   for (U32 len = 0; len < 200; len++)
   {
      std::string text;
      for (U32 i = 0; i < len; i++)
      {
         state = state * 1664525u + 1013904223u;
         // Takes the higher bits, since the low bits of such a generator repeat quickly.
         text += pieces[(state >> 16) % sizeof(pieces)];
      }
      const char* sets[] = {StringUnit::WordDelimiters, StringUnit::FieldDelimiters, StringUnit::RecordDelimiters};
      for (const char* set : sets)
      {
         std::vector<std::string> units;
         std::string current;
         for (char c : text)
         {
            if (std::string(set).find(c) != std::string::npos)
            {
               units.push_back(current);
               current.clear();
            }
            else
               current += c;
         }
         units.push_back(current);   // the text's last unit (maybe empty)
         // Three indexes past the last unit are asked for too, and must give empty texts.
         for (U32 i = 0; i < units.size() + 3; i++)
         {
            std::string expected = i < units.size() ? units[i] : "";
            ASSERT_EQ(expected, StringUnit::getUnit(text.c_str(), i, set)) << "length " << len << " index " << i;
         }
      }
   }
}

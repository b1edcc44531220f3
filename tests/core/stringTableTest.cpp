#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/stringTable.h"
#include "platform/platform.h"

namespace
{
// Runs each test against a table of its own, so growth starts from 29 buckets;
// the global table of the runner is put back afterwards.
class FreshStringTable : public ::testing::Test
{
   _StringTable* mSaved = nullptr;

protected:
   void SetUp() override
   {
      mSaved = StringTable;
      StringTable = nullptr;
      _StringTable::create();
   }
   void TearDown() override
   {
      _StringTable::destroy();
      StringTable = mSaved;
   }
};

std::string shoutedText(const std::string& text)
{
   std::string shouted = text;
   for (char& c : shouted)
      c = dToupper(c);
   return shouted;
}

// Each text is still its entry: inserted again, or looked up in capitals.
::testing::AssertionResult eachTextFindsItsEntry(const std::vector<std::string>& texts,
                                                  const std::vector<StringTableEntry>& entries)
{
   for (size_t i = 0; i < texts.size(); i++)
   {
      if (std::string(entries[i]) != texts[i])
         return ::testing::AssertionFailure() << "entry " << i << " reads " << entries[i];
      if (StringTable->insert(texts[i].c_str()) != entries[i])
         return ::testing::AssertionFailure() << "inserting " << texts[i] << " again gave another entry";
      if (StringTable->lookup(shoutedText(texts[i]).c_str()) != entries[i])
         return ::testing::AssertionFailure() << texts[i] << " is not found in capitals";
   }
   return ::testing::AssertionSuccess();
}

TEST(StringTableHash, FoldsCaseAndUsesUnsignedBytes)
{
   struct Case
   {
      const char* text;
      U32 expected;
   } cases[] = {
      {"", 0},
      {"a", 193},     // 97 * 97 mod 256
      {"A", 193},
      {"ab", 262},    // 132 ^ (193 << 1)
      {"AB", 262},
      {"\xe9", 17},   // 233 * 233 mod 256: a high byte is not negative
      {"\xff", 1},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, _StringTable::hashString(c.text)) << '"' << c.text << '"';
   EXPECT_EQ(_StringTable::hashString("ab"), _StringTable::hashStringn("abc", 2));
   EXPECT_EQ(_StringTable::hashString("a"), _StringTable::hashStringn("a\0c", 3));
   EXPECT_EQ(_StringTable::hashString("abc"), _StringTable::hashStringn("abc", 100));
}

TEST_F(FreshStringTable, CaseRulesKeepTheEarliestSpelling)
{
   StringTableEntry foo = StringTable->insert("foo");
   EXPECT_STREQ("foo", foo);
   EXPECT_EQ(foo, StringTable->insert("Foo"));
   EXPECT_EQ(foo, StringTable->insert("FOO", false));

   StringTableEntry sensitive = StringTable->insert("Foo", true);
   EXPECT_NE(foo, sensitive);
   EXPECT_STREQ("Foo", sensitive);
   EXPECT_EQ(sensitive, StringTable->insert("Foo", true));
   EXPECT_EQ(foo, StringTable->insert("foo", true));
   EXPECT_EQ(2u, StringTable->getItemCount());

   EXPECT_EQ(foo, StringTable->lookup("FOO"));
   EXPECT_EQ(sensitive, StringTable->lookup("Foo", true));
   EXPECT_EQ(nullptr, StringTable->lookup("FOO", true));
   EXPECT_EQ(nullptr, StringTable->lookup("bar"));
}

TEST_F(FreshStringTable, GrowthKeepsPointersAndChainOrder)
{
   // Two spellings of one name share a chain; the earlier one must stay first
   // through every resize.
   StringTableEntry lower = StringTable->insert("mixedName");
   StringTableEntry upper = StringTable->insert("MIXEDNAME", true);
   ASSERT_NE(lower, upper);

   std::vector<std::string> texts;
   std::vector<StringTableEntry> entries;
   for (S32 i = 0; texts.size() < 300; i++)
   {
      texts.push_back("name" + std::to_string(i));
      entries.push_back(StringTable->insert(texts.back().c_str()));
      U32 items = StringTable->getItemCount();
      if (items <= 58)
         EXPECT_EQ(29u, StringTable->getBucketCount()) << items;
      else if (items <= 230)
         EXPECT_EQ(115u, StringTable->getBucketCount()) << items;
      else
         EXPECT_EQ(459u, StringTable->getBucketCount()) << items;
   }

   EXPECT_TRUE(eachTextFindsItsEntry(texts, entries));
   EXPECT_EQ(lower, StringTable->lookup("MixedName"));
   EXPECT_EQ(lower, StringTable->insert("MIXEDname"));
   EXPECT_EQ(upper, StringTable->lookup("MIXEDNAME", true));
}

TEST_F(FreshStringTable, LookupnMatchesOnlyTheExactLength)
{
   StringTable->insert("abcd");
   EXPECT_EQ(nullptr, StringTable->lookupn("abcdef", 3));
   StringTableEntry abc = StringTable->insert("abc");
   EXPECT_EQ(abc, StringTable->lookupn("abcdef", 3));
   EXPECT_EQ(abc, StringTable->lookupn("ABCDEF", 3));
   EXPECT_EQ(nullptr, StringTable->lookupn("ABCDEF", 3, true));
   EXPECT_EQ(StringTable->lookup("abcd"), StringTable->lookupn("abcdef", 4));
   // A terminator inside the length ends the text, as insertn would copy it.
   StringTableEntry ab = StringTable->insert("ab");
   EXPECT_EQ(ab, StringTable->lookupn("ab", 10));
   EXPECT_EQ(nullptr, StringTable->lookupn("abcdef", -1));
}

TEST_F(FreshStringTable, InsertnCopiesLongPrefixesWhole)
{
   std::string text(1000, 'x');
   for (size_t i = 0; i < text.size(); i++)
      text[i] = (char)('a' + i % 26);

   StringTableEntry shortOne = StringTable->insertn(text.c_str(), 3);
   EXPECT_STREQ("abc", shortOne);

   StringTableEntry edge = StringTable->insertn(text.c_str(), 255);
   EXPECT_EQ(text.substr(0, 255), edge);

   StringTableEntry longOne = StringTable->insertn(text.c_str(), 600);
   EXPECT_EQ(600u, dStrlen(longOne));
   EXPECT_EQ(text.substr(0, 600), longOne);
   EXPECT_EQ(longOne, StringTable->insert(text.substr(0, 600).c_str()));
   EXPECT_EQ(longOne, StringTable->lookupn(text.c_str(), 600));
}

TEST_F(FreshStringTable, TextLongerThanAnArenaBlock)
{
   std::string huge(40000, 'q');
   huge += "end";
   StringTableEntry a = StringTable->insert(huge.c_str());
   StringTableEntry small = StringTable->insert("afterHuge");
   EXPECT_EQ(huge, a);
   EXPECT_STREQ("afterHuge", small);
   EXPECT_EQ(a, StringTable->lookup(huge.c_str()));
}

TEST_F(FreshStringTable, TextsSharingTheirHashStayApart)
{
   // Names that differ only in digits often hash alike; their chains keep
   // growing with the table. Every one must still be found, once, by either
   // case, and none that was never added.
   std::vector<std::string> texts;
   std::vector<StringTableEntry> entries;
   for (S32 i = 0; i < 20000; i++)
   {
      texts.push_back("IE_" + std::to_string(i) + "_Field");
      entries.push_back(StringTable->insert(texts.back().c_str()));
   }
   std::map<U32, S32> sharing;
   S32 most = 0;
   for (const std::string& text : texts)
      most = std::max(most, ++sharing[_StringTable::hashString(text.c_str())]);
   ASSERT_GE(most, 8) << "the texts no longer share hashes; the test needs another family";
   EXPECT_EQ(20000u, StringTable->getItemCount());

   ASSERT_TRUE(eachTextFindsItsEntry(texts, entries));
   for (size_t i = 0; i < texts.size(); i++)
   {
      ASSERT_EQ(nullptr, StringTable->lookup(shoutedText(texts[i]).c_str(), true));
      ASSERT_EQ(entries[i], StringTable->lookupn((texts[i] + "tail").c_str(), (S32)texts[i].size()));
   }
   for (S32 i = 20000; i < 40000; i++)
      ASSERT_EQ(nullptr, StringTable->lookup(("IE_" + std::to_string(i) + "_Field").c_str())) << i;
   EXPECT_EQ(20000u, StringTable->getItemCount());

   // A spelling added with case later joins the end of its long chain, behind
   // the first spelling, through further growth.
   StringTableEntry shouted = StringTable->insert("IE_10684_FIELD", true);
   ASSERT_NE(entries[10684], shouted);
   for (S32 i = 40000; i < 120000; i++)
      StringTable->insert(("IE_" + std::to_string(i) + "_Field").c_str());
   EXPECT_EQ(entries[10684], StringTable->insert("ie_10684_field"));
   EXPECT_EQ(shouted, StringTable->lookup("IE_10684_FIELD", true));
   EXPECT_EQ(entries[10684], StringTable->lookup("IE_10684_Field", true));
}

TEST_F(FreshStringTable, ArrayCellNamesKeepChainsShort)
{
   // The cells of a script array ("$grid0" to "$grid199999") give hashString
   // only a few thousand values between them. The table must still spread
   // them, so that reading a cell walks a short chain however large the
   // array grows, and keep a later case-sensitive spelling behind the first.
   const S32 count = 200000;
   std::vector<std::string> texts;
   std::vector<StringTableEntry> entries;
   std::map<U32, S32> values;
   for (S32 i = 0; i < count; i++)
   {
      texts.push_back("$grid" + std::to_string(i));
      entries.push_back(StringTable->insert(texts.back().c_str()));
      values[_StringTable::hashString(texts.back().c_str())]++;
   }
   ASSERT_LT(values.size(), (size_t)count / 10) << "the names no longer share hashes; the test needs another family";
   StringTableEntry shouted = StringTable->insert("$GRID777", true);
   ASSERT_NE(entries[777], shouted);

   EXPECT_LE(StringTable->getLongestChain(), 16u);
   for (S32 i = 0; i < count; i += 97)
   {
      ASSERT_EQ(entries[i], StringTable->insert(texts[i].c_str()));
      ASSERT_EQ(entries[i], StringTable->lookup(shoutedText(texts[i]).c_str()));
   }
   EXPECT_EQ(entries[777], StringTable->lookup("$Grid777"));
   EXPECT_EQ(shouted, StringTable->lookup("$GRID777", true));
   EXPECT_EQ(entries[777], StringTable->lookupn("$GRID7770", 8));
   EXPECT_EQ(shouted, StringTable->lookupn("$GRID7770", 8, true));
}

TEST(StringTable, EmptyEntryIsInterned)
{
   StringTableEntry empty = getEmptyStringTableEntry();
   EXPECT_STREQ("", empty);
   EXPECT_EQ(empty, StringTable->insert(""));
}
}

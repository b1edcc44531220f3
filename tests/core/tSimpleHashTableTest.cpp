/*
 * Tests two hash containers that hold pointers, one keyed by integers and the other by text or raw
 * bytes. Values are compared by address, which tells apart entries stored under equal keys. Most
 * values are stack objects still held when their table goes out of scope, so the tests rely on the
 * table's destructor leaving them alone; clearTables, in contrast, deletes, and is given heap
 * objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "core/hash.h"
#include "core/tSimpleHashTable.h"
#include "core/tSparseArray.h"

namespace
{
// The live count is static and shared, so a test resets it before reading it.
struct Counted
{
   static int smLive;
   int mValue;
   explicit Counted(int value) : mValue(value) { smLive++; }
   ~Counted() { smLive--; }
};
int Counted::smLive = 0;

U32 textHash(const std::string& text)
{
   return hash(reinterpret_cast<const U8*>(text.data()), (U32)text.size(), 0);
}
}

TEST(SparseArray, KeysChainDuplicatesAndClearing)
{
   Counted a(1), b(2), c(3);
   SparseArray<Counted> table(8);
   EXPECT_EQ(table.getModulus(), 8u);
   table.insert(&a, 5);
   table.insert(&b, 13);   // same bucket as 5
   table.insert(&c, 5);    // the same key again: found first
   EXPECT_EQ(table.retreive(5), &c);
   EXPECT_EQ(table.retreive(13), &b);
   // 21 mod 8 is 5 as well, so the lookup must compare whole keys and not accept whatever the
   // bucket holds.
   EXPECT_EQ(table.retreive(21), nullptr);
   // Removing the newest entry for the key uncovers the older one.
   EXPECT_EQ(table.remove(5), &c);
   EXPECT_EQ(table.retreive(5), &a);
   EXPECT_EQ(table.remove(99), nullptr);

   Counted::smLive = 0;
   SparseArray<Counted> owning(4);
   owning.insert(new Counted(7), 1);
   owning.insert(new Counted(8), 2);
   EXPECT_EQ(Counted::smLive, 2);
   owning.clearTables();
   EXPECT_EQ(Counted::smLive, 0) << "clearTables destroys the values";
   EXPECT_EQ(owning.getModulus(), 0u);
   // With a modulus of 0 the key can't be reduced to a bucket, so the lookup has to return before
   // dividing.
   EXPECT_EQ(owning.retreive(1), nullptr);
   Counted d(9);
   owning.insert(&d, 1);
   EXPECT_EQ(owning.retreive(1), &d) << "usable again after clearing";
   Counted::smLive = 0;
}

// Two different names with one hash stay two keys.
TEST(SimpleHashTable, TextsWithEqualHashesStayApart)
{
   // Maps each hash to the first name that gave it. When emplace refuses a name, its result points
   // at the earlier one, and the pair ends the loop.
   std::unordered_map<U32, std::string> seen;
   std::string first, second;
   for (U32 i = 0; second.empty(); i++)
   {
      const std::string name = "member" + std::to_string(i) + ".dat";
      auto found = seen.emplace(textHash(name), name);
      if (!found.second)
      {
         first = found.first->second;
         second = name;
      }
   }
   ASSERT_EQ(textHash(first), textHash(second));

   Counted one(1), two(2);
   SimpleHashTable<Counted> table(64, true);
   table.insert(&one, first.c_str());
   table.insert(&two, second.c_str());
   EXPECT_EQ(table.retreive(first.c_str()), &one);
   EXPECT_EQ(table.retreive(second.c_str()), &two);
   EXPECT_EQ(table.remove(first.c_str()), &one);
   EXPECT_EQ(table.retreive(first.c_str()), nullptr);
   EXPECT_EQ(table.retreive(second.c_str()), &two);
}

TEST(SimpleHashTable, CaseRulesDuplicatesAndRemoval)
{
   Counted a(1), b(2), c(3);
   SimpleHashTable<Counted> folded(16, false);
   folded.insert(&a, "Chat");
   EXPECT_EQ(folded.retreive("chat"), &a);
   EXPECT_EQ(folded.retreive("CHAT"), &a);
   // Only A-Z fold: the two bytes of É and é differ.
   folded.insert(&b, "\xC3\x89t\xC3\xA9");
   EXPECT_EQ(folded.retreive("\xC3\x89t\xC3\xA9"), &b);
   EXPECT_EQ(folded.retreive("\xC3\xA9t\xC3\xA9"), nullptr);
   // A text longer than the folding buffer.
   const std::string longName(3000, 'Q');
   folded.insert(&c, longName.c_str());
   EXPECT_EQ(folded.retreive(std::string(3000, 'q').c_str()), &c);

   SimpleHashTable<Counted> exact(16, true);
   exact.insert(&a, "Name");
   EXPECT_EQ(exact.retreive("name"), nullptr);
   exact.insert(&b, "Name");
   EXPECT_EQ(exact.retreive("Name"), &b) << "the newer of two equal keys";
   // The entry for a is hidden behind the newer b, so the removal must match the pointer as well
   // as the key.
   EXPECT_TRUE(exact.removeValue(&a, "Name")) << "removes exactly that value";
   EXPECT_EQ(exact.retreive("Name"), &b);
   EXPECT_FALSE(exact.removeValue(&a, "Name"));
   // The key is still present, but its remaining value fails the predicate, which gives null.
   EXPECT_EQ(exact.retreiveIf("Name", [](const Counted* v) { return v->mValue == 1; }), nullptr);
   EXPECT_EQ(exact.retreiveIf("Name", [](const Counted* v) { return v->mValue == 2; }), &b);
   const U8 bytes[] = {'a', 0, 'b'};   // byte-and-length keys may hold zeros
   exact.insert(&c, bytes, 3);
   EXPECT_EQ(exact.retreive(bytes, 3), &c);
   // As text the key is the single byte before a zero, which differs from the three-byte key
   // above.
   EXPECT_EQ(exact.retreive("a"), nullptr);
}

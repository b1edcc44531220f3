/*
 * Exercises the id, name and dynamic field dictionaries directly, without registering objects with
 * the simulation. The objects are owned by the tests while the id and name dictionaries hold plain
 * pointers, so the tests take objects out again before these are destroyed. Names are looked up by
 * interned pointer, which is why literal names go through the string table first. The field tests
 * also repeat the dictionary's bucket calculation, to pick names that share a chain or fall before
 * or after one another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/simBase.h"
#include "console/simFieldDictionary.h"

namespace
{
// Unregistered objects named or numbered for direct dictionary tests.
std::unique_ptr<SimObject> makeObject(U32 id, const char* name = "")
{
   // The id and name are set straight on the object. The caller owns it, and with the default
   // empty name it counts as unnamed.
   std::unique_ptr<SimObject> obj(new SimObject);
   obj->setId(id);
   obj->assignName(name);
   return obj;
}

StringTableEntry st(const char* text)
{
   // Spellings that differ only in case give the same pointer, so st("TWINNAME") finds what was
   // stored as "twinName".
   return StringTable->insert(text);
}
}

TEST(SimIdDictionary, IdsSharingLowBitsAreBothFound)
{
   SimIdDictionary dict;
   auto a = makeObject(5);
   auto b = makeObject(4101);   // the same low twelve bits
   dict.insert(a.get());
   dict.insert(b.get());
   EXPECT_EQ(dict.find(5), a.get());
   EXPECT_EQ(dict.find(4101), b.get());
   // 8197 is 2 * 4096 + 5, so it has the same low bits as both stored ids but was never inserted.
   // A match on the low bits alone would return a wrong object.
   EXPECT_EQ(dict.find(8197), nullptr);

   dict.remove(a.get());
   EXPECT_EQ(dict.find(5), nullptr);
   // Taking out one of two colliding ids must not cut off the search for the other.
   EXPECT_EQ(dict.find(4101), b.get());
   EXPECT_FALSE(dict.contains(a.get()));
   EXPECT_TRUE(dict.contains(b.get()));
   dict.remove(a.get());   // absent: nothing happens
   dict.remove(b.get());
   EXPECT_EQ(dict.find(4101), nullptr);
}

TEST(SimIdDictionary, EqualIdsFindTheNewest)
{
   SimIdDictionary dict;
   auto older = makeObject(77);
   auto newer = makeObject(77);
   dict.insert(older.get());
   dict.insert(newer.get());
   EXPECT_EQ(dict.find(77), newer.get());
   // Removal goes by object, not by id: the newer one leaves and the older one with the same id is
   // found again.
   dict.remove(newer.get());
   EXPECT_EQ(dict.find(77), older.get());
   dict.remove(older.get());
}

TEST(SimIdDictionary, RepeatedLookUpsSeeEveryChange)
{
   // The same id asked for over and over, between changes of this and of
   // another dictionary, and from a dictionary made where another was.
   auto first = makeObject(42);
   // All three objects have id 42 and are declared outside the block, so they outlive both
   // dictionaries.
   auto second = makeObject(42);
   auto other = makeObject(42);
   {
      SimIdDictionary dict;
      SimIdDictionary elsewhere;
      EXPECT_EQ(dict.find(42), nullptr);
      // Asked twice so that a remembered miss, if there is one, would be used; the insert that
      // follows must still be seen.
      EXPECT_EQ(dict.find(42), nullptr);
      dict.insert(first.get());
      EXPECT_EQ(dict.find(42), first.get());
      EXPECT_EQ(dict.find(42), first.get());
      elsewhere.insert(other.get());
      EXPECT_EQ(elsewhere.find(42), other.get());
      // The other dictionary has just answered for the same id, and its answer must not leak into
      // this one.
      EXPECT_EQ(dict.find(42), first.get());
      dict.insert(second.get());
      EXPECT_EQ(dict.find(42), second.get());
      dict.remove(second.get());
      EXPECT_EQ(dict.find(42), first.get());
      dict.remove(first.get());
      EXPECT_EQ(dict.find(42), nullptr);
      // Emptying one dictionary leaves the equal id in the other untouched.
      EXPECT_EQ(elsewhere.find(42), other.get());
      elsewhere.remove(other.get());
      EXPECT_EQ(elsewhere.find(42), nullptr);
      dict.insert(first.get());
      EXPECT_EQ(dict.find(42), first.get());
      dict.remove(first.get());
   }
   // A new dictionary (perhaps at the same address) starts empty.
   SimIdDictionary fresh;
   // The last answer for 42 came from a dictionary that no longer exists, and it must not be given
   // here.
   EXPECT_EQ(fresh.find(42), nullptr);
}

// Random inserts and removals with many equal and colliding ids, growth and
// removal from the middle of probe runs, checked against a plain reference.
TEST(SimIdDictionary, MatchesAReferenceUnderChurn)
{
   SimIdDictionary dict;
   std::vector<std::unique_ptr<SimObject>> objects;
   std::vector<bool> inside;
   // The last object in an id's list is the one find must return. An id whose list has become
   // empty stays in the map, so misses are checked as well as hits.
   std::map<U32, std::vector<SimObject*>> reference;   // per id, oldest first
   // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
   U32 seed = 2024;
   auto next = [&seed]() {
      // Drops the lowest eight bits, because the low bits of such a generator repeat after very
      // few steps and would make poor picks.
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
   };
   // Makes 2000 objects of each kind: ids 0 to 49 with about forty objects each, forty multiples
   // of 4096 with about fifty each, and ids from 1002 to 6999 that are held once.
   for (U32 i = 0; i < 6000; i++)
   {
      // Small ids repeat; multiples of 4096 share home slots modulo any table size.
      U32 id = (i % 3 == 0) ? next() % 50 : (i % 3 == 1) ? (next() % 40) * 4096 : 1000 + i;
      objects.push_back(makeObject(id));
      inside.push_back(false);
   }
   // Each step flips one random object between inside and outside, so inserts and removals mix at
   // every fill level.
   for (U32 step = 0; step < 40000; step++)
   {
      U32 pick = next() % objects.size();
      SimObject* obj = objects[pick].get();
      std::vector<SimObject*>& same = reference[obj->getId()];
      if (inside[pick])
      {
         dict.remove(obj);
         // Erasing by pointer keeps the order of the rest, so the back of the list remains the
         // newest object.
         same.erase(std::find(same.begin(), same.end(), obj));
      }
      else
      {
         dict.insert(obj);
         same.push_back(obj);
      }
      inside[pick] = !inside[pick];
      // Comparing everything is slow, so it is done on about 410 of the 40000 steps, and
      // membership is sampled at every seventh object.
      if (step % 97 == 0)
      {
         for (auto& entry : reference)
            ASSERT_EQ(dict.find(entry.first), entry.second.empty() ? nullptr : entry.second.back()) << entry.first;
         for (U32 j = 0; j < objects.size(); j += 7)
            ASSERT_EQ(dict.contains(objects[j].get()), (bool)inside[j]);
      }
   }
   // Empties the dictionary before the objects are destroyed; after that every id that was ever
   // used must miss.
   for (U32 j = 0; j < objects.size(); j++)
      if (inside[j])
         dict.remove(objects[j].get());
   for (auto& entry : reference)
      EXPECT_EQ(dict.find(entry.first), nullptr);
}

TEST(SimNameDictionary, GrowsAtThirtiethNameAndKeepsEveryObject)
{
   SimManagerNameDictionary dict;
   std::vector<std::unique_ptr<SimObject>> objects;
   for (int i = 0; i < 30; i++)
   {
      std::string name = "growName" + std::to_string(i);
      objects.push_back(makeObject(2000 + i, name.c_str()));
      dict.insert(objects.back().get());
      // The first 29 names, i from 0 to 28, fit the starting table. The thirtieth, i = 29, makes
      // it 2 * 29 + 1 = 59.
      EXPECT_EQ(dict.getTableSize(), i < 29 ? 29 : 59) << i;
   }
   EXPECT_EQ(dict.getCount(), 30);
   for (auto& obj : objects)
      EXPECT_EQ(dict.find(obj->getName()), obj.get()) << obj->getName();

   // Further growth runs 59 -> 119 -> 239.
   for (int i = 30; i < 120; i++)
   {
      std::string name = "growName" + std::to_string(i);
      objects.push_back(makeObject(2000 + i, name.c_str()));
      dict.insert(objects.back().get());
   }
   // The last of the 120 names is the first that a table of 119 cannot hold, so it brings the size
   // to 2 * 119 + 1 = 239.
   EXPECT_EQ(dict.getTableSize(), 239);
   for (auto& obj : objects)
   {
      EXPECT_EQ(dict.find(obj->getName()), obj.get()) << obj->getName();
      // Removing while walking also checks that the names still to come are found in a table that
      // is partly emptied.
      dict.remove(obj.get());
   }
   EXPECT_EQ(dict.getCount(), 0);
}

TEST(SimNameDictionary, LastInsertedWinsThroughGrowth)
{
   SimManagerNameDictionary dict;
   auto first = makeObject(10, "twinName");
   auto second = makeObject(11, "twinName");
   dict.insert(first.get());
   dict.insert(second.get());
   EXPECT_EQ(dict.find(st("twinName")), second.get());

   // Growth must keep the order of equal names.
   std::vector<std::unique_ptr<SimObject>> filler;
   // With the two twins this makes 42 names, past the 29 of the starting table.
   for (int i = 0; i < 40; i++)
   {
      std::string name = "filler" + std::to_string(i);
      filler.push_back(makeObject(100 + i, name.c_str()));
      dict.insert(filler.back().get());
   }
   // Without growth the checks below would say nothing about the order after a rehash.
   ASSERT_GT(dict.getTableSize(), 29);
   EXPECT_EQ(dict.find(st("TWINNAME")), second.get());

   // The older twin was only hidden, so it must come up once the newer one is gone.
   dict.remove(second.get());
   EXPECT_EQ(dict.find(st("twinName")), first.get());
   dict.remove(first.get());
   EXPECT_EQ(dict.find(st("twinName")), nullptr);
   for (auto& obj : filler)
      dict.remove(obj.get());
}

TEST(SimNameDictionary, GroupTableIsMadeByTheFirstNamedMember)
{
   SimNameDictionary dict;
   auto unnamed = makeObject(20);
   EXPECT_FALSE(dict.hasTable());
   // Looking up a name before there is a table is a plain miss.
   EXPECT_EQ(dict.find(st("anything")), nullptr);
   dict.insert(unnamed.get());   // unnamed objects are skipped
   EXPECT_FALSE(dict.hasTable());
   // Removing an object that was skipped must do nothing, even though no table exists yet.
   dict.remove(unnamed.get());

   auto named = makeObject(21, "member");
   dict.insert(named.get());
   EXPECT_TRUE(dict.hasTable());
   // The table starts at its full first size of 29, not at the size of one entry.
   EXPECT_EQ(dict.getTableSize(), 29);
   EXPECT_EQ(dict.find(st("member")), named.get());
   dict.remove(named.get());
   EXPECT_EQ(dict.find(st("member")), nullptr);
}

//---------------------------------------------------------------- dynamic fields

namespace
{
std::vector<std::string> fieldOrder(const SimFieldDictionary& dict)
{
   std::vector<std::string> names;
   // The iterator gives nullptr at its end, which stops the loop. The names come out bucket by
   // bucket, and within a bucket in chain order.
   for (SimFieldDictionaryIterator it(&dict); *it; ++it)
      names.push_back((*it)->slotName);
   return names;
}

// Two field names in the same bucket (19 buckets on the interned pointer).
void sameBucketPair(StringTableEntry& a, StringTableEntry& b)
{
   a = st("bucketField0");
   // The bucket depends on where the string table put the text, which can differ from run to run,
   // so a pair is searched for instead of written down.
   for (int i = 1; i < 1000; i++)
   {
      std::string name = "bucketField" + std::to_string(i);
      StringTableEntry candidate = st(name.c_str());
      // Must stay the same calculation as the dictionary's own, or the pair would not share a
      // chain. Interned pointers are unique, so equal buckets here mean two different names.
      if (((std::uintptr_t)candidate >> 2) % 19 == ((std::uintptr_t)a >> 2) % 19)
      {
         b = candidate;
         return;
      }
   }
   // Leaves b as the caller set it. FAIL returns only from this function, so callers start with
   // nullptr and assert on it afterwards.
   FAIL() << "no two names share a bucket";
}

U32 bucketOf(StringTableEntry name)
{
   return (U32)(((std::uintptr_t)name >> 2) % 19);
}

// A name whose bucket compares with the given one's as `sign` says.
StringTableEntry nameInBucket(StringTableEntry beside, int sign, const char* prefix)
{
   // A sign of 1 asks for a later bucket, -1 for an earlier one and 0 for the same one. The result
   // is nullptr if none of the 1000 names fits, which the caller has to check.
   for (int i = 0; i < 1000; i++)
   {
      StringTableEntry candidate = st((prefix + std::to_string(i)).c_str());
      const int diff = (int)bucketOf(candidate) - (int)bucketOf(beside);
      // Reduces the difference to its sign: buckets 9 and 4 give 5, then 1 - 0 = 1; buckets 2 and
      // 4 give -2, then 0 - 1 = -1.
      if (candidate != beside && (diff > 0) - (diff < 0) == sign)
         return candidate;
   }
   return nullptr;
}
}

TEST(SimFieldDictionary, VersionCountsChangesOfTheFieldSet)
{
   SimFieldDictionary dict;
   // The version moves when a field is added or removed, not when its text changes, so in this
   // test it goes 0, 1, 1, 2.
   EXPECT_EQ(dict.getVersion(), 0u);

   dict.setFieldValue(st("ghost"), "");   // absent and empty: nothing at all
   EXPECT_EQ(dict.getVersion(), 0u);
   EXPECT_EQ(dict.getFieldValue(st("ghost")), nullptr);

   dict.setFieldValue(st("speed"), "10");
   EXPECT_EQ(dict.getVersion(), 1u);
   EXPECT_STREQ(dict.getFieldValue(st("speed")), "10");

   dict.setFieldValue(st("speed"), "20");   // replacing keeps the version
   EXPECT_EQ(dict.getVersion(), 1u);
   // The other spelling reaches the same entry, since both are interned to one pointer.
   EXPECT_STREQ(dict.getFieldValue(st("SPEED")), "20");

   dict.setFieldValue(st("speed"), "");   // removing counts
   EXPECT_EQ(dict.getVersion(), 2u);
   EXPECT_EQ(dict.getFieldValue(st("speed")), nullptr);
   EXPECT_EQ(dict.getFieldCount(), 0u);
}

TEST(SimFieldDictionary, ReplacingKeepsThePlaceAndResettingMovesToTheChainEnd)
{
   StringTableEntry a = nullptr, b = nullptr;
   sameBucketPair(a, b);
   ASSERT_TRUE(b);

   SimFieldDictionary dict;
   dict.setFieldValue(a, "1");
   dict.setFieldValue(b, "2");
   // Both names lie in one chain, so this order is the order in which they were added.
   EXPECT_EQ(fieldOrder(dict), (std::vector<std::string>{a, b}));

   dict.setFieldValue(a, "replaced");
   EXPECT_EQ(fieldOrder(dict), (std::vector<std::string>{a, b}));

   // An empty value takes the entry out of the chain. Setting the name again appends a new one, so
   // b now comes first.
   dict.setFieldValue(a, "");
   dict.setFieldValue(a, "back");
   EXPECT_EQ(fieldOrder(dict), (std::vector<std::string>{b, a}));
   EXPECT_STREQ(dict.getFieldValue(a), "back");
}

TEST(SimFieldDictionary, ValueMayBeItsOwnReplacementAndAssignFromCopies)
{
   SimFieldDictionary dict;
   dict.setFieldValue(st("self"), "same text");
   // The new value points into the text it replaces, so that text must not be released before it
   // has been copied.
   dict.setFieldValue(st("self"), dict.getFieldValue(st("self")));
   EXPECT_STREQ(dict.getFieldValue(st("self")), "same text");

   SimFieldDictionary copy;
   copy.setFieldValue(st("own"), "kept");
   U32 before = copy.getVersion();
   copy.assignFrom(&dict);
   // Taking over the field "self" changes the set of fields, so the version must rise; by how much
   // is left open.
   EXPECT_GT(copy.getVersion(), before);
   EXPECT_STREQ(copy.getFieldValue(st("self")), "same text");
   // Assigning merges: fields the source doesn't have stay as they were, which makes two in all.
   EXPECT_STREQ(copy.getFieldValue(st("own")), "kept");
   EXPECT_EQ(copy.getFieldCount(), 2u);
}

// The next dictionary that adds the same fields in the same order (an object
// a loop makes each round) gets each field's entry of before, whatever
// buckets the names fall in: the interpreter's field caches, which hold
// entries, still answer for it.
TEST(SimFieldDictionary, TheSameFieldsAddedAgainGetTheirEntriesBack)
{
   const StringTableEntry first = st("reuseField");
   const StringTableEntry later = nameInBucket(first, 1, "reuseLater");
   const StringTableEntry earlier = nameInBucket(first, -1, "reuseEarlier");
   StringTableEntry same = nullptr, sameToo = nullptr;
   sameBucketPair(same, sameToo);
   ASSERT_TRUE(later && earlier && sameToo);
   // The rows cover a second field in a later, an earlier and the same bucket, then mixtures,
   // because handing entries back in bucket order alone would suit only some of them.
   const std::vector<std::vector<StringTableEntry>> rows = {
      {first, later}, {first, earlier}, {same, sameToo}, {first, later, earlier}, {later, first, earlier, same}};
   for (const std::vector<StringTableEntry>& names : rows)
   {
      // Names the failing row by its length and its first field.
      SCOPED_TRACE(names.size());
      SCOPED_TRACE(names[0]);
      SimFieldDictionary* dict = new SimFieldDictionary;
      std::vector<SimFieldDictionary::Entry*> entries;
      // Records the address each field was given. After the delete these pointers are only
      // compared, never followed.
      for (StringTableEntry name : names)
         entries.push_back(dict->setField(name, "before"));
      delete dict;
      // The second round shows that entries which were already reused once are released in an
      // order that works again.
      for (int round = 0; round < 2; round++)
      {
         dict = new SimFieldDictionary;
         for (size_t i = 0; i < names.size(); i++)
            EXPECT_EQ(entries[i], dict->setField(names[i], "again")) << names[i];
         delete dict;
      }
   }
}

TEST(SimFieldDictionary, IteratorOverNothingIsEmpty)
{
   // The iterator accepts a missing dictionary and is at its end from the start, as it is for an
   // empty one.
   SimFieldDictionaryIterator none(nullptr);
   EXPECT_EQ(*none, nullptr);
   SimFieldDictionary empty;
   SimFieldDictionaryIterator it(&empty);
   EXPECT_EQ(*it, nullptr);
}

TEST(SimFieldDictionary, ReplacementsOfEveryLengthAndFromTheValueItself)
{
   SimFieldDictionary dict;
   StringTableEntry name = st("text");
   std::string longText(300, 'x');
   // A first letter unlike the rest makes a copy that starts at the wrong place visible.
   longText[0] = 'a';
   dict.setFieldValue(name, "short");
   dict.setFieldValue(name, longText.c_str());   // longer than the buffer held
   EXPECT_EQ(std::string(dict.getFieldValue(name)), longText);
   dict.setFieldValue(name, "mid");   // far shorter
   EXPECT_STREQ(dict.getFieldValue(name), "mid");
   dict.setFieldValue(name, "abcdefghij");
   // The old text is one character longer, so a missing terminator would leave its "j" at the end.
   dict.setFieldValue(name, "abcdefghi");   // one shorter, same buffer size
   EXPECT_STREQ(dict.getFieldValue(name), "abcdefghi");

   // The new value may be the old value's own text, or its tail.
   dict.setFieldValue(name, dict.getFieldValue(name));
   EXPECT_STREQ(dict.getFieldValue(name), "abcdefghi");
   // The source lies inside the buffer being written and overlaps it: five characters from offset
   // 4 move to the front.
   dict.setFieldValue(name, dict.getFieldValue(name) + 4);
   EXPECT_STREQ(dict.getFieldValue(name), "efghi");
   dict.setFieldValue(name, longText.c_str());
   // Takes the last 10 of 300 characters. The value shrinks a lot, so the source must still be
   // readable if the buffer is exchanged for a smaller one.
   dict.setFieldValue(name, dict.getFieldValue(name) + 290);
   EXPECT_STREQ(dict.getFieldValue(name), "xxxxxxxxxx");

   // Another field's text is never touched by a replacement.
   StringTableEntry other = st("other");
   dict.setFieldValue(other, "keep");
   // The source belongs to another entry; the text must be copied, so that the two fields don't
   // share one buffer.
   dict.setFieldValue(name, dict.getFieldValue(other));
   EXPECT_STREQ(dict.getFieldValue(name), "keep");
   EXPECT_STREQ(dict.getFieldValue(other), "keep");
   dict.setFieldValue(name, "");
   EXPECT_EQ(dict.getFieldValue(name), nullptr);
   // Removing one field must release only its own text.
   EXPECT_STREQ(dict.getFieldValue(other), "keep");
}

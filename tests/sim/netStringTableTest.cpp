/*
 * Exercises reference-counted string interning: equal text shares one nonzero id, and an id
 * resolves while an engine or a script count holds its entry. Most cases build a local table, so
 * ids and counts start afresh; the last goes through the global one. One case captures console
 * output to check the message for a bad script removal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "console/console.h"
#include "sim/netStringTable.h"

TEST(NetStringTable, SameTextSharesAnEntryAndOtherTextGetsItsOwn)
{
   NetStringTable table;
   U32 hello = table.addString("hello");
   EXPECT_GT(hello, 0u);
   EXPECT_EQ(hello, table.addString("hello"));
   // Both addString calls returned the same id, and each added one engine reference.
   EXPECT_EQ(2, table.getRefCount(hello));
   U32 upper = table.addString("Hello");   // compared with case
   EXPECT_NE(hello, upper);
   U32 empty = table.addString("");
   EXPECT_GT(empty, 0u);
   EXPECT_NE(empty, hello);
   EXPECT_STREQ("Hello", table.lookupString(upper));
   EXPECT_EQ(nullptr, table.lookupString(0));
   EXPECT_EQ(nullptr, table.lookupString(9999));
}

TEST(NetStringTable, GrowsByDoublingAndKeepsIds)
{
   NetStringTable table;
   EXPECT_EQ((U32)NetStringTable::InitialSize, table.getEntryCount());
   std::vector<U32> ids;
   char text[32];
   for (U32 i = 0; i < 100; i++)
   {
      std::snprintf(text, sizeof(text), "text %u", i);
      ids.push_back(table.addString(text));
   }
   // Growth goes by doubling, so 100 held strings end in 128 entries.
   EXPECT_EQ(128u, table.getEntryCount());
   for (U32 i = 0; i < 100; i++)
   {
      std::snprintf(text, sizeof(text), "text %u", i);
      EXPECT_STREQ(text, table.lookupString(ids[i]));
      // Adding the text again after the growth must find the old entry, not make a second one.
      EXPECT_EQ(ids[i], table.addString(text));
      for (U32 j = 0; j < i; j++)
         ASSERT_NE(ids[i], ids[j]);
   }
}

TEST(NetStringTable, EntriesLiveWhileEitherCountHoldsThem)
{
   NetStringTable table;
   U32 id = table.addString("counted");
   table.incStringRefScript(id);
   table.removeString(id);   // the engine reference
   EXPECT_STREQ("counted", table.lookupString(id));
   table.removeString(id, true);   // the script reference: now free
   EXPECT_EQ(nullptr, table.lookupString(id));
   // The freed id is reused, for any text.
   EXPECT_EQ(id, table.addString("another"));
   EXPECT_STREQ("another", table.lookupString(id));
}

TEST(NetStringTable, RemovingAScriptReferenceThatWasNeverAddedIsReported)
{
   NetStringTable table;
   U32 id = table.addString("kept");
   std::vector<std::string> lines;
   struct Sink
   {
      static std::vector<std::string>*& target()
      {
         static std::vector<std::string>* t = nullptr;
         return t;
      }
      static void consume(ConsoleLogEntry::Level, const char* line) { target()->push_back(line); }
   };
   // Must be set before the consumer is added, because consume dereferences the pointer without a
   // null check.
   Sink::target() = &lines;
   Con::addConsumer(&Sink::consume);
   table.removeString(id, true);
   // Removed ahead of the assertions: a failing ASSERT_EQ returns at once and would leave a
   // consumer pointing at the dead local vector.
   Con::removeConsumer(&Sink::consume);
   ASSERT_EQ(1u, lines.size());
   EXPECT_EQ("removeTaggedString failed!  Ref count is already 0 for string: kept", lines[0]);
   // The refused script removal must leave the engine reference from addString alone.
   EXPECT_EQ(1, table.getRefCount(id));
}

TEST(NetStringTable, GameAddTaggedStringUsesTheGlobalTable)
{
   U32 a = GameAddTaggedString("kvGlobalTag");
   ASSERT_NE(nullptr, gNetStringTable);
   EXPECT_EQ(a, GameAddTaggedString("kvGlobalTag"));
   EXPECT_STREQ("kvGlobalTag", gNetStringTable->lookupString(a));
}

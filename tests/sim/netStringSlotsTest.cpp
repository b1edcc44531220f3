/*
 * Exercises network strings from the table that stores them up to the numbers that stand for them
 * in packets. A handle keeps a text alive in the table; a connection gives the text one of 32
 * slots and posts an event, from which the peer maps that slot to an id of its own. A slot counts
 * as confirmed once the sender hears that its event was delivered. Both ends of the connected pair
 * run in one process and look texts up in the same global table, so a server slot is resolved in
 * two steps: slot to id, then id to text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netEventTestSupport.h"

using namespace NetTest;

namespace
{
std::string tagText(U32 id, const char* text)
{
   return std::string(1, StringTagPrefixByte) + std::to_string(id) + " " + text;
}

// Without the text this is just a number, read as a table id by validateSendString and as a slot
// by packString.
std::string shortTag(U32 id)
{
   return std::string(1, StringTagPrefixByte) + std::to_string(id);
}

std::string expand(const NetStringHandle& handle, std::vector<const char*> args, U32 size = 1024)
{
   // Filled with 'x' rather than zeros, so the result ends in the right place only if expandString
   // writes the terminator itself.
   std::vector<char> buffer(size, 'x');
   expandString(handle, buffer.data(), size, (U32)args.size(), args.data());
   return std::string(buffer.data());
}
}

TEST(NetStringTable, TextsAreFreedWithTheirEntries)
{
   NetStringTable table;
   // Each round frees its entry before the next text is added, so 100000 texts must fit in the
   // entries the table started with.
   U32 size = table.getEntryCount();
   char text[32];
   for (U32 i = 0; i < 100000; i++)
   {
      std::snprintf(text, sizeof(text), "passing text %u", i);
      U32 id = table.addString(text);
      table.removeString(id);
      EXPECT_EQ(nullptr, table.lookupString(id));
   }
   EXPECT_EQ(0u, table.getTextBytes());
   EXPECT_EQ(size, table.getEntryCount());
}

TEST(NetStringTable, SixteenTextsMakeThirtyTwoEntriesAndAnAddedRemovedTextGoes)
{
   NetStringTable table;
   std::vector<U32> ids;
   char text[32];
   for (U32 i = 0; i < 16; i++)
   {
      std::snprintf(text, sizeof(text), "entry %u", i);
      ids.push_back(table.addString(text));
   }
   // The entry count is the room in the table, not the number of texts: 16 are stored and 32
   // entries are expected.
   EXPECT_EQ(32u, table.getEntryCount());
   for (U32 i = 0; i < 16; i++)
   {
      std::snprintf(text, sizeof(text), "entry %u", i);
      EXPECT_STREQ(text, table.lookupString(ids[i]));
   }
   U32 id = table.addString("added then removed");
   table.removeString(id);
   // Asking about a removed id is allowed and gives 0 for both counts.
   EXPECT_EQ(0, table.getRefCount(id));
   EXPECT_EQ(0, table.getScriptRefCount(id));
   EXPECT_EQ(nullptr, table.lookupString(id));
}

TEST_F(SimTest, ExpandStringCases)
{
   NetStringTable::create();
   NetStringHandle hi("Hi %1!");
   NetStringHandle two("%2");
   NetStringHandle percent("100%x");
   NetStringHandle trailing("50%");
   NetStringHandle name("Bob the builder");
   std::string taggedArg = tagText(name.getIndex(), "Bob the builder");
   std::string longText(300, 'a');
   NetStringHandle longOne(longText.c_str());
   NetStringHandle none;

   struct Row
   {
      const char* name;
      const NetStringHandle* handle;
      std::vector<const char*> args;
      U32 size;
      std::string expected;
   };
   // A tagged argument loses its prefix byte and id, leaving only its text in the result. A %
   // without a digit after it is dropped and the next character kept. In the last row the tag in
   // front counts towards the limit, so of the 300 letters only what fits in 255 characters
   // remains, plus the terminator.
   const Row rows[] = {
      {"argument", &hi, {"Bob"}, 1024, tagText(hi.getIndex(), "Hi Bob!")},
      {"reference past the arguments", &two, {"only"}, 1024, tagText(two.getIndex(), "")},
      {"tagged argument", &hi, {taggedArg.c_str()}, 1024, tagText(hi.getIndex(), "Hi Bob the builder!")},
      {"other character after %", &percent, {}, 1024, tagText(percent.getIndex(), "100x")},
      {"trailing %", &trailing, {}, 1024, tagText(trailing.getIndex(), "50")},
      {"id 0", &none, {}, 1024, tagText(0, "<NULL>")},
      {"cut to size - 1", &longOne, {}, 256, tagText(longOne.getIndex(), longText.c_str()).substr(0, 255)},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(row.expected, expand(*row.handle, row.args, row.size));
   }
   // A handle never names an id the table does not know: it holds nothing.
   NetStringHandle gone("short lived");
   U32 goneId = gone.getIndex();
   gone.clear();
   EXPECT_EQ(nullptr, gNetStringTable->lookupString(goneId));
   EXPECT_EQ(tagText(0, "<NULL>"), expand(NetStringHandle(goneId), {}));
}

TEST_F(SimTest, StringHandlesHoldOneReference)
{
   NetStringTable::create();
   NetStringHandle a("handle text");
   U32 id = a.getIndex();
   EXPECT_EQ(1, gNetStringTable->getRefCount(id));
   {
      NetStringHandle b(a);
      NetStringHandle c;
      c = a;
      // One reference each for a, b and c; giving c another text drops its share, and leaving the
      // block drops b's.
      EXPECT_EQ(3, gNetStringTable->getRefCount(id));
      c = NetStringHandle("other text");
      EXPECT_EQ(2, gNetStringTable->getRefCount(id));
   }
   EXPECT_EQ(1, gNetStringTable->getRefCount(id));
   // With a single reference left, releasing the old text before taking the new one would free it
   // here.
   a = a;
   EXPECT_EQ(1, gNetStringTable->getRefCount(id));
   a.clear();
   EXPECT_EQ(nullptr, gNetStringTable->lookupString(id));
}

class StringSlotsTest : public LocalPairTest
{
protected:
   void SetUp() override
   {
      LocalPairTest::SetUp();
      client->setTranslatesStrings(true);
      server->setTranslatesStrings(true);
   }

   /// A tagged string's short form, held by the test.
   std::string tag(const char* text)
   {
      held.emplace_back(text);
      return shortTag(held.back().getIndex());
   }
   // The tags handed out are plain characters and hold no reference, so these handles keep the ids
   // valid while a test uses them.
   std::vector<NetStringHandle> held;
};

TEST_F(StringSlotsTest, TheFirst32StringsTakeSlotsInOrder)
{
   ConsoleCapture capture;
   held.reserve(40);
   std::vector<std::string> tags;
   for (U32 i = 0; i < 32; i++)
   {
      tags.push_back(tag(("slot text " + std::to_string(i)).c_str()));
      client->validateSendString(tags.back().c_str());
      EXPECT_EQ(i, client->getStringTable()->getNetSendId(held[i]));
      EXPECT_FALSE(client->getStringTable()->isConfirmed(i));
   }
   // One event went out for each newly taken slot, numbered from 0.
   EXPECT_EQ(32, client->getNextSendEventSeq());
   // Used again: nothing more is posted.
   client->validateSendString(tags[5].c_str());
   EXPECT_EQ(32, client->getNextSendEventSeq());

   client->checkPacketSend(true);
   // Confirmed only once the sender hears of the delivery.
   EXPECT_NE(0u, server->getStringTable()->lookupString(0));
   EXPECT_FALSE(client->getStringTable()->isConfirmed(0));
   pump(4);
   for (U32 i = 0; i < 32; i++)
   {
      std::string text = "slot text " + std::to_string(i);
      EXPECT_TRUE(hasLine(capture, "Mapping string: " + text + " to index: " + std::to_string(i)));
      // The server's slot yields a table id, not a text, hence the second lookup.
      U32 mapped = server->getStringTable()->lookupString(i);
      EXPECT_STREQ(text.c_str(), gNetStringTable->lookupString(mapped));
   }
   for (U32 i = 0; i < 32; i++)
      EXPECT_TRUE(client->getStringTable()->isConfirmed(i));

   // The 33rd takes the least recently used slot (0; 5 was used again) and
   // sends its text again.
   std::string extra = tag("slot text 32");
   client->validateSendString(extra.c_str());
   EXPECT_EQ(33, client->getNextSendEventSeq());
   EXPECT_EQ(0u, client->getStringTable()->getNetSendId(held.back()));
   // Taking over a slot clears its confirmation, because the peer still maps the number to the old
   // text until the new event arrives.
   EXPECT_FALSE(client->getStringTable()->isConfirmed(0));
   EXPECT_EQ(0u, client->getStringTable()->getNetSendId(held[0]));   // no slot: 0 as well
   // The string it displaced comes back in the next least recently used slot.
   client->validateSendString(tags[0].c_str());
   EXPECT_EQ(34, client->getNextSendEventSeq());
   EXPECT_EQ(1u, client->getStringTable()->getNetSendId(held[0]));
   pump(2);
   EXPECT_STREQ("slot text 32", gNetStringTable->lookupString(server->getStringTable()->lookupString(0)));
   EXPECT_TRUE(client->getStringTable()->isConfirmed(0));
}

TEST_F(StringSlotsTest, ConfirmationIsNotSetForAReassignedSlot)
{
   held.reserve(40);
   std::vector<std::string> tags;
   for (U32 i = 0; i < 33; i++)
      tags.push_back(tag(("reassigned " + std::to_string(i)).c_str()));
   client->validateSendString(tags[0].c_str());
   client->checkPacketSend(true);   // slot 0's event is in flight
   for (U32 i = 1; i < 33; i++)
      client->validateSendString(tags[i].c_str());   // the last takes slot 0 again
   EXPECT_EQ(0u, client->getStringTable()->getNetSendId(held[32]));
   server->checkPacketSend(true);   // reports the first event delivered
   // The report is for "reassigned 0", while slot 0 now belongs to "reassigned 32". Confirming it
   // here would let the number stand for the wrong text.
   EXPECT_FALSE(client->getStringTable()->isConfirmed(0));
   pump(2);
   EXPECT_TRUE(client->getStringTable()->isConfirmed(0));
}

TEST_F(StringSlotsTest, PackedTaggedTextsTravelAsSlots)
{
   std::string first = tag("packed one");
   std::string second = tag("packed two");
   client->validateSendString(first.c_str());
   client->validateSendString(second.c_str());
   pump(2);

   // A tagged text names its slot, as the event that carries it was built
   // with it, and travels as that number.
   const std::string slot = shortTag(client->getStringTable()->getNetSendId(held[1]));
   EXPECT_EQ(shortTag(1), slot);
   U8 buffer[64] = {};
   BitStream out(buffer, sizeof(buffer));
   NetConnection::packString(&out, slot.c_str(), client);
   // Two bits hold the kind of string, 2 for a slot, and five bits hold the slot, enough for 0 to
   // 31. Slot 1 gives 2 + (1 << 2) = 6 in the first byte, 7 bits in all.
   EXPECT_EQ(2u, buffer[0] & 3u);
   EXPECT_EQ(7, out.getCurPos());
   EXPECT_EQ(1u, (buffer[0] >> 2) & 31u);

   BitStream in(buffer, sizeof(buffer));
   char text[NetConnection::StringBufferSize];
   NetConnection::unpackString(&in, text);
   EXPECT_EQ(shortTag(1), text);
   // What comes out still names a slot of the sender, so the receiving side's table has to
   // translate it; the + 1 skips the prefix byte.
   U32 mapped = server->getStringTable()->lookupString((U32)dAtoi(text + 1));
   EXPECT_STREQ("packed two", gNetStringTable->lookupString(mapped));

   // A number that names no slot, or a connection without slots: the text
   // goes as it is.
   auto packedPlain = [&](const std::string& tagged) {
      U8 plain[64] = {};
      BitStream out2(plain, sizeof(plain));
      NetConnection::packString(&out2, tagged.c_str(), client);
      EXPECT_EQ(1u, plain[0] & 3u) << tagged.substr(1);
      BitStream in2(plain, sizeof(plain));
      NetConnection::unpackString(&in2, text);
      EXPECT_EQ(tagged, text);
   };
   // Slot 32 is one past the last, and the "x" makes the second text more than a number. The third
   // is the tag packed as a slot above, now with translation off.
   packedPlain(shortTag(32));
   packedPlain(shortTag(1) + "x");
   client->setTranslatesStrings(false);
   packedPlain(slot);
}

TEST_F(StringSlotsTest, APeerCyclingTextsLeavesTheTableFlat)
{
   auto cycle = [&](U32 from, U32 count) {
      for (U32 i = from; i < from + count; i++)
      {
         char text[64];
         std::snprintf(text, sizeof(text), "peer text %u", i);
         // Posting the event directly picks the slot by hand, so every slot gets a new text each
         // 32 rounds.
         client->postNetEvent(new NetStringEvent(i % 32, NetStringHandle(text)));
         if (i % 32 == 31)
            pump(4);
      }
      pump(2);
   };
   cycle(0, 1000);
   // Measured after 1000 texts, when all 32 slots have been filled and replaced many times.
   U32 bytes = gNetStringTable->getTextBytes();
   U32 entries = gNetStringTable->getEntryCount();
   cycle(1000, 100000);
   // Later texts are longer, "peer text 100999" having three more digits than "peer text 999", so
   // each slot is allowed 8 extra bytes.
   EXPECT_LE(gNetStringTable->getTextBytes(), bytes + 32 * 8);
   EXPECT_EQ(entries, gNetStringTable->getEntryCount());
   // The last text lands in slot 100999 % 32 = 7.
   EXPECT_STREQ("peer text 100999", gNetStringTable->lookupString(server->getStringTable()->lookupString(100999 % 32)));
}

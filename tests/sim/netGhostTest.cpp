// Ghosting: the slot regions, the ghost section of data packets, what a lost
// or arrived packet does to the slots, and the reader's checks of what a
// peer sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "console/console.h"
#include "core/bitStream.h"
#include "math/mRandom.h"
#include "console/consoleTestUtil.h"
#include "netGhostTestSupport.h"

using namespace NetTest;
using ConsoleTest::ConsoleCapture;

namespace
{
// Checks the ghosting side at two levels. GhostWriterTest lets the server write ghost sections
// into a local buffer, reads them back into these records, and keeps each packet's note in a queue
// until the test declares the packet received or dropped. Between such steps it compares the slot
// array with the rules for its three regions. The cases at the end run a connected pair and look
// at the ghosts that result. The parser has to know which ids were created before, because a class
// id is present only in a creation.
struct GhostRecord
{
   U32 id;
   bool deleted;
   // Not a bit of the stream: worked out from the ids the reader has seen so far.
   bool created;
   // Stays -1 unless the record is a creation.
   S32 classId;
};

struct GhostSection
{
   // The first flag of the section; when it is false nothing else follows.
   bool active = false;
   // Id width less 3, sent in four bits, so widths from 3 to 18 can be expressed.
   U32 widthField = 0;
   std::vector<GhostRecord> records;
};

/// Reads a ghost section written for GhostTestObjects; `created` names the
/// ids whose creation the reader has seen.
GhostSection parseSection(U8* buffer, U32 bits, std::set<U32>& created)
{
   GhostSection section;
   // Rounds the bit count up to whole bytes: 13 bits give 20 >> 3 = 2 bytes.
   BitStream stream(buffer, (S32)((bits + 7) >> 3));
   section.active = stream.readFlag();
   if (!section.active)
      return section;
   section.widthField = (U32)stream.readInt(4);
   S32 width = (S32)section.widthField + 3;
   // Each record is announced by a true flag and a false one ends the list. The error test stops
   // the loop when the data runs out.
   while (stream.readFlag() && !stream.getError())
   {
      GhostRecord record{(U32)stream.readInt(width), false, false, -1};
      record.deleted = stream.readFlag();
      if (!record.deleted)
      {
         // If `created` disagrees with what the sender assumes, a class id is read that is not
         // there, or the other way round, and all following bits are misread.
         if (!created.count(record.id))
         {
            record.created = true;
            record.classId = stream.readClassId(AbstractClassRep::NetClassTypeObject, 0);
            created.insert(record.id);
         }
         if (stream.readFlag())
         {
            U32 value;
            // The value is not kept, but its 32 bits have to be consumed to reach the next record.
            stream.read(&value);
         }
      }
      else
         created.erase(record.id);
      section.records.push_back(record);
   }
   return section;
}

/// The ghosting side alone: packets are written and their fates decided by
/// the test.
class GhostWriterTest : public GhostPairTest
{
protected:
   U8 buffer[Net::MaxPacketDataSize];
   // Packets whose fate is still open, oldest in front. The fixture owns the notes until they are
   // settled.
   std::deque<NetConnection::PacketNotify*> notes;
   // Ids the parser takes as known to the reader; a test that drops a creation has to correct it.
   std::set<U32> created;

   void TearDown() override
   {
      // The notes go with the connection's own records.
      for (NetConnection::PacketNotify* note : notes)
      {
         // Open packets are reported as received, which detaches their notes from the ghost
         // records before the connection is torn down.
         server->ghostPacketReceived(note);
         delete note;
      }
      notes.clear();
      GhostPairTest::TearDown();
   }

   /// Ghosting on with an empty ghost-always set.
   void startGhosting()
   {
      server->activateGhosting();
      // Gives the server the answer a client would send at the end of the round, because no client
      // takes part here. Only the current sequence is accepted.
      server->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, server->getGhostingSequence(), 0);
      ASSERT_TRUE(server->isGhosting());
   }

   GhostSection writePacket(S32 size = 400)
   {
      // Brings the bits set through setMaskBits into the ghost records; without it the write would
      // miss the latest changes.
      NetObject::collapseDirtyList();
      // `size` limits the packet in bytes and thereby how many records fit, while the third
      // argument states how large the buffer really is.
      BitStream stream(buffer, size, sizeof(buffer));
      NetConnection::PacketNotify* note = new NetConnection::PacketNotify;
      server->ghostWritePacket(&stream, note);
      // Queued in the order of writing, which settleOldest relies on.
      notes.push_back(note);
      return parseSection(buffer, (U32)stream.getCurPos(), created);
   }

   // Decides the fate of the oldest open packet and frees its note. There has to be at least one
   // in the queue.
   void settleOldest(bool received)
   {
      NetConnection::PacketNotify* note = notes.front();
      notes.pop_front();
      if (received)
         server->ghostPacketReceived(note);
      else
         server->ghostPacketDropped(note);
      delete note;
   }

   // Null when the object holds no slot.
   GhostInfo* infoOf(NetObject* object) { return object->getFirstGhostInfo(); }

   /// The regions against a plain model of the records.
   void checkRegions()
   {
      GhostInfo* const* array = server->getGhostArray();
      GhostInfo* records = server->getGhostRecords();
      S32 zero = server->getGhostZeroUpdateIndex();
      S32 free = server->getGhostFreeIndex();
      ASSERT_LE(0, zero);
      ASSERT_LE(zero, free);
      ASSERT_LE(free, (S32)NetConnection::MaxGhostCount);
      // Counts how often each record turns up in the array. Exactly once each means that moving
      // slots about neither lost nor doubled one.
      std::vector<int> seen(NetConnection::MaxGhostCount, 0);
      for (S32 i = 0; i < (S32)NetConnection::MaxGhostCount; i++)
      {
         GhostInfo* info = array[i];
         ASSERT_GE(info, records);
         ASSERT_LT(info, records + NetConnection::MaxGhostCount);
         // A record's index is its place in the record table and the id used on the wire, so it
         // stays fixed while the record moves through the array.
         ASSERT_EQ(info - records, (ptrdiff_t)info->index);
         // The record's way back to its place in the array; it has to be updated with every move.
         ASSERT_EQ(i, info->arrayIndex);
         seen[info->index]++;
         // The array has three regions: below `zero` are slots with something to send, from there
         // up to `free` slots in use with nothing to send, and from `free` on unused ones.
         if (i < zero)
         {
            ASSERT_NE(0u, info->updateMask) << "slot " << info->index;
         }
         else if (i < free)
         {
            ASSERT_EQ(0u, info->updateMask) << "slot " << info->index;
         }
         else
         {
            // An unused slot has to be completely cleared, so that its next owner inherits no
            // flags, bits or packet notes.
            ASSERT_EQ(nullptr, info->obj);
            ASSERT_EQ(0u, info->flags);
            ASSERT_EQ(nullptr, info->updateChain);
            ASSERT_EQ(0u, info->updateMask);
         }
         // A slot in use may lack an object only while its ghost's deletion is waiting to go out
         // or is under way.
         if (i < free && !(info->flags & (GhostInfo::KillGhost | GhostInfo::KillingGhost)))
         {
            ASSERT_NE(nullptr, info->obj);
         }
      }
      for (int count : seen)
         ASSERT_EQ(1, count);
   }
};
}

TEST_F(GhostWriterTest, IdWidthFieldFollowsTheHighestIdWithUpdates)
{
   startGhosting();
   struct Case
   {
      // Ids start at 0, so 6 and 8 objects have the highest ids 5 and 7, which fit 3 bits and give
      // field 0. With 9 the highest id is 8, which needs 4 bits and gives field 1.
      U32 objects;
      U32 field;
   } cases[] = {{6, 0}, {8, 0}, {9, 1}};
   std::vector<GhostTestObject*> objects;
   for (const Case& c : cases)
   {
      // Objects are kept from case to case; only the missing ones are added.
      while (objects.size() < c.objects)
      {
         objects.push_back(makeObject());
         server->objectLocalScopeAlways(objects.back());
      }
      for (GhostTestObject* object : objects)
         object->setValue(7);
      GhostSection section = writePacket(1400);
      ASSERT_TRUE(section.active);
      EXPECT_EQ(c.field, section.widthField) << "highest id " << c.objects - 1;
      settleOldest(true);
   }
}

TEST_F(GhostWriterTest, IdOf4095NeedsTwelveBits)
{
   GhostTestObject* object = makeObject(true);
   server->activateGhosting();
   EXPECT_EQ(4095, (S32)infoOf(object)->index);
   server->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, server->getGhostingSequence(), 0);
   object->setValue(3);
   GhostSection section = writePacket();
   ASSERT_EQ(1u, section.records.size());
   // 4095 needs 12 bits, and 12 - 3 = 9.
   EXPECT_EQ(9u, section.widthField);
   EXPECT_EQ(4095u, section.records[0].id);
}

TEST_F(GhostWriterTest, CreationCarriesTheClassIdUpdatesDoNot)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   server->objectLocalScopeAlways(object);
   GhostSection first = writePacket();
   ASSERT_EQ(1u, first.records.size());
   EXPECT_TRUE(first.records[0].created);
   EXPECT_EQ(GhostTestObject::getStaticClassRep()->getClassId(0), first.records[0].classId);
   // Once the creation is confirmed, the next record for this object is a plain update.
   settleOldest(true);

   object->setValue(9);
   GhostSection second = writePacket();
   ASSERT_EQ(1u, second.records.size());
   EXPECT_FALSE(second.records[0].created);
   EXPECT_EQ(server->getGhostIndex(object), (S32)second.records[0].id);
}

TEST_F(GhostWriterTest, DeletionIsOneTheIdAndOne)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   server->objectLocalScopeAlways(object);
   writePacket();
   // The creation has to be confirmed first; an object the client has not heard of would need no
   // deletion record.
   settleOldest(true);
   U32 id = infoOf(object)->index;
   object->deleteObject();

   // Repeats the steps of writePacket without its parser, so that each bit of the deletion can be
   // read and compared here.
   NetObject::collapseDirtyList();
   BitStream stream(buffer, 400, sizeof(buffer));
   NetConnection::PacketNotify* note = new NetConnection::PacketNotify;
   server->ghostWritePacket(&stream, note);
   notes.push_back(note);
   BitStream reader(buffer, 400);
   EXPECT_TRUE(reader.readFlag());
   EXPECT_EQ(0, reader.readInt(4));
   EXPECT_TRUE(reader.readFlag());
   EXPECT_EQ((S32)id, reader.readInt(3));
   EXPECT_TRUE(reader.readFlag());
   EXPECT_FALSE(reader.readFlag());
   // Section flag, width field, record flag, 3-bit id, deletion flag and closing flag: 11 bits in
   // all.
   EXPECT_EQ(1 + 4 + 1 + 3 + 1 + 1, stream.getCurPos());

   // The slot stays taken while the deletion is on its way, so its id cannot go to a new object
   // before the client has let go of the old one.
   EXPECT_EQ(1, server->getGhostFreeIndex());
   settleOldest(true);
   EXPECT_EQ(0, server->getGhostFreeIndex());
   checkRegions();
}

TEST_F(GhostWriterTest, ObjectDeletedBeforeItsCreationWentOutIsFreedSilently)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   server->objectLocalScopeAlways(object);
   EXPECT_EQ(1, server->getGhostFreeIndex());
   object->deleteObject();
   GhostSection section = writePacket();
   EXPECT_TRUE(section.active);
   // The client was never told of the object, so there is nothing to delete there. The write
   // releases the slot without a record and without waiting for a confirmation.
   EXPECT_TRUE(section.records.empty());
   EXPECT_EQ(0, server->getGhostFreeIndex());
   checkRegions();
}

TEST_F(GhostWriterTest, DroppedDeletionGoesOutAgain)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   server->objectLocalScopeAlways(object);
   writePacket();
   settleOldest(true);
   object->deleteObject();
   GhostSection first = writePacket();
   ASSERT_EQ(1u, first.records.size());
   EXPECT_TRUE(first.records[0].deleted);
   // While the deletion is in flight nothing more goes.
   EXPECT_TRUE(writePacket().records.empty());
   // The oldest packet is the one with the deletion; the empty one written after it is still open.
   settleOldest(false);
   GhostSection again = writePacket();
   ASSERT_EQ(1u, again.records.size());
   EXPECT_TRUE(again.records[0].deleted);
   // Settles the empty packet; the next call confirms the repeated deletion and so frees the slot.
   settleOldest(true);
   settleOldest(true);
   EXPECT_EQ(0, server->getGhostFreeIndex());
   checkRegions();
}

TEST_F(GhostWriterTest, DroppedCreationSendsTheClassIdAgain)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   server->objectLocalScopeAlways(object);
   GhostSection first = writePacket();
   ASSERT_EQ(1u, first.records.size());
   EXPECT_TRUE(first.records[0].created);
   // As long as the creation is unconfirmed the object has no usable ghost index.
   EXPECT_EQ(-1, server->getGhostIndex(object));
   settleOldest(false);
   EXPECT_TRUE(infoOf(object)->flags & GhostInfo::NotYetGhosted);
   // The parser noted the id when the packet was written, but the packet was lost. Without this it
   // would expect an update and misread the class id.
   created.clear();
   GhostSection again = writePacket();
   ASSERT_EQ(1u, again.records.size());
   EXPECT_TRUE(again.records[0].created);
   // A repeated creation packs the full mask again, since the client has none of the object's
   // state.
   EXPECT_EQ(0xFFFFFFFFu, object->lastPackedMask);
   settleOldest(true);
   EXPECT_EQ((S32)infoOf(object)->index, server->getGhostIndex(object));
}

TEST_F(GhostWriterTest, LostBitsComeBackOnlyWhenNoLaterPacketCarriedThem)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   server->objectLocalScopeAlways(object);
   writePacket();
   settleOldest(true);
   const U32 A = 2, B = 4, C = 8;
   object->keepBits = 0;

   // The first packet carries A = 2 and the second A | B = 6, and both are open at the same time.
   object->setMaskBits(A);
   writePacket();
   object->setMaskBits(A | B);
   writePacket();
   EXPECT_EQ(A | B, object->lastPackedMask);
   settleOldest(false);
   // The lost A is also in the later packet, so it does not have to be sent again.
   EXPECT_EQ(0u, infoOf(object)->updateMask);
   settleOldest(true);

   // Now the first packet carries C = 8 and the later one only A = 2. When the first is lost, 8 &
   // ~2 = 8 comes back.
   object->setMaskBits(C);
   writePacket();
   object->setMaskBits(A);
   writePacket();
   settleOldest(false);
   EXPECT_EQ(C, infoOf(object)->updateMask);
   settleOldest(true);
   checkRegions();
}

TEST_F(GhostWriterTest, MaskLeftByPackUpdateStaysToSend)
{
   startGhosting();
   GhostTestObject* object = makeObject();
   // packUpdate hands these bits back as not sent.
   object->keepBits = 16;
   server->objectLocalScopeAlways(object);
   writePacket();
   EXPECT_EQ(16u, infoOf(object)->updateMask);
   // With a bit left the slot stays in the front region, so the boundary is still 1 after the
   // write.
   EXPECT_EQ(0, infoOf(object)->arrayIndex);
   EXPECT_EQ(1, server->getGhostZeroUpdateIndex());
   settleOldest(true);
   // The next write sends the rest.
   object->keepBits = 0;
   writePacket();
   // Only the bit left over is packed this time, not the full mask of the creation.
   EXPECT_EQ(16u, object->lastPackedMask);
   EXPECT_EQ(0, server->getGhostZeroUpdateIndex());
}

TEST_F(GhostWriterTest, HigherPrioritiesGoFirstAndSkippedSlotsCatchUp)
{
   startGhosting();
   std::vector<GhostTestObject*> objects;
   for (U32 i = 0; i < 60; i++)
   {
      objects.push_back(makeObject());
      // Boosts from 0 to 6 give the objects different priorities.
      objects.back()->boost = (F32)(i % 7);
      server->objectLocalScopeAlways(objects.back());
   }
   for (U32 pass = 0; pass < 40 && server->getGhostZeroUpdateIndex() > 0; pass++)
   {
      std::set<U32> before;
      // 60 bytes hold only some of the 60 objects, so each packet has to choose.
      GhostSection section = writePacket(60);
      ASSERT_FALSE(section.records.empty());
      // The start values make the comparison hold when one of the two groups is empty, as on the
      // pass that writes the last slots.
      F32 lowestWritten = 1e9f, highestSkipped = -1e9f;
      for (GhostTestObject* object : objects)
      {
         GhostInfo* info = infoOf(object);
         bool written = std::any_of(section.records.begin(), section.records.end(),
                                    [&](const GhostRecord& r) { return r.id == info->index; });
         if (info->flags & GhostInfo::Ghosting && written)
            lowestWritten = std::min(lowestWritten, info->priority);
         else if (!written && info->arrayIndex < server->getGhostZeroUpdateIndex())
         {
            highestSkipped = std::max(highestSkipped, info->priority);
            // An object still waiting has been passed over by every packet so far: 1 after the
            // first pass, 2 after the second.
            EXPECT_EQ((S32)pass + 1, info->updateSkipCount) << "a skipped slot counts its waits";
         }
      }
      // No slot left waiting may have a higher priority than one that was written.
      EXPECT_GE(lowestWritten, highestSkipped) << "pass " << pass;
      settleOldest(true);
   }
   EXPECT_EQ(0, server->getGhostZeroUpdateIndex()) << "every slot was written in the end";
   // A valid index means that the creation was both written and confirmed.
   for (GhostTestObject* object : objects)
      EXPECT_LE(0, server->getGhostIndex(object));
}

TEST_F(GhostWriterTest, ObjectsBeyondTheSlotsAreIgnored)
{
   startGhosting();
   std::vector<GhostTestObject*> objects;
   for (U32 i = 0; i < NetConnection::MaxGhostCount + 3; i++)
   {
      objects.push_back(makeObject());
      server->objectLocalScopeAlways(objects.back());
   }
   EXPECT_EQ((S32)NetConnection::MaxGhostCount, server->getGhostFreeIndex());
   // The table was full when the last three came, so they hold no slot and the regions are
   // untouched by them.
   for (U32 i = NetConnection::MaxGhostCount; i < objects.size(); i++)
      EXPECT_EQ(nullptr, infoOf(objects[i]));
   checkRegions();
}

TEST_F(GhostWriterTest, RegionsStayConsistentOverARandomRun)
{
   startGhosting();
   // A fixed seed repeats the same run, so the step and action in a failure message can be reached
   // again.
   MRandomLCG random(777);
   std::vector<GhostTestObject*> objects;
   for (U32 step = 0; step < 3000; step++)
   {
      U32 action = random.randI(0, 9);
      switch (action)
      {
      case 0:
      case 1:
         if (objects.size() < 300)
         {
            objects.push_back(makeObject());
            server->objectLocalScopeAlways(objects.back());
         }
         break;
      case 2:
         if (!objects.empty())
         {
            U32 index = random.randI(0, objects.size() - 1);
            objects[index]->deleteObject();
            objects.erase(objects.begin() + index);
         }
         break;
      case 3:
      case 4:
         for (U32 i = 0; i < 5 && !objects.empty(); i++)
         {
            GhostTestObject* object = objects[random.randI(0, objects.size() - 1)];
            // One time in four the object keeps a bit back, which sends it through the path where
            // a written slot stays in the front region.
            object->keepBits = random.randI(0, 3) == 0 ? 0x100 : 0;
            object->setMaskBits(1u << random.randI(0, 10));
         }
         break;
      case 5:
      case 6:
         // Small, varying sizes leave part of the slots unwritten.
         writePacket((S32)random.randI(20, 200));
         break;
      case 7:
         if (!objects.empty())
            server->objectLocalClearAlways(objects[random.randI(0, objects.size() - 1)]);
         break;
      default:
         // Actions 8 and 9 settle a packet, and about one in three of those is lost. The queue can
         // be empty, which settleOldest does not allow.
         if (!notes.empty())
            settleOldest(random.randI(0, 2) != 0);
         break;
      }
      // Checked after every step, so a broken rule is reported with the action that caused it.
      ASSERT_NO_FATAL_FAILURE(checkRegions()) << "step " << step << " action " << action;
   }
}

//------------------------------------------------------------------ over a local pair

TEST_F(GhostPairTest, GhostsFollowTheirObjectsUnderLoss)
{
   std::vector<GhostTestObject*> objects;
   for (U32 i = 0; i < 500; i++)
      objects.push_back(makeObject(true, i));
   ASSERT_TRUE(completeRound(2000));
   // Loss of one packet in five starts only after the round, so the initial set-up is not
   // affected.
   server->setSimulatedNetParams(0.2f, 0);
   for (U32 pass = 0; pass < 200; pass++)
   {
      // The amount added grows with each pass and is never 0, so all 500 objects have something to
      // send every time.
      for (GhostTestObject* object : objects)
         object->setValue(object->value + pass + 1);
      pump();
   }
   auto mismatches = [&]() {
      U32 wrong = 0;
      for (GhostTestObject* object : objects)
      {
         GhostTestObject* ghost = ghostOf(object);
         // A ghost is wrong if it is missing, has an old value or belongs to another object.
         if (!ghost || ghost->value != object->value || ghost->getServerObject() != object)
            wrong++;
      }
      return wrong;
   };
   // The values no longer change, but packets are still being lost. The extra passes give the lost
   // updates time to be sent again.
   for (U32 pass = 0; pass < 400 && mismatches(); pass++)
      pump();
   EXPECT_EQ(0u, mismatches());
   EXPECT_EQ(500, client->getGhostsActive());
   EXPECT_TRUE(GhostTestConnection::sErrors.empty());
}

TEST_F(GhostPairTest, GhostsActiveCountsCreationsLessDeletions)
{
   ASSERT_TRUE(completeRound());
   std::vector<GhostTestObject*> objects;
   for (U32 i = 0; i < 5; i++)
   {
      objects.push_back(makeObject(false, i));
      server->objectLocalScopeAlways(objects.back());
   }
   pump(3);
   EXPECT_EQ(5, client->getGhostsActive());
   objects[0]->deleteObject();
   objects[1]->deleteObject();
   pump(3);
   EXPECT_EQ(3, client->getGhostsActive());
   // Ids on either side of the valid range 0 to 4095 give null.
   EXPECT_EQ(nullptr, client->resolveGhost(-1));
   EXPECT_EQ(nullptr, client->resolveGhost(4096));
}

TEST_F(GhostPairTest, ConsoleMethodsOfGhosts)
{
   ASSERT_TRUE(completeRound());
   GhostTestObject* object = makeObject(false, 4);
   object->assignName("GhostedThing");
   server->objectLocalScopeAlways(object);
   pump(3);
   GhostTestObject* ghost = ghostOf(object);
   ASSERT_NE(nullptr, ghost);
   client->assignName("TheClient");
   server->assignName("TheServer");
   ConsoleCapture capture;
   auto eval = [](const char* text) { return std::string(Con::evaluate(text, false, nullptr)); };
   EXPECT_EQ("0", eval("return TheClient.resolveGhostID(4096);"));
   EXPECT_EQ("0", eval("return TheClient.resolveGhostID(-1);"));
   EXPECT_EQ("0", eval("return TheServer.resolveGhostID(0);")) << "no table on the ghosting side";
   // Both sides use the same id: the client resolves it to the ghost, the server to the original
   // object, and the two have different object ids.
   S32 id = ghost->getNetIndex();
   char text[128];
   dSprintf(text, sizeof(text), "return TheClient.resolveGhostID(%d);", id);
   EXPECT_EQ(std::to_string(ghost->getId()), eval(text));
   dSprintf(text, sizeof(text), "return TheServer.resolveObjectFromGhostIndex(%d);", id);
   EXPECT_EQ(std::to_string(object->getId()), eval(text));
   EXPECT_EQ("0", eval("return TheServer.resolveObjectFromGhostIndex(4096);"));
   EXPECT_EQ("0", eval("return TheClient.resolveObjectFromGhostIndex(0);"));
   EXPECT_EQ(std::to_string(id), eval("return TheServer.getGhostID(GhostedThing);"));
   dSprintf(text, sizeof(text), "return %d.getGhostID();", ghost->getId());
   EXPECT_EQ(std::to_string(id), eval(text));
   EXPECT_EQ("-1", eval("return GhostedThing.getGhostID();")) << "the server object is no ghost";
   EXPECT_EQ("1", eval("return TheClient.getGhostsActive();"));
   // From here on the captured lines are compared by position, so earlier output has to go.
   capture.lines.clear();
   EXPECT_EQ("-1", eval("return TheServer.getGhostID(NoSuchThing);"));
   eval("GhostedThing.scopeToClient(NoSuchClient);");
   eval("GhostedThing.clearScopeToClient(NoSuchClient);");
   ASSERT_EQ(3u, capture.lines.size());
   EXPECT_EQ("NetConnection::serverToGhostID - could not find specified object", capture.lines[0].text);
   EXPECT_EQ("NetObject::scopeToClient: Couldn't find connection NoSuchClient", capture.lines[1].text);
   EXPECT_EQ("NetObject::clearScopeToClient: Couldn't find connection NoSuchClient", capture.lines[2].text);

   // Cleared from the client's scope, the object's ghost goes with its
   // next update.
   eval("GhostedThing.clearScopeToClient(TheServer);");
   pump(3);
   // Clearing the scope alone sends nothing; the ghost is still there until a change to the object
   // makes the server look at its slot.
   EXPECT_EQ(1, client->getGhostsActive());
   object->setValue(5);
   pump(3);
   EXPECT_EQ(0, client->getGhostsActive());
}

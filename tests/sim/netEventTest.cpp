/*
 * Checks how a network connection delivers events, from the exact bits of one section up to
 * thousands of events over a lossy link. Sections are written by hand and fed to one connection,
 * or two joined connections send packets to each other. Results are read from static logs kept by
 * the test events: values run, sends, delivery notices and the number of live instances. These
 * logs are shared by both ends and outlive a connection, so a test with several cases clears them
 * between cases. The live count is compared with a baseline instead, which shows that each event
 * was released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/simObjectPtr.h"
#include "core/resizeStream.h"
#include "netEventTestSupport.h"

using namespace NetTest;

namespace
{
// Width of an event class id on the wire. It depends on how many classes are registered, so the
// tests look it up rather than fix a number.
U32 eventIdBits()
{
   return AbstractClassRep::NetClassBitSize[0][AbstractClassRep::NetClassTypeEvent];
}

U32 classIdOf(AbstractClassRep* rep)
{
   return (U32)rep->getClassId(0);
}

/// Builds an event section by hand, as a peer might send it.
struct SectionWriter
{
   // Must be declared before the stream: members are initialised in this order and the stream is
   // built on this buffer.
   U8 buffer[1500] = {};
   BitStream stream{buffer, sizeof(buffer)};

   void event(U32 classId, U32 value)
   {
      stream.writeClassId(classId, AbstractClassRep::NetClassTypeEvent, 0);
      stream.write(value);
   }
   // The true flag announces one more event, and endPart() writes the false flag that closes the
   // list. A full section is unordered events, endPart(), ordered events, endPart(), so even an
   // empty part needs its closing flag.
   void unordered(U32 value, AbstractClassRep* rep = TestEvent::getStaticClassRep())
   {
      stream.writeFlag(true);
      event(classIdOf(rep), value);
   }
   void endPart() { stream.writeFlag(false); }
   /// An ordered event with its 7-bit sequence, or with the follow bit.
   void ordered(S32 sequence, U32 value, bool follows = false, U32 classId = classIdOf(TestEvent::getStaticClassRep()))
   {
      stream.writeFlag(true);
      // writeFlag returns the flag it wrote, so the sequence is left out when the follow bit is
      // set and the reader takes the previous one plus one. The mask keeps the low 7 bits: 130
      // goes out as 2.
      if (!stream.writeFlag(follows))
         stream.writeInt(sequence & 127, 7);
      event(classId, value);
   }
   /// Reads the section into the connection as a received packet would.
   void readInto(EventTestConnection* connection)
   {
      // The size is rounded up to whole bytes, so 33 bits are read from 5 bytes. The error buffer
      // is cleared first because it is shared, and a message from an earlier read would look like
      // one from this section.
      U32 bits = (U32)stream.getCurPos();
      BitStream in(buffer, (S32)((bits + 7) >> 3));
      NetConnection::mErrorBuffer[0] = 0;
      connection->eventReadPacket(&in);
   }
};

// The upper end is left out: range(0, 4) is 0, 1, 2, 3, and equal bounds give an empty list.
std::vector<U32> range(U32 from, U32 to)
{
   std::vector<U32> values;
   for (U32 i = from; i < to; i++)
      values.push_back(i);
   return values;
}
}

TEST_F(LocalPairTest, SectionBitsOfOrderedAndUnorderedEvents)
{
   const U32 body = 32;
   const U32 id = eventIdBits();
   for (U32 i = 0; i < 3; i++)
      client->postNetEvent(new TestEvent(i));
   U8 buffer[1500];
   BitStream out(buffer, 200, sizeof(buffer));
   NetConnection::PacketNotify note;
   // Only the first event spells out its sequence; the next two cost one follow bit each. With
   // 32-bit bodies the sum comes to 111 bits plus three class ids.
   client->eventWritePacket(&out, &note);
   // An empty unordered part, then 7 + 1 + 1 sequence bits, then the end.
   EXPECT_EQ((S32)(1 + (2 + 7 + id + body) + 2 * (2 + id + body) + 1), out.getCurPos());

   // An unordered event carries no sequence.
   client->postNetEvent(new TestEvent(9, NetEvent::Unguaranteed));
   // Reuses the same bytes and so overwrites the first packet. That packet is never read, which is
   // why the server runs 9 alone.
   BitStream out2(buffer, 200, sizeof(buffer));
   NetConnection::PacketNotify note2;
   client->eventWritePacket(&out2, &note2);
   EXPECT_EQ((S32)((1 + id + body) + 1 + 1), out2.getCurPos());

   BitStream in(buffer, 200);
   NetConnection::mErrorBuffer[0] = 0;
   server->eventReadPacket(&in);
   EXPECT_EQ(std::vector<U32>{9}, TestEvent::sRuns);
   EXPECT_EQ(in.getCurPos(), out2.getCurPos());
   // The notes are reported by hand in the order they were written. Three ordered events took
   // sequences 0 to 2, and the unordered one leaves that count alone, so the last acknowledged is
   // 2.
   client->eventPacketReceived(&note);
   client->eventPacketReceived(&note2);
   EXPECT_EQ(2, client->getLastAckedEventSeq());
}

TEST_F(LocalPairTest, OrderedEventsWaitForTheirTurn)
{
   SectionWriter first;
   first.endPart();
   // Event 0 carries its sequence and the other three set the follow bit.
   for (S32 s = 0; s < 4; s++)
      first.ordered(s, (U32)s, s > 0);
   first.endPart();
   first.readInto(server);
   EXPECT_EQ(range(0, 4), TestEvent::sRuns);

   SectionWriter early;
   early.endPart();
   // Sequence 4 is still missing, so 5 and its follower 6 are kept on the wait list and not run.
   early.ordered(5, 5);
   early.ordered(6, 6, true);
   early.endPart();
   early.readInto(server);
   EXPECT_EQ(range(0, 4), TestEvent::sRuns);
   EXPECT_EQ(2u, server->getWaitingEventCount());

   SectionWriter late;
   late.endPart();
   // Filling the gap runs 4 and then the two waiting events within the same read, which leaves 7
   // as the next sequence expected.
   late.ordered(4, 4);
   late.endPart();
   late.readInto(server);
   EXPECT_EQ(range(0, 7), TestEvent::sRuns);
   EXPECT_EQ(0u, server->getWaitingEventCount());
   EXPECT_EQ(7, server->getNextRecvEventSeq());
}

TEST_F(LocalPairTest, SequencesWrapAndKeepTheirOrder)
{
   // 300 events pass the 7-bit limit of 128 twice, so the wire value 0 stands for sequences 0, 128
   // and 256. The round limit below turns a stuck delivery into a failure instead of an endless
   // loop.
   for (U32 i = 0; i < 300; i++)
      client->postNetEvent(new TestEvent(i));
   for (U32 round = 0; round < 100 && TestEvent::sRuns.size() < 300; round++)
      pump();
   EXPECT_EQ(range(0, 300), TestEvent::sRuns);
}

TEST_F(LocalPairTest, DeliveryUnderLossOnALocalConnection)
{
   struct Row
   {
      S32 kind;
      const char* name;
   };
   const Row rows[] = {{NetEvent::GuaranteedOrdered, "ordered"},
                       {NetEvent::Guaranteed, "guaranteed"},
                       {NetEvent::Unguaranteed, "unguaranteed"}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      TestEvent::reset();
      // Baseline for the loop below. Events made by the reading side count as well, so returning
      // to this number means that neither half still holds one.
      S32 live = TestEvent::sLive;
      client->setSimulatedNetParams(0.3f, 0);
      server->setSimulatedNetParams(0.3f, 0);
      for (U32 i = 0; i < 1000; i++)
         client->postNetEvent(new TestEvent(i, row.kind));
      for (U32 round = 0; round < 3000 && TestEvent::sLive > live; round++)
      {
         // Loss ends here, which leaves up to 1000 clean rounds to resend what is still
         // outstanding. The next case turns it on again at its start.
         if (round == 2000)
         {
            client->setSimulatedNetParams(0, 0);
            server->setSimulatedNetParams(0, 0);
         }
         pump();
      }
      EXPECT_EQ(live, TestEvent::sLive);
      std::vector<U32> runs = TestEvent::sRuns;
      if (row.kind == NetEvent::GuaranteedOrdered)
      {
         EXPECT_EQ(range(0, 1000), runs);
      }
      std::vector<U32> counts(1000, 0);
      for (U32 value : runs)
         counts[value]++;
      for (U32 i = 0; i < 1000; i++)
      {
         // An unguaranteed event is sent once and notified once, and the notice must agree with
         // whether it ran. The size check has to stop the test first, because looking up a value
         // that was never notified creates an empty list and [0] would read past it.
         if (row.kind == NetEvent::Unguaranteed)
         {
            EXPECT_LE(counts[i], 1u);
            EXPECT_EQ(1u, TestEvent::sSent[i]);
            ASSERT_EQ(1u, TestEvent::sDelivered[i].size());
            EXPECT_EQ(counts[i] == 1, TestEvent::sDelivered[i][0]);
         }
         else
         {
            EXPECT_EQ(1u, counts[i]) << i;
            EXPECT_EQ(std::vector<bool>{true}, TestEvent::sDelivered[i]);
         }
      }
      // With 30 percent loss about 700 of the 1000 should run; the bounds are wide because the
      // exact number depends on which packets are lost.
      if (row.kind == NetEvent::Unguaranteed)
      {
         // Loss did happen, and lost events were not run.
         EXPECT_LT(runs.size(), 900u);
         EXPECT_GT(runs.size(), 500u);
      }
   }
}

TEST_F(NetPairTest, DeliveryOverARouterThatDropsDuplicatesAndReorders)
{
   NetStringTable::create();
   Platform::setRandomSeed(99);
   MRandomLCG chance(7);
   EventTestConnection* connection = startClient<EventTestConnection>();
   router.run();
   EventTestConnection* serverSide = dynamic_cast<EventTestConnection*>(NetConnection::lookup(&clientAddress));
   ASSERT_NE(nullptr, serverSide);

   // One roll decides each datagram: below 0.2 it is lost, below 0.35 it passes and a copy joins
   // the end of the queue, below 0.5 it moves to the end, otherwise it passes. A roll of 0.4 thus
   // delays the datagram behind those already queued, which gives the reordering.
   router.filter = [&](Datagram& datagram) {
      F32 roll = chance.randF();
      if (roll < 0.2f)
         return false;
      if (roll < 0.35f)
         router.queue.push_back(datagram);   // a duplicate later
      else if (roll < 0.5f)
      {
         router.queue.push_back(datagram);   // this one later instead
         return false;
      }
      return true;
   };
   struct Row
   {
      S32 kind;
      U32 base;
   };
   // The base keeps the values of the three cases apart: 10005 is event 5 of the second case and
   // is counted at index 5.
   const Row rows[] = {{NetEvent::GuaranteedOrdered, 0}, {NetEvent::Guaranteed, 10000}, {NetEvent::Unguaranteed, 20000}};
   for (const Row& row : rows)
   {
      TestEvent::reset();
      S32 live = TestEvent::sLive;
      for (U32 i = 0; i < 1000; i++)
         connection->postNetEvent(new TestEvent(row.base + i, row.kind));
      for (U32 round = 0; round < 4000 && TestEvent::sLive > live; round++)
      {
         connection->checkPacketSend(true);
         serverSide->checkPacketSend(true);
         router.run(64);
      }
      EXPECT_EQ(live, TestEvent::sLive);
      std::vector<U32> counts(1000, 0);
      for (U32 value : TestEvent::sRuns)
         counts[value - row.base]++;
      if (row.kind == NetEvent::GuaranteedOrdered)
      {
         std::vector<U32> expected;
         for (U32 i = 0; i < 1000; i++)
            expected.push_back(i);
         EXPECT_EQ(expected, TestEvent::sRuns);
      }
      for (U32 i = 0; i < 1000; i++)
      {
         // The lookup creates an empty list for a value that was never notified, and the size
         // check below catches that before [0] is read.
         std::vector<bool>& delivered = TestEvent::sDelivered[row.base + i];
         if (row.kind == NetEvent::Unguaranteed)
         {
            EXPECT_LE(counts[i], 1u);
            ASSERT_EQ(1u, delivered.size());
            EXPECT_EQ(counts[i] == 1, delivered[0]);
         }
         else
            EXPECT_EQ(1u, counts[i]);
      }
   }
}

// Writing a packet moves its events from the send queues into the packet's note. Reporting the
// note as dropped must put the guaranteed ones back in front of whatever was posted meanwhile.
TEST_F(LocalPairTest, ADroppedPacketRequeuesItsEvents)
{
   client->postNetEvent(new TestEvent(100, NetEvent::Guaranteed));
   client->postNetEvent(new TestEvent(200, NetEvent::Unguaranteed));
   for (U32 i = 0; i < 3; i++)
      client->postNetEvent(new TestEvent(i));
   U8 buffer[1500];
   BitStream out(buffer, 200, sizeof(buffer));
   NetConnection::PacketNotify note;
   client->eventWritePacket(&out, &note);
   EXPECT_EQ(nullptr, client->mSendEventQueueHead);

   client->postNetEvent(new TestEvent(101, NetEvent::Guaranteed));
   client->postNetEvent(new TestEvent(3));
   client->postNetEvent(new TestEvent(4));
   client->eventPacketDropped(&note);

   std::vector<S32> sequences;
   // The requeued 0, 1 and 2 keep the sequences they had and go ahead of 3 and 4. With new
   // numbers, or at the tail, the receiver would wait for a gap that comes too late.
   for (NetEventNote* walk = client->mSendEventQueueHead; walk; walk = walk->mNextEvent)
      sequences.push_back(walk->mSeqCount);
   EXPECT_EQ((std::vector<S32>{0, 1, 2, 3, 4}), sequences);
   std::vector<U32> unordered;
   for (NetEventNote* walk = client->mUnorderedSendEventQueueHead; walk; walk = walk->mNextEvent)
      unordered.push_back(static_cast<TestEvent*>(walk->mEvent)->mValue);
   EXPECT_EQ((std::vector<U32>{100, 101}), unordered);
   // The unguaranteed one is told and gone.
   EXPECT_EQ(std::vector<bool>{false}, TestEvent::sDelivered[200]);

   // The unordered part comes first in a section, so 100 and 101 run before the ordered events
   // although 101 was posted after 0 to 2.
   pump(3);
   EXPECT_EQ((std::vector<U32>{100, 101, 0, 1, 2, 3, 4}), TestEvent::sRuns);
   EXPECT_EQ(1u, TestEvent::sSent[200]);
}

TEST_F(LocalPairTest, OrderedWindowHoldsBackButUnorderedEventsStillGo)
{
   for (U32 i = 0; i < 130; i++)
      client->postNetEvent(new TestEvent(i));
   // The server hears everything but answers nothing: no ordered event is
   // reported delivered.
   for (U32 i = 0; i < 10; i++)
      client->checkPacketSend(true);
   // With nothing reported back, sending stops after 126 ordered events, sequences 0 to 125. A
   // sequence has just 7 bits on the wire, so more in flight could be mistaken for old ones.
   // Events 126 to 129 stay queued.
   EXPECT_EQ(range(0, 126), TestEvent::sRuns);
   ASSERT_NE(nullptr, client->mSendEventQueueHead);
   EXPECT_EQ(126, client->mSendEventQueueHead->mSeqCount);

   // Unordered events carry no sequence, so the full window does not hold this one back.
   client->postNetEvent(new TestEvent(1000, NetEvent::Guaranteed));
   client->checkPacketSend(true);
   EXPECT_EQ(1000u, TestEvent::sRuns.back());
   EXPECT_EQ(127u, TestEvent::sRuns.size());

   // Once the first ones are reported, the rest go.
   server->checkPacketSend(true);
   EXPECT_GE(client->getLastAckedEventSeq(), 0);
   client->checkPacketSend(true);
   std::vector<U32> expected = range(0, 126);
   expected.push_back(1000);
   for (U32 i = 126; i < 130; i++)
      expected.push_back(i);
   EXPECT_EQ(expected, TestEvent::sRuns);
}

TEST_F(LocalPairTest, ProtocolErrorsStopTheRead)
{
   const U32 testId = classIdOf(TestEvent::getStaticClassRep());
   // Valid ids run from 0 to the count minus one, so the count itself is the first invalid id.
   const U32 past = AbstractClassRep::NetClassCount[0][AbstractClassRep::NetClassTypeEvent];
   struct Row
   {
      const char* name;
      std::function<void(SectionWriter&)> bad;   ///< written after one good unordered event
      bool ordered;                              ///< the bad piece is in the ordered part
      const char* error;
   };
   // The expected texts differ in one capital letter and the comparison is case sensitive.
   // "Invalid Packet." is the answer to a known class going the wrong way, "Invalid packet." to a
   // malformed section.
   const Row rows[] = {
      {"server-to-client class on a server's connection",
       [](SectionWriter& w) { w.unordered(2, ServerToClientTestEvent::getStaticClassRep()); }, false,
       "Invalid Packet."},
      {"class id past the count",
       [past](SectionWriter& w) {
          // Written piece by piece because unordered() takes its id from a registered class, and
          // none has this one.
          w.stream.writeFlag(true);
          w.event(past, 2);
       },
       false, "Invalid packet."},
      {"class id past the count, ordered part", [past](SectionWriter& w) { w.ordered(1, 2, false, past); }, true,
       "Invalid packet."},
      {"follow bit on the first ordered event", [testId](SectionWriter& w) { w.ordered(0, 2, true, testId); },
       true, "Invalid packet."},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      TestEvent::reset();
      S32 recv = server->getNextRecvEventSeq();
      SectionWriter w;
      w.unordered(1);
      if (!row.ordered)
      {
         row.bad(w);
         w.unordered(3);
         w.endPart();
      }
      else
      {
         w.endPart();
         // Due at once, but the wait list is not run for a bad packet.
         if (std::string(row.name).find("follow") == std::string::npos)
            w.ordered(recv, 10);
         row.bad(w);
      }
      // Comes after the bad piece in each case, so it must neither run nor move the expected
      // sequence.
      w.ordered(recv + 1, 11);
      w.endPart();
      w.readInto(server);
      EXPECT_STREQ(row.error, NetConnection::mErrorBuffer);
      EXPECT_EQ(std::vector<U32>{1}, TestEvent::sRuns);
      EXPECT_EQ(recv, server->getNextRecvEventSeq());
      // A fresh connection for the next row.
      server->deleteObject();
      client->deleteObject();
      makePair();
   }
}

TEST_F(LocalPairTest, ErrorsReachConnectionErrorAfterThePacket)
{
   client->postNetEvent(new TestEvent(1, NetEvent::Guaranteed));
   client->postNetEvent(new ServerToClientTestEvent(2, NetEvent::Guaranteed));
   client->postNetEvent(new TestEvent(3, NetEvent::Guaranteed));
   // On a local pair this call also runs the server's read, so the results can be checked right
   // after it. Event 3 is in the same packet behind the refused one and does not run.
   client->checkPacketSend(true);
   EXPECT_EQ(std::vector<std::string>{"Invalid Packet."}, EventTestConnection::sErrors);
   EXPECT_EQ(std::vector<U32>{1}, TestEvent::sRuns);

   // The same class going the allowed way is fine.
   TestEvent::reset();
   EventTestConnection::sErrors.clear();
   server->postNetEvent(new ServerToClientTestEvent(4));
   server->checkPacketSend(true);
   EXPECT_TRUE(EventTestConnection::sErrors.empty());
   EXPECT_EQ(std::vector<U32>{4}, TestEvent::sRuns);
}

TEST_F(LocalPairTest, StringEventOnAConnectionWithoutSlotsIsInvalid)
{
   // The server has no string table because setTranslatesStrings(true) was not called on it. The
   // string event cannot be read then, and the read stops before event 5.
   ASSERT_EQ(nullptr, server->getStringTable());
   client->postNetEvent(new NetStringEvent(3, NetStringHandle("no slots here")));
   client->postNetEvent(new TestEvent(5));
   client->checkPacketSend(true);
   EXPECT_EQ(std::vector<std::string>{"Invalid packet."}, EventTestConnection::sErrors);
   EXPECT_TRUE(TestEvent::sRuns.empty());
}

TEST_F(LocalPairTest, AnEventThatDeletesItsConnectionEndsTheRead)
{
   struct Row
   {
      S32 kind;
      const char* name;
   };
   const Row rows[] = {{NetEvent::Guaranteed, "unordered"}, {NetEvent::GuaranteedOrdered, "ordered"}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      TestEvent::reset();
      S32 live = TestEvent::sLive;
      client->postNetEvent(new DeletingTestEvent(1, row.kind));
      client->postNetEvent(new TestEvent(2, row.kind));
      // Turns null when the object is deleted, while the plain server pointer keeps its old value
      // and must not be used again until makePair() replaces it.
      SimObjectPtr<EventTestConnection> serverPtr = server;
      client->checkPacketSend(true);
      EXPECT_TRUE(serverPtr.isNull());
      // The deleting event logs its value before it removes the connection. Event 2 has no
      // connection left to run on, even though it was sent along with it.
      EXPECT_EQ(std::vector<U32>{1}, TestEvent::sRuns);
      // The client may still hold both events for the packet it sent, so the live count is
      // compared after it is gone.
      client->deleteObject();
      EXPECT_EQ(live, TestEvent::sLive);
      makePair();
   }
}

TEST_F(LocalPairTest, RefusedEventsAndReferenceCounts)
{
   S32 live = TestEvent::sLive;
   client->setSendingEvents(false);
   // No one else holds a reference to this event, so the refused post has to free it.
   EXPECT_FALSE(client->postNetEvent(new TestEvent(1)));
   EXPECT_EQ(live, TestEvent::sLive);

   TestEvent* held = new TestEvent(2);
   // The test's own reference keeps the event alive throughout. A refused post leaves the count at
   // 1, an accepted one raises it to 2, and it falls back to 1 once delivery is reported. The last
   // decRef() then frees it.
   held->incRef();
   EXPECT_FALSE(client->postNetEvent(held));
   EXPECT_EQ(1, held->mRefCount);
   client->setSendingEvents(true);
   EXPECT_TRUE(client->postNetEvent(held));
   EXPECT_EQ(2, held->mRefCount);
   pump(2);
   EXPECT_EQ(std::vector<U32>{2}, TestEvent::sRuns);
   EXPECT_EQ(1, held->mRefCount);
   held->decRef();
   EXPECT_EQ(live, TestEvent::sLive);
}

// Puts events in each place a connection can hold them, then deletes both ends and expects the
// counts of events and notes to return to their start values.
TEST_F(LocalPairTest, RemovalReleasesEveryQueuedEvent)
{
   S32 live = TestEvent::sLive;
   U32 notes = NetEventNote::liveCount();
   // Delivered out of order: 1 is reported, 0 is still in flight.
   client->postNetEvent(new TestEvent(0));
   U8 buffer[1500];
   // Both packets share one buffer, which does no harm because neither is read; the notes are what
   // matters here.
   BitStream a(buffer, 200, sizeof(buffer));
   NetConnection::PacketNotify* first = new NetConnection::PacketNotify;
   client->eventWritePacket(&a, first);
   client->postNetEvent(new TestEvent(1));
   BitStream b(buffer, 200, sizeof(buffer));
   NetConnection::PacketNotify second;
   client->eventWritePacket(&b, &second);
   client->eventPacketReceived(&second);
   EXPECT_NE(nullptr, client->mNotifyEventList);
   // Queued of every kind, and a packet in flight.
   client->postNetEvent(new TestEvent(2));
   client->postNetEvent(new TestEvent(3, NetEvent::Guaranteed));
   client->postNetEvent(new TestEvent(4, NetEvent::Unguaranteed));
   client->checkPacketSend(true);
   client->postNetEvent(new TestEvent(5));
   client->postNetEvent(new TestEvent(6, NetEvent::Guaranteed));
   // The first packet's events back in the queue, as a drop would.
   client->eventPacketDropped(first);
   // The drop has moved the events back to the client's queue, so the note can be freed without
   // losing them.
   delete first;
   // The server has one waiting.
   SectionWriter w;
   w.endPart();
   // Three past the expected sequence leaves a gap, so the event has to wait.
   w.ordered(server->getNextRecvEventSeq() + 3, 7);
   w.endPart();
   w.readInto(server);
   EXPECT_GE(server->getWaitingEventCount(), 1u);
   EXPECT_GT(TestEvent::sLive, live);

   client->deleteObject();
   server->deleteObject();
   EXPECT_EQ(live, TestEvent::sLive);
   EXPECT_EQ(notes, NetEventNote::liveCount());
}

TEST_F(LocalPairTest, ConnectionMessagesArriveIntact)
{
   // The sequence has all 32 bits set, so a field written too narrow would show up, and the
   // all-zero message checks the other end.
   client->sendConnectionMessage(7, 0xFFFFFFFFu, 8191);
   client->sendConnectionMessage(0, 0, 0);
   pump(2);
   ASSERT_EQ(2u, server->messages.size());
   EXPECT_EQ(7u, server->messages[0].message);
   EXPECT_EQ(0xFFFFFFFFu, server->messages[0].sequence);
   EXPECT_EQ(8191u, server->messages[0].ghostCount);
   EXPECT_EQ(0u, server->messages[1].message);
}

// Sends future events while sequence 0 is held back. The wait list must be bounded by the number
// of different sequences, not by the number of events received.
TEST_F(LocalPairTest, APeerCannotGrowTheWaitList)
{
   S32 live = TestEvent::sLive;
   U32 notes = NetEventNote::liveCount();
   // One future sequence over and over, then every future sequence.
   for (U32 i = 0; i < 100000; i++)
   {
      SectionWriter w;
      w.endPart();
      w.ordered(5, i);
      w.endPart();
      w.readInto(server);
   }
   // 100000 events with sequence 5 leave one waiting; the repeats are discarded.
   EXPECT_EQ(1u, server->getWaitingEventCount());
   for (U32 i = 0; i < 1000; i++)
   {
      SectionWriter w;
      w.endPart();
      // Walks through 1 to 127 and starts over: i = 126 gives 127 and i = 127 gives 1. With 0
      // expected next, these are all the other 7-bit values, so at most 127 can wait.
      w.ordered((S32)(1 + i % 127), i);
      w.endPart();
      w.readInto(server);
   }
   EXPECT_EQ(127u, server->getWaitingEventCount());
   EXPECT_LE(TestEvent::sLive - live, 128);
   EXPECT_LE(NetEventNote::liveCount() - notes, 128u);
   EXPECT_TRUE(TestEvent::sRuns.empty());
   // Sequence 0 lets all of them run, in order.
   SectionWriter w;
   w.endPart();
   w.ordered(0, 0);
   w.endPart();
   w.readInto(server);
   // The missing event and the 127 behind it make 128.
   EXPECT_EQ(128u, TestEvent::sRuns.size());
   EXPECT_EQ(0u, server->getWaitingEventCount());
}

TEST_F(LocalPairTest, StartBlockCarriesWaitingEventsAndStringSlots)
{
   client->setTranslatesStrings(true);
   server->setTranslatesStrings(true);
   NetStringHandle text("recorded slot text");
   // A tagged string is the prefix byte followed by the table index in decimal. Validating it
   // makes the client send the text, so the server has a slot to record.
   std::string tag = std::string(1, StringTagPrefixByte) + std::to_string(text.getIndex());
   client->validateSendString(tag.c_str());
   pump(2);
   SectionWriter w;
   w.endPart();
   // Skips the expected sequence so that both events wait. The second sets the follow bit, so its
   // 0 is ignored and it becomes expected + 2.
   w.ordered(server->getNextRecvEventSeq() + 1, 41);
   w.ordered(0, 42, true);
   w.endPart();
   w.readInto(server);
   ASSERT_EQ(2u, server->getWaitingEventCount());

   ResizeBitStream block;
   server->writeDemoStartBlock(&block);
   U32 bits = (U32)block.getCurPos();
   BitStream in(block.getBuffer(), (S32)((bits + 7) >> 3));
   EventTestConnection* copy = makeGrouped<EventTestConnection>();
   // The copy needs its own string table before it reads the block, since the recorded slots are
   // restored into it.
   copy->setTranslatesStrings(true);
   ASSERT_TRUE(copy->readDemoStartBlock(&in));
   // The reader must use exactly the bits that were written. Stopping short or going past would
   // shift whatever follows the block in a recording.
   EXPECT_EQ(bits, (U32)in.getCurPos());
   EXPECT_EQ(server->getNextRecvEventSeq(), copy->getNextRecvEventSeq());
   EXPECT_EQ(2u, copy->getWaitingEventCount());
   EXPECT_STREQ("recorded slot text", gNetStringTable->lookupString(copy->getStringTable()->lookupString(0)));

   // A block announcing more waiting events than sequences is refused.
   ResizeBitStream bad;
   bad.write((S32)0);
   for (U32 i = 0; i < 200; i++)
   {
      bad.writeFlag(true);
      bad.writeClassId(classIdOf(TestEvent::getStaticClassRep()), AbstractClassRep::NetClassTypeEvent, 0);
      bad.write(i);
      // Makes room for the next event before the loop goes on; 200 of them may outgrow the initial
      // buffer.
      bad.validate();
   }
   bad.writeFlag(false);
   U32 badBits = (U32)bad.getCurPos();
   BitStream badIn(bad.getBuffer(), (S32)((badBits + 7) >> 3));
   EventTestConnection* other = makeGrouped<EventTestConnection>();
   S32 live = TestEvent::sLive;
   EXPECT_FALSE(other->eventReadStartBlockForTest(&badIn));
   other->deleteObject();
   // Events read before the refusal must go away with the connection.
   EXPECT_EQ(live, TestEvent::sLive);
}

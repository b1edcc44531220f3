// Ghosting rounds over a local pair: the ghost-always objects' ids and
// order, the script callbacks, stale and reset rounds, and objects gone
// before their events were packed.

#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "console/consoleTestUtil.h"
#include "netGhostTestSupport.h"

using namespace NetTest;
using ConsoleTest::ConsoleCapture;

namespace
{
// Runs ghosting rounds between the `server` and `client` connections of the base fixture and then
// feeds the client's reader sections no server wrote. A round starts with activateGhosting, goes
// on while packets are pumped, and is over when the completion message with the matching sequence
// switches isGhosting on. This fixture adds script callbacks that append to one console variable,
// so their order can be compared as a single string. The static counters, error list and error
// buffer of the support classes are shared, so tests compare counters with a value taken earlier
// and clear the buffer around each use.
class GhostAlwaysTest : public GhostPairTest
{
protected:
   void SetUp() override
   {
      // The base fixture goes first because the script below is evaluated in the console
      // environment it sets up.
      GhostPairTest::SetUp();
      // Empties the log and defines the callbacks. The last function sits in the
      // GhostTestConnection namespace and gets the connection as %this, while the other two are
      // plain functions. Each entry ends in a semicolon, which keeps the entries apart in the
      // joined string.
      Con::evaluate("$GA::log = \"\";"
                    "function onGhostAlwaysStarted(%n) { $GA::log = $GA::log @ \"started \" @ %n @ \";\"; }"
                    "function onGhostAlwaysObjectReceived() { $GA::log = $GA::log @ \"received;\"; }"
                    "function GhostTestConnection::onGhostAlwaysObjectsReceived(%this) "
                    "{ $GA::log = $GA::log @ \"done \" @ %this @ \";\"; }",
                    false, nullptr);
   }
   std::string log() { return Con::getVariable("$GA::log"); }
};
}

TEST_F(GhostAlwaysTest, SetMembersTakeTheTopIdsAndRegisterLastFirst)
{
   GhostTestObject* a = makeObject(true, 1);
   GhostTestObject* b = makeObject(true, 2);
   GhostTestObject* c = makeObject(true, 3);
   ConsoleCapture capture;
   ASSERT_TRUE(completeRound());

   // The set takes the last ids of the table in order of creation: with three members and 4096
   // slots they start at 4096 - 3 = 4093.
   EXPECT_EQ(4093, (S32)a->getFirstGhostInfo()->index);
   EXPECT_EQ(4094, (S32)b->getFirstGhostInfo()->index);
   EXPECT_EQ(4095, (S32)c->getFirstGhostInfo()->index);
   // The client registers them from the highest id down, the reverse of their creation.
   EXPECT_EQ((std::vector<U32>{4095, 4094, 4093}), GhostTestObject::sRegistered);
   // The started entry carries the number of objects to come, then each object logs one entry. The
   // final entry holds the server connection's id, so that callback ran on the ghosting side.
   EXPECT_EQ("started 3;received;received;received;done " + std::to_string(server->getId()) + ";", log());
   EXPECT_TRUE(std::any_of(capture.lines.begin(), capture.lines.end(),
                           [](const ConsoleCapture::Line& l) { return l.text == "Ghost Always objects received."; }));
   EXPECT_EQ(3, client->getGhostsActive());
   for (GhostTestObject* object : {a, b, c})
   {
      GhostTestObject* ghost = ghostOf(object);
      ASSERT_NE(nullptr, ghost);
      EXPECT_EQ(object->value, ghost->value);
      // Both ends live in one process, which is why a ghost can point straight at its server
      // object.
      EXPECT_EQ(object, ghost->getServerObject());
      EXPECT_TRUE(ghost->isGhost());
   }

   // The next object in scope takes the first free record.
   GhostTestObject* next = makeObject(false, 9);
   server->objectLocalScopeAlways(next);
   // The slot is taken at once, before any packet is sent; the ghost itself exists only after the
   // pumping. Record 0 is free because the ghost-always ids are taken from the other end of the
   // table.
   EXPECT_EQ(0, (S32)next->getFirstGhostInfo()->index);
   pump(3);
   ASSERT_NE(nullptr, ghostOf(next));
   EXPECT_EQ(9u, ghostOf(next)->value);

   // Updates of ghost-always objects flow once the round is over.
   b->setValue(77);
   pump(3);
   EXPECT_EQ(77u, ghostOf(b)->value);
}

TEST_F(GhostAlwaysTest, AStaleRoundCompletionLeavesGhostingOff)
{
   makeObject(true);
   server->activateGhosting();
   // Read after activateGhosting, because that call begins the round the answer has to name.
   U32 sequence = server->getGhostingSequence();
   // An answer with the sequence of an earlier round must not switch ghosting on, as the objects
   // of the current round may not have arrived yet.
   server->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, sequence - 1, 0);
   EXPECT_FALSE(server->isGhosting());
   server->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, sequence, 0);
   EXPECT_TRUE(server->isGhosting());
   // Without a ghost array nothing happens at all.
   client->handleConnectionMessage(NetConnection::ReadyForNormalGhosts, client->getGhostingSequence(), 0);
   EXPECT_FALSE(client->isGhosting());
}

TEST_F(GhostAlwaysTest, ResetDeletesEveryGhostAndTheNextRoundCompletes)
{
   std::vector<GhostTestObject*> objects;
   for (U32 i = 0; i < 3; i++)
      objects.push_back(makeObject(true, i));
   ASSERT_TRUE(completeRound());
   GhostTestObject* plain = makeObject(false, 5);
   server->objectLocalScopeAlways(plain);
   pump(3);
   // Three members of the ghost-always set and the one object scoped by hand.
   EXPECT_EQ(4, client->getGhostsActive());
   // The counter covers server objects and ghosts alike, so at this point it includes four of
   // each.
   S32 live = GhostTestObject::sLive;

   // The queued objects of a round in progress go too.
   server->resetGhosting();
   EXPECT_FALSE(server->isGhosting());
   // The server's slots are released inside the call; the client's ghosts go only when the packets
   // pumped later reach it.
   EXPECT_EQ(0, server->getGhostFreeIndex());
   server->activateGhosting();
   client->checkPacketSend(true);
   server->checkPacketSend(true);
   pump(3);
   EXPECT_TRUE(server->isGhosting());
   EXPECT_EQ(3, client->getGhostsActive());
   // The four server objects stay and three ghosts replace the former four, so the total falls by
   // one.
   EXPECT_EQ(live - 1, GhostTestObject::sLive) << "the old ghosts are gone, the new ones are here";
   for (GhostTestObject* object : objects)
      ASSERT_NE(nullptr, ghostOf(object));
   EXPECT_EQ(nullptr, ghostOf(plain)) << "a scoped-to-client object needs scoping again";

   // This time no new round follows, so all ghosts disappear and only the four server objects are
   // left: four fewer than at the start.
   server->resetGhosting();
   pump(3);
   EXPECT_EQ(0, client->getGhostsActive());
   EXPECT_EQ(live - 4, GhostTestObject::sLive);
   ASSERT_TRUE(completeRound());
   EXPECT_EQ(3, client->getGhostsActive());
}

TEST_F(GhostAlwaysTest, AnObjectGoneBeforeItsEventWasPackedArrivesAsAPlainNetObject)
{
   GhostTestObject* a = makeObject(true);
   GhostTestObject* b = makeObject(true);
   server->activateGhosting();
   // The id has to be read now, as the object is gone after the next line.
   S32 bId = (S32)b->getFirstGhostInfo()->index;
   // Deleted after the round assigned its id but before any packet was pumped, so its event finds
   // no object when it is packed.
   b->deleteObject();
   std::string placeholderClass;
   // The placeholder is looked for after each pass, because once ghosting is on an ordinary
   // deletion removes it. The loop gives up after 20 passes.
   for (U32 i = 0; i < 20 && !server->isGhosting(); i++)
   {
      pump();
      NetObject* placeholder = client->resolveGhost(bId);
      // A ghost may sit in the table before it is registered; its class name is taken only once
      // registration is done.
      if (placeholder && placeholder->isProperlyAdded())
         placeholderClass = placeholder->getClassName();
   }
   ASSERT_TRUE(server->isGhosting());
   EXPECT_EQ("NetObject", placeholderClass);
   EXPECT_NE(nullptr, ghostOf(a));
   // Its deletion reaches the client as for any ghost.
   pump(3);
   EXPECT_EQ(nullptr, client->resolveGhost(bId));
   EXPECT_EQ(1, client->getGhostsActive());
}

TEST_F(GhostAlwaysTest, MoreMembersThanSlotsGiveEverySlotAndNoMore)
{
   std::vector<GhostTestObject*> objects;
   // 5000 objects compete for 4096 slots, so 904 of them have to go without one.
   for (U32 i = 0; i < 5000; i++)
      objects.push_back(makeObject(true, i));
   ASSERT_TRUE(completeRound(3000));
   EXPECT_EQ((S32)NetConnection::MaxGhostCount, client->getGhostsActive());
   EXPECT_EQ((S32)NetConnection::MaxGhostCount, server->getGhostFreeIndex());
   U32 ghosted = 0;
   for (GhostTestObject* object : objects)
      if (GhostInfo* info = object->getFirstGhostInfo())
      {
         ASSERT_LT(info->index, NetConnection::MaxGhostCount);
         ghosted++;
      }
   EXPECT_EQ(NetConnection::MaxGhostCount, ghosted);
   EXPECT_TRUE(GhostTestConnection::sErrors.empty());
}

TEST_F(GhostAlwaysTest, TheConnectionsQueuedObjectsGoWithIt)
{
   // With downloads off, a missing file makes the client refuse the object instead of asking the
   // server for the file.
   Con::setBoolVariable("$NetConnection::neverDownloadFiles", true);
   FileNeedingObject* needing = new FileNeedingObject;
   dStrcpy(needing->fileName, "art/missing.png");
   ASSERT_TRUE(needing->registerObject());
   Sim::getRootGroup()->addObject(needing);
   makeObject(true);
   // Taken after the server's own object was made, so the one extra instance seen below is the
   // client's copy.
   S32 live = FileNeedingObject::sLive;
   server->activateGhosting();
   pump(3);
   Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
   // The round cannot finish while an object is stuck in the client's queue.
   EXPECT_FALSE(server->isGhosting());
   EXPECT_EQ(std::vector<std::string>{"Invalid packet."}, GhostTestConnection::sErrors);
   // The refused object waits in the queue with what is behind it.
   EXPECT_GE(client->getGhostAlwaysQueueSize(), 2u);
   EXPECT_EQ(live + 1, FileNeedingObject::sLive);
   client->deleteObject();
   // The connection is deleted, so the fixture's pointer must not be used again.
   client = nullptr;
   // Deleting the connection deleted the queued copy as well; the server's object is still there.
   EXPECT_EQ(live, FileNeedingObject::sLive);
}

//------------------------------------------------------------------ what a peer may send

namespace
{
// Plays the sending side by hand: a test writes bits into a buffer, and the client's real reader
// takes them from there without the server being involved.
class GhostReaderTest : public GhostPairTest
{
protected:
   // Shared by the writing and the reading stream, so one section is handled at a time.
   U8 buffer[Net::MaxPacketDataSize];

   /// Reads a hand-written ghost section on the client; the error text.
   std::string readSection(const std::function<void(BitStream&)>& write)
   {
      BitStream out(buffer, sizeof(buffer));
      write(out);
      // The reader gets exactly the bytes that were written, so stale contents of the buffer
      // beyond them are out of its reach.
      BitStream in(buffer, (S32)out.getPosition());
      // The error buffer is static. It is emptied before the read so that only this section's
      // error is seen, and again afterwards so that nothing is left for the next check. An
      // accepted section therefore returns an empty string.
      GhostTestConnection::mErrorBuffer[0] = 0;
      client->ghostReadPacket(&in);
      std::string error = GhostTestConnection::mErrorBuffer;
      GhostTestConnection::mErrorBuffer[0] = 0;
      return error;
   }

   // Writes the start of a section with one creation: section flag, id width less 3 in four bits,
   // record flag, id, a false deletion flag and the class id. The object's own data and the
   // closing flag are left to the caller, who needs them only if the object is to be accepted.
   // Width 3 is sent as 0 and can hold ids up to 7.
   static void writeCreation(BitStream& s, U32 id, U32 width, const AbstractClassRep* rep)
   {
      s.writeFlag(true);
      s.writeInt((S32)width - 3, 4);
      s.writeFlag(true);
      s.writeInt((S32)id, (S32)width);
      s.writeFlag(false);
      s.writeClassId((U32)rep->getClassId(0), AbstractClassRep::NetClassTypeObject, 0);
   }
};
}

TEST_F(GhostReaderTest, AnIdBeyondTheTableIsRefused)
{
   EXPECT_EQ("Invalid packet.", readSection([](BitStream& s) {
                s.writeFlag(true);
                // The four bits at their maximum ask for ids of 15 + 3 = 18 bits, which can
                // express numbers far beyond the table. 4096 is the first id past its end.
                s.writeInt(15, 4);
                s.writeFlag(true);
                s.writeInt(4096, 18);
                s.writeFlag(false);
             }));
   EXPECT_EQ(0, client->getGhostsActive());
}

TEST_F(GhostReaderTest, ADeleteForAnEmptySlotIsRefused)
{
   EXPECT_EQ("Invalid packet.", readSection([](BitStream& s) {
                s.writeFlag(true);
                s.writeInt(0, 4);
                s.writeFlag(true);
                s.writeInt(5, 3);
                // The deletion flag is set for id 5 although the client holds no ghost there.
                s.writeFlag(true);
             }));
   EXPECT_EQ(0, client->getGhostsActive());
}

TEST_F(GhostReaderTest, OnlyNetObjectClassesAreConstructed)
{
   S32 made = NotANetObject::sConstructed;
   EXPECT_EQ("Invalid packet.", readSection([](BitStream& s) {
                writeCreation(s, 3, 3, NotANetObject::getStaticClassRep());
             }));
   // An unchanged constructor count shows that the class was rejected before an instance was made,
   // not deleted afterwards.
   EXPECT_EQ(made, NotANetObject::sConstructed);
   EXPECT_EQ(0, client->getGhostsActive());
}

TEST_F(GhostReaderTest, AGhostRefusingRegistrationIsDeleted)
{
   S32 live = RefusingGhostObject::sLive;
   EXPECT_EQ("Invalid packet.", readSection([](BitStream& s) {
                writeCreation(s, 3, 3, RefusingGhostObject::getStaticClassRep());
             }));
   // Here an instance is made first, so the check is that the failed registration deletes it and
   // leaves neither a table entry nor a count behind.
   EXPECT_EQ(live, RefusingGhostObject::sLive);
   EXPECT_EQ(nullptr, client->resolveGhost(3));
   EXPECT_EQ(0, client->getGhostsActive());
}

TEST_F(GhostReaderTest, AValidCreationRegistersAndCounts)
{
   EXPECT_EQ("", readSection([](BitStream& s) {
                writeCreation(s, 6, 3, GhostTestObject::getStaticClassRep());
                // What GhostTestObject reads for itself: a flag and, as it is true, a 32-bit
                // value. The false flag after it ends the section.
                s.writeFlag(true);
                s.write(U32(42));
                s.writeFlag(false);
             }));
   GhostTestObject* ghost = dynamic_cast<GhostTestObject*>(client->resolveGhost(6));
   ASSERT_NE(nullptr, ghost);
   EXPECT_EQ(42u, ghost->value);
   EXPECT_EQ(1, client->getGhostsActive());
   // The connection is the group of its ghosts.
   EXPECT_EQ(client, ghost->getGroup());
   // A ghost deleted on this side leaves the table and the count.
   ghost->deleteObject();
   EXPECT_EQ(nullptr, client->resolveGhost(6));
   EXPECT_EQ(0, client->getGhostsActive());
}

TEST_F(GhostReaderTest, GhostMessagesNeedALocalGhostTable)
{
   for (U32 message : {0u, 2u, 3u})
   {
      // Emptied on each pass, so that one message's error cannot make the next one pass.
      GhostTestConnection::mErrorBuffer[0] = 0;
      server->handleConnectionMessage(message, 1, 0);
      EXPECT_STREQ("Invalid packet.", GhostTestConnection::mErrorBuffer) << message;
   }
   GhostTestConnection::mErrorBuffer[0] = 0;
}

TEST_F(GhostReaderTest, GhostAlwaysEventsAreCheckedBeforeAnythingIsMade)
{
   // The event class is looked up by name and used only through the NetEvent interface.
   AbstractClassRep* eventRep = AbstractClassRep::findClassRep("GhostAlwaysObjectEvent");
   ASSERT_NE(nullptr, eventRep);
   // Writes the body of a ghost-always event by hand, unpacks it on the given connection and
   // processes it only if unpacking raised no error. The id takes 12 bits, just enough for 0 to
   // 4095.
   auto unpackOn = [&](NetConnection* connection, U32 id, const AbstractClassRep* rep) {
      BitStream out(buffer, sizeof(buffer));
      out.writeInt((S32)id, 12);
      out.writeFlag(true);
      out.writeClassId((U32)rep->getClassId(0), AbstractClassRep::NetClassTypeObject, 0);
      out.writeFlag(true);
      out.write(U32(1));
      BitStream in(buffer, (S32)out.getPosition());
      NetEvent* event = dynamic_cast<NetEvent*>(eventRep->create());
      // The reference keeps the event alive through both calls; decRef below gives it up once the
      // error text has been copied.
      event->incRef();
      GhostTestConnection::mErrorBuffer[0] = 0;
      event->unpack(connection, &in);
      if (!GhostTestConnection::mErrorBuffer[0])
         event->process(connection);
      std::string error = GhostTestConnection::mErrorBuffer;
      event->decRef();
      GhostTestConnection::mErrorBuffer[0] = 0;
      return error;
   };
   S32 live = GhostTestObject::sLive;
   EXPECT_EQ("Invalid packet.", unpackOn(server, 7, GhostTestObject::getStaticClassRep()));
   EXPECT_EQ(live, GhostTestObject::sLive) << "nothing made on a side without a ghost table";
   S32 made = NotANetObject::sConstructed;
   EXPECT_EQ("Invalid packet.", unpackOn(client, 7, NotANetObject::getStaticClassRep()));
   EXPECT_EQ(made, NotANetObject::sConstructed);

   EXPECT_EQ("", unpackOn(client, 7, GhostTestObject::getStaticClassRep()));
   ASSERT_NE(nullptr, client->resolveGhost(7));
   EXPECT_EQ("Invalid packet.", unpackOn(client, 7, GhostTestObject::getStaticClassRep()))
      << "an id that already holds a ghost";
   // Only the accepted event added an object; the second one for the same id left nothing behind.
   EXPECT_EQ(live + 1, GhostTestObject::sLive);
}

TEST_F(GhostReaderTest, TheGhostAlwaysQueueIsBounded)
{
   // Objects that cannot register pile up in the queue.
   Con::setBoolVariable("$NetConnection::neverDownloadFiles", true);
   // This object's file does not exist, so it stays at the head of the queue and holds back
   // everything that follows.
   FileNeedingObject* first = new FileNeedingObject;
   dStrcpy(first->fileName, "never/there.png");
   first->setGhostIndex(0);
   client->setGhostAlwaysObject(first, 0);
   GhostTestConnection::mErrorBuffer[0] = 0;
   // Together with the object above, ids 1 to 4095 bring the queue to its limit of 4096 without an
   // error.
   for (U32 i = 1; i < NetConnection::MaxGhostCount; i++)
      client->setGhostAlwaysObject(new GhostTestObject, i);
   EXPECT_STREQ("", GhostTestConnection::mErrorBuffer);
   EXPECT_EQ(NetConnection::MaxGhostCount, client->getGhostAlwaysQueueSize());
   S32 live = GhostTestObject::sLive;
   client->setGhostAlwaysObject(new GhostTestObject, 5);
   EXPECT_STREQ("Invalid packet.", GhostTestConnection::mErrorBuffer);
   // The call takes over the object it is given, so a refused one is deleted there and the count
   // returns to its earlier value.
   EXPECT_EQ(live, GhostTestObject::sLive);
   EXPECT_EQ(NetConnection::MaxGhostCount, client->getGhostAlwaysQueueSize());
   GhostTestConnection::mErrorBuffer[0] = 0;
   Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
}

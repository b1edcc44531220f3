/*
 * Drives the Net layer over loopback sockets and checks what reaches the game as events. The
 * NetTest fixture starts and stops the layer around each test, and its RecordingGame keeps events
 * as raw bytes, which the helpers search by event type and socket number. Nothing arrives by
 * itself: Net::process() has to poll the sockets and game.processEvents() has to handle what was
 * posted, so tests wait through pump() or passes(). Socket numbers are reused by the system after
 * a close, and several tests depend on that or guard against it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include "eventRecorder.h"
#include "platformLinux/testTempDir.h"
#include "platform/platformNet.h"
#include "platform/platformProcess.h"
#include "platform/platformSemaphore.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxNetAsync.h"
#include "platformLinux/platformState.h"

// Every socket here lives on 127.0.0.1; names resolve through a resolver of
// the test's own (or, for "localhost", the system's hosts file).

namespace
{
// Atomic because the resolver runs on the lookup worker as well as on the test's own thread,
// through Net::stringToAddress().
std::atomic<int> sgResolverCalls(0);
// Both semaphores start at 0, so an acquire blocks until the other thread releases. This one tells
// the test that the worker has entered the slow lookup; the next one lets the worker out again.
Semaphore sgSlowEntered(0);
Semaphore sgSlowRelease(0);

bool testResolver(const char* name, U8 address[4])
{
   sgResolverCalls++;
   if (!dStricmp(name, "slow.test"))
   {
      // Announce first, then block: the other way round, the test would wait for the entry while
      // the worker waits for the test. The lookup ends in failure, so a result delivered to the
      // wrong socket would show up as a failed lookup.
      sgSlowEntered.release();
      sgSlowRelease.acquire(true);
      return false;
   }
   if (!dStricmp(name, "localhost") || !dStricmp(name, "good.test"))
   {
      const U8 loopback[4] = {127, 0, 0, 1};
      dMemcpy(address, loopback, 4);
      return true;
   }
   return false;
}

// Asks the system which port a socket really has, which is the only way to learn it after binding
// to port 0. The port is stored in network byte order, hence ntohs.
U16 localPort(NetSocket sock)
{
   sockaddr_in address;
   socklen_t length = sizeof(address);
   getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
   return ntohs(address.sin_port);
}

/// A socket of the type bound to 127.0.0.1 on a port the system picks.
int boundLoopbackSocket(int type)
{
   int sock = socket(AF_INET, type, 0);
   sockaddr_in address = {};
   // sin_port stays 0 from the initializer, and that makes the system choose a free port.
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
   {
      // On failure nothing is left open; on success the caller owns the descriptor and must close
      // it.
      close(sock);
      return -1;
   }
   return sock;
}

std::string loopback(U16 port)
{
   return "127.0.0.1:" + std::to_string(port);
}

class NetTest : public ::testing::Test
{
protected:
   // Each record is the event's raw bytes. The helpers read a socket event's socket number at
   // offset 4 and its state, accepted socket or payload from offset 8.
   RecordingGame game;

   void SetUp() override
   {
      platState.quit = false;
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      Net::setHostResolver(&testResolver);
      Net::init();
   }
   void TearDown() override
   {
      Net::shutdown();
      Net::setHostResolver(nullptr);
      Con::setVariable("Pref::Net::BindAddress", "");
   }

   /// Runs main-loop passes until done() holds; false after 10 s.
   template <class F> bool pump(F done)
   {
      // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
      // 0x10 it gives 32.
      U32 start = Platform::getRealMilliseconds();
      while (Platform::getRealMilliseconds() - start < 10000)
      {
         // Polling comes before event handling, so what a poll posts is recorded in the same pass
         // and done() already sees it.
         Net::process();
         game.processEvents();
         if (done())
            return true;
         Platform::sleep(1);
      }
      return false;
   }
   // Runs a fixed number of passes with no condition to stop on. Tests use it to show that nothing
   // more arrives, which pump() cannot do because it returns at the first success.
   void passes(int count)
   {
      for (int i = 0; i < count; i++)
      {
         Net::process();
         game.processEvents();
      }
   }

   // Lists the states reported for one socket number, oldest first. If the number was reused, the
   // list mixes the states of both sockets.
   std::vector<S32> notifies(NetSocket tag)
   {
      std::vector<S32> states;
      for (size_t i = 0; i < game.records.size(); i++)
         if (game.typeAt(i) == ConnectedNotifyEventType && game.fieldAt<U32>(i, 4) == (U32)tag)
            states.push_back(game.fieldAt<S32>(i, 8));
      return states;
   }
   size_t countOfType(U16 type)
   {
      size_t n = 0;
      for (size_t i = 0; i < game.records.size(); i++)
         n += game.typeAt(i) == type;
      return n;
   }
   /// Bytes received on a socket, in order.
   std::string received(NetSocket tag)
   {
      // The payload follows 8 bytes of header and socket number, so a 12-byte event adds 4 bytes
      // here.
      std::string bytes;
      for (size_t i = 0; i < game.records.size(); i++)
         if (game.typeAt(i) == ConnectedReceiveEventType && game.fieldAt<U32>(i, 4) == (U32)tag)
            bytes.append(reinterpret_cast<const char*>(game.records[i].data() + 8), game.sizeAt(i) - 8);
      return bytes;
   }
   /// A polled listener and a client connected to it, with the server side
   /// of the connection as the accept event named it.
   void openConnectedPair(NetSocket& listener, NetSocket& client, NetSocket& server)
   {
      listener = Net::openListenPort(0);
      ASSERT_NE(InvalidSocket, listener);
      client = Net::openConnectTo(loopback(localPort(listener)).c_str());
      // The accept and the client's notify come from two different sockets and may turn up in
      // different passes, so both are awaited. A failed ASSERT leaves only this helper, which is
      // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
      ASSERT_TRUE(pump([&] { return countOfType(ConnectedAcceptEventType) && !notifies(client).empty(); }));
      server = InvalidSocket;
      for (size_t i = 0; i < game.records.size(); i++)
         if (game.typeAt(i) == ConnectedAcceptEventType)
            server = (NetSocket)game.fieldAt<U32>(i, 8);
      ASSERT_NE(InvalidSocket, server);
   }
   // Tries random ports from 20000 to 59999, since a port may be taken. Returns 0 after 100
   // failures, which callers must check for.
   U16 openSomeUdpPort()
   {
      for (int attempt = 0; attempt < 100; attempt++)
      {
         U16 port = (U16)(20000 + std::rand() % 40000);
         if (Net::openPort(port))
            return port;
      }
      return 0;
   }
};
}

TEST_F(NetTest, AddressTextsParseAndPrint)
{
   struct Case
   {
      const char* text;
      bool ok;
      U8 a, b, c, d;
      U16 port;
      const char* printed;
   };
   // A text without a port gets 28000. A port too large for 16 bits keeps its low bits: 70000 -
   // 65536 = 4464.
   const Case cases[] = {
      {"ip:10.0.0.5:1234", true, 10, 0, 0, 5, 1234, "IP:10.0.0.5:1234"},
      {"IP:10.0.0.5", true, 10, 0, 0, 5, 28000, "IP:10.0.0.5:28000"},
      {"192.168.1.20:70000", true, 192, 168, 1, 20, 4464, "IP:192.168.1.20:4464"},
      {"broadcast", true, 255, 255, 255, 255, 28000, "IP:Broadcast:28000"},
      {"iP:BroadCast:9", true, 255, 255, 255, 255, 9, "IP:Broadcast:9"},
      {"good.test:80", true, 127, 0, 0, 1, 80, "IP:127.0.0.1:80"},
      {"nowhere.test:80", false, 0, 0, 0, 0, 0, ""},
      {":80", false, 0, 0, 0, 0, 0, ""},
   };
   for (const Case& c : cases)
   {
      NetAddress address;
      // Filled with a non-zero pattern so that a field the parser leaves unset fails the checks
      // below instead of passing as a lucky zero.
      dMemset(&address, 0x5A, sizeof(address));
      ASSERT_EQ(c.ok, Net::stringToAddress(c.text, &address)) << c.text;
      if (!c.ok)
         continue;
      EXPECT_EQ(Net::IPAddress, address.type) << c.text;
      const U8 expected[4] = {c.a, c.b, c.c, c.d};
      EXPECT_EQ(0, dMemcmp(expected, address.netNum, 4)) << c.text;
      EXPECT_EQ(c.port, address.port) << c.text;
      char printed[256];
      Net::addressToString(&address, printed);
      EXPECT_STREQ(c.printed, printed);
   }

   // 256 characters or more fail before any lookup; 255 are looked up.
   NetAddress address;
   // The table above has already used the resolver, so the count starts afresh.
   sgResolverCalls = 0;
   EXPECT_FALSE(Net::stringToAddress(("ip:" + std::string(256, 'a')).c_str(), &address));
   EXPECT_EQ(0, sgResolverCalls.load());
   // This name is unknown to the resolver, so both calls return false; only the call count tells a
   // rejected length from a failed lookup.
   EXPECT_FALSE(Net::stringToAddress(std::string(255, 'a').c_str(), &address));
   EXPECT_EQ(1, sgResolverCalls.load());

   // Other address types are not printed.
   NetAddress ipx = {};
   ipx.type = Net::IPXAddress;
   char untouched[256] = "unchanged";
   Net::addressToString(&ipx, untouched);
   EXPECT_STREQ("unchanged", untouched);
}

TEST_F(NetTest, AddressesCompareByTypeHostAndPort)
{
   NetAddress a, b;
   ASSERT_TRUE(Net::stringToAddress("10.1.2.3:5", &a));
   ASSERT_TRUE(Net::stringToAddress("ip:10.1.2.3:5", &b));
   EXPECT_TRUE(Net::compareAddresses(&a, &b));
   b.port = 6;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
   b = a;
   b.netNum[3] = 4;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
   b = a;
   b.nodeNum[0] = 1;   // ignored for IP
   EXPECT_TRUE(Net::compareAddresses(&a, &b));
   // The pair compared equal just before and only the type changes, so the type alone makes the
   // comparison fail.
   a.type = b.type = Net::IPXAddress;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
}

TEST_F(NetTest, IpxFailsCleanly)
{
   NetAddress ipx = {};
   ipx.type = Net::IPXAddress;
   const U8 data[2] = {1, 2};
   EXPECT_NE(Net::NoError, Net::sendto(&ipx, data, 2));
   // These addresses are refused at once with InvalidSocket, unlike an unknown host name, which
   // yields a socket and a later notify.
   EXPECT_EQ(InvalidSocket, Net::openConnectTo("ipx:00000000:000000000001:28000"));
   EXPECT_EQ(InvalidSocket, Net::openConnectTo("IP:broadcast:28000"));
}

TEST_F(NetTest, DatagramsFromOtherPortsArrivePostedOnesToOurselvesDoNot)
{
   U16 port = openSomeUdpPort();
   ASSERT_NE(0, port);

   int other = boundLoopbackSocket(SOCK_DGRAM);
   ASSERT_NE(-1, other);
   U16 otherPort = localPort(other);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   address.sin_port = htons(port);

   NetAddress self;
   ASSERT_TRUE(Net::stringToAddress(loopback(port).c_str(), &self));
   // The send to our own port reports success, yet its datagram must not come back as an event. It
   // goes out before the others, so it has had its chance by the time "hello" arrives.
   EXPECT_EQ(Net::NoError, Net::sendto(&self, reinterpret_cast<const U8*>("self"), 4));
   // An empty datagram must not produce an event either.
   sendto(other, "", 0, 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   sendto(other, "hello", 5, 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));

   ASSERT_TRUE(pump([&] { return countOfType(PacketReceiveEventType) > 0; }));
   // Extra passes give an unwanted event time to show up before the records are counted.
   passes(3);
   close(other);

   ASSERT_EQ(1u, game.records.size());
   EXPECT_EQ(PacketReceiveEventType, game.typeAt(0));
   // 4 bytes of header, 16 of source address and 5 of payload make 25, so the address is read at
   // offset 4 and the text at 20.
   EXPECT_EQ(25, game.sizeAt(0));
   NetAddress source;
   dMemcpy(&source, game.records[0].data() + 4, sizeof(source));
   char text[256];
   Net::addressToString(&source, text);
   EXPECT_EQ("IP:127.0.0.1:" + std::to_string(otherPort), std::string(text));
   EXPECT_EQ("hello", std::string(reinterpret_cast<const char*>(game.records[0].data() + 20), 5));
}

TEST_F(NetTest, ConnectAcceptReceiveAndDisconnectOnLoopback)
{
   NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(InvalidSocket, listener);
   U16 port = localPort(listener);

   NetSocket client = Net::openConnectTo(loopback(port).c_str());
   ASSERT_NE(InvalidSocket, client);
   ASSERT_TRUE(pump([&] { return countOfType(ConnectedAcceptEventType) && !notifies(client).empty(); }));
   EXPECT_EQ(std::vector<S32>{ConnectedNotifyEvent::Connected}, notifies(client));

   size_t accept = 0;
   // Needs no bound, because the pump above has already seen an accept event.
   while (game.typeAt(accept) != ConnectedAcceptEventType)
      accept++;
   // The peer's address begins at offset 12, after the header and two socket numbers: 12 + 16 =
   // 28.
   EXPECT_EQ(28, game.sizeAt(accept));
   EXPECT_EQ((U32)listener, game.fieldAt<U32>(accept, 4));
   NetSocket server = (NetSocket)game.fieldAt<U32>(accept, 8);
   NetAddress peer;
   dMemcpy(&peer, game.records[accept].data() + 12, sizeof(peer));
   const U8 loop[4] = {127, 0, 0, 1};
   EXPECT_EQ(0, dMemcmp(loop, peer.netNum, 4));
   // The port proves that the accepted connection is the client's and not some other one.
   EXPECT_EQ(localPort(client), peer.port);

   ASSERT_EQ(Net::NoError, Net::send(client, reinterpret_cast<const U8*>("ping"), 4));
   ASSERT_TRUE(pump([&] { return received(server) == "ping"; }));

   // The peer closes: one disconnect, and the socket leaves the polled list.
   Net::closeConnectTo(server);
   ASSERT_TRUE(pump([&] { return notifies(client).size() == 2; }));
   EXPECT_EQ(ConnectedNotifyEvent::Disconnected, notifies(client)[1]);
   size_t before = game.records.size();
   // A closed stream stays readable, so a socket still being polled would report its end again in
   // these passes.
   passes(20);
   EXPECT_EQ(before, game.records.size());
}

// A socket whose end was reported stays open until the game has handled
// the report: the number then names no other socket while the report waits
// in the queue and objects still hold it. Releasing closes only such a one.
TEST_F(NetTest, AnEndedSocketKeepsItsNumberUntilReleased)
{
   NetSocket listener, client, server;
   ASSERT_NO_FATAL_FAILURE(openConnectedPair(listener, client, server));

   Net::closeConnectTo(server);
   ASSERT_TRUE(pump([&] { return notifies(client).size() == 2; }));
   EXPECT_FALSE(Net::isPolledSocket(client));
   // F_GETFD changes nothing and fails with -1 on a closed descriptor, which makes it a plain test
   // of whether the number is in use.
   EXPECT_NE(-1, ::fcntl(client, F_GETFD)) << "the number is still taken";

   Net::releaseEndedSocket(listener);   // live: stays
   EXPECT_TRUE(Net::isPolledSocket(listener));
   EXPECT_NE(-1, ::fcntl(listener, F_GETFD));
   // Opened while client still holds its number. After the release the system could give that same
   // number to this socket, and the dup2 below would then have nothing to move.
   int other = ::socket(AF_INET, SOCK_STREAM, 0);
   Net::releaseEndedSocket(client);
   EXPECT_EQ(-1, ::fcntl(client, F_GETFD));
   // A late release of the number leaves alone what it names by then.
   ASSERT_EQ(client, ::dup2(other, client));
   ::close(other);
   Net::releaseEndedSocket(client);
   EXPECT_NE(-1, ::fcntl(client, F_GETFD));
   ::close(client);
}

TEST_F(NetTest, NamedHostsConnectAfterTheirLookup)
{
   NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(InvalidSocket, listener);
   U16 port = localPort(listener);

   // "localhost" through the system's resolver (the hosts file), then a
   // name through the test's.
   Net::setHostResolver(nullptr);
   NetSocket viaSystem = Net::openConnectTo(("localhost:" + std::to_string(port)).c_str());
   ASSERT_TRUE(pump([&] { return !notifies(viaSystem).empty() && notifies(viaSystem).back() != 0; }));
   // The first connect has finished by now, so its lookup cannot have used the test's resolver,
   // which also knows "localhost" and would hide the difference.
   Net::setHostResolver(&testResolver);
   NetSocket viaTest = Net::openConnectTo(("ip:good.test:" + std::to_string(port)).c_str());
   ASSERT_TRUE(pump([&] { return !notifies(viaTest).empty() && notifies(viaTest).back() != 0; }));

   const std::vector<S32> resolvedThenConnected = {ConnectedNotifyEvent::DNSResolved, ConnectedNotifyEvent::Connected};
   const std::vector<S32> connectedAtOnce = {ConnectedNotifyEvent::Connected};
   for (NetSocket sock : {viaSystem, viaTest})
   {
      std::vector<S32> states = notifies(sock);
      // Both sequences are accepted, as a separate DNSResolved notify does not have to precede
      // Connected.
      EXPECT_TRUE(states == resolvedThenConnected || states == connectedAtOnce) << "socket " << sock;
   }
}

TEST_F(NetTest, FailedLookupsAndRefusedConnectsAreNotified)
{
   CapturedConsole capture;
   NetSocket unknown = Net::openConnectTo("nowhere.test:1");
   // A name that cannot be resolved still gets a socket; the failure comes later as a notify.
   ASSERT_NE(InvalidSocket, unknown);
   ASSERT_TRUE(pump([&] { return !notifies(unknown).empty(); }));
   EXPECT_EQ(std::vector<S32>{ConnectedNotifyEvent::DNSFailed}, notifies(unknown));
   EXPECT_TRUE(capture.contains("DNS lookup failed: nowhere.test"));

   // A port nobody listens on.
   int probe = boundLoopbackSocket(SOCK_STREAM);
   ASSERT_NE(-1, probe);
   // The port has to be read before the close. Having been free a moment ago, it now has no
   // listener.
   U16 closedPort = localPort(probe);
   close(probe);
   game.records.clear();   // the next socket may get the number just freed

   NetSocket refused = Net::openConnectTo(loopback(closedPort).c_str());
   // The system may refuse a loopback connect immediately or only report it later. The first gives
   // InvalidSocket and a console line, the second a ConnectFailed notify.
   if (refused != InvalidSocket)
   {
      ASSERT_TRUE(pump([&] { return !notifies(refused).empty(); }));
      EXPECT_EQ(std::vector<S32>{ConnectedNotifyEvent::ConnectFailed}, notifies(refused));
   }
   else
      EXPECT_TRUE(capture.contains("Error connecting 127.0.0.1"));
}

TEST_F(NetTest, ALookupNeverReachesALaterSocketWithTheSameNumber)
{
   NetSocket listener = Net::openListenPort(0);
   ASSERT_NE(InvalidSocket, listener);
   U16 port = localPort(listener);

   NetSocket first = Net::openConnectTo("slow.test:1");
   ASSERT_NE(InvalidSocket, first);
   sgSlowEntered.acquire(true);   // the worker is inside the slow lookup
   // Closed while its lookup is still running, so the worker is left holding a result for a number
   // that no longer belongs to this socket.
   Net::closeConnectTo(first);

   // The system hands out the lowest free descriptor, so this socket normally takes over the
   // number just closed.
   NetSocket second = Net::openConnectTo(("good.test:" + std::to_string(port)).c_str());
   ASSERT_EQ(first, second) << "the system did not reuse the number; nothing to show";
   // Released only now, when the new socket already owns the number; any earlier and the stale
   // result would have no wrong socket to reach.
   sgSlowRelease.release();

   ASSERT_TRUE(pump([&] { return !notifies(second).empty() && notifies(second).back() != 0; }));
   EXPECT_EQ(ConnectedNotifyEvent::Connected, notifies(second).back());
   // The abandoned request must be gone from the queue as well as the finished one.
   EXPECT_EQ(0u, gNetAsync.getRequestCount());
}

TEST_F(NetTest, ASecondLookupForTheSameSocketIsIgnored)
{
   // 4242 is only a key for the request; no socket is opened, and the result is fetched directly
   // without the main loop.
   gNetAsync.queueLookup("good.test", 4242);
   gNetAsync.queueLookup("nowhere.test", 4242);
   EXPECT_EQ(1u, gNetAsync.getRequestCount());

   U8 out[16];
   S32 length = 0;
   U32 start = Platform::getRealMilliseconds();
   while (!gNetAsync.checkLookup(4242, out, &length, sizeof(out)) && Platform::getRealMilliseconds() - start < 10000)
      Platform::sleep(1);
   // A lookup that never finishes leaves length at 0 and fails here. Four bytes starting with 127
   // show that the first request was answered, since the second name does not resolve.
   ASSERT_EQ(4, length);
   EXPECT_EQ(127, out[0]);
   EXPECT_EQ(0u, gNetAsync.getRequestCount());
}

TEST_F(NetTest, UnsentBytesGoOutInOrderOnLaterPasses)
{
   NetSocket listener, client, server;
   ASSERT_NO_FATAL_FAILURE(openConnectedPair(listener, client, server));
   // A small buffer makes sure that the megabyte below cannot leave in one go.
   Net::setBufferSize(client, 4096);

   // Far more than the socket takes at once, then a tail that must follow it.
   std::string big(1 << 20, 0);
   // Steps through the alphabet by 7 (a, h, o, v, c, ...) and repeats every 26 bytes, so most lost
   // or swapped pieces break the pattern.
   for (size_t i = 0; i < big.size(); i++)
      big[i] = (char)('a' + (i * 7) % 26);
   ASSERT_EQ(Net::NoError, Net::send(client, reinterpret_cast<const U8*>(big.data()), (S32)big.size()));
   // Queued while earlier bytes are still waiting; it must not overtake them even if the socket
   // has room again.
   ASSERT_EQ(Net::NoError, Net::send(client, reinterpret_cast<const U8*>("TAIL"), 4));

   // seen survives between passes, so each record is counted once instead of the whole text being
   // rebuilt on every pass.
   size_t seen = 0, bytes = 0;
   ASSERT_TRUE(pump([&] {
      for (; seen < game.records.size(); seen++)
         if (game.typeAt(seen) == ConnectedReceiveEventType && game.fieldAt<U32>(seen, 4) == (U32)server)
            bytes += game.sizeAt(seen) - 8;
      return bytes >= big.size() + 4;
   })) << bytes;
   EXPECT_TRUE(received(server) == big + "TAIL");
}

TEST_F(NetTest, PlaybackTakesSocketResultsFromTheJournal)
{
   FileTests::TestTempDir dir;
   std::string path = dir / "net.jrn";

   NetSocket listener, client;
   // Keeps whatever the live call returned, success or error, as the connection may not be
   // complete yet. Playback only has to return the same value.
   Net::Error sent;
   {
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      listener = Net::openListenPort(0);
      client = Net::openConnectTo(loopback(localPort(listener)).c_str());
      sent = Net::sendtoSocket(client, reinterpret_cast<const U8*>("x"), 1);
      ASSERT_NE(InvalidSocket, listener);
      ASSERT_NE(InvalidSocket, client);
   }
   // With the real sockets gone, matching numbers during playback cannot come from sockets that
   // are still open.
   Net::shutdown();   // closes both
   Net::init();

   RecordingGame player;
   ASSERT_TRUE(player.playJournal(path.c_str(), false));
   // The calls repeat the recorded order, so each one meets its own result in the journal.
   EXPECT_EQ(listener, Net::openListenPort(0));
   // The address differs from the recorded one on purpose: getting the old socket number back
   // shows that the result is the journal's and not a new connect's.
   EXPECT_EQ(client, Net::openConnectTo("127.0.0.1:1"));
   EXPECT_EQ(sent, Net::sendtoSocket(client, reinterpret_cast<const U8*>("x"), 1));
   NetAddress nowhere;
   ASSERT_TRUE(Net::stringToAddress("127.0.0.1:9", &nowhere));
   EXPECT_EQ(Net::NoError, Net::sendto(&nowhere, reinterpret_cast<const U8*>("x"), 1));   // no port is open
}

// Script TCP sockets: line splitting, loopback connections, listening and
// adoption, and the mends (one socket an object, bounded lines, objects
// deleted by their own callbacks, adopting only the layer's sockets).

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/consoleTestUtil.h"
#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "game/demoGame.h"
#include "game/net/tcpObject.h"
#include "platform/event.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"

using ConsoleTest::ConsoleCapture;

namespace
{
bool testResolver(const char* hostName, U8 address[4])
{
   if (dStricmp(hostName, "good.test"))
      return false;
   address[0] = 127;
   address[1] = 0;
   address[2] = 0;
   address[3] = 1;
   return true;
}

/// A tag no socket has: events can be handed to an object that holds it
/// without a real connection.
const NetSocket FakeTag = 1000000;

/// A TCPObject that keeps its lines instead of calling the script.
class LineKeeper : public TCPObject
{
public:
   std::vector<std::string> lines;
   bool processLine(const char* line) override
   {
      lines.push_back(line);
      return true;
   }
   /// Bytes of the line held while its end has not arrived.
   U32 held() const { return mBufferSize; }
};

/// Lines as a failure message can show them: a long run of one byte as
/// that byte, '*' and the count.
std::vector<std::string> shortForm(const std::vector<std::string>& lines)
{
   std::vector<std::string> out;
   for (const std::string& line : lines)
      out.push_back(line.size() > 64 && line.find_first_not_of(line[0]) == std::string::npos
                       ? std::string(1, line[0]) + "*" + std::to_string(line.size())
                       : line);
   return out;
}

/// A listening socket of the test's own on 127.0.0.1.
struct TestListener
{
   int fd = -1;
   U16 port = 0;
   TestListener()
   {
      fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
      ::listen(fd, 4);
      socklen_t len = sizeof(a);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
      port = ntohs(a.sin_port);
   }
   ~TestListener() { ::close(fd); }
   std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

/// Reads what is there within a short wait; "" and eof set at end of file.
std::string readSome(int fd, bool& eof)
{
   timeval tv{0, 200000};
   ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
   char buffer[256];
   ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
   eof = n == 0;
   return n > 0 ? std::string(buffer, (size_t)n) : std::string();
}

U16 localPort(NetSocket tag)
{
   sockaddr_in a{};
   socklen_t len = sizeof(a);
   ::getsockname(tag, reinterpret_cast<sockaddr*>(&a), &len);
   return ntohs(a.sin_port);
}

class TcpObjectTest : public ::testing::Test
{
protected:
   DemoGame game;

   void SetUp() override
   {
      Sim::init();
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      Net::setHostResolver(&testResolver);
      Net::init();
      Con::evaluate("function Trace::onLine(%this, %line) { echo(\"line[\" @ %line @ \"]\"); }"
                    "function Trace::onDisconnect(%this) { echo(\"disconnect\" SPC %this.state()); }"
                    "function Trace::onConnected(%this) { echo(\"connected\"); }"
                    "function Trace::onConnectFailed(%this) { echo(\"connect failed\"); }"
                    "function Trace::onDNSResolved(%this) { echo(\"dns resolved\"); }"
                    "function Trace::onDNSFailed(%this) { echo(\"dns failed\"); }",
                    false, nullptr);
   }
   void TearDown() override
   {
      Sim::shutdown();
      Net::shutdown();
      Net::setHostResolver(nullptr);
      Con::setVariable("Pref::Net::BindAddress", "");
   }

   /// Main-loop passes until done() holds; false after 10 s.
   template <class F> bool pump(F done)
   {
      U32 start = Platform::getRealMilliseconds();
      while (Platform::getRealMilliseconds() - start < 10000)
      {
         Net::process();
         game.processEvents();
         if (done())
            return true;
         Platform::sleep(1);
      }
      return false;
   }

   static void receive(NetSocket tag, const std::string& bytes)
   {
      ConnectedReceiveEvent event;
      event.tag = (U32)tag;
      dMemcpy(event.data, bytes.data(), bytes.size());
      event.size = (U16)(ConnectedReceiveEvent::HeaderSize + bytes.size());
      GameObject.processConnectedReceiveEvent(&event);
   }
   static void notify(NetSocket tag, S32 state)
   {
      ConnectedNotifyEvent event;
      event.tag = (U32)tag;
      event.state = state;
      GameObject.processConnectedNotifyEvent(&event);
   }

   TCPObject* makeTrace(const char* name = "Trace")
   {
      TCPObject* object = new TCPObject;
      EXPECT_TRUE(object->registerObject(name));
      return object;
   }

   /// A listener named Hub on a free loopback port; the port, 0 when it
   /// could not listen.
   U16 listenHub(TCPObject*& hub)
   {
      hub = makeTrace("Hub");
      hub->listen(0);
      return hub->getTag() == InvalidSocket ? 0 : localPort(hub->getTag());
   }

   static bool has(const ConsoleCapture& capture, const std::string& line)
   {
      for (const std::string& text : capture.texts())
         if (text == line)
            return true;
      return false;
   }

   /// What a peer of the test reads, while main-loop passes run, up to its
   /// first line end or the end of the connection (then eof is set).
   std::string readLine(int fd, bool& eof)
   {
      std::string got;
      eof = false;
      pump([&] {
         got += readSome(fd, eof);
         return got.find('\n') != std::string::npos || eof;
      });
      return got;
   }
};
}

ConsoleMethod(TCPObject, state, S32, 2, 2, "() The connection state (tests).")
{
   return object->getState();
}

TEST_F(TcpObjectTest, ReceivedBytesSplitIntoLines)
{
   // 300 short lines in one event.
   std::string three;
   std::vector<std::string> threeLines;
   for (int i = 0; i < 300; i++)
   {
      three += "l\n";
      threeLines.push_back("line[l]");
   }

   const struct
   {
      std::vector<std::string> events;
      bool close;
      std::vector<std::string> lines;
   } rows[] = {
      {{"ab", "c\r\nd\n"}, false, {"line[abc]", "line[d]"}},
      {{"\r\n\r\n"}, false, {"line[]", "line[]"}},
      {{std::string("x\0y\n", 4)}, false, {"line[x]", "line[y]"}},
      {{"tail"}, true, {"line[tail]", "disconnect 0"}},
      {{"t\r"}, true, {"line[t\r]", "disconnect 0"}},
      {{three}, false, threeLines},
   };
   for (const auto& row : rows)
   {
      TCPObject* object = makeTrace();
      object->addToTable(FakeTag);
      ConsoleCapture capture;
      for (const std::string& bytes : row.events)
         receive(FakeTag, bytes);
      if (row.close)
         notify(FakeTag, ConnectedNotifyEvent::Disconnected);
      EXPECT_EQ(row.lines, capture.texts()) << row.events[0];
      object->deleteObject();
   }
}

TEST_F(TcpObjectTest, ALineWithoutEndIsDeliveredInBoundedPieces)
{
   LineKeeper* keeper = new LineKeeper;
   ASSERT_TRUE(keeper->registerObject());
   keeper->addToTable(FakeTag);
   std::string sent;
   U32 seed = 1;
   ConsoleCapture capture;
   while (sent.size() < 10u * 1024 * 1024)
   {
      std::string piece(1500, 'a');
      for (char& c : piece)
      {
         seed = seed * 1664525u + 1013904223u;
         c = (char)('a' + (seed >> 24) % 26);
      }
      sent += piece;
      receive(FakeTag, piece);
   }
   notify(FakeTag, ConnectedNotifyEvent::Disconnected);
   std::string joined;
   for (const std::string& line : keeper->lines)
   {
      EXPECT_LE(line.size(), (size_t)TCPObject::MaxPartialLine);
      joined += line;
   }
   EXPECT_EQ(sent, joined);
   EXPECT_GT(keeper->lines.size(), 100u);
   EXPECT_EQ(1u, capture.texts().size());   // one warning for the connection
   keeper->deleteObject();
}

// A held line that fills the cap exactly: the bytes after it are split as
// usual, whether the next block starts with its line end or not; a line of
// exactly the cap's length stays one line, also when a CR ends it.
TEST_F(TcpObjectTest, ALineThatFillsTheCapLosesNothingAfterIt)
{
   const U32 cap = TCPObject::MaxPartialLine;
   const std::string full(cap, 'f');
   const struct
   {
      U32 held;
      std::string next;
      std::vector<std::string> lines;
   } rows[] = {
      {cap, "\n", {full}},
      {cap, "\r\nafter\n", {full, "after"}},
      {cap, "x\ny\n", {full, "x", "y"}},
      {cap, "tail", {full, "tail"}},
      {cap - 1, "f\r\nb\n", {full, "b"}},
      {cap - 1, "fg\r\nb\n", {full, "g", "b"}},
   };
   for (const auto& row : rows)
   {
      LineKeeper* keeper = new LineKeeper;
      ASSERT_TRUE(keeper->registerObject());
      keeper->addToTable(FakeTag);
      ConsoleCapture capture;
      for (size_t at = 0; at < row.held; at += 1024)
         receive(FakeTag, full.substr(at, getMin((size_t)1024, row.held - at)));
      ASSERT_EQ(row.held, keeper->held());
      receive(FakeTag, row.next);
      notify(FakeTag, ConnectedNotifyEvent::Disconnected);
      EXPECT_EQ(shortForm(row.lines), shortForm(keeper->lines)) << row.held << " " << row.next;
      keeper->deleteObject();
   }
}

TEST_F(TcpObjectTest, ALineThatFillsTheCapOverLoopbackLosesNothingAfterIt)
{
   TestListener peer;
   LineKeeper* keeper = new LineKeeper;
   ASSERT_TRUE(keeper->registerObject());
   ConsoleCapture capture;
   keeper->connect(peer.address().c_str());
   ASSERT_TRUE(pump([&] { return keeper->getState() == TCPObject::Connected; }));
   int accepted = ::accept(peer.fd, nullptr, nullptr);
   ASSERT_GE(accepted, 0);

   const std::string full(TCPObject::MaxPartialLine, 'f');
   ASSERT_EQ((ssize_t)full.size(), ::send(accepted, full.data(), full.size(), 0));
   ASSERT_TRUE(pump([&] { return keeper->held() == (U32)TCPObject::MaxPartialLine; }));
   std::string rest;
   std::vector<std::string> expected = {full};
   for (int i = 0; i < 100; i++)
   {
      rest += "line " + std::to_string(i) + "\r\n";
      expected.push_back("line " + std::to_string(i));
   }
   ASSERT_EQ((ssize_t)rest.size(), ::send(accepted, rest.data(), rest.size(), 0));
   ASSERT_TRUE(pump([&] { return keeper->lines.size() >= expected.size(); }));
   EXPECT_EQ(shortForm(expected), shortForm(keeper->lines));
   ::close(accepted);
   keeper->deleteObject();
}

TEST_F(TcpObjectTest, AnObjectDeletedByItsOwnCallbackHearsNoMore)
{
   Con::evaluate("function Doomed::onLine(%this, %line) { echo(\"got\" SPC %line); %this.delete(); }", false,
                 nullptr);
   TCPObject* object = makeTrace("Doomed");
   object->addToTable(FakeTag);
   ConsoleCapture capture;
   receive(FakeTag, "one\ntwo\nthree\n");
   EXPECT_EQ(std::vector<std::string>{"got one"}, capture.texts());
   EXPECT_EQ(nullptr, TCPObject::find(FakeTag));
}

TEST_F(TcpObjectTest, ConnectsSendsAndHearsTheClose)
{
   TestListener peer;
   TCPObject* object = makeTrace();
   ConsoleCapture capture;
   Con::evaluate(("Trace.connect(\"" + peer.address() + "\");").c_str(), false, nullptr);
   ASSERT_TRUE(pump([&] { return has(capture, "connected"); }));
   EXPECT_FALSE(has(capture, "dns resolved"));
   EXPECT_EQ(TCPObject::Connected, object->getState());

   int accepted = ::accept(peer.fd, nullptr, nullptr);
   ASSERT_GE(accepted, 0);
   Con::evaluate("Trace.send(\"a\", \"b\");", false, nullptr);
   std::string got;
   bool eof = false;
   ASSERT_TRUE(pump([&] {
      got += readSome(accepted, eof);
      return got.size() >= 2;
   }));
   EXPECT_EQ("ab", got);

   ::send(accepted, "last\n", 5, 0);
   ::close(accepted);
   ASSERT_TRUE(pump([&] { return has(capture, "disconnect 0"); }));
   EXPECT_TRUE(has(capture, "line[last]"));
   EXPECT_EQ(TCPObject::Disconnected, object->getState());
   object->deleteObject();
}

TEST_F(TcpObjectTest, FailuresAndNamesThroughTheResolver)
{
   U16 closedPort;
   {
      TestListener gone;
      closedPort = gone.port;
   }
   TestListener peer;
   TCPObject* object = makeTrace();
   ConsoleCapture capture;
   object->connect(("127.0.0.1:" + std::to_string(closedPort)).c_str());
   ASSERT_TRUE(pump([&] { return has(capture, "connect failed"); }));

   object->connect(("good.test:" + std::to_string(peer.port)).c_str());
   ASSERT_TRUE(pump([&] { return has(capture, "connected"); }));
   EXPECT_TRUE(has(capture, "dns resolved"));

   object->connect("bad.test:80");
   ASSERT_TRUE(pump([&] { return has(capture, "dns failed"); }));
   EXPECT_EQ(TCPObject::Disconnected, object->getState());
   object->deleteObject();
}

TEST_F(TcpObjectTest, DisconnectAndDeleteCloseTheSocketQuietly)
{
   TestListener peer;
   TCPObject* object = makeTrace();
   ConsoleCapture capture;
   object->connect(peer.address().c_str());
   ASSERT_TRUE(pump([&] { return has(capture, "connected"); }));
   int first = ::accept(peer.fd, nullptr, nullptr);

   // A second connect closes the first socket: its peer reads the end.
   object->connect(peer.address().c_str());
   bool eof = false;
   ASSERT_TRUE(pump([&] {
      readSome(first, eof);
      return eof;
   }));
   ::close(first);
   int second = ::accept(peer.fd, nullptr, nullptr);
   ASSERT_TRUE(pump([&] { return object->getState() == TCPObject::Connected; }));

   const size_t before = capture.texts().size();
   object->disconnect();
   eof = false;
   ASSERT_TRUE(pump([&] {
      readSome(second, eof);
      return eof;
   }));
   for (int i = 0; i < 5; i++)
   {
      Net::process();
      game.processEvents();
   }
   EXPECT_EQ(before, capture.texts().size());
   EXPECT_EQ(TCPObject::Connected, object->getState());
   ::close(second);

   object->connect(peer.address().c_str());
   int third = ::accept(peer.fd, nullptr, nullptr);
   object->deleteObject();
   eof = false;
   ASSERT_TRUE(pump([&] {
      readSome(third, eof);
      return eof;
   }));
   ::close(third);
}

TEST_F(TcpObjectTest, ListensAndAdoptsAcceptedConnections)
{
   Con::evaluate("function Server::onConnectRequest(%this, %address, %tag)"
                 "{ echo(\"request\" SPC %address); $tag = %tag; new TCPObject(Conn, %tag); }"
                 "function Conn::onLine(%this, %line) { echo(\"conn[\" @ %line @ \"]\"); }",
                 false, nullptr);
   TCPObject* server = makeTrace("Server");
   server->listen(0);
   ASSERT_NE(InvalidSocket, server->getTag());
   EXPECT_EQ(TCPObject::Listening, server->getState());
   const U16 port = localPort(server->getTag());

   int client = ::socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_port = htons(port);
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ASSERT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
   sockaddr_in mine{};
   socklen_t len = sizeof(mine);
   ::getsockname(client, reinterpret_cast<sockaddr*>(&mine), &len);

   ConsoleCapture capture;
   ASSERT_TRUE(pump([&] { return Sim::findObject("Conn") != nullptr; }));
   EXPECT_TRUE(has(capture, "request IP:127.0.0.1:" + std::to_string(ntohs(mine.sin_port))));
   ::send(client, "hello\n", 6, 0);
   ASSERT_TRUE(pump([&] { return has(capture, "conn[hello]"); }));
   ::close(client);
   server->deleteObject();
}

TEST_F(TcpObjectTest, AdoptionTakesOnlyTheLayersSockets)
{
   ConsoleCapture capture;
   Con::evaluate("$a = new TCPObject(Stray, 1, 2); $b = new TCPObject(Typo, 987654);", false, nullptr);
   // Two arguments refuse the creation.
   EXPECT_STREQ("0", Con::getVariable("$a"));
   EXPECT_EQ(nullptr, Sim::findObject("Stray"));
   TCPObject* typo = dynamic_cast<TCPObject*>(Sim::findObject("Typo"));
   ASSERT_NE(nullptr, typo);
   EXPECT_EQ(InvalidSocket, typo->getTag());

   // A descriptor of ours that is not the layer's stays open after the
   // object that named it is gone.
   int pipeFds[2];
   ASSERT_EQ(0, ::pipe(pipeFds));
   Con::evaluate(("$c = new TCPObject(Pipe, " + std::to_string(pipeFds[1]) + "); Pipe.delete();").c_str(), false,
                 nullptr);
   EXPECT_EQ(1, ::write(pipeFds[1], "x", 1));
   ::close(pipeFds[0]);
   ::close(pipeFds[1]);

   receive(FakeTag + 1, "nobody\n");
   EXPECT_TRUE(has(capture, "Got bad connected receive event."));
}

namespace
{
/// A client socket of the test's own; made before it connects, so its
/// number is taken early and a socket number the engine frees stays free.
struct TestClient
{
   int fd = ::socket(AF_INET, SOCK_STREAM, 0);
   ~TestClient() { close(); }
   bool connectTo(U16 port)
   {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
   }
   void say(const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
   /// Ends the connection but keeps the number, so it is not the one the
   /// system hands out next.
   void hangUp() { ::shutdown(fd, SHUT_RDWR); }
   void close()
   {
      if (fd >= 0)
         ::close(fd);
      fd = -1;
   }
};

/// Descriptors held open so that every number below `above` is taken: the
/// next number the system frees is then the one it hands out next.
struct LowNumbersTaken
{
   std::vector<int> fds;
   explicit LowNumbersTaken(int above)
   {
      for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
      {
         if (fd >= above)
         {
            ::close(fd);
            break;
         }
         fds.push_back(fd);
      }
   }
   ~LowNumbersTaken()
   {
      for (int fd : fds)
         ::close(fd);
   }
};

const char* sHubScript = "function Hub::onConnectRequest(%this, %address, %tag)"
                         "{ $hubCount++; $hubTag[$hubCount] = %tag; %name = \"Client\" @ $hubCount;"
                         "  new TCPObject(%name, %tag); }"
                         "function Client1::onLine(%this, %line) { echo(\"1[\" @ %line @ \"]\"); }"
                         "function Client1::onDisconnect(%this) { echo(\"1 disconnect\"); }"
                         "function Client2::onLine(%this, %line) { echo(\"2[\" @ %line @ \"]\"); }"
                         "function Client2::onDisconnect(%this) { echo(\"2 disconnect\"); }"
                         "$hubCount = 0;";
}

// A listener adopts client 1, which sends a line and closes; client 2 is
// adopted next, often on the number client 1's socket had. The object of
// the closed connection then holds no socket: what it sends reaches
// nobody, and deleting it leaves client 2's connection alone.
TEST_F(TcpObjectTest, AnObjectWhosePeerClosedLetsGoOfItsSocketNumber)
{
   Con::evaluate(sHubScript, false, nullptr);
   TCPObject* hub = nullptr;
   const U16 port = listenHub(hub);
   ASSERT_NE(0, port);
   TestClient first, second;
   ConsoleCapture capture;

   ASSERT_TRUE(first.connectTo(port));
   ASSERT_TRUE(pump([&] { return Sim::findObject("Client1") != nullptr; }));
   TCPObject* one = dynamic_cast<TCPObject*>(Sim::findObject("Client1"));
   ASSERT_NE(nullptr, one);
   first.say("only line\n");
   first.hangUp();
   ASSERT_TRUE(pump([&] { return has(capture, "1 disconnect"); }));
   EXPECT_TRUE(has(capture, "1[only line]"));
   EXPECT_EQ(InvalidSocket, one->getTag());
   EXPECT_EQ(TCPObject::Disconnected, one->getState());

   ASSERT_TRUE(second.connectTo(port));
   ASSERT_TRUE(pump([&] { return Sim::findObject("Client2") != nullptr; }));
   const bool numberReused = !dStrcmp(Con::getVariable("$hubTag1"), Con::getVariable("$hubTag2"));

   // Data goes only to its own peer.
   Con::evaluate("Client1.send(\"SECRET-FOR-CLIENT-1\\r\\n\"); Client2.send(\"for two\\n\");", false, nullptr);
   bool eof = false;
   EXPECT_EQ("for two\n", readLine(second.fd, eof)) << "socket number reused: " << numberReused;

   // Deleting the dead object leaves the live connection open and quiet.
   Con::evaluate("Client1.delete();", false, nullptr);
   for (int i = 0; i < 5; i++)
   {
      Net::process();
      game.processEvents();
   }
   EXPECT_EQ("", readSome(second.fd, eof));
   EXPECT_FALSE(eof) << "client 2's connection was closed; socket number reused: " << numberReused;
   second.say("still here\n");
   ASSERT_TRUE(pump([&] { return has(capture, "2[still here]") || has(capture, "2 disconnect"); }));
   EXPECT_TRUE(has(capture, "2[still here]"));
   Con::evaluate("Client2.send(\"bye\\n\");", false, nullptr);
   EXPECT_EQ("bye\n", readLine(second.fd, eof));
   EXPECT_FALSE(has(capture, "2 disconnect"));

   second.hangUp();
   ASSERT_TRUE(pump([&] { return has(capture, "2 disconnect"); }));
   hub->deleteObject();
}

// The socket layer finds a peer's close and a new connection in one pass,
// and script runs before the game has heard of the close (an earlier event
// of the pass, the remote debugger). The closed connection's number must
// not be handed to the new one meanwhile: the old object still names it.
TEST_F(TcpObjectTest, AClosedSocketsNumberIsNotReusedBeforeItsObjectHasHeard)
{
   Con::evaluate(sHubScript, false, nullptr);
   TestListener peer;
   TCPObject* out = makeTrace("Out");
   ConsoleCapture capture;
   out->connect(peer.address().c_str());
   ASSERT_TRUE(pump([&] { return out->getState() == TCPObject::Connected; }));
   int outPeer = ::accept(peer.fd, nullptr, nullptr);
   ASSERT_GE(outPeer, 0);

   // Listening after the connection was made: the layer polls it later in
   // each pass, so it accepts after it has found the close.
   TCPObject* hub = makeTrace("Hub");
   hub->listen(0);
   ASSERT_NE(InvalidSocket, hub->getTag());
   TestClient client;
   const NetSocket closing = out->getTag();
   LowNumbersTaken low(closing);

   ::close(outPeer);
   ASSERT_TRUE(client.connectTo(localPort(hub->getTag())));
   Platform::sleep(50);
   Net::process();
   // Before the game hears of the pass: the old object sends, then goes.
   Con::evaluate("Out.send(\"SECRET-FOR-OUT\\n\"); Out.delete();", false, nullptr);
   game.processEvents();
   ASSERT_TRUE(pump([&] { return Sim::findObject("Client1") != nullptr; }));

   Con::evaluate("Client1.send(\"welcome\\n\");", false, nullptr);
   bool eof = false;
   EXPECT_EQ("welcome\n", readLine(client.fd, eof))
      << "accepted as " << Con::getVariable("$hubTag1") << ", closed " << closing;
   client.say("hello\n");
   ASSERT_TRUE(pump([&] { return has(capture, "1[hello]") || has(capture, "1 disconnect"); }));
   EXPECT_TRUE(has(capture, "1[hello]"));
   EXPECT_FALSE(has(capture, "1 disconnect"));

   client.hangUp();
   ASSERT_TRUE(pump([&] { return has(capture, "1 disconnect"); }));
   hub->deleteObject();
}

namespace
{
/// A row of a table of cases: what it is called and which case it is.
template <class Kind> struct NamedCase
{
   const char* name;
   Kind kind;
};

/// A loopback port nothing listens on right now.
U16 freePort()
{
   TestListener probe;
   return probe.port;
}
}

// A server listens again on its port: after it closed its connection first
// (the port then lingers in TIME-WAIT), after its client closed first, and
// while a client of the old listener is still connected. Each time the new
// listener takes a client and serves it; the old client, when still there,
// is served too.
TEST_F(TcpObjectTest, AServerListensAgainOnItsPort)
{
   enum Ending
   {
      ServerClosedFirst,
      ClientClosedFirst,
      ClientStillConnected
   };
   const NamedCase<Ending> rows[] = {
      {"restart after the server closed first", ServerClosedFirst},
      {"restart after the client closed first", ClientClosedFirst},
      {"listen again while a client is connected", ClientStillConnected},
   };
   Con::evaluate(sHubScript, false, nullptr);
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      Con::evaluate("$hubCount = 0;", false, nullptr);
      const U16 port = freePort();
      ConsoleCapture capture;
      TCPObject* hub = makeTrace("Hub");
      hub->listen(port);
      ASSERT_NE(InvalidSocket, hub->getTag());

      TestClient first;
      ASSERT_TRUE(first.connectTo(port));
      ASSERT_TRUE(pump([&] { return Sim::findObject("Client1") != nullptr; }));
      first.say("hello\n");
      ASSERT_TRUE(pump([&] { return has(capture, "1[hello]"); }));
      bool eof = false;
      switch (row.kind)
      {
      case ServerClosedFirst:
         Con::evaluate("Client1.delete();", false, nullptr);
         ASSERT_TRUE(pump([&] {
            readSome(first.fd, eof);
            return eof;
         }));
         first.close();
         break;
      case ClientClosedFirst:
         first.close();
         ASSERT_TRUE(pump([&] { return has(capture, "1 disconnect"); }));
         Con::evaluate("Client1.delete();", false, nullptr);
         break;
      case ClientStillConnected:
         break;
      }
      hub->deleteObject();

      hub = makeTrace("Hub");
      hub->listen(port);
      EXPECT_NE(InvalidSocket, hub->getTag());
      for (const std::string& text : capture.texts())
         EXPECT_EQ(std::string::npos, text.find("Unable to bind port")) << text;

      TestClient second;
      ASSERT_TRUE(second.connectTo(port));
      ASSERT_TRUE(pump([&] { return Sim::findObject("Client2") != nullptr; }));
      second.say("again\n");
      EXPECT_TRUE(pump([&] { return has(capture, "2[again]"); }));
      Con::evaluate("Client2.send(\"served\\n\");", false, nullptr);
      EXPECT_EQ("served\n", readLine(second.fd, eof));

      if (row.kind == ClientStillConnected)
      {
         first.say("still here\n");
         EXPECT_TRUE(pump([&] { return has(capture, "1[still here]"); }));
         Con::evaluate("Client1.delete();", false, nullptr);
      }
      Con::evaluate("Client2.delete();", false, nullptr);
      hub->deleteObject();
   }
}

// Listening again does not take a port another socket listens on.
TEST_F(TcpObjectTest, AServerDoesNotListenOnAPortInUse)
{
   TestListener other;
   ConsoleCapture capture;
   TCPObject* hub = makeTrace("Hub");
   hub->listen(other.port);
   EXPECT_EQ(InvalidSocket, hub->getTag());
   bool refused = false;
   for (const std::string& text : capture.texts())
      refused |= text.find("Unable to bind port " + std::to_string(other.port)) == 0;
   EXPECT_TRUE(refused);
   hub->deleteObject();
}

// One connection adopted by one object, or by two (the newer one takes it
// over). Client 1 then hangs up and client 2 is accepted on the socket
// number client 1 had. The probed object (the single holder, or the older
// or the newer of the two) must then own nothing: what it sends reaches
// nobody and deleting it leaves client 2 connected.
TEST_F(TcpObjectTest, AConnectionAdoptedTwiceHasOneHolder)
{
   enum Probe
   {
      Once,
      TwiceOlder,
      TwiceNewer
   };
   const NamedCase<Probe> rows[] = {
      {"adopted once", Once},
      {"adopted twice, the older probed", TwiceOlder},
      {"adopted twice, the newer probed", TwiceNewer},
   };
   Con::evaluate(sHubScript, false, nullptr);
   Con::evaluate("function Again::onLine(%this, %line) { echo(\"again[\" @ %line @ \"]\"); }"
                 "function Again::onDisconnect(%this) { echo(\"again disconnect\"); }",
                 false, nullptr);
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      Con::evaluate("$hubCount = 0;", false, nullptr);
      TCPObject* hub = nullptr;
      const U16 port = listenHub(hub);
      ASSERT_NE(0, port);
      TestClient first, second;
      ConsoleCapture capture;

      ASSERT_TRUE(first.connectTo(port));
      ASSERT_TRUE(pump([&] { return Sim::findObject("Client1") != nullptr; }));
      const NetSocket tag = dAtoi(Con::getVariable("$hubTag1"));
      const char* probe = "Client1";
      const char* holder = "Client1";
      if (row.kind != Once)
      {
         Con::evaluate("new TCPObject(Again, $hubTag1);", false, nullptr);
         holder = "Again";
         probe = row.kind == TwiceOlder ? "Client1" : "Again";
         TCPObject* older = dynamic_cast<TCPObject*>(Sim::findObject("Client1"));
         ASSERT_NE(nullptr, older);
         EXPECT_EQ(InvalidSocket, older->getTag());
         EXPECT_TRUE(has(capture, "TCPObject: socket " + std::to_string(tag) +
                                     " is taken by another object; Client1 (" + std::to_string(older->getId()) +
                                     ") no longer holds it."));
      }
      TCPObject* holding = dynamic_cast<TCPObject*>(Sim::findObject(holder));
      ASSERT_NE(nullptr, holding);
      EXPECT_EQ(tag, holding->getTag());
      first.say("only line\n");
      const std::string heard = row.kind == Once ? "1[only line]" : "again[only line]";
      ASSERT_TRUE(pump([&] { return has(capture, heard); }));

      // Every number below the closing one is taken, so client 2 gets it.
      LowNumbersTaken low(tag);
      first.hangUp();
      const std::string closed = row.kind == Once ? "1 disconnect" : "again disconnect";
      ASSERT_TRUE(pump([&] { return has(capture, closed); }));
      ASSERT_TRUE(second.connectTo(port));
      ASSERT_TRUE(pump([&] { return Sim::findObject("Client2") != nullptr; }));
      EXPECT_EQ(tag, dAtoi(Con::getVariable("$hubTag2")));

      Con::evaluate((std::string(probe) + ".send(\"SECRET\\n\"); Client2.send(\"for two\\n\");").c_str(), false,
                    nullptr);
      bool eof = false;
      EXPECT_EQ("for two\n", readLine(second.fd, eof));

      Con::evaluate((std::string(probe) + ".delete();").c_str(), false, nullptr);
      for (int i = 0; i < 5; i++)
      {
         Net::process();
         game.processEvents();
      }
      EXPECT_EQ("", readSome(second.fd, eof));
      EXPECT_FALSE(eof) << "client 2's connection was closed";
      second.say("still here\n");
      ASSERT_TRUE(pump([&] { return has(capture, "2[still here]") || has(capture, "2 disconnect"); }));
      EXPECT_TRUE(has(capture, "2[still here]"));
      EXPECT_FALSE(has(capture, "2 disconnect"));

      Con::evaluate("if (isObject(Client1)) Client1.delete(); if (isObject(Again)) Again.delete();"
                    "Client2.delete();",
                    false, nullptr);
      hub->deleteObject();
   }
}

// The HTTP client: the request bytes a peer receives, percent-encoding, and
// plain and chunked responses delivered whole and a byte at a time.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/consoleTestUtil.h"
#include "console/simBase.h"
#include "game/demoGame.h"
#include "game/net/httpObject.h"
#include "platform/event.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"

using ConsoleTest::ConsoleCapture;
using ConsoleTest::TempDir;

namespace
{
// Stands in for a socket in linesOf, where no connection is opened. The object is entered in the
// table under this tag, and the events carry the same tag to reach it.
const NetSocket FakeTag = 1000001;

std::string peerScript()
{
   // Drops the last path component and goes on from its parent, so "/src/tests/data" would give
   // "/src/tests/game/net/peers/httpPeer.py".
   std::string data = KORVANE_TEST_DATA;
   return data.substr(0, data.rfind('/')) + "/game/net/peers/httpPeer.py";
}

/// The scripted Python peer: started with its response pieces, it prints
/// its port, records the request and answers.
struct HttpPeer
{
   pid_t pid = -1;
   // Stays 0 if the peer could not be started, which is why tests assert on it before connecting.
   U16 port = 0;
   std::string requestFile;

   HttpPeer(const TempDir& dir, const std::vector<std::string>& pieces)
   {
      requestFile = dir.file("request.bin");
      std::string responseFile = dir.file("response.bin");
      std::string joined;
      // The separator goes between pieces only: {"A", "B"} becomes "A--piece--\nB", and a single
      // piece is written unchanged.
      for (size_t i = 0; i < pieces.size(); i++)
         joined += (i ? "--piece--\n" : "") + pieces[i];
      FILE* f = std::fopen(responseFile.c_str(), "wb");
      std::fwrite(joined.data(), 1, joined.size(), f);
      std::fclose(f);

      int out[2];
      if (::pipe(out) != 0)
         return;
      // The child's standard output becomes the pipe, which is how the port gets back. If python3
      // cannot be run, _exit ends the child at once without running the exit handlers it inherited
      // from the test process.
      pid = ::fork();
      if (pid == 0)
      {
         ::dup2(out[1], 1);
         ::close(out[0]);
         ::execlp("python3", "python3", peerScript().c_str(), requestFile.c_str(), responseFile.c_str(), "20",
                  (char*)nullptr);
         ::_exit(127);
      }
      ::close(out[1]);
      char line[32] = {};
      size_t n = 0;
      // Reads up to the newline and keeps the last byte of the buffer zero as terminator. The
      // parent has closed its write end, so a child that dies early gives end of file instead of a
      // hang, and the empty line turns into port 0.
      while (n + 1 < sizeof(line) && ::read(out[0], line + n, 1) == 1 && line[n] != '\n')
         n++;
      ::close(out[0]);
      port = (U16)std::atoi(line);
   }
   ~HttpPeer()
   {
      // The check matters because kill with a pid of -1 would signal every process it may reach.
      // waitpid then collects the child so that no zombie is left.
      if (pid > 0)
      {
         ::kill(pid, SIGTERM);
         ::waitpid(pid, nullptr, 0);
      }
   }
   std::string request() const { return ConsoleTest::readFile(requestFile); }
   std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

/// A peer in a thread of the test, for the request alone: it accepts one
/// connection on 127.0.0.1, takes the request up to its blank line (one cut
/// short ends when nothing more comes for half a second), answers with a
/// bare status line and closes.
class RequestPeer
{
public:
   RequestPeer()
   {
      mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t length = sizeof(address);
      // No port is set, so bind picks a free one and getsockname reads it back. The thread starts
      // only when all steps succeeded. Otherwise port stays 0 and there is nothing to join.
      if (mListener >= 0 && ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
          ::listen(mListener, 1) == 0 &&
          ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      {
         port = ntohs(address.sin_port);
         mThread = std::thread([this] { serve(); });
      }
   }
   ~RequestPeer()
   {
      // Joined before the listener is closed, since the thread still uses that descriptor, and
      // destroying a joinable std::thread would end the program.
      if (mThread.joinable())
         mThread.join();
      if (mListener >= 0)
         ::close(mListener);
   }
   RequestPeer(const RequestPeer&) = delete;
   RequestPeer& operator=(const RequestPeer&) = delete;

   U16 port = 0;
   std::string address() const { return "127.0.0.1:" + std::to_string(port); }
   /// The request's bytes, once the peer has answered (or given up).
   std::string request()
   {
      // mRequest is written by the thread without a lock, so it may be read only after the join. A
      // second call finds nothing to join and returns the same text.
      if (mThread.joinable())
         mThread.join();
      return mRequest;
   }

private:
   int mListener = -1;
   std::thread mThread;
   std::string mRequest;

   void serve()
   {
      pollfd waiting = {mListener, POLLIN, 0};
      // The limit keeps a test whose client never connects from waiting forever in the join.
      if (::poll(&waiting, 1, 15000) <= 0)
         return;
      const int connection = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0)
         return;
      char buffer[65536];
      while (mRequest.find("\r\n\r\n") == std::string::npos)
      {
         pollfd in = {connection, POLLIN, 0};
         if (::poll(&in, 1, 500) <= 0)
            break;
         const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
         if (n <= 0)
            break;
         mRequest.append(buffer, (size_t)n);
      }
      const char response[] = "HTTP/1.1 200 OK\r\n\r\n";
      // The size less one leaves out the string's closing zero. MSG_NOSIGNAL turns a write to a
      // connection the client has closed into an error, where SIGPIPE would end the test process.
      ssize_t sent = ::send(connection, response, sizeof(response) - 1, MSG_NOSIGNAL);
      (void)sent;
      ::close(connection);
   }
};

class HttpObjectTest : public ::testing::Test
{
protected:
   DemoGame game;
   TempDir dir;

   void SetUp() override
   {
      Sim::init();
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      Net::init();
      // The callbacks echo what they receive, so a ConsoleCapture records lines and disconnects in
      // order. The brackets make an empty line visible as "line[]".
      Con::evaluate("function Web::onLine(%this, %line) { echo(\"line[\" @ %line @ \"]\"); }"
                    "function Web::onDisconnect(%this) { echo(\"disconnect\"); }",
                    false, nullptr);
   }
   void TearDown() override
   {
      Sim::shutdown();
      Net::shutdown();
      Con::setVariable("Pref::Net::BindAddress", "");
   }

   // Runs the network and then the event queue until done() holds, and returns false after 15
   // seconds. Both calls are needed each time round: the first collects what arrived, the second
   // hands it to the objects.
   template <class F> bool pump(F done)
   {
      U32 start = Platform::getRealMilliseconds();
      while (Platform::getRealMilliseconds() - start < 15000)
      {
         Net::process();
         game.processEvents();
         if (done())
            return true;
         Platform::sleep(1);
      }
      return false;
   }

   HTTPObject* makeWeb()
   {
      HTTPObject* web = new HTTPObject;
      EXPECT_TRUE(web->registerObject("Web"));
      return web;
   }

   /// The request the peer recorded after the script call `call` on Web.
   std::string requestFor(const std::string& call)
   {
      RequestPeer peer;
      EXPECT_NE(0, peer.port);
      HTTPObject* web = makeWeb();
      std::string script = call;
      // Puts the peer's address in place of each ADDR, since the port is known only at run time.
      // The address holds only digits, dots and a colon, so a replacement never creates a new
      // match.
      for (size_t at; (at = script.find("ADDR")) != std::string::npos;)
         script.replace(at, 4, peer.address());
      ConsoleCapture capture;
      Con::evaluate(script.c_str(), false, nullptr);
      EXPECT_TRUE(pump([&] {
         for (const std::string& line : capture.texts())
            if (line == "disconnect")
               return true;
         return false;
      }));
      web->deleteObject();
      return peer.request();
   }

   /// Lines a response gives, handed over whole or a byte per event.
   static std::vector<std::string> linesOf(HTTPObject* web, const std::string& response, bool byteByByte)
   {
      web->addToTable(FakeTag);
      web->onConnected();
      ConsoleCapture capture;
      // The table's responses are all shorter than 1400 bytes, so the larger step delivers each of
      // them in a single event.
      const size_t step = byteByByte ? 1 : 1400;
      for (size_t at = 0; at < response.size(); at += step)
      {
         std::string piece = response.substr(at, step);
         ConnectedReceiveEvent event;
         event.tag = (U32)FakeTag;
         dMemcpy(event.data, piece.data(), piece.size());
         event.size = (U16)(ConnectedReceiveEvent::HeaderSize + piece.size());
         GameObject.processConnectedReceiveEvent(&event);
      }
      // A marker placed in the captured lines by hand. It separates lines given while data arrived
      // from those given only because the connection closed.
      capture.lines.push_back({ConsoleLogEntry::Normal, "-- close"});
      ConnectedNotifyEvent close;
      close.tag = (U32)FakeTag;
      close.state = ConnectedNotifyEvent::Disconnected;
      GameObject.processConnectedNotifyEvent(&close);
      std::vector<std::string> lines = capture.texts();
      return lines;
   }
};
}

TEST_F(HttpObjectTest, RequestsGoOutAsTheTableSays)
{
   EXPECT_EQ("GET /a%20b?x=1%26y=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
             requestFor("Web.get(\"ADDR\", \"/a b\", \"x=1&y=2\");"));
   EXPECT_EQ("GET /p? HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", requestFor("Web.get(\"ADDR\", \"/p\", \"\");"));
   EXPECT_EQ("GET /p HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", requestFor("Web.get(\"ADDR\", \"/p\");"));
   EXPECT_EQ("GET /p HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
             requestFor("Web.post(\"ADDR\", \"/p\", \"\", \"secret=1\");"));
   EXPECT_EQ("GET /q HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", requestFor("Web.get(\"IP:ADDR\", \"/q\");"));
   // The 9000-character path does not fit, so the request ends after 8191 bytes, before its blank
   // line. The peer then stops on its half-second wait.
   std::string longPath = requestFor("Web.get(\"ADDR\", \"/" + std::string(9000, 'p') + "\");");
   EXPECT_EQ(8191u, longPath.size());
   EXPECT_EQ("GET /ppp", longPath.substr(0, 8));
}

TEST(HttpEscapeTest, EveryByteFollowsTheTable)
{
   const std::string escaped = "\"#$%&'+-_~";
   // Starts at 1 because a zero byte would end the source string.
   for (int c = 1; c < 256; c++)
   {
      char source[2] = {(char)c, 0};
      char out[8];
      HTTPObject::expandPath(out, source, sizeof(out));
      const bool escapes = c <= 32 || c >= 128 || escaped.find((char)c) != std::string::npos;
      char expected[8];
      if (escapes)
         std::snprintf(expected, sizeof(expected), "%%%02X", c);
      else
         std::snprintf(expected, sizeof(expected), "%c", c);
      EXPECT_STREQ(expected, out) << c;
   }
   char out[16];
   HTTPObject::expandPath(out, "-_~!(*/?\x7f", sizeof(out));
   EXPECT_STREQ("%2D%5F%7E!(*/", out);   // nothing more once size - 3 bytes are written
}

TEST_F(HttpObjectTest, ResponsesGiveTheSameLinesWholeOrByteByByte)
{
   const std::string chunkedHeader = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX: y\r\n\r\n";
   // In the second row "4" covers "ab\nc" and hex 1a covers the next 26 bytes, so "cde" is joined
   // across two chunks and the extension after the semicolon is ignored. An unfinished last line
   // comes out at the zero chunk when chunked, but only after the close when plain. Without a
   // space after its colon, the Transfer-Encoding header is not recognised and the chunk sizes
   // arrive as lines.
   const struct
   {
      std::string response;
      std::vector<std::string> lines;
   } rows[] = {
      {chunkedHeader + "5\r\nhello\r\n0\r\n\r\n", {"line[hello]", "-- close", "disconnect"}},
      {chunkedHeader + "4\r\nab\nc\r\n1a;ext=1\r\nde\nfghijklmnopqrstuvwxyz12\r\n0\r\n\r\n",
       {"line[ab]", "line[cde]", "line[fghijklmnopqrstuvwxyz12]", "-- close", "disconnect"}},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding:chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
       {"line[5]", "line[hello]", "line[0]", "line[]", "-- close", "disconnect"}},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nfirst\nno end",
       {"line[first]", "-- close", "line[no end]", "disconnect"}},
      {"HTTP/1.1 404 Not Found\r\n\r\nmissing\n", {"line[missing]", "-- close", "disconnect"}},
      {chunkedHeader + "3\r\nend\r\n0\r\n\r\ntrailing junk\n", {"line[end]", "-- close", "disconnect"}},
      {chunkedHeader + "FFFFFFFFFF\r\nab\n", {"line[ab]", "-- close", "disconnect"}},
   };
   for (const auto& row : rows)
      for (bool byteByByte : {false, true})
      {
         HTTPObject* web = makeWeb();
         EXPECT_EQ(row.lines, linesOf(web, row.response, byteByByte)) << row.response << " bytes:" << byteByByte;
         web->deleteObject();
      }
}

TEST_F(HttpObjectTest, ASecondGetStartsOver)
{
   HTTPObject* web = makeWeb();
   EXPECT_EQ((std::vector<std::string>{"line[one]", "-- close", "disconnect"}),
             linesOf(web, "HTTP/1.1 200 OK\r\n\r\none\n", false));
   // The same object now gets a chunked response after a plain one, so header and body state left
   // from the first would spoil this one. The chunk size 4 covers "two" and its newline.
   EXPECT_EQ((std::vector<std::string>{"line[two]", "-- close", "disconnect"}),
             linesOf(web, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\ntwo\n\r\n0\r\n\r\n", true));
   web->deleteObject();
}

TEST_F(HttpObjectTest, AWholeExchangeOverLoopback)
{
   // The pieces split the 6-byte chunk "hello\n" in the middle, so the object has to carry a
   // partly read chunk over from one receive to the next.
   HttpPeer peer(dir, {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "6\r\nhel", "lo\n\r\n0\r\n\r\n"});
   ASSERT_NE(0, peer.port);
   HTTPObject* web = makeWeb();
   ConsoleCapture capture;
   Con::evaluate(("Web.post(\"" + peer.address() + "\", \"/form\", \"a=1\", \"body\");").c_str(), false, nullptr);
   ASSERT_TRUE(pump([&] {
      for (const std::string& line : capture.texts())
         if (line == "disconnect")
            return true;
      return false;
   }));
   const std::vector<std::string> lines = capture.texts();
   ASSERT_EQ(3u, lines.size());
   EXPECT_NE(std::string::npos, lines[0].find("post data is not sent"));
   EXPECT_EQ((std::vector<std::string>{"line[hello]", "disconnect"}), std::vector<std::string>(lines.begin() + 1, lines.end()));
   // The post goes out as a GET with its query and without the body, which matches the warning in
   // the first captured line.
   EXPECT_EQ("GET /form?a=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", peer.request());
   web->deleteObject();
}

// A 100,000-byte body of one line, sent plain and in 4,096-byte chunks by a
// server on 127.0.0.1: both arrive as the same two lines of the body's own
// bytes, the first as long as a held line may grow.
TEST_F(HttpObjectTest, ALongLineArrivesTheSameChunkedOrNot)
{
   // Prints the line's length and 1 if nothing but "x" is in it, so chunk framing that leaked into
   // the body would show as 0 without echoing the whole text.
   Con::evaluate("function Big::onLine(%this, %line)"
                 "{ echo(\"line\" SPC strlen(%line) SPC (strreplace(%line, \"x\", \"\") $= \"\")); }"
                 "function Big::onDisconnect(%this) { echo(\"disconnect\"); }",
                 false, nullptr);
   const std::string body(100000, 'x');
   std::string chunked;
   // Gives 24 chunks of 4096 bytes, headed "1000" in hex, and a last one of 100000 - 24 * 4096 =
   // 1696 bytes, headed "6a0".
   for (size_t at = 0; at < body.size(); at += 4096)
   {
      const std::string piece = body.substr(at, 4096);
      char size[16];
      std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
      chunked += size + piece + "\r\n";
   }
   chunked += "0\r\n\r\n";
   const struct
   {
      const char* name;
      std::vector<std::string> pieces;
   } rows[] = {
      {"content length", {"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", body}},
      {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunked}},
   };
   // The body has no newline, so the first line is given out when the held text reaches its limit,
   // and the rest follows as a second line when the body ends. The two lengths add up to 100000.
   const std::vector<std::string> expected = {"line " + std::to_string(TCPObject::MaxPartialLine) + " 1",
                                              "line " + std::to_string(100000 - TCPObject::MaxPartialLine) + " 1",
                                              "disconnect"};
   for (const auto& row : rows)
   {
      HttpPeer peer(dir, row.pieces);
      ASSERT_NE(0, peer.port);
      HTTPObject* web = new HTTPObject;
      ASSERT_TRUE(web->registerObject("Big"));
      ConsoleCapture capture;
      web->get(peer.address().c_str(), "/big", nullptr);
      ASSERT_TRUE(pump([&] {
         for (const std::string& line : capture.texts())
            if (line == "disconnect")
               return true;
         return false;
      })) << row.name;
      // Keeps only what the two callbacks echoed, so other console output during the exchange does
      // not affect the comparison.
      std::vector<std::string> lines;
      for (const std::string& line : capture.texts())
         if (line.rfind("line ", 0) == 0 || line == "disconnect")
            lines.push_back(line);
      EXPECT_EQ(expected, lines) << row.name;
      web->deleteObject();
   }
}

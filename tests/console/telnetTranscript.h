#ifndef _KORVANE_TESTS_TELNETTRANSCRIPT_H_
#define _KORVANE_TESTS_TELNETTRANSCRIPT_H_

// A scripted loopback client for the remote console and the remote debugger.
// A transcript file holds one step per line:
//   send TEXT          the bytes of TEXT
//   sendn N TEXT       TEXT N times
//   expect TEXT        exactly these bytes arrive next
//   expectn N TEXT     TEXT N times arrives next
//   silent             nothing arrives for a moment
//   closed             the service closed the connection
//   step NAME          the test's action NAME runs on the main thread; on a
//                      client thread, "step &NAME" goes on without waiting
//                      for it to finish (for an action a break holds)
// TEXT takes the escapes \r \n \0 \t \\ and \xHH; "#" starts a comment line.
//
// Played on the test's thread, the service is pumped while the client waits
// and actions run at once. Played on a thread of its own (a break holds the
// main thread), the main thread pumps the service and runs the actions the
// client asks for until the client is done.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TelnetTest
{
inline std::string unescape(const std::string& text)
{
   std::string out;
   for (size_t i = 0; i < text.size(); i++)
   {
      if (text[i] != '\\' || i + 1 == text.size())
      {
         out += text[i];
         continue;
      }
      char c = text[++i];
      switch (c)
      {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case 'x':
         out += (char)std::stoi(text.substr(i + 1, 2), nullptr, 16);
         i += 2;
         break;
      default: out += c; break;
      }
   }
   return out;
}

/// Shows bytes with the transcript's escapes.
inline std::string escape(const std::string& bytes)
{
   std::string out;
   for (unsigned char c : bytes)
   {
      if (c == '\r') out += "\\r";
      else if (c == '\n') out += "\\n";
      else if (c == 0) out += "\\0";
      else if (c == '\\') out += "\\\\";
      else if (c < 32 || c > 126)
      {
         char hex[8];
         snprintf(hex, sizeof(hex), "\\x%02X", c);
         out += hex;
      }
      else out += (char)c;
   }
   return out;
}

/// A port on 127.0.0.1 that nothing listens on just now.
inline int freeLoopbackPort()
{
   int fd = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   socklen_t length = sizeof(address);
   getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
   close(fd);
   return ntohs(address.sin_port);
}

/// A plain TCP client on 127.0.0.1. `pump` runs while it waits for bytes.
class LoopbackClient
{
public:
   std::function<void()> pump;
   int fd = -1;

   explicit LoopbackClient(int port, std::function<void()> pumpFn = nullptr) : pump(std::move(pumpFn))
   {
      fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons((uint16_t)port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      {
         close(fd);
         fd = -1;
      }
   }
   ~LoopbackClient() { disconnect(); }
   void disconnect()
   {
      if (fd >= 0)
         close(fd);
      fd = -1;
   }
   bool connected() const { return fd >= 0; }

   void send(const std::string& bytes)
   {
      size_t at = 0;
      while (fd >= 0 && at < bytes.size())
      {
         ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
         if (n <= 0)
            return;
         at += (size_t)n;
      }
   }

   /// Reads until `count` bytes arrived, the peer closed or the time ran out.
   std::string read(size_t count, int timeoutMs, bool* closed = nullptr)
   {
      std::string got;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      while (got.size() < count && fd >= 0 && std::chrono::steady_clock::now() < deadline)
      {
         if (pump)
            pump();
         pollfd p = {fd, POLLIN, 0};
         if (poll(&p, 1, pump ? 1 : 10) <= 0)
            continue;
         char buffer[4096];
         ssize_t n = recv(fd, buffer, std::min(sizeof(buffer), count - got.size()), 0);
         if (n <= 0)
         {
            if (closed)
               *closed = true;
            break;
         }
         got.append(buffer, (size_t)n);
      }
      return got;
   }

   /// "" when exactly these bytes arrive next, else what went wrong.
   std::string expect(const std::string& bytes, int timeoutMs = 5000)
   {
      std::string got = read(bytes.size(), timeoutMs);
      if (got == bytes)
         return "";
      return "expected \"" + escape(bytes) + "\", got \"" + escape(got) + "\"";
   }

   /// "" when the service closes the connection (any bytes before it are
   /// reported).
   std::string expectClosed(int timeoutMs = 5000)
   {
      bool closed = false;
      std::string got = read(1 << 20, timeoutMs, &closed);
      if (closed && got.empty())
         return "";
      return closed ? "bytes before the close: \"" + escape(got) + "\"" : "still open after \"" + escape(got) + "\"";
   }

   /// Whatever arrives within a moment, read and dropped.
   std::string drain(int ms = 100) { return read(1 << 20, ms); }

   std::string expectSilence(int ms = 150)
   {
      std::string got = read(1, ms);
      return got.empty() ? "" : "unexpected \"" + escape(got) + "\"";
   }
};

class TranscriptPlayer
{
public:
   std::map<std::string, std::function<void()>> actions;
   std::function<void()> pump;

   /// Plays the transcript on this thread; "" on success.
   std::string playHere(const std::string& path, int port)
   {
      LoopbackClient client(port, pump);
      return play(client, path, true);
   }

   /// Plays it on a thread of its own while this thread pumps and runs the
   /// actions asked for; "" on success.
   std::string playThreaded(const std::string& path, int port)
   {
      std::atomic<bool> done(false);
      std::string result;
      std::thread client([&] {
         LoopbackClient c(port);
         result = play(c, path, false);
         done = true;
      });
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!done && std::chrono::steady_clock::now() < deadline)
      {
         if (pump)
            pump();
         runRequested();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      client.join();
      runRequested();
      return result;
   }

private:
   std::mutex mMutex;
   std::vector<std::string> mRequested;
   std::atomic<int> mAsked{0};
   std::atomic<int> mFinished{0};

   void runRequested()
   {
      for (;;)
      {
         std::string name;
         {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mRequested.empty())
               return;
            name = mRequested.front();
            mRequested.erase(mRequested.begin());
         }
         actions[name]();
         mFinished++;
      }
   }

   std::string play(LoopbackClient& client, const std::string& path, bool here)
   {
      std::ifstream in(path);
      if (!in)
         return "no transcript " + path;
      if (!client.connected())
         return "could not connect";
      std::string line;
      int number = 0;
      while (std::getline(in, line))
      {
         number++;
         if (line.empty() || line[0] == '#')
            continue;
         size_t space = line.find(' ');
         std::string word = line.substr(0, space);
         std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
         std::string failure;
         if (word == "sendn" || word == "expectn")
         {
            size_t split = rest.find(' ');
            int count = std::stoi(rest.substr(0, split));
            std::string unit = unescape(rest.substr(split + 1)), all;
            for (int i = 0; i < count; i++)
               all += unit;
            if (word == "sendn")
               client.send(all);
            else
               failure = client.expect(all);
         }
         else if (word == "send")
            client.send(unescape(rest));
         else if (word == "expect")
            failure = client.expect(unescape(rest));
         else if (word == "silent")
            failure = client.expectSilence();
         else if (word == "closed")
            failure = client.expectClosed();
         else if (word == "step")
         {
            const bool wait = rest.empty() || rest[0] != '&';
            if (!wait)
               rest = rest.substr(1);
            if (!actions.count(rest))
               failure = "no action " + rest;
            else if (here)
               actions[rest]();
            else
            {
               // What was sent before reaches the service first.
               std::this_thread::sleep_for(std::chrono::milliseconds(100));
               int ticket;
               {
                  std::lock_guard<std::mutex> lock(mMutex);
                  mRequested.push_back(rest);
                  ticket = ++mAsked;
               }
               auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
               while (wait && mFinished < ticket && std::chrono::steady_clock::now() < deadline)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
               if (wait && mFinished < ticket)
                  failure = "the action did not finish";
            }
         }
         else
            failure = "unknown step";
         if (!failure.empty())
            return path.substr(path.rfind('/') + 1) + ":" + std::to_string(number) + ": " + line + ": " + failure;
      }
      return "";
   }
};
}

#endif

#ifndef _KORVANE_TESTS_SERVERQUERYTESTSUPPORT_H_
#define _KORVANE_TESTS_SERVERQUERYTESTSUPPORT_H_

// Pieces of the server query tests: a fixture that points GNet at an
// in-memory endpoint, steps the virtual and simulation clocks together and
// records onServerQueryStatus; and builders and readers of the query's
// datagrams, written with our own BitStream so they stand in for game
// servers, master servers and raw clients.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "game/net/serverQuery.h"
#include "platform/platformProcess.h"
#include "sim/netInterface.h"
#include "sim/netTestSupport.h"

namespace QueryTest
{
using NetTest::Datagram;

inline NetAddress ip(U8 a, U8 b, U8 c, U8 d, U16 port)
{
   NetAddress address = {};
   address.type = Net::IPAddress;
   address.netNum[0] = a;
   address.netNum[1] = b;
   address.netNum[2] = c;
   address.netNum[3] = d;
   address.port = port;
   return address;
}

inline std::string text(const NetAddress& address)
{
   char buffer[256];
   Net::addressToString(&address, buffer);
   return buffer;
}

inline U32 keyWordOf(const std::vector<U8>& bytes)
{
   return bytes.size() < 6 ? 0 : (U32)bytes[2] | (U32)bytes[3] << 8 | (U32)bytes[4] << 16 | (U32)bytes[5] << 24;
}

/// Writes a datagram with the common start, then whatever `body` adds.
template <class Body>
std::vector<U8> packet(U8 type, U8 flags, U32 keyWord, Body body)
{
   U8 buffer[Net::MaxPacketDataSize];
   BitStream out(buffer, sizeof(buffer));
   out.write(type);
   out.write(flags);
   out.write(keyWord);
   body(out);
   return std::vector<U8>(buffer, buffer + out.getPosition());
}

inline std::vector<U8> packet(U8 type, U8 flags, U32 keyWord)
{
   return packet(type, flags, keyWord, [](BitStream&) {});
}

inline void writeText(BitStream& out, U8 flags, const char* value)
{
   if (flags & ServerQuery::NoStringCompress)
      out.writeCString(value);
   else
      out.writeString(value, 255);
}

inline std::string readText(BitStream& in, U8 flags)
{
   char buffer[256];
   if (flags & ServerQuery::NoStringCompress)
      in.readCString(buffer);
   else
      in.readString(buffer);
   return buffer;
}

struct PingFields
{
   std::string version = "VER1";
   U32 protocol = 12;
   U32 minProtocol = 12;
   U32 versionNumber = 1800;
   std::string name = "Server";
};

inline std::vector<U8> pingResponse(U8 flags, U32 keyWord, const PingFields& f)
{
   return packet(ServerQuery::GamePingResponse, flags, keyWord, [&](BitStream& out) {
      writeText(out, flags, f.version.c_str());
      out.write(f.protocol);
      out.write(f.minProtocol);
      out.write(f.versionNumber);
      writeText(out, flags, f.name.c_str());
   });
}

struct InfoFields
{
   std::string gameType = "Deathmatch";
   std::string missionType = "Capture";
   std::string missionName = "levels/arena.mis";
   U8 status = 1;
   U8 players = 4;
   U8 maxPlayers = 16;
   U8 bots = 2;
   U16 cpu = 412;
   std::string info = "Welcome";
   std::string statusText = "Round 3";
   /// The U16 length sent; -1: the text's own length.
   S32 statusLength = -1;
};

inline std::vector<U8> infoResponse(U8 flags, U32 keyWord, const InfoFields& f)
{
   return packet(ServerQuery::GameInfoResponse, flags, keyWord, [&](BitStream& out) {
      writeText(out, flags, f.gameType.c_str());
      writeText(out, flags, f.missionType.c_str());
      writeText(out, flags, f.missionName.c_str());
      out.write(f.status);
      out.write(f.players);
      out.write(f.maxPlayers);
      out.write(f.bots);
      out.write(f.cpu);
      writeText(out, flags, f.info.c_str());
      out.write((U16)(f.statusLength < 0 ? f.statusText.size() : (size_t)f.statusLength));
      out.write((U32)f.statusText.size(), f.statusText.data());
   });
}

inline std::vector<U8> listResponse(U32 keyWord, U8 index, U8 total, const std::vector<NetAddress>& servers)
{
   return packet(ServerQuery::ListResponse, 0, keyWord, [&](BitStream& out) {
      out.write(index);
      out.write(total);
      out.write((U16)servers.size());
      for (const NetAddress& s : servers)
      {
         for (U8 b : s.netNum)
            out.write(b);
         out.write(s.port);
      }
   });
}

/// GNet on an in-memory endpoint at 127.0.0.1:28000, connections allowed,
/// stepped clocks and a recording onServerQueryStatus.
class ServerQueryTest : public SimTest
{
protected:
   NetTest::Router router;
   NetAddress self = ip(127, 0, 0, 1, 28000);
   NetTest::MemoryEndpoint endpoint{&router, self};
   ConsoleCapture capture;
   bool mAllowedConnections = false;

   void SetUp() override
   {
      SimTest::SetUp();
      ServerQuery::reset();
      mAllowedConnections = GNet->doesAllowConnections();
      GNet->setEndpoint(&endpoint);
      GNet->setAllowsConnections(true);
      Platform::SystemInfo.processorMhz = 412;
      // A fresh millisecond: 0 marks requests never sent.
      Platform::advanceTime(10);
      Con::evaluate("function onServerQueryStatus(%kind, %message, %value)"
                    "{ echo(\"status \" @ %kind @ \"|\" @ %message @ \"|\" @ %value); }");
      capture.lines.clear();
   }

   void TearDown() override
   {
      ServerQuery::reset();
      GNet->setEndpoint(nullptr);
      GNet->setAllowsConnections(mAllowedConnections);
      for (U32 i = 0; i < 10; i++)
         Con::setVariable(("Pref::Master" + std::to_string(i)).c_str(), "");
      SimTest::TearDown();
   }

   /// Both clocks forward, one millisecond at a time, so every pass runs.
   static void step(U32 ms)
   {
      for (U32 i = 0; i < ms; i++)
      {
         Platform::advanceTime(1);
         Sim::advanceTime(1);
      }
   }

   void receive(const NetAddress& from, const std::vector<U8>& bytes)
   {
      PacketReceiveEvent event;
      event.sourceAddress = from;
      U32 size = (U32)getMin(bytes.size(), (size_t)Net::MaxPacketDataSize);
      dMemcpy(event.data, bytes.data(), size);
      event.size = (U16)(PacketReceiveEvent::HeaderSize + size);
      GNet->processPacketReceiveEvent(&event);
   }

   /// Datagrams sent since the last call.
   std::vector<Datagram> sent()
   {
      std::vector<Datagram> out(router.queue.begin(), router.queue.end());
      router.queue.clear();
      return out;
   }

   /// Those of them of one type going to one address (any port when port is 0).
   std::vector<Datagram> sentOf(U8 type, const NetAddress& to)
   {
      std::vector<Datagram> out;
      for (const Datagram& d : sent())
         if (!d.bytes.empty() && d.bytes[0] == type && !dMemcmp(d.to.netNum, to.netNum, 4) &&
             (!to.port || d.to.port == to.port))
            out.push_back(d);
      return out;
   }

   std::vector<std::string> lines() const { return capture.texts(); }
   bool saw(const std::string& line) const { return hasLine(capture, line); }
   /// The onServerQueryStatus calls seen, as "kind|message|value".
   std::vector<std::string> statuses() const
   {
      std::vector<std::string> out;
      for (const std::string& l : lines())
         if (l.rfind("status ", 0) == 0)
            out.push_back(l.substr(7));
      return out;
   }
   /// Index of the first line equal to `line` at or after `from`, or -1.
   S32 lineIndex(const std::string& line, S32 from = 0) const
   {
      std::vector<std::string> all = lines();
      for (size_t i = (size_t)from; i < all.size(); i++)
         if (all[i] == line)
            return (S32)i;
      return -1;
   }
};
}

#endif

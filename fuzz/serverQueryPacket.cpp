// libFuzzer target for the server query's datagrams, in both roles. The
// first byte picks the query under way (bit 0: a master query, else a LAN
// query with the peer as a favourite, already pinged and being queried);
// the rest is one datagram from 127.0.0.1:28001, which is also the master's
// machine. The game server answers as well (connections allowed). After the
// datagram the passes run for a few milliseconds; nothing may read or write
// outside its buffers.

#include <cstdlib>
#include <vector>

#include "console/simBase.h"
#include "core/bitStream.h"
#include "fuzzSupport.h"
#include "netFuzzSupport.h"
#include "game/net/serverQuery.h"
#include "platform/platformProcess.h"
#include "sim/netInterface.h"

namespace
{
/// Keeps the last datagram sent, so the peer can answer it.
class KeepEndpoint : public NetEndpoint
{
public:
   std::vector<U8> last;
   Net::Error sendto(const NetAddress*, const U8* buffer, S32 size) override
   {
      last.assign(buffer, buffer + size);
      return Net::NoError;
   }
};

KeepEndpoint sKeep;

using fuzzSupport::peerAddress;

void initOnce()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   fuzzSupport::init();
   Con::init();
   Sim::init();
   Platform::advanceTime(1);
   GNet->setEndpoint(&sKeep);
   GNet->setAllowsConnections(true);
   Con::setVariable("Pref::Master0", "1:127.0.0.1:28001");
   Con::setVariable("Pref::Client::ServerFavorite0", "Peer\t127.0.0.1:28001");
   Con::setVariable("Server::GuidList", "1\t2\t3");
   Con::setIntVariable("Server::PlayerCount", 5);
}

void deliver(const NetAddress& from, const U8* data, size_t size)
{
   PacketReceiveEvent event;
   event.sourceAddress = from;
   if (size)
      dMemcpy(event.data, data, size);
   event.size = (U16)(PacketReceiveEvent::HeaderSize + size);
   GNet->processPacketReceiveEvent(&event);
}

void step(U32 ms)
{
   for (U32 i = 0; i < ms; i++)
   {
      Platform::advanceTime(1);
      Sim::advanceTime(1);
   }
}

/// Answers the ping just sent to the peer, so it moves on to being queried.
void answerPing(const NetAddress& peer)
{
   if (sKeep.last.size() < 6 || sKeep.last[0] != ServerQuery::GamePingRequest)
      return;
   U8 buffer[256];
   BitStream out(buffer, sizeof(buffer));
   out.write((U8)ServerQuery::GamePingResponse);
   out.write((U8)ServerQuery::NoStringCompress);
   out.writeBits(32, &sKeep.last[2]);
   out.writeCString("VER1");
   out.write((U32)12);
   out.write((U32)12);
   out.write((U32)1800);
   out.writeCString("Peer");
   deliver(peer, buffer, out.getPosition());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   initOnce();
   if (size < 1 || size - 1 > Net::MaxPacketDataSize)
      return 0;
   NetAddress peer = peerAddress();
   ServerQuery::reset();
   sKeep.last.clear();

   if (data[0] & 1)
   {
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
      ServerQuery::queryMasterServer(0, "any", "any", 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   }
   else
   {
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 1);
      ServerQuery::queryLanServers(28001, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
      sKeep.last.clear();
      step(801);   // the broadcast gives up; the favourite is pinged again
      answerPing(peer);
      step(1);
   }

   deliver(peer, data + 1, size - 1);
   step(3);
   ServerQuery::cancelServerQuery();
   // Stale passes end at their next run.
   step(2);
   return 0;
}

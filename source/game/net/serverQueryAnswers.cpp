// The game server's side of the server query: answers to pings, info
// requests and master info requests, built from the console variables the
// game's scripts keep, and the heartbeat that advertises the server to its
// master servers.
//
// Every answer is larger than the request and goes to whatever address the
// request claims, so answers to one source address are rationed: a bucket of
// AnswerBurst answers per source, refilled at AnswerBurst per second of the
// virtual clock. A client's retries and a master's visits stay far below it.

#include "game/net/serverQuery.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/net/gameNetInterface.h"
#include "platform/platformApp.h"
#include "platform/platformProcess.h"

namespace ServerQuery
{
namespace
{
enum
{
   /// Answers one source may receive at once, and per AnswerRefillMs.
   AnswerBurst = 8,
   AnswerRefillMs = 1000,
   /// Sources remembered; the one seen least recently makes way.
   MaxAnswerSources = 64,
   /// The cost of one answer in the bucket's units (one unit per millisecond
   /// per answer of the refill rate).
   AnswerCost = AnswerRefillMs
};

struct AnswerSource
{
   U8 ip[4];
   U32 units;      ///< AnswerCost units per answer left
   U32 lastTime;   ///< virtual milliseconds of the last refill
   U32 lastSeen;   ///< order of the last request
};

std::vector<AnswerSource> sAnswerSources;
U32 sAnswerSerial = 0;
U32 gHeartbeatSeq = 0;

/// Takes one answer from the source's bucket; false when it is empty.
bool takeAnswerToken(const NetAddress* address)
{
   const U32 time = Platform::getVirtualMilliseconds();
   const U32 full = AnswerBurst * AnswerCost;
   AnswerSource* source = nullptr;
   for (AnswerSource& entry : sAnswerSources)
      if (!dMemcmp(entry.ip, address->netNum, 4))
      {
         source = &entry;
         break;
      }
   if (!source)
   {
      if (sAnswerSources.size() < MaxAnswerSources)
      {
         sAnswerSources.emplace_back();
         source = &sAnswerSources.back();
      }
      else
      {
         source = &sAnswerSources[0];
         for (AnswerSource& entry : sAnswerSources)
            if (entry.lastSeen < source->lastSeen)
               source = &entry;
      }
      dMemcpy(source->ip, address->netNum, 4);
      source->units = full;
      source->lastTime = time;
   }
   source->lastSeen = ++sAnswerSerial;

   const U64 refill = (U64)(time - source->lastTime) * AnswerBurst;
   source->units = (U32)getMin((U64)full, source->units + refill);
   source->lastTime = time;
   if (source->units < AnswerCost)
      return false;
   source->units -= AnswerCost;
   return true;
}

BitStream* startAnswer(U8 type, U8 flags, U32 keyWord)
{
   BitStream* out = getPacketStream();
   out->write(type);
   out->write(flags);
   out->write(keyWord);
   return out;
}

void writeQueryText(BitStream* out, U8 flags, const char* text)
{
   if (flags & NoStringCompress)
      out->writeCString(text);
   else
      out->writeString(text, 255);
}

U8 getStatusFlags()
{
   U8 status = 0;
   if (Con::getBoolVariable("Server::Dedicated"))
      status |= StatusDedicated;
   const char* password = Con::getVariable("Pref::Server::Password");
   if (password && *password)
      status |= StatusPassworded;
   return status;
}

void sendAnswer(const NetAddress* address)
{
   if (GNet)
      GNet->sendPacketStream(address);
}

void answerPing(const NetAddress* address, U8 flags, U32 keyWord)
{
   if (!dStricmp(Con::getVariable("Server::ServerType"), "SinglePlayer") || (flags & OnlineQuery))
      return;
   if (!takeAnswerToken(address))
      return;
   BitStream* out = startAnswer(GamePingResponse, flags, keyWord);
   writeQueryText(out, flags, versionString);
   out->write((U32)GameConnection::CurrentProtocolVersion);
   out->write((U32)GameConnection::MinRequiredProtocolVersion);
   out->write((U32)getVersionNumber());
   char name[MaxServerNameLength + 1];
   dStrncpy(name, Con::getVariable("Pref::Server::Name"), MaxServerNameLength);
   name[MaxServerNameLength] = 0;
   writeQueryText(out, flags, name);
   sendAnswer(address);
}

void answerInfo(const NetAddress* address, U8 flags, U32 keyWord)
{
   if (flags & OnlineQuery)
      return;
   if (!takeAnswerToken(address))
      return;
   // The script may use the packet stream itself: ask before writing.
   const char* result = Con::evaluate("onServerInfoQuery();");
   std::string statusText = result ? result : "";

   BitStream* out = startAnswer(GameInfoResponse, flags, keyWord);
   writeQueryText(out, flags, Con::getVariable("Server::GameType"));
   writeQueryText(out, flags, Con::getVariable("Server::MissionType"));
   writeQueryText(out, flags, Con::getVariable("Server::MissionName"));
   out->write(getStatusFlags());
   out->write((U8)Con::getIntVariable("Server::PlayerCount"));
   out->write((U8)Con::getIntVariable("Pref::Server::MaxPlayers"));
   out->write((U8)Con::getIntVariable("Server::BotCount"));
   out->write((U16)Platform::SystemInfo.processorMhz);
   writeQueryText(out, flags, Con::getVariable("Pref::Server::Info"));

   // The status text goes only as far as one datagram holds it, and the
   // length sent is that of the bytes sent.
   const S32 roomBits = out->getMaxWriteBitPosition() - out->getCurPos() - 16;
   const U32 room = roomBits > 0 ? (U32)roomBits / 8 : 0;
   const U16 length = (U16)getMin((U32)statusText.size(), getMin(room, (U32)0xFFFF));
   out->write(length);
   out->write(length, statusText.data());
   if (out->getError())
      return;
   sendAnswer(address);
}

void answerMasterInfo(const NetAddress* address, U8 flags, U32 keyWord)
{
   char addressString[256];
   Net::addressToString(address, addressString);
   Con::printf("Received info request from %s [%s].",
               isMasterServerAddress(address) ? "a master server" : "a machine", addressString);
   if (!takeAnswerToken(address))
      return;

   BitStream* out = startAnswer(GameMasterInfoResponse, flags, keyWord);
   out->writeCString(Con::getVariable("Server::GameType"));
   out->writeCString(Con::getVariable("Server::MissionType"));
   out->write((U8)Con::getIntVariable("Pref::Server::MaxPlayers"));
   out->write((U32)Con::getIntVariable("Pref::Server::RegionMask"));
   out->write((U32)getVersionNumber());
   out->write(getStatusFlags());
   out->write((U8)Con::getIntVariable("Server::BotCount"));
   out->write((U32)Platform::SystemInfo.processorMhz);
   const U8 playerCount = (U8)Con::getIntVariable("Server::PlayerCount");
   out->write(playerCount);

   // One id per player from the tab-separated list, 0 past its end.
   const char* guids = Con::getVariable("Server::GuidList");
   for (U32 i = 0; i < playerCount; i++)
   {
      U32 id = 0;
      if (guids && *guids)
      {
         id = (U32)dAtoi(guids);
         const char* tab = dStrchr(guids, '\t');
         guids = tab ? tab + 1 : nullptr;
      }
      out->write(id);
   }
   sendAnswer(address);
}

class HeartbeatEvent : public SimEvent
{
   U32 mSequence;

public:
   explicit HeartbeatEvent(U32 sequence) : mSequence(sequence) {}
   void process(SimObject*) override;
};

void postHeartbeat()
{
   Sim::postEvent(Sim::getRootGroup(), new HeartbeatEvent(gHeartbeatSeq), Sim::getCurrentTime() + HeartbeatInterval);
}

void HeartbeatEvent::process(SimObject*)
{
   if (mSequence != gHeartbeatSeq)
      return;
   sendHeartbeat();
   postHeartbeat();
}
}

std::vector<MasterInfo> getMasterServerList(bool report)
{
   std::vector<MasterInfo> masters;
   for (U32 i = 0; i < 10; i++)
   {
      char name[32];
      dSprintf(name, sizeof(name), "Pref::Master%d", i);
      const char* entry = Con::getVariable(name);
      if (!entry || !*entry)
         continue;
      S32 region = 1;
      if (dSscanf(entry, "%d:", &region) < 1)
         region = 1;
      const char* colon = dStrchr(entry, ':');
      NetAddress address;
      if (region == 0 || !colon || !Net::stringToAddress(colon + 1, &address))
      {
         if (report)
            Con::errorf("Bad master server address: %s", entry);
         continue;
      }
      masters.push_back(MasterInfo{address, (U32)region});
   }
   if (masters.empty() && report)
      Con::errorf("No master servers found");
   return masters;
}

bool isMasterServerAddress(const NetAddress* address)
{
   for (const MasterInfo& master : getMasterServerList(false))
      if (master.address.type == address->type && !dMemcmp(master.address.netNum, address->netNum, 4))
         return true;
   return false;
}

void handleServerPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   if (!GNet || !GNet->doesAllowConnections())
      return;
   U8 flags = 0;
   U32 keyWord = 0;
   if (!stream->read(&flags) || !stream->read(&keyWord))
      return;
   switch (packetType)
   {
   case GamePingRequest:
      answerPing(address, flags, keyWord);
      break;
   case GameInfoRequest:
      answerInfo(address, flags, keyWord);
      break;
   case GameMasterInfoRequest:
      answerMasterInfo(address, flags, keyWord);
      break;
   default:
      break;
   }
}

void sendHeartbeat()
{
   for (const MasterInfo& master : getMasterServerList())
   {
      char addressString[256];
      Net::addressToString(&master.address, addressString);
      Con::printf("Sending heartbeat to master server [%s]", addressString);
      BitStream* out = getPacketStream();
      out->write((U8)GameHeartbeat);
      out->write((U8)0);
      out->write(makeKeyWord(getPingSession(), 0));
      if (GNet)
         GNet->sendPacketStream(&master.address);
   }
}

void startHeartbeat()
{
   gHeartbeatSeq++;
   sendHeartbeat();
   postHeartbeat();
}

void stopHeartbeat()
{
   gHeartbeatSeq++;
}

void reset()
{
   resetClientState();
   sAnswerSources.clear();
   sAnswerSerial = 0;
   gHeartbeatSeq++;
}
}

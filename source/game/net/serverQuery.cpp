// The client side of the server query: the LAN, master and single-server
// queries, their timed passes, and the answers of masters and game servers.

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
// Compared with the first text of a ping answer; a server that sends anything else is refused, so
// changing this cuts the client off from servers that still send the old text.
const char* const versionString = "VER1";

// setServerInfo addresses this list by position, so removing a server shifts the index of those
// behind it.
std::vector<ServerInfo> gServerList;

namespace
{
/// A ping or an info query under way.
struct Ping
{
   NetAddress address;
   U32 session;
   U32 key;
   U32 time;       ///< virtual milliseconds of the last send; 0: never
   U32 tryCount;   ///< sends left
   bool broadcast;
};

/// A list packet the master has not sent yet.
struct PacketStatus
{
   U8 index;
   U32 key;
   U32 time;
   U32 tryCount;
};

std::vector<MasterInfo> gMasterServerList;
// Addresses already dealt with in this query, whether they answered, timed out or were refused.
// pushPingRequest skips them, which keeps a server from being pinged again.
std::vector<NetAddress> gFinishedList;
// Servers move from here to gQueryList once their ping answer is accepted. The LAN broadcast also
// sits here as an entry of its own.
std::vector<Ping> gPingList;
std::vector<Ping> gQueryList;
std::vector<PacketStatus> gPacketStatusList;
ServerFilter sActiveFilter;
// Raised for a new LAN or master query. Timed events carry the session they were posted in and do
// nothing once it differs, which ends the passes of an earlier query.
U32 gPingSession = 0;
// Goes up by one with each request sent, so that a ping or list answer can be matched to the
// latest send and not to an earlier try.
U32 gKey = 0;
// How many pings were requested, the broadcast not included; with the number still waiting it
// gives the progress value.
U32 gServerPingCount = 0;
U32 gServerQueryCount = 0;
bool gGotFirstListPacket = false;
// The master being asked, with the key, send time and remaining tries of the current request.
Ping gMasterServerPing = {};
// Set from the sender of the first accepted list packet; missing packets are requested again from
// this address.
NetAddress gMasterServerQueryAddress = {};
bool sgServerQueryActive = false;

/// The virtual clock, never 0 (0 marks "never sent").
U32 now()
{
   U32 time = Platform::getVirtualMilliseconds();
   return time ? time : 1;
}

bool isDue(U32 lastTime, U32 interval)
{
   // The unsigned subtraction stays right when the clock wraps: a last send at 4294967290 and a
   // present time of 10 give 16 milliseconds. An entry never sent is due at once.
   return lastTime == 0 || now() - lastTime > interval;
}

bool sameIP(const NetAddress& a, const NetAddress& b)
{
   // The port is left out, so a master may answer from another port of the same machine.
   return a.type == b.type && !dMemcmp(a.netNum, b.netNum, sizeof(a.netNum));
}

const char* addressText(const NetAddress& address, char buffer[256])
{
   buffer[0] = 0;
   Net::addressToString(&address, buffer);
   return buffer;
}

//------------------------------------------------------------------ lists

ServerInfo* findServerInfo(const NetAddress& address)
{
   for (ServerInfo& info : gServerList)
      if (Net::compareAddresses(&info.address, &address))
         return &info;
   return nullptr;
}

// The pointer refers into gServerList and may dangle once a server is added or removed, so look
// the server up again after such a change.
ServerInfo* findOrCreateServerInfo(const NetAddress& address)
{
   if (ServerInfo* info = findServerInfo(address))
      return info;
   gServerList.emplace_back();
   gServerList.back().address = address;
   return &gServerList.back();
}

void removeServerInfo(const NetAddress& address)
{
   for (size_t i = 0; i < gServerList.size(); i++)
      if (Net::compareAddresses(&gServerList[i].address, &address))
      {
         gServerList.erase(gServerList.begin() + (long)i);
         return;
      }
}

bool isFinished(const NetAddress& address)
{
   for (const NetAddress& done : gFinishedList)
      if (Net::compareAddresses(&done, &address))
         return true;
   return false;
}

void finish(const NetAddress& address)
{
   if (!isFinished(address))
      gFinishedList.push_back(address);
}

S32 findEntry(const std::vector<Ping>& list, const NetAddress& address)
{
   for (size_t i = 0; i < list.size(); i++)
      if (Net::compareAddresses(&list[i].address, &address))
         return (S32)i;
   return -1;
}

bool broadcastOutstanding()
{
   for (const Ping& ping : gPingList)
      if (ping.broadcast)
         return true;
   return false;
}

void pushPingRequest(const NetAddress& address)
{
   if (isFinished(address))
      return;
   // Time 0 makes the entry due in the next pass that reaches it, and that pass gives it its real
   // key.
   gPingList.push_back(Ping{address, gPingSession, 0, 0, PingRetryCount, false});
   gServerPingCount++;
}

void clearQueryLists()
{
   gServerList.clear();
   gFinishedList.clear();
   gPingList.clear();
   gQueryList.clear();
   gPacketStatusList.clear();
}

//------------------------------------------------------------------ status

void queryStatus(const char* kind, const char* message, const char* value)
{
   Con::executef(4, "onServerQueryStatus", kind, message, value);
}

bool waitingForMaster()
{
   // Holds for the normal master query alone: LAN and buddy queries do not wait here, and a
   // cancelled query stops waiting because its active flag is off.
   return sActiveFilter.type == ServerFilter::Normal && sgServerQueryActive && !gGotFirstListPacket;
}

void updatePingProgress()
{
   U32 pingsLeft = 0;
   for (const Ping& ping : gPingList)
      if (!ping.broadcast)
         pingsLeft++;
   char message[128];
   // Nothing left to count but a list that is not empty means that just the broadcast is still
   // waiting.
   if (pingsLeft == 0 && !gPingList.empty())
      dStrcpy(message, "Waiting for lan servers...");
   else
      dSprintf(message, sizeof(message), "Pinging servers: %d left...", pingsLeft);
   F32 progress = 0.0f;
   // Pings fill the first half of the bar, hence the doubled divisor: with 10 requested and 4 left
   // the value is 6 / 20 = 0.3. The test avoids a division by zero.
   if (gServerPingCount)
      progress = (F32)((S32)gServerPingCount - (S32)pingsLeft) / (F32)(gServerPingCount * 2);
   queryStatus("ping", message, Con::getFloatArg(progress));
}

void updateQueryProgress()
{
   const U32 queriesLeft = (U32)gQueryList.size();
   char message[128];
   dSprintf(message, sizeof(message), "Querying servers: %d left...", queriesLeft);
   // Queries fill the second half: with 8 started and 2 left the value is 0.5 + 6 / 16 = 0.875.
   F32 progress = 0.5f;
   if (gServerQueryCount)
      progress += (F32)((S32)gServerQueryCount - (S32)queriesLeft) / (F32)(gServerQueryCount * 2);
   queryStatus("query", message, Con::getFloatArg(progress));
}

//------------------------------------------------------------------ sending

BitStream* startPacket(U8 type, U8 flags, U32 session, U32 key)
{
   // Begins a packet in the stream that sendPacket later sends, so a packet must be completed and
   // sent before the next is started. handleClientPacket expects the same order of flags and key
   // word after the type.
   BitStream* out = getPacketStream();
   out->write(type);
   out->write(flags);
   out->write(makeKeyWord(session, key));
   return out;
}

void sendPacket(const NetAddress& address)
{
   if (GNet)
      GNet->sendPacketStream(&address);
}

/// A list request: the whole filter for packet 255, only the index otherwise.
void sendListRequest(const NetAddress& address, U32 key, U8 packetIndex, bool withFilter)
{
   BitStream* out = startPacket(ListRequest, sActiveFilter.queryFlags, gPingSession, key);
   out->write(packetIndex);
   // The filter fields are still written, empty, so that the packet keeps the same layout. Their
   // order and widths must match the full form below.
   if (!withFilter)
   {
      out->writeCString(nullptr);
      out->writeCString(nullptr);
      out->write((U8)0);
      out->write((U8)0);
      out->write((U32)0);
      out->write((U32)0);
      out->write((U8)0);
      out->write((U8)0);
      out->write((U16)0);
      out->write((U8)0);
      sendPacket(address);
      return;
   }
   const ServerFilter& f = sActiveFilter;
   out->writeCString(f.gameType ? f.gameType->c_str() : nullptr);
   out->writeCString(f.missionType ? f.missionType->c_str() : nullptr);
   out->write(f.minPlayers);
   out->write(f.maxPlayers);
   out->write(f.regionMask);
   // The version number goes out only under the current-version flag; otherwise 0 is sent.
   // handlePingResponse tests the same flag against the server's own version.
   out->write((U32)((f.filterFlags & FilterCurrentVersion) ? getVersionNumber() : 0));
   out->write(f.filterFlags);
   out->write(f.maxBots);
   out->write(f.minCPU);
   // The count travels in one byte, so no more than 255 ids are sent.
   const U8 buddyCount = (U8)getMin(f.buddyList.size(), (size_t)255);
   out->write(buddyCount);
   for (U32 i = 0; i < buddyCount; i++)
      out->write(f.buddyList[i]);
   sendPacket(address);
}

//------------------------------------------------------------------ timed passes

void processPingsAndQueries(U32 session, bool schedule);
void processMasterServerQuery(U32 session);
void processServerListPackets(U32 session);

class ProcessPingEvent : public SimEvent
{
   U32 mSession;

public:
   explicit ProcessPingEvent(U32 session) : mSession(session) {}
   void process(SimObject*) override { processPingsAndQueries(mSession, true); }
};

class ProcessMasterQueryEvent : public SimEvent
{
   U32 mSession;

public:
   explicit ProcessMasterQueryEvent(U32 session) : mSession(session) {}
   void process(SimObject*) override { processMasterServerQuery(mSession); }
};

class ProcessPacketEvent : public SimEvent
{
   U32 mSession;

public:
   explicit ProcessPacketEvent(U32 session) : mSession(session) {}
   void process(SimObject*) override { processServerListPackets(mSession); }
};

void post(SimEvent* event, U32 delay)
{
   Sim::postEvent(Sim::getRootGroup(), event, Sim::getCurrentTime() + delay);
}

/// Walks the first `slots` entries of a ping or query list; `handle` returns
/// false when the entry left the list (the next one takes its place).
template <class Handler>
void walkList(std::vector<Ping>& list, U32 slots, Handler handle)
{
   // The size is read afresh each round because handle may erase entries. With 3 slots, erasing
   // the entry at index 0 moves the fourth into the window, and it is handled in the same pass.
   for (U32 i = 0; i < list.size() && i < slots;)
      if (handle(i))
         i++;
}

// One pass over the running requests, in strict stages: queries start when the ping list is empty,
// and "done" is reported when both lists are empty and no master answer is awaited. Until then the
// pass posts itself again one millisecond later if schedule is set. The retry interval, not this
// delay, decides when something is sent.
void processPingsAndQueries(U32 session, bool schedule)
{
   if (session != gPingSession)
      return;
   const bool awaitingMaster = waitingForMaster();
   char text[256];

   walkList(gPingList, MaxConcurrentPings, [&](U32 i) {
      Ping& ping = gPingList[i];
      if (!isDue(ping.time, PingRetryTime))
         return true;
      addressText(ping.address, text);
      // The tries count sends, not waits: after the last send the entry stays for one more retry
      // interval and is given up when it comes due with none left.
      if (ping.tryCount)
      {
         ping.tryCount--;
         ping.time = now();
         ping.key = gKey++;
         if (ping.broadcast)
            Con::printf("LAN server ping: %s...", text);
         else
            Con::printf("Pinging Server %s (%d)...", text, ping.tryCount);
         startPacket(GamePingRequest, 0, ping.session, ping.key);
         sendPacket(ping.address);
         return true;
      }
      if (!ping.broadcast)
         Con::printf("Ping to server %s timed out.", text);
      // At this point the list holds an entry just for servers known beforehand, such as favorites
      // or one being refreshed; an unknown address that stays silent leaves no entry.
      if (ServerInfo* info = findServerInfo(ping.address))
         info->status = StatusTimedOut;
      finish(ping.address);
      // Must follow the last use of ping, a reference into this list that would name the next
      // entry after the erase.
      gPingList.erase(gPingList.begin() + i);
      if (!awaitingMaster)
         updatePingProgress();
      return false;
   });

   // The broadcast entry counts too, so no server is queried until the time for LAN answers has
   // run out.
   if (!gPingList.empty())
   {
      if (schedule)
         post(new ProcessPingEvent(session), 1);
      return;
   }

   if (!awaitingMaster)
   {
      walkList(gQueryList, MaxConcurrentQueries, [&](U32 i) {
         Ping& query = gQueryList[i];
         if (!isDue(query.time, PingRetryTime))
            return true;
         ServerInfo* info = findServerInfo(query.address);
         // The server may have left the list since its ping; its query then has nowhere to put an
         // answer and is dropped.
         if (!info)
         {
            gQueryList.erase(gQueryList.begin() + i);
            return false;
         }
         addressText(query.address, text);
         if (query.tryCount)
         {
            query.tryCount--;
            query.time = now();
            query.key = gKey++;
            Con::printf("Querying Server %s (%d)...", text, query.tryCount);
            startPacket(GameInfoRequest, 0, query.session, query.key);
            sendPacket(query.address);
            // Added to the other bits, not assigned: handleInfoResponse still needs StatusUpdating
            // to recognise a refresh.
            info->status |= StatusQuerying;
            return true;
         }
         Con::printf("Query to server %s timed out.", text);
         info->status = StatusTimedOut;
         gQueryList.erase(gQueryList.begin() + i);
         return false;
      });
   }

   if (!gQueryList.empty() || awaitingMaster)
   {
      if (schedule)
         post(new ProcessPingEvent(session), 1);
      return;
   }

   char message[128];
   // Counts the whole list, which can include favorites and queried servers that timed out.
   const U32 count = (U32)gServerList.size();
   if (count == 0)
      dStrcpy(message, "No servers found.");
   else if (count == 1)
      dStrcpy(message, "One server found.");
   else
      dSprintf(message, sizeof(message), "%d servers found.", count);
   queryStatus("done", message, "1");
}

// Prepares the next master request with full tries and a send time of 0, so that it goes out at
// once. Returns false when no master is left.
bool pickMasterServer()
{
   gMasterServerPing.tryCount = MasterRetryCount;
   gMasterServerPing.time = 0;
   gMasterServerPing.key = 0;
   gMasterServerPing.session = gPingSession;
   if (gMasterServerList.empty())
      return false;

   const U32 count = (U32)gMasterServerList.size();
   // The clock picks where the search begins, and it wraps round: with 3 masters and a start of 2,
   // the order is 2, 0, 1. The first one in the preferred region wins; without a match the one at
   // start is used.
   const U32 start = Sim::getCurrentTime() % count;
   const U32 region = (U32)Con::getIntVariable("$pref::Net::RegionMask");
   char text[256];
   for (U32 step = 0; step < count; step++)
   {
      const MasterInfo& master = gMasterServerList[(start + step) % count];
      if (master.region == region)
      {
         gMasterServerPing.address = master.address;
         Con::printf("Found master server %s in same region.", addressText(master.address, text));
         return true;
      }
   }
   gMasterServerPing.address = gMasterServerList[start].address;
   Con::printf("No master servers found in this region, trying %s.", addressText(gMasterServerPing.address, text));
   return true;
}

void processMasterServerQuery(U32 session)
{
   // Once the first list packet is in, this pass returns without posting itself again;
   // processServerListPackets takes over from there.
   if (session != gPingSession || !sgServerQueryActive || gGotFirstListPacket)
      return;
   char text[256];
   if (isDue(gMasterServerPing.time, MasterRetryTime))
   {
      if (!gMasterServerPing.tryCount)
      {
         Con::printf("Server list request to %s timed out.", addressText(gMasterServerPing.address, text));
         // The silent master leaves the list so that pickMasterServer cannot choose it again. That
         // makes the switching end after the last master at the latest.
         for (size_t i = 0; i < gMasterServerList.size(); i++)
            if (Net::compareAddresses(&gMasterServerList[i].address, &gMasterServerPing.address))
            {
               gMasterServerList.erase(gMasterServerList.begin() + (long)i);
               break;
            }
         if (!pickMasterServer())
         {
            Con::errorf("There are no more master servers to try!");
            // Nothing is posted after this, so the master pass ends here with "0" as its value,
            // where a completed query reports "1".
            queryStatus("done", "No master servers found.", "0");
            return;
         }
         queryStatus("update", "Switching master servers...", "0");
      }
      // Reached for a retry as well as for a master just picked, whose tries were reset a moment
      // ago.
      gMasterServerPing.tryCount--;
      gMasterServerPing.key = gKey++;
      gMasterServerPing.time = now();
      sendListRequest(gMasterServerPing.address, gMasterServerPing.key, 255, true);
      Con::printf("Requesting the server list from master server %s (%d tries left)...",
                  addressText(gMasterServerPing.address, text), gMasterServerPing.tryCount);
      if (gMasterServerPing.tryCount < 2)
         queryStatus("update", "Retrying the master server...", "0");
   }
   // Outside the due test, so that the pass keeps watching the clock between sends.
   post(new ProcessMasterQueryEvent(session), 1);
}

// Asks again for list packets that have not arrived. Pinging starts from here, when the last
// missing packet has come in or has been given up, so a lost packet costs the servers it named but
// not the rest of the query.
void processServerListPackets(U32 session)
{
   if (session != gPingSession || !sgServerQueryActive)
      return;
   for (size_t i = 0; i < gPacketStatusList.size();)
   {
      PacketStatus& status = gPacketStatusList[i];
      if (!isDue(status.time, PacketRetryTime))
      {
         i++;
         continue;
      }
      if (!status.tryCount)
      {
         Con::printf("Server list packet #%d timed out.", status.index + 1);
         gPacketStatusList.erase(gPacketStatusList.begin() + (long)i);
         continue;
      }
      Con::printf("Rerequesting server list packet #%d...", status.index + 1);
      status.tryCount--;
      status.time = now();
      // The new key replaces the one handleListResponse compares, so a packet answering the
      // earlier request is no longer accepted.
      status.key = gKey++;
      sendListRequest(gMasterServerQueryAddress, status.key, status.index, false);
      i++;
   }
   if (gPacketStatusList.empty())
      processPingsAndQueries(gPingSession, true);
   else
      post(new ProcessPacketEvent(session), ListPacketPassDelay);
}

//------------------------------------------------------------------ answers

/// A text of a ping or info answer in the form the flags asked for.
void readQueryText(BitStream* stream, U8 flags, char buffer[256])
{
   if (flags & NoStringCompress)
      stream->readCString(buffer);
   else
      stream->readString(buffer);
   // A failed read gives an empty text and not whatever the buffer held before.
   if (stream->getError())
      buffer[0] = 0;
}

void handleGameTypesResponse(const NetAddress* address, BitStream* stream)
{
   // Only the master servers of the preferences may set the script's lists.
   if (!isMasterServerAddress(address))
      return;
   Con::printf("Received game type list from the master server.");
   char text[256];
   // The answer holds two lists in a fixed order, game types and then mission types, each with its
   // count in front. The script's list is cleared even if that count cannot be read.
   for (U32 list = 0; list < 2; list++)
   {
      Con::executef(1, list ? "onClearMissionTypes" : "onClearGameTypes");
      U8 count = 0;
      if (!stream->read(&count))
         count = 0;
      for (U32 i = 0; i < count; i++)
      {
         stream->readCString(text);
         if (stream->getError())
            break;
         Con::executef(2, list ? "onAddMissionType" : "onAddGameType", text);
      }
   }
}

void handleListResponse(const NetAddress* address, U32 keyWord, BitStream* stream)
{
   if (!sgServerQueryActive)
      return;
   // A list only counts from the master being asked, or once it has
   // answered, from that same machine.
   const NetAddress& master = gGotFirstListPacket ? gMasterServerQueryAddress : gMasterServerPing.address;
   if (!sameIP(*address, master))
      return;

   // This header is read before the key is checked because the packet index decides which key is
   // expected.
   U8 index = 0, total = 0;
   U16 count = 0;
   if (!stream->read(&index) || !stream->read(&total) || !stream->read(&count))
      return;

   // The first packet must carry the key of the request to the master. A packet still missing is
   // checked against its own entry, which starts with that same key and gets a new one when it is
   // requested again.
   U32 expectedKey = gMasterServerPing.key;
   S32 statusIndex = -1;
   if (gGotFirstListPacket)
      for (size_t i = 0; i < gPacketStatusList.size(); i++)
         if (gPacketStatusList[i].index == index)
         {
            expectedKey = gPacketStatusList[i].key;
            statusIndex = (S32)i;
            break;
         }
   if (keyWord != makeKeyWord(gPingSession, expectedKey))
      return;

   Con::printf("Received server list packet %d of %d from the master server (%d servers).", index + 1, total, count);
   for (U32 i = 0; i < count; i++)
   {
      U8 ip[4];
      U16 port = 0;
      // A packet that ends early keeps the servers read up to that point.
      if (!stream->read(&ip[0]) || !stream->read(&ip[1]) || !stream->read(&ip[2]) || !stream->read(&ip[3]) ||
          !stream->read(&port))
         break;
      char text[64];
      dSprintf(text, sizeof(text), "IP:%d.%d.%d.%d:%d", ip[0], ip[1], ip[2], ip[3], port);
      NetAddress server;
      if (Net::stringToAddress(text, &server))
         pushPingRequest(server);
   }

   if (!gGotFirstListPacket)
   {
      gGotFirstListPacket = true;
      gMasterServerQueryAddress = *address;
      const U32 time = now();
      // With a total of 4 and a first packet of index 1, packets 0, 2 and 3 are noted as missing.
      // They start with the present time, so the master has a full retry interval to deliver them
      // before they are requested again.
      for (U32 i = 0; i < total; i++)
         if (i != index)
            gPacketStatusList.push_back(PacketStatus{(U8)i, gMasterServerPing.key, time, PacketRetryCount});
      // When the total is 1 nothing is missing, and this call goes straight on to the pings.
      processServerListPackets(gPingSession);
   }
   else if (statusIndex >= 0)
      gPacketStatusList.erase(gPacketStatusList.begin() + statusIndex);
}

// Checks a ping answer, measures its time and moves the server on to the info query. An answer to
// the broadcast is not used itself: its sender is put on the ping list and asked directly, which
// gives it a key and a send time of its own.
void handlePingResponse(const NetAddress* address, U8 flags, U32 keyWord, BitStream* stream)
{
   if (gPingList.empty())
      return;
   const S32 pingIndex = findEntry(gPingList, *address);
   if (pingIndex < 0)
   {
      // Answers to the broadcast come from machines not asked by name; at
      // any other time an unknown sender is not taken on.
      if (broadcastOutstanding())
         pushPingRequest(*address);
      return;
   }
   // The entry holds the key and the time of its latest send. An answer to an earlier try must not
   // pass, or it would be timed against the wrong send.
   if (keyWord != makeKeyWord(gPingList[pingIndex].session, gPingList[pingIndex].key))
      return;

   char addressString[256];
   addressText(*address, addressString);
   ServerInfo* info = findServerInfo(*address);
   // Filters apply to a master query alone. A server being refreshed is exempt, so that a changed
   // ping or player count does not make it vanish from the list.
   const bool filtering =
      sActiveFilter.type == ServerFilter::Normal && (!info || !(info->status & StatusUpdating));
   const bool awaitingMaster = sActiveFilter.type == ServerFilter::Normal && !gGotFirstListPacket;

   char version[256];
   char name[256];
   U32 protocol = 0, minProtocol = 0, versionNumber = 0;
   readQueryText(stream, flags, version);
   stream->read(&protocol);
   stream->read(&minProtocol);
   stream->read(&versionNumber);
   readQueryText(stream, flags, name);
   // One test after the last read covers the five fields, so an answer cut short changes nothing.
   if (stream->getError())
      return;

   // These texts serve as the format string with the address as sole argument, so a new one needs
   // exactly one %s. The protocol ranges must overlap: a client at 12 that requires 10 accepts a
   // server at 11 with minimum 10, but not one at 14 with minimum 13.
   const char* refusal = nullptr;
   if (dStrcmp(version, versionString))
      refusal = "Server %s is a different version.";
   else if (protocol < GameConnection::MinRequiredProtocolVersion)
      refusal = "Protocol for server %s does not meet minimum protocol.";
   else if (minProtocol > GameConnection::CurrentProtocolVersion)
      refusal = "You do not meet the minimum protocol for server %s.";
   if (refusal)
   {
      Con::printf(refusal, addressString);
      finish(*address);
      gPingList.erase(gPingList.begin() + pingIndex);
      if (info)
         info->status = StatusTimedOut;
      if (!awaitingMaster)
         updatePingProgress();
      return;
   }

   const U32 time = now();
   const U32 sent = gPingList[pingIndex].time;
   // Gives 0 and not a huge unsigned value if the clock reads no later than the send.
   const U32 pingTime = time > sent ? time - sent : 0;

   if (filtering)
   {
      const char* filtered = nullptr;
      // A maximum of 0 means no limit.
      if (sActiveFilter.maxPing > 0 && pingTime > sActiveFilter.maxPing)
         filtered = "Server %s filtered out by maximum ping.";
      else if ((sActiveFilter.filterFlags & FilterCurrentVersion) && versionNumber != (U32)getVersionNumber())
         filtered = "Server %s filtered out by version number.";
      if (filtered)
      {
         Con::printf(filtered, addressString);
         finish(*address);
         gPingList.erase(gPingList.begin() + pingIndex);
         removeServerInfo(*address);
         if (!awaitingMaster)
            updatePingProgress();
         return;
      }
   }

   // Most servers enter the list here, after the checks, so a refused or filtered one is not
   // added.
   info = findOrCreateServerInfo(*address);
   info->ping = pingTime;
   info->version = versionNumber;
   // A name already present stays, which keeps the name stored with a favorite.
   if (!info->name)
      info->name = std::string(name);

   finish(*address);
   // Copied before the erase below, because the list entry is gone after it. Time 0 and fresh
   // tries let the query go out as soon as its turn comes.
   Ping query = gPingList[pingIndex];
   query.key = 0;
   query.time = 0;
   query.tryCount = PingRetryCount;
   gPingList.erase(gPingList.begin() + pingIndex);
   gQueryList.push_back(query);
   gServerQueryCount++;
   if (!awaitingMaster)
      updatePingProgress();
}

void handleInfoResponse(const NetAddress* address, U8 flags, BitStream* stream)
{
   const S32 queryIndex = findEntry(gQueryList, *address);
   if (queryIndex < 0)
      return;
   // Removed before anything is examined, so the query is not sent again whichever way this
   // function returns.
   gQueryList.erase(gQueryList.begin() + queryIndex);
   updateQueryProgress();

   ServerInfo* info = findServerInfo(*address);
   if (!info)
      return;
   // Has to be read before the status byte from the server overwrites this bit further down.
   const bool refresh = (info->status & StatusUpdating) != 0;
   const bool filtering = sActiveFilter.type == ServerFilter::Normal && !refresh;
   char addressString[256];
   addressText(*address, addressString);
   char text[256];

   // Game type: a change of case alone is no change.
   readQueryText(stream, flags, text);
   if (!info->gameType || dStricmp(info->gameType->c_str(), text))
   {
      info->gameType = std::string(text);
      const char* wanted = sActiveFilter.gameType ? sActiveFilter.gameType->c_str() : "";
      // A wanted type of "any", in any letter case, lets every server through; otherwise the two
      // names must agree apart from case.
      if (filtering && dStricmp(wanted, "any") && dStricmp(wanted, text))
      {
         Con::printf("Server %s filtered out by rules set. (%s:%s)", addressString, wanted, text);
         removeServerInfo(*address);
         return;
      }
   }

   readQueryText(stream, flags, text);
   if (!info->missionType || dStrcmp(info->missionType->c_str(), text))
   {
      info->missionType = std::string(text);
      const char* wanted = sActiveFilter.missionType ? sActiveFilter.missionType->c_str() : "";
      if (filtering && dStricmp(wanted, "any") && dStricmp(wanted, text))
      {
         Con::printf("Server %s filtered out by mission type. (%s:%s)", addressString, wanted, text);
         removeServerInfo(*address);
         return;
      }
   }

   readQueryText(stream, flags, text);
   // "desert.mis" is kept as "desert"; anything behind the extension goes too.
   if (char* extension = dStrstr(text, ".mis"))
      *extension = 0;
   if (!info->missionName || dStrcmp(info->missionName->c_str(), text))
      info->missionName = std::string(text);

   U8 statusFlags = 0, players = 0, maxPlayers = 0, bots = 0;
   U16 cpu = 0;
   stream->read(&statusFlags);
   // Replaces the whole status, so the local querying and updating marks end here. StatusResponded
   // is added below once the flag filters are passed.
   info->status = statusFlags;

   // The remaining numbers are read in their order in the datagram: players, maximum, bots, CPU. A
   // failed filter stops the reading early, which is harmless because the server is then removed
   // and the rest of the packet is not needed.
   const char* filtered = nullptr;
   if (filtering && (sActiveFilter.filterFlags & FilterDedicated) && !(info->status & StatusDedicated))
      filtered = "Server %s filtered out by dedicated flag.";
   else if (filtering && (sActiveFilter.filterFlags & FilterNotPassworded) && (info->status & StatusPassworded))
      filtered = "Server %s filtered out by no-password flag.";
   else
   {
      info->status |= StatusResponded;
      stream->read(&players);
      info->numPlayers = players;
      // Both bounds are inclusive: with 2 and 8, servers with 2 or 8 players stay.
      if (filtering && (players < sActiveFilter.minPlayers || players > sActiveFilter.maxPlayers))
         filtered = "Server %s filtered out by player count.";
      else
      {
         stream->read(&maxPlayers);
         stream->read(&bots);
         info->maxPlayers = maxPlayers;
         info->numBots = bots;
         if (filtering && bots > sActiveFilter.maxBots)
            filtered = "Server %s filtered out by maximum bot count.";
         else
         {
            stream->read(&cpu);
            info->cpuSpeed = cpu;
            if (filtering && cpu < sActiveFilter.minCPU)
               filtered = "Server %s filtered out by minimum CPU speed.";
         }
      }
   }
   if (filtered)
   {
      Con::printf(filtered, addressString);
      removeServerInfo(*address);
      return;
   }

   readQueryText(stream, flags, text);
   if (!info->statusString || (refresh && dStrcmp(info->statusString->c_str(), text)))
      info->infoString = std::string(text);

   // The status text: no further than the datagram holds it, and no more
   // than the buffer keeps.
   U16 length = 0;
   stream->read(&length);
   static char statusText[StatusTextBufferSize];
   U32 available = (U32)getMax(stream->getReadByteSize(), 0);
   // If the length says 900 but 300 bytes remain, 300 are kept, provided the buffer has room. One
   // byte of the buffer is reserved for the terminator.
   U32 kept = getMin((U32)length, getMin(available, (U32)StatusTextBufferSize - 1));
   // Also catches an error in an earlier field; the text is then empty.
   if (stream->getError())
      kept = 0;
   stream->read(kept, statusText);
   statusText[kept] = 0;
   if (!info->statusString || (refresh && dStrcmp(info->statusString->c_str(), statusText)))
      info->statusString = std::string(statusText);
}
}

U32 getPingSession()
{
   return gPingSession;
}

//------------------------------------------------------------------ starting queries

namespace
{
void pushServerFavorites()
{
   S32 count = Con::getIntVariable("$pref::Client::ServerFavoriteCount");
   // A negative count is written back as 0, so the preference itself is put right.
   if (count < 0)
   {
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
      return;
   }
   for (S32 i = 0; i < count; i++)
   {
      char name[64];
      dSprintf(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
      const char* entry = Con::getVariable(name);
      if (!entry || !*entry)
         continue;
      const char* tab = dStrchr(entry, '\t');
      // An entry is a name, a tab and an address; one without a tab or with an empty name is
      // skipped.
      if (!tab || tab == entry)
         continue;
      std::string serverName(entry, (size_t)getMin((S32)(tab - entry), (S32)MaxServerNameLength));
      char addressString[256];
      dStrncpy(addressString, tab + 1, 255);
      // dStrncpy may leave the text unterminated when the address fills all 255 bytes.
      addressString[255] = 0;
      NetAddress address;
      if (!Net::stringToAddress(addressString, &address))
         continue;
      // Favorites are listed before they are contacted, so they stay visible even if they do not
      // answer.
      ServerInfo* info = findOrCreateServerInfo(address);
      info->name = serverName;
      info->isFavorite = true;
      pushPingRequest(address);
   }
}

void startNewSession()
{
   // Run this before adding pings: it empties the lists, and new entries take the session number
   // it sets.
   clearQueryLists();
   gServerPingCount = 0;
   gServerQueryCount = 0;
   gPingSession++;
}
}

void queryLanServers(U32 port, U8 /*flags*/, const char* /*gameType*/, const char* /*missionType*/, U8 minPlayers,
                     U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags)
{
   sgServerQueryActive = true;
   startNewSession();
   pushServerFavorites();

   sActiveFilter = ServerFilter();
   // The answer handlers filter for the Normal type alone, so the limits stored below do not
   // remove LAN servers.
   sActiveFilter.type = ServerFilter::OfflineFiltered;
   sActiveFilter.gameType = std::string("Any");
   sActiveFilter.missionType = std::string("Any");
   sActiveFilter.minPlayers = minPlayers;
   sActiveFilter.maxPlayers = maxPlayers;
   sActiveFilter.maxBots = maxBots;
   sActiveFilter.regionMask = regionMask;
   sActiveFilter.maxPing = maxPing;
   sActiveFilter.minCPU = minCPU;
   sActiveFilter.filterFlags = filterFlags;

   char text[64];
   dSprintf(text, sizeof(text), "IP:BROADCAST:%d", port);
   NetAddress broadcast;
   // The broadcast gets a single try. While its entry lasts, answers from unknown machines are
   // taken on; when it expires, that ends.
   if (Net::stringToAddress(text, &broadcast) && !isFinished(broadcast))
      gPingList.push_back(Ping{broadcast, gPingSession, 0, 0, 1, true});

   queryStatus("start", "Querying LAN servers", "0");
   processPingsAndQueries(gPingSession, true);
}

void queryMasterServer(U8 flags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                       U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags, U8 buddyCount,
                       const U32* buddyList)
{
   gGotFirstListPacket = false;
   sgServerQueryActive = true;
   startNewSession();
   queryStatus("start", "Querying master server", "0");

   sActiveFilter = ServerFilter();
   if (buddyCount && buddyList)
   {
      sActiveFilter.type = ServerFilter::Buddy;
      // Copies the ids, so the caller's array is not needed after this call, although the request
      // may be repeated later.
      sActiveFilter.buddyList.assign(buddyList, buddyList + buddyCount);
      clearQueryLists();
   }
   else
   {
      sActiveFilter.type = ServerFilter::Normal;
      sActiveFilter.gameType = std::string(gameType ? gameType : "");
      sActiveFilter.missionType = std::string(missionType ? missionType : "");
      sActiveFilter.queryFlags = flags;
      sActiveFilter.minPlayers = minPlayers;
      sActiveFilter.maxPlayers = maxPlayers;
      sActiveFilter.maxBots = maxBots;
      sActiveFilter.regionMask = regionMask;
      sActiveFilter.maxPing = maxPing;
      sActiveFilter.minCPU = minCPU;
      sActiveFilter.filterFlags = filterFlags;
   }

   // Works on a fresh list for each query, so a master dropped as silent in one query can be tried
   // again in the next.
   gMasterServerList = getMasterServerList();
   if (!pickMasterServer())
   {
      Con::errorf("No master servers found!");
      return;
   }
   processMasterServerQuery(gPingSession);
}

// Refreshes one server without starting a new session, so the servers already listed stay.
void querySingleServer(const NetAddress* address, U8 /*flags*/)
{
   sgServerQueryActive = true;
   // This mark exempts the server from the filters when its answers arrive.
   if (ServerInfo* info = findServerInfo(*address))
      info->status = StatusUpdating;
   // Without this, pushPingRequest would ignore an address that an earlier query has finished
   // with.
   for (size_t i = 0; i < gFinishedList.size(); i++)
      if (Net::compareAddresses(&gFinishedList[i], address))
      {
         gFinishedList.erase(gFinishedList.begin() + (long)i);
         break;
      }
   queryStatus("start", "Refreshing server...", "0");
   gServerPingCount = 0;
   gServerQueryCount = 0;
   pushPingRequest(*address);
   processPingsAndQueries(gPingSession, true);
}

void cancelServerQuery()
{
   if (!sgServerQueryActive)
      return;
   Con::printf("Server query canceled.");
   gPacketStatusList.clear();
   for (std::vector<Ping>* list : {&gPingList, &gQueryList})
   {
      for (const Ping& entry : *list)
      {
         ServerInfo* info = findServerInfo(entry.address);
         // Servers that have already responded keep their data and status; the others are shown as
         // timed out.
         if (info && !(info->status & StatusResponded))
            info->status = StatusTimedOut;
      }
      list->clear();
   }
   // The master and list-packet passes check this flag and stop. A ping pass still pending finds
   // its lists empty and reports "done".
   sgServerQueryActive = false;
}

// Ends the search for more servers but lets queries to those already found run on. With no ping
// left there is nothing to stop but the queries, so it cancels those instead; a second call
// therefore ends everything.
void stopServerQuery()
{
   if (!sgServerQueryActive)
      return;
   gPacketStatusList.clear();
   if (gPingList.empty())
   {
      cancelServerQuery();
      return;
   }
   // Marking them finished keeps these addresses from being pinged again in this session.
   for (const Ping& ping : gPingList)
      finish(ping.address);
   gPingList.clear();
}

// Publishes one list entry as console variables for the script. A bad index returns false and
// leaves the variables as they were.
bool setServerInfo(S32 index)
{
   if (index < 0 || index >= (S32)gServerList.size())
      return false;
   const ServerInfo& info = gServerList[(size_t)index];
   char addressString[256];
   dSprintf(addressString, sizeof(addressString), "IP:%d.%d.%d.%d:%d", info.address.netNum[0],
            info.address.netNum[1], info.address.netNum[2], info.address.netNum[3], info.address.port);
   // A text the server has not supplied yet is shown as empty.
   auto text = [](const OptionalText& value) { return value ? value->c_str() : ""; };
   Con::setIntVariable("ServerInfo::Status", (S32)info.status);
   Con::setVariable("ServerInfo::Address", addressString);
   Con::setVariable("ServerInfo::Name", text(info.name));
   Con::setVariable("ServerInfo::GameType", text(info.gameType));
   Con::setVariable("ServerInfo::MissionName", text(info.missionName));
   Con::setVariable("ServerInfo::MissionType", text(info.missionType));
   Con::setVariable("ServerInfo::State", text(info.statusString));
   Con::setVariable("ServerInfo::Info", text(info.infoString));
   Con::setIntVariable("ServerInfo::PlayerCount", info.numPlayers);
   Con::setIntVariable("ServerInfo::MaxPlayers", info.maxPlayers);
   Con::setIntVariable("ServerInfo::BotCount", info.numBots);
   Con::setIntVariable("ServerInfo::Version", (S32)info.version);
   Con::setIntVariable("ServerInfo::Ping", (S32)info.ping);
   Con::setIntVariable("ServerInfo::CPUSpeed", (S32)info.cpuSpeed);
   Con::setBoolVariable("ServerInfo::Favorite", info.isFavorite);
   Con::setBoolVariable("ServerInfo::Dedicated", (info.status & StatusDedicated) != 0);
   Con::setBoolVariable("ServerInfo::Password", (info.status & StatusPassworded) != 0);
   return true;
}

void handleClientPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   U8 flags = 0;
   U32 keyWord = 0;
   // The flags and key word come first in every type handled here, so a packet too short for them
   // is dropped before the type is looked at.
   if (!stream->read(&flags) || !stream->read(&keyWord))
      return;
   switch (packetType)
   {
   case GameTypesResponse:
      handleGameTypesResponse(address, stream);
      break;
   case ListResponse:
      handleListResponse(address, keyWord, stream);
      break;
   case GamePingResponse:
      handlePingResponse(address, flags, keyWord, stream);
      break;
   case GameInfoResponse:
      handleInfoResponse(address, flags, stream);
      break;
   default:
      break;
   }
}

void resetClientState()
{
   clearQueryLists();
   // queryMasterServer fetches this list again, so the next query does not depend on it.
   gMasterServerList.clear();
   sActiveFilter = ServerFilter();
   gPingSession = 0;
   gKey = 0;
   gServerPingCount = 0;
   gServerQueryCount = 0;
   gGotFirstListPacket = false;
   gMasterServerPing = Ping{};
   gMasterServerQueryAddress = NetAddress{};
   sgServerQueryActive = false;
}
}

void GameNetInterface::handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   // Requests go to the server side; anything else goes to the client side, which ignores types it
   // does not know.
   switch (packetType)
   {
   case ServerQuery::GamePingRequest:
   case ServerQuery::GameInfoRequest:
   case ServerQuery::GameMasterInfoRequest:
      ServerQuery::handleServerPacket(address, packetType, stream);
      break;
   default:
      ServerQuery::handleClientPacket(address, packetType, stream);
      break;
   }
}

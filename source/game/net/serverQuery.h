#ifndef _KORVANE_SERVERQUERY_H_
#define _KORVANE_SERVERQUERY_H_

// Finding game servers and being found: a client pings the LAN by broadcast,
// asks master servers for address lists or refreshes one known server, then
// pings and queries every candidate, filters them and keeps the survivors in
// gServerList for scripts ($ServerInfo::*, through setServerInfo). A game
// server answers pings, info requests and master info requests and
// advertises itself to its master servers with a heartbeat.
//
// Everything travels as connectionless datagrams of GNet and runs on the
// main thread, in timed events on the root group. Every packet starts with
// the type byte, the query flags byte and the key word (the query session in
// the upper 16 bits, a running request counter in the lower 16).

#include <optional>
#include <string>
#include <vector>

#include "platform/platformNet.h"

class BitStream;

namespace ServerQuery
{
enum PacketTypes : U8
{
   GameTypesResponse = 4,
   ListRequest = 6,
   ListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22
};

enum QueryFlags : U8
{
   /// The game server keeps quiet on pings and info requests.
   OnlineQuery = 1 << 0,
   /// Ping and info answers carry length-prefixed texts, not compressed strings.
   NoStringCompress = 1 << 1
};

enum FilterFlags : U8
{
   FilterDedicated = 1 << 0,
   FilterNotPassworded = 1 << 1,
   FilterCurrentVersion = 1 << 7
};

enum ServerStatus : U32
{
   StatusDedicated = 1 << 0,
   StatusPassworded = 1 << 1,
   StatusQuerying = 0x10000000,
   StatusUpdating = 0x20000000,
   StatusResponded = 0x40000000,
   StatusTimedOut = 0x80000000
};

enum
{
   /// Simultaneous pings and info queries of the ping and query pass.
   MaxConcurrentPings = 10,
   MaxConcurrentQueries = 2,
   PingRetryTime = 800,
   PingRetryCount = 4,
   MasterRetryTime = 2000,
   MasterRetryCount = 3,
   PacketRetryTime = 1000,
   PacketRetryCount = 4,
   ListPacketPassDelay = 30,
   HeartbeatInterval = 120000,
   /// Characters of a server name in the ping answer.
   MaxServerNameLength = 24,
   /// Bytes kept of a status text read from an info answer (with the terminator).
   StatusTextBufferSize = 2048
};

/// The version text of the ping answer.
extern const char* const versionString;

/// The key word of a request: session above, key below.
inline U32 makeKeyWord(U32 session, U32 key)
{
   return (session << 16) | (key & 0xFFFF);
}

/// Texts that are either set or absent.
typedef std::optional<std::string> OptionalText;

struct ServerInfo
{
   U8 numPlayers = 0;
   U8 maxPlayers = 0;
   U8 numBots = 0;
   OptionalText name;
   OptionalText gameType;
   OptionalText missionName;
   OptionalText missionType;
   OptionalText statusString;
   OptionalText infoString;
   NetAddress address = {};
   U32 version = 0;
   U32 ping = 0;
   U32 cpuSpeed = 0;
   bool isFavorite = false;
   U32 status = 0;
};

struct ServerFilter
{
   enum Type
   {
      Normal = 0,
      Buddy = 1,
      OfflineFiltered = 2
   };
   S32 type = Normal;
   OptionalText gameType;
   OptionalText missionType;
   U8 queryFlags = 0;
   U8 minPlayers = 0;
   U8 maxPlayers = 255;
   U8 maxBots = 16;
   U32 regionMask = 0xFFFFFFFF;
   U32 maxPing = 0;
   U8 filterFlags = 0;
   U16 minCPU = 0;
   std::vector<U32> buddyList;
};

struct MasterInfo
{
   NetAddress address;
   U32 region;
};

/// The master servers of "Pref::Master0" .. "Pref::Master9" ("region:address").
/// With report, bad entries and an empty list are console errors.
std::vector<MasterInfo> getMasterServerList(bool report = true);
/// Whether the address's IP (port not compared) is one of those masters.
bool isMasterServerAddress(const NetAddress* address);

/// The servers found by the last query.
extern std::vector<ServerInfo> gServerList;
/// The query session; advanced by every LAN or master query.
U32 getPingSession();

//------------------------------------------------------------ client side
void queryLanServers(U32 port, U8 flags, const char* gameType, const char* missionType, U8 minPlayers,
                     U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags);
void queryMasterServer(U8 flags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                       U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags, U8 buddyCount = 0,
                       const U32* buddyList = nullptr);
void querySingleServer(const NetAddress* address, U8 flags);
void cancelServerQuery();
void stopServerQuery();
/// Fills "ServerInfo::*" from entry index; false when there is none.
bool setServerInfo(S32 index);

/// Answers for a client (game types, lists, pings and info).
void handleClientPacket(const NetAddress* address, U8 packetType, BitStream* stream);

//------------------------------------------------------------ server side
/// Answers to clients and masters (ping, info, master info).
void handleServerPacket(const NetAddress* address, U8 packetType, BitStream* stream);
void startHeartbeat();
void stopHeartbeat();
void sendHeartbeat();

/// Forgets the client's queries and servers (part of reset).
void resetClientState();
/// Forgets every query, server, heartbeat chain and answer budget (a fresh
/// program state; tests).
void reset();
}

#endif

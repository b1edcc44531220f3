#ifndef _KORVANE_NETINTERFACE_H_
#define _KORVANE_NETINTERFACE_H_

// Turns datagrams into connections: hands packets of established
// connections to their connection, answers and sends the connectionless
// packets of the handshake (challenge, connect request, accept, reject,
// disconnect), re-sends and gives up on connections still being set up, and
// drives the per-pass send checks and time-outs.
//
// Datagrams come from anyone: every unmatched or malformed connectionless
// packet is ignored without a message.

#include "core/tVector.h"
#include "platform/event.h"
#include "platform/platformNet.h"

class BitStream;
class NetConnection;

/// Where an interface's datagrams go. The default is the game's UDP port;
/// tests put in-memory endpoints in its place.
class NetEndpoint
{
public:
   virtual ~NetEndpoint() {}
   virtual Net::Error sendto(const NetAddress* address, const U8* buffer, S32 bufferSize) = 0;
};

/// The game's UDP port (Net::sendto).
class UdpNetEndpoint : public NetEndpoint
{
public:
   Net::Error sendto(const NetAddress* address, const U8* buffer, S32 bufferSize) override;
};

class NetInterface
{
public:
   enum PacketType : U8
   {
      MasterServerGameTypesRequest = 2,
      LastInfoPacketType = 22,
      ConnectChallengeRequest = 26,
      ConnectChallengeReject = 28,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38
   };

   enum
   {
      SecretWordCount = 12,
      /// Virtual milliseconds between checks of the pending connections.
      TimeoutCheckInterval = 1500,
      ConnectRetryTime = 2500,
      /// Sends of one handshake step before the attempt times out.
      ConnectRetryCount = 4,
      /// Characters of a string in a connectionless packet.
      MaxPacketString = 255,
      DefaultMaxConnectionsPerAddress = 32
   };

   NetInterface();
   virtual ~NetInterface();

   virtual void processPacketReceiveEvent(PacketReceiveEvent* event);
   /// Info packets (types 0-22): nothing here.
   virtual void handleInfoPacket(const NetAddress* /*address*/, U8 /*packetType*/, BitStream* /*stream*/) {}

   /// The endpoint this interface sends through (not owned; null: the UDP port).
   void setEndpoint(NetEndpoint* endpoint) { mEndpoint = endpoint; }
   Net::Error sendto(const NetAddress* address, const U8* buffer, S32 bufferSize);
   /// Sends the bytes written to the shared packet stream.
   Net::Error sendPacketStream(const NetAddress* address);

   //------------------------------------------------------------ client side
   void startConnection(NetConnection* connection);
   void sendConnectChallengeRequest(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);
   void handleConnectChallengeResponse(const NetAddress* address, BitStream* stream);
   void handleConnectAccept(const NetAddress* address, BitStream* stream);
   void handleConnectReject(const NetAddress* address, BitStream* stream);

   //------------------------------------------------------------ server side
   void handleConnectChallengeRequest(const NetAddress* address, BitStream* stream);
   void handleConnectRequest(const NetAddress* address, BitStream* stream);
   void sendConnectAccept(NetConnection* connection);
   void sendConnectReject(NetConnection* connection, const char* reason);
   void sendConnectReject(const NetAddress* address, U32 connectSequence, const char* reason);
   /// Connections of this interface with a peer at the address's host (any
   /// port): established ones and those still being set up.
   U32 countConnectionsFromHost(const NetAddress* address) const;

   void handleDisconnect(const NetAddress* address, BitStream* stream);
   void sendDisconnectPacket(NetConnection* connection, const char* reason);

   //------------------------------------------------------------ pending list
   void addPendingConnection(NetConnection* connection);
   void removePendingConnection(NetConnection* connection);
   NetConnection* findPendingConnection(const NetAddress* address, U32 connectSequence);
   const Vector<NetConnection*>& getPendingConnections() const { return mPendingConnections; }

   //------------------------------------------------------------ each pass
   virtual void processClient();
   virtual void processServer();
   virtual void checkTimeouts();

   void setAllowsConnections(bool allow) { mAllowConnections = allow; }
   bool doesAllowConnections() const { return mAllowConnections; }

   //------------------------------------------------------------ the digest
   /// Four words proving that a connect request comes from the address that
   /// received the challenge response.
   void computeNetMD5(const NetAddress* address, U32 connectSequence, U32 digest[4]);
   /// Fixes the secret words and the connect-sequence offset (tests and
   /// journal playback).
   void setSecret(const U32 words[SecretWordCount], U32 sequenceOffset);
   /// The connect sequence of a new attempt: virtual milliseconds plus this
   /// run's offset.
   U32 makeConnectSequence();

   /// The MD5 block transform, once, on the given chaining values.
   static void md5Transform(U32 state[4], const U32 block[16]);

protected:
   Vector<NetConnection*> mPendingConnections;
   U32 mLastTimeoutCheckTime;
   U32 mRandomData[SecretWordCount];
   U32 mSequenceOffset;
   bool mRandomDataInitialized;
   bool mAllowConnections;
   NetEndpoint* mEndpoint;
   UdpNetEndpoint mUdpEndpoint;

   /// The secret words and the offset, from the system's random source (or
   /// the journal), once.
   void initRandomData();
};

/// The one interface of the game.
extern NetInterface* GNet;

/// "pref::Net::MaxConnectionsPerAddress": connections a server keeps with
/// one peer host, pending and established together; further connect
/// requests from that host are rejected. 0 (or less) sets no cap.
extern S32 gMaxConnectionsPerAddress;

#endif

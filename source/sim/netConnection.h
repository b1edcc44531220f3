#ifndef _KORVANE_NETCONNECTION_H_
#define _KORVANE_NETCONNECTION_H_

// One end of a connection between two engines, or between the client and
// server halves of one engine (a local connection). On top of the packet
// sequencing of ConnectionProtocol it keeps the connection's place in the
// global lists, paces data packets at negotiated rates, ties each sent
// packet to a notify record, packs script strings compactly, simulates loss
// and latency, and offers the hooks of recorded traffic.

#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "core/dnet/connectionProtocol.h"

class ConnectionStringTable;
class NetEvent;
class NetInterface;
class Stream;
struct NetEventNote;

class NetConnection : public ConnectionProtocol, public SimGroup
{
   typedef SimGroup Parent;
   friend class NetInterface;

public:
   /// One record per data packet sent and not yet acknowledged or dropped.
   struct PacketNotify
   {
      bool rateChanged;
      bool maxRateChanged;
      U32 sendTime;
      NetEventNote* eventList;   ///< the events the packet carried
      PacketNotify* nextPacket;

      PacketNotify() : rateChanged(false), maxRateChanged(false), sendTime(0), eventList(nullptr), nextPacket(nullptr)
      {
      }
      virtual ~PacketNotify() {}
   };

   enum NetConnectionFlags : U32
   {
      ConnectionToServer = 1 << 0,
      LocalClientConnection = 1 << 2,
      NetworkConnection = 1 << 3
   };

   enum HandshakeState : U32
   {
      NotConnected = 0,
      AwaitingChallengeResponse = 1,
      AwaitingConnectResponse = 3
   };

   enum
   {
      HashTableSize = 127,
      ErrorBufferSize = 256,
      /// Characters a packed or unpacked string may hold.
      StringBufferSize = 1024,
      DefaultPingRetryCount = 15,
      PingTimeout = 4500,
      MaxSendDelayCredit = 1000,
      /// 10-bit rate fields.
      MaxRateFieldValue = 1023,
      MinPacketSize = 100,
      MaxPacketSize = 450,
      /// Block types of recorded traffic.
      BlockTypePacket = 0,
      BlockTypeSendPacket = 1,
      MaxBlockType = 15,
      MaxBlockSize = 4096
   };

   struct NetRate
   {
      U32 updateDelay;
      S32 packetSize;
      bool changed;
   };

   NetConnection();
   ~NetConnection() override;
   DECLARE_CONOBJECT(NetConnection);

   static void consoleInit();

   //------------------------------------------------------------ protocol
   void writeDemoStartBlock(ResizeBitStream* stream) override;
   bool readDemoStartBlock(BitStream* stream) override;
   void processRawPacket(BitStream* stream) override;
   Net::Error sendPacket(BitStream* stream) override;
   void keepAlive() override;
   void handleConnectionEstablished() override {}
   void handleNotify(bool received) override;
   void handlePacket(BitStream* stream) override;

   //------------------------------------------------------------ lifecycle
   /// Whether a remote connect request may create this kind of connection.
   virtual bool canRemoteCreate() { return false; }
   virtual void onTimedOut() {}
   virtual void onConnectTimedOut() {}
   virtual void onDisconnect(const char* /*reason*/) {}
   virtual void onConnectionRejected(const char* /*reason*/) {}
   virtual void onConnectionEstablished(bool /*isInitiator*/) {}
   virtual void handleStartupError(const char* /*errorString*/) {}

   /// The class group and class-list checksum.
   virtual void writeConnectRequest(BitStream* stream);
   /// "CHR_INVALID" when the group or the checksum differs from ours.
   virtual bool readConnectRequest(BitStream* stream, const char** errorString);
   virtual void writeConnectAccept(BitStream* /*stream*/) {}
   virtual bool readConnectAccept(BitStream* /*stream*/, const char** /*errorString*/) { return true; }
   virtual void setEstablished();

   void onRemove() override;

   //------------------------------------------------------------ packets
   virtual PacketNotify* allocNotify() { return new PacketNotify; }
   /// The event section.
   virtual void readPacket(BitStream* stream);
   virtual void writePacket(BitStream* stream, PacketNotify* note);
   virtual void packetReceived(PacketNotify* note);
   virtual void packetDropped(PacketNotify* note);
   virtual void connectionError(const char* /*errorString*/) {}
   /// A connection message from the peer; nothing here.
   virtual void handleConnectionMessage(U32 /*message*/, U32 /*sequence*/, U32 /*ghostCount*/) {}
   virtual void doneScopingScene() {}
   virtual void handleRecordedBlock(U32 type, U32 size, const void* data);
   virtual void demoPlaybackComplete() {}

   /// Builds and sends a data packet when the pace and the window allow
   /// (always, pace aside, when forced).
   void checkPacketSend(bool force);
   /// Clamps the rate preferences and derives this side's maximum rate.
   void checkMaxRate();
   /// True when a silent network connection has used up its pings.
   bool checkTimeout(U32 time);

   //------------------------------------------------------------ lists
   static NetConnection* getConnectionList() { return mConnectionList; }
   NetConnection* getNext() const { return mNextConnection; }
   /// The established network connection of that address, or null.
   static NetConnection* lookup(const NetAddress* remoteAddress);

   static NetConnection* getServerConnection() { return mServerConnection; }
   static void setServerConnection(NetConnection* connection) { mServerConnection = connection; }
   static NetConnection* getLocalClientConnection() { return mLocalClientConnection; }

   //------------------------------------------------------------ handshake
   void connect(const NetAddress* address);
   /// "" on success, else the error text.
   const char* connectLocal();
   void sendDisconnectPacket(const char* reason);

   //------------------------------------------------------------ accessors
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   bool isLocalConnection() const { return !mRemoteConnection.isNull(); }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   bool isEstablished() const { return mEstablished; }
   void setIsConnectionToServer() { mTypeFlags |= ConnectionToServer; }
   void setIsLocalClientConnection() { mTypeFlags |= LocalClientConnection; }
   void setNetworkConnection(bool on)
   {
      mTypeFlags = on ? (mTypeFlags | NetworkConnection) : (mTypeFlags & ~NetworkConnection);
   }
   U32 getTypeFlags() const { return mTypeFlags; }
   NetConnection* getRemoteConnection() const { return mRemoteConnection; }
   void setRemoteConnectionObject(NetConnection* connection) { mRemoteConnection = connection; }

   void setNetAddress(const NetAddress* address) { mNetAddress = *address; }
   const NetAddress* getNetAddress() const { return &mNetAddress; }
   void setSequence(U32 sequence) { mConnectSequence = sequence; }
   U32 getSequence() const { return mConnectSequence; }
   void setAddressDigest(const U32 digest[4]);
   void getAddressDigest(U32 digest[4]) const;

   U32 getNetClassGroup() const { return mNetClassGroup; }
   void setNetClassGroup(U32 group) { mNetClassGroup = group; }
   /// The interface it sends through (GNet unless set).
   NetInterface* getNetInterface() const;
   void setNetInterface(NetInterface* netInterface) { mInterface = netInterface; }

   void setSimulatedNetParams(F32 packetLoss, S32 latency)
   {
      mSimulatedPacketLoss = packetLoss;
      mSimulatedPing = latency;
   }
   F32 getRoundTripTime() const { return mRoundTripTime; }
   F32 getPacketLoss() const { return mPacketLoss; }
   const NetRate& getCurrentRate() const { return mCurRate; }
   const NetRate& getMaxRate() const { return mMaxRate; }
   U32 getSendDelayCredit() const { return mSendDelayCredit; }
   U32 getLastUpdateTime() const { return mLastUpdateTime; }
   U32 getPingRetryCount() const { return mPingSendCount; }

   //------------------------------------------------------------ events
   /// Queues the event (one more reference on it). Refused with false while
   /// the connection sends no events; the event is then deleted unless
   /// something else holds it.
   bool postNetEvent(NetEvent* event);
   void setSendingEvents(bool sending) { mSendingEvents = sending; }
   bool isSendingEvents() const { return mSendingEvents; }
   /// Posts a ConnectionMessageEvent.
   void sendConnectionMessage(U32 message, U32 sequence = 0, U32 ghostCount = 0);
   /// Ordered events that arrived ahead of their turn.
   U32 getWaitingEventCount() const;
   S32 getNextSendEventSeq() const { return mNextSendEventSeq; }
   S32 getNextRecvEventSeq() const { return mNextRecvEventSeq; }
   S32 getLastAckedEventSeq() const { return mLastAckedEventSeq; }
   /// True while a received packet is being read.
   bool isReadingPacket() const { return mReadDepth != 0; }

   //------------------------------------------------------------ strings
   /// Creates (true) or deletes the connection's tagged-string slots.
   void setTranslatesStrings(bool translates);
   ConnectionStringTable* getStringTable() const { return mStringTable; }
   /// Makes sure the peer knows the tagged string a text starts with
   /// (posting its text once); other texts are left alone.
   void validateSendString(const char* text);
   /// With a connection that translates strings, a tagged text travels as
   /// its slot on that connection; without, as a plain string.
   static void packString(BitStream* stream, const char* text, NetConnection* connection = nullptr);
   /// Reads into a buffer of StringBufferSize characters.
   static void unpackString(BitStream* stream, char stringBuf[StringBufferSize]);

   /// True while a ghost-always object is registered after files were
   /// downloaded for it.
   static bool mFilesWereDownloaded;

   //------------------------------------------------------------ errors
   static char mErrorBuffer[ErrorBufferSize];
   static void setLastError(const char* format, ...);

   //------------------------------------------------------------ recording
   /// A recording stream (not owned) that receives the traffic blocks.
   void setRecordingStream(Stream* stream) { mDemoWriteStream = stream; }
   /// While set, nothing is sent.
   void setPlaybackStream(Stream* stream) { mDemoReadStream = stream; }
   void recordBlock(U32 type, U32 size, const void* data);

   /// The classes that a remote connect request may create, by class name.
   /// A connection class registers here as well as answering canRemoteCreate.
   static void registerRemoteCreatable(const char* className);
   static bool isRemoteCreatable(const AbstractClassRep* rep);

protected:
   static NetConnection* mConnectionList;
   static NetConnection* mHashTable[HashTableSize];
   static NetConnection* mServerConnection;
   static NetConnection* mLocalClientConnection;

   NetConnection* mNextConnection;
   NetConnection* mPrevConnection;
   NetConnection* mNextTableHash;

   U32 mTypeFlags;
   U32 mNetClassGroup;
   U32 mLastUpdateTime;
   F32 mRoundTripTime;
   F32 mPacketLoss;
   S32 mSimulatedPing;
   F32 mSimulatedPacketLoss;
   U32 mSendDelayCredit;
   bool mEstablished;
   NetRate mCurRate;
   NetRate mMaxRate;
   SimObjectPtr<NetConnection> mRemoteConnection;
   NetAddress mNetAddress;
   U32 mPingSendCount;
   U32 mPingRetryCount;
   U32 mLastPingSendTime;

   PacketNotify* mNotifyQueueHead;
   PacketNotify* mNotifyQueueTail;

   // Handshake state.
   U32 mAddressDigest[4];
   U32 mConnectionState;
   U32 mConnectSendCount;
   U32 mConnectLastSendTime;

   NetInterface* mInterface;
   Stream* mDemoWriteStream;
   Stream* mDemoReadStream;

   /// Off the connection list and the address table, whatever the state.
   void unlinkConnection();
   void addToTable();
   void removeFromTable();
   /// Sends a copy of the bytes, or hands it to the peer object.
   void sendPacketNow(const U8* data, U32 size);

   // Event state.
   NetEventNote* mSendEventQueueHead;            ///< ordered, ascending sequence
   NetEventNote* mSendEventQueueTail;
   NetEventNote* mUnorderedSendEventQueueHead;   ///< guaranteed and unguaranteed
   NetEventNote* mUnorderedSendEventQueueTail;
   NetEventNote* mWaitSeqEvents;                 ///< received ahead of their turn
   NetEventNote* mNotifyEventList;               ///< delivered, not yet reported in order
   bool mSendingEvents;
   S32 mNextSendEventSeq;
   S32 mNextRecvEventSeq;
   S32 mLastAckedEventSeq;
   U32 mReadDepth;
   ConnectionStringTable* mStringTable;

   void eventWritePacket(BitStream* stream, PacketNotify* note);
   void eventReadPacket(BitStream* stream);
   void eventPacketReceived(PacketNotify* note);
   void eventPacketDropped(PacketNotify* note);
   /// Releases every queued event; the queues end empty.
   void eventOnRemove();
   void eventWriteStartBlock(ResizeBitStream* stream);
   bool eventReadStartBlock(BitStream* stream);
   /// Reads one event's class id and body; null, with the error text set,
   /// when the peer sent something this side cannot take.
   NetEvent* readEvent(BitStream* stream);
   /// Runs waiting ordered events while the next one is due.
   void runWaitingEvents();
   /// Reads a packet with deletion of this connection held until the end.
   void readRawPacket(BitStream* stream);

   friend class NetConnectionDelayEvent;
};

/// Rate and statistics preferences ("pref::Net::..." and "Stats::...").
extern S32 gPacketRateToServer;
extern S32 gPacketRateToClient;
extern S32 gPacketSize;
extern S32 gNetBitsSent;
extern S32 gGhostUpdates;
extern U32 gPacketUpdateDelayToServer;

#endif

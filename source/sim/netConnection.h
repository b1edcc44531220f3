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
class NetObject;
class NetFileSource;
struct CameraScopeQuery;
struct GhostInfo;
struct GhostRef;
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
      GhostRef* ghostList;       ///< the ghosts the packet carried
      PacketNotify* nextPacket;

      PacketNotify()
         : rateChanged(false), maxRateChanged(false), sendTime(0), eventList(nullptr), ghostList(nullptr),
           nextPacket(nullptr)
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

   enum GhostConstants : U32
   {
      GhostIdBitSize = 12,
      MaxGhostCount = 1 << GhostIdBitSize,
      GhostLookupTableSize = 1 << GhostIdBitSize,
      GhostIndexBitSize = 4   ///< the id width field
   };

   /// Connection messages of the ghosting rounds and of file downloads.
   enum ConnectionMessages : U32
   {
      SendNextDownloadRequest = 4,
      FileDownloadSizeMessage = 5,
      GhostAlwaysStarting = 3,
      GhostAlwaysDone = 0,
      ReadyForNormalGhosts = 1,
      EndGhosting = 2
   };

   enum DownloadConstants : U32
   {
      /// Names a request may carry.
      MaxFileRequestNames = 31,
      /// Chunks in flight while a file is sent.
      FileChunksInFlight = 32,
      /// The largest file a download may announce.
      MaxDownloadFileSize = 16u << 20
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
   /// A connection message from the peer: the ghosting rounds and the
   /// file downloads.
   virtual void handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount);
   /// A download segment ended: the ghost-always queue is tried again.
   virtual void fileDownloadSegmentComplete();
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
   /// Established network connections of the interface whose peer is at the
   /// address's host, whatever its port.
   static U32 countFromHost(const NetAddress* address, const NetInterface* netInterface);
   /// Same address type and address bytes; the port is not compared.
   static bool isSameHost(const NetAddress* a, const NetAddress* b);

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
   /// A tagged text names a slot on the connection (the marker and the slot
   /// number, as the event fixed it when it was built) and travels as that
   /// number; without a connection that translates strings it goes as a
   /// plain string.
   static void packString(BitStream* stream, const char* text, NetConnection* connection = nullptr);
   /// Reads into a buffer of StringBufferSize characters.
   static void unpackString(BitStream* stream, char stringBuf[StringBufferSize]);

   /// True while a ghost-always object is registered after files were
   /// downloaded for it.
   static bool mFilesWereDownloaded;

   //------------------------------------------------------------ ghosts (netGhost.cpp)
   /// This side ghosts objects to its peer. The slot records are made when
   /// ghosting starts (activateGhosting), so a connection that never ghosts
   /// holds none.
   void setGhostFrom(bool ghostFrom);
   /// This side receives ghosts: the local-ghost table, once.
   void setGhostTo(bool ghostTo);
   bool doesGhostFrom() const { return mGhostFrom; }
   bool doesGhostTo() const { return mLocalGhosts != nullptr; }
   bool isGhosting() const { return mGhosting; }
   bool isScoping() const { return mScoping; }
   U32 getGhostingSequence() const { return mGhostingSequence; }
   S32 getGhostsActive() const { return mGhostsActive; }
   /// The object whose camera query picks what is in scope each packet.
   void setScopeObject(NetObject* object);
   NetObject* getScopeObject() const;

   void objectInScope(NetObject* object);
   void objectLocalScopeAlways(NetObject* object);
   void objectLocalClearAlways(NetObject* object);
   void detachObject(GhostInfo* info);
   /// ORs collapsed dirty bits into a slot's update mask.
   void addGhostUpdate(GhostInfo* info, U32 mask);
   /// A ghost deleted on this side leaves the local-ghost table.
   void forgetLocalGhost(NetObject* ghost);
   void freeGhostInfo(GhostInfo* info);
   /// The object's ghost id on the peer once it is fully created there, else
   /// -1; its net index on a connection that ghosts nothing.
   S32 getGhostIndex(NetObject* object);
   /// The local ghost of that id (receiving side), or null.
   NetObject* resolveGhost(S32 id) const;
   /// The object of slot record id (ghosting side), or null.
   NetObject* resolveObjectFromGhostIndex(S32 id) const;
   /// The records of the ghosting side, in array order (null before
   /// ghosting first started).
   GhostInfo* const* getGhostArray() const { return mGhostArray; }
   GhostInfo* getGhostRecords() const { return mGhostRefs; }
   S32 getGhostZeroUpdateIndex() const { return mGhostZeroUpdateIndex; }
   S32 getGhostFreeIndex() const { return mGhostFreeIndex; }

   void ghostWritePacket(BitStream* stream, PacketNotify* note);
   void ghostReadPacket(BitStream* stream);
   void ghostPacketReceived(PacketNotify* note);
   void ghostPacketDropped(PacketNotify* note);
   /// Every slot freed, every outstanding packet's ghosts taken as arrived.
   void clearGhostInfo();
   void ghostOnRemove();
   void ghostWriteStartBlock(ResizeBitStream* stream);
   bool ghostReadStartBlock(BitStream* stream);

   //------------------------------------------------------------ ghost-always rounds (netGhostAlways.cpp)
   /// Starts a round: the ghost-always objects go first, one event each.
   void activateGhosting();
   /// Ends ghosting; the peer deletes its ghosts.
   void resetGhosting();
   /// Queues a ghost-always object from the peer for registration in order.
   void setGhostAlwaysObject(NetObject* object, U32 index);
   void loadNextGhostAlwaysObject(bool hadNewFiles);
   /// Entries waiting for registration (the end marker included).
   U32 getGhostAlwaysQueueSize() const { return mGhostAlwaysSaveList.size(); }
   /// Whether a queued entry already names that ghost id.
   bool isGhostAlwaysQueued(U32 index) const;
   /// A ghost-always object of the class id the stream names, checked
   /// before it is constructed; null with the error set.
   NetObject* readGhostAlwaysObject(BitStream* stream);

   //------------------------------------------------------------ file downloads (netDownload.cpp)
   /// Whether a file of that name may travel between peers: a relative name
   /// without ".." or "\" of one of the data types the loaders read.
   static bool isDownloadableFileName(const char* fileName);
   /// Where a server reads the files it sends (the resource manager unless
   /// set; null restores it).
   static void setFileSource(NetFileSource* source);
   static NetFileSource* getFileSource();
   void sendNextFileDownloadRequest();
   bool startSendingFile(const char* fileName);
   void sendFileChunk();
   void chunkReceived(const U8* data, U32 length);
   /// Names still to fetch (client).
   const Vector<char*>& getMissingFileList() const { return mMissingFileList; }
   /// Takes over names to fetch and starts a segment (client).
   void startFileDownload(Vector<char*>& names);
   U32 getDownloadedFileCount() const { return mNumDownloadedFiles; }
   bool isSendingFile() const { return mCurrentDownloadingFile != nullptr; }
   U32 getCurrentFileSize() const { return mCurrentFileBufferSize; }
   U32 getCurrentFileOffset() const { return mCurrentFileBufferOffset; }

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
   /// Clears itself when its connection goes.
   static SimObjectPtr<NetConnection> mServerConnection;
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

   // Ghost state.
   bool mGhostFrom;
   /// The slot records, once, when ghosting first starts.
   void makeGhostTables();
   GhostInfo** mGhostArray;   ///< [0, zero index) to update, [zero, free) idle, [free, 4096) free
   S32 mGhostZeroUpdateIndex;
   S32 mGhostFreeIndex;
   GhostInfo* mGhostRefs;
   GhostInfo** mGhostLookupTable;
   NetObject** mLocalGhosts;
   S32 mGhostsActive;
   bool mGhosting;
   bool mScoping;
   U32 mGhostingSequence;
   SimObjectPtr<NetObject> mScopeObject;
   struct GhostSave
   {
      NetObject* ghost;   ///< null marks the end of a round
      U32 index;
   };
   Vector<GhostSave> mGhostAlwaysSaveList;

   void ghostPushNonZero(GhostInfo* info);
   void ghostPushToZero(GhostInfo* info);
   void ghostPushZeroToFree(GhostInfo* info);
   void ghostPushFreeToZero(GhostInfo* info);
   /// Releases every reference of a packet's ghost list.
   static void freeGhostRefs(GhostRef** list);
   /// The objects waiting in the ghost-always queue are deleted.
   void clearGhostAlwaysQueue();
   /// Creates the object of a class id read from the stream, checked to be
   /// a NetObject before anything is constructed; null with the error set.
   NetObject* readGhostObject(BitStream* stream);

   // Download state.
   Vector<char*> mMissingFileList;
   Stream* mCurrentDownloadingFile;
   U8* mCurrentFileBuffer;
   U32 mCurrentFileBufferSize;
   U32 mCurrentFileBufferOffset;
   U32 mNumDownloadedFiles;
   /// Whether the announced file has a buffer waiting for chunks.
   bool mReceivingFile;
   /// A request is out and not yet answered by message 4.
   bool mDownloadRequestPending;
   /// Changes to the missing-file list, and their count at the last request.
   U32 mMissingFilesVersion;
   U32 mRequestedFilesVersion;
   char mLastFileErrorBuffer[ErrorBufferSize];

   void dropFirstMissingFile();
   /// Message 4: the server started none of the requested files.
   void handleNextDownloadRequest();
   /// Message 5: the server announces a file of that size.
   void handleFileSizeMessage(U32 size);
   /// The announced file is whole: saved, and the next request goes out.
   void finishReceivedFile();
   void clearDownloadState();
   void closeSendingFile();
};

/// Where a server reads the files it sends to clients.
class NetFileSource
{
public:
   virtual ~NetFileSource() {}
   /// An open stream of the file and its size, or null.
   virtual Stream* openFile(const char* fileName, U32* size) = 0;
   virtual void closeFile(Stream* stream) = 0;
};

/// Rate and statistics preferences ("pref::Net::..." and "Stats::...").
extern S32 gPacketRateToServer;
extern S32 gPacketRateToClient;
extern S32 gPacketSize;
extern S32 gNetBitsSent;
extern S32 gGhostUpdates;
extern U32 gPacketUpdateDelayToServer;

#endif

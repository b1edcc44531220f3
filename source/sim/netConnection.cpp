/*
 * Runs one end of a connection: it paces and builds packets, tracks what became of them, agrees on
 * rates, packs strings and records traffic for playback. checkPacketSend queues a PacketNotify for
 * each packet it builds and passes the bytes to sendPacket, which gives them to a local peer or to
 * the network interface. handleNotify later takes the records off in sending order, so queue and
 * packets must stay in step. Incoming data goes through processRawPacket and readRawPacket to
 * handlePacket. Established connections share a static list, an address table and one error
 * buffer.
 */
#include "sim/netConnection.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/resizeStream.h"
#include "math/mRandom.h"
#include "platform/platformProcess.h"
#include "sim/connectionStringTable.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"
#include "sim/netObject.h"

S32 gPacketRateToServer = 32;
S32 gPacketRateToClient = 10;
S32 gPacketSize = 200;
S32 gNetBitsSent = 0;
S32 gGhostUpdates = 0;
// Matches the default rate to the server, 1024 / 32; checkMaxRate works it out again from the
// setting.
U32 gPacketUpdateDelayToServer = 32;

NetConnection* NetConnection::mConnectionList = nullptr;
NetConnection* NetConnection::mHashTable[NetConnection::HashTableSize] = {};
SimObjectPtr<NetConnection> NetConnection::mServerConnection;
NetConnection* NetConnection::mLocalClientConnection = nullptr;
char NetConnection::mErrorBuffer[NetConnection::ErrorBufferSize] = "";
bool NetConnection::mFilesWereDownloaded = false;

IMPLEMENT_CONOBJECT(NetConnection);

namespace
{
enum : U32
{
   RateBits = 10,
   // 1024 / 10, the delay of the default client rate. With untouched settings the constructor's
   // checkMaxRate therefore finds no difference and marks nothing as changed.
   DefaultUpdateDelay = 102,
   DefaultPacketSize = 200,
   /// Notify records a demo start block may announce (the window is 30).
   MaxDemoNotifyCount = 32
};

/// The names of the connection classes a remote peer may have created.
Vector<const char*>& remoteCreatableClasses()
{
   // Created on the first call, so a registration made during static initialization finds the list
   // ready whatever the order of the source files.
   static Vector<const char*> names;
   return names;
}

U32 hashAddress(const NetAddress* address)
{
   // The first byte ends up lowest: bytes 1, 2, 3, 4 give 0x04030201. The port takes no part.
   U32 key = (U32)address->netNum[0] | (U32)address->netNum[1] << 8 | (U32)address->netNum[2] << 16 |
             (U32)address->netNum[3] << 24;
   return key % NetConnection::HashTableSize;
}

/// A rate delay as the 10-bit field carries it.
S32 rateDelayField(U32 delay)
{
   // A client rate of 1 gives a delay of 1024, which needs eleven bits; without the cap the field
   // would carry 0.
   return (S32)getMin(delay, (U32)NetConnection::MaxRateFieldValue);
}

/// The "%d" form of a value whose magnitude fits 31 bits: optional '-', no
/// leading zeros, no "-0".
bool isPackableInteger(const char* text, S32* value)
{
   // The text must come back exactly as it was, since unpackString prints the number with "%d". So
   // "-5" qualifies, while "007", "+5" and "-0" do not and travel as text.
   const char* digits = text[0] == '-' ? text + 1 : text;
   U32 count = 0;
   while (digits[count] >= '0' && digits[count] <= '9')
      count++;
   // Ten digits are enough for 2147483647, and the limit keeps the 64-bit sum below from
   // overflowing.
   if (count == 0 || digits[count] != 0 || count > 10 || (digits[0] == '0' && count > 1))
      return false;
   S64 magnitude = 0;
   for (U32 i = 0; i < count; i++)
      magnitude = magnitude * 10 + (digits[i] - '0');
   // The widest field in packString has 31 bits, so 2147483648 is refused with either sign.
   if (magnitude >= (S64(1) << 31))
      return false;
   if (text[0] == '-' && magnitude == 0)
      return false;
   *value = (S32)(text[0] == '-' ? -magnitude : magnitude);
   return true;
}
}

//------------------------------------------------------------------ delayed packets

/// A data packet held back by simulated latency: its own copy of the bytes.
class NetConnectionDelayEvent : public SimEvent
{
   U8 mBuffer[MaxPacketDataSize];
   U32 mBitCount;

public:
   explicit NetConnectionDelayEvent(BitStream* stream)
   {
      // The stream's position marks the end of the packet in bits. It is rounded up to whole bytes
      // for the copy, so 13 bits take 2 bytes, and cut to what the buffer holds.
      mBitCount = (U32)stream->getCurPos();
      U32 bytes = getMin((mBitCount + 7) >> 3, (U32)MaxPacketDataSize);
      mBitCount = getMin(mBitCount, bytes << 3);
      dMemcpy(mBuffer, stream->getBuffer(), bytes);
   }

   void process(SimObject* object) override
   {
      BitStream stream(mBuffer, (S32)((mBitCount + 7) >> 3));
      // sendPacket takes the packet's length from the position, so a stream left at 0 would send
      // nothing of it.
      stream.setCurPos(mBitCount);
      static_cast<NetConnection*>(object)->sendPacket(&stream);
   }
};

//------------------------------------------------------------------ construction

NetConnection::NetConnection()
   : mNextConnection(nullptr),
     mPrevConnection(nullptr),
     mNextTableHash(nullptr),
     mTypeFlags(0),
     mNetClassGroup(0),
     mLastUpdateTime(0),
     mRoundTripTime(0),
     mPacketLoss(0),
     mSimulatedPing(0),
     mSimulatedPacketLoss(0),
     mSendDelayCredit(0),
     mEstablished(false),
     mCurRate{DefaultUpdateDelay, DefaultPacketSize, false},
     mMaxRate{DefaultUpdateDelay, DefaultPacketSize, false},
     mNetAddress(),
     mPingSendCount(0),
     mPingRetryCount(DefaultPingRetryCount),
     mLastPingSendTime(Platform::getVirtualMilliseconds()),
     mNotifyQueueHead(nullptr),
     mNotifyQueueTail(nullptr),
     mAddressDigest{0, 0, 0, 0},
     mConnectionState(NotConnected),
     mConnectSendCount(0),
     mConnectLastSendTime(0),
     mInterface(nullptr),
     mDemoWriteStream(nullptr),
     mDemoReadStream(nullptr),
     mSendEventQueueHead(nullptr),
     mSendEventQueueTail(nullptr),
     mUnorderedSendEventQueueHead(nullptr),
     mUnorderedSendEventQueueTail(nullptr),
     mWaitSeqEvents(nullptr),
     mNotifyEventList(nullptr),
     mSendingEvents(true),
     mNextSendEventSeq(0),
     mNextRecvEventSeq(0),
     mLastAckedEventSeq(-1),
     mReadDepth(0),
     mStringTable(nullptr),
     mGhostFrom(false),
     mGhostArray(nullptr),
     mGhostZeroUpdateIndex(0),
     mGhostFreeIndex(0),
     mGhostRefs(nullptr),
     mGhostLookupTable(nullptr),
     mLocalGhosts(nullptr),
     mGhostsActive(0),
     mGhosting(false),
     mScoping(false),
     mGhostingSequence(0),
     mCurrentDownloadingFile(nullptr),
     mCurrentFileBuffer(nullptr),
     mCurrentFileBufferSize(0),
     mCurrentFileBufferOffset(0),
     mNumDownloadedFiles(0),
     mReceivingFile(false),
     mDownloadRequestPending(false),
     mMissingFilesVersion(0),
     mRequestedFilesVersion(0)
{
   mLastFileErrorBuffer[0] = 0;
   // Takes the current settings into mMaxRate, so a new connection announces its limits in its
   // first packet if they differ from the defaults.
   checkMaxRate();
}

NetConnection::~NetConnection()
{
   // A connection that never registered never ran onRemove.
   unlinkConnection();
   // onRemove runs this and the cleanup calls below too, so for a registered connection they run a
   // second time here and must cope with having nothing left to do.
   removeFromTable();
   if (NetInterface* netInterface = getNetInterface())
      netInterface->removePendingConnection(this);
   // Records of a connection that never ran onRemove still hold events.
   while (mNotifyQueueHead)
   {
      // Unlike onRemove, this does not report the packets as dropped; it only gives back what
      // their records hold.
      PacketNotify* next = mNotifyQueueHead->nextPacket;
      while (NetEventNote* walk = mNotifyQueueHead->eventList)
      {
         mNotifyQueueHead->eventList = walk->mNextEvent;
         // The note holds a reference to its event, which has to be released before the note
         // itself is freed.
         walk->mEvent->decRef();
         NetEventNote::free(walk);
      }
      freeGhostRefs(&mNotifyQueueHead->ghostList);
      delete mNotifyQueueHead;
      mNotifyQueueHead = next;
   }
   mNotifyQueueTail = nullptr;
   eventOnRemove();
   ghostOnRemove();
   clearGhostAlwaysQueue();
   clearDownloadState();
   delete[] mGhostArray;
   delete[] mGhostRefs;
   delete[] mGhostLookupTable;
   delete[] mLocalGhosts;
   delete mStringTable;
   mStringTable = nullptr;
   // The static pointers must not outlive the object they name.
   if (mLocalClientConnection == this)
      mLocalClientConnection = nullptr;
   if (mServerConnection.getObject() == this)
      mServerConnection = nullptr;
}

void NetConnection::consoleInit()
{
   // Script writes straight into these globals. A value out of range stays there until
   // checkMaxRate next clamps it.
   Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &gPacketRateToServer);
   Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &gPacketRateToClient);
   Con::addVariable("pref::Net::PacketSize", TypeS32, &gPacketSize);
   Con::addVariable("pref::Net::MaxConnectionsPerAddress", TypeS32, &gMaxConnectionsPerAddress);
   Con::addVariable("Stats::netBitsSent", TypeS32, &gNetBitsSent);
   Con::addVariable("Stats::netBitsReceived", TypeS32, &gNetBitsReceived);
   Con::addVariable("Stats::netGhostUpdates", TypeS32, &gGhostUpdates);
}

NetInterface* NetConnection::getNetInterface() const
{
   // The shared interface serves connections that were given none of their own. It may be null as
   // well, which is why callers test the result.
   return mInterface ? mInterface : GNet;
}

void NetConnection::registerRemoteCreatable(const char* className)
{
   // The list keeps the pointer and not a copy, so the name must live as long as the program uses
   // the list; a string literal does.
   remoteCreatableClasses().push_back(className);
}

bool NetConnection::isRemoteCreatable(const AbstractClassRep* rep)
{
   // Two conditions must hold: the class derives from this one, and its name was registered.
   // Registering some other kind of class does not make it pass.
   if (!rep || !rep->isClass(getStaticClassRep()))
      return false;
   for (const char* name : remoteCreatableClasses())
      if (!dStrcmp(name, rep->getClassName()))
         return true;
   return false;
}

//------------------------------------------------------------------ lists

void NetConnection::setEstablished()
{
   // Linking a second time would make the list point back into itself.
   if (mEstablished)
      return;
   mEstablished = true;
   mNextConnection = mConnectionList;
   mPrevConnection = nullptr;
   if (mConnectionList)
      mConnectionList->mPrevConnection = this;
   mConnectionList = this;
   // A connection without a network address to match has no use for the address table.
   if (isNetworkConnection())
      addToTable();
}

void NetConnection::unlinkConnection()
{
   // With no predecessor the connection is either the head or not linked at all. The test against
   // the head keeps an unlinked one from emptying the list. mEstablished stays set, so
   // setEstablished will not link it again.
   if (mPrevConnection)
      mPrevConnection->mNextConnection = mNextConnection;
   else if (mConnectionList == this)
      mConnectionList = mNextConnection;
   if (mNextConnection)
      mNextConnection->mPrevConnection = mPrevConnection;
   mNextConnection = mPrevConnection = nullptr;
}

void NetConnection::addToTable()
{
   // Makes a repeated call harmless; a second insertion would turn the chain into a loop.
   removeFromTable();
   U32 index = hashAddress(&mNetAddress);
   mNextTableHash = mHashTable[index];
   mHashTable[index] = this;
}

void NetConnection::removeFromTable()
{
   // The bucket comes from the current address, so mNetAddress must not change while the
   // connection is in the table, or it would be looked for in the wrong chain.
   U32 index = hashAddress(&mNetAddress);
   for (NetConnection** walk = &mHashTable[index]; *walk; walk = &(*walk)->mNextTableHash)
   {
      if (*walk == this)
      {
         *walk = mNextTableHash;
         mNextTableHash = nullptr;
         return;
      }
   }
}

NetConnection* NetConnection::lookup(const NetAddress* remoteAddress)
{
   // The bucket only narrows the search to addresses with the same hash; compareAddresses decides.
   for (NetConnection* walk = mHashTable[hashAddress(remoteAddress)]; walk; walk = walk->mNextTableHash)
      if (Net::compareAddresses(&walk->mNetAddress, remoteAddress))
         return walk;
   return nullptr;
}

bool NetConnection::isSameHost(const NetAddress* a, const NetAddress* b)
{
   // The port is left out, so several connections from one machine count as the same host.
   return a->type == b->type && !dMemcmp(a->netNum, b->netNum, sizeof(a->netNum));
}

U32 NetConnection::countFromHost(const NetAddress* address, const NetInterface* netInterface)
{
   // The table is hashed by the address bytes alone: every connection of
   // one host shares a bucket.
   U32 count = 0;
   for (NetConnection* walk = mHashTable[hashAddress(address)]; walk; walk = walk->mNextTableHash)
      if (isSameHost(&walk->mNetAddress, address) && walk->getNetInterface() == netInterface)
         count++;
   return count;
}

void NetConnection::onRemove()
{
   unlinkConnection();
   // Everything still in flight is lost with the connection.
   while (mNotifyQueueHead)
      handleNotify(false);
   // Runs after the loop above, so the records of packets in flight are already gone when the
   // queues are cleared.
   eventOnRemove();
   ghostOnRemove();
   clearGhostAlwaysQueue();
   clearDownloadState();
   removeFromTable();
   if (NetInterface* netInterface = getNetInterface())
      netInterface->removePendingConnection(this);
   if (mLocalClientConnection == this)
      mLocalClientConnection = nullptr;
   if (mServerConnection.getObject() == this)
      mServerConnection = nullptr;
   Parent::onRemove();
}

void NetConnection::setAddressDigest(const U32 digest[4])
{
   for (U32 i = 0; i < 4; i++)
      mAddressDigest[i] = digest[i];
}

void NetConnection::getAddressDigest(U32 digest[4]) const
{
   for (U32 i = 0; i < 4; i++)
      digest[i] = mAddressDigest[i];
}

//------------------------------------------------------------------ rates

void NetConnection::checkMaxRate()
{
   // The lower bounds also keep the divisions below away from zero.
   gPacketRateToServer = mClamp(gPacketRateToServer, 8, 32);
   gPacketRateToClient = mClamp(gPacketRateToClient, 1, 32);
   gPacketSize = mClamp(gPacketSize, (S32)MinPacketSize, (S32)MaxPacketSize);
   gPacketUpdateDelayToServer = 1024u / (U32)gPacketRateToServer;

   // The delay is in milliseconds, with 1024 standing for a second: rate 10 gives 102, rate 32
   // gives 32.
   U32 delay = 1024u / (U32)gPacketRateToClient;
   // Marked only on a real difference, so calling this repeatedly does not put the limits into
   // every packet.
   if (delay != mMaxRate.updateDelay || gPacketSize != mMaxRate.packetSize)
   {
      mMaxRate.updateDelay = delay;
      mMaxRate.packetSize = gPacketSize;
      mMaxRate.changed = true;
   }
}

void NetConnection::checkPacketSend(bool force)
{
   U32 now = Platform::getVirtualMilliseconds();
   // Towards a server the local setting decides the pace; towards a client it is the rate agreed
   // with the peer.
   U32 delay = isConnectionToServer() ? gPacketUpdateDelayToServer : mCurRate.updateDelay;

   if (!force)
   {
      // Signed: a credit larger than the rest must not wrap the threshold.
      S64 threshold = (S64)mLastUpdateTime + (S64)delay - (S64)mSendDelayCredit;
      if (threshold < 0)
         threshold = 0;
      if ((S64)now < threshold)
         return;
      // Time lost by sending late shortens the next wait. With a last send at 1000 and a delay of
      // 32 the packet is due at 1032; if it goes at 1040, the credit is 8 and the next one is due
      // at 1064, not 1072. The cap limits how much can be caught up.
      mSendDelayCredit = (U32)getMin((S64)now - threshold, (S64)MaxSendDelayCredit);
      // Recorded before the window test, so playback repeats the attempt even when it sends
      // nothing. A forced call records nothing, which keeps playback from recording itself.
      if (mDemoWriteStream)
         recordBlock(BlockTypeSendPacket, 0, nullptr);
   }

   // Too many packets are still waiting for word of their fate. mLastUpdateTime is left alone, so
   // the next call tries again.
   if (windowFull())
      return;

   BitStream* stream = getPacketStream();
   // The packet size is where writers stop adding; the last piece written
   // may run past it up to the buffer's end.
   stream->setBuffer(gPacketBuffer, mCurRate.packetSize, MaxPacketDataSize);
   buildSendPacketHeader(stream, DataPacket);
   mLastUpdateTime = now;

   // From the header on there must be exactly one record per packet, in the same order, because
   // handleNotify pairs them by position alone. No return may come between the two.
   PacketNotify* note = allocNotify();
   note->nextPacket = nullptr;
   note->sendTime = now;
   // Remembers which rates this packet carries, so a loss can mark them again. This has to happen
   // before the flags are cleared below.
   note->rateChanged = mCurRate.changed;
   note->maxRateChanged = mMaxRate.changed;
   if (mNotifyQueueTail)
      mNotifyQueueTail->nextPacket = note;
   else
      mNotifyQueueHead = note;
   mNotifyQueueTail = note;

   // handlePacket reads the two rate blocks in this same order, each behind its own flag.
   if (stream->writeFlag(mCurRate.changed))
   {
      stream->writeInt(rateDelayField(mCurRate.updateDelay), RateBits);
      stream->writeInt(mCurRate.packetSize, RateBits);
      mCurRate.changed = false;
   }
   if (stream->writeFlag(mMaxRate.changed))
   {
      stream->writeInt(rateDelayField(mMaxRate.updateDelay), RateBits);
      stream->writeInt(mMaxRate.packetSize, RateBits);
      mMaxRate.changed = false;
   }
   writePacket(stream, note);

   // The record stays queued, so the protocol discovers this loss just as it would a real one.
   if (mSimulatedPacketLoss > 0 && Platform::getRandom() < mSimulatedPacketLoss)
      return;

   if (mSimulatedPing > 0)
   {
      // The event copies the bytes at once, because the next packet is built in the same buffer.
      Sim::postEvent(this, new NetConnectionDelayEvent(stream), Sim::getCurrentTime() + (U32)mSimulatedPing);
      return;
   }
   sendPacket(stream);
}

//------------------------------------------------------------------ the protocol's hooks

void NetConnection::processRawPacket(BitStream* stream)
{
   // Playback enters at readRawPacket instead, so a replayed packet is not recorded again.
   if (mDemoWriteStream)
      recordBlock(BlockTypePacket, stream->getStreamSize(), stream->getBuffer());
   readRawPacket(stream);
}

void NetConnection::readRawPacket(BitStream* stream)
{
   // An event run while the packet is read may delete this connection (a
   // script callback can): its memory stays until the read is over.
   SimObjectPin pin(this);
   mReadDepth++;
   ConnectionProtocol::processRawPacket(stream);
   mReadDepth--;
}

Net::Error NetConnection::sendPacket(BitStream* stream)
{
   // During playback packets are still built, which keeps the records and sequence numbers moving,
   // but nothing leaves.
   if (mDemoReadStream)
      return Net::NoError;

   // For 13 bits this gives 2 bytes, and the mask below becomes 0x1F, keeping the low 5 bits of
   // the last byte.
   U32 bits = getMin((U32)stream->getCurPos(), (U32)MaxPacketDataSize << 3);
   U32 bytes = (bits + 7) >> 3;
   gNetBitsSent = (S32)bytes;
   // The unused bits of the last byte may hold an earlier packet's data.
   if (bits & 7)
      stream->getBuffer()[bytes - 1] &= (U8)((1u << (bits & 7)) - 1);

   if (NetConnection* remote = mRemoteConnection)
   {
      // A copy: the packet stream is shared, and the peer may write to it
      // while it reads this packet.
      U8 copy[MaxPacketDataSize];
      dMemcpy(copy, stream->getBuffer(), bytes);
      BitStream received(copy, (S32)bytes);
      // The peer handles the packet before this call returns, so its replies may already have
      // reached this side by then.
      remote->processRawPacket(&received);
      return Net::NoError;
   }
   NetInterface* netInterface = getNetInterface();
   if (!netInterface)
      return Net::UnknownError;
   return netInterface->sendto(&mNetAddress, stream->getBuffer(), (S32)bytes);
}

void NetConnection::keepAlive()
{
   mPingSendCount = 0;
   mLastPingSendTime = Platform::getVirtualMilliseconds();
}

void NetConnection::handleNotify(bool received)
{
   PacketNotify* note = mNotifyQueueHead;
   if (!note)
      return;
   // The record leaves the queue before the handlers run, so a nested call finds the next one and
   // not this one.
   mNotifyQueueHead = note->nextPacket;
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;

   if (!received)
   {
      // Only the flag is raised again; the next packet then carries the values current at that
      // time, not the ones that were lost.
      if (note->rateChanged)
         mCurRate.changed = true;
      if (note->maxRateChanged)
         mMaxRate.changed = true;
      packetDropped(note);
   }
   else
   {
      U32 now = Platform::getVirtualMilliseconds();
      // Old average and new sample weigh the same: 100 followed by a sample of 60 gives 80. The
      // start value of 0 makes the first results low.
      mRoundTripTime = ((F32)(now - note->sendTime) + mRoundTripTime) * 0.5f;
      packetReceived(note);
   }
   delete note;
}

void NetConnection::handlePacket(BitStream* stream)
{
   // The buffer is shared by all connections, so an older message must be cleared or it would be
   // blamed on this packet.
   mErrorBuffer[0] = 0;

   if (stream->readFlag())
   {
      // A longer delay means a slower rate, so the larger one wins: with an own limit of 102, a
      // peer's 32 becomes 102 while its 200 is kept.
      U32 delay = (U32)stream->readInt(RateBits);
      S32 size = stream->readInt(RateBits);
      // The peer may not make this side send faster or larger than its own
      // maximum allows.
      mCurRate.updateDelay = getMax(delay, mMaxRate.updateDelay);
      // The inner getMax keeps the upper bound from falling below the lower one. The changed flag
      // is not raised here, so the two ends do not answer each other's announcements forever.
      mCurRate.packetSize = mClamp(size, (S32)MinPacketSize, getMax(mMaxRate.packetSize, (S32)MinPacketSize));
   }
   if (stream->readFlag())
   {
      // This block holds the peer's maximum, taken within the same limits as above. If it alters
      // the current rate, the next packet tells the peer the result.
      U32 delay = getMax((U32)stream->readInt(RateBits), mMaxRate.updateDelay);
      S32 size = mClamp(stream->readInt(RateBits), (S32)MinPacketSize, getMax(mMaxRate.packetSize, (S32)MinPacketSize));
      if (delay != mCurRate.updateDelay || size != mCurRate.packetSize)
      {
         mCurRate.updateDelay = delay;
         mCurRate.packetSize = size;
         mCurRate.changed = true;
      }
   }
   readPacket(stream);
   // The read may have deleted the connection; the pin in readRawPacket keeps its memory valid for
   // this test.
   if (mErrorBuffer[0] && SimObject::isAlive(this))
      connectionError(mErrorBuffer);
}

bool NetConnection::checkTimeout(U32 time)
{
   if (!isNetworkConnection())
      return false;
   // The unsigned difference stays right when the clock wraps around.
   if (time - mLastPingSendTime > (U32)PingTimeout)
   {
      // With a retry count of 3, three pings go out one timeout apart, and the timeout after the
      // third reports the connection as lost. keepAlive starts the count over.
      if (mPingSendCount >= mPingRetryCount)
         return true;
      mLastPingSendTime = time;
      mPingSendCount++;
      sendPingPacket();
   }
   return false;
}

//------------------------------------------------------------------ connect requests

void NetConnection::writeConnectRequest(BitStream* stream)
{
   stream->write(mNetClassGroup);
   // An out-of-range group falls back to entry 0 just to keep the index valid; readConnectRequest
   // refuses such a group whatever the checksum.
   stream->write(AbstractClassRep::classCRC[mNetClassGroup < AbstractClassRep::NetClassGroupsCount ? mNetClassGroup : 0]);
}

bool NetConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   U32 classGroup = 0;
   U32 classCRC = 0;
   if (!stream->read(&classGroup) || !stream->read(&classCRC) || stream->getError())
   {
      *errorString = "CHR_INVALID";
      return false;
   }
   // The group comes from the peer: compare it before it indexes anything.
   if (classGroup != mNetClassGroup || classGroup >= AbstractClassRep::NetClassGroupsCount ||
       classCRC != AbstractClassRep::classCRC[classGroup])
   {
      *errorString = "CHR_INVALID";
      return false;
   }
   return true;
}

void NetConnection::connect(const NetAddress* address)
{
   // Set first, since the interface is handed only the connection. Without an interface nothing is
   // started.
   mNetAddress = *address;
   if (NetInterface* netInterface = getNetInterface())
      netInterface->startConnection(this);
}

void NetConnection::sendDisconnectPacket(const char* reason)
{
   if (NetInterface* netInterface = getNetInterface())
      netInterface->sendDisconnectPacket(this, reason);
}

namespace
{
/// The server side of a local connection: a registered object of the
/// client's class, or null when the class may not be made by a peer.
NetConnection* makeLocalServer(NetConnection* client)
{
   // The class is checked before anything of it is constructed.
   AbstractClassRep* rep = client->getClassRep();
   if (!NetConnection::isRemoteCreatable(rep))
      return nullptr;
   ConsoleObject* object = rep->create();
   NetConnection* server = dynamic_cast<NetConnection*>(object);
   // The object is deleted through its base pointer, because server is null when the cast failed.
   if (!server || !server->canRemoteCreate())
   {
      delete object;
      return nullptr;
   }
   // An object that failed to register is freed with delete; once registered it must go through
   // deleteObject, as connectLocal does.
   if (!server->registerObject())
   {
      delete server;
      return nullptr;
   }
   return server;
}
}

const char* NetConnection::connectLocal()
{
   // Static because a failure deletes this connection before the text is returned. The text lasts
   // until the next failure overwrites it.
   static char errorText[ErrorBufferSize];
   const char* error = nullptr;

   // The script callbacks of the handshake (onConnectRequest, onConnect,
   // onConnectionAccepted) may delete either side: both stay in memory
   // until this returns, and the handshake goes on only while both live.
   NetConnection* server = makeLocalServer(this);
   SimObjectPin clientPin(this), serverPin(server);
   auto bothAlive = [&]() { return SimObject::isAlive(this) && serverPin.alive(); };

   bool ok = false;
   if (server)
   {
      Sim::getRootGroup()->addObject(server);
      server->setIsLocalClientConnection();
      server->setNetInterface(mInterface);
      server->setSequence(0);
      setSequence(0);
      setRemoteConnectionObject(server);
      setIsConnectionToServer();
      server->setRemoteConnectionObject(this);

      BitStream* stream = getPacketStream();
      writeConnectRequest(stream);
      // Request and answer use one shared stream: it is rewound for the reader, and the request
      // must be fully read before the answer is written over it.
      stream->setPosition(0);
      if (server->readConnectRequest(stream, &error) && bothAlive())
      {
         stream = getPacketStream();
         server->writeConnectAccept(stream);
         stream->setPosition(0);
         ok = readConnectAccept(stream, &error);
      }
   }

   if (ok && bothAlive())
   {
      onConnectionEstablished(true);
      if (bothAlive())
         server->onConnectionEstablished(false);
      if (bothAlive())
      {
         // Both sides enter the lists only after both callbacks left them alive, so a failed
         // handshake is never listed as a connection.
         setEstablished();
         server->setEstablished();
         setConnectSequence(0);
         server->setConnectSequence(0);
         mLocalClientConnection = server;
         server->assignName("LocalClientConnection");
         return "";
      }
   }

   // Copied before the deletions below, in case the message belongs to one of the two sides. After
   // a non-empty result the caller must not use this connection any more.
   dStrncpy(errorText, error && error[0] ? error : "Unknown Error", sizeof(errorText) - 1);
   errorText[sizeof(errorText) - 1] = 0;
   if (serverPin.alive())
      server->deleteObject();
   if (SimObject::isAlive(this))
      deleteObject();
   return errorText;
}

//------------------------------------------------------------------ strings

void NetConnection::packString(BitStream* stream, const char* text, NetConnection* connection)
{
   // Two bits name the form that follows: 0 for empty, 1 for text, 2 for a slot, 3 for an integer.
   // unpackString depends on the same numbers.
   if (!text || !text[0])
   {
      stream->writeInt(0, 2);
      return;
   }
   // A tagged text names its slot already: the event that carries it fixed
   // the slot when it was built, so a packet re-sent after a drop names the
   // same one. Without a slot table (no connection, or one that translates
   // no strings), or with a number that is no slot, the text goes as it is.
   U32 slot;
   if (connection && connection->mStringTable && ConnectionStringTable::readSlotText(text, &slot))
   {
      stream->writeInt(2, 2);
      stream->writeInt((S32)slot, ConnectionStringTable::EntryBitSize);
      return;
   }
   S32 value;
   if (isPackableInteger(text, &value))
   {
      stream->writeInt(3, 2);
      U32 magnitude = value < 0 ? (U32)-(S64)value : (U32)value;
      stream->writeFlag(value < 0);
      // Small numbers take fewer bits: "100" costs 11 in all (form 2, sign 1, flag 1, value 7),
      // and "300" costs 20 with its second flag and 15-bit value.
      if (stream->writeFlag(magnitude < 128))
         stream->writeInt((S32)magnitude, 7);
      else if (stream->writeFlag(magnitude < 32768))
         stream->writeInt((S32)magnitude, 15);
      else
         stream->writeInt((S32)magnitude, 31);
      return;
   }
   stream->writeInt(1, 2);
   stream->writeString(text, 255);
}

void NetConnection::setTranslatesStrings(bool translates)
{
   // Turning it on twice keeps the table and its slots; turning it off forgets them all.
   if (translates && !mStringTable)
      mStringTable = new ConnectionStringTable(this);
   else if (!translates)
   {
      delete mStringTable;
      mStringTable = nullptr;
   }
}

void NetConnection::validateSendString(const char* text)
{
   // The number after the marker is a global string id here, unlike in packString, where it is
   // already a slot. Checking it posts the text to the peer if the string has no slot yet.
   if (!mStringTable || !text || text[0] != StringTagPrefixByte)
      return;
   // The handle holds the string while its slot is checked.
   NetStringHandle string((U32)dAtoi(text + 1));
   if (!string.isNull())
      mStringTable->checkString(string);
}

void NetConnection::unpackString(BitStream* stream, char stringBuf[StringBufferSize])
{
   stringBuf[0] = 0;
   switch (stream->readInt(2))
   {
   case 1:
      stream->readString(stringBuf);
      break;
   case 2:
      // The result names the peer's slot, not a global id; the string table's lookupString
      // translates it.
      dSprintf(stringBuf, StringBufferSize, "\x01%d", stream->readInt(5));
      break;
   case 3:
   {
      bool negative = stream->readFlag();
      S32 magnitude;
      if (stream->readFlag())
         magnitude = stream->readInt(7);
      else if (stream->readFlag())
         magnitude = stream->readInt(15);
      else
         magnitude = stream->readInt(31);
      dSprintf(stringBuf, StringBufferSize, "%d", negative ? -magnitude : magnitude);
      break;
   }
   default:
      break;
   }
   // A read past the end may have left half a value, so the caller gets an empty text instead.
   if (stream->getError())
      stringBuf[0] = 0;
}

void NetConnection::setLastError(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   // Longer messages are cut to the buffer. handlePacket tests the first character once the packet
   // is read, so an empty message counts as no error.
   vsnprintf(mErrorBuffer, sizeof(mErrorBuffer), format, args);
   va_end(args);
}

//------------------------------------------------------------------ recording

void NetConnection::recordBlock(U32 type, U32 size, const void* data)
{
   if (!mDemoWriteStream || type > MaxBlockType || size >= MaxBlockSize)
      return;
   // The size takes the low 12 bits and the type the bits above: type 1 with size 100 gives
   // 0x1064.
   U16 header = (U16)(size | (type << 12));
   mDemoWriteStream->write(header);
   if (size)
      mDemoWriteStream->write(size, data);
}

void NetConnection::handleRecordedBlock(U32 type, U32 size, const void* data)
{
   switch (type)
   {
   case BlockTypePacket:
   {
      U8 copy[MaxBlockSize];
      U32 bytes = getMin(size, (U32)sizeof(copy));
      dMemcpy(copy, data, bytes);
      BitStream stream(copy, (S32)bytes);
      readRawPacket(&stream);
      break;
   }
   case BlockTypeSendPacket:
      // Forced, because the recording and not the clock says when a packet was due.
      checkPacketSend(true);
      break;
   default:
      break;
   }
}

void NetConnection::writeDemoStartBlock(ResizeBitStream* stream)
{
   ConnectionProtocol::writeDemoStartBlock(stream);
   stream->write(mRoundTripTime);
   stream->write(mPacketLoss);
   // Nothing in the stream tells whether this part is there, so the connection that plays it back
   // must have the same string setting.
   if (mStringTable)
      mStringTable->writeDemoStartBlock(stream);
   U32 count = 0;
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      count++;
   stream->write(count);
   eventWriteStartBlock(stream);
   ghostWriteStartBlock(stream);
}

bool NetConnection::readDemoStartBlock(BitStream* stream)
{
   ConnectionProtocol::readDemoStartBlock(stream);
   stream->read(&mRoundTripTime);
   stream->read(&mPacketLoss);
   if (mStringTable && !mStringTable->readDemoStartBlock(stream))
      return false;
   U32 count = 0;
   // Checked before anything is allocated, so a damaged count cannot build a huge queue.
   if (!stream->read(&count) || count > MaxDemoNotifyCount)
      return false;
   for (U32 i = 0; i < count; i++)
   {
      // Blank records take the places of the packets in flight when recording began. Without them
      // the first recorded notices would be matched to later packets.
      PacketNotify* note = allocNotify();
      note->nextPacket = nullptr;
      if (mNotifyQueueTail)
         mNotifyQueueTail->nextPacket = note;
      else
         mNotifyQueueHead = note;
      mNotifyQueueTail = note;
   }
   // The parts are read in the order they were written, stopping at the first failure. The records
   // made above stay queued then and are freed with the connection.
   return eventReadStartBlock(stream) && ghostReadStartBlock(stream) && !stream->getError();
}

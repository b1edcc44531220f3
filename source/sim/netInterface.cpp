/*
 * Sets up, keeps alive and tears down connections over datagrams, for both the connecting and the
 * accepting side. A client goes from challenge request to challenge response to connect request to
 * accept or reject, and sits in the pending list until the outcome; the server builds a connection
 * object when a connect request arrives with a valid digest. Outgoing packets are written to one
 * shared packet stream, so each must be sent before the next is begun. Callbacks and scripts may
 * delete connections, so code that runs them holds a guard or pin and checks it afterwards.
 */
#include "sim/netInterface.h"
#include "sim/netObject.h"

#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "core/bitStream.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformRandom.h"
#include "sim/netConnection.h"

NetInterface* GNet = nullptr;
S32 gMaxConnectionsPerAddress = NetInterface::DefaultMaxConnectionsPerAddress;

namespace
{
/// Deletes the connection unless a callback already did.
void deleteIfAlive(SimObjectPtr<NetConnection>& guard)
{
   // The guard reads as null once the object is gone, so a callback that deleted its own
   // connection does not lead to a second delete.
   if (NetConnection* connection = guard)
      connection->deleteObject();
}
}

Net::Error UdpNetEndpoint::sendto(const NetAddress* address, const U8* buffer, S32 bufferSize)
{
   return Net::sendto(address, buffer, bufferSize);
}

NetInterface::NetInterface()
   : mLastTimeoutCheckTime(0),
     mRandomData{},
     mSequenceOffset(0),
     mRandomDataInitialized(false),
     mAllowConnections(true),
     mEndpoint(nullptr)
{
}

NetInterface::~NetInterface()
{
   // Connections that outlive the interface fall back to GNet.
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      if (walk->mInterface == this)
         walk->mInterface = nullptr;
   // The pending list is walked as well as the global connection list, so that an entry in either
   // one loses its raw pointer to this interface before the memory goes away.
   for (NetConnection* pending : mPendingConnections)
      if (pending->mInterface == this)
         pending->mInterface = nullptr;
   mPendingConnections.clear();
   if (GNet == this)
      GNet = nullptr;
}

Net::Error NetInterface::sendto(const NetAddress* address, const U8* buffer, S32 bufferSize)
{
   // The endpoint is chosen at every send, so setEndpoint takes effect with the next packet. The
   // pointer is not owned and must stay valid while it is set.
   NetEndpoint* endpoint = mEndpoint ? mEndpoint : &mUdpEndpoint;
   return endpoint->sendto(address, buffer, bufferSize);
}

Net::Error NetInterface::sendPacketStream(const NetAddress* address)
{
   // A stream error means the packet was not written whole, so nothing goes out. The handshake
   // senders ignore the result and count the attempt anyway; the retries in checkTimeouts cover a
   // failed send like a lost packet.
   if (gPacketStream.getError())
      return Net::UnknownError;
   return sendto(address, gPacketStream.getBuffer(), (S32)gPacketStream.getPosition());
}

//------------------------------------------------------------------ receiving

void NetInterface::processPacketReceiveEvent(PacketReceiveEvent* event)
{
   // The event's size includes its header. Leaving here when there is no payload keeps the
   // subtraction below from wrapping and guarantees that data[0] exists.
   if (event->size <= PacketReceiveEvent::HeaderSize)
      return;
   U32 dataSize = getMin((U32)event->size - PacketReceiveEvent::HeaderSize, (U32)Net::MaxPacketDataSize);
   BitStream stream(event->data, (S32)dataSize);
   const NetAddress* source = &event->sourceAddress;

   // The low bit of the first byte separates the two kinds of packet: set for connection data,
   // clear for connectionless packets. Each PacketType value is therefore even (ConnectRequest is
   // 32, binary 100000), and a new type must be even too or it would be taken for connection data.
   if (event->data[0] & 1)
   {
      // Connection data is matched by source address. Data from an address with no connection, or
      // with one that belongs to another interface, is dropped.
      NetConnection* connection = NetConnection::lookup(source);
      if (connection && connection->getNetInterface() == this)
         connection->processRawPacket(&stream);
      return;
   }

   U8 packetType = 0;
   stream.read(&packetType);
   if (packetType <= LastInfoPacketType)
   {
      handleInfoPacket(source, packetType, &stream);
      return;
   }
   switch (packetType)
   {
   case ConnectChallengeRequest:
      handleConnectChallengeRequest(source, &stream);
      break;
   case ConnectChallengeResponse:
      handleConnectChallengeResponse(source, &stream);
      break;
   case ConnectRequest:
      handleConnectRequest(source, &stream);
      break;
   case ConnectReject:
      handleConnectReject(source, &stream);
      break;
   case ConnectAccept:
      handleConnectAccept(source, &stream);
      break;
   case Disconnect:
      handleDisconnect(source, &stream);
      break;
   default:
      break;
   }
}

//------------------------------------------------------------------ pending list

void NetInterface::addPendingConnection(NetConnection* connection)
{
   Con::printf("Adding a pending connection");
   mPendingConnections.push_back(connection);
}

void NetInterface::removePendingConnection(NetConnection* connection)
{
   // The index stays put after an erase, because another entry has moved into that slot.
   // Duplicates are removed too, and an absent connection is no error. Pointers are compared but
   // not followed, so callers may pass a connection that a callback has just deleted.
   for (U32 i = 0; i < mPendingConnections.size();)
   {
      if (mPendingConnections[i] == connection)
         mPendingConnections.erase(i);
      else
         i++;
   }
}

NetConnection* NetInterface::findPendingConnection(const NetAddress* address, U32 connectSequence)
{
   // Both address and sequence must match, so a late reply to an earlier attempt at the same
   // server does not touch the current one.
   for (NetConnection* pending : mPendingConnections)
      if (Net::compareAddresses(address, pending->getNetAddress()) && pending->getSequence() == connectSequence)
         return pending;
   return nullptr;
}

//------------------------------------------------------------------ client side

void NetInterface::startConnection(NetConnection* connection)
{
   // The caller must have set the connection's net address already, since the request goes there.
   // The sequence is assigned before the send because the packet carries it, and the server's
   // replies are matched by it.
   addPendingConnection(connection);
   connection->setNetInterface(this);
   connection->mConnectionState = NetConnection::AwaitingChallengeResponse;
   connection->mConnectSendCount = 0;
   connection->setIsConnectionToServer();
   connection->setSequence(makeConnectSequence());
   sendConnectChallengeRequest(connection);
}

void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   Con::printf("Sending Connect challenge Request");
   BitStream* out = getPacketStream();
   out->write((U8)ConnectChallengeRequest);
   out->write(connection->getSequence());
   sendPacketStream(connection->getNetAddress());
   // The count and the time are what checkTimeouts uses to decide on a resend or on giving up.
   // Resends come through this method too, so they are counted the same way.
   connection->mConnectSendCount++;
   connection->mConnectLastSendTime = Platform::getVirtualMilliseconds();
}

void NetInterface::handleConnectChallengeResponse(const NetAddress* address, BitStream* stream)
{
   U32 sequence;
   U32 digest[4];
   if (!stream->read(&sequence))
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   // The state check makes a duplicate challenge response harmless: after the first one the
   // connection is already in AwaitingConnectResponse.
   if (!connection || connection->mConnectionState != NetConnection::AwaitingChallengeResponse)
      return;
   // A packet cut short here leaves the state unchanged, so the challenge request is simply sent
   // again later.
   for (U32& word : digest)
      if (!stream->read(&word))
         return;
   Con::printf("Got Connect challenge Response");
   connection->setAddressDigest(digest);
   connection->mConnectionState = NetConnection::AwaitingConnectResponse;
   // The count starts over so that the connect request gets its own full set of retries, whatever
   // the challenge step used up.
   connection->mConnectSendCount = 0;
   Con::printf("Sending Connect Request");
   sendConnectRequest(connection);
}

void NetInterface::sendConnectRequest(NetConnection* connection)
{
   // The server reads these fields in this same order in handleConnectRequest: sequence, four
   // digest words, class name, then what the connection itself writes. The digest is echoed
   // exactly as it was received.
   BitStream* out = getPacketStream();
   out->write((U8)ConnectRequest);
   out->write(connection->getSequence());
   for (U32 word : connection->mAddressDigest)
      out->write(word);
   out->writeString(connection->getClassName(), MaxPacketString);
   connection->writeConnectRequest(out);
   sendPacketStream(connection->getNetAddress());
   connection->mConnectSendCount++;
   connection->mConnectLastSendTime = Platform::getVirtualMilliseconds();
}

void NetInterface::handleConnectAccept(const NetAddress* address, BitStream* stream)
{
   U32 sequence;
   if (!stream->read(&sequence))
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   if (!connection || connection->mConnectionState != NetConnection::AwaitingConnectResponse)
      return;
   const char* error = nullptr;
   if (!connection->readConnectAccept(stream, &error))
   {
      // The guard is taken before the error callback, which may delete the connection. Removal
      // from the pending list is still valid afterwards because it only compares pointers.
      SimObjectPtr<NetConnection> guard(connection);
      connection->handleStartupError(error ? error : "");
      removePendingConnection(connection);
      deleteIfAlive(guard);
      return;
   }
   // Taken off the pending list before any script runs, so checkTimeouts can no longer retry or
   // time out this attempt.
   removePendingConnection(connection);
   connection->setNetworkConnection(true);
   // Its script (onConnectionAccepted) may delete it: then it goes no
   // further, and its removal has told the server.
   SimObjectPin pin(connection);
   connection->onConnectionEstablished(true);
   if (!pin.alive())
      return;
   // Marked established only after the callback has returned with the connection still alive.
   connection->setEstablished();
   connection->setConnectSequence(sequence);
}

void NetInterface::handleConnectReject(const NetAddress* address, BitStream* stream)
{
   U32 sequence;
   if (!stream->read(&sequence))
      return;
   NetConnection* connection = findPendingConnection(address, sequence);
   // A reject may answer either step, so both waiting states are accepted.
   if (!connection || (connection->mConnectionState != NetConnection::AwaitingChallengeResponse &&
                       connection->mConnectionState != NetConnection::AwaitingConnectResponse))
      return;
   removePendingConnection(connection);
   char reason[256];
   // The buffer holds MaxPacketString (255) characters and the terminator. An unreadable reason
   // becomes an empty one; the reject itself still counts.
   stream->readString(reason);
   if (stream->getError())
      reason[0] = 0;
   SimObjectPtr<NetConnection> guard(connection);
   connection->onConnectionRejected(reason);
   deleteIfAlive(guard);
}

//------------------------------------------------------------------ server side

void NetInterface::handleConnectChallengeRequest(const NetAddress* address, BitStream* stream)
{
   char addressText[256];
   addressText[0] = 0;
   Net::addressToString(address, addressText);
   Con::printf("Got Connect challenge Request from %s", addressText);
   // With connections disallowed no answer is sent, so the client keeps retrying until it times
   // out.
   if (!mAllowConnections)
      return;
   U32 sequence;
   if (!stream->read(&sequence))
      return;
   U32 digest[4];
   // Nothing is stored for the client at this point. The digest can be computed again from the
   // address, the sequence and the secret when the connect request brings it back, so a flood of
   // challenge requests leaves no connections behind.
   computeNetMD5(address, sequence, digest);

   BitStream* out = getPacketStream();
   out->write((U8)ConnectChallengeResponse);
   out->write(sequence);
   for (U32 word : digest)
      out->write(word);
   sendPacketStream(address);
}

void NetInterface::handleConnectRequest(const NetAddress* address, BitStream* stream)
{
   if (!mAllowConnections)
      return;
   Con::printf("Got Connect Request");
   U32 sequence;
   if (!stream->read(&sequence))
      return;

   NetConnection* existing = NetConnection::lookup(address);
   if (existing && existing->getNetInterface() != this)
      existing = nullptr;
   // The same sequence from the same address means the client is repeating a request already
   // granted, most likely because the accept was lost. The accept is sent again and no second
   // connection is made.
   if (existing && existing->getSequence() == sequence)
   {
      sendConnectAccept(existing);
      return;
   }

   U32 digest[4];
   U32 expected[4];
   for (U32& word : digest)
      if (!stream->read(&word))
         return;
   // The digest is recomputed for the address this packet came from. A sender that never received
   // the challenge response for that address and sequence fails the comparison and gets no reply.
   computeNetMD5(address, sequence, expected);
   for (U32 i = 0; i < 4; i++)
      if (digest[i] != expected[i])
         return;

   if (existing)
   {
      // Sequences grow with the client's clock, so a smaller one is a delayed packet from an older
      // attempt. With an existing sequence of 5000, a request with 4000 is dropped, while one with
      // 6000 replaces the old connection. The old one is deleted before the host count below.
      if (existing->getSequence() > sequence)
         return;
      existing->deleteObject();
   }

   // One host may hold only so many connections: each costs the server
   // memory and a share of every pass, whatever the script decides later.
   if (gMaxConnectionsPerAddress > 0 && countConnectionsFromHost(address) >= (U32)gMaxConnectionsPerAddress)
   {
      // With the default cap of 32, a host that already holds 32 connections is refused its 33rd.
      // The reject lets the client stop at once instead of retrying.
      char addressText[256];
      addressText[0] = 0;
      Net::addressToString(address, addressText);
      Con::printf("Connect request from %s refused: %d connections from that address.", addressText,
                  gMaxConnectionsPerAddress);
      sendConnectReject(address, sequence, "CHR_INVALID");
      return;
   }

   char className[256];
   stream->readString(className);
   if (stream->getError())
      return;
   // Nothing is constructed unless the named class is a connection that a
   // peer may create.
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   if (!NetConnection::isRemoteCreatable(rep))
      return;
   // Until registerObject succeeds the object belongs to this function and is freed with plain
   // delete; after that it must go through deleteObject. When the cast fails, connection is null,
   // which is why the delete below it uses object.
   ConsoleObject* object = rep->create();
   NetConnection* connection = dynamic_cast<NetConnection*>(object);
   if (!connection || !connection->canRemoteCreate())
   {
      delete object;
      return;
   }
   if (!connection->registerObject())
   {
      delete connection;
      return;
   }
   // Owned by the object system until a subclass files it elsewhere.
   Sim::getRootGroup()->addObject(connection);
   // Address, interface and sequence are filled in before the request is read, so they are in
   // place when scripts run and when sendConnectReject reads them from the connection.
   connection->setNetAddress(address);
   connection->setNetInterface(this);
   connection->setNetworkConnection(true);
   connection->setSequence(sequence);

   // The scripts that decide on the request and hear of the new client
   // (onConnectRequest, onConnect) may delete the connection: then the
   // client hears a reject, as for a refused request.
   SimObjectPin pin(connection);
   const char* error = nullptr;
   const bool accepted = connection->readConnectRequest(stream, &error);
   if (!pin.alive())
   {
      // The connection is gone, so the reject is built from the packet's address and sequence. The
      // fallback reason matters: with an empty one no packet would be sent.
      sendConnectReject(address, sequence, error && error[0] ? error : "CHR_INVALID");
      return;
   }
   if (!accepted)
   {
      // Sent before the deletion, because the packet takes its address and sequence from the
      // connection.
      sendConnectReject(connection, error);
      connection->deleteObject();
      return;
   }
   connection->onConnectionEstablished(false);
   if (!pin.alive())
   {
      sendConnectReject(address, sequence, "CHR_INVALID");
      return;
   }
   // The accept goes out last, once both callbacks have left the connection alive and it is
   // established, so a client is not told of success and then dropped by the same request.
   connection->setEstablished();
   connection->setConnectSequence(sequence);
   sendConnectAccept(connection);
}

void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* out = getPacketStream();
   out->write((U8)ConnectAccept);
   out->write(connection->getSequence());
   connection->writeConnectAccept(out);
   sendPacketStream(connection->getNetAddress());
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   sendConnectReject(connection->getNetAddress(), connection->getSequence(), reason);
}

void NetInterface::sendConnectReject(const NetAddress* address, U32 connectSequence, const char* reason)
{
   // Without a reason no packet is sent, and the client learns of the refusal only by timing out.
   if (!reason || !reason[0])
      return;
   BitStream* out = getPacketStream();
   out->write((U8)ConnectReject);
   out->write(connectSequence);
   out->writeString(reason, MaxPacketString);
   sendPacketStream(address);
}

U32 NetInterface::countConnectionsFromHost(const NetAddress* address) const
{
   // The port plays no part, so several clients behind one address share the count: two listed
   // connections and one pending one give 3.
   U32 count = NetConnection::countFromHost(address, this);
   for (NetConnection* pending : mPendingConnections)
      if (NetConnection::isSameHost(address, pending->getNetAddress()) && pending->getNetInterface() == this)
         count++;
   return count;
}

//------------------------------------------------------------------ either side

void NetInterface::handleDisconnect(const NetAddress* address, BitStream* stream)
{
   NetConnection* connection = NetConnection::lookup(address);
   if (!connection || connection->getNetInterface() != this)
      return;
   U32 sequence;
   char reason[256];
   if (!stream->read(&sequence))
      return;
   stream->readString(reason);
   // An unreadable reason does not stop the disconnect; it is passed on as an empty string.
   if (stream->getError())
      reason[0] = 0;
   // The sequence must belong to the current connection. A late disconnect from an earlier
   // connection at the same address would otherwise close its successor.
   if (sequence != connection->getSequence())
      return;
   SimObjectPtr<NetConnection> guard(connection);
   connection->onDisconnect(reason);
   deleteIfAlive(guard);
}

void NetInterface::sendDisconnectPacket(NetConnection* connection, const char* reason)
{
   // Sent once, with no retry or acknowledgement, and the local connection is left as it is. If
   // the packet is lost, the peer has to notice through its own time-out.
   Con::printf("Issuing Disconnect packet.");
   BitStream* out = getPacketStream();
   out->write((U8)Disconnect);
   out->write(connection->getSequence());
   out->writeString(reason ? reason : "", MaxPacketString);
   sendPacketStream(connection->getNetAddress());
}

//------------------------------------------------------------------ each pass

namespace
{
bool sendsThisPass(NetConnection* connection, NetInterface* netInterface, bool toServer)
{
   // Connections that are neither local nor network ones are left out of the pass.
   return connection->getNetInterface() == netInterface && connection->isConnectionToServer() == toServer &&
          (connection->isLocalConnection() || connection->isNetworkConnection());
}

void sendChecks(NetInterface* netInterface, bool toServer)
{
   // A local peer reads what it is sent at once, and its scripts (a client
   // command, a ghost-always callback) may delete any connection, this one
   // or those after it. The pass takes the connections due as they stand
   // and finds each again before its turn; those deleted meanwhile are
   // skipped.
   std::vector<SimObjectPtr<NetConnection>> due;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      if (sendsThisPass(walk, netInterface, toServer))
         due.emplace_back(walk);
   for (const SimObjectPtr<NetConnection>& entry : due)
   {
      NetConnection* connection = entry;
      // The conditions are tested again because an earlier connection's scripts may have changed
      // this one without deleting it.
      if (!connection || !sendsThisPass(connection, netInterface, toServer))
         continue;
      SimObjectPin pin(connection);
      connection->checkPacketSend(false);
   }
}
}

void NetInterface::processClient()
{
   NetObject::collapseDirtyList();
   // True selects the connections on which this side is the client; processServer passes false for
   // the rest, so a game that hosts and plays runs both.
   sendChecks(this, true);
}

void NetInterface::processServer()
{
   NetObject::collapseDirtyList();
   sendChecks(this, false);
}

void NetInterface::checkTimeouts()
{
   U32 now = Platform::getVirtualMilliseconds();
   // Unsigned subtraction stays right when the millisecond counter wraps: a last check at
   // 0xFFFFFF9C and a now of 100 give 200.
   if (now - mLastTimeoutCheckTime <= (U32)TimeoutCheckInterval)
      return;

   for (U32 i = 0; i < mPendingConnections.size();)
   {
      NetConnection* pending = mPendingConnections[i];
      // Resends happen only on a check, so they come later than ConnectRetryTime suggests. With
      // checks about 1500 ms apart, a request sent during one check is still too young at the next
      // and goes out again at the one after, about 3000 ms later.
      if ((pending->mConnectionState == NetConnection::AwaitingChallengeResponse ||
           pending->mConnectionState == NetConnection::AwaitingConnectResponse) &&
          now - pending->mConnectLastSendTime > (U32)ConnectRetryTime)
      {
         // The first send sets the count to 1, and resends go on while it is 4 or less. A step is
         // therefore sent five times, and the attempt is given up when the count of 5 is found
         // overdue.
         if (pending->mConnectSendCount > (U32)ConnectRetryCount)
         {
            SimObjectPtr<NetConnection> guard(pending);
            pending->onConnectTimedOut();
            removePendingConnection(pending);
            deleteIfAlive(guard);
            // The index is not advanced, because the removal has moved the next entry into this
            // slot.
            continue;
         }
         if (pending->mConnectionState == NetConnection::AwaitingChallengeResponse)
            sendConnectChallengeRequest(pending);
         else
            sendConnectRequest(pending);
      }
      i++;
   }

   mLastTimeoutCheckTime = now;
   NetConnection* next;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = next)
   {
      // Read before the time-out handling, since a deleted connection can no longer be asked for
      // its successor.
      next = walk->getNext();
      if (walk->getNetInterface() != this)
         continue;
      // After a time-out the walk starts again at the head of the list, as the saved successor may
      // be gone too. Connections already passed are then checked again with the same now. The
      // restarts come to an end because each one follows the deletion of a connection.
      if (walk->checkTimeout(now))
      {
         SimObjectPtr<NetConnection> guard(walk);
         walk->onTimedOut();
         deleteIfAlive(guard);
         // The callback may have taken other connections with it.
         next = NetConnection::getConnectionList();
      }
   }
}

//------------------------------------------------------------------ the digest

void NetInterface::initRandomData()
{
   // The secret is drawn on first use, by makeConnectSequence or computeNetMD5, and then kept. A
   // changed secret would invalidate the digests already handed out.
   if (mRandomDataInitialized)
      return;
   // Twelve secret words and, in the last slot, the sequence offset: 13 words that are drawn and
   // journaled as one block.
   U32 words[SecretWordCount + 1];
   bool fromJournal = false;
   if (isJournalPlaying())
      fromJournal = GameInterface::journalRead(sizeof(words), words);
   // Also the path taken when playback has no such block to give.
   if (!fromJournal)
      Platform::getSecureRandomBytes(words, sizeof(words));
   // The words are recorded so that playback produces the same digests and sequences as the
   // recorded run.
   if (isJournalRecording())
      GameInterface::journalWrite(sizeof(words), words);
   setSecret(words, words[SecretWordCount]);
}

void NetInterface::setSecret(const U32 words[SecretWordCount], U32 sequenceOffset)
{
   for (U32 i = 0; i < SecretWordCount; i++)
      mRandomData[i] = words[i];
   // Clearing the top bit keeps the offset below 2^31, so the sum in makeConnectSequence has at
   // least 2^31 milliseconds, about 24 days, before it wraps. The older-or-newer test in
   // handleConnectRequest depends on sequences that grow.
   mSequenceOffset = sequenceOffset & 0x7FFFFFFFu;
   // Set here as well, so that initRandomData does not overwrite a secret that was fixed by hand.
   mRandomDataInitialized = true;
}

U32 NetInterface::makeConnectSequence()
{
   initRandomData();
   return Platform::getVirtualMilliseconds() + mSequenceOffset;
}

void NetInterface::computeNetMD5(const NetAddress* address, U32 connectSequence, U32 digest[4])
{
   initRandomData();
   // Four words that identify the attempt and twelve secret words fill the 16-word MD5 block
   // exactly.
   U32 block[16];
   block[0] = (U32)address->type;
   // The address bytes are packed with the first one highest: 1, 2, 3, 4 become 0x01020304. The
   // port follows in its own word, so a digest is of no use from another port of the same host.
   block[1] = (U32)address->netNum[0] << 24 | (U32)address->netNum[1] << 16 | (U32)address->netNum[2] << 8 |
              (U32)address->netNum[3];
   block[2] = address->port;
   block[3] = connectSequence;
   for (U32 i = 0; i < SecretWordCount; i++)
      block[4 + i] = mRandomData[i];
   // The standard MD5 starting values. Only one transform is run, without MD5's padding and length
   // block, so the result differs from an ordinary MD5 of the same bytes. That is no obstacle,
   // since the server both makes and checks the digest.
   digest[0] = 0x67452301;
   digest[1] = 0xEFCDAB89;
   digest[2] = 0x98BADCFE;
   digest[3] = 0x10325476;
   md5Transform(digest, block);
}

namespace
{
inline U32 rotateLeft(U32 x, U32 n)
{
   // Valid for n from 1 to 31, because a shift by 32 would be undefined; the shift table stays
   // within 4 to 23. Example: 0x80000001 rotated by 4 gives 0x00000018.
   return (x << n) | (x >> (32 - n));
}
}

void NetInterface::md5Transform(U32 state[4], const U32 block[16])
{
   static const U32 sines[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
   // The row is the round and the column is the step's place in its group of four. Step 17 is in
   // round 1, column 1, and rotates by 9.
   static const U32 shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

   U32 a = state[0], b = state[1], c = state[2], d = state[3];
   for (U32 i = 0; i < 64; i++)
   {
      U32 f, g;
      U32 round = i >> 4;
      // Each round has its own mixing function and its own order of block words. The multipliers
      // 5, 3 and 7 are odd, so every round uses each of the 16 words once; step 17 takes word (5 *
      // 17 + 1) & 15 = 6.
      switch (round)
      {
      case 0:
         f = (b & c) | (~b & d);
         g = i;
         break;
      case 1:
         f = (d & b) | (~d & c);
         g = (5 * i + 1) & 15;
         break;
      case 2:
         f = b ^ c ^ d;
         g = (3 * i + 5) & 15;
         break;
      default:
         f = c ^ (b | ~d);
         g = (7 * i) & 15;
         break;
      }
      // The order matters: d is saved before it is overwritten, c takes b before b changes, and a
      // is replaced last because the new b is computed from it.
      U32 next = d;
      d = c;
      c = b;
      b = b + rotateLeft(a + f + sines[i] + block[g], shifts[round][i & 3]);
      a = next;
   }
   // The incoming state has been left untouched until now and is added to the result, as MD5
   // requires; without this the transform could be run backwards.
   state[0] += a;
   state[1] += b;
   state[2] += c;
   state[3] += d;
}

//------------------------------------------------------------------ console

ConsoleFunctionGroupBegin(NetInterface, "Global control functions for the netInterfaces.");

ConsoleFunction(allowConnections, void, 2, 2,
                "( enable ) Use the allowConnections to enable (or disable) remote connections to the local game "
                "server.\n@param enable A boolean value enabling, or disabling connections to the local server.\n"
                "@return No return value")
{
   // Does nothing when there is no interface. The switch affects new challenge and connect
   // requests; connections already made stay open.
   if (GNet)
      GNet->setAllowsConnections(dAtob(argv[1]));
}

ConsoleFunctionGroupEnd(NetInterface);

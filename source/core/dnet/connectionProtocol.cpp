/*
 * Numbers outgoing packets, reads the headers of incoming ones and tells the subclass what became
 * of each data packet. buildSendPacketHeader() records in mLastSeqRecvdAtSend what each data
 * packet acknowledged; processRawPacket() uses that record, once the peer confirms the packet, to
 * stop repeating old acknowledgements. Sequences are full 32-bit counters here and 9 bits on the
 * wire. The 32-entry record is indexed by the low 5 bits, so senders must check windowFull()
 * before sending data.
 */
#include "core/dnet/connectionProtocol.h"

#include "console/console.h"
#include "core/bitStream.h"

bool gLogToConsole = false;
S32 gNetBitsReceived = 0;

namespace
{
enum : U32
{
   SequenceBits = 9,
   SequenceMask = (1u << SequenceBits) - 1,
   SequenceSpan = 1u << SequenceBits,
   MaxAckByteCount = 4,
   /// Bytes of a ping or acknowledgement packet's own stream.
   ControlPacketSize = 16
};

/// The full sequence a 9-bit number stands for, next to reference.
U32 extendSequence(U32 received, U32 reference)
{
   // With reference 510, a received 3 becomes 515 and 511 stays 511. An older 509 becomes 1021,
   // which the range checks in processRawPacket() then reject.
   U32 sequence = received | (reference & ~SequenceMask);
   if (sequence < reference)
      sequence += SequenceSpan;
   return sequence;
}
}

ConnectionProtocol::ConnectionProtocol()
   : mLastSeqRecvd(0),
     mHighestAckedSeq(0),
     mLastSendSeq(0),
     mAckMask(0),
     mConnectSequence(0),
     mLastRecvAckAck(0),
     mConnectionEstablished(false)
{
   // Cleared with the connection: the acknowledged-acknowledgement and the
   // demo start block read it.
   for (U32& entry : mLastSeqRecvdAtSend)
      entry = 0;
}

const char* ConnectionProtocol::getPacketTypeName(S32 packetType)
{
   static const char* const names[] = {"DataPacket", "PingPacket", "AckPacket"};
   return packetType >= 0 && packetType < InvalidPacketType ? names[packetType] : "InvalidPacket";
}

void ConnectionProtocol::buildSendPacketHeader(BitStream* stream, S32 packetType)
{
   // Bytes needed to cover the sequences received since the last one the peer is known to have
   // seen acknowledged, rounded up: 10 sequences give 17 >> 3 = 2.
   U32 ackByteCount = (mLastSeqRecvd + 7 - mLastRecvAckAck) >> 3;
   if (ackByteCount > MaxAckByteCount)
      ackByteCount = MaxAckByteCount;

   // Pings and acknowledgements repeat the last data sequence, so they take no window slot and get
   // no notification.
   if (packetType == DataPacket)
      mLastSendSeq++;

   stream->writeFlag(true);
   stream->writeInt((S32)(mConnectSequence & 1), 1);
   stream->writeInt((S32)mLastSendSeq, SequenceBits);
   stream->writeInt((S32)mLastSeqRecvd, SequenceBits);
   stream->writeInt(packetType, 2);
   stream->writeInt((S32)ackByteCount, 3);
   if (ackByteCount)
      stream->writeInt((S32)mAckMask, (S32)ackByteCount * 8);

   if (gLogToConsole)
      Con::printf("build hdr %d %d", mLastSendSeq, packetType);

   if (packetType == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq & 31] = mLastSeqRecvd;
}

void ConnectionProtocol::sendPingPacket()
{
   // The longest header is 25 + 32 = 57 bits, so it fits.
   U8 buffer[ControlPacketSize] = {};
   BitStream stream(buffer, sizeof(buffer));
   buildSendPacketHeader(&stream, PingPacket);
   if (gLogToConsole)
      Con::printf("send ping %d", mLastSendSeq);
   sendPacket(&stream);
}

void ConnectionProtocol::sendAckPacket()
{
   U8 buffer[ControlPacketSize] = {};
   BitStream stream(buffer, sizeof(buffer));
   buildSendPacketHeader(&stream, AckPacket);
   if (gLogToConsole)
      Con::printf("send ack %d", mLastSendSeq);
   sendPacket(&stream);
}

void ConnectionProtocol::processRawPacket(BitStream* stream)
{
   gNetBitsReceived = (S32)stream->getStreamSize();

   stream->readFlag();
   U32 parity = (U32)stream->readInt(1);
   U32 sequenceBits = (U32)stream->readInt(SequenceBits);
   U32 ackBits = (U32)stream->readInt(SequenceBits);
   S32 packetType = stream->readInt(2);
   U32 ackByteCount = (U32)stream->readInt(3);
   if (stream->getError() || parity != (mConnectSequence & 1) || packetType >= InvalidPacketType ||
       ackByteCount > MaxAckByteCount)
      return;

   U32 receivedMask = ackByteCount ? (U32)stream->readInt((S32)ackByteCount * 8) : 0;
   if (stream->getError())
      return;

   U32 sequence = extendSequence(sequenceBits, mLastSeqRecvd);
   if (sequence > mLastSeqRecvd + MaxSequenceGap)
      return;
   U32 highestAck = extendSequence(ackBits, mHighestAckedSeq);
   if (highestAck > mLastSendSeq)
      return;

   if (gLogToConsole)
   {
      for (U32 i = mLastSeqRecvd + 1; i < sequence; i++)
         Con::printf("Not recv %d", i);
      Con::printf("Recv %d %s", sequence, getPacketTypeName(packetType));
   }

   // At most 31 ahead, so the shift stays below the word size.
   mAckMask <<= sequence - mLastSeqRecvd;
   // A ping or acknowledgement that brings a newer sequence leaves bit 0 clear, so that data
   // packet counts as not received.
   if (packetType == DataPacket)
      mAckMask |= 1;

   for (U32 i = mHighestAckedSeq + 1; i <= highestAck; i++)
   {
      // Bit 0 stands for highestAck. With 10 acknowledged before, highestAck 13 and mask binary
      // 101, packets 11 and 13 arrived and 12 was lost.
      U32 back = highestAck - i;
      bool received = back < 32 && (receivedMask & (1u << back)) != 0;
      handleNotify(received);
      if (gLogToConsole)
         Con::printf("Ack %d %d", i, received);
      if (received)
      {
         // Packet i arrived, so the peer has the acknowledgements up to the sequence stored when
         // it left.
         mLastRecvAckAck = mLastSeqRecvdAtSend[i & 31];
         if (!mConnectionEstablished)
         {
            mConnectionEstablished = true;
            handleConnectionEstablished();
         }
      }
   }

   // Keeps the next header within four mask bytes: for sequence 50 and a last value of 10 it
   // becomes 18, and (50 + 7 - 18) >> 3 is 4.
   if (sequence - mLastRecvAckAck > 32)
      mLastRecvAckAck = sequence - 32;

   // Set after the loop, so windowFull() still counts from the old value inside handleNotify().
   mHighestAckedSeq = highestAck;

   if (packetType == PingPacket)
      sendAckPacket();

   keepAlive();

   if (mLastSeqRecvd != sequence)
   {
      mLastSeqRecvd = sequence;
      if (packetType == DataPacket)
         handlePacket(stream);
   }
}

void ConnectionProtocol::writeDemoStartBlock(ResizeBitStream* stream)
{
   // readDemoStartBlock() reads these fields in the same order; 32 + 6 words and one byte make
   // DemoStartBlockSize, 153 bytes.
   stream->validate();
   for (U32 entry : mLastSeqRecvdAtSend)
      stream->write(entry);
   stream->write(mLastSeqRecvd);
   stream->write(mHighestAckedSeq);
   stream->write(mLastSendSeq);
   stream->write(mAckMask);
   stream->write(mConnectSequence);
   stream->write(mLastRecvAckAck);
   stream->write((U8)(mConnectionEstablished ? 1 : 0));
}

bool ConnectionProtocol::readDemoStartBlock(BitStream* stream)
{
   for (U32& entry : mLastSeqRecvdAtSend)
      stream->read(&entry);
   stream->read(&mLastSeqRecvd);
   stream->read(&mHighestAckedSeq);
   stream->read(&mLastSendSeq);
   stream->read(&mAckMask);
   stream->read(&mConnectSequence);
   stream->read(&mLastRecvAckAck);
   U8 established = 0;
   stream->read(&established);
   mConnectionEstablished = established != 0;
   return true;
}

ConsoleFunction(DNetSetLogging, void, 2, 2, "(bool enabled)")
{
   gLogToConsole = dAtob(argv[1]);
}

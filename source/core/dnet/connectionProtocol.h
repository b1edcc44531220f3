#ifndef _KORVANE_CONNECTIONPROTOCOL_H_
#define _KORVANE_CONNECTIONPROTOCOL_H_

// Packet sequencing of an established connection: the packet header, the
// 30-packet send window, acknowledgements, ping and acknowledgement packets
// and the fate of every data packet sent. What a data packet carries is the
// subclass's business.
//
// Header, least significant bit first: 1 (a connection packet), connect
// sequence parity, 9-bit sequence, 9-bit last received sequence, 2-bit
// type, 3-bit byte count n (at most 4), then 8 x n acknowledgement mask bits.
//
// Received packets come from any peer: a short, stale or malformed packet is
// dropped without touching any state.

#include "core/bitStream.h"
#include "platform/platformNet.h"

class ResizeBitStream;

class ConnectionProtocol
{
public:
   enum PacketType
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3
   };

   enum
   {
      /// Data packets that may be unacknowledged at once.
      WindowSize = 30,
      /// Sequences a received packet may lie ahead of the last one received.
      MaxSequenceGap = 31,
      /// Bytes of the size of the demo start block.
      DemoStartBlockSize = 32 * 4 + 6 * 4 + 1
   };

   ConnectionProtocol();
   virtual ~ConnectionProtocol() {}

   /// Writes the header; a data packet first takes the next sequence.
   void buildSendPacketHeader(BitStream* stream, S32 packetType = DataPacket);
   void sendPingPacket();
   void sendAckPacket();

   bool windowFull() const { return mLastSendSeq - mHighestAckedSeq >= (U32)WindowSize; }
   bool connectionEstablished() const { return mConnectionEstablished; }
   void setConnectionEstablished() { mConnectionEstablished = true; }
   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   U32 getConnectSequence() const { return mConnectSequence; }

   U32 getLastSendSequence() const { return mLastSendSeq; }
   U32 getLastReceivedSequence() const { return mLastSeqRecvd; }
   U32 getHighestAckedSequence() const { return mHighestAckedSeq; }
   U32 getAckMask() const { return mAckMask; }
   U32 getLastRecvAckAck() const { return mLastRecvAckAck; }

   /// The name of a packet type as logged.
   static const char* getPacketTypeName(S32 packetType);

   virtual void writeDemoStartBlock(ResizeBitStream* stream);
   virtual bool readDemoStartBlock(BitStream* stream);
   virtual void processRawPacket(BitStream* stream);
   virtual Net::Error sendPacket(BitStream* stream) = 0;
   virtual void keepAlive() = 0;
   virtual void handleConnectionEstablished() = 0;
   virtual void handleNotify(bool received) = 0;
   virtual void handlePacket(BitStream* stream) = 0;

protected:
   /// For each data packet sent (by sequence & 31): the last received
   /// sequence when it left.
   U32 mLastSeqRecvdAtSend[32];
   U32 mLastSeqRecvd;
   U32 mHighestAckedSeq;
   U32 mLastSendSeq;
   U32 mAckMask;
   U32 mConnectSequence;
   U32 mLastRecvAckAck;
   bool mConnectionEstablished;
};

/// Protocol lines ("build hdr", "Recv", "Ack", ...) go to the console.
extern bool gLogToConsole;
/// Size of the last received packet stream.
extern S32 gNetBitsReceived;

#endif

/*
 * Drives ConnectionProtocol through a subclass that records the packets it sends, the notifies it
 * receives and the payloads handed to it. Tests either set the sequence fields directly and feed
 * in hand-built headers, or let two ends exchange packets they built themselves. Incoming bytes
 * enter through processRawPacket, which calls back into the overrides. The header is pinned bit by
 * bit: a flag, parity, 9-bit sequence, 9-bit acknowledged sequence, 2-bit type, 3-bit count of
 * mask bytes, then the mask.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "core/dnet/connectionProtocol.h"
#include "core/resizeStream.h"

namespace
{
/// A protocol end whose sends, notifies and deliveries are recorded; the
/// fields are open so each case can set the state it starts from.
class ProtocolProbe : public ConnectionProtocol
{
public:
   std::vector<std::vector<U8>> sent;
   std::vector<U32> sentBits;
   // One entry per handleNotify call, in call order. An end that starts fresh numbers its packets
   // from 1, so entry i then belongs to sequence i + 1.
   std::vector<bool> notifies;
   U32 keepAlives = 0;
   U32 established = 0;
   U32 payloads = 0;
   std::vector<U32> delivered;   ///< sequences whose payload was read
   ProtocolProbe* peer = nullptr;

   using ConnectionProtocol::mAckMask;
   using ConnectionProtocol::mConnectSequence;
   using ConnectionProtocol::mHighestAckedSeq;
   using ConnectionProtocol::mLastRecvAckAck;
   using ConnectionProtocol::mLastSendSeq;
   using ConnectionProtocol::mLastSeqRecvd;
   using ConnectionProtocol::mLastSeqRecvdAtSend;

   Net::Error sendPacket(BitStream* stream) override
   {
      // Rounds the bit position up to whole bytes: a bare 25-bit header is stored as 4 bytes.
      // sentBits keeps the exact length.
      U32 bytes = (U32)(stream->getCurPos() + 7) >> 3;
      sent.emplace_back(stream->getBuffer(), stream->getBuffer() + bytes);
      sentBits.push_back((U32)stream->getCurPos());
      if (peer)
      {
         // The peer reads from a copy, so nothing it does to its stream can alter the recorded
         // packet.
         std::vector<U8> copy = sent.back();
         BitStream in(copy.data(), (S32)copy.size());
         peer->processRawPacket(&in);
      }
      return Net::NoError;
   }
   void keepAlive() override { keepAlives++; }
   void handleConnectionEstablished() override { established++; }
   void handleNotify(bool received) override { notifies.push_back(received); }
   void handlePacket(BitStream*) override
   {
      payloads++;
      // This depends on mLastSeqRecvd already holding this packet's sequence when handlePacket is
      // called; the lossy exchange test compares these values with the sender's notifies.
      delivered.push_back(mLastSeqRecvd);
   }

   /// Sends a data packet with no payload.
   void sendData()
   {
      U8 buffer[64] = {};
      BitStream stream(buffer, sizeof(buffer));
      buildSendPacketHeader(&stream, DataPacket);
      sendPacket(&stream);
   }
};

/// A raw header with every field chosen by the caller.
std::vector<U8> rawHeader(U32 parity, U32 sequence, U32 acked, U32 type, U32 ackBytes, U32 mask)
{
   U8 buffer[16] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.writeFlag(true);
   stream.writeInt((S32)parity, 1);
   stream.writeInt((S32)sequence, 9);
   stream.writeInt((S32)acked, 9);
   stream.writeInt((S32)type, 2);
   stream.writeInt((S32)ackBytes, 3);
   if (ackBytes)
      stream.writeInt((S32)mask, (S32)ackBytes * 8);
   return std::vector<U8>(buffer, buffer + ((stream.getCurPos() + 7) >> 3));
}

// Takes the bytes by value, so the stream works on a private copy and the caller can deliver the
// same packet again.
void receive(ProtocolProbe& probe, std::vector<U8> bytes)
{
   BitStream stream(bytes.data(), (S32)bytes.size());
   probe.processRawPacket(&stream);
}

// Turns console logging on for one scope, so it is off again even when an ASSERT leaves the test
// early. The destructor sets false rather than restoring an earlier value.
struct LoggingOn
{
   LoggingOn() { gLogToConsole = true; }
   ~LoggingOn() { gLogToConsole = false; }
};
}

TEST(ConnectionProtocol, HeaderBitsOfDataAndPingPackets)
{
   ProtocolProbe probe;
   probe.mConnectSequence = 1;
   probe.mLastSendSeq = 4;
   probe.mLastSeqRecvd = 3;
   probe.mLastRecvAckAck = 0;
   probe.mAckMask = 0x0B;

   U8 buffer[16] = {};
   BitStream stream(buffer, sizeof(buffer));
   probe.buildSendPacketHeader(&stream, ConnectionProtocol::DataPacket);
   EXPECT_EQ(33, stream.getCurPos());
   EXPECT_EQ(5u, probe.getLastSendSequence());
   EXPECT_EQ(3u, probe.mLastSeqRecvdAtSend[5]);
   // Fields fill from the low bit up. Byte 0 is flag 1, parity 1 and sequence 5 << 2, giving 0x17.
   // Acknowledged sequence 3 starts at bit 11, giving 0x18. One mask byte, counted from bit 22,
   // gives 0x40. The mask 0x0B starts at bit 25, so it shows as 0x16 and pushes the length to 33
   // bits.
   EXPECT_EQ((std::vector<U8>{0x17, 0x18, 0x40, 0x16, 0x00}), std::vector<U8>(buffer, buffer + 5));

   probe.sendPingPacket();
   ASSERT_EQ(1u, probe.sent.size());
   // Only the type differs from the data packet: 1 at bit 20 turns 0x40 into 0x50. Pings and acks
   // reuse the current sequence instead of taking a new one.
   EXPECT_EQ((std::vector<U8>{0x17, 0x18, 0x50, 0x16, 0x00}), probe.sent[0]);
   EXPECT_EQ(5u, probe.getLastSendSequence());
   probe.sendAckPacket();
   EXPECT_EQ(5u, probe.getLastSendSequence());
   EXPECT_EQ(0x60, probe.sent[1][2] & 0x70);

   ProtocolProbe fresh;
   fresh.mConnectSequence = 1;
   fresh.sendData();
   EXPECT_EQ(25u, fresh.sentBits[0]);
   EXPECT_EQ((std::vector<U8>{0x07, 0x00, 0x00, 0x00}), fresh.sent[0]);
}

TEST(ConnectionProtocol, FreshStateIsZeroed)
{
   // Build on a dirty heap so an uncleared table would show.
   alignas(ProtocolProbe) unsigned char storage[sizeof(ProtocolProbe)];
   std::memset(storage, 0xAB, sizeof(storage));
   // No parentheses here: ProtocolProbe() would zero the storage before the constructor runs,
   // because the class has no constructor of its own, and would hide a field left uncleared.
   ProtocolProbe* probe = new (storage) ProtocolProbe;
   for (U32 entry : probe->mLastSeqRecvdAtSend)
      EXPECT_EQ(0u, entry);
   ResizeBitStream block;
   probe->writeDemoStartBlock(&block);
   EXPECT_EQ((U32)ConnectionProtocol::DemoStartBlockSize, block.getPosition());
   // The literal is checked as well as the constant, so changing the constant together with the
   // block's layout still fails here.
   EXPECT_EQ(153u, block.getPosition());
   // An object made by placement new in a local array needs its destructor called by hand.
   probe->~ProtocolProbe();
}

TEST(ConnectionProtocol, SequenceExtensionAndDrops)
{
   struct Row
   {
      const char* what;
      U32 lastReceived;
      U32 received;
      U32 parity;
      U32 type;
      U32 ackBytes;
      U32 acked;          ///< 9 bits of the acknowledged sequence
      bool accepted;      ///< keep-alive and state change
      U32 newLastReceived;
      U32 payloads;
   };
   // The 9 received bits are extended to the next full sequence at or after the last one. From
   // 510, a 1 becomes 513. From 600, whose low bits are 88, 119 becomes 631 and is accepted, while
   // 120 becomes 632 and is dropped. An older 87 would extend to 1111, far out of range. The last
   // four rows use 101, or 613, which is in range, so only the field under test can cause the
   // drop.
   const Row rows[] = {
      {"wraps past 512", 510, 1, 0, 0, 0, 0, true, 513, 1},
      {"a repeat", 600, 88, 0, 0, 0, 0, true, 600, 0},
      {"31 ahead", 600, 119, 0, 0, 0, 0, true, 631, 1},
      {"32 ahead", 600, 120, 0, 0, 0, 0, false, 600, 0},
      {"older", 600, 87, 0, 0, 0, 0, false, 600, 0},
      {"other parity", 600, 101, 1, 0, 0, 0, false, 600, 0},
      {"type 3", 600, 101, 0, 3, 0, 0, false, 600, 0},
      {"five mask bytes", 600, 101, 0, 0, 5, 0, false, 600, 0},
      {"acknowledges beyond the last sent", 600, 101, 0, 0, 0, 11, false, 600, 0},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      ProtocolProbe probe;
      probe.mLastSeqRecvd = row.lastReceived;
      probe.mAckMask = 0x5;
      probe.mLastSendSeq = 10;
      probe.mHighestAckedSeq = 10;
      // A row's 0 stands for 10, which is already the highest acknowledged, so an accepted packet
      // moves nothing on the acknowledgement side.
      std::vector<U8> bytes = rawHeader(row.parity, row.received, row.acked ? row.acked : 10, row.type,
                                        row.ackBytes, 0);
      bytes.resize(bytes.size() + 8, 0);
      receive(probe, bytes);
      EXPECT_EQ(row.accepted ? 1u : 0u, probe.keepAlives);
      EXPECT_EQ(row.newLastReceived, probe.getLastReceivedSequence());
      EXPECT_EQ(row.payloads, probe.payloads);
      EXPECT_EQ(10u, probe.getHighestAckedSequence());
      // A dropped packet must leave the mask as it was set above.
      if (!row.accepted)
      {
         EXPECT_EQ(0x5u, probe.getAckMask());
      }
   }
}

TEST(ConnectionProtocol, NotifiesEachAcknowledgedPacketInOrder)
{
   LoggingOn logging;
   ConsoleCapture capture;
   ProtocolProbe probe;
   probe.mHighestAckedSeq = 2;
   probe.mLastSendSeq = 10;
   probe.mLastSeqRecvdAtSend[3] = 0;
   probe.mLastSeqRecvdAtSend[5] = 0;
   probe.mLastSeqRecvdAtSend[6] = 0;
   // Mask bit 0 stands for the acknowledged sequence 6 and higher bits for earlier ones. 0x0B is
   // binary 1011, so 6, 5 and 3 arrived and 4 was lost; the notifies still run upward from 3.
   receive(probe, rawHeader(0, 1, 6, 0, 1, 0x0B));
   EXPECT_EQ((std::vector<bool>{true, false, true, true}), probe.notifies);
   EXPECT_EQ(1u, probe.established);
   std::vector<std::string> texts = capture.texts();
   EXPECT_EQ((std::vector<std::string>{"Recv 1 DataPacket", "Ack 3 1", "Ack 4 0", "Ack 5 1", "Ack 6 1"}), texts);

   // Establishment is reported only once.
   receive(probe, rawHeader(0, 2, 8, 0, 1, 0x03));
   EXPECT_EQ(1u, probe.established);
   EXPECT_EQ(6u, probe.notifies.size());

   // A jump over three sequences.
   capture.lines.clear();
   ProtocolProbe jumper;
   jumper.mLastSeqRecvd = 4;
   receive(jumper, rawHeader(0, 8, 0, 0, 0, 0));
   EXPECT_EQ((std::vector<std::string>{"Not recv 5", "Not recv 6", "Not recv 7", "Recv 8 DataPacket"}),
             capture.texts());
   // Bit 0 is sequence 8; the clear bits 1 to 3 record 7, 6 and 5 as missing.
   EXPECT_EQ(0x1u, jumper.getAckMask());
}

TEST(ConnectionProtocol, WindowFullsAfterThirtyUnacknowledged)
{
   ProtocolProbe probe;
   for (U32 i = 0; i < 29; i++)
      probe.sendData();
   EXPECT_FALSE(probe.windowFull());
   probe.sendData();
   EXPECT_TRUE(probe.windowFull());
   probe.sendPingPacket();
   probe.sendAckPacket();
   EXPECT_EQ(30u, probe.getLastSendSequence());
   // Both carry the current sequence in bits 2-10.
   for (size_t i = probe.sent.size() - 2; i < probe.sent.size(); i++)
      EXPECT_EQ(30u, ((U32)probe.sent[i][0] >> 2 | (U32)probe.sent[i][1] << 6) & 0x1FF);
}

TEST(ConnectionProtocol, LongLossyExchangeNotifiesEverySendOnce)
{
   // Two ends back to back; a fixed pattern loses, repeats and holds back
   // packets. Each side's data packets are notified exactly once, in order.
   ProtocolProbe a, b;
   std::vector<std::vector<U8>> held;
   U32 rng = 12345;
   // Steps the generator, then returns bits 16 to 30, which vary better than the low ones.
   auto next = [&rng]() { return rng = rng * 1103515245u + 12345u, (rng >> 16) & 0x7FFF; };
   U32 sentByA = 0;
   for (U32 step = 0; step < 4000; step++)
   {
      ProtocolProbe& from = (step & 1) ? a : b;
      ProtocolProbe& to = (step & 1) ? b : a;
      if (from.windowFull())
      {
         // A full window forbids new data, but a ping still carries the acknowledgement fields
         // that let the other end's window open again.
         from.sendPingPacket();
      }
      else
      {
         from.sendData();
         if (&from == &a)
            sentByA++;
      }
      std::vector<U8> packet = from.sent.back();
      // n never exceeds 4.
      U32 n = (packet[2] >> 6 | (packet[3] & 1) << 2);
      // The count of mask bytes sits in bits 22 to 24, so it is pieced together from the top two
      // bits of byte 2 and the lowest bit of byte 3.
      ASSERT_LE(n, 4u);
      U32 r = next() % 10;
      if (r == 0)
         continue;   // lost
      if (r == 1)
      {
         held.push_back(packet);   // delivered late (and so dropped as old)
         continue;
      }
      receive(to, packet);
      if (r == 2)
         receive(to, packet);   // duplicated
      // Releases the most recently held packet first, after the current one has gone through.
      if (r == 3 && !held.empty())
      {
         receive(to, held.back());
         held.pop_back();
      }
   }
   // Every sequence up to the highest acknowledged was notified once, in
   // order, and reported received exactly when its payload was read.
   ASSERT_EQ(a.getHighestAckedSequence(), a.notifies.size());
   EXPECT_GT(a.notifies.size(), 1000u);
   EXPECT_LE(a.notifies.size(), sentByA);
   // Indexed by sequence, so slot 0 stays unused; notifies starts at sequence 1, hence the seq - 1
   // below.
   std::vector<bool> arrived(sentByA + 1, false);
   for (U32 seq : b.delivered)
   {
      ASSERT_LE(seq, sentByA);
      ASSERT_FALSE(arrived[seq]) << "payload read twice: " << seq;
      arrived[seq] = true;
   }
   for (U32 seq = 1; seq <= a.notifies.size(); seq++)
      EXPECT_EQ(arrived[seq], a.notifies[seq - 1]) << seq;
   EXPECT_EQ(b.getHighestAckedSequence(), b.notifies.size());
}

// The cost of a data packet between two connections on in-memory endpoints
// (header, send, receive with processRawPacket, notify), against what the
// kernel takes for each real packet: sendto + recvfrom of an 8-byte datagram
// between two loopback sockets. Target: at most a quarter of the reference.
// The last run prints the ratio.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include "core/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

namespace
{
// Runs two connections in one thread, with endpoints that call straight into the peer, so that one
// checkPacketSend covers both the sending and the receiving of a packet. The first two benchmarks
// let the library time the connections and the loopback sockets separately. The last one times
// both by its own clock, leaves the results in these two globals, and reportRatio prints them.
double gPacketNs = 0;
double gKernelNs = 0;

void reportRatio()
{
   // Both figures start at 0, so nothing is printed, and nothing divided by zero, until both have
   // been measured.
   if (gPacketNs > 0 && gKernelNs > 0)
      std::printf("netConnection: %.1f ns per packet, kernel %.1f ns, ratio %.3f (target <= 0.25)\n", gPacketNs,
                  gKernelNs, gPacketNs / gKernelNs);
}

class BenchConnection : public NetConnection
{
public:
   U32 notified = 0;
   // Received and dropped packets count alike, so notified is the number of packets whose fate is
   // known.
   void packetReceived(PacketNotify*) override { notified++; }
   void packetDropped(PacketNotify*) override { notified++; }
};

/// Hands each datagram straight to the peer connection.
class DirectEndpoint : public NetEndpoint
{
public:
   NetConnection* peer = nullptr;
   U8 buffer[MaxPacketDataSize];
   Net::Error sendto(const NetAddress*, const U8* data, S32 size) override
   {
      // The peer reads from this copy and not from the sender's memory. The size must not exceed
      // MaxPacketDataSize, the length of buffer.
      dMemcpy(buffer, data, (U32)size);
      BitStream stream(buffer, size);
      // The peer handles the packet before sendto returns, so its whole receive cost falls within
      // the sender's checkPacketSend.
      peer->processRawPacket(&stream);
      return Net::NoError;
   }
};

void BM_NetConnectionDataPacket(benchmark::State& state)
{
   // Locals are destroyed in reverse order, so the connections go first, then the endpoints, then
   // the interfaces; keep this order, as they hold pointers to each other.
   NetInterface left, right;
   DirectEndpoint toRight, toLeft;
   left.setEndpoint(&toRight);
   right.setEndpoint(&toLeft);
   BenchConnection a, b;
   a.setNetInterface(&left);
   b.setNetInterface(&right);
   a.setNetworkConnection(true);
   b.setNetworkConnection(true);
   // Has to be set before the first send, because sendto uses peer without a null test. The left
   // interface sends through toRight, so that one leads to b.
   toRight.peer = &b;
   toLeft.peer = &a;
   U64 packets = 0;
   for (auto _ : state)
   {
      for (U32 i = 0; i < 10000; i++)
      {
         a.checkPacketSend(true);
         b.checkPacketSend(true);
      }
      // Two calls in each of 10,000 rounds, counted as one packet per call.
      packets += 20000;
   }
   benchmark::DoNotOptimize(a.notified + b.notified);
   // A rate turned upside down is seconds per packet: 20,000 packets in 4 ms are 5,000,000 per
   // second, which inverts to 200 ns.
   state.counters["ns_per_packet"] =
      benchmark::Counter((double)packets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   state.SetItemsProcessed((int64_t)packets);
}
BENCHMARK(BM_NetConnectionDataPacket)->Unit(benchmark::kMillisecond);

void BM_LoopbackDatagramReference(benchmark::State& state)
{
   int from = socket(AF_INET, SOCK_DGRAM, 0);
   int to = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(to, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   socklen_t length = sizeof(address);
   // The port was left at 0, so bind let the kernel choose one; reading the address back makes it
   // the destination for sendto.
   getsockname(to, reinterpret_cast<sockaddr*>(&address), &length);
   U8 data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   U8 in[64];
   U64 packets = 0;
   for (auto _ : state)
   {
      sendto(from, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      // The receive blocks until a datagram is there, so the send has to come first in this single
      // thread.
      benchmark::DoNotOptimize(recvfrom(to, in, sizeof(in), 0, nullptr, nullptr));
      packets++;
   }
   close(from);
   close(to);
   state.counters["ns_per_packet"] =
      benchmark::Counter((double)packets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoopbackDatagramReference);

/// Measures both by hand once more, so the ratio can be printed.
void BM_NetConnectionRatio(benchmark::State& state)
{
   for (auto _ : state)
   {
      // The steady clock does the measuring here, so the library's timer stays off for the whole
      // body and its own time for this benchmark means nothing.
      state.PauseTiming();
      {
         // The inner block destroys the connections before the socket measurement starts.
         NetInterface left, right;
         DirectEndpoint toRight, toLeft;
         left.setEndpoint(&toRight);
         right.setEndpoint(&toLeft);
         BenchConnection a, b;
         a.setNetInterface(&left);
         b.setNetInterface(&right);
         toRight.peer = &b;
         toLeft.peer = &a;
         auto start = std::chrono::steady_clock::now();
         for (U32 i = 0; i < 10000; i++)
         {
            a.checkPacketSend(true);
            b.checkPacketSend(true);
         }
         // 10,000 rounds of two packets make 20,000; 4 ms in total would give 200 ns each.
         gPacketNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / 20000;
      }
      int from = socket(AF_INET, SOCK_DGRAM, 0);
      int to = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bind(to, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      getsockname(to, reinterpret_cast<sockaddr*>(&address), &length);
      U8 data[8] = {};
      U8 in[64];
      auto start = std::chrono::steady_clock::now();
      for (U32 i = 0; i < 10000; i++)
      {
         sendto(from, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
         recvfrom(to, in, sizeof(in), 0, nullptr, nullptr);
      }
      // Each round here moves one datagram, hence 10,000 and not 20,000.
      gKernelNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / 10000;
      close(from);
      close(to);
      state.ResumeTiming();
   }
   state.counters["ratio"] = gKernelNs > 0 ? gPacketNs / gKernelNs : 0;
   reportRatio();
}
// One pass is enough, since it already holds 10,000 rounds of each kind.
BENCHMARK(BM_NetConnectionRatio)->Iterations(1);
}

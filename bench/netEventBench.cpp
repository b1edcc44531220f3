// Events through a connection pair: packets filled with ConnectionMessageEvents
// posted, written, read, re-created and run, with the acknowledgements that
// release them; against writing and reading the same bits (flag, class id,
// sequence bits, body) with plain BitStream calls plus one new and delete of
// an event-sized object per event, the least that re-creating an event on
// arrival costs. Target: at most 2x the reference. The last run prints the
// ratio.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"

namespace
{
enum : U32
{
   EventsPerPacket = 30,
   Packets = 2000
};

/// Events the last connection run delivered (all of them, or the figure
/// means nothing).
U32 gDelivered = 0;

class BenchConnection : public NetConnection
{
public:
   U32 messages = 0;
   void handleConnectionMessage(U32, U32, U32) override { messages++; }
};

/// Hands each datagram straight to the peer connection.
class DirectEndpoint : public NetEndpoint
{
public:
   NetConnection* peer = nullptr;
   U8 buffer[MaxPacketDataSize];
   Net::Error sendto(const NetAddress*, const U8* data, S32 size) override
   {
      dMemcpy(buffer, data, (U32)size);
      BitStream stream(buffer, size);
      peer->processRawPacket(&stream);
      return Net::NoError;
   }
};

/// The class tables give events their ids.
void ensureConsole()
{
   ensureBenchSim();
}

/// Seconds per event through the connections.
double runConnections(U32 packets)
{
   ensureConsole();
   NetInterface left, right;
   DirectEndpoint toRight, toLeft;
   left.setEndpoint(&toRight);
   right.setEndpoint(&toLeft);
   BenchConnection a, b;
   a.setNetInterface(&left);
   b.setNetInterface(&right);
   a.setNetworkConnection(true);
   b.setNetworkConnection(true);
   b.setIsConnectionToServer();
   toRight.peer = &b;
   toLeft.peer = &a;
   auto start = std::chrono::steady_clock::now();
   for (U32 p = 0; p < packets; p++)
   {
      for (U32 i = 0; i < EventsPerPacket; i++)
         a.sendConnectionMessage(i & 7, p, i);
      a.checkPacketSend(true);
      b.checkPacketSend(true);
   }
   double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   gDelivered = b.messages;
   return seconds / (double)(packets * EventsPerPacket);
}

/// Seconds per event for the same bits written and read by hand.
double runReference(U32 packets)
{
   ensureConsole();
   U8 buffer[MaxPacketDataSize];
   const S32 idBits = (S32)AbstractClassRep::NetClassBitSize[0][AbstractClassRep::NetClassTypeEvent];
   U32 sink = 0;
   auto start = std::chrono::steady_clock::now();
   for (U32 p = 0; p < packets; p++)
   {
      BitStream out(buffer, sizeof(buffer));
      out.writeFlag(false);
      for (U32 i = 0; i < EventsPerPacket; i++)
      {
         out.writeFlag(true);
         if (!out.writeFlag(i != 0))
            out.writeInt((S32)(p & 127), 7);
         out.writeInt(1, idBits);
         out.write(p);
         out.writeInt((S32)(i & 7), 3);
         out.writeInt((S32)i, 13);
      }
      out.writeFlag(false);
      BitStream in(buffer, sizeof(buffer));
      in.readFlag();
      while (in.readFlag())
      {
         if (!in.readFlag())
            in.readInt(7);
         in.readInt(idBits);
         auto event = std::make_unique<ConnectionMessageEvent>();
         in.read(&event->mSequence);
         event->mMessage = (U32)in.readInt(3);
         event->mGhostCount = (U32)in.readInt(13);
         benchmark::DoNotOptimize(event.get());
         sink += event->mGhostCount;
      }
   }
   double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   benchmark::DoNotOptimize(sink);
   return seconds / (double)(packets * EventsPerPacket);
}

void BM_NetEventsThroughConnections(benchmark::State& state)
{
   double perEvent = 0;
   for (auto _ : state)
      perEvent = runConnections(Packets);
   if (gDelivered != Packets * EventsPerPacket)
      state.SkipWithError("events were lost");
   state.counters["events_per_s"] = perEvent > 0 ? 1.0 / perEvent : 0;
}
BENCHMARK(BM_NetEventsThroughConnections)->Unit(benchmark::kMillisecond);

void BM_NetEventsBitStreamReference(benchmark::State& state)
{
   double perEvent = 0;
   for (auto _ : state)
      perEvent = runReference(Packets);
   state.counters["events_per_s"] = perEvent > 0 ? 1.0 / perEvent : 0;
}
BENCHMARK(BM_NetEventsBitStreamReference)->Unit(benchmark::kMillisecond);

void BM_NetEventsRatio(benchmark::State& state)
{
   double ratio = 0;
   // Warm both first: the figures compare steady states.
   runConnections(Packets);
   runReference(Packets);
   for (auto _ : state)
   {
      double connections = runConnections(Packets);
      double reference = runReference(Packets);
      ratio = reference > 0 ? connections / reference : 0;
      std::printf("netEvents: %.0f events/s through connections (%u of %u delivered), reference %.0f events/s, "
                  "ratio %.2f (target <= 2)\n",
                  1.0 / connections, gDelivered, (U32)(Packets * EventsPerPacket), 1.0 / reference, ratio);
   }
   state.counters["ratio"] = ratio;
}
BENCHMARK(BM_NetEventsRatio)->Iterations(1);
}

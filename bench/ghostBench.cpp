// Ghosting through a local connection pair: 4,096 ghosted objects whose
// dirty masks change at random every pass, 10% of the packets lost. Timed:
// the server's ghost section writes (µs each, packets per second), against
// the reference of std::sort of 4,096 (priority, index) pairs plus writing
// as many bits as an average section with plain BitStream calls. Target: at
// most 2x the reference. Also printed: one processServer pass over 32 local
// pairs ghosting 1,000 objects each (target well under 1 ms per
// connection).

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "math/mRandom.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"
#include "sim/netObject.h"
#include "sim/netStringTable.h"

namespace ghostBench
{
/// Eight state bits, one per mask bit.
class BenchGhost : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(BenchGhost);
   U8 state = 0;
   BenchGhost() { mNetFlags |= Ghostable; }
   // Writes one flag per low mask bit, and the state bit after it only when that flag is set, so
   // an update takes 8 to 16 bits: mask 0x05 gives 8 flags plus 2 values, 10 bits. The flag just
   // written doubles as the condition, which keeps the two in step.
   U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
   {
      for (U32 bit = 0; bit < 8; bit++)
         if (stream->writeFlag(mask & (1u << bit)))
            stream->writeFlag((state >> bit) & 1);
      return 0;
   }
   // Must read in exactly the order packUpdate writes, as nothing in the stream marks the fields.
   // A bit whose flag is clear keeps its old value: state 0x05 with only bit 1 flagged, and sent
   // as 1, becomes 0x07.
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      for (U32 bit = 0; bit < 8; bit++)
         if (stream->readFlag())
            state = (U8)((state & ~(1u << bit)) | ((U32)stream->readFlag() << bit));
   }
};

/// Times the ghost section of every packet it writes.
class BenchGhostConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(BenchGhostConnection);
   // These totals are shared by every connection of the class, so runGhosting zeroes them before
   // the passes it measures.
   static double sSeconds;
   static U64 sWrites;
   static U64 sBits;

   bool canRemoteCreate() override { return true; }
   // The initiating end receives ghosts and the other end sends them. writePacket later tells the
   // two apart with doesGhostFrom, so this choice also decides which end is timed.
   void onConnectionEstablished(bool initiator) override
   {
      if (initiator)
         setGhostTo(true);
      else
         setGhostFrom(true);
   }
   // Events are written first, outside the clock. Both ends write a ghost section, but only the
   // end that ghosts its objects adds to the totals.
   void writePacket(BitStream* stream, PacketNotify* note) override
   {
      eventWritePacket(stream, note);
      if (!doesGhostFrom())
      {
         ghostWritePacket(stream, note);
         return;
      }
      // Taken after the events, so the difference at the end counts ghost bits alone.
      S32 start = stream->getCurPos();
      auto begin = std::chrono::steady_clock::now();
      ghostWritePacket(stream, note);
      sSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      sWrites++;
      sBits += (U64)(stream->getCurPos() - start);
   }
};

double BenchGhostConnection::sSeconds = 0;
U64 BenchGhostConnection::sWrites = 0;
U64 BenchGhostConnection::sBits = 0;

IMPLEMENT_CO_NETOBJECT_V1(BenchGhost);
IMPLEMENT_CONOBJECT(BenchGhostConnection);
}

namespace
{
using namespace ghostBench;

struct RegisterOnce
{
   // Runs during static initialisation, so the class name is registered before a benchmark opens a
   // connection.
   RegisterOnce() { NetConnection::registerRemoteCreatable("BenchGhostConnection"); }
} sRegisterOnce;

void ensureConsole()
{
   ensureBenchSim();
   NetStringTable::create();
}

/// A local pair ghosting `count` objects with a completed round.
struct GhostPair
{
   BenchGhostConnection* client = nullptr;
   BenchGhostConnection* server = nullptr;
   std::vector<BenchGhost*> objects;

   explicit GhostPair(U32 count)
   {
      client = new BenchGhostConnection;
      client->registerObject();
      Sim::getRootGroup()->addObject(client);
      client->connectLocal();
      // The cast is unchecked: it holds only while connectLocal builds the far end as this same
      // class.
      server = static_cast<BenchGhostConnection*>(client->getRemoteConnection());
      server->activateGhosting();
      // Ghosting starts through an exchange of packets, so both ends send in turn until the server
      // reports it is ghosting, for four rounds at most.
      for (U32 i = 0; i < 4 && !server->isGhosting(); i++)
      {
         client->checkPacketSend(true);
         server->checkPacketSend(true);
      }
      for (U32 i = 0; i < count; i++)
      {
         BenchGhost* object = new BenchGhost;
         object->registerObject();
         Sim::getRootGroup()->addObject(object);
         server->objectLocalScopeAlways(object);
         objects.push_back(object);
      }
   }
   ~GhostPair()
   {
      // The objects go while both ends of the connection still exist.
      for (BenchGhost* object : objects)
         object->deleteObject();
      client->deleteObject();
   }
   void dirtyAll(MRandomLCG& random)
   {
      for (BenchGhost* object : objects)
      {
         // One mask both flips the state and marks it dirty, so each flagged bit has really
         // changed and no unflagged one has: state 0x0F with mask 0x3C becomes 0x33.
         U32 mask = random.randI() & 0xFF;
         object->state ^= (U8)mask;
         object->setMaskBits(mask);
      }
   }
};

/// Seconds per ghost section over `passes` passes; the average section size
/// in bits goes to bitsOut.
double runGhosting(U32 passes, double* bitsOut)
{
   ensureConsole();
   // A fixed seed gives each run the same sequence of masks.
   MRandomLCG random(99);
   GhostPair pair(NetConnection::MaxGhostCount);
   // Loss is switched on only after the pair is built, so the start of ghosting does not depend on
   // it.
   pair.server->setSimulatedNetParams(0.1f, 0);
   // The server already wrote packets while the pair was being set up; clearing here keeps them
   // out of the averages.
   BenchGhostConnection::sSeconds = 0;
   BenchGhostConnection::sWrites = 0;
   BenchGhostConnection::sBits = 0;
   for (U32 pass = 0; pass < passes; pass++)
   {
      pair.dirtyAll(random);
      // setMaskBits only records the change on the object. Collapsing the list hands it to the
      // connections' ghosts, so it has to come before the server sends.
      NetObject::collapseDirtyList();
      // The client goes first so that its packet tells the server which earlier ones arrived.
      pair.client->checkPacketSend(true);
      pair.server->checkPacketSend(true);
   }
   *bitsOut = BenchGhostConnection::sWrites ? (double)BenchGhostConnection::sBits / BenchGhostConnection::sWrites : 0;
   // Divides by the sections written, not by the passes, and gives 0 when there were none.
   return BenchGhostConnection::sWrites ? BenchGhostConnection::sSeconds / (double)BenchGhostConnection::sWrites : 0;
}

/// Seconds per reference step: sort 4,096 pairs, write that many bits.
double runReference(U32 passes, double bits)
{
   MRandomLCG random(7);
   std::vector<std::pair<F32, U32>> pairs(NetConnection::MaxGhostCount);
   U8 buffer[MaxPacketDataSize];
   U32 sink = 0;
   auto begin = std::chrono::steady_clock::now();
   for (U32 pass = 0; pass < passes; pass++)
   {
      for (U32 i = 0; i < pairs.size(); i++)
         pairs[i] = {random.randF(), i};
      std::sort(pairs.begin(), pairs.end());
      BitStream out(buffer, sizeof(buffer));
      // Only whole 12-bit values are written, so 1,000 bits become 83 values, or 996 bits. The
      // index wraps round if the section needs more values than there are pairs.
      for (U32 written = 0; written + 12 <= (U32)bits; written += 12)
         out.writeInt((S32)(pairs[written / 12 % pairs.size()].second & 0xFFF), 12);
      sink += (U32)out.getCurPos();
   }
   double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
   benchmark::DoNotOptimize(sink);
   return seconds / passes;
}

void BM_GhostWritePacket(benchmark::State& state)
{
   double perWrite = 0, bits = 0;
   for (auto _ : state)
      perWrite = runGhosting(200, &bits);
   state.counters["us_per_write"] = perWrite * 1e6;
   state.counters["packets_per_s"] = perWrite > 0 ? 1.0 / perWrite : 0;
   state.counters["bits_per_section"] = bits;
}
// One iteration is enough because runGhosting makes 200 passes itself. The framework's own time
// includes building the pair, so the result to read is in the counters.
BENCHMARK(BM_GhostWritePacket)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GhostRatio(benchmark::State& state)
{
   double ratio = 0;
   for (auto _ : state)
   {
      double bits = 0;
      // Has to run before the reference, which needs the section size it measures.
      double ghost = runGhosting(200, &bits);
      double reference = runReference(200, bits);
      ratio = reference > 0 ? ghost / reference : 0;
      std::printf("ghosting: %.1f us per ghost section (%.0f packets/s, %.0f bits), reference %.1f us, ratio %.2f "
                  "(target <= 2)\n",
                  ghost * 1e6, ghost > 0 ? 1.0 / ghost : 0, bits, reference * 1e6, ratio);
   }
   state.counters["ratio"] = ratio;
}
BENCHMARK(BM_GhostRatio)->Iterations(1);

void BM_GhostProcessServer32Pairs(benchmark::State& state)
{
   ensureConsole();
   MRandomLCG random(5);
   std::vector<GhostPair*> pairs;
   for (U32 i = 0; i < 32; i++)
      pairs.push_back(new GhostPair(1000));
   NetInterface* netInterface = GNet;
   double perConnection = 0;
   for (auto _ : state)
   {
      for (GhostPair* pair : pairs)
         pair->dirtyAll(random);
      // The clock leaves out the dirtying but includes the collapse, whose cost for all 32,000
      // objects is shared among the 32 connections.
      auto begin = std::chrono::steady_clock::now();
      NetObject::collapseDirtyList();
      for (GhostPair* pair : pairs)
         pair->server->checkPacketSend(true);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      // Overwritten on each iteration, so the figure reported is that of the last pass.
      perConnection = seconds / pairs.size();
      // The clients answer after the clock has stopped, ready for the server's next pass.
      for (GhostPair* pair : pairs)
         pair->client->checkPacketSend(true);
   }
   benchmark::DoNotOptimize(netInterface);
   std::printf("ghosting: %.3f ms per connection in a pass over 32 pairs of 1,000 objects (target well under 1 ms)\n",
               perConnection * 1e3);
   state.counters["ms_per_connection"] = perConnection * 1e3;
   for (GhostPair* pair : pairs)
      delete pair;
}
BENCHMARK(BM_GhostProcessServer32Pairs)->Unit(benchmark::kMillisecond)->Iterations(20);
}

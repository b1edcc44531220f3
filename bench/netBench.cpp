// Draining loopback datagrams through Net::process into the event queue.
// The datagram port's receive buffer is 32 KB, so the datagrams arrive in
// batches the buffer holds; the figure is the cost per drained datagram.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"

namespace
{
// Sends a batch of 64-byte datagrams to a loopback port with the timer stopped, then times the
// pass that turns them into events and hands them to the game object. That object does nothing but
// count, so its total shows how many datagrams came through. The rate is built from this count and
// not from the batch size, so a lost datagram is not credited as work.
class CountingGame : public GameInterface
{
public:
   U64 packets = 0;
   void processPacketReceiveEvent(PacketReceiveEvent*) override { packets++; }
};

void BM_NetDrainDatagrams(benchmark::State& state)
{
   const int batch = (int)state.range(0);
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   U16 port = 0;
   for (int attempt = 0; attempt < 100 && !port; attempt++)
   {
      // Candidates run from 20000 to 59999, which fits a U16 and can never be 0, the value that
      // means no port was opened.
      U16 candidate = (U16)(20000 + std::rand() % 40000);
      if (Net::openPort(candidate))
         port = candidate;
   }
   if (!port)
   {
      state.SkipWithError("no free UDP port on 127.0.0.1");
      return;
   }
   CountingGame game;
   int sender = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in to = {};
   to.sin_family = AF_INET;
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   to.sin_port = htons(port);
   U8 payload[64] = {};

   U64 drained = 0;
   for (auto _ : state)
   {
      state.PauseTiming();
      for (int i = 0; i < batch; i++)
         sendto(sender, payload, sizeof(payload), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
      U64 before = game.packets;
      state.ResumeTiming();

      Net::process();
      game.processEvents();

      drained += game.packets - before;
   }
   close(sender);
   Net::closePort();
   Con::setVariable("Pref::Net::BindAddress", "");
   state.SetItemsProcessed((int64_t)drained);
   state.counters["drained_per_pass"] = benchmark::Counter((double)drained / (double)state.iterations());
}
BENCHMARK(BM_NetDrainDatagrams)->Arg(32);
}

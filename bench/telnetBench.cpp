// The remote debugger's cost on the interpreter, and the remote console's
// cost per console line.
//
// ScriptDebugger/fib/{off,created,connected}: fib(25) with no debugger, with
// the debugger created and no client, and with a logged-in client and no
// breakpoints. The first two should be within 2% of each other, the third
// within 20%.
//
// TelnetConsole/lines/{console,plainSend}: 100,000 console lines to one
// full-access client on loopback, against the same bytes written with plain
// send() in a loop (a reader thread drains both).

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "console/console.h"
#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "platform/platformNet.h"
#include "platform/platformProcess.h"

namespace
{
const char* const kFib = "function benchFib(%n) { if (%n < 2) return %n; return benchFib(%n - 1) + benchFib(%n - 2); }";

int freePort()
{
   int fd = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   socklen_t length = sizeof(address);
   getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
   close(fd);
   return ntohs(address.sin_port);
}

int connectLoopback(int port)
{
   int fd = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons((uint16_t)port);
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
   {
      close(fd);
      return -1;
   }
   return fd;
}

/// Reads and drops everything until the socket closes or `stop` is set.
void drain(int fd, std::atomic<bool>* stop, std::atomic<long>* total)
{
   char buffer[65536];
   while (!*stop)
   {
      ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0)
         break;
      *total += n;
   }
}

void fibUnderDebugger(benchmark::State& state)
{
   const int mode = (int)state.range(0);   // 0 off, 1 created, 2 connected
   ensureBenchSim();
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   Con::evaluate(kFib);
   int client = -1;
   if (mode >= 1)
      TelnetDebugger::create();
   if (mode == 2)
   {
      int port = freePort();
      TelDebugger->setDebugParameters(port, "bench", false);
      client = connectLoopback(port);
      const char login[] = "bench\n";
      if (client < 0 || send(client, login, sizeof(login) - 1, 0) != (ssize_t)(sizeof(login) - 1))
      {
         state.SkipWithError("no loopback connection");
         TelnetDebugger::destroy();
         return;
      }
      for (int i = 0; i < 1000 && !TelDebugger->isConnected(); i++)
      {
         TelDebugger->process();
         Platform::sleep(1);
      }
   }
   std::string result;
   for (auto _ : state)
      result = Con::evaluate("return benchFib(25);");
   state.SetLabel("result " + result);
   if (mode >= 1)
      TelnetDebugger::destroy();
   if (client >= 0)
      close(client);
}

const int kLines = 100000;
const char kLine[] = "a console line of some typical length, 42";

void consoleLines(benchmark::State& state)
{
   const bool plain = state.range(0) == 1;
   ensureBenchSim();
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   TelnetConsole::create();
   int port = freePort();
   TelConsole->setTelnetParameters(port, "bench", "", false);
   int client = connectLoopback(port);
   const char login[] = "bench\n";
   if (client < 0 || send(client, login, sizeof(login) - 1, 0) != (ssize_t)(sizeof(login) - 1))
   {
      state.SkipWithError("no loopback connection");
      TelnetConsole::destroy();
      return;
   }
   for (int i = 0; i < 1000 && !(TelConsole->getClients() && TelConsole->getClients()->state == TelnetConsole::FullAccess); i++)
   {
      TelConsole->process();
      Platform::sleep(1);
   }
   TelnetConsole::Client* server = TelConsole->getClients();
   std::atomic<bool> stop(false);
   std::atomic<long> total(0);
   std::thread reader(drain, client, &stop, &total);

   // The bytes one line costs on the wire: the line, its zero and CR LF.
   // Each run counts until the reader has them all; the console's sends
   // that the socket cannot take at once wait for the main loop's network
   // pass, run here every 100 lines.
   std::string wire = std::string(kLine) + '\0' + "\r\n";
   if (plain)
   {
      int flags = fcntl(server->socket, F_GETFL, 0);
      fcntl(server->socket, F_SETFL, flags & ~O_NONBLOCK);
   }
   long expected = total;
   for (auto _ : state)
   {
      if (plain)
         for (int i = 0; i < kLines; i++)
            send(server->socket, wire.data(), wire.size(), MSG_NOSIGNAL);
      else
         for (int i = 0; i < kLines; i++)
         {
            Con::printf("%s", kLine);
            if (i % 100 == 99)
               Net::process();
         }
      expected += (long)wire.size() * kLines;
      for (int wait = 0; total < expected && wait < 100000; wait++)
      {
         Net::process();
         std::this_thread::yield();
      }
      if (total < expected || server->sendFailed)
      {
         state.SkipWithError("lines were lost");
         break;
      }
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kLines);
   stop = true;
   shutdown(client, SHUT_RDWR);
   reader.join();
   close(client);
   TelnetConsole::destroy();
}
}

BENCHMARK(fibUnderDebugger)->Name("ScriptDebugger/fib")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(consoleLines)->Name("TelnetConsole/lines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

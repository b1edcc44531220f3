// Fuzz target: the bytes a remote console client and a remote debugger client
// send, through both services' receive paths with the socket replaced by the
// input (line assembly, password checks, command parsing). Expressions the
// debugger would evaluate are renamed, so script the input could loop in
// never runs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "fuzzSupport.h"

namespace
{
const NetSocket kFakeSocket = 1000;
const U8* gInput = nullptr;
size_t gLeft = 0;

Net::Error fakeSend(NetSocket, const U8*, S32)
{
   return Net::NoError;
}

Net::Error fakeRecv(NetSocket, U8* buffer, S32 size, S32* bytesRead)
{
   if (!gLeft)
   {
      *bytesRead = -1;
      return Net::WouldBlock;
   }
   size_t n = gLeft < (size_t)size ? gLeft : (size_t)size;
   dMemcpy(buffer, gInput, (U32)n);
   gInput += n;
   gLeft -= n;
   *bytesRead = (S32)n;
   return Net::NoError;
}

Net::Error fakeClose(NetSocket)
{
   return Net::NoError;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   gTelnetSocketOps = {&fakeSend, &fakeRecv, &fakeClose};
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;

   // The console: a client that may log in with "pw" or "ro".
   TelnetConsole::create();
   TelConsole->setTelnetParameters(0, "pw", "ro", size & 1);
   TelConsole->addClient(kFakeSocket);
   gInput = data;
   gLeft = size;
   for (int pass = 0; pass < 4096 && gLeft && TelConsole->getClients(); pass++)
      TelConsole->process();
   TelnetConsole::destroy();

   // The debugger: the same bytes, with EVAL renamed.
   std::string text(reinterpret_cast<const char*>(data), size);
   for (size_t at = text.find("EVAL"); at != std::string::npos; at = text.find("EVAL", at + 1))
      if (at == 0 || text[at - 1] != 'C')
         text[at + 3] = 'X';
   TelnetDebugger::create();
   TelDebugger->setDebugParameters(0, "pw", false);
   TelDebugger->takeClient(kFakeSocket);
   gInput = reinterpret_cast<const U8*>(text.data());
   gLeft = text.size();
   for (int pass = 0; pass < 4096 && gLeft && TelDebugger->getState() != TelnetDebugger::NotConnected; pass++)
      TelDebugger->process();
   TelnetDebugger::destroy();
   return 0;
}

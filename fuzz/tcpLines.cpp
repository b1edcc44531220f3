// Fuzz target: received bytes for a script socket and an HTTP response, cut
// at the input's own split points. Line splitting and response parsing must
// stay memory-safe, never loop, and hold at most one capped line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/simBase.h"
#include "fuzzSupport.h"
#include "game/net/httpObject.h"

namespace
{
/// Counts lines instead of calling the script; checks the cap.
template <class Base> class Quiet : public Base
{
public:
   bool processLine(const char* line) override
   {
      if (dStrlen(line) > Base::MaxPartialLine)
         std::abort();
      return Base::processLine(line);
   }
};

/// Hands bytes over as the application does: repeated steps until used up.
void feed(TCPObject& object, U8* bytes, U32 size)
{
   while (size)
   {
      U32 used = object.onReceive(bytes, size);
      if (!used || used > size)
         break;
      bytes += used;
      size -= used;
   }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 2 || size > 1 << 16)
      return 0;
   // The first byte picks the object, the second the size of each piece.
   const bool http = data[0] & 1;
   const U32 piece = 1 + data[1] % 64;
   data += 2;
   size -= 2;

   TCPObject* object = http ? static_cast<TCPObject*>(new Quiet<HTTPObject>) : new Quiet<TCPObject>;
   if (http)
      object->onConnected();
   U8 buffer[64];
   for (size_t at = 0; at < size; at += piece)
   {
      U32 n = (U32)((size - at) < piece ? size - at : piece);
      dMemcpy(buffer, data + at, n);
      feed(*object, buffer, n);
   }
   object->onDisconnect();
   delete object;
   Con::clearLog();
   return 0;
}

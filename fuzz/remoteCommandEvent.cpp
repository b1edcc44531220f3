// libFuzzer target for remote commands: each input is the body of a
// RemoteCommandEvent, unpacked and (when accepted) run on each side of an
// established local pair of game connections. Nothing may read outside the
// event's arrays or the connections' string slots.

#include <cstdio>
#include <cstdlib>

#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "game/net/remoteCommand.h"
#include "netFuzzSupport.h"
#include "sim/netStringTable.h"

namespace
{
GameConnection* sClient = nullptr;
NetConnection* sServer = nullptr;

void initOnce()
{
   if (!fuzzSupport::startNetworkOnce())
      return;
   NetStringTable::create();
   sClient = new GameConnection;
   if (!sClient->registerObject())
      std::abort();
   Sim::getRootGroup()->addObject(sClient);
   if (dStrcmp(sClient->connectLocal(), ""))
      std::abort();
   sServer = sClient->getRemoteConnection();
   // A few slots hold strings on both sides.
   for (const char* text : {"Hello", "Hi %1!", "say %1 %2"})
   {
      char tag[16];
      dSprintf(tag, sizeof(tag), "%c%u", StringTagPrefixByte, GameAddTaggedString(text));
      sClient->validateSendString(tag);
      sServer->validateSendString(tag);
   }
   for (U32 i = 0; i < 3; i++)
   {
      sClient->checkPacketSend(true);
      sServer->checkPacketSend(true);
   }
   std::atexit([] { sClient->deleteObject(); });

   // With KORVANE_WRITE_REMOTE_COMMAND_SEEDS naming a directory, the
   // events this pair sends go there.
   const char* directory = std::getenv("KORVANE_WRITE_REMOTE_COMMAND_SEEDS");
   if (!directory || !*directory)
      return;
   char hello[16], hi[16];
   dSprintf(hello, sizeof(hello), "%c%u", StringTagPrefixByte, GameAddTaggedString("Hello"));
   dSprintf(hi, sizeof(hi), "%c%u", StringTagPrefixByte, GameAddTaggedString("Hi %1!"));
   const char* commands[][5] = {{hello, "a", "12", hi, "Bob"}, {hello, "-40000", "012", "1.5", ""},
                                {hello, "", "", "", ""}};
   S32 counts[] = {5, 4, 1};
   for (U32 i = 0; i < 3; i++)
   {
      RemoteCommandEvent* event = new RemoteCommandEvent(counts[i], commands[i], sClient);
      event->incRef();
      U8 buffer[Net::MaxPacketDataSize];
      BitStream out(buffer, sizeof(buffer));
      event->pack(sClient, &out);
      event->decRef();
      char name[512];
      dSprintf(name, sizeof(name), "%s/command%u", directory, i);
      if (FILE* file = std::fopen(name, "wb"))
      {
         std::fwrite(buffer, 1, out.getPosition(), file);
         std::fclose(file);
      }
   }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   initOnce();
   if (size > Net::MaxPacketDataSize)
      return 0;
   U8 buffer[Net::MaxPacketDataSize];
   for (NetConnection* side : {static_cast<NetConnection*>(sClient), sServer})
   {
      if (size)
         dMemcpy(buffer, data, size);
      BitStream stream(buffer, (S32)size);
      RemoteCommandEvent* event = new RemoteCommandEvent;
      event->incRef();
      NetConnection::mErrorBuffer[0] = 0;
      event->unpack(side, &stream);
      if (!NetConnection::mErrorBuffer[0] && !stream.getError())
      {
         if (event->mArgc <= 0 || event->mArgc > (S32)RemoteCommandEvent::MaxRemoteCommandArgs)
            std::abort();
         event->process(side);
      }
      NetConnection::mErrorBuffer[0] = 0;
      event->decRef();
   }
   return 0;
}

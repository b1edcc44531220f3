// libFuzzer target for the game connection's connect request: each input
// is the request body that follows a valid class group and class-list
// checksum, read by a fresh server-side GameConnection. Whatever it holds,
// the read ends with a verdict and the connection goes cleanly.

#include <cstdio>
#include <cstdlib>

#include "core/bitStream.h"
#include "game/gameConnection.h"
#include "netFuzzSupport.h"

namespace
{
/// With KORVANE_WRITE_GAME_REQUEST_SEEDS naming a directory, the requests
/// a client of this binary writes go there.
void writeSeeds()
{
   const char* directory = std::getenv("KORVANE_WRITE_GAME_REQUEST_SEEDS");
   if (!directory || !*directory)
      return;
   const char* argSets[][3] = {{"bob", "x", ""}, {"", "", ""}, {"a player with a long name", "2", "3"}};
   for (U32 i = 0; i < 3; i++)
   {
      GameConnection client;
      client.setJoinPassword(i == 1 ? "Secret" : "");
      client.setConnectArgs(i == 1 ? 0 : 3, argSets[i]);
      U8 buffer[Net::MaxPacketDataSize];
      BitStream out(buffer, sizeof(buffer));
      client.writeConnectRequest(&out);
      char name[512];
      dSprintf(name, sizeof(name), "%s/request%u", directory, i);
      if (FILE* file = std::fopen(name, "wb"))
      {
         std::fwrite(buffer + 8, 1, out.getPosition() - 8, file);
         std::fclose(file);
      }
   }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (fuzzSupport::startNetworkOnce())
      writeSeeds();
   if (size > Net::MaxPacketDataSize - 8)
      return 0;
   U8 buffer[Net::MaxPacketDataSize];
   BitStream out(buffer, sizeof(buffer));
   out.write(U32(0));
   out.write(AbstractClassRep::classCRC[0]);
   if (size)
      out.write((U32)size, data);
   BitStream in(buffer, (S32)out.getPosition());

   GameConnection* connection = new GameConnection;
   if (!connection->registerObject())
      std::abort();
   const char* error = nullptr;
   if (!connection->readConnectRequest(&in, &error) && !error)
      std::abort();
   if (connection->getConnectArgCount() > GameConnection::MaxConnectArgs)
      std::abort();
   connection->deleteObject();
   return 0;
}

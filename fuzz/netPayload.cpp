// libFuzzer target for the sections of a data packet: each input is the
// payload that follows a valid packet header, read on each side of an
// established local connection pair whose ghosting round is complete and
// whose connections translate tagged strings. The payload reaches the
// event section (connection messages, ghost-always objects, download
// requests and chunks, message events, tagged strings) and the ghost
// section (creations, updates, deletions). After each input both sides send
// a few packets so what the input queued drains; the pair lives on.
//
// With KORVANE_WRITE_NET_PAYLOAD_SEEDS naming a directory, the first run
// writes there the payloads a real session of this binary sends (class ids
// as this binary numbers them): the round, ghost creations, updates and
// deletions, message events and a download.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "console/simBase.h"
#include "core/bitStream.h"
#include "core/memStream.h"
#include "netFuzzSupport.h"
#include "game/net/simpleNetObject.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"
#include "sim/netStringTable.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
const char* sSeedDirectory = nullptr;
U32 sSeedCount = 0;

/// Takes the roles of a game connection; records what it writes when seeds
/// are wanted.
class PayloadConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(PayloadConnection);
   bool canRemoteCreate() override { return true; }
   void onConnectionEstablished(bool initiator) override
   {
      if (initiator)
         setGhostTo(true);
      else
      {
         setGhostFrom(true);
         Sim::gClientGroup->addObject(this);
      }
      setTranslatesStrings(true);
   }
   void writePacket(BitStream* stream, PacketNotify* note) override
   {
      U32 start = (U32)stream->getCurPos();
      Parent::writePacket(stream, note);
      U32 end = (U32)stream->getCurPos();
      if (!sSeedDirectory || end - start <= 12)
         return;
      U8 bytes[Net::MaxPacketDataSize] = {};
      BitStream from(stream->getBuffer(), (S32)((end + 7) >> 3));
      from.setCurPos(start);
      from.readBits((S32)(end - start), bytes);
      char name[512];
      dSprintf(name, sizeof(name), "%s/%s%03u", sSeedDirectory, isConnectionToServer() ? "toServer" : "toClient",
               sSeedCount++);
      if (FILE* file = std::fopen(name, "wb"))
      {
         std::fwrite(bytes, 1, (end - start + 7) >> 3, file);
         std::fclose(file);
      }
   }
};

/// The server's files: one small image.
class FuzzFileSource : public NetFileSource
{
   std::string mText = std::string(150, 'p');

public:
   Stream* openFile(const char* fileName, U32* size) override
   {
      if (dStrcmp(fileName, "art/seed.png"))
         return nullptr;
      *size = (U32)mText.size();
      return new MemStream((U32)mText.size(), &mText[0], true, false);
   }
   void closeFile(Stream* stream) override { delete stream; }
};

FuzzFileSource sFiles;
PayloadConnection* sClient = nullptr;
PayloadConnection* sServer = nullptr;

void pump(U32 rounds)
{
   for (U32 i = 0; i < rounds; i++)
   {
      NetObject::collapseDirtyList();
      NetConnection::mErrorBuffer[0] = 0;
      sClient->checkPacketSend(true);
      sServer->checkPacketSend(true);
   }
   NetConnection::mErrorBuffer[0] = 0;
}

void initOnce()
{
   if (!fuzzSupport::startNetworkOnce())
      return;
   NetStringTable::create();
   NetConnection::setFileSource(&sFiles);
   NetConnection::registerRemoteCreatable("PayloadConnection");
   // The class a peer names is this target's own, whatever else is linked in.
   FUZZ_CHECK(AbstractClassRep::findClassRep("PayloadConnection") == PayloadConnection::getStaticClassRep());
   sSeedDirectory = std::getenv("KORVANE_WRITE_NET_PAYLOAD_SEEDS");
   if (sSeedDirectory && !*sSeedDirectory)
      sSeedDirectory = nullptr;

   sClient = new PayloadConnection;
   FUZZ_CHECK(sClient->registerObject());
   Sim::getRootGroup()->addObject(sClient);
   FUZZ_CHECK(!dStrcmp(sClient->connectLocal(), ""));
   sServer = static_cast<PayloadConnection*>(sClient->getRemoteConnection());

   SimpleNetObject* always = new SimpleNetObject;
   FUZZ_CHECK(always->registerObject());
   Sim::getRootGroup()->addObject(always);
   sServer->activateGhosting();
   for (U32 i = 0; i < 20 && !sServer->isGhosting(); i++)
      pump(1);
   FUZZ_CHECK(sServer->isGhosting());

   // What a session sends: ghosts come, change and go; messages travel
   // both ways, one with a tagged string; a file is fetched.
   SimpleNetObject* later = new SimpleNetObject;
   FUZZ_CHECK(later->registerObject());
   pump(2);
   later->setMessage("a changed text");
   always->setMessage("another");
   pump(2);
   later->deleteObject();
   sServer->postNetEvent(new SimpleMessageEvent("to the client"));
   sClient->postNetEvent(new SimpleMessageEvent("to the server"));
   NetStringHandle tagged("a tagged text");
   char text[32];
   dSprintf(text, sizeof(text), "%c%d", StringTagPrefixByte, tagged.getIndex());
   sServer->validateSendString(text);
   pump(2);
   Vector<char*> names;
   names.push_back(dStrdup("art/missing.png"));
   names.push_back(dStrdup("art/seed.png"));
   sClient->startFileDownload(names);
   pump(8);
   sSeedDirectory = nullptr;
   // The pair goes before the allocators its queues draw on.
   std::atexit([] {
      sServer->deleteObject();
      sClient->deleteObject();
   });
}
}

IMPLEMENT_CONOBJECT(PayloadConnection);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   initOnce();
   if (size > Net::MaxPacketDataSize)
      return 0;
   U8 buffer[Net::MaxPacketDataSize];
   for (PayloadConnection* side : {sClient, sServer})
   {
      if (size)
         dMemcpy(buffer, data, size);
      BitStream stream(buffer, (S32)size);
      NetConnection::mErrorBuffer[0] = 0;
      side->readPacket(&stream);
      NetConnection::mErrorBuffer[0] = 0;
   }
   FUZZ_CHECK(sClient->getGhostsActive() >= 0 && sClient->getGhostsActive() <= (S32)NetConnection::MaxGhostCount);
   FUZZ_CHECK(sClient->getGhostAlwaysQueueSize() <= 2 * NetConnection::MaxGhostCount);
   pump(4);
   return 0;
}

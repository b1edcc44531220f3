// Writes the seed corpus of the datagram fuzz target (fuzz/corpus/netDatagram)
// when KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped
// otherwise. The seeds match the target's fixed set-up: secret words 1 to 12,
// sequence offset 5000, a peer at 127.0.0.1:28001 with an established
// connection of sequence 1000 and a pending one of sequence 5000.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "netTestSupport.h"

using namespace NetTest;

namespace
{
class HeaderWriter : public ConnectionProtocol
{
public:
   Net::Error sendPacket(BitStream*) override { return Net::NoError; }
   void keepAlive() override {}
   void handleConnectionEstablished() override {}
   void handleNotify(bool) override {}
   void handlePacket(BitStream*) override {}
};

std::vector<U8> written(BitStream* stream)
{
   return std::vector<U8>(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
}
}

TEST(FuzzSeeds, WriteNetDatagramCorpus)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";

   NetInterface netInterface;
   U32 words[NetInterface::SecretWordCount];
   for (U32 i = 0; i < NetInterface::SecretWordCount; i++)
      words[i] = i + 1;
   netInterface.setSecret(words, 5000);
   NetAddress peer = loopback(28001);
   std::vector<std::pair<const char*, std::vector<U8>>> seeds;

   BitStream* out = getPacketStream();
   out->write((U8)26);
   out->write((U32)77);
   seeds.push_back({"challengeRequest", written(out)});

   U32 digest[4];
   netInterface.computeNetMD5(&peer, 2000, digest);
   out = getPacketStream();
   out->write((U8)32);
   out->write((U32)2000);
   for (U32 word : digest)
      out->write(word);
   out->writeString("TestNetConnection");
   out->write((U32)0);
   out->write((U32)0xFFFFFFFF);
   seeds.push_back({"connectRequest", written(out)});

   out = getPacketStream();
   out->write((U8)30);
   out->write((U32)5000);
   for (U32 word : digest)
      out->write(word);
   seeds.push_back({"challengeResponse", written(out)});

   out = getPacketStream();
   out->write((U8)36);
   out->write((U32)5000);
   seeds.push_back({"accept", written(out)});

   out = getPacketStream();
   out->write((U8)34);
   out->write((U32)5000);
   out->writeString("CHR_INVALID");
   seeds.push_back({"reject", written(out)});

   out = getPacketStream();
   out->write((U8)38);
   out->write((U32)1000);
   out->writeString("bye");
   seeds.push_back({"disconnect", written(out)});

   HeaderWriter header;
   header.setConnectSequence(1000);
   out = getPacketStream();
   header.buildSendPacketHeader(out, ConnectionProtocol::DataPacket);
   out->writeFlag(true);
   out->writeInt(64, 10);
   out->writeInt(300, 10);
   out->writeFlag(true);
   out->writeInt(32, 10);
   out->writeInt(450, 10);
   NetConnection::packString(out, "hello");
   seeds.push_back({"data", written(out)});

   out = getPacketStream();
   header.buildSendPacketHeader(out, ConnectionProtocol::PingPacket);
   seeds.push_back({"ping", written(out)});

   std::filesystem::path dir = std::filesystem::path(root) / "netDatagram";
   std::filesystem::create_directories(dir);
   for (const auto& seed : seeds)
   {
      std::ofstream file(dir / seed.first, std::ios::binary);
      file.write(reinterpret_cast<const char*>(seed.second.data()), (std::streamsize)seed.second.size());
      ASSERT_TRUE(file.good()) << seed.first;
   }
}

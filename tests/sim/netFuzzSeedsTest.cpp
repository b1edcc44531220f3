// Writes the seed corpus of the datagram fuzz target (fuzz/corpus/netDatagram)
// when KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped
// otherwise. The seeds match the target's fixed set-up: secret words 1 to 12,
// sequence offset 5000, a peer at 127.0.0.1:28001 with an established
// connection of sequence 1000 and a pending one of sequence 5000.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/bitOps.h"
#include "netTestSupport.h"

using namespace NetTest;

namespace
{
// Builds one datagram per seed, keeps a copy of its bytes under a name, and writes the whole list
// out as binary files at the end, so the environment variable is the only input. The handshake
// seeds are a type byte followed by hand-written fields. The data, ping and event seeds start with
// a header from this class, whose overrides do nothing because only the header building of its
// base is wanted. Event sections also need class ids, which depend on a sorted list of the
// engine's event classes. Every number has to agree with the target's set-up, or the target would
// turn the seed away early.
class HeaderWriter : public ConnectionProtocol
{
public:
   Net::Error sendPacket(BitStream*) override { return Net::NoError; }
   void keepAlive() override {}
   void handleConnectionEstablished() override {}
   void handleNotify(bool) override {}
   void handlePacket(BitStream*) override {}
};

// Copies the bytes from the start of the buffer up to the write position, so a seed keeps its
// contents whatever is written to a packet stream afterwards.
std::vector<U8> written(BitStream* stream)
{
   return std::vector<U8>(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
}

/// The event class ids as the fuzz binary numbers them: the engine's event
/// classes (this binary adds test ones), sorted by name.
struct FuzzEventIds
{
   // Sorted; the position of a name in this list is its class id.
   std::vector<std::string> names;
   // Width of a class id on the wire. With 4 names, 5 is rounded up to 8, which gives 3 bits.
   U32 bits = 0;

   FuzzEventIds()
   {
      for (AbstractClassRep* walk = AbstractClassRep::getClassList(); walk; walk = walk->getNextClass())
      {
         std::string name = walk->getClassName();
         // Three conditions select a class: it is an event, it belongs to the game group, and its
         // name has no "Test" in it. The last one drops the classes only this test binary
         // registers, which would shift the ids.
         if (walk->getClassType() == AbstractClassRep::NetClassTypeEvent &&
             (walk->getClassGroupMask() & AbstractClassRep::NetClassGroupGameMask) && name.find("Test") == std::string::npos)
            names.push_back(name);
      }
      // Sorting makes the ids independent of the order of the class list, so it has to be done
      // before the first write.
      std::sort(names.begin(), names.end());
      bits = (U32)getBinLog2(getNextPow2((U32)names.size() + 1));
   }
   void write(BitStream* out, const char* name) const
   {
      // A name that is not in the list gives names.size() as its id, which still fits because the
      // width was worked out for one more than the count.
      U32 id = (U32)(std::find(names.begin(), names.end(), name) - names.begin());
      out->writeInt((S32)id, (S32)bits);
   }
};
}

TEST(FuzzSeeds, WriteNetDatagramCorpus)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   // An unset and an empty variable both skip the test, so an ordinary run touches no files.
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";

   NetInterface netInterface;
   U32 words[NetInterface::SecretWordCount];
   for (U32 i = 0; i < NetInterface::SecretWordCount; i++)
      words[i] = i + 1;
   // The secret has to be in place before the digest below is computed, since the digest must be
   // the one the target works out for itself.
   netInterface.setSecret(words, 5000);
   NetAddress peer = loopback(28001);
   std::vector<std::pair<const char*, std::vector<U8>>> seeds;

   BitStream* out = getPacketStream();
   out->write((U8)26);
   out->write((U32)77);
   seeds.push_back({"challengeRequest", written(out)});

   U32 digest[4];
   // The digest is taken for this peer and sequence 2000, so the connect request has to carry the
   // same 2000.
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
   // A disconnect concerns the established connection, hence sequence 1000 where accept and reject
   // carry the 5000 of the pending one.
   out->write((U8)38);
   out->write((U32)1000);
   out->writeString("bye");
   seeds.push_back({"disconnect", written(out)});

   HeaderWriter header;
   // Set once before the first header is built; all data, ping and event seeds share this writer.
   header.setConnectSequence(1000);
   out = getPacketStream();
   header.buildSendPacketHeader(out, ConnectionProtocol::DataPacket);
   // Each flag set to true announces a pair of 10-bit numbers, which can go up to 1023. The event
   // packets write both flags as false and leave the pairs out.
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

   // Data packets with event sections: the string the target reads first,
   // then unordered and ordered events.
   FuzzEventIds ids;
   // Puts the header, two false flags and an empty string in front of the given section, so that
   // the section starts where the target begins to read events.
   auto eventPacket = [&](const std::function<void(BitStream*)>& section) {
      BitStream* packet = getPacketStream();
      header.buildSendPacketHeader(packet, ConnectionProtocol::DataPacket);
      packet->writeFlag(false);
      packet->writeFlag(false);
      NetConnection::packString(packet, "");
      section(packet);
      return written(packet);
   };
   auto message = [&](BitStream* packet, U32 sequence) {
      ids.write(packet, "ConnectionMessageEvent");
      packet->write(sequence);
      // Both values are the largest their width can hold, 7 in 3 bits and 8191 in 13, so every bit
      // of the two fields is set.
      packet->writeInt(7, 3);
      packet->writeInt(8191, 13);
   };
   auto stringEvent = [&](BitStream* packet, U32 slot, const char* text) {
      ids.write(packet, "NetStringEvent");
      // Five bits allow the slots 0 to 31; the seed below uses both ends of that range.
      packet->writeInt((S32)slot, 5);
      packet->writeString(text);
   };
   seeds.push_back({"eventsUnordered", eventPacket([&](BitStream* packet) {
                       // A true flag precedes each unordered event and a false one ends the list.
                       // The second false ends the ordered list at once, leaving it empty.
                       packet->writeFlag(true);
                       message(packet, 1);
                       packet->writeFlag(true);
                       message(packet, 2);
                       packet->writeFlag(false);
                       packet->writeFlag(false);
                    })});
   seeds.push_back({"eventsOrdered", eventPacket([&](BitStream* packet) {
                       packet->writeFlag(false);
                       packet->writeFlag(true);
                       // In the ordered list a second flag follows the one announcing the event:
                       // false means a 7-bit number comes next, true means none does. The three
                       // events cover a first number 0, an event without a number, and a jump to
                       // 9.
                       packet->writeFlag(false);
                       packet->writeInt(0, 7);
                       message(packet, 3);
                       packet->writeFlag(true);
                       packet->writeFlag(true);
                       message(packet, 4);
                       packet->writeFlag(true);
                       packet->writeFlag(false);
                       packet->writeInt(9, 7);
                       message(packet, 5);
                       packet->writeFlag(false);
                    })});
   seeds.push_back({"eventsStrings", eventPacket([&](BitStream* packet) {
                       packet->writeFlag(false);
                       packet->writeFlag(true);
                       packet->writeFlag(false);
                       packet->writeInt(0, 7);
                       stringEvent(packet, 0, "first tagged text");
                       packet->writeFlag(true);
                       packet->writeFlag(true);
                       stringEvent(packet, 31, "last slot");
                       packet->writeFlag(false);
                    })});


   std::filesystem::path dir = std::filesystem::path(root) / "netDatagram";
   std::filesystem::create_directories(dir);
   for (const auto& seed : seeds)
   {
      // Opening for output empties an existing file, so a repeated run replaces the seeds instead
      // of appending to them.
      std::ofstream file(dir / seed.first, std::ios::binary);
      file.write(reinterpret_cast<const char*>(seed.second.data()), (std::streamsize)seed.second.size());
      // Also fails when the file could not be opened, and stops at the first seed that could not
      // be written.
      ASSERT_TRUE(file.good()) << seed.first;
   }
}

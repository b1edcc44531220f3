// Fuzz target: reading a packet. The input chooses a sequence of reads
// (every typed read of a bit stream, strings with and without a string
// buffer) and supplies the packet bytes they read. No input may read or
// write outside the packet or the string buffers, hang or leak, and memory
// stays flat from one input to the next.
//
// Input: one byte n (the number of operations, at most 64), n operation
// bytes, then the packet (at most 1500 bytes).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "fuzzSupport.h"

namespace
{
void runOperation(BitStream& stream, U8 op, char* text)
{
   const S32 width = 1 + (op >> 4) * 2;   // 1..31
   U8 scratch[64];
   Point3F normal;
   switch (op & 15)
   {
   case 0:
      stream.readFlag();
      break;
   case 1:
      stream.readInt(width);
      break;
   case 2:
      stream.readInt(32);
      break;
   case 3:
      stream.readFloat(width);
      break;
   case 4:
      stream.readSignedFloat(width);
      break;
   case 5:
      stream.readRangedU32(op, 1000u * op);
      break;
   case 6:
      stream.readCussedU32();
      break;
   case 7:
      stream.readNormalVector(&normal, width / 2 + 1);
      break;
   case 8:
      stream.readClassId(AbstractClassRep::NetClassTypeObject, AbstractClassRep::NetClassGroupGame);
      break;
   case 9:
   case 10:
      stream.readString(text);
      break;
   case 11:
      stream.readBits(width * 13, scratch);
      break;
   case 12:
   {
      U32 value;
      stream.read(&value);
      break;
   }
   case 13:
   {
      // As readSTString reads, without interning what a packet sends (the
      // string table keeps every text it is given).
      Stream& base = stream;
      base.readString(text);
      break;
   }
   case 14:
   {
      char longText[65];
      stream.readLongString(64, longText);
      break;
   }
   default:
      stream.setCurPos((U32)stream.getCurPos() + (op >> 4));
      break;
   }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!size)
      return 0;
   const size_t opCount = data[0] % 65;
   if (size < 1 + opCount)
      return 0;
   const uint8_t* ops = data + 1;
   const size_t packetSize = size - 1 - opCount;
   if (packetSize > MaxPacketDataSize)
      return 0;
   // An exact-size copy, so a read past the packet's end is caught.
   std::vector<U8> packet(data + 1 + opCount, data + size);
   BitStream stream(packet.empty() ? nullptr : packet.data(), (S32)packet.size());

   // Odd operation counts read strings against a string buffer.
   char stringBuffer[256];
   std::memset(stringBuffer, 0, sizeof(stringBuffer));
   if (opCount & 1)
      stream.setStringBuffer(stringBuffer);
   char text[256];
   for (size_t i = 0; i < opCount; i++)
   {
      runOperation(stream, ops[i], text);
      if (stream.getCurPos() > stream.getMaxReadBitPosition() + 64 * 8)
         break;   // a skip far past the end: every read is refused from here
   }
   return 0;
}

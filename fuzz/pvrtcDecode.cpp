// Fuzz target: the PVRTC decoder on arbitrary data and sizes. The first
// three bytes choose the width and height (as powers of two, or any value
// below 16 when their top bit is set) and the bit rate and alpha; the rest
// is the compressed data. Short data and bad sizes must be refused.

#include <vector>

#include "bitmapFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

namespace
{
U32 side(uint8_t byte)
{
   return (byte & 0x80) ? (U32)(byte & 0x0F) : 1u << (byte % 11);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 3 || size > (1 << 20))
      return 0;
   const U32 width = side(data[0]), height = side(data[1]);
   const bool twoBits = (data[2] & 1) != 0;
   const U32 channels = (data[2] & 2) ? 4 : 3;
   std::vector<U8> out((size_t)width * height * channels);
   PVRTC::decode(data + 3, size - 3, width, height, twoBits, channels, out.data());
   return 0;
}

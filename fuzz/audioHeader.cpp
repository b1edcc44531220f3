// libFuzzer target for the CAF, WAV and AIFF header readers over arbitrary
// bytes: a header they accept always places its data inside the input, and
// a description they give is sane.

#include <cstdlib>
#include <vector>

#include "platformLinux/linuxAudioFile.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   // A copy of exactly the input, so any read beyond it is caught.
   std::vector<U8> bytes(data, data + size);
   plat::AudioHeader header;
   if (!plat::readAudioHeader(bytes.data(), bytes.size(), header))
   {
      FUZZ_CHECK(header.container == plat::AudioHeader::Unknown);
      return 0;
   }
   FUZZ_CHECK(header.container != plat::AudioHeader::Unknown);
   FUZZ_CHECK(header.dataOffset <= size);
   FUZZ_CHECK(header.dataSize <= size - header.dataOffset);
   FUZZ_CHECK(header.format.channels > 0);
   FUZZ_CHECK(header.format.sampleRate > 0.0);
   return 0;
}

// libFuzzer target for the WAV chunk walker over arbitrary bytes: what it
// accepts lies inside the input in whole frames, and converting it for
// upload stays inside both buffers.

#include <cstdlib>
#include <vector>

#include "audio/audioWav.h"
#include "core/memStream.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   AudioWav::WavSamples samples;
   if (!AudioWav::readSamples(stream, samples))
      return 0;
   FUZZ_CHECK(samples.data.size() <= size);
   const U32 frame = samples.layout.fileFrameBytes();
   FUZZ_CHECK(frame && samples.data.size() % frame == 0);
   const U32 frames = samples.data.size() / frame;
   std::vector<U8> out((size_t)frames * samples.layout.uploadFrameBytes());
   AudioWav::convertFrames(samples.layout, samples.data.address(), frames, out.data());
   return 0;
}

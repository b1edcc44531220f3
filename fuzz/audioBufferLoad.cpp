// libFuzzer target for sound buffers over arbitrary bytes: the first byte
// picks a ".wav" name (the buffer's own reader) or a ".caf" name (the sound
// engine's effect load); a buffer either fails or is a live OpenAL buffer
// that goes with its resource.

#include <AL/al.h>
#include "audio/audioBuffer.h"
#include "audioFuzzSetup.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool ready = audioFuzz::setUp();
   FUZZ_CHECK(ready);
   if (!size || size > 1 << 20)
      return 0;
   const char* name = (data[0] & 1) ? "input.caf" : "input.wav";
   const std::string path = audioFuzz::writeInput(name, data + 1, size - 1);

   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   FUZZ_CHECK(!buffer.isNull());
   const ALuint al = buffer->getALBuffer();
   if (al)
   {
      FUZZ_CHECK(alIsBuffer(al));
      FUZZ_CHECK(buffer->getALBuffer() == al);
   }
   buffer.purge();
   if (al)
      FUZZ_CHECK(!alIsBuffer(al));
   alGetError();
   return 0;
}

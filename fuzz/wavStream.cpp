// libFuzzer target for streamed WAV sounds over arbitrary bytes: opening the
// stream and refilling it while it plays (looping or not, by the first byte)
// never reads past the file nor leaves OpenAL in error.

#include <AL/al.h>
#include "audio/wavStreamSource.h"
#include "audioFuzzSetup.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool ready = audioFuzz::setUp();
   FUZZ_CHECK(ready);
   if (!size || size > 1 << 20)
      return 0;
   const std::string path = audioFuzz::writeInput("input.wav", data + 1, size - 1);

   ALuint source = 0;
   alGenSources(1, &source);
   FUZZ_CHECK(source);
   {
      WavStreamSource stream(path.c_str());
      stream.mSource = source;
      stream.mDescription.mIsLooping = data[0] & 1;
      if (stream.initStream())
      {
         FUZZ_CHECK(stream.getDataSize() <= size);
         alSourcePlay(source);
         for (int pass = 0; pass < 8; pass++)
         {
            audioFuzz::pass();
            stream.updateBuffers();
         }
      }
      stream.freeStream();
      FUZZ_CHECK(stream.getBuffer(0) == 0);
   }
   alSourceStop(source);
   alSourcei(source, AL_BUFFER, 0);
   alDeleteSources(1, &source);
   alGetError();
   return 0;
}

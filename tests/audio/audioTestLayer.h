#ifndef _KORVANE_TESTS_AUDIOTESTLAYER_H_
#define _KORVANE_TESTS_AUDIOTESTLAYER_H_

// The sound layer opened on loopback devices under the stepped clock, with
// tone files in a scratch resource directory and descriptions made in code.

#include <AL/al.h>
#include "audio/audio.h"
#include "audio/audioTestFiles.h"

namespace AudioTests
{
class AudioLayerFixture : public AudioResourceFixture
{
protected:
   std::string mTone;   ///< 3 s 440 Hz mono tone at 44100 Hz

   void SetUp() override
   {
      AudioResourceFixture::SetUp();
      // Culling waits on real-time ages measured from 0.
      clock.advanceMs(10000);
      ASSERT_TRUE(Audio::OpenALInit());
      plat::AudioPump::run();   // the start is behind us
      mTone = addFile("tone.wav", WavBuilder().fmt(1, 1, 44100, 16).data(toneSamples16(3 * 44100, 1)).bytes());
   }
   void TearDown() override
   {
      Audio::OpenALShutdown();
      AudioResourceFixture::TearDown();
   }

   static Audio::Description describe(F32 volume, bool looping = false, bool streaming = false, S32 type = 0)
   {
      Audio::Description desc;
      desc.mVolume = volume;
      desc.mIsLooping = looping;
      desc.mIsStreaming = streaming;
      desc.mType = type;
      return desc;
   }
   U32 create(F32 volume, bool looping = false, bool streaming = false, S32 type = 0)
   {
      Audio::Description desc = describe(volume, looping, streaming, type);
      return alxCreateSource(&desc, mTone.c_str());
   }
   U32 play(F32 volume, bool looping = false)
   {
      return alxPlay(create(volume, looping));
   }
   /// The slot a handle plays in, or -1.
   static S32 slotOf(U32 handle)
   {
      for (U32 i = 0; i < Audio::Inspect::getNumSources(); i++)
      {
         const U32 held = Audio::Inspect::getSlotHandle(i);
         if (held && (held & ~0xB0000000u) == (handle & ~0xB0000000u))
            return (S32)i;
      }
      return -1;
   }
   static F32 sourceGain(U32 handle)
   {
      ALfloat gain = -1.0f;
      alGetSourcef(Audio::Inspect::getSourceName((U32)slotOf(handle)), AL_GAIN, &gain);
      return gain;
   }
};
}

#endif

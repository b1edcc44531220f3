// The layer passes a pooled source only the parameters that differ from what
// it last gave that source. Whatever else changes a source in between (a
// stream on it, alxSource* calls, a caller holding its name, sources made
// anew) must not leave the next sound with stale values: each case plays a
// sound, disturbs its slot, plays the same description again and reads every
// parameter back from OpenAL.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "audio/audioTestLayer.h"
#include "math/mMatrix.h"

using AudioTests::AudioLayerFixture;

namespace
{
class AudioSourceStateTest : public AudioLayerFixture
{
protected:
   /// A looping 3-D sound with every parameter away from OpenAL's defaults.
   static Audio::Description unusual()
   {
      Audio::Description desc = describe(0.5f, true);
      desc.mIs3D = true;
      desc.mReferenceDistance = 3.0f;
      desc.mMaxDistance = 50.0f;
      desc.mConeInsideAngle = 90;
      desc.mConeOutsideAngle = 180;
      desc.mConeOutsideVolume = 0.25f;
      desc.mConeVector = Point3F(1.0f, 0.0f, 0.0f);
      return desc;
   }
   static MatrixF at(F32 x, F32 y)
   {
      MatrixF transform(true);
      transform.setPosition(Point3F(x, y, 0.0f));
      return transform;
   }
   U32 playUnusual()
   {
      const Audio::Description desc = unusual();
      const MatrixF transform = at(2.0f, 1.0f);
      return alxPlay(alxCreateSource(&desc, mTone.c_str(), &transform));
   }

   /// Every parameter the layer sets, as the source holds it.
   static std::string heldBy(ALuint source)
   {
      ALfloat gain = -1, pitch = -1, outerGain = -1, reference = -1, maxDistance = -1;
      ALint looping = -1, inner = -1, outer = -1, relative = -1;
      ALfloat position[3] = {}, direction[3] = {};
      alGetSourcef(source, AL_GAIN, &gain);
      alGetSourcef(source, AL_PITCH, &pitch);
      alGetSourcef(source, AL_CONE_OUTER_GAIN, &outerGain);
      alGetSourcef(source, AL_REFERENCE_DISTANCE, &reference);
      alGetSourcef(source, AL_MAX_DISTANCE, &maxDistance);
      alGetSourcei(source, AL_LOOPING, &looping);
      alGetSourcei(source, AL_CONE_INNER_ANGLE, &inner);
      alGetSourcei(source, AL_CONE_OUTER_ANGLE, &outer);
      alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
      alGetSourcefv(source, AL_POSITION, position);
      alGetSourcefv(source, AL_DIRECTION, direction);
      char text[512];
      std::snprintf(text, sizeof(text),
                    "gain %g pitch %g looping %d cone %d %d %g distances %g %g relative %d position %g %g %g "
                    "direction %g %g %g",
                    gain, pitch, looping, inner, outer, outerGain, reference, maxDistance, relative, position[0],
                    position[1], position[2], direction[0], direction[1], direction[2]);
      return text;
   }
   /// The same for slot 0's source (asking for its name makes the layer
   /// forget what it gave that source).
   static std::string heldBySlot0() { return heldBy(Audio::Inspect::getSourceName(0)); }
};

TEST_F(AudioSourceStateTest, TheNextSoundOnASlotHoldsItsOwnParametersWhateverTouchedTheSlot)
{
   const std::string expected = "gain 0.123 pitch 1 looping 1 cone 90 180 0.25 distances 3 50 relative 0 "
                                "position 2 1 0 direction 1 0 0";
   struct Case
   {
      const char* what;
      /// Runs with the first sound playing in slot 0; returns with slot 0
      /// free.
      std::function<void(U32)> disturb;
   };
   const Case cases[] = {
      {"nothing", [this](U32 handle) { alxStop(handle); }},
      {"a stream played on the slot",
       [this](U32 handle) {
          alxStop(handle);
          Audio::Description desc = describe(1.0f, false, true);
          const U32 stream = alxPlay(alxCreateSource(&desc, mTone.c_str()));
          ASSERT_EQ(0, slotOf(stream));
          pass();
          alxUpdate();
          alxStop(stream);
       }},
      {"alxSource* calls",
       [this](U32 handle) {
          alxSourcef(handle, AL_REFERENCE_DISTANCE, 7.0f);
          alxSourcef(handle, AL_GAIN_LINEAR, 1.0f);
          alxSourcei(handle, AL_CONE_INNER_ANGLE, 10);
          alxSourcei(handle, AL_LOOPING, AL_FALSE);
          alxSource3f(handle, AL_POSITION, 9.0f, 9.0f, 9.0f);
          alxSource3f(handle, AL_DIRECTION, 0.0f, 1.0f, 0.0f);
          alxStop(handle);
       }},
      {"a caller holding the source's name",
       [this](U32 handle) {
          const ALuint source = Audio::Inspect::getSourceName(0);
          alxStop(handle);
          alSourcef(source, AL_MAX_DISTANCE, 80.0f);
          alSourcef(source, AL_CONE_OUTER_GAIN, 0.75f);
          alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
       }},
      {"the sources made anew",
       [this](U32 handle) {
          alxStop(handle);
          Audio::OpenALShutdown();
          ASSERT_TRUE(Audio::OpenALInit());
       }},
      {"the channel volume applied to the slot",
       [this](U32 handle) {
          alxSetChannelVolume(0, 0.25f);
          alxUpdateTypeGain(0);
          alxSetChannelVolume(0, 1.0f);
          alxStop(handle);
       }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const U32 first = playUnusual();
      ASSERT_EQ(0, slotOf(first));
      c.disturb(first);
      if (HasFatalFailure())
         return;
      ASSERT_EQ(0u, Audio::Inspect::getSlotHandle(0));
      const U32 second = playUnusual();
      ASSERT_EQ(0, slotOf(second));
      EXPECT_EQ(expected, heldBySlot0());
      alxStop(second);
   }
}

// Sounds of different descriptions in turn on one slot: each finds its own
// values, including those the one before left at the same value. The source's
// name is taken once, so the layer keeps what it remembers throughout.
TEST_F(AudioSourceStateTest, SoundsOfDifferentDescriptionsTakeTheirOwnValues)
{
   const ALuint source = Audio::Inspect::getSourceName(0);
   const std::string unusualHeld = "gain 0.123 pitch 1 looping 1 cone 90 180 0.25 distances 3 50 relative 0 "
                                   "position 2 1 0 direction 1 0 0";
   // A sound without a transform leaves the direction as it was.
   const std::string flatHeld = "gain 1 pitch 1 looping 0 cone 360 360 1 distances 1 100 relative 1 "
                                "position 0 0 1 direction 1 0 0";
   Audio::Description flat = describe(1.0f);
   for (int round = 0; round < 2; round++)
   {
      SCOPED_TRACE(round);
      const U32 a = playUnusual();
      ASSERT_EQ(0, slotOf(a));
      EXPECT_EQ(unusualHeld, heldBy(source));
      alxStop(a);
      const U32 b = alxPlay(alxCreateSource(&flat, mTone.c_str()));
      ASSERT_EQ(0, slotOf(b));
      EXPECT_EQ(flatHeld, heldBy(source));
      alxStop(b);
   }
   const U32 c = playUnusual();
   ASSERT_EQ(0, slotOf(c));
   EXPECT_EQ(unusualHeld, heldBy(source));
}
}

// The pooled sound layer on loopback devices: handles, the gain curve,
// culling and restarting, parameters mirrored into remembered sounds,
// streams through their whole life, and levels heard in the capture.

#include <gtest/gtest.h>

#include "audio/audioBuffer.h"
#include "audio/wavStreamSource.h"
#include "game/demoGame.h"
#include "audio/audioTestLayer.h"
#include "platformLinux/consoleCapture.h"

using AudioTests::AudioLayerFixture;
using AudioTests::WavBuilder;
using AudioTests::toneSamples16;

namespace
{
// The cases share one pattern: fill slots with sounds of chosen volumes, move the fake clock or
// render audio passes, call alxUpdate, then read the layer's lists through Audio::Inspect. With
// the channel at full volume and no distance involved, a sound's score is its volume, so the
// volumes chosen decide which sound loses its slot.
class AudioLayerTest : public AudioLayerFixture
{
protected:
   /// Fills every free slot with a playing one-shot of `volume`.
   void fillPool(F32 volume)
   {
      while (slotOf(0) < 0 && Audio::Inspect::getNumSources())
      {
         bool free = false;
         for (U32 i = 0; i < Audio::Inspect::getNumSources(); i++)
            free |= Audio::Inspect::getSlotHandle(i) == 0;
         if (!free)
            return;
         ASSERT_NE(0u, play(volume));
      }
   }
};
}

TEST(AudioGainCurve, TableEndsAndInverse)
{
   // The input is clamped at both ends: -1 gives silence and 2 gives full gain. The value 0.999
   // must give 0.99 rather than 1, so a volume just short of full is not rounded up to it.
   struct Case
   {
      F32 linear, gain;
   } toGain[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.999f, 0.99f}, {0.25f, 0.053f}, {0.5f, 0.123f}, {1.0f, 1.0f},
                 {2.0f, 1.0f}};
   for (const Case& c : toGain)
      EXPECT_FLOAT_EQ(c.gain, Audio::linearToDB(c.linear)) << c.linear;

   // The inverse reads back the curve's index over 128, so a gain of 0.25 is step 96: 96 / 128 =
   // 0.75. Gains at or below zero give 0.
   EXPECT_FLOAT_EQ(0.75f, Audio::DBToLinear(0.25f));
   EXPECT_FLOAT_EQ(0.0f, Audio::DBToLinear(0.0f));
   EXPECT_FLOAT_EQ(0.0f, Audio::DBToLinear(-0.5f));
   EXPECT_FLOAT_EQ(1.0f, Audio::DBToLinear(1.0f));
   // Every step of the curve comes back to its own index, and a gain
   // between two steps to the lower one.
   for (U32 i = 1; i < Audio::LogTableSize; i++)
   {
      // The table must rise strictly. Two equal steps would leave the inverse no way to tell their
      // indices apart, and the round trip below could not hold.
      ASSERT_LT(Audio::logtab[i - 1], Audio::logtab[i]) << i;
      EXPECT_FLOAT_EQ((F32)i / 128.0f, Audio::DBToLinear(Audio::logtab[i])) << i;
   }
   // Step 64 holds 0.123, so 0.1235 falls between steps 64 and 65 and comes back as 64 / 128 =
   // 0.5.
   EXPECT_FLOAT_EQ(64.0f / 128.0f, Audio::DBToLinear(0.1235f));
}

// A handle is a running number in the low 28 bits with flags in the top four: 0x80000000 looping,
// 0x40000000 streaming, 0x20000000 inactive and 0x10000000 loading. Callers see the first two; the
// other two are state the layer keeps on its own copy, so comparing a stored handle with a
// caller's must allow for them.
TEST_F(AudioLayerTest, HandlesCarryTheLoopingAndStreamingBitsOnly)
{
   const U32 plain = create(1.0f);
   const U32 looping = create(1.0f, true);
   const U32 streaming = create(1.0f, false, true);
   ASSERT_NE(0u, plain);
   ASSERT_NE(0u, looping);
   ASSERT_NE(0u, streaming);
   EXPECT_EQ(0u, plain & 0xF0000000u);
   EXPECT_EQ(0x80000000u, looping & 0xF0000000u);
   EXPECT_EQ(0x40000000u, streaming & 0xF0000000u);
   // Numbers are given out in order of creation, so the three sounds have to be made one after
   // another with nothing between them.
   EXPECT_EQ((plain & 0x0FFFFFFFu) + 1, looping & 0x0FFFFFFFu);
   EXPECT_EQ((plain & 0x0FFFFFFFu) + 2, streaming & 0x0FFFFFFFu);
   // Inside, the sounds wait inactive (and the stream loading) until played.
   EXPECT_EQ(looping | 0x20000000u, Audio::Inspect::getSlotHandle((U32)slotOf(looping)));
   // 0x30000000 is the inactive and loading flags together. Playing clears both, which is why the
   // stored handles below equal the public ones.
   EXPECT_EQ(streaming | 0x30000000u, Audio::Inspect::getSlotHandle((U32)slotOf(streaming)));
   EXPECT_EQ(looping, alxPlay(looping));
   EXPECT_EQ(looping, Audio::Inspect::imageHandle(looping));
   EXPECT_EQ(streaming, alxPlay(streaming));
   EXPECT_EQ(streaming, Audio::Inspect::streamHandle(streaming));
}

TEST_F(AudioLayerTest, SilentAndUnknownSoundsAreNotMade)
{
   EXPECT_EQ(0u, create(0.05f)) << "a one-shot must score above 0.05";
   EXPECT_EQ(0u, create(1.0f, false, false, 32)) << "channel out of range";
   // A muted channel brings the score to 1.0 x 0 = 0, so even a sound of full volume fails the
   // one-shot threshold.
   alxSetChannelVolume(3, 0.0f);
   EXPECT_EQ(0u, create(1.0f, false, false, 3));
   // Full volume on an audible channel, so that the refusals below come from the file name and not
   // from the score.
   Audio::Description desc = describe(1.0f);
   EXPECT_EQ(0u, alxCreateSource(&desc, "nowhere.wav"));
   EXPECT_EQ(0u, alxCreateSource(&desc, ""));
   EXPECT_EQ(0u, alxCreateSource((const Audio::Description*)nullptr, mTone.c_str()));
   EXPECT_EQ(0u, alxCreateSource((const AudioProfile*)nullptr));
   EXPECT_EQ(0u, alxPlay((const AudioProfile*)nullptr));
}

// Making a sound clears OpenAL's pending errors, and an error left by
// someone else does not stop the sound: neither the first of its file (whose
// buffer is made then, and checked for errors) nor a later one, nor does it
// outlive a sound that could not be made.
TEST_F(AudioLayerTest, APendingOpenALErrorIsClearedAndDoesNotStopASound)
{
   const Audio::Description desc = describe(1.0f);
   // Setting a property on a name that was never generated makes OpenAL record an error, which
   // stays pending until someone reads it.
   const auto leaveAnError = [] { alSourcei(0xDEADu, AL_LOOPING, AL_TRUE); };
   // The strings are labels for the trace. What makes the rounds differ is their order: the first
   // loads the tone's buffer and the second meets it already loaded.
   for (const char* round : {"the buffer made", "the buffer found"})
   {
      SCOPED_TRACE(round);
      leaveAnError();
      const U32 handle = alxCreateSource(&desc, mTone.c_str());
      EXPECT_NE(0u, handle);
      // Checked before alxPlay, so a pending error here can come from nothing but the creation or
      // what preceded it.
      EXPECT_EQ(AL_NO_ERROR, alGetError());
      EXPECT_EQ(handle, alxPlay(handle));
      EXPECT_TRUE(alxIsPlaying(handle));
      alxStop(handle);
   }
   leaveAnError();
   EXPECT_EQ(0u, alxCreateSource(&desc, "nowhere.wav"));
   EXPECT_EQ(AL_NO_ERROR, alGetError());
}

// A one-shot holds its slot from creation, but the first update frees it if it has not been
// played. A caller therefore has to create and play without an update in between; afterwards the
// handle is dead and alxPlay returns 0.
TEST_F(AudioLayerTest, AOneShotNotPlayedBeforeTheUpdateIsFreed)
{
   const U32 handle = create(1.0f);
   ASSERT_GE(slotOf(handle), 0);
   alxUpdate();
   EXPECT_EQ(-1, slotOf(handle));
   EXPECT_EQ(0u, alxPlay(handle));
   EXPECT_FALSE(alxIsPlaying(handle));

   // A played one stays until it ends.
   const U32 played = play(1.0f);
   alxUpdate();
   EXPECT_TRUE(alxIsPlaying(played));
   passes(160);   // the 3 s tone plays out
   alxUpdate();
   EXPECT_EQ(-1, slotOf(played));
}

// Unlike a one-shot, a looping sound survives the update: it loses its slot but its image moves to
// the inactive list, and alxPlay finds it a slot again. It must not land in the culled list, whose
// sounds come back by themselves after a wait.
TEST_F(AudioLayerTest, ALoopingSoundNotPlayedBeforeTheUpdateWaitsForItsPlay)
{
   const U32 handle = create(0.8f, true);
   ASSERT_GE(slotOf(handle), 0);
   alxUpdate();
   EXPECT_EQ(-1, slotOf(handle));
   EXPECT_EQ(1u, Audio::Inspect::loopingInactiveCount());
   EXPECT_EQ(handle, alxPlay(handle));
   EXPECT_TRUE(alxIsPlaying(handle));
   EXPECT_EQ(0u, Audio::Inspect::loopingInactiveCount());
   EXPECT_EQ(0u, Audio::Inspect::loopingCulledCount());
}

TEST_F(AudioLayerTest, AFullPoolGivesTheLowestScoringSlotToALouderSound)
{
   ASSERT_EQ(16u, Audio::Inspect::getNumSources());
   // The newcomer must score strictly above the lowest slot. At 0.5 against 0.5 it is refused; at
   // 0.6 against sixteen equal sounds the first slot is taken; with slot 5 at 0.3, a 0.4 is enough
   // to take slot 5 although the other slots are louder.
   struct Case
   {
      F32 quiet;   ///< volume of slot 5; the others play at 0.5
      F32 newcomer;
      S32 takenSlot;   ///< -1: not made
   } cases[] = {{0.5f, 0.4f, -1}, {0.5f, 0.6f, 0}, {0.5f, 0.5f, -1}, {0.3f, 0.4f, 5}, {0.3f, 0.6f, 5}};
   for (const Case& c : cases)
   {
      // Emptying the pool makes the sounds below fill slots 0 to 15 in order, which puts the quiet
      // one in slot 5.
      alxStopAll();
      for (U32 i = 0; i < 16; i++)
         ASSERT_NE(0u, play(i == 5 ? c.quiet : 0.5f));
      // For a case where no slot is taken, slot 0 merely keeps the index valid; the value is not
      // used then.
      const U32 before = Audio::Inspect::getSlotHandle(c.takenSlot < 0 ? 0 : (U32)c.takenSlot);
      const U32 handle = play(c.newcomer);
      if (c.takenSlot < 0)
      {
         EXPECT_EQ(0u, handle) << c.quiet << " " << c.newcomer;
         continue;
      }
      ASSERT_NE(0u, handle);
      EXPECT_EQ(c.takenSlot, slotOf(handle)) << c.quiet << " " << c.newcomer;
      EXPECT_EQ(-1, slotOf(before)) << "the culled one-shot is gone";
      EXPECT_TRUE(alxIsPlaying(handle));
   }
}

// The looping sound sits in slot 0 with the lowest score, so the 0.6 one takes its place. Its
// image stays in the culled list and returns to a slot once 500 ms have passed, a slot can be had
// and its score is high enough.
TEST_F(AudioLayerTest, ACulledLoopingSoundReturnsAfterHalfASecondWhenLoudEnough)
{
   const U32 looping = play(0.3f, true);
   ASSERT_NE(0u, looping);
   for (U32 i = 1; i < 16; i++)
      play(0.5f);
   const U32 louder = play(0.6f);
   ASSERT_EQ(0, slotOf(louder));
   EXPECT_EQ(-1, slotOf(looping));
   EXPECT_EQ(1u, Audio::Inspect::loopingCulledCount());
   EXPECT_FALSE(alxIsPlaying(looping));
   // Slot 0 is free from here on, so nothing but the elapsed time and the score holds the looping
   // sound back.
   alxStop(louder);

   // Its channel too quiet: the score 0.3 x 0.3 stays under 0.1.
   alxSetChannelVolume(0, 0.3f);
   clock.advanceMs(499);
   alxUpdate();
   EXPECT_EQ(-1, slotOf(looping)) << "not before 500 ms";
   clock.advanceMs(1);
   alxUpdate();
   EXPECT_EQ(-1, slotOf(looping)) << "too quiet to come back";
   alxSetChannelVolume(0, 1.0f);
   // The clock has not moved since the refused attempt, so being too quiet does not start the half
   // second anew: the sound returns at the first update that finds it loud enough.
   alxUpdate();
   EXPECT_EQ(0, slotOf(looping));
   EXPECT_TRUE(alxIsPlaying(looping));
   EXPECT_EQ(0u, Audio::Inspect::loopingCulledCount());
   // The stored handle has lost its inactive flag, so the sound resumes without a second alxPlay.
   EXPECT_EQ(looping, Audio::Inspect::imageHandle(looping));
}

TEST_F(AudioLayerTest, StoppingAnUnplayedLoopingSoundLeavesTheCulledListAlone)
{
   // One culled image waits in the culled list.
   const U32 culled = play(0.2f, true);
   for (U32 i = 1; i < 16; i++)
      play(0.9f);
   // The sixteen slots hold 0.2 and fifteen times 0.9, so this sound culls the 0.2 one.
   ASSERT_NE(0u, play(0.9f));
   ASSERT_EQ(1u, Audio::Inspect::loopingCulledCount());

   // A looping sound made without a slot waits inactive, and goes.
   const U32 waiting = create(0.5f, true);
   ASSERT_NE(0u, waiting);
   EXPECT_EQ(-1, slotOf(waiting));
   EXPECT_EQ(1u, Audio::Inspect::loopingInactiveCount());
   const U32 freeBefore = Audio::Inspect::loopingFreeCount();
   // The stop must unlink the image from the inactive list and hand it to the free list. Taking it
   // from the culled list instead would lose the other sound, which the counts below would show.
   alxStop(waiting);
   EXPECT_EQ(0u, Audio::Inspect::loopingInactiveCount());
   EXPECT_EQ(1u, Audio::Inspect::loopingCulledCount());
   EXPECT_EQ(freeBefore + 1, Audio::Inspect::loopingFreeCount());
   EXPECT_EQ(0u, Audio::Inspect::imageHandle(waiting));
   EXPECT_EQ(culled | 0x20000000u, Audio::Inspect::imageHandle(culled));

   // A recycled image serves the next looping sound.
   alxStopAll();
   const U32 recycled = Audio::Inspect::loopingFreeCount();
   ASSERT_NE(0u, create(0.5f, true));
   EXPECT_EQ(recycled - 1, Audio::Inspect::loopingFreeCount());
}

// Source and channel volumes are multiplied first and the curve is applied to the product: 0.5 x
// 0.5 = 0.25 gives 0.053. Curving each and multiplying would give 0.123 x 0.123, about 0.015.
TEST_F(AudioLayerTest, LinearGainGoesThroughTheCurveAndTheChannel)
{
   ASSERT_TRUE(alxSetChannelVolume(0, 0.5f));
   const U32 handle = play(1.0f, true);
   alxSourcef(handle, AL_GAIN_LINEAR, 0.5f);
   EXPECT_NEAR(0.053f, sourceGain(handle), 1e-6);
   // Reading back leaves the channel out: the caller gets its own 0.5, or 0.123 as a curved gain,
   // not the 0.053 the source holds.
   F32 value = -1.0f;
   alxGetSourcef(handle, AL_GAIN_LINEAR, &value);
   EXPECT_FLOAT_EQ(0.5f, value);
   alxGetSourcef(handle, AL_GAIN, &value);
   EXPECT_FLOAT_EQ(0.123f, value);

   // AL_GAIN takes a value already on the curve, so the linear reading is its inverse, 0.75.
   alxSourcef(handle, AL_GAIN, 0.25f);
   alxGetSourcef(handle, AL_GAIN_LINEAR, &value);
   EXPECT_FLOAT_EQ(0.75f, value);

   // Other parameters reach the source as they are.
   alxSourcef(handle, AL_PITCH, 1.5f);
   alxGetSourcef(handle, AL_PITCH, &value);
   EXPECT_FLOAT_EQ(1.5f, value);
   alxSource3f(handle, AL_POSITION, 1.0f, 2.0f, 3.0f);
   F32 x = 0, y = 0, z = 0;
   alxGetSource3f(handle, AL_POSITION, &x, &y, &z);
   EXPECT_FLOAT_EQ(2.0f, y);
   S32 looping = -1;
   alxGetSourcei(handle, AL_LOOPING, &looping);
   EXPECT_EQ(1, looping);

   // Unknown handles leave the outputs alone.
   value = 7.0f;
   alxGetSourcef(12345, AL_GAIN, &value);
   EXPECT_FLOAT_EQ(7.0f, value);
}

// With the pool full of louder sounds the looping one has no source, so the setters write to its
// image and the getters read from there. Parameters the image has no place for are dropped, and
// reading them leaves the output untouched.
TEST_F(AudioLayerTest, ParametersOfAWaitingLoopingSoundAreRemembered)
{
   for (U32 i = 0; i < 16; i++)
      play(0.9f);
   const U32 waiting = create(0.5f, true);
   ASSERT_EQ(-1, slotOf(waiting));
   alxSourcef(waiting, AL_GAIN, 0.25f);
   alxSourcef(waiting, AL_PITCH, 0.5f);
   alxSourcei(waiting, AL_CONE_INNER_ANGLE, 90);
   alxSource3f(waiting, AL_POSITION, 4.0f, 5.0f, 6.0f);
   alxSourcef(waiting, AL_MAX_DISTANCE, 3.0f);   // not remembered

   F32 value = -1.0f;
   alxGetSourcef(waiting, AL_GAIN_LINEAR, &value);
   EXPECT_FLOAT_EQ(0.75f, value);
   alxGetSourcef(waiting, AL_GAIN, &value);
   EXPECT_FLOAT_EQ(0.25f, value);
   alxGetSourcef(waiting, AL_PITCH, &value);
   EXPECT_FLOAT_EQ(0.5f, value);
   // Reset to a marker, since the pitch read above left 0.5 in the variable.
   value = -1.0f;
   alxGetSourcef(waiting, AL_MAX_DISTANCE, &value);
   EXPECT_FLOAT_EQ(-1.0f, value);
   S32 angle = 0, looping = 0;
   alxGetSourcei(waiting, AL_CONE_INNER_ANGLE, &angle);
   alxGetSourcei(waiting, AL_LOOPING, &looping);
   EXPECT_EQ(90, angle);
   EXPECT_EQ(1, looping);
   F32 x = 0, y = 0, z = 0;
   alxGetSource3f(waiting, AL_POSITION, &x, &y, &z);
   EXPECT_FLOAT_EQ(4.0f, x);
   EXPECT_FLOAT_EQ(6.0f, z);
   alxGetSource3f(waiting, AL_DIRECTION, &x, &y, &z);
   EXPECT_FLOAT_EQ(1.0f, y) << "no transform: the direction stays (0, 1, 0)";
}

// The listener belongs to no channel, so its linear gain goes through the curve alone: 0.5 reaches
// OpenAL as 0.123.
TEST_F(AudioLayerTest, ListenerGainOnBothSidesOfTheCurve)
{
   alxListenerf(AL_GAIN_LINEAR, 0.5f);
   ALfloat gain = 0;
   alGetListenerf(AL_GAIN, &gain);
   EXPECT_FLOAT_EQ(0.123f, gain);
   F32 value = 0;
   alxGetListenerf(AL_GAIN_LINEAR, &value);
   EXPECT_FLOAT_EQ(0.5f, value);
   alxGetListenerf(AL_GAIN, &value);
   EXPECT_FLOAT_EQ(0.123f, value);
   alxListenerf(AL_GAIN, 1.0f);
   alxGetListenerf(AL_GAIN_LINEAR, &value);
   EXPECT_FLOAT_EQ(1.0f, value);
}

TEST_F(AudioLayerTest, WaveLengthsInMilliseconds)
{
   // The length is frames over sample rate: 11025 / 22050 = 0.5 s, given as 500.
   struct Case
   {
      const char* name;
      U32 frames;
      U32 expected;
   } cases[] = {{"second.wav", 22050, 1000}, {"half.wav", 11025, 500}};
   for (const Case& c : cases)
   {
      std::string path = addFile(c.name, WavBuilder().fmt(1, 1, 22050, 16).data(toneSamples16(c.frames, 1, 22050)).bytes());
      Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
      ASSERT_NE(nullptr, buffer.getObject());
      EXPECT_EQ(c.expected, alxGetWaveLen(buffer->getALBuffer())) << c.name;
   }
   FileTests::ConsoleCapture console;
   // A name that is no buffer gives 0 without a message, whereas a real buffer with no data gives
   // 0 and logs an error.
   EXPECT_EQ(0u, alxGetWaveLen(0xFFFFFFFFu));
   EXPECT_TRUE(console.lines().empty());
   ALuint empty = 0;
   alGenBuffers(1, &empty);
   EXPECT_EQ(0u, alxGetWaveLen(empty));
   EXPECT_TRUE(console.contains("error: alxGetWaveLen: invalid buffer"));
   alDeleteBuffers(1, &empty);

   // -1 is the answer both for a sound that is not a stream and for a handle nobody holds.
   EXPECT_FLOAT_EQ(-1.0f, alxGetStreamPosition(play(1.0f)));
   EXPECT_FLOAT_EQ(-1.0f, alxGetStreamDuration(12345));
}

TEST_F(AudioLayerTest, AStreamIsRefilledCulledRestoredAndStopped)
{
   // Six seconds of stereo: more than its pieces hold at once.
   std::string longFile =
      addFile("long.wav", WavBuilder().fmt(1, 2, 44100, 16).data(toneSamples16(6 * 44100, 2)).bytes());
   // The volume of 0.3 lets the 0.6 sound further down cull this stream from slot 0.
   Audio::Description desc = describe(0.3f, false, true);
   const U32 stream = alxPlay(alxCreateSource(&desc, longFile.c_str()));
   ASSERT_NE(0u, stream);
   ASSERT_EQ(0, slotOf(stream));
   WavStreamSource* wav = dynamic_cast<WavStreamSource*>(Audio::Inspect::findStream(stream));
   ASSERT_NE(nullptr, wav);
   // WAV streams cannot tell their times.
   EXPECT_FLOAT_EQ(-1.0f, alxGetStreamDuration(stream));
   // Refilled by the updates well past its first queued pieces.
   for (U32 i = 0; i < 200; i++)
   {
      pass();
      alxUpdate();
   }
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_TRUE(wav->isReady());

   for (U32 i = 1; i < 16; i++)
      play(0.5f);
   const U32 louder = play(0.6f);
   EXPECT_EQ(0, slotOf(louder));
   EXPECT_EQ(1u, Audio::Inspect::streamingCulledCount());
   // Culling keeps the stream object and frees its data, so the pointer taken above can still be
   // asked whether it is ready.
   EXPECT_EQ(stream | 0x20000000u, Audio::Inspect::streamHandle(stream));
   EXPECT_FALSE(wav->isReady()) << "its data freed";
   alxStop(louder);

   clock.advanceMs(499);
   alxUpdate();
   EXPECT_EQ(-1, slotOf(stream));
   clock.advanceMs(1);
   alxUpdate();
   ASSERT_EQ(0, slotOf(stream));
   EXPECT_TRUE(alxIsPlaying(stream));
   EXPECT_TRUE(wav->isReady()) << "opened again";
   EXPECT_EQ(0u, Audio::Inspect::streamingCulledCount());

   // The stop removes the stream from the layer's list, so wav is not used from here on.
   alxStop(stream);
   EXPECT_EQ(0u, Audio::Inspect::streamingCount());
   EXPECT_EQ(-1, slotOf(stream));
}

TEST_F(AudioLayerTest, AStreamRestoredIntoAFullPoolCullsASlotAndGoes)
{
   const U32 stream = alxPlay(create(0.3f, false, true));
   for (U32 i = 1; i < 16; i++)
      play(0.5f);
   const U32 louder = play(0.6f);
   ASSERT_EQ(0, slotOf(louder));
   alxStop(louder);
   // The freed slot takes the 0.2 one-shot without a contest. It fills the pool again with a score
   // below the stream's 0.3, so the stream can displace it when its half second is over.
   const U32 quiet = play(0.2f);
   ASSERT_EQ(0, slotOf(quiet));

   clock.advanceMs(500);
   alxUpdate();
   EXPECT_EQ(-1, slotOf(quiet)) << "culled for the stream";
   EXPECT_EQ(0u, Audio::Inspect::getSlotHandle(0)) << "and the slot is left empty";
   EXPECT_EQ(0u, Audio::Inspect::streamingCount());
   EXPECT_EQ(0u, Audio::Inspect::streamingCulledCount());
   alxStop(stream);   // finds nothing
   EXPECT_EQ(0u, Audio::Inspect::getSlotHandle(0));
}

TEST_F(AudioLayerTest, AStreamThatEndedLeavesItsSourceToTheNextSound)
{
   // 44100 / 5 frames last 0.2 s, about ten passes, so the limit of 20 below leaves ample room.
   std::string shortFile =
      addFile("short.wav", WavBuilder().fmt(1, 1, 44100, 16).data(toneSamples16(44100 / 5, 1)).bytes());
   Audio::Description desc = describe(1.0f, false, true);
   const U32 stream = alxPlay(alxCreateSource(&desc, shortFile.c_str()));
   ASSERT_EQ(0, slotOf(stream));
   for (U32 i = 0; i < 20 && alxIsPlaying(stream); i++)
   {
      pass();
      alxUpdate();
   }
   // The loop ends once the stream is no longer playing; this further update gives the layer the
   // chance to take it off its slot.
   alxUpdate();
   EXPECT_EQ(-1, slotOf(stream));
   EXPECT_EQ(1u, Audio::Inspect::streamingCount()) << "kept until alxStop";
   EXPECT_EQ(stream | 0x20000000u, Audio::Inspect::streamHandle(stream));
   // The ended stream is in neither waiting list, so no later update will start it again on a
   // source that now serves another sound.
   EXPECT_EQ(0u, Audio::Inspect::streamingCulledCount());
   EXPECT_EQ(0u, Audio::Inspect::streamingInactiveCount());

   // The next sound has the source to itself: nothing is queued behind it.
   const U32 next = play(1.0f, true);
   ASSERT_EQ(0, slotOf(next));
   for (U32 i = 0; i < 20; i++)
   {
      // 600 ms exceeds the half second after which a culled sound is tried again, so a stream
      // wrongly waiting would return within these rounds.
      clock.advanceMs(600);
      pass();
      alxUpdate();
   }
   ALint queued = -1;
   alGetSourcei(Audio::Inspect::getSourceName(0), AL_BUFFERS_QUEUED, &queued);
   // The one buffer is the looping sound's own; more would mean that pieces of the stream were
   // queued behind it.
   EXPECT_EQ(1, queued);
   EXPECT_TRUE(alxIsPlaying(next));
   EXPECT_EQ(-1, slotOf(stream));
   // The stream once had slot 0, which now belongs to the next sound. Stopping by the old handle
   // must not touch that slot.
   alxStop(stream);
   EXPECT_EQ(0u, Audio::Inspect::streamingCount());
   EXPECT_TRUE(alxIsPlaying(next));
}

TEST_F(AudioLayerTest, ChannelVolumeIsHeardInTheNextBlockAndStopAllIsSilent)
{
   const U32 handle = play(1.0f, true);
   ASSERT_NE(0u, handle);
   passes(10);
   const size_t fullFrom = now();
   passes(10);
   const double full = capture.rms(fullFrom, now());
   // A sizeable level is required first, because the ratios below would mean nothing if the
   // capture were nearly silent.
   ASSERT_GT(full, 3000.0);

   alxSetChannelVolume(0, 0.5f);
   // The new channel volume is applied to the playing sources by this call, without waiting for
   // alxUpdate.
   alxUpdateTypeGain(0);
   const size_t halfFrom = now();
   pass();
   // The first block may still be moving from the old gain to the new, so it has to be merely
   // below 80 percent; the exact level is measured after two more passes.
   EXPECT_LT(capture.rms(halfFrom, now()), full * 0.8) << "the next block is already quieter";
   passes(2);
   const size_t settled = now();
   passes(10);
   // 1.0 x 0.5 through the curve is 0.123 of the full level, allowed to be off by one percent.
   EXPECT_NEAR(0.123, capture.rms(settled, now()) / full, 0.123 * 0.01);

   alxStopAll();
   passes(2);
   const size_t quiet = now();
   passes(10);
   EXPECT_TRUE(capture.silent(quiet, now()));
   EXPECT_EQ(0u, Audio::Inspect::loopingCount());
}

TEST_F(AudioLayerTest, TheLevelOfALoopingToneFollowsItsChannel)
{
   alxSetChannelVolume(7, 0.5f);
   const U32 half = play(1.0f, true);
   // The sound has full volume itself, so its channel 7 at 0.5 alone makes it quieter than the
   // reference tone played afterwards.
   Audio::Description desc = describe(1.0f, true, false, 7);
   alxStop(half);
   const U32 quiet = alxPlay(alxCreateSource(&desc, mTone.c_str()));
   passes(3);
   size_t from = now();
   passes(10);
   const double quietLevel = capture.rms(from, now());
   alxStop(quiet);
   play(1.0f, true);
   passes(3);
   from = now();
   passes(10);
   EXPECT_NEAR(0.123, quietLevel / capture.rms(from, now()), 0.123 * 0.01);
}

// An unplayed one-shot serves as a probe: it vanishes in the pass that runs alxUpdate. Six passes
// add up to 120 ms, which is not yet enough, and the seventh brings 140 ms.
TEST_F(AudioLayerTest, TheMainLoopUpdatesTheLayerEverySeventhPassAtTwentyMilliseconds)
{
   // Starting the interval at the current time makes the first update fall on pass 7 instead of
   // depending on what ran before.
   lastAudioUpdate = Platform::getRealMilliseconds();
   std::vector<U32> updated;
   for (U32 passNumber = 1; passNumber <= 21; passNumber++)
   {
      // A one-shot made and never played goes at the next update.
      const U32 handle = create(1.0f);
      // At most seven probes wait at once, since an update clears them all, so the pool does not
      // fill and refuse one.
      ASSERT_NE(0u, handle);
      clock.advanceMs(20);
      clientProcess(20);
      if (slotOf(handle) < 0)
         updated.push_back(passNumber);
   }
   EXPECT_EQ((std::vector<U32>{7, 14, 21}), updated);
}

TEST_F(AudioLayerTest, DistanceScalesTheScoreAndSilencesFarSounds)
{
   Audio::Description desc = describe(1.0f, true);
   desc.mIs3D = true;
   desc.mReferenceDistance = 1.0f;
   desc.mMaxDistance = 11.0f;
   // The score falls linearly from the reference distance 1 to the maximum 11: at 6 it is (11 - 6)
   // / 10 = 0.5 and at 8.5 it is 0.25. Nearer than the reference distance it stays at 1.
   struct Case
   {
      F32 x;
      F32 score;
   } cases[] = {{0.5f, 1.0f}, {6.0f, 0.5f}, {8.5f, 0.25f}};
   for (const Case& c : cases)
   {
      MatrixF at(true);
      at.setPosition(Point3F(c.x, 0.0f, 0.0f));
      const U32 handle = alxCreateSource(&desc, mTone.c_str(), &at);
      ASSERT_GE(slotOf(handle), 0);
      EXPECT_NEAR(c.score, Audio::Inspect::getSlotScore((U32)slotOf(handle)), 1e-5) << c.x;
      alxStop(handle);
   }

   // Out of reach at the next update: silent, and back when the listener
   // comes near.
   MatrixF near(true);
   near.setPosition(Point3F(5.0f, 0.0f, 0.0f));
   const U32 handle = alxPlay(alxCreateSource(&desc, mTone.c_str(), &near));
   ASSERT_NE(0u, handle);
   // The listener is moved through OpenAL itself, so the update has to take the position from
   // there. The distance becomes 15, beyond the maximum of 11: the gain drops to 0 but the looping
   // sound keeps its source.
   alListener3f(AL_POSITION, -10.0f, 0.0f, 0.0f);
   alxUpdate();
   EXPECT_FLOAT_EQ(0.0f, sourceGain(handle));
   alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
   alxUpdate();
   // The source's gain is full again although the score is (11 - 5) / 10 = 0.6: distance lowers
   // the score used for choosing slots, not the gain given to a source within reach.
   EXPECT_FLOAT_EQ(1.0f, sourceGain(handle));
   EXPECT_NEAR(0.6f, Audio::Inspect::getSlotScore((U32)slotOf(handle)), 1e-5);
}

// Sound buffers: the WAV reader over files of many layouts (well-formed,
// unusual and broken), the ".wav" to ".ogg" fallback of find, the lazily
// made OpenAL buffer and ".caf" files through the sound engine.

#include <gtest/gtest.h>

#include <unistd.h>
#include "audio/audioBuffer.h"
#include "audio/audioWav.h"
#include "audio/audioTestFiles.h"
#include "core/memStream.h"

using AudioTests::AudioResourceFixture;
using AudioTests::WavBuilder;
using AudioTests::toneSamples16;

namespace
{
// Checks how sound files become OpenAL buffers. Most tests write a file, ask AudioBuffer::find for
// it and get a resource even when the contents are broken; decoding waits for getALBuffer, which
// gives 0 on failure. The buffers made are then judged by their OpenAL properties or by playing
// them into the captured output. Two tests go below that and call the WAV reader and its sample
// conversion directly. A WavCase holds one file with the properties its buffer must have, all 0
// when it must not load.
struct WavCase
{
   const char* what;
   std::string bytes;
   bool loads;
   // What OpenAL reports for the finished buffer, so size counts bytes after conversion and not
   // those in the file.
   ALint frequency, bits, channels, size;
};

/// A hand-written CAF of little-endian 16-bit mono samples at that rate.
std::string pcmCaf(double rate, U32 frames)
{
   // The length is given because the literal holds zero bytes: without it the string would end
   // after "caff".
   std::string bytes("caff\0\x01\0\0", 8);
   auto be32 = [&](U32 v) {
      for (int shift = 24; shift >= 0; shift -= 8)
         bytes += (char)((v >> shift) & 0xFF);
   };
   auto be64 = [&](U64 v) {
      be32((U32)(v >> 32));
      be32((U32)v);
   };
   bytes += "desc";
   // The size of what follows in this chunk: 8 bytes of rate, 4 of format name and five fields of
   // 4 make 32.
   be64(32);
   U64 rateBits;
   // Copies the bits of the double unchanged, so that be64 can write them high byte first; a cast
   // would turn the rate into a whole number.
   memcpy(&rateBits, &rate, 8);
   be64(rateBits);
   bytes += "lpcm";
   be32(2);    // little-endian samples
   be32(2);    // bytes per packet
   be32(1);    // frames per packet
   be32(1);    // channels
   be32(16);   // bits
   bytes += "data";
   // The 4-byte edit count belongs to the chunk, so 400 frames give 804.
   be64(4 + frames * 2);
   be32(0);   // edit count
   return bytes + toneSamples16(frames, 1);
}

std::string repeated(size_t count, char c = '\x40')
{
   return std::string(count, c);
}

// Sizes follow from whole frames, cut to 16 bits and two channels: 900 bytes of 24-bit mono are
// 300 frames and upload as 600 bytes; 1200 bytes of six channels are 100 frames and upload as 400.
// A fmt after the data sets the layout anew: 2000 bytes taken as 24-bit mono are 666 frames, so
// 1332 bytes, with 2 left over. With no fmt before the data the file is refused.
std::vector<WavCase> wavCases()
{
   const std::string mono = toneSamples16(1000, 1, 22050);
   // A declared data size is held to what the file contains: 5000 and 0xFFFFFFFF both end at the
   // 2000 bytes present.
   return {
      {"16-bit mono 22050 Hz", WavBuilder().fmt(1, 1, 22050, 16).data(mono).bytes(), true, 22050, 16, 1, 2000},
      {"8-bit stereo 44100 Hz", WavBuilder().fmt(1, 2, 44100, 8).data(repeated(1000, '\x80')).bytes(), true, 44100, 8,
       2, 1000},
      {"odd chunk before data", WavBuilder().fmt(1, 1, 22050, 16).chunk("junk", "abc").data(mono).bytes(), true,
       22050, 16, 1, 2000},
      {"data before fmt", WavBuilder().data(mono).fmt(1, 1, 22050, 16).bytes(), false, 0, 0, 0, 0},
      {"float samples", WavBuilder().fmt(3, 1, 44100, 32, 18).data(repeated(400)).bytes(), false, 0, 0, 0, 0},
      {"24-bit mono: top 16 bits", WavBuilder().fmt(1, 1, 44100, 24).data(repeated(900)).bytes(), true, 44100, 16, 1,
       600},
      {"32-bit stereo: top 16 bits", WavBuilder().fmt(1, 2, 44100, 32).data(repeated(800)).bytes(), true, 44100, 16,
       2, 400},
      {"6 channels: the first two", WavBuilder().fmt(1, 6, 48000, 16).data(repeated(1200)).bytes(), true, 48000, 16,
       2, 400},
      {"smpl of 60 bytes", WavBuilder().fmt(1, 1, 22050, 16).chunk("smpl", repeated(60, 0)).data(mono).bytes(), true,
       22050, 16, 1, 2000},
      {"smpl of 36 bytes, no loops",
       WavBuilder().fmt(1, 1, 22050, 16).chunk("smpl", repeated(36, 0)).data(mono).bytes(), true, 22050, 16, 1, 2000},
      {"fmt of 18 bytes", WavBuilder().fmt(1, 1, 22050, 16, 18).data(mono).bytes(), true, 22050, 16, 1, 2000},
      {"fmt of 40 bytes", WavBuilder().fmt(1, 2, 22050, 16, 40).data(mono).bytes(), true, 22050, 16, 2, 2000},
      {"short non-PCM fmt, then PCM",
       WavBuilder().chunk("fmt ", repeated(12, 0)).fmt(1, 1, 22050, 16).data(mono).bytes(), true, 22050, 16, 1, 2000},
      {"data size past the end", WavBuilder().fmt(1, 1, 22050, 16).data(mono, 5000).bytes(), true, 22050, 16, 1,
       2000},
      {"data size 0xFFFFFFFF", WavBuilder().fmt(1, 1, 22050, 16).data(mono, 0xFFFFFFFFll).bytes(), true, 22050, 16,
       1, 2000},
      {"odd data size: whole frames", WavBuilder().fmt(1, 1, 22050, 16).data(mono + "x").bytes(), true, 22050, 16, 1,
       2000},
      {"RIFF size below 4", WavBuilder().fmt(1, 1, 22050, 16).data(mono).bytes(2), true, 22050, 16, 1, 2000},
      {"fmt after the data: its layout, whole frames",
       WavBuilder().fmt(1, 1, 22050, 16).data(mono).fmt(1, 1, 8000, 24).bytes(), true, 8000, 16, 1, 1332},
      {"truncated in the header", WavBuilder().fmt(1, 1, 22050, 16).bytes().substr(0, 22), false, 0, 0, 0, 0},
      {"cut inside fmt", WavBuilder().fmt(1, 1, 22050, 16).data(mono).bytes().substr(0, 30), false, 0, 0, 0, 0},
      {"no RIFF header", "RIF", false, 0, 0, 0, 0},
   };
}
}

TEST_F(AudioResourceFixture, TheWavReaderMakesBuffersOfEveryReadableLayout)
{
   // Gives every case a path of its own, since find returns the buffer it already has for a known
   // path.
   int index = 0;
   for (const WavCase& c : wavCases())
   {
      SCOPED_TRACE(c.what);
      const std::string name = "case" + std::to_string(index++) + ".wav";
      const std::string path = addFile(name, c.bytes);
      Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
      ASSERT_FALSE(buffer.isNull());
      const ALuint al = buffer->getALBuffer();
      // A broken file still has a resource; the failure shows as buffer name 0, which OpenAL never
      // gives to a real buffer.
      if (!c.loads)
      {
         EXPECT_EQ(0u, al);
         continue;
      }
      ASSERT_NE(0u, al);
      EXPECT_EQ(c.frequency, bufferValue(al, AL_FREQUENCY));
      EXPECT_EQ(c.bits, bufferValue(al, AL_BITS));
      EXPECT_EQ(c.channels, bufferValue(al, AL_CHANNELS));
      EXPECT_EQ(c.size, bufferValue(al, AL_SIZE));
   }
}

TEST(AudioWavTest, ReadSamplesKeepsOnlyTheBytesTheFileHolds)
{
   // A declared size far past the end reads what is there, in whole frames.
   std::string samples = toneSamples16(50, 2);
   // 198 bytes hold 49 stereo frames of 4 bytes and half of another, so 196 are kept.
   std::string file = WavBuilder().fmt(1, 2, 8000, 16).data(samples.substr(0, 198), 0xFFFFFFFFll).bytes();
   MemStream stream((U32)file.size(), &file[0], true, false);
   AudioWav::WavSamples out;
   ASSERT_TRUE(AudioWav::readSamples(stream, out));
   EXPECT_EQ(196u, out.data.size());
   EXPECT_EQ(0, memcmp(samples.data(), out.data.address(), 196));
   EXPECT_EQ(AudioWav::FormatStereo16, out.layout.alFormat());
   EXPECT_EQ(8000u, out.layout.rate);
}

TEST(AudioWavTest, ConversionKeepsTheTopSixteenBitsOfTheFirstTwoChannels)
{
   struct Case
   {
      AudioWav::PcmLayout layout;
      std::vector<U8> in, out;
   };
   const Case cases[] = {
      // 24-bit mono: the two high bytes of each sample.
      {{1, 24, 44100}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, {0x22, 0x33, 0x55, 0x66}},
      // 32-bit stereo.
      {{2, 32, 44100}, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 4, 7, 8}},
      // 16-bit with three channels: the third goes.
      {{3, 16, 44100}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 7, 8, 9, 10}},
      // 8-bit with four channels.
      {{4, 8, 44100}, {1, 2, 3, 4}, {1, 2}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.layout.bits);
      const U32 frames = (U32)c.in.size() / c.layout.fileFrameBytes();
      // Filled with 0xEE, a value that none of the expected outputs holds, so a byte the
      // conversion leaves unwritten shows up in the comparison.
      std::vector<U8> out(frames * c.layout.uploadFrameBytes(), 0xEE);
      AudioWav::convertFrames(c.layout, c.in.data(), frames, out.data());
      EXPECT_EQ(c.out, out);
   }
}

TEST_F(AudioResourceFixture, AConvertedFilePlaysItsToneAtItsLength)
{
   // 24-bit samples of the tone: uploaded as 16-bit, they keep the pitch.
   std::string samples;
   // 22050 frames at 44100 Hz last half a second, which is why the tone is checked up to 450 ms
   // and silence from 560 ms.
   const std::string tone = toneSamples16(22050, 1);
   for (size_t i = 0; i < tone.size(); i += 2)
   {
      samples += '\x7F';   // the low byte the conversion drops
      samples += tone.substr(i, 2);
   }
   const std::string path = addFile("wide.wav", WavBuilder().fmt(1, 1, 44100, 24).data(samples).bytes());
   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   ASSERT_FALSE(buffer.isNull());
   const ALuint al = buffer->getALBuffer();
   ASSERT_NE(0u, al);
   ALuint source = 0;
   alGenSources(1, &source);
   alSourcei(source, AL_BUFFER, (ALint)al);
   alSourcePlay(source);
   const size_t from = now();
   passes(35);
   EXPECT_TRUE(toneAt(from + ms(50), from + ms(450)));
   EXPECT_TRUE(capture.silent(from + ms(560), now()));
   alDeleteSources(1, &source);
}

TEST_F(AudioResourceFixture, FindFallsBackToOggAndKnowsOnlyFilesTheManagerKnows)
{
   // The contents are no Ogg stream: the file is found all the same, and the failure comes out as
   // buffer 0 below.
   addFile("music.ogg", "OggS not really");
   Resource<AudioBuffer> ogg = AudioBuffer::find((mRoot + "/music.wav").c_str());
   ASSERT_FALSE(ogg.isNull());
   const char* name = ogg->getFilename();
   EXPECT_STREQ(".ogg", name + strlen(name) - 4);
   EXPECT_EQ(0u, ogg->getALBuffer());

   EXPECT_TRUE(AudioBuffer::find((mRoot + "/nothing.wav").c_str()).isNull());

   // The registered loaders make nothing: buffers come from find alone.
   AudioBuffer::registerLoaders();
   EXPECT_EQ(&AudioBuffer::construct, ResourceManager->getCreateFunction("a.wav"));
   EXPECT_EQ(&AudioBuffer::construct, ResourceManager->getCreateFunction("a.ogg"));
   const std::string loose = addFile("loose.wav", WavBuilder().fmt(1, 1, 22050, 16).data(toneSamples16(10, 1)).bytes());
   // The file itself is good, so the null comes from the registered loader and not from the
   // contents.
   EXPECT_EQ(nullptr, ResourceManager->loadInstance(loose.c_str()));
   EXPECT_TRUE(AudioBuffer::find("").isNull());
   EXPECT_TRUE(AudioBuffer::find(nullptr).isNull());

   // A second find gives the same buffer, in any letter case.
   const std::string tone = addFile("tone.wav", WavBuilder().fmt(1, 1, 22050, 16).data(toneSamples16(10, 1)).bytes());
   Resource<AudioBuffer> first = AudioBuffer::find(tone.c_str());
   Resource<AudioBuffer> second = AudioBuffer::find((mRoot + "/TONE.WAV").c_str());
   ASSERT_FALSE(first.isNull());
   EXPECT_EQ(first.getObject(), second.getObject());
}

// The buffer is made at the first getALBuffer that has a context and kept from then on. A call
// without a context gives 0 and is not remembered as a failure.
TEST_F(AudioResourceFixture, TheBufferIsMadeOnceAndNotWithoutAContext)
{
   const std::string path =
      addFile("once.wav", WavBuilder().fmt(1, 1, 22050, 16).data(toneSamples16(100, 1)).bytes());
   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   ASSERT_FALSE(buffer.isNull());

   ALCcontext* context = alcGetCurrentContext();
   ASSERT_NE(nullptr, context);
   alcMakeContextCurrent(nullptr);
   EXPECT_EQ(0u, buffer->getALBuffer());
   alcMakeContextCurrent(context);

   const ALuint first = buffer->getALBuffer();
   ASSERT_NE(0u, first);
   // The file is not read again: gone from disk, the buffer stays.
   ASSERT_EQ(0, ::unlink(path.c_str()));
   EXPECT_EQ(first, buffer->getALBuffer());

   // A buffer OpenAL no longer knows is made again (and fails now).
   alDeleteBuffers(1, &first);
   // Making it again has to read the file, which was unlinked above.
   EXPECT_EQ(0u, buffer->getALBuffer());
}

TEST_F(AudioResourceFixture, CafFilesGoThroughTheSoundEngineAndLeaveNoSpareBuffer)
{
   const std::string path = AudioTests::writeTone(dir / "beep.caf", 44100, 1, 0.5, 440.0,
                                                  SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE);
   // The file was written straight to disk, and find knows just the files the resource manager was
   // told of.
   fileAdded("beep.caf", 1);
   Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
   ASSERT_FALSE(buffer.isNull());
   const ALuint al = buffer->getALBuffer();
   ASSERT_NE(0u, al);
   EXPECT_EQ(1, bufferValue(al, AL_CHANNELS));

   ALuint source = 0;
   alGenSources(1, &source);
   alSourcei(source, AL_BUFFER, (ALint)al);
   alSourcePlay(source);
   const size_t from = now();
   passes(20);
   EXPECT_TRUE(toneAt(from + ms(50), from + ms(400)));
   // OpenAL refuses to delete a buffer that a source still holds, so the source must go before the
   // purge.
   alSourceStop(source);
   alDeleteSources(1, &source);

   // With the resource gone, no buffer of the load is left behind.
   buffer.purge();
   EXPECT_FALSE(alIsBuffer(al));
   // Checking al alone would miss a second buffer made during the load, so the low names are all
   // tried.
   for (ALuint name = 1; name < 64; name++)
      EXPECT_FALSE(alIsBuffer(name)) << name;
}

// The rate has to fit OpenAL's signed 32-bit size type: 4.2e9 would fit an unsigned one but is
// above 2147483647. Zero and negative rates are refused too, and 22050 shows that the hand-written
// file is otherwise readable.
TEST_F(AudioResourceFixture, ACafRateOpenALCannotTakeIsRefused)
{
   const double rates[] = {22050.0, 4.2e9, 0.0, -8000.0};
   for (double rate : rates)
   {
      SCOPED_TRACE(rate);
      const std::string name = "rate" + std::to_string((long long)rate) + ".caf";
      const std::string path = addFile(name, pcmCaf(rate, 400));
      Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
      ASSERT_FALSE(buffer.isNull());
      const ALuint al = buffer->getALBuffer();
      if (rate == 22050.0)
      {
         ASSERT_NE(0u, al);
         EXPECT_EQ(22050, bufferValue(al, AL_FREQUENCY));
         EXPECT_EQ(800, bufferValue(al, AL_SIZE));
      }
      else
         EXPECT_EQ(0u, al);
   }
}

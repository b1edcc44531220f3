// The sound engine's OpenAL device and its sound effect loading: statuses,
// the format gate over generated CAF files, the buffers it hands out and
// what it leaves behind.

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <cstring>
#include "platformLinux/linuxAudioStatus.h"
#include "platformLinux/soundEngineTestSupport.h"

using AudioTests::EngineLines;
using AudioTests::SoundEngineFixture;
using SoundEngine::SoundEngineEffect;

namespace
{
/// A hand-written CAF of IMA4 packets (34 bytes for 64 frames, mono).
std::string ima4Caf()
{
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
   be64(32);
   F64 rate = 44100.0;
   U64 rateBits;
   std::memcpy(&rateBits, &rate, 8);
   be64(rateBits);
   bytes += "ima4";
   be32(0);    // flags
   be32(34);   // bytes per packet
   be32(64);   // frames per packet
   be32(1);    // channels
   be32(0);    // bits per channel: compressed
   const U32 packets = 20;
   bytes += "data";
   be64(4 + packets * 34);
   be32(0);   // edit count
   bytes += std::string(packets * 34, '\x11');
   return bytes;
}

ALint bufferValue(ALuint buffer, ALenum what)
{
   ALint value = -1;
   alGetBufferi(buffer, what, &value);
   return value;
}

class SoundEffectTest : public SoundEngineFixture
{
protected:
   void SetUp() override
   {
      SoundEngineFixture::SetUp();
      ASSERT_EQ(0, SoundEngine_Initialize(44100));
   }

   std::string caf(const std::string& name, int rate, int channels, int subformat, int endian, double seconds = 0.25)
   {
      return AudioTests::writeTone(dir / name, rate, channels, seconds, 440.0, SF_FORMAT_CAF | subformat | endian);
   }
};
}

//------------------------------------------------------------------ the device

TEST_F(SoundEngineFixture, InitializeOpensOneDeviceAndMakesItsContextCurrent)
{
   const U32 before = plat::AudioOutput::getOpenDeviceCount();
   EngineLines lines;
   ASSERT_EQ(0, SoundEngine_Initialize(44100));
   ASSERT_NE(nullptr, SoundEngine::sOpenALObject);
   EXPECT_EQ(SoundEngine::sOpenALObject->getContext(), alcGetCurrentContext());
   EXPECT_TRUE(alIsSource(SoundEngine::OpenALObject::getStaticSource()));
   EXPECT_EQ(before + 1, plat::AudioOutput::getOpenDeviceCount());
   EXPECT_NE(nullptr, SoundEngine::sBackgroundTrackMgr) << "an empty music manager comes with it";

   // Again: the old device goes, one engine device stays.
   ASSERT_EQ(0, SoundEngine_Initialize(44100));
   EXPECT_EQ(before + 1, plat::AudioOutput::getOpenDeviceCount());
   EXPECT_EQ(SoundEngine::sOpenALObject->getContext(), alcGetCurrentContext());

   // No device at all: 5, and no OpenAL error to print.
   plat::AudioOutput::failNextOpens(1);
   EXPECT_EQ(SoundEngine::ErrNoOutputDevice, SoundEngine_Initialize(44100));
   EXPECT_EQ(before, plat::AudioOutput::getOpenDeviceCount());
   EXPECT_EQ(nullptr, alcGetCurrentContext());
   EXPECT_TRUE(lines.lines().empty()) << lines.joined();

   // A device again once one can be had.
   EXPECT_EQ(0, SoundEngine_Initialize(44100));
   EXPECT_EQ(before + 1, plat::AudioOutput::getOpenDeviceCount());
}

TEST_F(SoundEngineFixture, InitializeUnderTheNullDevice)
{
   char error[256];
   ASSERT_TRUE(plat::AudioOutput::configure(plat::AudioOutput::Null, nullptr, true, error, sizeof(error))) << error;
   EXPECT_EQ(0, SoundEngine_Initialize(44100));
   EXPECT_NE(nullptr, alcGetCurrentContext());
   EXPECT_TRUE(alIsSource(SoundEngine::OpenALObject::getStaticSource()));
}

TEST_F(SoundEngineFixture, ThePlatformShuttingDownTakesTheDeviceWithIt)
{
   ASSERT_EQ(0, SoundEngine_Initialize(44100));
   plat::AudioPump::shutdown();
   EXPECT_EQ(nullptr, SoundEngine::sOpenALObject->getDevice());
   EXPECT_EQ(nullptr, SoundEngine::sOpenALObject->getContext());
   EXPECT_EQ(0u, plat::AudioOutput::getOpenDeviceCount());
   // A new start-up works from scratch.
   plat::AudioPump::start();
   EXPECT_EQ(0, SoundEngine_Initialize(44100));
}

//------------------------------------------------------------------ effects

TEST_F(SoundEffectTest, FormatGate)
{
   struct Case
   {
      const char* name;
      int rate, channels, subformat, endian;
      S32 status;
      const char* line;   ///< printed besides "Error loading file info"
   } cases[] = {
      {"le16mono.caf", 22050, 1, SF_FORMAT_PCM_16, SF_ENDIAN_LITTLE, 0, nullptr},
      {"le16stereo.caf", 44100, 2, SF_FORMAT_PCM_16, SF_ENDIAN_LITTLE, 0, nullptr},
      {"be16.caf", 44100, 1, SF_FORMAT_PCM_16, SF_ENDIAN_BIG, SoundEngine::ErrUnsupportedFormat, nullptr},
      {"s8le.caf", 11025, 1, SF_FORMAT_PCM_S8, SF_ENDIAN_LITTLE, 0, nullptr},
      {"s8be.caf", 11025, 2, SF_FORMAT_PCM_S8, SF_ENDIAN_BIG, 0, nullptr},
      {"le24.caf", 44100, 1, SF_FORMAT_PCM_24, SF_ENDIAN_LITTLE, AL_INVALID_ENUM,
       "Error attaching data to buffer\n: a002\n"},
      {"le16three.caf", 44100, 3, SF_FORMAT_PCM_16, SF_ENDIAN_LITTLE, AL_INVALID_ENUM,
       "Error attaching data to buffer\n: a002\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string path = caf(c.name, c.rate, c.channels, c.subformat, c.endian);
      EngineLines lines;
      U32 size = 0, buffer = 0;
      S32 status = SoundEngineEffect::LoadFileData(path.c_str(), size, buffer);
      EXPECT_EQ(c.status, status) << lines.joined();
      if (c.line)
      {
         EXPECT_TRUE(lines.contains(c.line)) << lines.joined();
      }
      if (status)
      {
         EXPECT_EQ(0u, buffer);
         U32 loaded = 7;
         EXPECT_FALSE(LoadSoundFile(path.c_str(), &loaded));
         EXPECT_EQ(7u, loaded) << "a failed load gives no buffer";
         continue;
      }
      EXPECT_TRUE(lines.lines().empty()) << lines.joined();
      const int bits = c.subformat == SF_FORMAT_PCM_S8 ? 8 : 16;
      const int frames = (int)std::lround(0.25 * c.rate);
      EXPECT_EQ(c.rate, bufferValue(buffer, AL_FREQUENCY));
      EXPECT_EQ(bits, bufferValue(buffer, AL_BITS));
      EXPECT_EQ(c.channels, bufferValue(buffer, AL_CHANNELS));
      EXPECT_EQ(frames * c.channels * bits / 8, bufferValue(buffer, AL_SIZE));
      EXPECT_EQ((ALint)size, bufferValue(buffer, AL_SIZE));
      alDeleteBuffers(1, &buffer);
      EXPECT_EQ(AL_NO_ERROR, alGetError());
   }
}

TEST_F(SoundEffectTest, CompressedDataFailsAtTheUpload)
{
   std::string path = dir.writeFile("ima4.caf", ima4Caf());
   EngineLines lines;
   U32 size = 0, buffer = 0;
   EXPECT_EQ(AL_INVALID_ENUM, SoundEngineEffect::LoadFileData(path.c_str(), size, buffer));
   EXPECT_EQ(std::vector<std::string>({"Error attaching data to buffer\n: a002\n"}), lines.lines());

   lines.clear();
   EXPECT_FALSE(LoadSoundFile(path.c_str(), &buffer));
   EXPECT_EQ(std::vector<std::string>({"Error attaching data to buffer\n: a002\n",
                                       "Error loading looping file info: 40962\n"}),
             lines.lines());
}

TEST_F(SoundEffectTest, MissingAndUnnamedFiles)
{
   EngineLines lines;
   U32 buffer = 0;
   EXPECT_FALSE(LoadSoundFile((dir / "none.caf").c_str(), &buffer));
   EXPECT_EQ(std::vector<std::string>({"Error opening file: -1000\n", "Error loading file info: -1000\n",
                                       "Error loading looping file info: -1000\n"}),
             lines.lines());
   U32 size = 0;
   EXPECT_EQ(SoundEngine::ErrNoFileURL, SoundEngineEffect::LoadFileData("", size, buffer));
   // Not a sound file at all.
   std::string text = dir.writeFile("text.caf", "this is no sound");
   EXPECT_EQ(plat::AudioErrOpenFailed, SoundEngineEffect::LoadFileData(text.c_str(), size, buffer));
}

TEST_F(SoundEffectTest, SignedEightBitSamplesPlayAsTheyWereWritten)
{
   // Signed samples taken for unsigned ones would jump by half the range
   // at every sign change.
   std::string path = caf("s8.caf", 44100, 1, SF_FORMAT_PCM_S8, SF_ENDIAN_BIG, 0.5);
   U32 buffer = 0;
   ASSERT_TRUE(LoadSoundFile(path.c_str(), &buffer));
   ALuint source = 0;
   alGenSources(1, &source);
   alSourcei(source, AL_BUFFER, (ALint)buffer);
   alSourcePlay(source);
   size_t from = now();
   passes(20);
   size_t to = now();
   EXPECT_TRUE(toneAt(from + ms(50), to));
   int largestStep = 0;
   for (size_t i = from + 1; i < to; i++)
      largestStep = std::max(largestStep, std::abs(capture.samples[i * 2] - capture.samples[(i - 1) * 2]));
   EXPECT_LT(largestStep, 3000);
   alDeleteSources(1, &source);
   alDeleteBuffers(1, &buffer);
}

TEST_F(SoundEffectTest, ManyLoadsLeaveNoSourcesAndTheirBuffersCanBeDeleted)
{
   // More loads than OpenAL has sources.
   std::string path = caf("many.caf", 22050, 1, SF_FORMAT_PCM_16, SF_ENDIAN_LITTLE, 0.05);
   std::vector<ALuint> buffers, sources;
   for (int i = 0; i < 300; i++)
   {
      U32 buffer = 0;
      ASSERT_TRUE(LoadSoundFile(path.c_str(), &buffer)) << "load " << i;
      buffers.push_back(buffer);
      sources.push_back(SoundEngineEffect::getLastSourceID());
   }
   EXPECT_EQ(0u, SoundEngineEffect::getLiveCount());
   for (ALuint source : sources)
   {
      ASSERT_NE(0u, source);
      EXPECT_FALSE(alIsSource(source)) << source;
   }
   // Every source but the engine's own can still be had.
   std::vector<ALuint> fresh(200);
   alGetError();
   alGenSources((ALsizei)fresh.size(), fresh.data());
   EXPECT_EQ(AL_NO_ERROR, alGetError());
   alDeleteSources((ALsizei)fresh.size(), fresh.data());
   for (ALuint buffer : buffers)
   {
      alDeleteBuffers(1, &buffer);
      ASSERT_EQ(AL_NO_ERROR, alGetError()) << "buffer " << buffer << " is still attached";
      EXPECT_FALSE(alIsBuffer(buffer));
   }
}

TEST_F(SoundEngineFixture, LoadsNeedTheEngine)
{
   // Before any initialisation there is no current context to load into.
   SoundEngine_Initialize(44100);
   plat::AudioOutput::failNextOpens(1);
   ASSERT_EQ(SoundEngine::ErrNoOutputDevice, SoundEngine_Initialize(44100));
   std::string path = AudioTests::writeTone(dir / "tone.caf", 22050, 1, 0.1, 440.0,
                                            SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE);
   EngineLines lines;
   U32 buffer = 0;
   EXPECT_FALSE(LoadSoundFile(path.c_str(), &buffer));
   EXPECT_EQ(0u, SoundEngineEffect::getLiveCount());
   ASSERT_FALSE(lines.lines().empty());
   EXPECT_EQ(0u, lines.lines()[0].rfind("Error generating buffer\n: ", 0)) << lines.joined();
}

// Sound files: the CAF, WAV and AIFF header readers with the flags the
// device's file service reports, and decoding through libsndfile.

#include <gtest/gtest.h>

#include <string>
#include "platformLinux/audioTestSupport.h"
#include "platformLinux/linuxAudioFile.h"

using plat::AudioFile;
using plat::AudioFormat;
using plat::AudioHeader;

namespace
{
// Each test gets its own temporary directory, so sound files with the same name in different tests
// do not collide.
class AudioFileTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;
};

// Short names for the flag sets in the table below, where they are combined with "|".
const U32 Float = AudioFormat::FlagFloat, Big = AudioFormat::FlagBigEndian, Signed = AudioFormat::FlagSignedInteger,
          Packed = AudioFormat::FlagPacked;
}

// Checks two routes to the same facts: readAudioHeader on the raw bytes, and AudioFile on the
// path. FLAC and Ogg are refused by the header reader but still open, described as the 16-bit PCM
// they decode to.
TEST_F(AudioFileTest, DescribesEachContainerAsTheDevicesFileServiceDoes)
{
   struct Case
   {
      const char* name;
      int format;
      int rate;
      int channels;
      AudioHeader::Container container;   ///< Unknown: described by what it decodes to
      U32 flags;
      U32 bits;
      // Channels times bits divided by 8: stereo 32-bit float gives 8, mono 24-bit gives 3.
      U32 bytesPerFrame;
   } cases[] = {
      {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, AudioHeader::WAV, Signed | Packed, 16, 4},
      {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 22050, 1, AudioHeader::WAV, Packed, 8, 1},
      {"f32.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, AudioHeader::WAV, Float | Packed, 32, 8},
      {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 1, AudioHeader::WAV, Signed | Packed, 24, 3},
      {"be.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 44100, 2, AudioHeader::CAF, Big | Signed | Packed,
       16, 4},
      {"le.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 22050, 1, AudioHeader::CAF, Signed | Packed, 16,
       2},
      {"f.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT | SF_ENDIAN_LITTLE, 44100, 2, AudioHeader::CAF, Float | Packed, 32, 8},
      {"s16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2, AudioHeader::AIFF, Big | Signed | Packed, 16, 4},
      {"s16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, AudioHeader::Unknown, Signed | Packed, 16, 4},
      {"v.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1, AudioHeader::Unknown, Signed | Packed, 16, 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string path = AudioTests::writeTone(dir / c.name, c.rate, c.channels, 0.5, 440.0, c.format);
      std::string bytes = FileTests::TestTempDir::readFile(path);
      AudioHeader header;
      EXPECT_EQ(c.container != AudioHeader::Unknown, plat::readAudioHeader(bytes.data(), bytes.size(), header));
      EXPECT_EQ(c.container, header.container);

      AudioFile file;
      ASSERT_TRUE(file.open(path.c_str()));
      const AudioFormat& f = file.getFormat();
      EXPECT_EQ(AudioFormat::LinearPCM, f.formatId);
      EXPECT_EQ((F64)c.rate, f.sampleRate);
      EXPECT_EQ((U32)c.channels, f.channels);
      EXPECT_EQ(c.flags, f.flags);
      EXPECT_EQ(c.bits, f.bitsPerChannel);
      EXPECT_EQ(c.bytesPerFrame, f.bytesPerFrame);
      // In linear PCM a packet is a single frame, so both sizes must agree.
      EXPECT_EQ(c.bytesPerFrame, f.bytesPerPacket);
      EXPECT_EQ(1u, f.framesPerPacket);
      // Half a second of tone: 22050 frames at a rate of 44100.
      EXPECT_EQ((U64)(c.rate / 2), file.getFrameCount());
      EXPECT_DOUBLE_EQ(0.5, file.getDuration());

      Vector<U8> data;
      // Raw data is available only where the header reader knows the container; the bytes of a
      // FLAC or Ogg file are not the PCM that the format describes.
      EXPECT_EQ(c.container != AudioHeader::Unknown, file.readDataBytes(data));
      if (c.container != AudioHeader::Unknown)
      {
         EXPECT_EQ(file.getFrameCount() * c.bytesPerFrame, data.size());
         // The bytes come as stored, with no swapping, so big-endian samples stay big-endian and
         // the flag has to say so.
         EXPECT_EQ(0, memcmp(bytes.data() + header.dataOffset, data.address(), data.size()));
      }
   }
}

TEST_F(AudioFileTest, DecodesSeeksAndReportsReadFailures)
{
   std::string path = AudioTests::writeTone(dir / "tone.caf", 44100, 2, 0.5, 440.0,
                                            SF_FORMAT_CAF | SF_FORMAT_PCM_16);
   AudioFile file;
   ASSERT_TRUE(file.open(path.c_str()));
   EXPECT_TRUE(file.isDecodable());
   // Sized in samples, while readFrames counts frames; with two channels, 30000 frames need 60000
   // samples.
   std::vector<S16> frames(2 * 30000);
   // Asking for more than the file holds gives a short count, 0.5 s at 44100, and the next read at
   // the end gives 0.
   EXPECT_EQ(22050, file.readFrames(frames.data(), 30000));
   EXPECT_EQ(0, file.readFrames(frames.data(), 100));
   // The tone at frame 1000, read again after a seek.
   ASSERT_TRUE(file.seek(1000));
   S16 again[2];
   EXPECT_EQ(1, file.readFrames(again, 1));
   // Samples are interleaved, so the first channel of frame 1000 is at index 2000.
   EXPECT_EQ(frames[2000], again[0]);
   // The expected value comes from the sine formula with amplitude 0.5; 2 steps of slack allow for
   // rounding when the tone was written.
   EXPECT_NEAR(0.5 * 32767 * std::sin(2 * M_PI * 440 * 1000 / 44100.0), again[0], 2);
   // One past the frame count of 22050.
   EXPECT_FALSE(file.seek(22051));

   AudioFile::failNextReads(1);
   // A failure is -1, distinct from the 0 that means the end. It uses up the single failure
   // requested, so the next read works again.
   EXPECT_EQ(-1, file.readFrames(again, 1));
   EXPECT_EQ(1, file.readFrames(again, 1));
}

TEST_F(AudioFileTest, RefusesWhatItCannotRead)
{
   // The same object goes through every refusal, and none of them may leave it open.
   AudioFile file;
   EXPECT_FALSE(file.open((dir / "missing.caf").c_str()));
   EXPECT_FALSE(file.open(dir.writeFile("text.wav", "not a sound file at all").c_str()));
   EXPECT_FALSE(file.open(dir.writeFile("empty.caf", "").c_str()));
   EXPECT_FALSE(file.open(nullptr));
   EXPECT_FALSE(file.isOpen());
}

TEST_F(AudioFileTest, EveryTruncationOfAHeaderIsRefusedOrInBounds)
{
   // Each prefix of a real file: the readers either refuse it or find data
   // that lies inside what they were given.
   for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_CAF | SF_FORMAT_PCM_16,
                      SF_FORMAT_AIFF | SF_FORMAT_PCM_16})
   {
      // 0.01 s at 8000 is just 80 frames, which keeps a loop over every prefix length short.
      std::string bytes =
         FileTests::TestTempDir::readFile(AudioTests::writeTone(dir / "t", 8000, 1, 0.01, 440.0, format));
      AudioHeader full;
      ASSERT_TRUE(plat::readAudioHeader(bytes.data(), bytes.size(), full)) << format;
      for (size_t length = 0; length < bytes.size(); length++)
      {
         // Copied, so ASan sees a read past the prefix.
         std::vector<U8> prefix(bytes.begin(), bytes.begin() + (long)length);
         AudioHeader header;
         if (plat::readAudioHeader(prefix.data(), prefix.size(), header))
         {
            // A prefix that ends before the sample data starts must not be accepted.
            EXPECT_GE(length, full.dataOffset) << format << " at " << length;
            // A shortened file may still be accepted, but only with a data size that fits the
            // bytes present, not the size its header declares.
            EXPECT_LE(header.dataOffset + header.dataSize, length) << format << " at " << length;
         }
      }
   }
}

TEST_F(AudioFileTest, DeclaredSizesBeyondTheFileAreRefused)
{
   std::string wav = FileTests::TestTempDir::readFile(
      AudioTests::writeTone(dir / "w.wav", 8000, 1, 0.01, 440.0, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
   std::string caf = FileTests::TestTempDir::readFile(
      AudioTests::writeTone(dir / "c.caf", 8000, 1, 0.01, 440.0, SF_FORMAT_CAF | SF_FORMAT_PCM_16));
   AudioHeader header;

   // The "fmt " chunk claims more bytes than the file holds.
   std::string badWav = wav;
   size_t fmt = badWav.find("fmt ");
   ASSERT_NE(std::string::npos, fmt);
   // The chunk size follows the four-letter name in little-endian order, so this is its top byte.
   // The size becomes at least 0x7F000000, over 2 billion, and is still positive when read as a
   // signed 32-bit number.
   badWav[fmt + 7] = '\x7F';
   EXPECT_FALSE(plat::readAudioHeader(badWav.data(), badWav.size(), header));

   // A 'desc' chunk of negative size, and one too short for its fields.
   std::string badCaf = caf;
   size_t desc = badCaf.find("desc");
   ASSERT_NE(std::string::npos, desc);
   // CAF chunk sizes are signed 64-bit big-endian numbers, so 0xFF in the first byte makes this
   // one negative.
   badCaf[desc + 4] = '\xFF';
   EXPECT_FALSE(plat::readAudioHeader(badCaf.data(), badCaf.size(), header));
   badCaf = caf;
   // The last byte of the size: the chunk now claims 8 bytes, only enough for the sample rate. The
   // copy is restored first so that this is its only defect.
   badCaf[desc + 11] = 8;
   EXPECT_FALSE(plat::readAudioHeader(badCaf.data(), badCaf.size(), header));
   // Refused input must not leave a container set in the caller's header.
   EXPECT_EQ(AudioHeader::Unknown, header.container);
}

TEST_F(AudioFileTest, CompressedMusicDecodes)
{
   // MP3 and Ogg carry encoder padding, so only about the length is known.
   for (int format : {SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                      SF_FORMAT_FLAC | SF_FORMAT_PCM_16})
   {
      SCOPED_TRACE(format);
      // The name has no extension, so the format has to be recognised from the content.
      std::string path = AudioTests::writeTone(dir / "music", 44100, 2, 1.0, 440.0, format);
      AudioFile file;
      ASSERT_TRUE(file.open(path.c_str()));
      ASSERT_TRUE(file.isDecodable());
      EXPECT_NEAR(1.0, file.getDuration(), 0.1);
      std::vector<S16> frames(2 * 4410);
      EXPECT_EQ(4410, file.readFrames(frames.data(), 4410));
      // The format describes the decoded samples, 16-bit PCM, and not the compression used in the
      // file.
      EXPECT_EQ(AudioFormat::LinearPCM, file.getFormat().formatId);
      EXPECT_EQ(16u, file.getFormat().bitsPerChannel);
   }
}

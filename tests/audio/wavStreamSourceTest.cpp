// Streamed WAV sounds on a loopback device: the first pieces queued when the
// stream opens, refills as OpenAL finishes them, looping by rewinding (full
// pieces across the data's end), the end of a stream that does not loop,
// and the chunks walked to the data.

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include "audio/audioTestFiles.h"
#include "audio/wavStreamSource.h"
#include "platformLinux/consoleCapture.h"

using AudioTests::WavBuilder;
using AudioTests::toneSamples16;

namespace
{
class WavStreamTest : public AudioTests::AudioResourceFixture
{
protected:
   ALuint source = 0;

   void SetUp() override
   {
      AudioResourceFixture::SetUp();
      alGenSources(1, &source);
      ASSERT_NE(0u, source);
   }
   void TearDown() override
   {
      if (source)
      {
         alSourceStop(source);
         alSourcei(source, AL_BUFFER, 0);
         alDeleteSources(1, &source);
      }
      AudioResourceFixture::TearDown();
   }

   /// A stream of a file of the scratch directory.
   std::unique_ptr<WavStreamSource> open(const char* name, bool looping = false)
   {
      std::unique_ptr<WavStreamSource> stream(new WavStreamSource((mRoot + "/" + name).c_str()));
      stream->mSource = source;
      stream->mDescription.mIsLooping = looping;
      return stream;
   }
   /// A canonical stereo 16-bit 44100 Hz file of the tone.
   void toneFile(const char* name, U32 frames)
   {
      addFile(name, WavBuilder().fmt(1, 2, 44100, 16).data(toneSamples16(frames, 2)).bytes());
   }
   ALint sourceValue(ALenum what) const
   {
      ALint value = -1;
      alGetSourcei(source, what, &value);
      return value;
   }
};
}

TEST_F(WavStreamTest, OpeningFillsPiecesUpToTheEndOfTheData)
{
   toneFile("short.wav", 10000);   // 40000 data bytes
   auto stream = open("short.wav");
   ASSERT_TRUE(stream->initStream());
   EXPECT_TRUE(stream->isReady());
   EXPECT_TRUE(stream->isStarted());
   EXPECT_TRUE(stream->isEndOfData());
   EXPECT_EQ(2u, stream->getQueuedPieces());
   EXPECT_EQ(2, sourceValue(AL_BUFFERS_QUEUED));
   EXPECT_EQ(32768, bufferValue(stream->getBuffer(0), AL_SIZE));
   EXPECT_EQ(7232, bufferValue(stream->getBuffer(1), AL_SIZE));
   EXPECT_EQ(40000u, stream->getDataSize());
   EXPECT_EQ(44u, stream->getDataStart());
   EXPECT_EQ(AudioWav::FormatStereo16, stream->getFormat());
   EXPECT_EQ(44100u, stream->getFrequency());
   EXPECT_EQ(AL_FALSE, sourceValue(AL_LOOPING));

   // A long file fills all sixteen.
   toneFile("long.wav", 200000);
   auto longer = open("long.wav");
   ASSERT_TRUE(longer->initStream());
   EXPECT_FALSE(longer->isEndOfData());
   EXPECT_EQ(16u, longer->getQueuedPieces());
   EXPECT_EQ(800000u - 16u * 32768u, longer->getBytesRemaining());
}

TEST_F(WavStreamTest, ALoopingStreamRewindsAndKeepsPlaying)
{
   toneFile("loop.wav", 11025);   // a quarter second, whole periods of the tone
   auto stream = open("loop.wav", true);
   ASSERT_TRUE(stream->initStream());
   alSourcePlay(source);
   const size_t from = now();
   for (int i = 0; i < 60; i++)
   {
      pass();
      EXPECT_TRUE(stream->updateBuffers());
   }
   EXPECT_FALSE(stream->isFinished());
   EXPECT_EQ(AL_PLAYING, sourceValue(AL_SOURCE_STATE));
   // Four times the file's length and more.
   EXPECT_TRUE(toneAt(from + ms(50), from + ms(1150)));
}

TEST_F(WavStreamTest, AShortLoopingStreamQueuesOnlyFullPieces)
{
   // Half a second of 16-bit mono (44100 bytes) and 1000 frames of stereo
   // (4000 bytes, under an eighth of a piece): each piece that reaches the
   // end goes on from the data start, and the queue is as full as a long
   // file's.
   addFile("short.wav", WavBuilder().fmt(1, 1, 44100, 16).data(toneSamples16(22050, 1)).bytes());
   toneFile("tiny.wav", 1000);
   struct Case
   {
      const char* name;
      U32 dataSize;
   } cases[] = {{"short.wav", 44100}, {"tiny.wav", 4000}};
   for (const Case& c : cases)
   {
      auto stream = open(c.name, true);
      ASSERT_TRUE(stream->initStream()) << c.name;
      EXPECT_EQ(16u, stream->getQueuedPieces()) << c.name;
      for (U32 i = 0; i < WavStreamSource::NumBuffers; i++)
         EXPECT_EQ(32768, bufferValue(stream->getBuffer(i), AL_SIZE)) << c.name << " piece " << i;
      EXPECT_FALSE(stream->isEndOfData()) << c.name;
      EXPECT_EQ(c.dataSize - 16u * 32768u % c.dataSize, stream->getBytesRemaining()) << c.name;
      stream->freeStream();
   }

   // Refilled as seldom as the sound layer does it, every 125 ms.
   auto stream = open("short.wav", true);
   ASSERT_TRUE(stream->initStream());
   alSourcePlay(source);
   const size_t from = now();
   for (int i = 0; i < 64; i++)
   {
      pass(125);
      EXPECT_TRUE(stream->updateBuffers());
   }
   EXPECT_FALSE(stream->isFinished());
   EXPECT_EQ(AL_PLAYING, sourceValue(AL_SOURCE_STATE));
   EXPECT_LT(longestSilence(from + ms(10), now()), ms(1));
   EXPECT_TRUE(toneAt(from + ms(50), now()));
}

TEST_F(WavStreamTest, ALoopingStreamWithNothingToReadStaysEnded)
{
   // No data (a chunk follows it), and less than one frame of data.
   addFile("empty.wav", WavBuilder().fmt(1, 2, 44100, 16).data("").chunk("LIST", "info").bytes());
   addFile("crumb.wav", WavBuilder().fmt(1, 2, 44100, 16).data("ab").bytes());
   for (const char* name : {"empty.wav", "crumb.wav"})
   {
      auto stream = open(name, true);
      ASSERT_TRUE(stream->initStream()) << name;
      EXPECT_TRUE(stream->isEndOfData()) << name;
      EXPECT_EQ(1u, stream->getQueuedPieces()) << name;
      EXPECT_EQ(0, bufferValue(stream->getBuffer(0), AL_SIZE)) << name;
      stream->freeStream();
   }
}

TEST_F(WavStreamTest, AStreamThatDoesNotLoopFinishesAfterItsLastPiece)
{
   toneFile("once.wav", 22050);   // half a second, three pieces
   auto stream = open("once.wav");
   ASSERT_TRUE(stream->initStream());
   alSourcePlay(source);
   const size_t from = now();
   bool running = true;
   int updates = 0;
   while (running && updates < 100)
   {
      pass();
      running = stream->updateBuffers();
      updates++;
   }
   EXPECT_FALSE(running);
   EXPECT_TRUE(stream->isFinished());
   EXPECT_EQ(0u, stream->getQueuedPieces());
   EXPECT_TRUE(toneAt(from + ms(50), from + ms(450)));
   passes(5);
   EXPECT_EQ(AL_STOPPED, sourceValue(AL_SOURCE_STATE));
   EXPECT_TRUE(capture.silent(from + ms(560), now()));
}

TEST_F(WavStreamTest, FreeingAndOpeningAgainStartsFromTheDataStart)
{
   toneFile("again.wav", 300000);   // 37 pieces
   auto stream = open("again.wav");
   ASSERT_TRUE(stream->initStream());
   const U32 remainingAfterOpen = stream->getBytesRemaining();
   alSourcePlay(source);
   for (int i = 0; i < 20; i++)
   {
      pass();
      stream->updateBuffers();
   }
   EXPECT_LT(stream->getBytesRemaining(), remainingAfterOpen);

   stream->freeStream();
   EXPECT_FALSE(stream->isReady());
   EXPECT_EQ(0u, stream->getBuffer(0));
   ASSERT_TRUE(stream->initStream());
   EXPECT_EQ(remainingAfterOpen, stream->getBytesRemaining());
   EXPECT_EQ(16, sourceValue(AL_BUFFERS_QUEUED));
}

TEST_F(WavStreamTest, WideAndManyChannelFilesAreConvertedPieceByPiece)
{
   // 24-bit, six channels: 18-byte frames, uploaded as 16-bit stereo.
   addFile("surround.wav", WavBuilder().fmt(1, 6, 48000, 24).data(std::string(18 * 3000, '\x11')).bytes());
   auto stream = open("surround.wav");
   ASSERT_TRUE(stream->initStream());
   EXPECT_EQ(AudioWav::FormatStereo16, stream->getFormat());
   EXPECT_EQ(2u, stream->getQueuedPieces());
   const ALuint first = stream->getBuffer(0), second = stream->getBuffer(1);
   EXPECT_EQ(16, bufferValue(first, AL_BITS));
   EXPECT_EQ(2, bufferValue(first, AL_CHANNELS));
   // Whole frames per piece: 1820 of them first, the other 1180 after.
   EXPECT_EQ(1820 * 4, bufferValue(first, AL_SIZE));
   EXPECT_EQ(1180 * 4, bufferValue(second, AL_SIZE));
}

TEST_F(WavStreamTest, AFileCutShortWhilePlayingEndsTheDataWhereItEnds)
{
   toneFile("shrinking.wav", 300000);   // 6.8 s
   auto stream = open("shrinking.wav");
   ASSERT_TRUE(stream->initStream());
   alSourcePlay(source);
   // Cut to about 3.4 s while the first pieces play.
   ASSERT_EQ(0, ::truncate((mRoot + "/shrinking.wav").c_str(), 600044));
   int updates = 0;
   bool emptyPiece = false;
   while (stream->updateBuffers() && updates < 400)
   {
      for (U32 i = 0; i < WavStreamSource::NumBuffers; i++)
         emptyPiece = emptyPiece || bufferValue(stream->getBuffer(i), AL_SIZE) == 0;
      pass();
      updates++;
   }
   EXPECT_FALSE(emptyPiece);
   EXPECT_TRUE(stream->isFinished());
   // It ran dry where the file's bytes ran out (the cut, or what the file
   // stream had read ahead of it), not at the 6.8 s the header declared.
   EXPECT_GT(updates, 150);
   EXPECT_LT(updates, 300);
}

TEST_F(WavStreamTest, OnlyWavNamesGetAStream)
{
   struct Case
   {
      const char* name;
      bool stream;
   } cases[] = {{"music.wav", true}, {"MUSIC.WAV", true}, {".wav", true}, {"music.ogg", false},
                {"wav", false},       {"music.caf", false}, {"", false}};
   for (const Case& c : cases)
   {
      std::unique_ptr<AudioStreamSource> stream(AudioStreamSourceFactory::getNewInstance(c.name));
      EXPECT_EQ(c.stream, stream != nullptr) << c.name;
   }
}

TEST_F(WavStreamTest, TheChunksAreWalkedToTheData)
{
   const std::string stereo = toneSamples16(1000, 2);
   const std::string mono = toneSamples16(1000, 1);
   struct Case
   {
      const char* name;
      std::string bytes;
      U32 dataStart;
      U32 dataSize;
      S32 format;
   } cases[] = {
      {"canonical.wav", WavBuilder().fmt(1, 2, 44100, 16).data(stereo).bytes(), 44, 4000, AudioWav::FormatStereo16},
      // "LIST" after "fmt ", as many editors write it.
      {"list.wav", WavBuilder().fmt(1, 2, 44100, 16).chunk("LIST", std::string(26, 'i')).data(stereo).bytes(), 78,
       4000, AudioWav::FormatStereo16},
      // "fmt " of 18 and 40 bytes (an extension size; the extensible form).
      {"fmt18.wav", WavBuilder().fmt(1, 1, 22050, 16, 18).data(mono).bytes(), 46, 2000, AudioWav::FormatMono16},
      {"fmt40.wav", WavBuilder().fmt(0xFFFE, 1, 22050, 16, 40).data(mono).bytes(), 68, 2000,
       AudioWav::FormatMono16},
      // An odd-sized chunk with its pad byte, and a "fact" chunk.
      {"odd.wav", WavBuilder().fmt(1, 1, 22050, 8).chunk("junk", std::string(27, 'j')).chunk("fact", "abcd")
                     .data(std::string(999, '\x80')).bytes(), 92, 999, AudioWav::FormatMono8},
   };
   for (const Case& c : cases)
   {
      addFile(c.name, c.bytes);
      auto stream = open(c.name);
      ASSERT_TRUE(stream->initStream()) << c.name;
      EXPECT_EQ(c.dataStart, stream->getDataStart()) << c.name;
      EXPECT_EQ(c.dataSize, stream->getDataSize()) << c.name;
      EXPECT_EQ(c.format, stream->getFormat()) << c.name;
      EXPECT_TRUE(stream->isEndOfData()) << c.name;
      stream->freeStream();
   }
}

TEST_F(WavStreamTest, AStreamWithAChunkBeforeItsDataPlaysItsSamples)
{
   // Half a second of the tone behind a "LIST" chunk.
   addFile("tagged.wav", WavBuilder()
                            .fmt(1, 1, 44100, 16)
                            .chunk("LIST", "INFOISFT\x0e\0\0\0Lavf58.76.100")
                            .data(toneSamples16(22050, 1))
                            .bytes());
   auto stream = open("tagged.wav");
   ASSERT_TRUE(stream->initStream());
   alSourcePlay(source);
   const size_t from = now();
   for (int i = 0; i < 30; i++)
   {
      pass();
      stream->updateBuffers();
   }
   EXPECT_TRUE(toneAt(from + ms(20), from + ms(480)));
   EXPECT_TRUE(capture.silent(from + ms(520), now()));
}

TEST_F(WavStreamTest, LayoutsWithoutUsableDataFailCleanly)
{
   const std::string samples = toneSamples16(1000, 2);
   struct Case
   {
      const char* name;
      std::string bytes;
   } cases[] = {
      // A declared size past the end hides the data behind it.
      {"huge.wav",
       WavBuilder().fmt(1, 2, 44100, 16).chunk("LIST", std::string(26, 'i'), 0xFFFFFFF0ll).data(samples).bytes()},
      // No "fmt " before the data; one too short to hold a layout.
      {"nofmt.wav", WavBuilder().data(samples).bytes()},
      {"shortfmt.wav", WavBuilder().chunk("fmt ", std::string(12, '\x01')).data(samples).bytes()},
      // A file cut in its header.
      {"cut.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16)},
   };
   for (const Case& c : cases)
   {
      addFile(c.name, c.bytes);
      auto stream = open(c.name);
      EXPECT_FALSE(stream->initStream()) << c.name;
      EXPECT_FALSE(stream->isReady()) << c.name;
      EXPECT_EQ(0, sourceValue(AL_BUFFERS_QUEUED)) << c.name;
   }

   auto missing = open("missing.wav");
   EXPECT_FALSE(missing->initStream());
   EXPECT_FALSE(missing->updateBuffers());
}

TEST_F(WavStreamTest, TheTimingGettersAreNotAvailable)
{
   FileTests::ConsoleCapture console;
   WavStreamSource stream("any.wav");
   EXPECT_EQ(-1.0f, stream.getElapsedTime());
   EXPECT_EQ(-1.0f, stream.getTotalTime());
   EXPECT_TRUE(console.contains("warning: GetElapsedTime not implemented in WaveStreams yet"));
   EXPECT_TRUE(console.contains("warning: GetTotalTime not implemented in WaveStreams yet"));
}

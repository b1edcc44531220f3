// Streamed WAV sounds on a loopback device: the first pieces queued when the
// stream opens, refills as OpenAL finishes them, looping by rewinding, the
// end of a stream that does not loop, and files that are not laid out as
// the stream expects.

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

TEST_F(WavStreamTest, OtherLayoutsAreMisreadButNeverPastTheEnd)
{
   // "LIST" where "data" should be: its size is taken for the data size.
   const std::string samples = toneSamples16(1000, 2);
   addFile("list.wav", WavBuilder().fmt(1, 2, 44100, 16).chunk("LIST", std::string(26, 'i')).data(samples).bytes());
   auto list = open("list.wav");
   ASSERT_TRUE(list->initStream());
   EXPECT_EQ(26u, list->getDataSize());
   EXPECT_EQ(44u, list->getDataStart());

   // A declared size past the end is cut to the file.
   addFile("huge.wav",
           WavBuilder().fmt(1, 2, 44100, 16).chunk("LIST", std::string(26, 'i'), 0xFFFFFFF0ll).data(samples).bytes());
   auto huge = open("huge.wav");
   ASSERT_TRUE(huge->initStream());
   EXPECT_EQ(26u + 8u + samples.size(), huge->getDataSize());
   EXPECT_TRUE(huge->isEndOfData());

   // A file cut in its header queues nothing of it and fails cleanly.
   addFile("cut.wav", std::string("RIFF\x10\0\0\0WAVEfmt ", 16));
   auto cut = open("cut.wav");
   EXPECT_FALSE(cut->initStream());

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

// The file player on loopback devices under the stepped clock: its music
// clock, transport, loops, callbacks and what it puts into the mix.

#include <gtest/gtest.h>

#include <AL/alc.h>
#include <memory>
#include "platformLinux/audioTestSupport.h"
#include "platformLinux/linuxAudioFile.h"
#include "platformLinux/linuxFilePlayer.h"

using AudioTests::LoopbackFixture;
using plat::FilePlayer;

namespace
{
/// Counts the callbacks a player delivers.
struct CountingListener : FilePlayer::Listener
{
   int finished = 0;
   int decodeErrors = 0;
   int begins = 0;
   int ends = 0;
   void playerDidFinish(FilePlayer*, bool ok) override { finished += ok ? 1 : 100; }
   void playerDecodeError(FilePlayer*) override { decodeErrors++; }
   void playerBeginInterruption(FilePlayer*) override { begins++; }
   void playerEndInterruption(FilePlayer*) override { ends++; }
};

/// The milliseconds the mini-game's timeline reads from the clock.
U32 timelineMs(FilePlayer& player)
{
   return (U32)(player.getCurrentTime() * 1000.0);
}

class FilePlayerTest : public LoopbackFixture
{
protected:
   FilePlayer player;
   CountingListener listener;

   void load(const std::string& path)
   {
      ASSERT_TRUE(player.load(path.c_str()));
      player.setListener(&listener);
   }
};
}

TEST_F(FilePlayerTest, ClockReadsThePlayedTimeExactly)
{
   // The same times for a file at the device's rate and one at half of it.
   for (int rate : {44100, 22050})
   {
      SCOPED_TRACE(rate);
      load(tone("clock" + std::to_string(rate) + ".wav", rate, 1.0));
      EXPECT_DOUBLE_EQ(1.0, player.getDuration());
      pass();
      ASSERT_TRUE(player.play());
      passes(10);
      EXPECT_EQ(0.2, player.getCurrentTime());
      EXPECT_EQ(200u, timelineMs(player));

      // Held while paused, continued by play.
      player.pause();
      EXPECT_FALSE(player.isPlaying());
      passes(5);
      EXPECT_EQ(200u, timelineMs(player));
      player.play();
      passes(5);
      EXPECT_EQ(300u, timelineMs(player));

      // Kept by stop, continued by play.
      player.stop();
      passes(5);
      EXPECT_EQ(300u, timelineMs(player));
      player.play();
      passes(3);
      EXPECT_EQ(360u, timelineMs(player));
      player.stop();
   }
}

TEST_F(FilePlayerTest, ThreeShortPassesReadSixtyMilliseconds)
{
   // 2646 frames: seconds * 1000 truncated must give 60, not 59.
   load(tone("short.wav"));
   player.play();
   passes(3);
   EXPECT_EQ(60u, timelineMs(player));
   EXPECT_EQ(60u, (U32)(FilePlayer::framesToSeconds(2646, 44100) * 1000.0));
   for (U64 frames : {1ull, 441ull, 2646ull, 44099ull, 88200ull, 123456ull})
      EXPECT_EQ(frames * 1000 / 44100, (U64)(FilePlayer::framesToSeconds(frames, 44100) * 1000.0)) << frames;
}

TEST_F(FilePlayerTest, PassesEndingBetweenTwoFramesReadTheClockExactly)
{
   // 25 ms is 1102.5 frames at the device's rate: a count of rendered
   // frames would read 24 ms. The clock time played is read, whatever the
   // file's rate, through a pause and a move of the position.
   for (int rate : {44100, 22050, 8000})
   {
      SCOPED_TRACE(rate);
      load(tone("odd" + std::to_string(rate) + ".wav", rate, 3.0, 1));
      pass(25);
      ASSERT_TRUE(player.play());
      for (U32 ms = 25; ms <= 1000; ms += 25)
      {
         pass(25);
         ASSERT_EQ(ms, timelineMs(player));
      }
      player.pause();
      passes(3, 25);
      EXPECT_EQ(1000u, timelineMs(player));
      player.play();
      pass(25);
      EXPECT_EQ(1025u, timelineMs(player));
      player.setCurrentTime(2.0);
      EXPECT_EQ(2000u, timelineMs(player));
      passes(3, 25);
      EXPECT_EQ(2075u, timelineMs(player));
      player.stop();
      EXPECT_EQ(2075u, timelineMs(player));
   }
}

TEST_F(FilePlayerTest, NoDriftOverAThousandOddSteps)
{
   // A streamed file (longer than a second) looping forever.
   load(tone("long.wav", 44100, 2.5));
   player.setLoops(-1);
   passes(7, 33);
   U64 startMs = clock.micros / 1000;
   player.play();
   passes(1000, 33);
   U64 nowMs = clock.micros / 1000;
   U64 frames = nowMs * 441 / 10 - startMs * 441 / 10;
   U64 expected = frames % (U64)(2.5 * 44100);
   EXPECT_EQ(FilePlayer::framesToSeconds(expected, 44100), player.getCurrentTime());
   EXPECT_TRUE(player.isPlaying());
}

TEST_F(FilePlayerTest, LoopCounts)
{
   struct Case
   {
      S32 loops;
      U32 passesPlaying;   ///< 20 ms each
      bool playing;
      U32 expectMs;
      int finished;
   } cases[] = {
      {0, 49, true, 980, 0},   // not yet at the end
      {0, 51, false, 0, 1},    // ended: stopped, back at 0, told once
      {-1, 75, true, 500, 0},  // 1.5 s of a 1 s file looping forever
      {1, 75, true, 500, 0},   // the second time through
      {1, 101, false, 0, 1},   // played twice, then stopped
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "loops " << c.loops << " passes " << c.passesPlaying);
      listener = CountingListener();
      load(tone("loops.wav"));
      player.setLoops(c.loops);
      player.play();
      passes(c.passesPlaying);
      EXPECT_EQ(c.playing, player.isPlaying());
      EXPECT_EQ(c.expectMs, timelineMs(player));
      EXPECT_EQ(c.finished, listener.finished);
      passes(10);
      if (!c.playing)
      {
         EXPECT_EQ(c.finished, listener.finished) << "the finished callback runs once";
      }
   }
}

TEST_F(FilePlayerTest, StreamedFileLoopsWithoutGapAndEnds)
{
   // 1.5 s is streamed in quarter-second buffers; twice through is 3 s.
   load(tone("streamed.wav", 44100, 1.5));
   player.setLoops(1);
   size_t start = capture.frames();
   player.play();
   passes(160);
   EXPECT_FALSE(player.isPlaying());
   EXPECT_EQ(1, listener.finished);
   // Sound all the way through the loop point (sin is 0 only at a zero
   // crossing, never two frames running), silence after.
   size_t end = start + 3 * 44100;
   int silentRuns = 0;
   for (size_t i = start + 1; i + 1 < end; i++)
      if (capture.samples[i * 2] == 0 && capture.samples[(i + 1) * 2] == 0)
         silentRuns++;
   EXPECT_EQ(0, silentRuns);
   EXPECT_TRUE(capture.silent(end, capture.frames()));
}

TEST_F(FilePlayerTest, MixIsSilentExceptWhilePlaying)
{
   load(tone("mix.wav"));
   passes(10);
   size_t playAt = capture.frames();
   EXPECT_EQ(8820u, playAt);
   player.play();
   passes(20);
   size_t pauseAt = capture.frames();
   player.pause();
   passes(10);
   size_t resumeAt = capture.frames();
   player.play();
   passes(10);
   size_t stopAt = capture.frames();
   player.stop();
   passes(10);

   EXPECT_TRUE(capture.silent(0, playAt));
   EXPECT_FALSE(capture.silent(playAt, pauseAt));
   EXPECT_TRUE(capture.silent(pauseAt, resumeAt));
   EXPECT_TRUE(capture.silent(stopAt, capture.frames()));
   // 440 Hz: 880 sign changes a second, give or take the edges.
   EXPECT_NEAR(880.0 * 0.4, capture.zeroCrossings(playAt, pauseAt), 4);
   EXPECT_GT(capture.rms(playAt, pauseAt), 5000.0);
   EXPECT_FALSE(capture.silent(resumeAt, stopAt));
}

TEST_F(FilePlayerTest, SetCurrentTimeMovesThePosition)
{
   load(tone("seek.wav", 44100, 2.0));
   player.setCurrentTime(1.5);
   EXPECT_EQ(1500u, timelineMs(player));
   player.play();
   passes(10);
   EXPECT_EQ(1700u, timelineMs(player));
   player.setCurrentTime(0.25);
   passes(5);
   EXPECT_EQ(350u, timelineMs(player));
}

TEST_F(FilePlayerTest, VolumeIsClampedAndScalesTheMix)
{
   load(tone("volume.wav"));
   player.setVolume(2.0f);
   EXPECT_EQ(1.0f, player.getVolume());
   player.setVolume(-1.0f);
   EXPECT_EQ(0.0f, player.getVolume());
   player.play();
   passes(5);
   EXPECT_TRUE(capture.silent(0, capture.frames()));
}

TEST_F(FilePlayerTest, DecodeErrorStopsAndTellsTheListener)
{
   load(tone("damaged.wav", 44100, 3.0));
   player.play();
   passes(10);
   plat::AudioFile::failNextReads(1);
   passes(40);
   plat::AudioFile::failNextReads(0);
   EXPECT_EQ(1, listener.decodeErrors);
   EXPECT_FALSE(player.isPlaying());
   size_t stoppedAt = capture.frames();
   passes(5);
   EXPECT_TRUE(capture.silent(stoppedAt, capture.frames()));
}

TEST_F(FilePlayerTest, BadFilesDoNotLoad)
{
   EXPECT_FALSE(player.load((dir / "missing.wav").c_str()));
   EXPECT_FALSE(player.load(dir.writeFile("junk.wav", "RIFF\x10\0\0\0WAVEjunk").c_str()));
   EXPECT_FALSE(player.load(""));
   EXPECT_FALSE(player.isLoaded());
   EXPECT_EQ(0.0, player.getCurrentTime());
   EXPECT_EQ(0.0, player.getDuration());
   EXPECT_FALSE(player.play());
}

TEST_F(FilePlayerTest, InterruptionsReachEveryLivePlayer)
{
   load(tone("a.wav"));
   FilePlayer other;
   CountingListener otherListener;
   other.setListener(&otherListener);
   FilePlayer::interruptAll(true);
   FilePlayer::interruptAll(false);
   EXPECT_EQ(1, listener.begins);
   EXPECT_EQ(1, listener.ends);
   EXPECT_EQ(1, otherListener.begins);
   EXPECT_EQ(1, otherListener.ends);
}

TEST_F(FilePlayerTest, AnotherDeviceGoingAwayLeavesPlayersPlaying)
{
   load(tone("survivor.wav", 44100, 2.0));
   // The engine's own device and context, current as the sound engine's is.
   ALCdevice* device = plat::AudioOutput::openDevice();
   ASSERT_NE(nullptr, device);
   ALCcontext* context = plat::AudioOutput::createContext(device);
   ASSERT_NE(nullptr, context);
   alcMakeContextCurrent(context);
   player.play();
   passes(10);
   EXPECT_EQ(context, alcGetCurrentContext()) << "the player never changes the current context";
   alcMakeContextCurrent(nullptr);
   plat::AudioOutput::destroyContext(context);
   plat::AudioOutput::closeDevice(device);
   passes(10);
   EXPECT_TRUE(player.isPlaying());
   EXPECT_EQ(400u, timelineMs(player));
}

TEST_F(FilePlayerTest, ManyPlayersComeAndGo)
{
   std::string path = tone("many.wav", 44100, 0.5);
   for (int round = 0; round < 3; round++)
   {
      std::vector<std::unique_ptr<FilePlayer>> players;
      for (int i = 0; i < 65; i++)
      {
         players.emplace_back(new FilePlayer);
         ASSERT_TRUE(players.back()->load(path.c_str())) << i;
         players.back()->play();
      }
      EXPECT_EQ(66u, FilePlayer::getLiveCount());
      passes(3);
      for (auto& p : players)
         EXPECT_EQ(60u, timelineMs(*p));
   }
   EXPECT_EQ(1u, FilePlayer::getLiveCount());
}

TEST_F(FilePlayerTest, OpenFailureHookFailsTheLoad)
{
   plat::AudioOutput::failNextOpens(1);
   EXPECT_FALSE(player.load(tone("nodevice.wav").c_str()));
}

TEST_F(FilePlayerTest, ShutdownClosesEverythingAndPlayersLetGo)
{
   load(tone("last.wav"));
   player.play();
   ALCdevice* device = plat::AudioOutput::openDevice();
   ASSERT_NE(nullptr, plat::AudioOutput::createContext(device));
   EXPECT_EQ(2u, plat::AudioOutput::getOpenDeviceCount());
   passes(2);
   size_t before = capture.frames();
   clock.advanceMs(20);
   plat::AudioPump::shutdown();
   EXPECT_EQ(before + 882, capture.frames()) << "the last frames are rendered first";
   EXPECT_EQ(0u, plat::AudioOutput::getOpenDeviceCount());
   EXPECT_FALSE(player.isLoaded());
   EXPECT_FALSE(player.isPlaying());
   EXPECT_EQ(0.0, player.getCurrentTime());
}

TEST_F(FilePlayerTest, FewerLoopsWhilePlayingEndAtTheNewEnd)
{
   // Looping forever, then told how many times to play after 1.2 s: the
   // copies already queued past the new end are not heard.
   struct Case
   {
      double seconds;   ///< a one-buffer file and a streamed one
      S32 loops;
      double endsAt;
   } cases[] = {{1.0, 1, 2.0}, {1.0, 0, 1.2}, {1.5, 0, 1.5}, {1.5, 1, 3.0}};   // 1.2: already past the end
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.seconds << " s, loops " << c.loops);
      listener = CountingListener();
      load(tone("fewer.wav", 44100, c.seconds));
      player.setLoops(-1);
      player.play();
      size_t start = capture.frames();
      passes(60);
      player.setLoops(c.loops);
      EXPECT_TRUE(player.isPlaying());
      U32 left = (U32)std::lround((c.endsAt - 1.2) * 50);
      if (left)
      {
         passes(left - 1);
         EXPECT_TRUE(player.isPlaying());
         EXPECT_EQ(0, listener.finished);
      }
      passes(1);
      EXPECT_FALSE(player.isPlaying());
      EXPECT_EQ(1, listener.finished);
      size_t end = start + (size_t)std::lround(c.endsAt * 44100);
      passes(10);
      EXPECT_TRUE(capture.silent(end, capture.frames()));
   }
}

// Background music: buffer sizing, format comparison, and what the loopback
// capture hears of tracks that repeat, end, follow each other and stop.

#include <gtest/gtest.h>

#include "platformLinux/linuxBackgroundTracks.h"
#include "platformLinux/soundEngineTestSupport.h"

using AudioTests::EngineLines;
using plat::AudioFormat;
using SoundEngine::BackgroundTrackMgr;

namespace
{
// Tests background music on two levels. The first tests call the manager's buffer sizing and
// format comparison directly, on formats built by pcm16. The others write tone files, load and
// start them through the SoundEngine_ calls, step the simulated clock with pass or passes, and
// then examine the captured mix, the queue and the engine's log lines. Times are measured from
// now(), taken just before a start or just after a stop, because the capture keeps growing through
// a test. Pitch tells which track is heard.
AudioFormat pcm16(F64 rate, U32 channels)
{
   AudioFormat f;
   f.sampleRate = rate;
   f.formatId = AudioFormat::LinearPCM;
   f.flags = AudioFormat::FlagSignedInteger | AudioFormat::FlagPacked;
   f.bytesPerPacket = f.bytesPerFrame = 2 * channels;
   f.framesPerPacket = 1;
   f.channels = channels;
   f.bitsPerChannel = 16;
   return f;
}

// manager() reads the engine's global at each call, so a test sees the manager of that moment,
// even after an unload. tone() takes a pitch so that tracks following each other can be told apart
// in the capture.
class BackgroundMusicTest : public AudioTests::SoundEngineFixture
{
protected:
   std::string tone(const std::string& name, int rate, double seconds, double hertz = 440.0, int channels = 2)
   {
      return AudioTests::writeTone(dir / name, rate, channels, seconds, hertz);
   }
   BackgroundTrackMgr* manager() const { return SoundEngine::sBackgroundTrackMgr; }
};
}

//------------------------------------------------------------------ sizes and formats

TEST(BackgroundTrackSizes, CalculateBytesForTime)
{
   // Row one: half a second of 22050 Hz is 11025 packets of one frame, times 2 bytes gives 22050.
   // Row two: 22050 packets of 4 bytes make 88200, cut to 65536, which holds 16384 packets. With
   // framesPerPacket 0 the time cannot be turned into packets, and 65536 / 1000 is rounded down to
   // 65 whole packets.
   struct Case
   {
      F64 rate;
      U32 largestPacket;
      U32 framesPerPacket;
      U32 bufferBytes;
      U32 packets;
   } cases[] = {
      {22050, 2, 1, 22050, 11025},        // half a second
      {44100, 4, 1, 65536, 16384},        // 88200 cut to the largest size
      {1000, 2, 1, 16384, 8192},          // 1000 raised to the smallest
      {1000, 4, 1, 16384, 4096},          //
      {44100, 1000, 0, 65536, 65},        // variable rate: the largest size
      {44100, 100000, 0, 100000, 1},      // or one packet, when bigger
      {8000, 70000, 1, 280000000, 4000},  // a packet beyond the largest size keeps its half second
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, packets of " << c.largestPacket);
      // Only the rate and framesPerPacket matter to the expected results. The format's own packet
      // size is 4 bytes throughout, yet row one expects 11025 packets in 22050 bytes, which
      // follows from the largestPacket argument of 2.
      AudioFormat f = pcm16(c.rate, 2);
      f.framesPerPacket = c.framesPerPacket;
      U32 bytes = 0, packets = 0;
      BackgroundTrackMgr::CalculateBytesForTime(f, c.largestPacket, 0.5, &bytes, &packets);
      EXPECT_EQ(c.bufferBytes, bytes);
      EXPECT_EQ(c.packets, packets);
   }
}

TEST(BackgroundTrackFormats, FormatIsEqual)
{
   const U32 Float = AudioFormat::FlagFloat, BigEndian = AudioFormat::FlagBigEndian,
             Signed = AudioFormat::FlagSignedInteger, Packed = AudioFormat::FlagPacked,
             AlignedHigh = AudioFormat::FlagAlignedHigh, NonInterleaved = AudioFormat::FlagNonInterleaved;
   struct Case
   {
      const char* what;
      U32 bits, channels;
      U32 flagsA, flagsB;
      bool equal;
   } cases[] = {
      {"same", 16, 2, Signed | Packed, Signed | Packed, true},
      {"bit 31 ignored", 16, 2, Signed | Packed | 0x80000000u, Signed | Packed, true},
      {"aligned-high ignored when both packed", 16, 2, Signed | Packed | AlignedHigh, Signed | Packed, true},
      {"aligned-high counts when one is not packed", 16, 2, Signed | AlignedHigh, Signed | Packed, false},
      {"signed ignored when both float", 32, 2, Float | Signed | Packed, Float | Packed, true},
      {"signed counts for integers", 32, 2, Signed | Packed, Packed, false},
      {"byte order ignored for packed 8-bit", 8, 2, BigEndian | Signed | Packed, Signed | Packed, true},
      {"byte order counts for 8-bit unpacked", 8, 2, BigEndian | Signed, Signed, false},
      {"byte order counts for 16-bit", 16, 2, BigEndian | Signed | Packed, Signed | Packed, false},
      {"non-interleaved ignored for mono", 16, 1, Signed | Packed | NonInterleaved, Signed | Packed, true},
      {"non-interleaved counts for stereo", 16, 2, Signed | Packed | NonInterleaved, Signed | Packed, false},
      {"no flags match any", 16, 2, 0, Signed | Packed | NonInterleaved, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      AudioFormat a = pcm16(44100, c.channels), b = pcm16(44100, c.channels);
      a.bitsPerChannel = b.bitsPerChannel = c.bits;
      // Both formats get the same sizes, for example 16 / 8 * 2 = 4 bytes a frame, so that the
      // flags alone can decide the result.
      a.bytesPerFrame = b.bytesPerFrame = a.bytesPerPacket = b.bytesPerPacket = c.bits / 8 * c.channels;
      a.flags = c.flagsA;
      b.flags = c.flagsB;
      EXPECT_EQ(c.equal, BackgroundTrackMgr::FormatIsEqual(a, b));
      // The comparison must not depend on the order of its arguments, so each row is also tried
      // the other way round.
      EXPECT_EQ(c.equal, BackgroundTrackMgr::FormatIsEqual(b, a));
   }

   // Fields: different values differ, a 0 matches anything.
   AudioFormat base = pcm16(44100, 2);
   AudioFormat other = base;
   other.sampleRate = 22050;
   EXPECT_FALSE(BackgroundTrackMgr::FormatIsEqual(base, other));
   other.sampleRate = 0;
   EXPECT_TRUE(BackgroundTrackMgr::FormatIsEqual(base, other));
   // Starting again from base leaves one field different, so the next result cannot come from the
   // sample rate.
   other = base;
   other.channels = 1;
   EXPECT_FALSE(BackgroundTrackMgr::FormatIsEqual(base, other));
   other.channels = 0;
   EXPECT_TRUE(BackgroundTrackMgr::FormatIsEqual(base, other));
   other = base;
   other.formatId = plat::audioFourCC('i', 'm', 'a', '4');
   EXPECT_FALSE(BackgroundTrackMgr::FormatIsEqual(base, other));
   // Other format ids compare their flags as they are.
   AudioFormat x = other, y = other;
   // These two differ in bit 31 alone, which the table above expects to be ignored for linear PCM.
   // Here both carry the ima4 id, so the bit counts.
   x.flags = 0x80000001u;
   y.flags = 0x1;
   EXPECT_FALSE(BackgroundTrackMgr::FormatIsEqual(x, y));
}

//------------------------------------------------------------------ what is heard

TEST_F(BackgroundMusicTest, ASmallTrackAloneRepeatsFromItsOneBuffer)
{
   std::string path = tone("short.wav", 44100, 0.5);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(path.c_str(), true, false));
   const BackgroundTrackMgr::BG_FileInfo* track = manager()->getTrack(0);
   EXPECT_TRUE(track->mLoadAtOnce) << "88200 bytes are less than three buffers";
   // 0.5 s at 44100 Hz is 22050 frames of 4 bytes, or 88200. The whole file goes into one buffer,
   // so the 65536 limit used when sizing by time does not apply.
   EXPECT_EQ(88200u, manager()->getBufferByteSize());
   EXPECT_EQ(1u, manager()->getQueue()->getBufferCount());
   size_t start = now();
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   passes(150);   // 3 s: six times the file
   // The window lies in the fifth and sixth rounds of the file. Half a second of 440 Hz is 220
   // whole cycles, so the wave joins its own start without a jump in phase.
   EXPECT_TRUE(toneAt(start + ms(2000), start + ms(2900)));
   // It starts over within a render slice.
   EXPECT_LT(longestSilence(start + ms(20), now()), (size_t)plat::AudioPump::SliceFrames);
}

TEST_F(BackgroundMusicTest, StopAtEndPlaysOnceThenSilence)
{
   // The two lengths select the two ways of loading: 1.5 s is 264600 bytes, more than three
   // buffers of 65536 (196608), while 0.5 s is 88200 and fits in one.
   for (bool streamed : {false, true})
   {
      SCOPED_TRACE(streamed ? "streamed" : "loaded at once");
      std::string path = tone(streamed ? "long.wav" : "short.wav", 44100, streamed ? 1.5 : 0.5);
      ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(path.c_str(), true, false));
      size_t start = now();
      ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
      // The stop is asked for before any time has passed. With true it must let the track play out
      // and only prevent the repeat.
      ASSERT_EQ(0, SoundEngine_StopBackgroundMusic(true));
      const size_t length = ms(streamed ? 1500 : 500);
      passes(150);
      EXPECT_TRUE(toneAt(start + ms(30), start + length - ms(30)));
      EXPECT_TRUE(capture.silent(start + length + ms(40), now()));
      EXPECT_FALSE(manager()->getQueue()->isRunning());
      // Loading with true as the second argument adds to the list, so without this unload the long
      // file would become the second track behind the short one.
      SoundEngine_UnloadBackgroundMusicTrack();
   }
}

TEST_F(BackgroundMusicTest, TracksOfOneFormatFollowInOneQueue)
{
   EngineLines lines(true);
   std::string first = tone("first.wav", 44100, 1.5, 440.0);
   std::string second = tone("second.wav", 44100, 1.5, 660.0);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(first.c_str(), true, false));
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(second.c_str(), true, false));
   plat::OutputQueue* queue = manager()->getQueue();
   EXPECT_FALSE(manager()->getTrack(1)->mAFID.isOpen()) << "the second waits closed for its turn";
   size_t start = now();
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   // 160 passes of 20 ms make 3200 ms. The two tracks take 3000, which leaves 200 ms of the first
   // one's second round for the last check.
   passes(160);
   EXPECT_TRUE(toneAt(start + ms(100), start + ms(1400), 440.0));
   EXPECT_TRUE(toneAt(start + ms(1600), start + ms(2900), 660.0));
   // The change of track must keep the queue. "state 4" is the line that
   // ANewFormatRebuildsTheQueue finds just before a queue is stopped and disposed of, so it must
   // not appear here.
   EXPECT_EQ(queue, manager()->getQueue());
   EXPECT_EQ(1u, plat::OutputQueue::getLiveCount());
   EXPECT_TRUE(lines.contains("state 2"));
   EXPECT_FALSE(lines.contains("state 4"));
   // Then the list starts over.
   EXPECT_TRUE(toneAt(start + ms(3100), start + ms(3150) + ms(50), 440.0));
}

TEST_F(BackgroundMusicTest, ANewFormatRebuildsTheQueue)
{
   EngineLines lines(true);
   std::string first = tone("slow.wav", 22050, 2.0);
   std::string second = tone("fast.wav", 44100, 1.5);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(first.c_str(), true, false));
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(second.c_str(), true, false));
   // 11025 frames of 4 bytes are 44100 bytes, which lies between the smallest and the largest size
   // and is therefore used as it is.
   EXPECT_EQ(44100u, manager()->getBufferByteSize()) << "half a second of 22050 Hz stereo";
   plat::OutputQueue* firstQueue = manager()->getQueue();
   size_t start = now();
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   passes(100);
   EXPECT_TRUE(toneAt(start + ms(100), start + ms(1900)));
   // The first track fills the 2000 ms already run. These 400 ms more let its queue finish and the
   // new one take over.
   passes(20);
   EXPECT_NE(firstQueue, manager()->getQueue());
   EXPECT_EQ(44100.0, manager()->getQueue()->getFormat().sampleRate);
   EXPECT_EQ(1u, plat::OutputQueue::getLiveCount()) << "the old queue is gone";
   // The second track, a little after the first, at its own pitch.
   passes(70);
   // The second track starts somewhat after 2000 ms and lasts 1500, so the window keeps clear of
   // both the gap before it and its end.
   EXPECT_TRUE(toneAt(start + ms(2200), start + ms(3400)));

   // The order of events around the change.
   const std::vector<std::string>& all = lines.lines();
   auto change = std::find(all.begin(), all.end(), "state 4");
   // This has to be an ASSERT: the lines below step back from change and read around it, which is
   // meaningless when nothing was found.
   ASSERT_NE(all.end(), change) << lines.joined();
   // One line before "state 4" and ten from it on make the eleven expected. The order matters: the
   // old queue is disposed of before the new one is made, and three callbacks come before the new
   // queue starts.
   std::vector<std::string> around(change - 1, std::min(all.end(), change + 10));
   EXPECT_EQ(std::vector<std::string>({"callback", "state 4", "stop queue", "listener: not running", "dispose queue",
                                       "new queue for 44100 Hz, 2 channels", "callback", "callback", "callback",
                                       "start queue", "listener: running"}),
             around);
   for (const std::string& line : all)
      EXPECT_EQ(std::string::npos, line.find("Error")) << line;
}

TEST_F(BackgroundMusicTest, BuffersOfAnEarlierSetupKeepToTheirOwnSize)
{
   // A track loaded at once into a small buffer, then a streamed one with
   // bigger buffers, round and round: the small buffer stays in the queue
   // and must never be filled past its size (ASan watches).
   EngineLines lines(true);
   std::string small = tone("small.wav", 44100, 0.2);
   std::string big = tone("big.wav", 44100, 3.0);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(small.c_str(), true, true));
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(big.c_str(), true, false));
   // 0.2 s is 8820 frames of 4 bytes, so the first setup's buffers hold 35280 bytes, little more
   // than half the 65536 that streaming at this rate uses.
   EXPECT_EQ(35280u, manager()->getBufferByteSize());
   size_t start = now();
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   // One round of both tracks takes 3200 ms, so 7000 ms cover two full rounds and the small buffer
   // is met again after the big ones.
   passes(350);
   EXPECT_TRUE(lines.contains("state 3"));
   // A tone of amplitude 0.5 peaks near 16384 and has an rms near 11585. The limit of 3000 allows
   // short gaps where tracks change, but not a window that is almost all silence.
   for (size_t at = 0; at + 500 <= 6800; at += 500)
      EXPECT_GT(capture.rms(start + ms(at + 50), start + ms(at + 500)), 3000.0) << "at " << at << " ms";
   for (const std::string& line : lines.lines())
      EXPECT_EQ(std::string::npos, line.find("Error")) << line;
}

TEST_F(BackgroundMusicTest, AnImmediateStopIsSilentFromTheNextSlice)
{
   std::string path = tone("long.wav", 44100, 2.0);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(path.c_str(), true, false));
   size_t start = now();
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   // Only 500 ms of a 2 s track are played, so the silence checked later cannot come from the
   // track's end.
   passes(25);
   EXPECT_TRUE(toneAt(start + ms(50), now()));
   ASSERT_EQ(0, SoundEngine_StopBackgroundMusic(false));
   // The clock has not moved since the stop, so the very next frame rendered must already be
   // silent.
   size_t stopped = now();
   passes(20);
   EXPECT_TRUE(capture.silent(stopped, now()));
   EXPECT_FALSE(manager()->getQueue()->isRunning());
   EXPECT_FALSE(manager()->getTrack(0)->mFileActive);
}

TEST_F(BackgroundMusicTest, WithoutAManagerStartAndStopReportNotInitialised)
{
   std::string path = tone("short.wav", 44100, 0.5);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(path.c_str(), true, false));
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   pass();
   // The unload comes while the track is playing; it must take the queue along, as the live count
   // of 0 shows, and leave no manager behind.
   EXPECT_EQ(0, SoundEngine_UnloadBackgroundMusicTrack());
   EXPECT_EQ(0u, plat::OutputQueue::getLiveCount());
   EXPECT_EQ(SoundEngine::ErrNotInitialised, SoundEngine_StartBackgroundMusic());
   EXPECT_EQ(SoundEngine::ErrNotInitialised, SoundEngine_StopBackgroundMusic(false));
   EXPECT_EQ(SoundEngine::ErrNotInitialised, SoundEngine_StopBackgroundMusic(true));
   size_t unloaded = now();
   passes(10);
   EXPECT_TRUE(capture.silent(unloaded, now()));

   // An empty manager (as initialisation leaves one) has no queue to prime.
   ASSERT_EQ(0, SoundEngine_Initialize(44100));
   EngineLines lines;
   // The error differs from the one above: a manager exists now, so the start gets as far as
   // priming and fails there for lack of a queue.
   EXPECT_EQ(plat::AudioErrInvalidQueue, SoundEngine_StartBackgroundMusic());
   EXPECT_EQ(std::vector<std::string>({"Error priming queue\n"}), lines.lines());
}

TEST_F(BackgroundMusicTest, LoadingWithoutAddingReplacesTheListAndItsQueue)
{
   std::string first = tone("first.wav", 44100, 1.5, 440.0);
   std::string second = tone("second.wav", 44100, 1.5, 660.0);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(first.c_str(), true, false));
   // The same file is loaded twice to make a list of two. The count of 1 after the next load then
   // shows replacement, where adding would give 3.
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(first.c_str(), true, false));
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   passes(10);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(second.c_str(), false, false));
   EXPECT_EQ(1u, manager()->getTrackCount());
   EXPECT_EQ(1u, plat::OutputQueue::getLiveCount()) << "the playing queue went with its list";
   size_t start = now();
   // Replacing the list does not carry playback over; the test starts the new track itself.
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   passes(50);
   EXPECT_TRUE(toneAt(start + ms(100), now(), 660.0));
}

TEST_F(BackgroundMusicTest, TheTrackKeepsItsOwnPath)
{
   std::string path = tone("kept.wav", 44100, 1.5);
   std::vector<char> caller(path.begin(), path.end());
   caller.push_back(0);
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(caller.data(), true, false));
   ASSERT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(caller.data(), true, false));
   // The closing null is spared, so the caller's buffer stays a valid string that merely names
   // another path.
   std::fill(caller.begin(), caller.end() - 1, 'x');
   // The second record reopens its file by its own copy of the path.
   EXPECT_EQ(path, manager()->getTrack(1)->mFilePath);
   size_t start = now();
   ASSERT_EQ(0, SoundEngine_StartBackgroundMusic());
   passes(150);
   // The window lies wholly in the second track, which runs from about 1500 to 3000 ms and could
   // not be heard if its path had changed with the buffer.
   EXPECT_TRUE(toneAt(start + ms(1600), start + ms(2900)));
}

TEST_F(BackgroundMusicTest, BadTracks)
{
   EngineLines lines;
   EXPECT_EQ(plat::AudioErrOpenFailed, SoundEngine_LoadBackgroundMusicTrack((dir / "none.wav").c_str(), true, false));
   EXPECT_EQ(std::vector<std::string>({"Error opening file: -1000\n", "Error getting file data info: -1000\n"}),
             lines.lines());
   // The failed load leaves a manager but no record in its list.
   EXPECT_EQ(0u, manager()->getTrackCount());

   // More channels than a queue plays.
   lines.clear();
   // Three channels can be written and opened as a file, so the refusal comes later, when the
   // queue is created, as the different log lines show.
   std::string wide = tone("wide.wav", 44100, 0.5, 440.0, 3);
   EXPECT_EQ(plat::AudioErrUnsupportedFormat, SoundEngine_LoadBackgroundMusicTrack(wide.c_str(), true, false));
   EXPECT_EQ(std::vector<std::string>({"Error creating queue: -1010\n", "Error setting up queue: -1010\n"}),
             lines.lines());

   // An empty file plays nothing and does not hang.
   SoundEngine_UnloadBackgroundMusicTrack();
   // Zero seconds write a valid file with no frames. Loading and starting it must both succeed,
   // though a repeating list never gets any data from it.
   std::string empty = tone("empty.wav", 44100, 0.0);
   EXPECT_EQ(0, SoundEngine_LoadBackgroundMusicTrack(empty.c_str(), true, false));
   EXPECT_EQ(0, SoundEngine_StartBackgroundMusic());
   size_t start = now();
   passes(10);
   EXPECT_TRUE(capture.silent(start, now()));
}

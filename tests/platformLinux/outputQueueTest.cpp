// The output queue on loopback devices: when its callbacks come, how its
// stops sound, running dry, disposal from its own callbacks, and formats.

#include <gtest/gtest.h>

#include <cmath>
#include "platformLinux/linuxOutputQueue.h"
#include "platformLinux/soundEngineTestSupport.h"

using plat::AudioFormat;
using plat::OutputQueue;

namespace
{
// Builds an interleaved, packed, signed-integer format at 44.1 kHz with one frame per packet. 16
// bits and 2 channels give 16 / 8 * 2 = 4 bytes per frame. extraFlags are added to the default
// flags, so the float case below has the signed-integer flag set as well.
AudioFormat pcm(U32 bits, U32 channels, U32 extraFlags = 0)
{
   AudioFormat f;
   f.sampleRate = 44100;
   f.formatId = AudioFormat::LinearPCM;
   f.flags = AudioFormat::FlagSignedInteger | AudioFormat::FlagPacked | extraFlags;
   f.bitsPerChannel = bits;
   f.channels = channels;
   f.bytesPerPacket = f.bytesPerFrame = bits / 8 * channels;
   f.framesPerPacket = 1;
   return f;
}

// Records what the queue reports and lets a test act from inside its callbacks. Code that disposes
// of the queue must also clear `queue`, or TearDown would dispose of it a second time.
class OutputQueueTest : public AudioTests::SoundEngineFixture
{
protected:
   OutputQueue* queue = nullptr;
   std::vector<OutputQueue::Buffer*> returned;
   int listenerCalls = 0;
   /// Enqueue every returned buffer again from the callback.
   bool requeue = false;
   /// Dispose of the queue from the callback or from the listener.
   bool disposeInCallback = false;
   bool disposeInListener = false;

   // Notes the buffer first, then enqueues it again or disposes of the queue, as the flags ask.
   // disposeInCallback is cleared before the call, so a callback made during dispose could not
   // dispose again.
   static void callback(void* user, OutputQueue* q, OutputQueue::Buffer* buffer)
   {
      OutputQueueTest* self = static_cast<OutputQueueTest*>(user);
      self->returned.push_back(buffer);
      if (self->requeue)
      {
         EXPECT_EQ(0, q->enqueue(buffer, buffer->byteSize, buffer->packets));
      }
      if (self->disposeInCallback)
      {
         self->disposeInCallback = false;
         EXPECT_EQ(0, q->dispose(true));
         // Still usable memory until the callback returns.
         buffer->audioData[0] = 1;
         self->queue = nullptr;
      }
   }
   static void listener(void* user, OutputQueue* q)
   {
      OutputQueueTest* self = static_cast<OutputQueueTest*>(user);
      self->listenerCalls++;
      if (self->disposeInListener)
      {
         self->disposeInListener = false;
         EXPECT_EQ(0, q->dispose(true));
         self->queue = nullptr;
      }
   }

   void TearDown() override
   {
      if (queue)
         queue->dispose(true);
      EXPECT_EQ(0u, OutputQueue::getLiveCount());
      AudioTests::SoundEngineFixture::TearDown();
   }

   void make(const AudioFormat& format = pcm(16, 1))
   {
      S32 status = -1;
      queue = OutputQueue::create(format, &callback, this, status);
      ASSERT_NE(nullptr, queue);
      ASSERT_EQ(0, status);
      ASSERT_EQ(0, queue->setRunningListener(&listener, this));
   }
   /// A buffer of a mono 16-bit 440 Hz tone, `seconds` long.
   OutputQueue::Buffer* toneBuffer(double seconds)
   {
      // Mono 16-bit frames take 2 bytes: 0.1 s is 4410 frames, so 8820 bytes and 4410 packets.
      U32 frames = (U32)std::lround(seconds * 44100);
      OutputQueue::Buffer* buffer = nullptr;
      EXPECT_EQ(0, queue->allocBuffer(frames * 2, buffer));
      S16* samples = (S16*)buffer->audioData;
      for (U32 i = 0; i < frames; i++)
         samples[i] = (S16)(16000 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
      buffer->byteSize = frames * 2;
      buffer->packets = frames;
      return buffer;
   }
   /// Enqueues a buffer as it was filled.
   void enqueue(OutputQueue::Buffer* buffer) { ASSERT_EQ(0, queue->enqueue(buffer, buffer->byteSize, buffer->packets)); }
};
}

TEST_F(OutputQueueTest, FormatsItPlays)
{
   struct Case
   {
      const char* what;
      AudioFormat format;
      bool plays;
   } cases[] = {
      {"16-bit mono", pcm(16, 1), true},
      {"16-bit stereo", pcm(16, 2), true},
      {"8-bit stereo", pcm(8, 2), true},
      {"8-bit big-endian", pcm(8, 1, AudioFormat::FlagBigEndian), true},
      {"16-bit big-endian", pcm(16, 1, AudioFormat::FlagBigEndian), false},
      {"24-bit", pcm(24, 2), false},
      {"three channels", pcm(16, 3), false},
      {"float", pcm(32, 1, AudioFormat::FlagFloat), false},
      {"non-interleaved stereo", pcm(16, 2, AudioFormat::FlagNonInterleaved), false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      S32 status = 1;
      OutputQueue* q = OutputQueue::create(c.format, &callback, this, status);
      EXPECT_EQ(c.plays, q != nullptr);
      EXPECT_EQ(c.plays ? 0 : plat::AudioErrUnsupportedFormat, status);
      if (q)
         q->dispose(true);
   }
   // Everything but the format id stays as in the accepted 16-bit mono case, so the id alone
   // causes the refusal. status starts at 0 here, so create has to write the error.
   AudioFormat ima4 = pcm(16, 1);
   ima4.formatId = plat::audioFourCC('i', 'm', 'a', '4');
   S32 status = 0;
   EXPECT_EQ(nullptr, OutputQueue::create(ima4, &callback, this, status));
   EXPECT_EQ(plat::AudioErrUnsupportedFormat, status);

}

TEST_F(OutputQueueTest, CallbacksComeFromThePumpInOrder)
{
   make();
   // One pass plays 20 ms (the play-out test below counts 19 passes as 0.38 s), so each buffer
   // lasts five passes.
   OutputQueue::Buffer* a = toneBuffer(0.1);
   OutputQueue::Buffer* b = toneBuffer(0.1);
   enqueue(a);
   ASSERT_EQ(0, queue->enqueue(b, b->byteSize, b->packets));
   EXPECT_EQ(plat::AudioErrInvalidBuffer, queue->enqueue(a, a->byteSize, a->packets)) << "already queued";
   ASSERT_EQ(0, queue->start());
   EXPECT_TRUE(queue->isRunning());
   EXPECT_EQ(0, listenerCalls) << "not from inside start";
   pass();
   EXPECT_EQ(1, listenerCalls);
   EXPECT_TRUE(returned.empty());
   // Seven passes, 140 ms: a's 100 ms are over, while b's end at 200 ms is still ahead.
   passes(6);
   EXPECT_EQ(std::vector<OutputQueue::Buffer*>({a}), returned);
   passes(5);
   EXPECT_EQ(std::vector<OutputQueue::Buffer*>({a, b}), returned);
   EXPECT_TRUE(queue->isRunning()) << "running dry is not stopping";
   EXPECT_EQ(1, listenerCalls);
}

TEST_F(OutputQueueTest, ARunningQueueThatRanDryPlaysAgainAtTheNextBuffer)
{
   make();
   OutputQueue::Buffer* a = toneBuffer(0.1);
   requeue = true;
   enqueue(a);
   size_t start = now();
   ASSERT_EQ(0, queue->start());
   passes(100);
   // 100 passes are 2 s, room for 20 rounds of a 0.1 s buffer; asking for more than 15 leaves
   // slack for the gaps between rounds.
   EXPECT_GT(returned.size(), 15u);
   EXPECT_TRUE(toneAt(start + ms(10), now()));
   // With a single buffer the queue is empty from the buffer's end until the callback enqueues it
   // again, so a gap is allowed, but it has to be shorter than a slice.
   EXPECT_LT(longestSilence(start + ms(10), now()), (size_t)plat::AudioPump::SliceFrames);
}

TEST_F(OutputQueueTest, AnImmediateStopIsSilentAtOnceAndGivesTheBuffersBack)
{
   make();
   OutputQueue::Buffer* a = toneBuffer(1.0);
   OutputQueue::Buffer* b = toneBuffer(1.0);
   enqueue(a);
   enqueue(b);
   queue->start();
   passes(5);
   ASSERT_EQ(0, queue->stop(true));
   EXPECT_FALSE(queue->isRunning());
   EXPECT_TRUE(returned.empty()) << "not from inside stop";
   size_t stopped = now();
   // The stop changes the state at once, but the buffers and the second listener call are
   // delivered by the next pass. Neither buffer had played out, 100 ms into 2 s, yet both come
   // back in queue order.
   pass();
   EXPECT_EQ(std::vector<OutputQueue::Buffer*>({a, b}), returned);
   EXPECT_EQ(2, listenerCalls) << "running, then not";
   passes(10);
   EXPECT_TRUE(capture.silent(stopped, now()));
   // Started again, it plays what is enqueued next.
   enqueue(a);
   size_t again = now();
   queue->start();
   passes(10);
   EXPECT_TRUE(toneAt(again + ms(5), now()));
}

TEST_F(OutputQueueTest, AStopThatPlaysOutEndsWithWhatWasQueued)
{
   make();
   OutputQueue::Buffer* a = toneBuffer(0.2);
   OutputQueue::Buffer* b = toneBuffer(0.2);
   enqueue(a);
   enqueue(b);
   size_t start = now();
   queue->start();
   pass();
   ASSERT_EQ(0, queue->stop(false));
   EXPECT_TRUE(queue->isRunning());
   // 100 bytes are 50 whole frames and fit the buffer, so only the pending stop can refuse them.
   EXPECT_EQ(plat::AudioErrStopping, queue->enqueue(toneBuffer(0.1), 100, 50));
   passes(18);
   EXPECT_TRUE(queue->isRunning()) << "0.4 s queued, 0.38 s played";
   // 22 passes, 440 ms, are past the 400 ms queued. The sound checks below leave 10 ms on each
   // side of that end.
   passes(3);
   EXPECT_FALSE(queue->isRunning());
   EXPECT_EQ(2, listenerCalls);
   EXPECT_TRUE(returned.empty()) << "played-out buffers come back quietly";
   EXPECT_EQ(0u, queue->getQueuedCount());
   EXPECT_TRUE(toneAt(start + ms(10), start + ms(390)));
   EXPECT_TRUE(capture.silent(start + ms(410), now()));
}

TEST_F(OutputQueueTest, DisposalFromItsOwnCallbackAndListener)
{
   for (bool inListener : {false, true})
   {
      SCOPED_TRACE(inListener ? "listener" : "callback");
      make();
      OutputQueue::Buffer* a = toneBuffer(0.05);
      enqueue(a);
      queue->start();
      if (inListener)
      {
         queue->stop(false);
         // The first listener call from here on disposes, since the flag is set before any pass
         // has run.
         disposeInListener = true;
      }
      else
         disposeInCallback = true;
      passes(10);
      EXPECT_EQ(nullptr, queue);
      EXPECT_EQ(0u, OutputQueue::getLiveCount());
      passes(2);
   }
}

TEST_F(OutputQueueTest, BuffersAndTheirLimits)
{
   make();
   OutputQueue::Buffer* a = nullptr;
   ASSERT_EQ(0, queue->allocBuffer(1000, a));
   EXPECT_EQ(1000u, a->capacity);
   EXPECT_EQ(plat::AudioErrBufferTooSmall, queue->enqueue(a, 1002, 501));
   OutputQueue::Buffer foreign = {};
   EXPECT_EQ(plat::AudioErrInvalidBuffer, queue->enqueue(&foreign, 10, 5));
   EXPECT_EQ(plat::AudioErrInvalidBuffer, queue->freeBuffer(&foreign));
   ASSERT_EQ(0, queue->enqueue(a, 999, 499)) << "a partial frame is left out";
   EXPECT_EQ(998u, a->byteSize);
   EXPECT_EQ(plat::AudioErrInvalidBuffer, queue->freeBuffer(a)) << "the queue holds it";
   // An immediate stop releases the buffer at once, though its callback would only come at the
   // next pass. Freeing it in between has to cancel that callback.
   ASSERT_EQ(0, queue->stop(true));
   EXPECT_EQ(0, queue->freeBuffer(a));
   EXPECT_EQ(0u, queue->getBufferCount());
   pass();
   EXPECT_TRUE(returned.empty()) << "a freed buffer never comes back";
}

TEST_F(OutputQueueTest, SignedEightBitDataIsConverted)
{
   AudioFormat format = pcm(8, 1);
   make(format);
   OutputQueue::Buffer* buffer = nullptr;
   ASSERT_EQ(0, queue->allocBuffer(4410, buffer));
   // The cast through S8 keeps the two's complement bits: a sample of -100 is stored as byte 156.
   // Reading the bytes as unsigned would give a different wave. 4410 one-byte frames last 100 ms,
   // the five passes below.
   for (U32 i = 0; i < 4410; i++)
      buffer->audioData[i] = (U8)(S8)(100 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
   queue->enqueue(buffer, 4410, 4410);
   size_t start = now();
   queue->start();
   passes(5);
   EXPECT_TRUE(toneAt(start + ms(5), start + ms(95)));
}

TEST_F(OutputQueueTest, TheVolumeScalesTheSound)
{
   make();
   OutputQueue::Buffer* a = toneBuffer(0.5);
   enqueue(a);
   size_t start = now();
   queue->start();
   passes(10);
   double full = capture.rms(start + ms(20), now());
   ASSERT_EQ(0, queue->setVolume(0.25f));
   size_t quiet = now();
   passes(10);
   // The ratio compares amplitudes, so a volume of 0.25 should give 0.25, and 0.22 to 0.28 is
   // accepted. The first 40 ms after the change are left out of the measurement.
   EXPECT_NEAR(0.25, capture.rms(quiet + ms(40), now()) / full, 0.03);
}

TEST_F(OutputQueueTest, DisposalThatPlaysOutFirst)
{
   make();
   OutputQueue::Buffer* a = toneBuffer(0.2);
   enqueue(a);
   size_t start = now();
   queue->start();
   passes(2);
   ASSERT_EQ(0, queue->dispose(false));
   // The queue now ends by itself, so the pointer is dropped here; TearDown must not dispose of it
   // again.
   queue = nullptr;
   EXPECT_EQ(1u, OutputQueue::getLiveCount()) << "alive while it plays out";
   // Twelve passes in all, 240 ms, outlast the 200 ms buffer; the queue goes away at its end
   // without a callback.
   passes(10);
   EXPECT_EQ(0u, OutputQueue::getLiveCount());
   EXPECT_TRUE(toneAt(start + ms(10), start + ms(190)));
   EXPECT_TRUE(capture.silent(start + ms(210), now()));
   EXPECT_TRUE(returned.empty());
}

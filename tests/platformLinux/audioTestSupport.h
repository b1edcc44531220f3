#ifndef _KORVANE_TESTS_AUDIOTESTSUPPORT_H_
#define _KORVANE_TESTS_AUDIOTESTSUPPORT_H_

// Sound tests: fixture files written at test time with libsndfile, and a
// fixture that runs loopback devices under a stepped clock, one audio-pump
// run per simulated main-loop pass, with the mix captured in memory.

#include <gtest/gtest.h>

#include <cmath>
#include <sndfile.h>
#include <string>
#include <vector>
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/testTempDir.h"
#include "testClock.h"

namespace AudioTests
{
/// Writes a sine tone (amplitude 0.5) through libsndfile; the path.
inline std::string writeTone(const std::string& path, int rate, int channels, double seconds, double hertz = 440.0,
                             int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
   SF_INFO info = {};
   info.samplerate = rate;
   info.channels = channels;
   info.format = format;
   SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
   EXPECT_NE(nullptr, file) << path << ": " << sf_strerror(nullptr);
   if (!file)
      return path;
   long frames = std::lround(seconds * rate);
   std::vector<float> samples((size_t)frames * channels);
   for (long i = 0; i < frames; i++)
      for (int c = 0; c < channels; c++)
         samples[(size_t)i * channels + c] = 0.5f * (float)std::sin(2.0 * M_PI * hertz * (double)i / rate);
   sf_writef_float(file, samples.data(), frames);
   sf_close(file);
   return path;
}

/// Keeps the captured mix.
class MemoryCapture : public plat::AudioCaptureSink
{
public:
   std::vector<S16> samples;
   void write(const S16* frames, U32 count) override { samples.insert(samples.end(), frames, frames + count * 2); }
   size_t frames() const { return samples.size() / 2; }
   /// True when every sample of frames [from, to) is exactly 0.
   bool silent(size_t from, size_t to) const
   {
      for (size_t i = from * 2; i < to * 2 && i < samples.size(); i++)
         if (samples[i])
            return false;
      return true;
   }
   /// Sign changes of the left channel over frames [from, to).
   int zeroCrossings(size_t from, size_t to) const
   {
      int count = 0;
      for (size_t i = from + 1; i < to && i < frames(); i++)
         if ((samples[(i - 1) * 2] < 0) != (samples[i * 2] < 0))
            count++;
      return count;
   }
   double rms(size_t from, size_t to) const
   {
      double sum = 0;
      size_t n = 0;
      for (size_t i = from; i < to && i < frames(); i++, n++)
         sum += (double)samples[i * 2] * samples[i * 2];
      return n ? std::sqrt(sum / (double)n) : 0.0;
   }
};

/// Loopback output on a stepped clock; pass(ms) is one main-loop pass.
class LoopbackFixture : public ::testing::Test
{
protected:
   SteppedClock clock;
   FileTests::TestTempDir dir;
   MemoryCapture capture;

   void SetUp() override
   {
      char error[256];
      ASSERT_TRUE(plat::AudioOutput::configure(plat::AudioOutput::Loopback, nullptr, true, error, sizeof(error)))
         << error;
      plat::AudioOutput::setCaptureSink(&capture);
      plat::AudioPump::start();
   }
   void TearDown() override
   {
      plat::AudioPump::shutdown();
      plat::AudioOutput::setCaptureSink(nullptr);
   }

   /// The clock moves on by `ms`, then the pump renders what passed.
   void pass(U32 ms = 20)
   {
      clock.advanceMs(ms);
      plat::AudioPump::run();
   }
   void passes(U32 count, U32 ms = 20)
   {
      for (U32 i = 0; i < count; i++)
         pass(ms);
   }
   std::string tone(const std::string& name, int rate = 44100, double seconds = 1.0, int channels = 2)
   {
      return writeTone(dir / name, rate, channels, seconds);
   }
};
}

#endif

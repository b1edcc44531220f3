/*
 * Provides a test tone and a loopback sound output that is stepped by hand. LoopbackScope installs
 * its own clock, configures the output and then starts the pump, and pass() moves that clock on by
 * PassMs before it runs the pump. Sound time therefore depends on the number of passes made, not
 * on how long they took.
 */
#ifndef _KORVANE_BENCH_AUDIOBENCHSUPPORT_H_
#define _KORVANE_BENCH_AUDIOBENCHSUPPORT_H_

// Sound benchmarks: a 60 s tone written once per run, and loopback output
// on a clock of the benchmark's own.

#include <cmath>
#include <cstdlib>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "benchTemp.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxAudioPump.h"

namespace AudioBench
{
inline const int Rate = 44100;
inline const int Seconds = 60;
inline const U32 PassMs = 20;

class BenchClock : public Platform::ClockSource
{
public:
   U64 micros = 0;
   U64 getMonotonicMicroseconds() override { return micros; }
   S64 getWallSeconds() override { return 0; }
};

/// The 60 s tone, written once per run.
inline const std::string& longWave()
{
   static std::string path;
   if (!path.empty())
      return path;
   path = BenchTemp::makeFile("tone60.wav");
   SF_INFO info = {};
   info.samplerate = Rate;
   info.channels = 2;
   info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
   SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
   std::vector<S16> samples((size_t)Rate * 2);
   // Each second starts again at phase zero. 440 whole cycles fit into Rate frames, so the joins
   // between seconds are seamless.
   for (int second = 0; second < Seconds && file; second++)
   {
      for (int i = 0; i < Rate; i++)
         samples[(size_t)i * 2] = samples[(size_t)i * 2 + 1] =
            (S16)(12000.0 * std::sin(2.0 * M_PI * 440.0 * (double)i / Rate));
      sf_writef_short(file, samples.data(), Rate);
   }
   if (file)
      sf_close(file);
   return path;
}

/// Loopback output for the benchmark's lifetime, on its own clock.
struct LoopbackScope
{
   BenchClock clock;
   LoopbackScope()
   {
      Platform::setClockSource(&clock);
      char error[256];
      plat::AudioOutput::configure(plat::AudioOutput::Loopback, nullptr, true, error, sizeof(error));
      plat::AudioPump::start();
   }
   ~LoopbackScope()
   {
      // The pump stops before the clock source is reset, because clock is a member and is gone
      // once this scope ends.
      plat::AudioPump::shutdown();
      Platform::setClockSource(nullptr);
   }
   void pass()
   {
      clock.micros += PassMs * 1000ull;
      plat::AudioPump::run();
   }
};
}

#endif

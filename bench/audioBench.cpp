// Sound output costs on loopback devices.
//
// FilePlayer: a 60 s 44.1 kHz stereo WAV streamed by the file player and
// rendered by the pump in 20 ms passes, against the reference of decoding
// the whole file with sf_readf_short and rendering the same PCM from one
// static OpenAL buffer with alcRenderSamplesSOFT (target: at most 1.25x).
//
// Pump: one 20 ms pass with three idle devices, against rendering 20 ms of
// one playing source (target: under 2%), and the pump's own share (a pass
// with no device at all).

#include <benchmark/benchmark.h>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cmath>
#include <cstdlib>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "audioBenchSupport.h"
#include "platformLinux/linuxFilePlayer.h"

namespace
{
using namespace AudioBench;

void BM_FilePlayerStreams60s(benchmark::State& state)
{
   const std::string& path = longWave();
   LoopbackScope scope;
   for (auto _ : state)
   {
      plat::FilePlayer player;
      if (!player.load(path.c_str()))
      {
         state.SkipWithError("cannot load the tone");
         return;
      }
      player.play();
      for (U32 ms = 0; ms < Seconds * 1000; ms += PassMs)
         scope.pass();
      benchmark::DoNotOptimize(player.getCurrentTime());
   }
}
BENCHMARK(BM_FilePlayerStreams60s)->Unit(benchmark::kMillisecond);

void BM_StaticBufferReference60s(benchmark::State& state)
{
   const std::string& path = longWave();
   ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
   ALCint attributes[] = {ALC_FREQUENCY, Rate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT, 0};
   ALCcontext* context = alcCreateContext(device, attributes);
   alcSetThreadContext(context);
   std::vector<F32> out(1024 * 2);
   for (auto _ : state)
   {
      SF_INFO info = {};
      SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
      std::vector<S16> pcm((size_t)info.frames * 2);
      sf_readf_short(file, pcm.data(), info.frames);
      sf_close(file);
      ALuint buffer, source;
      alGenBuffers(1, &buffer);
      alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), (ALsizei)(pcm.size() * sizeof(S16)), Rate);
      alGenSources(1, &source);
      alSourcei(source, AL_BUFFER, (ALint)buffer);
      alSourcePlay(source);
      for (sf_count_t done = 0; done < info.frames; done += 1024)
         alcRenderSamplesSOFT(device, out.data(), 1024);
      alDeleteSources(1, &source);
      alDeleteBuffers(1, &buffer);
   }
   alcSetThreadContext(nullptr);
   alcDestroyContext(context);
   alcCloseDevice(device);
}
BENCHMARK(BM_StaticBufferReference60s)->Unit(benchmark::kMillisecond);

void BM_PumpPassThreeIdleDevices(benchmark::State& state)
{
   LoopbackScope scope;
   ALCdevice* devices[3];
   ALCcontext* contexts[3];
   for (int i = 0; i < 3; i++)
   {
      devices[i] = plat::AudioOutput::openDevice();
      contexts[i] = plat::AudioOutput::createContext(devices[i]);
   }
   for (auto _ : state)
      scope.pass();
   for (int i = 0; i < 3; i++)
   {
      plat::AudioOutput::destroyContext(contexts[i]);
      plat::AudioOutput::closeDevice(devices[i]);
   }
}
BENCHMARK(BM_PumpPassThreeIdleDevices)->Unit(benchmark::kMicrosecond);

void BM_PumpPassNoDevices(benchmark::State& state)
{
   LoopbackScope scope;
   for (auto _ : state)
      scope.pass();
}
BENCHMARK(BM_PumpPassNoDevices)->Unit(benchmark::kMicrosecond);

void BM_PumpPassOnePlayingSource(benchmark::State& state)
{
   const std::string& path = longWave();
   LoopbackScope scope;
   plat::FilePlayer player;
   player.load(path.c_str());
   player.setLoops(-1);
   player.play();
   for (auto _ : state)
      scope.pass();
}
BENCHMARK(BM_PumpPassOnePlayingSource)->Unit(benchmark::kMicrosecond);
}

// Sound engine costs on loopback devices.
//
// Music: the 60 s 44.1 kHz stereo tone played as background music (decoded
// into half-second queue buffers) and rendered by the pump in 20 ms passes,
// against BM_StaticBufferReference60s in audioBench.cpp (decode the whole
// file with sf_readf_short, render it from one static OpenAL buffer).
// Target: at most 1.25x the reference.
//
// Effects: 1000 loads of a 1 s ".caf" with LoadSoundFile, against reading
// the same file with sf_readf_short and uploading it with alBufferData.
// Target: at most 1.3x.

#include <benchmark/benchmark.h>

#include <AL/al.h>
#include "audioBenchSupport.h"
#include "platformLinux/linuxSoundEngine.h"

namespace
{
using namespace AudioBench;

const int EffectLoads = 1000;

/// A 1 s mono 16-bit little-endian CAF, written once per run.
const std::string& effectCaf()
{
   static std::string path;
   if (!path.empty())
      return path;
   path = BenchTemp::makeFile("effect.caf");
   SF_INFO info = {};
   info.samplerate = 22050;
   info.channels = 1;
   info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
   SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
   std::vector<S16> samples(22050);
   for (size_t i = 0; i < samples.size(); i++)
      samples[i] = (S16)(12000.0 * std::sin(2.0 * M_PI * 440.0 * (double)i / 22050.0));
   if (file)
   {
      sf_writef_short(file, samples.data(), (sf_count_t)samples.size());
      sf_close(file);
   }
   return path;
}

void BM_BackgroundMusic60s(benchmark::State& state)
{
   const std::string& path = longWave();
   LoopbackScope scope;
   SoundEngine::setStatusOutput([](const char*) {});
   for (auto _ : state)
   {
      if (SoundEngine_LoadBackgroundMusicTrack(path.c_str(), true, false) != 0)
      {
         state.SkipWithError("cannot load the tone");
         break;
      }
      SoundEngine_StartBackgroundMusic();
      SoundEngine_StopBackgroundMusic(true);
      for (U32 ms = 0; ms < Seconds * 1000; ms += PassMs)
         scope.pass();
      SoundEngine_UnloadBackgroundMusicTrack();
   }
   SoundEngine::setStatusOutput(nullptr);
}
BENCHMARK(BM_BackgroundMusic60s)->Unit(benchmark::kMillisecond);

void BM_LoadSoundFile1000(benchmark::State& state)
{
   const std::string& path = effectCaf();
   LoopbackScope scope;
   if (SoundEngine_Initialize(44100) != 0)
   {
      state.SkipWithError("no sound engine");
      return;
   }
   std::vector<U32> buffers(EffectLoads);
   for (auto _ : state)
   {
      for (U32& buffer : buffers)
         if (!LoadSoundFile(path.c_str(), &buffer))
         {
            state.SkipWithError("cannot load the effect");
            return;
         }
      alDeleteBuffers(EffectLoads, buffers.data());
   }
}
BENCHMARK(BM_LoadSoundFile1000)->Unit(benchmark::kMillisecond);

void BM_LoadSoundFileReference1000(benchmark::State& state)
{
   const std::string& path = effectCaf();
   LoopbackScope scope;
   if (SoundEngine_Initialize(44100) != 0)
   {
      state.SkipWithError("no sound engine");
      return;
   }
   std::vector<U32> buffers(EffectLoads);
   for (auto _ : state)
   {
      for (U32& buffer : buffers)
      {
         SF_INFO info = {};
         SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
         std::vector<S16> pcm((size_t)info.frames * info.channels);
         sf_readf_short(file, pcm.data(), info.frames);
         sf_close(file);
         alGenBuffers(1, &buffer);
         alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), (ALsizei)(pcm.size() * sizeof(S16)), info.samplerate);
      }
      alDeleteBuffers(EffectLoads, buffers.data());
   }
}
BENCHMARK(BM_LoadSoundFileReference1000)->Unit(benchmark::kMillisecond);
}

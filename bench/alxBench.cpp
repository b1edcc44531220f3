// The pooled sound layer on loopback devices.
//
// Update: alxUpdate with 16 playing slots and 200 culled looping sounds,
// against the bare OpenAL queries it must make (the state and position of
// 16 sources). Target: at most 2x.
//
// One-shots: 1000 create/play/stop cycles through the layer, against raw
// alSourcei(AL_BUFFER), alSourcePlay and alSourceStop on 16 pooled sources.
// Target: at most 2x.

#include <benchmark/benchmark.h>

#include "benchTemp.h"

#include <AL/al.h>
#include <cmath>
#include <cstdlib>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audioBenchSupport.h"
#include "core/resManager.h"
#include "platform/platformAudio.h"
#include "platformLinux/linuxSoundEngine.h"

namespace
{
using namespace AudioBench;

/// A one-second mono tone in a directory of its own; its full name.
const std::string& shortWave()
{
   static std::string path;
   static std::string directory;
   if (!path.empty())
      return path;
   directory = BenchTemp::makeDir("alx");
   if (directory.empty())
      return path;
   path = directory + "/tone.wav";
   SF_INFO info = {};
   info.samplerate = Rate;
   info.channels = 1;
   info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
   SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
   std::vector<S16> samples((size_t)Rate);
   for (int i = 0; i < Rate; i++)
      samples[(size_t)i] = (S16)(12000.0 * std::sin(2.0 * M_PI * 440.0 * (double)i / Rate));
   if (file)
   {
      sf_writef_short(file, samples.data(), Rate);
      sf_close(file);
   }
   return path;
}

/// The layer open over a resource manager that knows the tone.
struct LayerScope
{
   LoopbackScope output;
   bool ok = false;

   LayerScope()
   {
      const std::string& path = shortWave();
      SoundEngine::setStatusOutput([](const char*) {});
      ResManager::create();
      const std::string directory = path.substr(0, path.rfind('/'));
      ResourceObject* entry = ResourceManager->createResource(directory.c_str(), "tone.wav");
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(directory.c_str(), "tone.wav");
      ok = Audio::OpenALInit() && Audio::Inspect::getNumSources() == Audio::MaxSources;
   }
   ~LayerScope()
   {
      Audio::OpenALShutdown();
      ResManager::destroy();
      SoundEngine_Shutdown();
      SoundEngine::setStatusOutput(nullptr);
   }
   U32 create(F32 volume, bool looping)
   {
      Audio::Description desc;
      desc.mVolume = volume;
      desc.mIsLooping = looping;
      return alxCreateSource(&desc, shortWave().c_str());
   }
};

void BM_AlxUpdate16Playing200Culled(benchmark::State& state)
{
   LayerScope layer;
   if (!layer.ok)
   {
      state.SkipWithError("no sound layer");
      return;
   }
   for (U32 i = 0; i < Audio::MaxSources; i++)
      alxPlay(layer.create(0.9f, true));
   // Quieter looping sounds wait culled; the clock never lets them back.
   for (U32 i = 0; i < 200; i++)
      alxPlay(layer.create(0.5f, true));
   if (Audio::Inspect::loopingCulledCount() != 200)
   {
      state.SkipWithError("the culled sounds are not waiting");
      return;
   }
   for (auto _ : state)
      alxUpdate();
}
BENCHMARK(BM_AlxUpdate16Playing200Culled);

void BM_AlxUpdateReferenceQueries(benchmark::State& state)
{
   LayerScope layer;
   if (!layer.ok)
   {
      state.SkipWithError("no sound layer");
      return;
   }
   for (U32 i = 0; i < Audio::MaxSources; i++)
      alxPlay(layer.create(0.9f, true));
   for (auto _ : state)
      for (U32 i = 0; i < Audio::MaxSources; i++)
      {
         ALint sourceState = 0;
         ALfloat x, y, z;
         alGetSourcei(Audio::Inspect::getSourceName(i), AL_SOURCE_STATE, &sourceState);
         alGetSource3f(Audio::Inspect::getSourceName(i), AL_POSITION, &x, &y, &z);
         benchmark::DoNotOptimize(sourceState);
         benchmark::DoNotOptimize(x);
      }
}
BENCHMARK(BM_AlxUpdateReferenceQueries);

void BM_AlxOneShots1000(benchmark::State& state)
{
   LayerScope layer;
   if (!layer.ok)
   {
      state.SkipWithError("no sound layer");
      return;
   }
   for (auto _ : state)
      for (U32 i = 0; i < 1000; i++)
      {
         const U32 handle = alxPlay(layer.create(1.0f, false));
         alxStop(handle);
      }
}
BENCHMARK(BM_AlxOneShots1000)->Unit(benchmark::kMillisecond);

void BM_AlxOneShotsReference1000(benchmark::State& state)
{
   LayerScope layer;
   if (!layer.ok)
   {
      state.SkipWithError("no sound layer");
      return;
   }
   Resource<AudioBuffer> buffer = AudioBuffer::find(shortWave().c_str());
   const ALint name = buffer.isNull() ? 0 : (ALint)buffer->getALBuffer();
   // A program of its own keeps its sources' names at hand.
   ALuint sources[Audio::MaxSources];
   for (U32 i = 0; i < Audio::MaxSources; i++)
      sources[i] = Audio::Inspect::getSourceName(i);
   for (auto _ : state)
      for (U32 i = 0; i < 1000; i++)
      {
         const ALuint source = sources[i % Audio::MaxSources];
         alSourcei(source, AL_BUFFER, name);
         alSourcePlay(source);
         alSourceStop(source);
      }
   for (ALuint source : sources)
      alSourcei(source, AL_BUFFER, 0);
   buffer.purge();
}
BENCHMARK(BM_AlxOneShotsReference1000)->Unit(benchmark::kMillisecond);
}

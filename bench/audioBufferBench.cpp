// Sound buffer loading: a 20 MB 16-bit stereo WAV made into an OpenAL buffer
// by AudioBuffer::getALBuffer (resource look-up, chunk walk, one read, one
// upload), against the reference of sf_readf_short of the same file plus
// one alBufferData (target: at most 1.2x).

#include <benchmark/benchmark.h>

#include "benchTemp.h"

#include <AL/al.h>
#include <cstdlib>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/audioBuffer.h"
#include "audioBenchSupport.h"
#include "platformLinux/linuxSoundEngine.h"

namespace
{
using namespace AudioBench;

/// Frames of a 20 MB stereo 16-bit file.
const sf_count_t BigFrames = 20 * 1024 * 1024 / 4;

/// The 20 MB file in a directory of its own, written once per run; its
/// full name.
const std::string& bigWave()
{
   static std::string path;
   if (!path.empty())
      return path;
   static std::string directory;
   directory = BenchTemp::makeDir("buffer");
   if (directory.empty())
      return path;
   path = directory + "/big.wav";
   SF_INFO info = {};
   info.samplerate = Rate;
   info.channels = 2;
   info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
   SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
   std::vector<S16> samples((size_t)BigFrames * 2);
   for (size_t i = 0; i < samples.size(); i++)
      samples[i] = (S16)((i * 7919) & 0x7FFF);
   if (file)
   {
      sf_writef_short(file, samples.data(), BigFrames);
      sf_close(file);
   }
   return path;
}

void BM_AudioBufferGetALBuffer20MB(benchmark::State& state)
{
   const std::string& path = bigWave();
   LoopbackScope scope;
   SoundEngine::setStatusOutput([](const char*) {});
   if (SoundEngine_Initialize(44100) != 0)
   {
      state.SkipWithError("no sound engine");
      return;
   }
   ResManager::create();
   const std::string directory = path.substr(0, path.rfind('/'));
   for (auto _ : state)
   {
      ResourceObject* entry = ResourceManager->createResource(directory.c_str(), "big.wav");
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(directory.c_str(), "big.wav");
      Resource<AudioBuffer> buffer = AudioBuffer::find(path.c_str());
      if (buffer.isNull() || !buffer->getALBuffer())
      {
         state.SkipWithError("cannot load the file");
         break;
      }
      buffer.purge();
   }
   ResManager::destroy();
   SoundEngine::setStatusOutput(nullptr);
}
BENCHMARK(BM_AudioBufferGetALBuffer20MB)->Unit(benchmark::kMillisecond);

void BM_AudioBufferReference20MB(benchmark::State& state)
{
   const std::string& path = bigWave();
   LoopbackScope scope;
   SoundEngine::setStatusOutput([](const char*) {});
   if (SoundEngine_Initialize(44100) != 0)
   {
      state.SkipWithError("no sound engine");
      return;
   }
   for (auto _ : state)
   {
      SF_INFO info = {};
      SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
      if (!file)
      {
         state.SkipWithError("cannot open the file");
         break;
      }
      std::vector<S16> samples((size_t)info.frames * info.channels);
      sf_readf_short(file, samples.data(), info.frames);
      sf_close(file);
      ALuint buffer = 0;
      alGenBuffers(1, &buffer);
      alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), (ALsizei)(samples.size() * 2), info.samplerate);
      alDeleteBuffers(1, &buffer);
   }
   SoundEngine::setStatusOutput(nullptr);
}
BENCHMARK(BM_AudioBufferReference20MB)->Unit(benchmark::kMillisecond);
}

#ifndef _KORVANE_AUDIOFUZZSETUP_H_
#define _KORVANE_AUDIOFUZZSETUP_H_

// Start-up shared by the sound fuzz targets: a loopback device on a clock
// the target moves, the sound engine's context current, a resource manager
// and one scratch file the input is written to.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/resManager.h"
#include "fuzzSupport.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/linuxSoundEngine.h"

namespace audioFuzz
{
class FuzzClock : public Platform::ClockSource
{
public:
   U64 micros = 0;
   U64 getMonotonicMicroseconds() override { return micros; }
   S64 getWallSeconds() override { return 0; }
};

inline FuzzClock& clock()
{
   static FuzzClock instance;
   return instance;
}

inline std::string& directory()
{
   static std::string path;
   return path;
}

inline void quiet(const char*) {}

inline bool setUp()
{
   setenv("ALSOFT_DRIVERS", "null", 1);
   fuzzSupport::init();
   Platform::setClockSource(&clock());
   char error[256];
   if (!plat::AudioOutput::configure(plat::AudioOutput::Loopback, nullptr, true, error, sizeof(error)))
      return false;
   plat::AudioPump::start();
   SoundEngine::setStatusOutput(&quiet);
   char pattern[] = "/tmp/korvane-fuzz-audio.XXXXXX";
   if (!::mkdtemp(pattern))
      return false;
   directory() = pattern;
   std::atexit([] {
      for (const char* name : {"/input.wav", "/input.caf"})
         ::unlink((directory() + name).c_str());
      ::rmdir(directory().c_str());
   });
   ResManager::create();
   return SoundEngine_Initialize(44100) == 0;
}

/// Writes the input to the scratch file of that name and files it with the
/// resource manager; the full name.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size)
{
   const std::string path = directory() + "/" + name;
   FILE* file = std::fopen(path.c_str(), "wb");
   if (!file)
      std::abort();
   std::fwrite(data, 1, size, file);
   std::fclose(file);
   ResourceObject* entry = ResourceManager->createResource(directory().c_str(), name);
   if (!entry)
      std::abort();
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling(directory().c_str(), name);
   entry->mFileSize = entry->mCompressedFileSize = (S32)size;
   return path;
}

/// One main-loop pass of 20 ms.
inline void pass()
{
   clock().micros += 20000;
   plat::AudioPump::run();
}
}

#endif

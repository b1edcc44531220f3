// libFuzzer target for the sound engine's file loads over arbitrary bytes:
// an effect load either fails or gives a buffer that can be deleted, and a
// music track built from the bytes plays a few slices without fault.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <AL/al.h>
#include "platform/platformTime.h"
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/linuxSoundEngine.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
class FuzzClock : public Platform::ClockSource
{
public:
   U64 micros = 0;
   U64 getMonotonicMicroseconds() override { return micros; }
   S64 getWallSeconds() override { return 0; }
};

FuzzClock sgClock;
std::string sgPath;

void quiet(const char*) {}

bool setUp()
{
   setenv("ALSOFT_DRIVERS", "null", 1);
   Platform::setClockSource(&sgClock);
   char error[256];
   if (!plat::AudioOutput::configure(plat::AudioOutput::Loopback, nullptr, true, error, sizeof(error)))
      return false;
   plat::AudioPump::start();
   SoundEngine::setStatusOutput(&quiet);
   char pattern[] = "/tmp/korvane-fuzz-sound.XXXXXX";
   int fd = ::mkstemp(pattern);
   if (fd < 0)
      return false;
   ::close(fd);
   sgPath = pattern;
   std::atexit([] { ::unlink(sgPath.c_str()); });
   return SoundEngine_Initialize(44100) == 0;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool ready = setUp();
   FUZZ_CHECK(ready);
   FILE* file = std::fopen(sgPath.c_str(), "wb");
   FUZZ_CHECK(file);
   std::fwrite(data, 1, size, file);
   std::fclose(file);

   U32 buffer = 0;
   if (LoadSoundFile(sgPath.c_str(), &buffer))
   {
      FUZZ_CHECK(alIsBuffer(buffer));
      alDeleteBuffers(1, &buffer);
      FUZZ_CHECK(alGetError() == AL_NO_ERROR);
   }

   if (SoundEngine_LoadBackgroundMusicTrack(sgPath.c_str(), false, false) == 0)
   {
      SoundEngine_StartBackgroundMusic();
      for (int pass = 0; pass < 4; pass++)
      {
         sgClock.micros += 20000;
         plat::AudioPump::run();
      }
   }
   SoundEngine_UnloadBackgroundMusicTrack();
   return 0;
}

// libFuzzer target for the sound datablocks a server sends: the first byte
// picks the class, the rest is the bit stream its unpackData reads. Any bits
// give values in their ranges, blocks of the right class or none, and file
// names that stay below the game's directories.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audioDataBlock.h"
#include "core/bitStream.h"
#include "fuzzSupport.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
/// Whether a name has a ".." part between separators ("a/../b", "..\\b",
/// "a/.."); "a../b" and "..x" are plain names.
bool hasParentStep(const char* name)
{
   const char* part = name;
   for (const char* p = name;; p++)
   {
      if (*p == '/' || *p == '\\' || !*p)
      {
         if (p - part == 2 && part[0] == '.' && part[1] == '.')
            return true;
         if (!*p)
            return false;
         part = p + 1;
      }
   }
}

AudioDescription* sgDescription;
AudioSampleEnvironment* sgEnvironment;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   // Blocks a received profile may name.
   sgDescription = new AudioDescription;
   sgDescription->assignId();
   sgDescription->registerObject();
   sgEnvironment = new AudioSampleEnvironment;
   sgEnvironment->assignId();
   sgEnvironment->registerObject();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (!size || size > 4096)
      return 0;
   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 1);   // never a buffer of no bytes
   BitStream stream(bytes.data(), (S32)bytes.size());
   switch (data[0] % 4)
   {
      case 0:
      {
         AudioEnvironment block;
         block.unpackData(stream);
         FUZZ_CHECK(block.mRoomHF >= -10000 && block.mRoomHF <= 0);
         FUZZ_CHECK(block.mReflections >= -10000 && block.mReflections <= 10000);
         FUZZ_CHECK(block.mReverb >= -10000 && block.mReverb <= 2000);
         FUZZ_CHECK(block.mRoomVolume >= -10000 && block.mRoomVolume <= 0);
         FUZZ_CHECK(block.mFlags >= 0 && block.mFlags < 64);
         FUZZ_CHECK(block.mEnvironmentSize >= 1.0f && block.mEnvironmentSize <= 100.0f + 1e-3f);
         break;
      }
      case 1:
      {
         AudioSampleEnvironment block;
         block.unpackData(stream);
         FUZZ_CHECK(block.mDirect >= -10000 && block.mDirect <= 1000);
         FUZZ_CHECK(block.mRoom >= -10000 && block.mRoom <= 1000);
         FUZZ_CHECK(block.mOutsideVolumeHF >= -10000 && block.mOutsideVolumeHF <= 0);
         FUZZ_CHECK(block.mFlags >= 0 && block.mFlags < 8);
         break;
      }
      case 2:
      {
         AudioDescription block;
         block.unpackData(stream);
         const Audio::Description& d = block.mDescription;
         FUZZ_CHECK(d.mVolume >= 0.0f && d.mVolume <= 1.0f);
         FUZZ_CHECK(d.mType >= 0 && d.mType < Audio::NumVolumeChannels);
         FUZZ_CHECK(d.mConeInsideAngle >= 0 && d.mConeInsideAngle < 512);
         break;
      }
      default:
      {
         AudioProfile block;
         block.unpackData(stream);
         FUZZ_CHECK(block.mPreload);
         FUZZ_CHECK(!block.mDescriptionObject || block.mDescriptionObject == sgDescription);
         FUZZ_CHECK(!block.mSampleEnvironment || block.mSampleEnvironment == sgEnvironment);
         FUZZ_CHECK(block.mFilename && block.mFilename[0] != '/');
         FUZZ_CHECK(!hasParentStep(block.mFilename));
         break;
      }
   }
   Con::clearLog();
   return 0;
}

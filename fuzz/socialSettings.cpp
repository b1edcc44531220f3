// Fuzz target: the social bridge's settings reader over arbitrary bytes
// (long lines, missing '=', zero bytes, huge numbers). Every value read must
// be one whole line's text: no line end and no zero byte inside.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzSupport.h"
#include "platform/platformSocial.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

namespace
{
void checkValue(const std::string& value)
{
   if (value.find('\n') != std::string::npos || value.find('\0') != std::string::npos)
      __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   const SocialSettings settings = PlatformSocial::parseSettings(reinterpret_cast<const char*>(data), (U32)size);
   checkValue(settings.apiKey);
   checkValue(settings.sessionProxy);
   checkValue(settings.profile.name);
   checkValue(settings.profile.picSmall);
   checkValue(settings.profile.picBig);
   checkValue(settings.profile.picSquare);
   checkValue(settings.profile.pic);
   if (!settings.hasSessionProxy && !settings.sessionProxy.empty())
      __builtin_trap();
   return 0;
}

// libFuzzer target for the mini-game's script text readers: position texts
// (exactly two words), "%g %g" range positions, condition names, the echo
// categories split into words, and category prints joined far past their
// buffer. The input is cut at NUL bytes into up to eight texts.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "K2D/k2dStringElements.h"
#include "MiniGame/GameEvents/gameEvent.h"
#include "MiniGame/miniGameFacade.h"
#include "fuzzSupport.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
   {
      fuzzSupport::init();
      started = true;
   }
   std::vector<std::string> texts;
   const char* bytes = reinterpret_cast<const char*>(data);
   size_t at = 0;
   while (at <= size && texts.size() < 8)
   {
      const void* nul = std::memchr(bytes + at, 0, size - at);
      const size_t end = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : size;
      texts.emplace_back(bytes + at, end - at);
      at = end + 1;
   }

   for (const std::string& text : texts)
   {
      k2dVector position;
      const bool read = MiniGameFacade::getVectorFromScript(text.c_str(), position);
      FUZZ_CHECK(read == (k2dStringElements::getStringElementCount(text.c_str()) == 2));
      MiniGameFacade::readRangePosition(text.c_str());
      S32 condition = -1;
      if (GameEvent::ConvertToCondition(text.c_str(), condition))
         FUZZ_CHECK(condition >= GameEvent::CONDITION_START && condition <= GameEvent::CONDITION_VALUE_UPDATED);
   }

   std::vector<const char*> pointers;
   for (const std::string& text : texts)
      pointers.push_back(text.c_str());
   MiniGameFacade* facade = MiniGameFacade::Instance();
   facade->SetEcho2f((S32)pointers.size(), pointers.data());
   for (StringTableEntry category : facade->getEcho2Categories())
   {
      FUZZ_CHECK(*category != '\0');
      FUZZ_CHECK(std::strpbrk(category, " \t\n") == nullptr);
      FUZZ_CHECK(facade->HasEcho2(category));
   }
   // A print of every text, repeated past the 4096-byte buffer.
   const std::string big(size % 5000, 'x');
   const char* first = pointers.empty() ? "" : pointers[0];
   Con::echo2f(first, 4, big.c_str(), first, big.c_str(), nullptr);
   return 0;
}

// libFuzzer target for input scripts: any text either parses into actions
// whose fields are in range, or is refused with a reason naming a line and
// leaves no action behind. Nothing is delivered (no view exists).

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platformLinux/linuxInputScript.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   std::vector<char> text(data, data + size);
   text.push_back(0);

   plat::InputScript script;
   char error[256];
   error[0] = 0;
   if (!script.parse(text.data(), error, sizeof(error)))
   {
      FUZZ_CHECK(script.size() == 0);
      FUZZ_CHECK(std::strstr(error, "input script line ") == error);
      return 0;
   }
   for (U32 i = 0; i < script.size(); i++)
   {
      const plat::InputScript::Action& a = script[i];
      switch (a.kind)
      {
      case plat::InputScript::Touch:
         FUZZ_CHECK(a.pointCount >= 1 && a.points);
         break;
      case plat::InputScript::PointerMove:
      case plat::InputScript::PointerButton:
         FUZZ_CHECK(a.pointCount == 1 && a.points);
         FUZZ_CHECK(a.kind == plat::InputScript::PointerMove || a.code < 3);
         break;
      case plat::InputScript::Key:
         FUZZ_CHECK(a.code >= 1 && a.code <= 146);
         break;
      case plat::InputScript::Stdin:
      case plat::InputScript::KeyText:
         FUZZ_CHECK(a.text != nullptr);
         break;
      default:
         break;
      }
   }
   // Every action falls due exactly once.
   U32 due = 0;
   while (script.nextDue(0xFFFFFFFFu, 0xFFFFFFFFu))
      due++;
   FUZZ_CHECK(due == script.size());
   return 0;
}

// libFuzzer target for the numeric edit's format check and formatting: the
// first four bytes are the value (a float's bits), the rest the format. Every
// format is either accepted as one floating conversion with literal text or
// replaced by the default; the result always fits its 19 characters.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzSupport.h"
#include "gui/controls/guiTextEditSliderCtrl.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static GuiTextEditSliderCtrl* edit = nullptr;
   if (!edit)
   {
      // The class's field list (and so "format" as its own field, not a
      // dynamic one) exists only once the console has initialised classes.
      fuzzSupport::initWithObjects();
      edit = new GuiTextEditSliderCtrl;
   }
   if (size < 4)
      return 0;
   float value;
   std::memcpy(&value, data, sizeof(value));
   std::string format(reinterpret_cast<const char*>(data) + 4, size - 4);
   format = format.substr(0, format.find('\0'));

   edit->setDataField(StringTable->insert("format"), nullptr, format.c_str());
   // The field is an interned text, interned without case: a spelling met
   // earlier in the run may stand for this one. The control formats with the
   // text it holds.
   const char* held = edit->getDataField(StringTable->insert("format"), nullptr);
   FUZZ_CHECK(!dStricmp(held, format.c_str()));
   format = held;
   const bool safe = GuiTextEditSliderCtrl::isSafeFormat(format.c_str());
   char out[64];
   std::memset(out, 'x', sizeof(out));
   edit->formatValue(value, out, sizeof(out));
   FUZZ_CHECK(std::memchr(out, 0, sizeof(out)) != nullptr);
   FUZZ_CHECK(std::strlen(out) <= GuiTextEditSliderCtrl::MaxFormatted);

   if (safe)
   {
      // An accepted format is used as it stands.
      char expected[512];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
      if (std::snprintf(expected, sizeof(expected), format.c_str(), (double)value) < 0)
         expected[0] = 0;
#pragma GCC diagnostic pop
      expected[GuiTextEditSliderCtrl::MaxFormatted] = 0;
      // The engine prints into a smaller buffer: compare what both hold.
      if (std::strlen(expected) < 255)
         FUZZ_CHECK(!std::strncmp(out, expected, GuiTextEditSliderCtrl::MaxFormatted));
   }
   return 0;
}

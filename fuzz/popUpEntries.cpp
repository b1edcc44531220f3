// libFuzzer target for drop-down entry texts and scheme colour words:
// random bytes of any length go through addEntry (the "text|r|g|b" colour
// box and the "~" key), the tab-column helpers and the addScheme word
// parser. Texts must stay terminated inside their buffers, cut on a UTF-8
// character boundary, and columns must never run past the text.

#include <cstdlib>
#include <string>

#include "core/unicode.h"
#include "fuzzSupport.h"
#include "gui/controls/guiPopUpCtrl.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const std::string text((const char*)data, size);
   const char* s = text.c_str();

   GuiPopUpMenuCtrl* d = new GuiPopUpMenuCtrl;
   d->addEntry(s, 1, 0);
   const GuiPopUpMenuCore::Entry& e = d->getEntry(0);
   const U32 length = dStrlen(e.buf);
   FUZZ_CHECK(length < sizeof(e.buf));
   FUZZ_CHECK(length == 0 || !isUTF8ContinuationByte((U8)s[length]) || s[length] == 0 || e.usesColorBox);

   char column[GuiPopUpMenuCore::EntryTextSize];
   const U32 columns = PopUpText::getColumnCount(s, "\t");
   for (U32 i = 0; i <= columns + 1; i++)
   {
      PopUpText::getColumn(s, column, sizeof(column), i, "\t");
      FUZZ_CHECK(dStrlen(column) < sizeof(column));
   }
   char tiny[4];
   PopUpText::getColumn(s, tiny, sizeof(tiny), 0, "\t");
   FUZZ_CHECK(dStrlen(tiny) < sizeof(tiny));

   // The scheme words through the script method.
   Con::setVariable("$fzText", s);
   delete d;
   if (!Sim::findObject("FzDrop"))
      Con::evaluate("new GuiPopUpMenuCtrl(FzDrop);", false);
   Con::evaluate("FzDrop.addScheme(1, $fzText, $fzText, getSubStr($fzText, 1, 200));"
                 "FzDrop.add($fzText, 2, 1); FzDrop.getTextById(2); FzDrop.findText($fzText); FzDrop.clear();",
                 false);
   return 0;
}

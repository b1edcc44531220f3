// libFuzzer target for the debugger's source view: random bytes as a file
// (NUL bytes, lone carriage returns, tabs, very long lines) cut into lines,
// then the character under random x positions, the variable scan from
// random characters and searches for random texts. Every input must finish
// without a read outside a line or a sanitizer report.

#include <cstring>
#include <string>

#include "guiFuzzSetup.h"
#include "gui/editor/guiDebugger.h"

namespace
{
GuiControlProfile* gProfile = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   gProfile = fuzzSupport::initWithTextProfile(12);
   // The view never wakes here: its widths come from the profile's font.
   gProfile->incRefCount();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 4)
      return 0;
   // The first bytes steer the probes; the rest is the file.
   const U32 probes = data[0] % 16;
   const U32 seed = (U32)data[1] | ((U32)data[2] << 8);
   const size_t searchLength = data[3] % 8;
   data += 4;
   size -= 4;
   const std::string file((const char*)data, size);

   DbgFileView* view = new DbgFileView;
   view->mProfile = gProfile;
   if (!view->registerObject())
   {
      delete view;
      return 0;
   }
   view->loadLines(file.c_str());
   const U32 lines = view->getLineCount();
   U32 state = seed * 2654435761u + 1;
   auto next = [&state]() {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
   };
   for (U32 i = 0; i < probes && lines; i++)
   {
      const U32 line = next() % lines;
      const std::string& text = view->getLine(line).text;
      const S32 at = view->findMouseOverChar(text.c_str(), (S32)(next() % 4096) - 64);
      if (at >= (S32)text.size())
         __builtin_trap();
      view->variableAt(line, text.empty() ? 0 : (S32)(next() % text.size()));
      view->variableAt(line, at);
   }
   // Search for a piece of the file itself, then for it again.
   if (size > searchLength)
   {
      const size_t from = (size_t)(seed % (size - searchLength));
      const std::string wanted((const char*)data + from, searchLength);
      for (int k = 0; k < 3; k++)
         view->findString(wanted.c_str());
   }
   view->deleteObject();
   return 0;
}

// libFuzzer target for the markup text: random markup (bytes, UTF-8, and
// tag-shaped fragments picked by control bytes) with a random control
// width (0 and 1 included), line spacing and maxChars, through setText,
// reflow, the hit tests and the markup stripper. Every input must finish
// without a hang or a sanitizer report; the stripper's result stays within
// 63 bytes and is valid UTF-8 when the input is.

#include <cstdlib>
#include <cstring>
#include <string>

#include "guiFuzzSetup.h"
#include "gui/controls/guiMLTextCtrl.h"

namespace
{
GuiControlProfile* gProfile = nullptr;

const char* const Fragments[] = {
   "<font:DejaVu Sans:", "<color:", "<shadowcolor:", "<linkcolor:", "<linkcolorhl:", "<shadow:",
   "<bitmap:",           "<bitmapk:", "<spush>",      "<spop>",      "<sbreak>",      "<just:left>",
   "<just:right>",       "<just:center>", "<a:",      "</a>",        "<lmargin%:",    "<lmargin:",
   "<rmargin%:",         "<rmargin:", "<clip:",       "</clip>",     "<div:",         "<tab:",
   "<br>",               "<tag:",
};

/// Whether the bytes are valid UTF-8 of characters up to U+FFFF (the
/// engine's text is UTF-16 of single units).
bool validUtf8(const char* s, size_t n)
{
   size_t i = 0;
   while (i < n)
   {
      const unsigned char c = (unsigned char)s[i];
      size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
      if (!len || i + len > n || (len == 2 && c < 0xC2))
         return false;
      for (size_t k = 1; k < len; k++)
         if (((unsigned char)s[i + k] & 0xC0) != 0x80)
            return false;
      if (len == 3)
      {
         const unsigned cp = ((c & 0x0F) << 12) | (((unsigned char)s[i + 1] & 0x3F) << 6);
         if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
      }
      i += len;
   }
   return true;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   gProfile = fuzzSupport::initWithTextProfile(14);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 3)
      return 0;
   const S32 widths[] = {0, 1, 2, 7, 50, 120, 300, 470};
   const S32 width = widths[data[0] % 8];
   const S32 lineSpacing = (S32)(int8_t)data[1];
   const S32 maxChars = data[2] < 128 ? -1 : data[2] - 128;
   data += 3;
   size -= 3;

   // Control bytes 0x01-0x1A (not tab or newline) become tag fragments.
   std::string markup;
   for (size_t i = 0; i < size; i++)
   {
      const unsigned char c = data[i];
      if (c >= 1 && c <= 26 && c != '\t' && c != '\n')
         markup += Fragments[c - 1];
      else if (c)
         markup += (char)c;
   }

   GuiMLTextCtrl* text = new GuiMLTextCtrl;
   text->mProfile = gProfile;
   text->registerObject();
   text->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
   text->resize(Point2I(0, 0), Point2I(width, 10));
   text->setDataField(StringTable->insert("lineSpacing"), nullptr, std::to_string(lineSpacing).c_str());
   text->setDataField(StringTable->insert("maxChars"), nullptr, std::to_string(maxChars).c_str());
   text->setText(markup.c_str(), (U32)markup.size());
   text->reflow();

   const S32 length = (S32)text->getNumChars();
   // A grid of points over the laid-out text (at most 64 rows).
   const S64 height = text->getContentHeight();
   const S64 stepY = height / 64 + 7;
   for (S64 y = -2; y < height + 20; y += stepY)
      for (S32 x = -2; x < width + 10; x += 13)
      {
         text->findHitAtom(Point2I(x, (S32)y));
         const S32 pos = text->getTextPosition(Point2I(x, (S32)y));
         if (pos < 0 || pos > length)
            std::abort();
      }
   text->setCursorPosition(length / 2);
   Point2I top, bottom;
   ColorI color;
   text->getCursorPositionAndColor(top, bottom, color);
   text->insertChars("x<b", 3, (U32)(length / 3));
   text->deleteChars(0, (U32)(length / 4));
   text->reflow();
   text->deleteObject();

   char out[64];
   std::memset(out, 0x55, sizeof(out));
   GuiMLTextCtrl::stripControlChars(markup.c_str(), out, sizeof(out));
   const size_t outLen = strnlen(out, sizeof(out));
   if (outLen > 63)
      std::abort();
   if (validUtf8(markup.c_str(), markup.size()) && !validUtf8(out, outLen))
      std::abort();
   return 0;
}

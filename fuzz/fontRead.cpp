// Fuzz target: the ".uft" font cache reader. Any byte string must be
// refused or read into a font whose glyph records, sheets and code-point
// table agree with each other, without a crash, a hang, a leak or a
// sanitizer report.

#include <cstdlib>

#include "core/memStream.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   // Sheets are registered as textures; no GL context is needed for that.
   gDGLRender = false;
   TextureManager::create();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   GFont font;
   MemStream stream((U32)size, const_cast<uint8_t*>(data), true, false);
   if (!font.read(stream))
      return 0;
   for (U32 code = 0; code < GFont::RemapTableSize; code++)
   {
      const U32 index = font.getRemapEntry(code);
      if (index == GFont::Unmapped)
         continue;
      if (index >= font.getNumGlyphs())
         std::abort();
      const PlatformFont::CharInfo& ci = font.getGlyph(index);
      if (ci.width && ci.height && ci.bitmapIndex >= 0)
      {
         if ((U32)ci.bitmapIndex >= font.getNumSheets())
            std::abort();
         const GBitmap* sheet = font.getTextureHandle(ci.bitmapIndex).getBitmap();
         (void)sheet;
      }
   }
   font.getStrNWidth((const UTF8*)"fuzz \t text", 11);
   return 0;
}

// libFuzzer target for cutting a profile bitmap into pieces: random sizes
// (1 x 1 up), random separator colours and random layouts of separator and
// ink pixels, in the formats the cut reads. Every piece must be non-empty
// and inside the bitmap; anything else aborts.

#include <cstdlib>
#include <cstring>

#include "dgl/gBitmap.h"
#include "gui/core/guiTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 4)
      return 0;
   const U32 w = 1 + data[0] % 40;
   const U32 h = 1 + data[1] % 40;
   const GBitmap::BitmapFormat format = (data[2] & 1) ? GBitmap::RGBA : GBitmap::RGB;
   const U8 sep = data[3];
   data += 4;
   size -= 4;

   GBitmap bitmap(w, h, false, format);
   const U32 bpp = format == GBitmap::RGBA ? 4 : 3;
   size_t bit = 0;
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
      {
         // One input bit per pixel: separator or ink (ink varies in value).
         const bool ink = size ? ((data[(bit / 8) % size] >> (bit % 8)) & 1) : false;
         const U8 value = ink ? (U8)(sep + 1 + (x + y) % 7) : sep;
         bit++;
         U8* p = bitmap.getAddress((S32)x, (S32)y);
         std::memset(p, value, bpp);
      }

   Vector<RectI> pieces;
   if (!cutBitmapArray(bitmap, pieces))
      std::abort();
   for (const RectI& r : pieces)
   {
      if (r.point.x < 0 || r.point.y < 0 || r.extent.x < 1 || r.extent.y < 1)
         std::abort();
      if ((U32)(r.point.x + r.extent.x) > w || (U32)(r.point.y + r.extent.y) > h)
         std::abort();
   }
   return 0;
}

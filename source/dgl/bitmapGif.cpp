// GIF reading through giflib: the first image of the file, placed on the
// logical screen (clipped to it), with the screen's background index made
// transparent when it is not 0.

#include <gif_lib.h>

#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

namespace
{
// Serves as giflib's input callback. UserData holds the Stream that readGIF passed to DGifOpen. A
// short count is handed back as it is, and giflib treats a count below the one it asked for as a
// read failure.
int gifRead(GifFileType* gif, GifByteType* buffer, int size)
{
   if (size <= 0)
      return 0;
   return (int)BitmapStream::readSome(*static_cast<Stream*>(gif->UserData), buffer, (U32)size);
}

/// Closes the decoder on every path out of readGIF.
struct GifCloser
{
   GifFileType* gif;
   ~GifCloser()
   {
      int error = 0;
      if (gif)
         DGifCloseFile(gif, &error);
   }
};

/// The row of the image a line read in file order belongs to.
U32 interlacedRow(U32 line, U32 height)
{
   static const U32 starts[4] = {0, 4, 2, 1};
   static const U32 steps[4] = {8, 8, 4, 2};
   for (U32 pass = 0; pass < 4; pass++)
   {
      // Rounds up the number of rows in this pass. The comparison keeps the unsigned subtraction
      // from wrapping when the image is too short to reach the pass, as with height 3 and start 4.
      const U32 rows = height > starts[pass] ? (height - starts[pass] + steps[pass] - 1) / steps[pass] : 0;
      if (line < rows)
         return starts[pass] + line * steps[pass];
      line -= rows;
   }
   return height;   // not reached for line < height
}

bool placeImage(GBitmap& bitmap, GifFileType* gif)
{
   const GifImageDesc& desc = gif->Image;
   const U32 imageWidth = desc.Width ? (U32)desc.Width : bitmap.width;
   const U32 imageHeight = desc.Height ? (U32)desc.Height : bitmap.height;
   // The image's own colour map wins over the one shared by the whole file.
   const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
   if (!map || map->ColorCount <= 0 || !map->Colors)
   {
      Con::errorf("GBitmap::readGIF: the image has no colour map");
      return false;
   }

   const U32 background = (U32)gif->SBackGroundColor;
   // readGIF picks RGBA exactly when the background index is not 0, so the format alone tells
   // whether that index is to be cut out.
   const bool transparent = bitmap.internalFormat == GBitmap::RGBA;
   const U32 left = (U32)desc.Left, top = (U32)desc.Top;
   U8* line = new U8[getMax(imageWidth, U32(1))];
   bool ok = true;
   for (U32 i = 0; i < imageHeight && ok; i++)
   {
      // Lines are decoded strictly in sequence, so a line that falls outside the screen must still
      // be read before it is skipped below.
      if (DGifGetLine(gif, line, (int)imageWidth) != GIF_OK)
      {
         Con::errorf("GBitmap::readGIF: damaged image data");
         ok = false;
         break;
      }
      const U32 y = top + (desc.Interlace ? interlacedRow(i, imageHeight) : i);
      if (y >= bitmap.height || left >= bitmap.width)
         continue;
      // Cuts the row at the right edge: a 50-pixel image at left 80 on a 100-pixel screen copies
      // 20 pixels. The test above guarantees that left is below the width.
      const U32 count = getMin(imageWidth, bitmap.width - left);
      U8* out = bitmap.getAddress((S32)left, (S32)y);
      for (U32 x = 0; x < count; x++)
      {
         const U32 index = line[x];
         // An index past the end of the colour map takes entry 0 instead of reading beyond the
         // array.
         const GifColorType& c = map->Colors[index < (U32)map->ColorCount ? index : 0];
         if (transparent)
         {
            if (index == background)
               out[0] = out[1] = out[2] = out[3] = 0;
            else
            {
               out[0] = c.Red;
               out[1] = c.Green;
               out[2] = c.Blue;
               out[3] = 255;
            }
            out += 4;
         }
         else
         {
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
            out += 3;
         }
      }
   }
   delete[] line;
   return ok;
}
}

bool GBitmap::readGIF(Stream& stream)
{
   int error = 0;
   GifCloser closer{DGifOpen(&stream, gifRead, &error)};
   GifFileType* gif = closer.gif;
   if (!gif)
   {
      Con::errorf("GBitmap::readGIF: not a GIF file (%s)", GifErrorString(error) ? GifErrorString(error) : "?");
      return false;
   }
   if (gif->SWidth <= 0 || gif->SHeight <= 0)
   {
      Con::errorf("GBitmap::readGIF: empty logical screen");
      return false;
   }

   // Walks the records until the first image, stepping over extensions. Reaching the terminator
   // first means there is nothing to load.
   for (;;)
   {
      GifRecordType record;
      if (DGifGetRecordType(gif, &record) != GIF_OK)
      {
         Con::errorf("GBitmap::readGIF: damaged file");
         return false;
      }
      switch (record)
      {
         case IMAGE_DESC_RECORD_TYPE:
         {
            if (DGifGetImageDesc(gif) != GIF_OK)
            {
               Con::errorf("GBitmap::readGIF: damaged image description");
               return false;
            }
            const BitmapFormat format = gif->SBackGroundColor != 0 ? RGBA : RGB;
            if (!allocateBitmap((U32)gif->SWidth, (U32)gif->SHeight, false, format))
               return false;
            if (!placeImage(*this, gif))
            {
               // Rows decoded before the damage are dropped, so a failed load leaves no partial
               // picture.
               deleteImage();
               return false;
            }
            return true;   // the first image only
         }
         case EXTENSION_RECORD_TYPE:
         {
            int code;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) != GIF_OK)
            {
               Con::errorf("GBitmap::readGIF: damaged extension");
               return false;
            }
            // An extension is a chain of sub-blocks, and giflib sets the pointer to null after the
            // last. The chain must be read to its end before the next record type can be fetched.
            while (extension)
               if (DGifGetExtensionNext(gif, &extension) != GIF_OK)
               {
                  Con::errorf("GBitmap::readGIF: damaged extension");
                  return false;
               }
            break;
         }
         case TERMINATE_RECORD_TYPE:
            Con::errorf("GBitmap::readGIF: no image in the file");
            return false;
         default:
            break;
      }
   }
}

// The console's PNG to JPEG converter: an RGB file becomes name.jpg, an RGBA
// file name.jpg and name.alpha.jpg (its alpha channel as a grey image).

#include <string>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platformFileIO.h"

namespace
{
/// The name with the first ".png" and all after it (or nothing, at the end)
/// replaced by the extension.
std::string replacePngExtension(const char* name, const char* extension)
{
   // "art/rock.png" with ".alpha.jpg" becomes "art/rock.alpha.jpg". A name without ".png" is kept
   // whole and the extension is added to it.
   const char* png = dStrstr(name, ".png");
   std::string result(name, png ? (size_t)(png - name) : dStrlen(name));
   return result + extension;
}

/// Writes the bitmap as JPEG through the writeable-path check: -1 after the
/// matching message on failure, else 0.
S32 writeJpegFile(const GBitmap& bitmap, const std::string& name, const char* writeError)
{
   char fullName[1024];
   Platform::makeFullPathName(name.c_str(), fullName, sizeof(fullName));
   FileStream stream;
   // A missing resource manager is reported in the same way as a file that cannot be opened.
   if (!ResourceManager || !ResourceManager->openFileForWrite(stream, fullName, FileStream::Write))
   {
      Con::printf("Error: unable to open file: %s for writing\n", name.c_str());
      return -1;
   }
   if (!bitmap.writeJPEG(stream))
   {
      Con::printf("%s", writeError);
      return -1;
   }
   stream.close();
   return 0;
}
}

ConsoleFunction(png2jpg, S32, 2, 3,
                "( pngFilename [ , quality ] ) Use the png2jpg function to save a PNG file specified by pngFilename "
                "as a similarly named JPEG file with the optionally specified quality.\n@param pngFilename The "
                "path and file name of the PNG file to convert.\n@param quality An optional quality between 0 and "
                "100. The default quality is 90.\n@return Returns -1 if the file could not be opened, 0 on other "
                "failures, and 1 if the conversion worked")
{
   const char* name = argv[1];
   // The quality is set in a global instead of being passed to writeJpegFile, so it has to be in
   // place before the first write. It keeps its last value after the function returns, and a
   // number outside 0 to 100 is not clamped here.
   gJpegQuality = argc == 3 ? dAtoi(argv[2]) : 90;
   Con::printf("Converting file: %s", name);

   const std::string jpgName = replacePngExtension(name, ".jpg");
   const std::string alphaName = replacePngExtension(name, ".alpha.jpg");

   FileStream input;
   if (!input.open(name, FileStream::Read))
   {
      Con::printf("Error: unable to open file: %s for reading\n", name);
      return -1;
   }
   GBitmap image;
   if (!image.readPNG(input))
   {
      Con::printf("Error: unable to read %s as a .PNG\n", name);
      return -1;
   }
   input.close();
   if (image.internalFormat != GBitmap::RGB && image.internalFormat != GBitmap::RGBA)
   {
      Con::printf("Error: %s is not a 24 or 32-bit .PNG\n", name);
      return 0;
   }

   // An RGB image already has the layout to be written, so it needs no copy and no alpha file.
   if (image.internalFormat == GBitmap::RGB)
      return writeJpegFile(image, jpgName, "Error: couldn't write RGB as a jpg\n");

   // The bitmaps are at least 1 x 1, while the pixel count uses the real size: with a width or
   // height of 0 the loop below copies nothing.
   const U32 w = getMax(image.width, U32(1)), h = getMax(image.height, U32(1));
   GBitmap rgb(w, h, false, GBitmap::RGB);
   GBitmap alpha(w, h, false, GBitmap::Alpha);
   const U32 pixels = image.width * image.height;
   const U8* src = image.getBits();
   U8* rgbOut = rgb.getWritableBits();
   U8* alphaOut = alpha.getWritableBits();
   // Splits each 4-byte pixel into 3 colour bytes and 1 alpha byte, taking all three buffers as
   // packed without row padding. Pixel 2 is read from bytes 8 to 11 and goes to rgb bytes 6 to 8
   // and alpha byte 2.
   for (U32 i = 0; i < pixels; i++, src += 4)
   {
      rgbOut[i * 3] = src[0];
      rgbOut[i * 3 + 1] = src[1];
      rgbOut[i * 3 + 2] = src[2];
      alphaOut[i] = src[3];
   }
   Con::printf("texture: width=%i, height=%i\n", (S32)w, (S32)h);

   // The colour file is written first, and its failure ends the conversion before an alpha file is
   // opened. If the alpha write fails instead, the finished colour file stays.
   if (writeJpegFile(rgb, jpgName, "Error: couldn't write RGB as a jpg\n") != 0)
      return -1;
   // The alpha image uses 60 whatever quality the caller asked for. This must come after the
   // colour write, which needs the requested value.
   gJpegQuality = 60;
   return writeJpegFile(alpha, alphaName, "Error: couldn't write alpha as a jpg\n");
}

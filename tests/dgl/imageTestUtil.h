#ifndef _KORVANE_TESTS_IMAGETESTUTIL_H_
#define _KORVANE_TESTS_IMAGETESTUTIL_H_

// Image files made in memory for the reader tests, written directly with
// libpng, libjpeg and giflib (not through the engine), plus the engine's own
// little-endian layouts built field by field.

#include <cstring>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "platform/types.h"

namespace ImageTest
{
/// Little-endian field writer.
struct Bytes
{
   std::string data;
   Bytes& u8(U32 v)
   {
      data.push_back((char)(v & 0xFF));
      return *this;
   }
   Bytes& u16(U32 v) { return u8(v).u8(v >> 8); }
   Bytes& u32(U32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
   Bytes& raw(const std::string& bytes)
   {
      data += bytes;
      return *this;
   }
   Bytes& fill(size_t count, U8 value)
   {
      data.append(count, (char)value);
      return *this;
   }
};

/// A read-only stream over a copy of some bytes.
struct ByteStream
{
   std::string bytes;
   MemStream stream;
   explicit ByteStream(std::string data)
      : bytes(std::move(data)), stream((U32)bytes.size(), bytes.empty() ? nullptr : &bytes[0], true, false)
   {
   }
};

struct PngSpec
{
   PngSpec(int type, int depth, U32 w, U32 h, std::vector<U8> rows)
      : colorType(type), bitDepth(depth), width(w), height(h), pixels(std::move(rows))
   {
   }
   int colorType;          // PNG_COLOR_TYPE_*
   int bitDepth;
   U32 width, height;
   std::vector<U8> pixels; // packed rows as libpng takes them
   std::vector<U8> palette;        // RGB triples for paletted files
   std::vector<U8> trnsAlpha;      // paletted transparency
   int trnsGrey = -1;              // grey transparency sample, -1 for none
   int trnsRGB[3] = {-1, -1, -1};  // RGB transparency colour
   bool interlaced = false;
};

std::string makePng(const PngSpec& spec);

/// A JPEG of the given colour space (1 grey, 3 RGB, 4 CMYK components).
std::string makeJpeg(U32 width, U32 height, int components, const std::vector<U8>& pixels, int quality = 90,
                     bool progressive = false);

struct GifSpec
{
   U32 screenWidth, screenHeight;
   int background;
   std::vector<U8> screenColors;   // RGB triples; empty for no global map
   U32 left = 0, top = 0, width = 0, height = 0;
   std::vector<U8> imageColors;    // local map, RGB triples
   std::vector<U8> indices;        // width x height, rows in picture order
   bool interlaced = false;
   bool withImage = true;
   bool withExtension = false;
};

std::string makeGif(const GifSpec& spec);


//------------------------------------------------------------------ the engine's own layouts and BMP

struct DbmSpec
{
   U32 format = GBitmap::RGB;
   U32 width = 2, height = 2;
   U32 mipCount = 2;
   std::vector<U32> offsets = {0, 12};
   U32 byteSize = 15;
   bool palette = false;
};

std::string makeDbm(const DbmSpec& s);

struct BmpSpec
{
   U16 type = 0x4D42;
   S32 width = 3, height = 2;
   U16 bitCount = 24;
   U32 compression = 0;
   U32 headerSize = 40;
   U32 colorsUsed = 0;
   S32 offsetAdjust = 0;
   U32 tableEntries = 0;   // entries actually written
};

/// Rows as stored (bottom row first, padded); pixel bytes count up from 1.
std::string makeBmp(const BmpSpec& s);

struct Bm8Spec
{
   U32 byteSize = 5, width = 2, height = 2, bpp = 1, mipCount = 2;
   std::vector<U32> offsets = {0, 4};
};

std::string makeBm8(const Bm8Spec& s);

std::string makePvr(U32 width, U32 height, U32 flags, U32 bitsPerPixel, U32 dataLength, U32 dataWritten);

/// Writes bytes to a file.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
}

#endif

// PVRTC decoding. The image is covered by blocks of 4 x 4 (4 bpp) or 8 x 4
// (2 bpp) pixels, each one 64-bit word stored in Morton order: 32 bits of
// modulation data, then a colour word holding two low-precision colours A
// (low half) and B (high half), each opaque (bit 15 set: R5 G5 B4 / R5 G5 B5)
// or translucent (A3 R4 G4 B3 / A3 R4 G4 B4), and the modulation mode in
// bit 0. A and B are upscaled bilinearly from the block centres (the image
// wraps around), then every pixel blends them by its modulation weight.

#include "dgl/pvrtcDecoder.h"

#include <vector>

#include "console/console.h"
#include "dgl/gBitmap.h"

namespace
{
const U32 MaxSide = 8192;

struct Color8
{
   S32 c[4];   // red, green, blue, alpha as 0-255
};

inline U32 load32(const U8* p)
{
   return (U32)p[0] | ((U32)p[1] << 8) | ((U32)p[2] << 16) | ((U32)p[3] << 24);
}

inline S32 expand5(U32 v) { return (S32)((v << 3) | (v >> 2)); }
inline S32 expand4(U32 v) { return (S32)((v << 4) | v); }

/// Colour A from the low half of the colour word.
Color8 colorA(U32 word)
{
   const U32 a = word & 0xFFFF;
   if (a & 0x8000)
      return {{expand5((a >> 10) & 0x1F), expand5((a >> 5) & 0x1F), expand5(((a >> 1) & 0xF) << 1 | ((a >> 4) & 1)),
               255}};
   const U32 r4 = (a >> 8) & 0xF, g4 = (a >> 4) & 0xF, b3 = (a >> 1) & 0x7;
   return {{expand5(r4 << 1 | r4 >> 3), expand5(g4 << 1 | g4 >> 3), expand5(b3 << 2 | b3 >> 1),
            expand4(((a >> 12) & 0x7) << 1)}};
}

/// Colour B from the high half of the colour word.
Color8 colorB(U32 word)
{
   const U32 b = word >> 16;
   if (b & 0x8000)
      return {{expand5((b >> 10) & 0x1F), expand5((b >> 5) & 0x1F), expand5(b & 0x1F), 255}};
   const U32 r4 = (b >> 8) & 0xF, g4 = (b >> 4) & 0xF, b4 = b & 0xF;
   return {{expand5(r4 << 1 | r4 >> 3), expand5(g4 << 1 | g4 >> 3), expand5(b4 << 1 | b4 >> 3),
            expand4(((b >> 12) & 0x7) << 1)}};
}

bool isPowerOfTwo(U32 v)
{
   return v && (v & (v - 1)) == 0;
}

/// Morton index of a block: the bits of y and x interleaved (y in the lower
/// bit) as far as the smaller dimension reaches, the larger dimension's
/// remaining bits above them.
U32 twiddle(U32 x, U32 y, U32 blocksX, U32 blocksY)
{
   const U32 smaller = getMin(blocksX, blocksY);
   U32 result = 0, bit = 1, shift = 0;
   for (U32 src = 1; src < smaller; src <<= 1, bit <<= 2, shift++)
   {
      if (y & src)
         result |= bit;
      if (x & src)
         result |= bit << 1;
   }
   const U32 rest = (blocksX > blocksY ? x : y) >> shift;
   return result | (rest << (2 * shift));
}

/// Modulation of one pixel: weight of B in eighths, plus 16 for a
/// punch-through pixel (alpha 0).
enum : U8 { PunchThrough = 16 };

/// Stored 2-bit values of 2 bpp blocks and the weights they stand for.
const U8 sTwoBitWeights[4] = {0, 3, 5, 8};

/// Per-pixel modulation for a whole (virtual) image.
struct Modulation
{
   U32 width, height;
   std::vector<U8> weight;   // resolved weights (see PunchThrough)
   std::vector<U8> raw;      // 2 bpp: stored 2-bit values
   std::vector<U8> mode;     // 2 bpp: 0 direct, 1 both neighbours, 2 horizontal, 3 vertical

   U8 rawAt(S32 x, S32 y) const
   {
      const U32 wx = (U32)(x + (S32)width) % width, wy = (U32)(y + (S32)height) % height;
      return raw[wy * width + wx];
   }
};

void unpackFourBit(Modulation& m, U32 bx, U32 by, U32 bits, bool punchMode)
{
   static const U8 direct[4] = {0, 3, 5, 8};
   static const U8 punch[4] = {0, 4, 4 | PunchThrough, 8};
   const U8* table = punchMode ? punch : direct;
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++, bits >>= 2)
         m.weight[(by * 4 + y) * m.width + bx * 4 + x] = table[bits & 3];
}

void unpackTwoBit(Modulation& m, U32 bx, U32 by, U32 bits, bool interpolated)
{
   U8 mode = 0;
   if (interpolated)
   {
      mode = 1;
      if (bits & 1)
      {
         // The centre pixel's low bit picks horizontal or vertical only;
         // its value keeps only the high bit.
         mode = (bits & (1u << 20)) ? 3 : 2;
         if (bits & (1u << 21))
            bits |= 1u << 20;
         else
            bits &= ~(1u << 20);
      }
      if (bits & 2)
         bits |= 1;
      else
         bits &= ~1u;
   }
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 8; x++)
      {
         const U32 index = (by * 4 + y) * m.width + bx * 8 + x;
         m.mode[index] = mode;
         if (!interpolated)
         {
            m.raw[index] = (bits & 1) ? 3 : 0;
            bits >>= 1;
         }
         else if (((x ^ y) & 1) == 0)
         {
            m.raw[index] = (U8)(bits & 3);
            bits >>= 2;
         }
         else
            m.raw[index] = 0;
      }
}

void resolveTwoBit(Modulation& m)
{
   for (U32 y = 0; y < m.height; y++)
      for (U32 x = 0; x < m.width; x++)
      {
         const U32 index = y * m.width + x;
         const U8 mode = m.mode[index];
         const S32 sx = (S32)x, sy = (S32)y;
         U32 w;
         if (mode == 0 || ((x ^ y) & 1) == 0)
            w = sTwoBitWeights[m.raw[index]];
         else if (mode == 1)
            w = (sTwoBitWeights[m.rawAt(sx, sy - 1)] + sTwoBitWeights[m.rawAt(sx, sy + 1)] +
                 sTwoBitWeights[m.rawAt(sx - 1, sy)] + sTwoBitWeights[m.rawAt(sx + 1, sy)] + 2) / 4;
         else if (mode == 2)
            w = (sTwoBitWeights[m.rawAt(sx - 1, sy)] + sTwoBitWeights[m.rawAt(sx + 1, sy)] + 1) / 2;
         else
            w = (sTwoBitWeights[m.rawAt(sx, sy - 1)] + sTwoBitWeights[m.rawAt(sx, sy + 1)] + 1) / 2;
         m.weight[index] = (U8)w;
      }
}
}

namespace PVRTC
{
U64 getDataSize(U32 width, U32 height, bool twoBits)
{
   return GBitmap::getLevelByteSize(twoBits ? GBitmap::PVR2 : GBitmap::PVR4, 0, width, height, 0);
}

bool decode(const U8* data, U64 dataSize, U32 width, U32 height, bool twoBits, U32 channels, U8* out)
{
   if (!data || !out || (channels != 3 && channels != 4) || !isPowerOfTwo(width) || !isPowerOfTwo(height) ||
       width > MaxSide || height > MaxSide || dataSize < getDataSize(width, height, twoBits))
      return false;

   const U32 blockW = twoBits ? 8 : 4, blockH = 4;
   const U32 vw = getMax(width, twoBits ? U32(16) : U32(8)), vh = getMax(height, U32(8));
   const U32 blocksX = vw / blockW, blocksY = vh / blockH;

   std::vector<Color8> colorsA(blocksX * blocksY), colorsB(blocksX * blocksY);
   Modulation m;
   m.width = vw;
   m.height = vh;
   m.weight.resize((size_t)vw * vh);
   if (twoBits)
   {
      m.raw.resize((size_t)vw * vh);
      m.mode.resize((size_t)vw * vh);
   }
   for (U32 by = 0; by < blocksY; by++)
      for (U32 bx = 0; bx < blocksX; bx++)
      {
         const U8* block = data + (size_t)twiddle(bx, by, blocksX, blocksY) * 8;
         const U32 modulation = load32(block);
         const U32 color = load32(block + 4);
         colorsA[by * blocksX + bx] = colorA(color);
         colorsB[by * blocksX + bx] = colorB(color);
         if (twoBits)
            unpackTwoBit(m, bx, by, modulation, (color & 1) != 0);
         else
            unpackFourBit(m, bx, by, modulation, (color & 1) != 0);
      }
   if (twoBits)
      resolveTwoBit(m);

   // Pixel p lies between the centres of blocks floor((p - half) / size) and
   // the next; weights are in units of the block size, summing to 16 (4 bpp)
   // or 32 (2 bpp).
   const U32 totalShift = twoBits ? 5 : 4;
   const S32 half = 1 << (totalShift - 1);
   std::vector<U32> column0(width), column1(width);
   std::vector<S32> columnWeight(width);
   for (U32 x = 0; x < width; x++)
   {
      const U32 tx = x + vw - blockW / 2;
      column0[x] = (tx / blockW) % blocksX;
      column1[x] = (column0[x] + 1) % blocksX;
      columnWeight[x] = (S32)(tx % blockW);
   }
   for (U32 y = 0; y < height; y++)
   {
      const U32 ty = y + vh - blockH / 2;
      const U32 by0 = (ty / blockH) % blocksY, by1 = (by0 + 1) % blocksY;
      const S32 fy = (S32)(ty % blockH);
      const Color8* rowA0 = &colorsA[by0 * blocksX];
      const Color8* rowA1 = &colorsA[by1 * blocksX];
      const Color8* rowB0 = &colorsB[by0 * blocksX];
      const Color8* rowB1 = &colorsB[by1 * blocksX];
      const U8* weights = &m.weight[(size_t)y * vw];
      U8* pixel = out + (size_t)y * width * channels;
      for (U32 x = 0; x < width; x++, pixel += channels)
      {
         const S32 fx = columnWeight[x];
         const S32 wP = ((S32)blockW - fx) * ((S32)blockH - fy), wQ = fx * ((S32)blockH - fy);
         const S32 wR = ((S32)blockW - fx) * fy, wS = fx * fy;
         const U32 c0 = column0[x], c1 = column1[x];
         const U8 mod = weights[x];
         const S32 wB = mod & 0xF;
         for (U32 c = 0; c < channels; c++)
         {
            const S32 a = (rowA0[c0].c[c] * wP + rowA0[c1].c[c] * wQ + rowA1[c0].c[c] * wR + rowA1[c1].c[c] * wS +
                           half) >> totalShift;
            const S32 b = (rowB0[c0].c[c] * wP + rowB0[c1].c[c] * wQ + rowB1[c0].c[c] * wR + rowB1[c1].c[c] * wS +
                           half) >> totalShift;
            pixel[c] = (U8)((a * (8 - wB) + b * wB) >> 3);
         }
         if (channels == 4 && (mod & PunchThrough))
            pixel[3] = 0;
      }
   }
   return true;
}

GBitmap* decodeBitmap(const GBitmap& source)
{
   const U32 format = source.internalFormat;
   if (!GBitmap::isPVRTCFormat(format) || !source.pBits)
   {
      Con::errorf("PVRTC::decodeBitmap: not a PVRTC bitmap");
      return nullptr;
   }
   const bool twoBits = format == GBitmap::PVR2 || format == GBitmap::PVR2A;
   const bool alpha = format == GBitmap::PVR2A || format == GBitmap::PVR4A;
   const U32 w = source.width, h = source.height;
   if (!isPowerOfTwo(w) || !isPowerOfTwo(h) || w > MaxSide || h > MaxSide ||
       source.byteSize < getDataSize(w, h, twoBits))
   {
      Con::errorf("PVRTC::decodeBitmap: cannot decode a %ux%u image from %u bytes", w, h, source.byteSize);
      return nullptr;
   }
   GBitmap* bitmap = new GBitmap(w, h, false, alpha ? GBitmap::RGBA : GBitmap::RGB);
   decode(source.pBits, source.byteSize, w, h, twoBits, alpha ? 4 : 3, bitmap->getWritableBits());
   return bitmap;
}
}

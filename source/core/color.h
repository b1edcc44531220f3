#ifndef _KORVANE_COLOR_H_
#define _KORVANE_COLOR_H_

// Colour records: ColorI holds four 8-bit channels (red, green, blue, alpha),
// ColorF four floats that are expected in 0..1. Conversions follow one rule
// everywhere (streams, console types, drawing): to bytes, channel x 255 in
// single precision, + 0.5 in double precision, truncated toward zero, low 8
// bits kept; to floats, byte x (1/255 as a single-precision constant).

#include "platform/types.h"

/// Converts one float channel to its byte as described above. Out-of-range
/// channels keep the low 8 bits of the truncated value; values too large for
/// a 64-bit integer (and NaN) give 0 rather than undefined behaviour.
inline U8 colorChannelToByte(F32 channel)
{
   const F32 scaled = channel * 255.0f;
   const F64 rounded = (F64)scaled + 0.5;
   if (!(rounded > -9.2e18 && rounded < 9.2e18))
      return 0;
   return (U8)((U64)(S64)rounded & 0xFF);
}

/// Converts one byte channel to its float.
inline F32 colorByteToChannel(U8 byte)
{
   const F32 inv255 = 0.003921569f;
   return (F32)byte * inv255;
}

class ColorF;

class ColorI
{
public:
   U8 red;
   U8 green;
   U8 blue;
   U8 alpha;

   ColorI() : red(0), green(0), blue(0), alpha(255) {}
   ColorI(U8 r, U8 g, U8 b, U8 a = 255) : red(r), green(g), blue(b), alpha(a) {}
   inline explicit ColorI(const ColorF& c);

   void set(U8 r, U8 g, U8 b, U8 a = 255)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   bool operator==(const ColorI& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorI& c) const { return !(*this == c); }
};

class ColorF
{
public:
   F32 red;
   F32 green;
   F32 blue;
   F32 alpha;

   ColorF() : red(0.0f), green(0.0f), blue(0.0f), alpha(1.0f) {}
   ColorF(F32 r, F32 g, F32 b, F32 a = 1.0f) : red(r), green(g), blue(b), alpha(a) {}
   explicit ColorF(const ColorI& c)
      : red(colorByteToChannel(c.red)), green(colorByteToChannel(c.green)), blue(colorByteToChannel(c.blue)),
        alpha(colorByteToChannel(c.alpha))
   {
   }

   void set(F32 r, F32 g, F32 b, F32 a = 1.0f)
   {
      red = r;
      green = g;
      blue = b;
      alpha = a;
   }

   bool operator==(const ColorF& c) const
   {
      return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
   }
   bool operator!=(const ColorF& c) const { return !(*this == c); }
};

inline ColorI::ColorI(const ColorF& c)
   : red(colorChannelToByte(c.red)), green(colorChannelToByte(c.green)), blue(colorChannelToByte(c.blue)),
     alpha(colorChannelToByte(c.alpha))
{
}

#endif

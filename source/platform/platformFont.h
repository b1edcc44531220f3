#ifndef _KORVANE_PLATFORMFONT_H_
#define _KORVANE_PLATFORMFONT_H_

// The operating system's side of a font: metrics, which code points are
// printable, and rendered glyphs. A GFont asks it for every glyph its cache
// does not hold yet.

#include "platform/types.h"

class PlatformFont
{
public:
   /// One glyph: where it sits on a sheet of its font, how it is placed
   /// against the pen and the baseline, and (while it comes from the
   /// platform) its pixels.
   struct CharInfo
   {
      /// Sheet holding the glyph; -1 when it has no pixels on a sheet.
      S16 bitmapIndex;
      /// Top-left pixel on the sheet.
      U32 xOffset;
      U32 yOffset;
      U32 width;
      U32 height;
      /// Pen position to the bitmap's left edge.
      S32 xOrigin;
      /// Bitmap's top row up to the baseline (top row = baseline - yOrigin).
      S32 yOrigin;
      /// Pen advance after the glyph.
      S32 xIncrement;
      /// width x height alpha bytes, row by row; null when none. Owned.
      U8* bitmapData;
   };

   virtual bool isValidChar(const UTF16 ch) const = 0;
   virtual bool isValidChar(const UTF8* str) const = 0;
   virtual U32 getFontHeight() const = 0;
   virtual U32 getFontBaseLine() const = 0;
   virtual CharInfo& getCharInfo(const UTF16 ch) const = 0;
   virtual CharInfo& getCharInfo(const UTF8* str) const = 0;
   virtual bool create(const char* name, U32 size, U32 charset = 0) = 0;
   virtual ~PlatformFont() {}
};

/// A platform font of the face at the size, or null when none can be made.
/// Replaceable in tests through setPlatformFontFactory.
PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset = 0);

typedef PlatformFont* (*PlatformFontFactory)(const char* name, U32 size, U32 charset);
/// Makes createPlatformFont call factory instead (null restores the real
/// one); returns the factory in use before.
PlatformFontFactory setPlatformFontFactory(PlatformFontFactory factory);

#endif

#ifndef _KORVANE_GPALETTE_H_
#define _KORVANE_GPALETTE_H_

// The 256-colour table of a paletted bitmap. The palette kind is carried
// through files and copies and means nothing to the engine itself.

#include "core/color.h"
#include "platform/types.h"

class Stream;

class GPalette
{
public:
   enum : U32 { NumColors = 256 };

   GPalette();
   virtual ~GPalette() {}

   U32 getPaletteType() const { return mPaletteType; }
   void setPaletteType(U32 type) { mPaletteType = type; }

   ColorI* getColors() { return mColors; }
   const ColorI* getColors() const { return mColors; }
   const ColorI& getColor(U32 index) const { return mColors[index & 0xFF]; }

   /// Reads the file form: a version word (not checked), the kind and the
   /// 256 colours as red, green, blue, alpha bytes. True when all of it
   /// arrived.
   bool read(Stream& stream);

private:
   U32 mPaletteType;
   ColorI mColors[NumColors];
};

#endif

// Exporting a font's glyphs as one PNG strip and importing an edited strip
// back onto freshly packed sheets.

#include "dgl/gFont.h"

#include <algorithm>

#include "console/console.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace
{
// Ties a cut-out glyph to its font entry, so that sheet positions can still be written back to the
// right entry after sorting by height.
struct GlyphMap
{
   // Index into mCharInfoList, not a character code.
   U32 charId;
   // Owned by the import run, which deletes it once it is copied onto its sheet.
   GBitmap* bitmap;
};

/// Tallest bitmap first.
bool GlyphMapCompare(const GlyphMap& a, const GlyphMap& b)
{
   return a.bitmap->getHeight() > b.bitmap->getHeight();
}

// Both export and import skip such entries without moving x on, so they take up no cell in the
// strip.
bool hasPixels(const PlatformFont::CharInfo& ci)
{
   return ci.bitmapIndex >= 0 && ci.width && ci.height;
}
}

// Glyphs are laid out in mCharInfoList order and no positions are stored in the picture, so
// importStrip has to walk the same list with the same padding and kerning to find them again.
void GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   if (mTextureSheets.empty() || !mTextureSheets[0].getBitmap())
   {
      Con::errorf("GFont::exportStrip - font has no sheets to export.");
      return;
   }

   // Strip size: every glyph with its padding and kerning side by side, tall
   // enough for the highest and the lowest.
   S64 width = 0, top = 0, bottom = 0;
   // The sums are 64-bit so that large paddings or many glyphs reach the size check below instead
   // of wrapping round. Entries without pixels are counted here too.
   for (U32 i = 0; i < mCharInfoList.size(); i++)
   {
      const PlatformFont::CharInfo& ci = mCharInfoList[i];
      width += (S64)kerning + 2 * (S64)padding + ci.width;
      // With a baseline of 20, a yOrigin of 16 and a height of 20, the glyph runs from 4 to 24;
      // padding 1 then gives a strip 26 high.
      const S64 glyphTop = (S64)mBaseline - ci.yOrigin;
      top = getMin(top, glyphTop);
      bottom = getMax(bottom, glyphTop + (S64)ci.height);
   }
   const S64 height = 2 * (S64)padding + bottom - top;
   // An empty character list gives width 0 and ends here, before any bitmap is made or the target
   // file is opened.
   if (width <= 0 || height <= 0 || width > 65536 || height > 65536)
   {
      Con::errorf("GFont::exportStrip - a strip of %lld x %lld pixels cannot be made.", (long long)width,
                  (long long)height);
      return;
   }

   const GBitmap* firstSheet = mTextureSheets[0].getBitmap();
   GBitmap strip((U32)width, (U32)height, false, firstSheet->getFormat());
   // Cleared because the gaps between glyphs are never written afterwards.
   dMemset(strip.getWritableBits(), 0, strip.getByteSize());

   // With padding 1, kerning 2 and widths 10 and 8, the glyphs start at x 3 and 17: the step is 2
   // + 2 + 10 = 14.
   S32 x = (S32)(kerning + padding);
   for (U32 i = 0; i < mCharInfoList.size(); i++)
   {
      const PlatformFont::CharInfo& ci = mCharInfoList[i];
      if (!hasPixels(ci) || (U32)ci.bitmapIndex >= mTextureSheets.size())
         continue;
      strip.copyRect(mTextureSheets[(size_t)ci.bitmapIndex].getBitmap(),
                     RectI((S32)ci.xOffset, (S32)ci.yOffset, (S32)ci.width, (S32)ci.height),
                     Point2I(x, (S32)mBaseline + (S32)padding - ci.yOrigin));
      x += (S32)(2 * padding + kerning + ci.width);
   }

   FileStream fs;
   if (!ResourceManager || !ResourceManager->openFileForWrite(fs, fileName))
   {
      Con::errorf("GFont::exportStrip - failed to open '%s' for writing.", fileName);
      return;
   }
   strip.writePNG(fs);
   fs.close();
}

// The font must still hold the metrics the strip was exported with, because widths and heights are
// replaced here by those of the padded cells.
void GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   mTextureSheets.clear();
   mCurX = 0;
   mCurY = 0;
   mCurSheet = 0;

   GBitmap* strip = GBitmap::load(fileName);
   if (!strip)
   {
      Con::errorf("GFont::importStrip - could not load file '%s'!", fileName);
      return;
   }

   // Cut every glyph with pixels out of the strip, widened by the padding
   // and kerning around it.
   Vector<GlyphMap> glyphs;
   S32 x = 0;
   for (U32 i = 0; i < mCharInfoList.size(); i++)
   {
      PlatformFont::CharInfo& ci = mCharInfoList[i];
      if (!hasPixels(ci))
         continue;
      // A 10 x 12 glyph with padding 1 and kerning 2 becomes a 14 x 14 cell, and its advance grows
      // by the kerning alone.
      const U32 w = ci.width + 2 * padding + kerning;
      const U32 h = ci.height + 2 * padding;
      GBitmap* bitmap = new GBitmap(w, h, false, strip->getFormat());
      dMemset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
      // The cell starts one padding above the glyph, which exportStrip drew at baseline + padding
      // - yOrigin, so the upper margin is cut out as well.
      bitmap->copyRect(strip, RectI(x, (S32)mBaseline - ci.yOrigin, (S32)w, (S32)h), Point2I(0, 0));
      ci.width = w;
      ci.height = h;
      ci.xIncrement += (S32)kerning;
      x += (S32)w;
      glyphs.push_back(GlyphMap{i, bitmap});
   }
   delete strip;

   // With the tallest first, the first glyph of a row sets the row's height. The stable sort keeps
   // glyphs of equal height in character order.
   std::stable_sort(glyphs.begin(), glyphs.end(), GlyphMapCompare);

   // Shelf packing onto 256 x 256 sheets.
   S32 column = 0, row = 0, rowHeight = 0, sheet = 0;
   for (U32 i = 0; i < glyphs.size(); i++)
   {
      const S32 w = (S32)glyphs[i].bitmap->getWidth();
      const S32 h = (S32)glyphs[i].bitmap->getHeight();
      // Three cells 100 wide and 40 high land at columns 0 and 100, then at column 0 of row 40,
      // since 200 + 100 exceeds 256.
      if (column + w > (S32)TextureSheetSize)
      {
         row += rowHeight;
         column = 0;
         rowHeight = 0;
      }
      // Tested after the row change, because moving down a row can itself run off the sheet.
      if (row + h > (S32)TextureSheetSize)
      {
         sheet++;
         column = row = rowHeight = 0;
      }
      rowHeight = getMax(rowHeight, h);
      PlatformFont::CharInfo& ci = mCharInfoList[glyphs[i].charId];
      ci.bitmapIndex = (S16)sheet;
      ci.xOffset = (U32)column;
      ci.yOffset = (U32)row;
      column += w;
   }

   // The sheet variable is the index of the last sheet, hence the added one. A count of 0 also
   // keeps the loop below from reading glyphs[0] of an empty list.
   const U32 sheetCount = glyphs.empty() ? 0 : (U32)sheet + 1;
   Vector<GBitmap*> sheets;
   for (U32 i = 0; i < sheetCount; i++)
   {
      GBitmap* bitmap = new GBitmap(TextureSheetSize, TextureSheetSize, false, glyphs[0].bitmap->getFormat());
      dMemset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
      sheets.push_back(bitmap);
   }
   for (U32 i = 0; i < glyphs.size(); i++)
   {
      const PlatformFont::CharInfo& ci = mCharInfoList[glyphs[i].charId];
      GBitmap* glyph = glyphs[i].bitmap;
      sheets[(U32)ci.bitmapIndex]->copyRect(glyph, RectI(0, 0, (S32)glyph->getWidth(), (S32)glyph->getHeight()),
                                            Point2I((S32)ci.xOffset, (S32)ci.yOffset));
      delete glyph;
   }
   for (U32 i = 0; i < sheetCount; i++)
   {
      if (!registerSheet(sheets[i], "newfont"))
         continue;
      TextureManager::refresh(mTextureSheets.back().getObject());
   }
}

// The platform font over fontconfig and FreeType.

#include "platformLinux/linuxFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "console/console.h"
#include "core/stringTable.h"
#include "core/unicode.h"
#include "platform/platform.h"

namespace
{
FT_Library freeTypeLibrary()
{
   // One library for the process; faces are opened and closed per font.
   static FT_Library library = nullptr;
   static bool failed = false;
   if (!library && !failed && FT_Init_FreeType(&library) != 0)
   {
      library = nullptr;
      failed = true;
      Con::errorf("iPhoneFont - FreeType could not be initialised");
   }
   return library;
}

/// The path and face index of the best match for the face name; false when
/// fontconfig offers no file.
bool matchFontFile(const char* name, char* path, U32 pathSize, S32& index)
{
   if (!FcInit())
      return false;
   FcPattern* pattern = FcPatternCreate();
   if (!pattern)
      return false;
   FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)(name ? name : ""));
   FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
   FcDefaultSubstitute(pattern);
   FcResult result = FcResultNoMatch;
   FcPattern* match = FcFontMatch(nullptr, pattern, &result);
   FcPatternDestroy(pattern);
   if (!match)
      return false;
   bool found = false;
   FcChar8* file = nullptr;
   if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && dStrlen((const char*)file) < pathSize)
   {
      dStrcpy(path, (const char*)file);
      int faceIndex = 0;
      if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch)
         faceIndex = 0;
      index = faceIndex;
      found = true;
   }
   FcPatternDestroy(match);
   return found;
}

PlatformFont* makeLinuxFont(const char* name, U32 size, U32 charset)
{
   iPhoneFont* font = new iPhoneFont;
   if (!font->create(name, size, charset))
   {
      delete font;
      return nullptr;
   }
   return font;
}

PlatformFontFactory sFactory = &makeLinuxFont;

/// The record answered for code points the face lacks: all zero.
PlatformFont::CharInfo sEmptyCharInfo;
}

PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset)
{
   return sFactory(name, size, charset);
}

PlatformFontFactory setPlatformFontFactory(PlatformFontFactory factory)
{
   PlatformFontFactory previous = sFactory;
   sFactory = factory ? factory : &makeLinuxFont;
   return previous;
}

iPhoneFont::iPhoneFont() : mFace(nullptr), mHeight(0), mBaseline(0), mName(nullptr)
{
   mFileName[0] = 0;
   dMemset(&mCharInfo, 0, sizeof(mCharInfo));
}

iPhoneFont::~iPhoneFont()
{
   if (mFace)
      FT_Done_Face(mFace);
   // Bitmap data still in the record was never taken over.
   delete[] mCharInfo.bitmapData;
}

bool iPhoneFont::create(const char* name, U32 size, U32 /*charset*/)
{
   FT_Library library = freeTypeLibrary();
   S32 index = 0;
   if (!library || !matchFontFile(name, mFileName, sizeof(mFileName), index))
   {
      mFileName[0] = 0;
      return false;
   }
   if (FT_New_Face(library, mFileName, index, &mFace) != 0)
   {
      mFace = nullptr;
      return false;
   }
   mHeight = size;
   mBaseline = (U32)((S32)size - (S32)((F64)size * 0.1) - 2);
   mName = StringTable->insert(name ? name : "");

   // The pixel size that puts the face's ascent above the baseline and its
   // descent below it, both inside the cell of size rows.
   F64 ascent = mFace->ascender > 0 ? mFace->ascender : mFace->units_per_EM;
   F64 descent = mFace->descender < 0 ? -mFace->descender : 0;
   F64 em = mFace->units_per_EM > 0 ? mFace->units_per_EM : 1;
   F64 pixels = (F64)size;
   if ((S32)mBaseline > 0)
      pixels = (F64)(S32)mBaseline * em / ascent;
   if (descent > 0 && (S32)size > (S32)mBaseline)
      pixels = getMin(pixels, (F64)((S32)size - (S32)mBaseline) * em / descent);
   if (pixels < 1)
      pixels = 1;
   if (FT_IS_SCALABLE(mFace))
      FT_Set_Char_Size(mFace, 0, (FT_F26Dot6)(pixels * 64.0), 72, 72);
   else if (mFace->num_fixed_sizes > 0)
      FT_Select_Size(mFace, 0);
   return true;
}

bool iPhoneFont::isValidChar(const UTF16 ch) const
{
   return ch >= 32;
}

bool iPhoneFont::isValidChar(const UTF8* str) const
{
   // The first byte as a signed byte widened to 16 bits: 0x80-0xFF count.
   return str && isValidChar((UTF16)(S16)(S8)str[0]);
}

PlatformFont::CharInfo& iPhoneFont::getCharInfo(const UTF16 ch) const
{
   const FT_UInt glyphIndex = mFace ? FT_Get_Char_Index(mFace, ch) : 0;
   if (glyphIndex == 0 || FT_Load_Glyph(mFace, glyphIndex, FT_LOAD_RENDER) != 0 ||
       mFace->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
   {
      Con::warnf("iPhoneFont::getCharInfo() is being used to get char info, values will almost certainly be "
                 "wrong(generate better UFTs)");
      dMemset(&sEmptyCharInfo, 0, sizeof(sEmptyCharInfo));
      return sEmptyCharInfo;
   }

   // Whatever an earlier caller did not take over goes now.
   delete[] mCharInfo.bitmapData;
   dMemset(&mCharInfo, 0, sizeof(mCharInfo));

   const FT_GlyphSlot slot = mFace->glyph;
   const FT_Bitmap& bitmap = slot->bitmap;
   mCharInfo.xIncrement = (S32)((slot->advance.x + 32) >> 6);

   // Clip the bitmap to the cell: at most baseline rows above the baseline
   // and height - baseline rows below it.
   const S32 top = slot->bitmap_top;
   const S32 rows = (S32)bitmap.rows;
   const S32 firstRow = getMax(0, top - (S32)mBaseline);
   const S32 lastRow = getMin(rows, top + (S32)mHeight - (S32)mBaseline);   // exclusive
   const S32 width = (S32)bitmap.width;
   if (width <= 0 || lastRow <= firstRow || !bitmap.buffer)
   {
      mCharInfo.bitmapIndex = -1;
      return mCharInfo;
   }
   mCharInfo.bitmapIndex = -1;
   mCharInfo.width = (U32)width;
   mCharInfo.height = (U32)(lastRow - firstRow);
   mCharInfo.xOrigin = slot->bitmap_left;
   mCharInfo.yOrigin = top - firstRow;
   mCharInfo.bitmapData = new U8[(size_t)mCharInfo.width * mCharInfo.height];
   for (S32 row = firstRow; row < lastRow; row++)
   {
      const U8* source = bitmap.buffer + (ptrdiff_t)row * bitmap.pitch;
      dMemcpy(mCharInfo.bitmapData + (size_t)(row - firstRow) * width, source, (size_t)width);
   }
   return mCharInfo;
}

PlatformFont::CharInfo& iPhoneFont::getCharInfo(const UTF8* str) const
{
   const UTF32 code = str ? oneUTF8toUTF32(str) : 0;
   return getCharInfo(oneUTF32toUTF16(code));
}

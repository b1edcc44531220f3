#ifndef _KORVANE_GFONT_H_
#define _KORVANE_GFONT_H_

// A font: one face at one size as a cache of rendered glyphs. Glyphs live
// on 256 x 256 alpha sheets uploaded as textures, one record per glyph, and
// a table maps every 16-bit code point to its record. Fonts are resources,
// stored in ".uft" cache files; glyphs missing from the cache are asked
// from the platform font the first time they are needed.

#include <vector>

#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "platform/platformFont.h"

class Mutex;
class Stream;
class GBitmap;

class GFont : public ResourceInstance
{
public:
   enum : U32
   {
      /// Sheets are square bitmaps of this side.
      TextureSheetSize = 256,
      /// Code points of the table (the Basic Multilingual Plane).
      RemapTableSize = 65536,
      /// Version of the ".uft" file.
      FileVersion = 3,
      /// Table entry of a code point without a glyph.
      Unmapped = 0xFFFFFFFF,
   };

   /// Numbers the sheet textures ("newfont_%d", "font_%d").
   static S32 smSheetIdCount;

   GFont();
   ~GFont() override;

   /// The font of the face and size from its cache file in the directory,
   /// else built from the platform font and registered under that name.
   /// Null when neither works.
   static Resource<GFont> create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);

   bool read(Stream& io_rStream);
   bool write(Stream& io_rStream);

   /// The glyph of the code point, loaded from the platform font when
   /// needed; the shared empty record when there is none.
   const PlatformFont::CharInfo& getCharInfo(const UTF16 in_charIndex);
   bool isValidChar(const UTF16 in_charIndex) const;
   /// Whether the code point has a glyph now (no loading).
   bool isMapped(const UTF16 code) const { return mRemapTable[code] != Unmapped; }

   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   U32 getSize() const { return mSize; }
   U32 getCharSet() const { return mCharSet; }
   StringTableEntry getFontFaceName() const { return mFaceName; }
   StringTableEntry getFileName() const { return mGFTFile; }
   void setFileName(StringTableEntry name) { mGFTFile = name; }
   PlatformFont* getPlatformFont() const { return mPlatformFont; }
   bool hasPlatformFont() const { return mPlatformFont != nullptr; }

   U32 getNumSheets() const { return (U32)mTextureSheets.size(); }
   TextureHandle& getTextureHandle(S32 index) { return mTextureSheets[(size_t)index]; }
   U32 getNumGlyphs() const { return (U32)mCharInfoList.size(); }
   const PlatformFont::CharInfo& getGlyph(U32 index) const { return mCharInfoList[index]; }
   U32 getRemapEntry(U32 code) const { return mRemapTable[code]; }
   S32 getPenX() const { return mCurX; }
   S32 getPenY() const { return mCurY; }
   S32 getCurrentSheet() const { return mCurSheet; }

   // Measuring. The UTF-8 forms convert and call the UTF-16 ones.
   U32 getStrWidth(const UTF8* in_pString);
   U32 getStrWidth(const UTF16* in_pString);
   U32 getStrNWidth(const UTF8* str, U32 n);
   U32 getStrNWidth(const UTF16* str, U32 n);
   U32 getStrWidthPrecise(const UTF8* in_pString);
   U32 getStrWidthPrecise(const UTF16* in_pString);
   U32 getStrNWidthPrecise(const UTF8* str, U32 n);
   U32 getStrNWidthPrecise(const UTF16* str, U32 n);
   /// Index at which a text of n characters is broken to fit width pixels.
   U32 getBreakPos(const UTF16* string, U32 strlen, U32 width, bool breakOnWhitespace);

   /// "<$GUI::fontCacheDirectory>/<face> <size> (ansi).uft".
   static void getFontCacheFilename(const char* faceName, U32 faceSize, U32 buffLen, char* outBuff);
   /// The platform font of the face, else of its fallbacks; null when even
   /// the last fallback fails.
   static PlatformFont* createSafePlatformFont(const char* name, U32 size, U32 charset = 0);

   void dumpInfo() const;

   /// Writes every glyph side by side into one PNG strip.
   void exportStrip(const char* fileName, U32 padding, U32 kerning);
   /// Reads a strip written by exportStrip back into new sheets.
   void importStrip(const char* fileName, U32 padding, U32 kerning);

   /// Loads the glyph of the code point from the platform font; true when
   /// it is mapped afterwards.
   bool loadCharInfo(const UTF16 ch);
   /// Places a glyph's bitmap data on a sheet, adding sheets as needed.
   void addBitmap(PlatformFont::CharInfo& charInfo);
   void addSheet();

   /// Builds a font from a platform font the caller hands over: metrics from
   /// it, one empty sheet. The face name, size and charset are recorded.
   void initFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset);

   /// A face name that may become part of a file name: no '/', '\' or "..".
   static bool isSafeFaceName(const char* faceName);

   /// The record answered for code points without a glyph.
   static PlatformFont::CharInfo smEmptyCharInfo;

private:
   friend ResourceInstance* constructNewFont(Stream& stream);

   PlatformFont* mPlatformFont;
   std::vector<TextureHandle> mTextureSheets;
   S32 mCurX;
   S32 mCurY;
   S32 mCurSheet;
   bool mNeedSave;
   StringTableEntry mGFTFile;
   StringTableEntry mFaceName;
   U32 mSize;
   U32 mCharSet;
   U32 mHeight;
   U32 mBaseline;
   U32 mAscent;
   U32 mDescent;
   Vector<PlatformFont::CharInfo> mCharInfoList;
   U32* mRemapTable;
   Mutex* mMutex;

   /// Registers a sheet bitmap (the texture takes it over) under the name
   /// prefix and the next sheet number; false when no texture was made.
   bool registerSheet(GBitmap* bitmap, const char* prefix);
   void clearGlyphs();

   GFont(const GFont&) = delete;
   GFont& operator=(const GFont&) = delete;
};

/// The ".uft" resource loader: a font read from the stream, or null.
ResourceInstance* constructNewFont(Stream& stream);

#endif

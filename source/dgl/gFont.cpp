// Fonts as resources: making them, their sheets and loading glyphs from the
// platform font.

#include "dgl/gFont.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformMutex.h"

// Makes fonts from a cached font file or from a platform font, and fills them glyph by glyph as
// characters are asked for. getCharInfo looks a character up in the remap table; on a miss
// loadCharInfo fetches the glyph, addBitmap packs its pixels into the current sheet, and the new
// record's index goes into the table. The sheet counter here is shared by all fonts, which keeps
// their sheet names apart.
S32 GFont::smSheetIdCount = 0;
// Returned by reference for characters that have no glyph, so getCharInfo never has to return
// null.
PlatformFont::CharInfo GFont::smEmptyCharInfo;

GFont::GFont()
   : mPlatformFont(nullptr), mCurX(0), mCurY(0), mCurSheet(-1), mNeedSave(false), mGFTFile(nullptr),
     mFaceName(nullptr), mSize(0), mCharSet(0), mHeight(0), mBaseline(0), mAscent(0), mDescent(0),
     mRemapTable(new U32[RemapTableSize]), mMutex(new Mutex)
{
   // Filling with 0xFF bytes sets each entry to 0xFFFFFFFF, the mark for a character without a
   // record.
   dMemset(mRemapTable, 0xFF, sizeof(U32) * RemapTableSize);
}

GFont::~GFont()
{
   clearGlyphs();
   delete mPlatformFont;
   delete mMutex;
   delete[] mRemapTable;
   // The sheet handles let go of their textures as the vector goes.
}

// Frees the pixel copies made by loadCharInfo along with the records. The remap table is not
// reset, so its indices are stale afterwards.
void GFont::clearGlyphs()
{
   for (U32 i = 0; i < mCharInfoList.size(); i++)
      delete[] mCharInfoList[i].bitmapData;
   mCharInfoList.clear();
}

//------------------------------------------------------------------------ making fonts

bool GFont::isSafeFaceName(const char* faceName)
{
   // Two dots are refused anywhere in the name, so "a..b" fails as well as "../a".
   return faceName && !dStrchr(faceName, '/') && !dStrchr(faceName, '\\') && !dStrstr(faceName, "..");
}

// Takes ownership of the platform font, which must not be null, and deletes the one held before.
void GFont::initFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset)
{
   delete mPlatformFont;
   mPlatformFont = platformFont;
   mFaceName = StringTable->insert(faceName ? faceName : "");
   mSize = size;
   mCharSet = charset;
   mHeight = platformFont->getFontHeight();
   mBaseline = platformFont->getFontBaseLine();
   mAscent = mBaseline;
   // The part of the height below the baseline: height 16 with baseline 12 leaves a descent of 4.
   mDescent = mHeight - mBaseline;
   addSheet();
}

Resource<GFont> GFont::create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   char buffer[256];
   // This path is the resource name of the font, so face, size and character set together decide
   // which requests share one font.
   dSprintf(buffer, sizeof(buffer), "%s/%s %d (%s).uft", cacheDirectory ? cacheDirectory : "",
            faceName ? faceName : "", (S32)size, getCharSetName((S32)charset));

   if (!ResourceManager)
      return Resource<GFont>();

   StringTableEntry name;
   if (ResourceManager->find(buffer))
   {
      char fullPath[1024];
      name = StringTable->insert(Platform::makeFullPathName(buffer, fullPath, sizeof(fullPath)));
   }
   else
   {
      // Logged whenever no cached file exists, even if the platform font below then succeeds.
      Con::errorf("Could not load font: %s", buffer);
      name = StringTable->insert(buffer);
   }

   Resource<GFont> font = ResourceManager->load(name);
   if (font.getObject())
   {
      font->mGFTFile = name;
      return font;
   }

   // Reached when there is no cached file or it could not be loaded.
   PlatformFont* platformFont = createSafePlatformFont(faceName, size, charset);
   if (!platformFont)
      return Resource<GFont>();

   GFont* resFont = new GFont;
   resFont->initFromPlatformFont(platformFont, faceName, size, charset);
   resFont->mGFTFile = name;
   if (!ResourceManager->add(name, resFont))
   {
      delete resFont;
      return Resource<GFont>();
   }
   // The font was just added under this name, so loading it hands back a counted reference to it.
   return Resource<GFont>(ResourceManager->load(name));
}

ResourceInstance* constructNewFont(Stream& stream)
{
   GFont* font = new GFont;
   if (!font->read(stream))
   {
      delete font;
      return nullptr;
   }
   PlatformFont* platformFont =
      GFont::createSafePlatformFont(font->getFontFaceName(), font->getSize(), font->getCharSet());
   // Without a platform font the glyphs read from the stream still work, but no new ones can be
   // loaded.
   if (platformFont)
      font->mPlatformFont = platformFont;
   return font;
}

// Tries substitutes until one can be made. Lucida Console goes to Monaco, then Courier, then
// Helvetica; other names go straight to Helvetica. The loop ends because a failing Helvetica
// returns null.
PlatformFont* GFont::createSafePlatformFont(const char* name, U32 size, U32 charset)
{
   const char* face = name ? name : "";
   PlatformFont* platformFont = createPlatformFont(face, size, charset);
   while (!platformFont)
   {
      Con::errorf("Loading platform font failed, trying font fallbacks...");
      if (!dStricmp(face, "helvetica"))
      {
         Con::errorf("Font fallback utterly failed.");
         return nullptr;
      }
      if (!dStricmp(face, "lucida console"))
         face = "Monaco";
      else if (!dStricmp(face, "monaco"))
         face = "Courier";
      else
         face = "Helvetica";
      platformFont = createPlatformFont(face, size, charset);
   }
   return platformFont;
}

//------------------------------------------------------------------------ glyphs

const PlatformFont::CharInfo& GFont::getCharInfo(const UTF16 in_charIndex)
{
   U32 index = mRemapTable[in_charIndex];
   if (index == Unmapped)
   {
      loadCharInfo(in_charIndex);
      index = mRemapTable[in_charIndex];
      if (index == Unmapped)
         return smEmptyCharInfo;
   }
   // Refers into the glyph list, which may move when another glyph is loaded, so callers should
   // not hold it across further lookups.
   return mCharInfoList[index];
}

bool GFont::isValidChar(const UTF16 in_charIndex) const
{
   if (mRemapTable[in_charIndex] != Unmapped)
      return true;
   return mPlatformFont ? mPlatformFont->isValidChar(in_charIndex) : false;
}

bool GFont::loadCharInfo(const UTF16 ch)
{
   // A quick exit without the lock; the test is repeated under the lock because another thread may
   // have loaded the glyph in between.
   if (mRemapTable[ch] != Unmapped)
      return true;
   if (!mPlatformFont || !mPlatformFont->isValidChar(ch))
      return false;

   MutexHandle lock;
   lock.lock(mMutex);
   if (mRemapTable[ch] != Unmapped)
      return true;

   // The record is ours; its pixels are copied so the platform font keeps
   // what it handed out.
   PlatformFont::CharInfo ci = mPlatformFont->getCharInfo(ch);
   // Glyphs without pixels, such as a blank, still get a record but take no room on a sheet.
   if (ci.bitmapData && ci.width && ci.height)
   {
      const size_t bytes = (size_t)ci.width * ci.height;
      U8* copy = new U8[bytes];
      dMemcpy(copy, ci.bitmapData, bytes);
      ci.bitmapData = copy;
      addBitmap(ci);
   }
   else
      ci.bitmapData = nullptr;

   mCharInfoList.push_back(ci);
   // Set only after the record is in the list, so the table does not point at a missing entry.
   mRemapTable[ch] = mCharInfoList.size() - 1;
   mNeedSave = true;
   return true;
}

// Packs glyphs left to right in rows of the font's height, and opens a new sheet when no row is
// left.
void GFont::addBitmap(PlatformFont::CharInfo& charInfo)
{
   const S32 rowHeight = (S32)(mPlatformFont ? mPlatformFont->getFontHeight() : mHeight);
   const S32 last = (S32)TextureSheetSize - 1;

   // Glyphs go one byte per pixel: a sheet of another format (an imported
   // strip) takes no new glyphs.
   auto sheetUsable = [this]() {
      if (mCurSheet < 0 || mCurSheet >= (S32)mTextureSheets.size())
         return false;
      GBitmap* bmp = mTextureSheets[(size_t)mCurSheet].getBitmap();
      return bmp && bmp->getFormat() == GBitmap::Alpha && bmp->getWidth() == TextureSheetSize &&
             bmp->getHeight() == TextureSheetSize;
   };

   if (!sheetUsable() || mCurY + rowHeight > last)
      addSheet();
   // A glyph may end exactly at last: if last were 255, a glyph 10 wide fits at x 245 but starts a
   // new row at 246.
   if (mCurX + (S32)charInfo.width > last)
   {
      mCurY += rowHeight;
      mCurX = 0;
   }
   // Tested again because the line break above may have moved the row past the bottom; addSheet
   // then starts over at 0, 0.
   if (mCurY + rowHeight > last)
      addSheet();

   if (!sheetUsable())
   {
      // No texture could be made: the glyph keeps its size but has no pixels.
      charInfo.bitmapIndex = -1;
      return;
   }

   charInfo.bitmapIndex = (S16)mCurSheet;
   charInfo.xOffset = (U32)mCurX;
   charInfo.yOffset = (U32)mCurY;
   mCurX += (S32)charInfo.width;

   TextureHandle& sheet = mTextureSheets[(size_t)mCurSheet];
   GBitmap* bmp = sheet.getBitmap();
   for (U32 y = 0; y < charInfo.height; y++)
   {
      // A glyph taller than the row or wider than the sheet is cut off at the edge instead of
      // writing outside the bitmap.
      const U32 row = charInfo.yOffset + y;
      if (row > (U32)last)
         break;
      for (U32 x = 0; x < charInfo.width; x++)
      {
         const U32 column = charInfo.xOffset + x;
         if (column > (U32)last)
            break;
         *bmp->getAddress((S32)column, (S32)row) = charInfo.bitmapData[y * charInfo.width + x];
      }
   }
   // Only the bitmap has changed so far; the refresh passes the new pixels on to the texture.
   TextureManager::refresh(sheet.getObject());
}

// On failure the bitmap is deleted here, so the caller must not touch it after a false result.
bool GFont::registerSheet(GBitmap* bitmap, const char* prefix)
{
   char name[64];
   dSprintf(name, sizeof(name), "%s_%d", prefix, smSheetIdCount++);
   TextureHandle handle(name, (const GBitmap*)bitmap, false);
   if (!handle.isValid())
   {
      delete bitmap;
      return false;
   }
   // Glyphs are packed without gaps, so linear filtering would blend in pixels of their
   // neighbours.
   handle.setFilterNearest();
   mTextureSheets.push_back(handle);
   return true;
}

void GFont::addSheet()
{
   GBitmap* bitmap = new GBitmap(TextureSheetSize, TextureSheetSize, false, GBitmap::Alpha);
   // New bitmaps start as 0xFF bytes, which would show as solid alpha around the glyphs.
   dMemset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
   if (!registerSheet(bitmap, "newfont"))
      return;
   // Reached only with a registered sheet; after a failure the old sheet and position stay in
   // force.
   mCurX = 0;
   mCurY = 0;
   mCurSheet = (S32)mTextureSheets.size() - 1;
}

//------------------------------------------------------------------------ reports

void GFont::getFontCacheFilename(const char* faceName, U32 faceSize, U32 buffLen, char* outBuff)
{
   // Same pattern as in create, but with character set 0, so it names the same file only for fonts
   // of that set and directory.
   dSprintf(outBuff, buffLen, "%s/%s %d (%s).uft", Con::getVariable("$GUI::fontCacheDirectory"), faceName,
            (S32)faceSize, getCharSetName(0));
}

void GFont::dumpInfo() const
{
   U32 mapped = 0;
   S32 lowest = -1, highest = -1;
   // Runs upwards, so the first mapped entry is the lowest and the last one seen is the highest;
   // the range may have gaps.
   for (U32 i = 0; i < RemapTableSize; i++)
   {
      if (mRemapTable[i] == Unmapped)
         continue;
      mapped++;
      if (lowest < 0)
         lowest = (S32)i;
      highest = (S32)i;
   }
   Con::printf("   '%s' %dpt", mFaceName ? mFaceName : "", (S32)mSize);
   Con::printf("      - %d texture sheets, %d mapped characters.", (S32)mTextureSheets.size(), (S32)mapped);
   if (mapped)
      Con::printf("      - Codepoints range from 0x%x to 0x%x.", (U32)lowest, (U32)highest);
   else
      Con::printf("      - No mapped codepoints.");
   Con::printf("      - Platform font is %s.", mPlatformFont ? "present" : "not present");
}

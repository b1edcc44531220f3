#ifndef _KORVANE_LINUXFONT_H_
#define _KORVANE_LINUXFONT_H_

// The platform font on Linux: fontconfig picks the font file that best
// matches a face name and FreeType renders its glyphs as 8-bit coverage.

#include "platform/platformFont.h"

struct FT_FaceRec_;

class iPhoneFont : public PlatformFont
{
public:
   iPhoneFont();
   ~iPhoneFont() override;

   bool isValidChar(const UTF16 ch) const override;
   bool isValidChar(const UTF8* str) const override;
   U32 getFontHeight() const override { return mHeight; }
   U32 getFontBaseLine() const override { return mBaseline; }
   /// The glyph rendered into a record whose bitmap data the caller takes
   /// over; the shared empty record, with a warning, for a code point the
   /// face lacks.
   CharInfo& getCharInfo(const UTF16 ch) const override;
   CharInfo& getCharInfo(const UTF8* str) const override;
   /// False only when no font file can be found or opened.
   bool create(const char* name, U32 size, U32 charset = 0) override;

   /// The font file fontconfig chose (empty before create).
   const char* getFileName() const { return mFileName; }

private:
   FT_FaceRec_* mFace;
   U32 mHeight;
   U32 mBaseline;
   StringTableEntry mName;
   char mFileName[1024];
   /// The record getCharInfo hands out.
   mutable CharInfo mCharInfo;

   iPhoneFont(const iPhoneFont&) = delete;
   iPhoneFont& operator=(const iPhoneFont&) = delete;
};

#endif

#ifndef _KORVANE_TESTS_FONTTESTSUPPORT_H_
#define _KORVANE_TESTS_FONTTESTSUPPORT_H_

// What the font tests share: the test fontconfig configuration (DejaVu
// only), a platform font of solid box glyphs with known sizes, and a
// factory that makes every platform font fail.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platformFont.h"

namespace FontTests
{
/// Points fontconfig at the test configuration; call before the first font.
inline void useTestFontConfig()
{
   ::setenv("FONTCONFIG_FILE", KORVANE_TEST_DATA "/fonts/fonts.conf", 1);
}

/// Glyphs are solid boxes: width and advance from a table (default 8 x
/// 10, advance 9), every pixel 255. Code points below 32 are invalid;
/// those in `missing` come back as empty records.
class BoxFont : public PlatformFont
{
public:
   struct Box
   {
      U32 width, height;
      S32 xOrigin, yOrigin, advance;
   };
   U32 height = 14;
   U32 baseline = 11;
   Box standard{8, 10, 0, 10, 9};
   std::map<UTF16, Box> boxes;
   std::vector<UTF16> missing;
   mutable U32 requests = 0;
   /// Counts every code point as printable.
   bool allValid = false;

   BoxFont() { dMemset(&mInfo, 0, sizeof(mInfo)); }
   ~BoxFont() override { delete[] mInfo.bitmapData; }

   bool isValidChar(const UTF16 ch) const override { return allValid || ch >= 32; }
   bool isValidChar(const UTF8* str) const override { return str && (UTF16)(S16)(S8)str[0] >= 32; }
   U32 getFontHeight() const override { return height; }
   U32 getFontBaseLine() const override { return baseline; }
   CharInfo& getCharInfo(const UTF16 ch) const override
   {
      requests++;
      delete[] mInfo.bitmapData;
      dMemset(&mInfo, 0, sizeof(mInfo));
      for (UTF16 m : missing)
         if (m == ch)
            return mInfo;
      auto it = boxes.find(ch);
      const Box& b = it == boxes.end() ? standard : it->second;
      mInfo.bitmapIndex = -1;
      mInfo.width = b.width;
      mInfo.height = b.height;
      mInfo.xOrigin = b.xOrigin;
      mInfo.yOrigin = b.yOrigin;
      mInfo.xIncrement = b.advance;
      if (b.width && b.height)
      {
         mInfo.bitmapData = new U8[b.width * b.height];
         dMemset(mInfo.bitmapData, 255, b.width * b.height);
      }
      return mInfo;
   }
   CharInfo& getCharInfo(const UTF8* str) const override { return getCharInfo((UTF16)(U8)str[0]); }
   bool create(const char*, U32, U32) override { return true; }

private:
   mutable CharInfo mInfo;
};

/// Records every face asked for and fails.
inline std::vector<std::string>& failedFaces()
{
   static std::vector<std::string> faces;
   return faces;
}

inline PlatformFont* failingFactory(const char* name, U32, U32)
{
   failedFaces().push_back(name ? name : "");
   return nullptr;
}

/// Box fonts that count every code point as printable.
inline PlatformFont* permissiveFactory(const char*, U32, U32)
{
   BoxFont* font = new BoxFont;
   font->allValid = true;
   return font;
}

/// Installs a factory while it lives.
class FactoryScope
{
   PlatformFontFactory mPrevious;

public:
   explicit FactoryScope(PlatformFontFactory factory) : mPrevious(setPlatformFontFactory(factory)) {}
   ~FactoryScope() { setPlatformFontFactory(mPrevious); }
   FactoryScope(const FactoryScope&) = delete;
   FactoryScope& operator=(const FactoryScope&) = delete;
};
}

#endif

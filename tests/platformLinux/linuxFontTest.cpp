// The platform font: fontconfig matching, the cell metrics every layout
// depends on, which code points are printable and the rendered glyphs.

#include <gtest/gtest.h>

#include <memory>

#include "dgl/fontTestSupport.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/linuxFont.h"

namespace
{
// The whole message is matched, so a change of its wording in the font code has to be repeated
// here.
const char* const kMissingWarning =
   "warning: iPhoneFont::getCharInfo() is being used to get char info, values will almost certainly be "
   "wrong(generate better UFTs)";

// Puts the test font configuration in place before the font is created, so that matching goes by
// it. The caller owns the font, which may be null, hence the ASSERT_TRUE that follows each call.
std::unique_ptr<PlatformFont> makeFont(const char* face, U32 size)
{
   FontTests::useTestFontConfig();
   return std::unique_ptr<PlatformFont>(createPlatformFont(face, size, 0));
}
}

TEST(LinuxFont, HeightAndBaselineFollowTheSize)
{
   struct Case
   {
      // The height is the size asked for. The baseline is no fixed share of it: 3, 4, 3 and 5 rows
      // remain below it for sizes 14, 20, 10 and 30.
      U32 size, height, baseline;
   } cases[] = {{14, 14, 11}, {20, 20, 16}, {10, 10, 7}, {30, 30, 25}};
   for (const Case& c : cases)
   {
      auto font = makeFont("DejaVu Sans", c.size);
      ASSERT_TRUE(font) << c.size;
      EXPECT_EQ(c.height, font->getFontHeight()) << c.size;
      EXPECT_EQ(c.baseline, font->getFontBaseLine()) << c.size;
   }
}

TEST(LinuxFont, PrintableCodePointsStartAtSpace)
{
   auto font = makeFont("DejaVu Sans", 14);
   ASSERT_TRUE(font);
   EXPECT_FALSE(font->isValidChar((UTF16)31));
   EXPECT_FALSE(font->isValidChar((UTF16)0));
   EXPECT_TRUE(font->isValidChar((UTF16)32));
   EXPECT_TRUE(font->isValidChar((UTF16)0x4E00));
   // The UTF-8 form looks at the first byte as a signed byte widened.
   EXPECT_TRUE(font->isValidChar((const UTF8*)"\xE4\xB8\x80"));
   // A lone 0x80 is not complete UTF-8 but is accepted: as a signed byte it is -128, which widens
   // to 0xFF80 in 16 unsigned bits, far above the limit of 32.
   EXPECT_TRUE(font->isValidChar((const UTF8*)"\x80"));
   EXPECT_FALSE(font->isValidChar((const UTF8*)"\x1F"));
   EXPECT_TRUE(font->isValidChar((const UTF8*)"A"));
}

TEST(LinuxFont, UnknownFacesFallToTheBestMatch)
{
   auto font = makeFont("NoSuchFace", 12);
   ASSERT_TRUE(font);
   // The cast relies on createPlatformFont returning an iPhoneFont; the file name shows which font
   // the match settled on.
   EXPECT_NE(std::string(), static_cast<iPhoneFont*>(font.get())->getFileName());
   auto helvetica = makeFont("Helvetica", 12);
   ASSERT_TRUE(helvetica);
   EXPECT_NE(std::string::npos, std::string(static_cast<iPhoneFont*>(helvetica.get())->getFileName()).find("DejaVu"));
}

TEST(LinuxFont, MonospacedFaceGivesEqualAdvances)
{
   auto font = makeFont("DejaVu Sans Mono", 14);
   ASSERT_TRUE(font);
   const S32 advance = font->getCharInfo((UTF16)'M').xIncrement;
   // Without this check a font whose advances were all zero would pass the loop.
   EXPECT_GT(advance, 0);
   for (UTF16 c = 32; c < 127; c++)
      EXPECT_EQ(advance, font->getCharInfo(c).xIncrement) << (char)c;
}

TEST(LinuxFont, EveryGlyphFitsItsCell)
{
   for (U32 size : {8u, 14u, 20u, 33u})
   {
      auto font = makeFont("DejaVu Sans", size);
      ASSERT_TRUE(font);
      const S32 baseline = (S32)font->getFontBaseLine();
      U32 withPixels = 0;
      for (UTF16 c : {(UTF16)'A', (UTF16)'g', (UTF16)'j', (UTF16)'|', (UTF16)0xC5, (UTF16)'Q', (UTF16)'_'})
      {
         const PlatformFont::CharInfo& ci = font->getCharInfo(c);
         // An empty glyph has no pixels to check. Skipping it does not hide it, because the count
         // after the loop must still reach all seven characters.
         if (!ci.width)
            continue;
         withPixels++;
         ASSERT_NE(nullptr, ci.bitmapData);
         EXPECT_LE(ci.yOrigin, baseline) << size << " " << c;
         // The glyph's top row in the cell is baseline - yOrigin, and adding the height gives its
         // lower edge. At size 14 with baseline 11, a glyph with yOrigin 11 may be at most 14 rows
         // high.
         EXPECT_LE(baseline - ci.yOrigin + (S32)ci.height, (S32)size) << size << " " << c;
         U32 inked = 0;
         // The bitmap holds one byte for each pixel, width times height in all, with no padding
         // between rows.
         for (U32 i = 0; i < ci.width * ci.height; i++)
            inked += ci.bitmapData[i] != 0;
         EXPECT_GT(inked, 0u);
      }
      EXPECT_EQ(7u, withPixels) << size;
   }
}

TEST(LinuxFont, MissingCodePointGivesTheEmptyRecordAndAWarning)
{
   auto font = makeFont("DejaVu Sans", 14);
   ASSERT_TRUE(font);
   // Created after the font, so messages from loading it are not among the captured lines.
   FileTests::ConsoleCapture console;
   // A private-use code point no DejaVu face has.
   const PlatformFont::CharInfo& ci = font->getCharInfo((UTF16)0xE000);
   EXPECT_EQ(0, ci.bitmapIndex);
   EXPECT_EQ(0u, ci.width);
   EXPECT_EQ(0, ci.xIncrement);
   EXPECT_EQ(nullptr, ci.bitmapData);
   EXPECT_TRUE(console.contains(kMissingWarning));
   // A glyph the face has prints nothing.
   const size_t lines = console.lines().size();
   font->getCharInfo((UTF16)'A');
   EXPECT_EQ(lines, console.lines().size());
}

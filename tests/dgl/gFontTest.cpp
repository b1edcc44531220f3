// Fonts: glyph loading onto sheets, the ".uft" file, measuring and
// breaking, the platform-font fallbacks and crafted files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/unicode.h"
#include "dgl/fontTestSupport.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/consoleCapture.h"

using FontTests::BoxFont;

namespace
{
// Whole font files are held in memory as plain bytes, so a test can cut them short or damage them
// at a known offset.
typedef std::vector<U8> Bytes;

// Each test gets a fresh texture environment and console capture. The static helpers make a font
// from boxes of known size, turn it into file bytes and back, and find the offsets of the parts
// inside those bytes, so expected values can be worked out by hand.
class FontTest : public ::testing::Test
{
protected:
   TextureTests::TextureEnvironment env;
   // Captures what the engine prints during one test. Lines pile up until the test ends, so a
   // count of warnings covers everything the test did before it.
   FileTests::ConsoleCapture console;

   void SetUp() override
   {
      // The font configuration is chosen before the environment starts, so no font is looked up
      // under other settings.
      FontTests::useTestFontConfig();
      env.setUp();
   }
   void TearDown() override { env.tearDown(); }

   /// A font over a box platform font (kept in *platform when asked). Its
   /// face name is interned, so it is one no other test uses in another case.
   static std::unique_ptr<GFont> boxFont(U32 height = 14, BoxFont** platform = nullptr)
   {
      // The platform font is handed to the GFont and not deleted here. A pointer returned through
      // *platform is therefore usable only while the GFont lives.
      BoxFont* pf = new BoxFont;
      pf->height = height;
      pf->baseline = height - 3;
      // A box is bitmap width, bitmap height, x origin, y origin and advance. With height 14 a
      // glyph is 8 x 10 pixels and advances 9, the baseline is 11 and the descent 3; many expected
      // numbers below come from these.
      pf->standard = BoxFont::Box{8, height - 4, 0, (S32)height - 4, 9};
      if (platform)
         *platform = pf;
      std::unique_ptr<GFont> font(new GFont);
      font->initFromPlatformFont(pf, "Bxf", height, 0);
      return font;
   }

   static Bytes writeFont(GFont& font)
   {
      // The 4 MiB is only an upper bound for the fonts written here. The stream position after
      // writing gives the real length, and the buffer is cut to it so that sizes and offsets can
      // be compared exactly.
      Bytes buffer(4 * 1024 * 1024);
      MemStream stream((U32)buffer.size(), buffer.data());
      EXPECT_TRUE(font.write(stream));
      buffer.resize(stream.getPosition());
      return buffer;
   }

   static std::unique_ptr<GFont> readFont(Bytes bytes, bool* ok = nullptr)
   {
      // The font is returned even when reading failed, so a caller that cares must pass ok. The
      // bytes are this function's own copy and end with the call, so the returned font can't go on
      // reading from them.
      std::unique_ptr<GFont> font(new GFont);
      MemStream stream((U32)bytes.size(), bytes.data(), true, false);
      const bool result = font->read(stream);
      if (ok)
         *ok = result;
      return font;
   }

   static bool reads(const Bytes& bytes)
   {
      // The half-read font of a refused file is destroyed right here, so each refusal also runs
      // the destructor on whatever state the reader left.
      bool ok = false;
      readFont(bytes, &ok);
      return ok;
   }

   static U32 u32At(const Bytes& b, size_t at)
   {
      // Copied rather than read through a U32 pointer because the fields aren't aligned: a glyph
      // record starts with two bytes, which puts its following values at odd multiples of two. The
      // value is taken in the machine's own byte order.
      U32 v;
      std::memcpy(&v, &b[at], 4);
      return v;
   }
   static void setU32(Bytes& b, size_t at, U32 v) { std::memcpy(&b[at], &v, 4); }

   /// Offsets of the parts of a file written by this engine.
   struct Layout
   {
      size_t glyphCount, records, sheetCount, tail;   // tail: pen x
   };
   // Walks the file from the front, since the name, the glyph records and the sheets vary in
   // length. It trusts the counts it finds, so use it on undamaged output of writeFont only.
   static Layout layoutOf(const Bytes& b)
   {
      Layout l;
      // Version (4 bytes), name length (1), the name, then six U32 fields. For "Bxf" this is 4 + 1
      // + 3 + 24 = 32, so the records start at 36.
      l.glyphCount = 4 + 1 + b[4] + 6 * 4;
      l.records = l.glyphCount + 4;
      // A record is 30 bytes: a two-byte sheet index and seven four-byte values. With three glyphs
      // the sheet count is at 36 + 90 = 126.
      l.sheetCount = l.records + 30 * (size_t)u32At(b, l.glyphCount);
      // Sheets are PNG streams ending with the IEND chunk.
      size_t at = l.sheetCount + 4;
      for (U32 s = 0; s < u32At(b, l.sheetCount); s++)
      {
         // Sheets carry no length of their own here, so the end is found by the chunk name. The
         // search stops before the terminating zero of the literal, and the 8 added bytes skip the
         // name itself and the four-byte CRC behind it.
         const char iend[] = "IEND";
         const auto it = std::search(b.begin() + (long)at, b.end(), iend, iend + 4);
         at = (size_t)(it - b.begin()) + 8;
      }
      l.tail = at;
      return l;
   }

   static void loadRange(GFont& font, UTF16 first, UTF16 last)
   {
      // The counter is wider than UTF16 so that a range ending at 0xFFFF would still end; a 16-bit
      // counter would wrap to 0. Asking for a character's info is what puts its glyph on a sheet.
      for (U32 c = first; c <= last; c++)
         font.getCharInfo((UTF16)c);
   }

   static std::vector<UTF16> utf16(const char* text)
   {
      // One unit per UTF-8 byte plus the terminator is enough, as UTF-16 never needs more units
      // than UTF-8 needs bytes. For text beyond ASCII the vector is longer than the converted text
      // and the rest is zero.
      std::vector<UTF16> out(dStrlen(text) + 1);
      convertUTF8toUTF16(text, out.data(), (U32)out.size());
      return out;
   }
};
}

//------------------------------------------------------------------ sheets

TEST_F(FontTest, GlyphsArePlacedRowByRowAndNeverReachTheLastColumnOrRow)
{
   // Height 20 makes boxes of 8 x 16 pixels in rows 20 pixels apart.
   auto font = boxFont(20);
   // 8-pixel glyphs: 31 per row (31 x 8 = 248, a 32nd would reach 256).
   loadRange(*font, 32, 32 + 31 * 12 - 1);
   // 372 glyphs fill exactly twelve rows. The pen still stands on the twelfth, at 11 x 20 = 220,
   // because it moves down only when a next glyph finds no room in the row.
   EXPECT_EQ(1u, font->getNumSheets());
   EXPECT_EQ(220, font->getPenY());
   font->getCharInfo((UTF16)(32 + 31 * 12));   // first glyph of the 13th row
   EXPECT_EQ(2u, font->getNumSheets()) << "pen y 240 + 20 > 255 starts a new sheet";
   // The second request finds the glyph already placed, so it must not move the pen again. Being
   // first on the new sheet, the glyph sits in the corner.
   const PlatformFont::CharInfo& ci = font->getCharInfo((UTF16)(32 + 31 * 12));
   EXPECT_EQ(1, ci.bitmapIndex);
   EXPECT_EQ(0u, ci.xOffset);
   EXPECT_EQ(0u, ci.yOffset);
   // The last pixel of a glyph may be at 254 at most. Here the 31st glyph of a row ends at column
   // 247 and the twelfth row ends at 220 + 16 - 1 = 235.
   for (U32 i = 0; i < font->getNumGlyphs(); i++)
   {
      const PlatformFont::CharInfo& g = font->getGlyph(i);
      EXPECT_LT(g.xOffset + g.width - 1, 255u);
      EXPECT_LT(g.yOffset + g.height - 1, 255u);
   }
   // The sheet bitmap holds the glyph pixels.
   GBitmap* sheet = font->getTextureHandle(0).getBitmap();
   ASSERT_NE(nullptr, sheet);
   const PlatformFont::CharInfo& a = font->getCharInfo('A');
   // A box glyph is solid, so its first pixel is 255, while the sheet's last corner is never drawn
   // on and stays 0.
   EXPECT_EQ(255, *sheet->getAddress((S32)a.xOffset, (S32)a.yOffset));
   EXPECT_EQ(0, *sheet->getAddress(255, 255));
}

TEST_F(FontTest, MissingGlyphIsCachedAndWarnedOnce)
{
   std::unique_ptr<GFont> font(new GFont);
   // This test uses a font made by the platform layer instead of boxes, so the miss comes from a
   // real lookup.
   PlatformFont* pf = createPlatformFont("DejaVu Sans", 14, 0);
   ASSERT_NE(nullptr, pf);
   font->initFromPlatformFont(pf, "DejaVu Sans", 14, 0);
   const std::string warning = "warning: iPhoneFont::getCharInfo() is being used to get char info, values will "
                               "almost certainly be wrong(generate better UFTs)";
   // U+E000 and U+E001 are private-use characters, which the test expects this font not to have.
   // Three requests for the first must give one warning and one request for the second another,
   // hence 2 in total.
   for (int i = 0; i < 3; i++)
      EXPECT_EQ(0, font->getCharInfo((UTF16)0xE000).xIncrement);
   font->getCharInfo((UTF16)0xE001);
   size_t warnings = 0;
   // Whole lines are compared, so a change in the wording or the prefix also shows up as a wrong
   // count.
   for (const std::string& line : console.lines())
      warnings += line == warning;
   EXPECT_EQ(2u, warnings);
   // Misses must not spoil the font: an ordinary letter still loads afterwards.
   EXPECT_GT(font->getCharInfo('A').xIncrement, 0);
}

//------------------------------------------------------------------ the cache file

TEST_F(FontTest, WriteThenReadKeepsEverythingAndWritesTheSameBytes)
{
   auto font = boxFont(14);
   loadRange(*font, 32, 126);
   // A single far character stretches the stored range to 32..0x4E00, which is 19937 table
   // entries, nearly all unmapped. The round trip thus covers the gaps as well as the glyphs.
   font->getCharInfo((UTF16)0x4E00);
   const Bytes first = writeFont(*font);
   bool ok = false;
   auto copy = readFont(first, &ok);
   ASSERT_TRUE(ok) << "read failed";
   EXPECT_STREQ("Bxf", copy->getFontFaceName());
   EXPECT_EQ(14u, copy->getSize());
   EXPECT_EQ(14u, copy->getHeight());
   EXPECT_EQ(11u, copy->getBaseline());
   EXPECT_EQ(11u, copy->getAscent());
   EXPECT_EQ(3u, copy->getDescent());
   // The pen and the current sheet have to survive, because glyphs added after loading continue
   // from there and would otherwise overwrite old ones.
   EXPECT_EQ(font->getPenX(), copy->getPenX());
   EXPECT_EQ(font->getPenY(), copy->getPenY());
   EXPECT_EQ(font->getCurrentSheet(), copy->getCurrentSheet());
   ASSERT_EQ(font->getNumGlyphs(), copy->getNumGlyphs());
   for (U32 i = 0; i < font->getNumGlyphs(); i++)
   {
      const PlatformFont::CharInfo& a = font->getGlyph(i);
      const PlatformFont::CharInfo& b = copy->getGlyph(i);
      EXPECT_EQ(a.bitmapIndex, b.bitmapIndex);
      EXPECT_EQ(a.xOffset, b.xOffset);
      EXPECT_EQ(a.yOffset, b.yOffset);
      EXPECT_EQ(a.width, b.width);
      EXPECT_EQ(a.height, b.height);
      EXPECT_EQ(a.xOrigin, b.xOrigin);
      EXPECT_EQ(a.yOrigin, b.yOrigin);
      EXPECT_EQ(a.xIncrement, b.xIncrement);
   }
   // Goes through the whole table, not just the stored range, so entries outside it are checked to
   // be unmapped in both fonts. The assertion stops at the first difference instead of printing
   // thousands.
   for (U32 c = 0; c < GFont::RemapTableSize; c++)
      ASSERT_EQ(font->getRemapEntry(c), copy->getRemapEntry(c)) << c;
   ASSERT_EQ(font->getNumSheets(), copy->getNumSheets());
   const GBitmap* a = font->getTextureHandle(0).getBitmap();
   const GBitmap* b = copy->getTextureHandle(0).getBitmap();
   ASSERT_TRUE(a && b);
   ASSERT_EQ(a->getByteSize(), b->getByteSize());
   EXPECT_EQ(0, std::memcmp(a->getBits(), b->getBits(), a->getByteSize()));
   // Reading alone attaches no platform font; that is left to constructNewFont, which is tested
   // further down.
   EXPECT_FALSE(copy->hasPlatformFont());

   // Holds only if writing depends on nothing but the font's state, so that the sheets and the
   // table are packed the same way both times.
   EXPECT_EQ(first, writeFont(*copy)) << "writing again changes the bytes";
}

TEST_F(FontTest, FileLayoutIsFieldByField)
{
   auto font = boxFont(14);
   // One glyph keeps the numbers small: one record, one sheet and a table of one entry.
   font->getCharInfo('A');
   const Bytes b = writeFont(*font);
   EXPECT_EQ(3u, u32At(b, 0));
   // The name is stored as a length byte and its characters without a terminator, so the next
   // field starts at 5 + 3 = 8.
   EXPECT_EQ(3, b[4]);
   EXPECT_EQ(0, std::memcmp(&b[5], "Bxf", 3));
   EXPECT_EQ(14u, u32At(b, 8));    // size
   EXPECT_EQ(0u, u32At(b, 12));    // charset
   EXPECT_EQ(14u, u32At(b, 16));   // height
   EXPECT_EQ(11u, u32At(b, 20));   // baseline
   const Layout l = layoutOf(b);
   EXPECT_EQ(1u, u32At(b, l.glyphCount));
   // Record: S16 sheet, x, y, width, height, x origin, y origin, advance.
   EXPECT_EQ(0, b[l.records] | b[l.records + 1] << 8);
   // Behind the sheet index the values are four bytes apart: x at 0, y at 4, width at 8 and
   // advance at 24. The box is 8 wide and advances 9.
   EXPECT_EQ(8u, u32At(b, l.records + 2 + 8));
   EXPECT_EQ(9u, u32At(b, l.records + 2 + 24));
   EXPECT_EQ(1u, u32At(b, l.sheetCount));
   EXPECT_EQ(0, std::memcmp(&b[l.sheetCount + 4], "\x89PNG", 4));
   // Pen, sheet, F = L = 'A', C and the big-endian table.
   EXPECT_EQ(8u, u32At(b, l.tail));
   // The tail holds pen x, pen y and the current sheet at 0, 4 and 8, the first and last mapped
   // character at 12 and 16, the packed size at 20 and the packed table from 24.
   EXPECT_EQ((U32)'A', u32At(b, l.tail + 12));
   EXPECT_EQ((U32)'A', u32At(b, l.tail + 16));
   const U32 c = u32At(b, l.tail + 20);
   // The table is the last thing in the file, so its packed size must account for every remaining
   // byte.
   ASSERT_EQ(b.size(), l.tail + 24 + c);
   U8 table[4];
   // uncompress takes the room available in length and leaves the real size there. One mapped
   // character means one four-byte entry, which names glyph 0.
   uLongf length = 4;
   ASSERT_EQ(Z_OK, uncompress(table, &length, &b[l.tail + 24], c));
   EXPECT_EQ(4u, length);
   EXPECT_EQ(0, std::memcmp(table, "\0\0\0\0", 4));
}

TEST_F(FontTest, FontWithoutGlyphsEndsWithAnEmptyRange)
{
   auto font = boxFont(14);
   const Bytes b = writeFont(*font);
   ASSERT_GE(b.size(), 8u);
   // With nothing mapped the first character is the largest S32 and the last is 0. First above
   // last marks the range as empty, and neither a packed size nor a table follows, so the tail is
   // five fields, 20 bytes.
   EXPECT_EQ(0x7FFFFFFFu, u32At(b, b.size() - 8));
   EXPECT_EQ(0u, u32At(b, b.size() - 4));
   EXPECT_EQ(layoutOf(b).tail + 20, b.size());
   // The reader must take first above last as a valid empty font and not refuse it as a bad range.
   EXPECT_TRUE(reads(b));
}

TEST_F(FontTest, TableOverPrintableAsciiMapsExactlyThose)
{
   auto font = boxFont(14);
   loadRange(*font, 32, 126);
   // The copy has no platform font, so its answers come from the stored table alone.
   auto copy = readFont(writeFont(*font));
   U32 mapped = 0;
   for (U32 c = 0; c < GFont::RemapTableSize; c++)
      mapped += copy->isMapped((UTF16)c);
   // 126 - 32 + 1 = 95 characters, both ends included.
   EXPECT_EQ(95u, mapped);
   EXPECT_TRUE(copy->isMapped(32));
   EXPECT_TRUE(copy->isMapped(126));
   // Unmapped code points go to the platform font, and there is none.
   EXPECT_FALSE(copy->isValidChar(31));
   EXPECT_FALSE(copy->isValidChar(200));
   EXPECT_TRUE(copy->isValidChar('A'));
}

TEST_F(FontTest, LoaderGivesReadFontsAPlatformFontWhenOneCanBeMade)
{
   auto font = boxFont(14);
   loadRange(*font, 32, 126);
   Bytes bytes = writeFont(*font);
   {
      // The scope swaps the factory that makes platform fonts until the block ends. It is declared
      // first, so it outlives the font loaded under it.
      FontTests::FactoryScope scope(&FontTests::permissiveFactory);
      MemStream stream((U32)bytes.size(), bytes.data(), true, false);
      std::unique_ptr<ResourceInstance> loaded(constructNewFont(stream));
      // The cast of a null result is null too, so the assertion below covers both a failed load
      // and an object of the wrong type.
      GFont* read = dynamic_cast<GFont*>(loaded.get());
      ASSERT_NE(nullptr, read);
      EXPECT_TRUE(read->hasPlatformFont());
      EXPECT_TRUE(read->isValidChar(31)) << "unmapped code points are the platform font's to answer";
   }
   {
      FontTests::FactoryScope scope(&FontTests::failingFactory);
      MemStream stream((U32)bytes.size(), bytes.data(), true, false);
      std::unique_ptr<ResourceInstance> loaded(constructNewFont(stream));
      GFont* read = dynamic_cast<GFont*>(loaded.get());
      ASSERT_NE(nullptr, read);
      // Failing to make a platform font is no reason to refuse the file: the stored glyphs still
      // measure, here three advances of 9.
      EXPECT_FALSE(read->hasPlatformFont());
      EXPECT_FALSE(read->isValidChar(31));
      EXPECT_EQ(9u * 3, read->getStrWidth((const UTF8*)"abc"));
   }
   // Turns version 3 into 2 in the lowest byte. The loader must then return nothing rather than a
   // font that was only partly filled.
   bytes[0] = 2;
   MemStream stream((U32)bytes.size(), bytes.data(), true, false);
   EXPECT_EQ(nullptr, constructNewFont(stream));
}

TEST_F(FontTest, CraftedFilesAreRefused)
{
   auto font = boxFont(14);
   // Three neighbouring characters give a table of 3 x 4 = 12 bytes, which the two range cases
   // below rely on.
   loadRange(*font, 'A', 'C');
   const Bytes good = writeFont(*font);
   // The undamaged file must pass first, or the refusals below would prove nothing.
   ASSERT_TRUE(reads(good));
   const Layout l = layoutOf(good);

   // Every truncation.
   for (size_t n = 0; n < good.size(); n++)
      ASSERT_FALSE(reads(Bytes(good.begin(), good.begin() + (long)n))) << "truncated to " << n;

   // Each case breaks one rule of the format. Sheet index 1 is refused because the only sheet is
   // 0; x 250 plus width 8 reaches 258 on a 256-pixel sheet; a last character of 'D' asks for 16
   // table bytes and 'B' for 8, while 12 are stored. The huge glyph count times 30 doesn't fit in
   // 32 bits, so it also catches a size check that wraps.
   struct Case
   {
      const char* what;
      std::function<void(Bytes&)> damage;
   } cases[] = {
      {"version 2", [](Bytes& b) { setU32(b, 0, 2); }},
      {"sheet index M", [&](Bytes& b) { b[l.records] = 1; }},
      {"rectangle leaves the sheet", [&](Bytes& b) { setU32(b, l.records + 2, 250); }},
      {"huge glyph count", [&](Bytes& b) { setU32(b, l.glyphCount, 0x10000000); }},
      {"glyph count past the file", [&](Bytes& b) { setU32(b, l.glyphCount, 60000); }},
      {"huge sheet count", [&](Bytes& b) { setU32(b, l.sheetCount, 0x7FFFFFFF); }},
      {"sheet count past the file", [&](Bytes& b) { setU32(b, l.sheetCount, 1000); }},
      {"current sheet past the sheets", [&](Bytes& b) { setU32(b, l.tail + 8, 5); }},
      {"L above 65535", [&](Bytes& b) { setU32(b, l.tail + 16, 70000); }},
      {"table shorter than the range", [&](Bytes& b) { setU32(b, l.tail + 16, 'D'); }},
      {"table longer than the range", [&](Bytes& b) { setU32(b, l.tail + 16, 'B'); }},
      {"C larger than possible", [&](Bytes& b) { setU32(b, l.tail + 20, 0xFFFFFFF0); }},
      {"C past the file", [&](Bytes& b) { setU32(b, l.tail + 20, u32At(b, l.tail + 20) + 1); }},
      {"damaged table stream", [&](Bytes& b) { b[l.tail + 26] ^= 0xFF; }},
   };
   for (const Case& c : cases)
   {
      // Every case starts from a fresh copy, so the damage doesn't add up and a failure points at
      // one field.
      Bytes bad = good;
      c.damage(bad);
      EXPECT_FALSE(reads(bad)) << c.what;
   }
}

TEST_F(FontTest, TableNamingAMissingGlyphIsRefused)
{
   auto font = boxFont(14);
   font->getCharInfo('A');
   Bytes b = writeFont(*font);
   const Layout l = layoutOf(b);
   // Replace the table with one naming glyph 5 of 1.
   const U8 entry[4] = {0, 0, 0, 5};
   // 64 bytes are more than enough for four packed bytes. compress2 reads the room from length and
   // puts the packed size there.
   Bytes packed(64);
   uLongf length = packed.size();
   ASSERT_EQ(Z_OK, compress2(packed.data(), &length, entry, 4, 9));
   // The first resize drops the old packed size and table, the second makes room for the new ones.
   // The new table unpacks to the right four bytes, so the glyph index is the only thing left to
   // refuse.
   b.resize(l.tail + 20);
   b.resize(l.tail + 24 + length);
   setU32(b, l.tail + 20, (U32)length);
   std::memcpy(&b[l.tail + 24], packed.data(), length);
   EXPECT_FALSE(reads(b));
}

//------------------------------------------------------------------ measuring

TEST_F(FontTest, WidthsSumAdvancesAndCountTabsAsThreeSpaces)
{
   BoxFont* pf = nullptr;
   auto font = boxFont(14, &pf);
   // The boxes must be set before the first measurement, because a glyph's values are kept once it
   // has been loaded.
   pf->boxes['a'] = BoxFont::Box{6, 8, 0, 8, 7};
   pf->boxes['b'] = BoxFont::Box{5, 8, 0, 8, 6};
   pf->boxes[' '] = BoxFont::Box{0, 0, 0, 0, 4};
   pf->boxes['W'] = BoxFont::Box{12, 8, 0, 8, 10};
   // 7 + 6 + 3 x 4 = 25: the tab takes its width from the space glyph and not from one of its own.
   EXPECT_EQ(7u + 6u + 3u * 4u, font->getStrNWidth((const UTF8*)"a\tb", 3));
   EXPECT_EQ(7u + 6u + 3u * 4u, font->getStrWidth((const UTF8*)"a\tb"));
   // The count limits the text, so 'b' isn't measured.
   EXPECT_EQ(7u, font->getStrNWidth((const UTF8*)"ab", 1));
   EXPECT_EQ(0u, font->getStrWidth((const UTF8*)""));
   EXPECT_EQ(0u, font->getStrWidth((const UTF8*)nullptr));
   // Invalid characters count nothing.
   EXPECT_EQ(13u, font->getStrWidth((const UTF8*)"a\x01" "b"));
   // The precise width adds the overhang of the last glyph only.
   EXPECT_EQ(7u + 10u + 2u, font->getStrWidthPrecise((const UTF8*)"aW"));
   // 'W' is 12 pixels wide but advances 10, so it sticks out by 2 at the end of a text. In front
   // of 'a' that overhang is ignored, and 'a' itself, 6 wide with an advance of 7, has none.
   EXPECT_EQ(10u + 7u, font->getStrWidthPrecise((const UTF8*)"Wa"));
}

TEST_F(FontTest, Utf8AndUtf16FormsAgreeOnNonAsciiText)
{
   std::unique_ptr<GFont> font(new GFont);
   PlatformFont* pf = createPlatformFont("DejaVu Sans", 16, 0);
   ASSERT_NE(nullptr, pf);
   font->initFromPlatformFont(pf, "DejaVu Sans", 16, 0);
   // Mixes characters of one, two and three UTF-8 bytes. The literal is broken before the 'e'
   // because it would otherwise be taken as part of the hex escape.
   const char* text = "Gr\xC3\xBC\xC3\x9F" "e \xCE\xB1\xCE\xB2 \xE2\x82\xAC";
   const std::vector<UTF16> units = utf16(text);
   const U32 w8 = font->getStrWidth((const UTF8*)text);
   EXPECT_GT(w8, 0u);
   // The count comes from the byte length: 16, although the text has only 10 UTF-16 units. The six
   // zero units behind it must add no width for the two forms to agree.
   EXPECT_EQ(w8, font->getStrNWidth(units.data(), (U32)units.size() - 1));
   EXPECT_EQ(font->getStrWidthPrecise((const UTF8*)text),
             font->getStrNWidthPrecise(units.data(), (U32)units.size() - 1));
}

TEST_F(FontTest, BreakPositionHonoursTheWordBreakFlag)
{
   // Monospaced boxes: bitmaps 8 wide, advances 9.
   auto font = boxFont(14);
   const U32 advance = 9;
   const std::vector<UTF16> text = utf16("hello world");
   // 63 pixels hold seven characters, "hello w". With the flag the break goes back to just behind
   // the space, so position 6 leaves the space on the first line; without it the break stays at 7.
   EXPECT_EQ(6u, font->getBreakPos(text.data(), 11, 7 * advance, true));
   EXPECT_EQ(7u, font->getBreakPos(text.data(), 11, 7 * advance, false));
   EXPECT_EQ(11u, font->getBreakPos(text.data(), 11, 100 * advance, true));
   // With no room at all the answer is 0, so a caller that loops over lines must handle a line
   // that takes nothing.
   EXPECT_EQ(0u, font->getBreakPos(text.data(), 11, 0, true));
   // Without a space the flag makes no difference.
   const std::vector<UTF16> word = utf16("helloworld");
   EXPECT_EQ(7u, font->getBreakPos(word.data(), 10, 7 * advance, true));

   // A glyph whose bitmap is wider than the room left does not fit even
   // when its advance would.
   BoxFont* pf = nullptr;
   auto wide = boxFont(14, &pf);
   pf->boxes['w'] = BoxFont::Box{12, 8, 0, 8, 9};
   const std::vector<UTF16> ww = utf16("ww");
   // The first 'w' uses its advance of 9 and the second needs its full 12 pixels: 20 is one too
   // few and 21 fits exactly.
   EXPECT_EQ(1u, wide->getBreakPos(ww.data(), 2, 9 + 11, false));
   EXPECT_EQ(2u, wide->getBreakPos(ww.data(), 2, 9 + 12, false));
}

TEST_F(FontTest, LongTextsAreMeasuredOutsideFrameMemory)
{
   auto font = boxFont(14);
   // Two million characters would need 4 MiB as UTF-16. The width, 9 x 2097152 = 18874368, still
   // fits in a U32.
   std::string text(2 * 1024 * 1024, 'x');
   EXPECT_EQ(9u * (U32)text.size(), font->getStrWidth((const UTF8*)text.c_str()));
}

//------------------------------------------------------------------ making fonts

TEST_F(FontTest, FallbackChainEndsWithHelvetica)
{
   // Every attempt to make a platform font now fails and its face name is noted, which makes the
   // order of the fallbacks visible.
   FontTests::FactoryScope scope(&FontTests::failingFactory);
   // The list of failed faces outlives a single call, so it is emptied before each chain that is
   // checked.
   FontTests::failedFaces().clear();
   EXPECT_EQ(nullptr, GFont::createSafePlatformFont("Lucida Console", 12, 0));
   EXPECT_EQ((std::vector<std::string>{"Lucida Console", "Monaco", "Courier", "Helvetica"}),
             FontTests::failedFaces());
   // One error line for each failed face, the last fallback included. It is counted before the
   // second chain below adds more lines.
   size_t tries = 0;
   for (const std::string& line : console.lines())
      tries += line == "error: Loading platform font failed, trying font fallbacks...";
   EXPECT_EQ(4u, tries);
   EXPECT_TRUE(console.contains("error: Font fallback utterly failed."));

   FontTests::failedFaces().clear();
   // A face outside the monospaced chain goes straight to Helvetica.
   GFont::createSafePlatformFont("arial", 12, 0);
   EXPECT_EQ((std::vector<std::string>{"arial", "Helvetica"}), FontTests::failedFaces());

   // When no font can be made, create gives an empty resource and names the file it wanted:
   // directory, face, size and character set.
   Resource<GFont> font = GFont::create("Lucida Console", 12, "fonts", 0);
   EXPECT_EQ(nullptr, font.getObject());
   EXPECT_TRUE(console.contains("error: Could not load font: fonts/Lucida Console 12 (ansi).uft"));
}

TEST_F(FontTest, CreateBuildsFromThePlatformFontAndLoadsTheCacheFileNextTime)
{
   std::string name;
   {
      // There is no cache file yet, so this font must come from the platform. The block ends both
      // handles before the purge, so the next create can't simply share the live font.
      Resource<GFont> font = GFont::create("DejaVu Sans", 14, "fonts", 0);
      ASSERT_NE(nullptr, font.getObject());
      EXPECT_EQ(14u, font->getHeight());
      EXPECT_EQ(11u, font->getBaseline());
      EXPECT_EQ(11u, font->getAscent());
      EXPECT_EQ(3u, font->getDescent());
      EXPECT_EQ(1u, font->getNumSheets());
      EXPECT_TRUE(font->hasPlatformFont());
      // Measuring loads the glyphs of the text, so the file written below has something in it, 'H'
      // among others.
      font->getStrWidth((const UTF8*)"Hello");
      // Same name: the same font.
      Resource<GFont> again = GFont::create("DejaVu Sans", 14, "fonts", 0);
      EXPECT_EQ(font.getObject(), again.getObject());
      name = env.root + "/fonts/DejaVu Sans 14 (ansi).uft";
      FileStream fs;
      // The path must match the name create builds, or the second create would not find the file.
      ASSERT_TRUE(ResourceManager->openFileForWrite(fs, "fonts/DejaVu Sans 14 (ansi).uft"));
      ASSERT_TRUE(font->write(fs));
   }
   ResourceManager->purge();
   // Registering the loader for ".uft" lets the resource manager turn the file into a font.
   ResourceManager->registerExtension(".uft", constructNewFont);
   Resource<GFont> loaded = GFont::create("DejaVu Sans", 14, "fonts", 0);
   ASSERT_NE(nullptr, loaded.getObject());
   // The file name shows that the font was read and not built again. It has a platform font as
   // well, so characters missing from the file can still be added.
   EXPECT_STREQ(name.c_str(), loaded->getFileName());
   EXPECT_TRUE(loaded->isMapped('H'));
   EXPECT_TRUE(loaded->hasPlatformFont());
}

// Seeds of the font reader's fuzz target: small valid files.
TEST_F(FontTest, WritesTheFuzzSeeds)
{
   // Writes files outside the test's own directory, so it runs only when the variable names a
   // place for them.
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string dir = std::string(root) + "/fontRead";
   std::filesystem::create_directories(dir);
   auto save = [&](const char* name, GFont& font) {
      const Bytes b = writeFont(font);
      ImageTest::writeFile(dir + "/" + name, std::string(b.begin(), b.end()));
   };
   // Three shapes of file: no glyphs and an empty range, a single glyph, and a mix with a space
   // without pixels and a character the platform font lacks.
   auto empty = boxFont(8);
   save("empty.uft", *empty);
   auto one = boxFont(8);
   one->getCharInfo('A');
   save("one.uft", *one);
   BoxFont* pf = nullptr;
   auto mixed = boxFont(6, &pf);
   // Both the empty box and the missing 'z' must be in place before the characters are loaded.
   pf->boxes[' '] = BoxFont::Box{0, 0, 0, 0, 3};
   pf->missing.push_back('z');
   loadRange(*mixed, ' ', '#');
   mixed->getCharInfo('z');
   save("mixed.uft", *mixed);
}

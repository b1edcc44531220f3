// Console functions that fill, inspect, write, copy, export and import font
// caches.

#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/unicode.h"
#include "dgl/gFont.h"
#include "platform/platform.h"

namespace
{
// Registers the script commands for font caches. A command gets its font in one of two ways: by
// face and size through GFont::create, which may build it from the platform font, or by walking
// the "*.uft" names the resource manager lists. Filling works through side effects, since
// measuring a text or asking for a glyph loads what is missing, and it needs a font that has its
// platform font. Cache files are written through writeFontTo, which replaces a file only after the
// whole font has been written. Problems are reported on the console, and no command returns a
// value.
enum : U32
{
   MaxCachedFonts = 4096
};

// The size arrives as script text and is converted here, the directory is read from the script
// variable on each call, and the charset is fixed at 0. The result can be empty, so callers test
// getObject() before using it.
Resource<GFont> loadFont(const char* face, const char* size)
{
   return GFont::create(face, (U32)dAtoi(size), Con::getVariable("$GUI::fontCacheDirectory"), 0);
}

/// Every ".uft" file the resource manager knows.
void findCachedFonts(FindMatch& matcher)
{
   // Without a resource manager the matcher is left as it was made, so the commands report no
   // fonts and their loops do not run.
   if (ResourceManager)
      ResourceManager->findMatches(&matcher);
}

/// Loads a font of the list through the resource manager.
Resource<GFont> loadListedFont(const char* fileName)
{
   // The manager needs no null test here: the names to load come from findCachedFonts, which finds
   // none without a manager.
   return Resource<GFont>(ResourceManager->load(fileName));
}

/// Writes the font to fileName through the writeable-path check, whole or
/// not at all: a duplicated font has no platform font to make its glyphs
/// again, so a cut file would lose them. Failures are reported under the
/// file's name and leave the old file as it was.
void writeFontTo(GFont* font, const char* fileName, bool mayWrite)
{
   // commit() is reached only when write() has returned true; after a failed write the writer goes
   // out of scope uncommitted. A false mayWrite skips open() altogether and is reported with the
   // same message as a file that cannot be opened.
   AtomicFileWriter writer;
   if (!mayWrite || !writer.open(fileName))
      Con::errorf("      o Could not open '%s' for write!", fileName);
   else if (!font->write(writer) || !writer.commit())
      Con::errorf("      o Could not write '%s'; the old file is kept.", fileName);
}

// The records are thrown away, as loading them is the purpose. The warning text needs one integer
// conversion, since the code point is its only argument.
void populateRange(GFont* font, U32 start, U32 end, const char* warning)
{
   // The table size caps the range whatever the caller passes: 65000 to 70000 stops after 65535.
   // Without the cap, the casts to UTF16 below would wrap 65536 round to 0 and visit low code
   // points again.
   for (U32 i = start; i < end && i < GFont::RemapTableSize; i++)
   {
      if (font->isValidChar((UTF16)i))
         font->getCharInfo((UTF16)i);
      else
         Con::warnf(warning, i);
   }
}
}

ConsoleFunctionGroupBegin(FontCache, "Functions to manage the font cache.");

// The two numbers are the least and greatest argument counts and include the command name in
// argv[0]. Three script arguments therefore make 4, and they are read from argv[1] to argv[3].
ConsoleFunction(populateFontCacheString, void, 4, 4,
                "(faceName, size, string) Populate the font cache for the specified font with characters from the "
                "specified string.@param faceName The font's name\n"
                "@param size The size of the font.\n"
                "@param string The string to use to fill font cache\n"
                "@return No return value.")
{
   Resource<GFont> f = loadFont(argv[1], argv[2]);
   if (!f.getObject())
   {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   if (!f->hasPlatformFont())
   {
      Con::errorf("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], dAtoi(argv[2]));
      return;
   }
   // The width is dropped: measuring looks up each character, and a valid one that has no table
   // entry yet gets its glyph loaded on the way.
   f->getStrWidthPrecise(argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5,
                "(faceName, size, rangeStart, rangeEnd) - Populate the font cache for the specified font with "
                "Unicode code points in the specified range. Note we only support BMP-0, so code points range from "
                "0 to 65535.@param faceName The name of the font\n"
                "@param size The size of the font.\n"
                "@param rangeStart The initial Unicode point\n"
                "@param rangeEnd The final Unicode point in range\n"
                "@return No return value")
{
   Resource<GFont> f = loadFont(argv[1], argv[2]);
   const U32 rangeStart = (U32)dAtoi(argv[3]);
   const U32 rangeEnd = (U32)dAtoi(argv[4]);
   // Negative input turns into a large unsigned number: -1 becomes 4294967295. As a start it fails
   // here against any ordinary end; as an end it passes, and populateRange stops at the table's
   // end.
   if (rangeStart > rangeEnd)
   {
      Con::errorf("populateFontCacheRange - range start is after end!");
      return;
   }
   if (!f.getObject())
   {
      Con::errorf("populateFontCacheRange - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   if (!f->hasPlatformFont())
   {
      Con::errorf("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], dAtoi(argv[2]));
      return;
   }
   populateRange(f.getObject(), rangeStart, rangeEnd, "populateFontCacheRange - skipping invalid char 0x%x");
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1,
                "() Dump a full description of all cached fonts, along with info on the codepoints each contains.\n"
                "@return No return value")
{
   FindMatch match("*.uft", MaxCachedFonts);
   findCachedFonts(match);
   Con::printf("--------------------------------------------------------------------------");
   Con::printf("   Font Cache Usage Report (%d fonts found)", (S32)match.numMatches());
   for (U32 i = 0; i < match.numMatches(); i++)
   {
      const char* name = match.getMatch(i);
      Resource<GFont> f = loadListedFont(name);
      if (!f.getObject())
      {
         Con::errorf(" o Couldn't load font : %s", name);
         continue;
      }
      f->dumpInfo();
   }
}

ConsoleFunction(writeFontCache, void, 1, 1,
                "() force all cached fonts toserialize themselves to the cache.@return No return value")
{
   FindMatch match("*.uft", MaxCachedFonts);
   findCachedFonts(match);
   Con::printf("--------------------------------------------------------------------------");
   Con::printf("   Writing font cache to disk (%d fonts found)", (S32)match.numMatches());
   for (U32 i = 0; i < match.numMatches(); i++)
   {
      const char* name = match.getMatch(i);
      Resource<GFont> f = loadListedFont(name);
      if (!f.getObject())
      {
         Con::errorf(" o Couldn't find font : %s", name);
         continue;
      }
      const char* fileName = f->getFileName() ? f->getFileName() : name;
      Con::printf("      o Writing '%s' to disk...", fileName);
      // The face name tested is the one recorded in the font, not the listed file name.
      // GFont::write may load glyphs to close gaps in the table, so saving can enlarge the font in
      // memory.
      writeFontTo(f.getObject(), fileName, GFont::isSafeFaceName(f->getFontFaceName()));
   }
}

/// Loads each listed cache file and hands those that can render more
/// characters to fill; the others are reported under the caller's name.
template <class Fill>
void forEachFontWithPlatformFont(FindMatch& match, const char* caller, Fill fill)
{
   // A font that fails to load or has no platform font is passed over, so one bad file does not
   // end the run. The handle f stays in scope while fill works on the raw pointer taken from it.
   for (U32 i = 0; i < match.numMatches(); i++)
   {
      const char* name = match.getMatch(i);
      Resource<GFont> f = loadListedFont(name);
      if (!f.getObject())
      {
         Con::errorf(" o Couldn't load font : %s", name);
         continue;
      }
      if (!f->hasPlatformFont())
      {
         Con::errorf("%s - font '%s' has no platform font! Cannot generate more characters.", caller, name);
         continue;
      }
      fill(f.getObject(), name);
   }
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2,
                "(string inString) Populate the font cache for all fonts with characters from the specified "
                "string.\n"
                "@param inString The string to use to set the font caches\n"
                "@return No return value.")
{
   FindMatch match("*.uft", MaxCachedFonts);
   findCachedFonts(match);
   Con::printf("Populating font cache with string '%s' (%d fonts found)", argv[1], (S32)match.numMatches());
   // Capturing by reference is fine because forEachFontWithPlatformFont calls the lambda before it
   // returns and does not keep it.
   forEachFontWithPlatformFont(match, "populateAllFontCacheString",
                               [&](GFont* font, const char*) { font->getStrWidthPrecise(argv[1]); });
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3,
                "(rangeStart, rangeEnd) Populate the font cache for all fonts with Unicode code points in the "
                "specified range. Note we only support BMP-0, so code points range from 0 to 65535.\n"
                "@param rangeStart, rangeEnd The range of the unicode points to populate caches with\n"
                "@return No return value")
{
   const U32 rangeStart = (U32)dAtoi(argv[1]);
   const U32 rangeEnd = (U32)dAtoi(argv[2]);
   // Tested before the search, so a reversed range loads no fonts.
   if (rangeStart > rangeEnd)
   {
      Con::errorf("populateAllFontCacheRange - range start is after end!");
      return;
   }
   FindMatch match("*.uft", MaxCachedFonts);
   findCachedFonts(match);
   Con::printf("Populating font cache with range 0x%x to 0x%x (%d fonts found)", rangeStart, rangeEnd,
               (S32)match.numMatches());
   forEachFontWithPlatformFont(match, "populateAllFontCacheRange", [&](GFont* font, const char* name) {
      Con::printf("   o Populating font '%s'", name);
      populateRange(font, rangeStart, rangeEnd, "populateAllFontCacheRange - skipping invalid char 0x%x");
   });
}

ConsoleFunction(exportCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) - Export specified font to the specified filename as a "
                "PNG. The image can then be processed in Photoshop or another tool and reimported using "
                "importCachedFont. Characters in the font are exported as one long strip.\n"
                "@param fontName The name of the font to export.\n"
                "@param size The size of the font\n"
                "@param fileName The export file name.\n"
                "@param padding Desired padding settings.\n"
                "@param kerning Kerning settings (space between elements)\n"
                "@return No return value.")
{
   // The face name becomes part of a cache file name, so it is refused before loadFont can look up
   // or build a font under it.
   if (!GFont::isSafeFaceName(argv[1]))
   {
      Con::errorf("exportCachedFont - refusing the face name '%s'.", argv[1]);
      return;
   }
   Resource<GFont> f = loadFont(argv[1], argv[2]);
   if (!f.getObject())
   {
      Con::errorf("exportCachedFont - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   f->exportStrip(argv[3], (U32)dAtoi(argv[4]), (U32)dAtoi(argv[5]));
}

ConsoleFunction(importCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) Import an image strip from exportCachedFont. Call with "
                "the same parameters you called exportCachedFont.@param fontName The name of the font to import.\n"
                "@param size The size of the font\n"
                "@param fileName The imported file name.\n"
                "@param padding Desired padding settings.\n"
                "@param kerning Kerning settings (space between elements)\n"
                "@return No return value.")
{
   Resource<GFont> f = loadFont(argv[1], argv[2]);
   if (!f.getObject())
   {
      Con::errorf("importCachedFont - could not load font '%s %d'!", argv[1], dAtoi(argv[2]));
      return;
   }
   f->importStrip(argv[3], (U32)dAtoi(argv[4]), (U32)dAtoi(argv[5]));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4,
                "(oldFontName, oldFontSize, newFontName) Copy the specified old font to a new name. The new copy "
                "will not have a platform font backing it, and so will never have characters added to it. But this "
                "is useful for making copies of fonts to add postprocessing effects to via exportCachedFont.\n"
                "@param oldFontName The original font.\n"
                "@param oldFontSize The original font's size property.\n"
                "@param newFontName The name to set the copy to.\n"
                "@return No return value.")
{
   // The copy keeps the old font's size, so only the face part of the file name is new: copying a
   // font of size 24 to "Title Glow" gives a name ending in "Title Glow 24 (ansi).uft".
   char newFontFile[256];
   GFont::getFontCacheFilename(argv[3], (U32)dAtoi(argv[2]), sizeof(newFontFile), newFontFile);

   Resource<GFont> f = loadFont(argv[1], argv[2]);
   if (!f.getObject())
   {
      Con::errorf(" o Couldn't find font : %s", newFontFile);
      return;
   }
   Con::printf("      o Writing duplicate font '%s' to disk...", newFontFile);
   // The new name is the one tested, because it forms the path being written. The records, sheets
   // and table come from the loaded font; no second GFont is made here.
   writeFontTo(f.getObject(), newFontFile, GFont::isSafeFaceName(argv[3]));
}

ConsoleFunctionGroupEnd(FontCache);

// Console functions for console output, escapes, tagged strings, the
// clipboard and quitting.

#include "console/compiler.h"
#include "console/console.h"
#include "console/returnText.h"
#include "core/resManager.h"
#include "platform/platformClipboard.h"
#include "platform/platformProcess.h"

//------------------------------------------------------------------ clipboard
ConsoleFunctionGroupBegin(Clipboard, "Miscellaneous functions to control the clipboard and clear the console.");

ConsoleFunction(cls, void, 1, 1, "() Empties the console's in-memory log (unless something holds it locked).")
{
   Con::clearLog();
}

ConsoleFunction(getClipboard, const char*, 1, 1,
                "() The text on the system clipboard, or \"\" when there is none.\n@sa setClipboard")
{
   // The platform may return null for the clipboard text; that is answered with an empty text, and
   // only a real pointer is copied.
   const char* text = Platform::getClipboard();
   return text ? ReturnText::copy(text) : "";
}

ConsoleFunction(setClipboard, bool, 2, 2,
                "( string ) Puts the text on the system clipboard.\n@return Whether the platform took it.\n"
                "@sa getClipboard")
{
   return Platform::setClipboard(argv[1]);
}

ConsoleFunctionGroupEnd(Clipboard);

//------------------------------------------------------------------ tagged strings
ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

// A tagged string starts with a byte of value 1, followed by the tag number, a space and the text.
// Byte 1 followed by "12 Hello" therefore gives "Hello". An empty text has no marker byte and
// comes back empty.
ConsoleFunction(detag, const char*, 2, 2,
                "( tagID ) The text of a tagged string (what follows its tag number and space); any other text is "
                "given back as it is.\n@sa getTag")
{
   const char* text = argv[1];
   if (text[0] != 1)
      return ReturnText::copy(text);
   const char* space = dStrchr(text, ' ');
   // A marked text without a space has a tag number but no text, so the result is empty.
   return space ? ReturnText::copy(space + 1) : "";
}

ConsoleFunction(getTag, const char*, 2, 2,
                "( taggedString ) The tag number of a tagged string; any other text is given back as it is.\n"
                "@sa detag")
{
   const char* text = argv[1];
   if (text[0] != 1)
      return ReturnText::copy(text);
   const char* space = dStrchr(text, ' ');
   // The length leaves out the marker byte. For byte 1 followed by "12 Hello" the space is at
   // offset 3, so 3 - 1 = 2 bytes are copied, giving "12". Without a space everything after the
   // marker is taken as the number.
   return ReturnText::copy(text + 1, space ? (U32)(space - text - 1) : dStrlen(text + 1));
}

ConsoleFunctionGroupEnd(TaggedStrings);

//------------------------------------------------------------------ output
namespace
{
/// Prints the arguments from argv[1] on, joined, as one line.
void printJoined(ConsoleLogEntry::Level level, S32 argc, const char** argv)
{
   // The sum starts at 1 to leave room for the terminator and is 64 bits wide, so long arguments
   // cannot wrap it before it is compared with U32_MAX. A total above that limit prints nothing.
   U64 total = 1;
   for (S32 i = 1; i < argc; i++)
      total += dStrlen(argv[i]);
   if (total > U32_MAX)
      return;
   // The line is heap memory owned by this function, released after printing. For the arguments
   // "a" and "bc" total is 4, and out stops at offset 3 for the terminator.
   char* line = static_cast<char*>(dMalloc((dsize_t)total));
   char* out = line;
   for (S32 i = 1; i < argc; i++)
   {
      U32 len = dStrlen(argv[i]);
      dMemcpy(out, argv[i], len);
      out += len;
   }
   *out = 0;
   // Only Warning selects warnf; any other level is printed as an error. The text goes through
   // "%s", so percent signs in it are not read as format codes.
   if (level == ConsoleLogEntry::Warning)
      Con::warnf(ConsoleLogEntry::General, "%s", line);
   else
      Con::errorf(ConsoleLogEntry::General, "%s", line);
   dFree(line);
}
}

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(warn, void, 2, 0,
                "( text [ , ... ] ) Prints the arguments, joined, as one warning line.\n@sa echo, error")
{
   printJoined(ConsoleLogEntry::Warning, argc, argv);
}

ConsoleFunction(error, void, 2, 0,
                "( text [ , ... ] ) Prints the arguments, joined, as one error line.\n@sa echo, warn")
{
   printJoined(ConsoleLogEntry::Error, argc, argv);
}

ConsoleFunction(expandEscape, const char*, 2, 2,
                "( text ) The text with its special characters written as escape sequences (\\n, \\t, \\\", \\c0 "
                "and so on), as a script literal would hold them.\n@sa collapseEscape")
{
   // Each byte becomes at most four ("\x1F").
   U32 len = dStrlen(argv[1]);
   // The product is made in 64 bits, as len * 4 may not fit in 32. A text of 1073741824 bytes
   // needs 4294967297, which is over the limit and returns an empty text before a buffer is asked
   // for.
   U64 size = (U64)len * 4 + 1;
   if (size > U32_MAX)
      return "";
   char* ret = Con::getReturnBuffer((U32)size);
   // The source is given the output range along with the text, and expandEscape reads through it
   // and not from argv[1] directly.
   ReturnText::StableSource source(argv[1], len, ret, (U32)size);
   expandEscape(ret, source.get());
   return ret;
}

ConsoleFunction(collapseEscape, const char*, 2, 2,
                "( text ) The text with its escape sequences turned into the characters they stand for.\n"
                "@sa expandEscape")
{
   char* ret = ReturnText::copy(argv[1]);
   // The conversion runs in place on the copy, leaving the argument untouched. An escape such as a
   // backslash and n takes two bytes and becomes one, so the result fits in the space of the
   // original.
   collapseEscape(ret);
   return ret;
}

ConsoleFunction(setLogMode, void, 2, 2,
                "( mode ) Sets how console lines go to the log file: 0 not at all, 1 appended line by line, 2 kept "
                "open and emptied when logging starts; add 4 to write the lines logged so far as well.")
{
   // The 4 is added to a base mode: 5 appends line by line and also writes the lines logged so
   // far. Text that is not a number reads as 0, the mode without a log file.
   Con::setLogMode(dAtoi(argv[1]));
}

ConsoleFunction(setEchoFileLoads, void, 2, 2,
                "( enable ) Switches the console line the resource manager prints for every file it opens.")
{
   // When there is no resource manager the call does nothing, and the setting is not remembered
   // for later.
   if (ResourceManager)
      ResourceManager->setFileNameEcho(dAtob(argv[1]));
}

ConsoleFunctionGroupEnd(Output);

//------------------------------------------------------------------ quitting
ConsoleFunction(quit, void, 1, 1, "() Ends the program once the current pass of the main loop is done.")
{
   // This only posts the request, with exit code 0, and returns, so script statements after quit()
   // still run in the current pass.
   Platform::postQuitMessage(0);
}

/*
 * Gives the console a text file on stdio, a writer that turns raw bytes back into script escapes,
 * and a main script directory that is null for now. The open file is held as an untyped pointer
 * that is null while closed; open, write and close all go by that one field. The escape writer
 * keeps no state between calls.
 */
#include "console/consoleSeams.h"

#include "platform/platform.h"

#include <cstdio>

//------------------------------------------------------------------ text file
// SEAM: stdio until FileStream lands.
bool ConsoleFile::open(const char* path, Mode mode)
{
   // Releases a file still open on this object, whose handle would otherwise be overwritten and
   // lost.
   close();
   FILE* f = nullptr;
   if (mode == Write)
      f = std::fopen(path, "wb");
   else
   {
      // "r+b" keeps the existing content but fails on a missing file; trying "w+b" first would
      // empty the log.
      f = std::fopen(path, "r+b");
      if (!f)
         f = std::fopen(path, "w+b");
      if (f)
         std::fseek(f, 0, SEEK_END);
   }
   mHandle = f;
   return f != nullptr;
}

bool ConsoleFile::write(const void* data, U32 size)
{
   if (!mHandle)
      return false;
   return std::fwrite(data, 1, size, static_cast<FILE*>(mHandle)) == size;
}

void ConsoleFile::close()
{
   if (mHandle)
      std::fclose(static_cast<FILE*>(mHandle));
   mHandle = nullptr;
}

namespace Con
{
//------------------------------------------------------------------ escapes
// SEAM: the scanner's escape writer, until the compiler lands.
U32 expandEscapes(char* dest, const char* text)
{
   static const char hex[] = "0123456789ABCDEF";
   char* out = dest;
   for (const U8* p = (const U8*)text; *p; p++)
   {
      U8 c = *p;
      const char* code = nullptr;
      switch (c)
      {
      case '\t': code = "\\t"; break;
      case '\n': code = "\\n"; break;
      case '\r': code = "\\r"; break;
      case '"': code = "\\\""; break;
      case '\'': code = "\\'"; break;
      case '\\': code = "\\\\"; break;
      // Colours 7 to 9 skip tab, newline and carriage return, so they need cases of their own. The
      // range 0x01 to 0x07 is computed below: 0x03 gives '0' + 3 - 1, written as \c2.
      case 0x0B: code = "\\c7"; break;
      case 0x0C: code = "\\c8"; break;
      case 0x0E: code = "\\c9"; break;
      case 0x0F: code = "\\cr"; break;
      default: break;
      }
      if (code)
      {
         while (*code)
            *out++ = *code++;
      }
      else if (c >= 0x01 && c <= 0x07 && !(c == 0x01 && p == (const U8*)text))
      {
         *out++ = '\\';
         *out++ = 'c';
         *out++ = (char)('0' + c - 1);
      }
      else if (c < 0x20)
      {
         // A leading 0x01 would read back as a tagged-string marker.
         *out++ = '\\';
         *out++ = 'x';
         *out++ = hex[c >> 4];
         *out++ = hex[c & 15];
      }
      else
         *out++ = (char)c;
   }
   *out = 0;
   return (U32)(out - dest);
}

//------------------------------------------------------------------ paths
// SEAM: no main script directory is known until the path functions land.
const char* getMainScriptDirectory()
{
   return nullptr;
}
}

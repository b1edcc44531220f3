// Fuzz target: loading language files. Any bytes, read through a memory
// stream, load exactly the strings read whole (checked against a plain
// parse of the bytes) without reading past the data or looping; the same
// bytes taken as a zip archive load each member as a language file, so
// damaged members' read errors are met too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/memStream.h"
#include "core/zip/zipArchive.h"
#include "fuzzSupport.h"
#include "i18n/lang.h"

namespace
{
const U32 MaxMembers = 16;
const U32 MaxMemberBytes = 256 * 1024;

/// The strings a language file of these bytes holds: each length byte
/// followed by all its bytes; a string cut by the end is not one.
std::vector<std::vector<U8>> expectedStrings(const std::vector<U8>& bytes)
{
   std::vector<std::vector<U8>> strings;
   size_t at = 0;
   while (at < bytes.size())
   {
      const size_t length = bytes[at++];
      if (bytes.size() - at < length)
         break;
      strings.emplace_back(bytes.begin() + (long)at, bytes.begin() + (long)(at + length));
      at += length;
   }
   return strings;
}

bool sameText(const std::vector<U8>& expected, const char* text)
{
   // A zero byte inside a string ends its text.
   size_t i = 0;
   for (; i < expected.size() && expected[i]; i++)
      if ((U8)text[i] != expected[i])
         return false;
   return text[i] == 0;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   fuzzSupport::init();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   std::vector<U8> bytes(data, data + size);

   {
      MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
      LangFile lang("fuzz");
      if (!lang.load(&stream))
         std::abort();   // a memory stream has no read errors
      const std::vector<std::vector<U8>> expected = expectedStrings(bytes);
      if (lang.getNumStrings() != expected.size())
         std::abort();
      for (U32 i = 0; i < lang.getNumStrings(); i++)
         if (!sameText(expected[i], lang.getString(i)))
            std::abort();
      if (lang.getString(lang.getNumStrings()) || lang.getString(0xFFFFFFFF))
         std::abort();
   }

   MemStream archiveStream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   Zip::ZipArchive archive;
   if (!archive.openArchive(&archiveStream, Zip::ZipArchive::Read))
      return 0;
   const U32 count = archive.getEntryCount() < MaxMembers ? archive.getEntryCount() : MaxMembers;
   for (U32 i = 0; i < count; i++)
   {
      const Zip::CentralDir* record = archive.getEntryRecord(i);
      // What the member delivers, byte by byte up to a limit.
      U32 delivered = 0;
      if (Stream* member = archive.openFileForRead(record))
      {
         U8 byte;
         while (delivered < MaxMemberBytes && member->read(&byte))
            delivered++;
         archive.closeFile(member);
      }
      if (delivered >= MaxMemberBytes)
         continue;
      Stream* member = archive.openFileForRead(record);
      if (!member)
         continue;
      LangFile lang;
      if (lang.load(member))
      {
         // Every string took its length byte at least.
         if (lang.getNumStrings() > delivered)
            std::abort();
      }
      else if (lang.getNumStrings() != 0)
         std::abort();
      archive.closeFile(member);
   }
   archive.closeArchive();
   return 0;
}

// Fuzz target: reading zip archives. Any byte string must be refused or
// read member by member (stored, deflated, encrypted) without a crash, a
// hang, a leak or a sanitizer report; reads of damaged members fail.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/memStream.h"
#include "core/zip/zipArchive.h"
#include "fuzzSupport.h"

namespace
{
const U32 MaxMembers = 64;
const U32 MaxBytesPerMember = 256 * 1024;

/// Reads a member piece by piece, up to a limit, then seeks back and reads
/// again.
void readMember(Stream* stream)
{
   U8 piece[4096];
   U32 total = 0;
   while (total < MaxBytesPerMember && stream->read(sizeof(piece), piece) && !stream->isShortRead())
      total += sizeof(piece);
   if (stream->setPosition(0))
      stream->read(100, piece);
   const U32 size = stream->getStreamSize();
   if (size && size < MaxBytesPerMember && stream->setPosition(size / 2))
      stream->read(16, piece);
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
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   Zip::ZipArchive archive;
   if (!archive.openArchive(&stream, Zip::ZipArchive::Read))
      return 0;

   const U32 count = archive.getEntryCount() < MaxMembers ? archive.getEntryCount() : MaxMembers;
   for (U32 i = 0; i < count; i++)
   {
      const Zip::CentralDir* record = archive.getEntryRecord(i);
      archive.findZipEntry(record->mFilename);
      if (Stream* member = archive.openFileForRead(record))
      {
         readMember(member);
         archive.closeFile(member);
      }
   }

   // Two members read in turn over the one archive stream.
   if (count >= 2)
   {
      Stream* first = archive.openFileForRead(archive.getEntryRecord(0));
      Stream* second = archive.openFileForRead(archive.getEntryRecord(1));
      U8 piece[512];
      for (int round = 0; round < 8; round++)
      {
         if (first)
            first->read(sizeof(piece), piece);
         if (second)
            second->read(sizeof(piece), piece);
      }
      archive.closeFile(first);
      archive.closeFile(second);
   }
   archive.closeArchive();
   return 0;
}

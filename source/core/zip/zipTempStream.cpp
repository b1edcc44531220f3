/*
 * Wraps a file stream so that a member can be written, parked and read back from the start.
 * mAllowPosition gates setPosition: it is cleared once open succeeds and raised again only inside
 * rewind and by close. While parked, the file is closed but its name and delete flag remain, so
 * close can still remove it.
 */
#include "core/zip/zipTempStream.h"

#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platform/platformTemporaryFiles.h"

namespace Zip
{
ZipTempStream::ZipTempStream(CentralDir* record)
   : mCD(record), mDeleteOnClose(false), mAllowPosition(true), mParked(false), mFilename(nullptr)
{
}

ZipTempStream::~ZipTempStream()
{
   close();
}

bool ZipTempStream::open(const char* fileName, AccessMode mode)
{
   close();
   bool deleteOnClose = false;
   if (!fileName)
   {
      fileName = Platform::getTemporaryFileName();
      if (!fileName)
         return false;
      deleteOnClose = true;
   }
   mFilename = StringTable->insert(fileName, true);
   mDeleteOnClose = deleteOnClose;
   mAllowPosition = true;
   if (!FileStream::open(mFilename, mode))
   {
      if (mDeleteOnClose)
         Platform::removeTemporaryFile(mFilename);
      // Cleared together with the name so that a later close does not remove the same file again.
      mDeleteOnClose = false;
      mFilename = nullptr;
      return false;
   }
   mAllowPosition = false;
   return true;
}

void ZipTempStream::close()
{
   FileStream::close();
   if (mDeleteOnClose && mFilename)
      Platform::removeTemporaryFile(mFilename);
   mDeleteOnClose = false;
   mFilename = nullptr;
   mAllowPosition = true;
   mParked = false;
}

bool ZipTempStream::park()
{
   if (mParked || !mFilename || getStatus() == Closed)
      return false;
   const bool written = flush();
   // The base close leaves the name and delete flag alone, where this class's own close would
   // delete the file.
   FileStream::close();
   mParked = true;
   return written;
}

bool ZipTempStream::hasCapability(Capability cap) const
{
   if (cap == StreamPosition && !mAllowPosition)
      return false;
   return FileStream::hasCapability(cap);
}

bool ZipTempStream::setPosition(U32 position)
{
   if (mAllowPosition)
      return FileStream::setPosition(position);
   // Readers that seek before every read ask for where we already are.
   return getStatus() != Closed && position == getPosition();
}

bool ZipTempStream::rewind()
{
   if (mParked)
   {
      // A failed reopen leaves mParked set, so a later rewind can try again.
      if (!FileStream::open(mFilename, Read))
         return false;
      mParked = false;
   }
   mAllowPosition = true;
   const bool result = FileStream::setPosition(0);
   mAllowPosition = false;
   return result;
}
}

/*
 * Forwards reads and writes to the attached stream while keeping a running byte count and CRC-32
 * in the bound record; attaching resets both, successful transfers extend them, and detaching
 * inverts the CRC into its final form.
 */
#include "core/zip/zipStatFilter.h"

#include "core/crc.h"
#include "core/zip/centralDir.h"

namespace Zip
{
ZipStatFilter::~ZipStatFilter()
{
   detachStream();
}

bool ZipStatFilter::attachStream(Stream* stream)
{
   if (!mCD || !stream)
      return false;
   mStream = stream;
   mCD->mUncompressedSize = 0;
   mCD->mCRC32 = InitialCRC;
   setStatus(stream->getStatus());
   return true;
}

void ZipStatFilter::detachStream()
{
   // The stream test keeps a second detach, such as the destructor's after an explicit one, from
   // inverting the CRC again and so undoing the first inversion.
   if (mStream && mCD)
      mCD->mCRC32 ^= 0xFFFFFFFF;
   mStream = nullptr;
   setStatus(Closed);
}

bool ZipStatFilter::_read(U32 size, void* buffer)
{
   if (!mStream)
      return false;
   const bool result = mStream->read(size, buffer);
   mShortRead = mStream->isShortRead();
   setStatus(mStream->getStatus());
   // A short read does not say how many bytes arrived, so it is not counted.
   if (result && !mShortRead && size)
   {
      mCD->mUncompressedSize += size;
      mCD->mCRC32 = calculateCRC(buffer, (S32)size, mCD->mCRC32);
   }
   return result;
}

bool ZipStatFilter::_write(U32 size, const void* buffer)
{
   if (!mStream)
      return false;
   const bool result = mStream->write(size, buffer);
   setStatus(mStream->getStatus());
   if (result && size)
   {
      mCD->mUncompressedSize += size;
      mCD->mCRC32 = calculateCRC(buffer, (S32)size, mCD->mCRC32);
   }
   return result;
}
}

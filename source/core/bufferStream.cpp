/*
 * Appends written bytes to a fixed array and reads them back from a separate position, so data can
 * be read while more is written.
 */
#include "core/bufferStream.h"
#include "platform/platformProcess.h"

BufferStream::BufferStream()
{
   open();
}

void BufferStream::open()
{
   mBuffer[0] = 0;
   mBytesWritten = 0;
   mReadPosition = 0;
}

void BufferStream::close()
{
   mReadPosition = 0;
}

bool BufferStream::_write(U32 size, const void* buffer)
{
   // Equality is refused too: with 8190 bytes held, 1 more fits and 2 do not.
   if ((U64)mBytesWritten + size >= BUFFER_SIZE)
      return false;
   dMemcpy(mBuffer + mBytesWritten, buffer, size);
   mBytesWritten += size;
   return true;
}

bool BufferStream::_read(U32 size, void* buffer)
{
   if ((U64)mReadPosition + size > mBytesWritten)
   {
      Platform::debugBreak();
      return false;
   }
   dMemcpy(buffer, mBuffer + mReadPosition, size);
   mReadPosition += size;
   return true;
}

bool BufferStream::setPosition(U32 position)
{
   if (position > mBytesWritten)
      return false;
   mReadPosition = position;
   return true;
}

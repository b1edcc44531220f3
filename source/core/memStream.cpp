/*
 * Copies bytes between callers and a fixed memory block, with one position shared by reads, writes
 * and seeks. Each transfer that gets past the size and capability checks leaves its outcome in the
 * stream status as well as in the result.
 */
#include "core/memStream.h"

MemStream::MemStream(U32 bufferSize, void* buffer, bool allowRead, bool allowWrite)
   : mBufferSize(bufferSize), mBuffer(static_cast<U8*>(buffer)),
     mCaps((allowRead ? StreamRead : 0) | (allowWrite ? StreamWrite : 0)), mPosition(0)
{
   setStatus(Ok);
}

MemStream::~MemStream()
{
   mBuffer = nullptr;
   mPosition = 0;
   setStatus(Closed);
}

bool MemStream::hasCapability(Capability cap) const
{
   if (mStatus == Closed)
      return false;
   return (mCaps & (U32)cap) != 0 || cap == StreamPosition;
}

bool MemStream::_write(U32 size, const void* buffer)
{
   if (!size)
      return true;
   if (!(mCaps & StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   // The position never passes mBufferSize, so the subtraction cannot wrap.
   const U32 n = getMin(size, mBufferSize - mPosition);
   dMemcpy(mBuffer + mPosition, buffer, n);
   mPosition += n;
   setStatus(mPosition == mBufferSize ? EOS : Ok);
   return n == size;
}

bool MemStream::_read(U32 size, void* buffer)
{
   if (!size)
      return true;
   if (!(mCaps & StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   // The 64-bit sum keeps a huge size from wrapping past the test. With 10 bytes left, reading 10
   // ends with Ok; reading 12 copies 10 and ends with EOS.
   if ((U64)mPosition + size > mBufferSize)
   {
      dMemcpy(buffer, mBuffer + mPosition, mBufferSize - mPosition);
      mPosition = mBufferSize;
      setStatus(EOS);
      return false;
   }
   dMemcpy(buffer, mBuffer + mPosition, size);
   mPosition += size;
   setStatus(Ok);
   return true;
}

bool MemStream::setPosition(U32 position)
{
   if (position > mBufferSize)
   {
      setStatus(UnknownError);
      return false;
   }
   mPosition = position;
   setStatus(position == mBufferSize ? EOS : Ok);
   return true;
}

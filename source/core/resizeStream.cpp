/*
 * Maps reads onto part of a borrowed stream: attachStream must come first, setStreamOffset may
 * then narrow the window and rewinds to its start, and _read adds the two offsets to find the
 * inner position.
 */
#include "core/resizeStream.h"

ResizeFilterStream::ResizeFilterStream() : mStream(nullptr), mStartOffset(0), mStreamLength(0), mCurrOffset(0)
{
}

ResizeFilterStream::~ResizeFilterStream()
{
   detachStream();
}

bool ResizeFilterStream::attachStream(Stream* io)
{
   mStream = io;
   mStartOffset = 0;
   mStreamLength = io ? io->getStreamSize() : 0;
   mCurrOffset = 0;
   setStatus(io ? EOS : Closed);
   return io != nullptr;
}

void ResizeFilterStream::detachStream()
{
   mStream = nullptr;
   mStartOffset = 0;
   mStreamLength = 0;
   mCurrOffset = 0;
   setStatus(Closed);
}

bool ResizeFilterStream::setStreamOffset(U32 startOffset, U32 length)
{
   if (!mStream)
      return false;
   const U32 innerSize = mStream->getStreamSize();
   // Summed in 64 bits so a large start plus length cannot wrap around and pass; an empty window
   // at the very end is refused too.
   if ((U64)startOffset + length > innerSize || startOffset >= innerSize)
      return false;
   mStartOffset = startOffset;
   mStreamLength = length;
   mCurrOffset = 0;
   setStatus(length ? Ok : EOS);
   return true;
}

U32 ResizeFilterStream::getPosition() const
{
   return mStream ? mCurrOffset : 0;
}

bool ResizeFilterStream::setPosition(U32 position)
{
   if (!mStream)
      return false;
   if (position < mStreamLength)
   {
      mCurrOffset = position;
      return true;
   }
   // The exact end also lands here: with length 100, setPosition(100) moves to 100 yet returns
   // false.
   mCurrOffset = mStreamLength;
   return false;
}

U32 ResizeFilterStream::getStreamSize()
{
   return mStreamLength;
}

bool ResizeFilterStream::_read(U32 size, void* buffer)
{
   if (!size)
      return true;
   if (mStatus == Closed || !mStream)
      return false;

   const U32 savedPosition = mStream->getPosition();
   if (!mStream->setPosition(mStartOffset + mCurrOffset))
      return false;

   U32 count = size;
   // In a window of 100 at offset 90, a read of 20 is cut to 10.
   if ((U64)mCurrOffset + count > mStreamLength)
   {
      count = mStreamLength - mCurrOffset;
      if (!count)
      {
         setStatus(EOS);
         return false;
      }
   }

   const bool result = mStream->read(count, buffer);
   mShortRead = count < size || mStream->isShortRead();
   mCurrOffset += count;
   // Copied before the seek back, so the status is the read's own.
   setStatus(mStream->getStatus());
   mStream->setPosition(savedPosition);
   return result;
}

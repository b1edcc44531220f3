#include "K2D/k2dMemoryStream.h"

#include <cstring>

namespace
{
/// The room first made for a stream that is written: a scene object's
/// stream fits.
const size_t InitialRoom = 512;
}

k2dMemoryStream::k2dMemoryStream() : mSize(0), mPosition(0), mWindow(NoWindow)
{
   setStatus(Ok);
}

U32 k2dMemoryStream::windowPosition() const
{
   switch (mWindow)
   {
   case ReadWindow:
      return (U32)(mReadCursor - mBytes.data());
   case WriteWindow:
      return (U32)(mWriteCursor - mBytes.data());
   default:
      return mPosition;
   }
}

void k2dMemoryStream::settle()
{
   if (mWindow == NoWindow)
      return;
   mPosition = windowPosition();
   if (mWindow == WriteWindow && mPosition > mSize)
      mSize = mPosition;
   mReadCursor = mReadEnd = nullptr;
   mWriteCursor = mWriteEnd = nullptr;
   mWindow = NoWindow;
}

void k2dMemoryStream::openReadWindow()
{
   if (getStatus() != Ok || mPosition >= mSize)
      return;
   mReadCursor = mBytes.data() + mPosition;
   mReadEnd = mBytes.data() + mSize;
   mWindow = ReadWindow;
}

void k2dMemoryStream::openWriteWindow()
{
   // The window ends where a position would no longer fit in 32 bits.
   const size_t end = getMin(mBytes.size(), (size_t)U32_MAX);
   if (getStatus() != Ok || mPosition >= end)
      return;
   mWriteCursor = mBytes.data() + mPosition;
   mWriteEnd = mBytes.data() + end;
   mWindow = WriteWindow;
}

bool k2dMemoryStream::_write(U32 size, const void* buffer)
{
   settle();
   if (!size)
      return true;
   const size_t end = (size_t)mPosition + size;
   if (end > U32_MAX)
   {
      setStatus(IOError);
      return false;
   }
   if (end > mBytes.size())
      mBytes.resize(getMax(end, getMax(mBytes.size() * 2, InitialRoom)));
   std::memcpy(mBytes.data() + mPosition, buffer, size);
   mPosition = (U32)end;
   if (mPosition > mSize)
      mSize = mPosition;
   setStatus(Ok);
   openWriteWindow();
   return true;
}

bool k2dMemoryStream::_read(U32 size, void* buffer)
{
   settle();
   if (!size)
      return true;
   const U32 left = mSize - mPosition;
   if (size > left)
   {
      if (left)
         std::memcpy(buffer, mBytes.data() + mPosition, left);
      mPosition = mSize;
      setStatus(EOS);
      return false;
   }
   std::memcpy(buffer, mBytes.data() + mPosition, size);
   mPosition += size;
   setStatus(Ok);
   openReadWindow();
   return true;
}

bool k2dMemoryStream::setPosition(U32 position)
{
   settle();
   if (position > mSize)
   {
      setStatus(UnknownError);
      return false;
   }
   mPosition = position;
   setStatus(Ok);
   return true;
}

U32 k2dMemoryStream::getStreamSize()
{
   const U32 position = windowPosition();
   return mWindow == WriteWindow && position > mSize ? position : mSize;
}

const std::vector<U8>& k2dMemoryStream::getBytes()
{
   settle();
   mBytes.resize(mSize);
   return mBytes;
}

void k2dMemoryStream::reset(U32 keptRoom)
{
   settle();
   if (mBytes.size() > keptRoom)
      std::vector<U8>().swap(mBytes);
   mSize = 0;
   mPosition = 0;
   setStatus(Ok);
}

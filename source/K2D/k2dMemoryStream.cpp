#include "K2D/k2dMemoryStream.h"

#include <cstring>

k2dMemoryStream::k2dMemoryStream() : mPosition(0)
{
   setStatus(Ok);
}

bool k2dMemoryStream::_write(U32 size, const void* buffer)
{
   if (!size)
      return true;
   const size_t end = (size_t)mPosition + size;
   if (end > U32_MAX)
   {
      setStatus(IOError);
      return false;
   }
   if (end > mBytes.size())
      mBytes.resize(end);
   std::memcpy(mBytes.data() + mPosition, buffer, size);
   mPosition = (U32)end;
   setStatus(Ok);
   return true;
}

bool k2dMemoryStream::_read(U32 size, void* buffer)
{
   if (!size)
      return true;
   const U32 left = (U32)mBytes.size() - mPosition;
   if (size > left)
   {
      if (left)
         std::memcpy(buffer, mBytes.data() + mPosition, left);
      mPosition = (U32)mBytes.size();
      setStatus(EOS);
      return false;
   }
   std::memcpy(buffer, mBytes.data() + mPosition, size);
   mPosition += size;
   setStatus(Ok);
   return true;
}

bool k2dMemoryStream::setPosition(U32 position)
{
   if (position > mBytes.size())
   {
      setStatus(UnknownError);
      return false;
   }
   mPosition = position;
   setStatus(Ok);
   return true;
}

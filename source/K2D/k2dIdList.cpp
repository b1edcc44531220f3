// Id lists for 2D script methods.

#include "K2D/k2dIdList.h"

#include "console/console.h"

k2dIdListWriter::k2dIdListWriter(U32 size)
   : mBuffer(Con::getReturnBuffer(size)), mSize(size), mLength(0), mFull(false)
{
   mBuffer[0] = '\0';
}

bool k2dIdListWriter::append(S32 id)
{
   if (mFull)
      return false;
   char text[16];
   const U32 length = (U32)dSprintf(text, sizeof(text), "%d ", id);
   if (mLength + length > mSize - 1)
   {
      mFull = true;
      return false;
   }
   dMemcpy(mBuffer + mLength, text, length + 1);
   mLength += length;
   return true;
}

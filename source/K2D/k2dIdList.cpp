// Id lists for 2D script methods.

#include "K2D/k2dIdList.h"

#include "console/console.h"

k2dIdListWriter::k2dIdListWriter(const char* overflowWarning, U32 size)
   : mBuffer(Con::getReturnBuffer(size)), mSize(size), mLength(0), mFull(false), mWarning(overflowWarning)
{
   mBuffer[0] = '\0';
}

bool k2dIdListWriter::add(S32 id)
{
   // Once full, the list stays full, so a shorter id cannot follow a dropped one.
   if (mFull)
      return false;
   char text[16];
   const U32 length = (U32)dSprintf(text, sizeof(text), "%d ", id);
   // One byte is kept for the terminator: in 8 bytes, "123 " and "45 " fill the 7 usable ones.
   if (mLength + length > mSize - 1)
   {
      mFull = true;
      if (mWarning)
         Con::warnf("%s", mWarning);
      return false;
   }
   dMemcpy(mBuffer + mLength, text, length + 1);
   mLength += length;
   return true;
}

#include "console/stringStack.h"

#include "platform/platform.h"
#include "platform/platformAssert.h"

StringStack STR;

StringStack::StringStack()
   : mBuffer(nullptr), mBufferSize(0), mNumFrames(0), mArgc(0), mStart(0), mLen(0), mStartStackSize(0),
     mFunctionOffset(0), mArgBufferSize(0), mArgBuffer(nullptr)
{
   for (U32 i = 0; i < MaxArgs; i++)
      mArgV[i] = "";
   validateBufferSize(InitialBufferSize);
   validateArgBufferSize(InitialArgBufferSize);
   mBuffer[0] = 0;
   mArgBuffer[0] = 0;
}

StringStack::~StringStack()
{
   for (char* old : mRetired)
      dFree(old);
   dFree(mBuffer);
   dFree(mArgBuffer);
}

char* StringStack::grow(char* buffer, U32& bufferSize, U32 request)
{
   U32 newSize = getMax<U32>(request + GrowthSlack, bufferSize * 2);
   char* grown = static_cast<char*>(dMalloc(newSize));
   if (buffer)
   {
      dMemcpy(grown, buffer, bufferSize);
      mRetired.push_back(buffer);
   }
   bufferSize = newSize;
   return grown;
}

char* StringStack::getReturnBuffer(U32 size)
{
   if (size > ReturnBufferSpace)
   {
      validateArgBufferSize(size);
      return mArgBuffer;
   }
   validateBufferSize(mStart + size);
   return mBuffer + mStart;
}

char* StringStack::getArgBuffer(U32 size)
{
   validateBufferSize(mStart + mFunctionOffset + size);
   char* ret = mBuffer + mStart + mFunctionOffset;
   mFunctionOffset += size;
   return ret;
}

U32 StringStack::compare()
{
   U32 oldStart = mStart;
   if (mStartStackSize)
      mStart = mStartOffsets[--mStartStackSize];
   U32 ret = !dStricmp(mBuffer + mStart, mBuffer + oldStart);
   mLen = 0;
   mBuffer[mStart] = 0;
   return ret;
}


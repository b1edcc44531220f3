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

void StringStack::validateBufferSize(U32 size)
{
   if (size > mBufferSize)
      mBuffer = grow(mBuffer, mBufferSize, size);
}

void StringStack::validateArgBufferSize(U32 size)
{
   if (size > mArgBufferSize)
      mArgBuffer = grow(mArgBuffer, mArgBufferSize, size);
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

void StringStack::setStringValue(const char* s)
{
   if (!s)
   {
      mLen = 0;
      mBuffer[mStart] = 0;
      return;
   }
   // The source may lie in this buffer; a retired buffer keeps it readable
   // when the buffer grows.
   U32 len = dStrlen(s);
   validateBufferSize(mStart + len + 2);
   dMemmove(mBuffer + mStart, s, len + 1);
   mLen = len;
}

void StringStack::setIntValue(S32 value)
{
   validateBufferSize(mStart + 32);
   mLen = (U32)dSprintf(mBuffer + mStart, 32, "%d", value);
}

void StringStack::setFloatValue(F64 value)
{
   validateBufferSize(mStart + 32);
   mLen = (U32)dSprintf(mBuffer + mStart, 32, "%g", value);
}

void StringStack::recordStart()
{
   AssertFatal(mStartStackSize < MaxStackDepth, "StringStack - too many texts on the stack");
   if (mStartStackSize < MaxStackDepth)
      mStartOffsets[mStartStackSize++] = mStart;
}

void StringStack::advance()
{
   recordStart();
   mStart += mLen;
   mLen = 0;
}

void StringStack::advanceChar(char c)
{
   recordStart();
   mStart += mLen;
   validateBufferSize(mStart + 2);
   mBuffer[mStart] = c;
   mBuffer[mStart + 1] = 0;
   mStart += 1;
   mLen = 0;
}

void StringStack::rewind()
{
   if (!mStartStackSize)
      return;
   mStart = mStartOffsets[--mStartStackSize];
   mLen = dStrlen(mBuffer + mStart);
}

void StringStack::rewindTerminate()
{
   mBuffer[mStart] = 0;
   rewind();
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

void StringStack::pushFrame()
{
   AssertFatal(mNumFrames < MaxStackDepth, "StringStack - too many argument frames");
   if (mNumFrames < MaxStackDepth)
      mFrameOffsets[mNumFrames++] = mStartStackSize;
   recordStart();
   mStart += ReturnBufferSpace;
   validateBufferSize(mStart + 1);
   mBuffer[mStart] = 0;
   mLen = 0;
}

void StringStack::popFrame()
{
   if (!mNumFrames)
      return;
   mStartStackSize = mFrameOffsets[--mNumFrames];
   mStart = mStartOffsets[mStartStackSize];
   mLen = 0;
}

void StringStack::getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool pop)
{
   // The frame's own first recorded start is the text that was current when
   // it opened; every start recorded after it begins one argument.
   U32 startStack = mNumFrames ? mFrameOffsets[mNumFrames - 1] + 1 : 0;
   U32 count = mStartStackSize > startStack ? getMin<U32>(mStartStackSize - startStack, MaxArgs - 1) : 0;
   mArgV[0] = name;
   for (U32 i = 0; i < count; i++)
      mArgV[i + 1] = mBuffer + mStartOffsets[startStack + i];
   mArgc = count + 1;
   *argc = mArgc;
   *argv = mArgV;
   if (pop)
      popFrame();
}

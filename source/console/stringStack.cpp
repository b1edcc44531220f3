/*
 * Manages the memory behind the interpreter's text stack: growing it, refusing texts that are too
 * long, and handing out result and scratch space. The inline writers in the header ask for room
 * first and reach the growth code only when the buffer is too small. Growth replaces the live
 * buffer, so positions are kept as offsets from it.
 */
#include "console/stringStack.h"

#include "console/console.h"

#include "platform/platform.h"
#include "platform/platformAssert.h"

StringStack STR;

StringStack::StringStack()
   : mBuffer(nullptr), mBufferSize(0), mNumFrames(0), mArgc(0), mStart(0), mLen(0), mStartStackSize(0),
     mFunctionOffset(0), mArgBufferSize(0), mArgBuffer(nullptr), mSizeLimit(DefaultSizeLimit)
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

char* StringStack::grow(char* buffer, U32& bufferSize, U64 request, U64 cap)
{
   AssertFatal(request <= cap && cap <= U32_MAX, "StringStack::grow - request past the cap");
   // At least doubles unless the cap cuts it short: with 10240 bytes held, a request for 10241
   // gives 20480, not 12289.
   U64 newSize = getMin<U64>(getMax<U64>(request + GrowthSlack, (U64)bufferSize * 2), cap);
   char* grown = static_cast<char*>(dMalloc((dsize_t)newSize));
   if (buffer)
   {
      dMemcpy(grown, buffer, bufferSize);
      // Kept because setStringValue may still be copying a text that lies in this buffer.
      mRetired.push_back(buffer);
   }
   bufferSize = (U32)newSize;
   return grown;
}

bool StringStack::growText(U64 size)
{
   if (size > mSizeLimit)
   {
      Con::errorf(ConsoleLogEntry::Script, "StringStack - the result would be too long");
      return false;
   }
   mBuffer = grow(mBuffer, mBufferSize, size, (U64)mSizeLimit + FixedWriteReserve);
   return true;
}

void StringStack::dropRefusedText()
{
   // The current text is empty, and so is every text it was being joined
   // to: each recorded start whose text runs right up to it.
   mLen = 0;
   mBuffer[mStart] = 0;
   U32 end = mStart;
   for (U32 i = mStartStackSize; i-- > 0;)
   {
      U32 start = mStartOffsets[i];
      // A zero separator ends the walk: with "a" at 0 and the next start at 2, the length 1 is not
      // 2. A space between them makes it 2, so that text is emptied too.
      if (start >= end || dStrlen(mBuffer + start) != end - start)
         break;
      mBuffer[start] = 0;
      end = start;
   }
}

void StringStack::growFixed(U64 size)
{
   // Texts end at or below the limit, and at most MaxStackDepth fixed writes
   // sit above the last of them, so this stays inside the reserve.
   const U64 cap = (U64)mSizeLimit + FixedWriteReserve;
   AssertFatal(size <= cap, "StringStack - fixed-size write past the reserve");
   mBuffer = grow(mBuffer, mBufferSize, getMin<U64>(size, cap), cap);
}

char* StringStack::getReturnBuffer(U32 size)
{
   // pushFrame puts the arguments 512 bytes above the frame's start, so a longer result written
   // there would run over them.
   if (size > ReturnBufferSpace)
   {
      validateArgBufferSize(size);
      return mArgBuffer;
   }
   validateBufferSize((U64)mStart + size);
   return mBuffer + mStart;
}

char* StringStack::getArgBuffer(U32 size)
{
   validateBufferSize((U64)mStart + mFunctionOffset + size);
   char* ret = mBuffer + mStart + mFunctionOffset;
   mFunctionOffset += size;
   return ret;
}

U32 StringStack::compare()
{
   U32 oldStart = mStart;
   if (mStartStackSize)
      mStart = mStartOffsets[--mStartStackSize];
   // Both texts are still intact here; the emptying below must come after.
   U32 ret = !dStricmp(mBuffer + mStart, mBuffer + oldStart);
   mLen = 0;
   mBuffer[mStart] = 0;
   return ret;
}


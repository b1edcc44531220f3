#ifndef _KORVANE_STRINGSTACK_H_
#define _KORVANE_STRINGSTACK_H_

// The interpreter's text stack. Texts are written back to back into one
// growing byte buffer: the current text sits at the start offset, advancing
// moves the start past it (so the next text concatenates or follows a
// separator), and argument frames record where each argument begins. The
// console's return and argument buffers are handed out from the same place.
//
// Growth keeps every buffer handed out before it readable: a grown buffer
// replaces the old one, which is retired (kept, not freed) until the stack is
// destroyed. Sizes at least double, so retired memory never exceeds the live
// buffer. Offsets, not pointers, are kept across writes.
//
// Offsets are 32-bit, so the buffer never grows past mSizeLimit plus a fixed
// reserve: a text that would end past the limit is refused with a script
// error (the current text becomes empty), and the reserve covers what the
// fixed-size writes (frames, numbers, separators) can add on top of it.

#include <climits>
#include <cstdint>
#include <cstring>

#include "console/scriptNumbers.h"
#include "core/tVector.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

// The interpreter's hot paths keep these inline wherever they are used.
#if defined(__GNUC__)
#define STRING_STACK_INLINE inline __attribute__((always_inline))
#else
#define STRING_STACK_INLINE inline
#endif

class StringStack
{
public:
   enum
   {
      MaxArgs = 20,            ///< argv entries handed to a call (name included)
      MaxStackDepth = 1024,    ///< argument frames and recorded starts
      ReturnBufferSpace = 512, ///< bytes a frame keeps for its result
      GrowthSlack = 2048,
      InitialBufferSize = 8192,
      InitialArgBufferSize = 2048,
      ShortText = 15,          ///< texts up to this long are copied inline
      /// What fixed-size writes may add above the last text: every recorded
      /// start can carry a frame's return space plus a number.
      FixedWriteReserve = MaxStackDepth * (ReturnBufferSpace + 64)
   };

   /// The default text limit: the reserve still fits in 32-bit offsets.
   static const U32 DefaultSizeLimit = U32_MAX - FixedWriteReserve - GrowthSlack;

   char* mBuffer;
   U32 mBufferSize;
   const char* mArgV[MaxArgs];
   U32 mFrameOffsets[MaxStackDepth];
   U32 mStartOffsets[MaxStackDepth];
   /// Marks the small integer whose "%d" a recorded start's text is, or
   /// NoNumber: a call's arguments made from numbers reach the callee's
   /// parameters and its object look-up without being read back.
   S32 mStartNumbers[MaxStackDepth];
   static constexpr S32 NoNumber = INT32_MIN;
   /// First byte of a number argument whose text is not written yet (a
   /// number's text starts with a digit or '-'), and the room it keeps: the
   /// longest text of a marked number ("-16777215") and its terminator.
   static constexpr char DeferredNumberMark = (char)0xFF;
   static constexpr U32 DeferredNumberRoom = 10;
   U32 mNumFrames;
   U32 mArgc;
   U32 mStart;            ///< offset of the current text
   U32 mLen;              ///< length of the current text
   U32 mStartStackSize;   ///< recorded starts in use
   U32 mFunctionOffset;   ///< scratch offset of getArgBuffer
   U32 mArgBufferSize;
   char* mArgBuffer;
   U32 mSizeLimit;        ///< no text may end past this offset

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   /// Grows the text buffer to hold at least size bytes, for a write of a
   /// fixed size (see FixedWriteReserve).
   void validateBufferSize(U64 size)
   {
      if (size > mBufferSize)
         growFixed(size);
   }
   /// Grows the text buffer for a text ending at size; false (with a script
   /// error) when that passes the limit.
   bool validateTextSize(U64 size) { return size <= mBufferSize || growText(size); }
   void validateArgBufferSize(U32 size)
   {
      if (size > mArgBufferSize)
         mArgBuffer = grow(mArgBuffer, mArgBufferSize, size, U32_MAX);
   }
   /// Lowers (or restores) the text limit; tests drive the refusal with it.
   void setSizeLimit(U32 limit) { mSizeLimit = getMin<U32>(limit, DefaultSizeLimit); }

   /// Room for a result: at the current start for up to 512 bytes, else the
   /// argument buffer. Valid until the interpreter next writes a text.
   char* getReturnBuffer(U32 size);
   /// Scratch room above the current text; successive requests do not overlap
   /// until the scratch offset is reset.
   char* getArgBuffer(U32 size);
   void clearFunctionOffset() { mFunctionOffset = 0; }

   // The current text
   STRING_STACK_INLINE void setStringValue(const char* s)
   {
      if (!s)
      {
         mLen = 0;
         mBuffer[mStart] = 0;
         return;
      }
      // Short texts (most results, names and numbers) are copied and
      // measured in one pass when the room is there and the source does not
      // lie under the bytes written.
      char* const d = mBuffer + mStart;
      const std::uintptr_t from = (std::uintptr_t)s, to = (std::uintptr_t)d;
      if ((U64)mStart + ShortText + 2 <= mBufferSize && (from >= to + ShortText + 1 || from + ShortText + 1 <= to))
      {
         for (U32 i = 0; i <= ShortText; i++)
         {
            const char c = s[i];
            d[i] = c;
            if (!c)
            {
               mLen = i;
               return;
            }
         }
      }
      // The source may lie in this buffer; a retired buffer keeps it readable
      // when the buffer grows. (The library calls directly: this runs for
      // nearly every instruction that makes a text.)
      U64 len = std::strlen(s);
      if (!validateTextSize(mStart + len + 2))
      {
         dropRefusedText();
         return;
      }
      std::memmove(mBuffer + mStart, s, (dsize_t)len + 1);
      mLen = (U32)len;
   }
   void setIntValue(S32 value)
   {
      validateBufferSize((U64)mStart + 32);
      mLen = ScriptNumbers::formatInt(mBuffer + mStart, value);
   }
   void setFloatValue(F64 value)
   {
      validateBufferSize((U64)mStart + 32);
      mLen = ScriptNumbers::formatFloat(mBuffer + mStart, value);
   }
   const char* getStringValue() { return mBuffer + mStart; }
   U32 getStringLength() const { return mLen; }

   /// Records the current start and moves past the current text.
   void advance()
   {
      recordStart();
      mStart += mLen;
      mLen = 0;
   }
   /// Like advance, then writes c (and a terminator) as a separator.
   STRING_STACK_INLINE void advanceChar(char c)
   {
      recordStart();
      mStart += mLen;
      validateBufferSize((U64)mStart + 2);
      mBuffer[mStart] = c;
      mBuffer[mStart + 1] = 0;
      mStart += 1;
      mLen = 0;
   }
   /// advanceChar(0) after a text that is "%d" of number (a small integer:
   /// at most 2^24 - 1 either way).
   void advanceNumberArg(S32 number)
   {
      const U32 slot = mStartStackSize;
      advanceChar(0);
      if (slot < MaxStackDepth)
         mStartNumbers[slot] = number;
   }
   /// What advanceNumberArg does after writing "%d" of number as the
   /// current text, without writing it: the argument's room is kept and its
   /// first byte marked, and the text is written by materializeNumberArgs
   /// when something reads the argument texts (a script callee reads only
   /// the numbers).
   STRING_STACK_INLINE void advanceDeferredNumberArg(S32 number)
   {
      const U32 slot = mStartStackSize;
      recordStart();
      if (slot < MaxStackDepth)
         mStartNumbers[slot] = number;
      validateBufferSize((U64)mStart + DeferredNumberRoom + 1);
      mBuffer[mStart] = DeferredNumberMark;
      mBuffer[mStart + 1] = 0;
      mStart += DeferredNumberRoom;
      mBuffer[mStart] = 0;
      mLen = 0;
   }
   /// Writes the texts of the innermost argument frame's deferred numbers.
   void materializeNumberArgs()
   {
      const U32 first = argFrameStart();
      const U32 end = getMin<U32>(mStartStackSize, MaxStackDepth);
      for (U32 slot = first; slot < end; slot++)
         if (mStartNumbers[slot] != NoNumber && mBuffer[mStartOffsets[slot]] == DeferredNumberMark)
            ScriptNumbers::formatInt(mBuffer + mStartOffsets[slot], mStartNumbers[slot]);
   }
   /// Back to the last recorded start.
   void rewind()
   {
      if (!mStartStackSize)
         return;
      mStart = mStartOffsets[--mStartStackSize];
      mLen = textLength(mBuffer + mStart);
   }
   /// strlen, measuring a short text inline: its bytes were mostly written
   /// one at a time just before, and the library's wide reads of them would
   /// wait for those writes to land.
   static U32 textLength(const char* s)
   {
      for (U32 i = 0; i <= ShortText; i++)
         if (!s[i])
            return i;
      return ShortText + 1 + (U32)std::strlen(s + ShortText + 1);
   }
   void rewindTerminate()
   {
      mBuffer[mStart] = 0;
      rewind();
   }
   /// Compares the current text with the one before it, without case; 1 when
   /// equal. Both are dropped and the current text is emptied.
   U32 compare();

   /// Opens an argument frame.
   void pushFrame()
   {
      AssertFatal(mNumFrames < MaxStackDepth, "StringStack - too many argument frames");
      if (mNumFrames < MaxStackDepth)
         mFrameOffsets[mNumFrames++] = mStartStackSize;
      recordStart();
      mStart += ReturnBufferSpace;
      validateBufferSize((U64)mStart + 1);
      mBuffer[mStart] = 0;
      mLen = 0;
   }
   /// Closes the innermost argument frame.
   void popFrame()
   {
      if (!mNumFrames)
         return;
      mStartStackSize = mFrameOffsets[--mNumFrames];
      mStart = mStartOffsets[mStartStackSize];
      mLen = 0;
   }
   /// The innermost frame's arguments with name as argv[0] (at most 19
   /// arguments); closes the frame when popFrame is set.
   void getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool popFrame = false)
   {
      getArgcArgvFrom(argFrameStart(), name, argc, argv);
      if (popFrame)
         this->popFrame();
   }
   /// The recorded start of the innermost frame's first argument. The
   /// frame's own first recorded start is the text that was current when it
   /// opened; every start recorded after it begins one argument.
   U32 argFrameStart() const { return mNumFrames ? mFrameOffsets[mNumFrames - 1] + 1 : 0; }
   /// getArgcArgv without closing the frame, its first argument's recorded
   /// start (argFrameStart) already known.
   STRING_STACK_INLINE void getArgcArgvFrom(U32 startStack, StringTableEntry name, U32* argc, const char*** argv)
   {
      U32 count = mStartStackSize > startStack ? getMin<U32>(mStartStackSize - startStack, MaxArgs - 1) : 0;
      mArgV[0] = name;
      // Locals, so the stores into the argument array need not reload them.
      const char* const buffer = mBuffer;
      const U32* const starts = mStartOffsets + startStack;
      const char** const args = mArgV + 1;
      // One or two arguments (most calls) without the general loop.
      if (count <= 2)
      {
         if (count)
            args[0] = buffer + starts[0];
         if (count == 2)
            args[1] = buffer + starts[1];
      }
      else
         for (U32 i = 0; i < count; i++)
            args[i] = buffer + starts[i];
      mArgc = count + 1;
      *argc = mArgc;
      *argv = mArgV;
   }

private:
   Vector<char*> mRetired;
   /// A buffer of at least request bytes (request <= cap), never above cap.
   char* grow(char* buffer, U32& bufferSize, U64 request, U64 cap);
   bool growText(U64 size);
   void dropRefusedText();
   void growFixed(U64 size);
   STRING_STACK_INLINE void recordStart()
   {
      AssertFatal(mStartStackSize < MaxStackDepth, "StringStack - too many texts on the stack");
      if (mStartStackSize < MaxStackDepth)
      {
         mStartNumbers[mStartStackSize] = NoNumber;
         mStartOffsets[mStartStackSize++] = mStart;
      }
   }
};

/// The process-wide string stack.
extern StringStack STR;

#endif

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

#include "core/tVector.h"
#include "platform/types.h"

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
      InitialArgBufferSize = 2048
   };

   char* mBuffer;
   U32 mBufferSize;
   const char* mArgV[MaxArgs];
   U32 mFrameOffsets[MaxStackDepth];
   U32 mStartOffsets[MaxStackDepth];
   U32 mNumFrames;
   U32 mArgc;
   U32 mStart;            ///< offset of the current text
   U32 mLen;              ///< length of the current text
   U32 mStartStackSize;   ///< recorded starts in use
   U32 mFunctionOffset;   ///< scratch offset of getArgBuffer
   U32 mArgBufferSize;
   char* mArgBuffer;

   StringStack();
   ~StringStack();
   StringStack(const StringStack&) = delete;
   StringStack& operator=(const StringStack&) = delete;

   /// Grows the text buffer to hold at least size bytes.
   void validateBufferSize(U32 size);
   void validateArgBufferSize(U32 size);

   /// Room for a result: at the current start for up to 512 bytes, else the
   /// argument buffer. Valid until the interpreter next writes a text.
   char* getReturnBuffer(U32 size);
   /// Scratch room above the current text; successive requests do not overlap
   /// until the scratch offset is reset.
   char* getArgBuffer(U32 size);
   void clearFunctionOffset() { mFunctionOffset = 0; }

   // The current text
   void setStringValue(const char* s);
   void setIntValue(S32 value);
   void setFloatValue(F64 value);
   const char* getStringValue() { return mBuffer + mStart; }
   U32 getStringLength() const { return mLen; }

   /// Records the current start and moves past the current text.
   void advance();
   /// Like advance, then writes c (and a terminator) as a separator.
   void advanceChar(char c);
   /// Back to the last recorded start.
   void rewind();
   void rewindTerminate();
   /// Compares the current text with the one before it, without case; 1 when
   /// equal. Both are dropped and the current text is emptied.
   U32 compare();

   /// Opens an argument frame.
   void pushFrame();
   /// Closes the innermost argument frame.
   void popFrame();
   /// The innermost frame's arguments with name as argv[0] (at most 19
   /// arguments); closes the frame when popFrame is set.
   void getArgcArgv(StringTableEntry name, U32* argc, const char*** argv, bool popFrame = false);

private:
   Vector<char*> mRetired;
   char* grow(char* buffer, U32& bufferSize, U32 request);
   void recordStart();
};

/// The process-wide string stack.
extern StringStack STR;

#endif

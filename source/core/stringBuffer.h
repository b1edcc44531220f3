#ifndef _KORVANE_STRINGBUFFER_H_
#define _KORVANE_STRINGBUFFER_H_

// Editable UTF-16 text (one unit per character, see core/unicode.h) with a
// UTF-8 copy rebuilt on demand. The units always end with one terminating 0.

#include "core/tVector.h"
#include "platform/types.h"

class StringBuffer
{
   Vector<UTF16> mBuffer;           ///< the text and its terminator
   mutable Vector<UTF8> mBuffer8;   ///< the UTF-8 copy
   mutable bool mDirty8;            ///< the UTF-8 copy no longer matches

   void setEmpty();
   /// Copies of a text that lives in our own buffer, which an edit may move.
   bool isOwnText(const UTF16* units) const;

public:
   StringBuffer();
   StringBuffer(const StringBuffer& copy);
   explicit StringBuffer(const StringBuffer* in);
   StringBuffer(const UTF8* in);
   StringBuffer(const UTF16* in);
   ~StringBuffer();
   StringBuffer& operator=(const StringBuffer& other);

   void set(const StringBuffer* in);
   void set(const UTF8* in);
   void set(const UTF16* in);

   void append(const StringBuffer& in);
   void append(const UTF8* in);
   void append(const UTF16* in);
   void append(const UTF16* in, U32 count);
   void append(UTF16 c);

   /// Inserts before the unit at index; at or past the end it appends.
   void insert(U32 index, const StringBuffer& in);
   void insert(U32 index, const UTF8* in);
   void insert(U32 index, const UTF16* in);
   void insert(U32 index, const UTF16* in, U32 count);
   void insert(U32 index, UTF16 c);

   /// Removes count units from start (clamped to the text).
   void cut(U32 start, U32 count);
   /// The units from start, at most count of them and never past the end.
   StringBuffer substring(U32 start, U32 count) const;
   /// A new[]-allocated UTF-8 copy of substring(start, count); the caller
   /// delete[]s it.
   UTF8* createSubstring8(U32 start, U32 count) const;

   /// The unit at index; 0 at or past the end.
   UTF16 getChar(U32 index) const;
   const UTF16* getPtr() const { return mBuffer.address(); }
   /// The UTF-8 copy, rebuilt first when the text changed.
   const UTF8* getPtr8() const;
   /// Copies min(size, length + 1) units and puts a 0 at index size - 1.
   void getCopy(UTF16* out, U32 size) const;
   /// The text as UTF-8 into out of size bytes (see convertUTF16toUTF8).
   void getCopy8(UTF8* out, U32 size) const;

   /// Characters before the terminator.
   U32 length() const { return mBuffer.size() - 1; }
   /// Units including the terminator.
   U32 getBufferSize() const { return mBuffer.size(); }
};

#endif

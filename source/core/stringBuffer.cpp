/*
 * Keeps editable text as a zero-terminated array of UTF-16 units and makes a UTF-8 copy of it on
 * demand. UTF-8 input is converted first and then takes the UTF-16 path, where the append and
 * insert overloads end in the ones that take a unit count. The array always holds at least the
 * terminator, so the text is one unit shorter than the array. Every change raises mDirty8, which
 * makes getPtr8 convert again. Input that points into the buffer's own text is copied first, since
 * resizing may move or cut it.
 */
#include "core/stringBuffer.h"
#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "platform/platform.h"

StringBuffer::StringBuffer() : mDirty8(true)
{
   setEmpty();
}

// The UTF-8 copy is not taken over; the raised flag has it built on first use.
StringBuffer::StringBuffer(const StringBuffer& copy) : mBuffer(copy.mBuffer), mDirty8(true)
{
}

// A null pointer gives an empty text.
StringBuffer::StringBuffer(const StringBuffer* in) : mDirty8(true)
{
   setEmpty();
   set(in);
}

StringBuffer::StringBuffer(const UTF8* in) : mDirty8(true)
{
   setEmpty();
   set(in);
}

StringBuffer::StringBuffer(const UTF16* in) : mDirty8(true)
{
   setEmpty();
   set(in);
}

StringBuffer::~StringBuffer()
{
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other)
{
   set(&other);
   return *this;
}

void StringBuffer::setEmpty()
{
   // One unit, not zero: the length calculations elsewhere count on the terminator being there.
   mBuffer.setSize(1);
   mBuffer.address()[0] = 0;
   mDirty8 = true;
}

// The range includes the terminator, so a pointer to the end of the text counts as own too.
bool StringBuffer::isOwnText(const UTF16* units) const
{
   return units >= mBuffer.begin() && units < mBuffer.end();
}

//------------------------------------------------------------------ set

void StringBuffer::set(const StringBuffer* in)
{
   if (in == this)
      return;
   if (!in)
   {
      setEmpty();
      return;
   }
   mBuffer = in->mBuffer;
   mDirty8 = true;
}

void StringBuffer::set(const UTF16* in)
{
   U32 len = dStrlen(in);
   if (!len)
   {
      setEmpty();
      return;
   }
   // With "hello" in the buffer and a pointer to its third unit, shrinking to 4 units first could
   // spoil the source. The temporary takes "llo" and is then copied back.
   if (isOwnText(in))
   {
      StringBuffer copy(in);
      set(&copy);
      return;
   }
   mBuffer.setSize(len + 1);
   dMemcpy(mBuffer.address(), in, (len + 1) * sizeof(UTF16));
   mDirty8 = true;
}

void StringBuffer::set(const UTF8* in)
{
   U32 len = dStrlen(in);
   if (!len)
   {
      setEmpty();
      return;
   }
   // UTF-8 never needs more UTF-16 units than it has bytes: a two-byte character becomes one unit,
   // a four-byte one becomes two.
   FrameScratch<UTF16> units((U64)len + 1);
   if (!convertUTF8toUTF16(in, units, len + 1))
      setEmpty();
   else
      set(units.address());
}

//------------------------------------------------------------------ append

void StringBuffer::append(const UTF16* in, U32 count)
{
   if (!count)
      return;
   // The second append reads from the temporary's storage, so this branch is not entered again.
   if (isOwnText(in))
   {
      StringBuffer copy;
      copy.append(in, count);
      append(copy);
      return;
   }
   U32 len = length();
   mBuffer.setSize(len + count + 1);
   // Fetched after setSize, which may have moved the array. Adding "cd" to "ab" makes 5 units,
   // with the new text at 2 and the terminator at 4.
   UTF16* p = mBuffer.address();
   dMemcpy(p + len, in, count * sizeof(UTF16));
   p[len + count] = 0;
   mDirty8 = true;
}

void StringBuffer::append(const StringBuffer& in)
{
   if (&in == this)
   {
      StringBuffer copy(in);
      append(copy.getPtr(), copy.length());
      return;
   }
   append(in.getPtr(), in.length());
}

void StringBuffer::append(const UTF16* in)
{
   append(in, dStrlen(in));
}

void StringBuffer::append(const UTF8* in)
{
   if (!in || !*in)
      return;
   UTF16* units = convertUTF8toUTF16(in);
   append(units, dStrlen(units));
   // The converted array belongs to this method; append has copied it by now.
   delete[] units;
}

void StringBuffer::append(UTF16 c)
{
   // A single unit has no terminator after it, so the count must be passed.
   append(&c, 1);
}

//------------------------------------------------------------------ insert

void StringBuffer::insert(U32 index, const UTF16* in, U32 count)
{
   U32 len = length();
   // An index at or past the end appends, so no gap can arise.
   if (index >= len)
   {
      append(in, count);
      return;
   }
   if (!count)
      return;
   if (isOwnText(in))
   {
      StringBuffer copy;
      copy.append(in, count);
      insert(index, copy.getPtr(), count);
      return;
   }
   mBuffer.setSize(len + count + 1);
   // Inserting "XY" at 1 into "abcd" moves 4 units, "bcd" and the terminator, from 1 to 3 and
   // gives "aXYbcd".
   UTF16* p = mBuffer.address();
   // Move the tail (terminator included) up to make room.
   dMemmove(p + index + count, p + index, (len + 1 - index) * sizeof(UTF16));
   dMemcpy(p + index, in, count * sizeof(UTF16));
   mDirty8 = true;
}

void StringBuffer::insert(U32 index, const StringBuffer& in)
{
   if (&in == this)
   {
      StringBuffer copy(in);
      insert(index, copy.getPtr(), copy.length());
      return;
   }
   insert(index, in.getPtr(), in.length());
}

void StringBuffer::insert(U32 index, const UTF16* in)
{
   insert(index, in, dStrlen(in));
}

void StringBuffer::insert(U32 index, const UTF8* in)
{
   if (!in || !*in)
      return;
   UTF16* units = convertUTF8toUTF16(in);
   insert(index, units, dStrlen(units));
   delete[] units;
}

void StringBuffer::insert(U32 index, UTF16 c)
{
   insert(index, &c, 1);
}

//------------------------------------------------------------------ cut and substrings

void StringBuffer::cut(U32 start, U32 count)
{
   U32 len = length();
   if (start >= len || !count)
      return;
   // Clamped by subtraction, so a huge count means "to the end" and start + count cannot overflow.
   count = getMin(count, len - start);
   UTF16* p = mBuffer.address();
   // Moved before the array shrinks, while the tail still exists. Cutting 2 units at 1 from
   // "abcdef" moves "def" and the terminator, and leaves "adef" in 5 units.
   dMemmove(p + start, p + start + count, (len + 1 - start - count) * sizeof(UTF16));
   mBuffer.setSize(len + 1 - count);
   mDirty8 = true;
}

StringBuffer StringBuffer::substring(U32 start, U32 count) const
{
   StringBuffer result;
   U32 len = length();
   if (start >= len || !count)
      return result;
   result.append(getPtr() + start, getMin(count, len - start));
   return result;
}

// The returned array is separate from this buffer and is the caller's to free.
UTF8* StringBuffer::createSubstring8(U32 start, U32 count) const
{
   StringBuffer sub = substring(start, count);
   return convertUTF16toUTF8(sub.getPtr());
}

//------------------------------------------------------------------ access

UTF16 StringBuffer::getChar(U32 index) const
{
   return index < mBuffer.size() ? mBuffer.address()[index] : 0;
}

// Although const, this may rewrite the cached copy, so calls from several threads need a lock. A
// later rebuild can invalidate the pointer returned earlier.
const UTF8* StringBuffer::getPtr8() const
{
   if (mDirty8)
   {
      // Three bytes per unit and the terminator.
      U32 room = 3 * mBuffer.size() - 2;
      mBuffer8.setSize(room);
      U32 n = convertUTF16toUTF8(getPtr(), mBuffer8.address(), room);
      // Trimmed to the bytes produced and the terminator, which n does not count.
      mBuffer8.setSize(n + 1);
      mDirty8 = false;
   }
   return mBuffer8.address();
}

void StringBuffer::getCopy(UTF16* out, U32 size) const
{
   if (!out || !size)
      return;
   dMemcpy(out, getPtr(), getMin(size, mBuffer.size()) * sizeof(UTF16));
   // With size 4, "hello" is first copied as "hell" and then ends as "hel". A shorter text already
   // brought its own terminator.
   out[size - 1] = 0;
}

void StringBuffer::getCopy8(UTF8* out, U32 size) const
{
   convertUTF16toUTF8(getPtr(), out, size);
}

/*
 * Builds colours, strings, text lines and whole-stream copies out of the raw and single-value
 * calls of the stream class. The bytes pass through a published window when it has room for the
 * request, and otherwise through the derived stream's _read and _write. Short strings carry an
 * 8-bit length and long strings a 32-bit one, so text must be read back with the counterpart of
 * the call that wrote it. Composite calls stop at the first failure and do not rewind, so the
 * position may already have moved.
 */
#include "core/stream.h"
#include "core/stringTable.h"

// Both windows start empty, so every access goes to _read or _write until a derived stream
// publishes one.
Stream::Stream()
   : mStatus(Closed), mShortRead(false), mReadCursor(nullptr), mReadEnd(nullptr), mWriteCursor(nullptr),
     mWriteEnd(nullptr)
{
}

Stream::~Stream()
{
}

const char* Stream::getStatusString(Status status)
{
   switch (status)
   {
   case Ok:
      return "StreamOk";
   case IOError:
      return "StreamIOError";
   case EOS:
      return "StreamEOS";
   case IllegalCall:
      return "StreamIllegalCall";
   case Closed:
      return "StreamClosed";
   case UnknownError:
      return "StreamUnknownError";
   }
   return "StreamUnknownError";
}

//------------------------------------------------------------------ typed values

bool Stream::read(bool* value)
{
   U8 byte;
   if (!read(&byte))
      return false;
   *value = byte != 0;
   return true;
}

bool Stream::read(ColorI* value)
{
   // Collected in a local so that the caller's colour changes only when all four components
   // arrived.
   ColorI c;
   bool ok = read(&c.red);
   ok = ok && read(&c.green);
   ok = ok && read(&c.blue);
   ok = ok && read(&c.alpha);
   if (ok)
      *value = c;
   return ok;
}

bool Stream::write(const ColorI& value)
{
   bool ok = write(value.red);
   ok = ok && write(value.green);
   ok = ok && write(value.blue);
   ok = ok && write(value.alpha);
   return ok;
}

bool Stream::read(ColorF* value)
{
   ColorI c;
   if (!read(&c))
      return false;
   *value = ColorF(c);
   return true;
}

// Passing through ColorI leaves 8 bits per component, so a value read back may differ slightly
// from the one written.
bool Stream::write(const ColorF& value)
{
   return write(ColorI(value));
}

//------------------------------------------------------------------ strings

void Stream::writeString(const char* text, S32 maxLength)
{
   U32 length = text ? dStrlen(text) : 0;
   // A maxLength of 300 is capped at 255, the most the length byte can hold; a negative one gives
   // 0, and then only a zero length byte is written.
   const U32 cap = maxLength < 0 ? 0 : getMin((U32)maxLength, 255U);
   if (length > cap)
      length = cap;
   write((U8)length);
   if (length)
      write(length, text);
}

void Stream::readString(char* buffer)
{
   U8 length;
   if (!read(&length))
   {
      buffer[0] = 0;
      return;
   }
   // The mShortRead test matters because read can return true with the buffer only partly filled.
   if (length && (!read(length, buffer) || mShortRead))
   {
      buffer[0] = 0;
      return;
   }
   buffer[length] = 0;
}

bool Stream::writeLongString(U32 maxLength, const char* text)
{
   U32 length = text ? dStrlen(text) : 0;
   if (length > maxLength)
      length = maxLength;
   if (!write(length))
      return false;
   return length == 0 || write(length, text);
}

bool Stream::readLongString(U32 maxLength, char* buffer)
{
   U32 length;
   if (!read(&length))
   {
      buffer[0] = 0;
      return false;
   }
   if (length > maxLength)
   {
      // Reading the length succeeded, so the status has to be set by hand. The four length bytes
      // stay consumed.
      setStatus(IOError);
      return false;
   }
   if (length && (!read(length, buffer) || mShortRead))
   {
      buffer[0] = 0;
      return false;
   }
   buffer[length] = 0;
   return true;
}

StringTableEntry Stream::readSTString(bool caseSensitive)
{
   // Room for the longest short string, 255 bytes, and its terminator.
   char buffer[256];
   readString(buffer);
   return StringTable->insert(buffer, caseSensitive);
}

//------------------------------------------------------------------ lines

bool Stream::writeLine(const char* text)
{
   const U32 length = dStrlen(text);
   if (length && !write(length, text))
      return false;
   return write(2, "\r\n");
}

void Stream::readLine(char* buffer, U32 size)
{
   if (!size)
      return;
   U32 count = 0;
   for (;;)
   {
      U8 c;
      // A failed read and a blank line both can give an empty buffer; the caller tells them apart
      // by the status.
      if (!read(&c) || c == '\n')
         break;
      if (c == '\r')
         continue;
      // With size 4 and the line "abcdef", this call returns "abc" and loses 'd'; the next one
      // returns "ef".
      if (count == size - 1)
         break;   // the line is longer than the buffer: this character is lost
      buffer[count++] = (char)c;
   }
   buffer[count] = 0;
}

bool Stream::writeTabs(U32 count)
{
   static const char spaces[] = "                                ";   // 32
   U32 total = count * 3;
   while (total)
   {
      // 12 tabs are 36 spaces, written as 32 and then 4.
      const U32 chunk = getMin(total, (U32)(sizeof(spaces) - 1));
      if (!write(chunk, spaces))
         return false;
      total -= chunk;
   }
   return true;
}

bool Stream::copyFrom(Stream* other)
{
   U8 buffer[1024];
   U32 size = other->getStreamSize();
   U32 position = other->getPosition();
   // A position beyond the size counts as nothing left instead of wrapping. 2500 remaining bytes
   // go over as 1024, 1024 and 452.
   U32 remaining = size > position ? size - position : 0;
   while (other->getStatus() != EOS && remaining)
   {
      const U32 chunk = getMin(remaining, (U32)sizeof(buffer));
      // A short read would copy bytes that never arrived.
      if (!other->read(chunk, buffer) || other->isShortRead())
         return false;
      if (!write(chunk, buffer))
         return false;
      remaining -= chunk;
   }
   return true;
}

#ifndef _KORVANE_STREAM_H_
#define _KORVANE_STREAM_H_

// The abstract byte stream every file, archive member, memory image and
// network buffer is read and written through. Multi-byte values are stored
// little-endian whatever the host.
//
// Reads that run short: some streams (a FileStream reading across the end of
// its file, a ResizeFilterStream reading across the end of its window)
// report success from read(size, buffer) while delivering fewer bytes; the
// status then tells the end apart. Every typed read in this class checks
// that all its bytes arrived and fails otherwise, so no value is ever built
// from bytes that were not read. Callers of the raw read can ask
// isShortRead() after the call.

#include "core/color.h"
#include "platform/platform.h"

class Stream
{
public:
   enum Status
   {
      Ok = 0,
      IOError,
      EOS,
      IllegalCall,
      Closed,
      UnknownError
   };

   enum Capability
   {
      StreamWrite = 1 << 0,
      StreamRead = 1 << 1,
      StreamPosition = 1 << 2
   };

protected:
   Status mStatus;

   /// The last read(size, buffer) reported success with fewer bytes than
   /// asked for. Set by the streams that can do that.
   bool mShortRead;

   /// A window of buffered bytes a stream may publish so typed reads take
   /// them without a virtual call. While mReadCursor < mReadEnd, taking n
   /// bytes from the window must be exactly what _read(n) would do: deliver
   /// them, advance the position and leave the status as it is. The stream
   /// owns both pointers; null when nothing is published.
   const U8* mReadCursor;
   const U8* mReadEnd;

   /// The same for writes: room a stream may publish so typed writes store
   /// their bytes without a virtual call. While mWriteCursor < mWriteEnd,
   /// putting n bytes into the window must be exactly what _write(n) would
   /// do: keep them, advance the position and leave the status as it is.
   /// The stream owns both pointers and folds the cursor back into its own
   /// position before anything else touches it; null when nothing is
   /// published.
   U8* mWriteCursor;
   U8* mWriteEnd;

   /// Any status but Ok empties both windows (keeping their cursors, which
   /// still mark the position), so reads and writes go through _read and
   /// _write again.
   void setStatus(Status status)
   {
      mStatus = status;
      if (status != Ok)
      {
         mReadEnd = mReadCursor;
         mWriteEnd = mWriteCursor;
      }
   }

public:
   Stream();
   virtual ~Stream();

protected:
   virtual bool _read(U32 size, void* buffer) = 0;
   virtual bool _write(U32 size, const void* buffer) = 0;

public:
   virtual bool hasCapability(Capability cap) const = 0;
   virtual U32 getPosition() const = 0;
   virtual bool setPosition(U32 position) = 0;
   virtual U32 getStreamSize() = 0;

   /// Reads a short string (a length byte and that many bytes) into a buffer
   /// of at least 256 bytes. Nothing read, or fewer bytes than the length
   /// byte promised, give the empty string.
   virtual void readString(char* buffer);
   /// Writes a short string: the length (the text's, capped at maxLength and
   /// at 255; 0 for null) in one byte, then the bytes.
   virtual void writeString(const char* text, S32 maxLength = 255);

   Status getStatus() const { return mStatus; }
   static const char* getStatusString(Status status);

   /// True when the last read(size, buffer) reported success but delivered
   /// fewer bytes than asked for.
   bool isShortRead() const { return mShortRead; }

   //------------------------------------------------------------ raw bytes
   bool read(U32 size, void* buffer)
   {
      const dsize_t available = (dsize_t)(mReadEnd - mReadCursor);
      if (size && size <= available)
      {
         // Inline so typed reads become a single load.
         __builtin_memcpy(buffer, mReadCursor, size);
         mReadCursor += size;
         mShortRead = false;
         return true;
      }
      mShortRead = false;
      return _read(size, buffer);
   }
   bool write(U32 size, const void* buffer)
   {
      if (size && size <= (dsize_t)(mWriteEnd - mWriteCursor))
      {
         // Inline so typed writes become a single store.
         __builtin_memcpy(mWriteCursor, buffer, size);
         mWriteCursor += size;
         return true;
      }
      return _write(size, buffer);
   }

   /// The bytes the read window holds from the position on, left in place:
   /// exactly what the next reads would deliver. Their count goes to size
   /// (0, with null, when nothing is published). takeReadWindow(n) then
   /// takes the first n of them as read(n, ...) would; more than the
   /// window holds takes nothing and returns false.
   const U8* peekReadWindow(U32& size) const
   {
      size = (U32)getMin((dsize_t)(mReadEnd - mReadCursor), (dsize_t)0xFFFFFFFFu);
      return size ? mReadCursor : nullptr;
   }
   bool takeReadWindow(U32 size)
   {
      if (size > (dsize_t)(mReadEnd - mReadCursor))
         return false;
      mReadCursor += size;
      mShortRead = false;
      return true;
   }

   //------------------------------------------------------------ typed values
   // Each value is its little-endian bytes in one read or write. A read that
   // fails or runs short returns false and leaves the destination untouched.
   bool read(U8* value) { return readValue(value); }
   bool read(S8* value) { return readValue(value); }
   bool read(U16* value) { return readValue(value); }
   bool read(S16* value) { return readValue(value); }
   bool read(U32* value) { return readValue(value); }
   bool read(S32* value) { return readValue(value); }
   bool read(U64* value) { return readValue(value); }
   bool read(S64* value) { return readValue(value); }
   bool read(F32* value) { return readValue(value); }
   bool read(F64* value) { return readValue(value); }
   /// One byte; any non-zero byte reads as true.
   bool read(bool* value);
   /// Four bytes red, green, blue, alpha; true only when all four arrived.
   bool read(ColorI* value);
   /// A ColorI converted byte x (1/255).
   bool read(ColorF* value);

   bool write(U8 value) { return writeValue(value); }
   bool write(S8 value) { return writeValue(value); }
   bool write(U16 value) { return writeValue(value); }
   bool write(S16 value) { return writeValue(value); }
   bool write(U32 value) { return writeValue(value); }
   bool write(S32 value) { return writeValue(value); }
   bool write(U64 value) { return writeValue(value); }
   bool write(S64 value) { return writeValue(value); }
   bool write(F32 value) { return writeValue(value); }
   bool write(F64 value) { return writeValue(value); }
   /// One byte, 0 or 1.
   bool write(bool value) { return write((U8)(value ? 1 : 0)); }
   bool write(const ColorI& value);
   /// Converted to a ColorI with the colour rounding (see core/color.h).
   bool write(const ColorF& value);

   //------------------------------------------------------------ strings and lines
   /// Long string: a 32-bit length (the text's, capped at maxLength), then
   /// the bytes.
   bool writeLongString(U32 maxLength, const char* text);
   /// Reads a long string into a buffer of maxLength + 1 bytes. A stored
   /// length above maxLength makes the status IOError and leaves the buffer
   /// untouched; a string that cannot be read whole leaves it empty.
   bool readLongString(U32 maxLength, char* buffer);
   /// readString, then interned (case-insensitively unless asked).
   StringTableEntry readSTString(bool caseSensitive = false);

   /// The text's bytes, then CR LF.
   bool writeLine(const char* text);
   /// Reads one line into buffer (size bytes, always terminated). A line
   /// feed ends the line; every carriage return is dropped; a failed read
   /// ends the line. A longer line is cut at size - 1 characters: the
   /// character that arrives when the buffer is full is consumed and lost,
   /// the rest stays for the next call.
   void readLine(char* buffer, U32 size);
   /// Three spaces per tab stop.
   bool writeTabs(U32 count);

   /// Copies what remains of other (its size less its position) into this
   /// stream through a 1024-byte buffer.
   bool copyFrom(Stream* other);

private:
   static inline bool isLittleEndianHost()
   {
      return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
   }
   template <class T> static T swapBytes(T value)
   {
      U8 bytes[sizeof(T)];
      dMemcpy(bytes, &value, sizeof(T));
      for (U32 i = 0; i < sizeof(T) / 2; i++)
      {
         U8 t = bytes[i];
         bytes[i] = bytes[sizeof(T) - 1 - i];
         bytes[sizeof(T) - 1 - i] = t;
      }
      dMemcpy(&value, bytes, sizeof(T));
      return value;
   }

   template <class T> bool readValue(T* value)
   {
      T v;
      if (!read(sizeof(T), &v) || mShortRead)
         return false;
      *value = isLittleEndianHost() ? v : swapBytes(v);
      return true;
   }
   template <class T> bool writeValue(T value)
   {
      if (!isLittleEndianHost())
         value = swapBytes(value);
      // The window check with the size known, so the store is one move.
      if (sizeof(T) <= (dsize_t)(mWriteEnd - mWriteCursor))
      {
         __builtin_memcpy(mWriteCursor, &value, sizeof(T));
         mWriteCursor += sizeof(T);
         return true;
      }
      return _write(sizeof(T), &value);
   }
};

#endif

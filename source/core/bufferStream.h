#ifndef _KORVANE_BUFFERSTREAM_H_
#define _KORVANE_BUFFERSTREAM_H_

// A scratch stream with its own 8192-byte buffer (at most 8191 bytes are
// held). Its users call read and write directly: it reports no
// capabilities and its status stays Closed.

#include "core/stream.h"

class BufferStream : public Stream
{
public:
   enum : U32
   {
      BUFFER_SIZE = 8192
   };

private:
   U32 mBytesWritten;
   U32 mReadPosition;
   U8 mBuffer[BUFFER_SIZE];

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   BufferStream();

   /// Rewinds reading to the first byte.
   void close();
   /// Empties the stream.
   void open();

   bool hasCapability(Capability) const override { return false; }
   U32 getPosition() const override { return mReadPosition; }
   /// Moves the read position; false (and nothing moved) past the bytes written.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mBytesWritten; }
};

#endif

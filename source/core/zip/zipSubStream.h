#ifndef _KORVANE_ZIP_ZIPSUBSTREAM_H_
#define _KORVANE_ZIP_ZIPSUBSTREAM_H_

// The deflate links of member chains: ZipSubRStream inflates a member's raw
// deflate data, ZipSubWStream deflates what is written into it.
//
// The reader keeps its own place in the compressed data and moves the inner
// stream there before every fill, so readers of different members of one
// archive may be used in turn. It delivers exactly the member's
// uncompressed size: data that ends early or does not inflate fails the
// read (status IOError) rather than coming back short.

#include "core/filterStream.h"

typedef struct z_stream_s z_stream;

class ZipSubRStream : public FilterStream
{
public:
   enum : U32
   {
      InputBufferSize = 4096,
      SkipBufferSize = 2048,
   };

   ZipSubRStream();
   ~ZipSubRStream() override;

   /// Starts inflating at the inner stream's position.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   void setUncompressedSize(U32 size) { mUncompressedSize = size; }
   /// Bytes of compressed data after the start (default: to the end of the
   /// inner stream).
   void setCompressedSize(U32 size) { mCompressedSize = size; }

   bool hasCapability(Capability cap) const override;
   /// Uncompressed bytes delivered.
   U32 getPosition() const override { return mPosition; }
   /// 0 restarts; a position above the uncompressed size is refused. Other
   /// moves decode forward, from the start when going back.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mUncompressedSize; }

protected:
   bool _read(U32 size, void* buffer) override;

private:
   Stream* mStream;
   U32 mUncompressedSize;
   U32 mCompressedSize;
   U32 mPosition;
   bool mStreamEnded;        ///< inflate reported the end of the deflate data
   z_stream* mZStream;
   U8* mInputBuffer;
   U32 mStartPosition;       ///< inner position of the compressed data
   U32 mInnerPosition;       ///< inner position of the next compressed byte

   bool restart();
   /// Refills the input; false when no compressed byte can be read.
   bool fillInput();
   /// Inflates count bytes into buffer; false when that many cannot be made.
   bool inflateInto(U8* buffer, U32 count);
   bool skip(U32 count);
};

/// Output is gathered in a buffer that grows to 2 MB before it is written,
/// so the inner stream sees few large writes and small members stay cheap.
class ZipSubWStream : public FilterStream
{
public:
   enum : U32
   {
      OutputBufferSize = 2 * 1024 * 1024,
      InitialOutputSize = 64 * 1024,
   };

   ZipSubWStream();
   ~ZipSubWStream() override;

   bool attachStream(Stream* stream) override;
   /// Finishes the deflate data (see finish) and forgets the stream.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   /// Ends the deflate data and writes out everything held. False when the
   /// data could not all be written; a write stream is finished once.
   bool finish();
   /// False once any write to the inner stream has failed.
   bool isGood() const { return !mFailed; }

   bool hasCapability(Capability cap) const override;
   /// Compressed bytes produced.
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return 0; }

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

private:
   Stream* mStream;
   z_stream* mZStream;
   U32 mPosition;
   U8* mOutputBuffer;
   U32 mOutputSize;
   bool mFailed;

   bool flushOutput();
   /// Makes output room: grows the buffer up to its full size, then writes
   /// it out.
   bool makeRoom();
};

#endif

/*
 * Inflates and deflates raw zip member data in front of another stream, using zlib. On the read
 * side, reads and skips go through inflateInto, which calls fillInput for compressed bytes until
 * the requested output is complete; going back means restarting from the beginning. On the write
 * side, deflate output collects in a buffer that makeRoom first grows and then flushes, and finish
 * ends the data and gives up the zlib state. A reader's sizes must be set after attachStream,
 * which resets them.
 */
#include "core/zip/zipSubStream.h"

#include <zlib.h>

#include "core/zip/zipTempStream.h"
#include "platform/platform.h"

namespace
{
const U32 Unlimited = 0xFFFFFFFF;

/// Moves a member's source to position. A temporary file refuses moves but
/// can go back to its start.
bool seekSource(Stream* stream, U32 position)
{
   // The status is checked as well, because a stream at the right place may still carry an end or
   // error status; that case goes on to an explicit move.
   if (stream->getPosition() == position && stream->getStatus() == Stream::Ok)
      return true;
   if (stream->setPosition(position))
      return true;
   Zip::ZipTempStream* temp = position == 0 ? dynamic_cast<Zip::ZipTempStream*>(stream) : nullptr;
   return temp && temp->rewind();
}

/// One finished deflate state kept for the next member written on this
/// thread: archives written member after member reset it instead of
/// allocating and clearing half a megabyte of zlib tables each time.
struct SpareDeflater
{
   z_stream* mStream = nullptr;
   ~SpareDeflater()
   {
      if (mStream)
      {
         deflateEnd(mStream);
         delete mStream;
      }
   }
};
thread_local SpareDeflater tSpareDeflater;

// Empties the spare slot before using the state, so two writers open at once on a thread never
// share one; the second allocates its own. Returns null when zlib cannot set up a new state.
z_stream* takeDeflater()
{
   z_stream* z = tSpareDeflater.mStream;
   tSpareDeflater.mStream = nullptr;
   if (z && deflateReset(z) == Z_OK)
      return z;
   if (z)
   {
      deflateEnd(z);
      delete z;
   }
   z = new z_stream;
   dMemset(z, 0, sizeof(z_stream));
   // Negative window bits select raw deflate without the zlib header and trailer, as zip members
   // are stored. The reader passes the same value to inflateInit2.
   if (deflateInit2(z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
   {
      delete z;
      return nullptr;
   }
   return z;
}

/// Keeps a state that finished cleanly for reuse, else ends it.
void returnDeflater(z_stream* z, bool clean)
{
   if (clean && !tSpareDeflater.mStream)
   {
      tSpareDeflater.mStream = z;
      return;
   }
   deflateEnd(z);
   delete z;
}
}

//=============================================================================
// ZipSubRStream
//=============================================================================

ZipSubRStream::ZipSubRStream()
   : mStream(nullptr), mUncompressedSize(0), mCompressedSize(Unlimited), mPosition(0), mStreamEnded(false),
     mZStream(nullptr), mInputBuffer(nullptr), mStartPosition(0), mInnerPosition(0)
{
   setStatus(Closed);
}

ZipSubRStream::~ZipSubRStream()
{
   detachStream();
}

bool ZipSubRStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;

   mZStream = new z_stream;
   dMemset(mZStream, 0, sizeof(z_stream));
   if (inflateInit2(mZStream, -MAX_WBITS) != Z_OK)
   {
      delete mZStream;
      mZStream = nullptr;
      return false;
   }
   mInputBuffer = static_cast<U8*>(dMalloc(InputBufferSize));
   mStream = stream;
   // Until the caller sets a size, a non-empty read delivers nothing and reports EOS.
   mUncompressedSize = 0;
   mCompressedSize = Unlimited;
   mPosition = 0;
   mStreamEnded = false;
   mStartPosition = mInnerPosition = stream->getPosition();
   setStatus(Ok);
   return true;
}

void ZipSubRStream::detachStream()
{
   if (mZStream)
   {
      inflateEnd(mZStream);
      delete mZStream;
      mZStream = nullptr;
   }
   dFree(mInputBuffer);
   mInputBuffer = nullptr;
   mStream = nullptr;
   mUncompressedSize = 0;
   mPosition = 0;
   mStartPosition = mInnerPosition = 0;
   mStreamEnded = false;
   setStatus(Closed);
}

bool ZipSubRStream::hasCapability(Capability cap) const
{
   return mStream && (cap == StreamRead || cap == StreamPosition);
}

bool ZipSubRStream::restart()
{
   if (!mStream || inflateReset(mZStream) != Z_OK)
      return false;
   // Drops input buffered from the old place, so the next inflateInto calls fillInput, which moves
   // the inner stream back to the start of the data.
   mZStream->avail_in = 0;
   mZStream->next_in = nullptr;
   mInnerPosition = mStartPosition;
   mPosition = 0;
   mStreamEnded = false;
   setStatus(Ok);
   return true;
}

bool ZipSubRStream::fillInput()
{
   // With a compressed size of 10000 and enough data in the inner stream, successive fills take
   // 4096, 4096 and 1808 bytes, and the next finds 0 left and fails. Comparing before each
   // subtraction keeps the unsigned values from wrapping.
   const U32 used = mInnerPosition - mStartPosition;
   U32 count = InputBufferSize;
   if (mCompressedSize != Unlimited)
      count = getMin(count, mCompressedSize > used ? mCompressedSize - used : 0);
   const U32 innerSize = mStream->getStreamSize();
   count = getMin(count, innerSize > mInnerPosition ? innerSize - mInnerPosition : 0);
   if (!count)
      return false;
   // Other readers of the same archive may have moved the inner stream.
   if (!seekSource(mStream, mInnerPosition))
      return false;
   if (!mStream->read(count, mInputBuffer) || mStream->isShortRead())
      return false;
   mInnerPosition += count;
   mZStream->next_in = mInputBuffer;
   mZStream->avail_in = count;
   return true;
}

bool ZipSubRStream::inflateInto(U8* buffer, U32 count)
{
   mZStream->next_out = buffer;
   mZStream->avail_out = count;
   bool exhausted = false;
   while (mZStream->avail_out)
   {
      // The deflate data ended before the member's size was reached.
      if (mStreamEnded)
         return false;
      // Running out of input is not yet a failure: zlib may still hold output from earlier input,
      // so inflate is called anyway and Z_BUF_ERROR below ends the loop once nothing more comes.
      if (!mZStream->avail_in && !exhausted && !fillInput())
         exhausted = true;
      switch (inflate(mZStream, Z_NO_FLUSH))
      {
      case Z_STREAM_END:
         mStreamEnded = true;
         break;
      case Z_OK:
         break;
      case Z_BUF_ERROR:
         // No progress: only more input can help.
         if (!mZStream->avail_in && !exhausted)
            break;
         return false;
      default:
         return false;
      }
   }
   return true;
}

bool ZipSubRStream::_read(U32 size, void* buffer)
{
   if (!mStream || mStatus != Ok)
      return false;
   if (!size)
      return true;
   const U32 remaining = mUncompressedSize - mPosition;
   if (!remaining)
   {
      mShortRead = true;
      setStatus(EOS);
      return true;
   }
   // A request for 100 bytes with 30 left delivers 30, sets the short-read flag and EOS, and still
   // returns true. A request for exactly 30 leaves the status Ok, and the read after it reports
   // EOS.
   const U32 count = getMin(size, remaining);
   const bool ok = inflateInto(static_cast<U8*>(buffer), count);
   // avail_out is what was not produced, so the position stays right even when inflating fails
   // partway.
   mPosition += count - mZStream->avail_out;
   if (!ok)
   {
      setStatus(IOError);
      return false;
   }
   mShortRead = count < size;
   setStatus(mShortRead ? EOS : Ok);
   return true;
}

// Deflate data has no random access, so moving forward means decoding and discarding: 5000 bytes
// go in pieces of 2048, 2048 and 904.
bool ZipSubRStream::skip(U32 count)
{
   U8 scratch[SkipBufferSize];
   while (count)
   {
      const U32 piece = getMin(count, (U32)SkipBufferSize);
      const bool ok = inflateInto(scratch, piece);
      mPosition += piece - mZStream->avail_out;
      if (!ok)
      {
         setStatus(IOError);
         return false;
      }
      count -= piece;
   }
   return true;
}

bool ZipSubRStream::setPosition(U32 position)
{
   if (!mStream || position > mUncompressedSize)
      return false;
   // After an IOError even a forward move starts over from a fresh inflate state. From position
   // 500, a move to 800 decodes 300 bytes, while a move to 200 restarts and decodes 200.
   if (position == 0 || position < mPosition || mStatus == IOError)
   {
      if (!restart())
         return false;
   }
   if (!skip(position - mPosition))
      return false;
   setStatus(Ok);
   return true;
}

//=============================================================================
// ZipSubWStream
//=============================================================================

ZipSubWStream::ZipSubWStream()
   : mStream(nullptr), mZStream(nullptr), mPosition(0), mOutputBuffer(nullptr), mOutputSize(0), mFailed(false)
{
   setStatus(Closed);
}

ZipSubWStream::~ZipSubWStream()
{
   detachStream();
}

bool ZipSubWStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   mZStream = takeDeflater();
   if (!mZStream)
      return false;
   mOutputSize = InitialOutputSize;
   mOutputBuffer = static_cast<U8*>(dMalloc(mOutputSize));
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = mOutputSize;
   mStream = stream;
   mPosition = 0;
   mFailed = false;
   setStatus(Ok);
   return true;
}

bool ZipSubWStream::flushOutput()
{
   const U32 held = mOutputSize - mZStream->avail_out;
   if (held && (!mStream->write(held, mOutputBuffer)))
   {
      mFailed = true;
      return false;
   }
   mZStream->next_out = mOutputBuffer;
   mZStream->avail_out = mOutputSize;
   return true;
}

bool ZipSubWStream::makeRoom()
{
   // The buffer doubles from 64 KB up to 2 MB in five steps, and only a full 2 MB buffer is
   // written out here. Smaller output waits for finish.
   if (mOutputSize >= OutputBufferSize)
      return flushOutput();
   const U32 held = mOutputSize - mZStream->avail_out;
   mOutputSize = getMin(mOutputSize * 2, (U32)OutputBufferSize);
   mOutputBuffer = static_cast<U8*>(dRealloc(mOutputBuffer, mOutputSize));
   // dRealloc may move the block, so the output pointer is rebuilt from the held count.
   mZStream->next_out = mOutputBuffer + held;
   mZStream->avail_out = mOutputSize - held;
   return true;
}

bool ZipSubWStream::_write(U32 size, const void* buffer)
{
   if (!size)
      return true;
   if (!mStream || mStatus == Closed || mFailed)
      return false;
   const uLong before = mZStream->total_out;
   mZStream->next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
   mZStream->avail_in = size;
   while (mZStream->avail_in)
   {
      if (!mZStream->avail_out && !makeRoom())
         break;
      if (deflate(mZStream, Z_NO_FLUSH) == Z_STREAM_ERROR)
      {
         mFailed = true;
         break;
      }
   }
   // zlib may keep input back for later, so a successful write can leave the position unchanged.
   mPosition += (U32)(mZStream->total_out - before);
   // The caller's buffer is borrowed for this call alone, so no pointer to it stays in the zlib
   // state.
   mZStream->avail_in = 0;
   mZStream->next_in = nullptr;
   if (mFailed)
   {
      setStatus(IOError);
      return false;
   }
   setStatus(Ok);
   return true;
}

bool ZipSubWStream::_read(U32, void*)
{
   setStatus(IllegalCall);
   return false;
}

bool ZipSubWStream::finish()
{
   // detachStream calls this again after an explicit finish; with the state already gone, the call
   // just repeats the earlier result.
   if (!mZStream)
      return !mFailed;
   const uLong before = mZStream->total_out;
   mZStream->avail_in = 0;
   while (!mFailed)
   {
      const int result = deflate(mZStream, Z_FINISH);
      if (result == Z_STREAM_END)
         break;
      // Z_BUF_ERROR with output room left means zlib cannot progress. With a full buffer it only
      // asks for the room made below.
      if (result == Z_STREAM_ERROR || (result == Z_BUF_ERROR && mZStream->avail_out))
      {
         mFailed = true;
         break;
      }
      if (!mZStream->avail_out)
         makeRoom();
   }
   if (!mFailed)
      flushOutput();
   mPosition += (U32)(mZStream->total_out - before);
   // This follows the last flush because a failed write there must also keep the state from
   // becoming the spare.
   returnDeflater(mZStream, !mFailed);
   mZStream = nullptr;
   dFree(mOutputBuffer);
   mOutputBuffer = nullptr;
   return !mFailed;
}

void ZipSubWStream::detachStream()
{
   if (mStream)
      finish();
   else if (mZStream)
   {
      returnDeflater(mZStream, false);
      mZStream = nullptr;
      dFree(mOutputBuffer);
      mOutputBuffer = nullptr;
   }
   mStream = nullptr;
   mPosition = 0;
   setStatus(Closed);
}

bool ZipSubWStream::hasCapability(Capability cap) const
{
   return mStream && cap == StreamWrite;
}

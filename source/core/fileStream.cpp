/*
 * Buffers reads and writes of mFile through one block in mBuffer, where mBuffHead to mBuffTail,
 * both inclusive, are the file positions held and mBuffPos is the next one to use. openReadAhead()
 * replaces that block for larger files by a bigger piece in mAhead. Between calls the unread bytes
 * are published as mReadCursor to mReadEnd, so an operation first turns the cursor back into a
 * position. mEOF remembers that the file's end has been loaded while buffered bytes are still
 * readable under status Ok. Small writes wait in the buffer until flushBuffer() stores them.
 */
#include "core/fileStream.h"

// The stream takes the file's status as it is.
static_assert((int)Stream::Ok == (int)File::Ok && (int)Stream::IOError == (int)File::IOError &&
                 (int)Stream::EOS == (int)File::EOS && (int)Stream::IllegalCall == (int)File::IllegalCall &&
                 (int)Stream::Closed == (int)File::Closed && (int)Stream::UnknownError == (int)File::UnknownError,
              "Stream and File share their status values");

/// Every operation works on the buffer fields; the read window is closed for
/// its duration and published again afterwards.
class FileStream::WindowGuard
{
   FileStream& mStream;

public:
   explicit WindowGuard(FileStream& stream) : mStream(stream) { mStream.closeReadWindow(); }
   // Helpers such as flushBuffer() take no guard of their own: an inner one would publish a window
   // while the outer call is still changing the buffer.
   ~WindowGuard() { mStream.openReadWindow(); }
};

FileStream::FileStream()
   : mStreamCaps(0), mBuffHead(BUFFER_INVALID), mBuffPos(0), mBuffTail(0), mDirty(false), mEOF(false),
     mAhead(nullptr), mAheadStart(0), mAheadLength(0), mAheadPos(0)
{
}

FileStream::~FileStream()
{
   close();
}

void FileStream::closeReadWindow()
{
   if (mReadEnd)
   {
      // The cursor may have moved since the window was opened, so the position is worked out from
      // it.
      if (mAhead)
         mAheadPos = mAheadStart + (U32)(mReadCursor - mAhead);
      else
         mBuffPos = blockStart(mBuffHead) + (U32)(mReadCursor - mBuffer);
      mReadCursor = mReadEnd = nullptr;
   }
}

void FileStream::openReadWindow()
{
   if (mAhead)
   {
      if (mStatus == Ok && isAheadAt(mAheadPos))
      {
         mReadCursor = mAhead + (mAheadPos - mAheadStart);
         mReadEnd = mAhead + mAheadLength;
      }
      return;
   }
   // Needs at least one unread byte and status Ok; otherwise reads must come through _read(),
   // which handles refills and the end.
   if (isBuffered() && mStatus == Ok && (mStreamCaps & StreamRead) && mBuffPos <= mBuffTail)
   {
      mReadCursor = bufferAt(mBuffPos);
      mReadEnd = bufferAt(mBuffTail) + 1;
   }
}

// Drops the buffer without storing it, so dirty bytes have to be flushed first. mEOF is left
// alone, since _read() still needs it after clearing.
void FileStream::clearBuffer()
{
   mBuffHead = BUFFER_INVALID;
   mBuffPos = 0;
   mBuffTail = 0;
   mDirty = false;
}

bool FileStream::hasCapability(Capability cap) const
{
   return (mStreamCaps & (U32)cap) != 0;
}

U32 FileStream::getPosition() const
{
   if (mAhead)
      return mReadEnd ? mAheadStart + (U32)(mReadCursor - mAhead) : mAheadPos;
   if (mReadEnd)
      return blockStart(mBuffHead) + (U32)(mReadCursor - mBuffer);
   return isBuffered() ? mBuffPos : mFile.getPosition();
}

U32 FileStream::getStreamSize()
{
   const U32 size = mFile.getSize();
   // Unflushed bytes may reach past the file: with 60 bytes stored and mBuffTail at 99, the size
   // is 100.
   if (mDirty)
      return getMax(size, mBuffTail + 1);
   return size;
}

bool FileStream::open(const char* path, AccessMode mode)
{
   if (mStatus != Closed)
      close();
   WindowGuard guard(*this);
   clearBuffer();
   mEOF = false;
   mFile.open(path, (File::AccessMode)mode);
   takeFileStatus();
   if (!mFile.isOpen())
   {
      mStreamCaps = 0;
      return false;
   }
   switch (mode)
   {
   case Read:
      mStreamCaps = StreamRead | StreamPosition;
      break;
   case Write:
   case WriteAppend:
   case WriteNew:
   case WriteNewPrivate:
      mStreamCaps = StreamWrite | StreamPosition;
      break;
   case ReadWrite:
      mStreamCaps = StreamRead | StreamWrite | StreamPosition;
      break;
   }
   return true;
}

bool FileStream::openReadAhead(const char* path)
{
   if (!open(path, Read))
      return false;
   // A file of one block is read in one go anyway.
   if (mFile.getSize() <= BUFFER_SIZE)
      return true;
   WindowGuard guard(*this);
   mAhead = static_cast<U8*>(dMalloc(READ_AHEAD_SIZE));
   mAheadStart = mAheadLength = mAheadPos = 0;
   return true;
}

void FileStream::releaseAhead()
{
   dFree(mAhead);
   mAhead = nullptr;
   mAheadStart = mAheadLength = mAheadPos = 0;
}

bool FileStream::close()
{
   closeReadWindow();
   if (mStatus == Closed)
      return true;
   // Both steps run even if the first fails, and the result is true only if both succeeded. Bytes
   // that could not be flushed are dropped with the buffer.
   const bool flushed = flushBuffer();
   const bool closed = mFile.close() == File::Closed;
   releaseAhead();
   mStreamCaps = 0;
   setStatus(Closed);
   clearBuffer();
   return flushed && closed;
}

bool FileStream::flush()
{
   WindowGuard guard(*this);
   return flushBuffer();
}

bool FileStream::sync()
{
   if (!flush())
      return false;
   const File::Status status = mFile.sync();
   if (status != File::Ok && status != File::EOS)
   {
      takeFileStatus();
      return false;
   }
   return true;
}

bool FileStream::flushBuffer()
{
   if (!mDirty)
      return true;
   // After a fill the file stands behind the bytes read, so a changed buffer has to seek back to
   // its head.
   if (mFile.getPosition() != mBuffHead)
   {
      mFile.setPosition(mBuffHead, true);
      if (mFile.getStatus() != File::Ok && mFile.getStatus() != File::EOS)
      {
         takeFileStatus();
         return false;
      }
   }
   mFile.write(mBuffTail - mBuffHead + 1, (const char*)bufferAt(mBuffHead));
   takeFileStatus();
   if (mStatus == EOS)
      mEOF = true;
   if (mStatus != Ok && mStatus != EOS)
      return false;
   // Stays set when the write fails, so another flush() or close() tries the same bytes again.
   mDirty = false;
   return true;
}

// Loads from start to the end of its block, replacing the buffer, which must hold no dirty bytes.
// True with no buffer means that there was nothing to read.
bool FileStream::fill(U32 start)
{
   if (mFile.getPosition() != start)
   {
      mFile.setPosition(start, true);
      if (mFile.getStatus() != File::Ok && mFile.getStatus() != File::EOS)
      {
         takeFileStatus();
         return false;
      }
      mBuffPos = start;
   }
   if (mFile.getStatus() == File::EOS)
   {
      takeFileStatus();
      clearBuffer();
      mEOF = true;
      return true;
   }

   // A start 100 bytes into its block reads BUFFER_SIZE - 100 bytes to mBuffer + 100, which keeps
   // the next fill on a block boundary.
   const U32 index = start - blockStart(start);
   U32 bytesRead = 0;
   mFile.read(BUFFER_SIZE - index, (char*)mBuffer + index, &bytesRead);
   takeFileStatus();
   if (mStatus != Ok && mStatus != EOS)
   {
      clearBuffer();
      return false;
   }
   if (!bytesRead)
   {
      // Nothing there: an empty buffer is the same as none.
      clearBuffer();
      return true;
   }
   mBuffHead = mBuffPos = start;
   mBuffTail = start + bytesRead - 1;
   if (mStatus == EOS)
   {
      // The bytes before the end are still to be delivered, so the status stays Ok.
      setStatus(Ok);
      mEOF = true;
   }
   return true;
}

// Takes what the buffer holds, then reads the rest directly or through a new block. With 3
// buffered bytes left before the end, a read of 5 copies 3, sets mShortRead and returns true; the
// next read returns false because the status is now EOS.
bool FileStream::_read(U32 size, void* buffer)
{
   WindowGuard guard(*this);
   if (!(mStreamCaps & StreamRead))
   {
      setStatus(IllegalCall);
      return false;
   }
   if (mStatus != Ok)
      return false;
   if (!size)
      return true;
   if (mAhead)
      return readAhead(size, static_cast<U8*>(buffer));

   U8* out = static_cast<U8*>(buffer);
   U32 remaining = size;

   if (isBuffered())
   {
      const U32 n = mBuffPos > mBuffTail ? 0 : getMin(remaining, mBuffTail + 1 - mBuffPos);
      dMemcpy(out, bufferAt(mBuffPos), n);
      mBuffPos += n;
      out += n;
      remaining -= n;
      if (remaining)
      {
         // On a read-write stream the block may hold written bytes, which clearBuffer() alone
         // would lose.
         flushBuffer();
         clearBuffer();
         if (mEOF)
            setStatus(EOS);
      }
   }

   if (!remaining)
      return true;
   if (mEOF)
   {
      // Past the end: nothing more will come until setPosition moves back,
      // so the status says so now rather than leaving readers spinning.
      setStatus(EOS);
      mShortRead = true;
      return true;
   }

   flushBuffer();
   mBuffPos = mFile.getPosition();
   // Requests that reach the end of the block skip the buffer and its extra copy. The 64-bit sum
   // cannot wrap near the 4 GB limit.
   if ((U64)mBuffPos + remaining >= blockEnd(mBuffPos))
   {
      clearBuffer();
      U32 bytesRead = 0;
      mFile.read(remaining, (char*)out, &bytesRead);
      takeFileStatus();
      if (mStatus != Ok && mStatus != EOS)
         return false;
      if (bytesRead && mStatus == EOS)
      {
         setStatus(Ok);
         mEOF = true;
      }
      mShortRead = bytesRead < remaining;
      return true;
   }

   if (!fill(mBuffPos))
      return false;
   const U32 n = isBuffered() ? getMin(remaining, mBuffTail + 1 - mBuffPos) : 0;
   dMemcpy(out, bufferAt(mBuffPos), n);
   mBuffPos += n;
   mShortRead = n < remaining;
   return true;
}

bool FileStream::readFileAt(U32 start, U32 size, U8* to, U32& bytesRead)
{
   bytesRead = 0;
   if (mFile.getPosition() != start || mFile.getStatus() != File::Ok)
      mFile.setPosition(start, true);
   // If the seek ended in EOS the read is skipped, and the result is true with no bytes.
   if (mFile.getStatus() == File::Ok)
      mFile.read(size, (char*)to, &bytesRead);
   if (mFile.getStatus() != File::Ok && mFile.getStatus() != File::EOS)
   {
      takeFileStatus();
      return false;
   }
   return true;
}

bool FileStream::fillAhead(U32 start)
{
   mAheadStart = start;
   return readFileAt(start, READ_AHEAD_SIZE, mAhead, mAheadLength);
}

bool FileStream::readAhead(U32 size, U8* out)
{
   U32 done = 0;
   for (;;)
   {
      // After a refill at least one byte is copied here, so the loop ends with the full size, a
      // failure or the end of the file.
      if (isAheadAt(mAheadPos))
      {
         const U32 n = getMin(size - done, mAheadLength - (mAheadPos - mAheadStart));
         dMemcpy(out + done, mAhead + (mAheadPos - mAheadStart), n);
         mAheadPos += n;
         done += n;
      }
      if (done == size)
         return true;
      if (size - done >= READ_AHEAD_SIZE)
      {
         // Large reads go straight to the caller's memory.
         mAheadLength = 0;
         U32 bytesRead = 0;
         if (!readFileAt(mAheadPos, size - done, out + done, bytesRead))
            return false;
         mAheadPos += bytesRead;
         done += bytesRead;
         if (done == size)
            return true;
      }
      else
      {
         if (!fillAhead(mAheadPos))
            return false;
         if (mAheadLength)
            continue;
      }
      // The end of the file: as a read from the block buffer that runs past it.
      setStatus(EOS);
      mShortRead = true;
      return true;
   }
}

bool FileStream::setAheadPosition(U32 position)
{
   if (mFile.getStatus() != File::Ok && mFile.getStatus() != File::EOS)
   {
      takeFileStatus();
      return false;
   }
   // Only the position changes; the loaded piece stays, so moving within it needs no new read.
   mAheadPos = position;
   setStatus(position >= mFile.getSize() ? EOS : Ok);
   return true;
}

bool FileStream::_write(U32 size, const void* buffer)
{
   // Most writes of a write-only stream fit the block it is filling: no read
   // window to close or open, nothing to flush (a scene file is written a
   // value at a time).
   if (size && (mStreamCaps & (StreamRead | StreamWrite)) == StreamWrite && (mStatus == Ok || mStatus == EOS) &&
       !mAhead && isBuffered() && mBuffPos <= blockEnd(mBuffHead) && size <= blockEnd(mBuffHead) - mBuffPos + 1)
   {
      dMemcpy(bufferAt(mBuffPos), buffer, size);
      mBuffPos += size;
      // The tail only grows, so rewriting earlier bytes keeps the later ones.
      if (mBuffPos - 1 > mBuffTail)
         mBuffTail = mBuffPos - 1;
      mDirty = true;
      return true;
   }
   WindowGuard guard(*this);
   if (!(mStreamCaps & StreamWrite))
   {
      setStatus(IllegalCall);
      return false;
   }
   // EOS does not stop a write, as the end of the file is where new data goes.
   if (mStatus != Ok && mStatus != EOS)
      return false;
   if (!size)
      return true;

   const U8* in = static_cast<const U8*>(buffer);
   U32 remaining = size;

   if (isBuffered())
   {
      const U32 end = blockEnd(mBuffHead);
      const U32 n = mBuffPos > end ? 0 : getMin(remaining, end - mBuffPos + 1);
      if (n)
      {
         dMemcpy(bufferAt(mBuffPos), in, n);
         mBuffPos += n;
         if (mBuffPos - 1 > mBuffTail)
            mBuffTail = mBuffPos - 1;
         mDirty = true;
      }
      in += n;
      remaining -= n;
      if (!remaining)
         return true;
   }

   flushBuffer();
   mBuffPos = mFile.getPosition();
   if ((U64)mBuffPos + remaining >= blockEnd(mBuffPos))
   {
      clearBuffer();
      mFile.write(remaining, (const char*)in);
      takeFileStatus();
      return mStatus == Ok || mStatus == EOS;
   }

   // The buffer may start inside a block; flushBuffer() stores only head to tail, so the bytes
   // before it are not touched.
   mBuffHead = mBuffPos;
   dMemcpy(bufferAt(mBuffPos), in, remaining);
   mBuffPos += remaining;
   mBuffTail = mBuffPos - 1;
   mDirty = true;
   return true;
}

bool FileStream::setPosition(U32 position)
{
   WindowGuard guard(*this);
   if (mAhead)
      return setAheadPosition(position);
   // A target inside the buffer needs no file access, and dirty bytes stay where they are.
   if (isBuffered() && mBuffHead <= position && position <= mBuffTail)
   {
      mBuffPos = position;
      if (position < mBuffTail)
         setStatus(Ok);
      return true;
   }
   flushBuffer();
   clearBuffer();
   mFile.setPosition(position, true);
   takeFileStatus();
   // Recomputed from the seek, so moving back from the end lets _read() load data again.
   mEOF = mStatus == EOS;
   return mStatus == Ok || mStatus == EOS;
}

#ifndef _KORVANE_FILESTREAM_H_
#define _KORVANE_FILESTREAM_H_

// A File seen through one 8192-byte block buffer. The buffer always covers
// part of one aligned block (a block starts at a multiple of 8192); reads and
// writes that reach the end of the block go straight to the file.
//
// The end of the file shows in the status rather than in the result: a read
// that runs past the last byte delivers what exists and still reports
// success (isShortRead() tells), and the status becomes EOS no later than
// the next read; once it is EOS every read fails until setPosition moves
// back. Typed reads (read(U32*) and the like) fail on a short read.
//
// ReadWrite reads and writes at the stream position (the file is created
// when missing). Writers that want to append seek to the end first.
//
// openReadAhead reads a file through a buffer of READ_AHEAD_SIZE bytes
// instead of the block buffer: the file's bytes come into it straight from
// the system, one large read at a time, and the read window spans all of
// it, so typed reads and in-place parsing seldom meet its edge. Positions,
// seeks and the end of the file behave as with open(path, Read). (Mapping
// the file would spare that copy, but walking page-cache pages through a
// mapping measured several times slower here than the copy into a buffer
// that stays in the cache, and a file cut short by another program while
// mapped ends ours with SIGBUS.)

#include "core/stream.h"
#include "platform/platformFileIO.h"

class FileStream : public Stream
{
public:
   enum AccessMode
   {
      Read = File::Read,
      Write = File::Write,
      ReadWrite = File::ReadWrite,
      WriteAppend = File::WriteAppend,
      WriteNew = File::WriteNew,
      WriteNewPrivate = File::WriteNewPrivate
   };

   enum : U32
   {
      BUFFER_SIZE = 8192,
      BUFFER_INVALID = 0xFFFFFFFF,
      READ_AHEAD_SIZE = 256 * 1024
   };

private:
   File mFile;
   U32 mStreamCaps;
   alignas(16) U8 mBuffer[BUFFER_SIZE];
   U32 mBuffHead;   ///< file offset of the first buffered byte, or BUFFER_INVALID
   U32 mBuffPos;    ///< the stream position while a block is buffered
   U32 mBuffTail;   ///< file offset of the last buffered byte
   bool mDirty;     ///< the buffer holds bytes not yet written to the file
   bool mEOF;       ///< the last fill reached the end of the file
   U8* mAhead;          ///< the read-ahead buffer, or null when not reading ahead
   U32 mAheadStart;     ///< file offset of its first byte
   U32 mAheadLength;    ///< bytes it holds
   U32 mAheadPos;       ///< the stream position while the window is closed

   class WindowGuard;
   friend class WindowGuard;

   static U32 blockStart(U32 offset) { return offset & ~(U32)(BUFFER_SIZE - 1); }
   static U32 blockEnd(U32 offset) { return offset | (U32)(BUFFER_SIZE - 1); }
   U8* bufferAt(U32 offset) { return mBuffer + (offset - blockStart(mBuffHead)); }
   bool isBuffered() const { return mBuffHead != BUFFER_INVALID; }

   void clearBuffer();
   void takeFileStatus() { setStatus((Status)mFile.getStatus()); }
   bool fill(U32 start);
   bool isAheadAt(U32 position) const { return position - mAheadStart < mAheadLength; }
   /// Reads up to size bytes of the file from start into `to`; false, with
   /// the file's status, on an error (the end of the file is none).
   bool readFileAt(U32 start, U32 size, U8* to, U32& bytesRead);
   bool fillAhead(U32 start);
   bool readAhead(U32 size, U8* out);
   bool setAheadPosition(U32 position);
   void releaseAhead();
   bool flushBuffer();
   /// Takes the position back from the read window (see Stream) and closes it.
   void closeReadWindow();
   /// Publishes the buffered bytes after the position to typed reads.
   void openReadWindow();

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   FileStream();
   ~FileStream() override;
   FileStream(const FileStream&) = delete;
   FileStream& operator=(const FileStream&) = delete;

   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

   /// Opens a file (closing, and so flushing, what was open). False, with the
   /// file's status, when it cannot be opened.
   bool open(const char* path, AccessMode mode);
   /// Opens a file to read through the read-ahead buffer (see above). A
   /// file of one block or less is opened as open(path, Read).
   bool openReadAhead(const char* path);
   bool isReadingAhead() const { return mAhead != nullptr; }
   /// Writes back a dirty buffer and closes the file. False when the write
   /// or the system's close failed (the stream is closed either way).
   bool close();
   /// Writes back a dirty buffer.
   bool flush();
   /// Writes back a dirty buffer and waits until the file is on disk.
   bool sync();
};

#endif

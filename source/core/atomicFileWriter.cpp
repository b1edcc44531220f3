// Whole-or-nothing file writes through a temporary file.

#include "core/atomicFileWriter.h"

#include "platform/platform.h"
#include "platform/platformSaveFileLocks.h"
#include "platform/platformTime.h"

#include <cstdio>

namespace
{
/// A block of the file stream: a write of a block or more goes straight to
/// the file (and fails there at once), after the bytes gathered before it.
const U32 PendingCapacity = FileStream::BUFFER_SIZE;
}

AtomicFileWriter::AtomicFileWriter()
   : mPendingSize(0), mLock(Platform::NoFileLock), mDirectoryLock(Platform::NoFileLock), mPrivate(false),
     mOpen(false), mFailed(false)
{
   mTarget[0] = 0;
   mTemporary[0] = 0;
   setStatus(Closed);
}

AtomicFileWriter::~AtomicFileWriter()
{
   abandon();
}

bool AtomicFileWriter::open(const char* fileName)
{
   abandon();
   if (!fileName || !ResourceManager || dStrlen(fileName) >= ResManager::MaxPathLength)
      return false;
   if (!ResourceManager->prepareFileForWrite(fileName, mTarget, sizeof(mTarget)))
   {
      mTarget[0] = 0;
      return false;
   }
   return openTarget(false, Platform::NoFileLock);
}

bool AtomicFileWriter::openChecked(const char* path)
{
   abandon();
   if (!path || !path[0] || dStrlen(path) >= ResManager::MaxPathLength)
      return false;
   dStrcpy(mTarget, path);
   return openTarget(false, Platform::NoFileLock);
}

bool AtomicFileWriter::openPrivate(const char* path, S32 directoryLock)
{
   abandon();
   if (!path || !path[0] || dStrlen(path) >= ResManager::MaxPathLength)
      return false;
   dStrcpy(mTarget, path);
   return openTarget(true, directoryLock);
}

bool AtomicFileWriter::openTarget(bool makePrivate, S32 directoryLock)
{
   // The temporary name adds up to 20 characters to the target's. A
   // directory in the target's place could never be replaced.
   if (dStrlen(mTarget) + 24 >= sizeof(mTemporary) || Platform::isDirectory(mTarget))
   {
      mTarget[0] = 0;
      return false;
   }

   // A hidden name beside the target, so the rename stays on one file
   // system; made exclusively, so nothing already there is ever written.
   char directory[NameSize];
   const S32 dirLength = targetDirectory(directory);
   const char* base = mTarget + dirLength;
   mPrivate = makePrivate;
   mDirectoryLock = directoryLock;
   // What killed saves of this file left goes first: on a nearly full disk
   // it may be the room this save needs.
   removeAbandonedTemporaries();
   static U32 sCounter = 0;
   // No save removes files here while this one makes its file and locks it
   // (see Platform::removeUnlockedFiles); a caller that holds the directory
   // keeps every other save out already.
   const S32 sharedLock =
      directoryLock == Platform::NoFileLock ? Platform::lockDirectoryForNewFile(directory) : Platform::NoFileLock;
   for (U32 attempt = 0; attempt < 16; attempt++)
   {
      // TemporaryHexDigits digits.
      dSprintf(mTemporary, sizeof(mTemporary), "%.*s.%s.%08x%04x.tmp", dirLength, mTarget, base,
               Platform::getRealMilliseconds(), (++sCounter) & 0xFFFF);
      if (mFile.open(mTemporary, makePrivate ? FileStream::WriteNewPrivate : FileStream::WriteNew))
      {
         // Locked until it is renamed or removed: no later save takes it
         // for one a killed save left.
         mLock = Platform::lockNewFile(mTemporary);
         Platform::unlockFile(sharedLock);
         mOpen = true;
         mFailed = false;
         mPendingSize = 0;
         if (!mPending)
            mPending.reset(new U8[PendingCapacity]);
         setStatus(Ok);
         return true;
      }
      if (!Platform::isFile(mTemporary) && !Platform::isDirectory(mTemporary))
         break;   // not a name clash: the directory refuses new files
   }
   Platform::unlockFile(sharedLock);
   mTemporary[0] = 0;
   mTarget[0] = 0;
   releaseLock();
   return false;
}

void AtomicFileWriter::settle()
{
   if (!mWriteCursor)
      return;
   mPendingSize = (U32)(mWriteCursor - mPending.get());
   mWriteCursor = mWriteEnd = nullptr;
}

void AtomicFileWriter::openWriteWindow()
{
   // One byte short of the block: a write that would fill the block goes
   // through _write, which gathers or hands on exactly as before.
   if (!mOpen || mFailed || mPendingSize + 1 >= PendingCapacity)
      return;
   mWriteCursor = mPending.get() + mPendingSize;
   mWriteEnd = mPending.get() + PendingCapacity - 1;
}

bool AtomicFileWriter::_read(U32, void*)
{
   setStatus(IllegalCall);
   return false;
}

bool AtomicFileWriter::_write(U32 size, const void* buffer)
{
   settle();
   const bool written = writeGathered(size, buffer);
   openWriteWindow();
   return written;
}

bool AtomicFileWriter::writeGathered(U32 size, const void* buffer)
{
   if (!mOpen || mFailed)
   {
      mFailed = mOpen;
      return false;
   }
   if (size < PendingCapacity && size <= PendingCapacity - mPendingSize)
   {
      U8* to = mPending.get() + mPendingSize;
      const U8* from = static_cast<const U8*>(buffer);
      if (size <= 8)
         for (U32 i = 0; i < size; i++)
            to[i] = from[i];
      else
         dMemcpy(to, from, size);
      mPendingSize += size;
      return true;
   }
   if (!flushPending())
      return false;
   if (size < PendingCapacity)
      return writeGathered(size, buffer);
   if (!mFile.write(size, buffer))
   {
      mFailed = true;
      setStatus(mFile.getStatus() == Ok ? IOError : mFile.getStatus());
      return false;
   }
   return true;
}

bool AtomicFileWriter::flushPending()
{
   settle();
   if (!mPendingSize)
      return true;
   const U32 size = mPendingSize;
   mPendingSize = 0;
   if (mFailed)
      return false;
   if (!mFile.write(size, mPending.get()))
   {
      mFailed = true;
      setStatus(mFile.getStatus() == Ok ? IOError : mFile.getStatus());
      return false;
   }
   return true;
}

bool AtomicFileWriter::setPosition(U32 position)
{
   settle();
   if (!mOpen || !flushPending() || !mFile.setPosition(position))
   {
      mFailed = mOpen;
      return false;
   }
   return true;
}

bool AtomicFileWriter::hasCapability(Capability cap) const
{
   return mOpen && (cap == StreamWrite || cap == StreamPosition);
}

void AtomicFileWriter::removeTemporary()
{
   if (mTemporary[0])
      std::remove(mTemporary);
   mTemporary[0] = 0;
   releaseLock();
}

void AtomicFileWriter::releaseLock()
{
   Platform::unlockFile(mLock);
   mLock = Platform::NoFileLock;
   mDirectoryLock = Platform::NoFileLock;   // the caller's
}

S32 AtomicFileWriter::targetDirectory(char (&directory)[NameSize]) const
{
   const char* slash = dStrrchr(mTarget, '/');
   const S32 dirLength = slash ? (S32)(slash + 1 - mTarget) : 0;
   dSprintf(directory, NameSize, "%.*s", dirLength, mTarget);
   return dirLength;
}

void AtomicFileWriter::removeAbandonedTemporaries()
{
   // The names openTarget gives the target's temporary files.
   char directory[NameSize];
   const S32 dirLength = targetDirectory(directory);
   char prefix[NameSize];
   dSprintf(prefix, sizeof(prefix), ".%s.", mTarget + dirLength);
   Platform::removeUnlockedFiles(directory, prefix, TemporaryHexDigits, ".tmp", mDirectoryLock);
}

bool AtomicFileWriter::commit()
{
   if (!mOpen)
      return false;
   bool ok = flushPending();
   const U32 size = mFile.getStreamSize();
   ok = ok && !mFailed && mFile.sync();
   mFile.close();
   ok = ok && std::rename(mTemporary, mTarget) == 0;
   mOpen = false;
   setStatus(Closed);
   if (!ok)
   {
      mFailed = true;
      removeTemporary();
      return false;
   }
   mTemporary[0] = 0;
   releaseLock();
   char directory[NameSize];
   targetDirectory(directory);
   Platform::syncDirectory(directory);
   if (ResourceManager && !mPrivate)
   {
      ResourceManager->fileWrittenFile(mTarget, size);
      // An unlocked instance made from the old bytes no longer matches the
      // file: the next load reads the new one.
      ResourceObject* entry = ResourceManager->find(mTarget);
      if (entry && entry->mInstance && entry->mLockCount == 0)
         ResourceManager->purge(entry);
   }
   return true;
}

void AtomicFileWriter::abandon()
{
   settle();
   mPendingSize = 0;
   if (mOpen)
   {
      mFile.close();
      mOpen = false;
      setStatus(Closed);
   }
   removeTemporary();
}

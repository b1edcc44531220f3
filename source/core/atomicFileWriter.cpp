// Whole-or-nothing file writes through a temporary file.

#include "core/atomicFileWriter.h"

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformSaveFileLocks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
   mDestination[0] = 0;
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
   // A save through a symbolic link replaces what the link leads to, as
   // writing the file in place would, and the link stays. A directory in
   // the destination's place could never be replaced.
   if (!Platform::resolveSaveDestination(mTarget, mDestination, sizeof(mDestination)) ||
       dStrlen(mDestination) + 24 >= sizeof(mTemporary) || Platform::isDirectory(mDestination))
   {
      mTarget[0] = 0;
      mDestination[0] = 0;
      return false;
   }

   if (!mayReplace(mTarget, mDestination))
   {
      mTarget[0] = 0;
      mDestination[0] = 0;
      return false;
   }

   // A hidden name beside the destination, so the rename stays on one file
   // system; made exclusively, so nothing already there is ever written.
   char directory[NameSize];
   destinationDirectory(directory);
   mPrivate = makePrivate;
   // The caller's lock is its target's directory's: it holds the
   // destination's only when the two are one.
   char targetDir[NameSize];
   const char* targetSlash = dStrrchr(mTarget, '/');
   dSprintf(targetDir, sizeof(targetDir), "%.*s", targetSlash ? (int)(targetSlash + 1 - mTarget) : 0, mTarget);
   mDirectoryLock = dStrcmp(targetDir, directory) == 0 ? directoryLock : Platform::NoFileLock;
   // What killed saves of this file left goes first: on a nearly full disk
   // it may be the room this save needs.
   removeAbandonedTemporaries(mDirectoryLock);
   // No save removes files here while this one makes its file and locks it
   // (see Platform::removeUnlockedFiles); a caller that holds the directory
   // keeps every other save out already.
   const S32 sharedLock =
      mDirectoryLock == Platform::NoFileLock ? Platform::lockDirectoryForNewFile(directory) : Platform::NoFileLock;
   // Whether the folder refused a file, rather than every name being taken.
   bool refused = false;
   for (U32 slot = 0; slot < TemporarySlots && !refused; slot++)
   {
      temporaryName(slot);
      errno = 0;
      const bool made = mFile.open(mTemporary, makePrivate ? FileStream::WriteNewPrivate : FileStream::WriteNew);
      // The system's answer to the create, which nothing since has touched.
      const int createError = errno;
      if (made)
      {
         // Locked until it is renamed or removed: no later save takes it
         // for one a killed save left. Unlocked, another process's
         // clean-up could take it for one, so the save goes no further.
         mLock = Platform::lockNewFile(mTemporary);
         if (mLock == Platform::NoFileLock)
         {
            const int lockError = errno;
            mFile.close();
            // Removed while the folder's shared lock keeps every clean-up
            // out: the file is still this save's own.
            std::remove(mTemporary);
            Platform::unlockFile(sharedLock);
            Con::errorf("Cannot save %s: its temporary file %s cannot be locked (%s)", mTarget, mTemporary,
                        std::strerror(lockError));
            mTemporary[0] = 0;
            mTarget[0] = 0;
            mDestination[0] = 0;
            return false;
         }
         Platform::unlockFile(sharedLock);
         mOpen = true;
         mFailed = false;
         mPendingSize = 0;
         if (!mPending)
            mPending.reset(new U8[PendingCapacity]);
         setStatus(Ok);
         return true;
      }
      // The create's own answer decides, never a second look (the name may
      // have gone since): a name that is taken, by another save's file or
      // by anything else (a link, a pipe, a folder, another user's file),
      // moves the save to the next slot and is left as it is; any other
      // refusal is the folder's.
      refused = createError != EEXIST;
   }
   Platform::unlockFile(sharedLock);
   // Every name taken, or a folder that is there and refuses the file, is
   // worth a word of its own (above all the folder a link leads to, which
   // the caller's message does not name); a missing one the caller reports.
   if (!refused)
      Con::errorf("Cannot save %s: all %u temporary names beside it are taken in %s", mTarget,
                  (U32)TemporarySlots, directory[0] ? directory : "./");
   else if (dStrcmp(mTarget, mDestination) != 0 || Platform::isDirectory(directory[0] ? directory : "."))
      Con::errorf("Cannot save %s: no temporary file can be made in %s", mTarget, directory[0] ? directory : "./");
   mTemporary[0] = 0;
   mTarget[0] = 0;
   mDestination[0] = 0;
   releaseLock();
   return false;
}

bool AtomicFileWriter::mayReplace(const char* target, const char* destination)
{
   // A pipe would keep an open waiting for a reader; a rename over a
   // device or a pipe would put a regular file in its place.
   if (Platform::isSpecialFile(destination))
   {
      if (dStrcmp(target, destination) == 0)
         Con::errorf("Cannot save %s: it is not a regular file", target);
      else
         Con::errorf("Cannot save %s: it leads to %s, which is not a regular file", target, destination);
      return false;
   }
   // The rename would replace a file whatever its mode: one this process
   // may not write is refused, as opening it for writing would be.
   if (!Platform::mayOverwrite(destination))
   {
      Con::errorf("Cannot save %s: the file is read-only", target);
      return false;
   }
   return true;
}

void AtomicFileWriter::temporaryName(U32 slot)
{
   char directory[NameSize];
   const S32 dirLength = destinationDirectory(directory);
   const char* base = mDestination + dirLength;
   // A long name is cut, at the start of a character, to leave room for
   // the 18 bytes around it.
   U32 stem = dStrlen(base);
   if (stem > LongestTemporaryStem)
   {
      stem = LongestTemporaryStem;
      while (stem > 0 && ((U8)base[stem] & 0xC0) == 0x80)
         stem--;
   }
   dSprintf(mTemporary, sizeof(mTemporary), "%s.%.*s.%0*x.tmp", directory, (int)stem, base, (int)TemporaryHexDigits,
            slot);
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

S32 AtomicFileWriter::destinationDirectory(char (&directory)[NameSize]) const
{
   const char* slash = dStrrchr(mDestination, '/');
   const S32 dirLength = slash ? (S32)(slash + 1 - mDestination) : 0;
   dSprintf(directory, NameSize, "%.*s", dirLength, mDestination);
   return dirLength;
}

void AtomicFileWriter::removeAbandonedTemporaries(S32 directoryLock)
{
   char directory[NameSize];
   const S32 dirLength = destinationDirectory(directory);
   // The slots of this target's temporary files: a few look-ups, whatever
   // else the folder holds.
   temporaryName(0);
   const U32 length = dStrlen(mTemporary);
   char prefix[NameSize];
   dSprintf(prefix, sizeof(prefix), "%.*s", (int)(length - dirLength - TemporaryHexDigits - 4),
            mTemporary + dirLength);
   mTemporary[0] = 0;
   Platform::removeUnlockedSlots(directory, prefix, TemporaryHexDigits, ".tmp", TemporarySlots, directoryLock);
   // Once a run: the files of any target's killed saves under any digits.
   Platform::removeUnlockedFilesOnce(directory, TemporaryHexDigits, ".tmp", directoryLock);
}

bool AtomicFileWriter::commit()
{
   if (!mOpen)
      return false;
   bool ok = flushPending();
   const U32 size = mFile.getStreamSize();
   ok = ok && !mFailed && mFile.sync();
   mFile.close();
   // The user's own data stays private; any other file keeps who may read
   // and write it.
   if (ok && !mPrivate)
      Platform::takeAttributesOf(mDestination, mLock, mTemporary);
   // What was put at the destination since the save began is looked at
   // again: never a rename over a pipe or a device.
   ok = ok && mayReplace(mTarget, mDestination) && std::rename(mTemporary, mDestination) == 0;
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
   destinationDirectory(directory);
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

#ifndef _KORVANE_ATOMICFILEWRITER_H_
#define _KORVANE_ATOMICFILEWRITER_H_

// Writes a file whole or not at all. The bytes go to a new temporary file,
// created exclusively beside the target; commit() gives it the old file's
// permissions (and, where the process may, its owner and group), replaces
// the target with it only when every write, the sync to disk and the close
// succeeded, and then files the target with the resource manager as a loose
// file (an unlocked instance loaded from the old file is dropped). A writer
// that fails, or is destroyed without a commit, removes its temporary file
// and leaves the old target exactly as it was.
//
// A target that is a symbolic link keeps its link: the file the link leads
// to is replaced, from a temporary file beside that one. A target with
// other hard links gets a new file under its own name only; the other names
// keep the old bytes. A target this process may not write (a read-only
// file of the user's) is refused, as opening it for writing would be, and
// so is a pipe, a device or a socket at the target or at the end of its
// links: a save never opens one (a pipe would keep it waiting) nor renames
// over it (a device would become a regular file).
//
// The temporary file is ".<target name>.<12 hex digits>.tmp", the target's
// name cut to 237 bytes when it is longer (so the name stays within the
// file system's 255), the digits a slot number: a handful of names per
// target, so a save looks up, and never lists, what killed saves of its
// target left. Those files go before it makes its own, so they never take
// the room it needs, but never one that a running writer (in any process)
// holds (see Platform::lockNewFile). The first save into a folder in a run
// also removes what killed saves of any target left there under other
// digits (earlier versions drew them from the clock). A name that is taken
// (by another save's file, or by anything else, which stays as it is)
// moves the save to the next slot; only when every slot is taken is the
// save refused. A temporary file that cannot be locked (no descriptor is
// left to open it with) fails the save: it is removed at once.
//
//    AtomicFileWriter writer;
//    if (!writer.open(fileName))
//       ... the name may not be written, or no file can be made there
//    writer.write(...);             // any Stream writes
//    if (!writer.commit())
//       ... nothing was replaced

#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformSaveFileLocks.h"

#include <memory>

class AtomicFileWriter : public Stream
{
   enum : U32
   {
      NameSize = ResManager::MaxPathLength + 64,
      /// The digits of the temporary file's name, ".<target name>.<digits>.tmp".
      TemporaryHexDigits = 12,
      /// The slot numbers those digits hold: as many saves of one target
      /// may run at once.
      TemporarySlots = 32,
      /// The longest target name kept whole in the temporary name:
      /// 255 bytes less the 18 around it.
      LongestTemporaryStem = 237
   };

   FileStream mFile;
   /// Writes gather here and reach the file a block at a time: a scene or
   /// object file is written a value at a time. The free part is published
   /// as the stream's write window, so small writes are stored inline.
   std::unique_ptr<U8[]> mPending;
   U32 mPendingSize;   ///< as of the last settle()
   S32 mLock;          ///< the temporary file's lock (Platform::lockNewFile)
   /// The directory's lock its caller holds (openPrivate), or NoFileLock.
   S32 mDirectoryLock;
   bool mPrivate;   ///< opened by openPrivate
   char mTarget[NameSize];
   /// The file the commit replaces: the target, or the file the target's
   /// symbolic links lead to.
   char mDestination[NameSize];
   char mTemporary[NameSize];
   bool mOpen;
   bool mFailed;   ///< a write, a seek or the sync failed

   /// Removes the temporary file and releases its lock.
   void removeTemporary();
   /// Releases the temporary file's lock and forgets the caller's.
   void releaseLock();
   /// The destination's directory (with its slash; empty for a bare name)
   /// into directory; its length in the destination.
   S32 destinationDirectory(char (&directory)[NameSize]) const;
   /// The temporary file's name for a slot into mTemporary.
   void temporaryName(U32 slot);
   /// Removes the temporary files killed saves left that no writer holds.
   void removeAbandonedTemporaries(S32 directoryLock);
   /// Takes the write window's cursor back into mPendingSize and closes it.
   void settle();
   /// Publishes the free part of the gathered block while writes may go on.
   void openWriteWindow();
   U32 pendingBytes() const { return mWriteCursor ? (U32)(mWriteCursor - mPending.get()) : mPendingSize; }
   /// Hands the gathered bytes to the file; false (and failed) when it
   /// refuses them.
   bool flushPending();
   /// _write's work, with the window closed.
   bool writeGathered(U32 size, const void* buffer);
   bool openTarget(bool makePrivate, S32 directoryLock);

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   AtomicFileWriter();
   ~AtomicFileWriter() override;
   AtomicFileWriter(const AtomicFileWriter&) = delete;
   AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

   /// Makes the temporary file for fileName after the resource manager's
   /// write check (see ResManager::openFileForWrite). False when the name
   /// may not be written or no file can be made beside it.
   bool open(const char* fileName);
   /// As open, for a path its caller has already checked and that lies
   /// outside the resource manager's writeable places (a file under the
   /// preferences directory).
   bool openChecked(const char* path);
   /// As openChecked, for the user's own data: a file only its owner may
   /// read or write, in a directory whose lock (Platform::lockDirectory)
   /// the caller holds until the commit, and not filed with the resource
   /// manager.
   bool openPrivate(const char* path, S32 directoryLock);
   /// Syncs and closes the temporary file and renames it over the target.
   /// False, with the target untouched, when anything failed.
   bool commit();
   /// Drops what was written; the target stays as it was.
   void abandon();

   /// Whether a save of target, whose bytes go to destination (the file
   /// its links lead to, or target itself), may replace what is there:
   /// false, with an error naming target, for a pipe, a device or a socket
   /// and for a file this process may not write. Nothing is opened.
   static bool mayReplace(const char* target, const char* destination);

   bool isOpen() const { return mOpen; }
   bool hasFailed() const { return mFailed; }
   const char* getFileName() const { return mTarget; }

   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override { return mFile.getPosition() + pendingBytes(); }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override
   {
      flushPending();
      return mFile.getStreamSize();
   }
};

#endif

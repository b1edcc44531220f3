#ifndef _KORVANE_PLATFORMSAVEFILELOCKS_H_
#define _KORVANE_PLATFORMSAVEFILELOCKS_H_

// The temporary files of whole-file saves (AtomicFileWriter). A save holds
// an exclusive advisory lock on its temporary file from just after making
// it until the file has been renamed into place or removed. A process
// killed meanwhile loses its lock with its life, so a later save can tell
// the temporary files killed saves left from the ones running saves (other
// instances of the game) write. While a save makes and locks its file it
// holds a shared lock on the directory, and files are removed only under
// the directory's exclusive lock: no file is taken for a dead save's in the
// moment between its making and its lock. A process that reads a file and
// replaces it as one step (saved game data) holds the directory's exclusive
// lock throughout, and makes and removes files under it.
//
// Where the file system keeps no such locks, saves go on unlocked and no
// temporary file is removed.

#include "platform/types.h"

namespace Platform
{
enum : S32
{
   /// No lock is held (unlockFile ignores it).
   NoFileLock = -1
};

/// The directory's shared lock, taken before a save makes its temporary
/// file there: a handle for unlockFile, or NoFileLock.
S32 lockDirectoryForNewFile(const char* directory);
/// Locks the file just made at path: a handle for unlockFile, or NoFileLock
/// when it cannot be locked.
S32 lockNewFile(const char* path);
/// The directory's exclusive lock, waited for: while it is held no other
/// process holds it, makes a save's file there or removes one. A handle for
/// unlockFile, or NoFileLock when the directory cannot be opened or locked.
S32 lockDirectory(const char* directory);
/// Releases a lock taken by any of these; NoFileLock does nothing.
void unlockFile(S32 lock);
/// Removes the regular files in directory whose names are prefix, then
/// hexDigits hexadecimal digits, then suffix, and that no process holds
/// locked; the number removed. Nothing is removed while a save is making a
/// file there. heldLock is the directory's lock when the caller holds it
/// (lockDirectory); otherwise the lock is taken for the removal, and when
/// another process holds it nothing is removed.
U32 removeUnlockedFiles(const char* directory, const char* prefix, U32 hexDigits, const char* suffix,
                        S32 heldLock = NoFileLock);
/// Makes the renames done in directory last through a crash of the system.
void syncDirectory(const char* directory);
}

#endif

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
//
// Also here: where a save's bytes go when its name is a symbolic link, and
// the attributes the new file takes over from the one it replaces.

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
/// (with the reason in errno) when it cannot be locked, as when no
/// descriptor is left to open it with. On a file system that keeps no such
/// locks the handle holds none.
S32 lockNewFile(const char* path);
/// The directory's exclusive lock, waited for: while it is held no other
/// process holds it, makes a save's file there or removes one. A handle for
/// unlockFile, or NoFileLock when the directory cannot be opened or locked.
S32 lockDirectory(const char* directory);
/// Releases a lock taken by any of these; NoFileLock does nothing.
void unlockFile(S32 lock);
/// Removes the regular files of this user in directory whose names are
/// prefix, then hexDigits hexadecimal digits, then suffix, and that no
/// process holds locked; the number removed. Nothing is removed while a save is making a
/// file there. heldLock is the directory's lock when the caller holds it
/// (lockDirectory); otherwise the lock is taken for the removal, and when
/// another process holds it nothing is removed.
U32 removeUnlockedFiles(const char* directory, const char* prefix, U32 hexDigits, const char* suffix,
                        S32 heldLock = NoFileLock);
/// As removeUnlockedFiles, for the names prefix, then slot (0 to slotCount
/// - 1) written as hexDigits lower-case hexadecimal digits, then suffix:
/// each name is looked up, the directory is not read.
U32 removeUnlockedSlots(const char* directory, const char* prefix, U32 hexDigits, const char* suffix,
                        U32 slotCount, S32 heldLock = NoFileLock);
/// Once per directory in a run: removes the regular files of this user of
/// every name ".<name>.<hexDigits lower-case hexadecimal digits><suffix>"
/// (a save's temporary file of <name>) that no process holds. The directory is read
/// on the first call for it only; later calls return 0 at once. A call that
/// finds another process making a file there removes nothing and leaves the
/// reading to a later call.
U32 removeUnlockedFilesOnce(const char* directory, U32 hexDigits, const char* suffix, S32 heldLock = NoFileLock);
/// Makes the renames done in directory last through a crash of the system.
void syncDirectory(const char* directory);

/// The file a save of path writes: path itself, or, when path is a
/// symbolic link, the file its chain of links ends at (which may not exist
/// yet), so the links stay. False (with an error naming path) for a loop
/// or a name too long for size bytes.
bool resolveSaveDestination(const char* path, char* destination, U32 size);
/// False when a file is at path that this process may not write (its mode
/// or owner refuses it: a save over it is refused); true when there is
/// none, or the process may write it (root may write any).
bool mayOverwrite(const char* path);
/// Gives the new file made for a save (its lock from lockNewFile, or its
/// path when it holds none) the permissions of the file at replaced and,
/// where the process may, its owner and group. Nothing happens when replaced
/// does not exist.
void takeAttributesOf(const char* replaced, S32 newFileLock, const char* newFile);
}

#endif

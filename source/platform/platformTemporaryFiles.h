#ifndef _KORVANE_PLATFORMTEMPORARYFILES_H_
#define _KORVANE_PLATFORMTEMPORARYFILES_H_

// The files Platform::getTemporaryFileName makes in the system's temporary
// directory ("kvb.<8 hex>.<2 hex>.tmp"). The process that made one holds a
// lock on its name until it removes it (removeTemporaryFile); a process
// killed meanwhile loses its locks with its life, so the next start of the
// engine removes the files left behind, and never one that a running
// process holds. The locks are byte ranges of one file per user in the same
// directory, "korvane-temp-<user id>.lock", so a process holds a single
// descriptor there however many files it keeps. Where that file cannot be
// used (another user's, or no locks on the file system) files are made
// unlocked and none is removed.

#include "platform/types.h"

namespace Platform
{
/// Locks the name "<directory>/kvb.<stamp as 8 hex>.<extra as 2 hex>.tmp"
/// for this process before the file is made: false when another process
/// holds it. True, without a lock, where names cannot be locked.
bool lockTemporaryName(const char* directory, U32 stamp, U32 extra);
/// Releases the lock lockTemporaryName took (nothing when none was taken).
void unlockTemporaryName(const char* directory, U32 stamp, U32 extra);
/// Removes a file made by getTemporaryFileName and releases its name.
bool removeTemporaryFile(const char* path);
/// Removes the files of the temporary directory named as
/// getTemporaryFileName names them (lower-case digits) that belong to this
/// user and that no running process holds; the number removed. Start-up
/// calls it, and the first getTemporaryFileName of a process in a
/// directory.
U32 removeAbandonedTemporaryFiles(const char* directory = nullptr);
}

#endif

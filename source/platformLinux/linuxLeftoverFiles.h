#ifndef _KORVANE_LINUXLEFTOVERFILES_H_
#define _KORVANE_LINUXLEFTOVERFILES_H_

// What the platform code needs to tell the files a killed process left
// from the ones a running process holds, and to remove the first kind: the
// advisory locks (taken again after a signal), the engine's lower-case
// hexadecimal in file names, a record of the directories already cleaned in
// this run, and a scan of a directory that removes a file only while it is
// still the file that was found at its name.
//
// Two kinds of lock serve here and stay apart, since processes of other
// builds take the same ones: whole-file locks (flock), one per file or
// directory, and one-byte locks of an open file description, many on one
// shared file.

#include "platform/types.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>

struct stat;

namespace plat
{
/// flock(fd, operation), going on after an interruption: true when locked
/// (or unlocked).
bool lockWholeFile(int fd, int operation);

/// Opens path to read (with the extra open flags) and takes its whole-file
/// lock (flock operation): the descriptor, which releases the lock when
/// closed, or -1 when either fails.
int openLocked(const char* path, int flags, int operation);

/// Sets (F_WRLCK, F_RDLCK) or releases (F_UNLCK) the open-file-description
/// lock on the byte at offset of fd, without waiting and going on after an
/// interruption: true when done. Every descriptor opened apart holds its
/// own, and any other one is refused a byte one of them holds.
bool lockFileByte(int fd, U64 offset, short type);

/// Reads count lower-case hexadecimal digits at text (the engine writes no
/// other kind: a name with an upper-case digit is someone else's). False
/// when one is not; value, when given, gets the number.
bool readLowerHex(const char* text, U32 count, U64* value = nullptr);

/// Whether a and b are the same file.
bool sameFile(const struct stat& a, const struct stat& b);

/// Removes name in dirFd when it is still the file held, as lstat saw it
/// (not another file moved to the name meanwhile): true when removed.
bool removeIfStillAt(int dirFd, const char* name, const struct stat& held);

/// Calls visit with the name of each entry of the directory open at dirFd
/// (read from its start through a copy of the descriptor, so dirFd stays
/// open and its place does not matter): the number of calls that returned
/// true. Nothing when dirFd is not a directory that can be read.
U32 forEachEntry(int dirFd, const std::function<bool(const char* name)>& visit);

/// The directories (or any other keys) something was done for once in this
/// run, safe to use from any thread.
class OncePerRun
{
public:
   /// Records key: true the first time only.
   bool first(const std::string& key)
   {
      std::lock_guard<std::mutex> guard(mLock);
      return mDone.insert(key).second;
   }

private:
   std::mutex mLock;
   std::set<std::string> mDone;
};
}

#endif

#ifndef _KORVANE_PLATFORMFILEIO_H_
#define _KORVANE_PLATFORMFILEIO_H_

// The platform's file layer: File (the unbuffered-by-us file object under
// FileStream), whole-file operations, directory scans, path rules, the
// remembered directories and the saved game data store. Paths are 8-bit
// texts with '/' as the separator.
//
// Case: the engine's names are case-insensitive, the file systems it runs on
// here are not. Paths this layer hands out (current, temporary, user data and
// executable directories, made and stripped paths) are interned with their
// exact spelling, so they always name what is on disk. Platform::FileInfo
// keeps both forms: case-insensitive names for look-ups and the on-disk
// spelling for opening.

#include "core/tVector.h"
#include "platform/types.h"

#include <cstdio>

class File
{
public:
   /// The same six values as Stream::Status.
   enum Status
   {
      Ok = 0,
      IOError,
      EOS,
      IllegalCall,
      Closed,
      UnknownError
   };

   enum AccessMode
   {
      Read = 0,
      Write = 1,
      /// Reads and writes at the file position; the file is created when
      /// missing and opened at offset 0. Writers that append seek to the end.
      ReadWrite = 2,
      WriteAppend = 3,
      /// Writes a new file: fails when anything (a link included) already
      /// exists at the path.
      WriteNew = 4,
      /// As WriteNew, for a file only its owner may read or write.
      WriteNewPrivate = 5
   };

   enum Capability
   {
      FileRead = 1 << 0,
      FileWrite = 1 << 1
   };

   /// The system open behind File::open: returns a stdio stream or null with
   /// errno set. Tests replace it to reach failures the machine cannot make
   /// (permission errors when running as root).
   typedef FILE* (*SystemOpen)(const char* path, AccessMode mode);
   static void setSystemOpen(SystemOpen fn);   // null restores the default
   static FILE* defaultSystemOpen(const char* path, AccessMode mode);

   /// Status for a system error number: EACCES gives IOError, every other
   /// error UnknownError.
   static Status statusFromSystemError(int error);

private:
   enum LastOp
   {
      OpNone,
      OpRead,
      OpWrite
   };

   FILE* mHandle;
   void* mReadAhead;   ///< stdio's buffer for files opened to read
   Status mStatus;
   U32 mCapabilities;
   LastOp mLastOp;
   bool mAppending;
   /// The file position as last known, or -1 when the system must be asked
   /// (after appending writes); saves a system call per block read.
   mutable S64 mPosition;

   Status setStatus(Status status) { return mStatus = status; }
   Status setStatusFromErrno();
   void switchDirection(LastOp op);

public:
   File();
   virtual ~File();
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   Status open(const char* path, AccessMode mode);
   Status close();

   /// Reads up to size bytes (only in status Ok). Fewer than size sets EOS.
   Status read(U32 size, char* dst, U32* bytesRead = nullptr);
   /// Writes size bytes (only in status Ok or EOS).
   Status write(U32 size, const char* src, U32* bytesWritten = nullptr);
   /// Seeks from the start (absolute) or the current position, then reads the
   /// position back: at or past the end of the file gives EOS, before it Ok.
   Status setPosition(S64 position, bool absolute = true);
   /// Hands what was written to the system and waits until it is on disk.
   Status sync();
   U32 getPosition() const;
   /// The file's size while the status is Ok or EOS, else 0.
   U32 getSize();

   Status getStatus() const { return mStatus; }
   bool hasCapability(Capability cap) const { return (mCapabilities & (U32)cap) != 0; }
   bool isOpen() const { return mHandle != nullptr; }
};

//------------------------------------------------------------------ whole files

/// Removes a file; false for a null path or when the system refuses.
bool dFileDelete(const char* path);
/// Moves a file (also across file systems). Logs an error when nothing exists
/// at from and a warning when something exists at to (it is replaced).
bool dFileRename(const char* from, const char* to);

/// The system's temporary directory ($TMPDIR, else /tmp) as an interned text.
StringTableEntry osGetTemporaryDirectory();

namespace Platform
{
struct FileInfo
{
   /// The directory that holds the file, as given to the scan, interned
   /// case-insensitively (look-ups).
   StringTableEntry pFullPath;
   /// The file name, interned case-insensitively (look-ups).
   StringTableEntry pFileName;
   U32 fileSize;
   /// The same two texts with their on-disk spelling (opening).
   StringTableEntry pDiskPath;
   StringTableEntry pDiskName;
};

bool isFile(const char* path);
bool isDirectory(const char* path);
/// Whether something other than a regular file or a directory is at path,
/// its links followed: a pipe, a device or a socket.
bool isSpecialFile(const char* path);
bool isSubDirectory(const char* parent, const char* name);
bool hasSubDirectory(const char* path);
enum Readability
{
   FileReadable,
   FileMissing,       ///< nothing there (or a null or empty path)
   FileIsDirectory,
   FileUnreadable     ///< something that cannot be opened for reading
};
/// Whether the file at path can be opened for reading. For FileUnreadable the
/// reason (the system's words, or "not a regular file") is written into
/// reason (reasonSize bytes); otherwise reason is left empty.
Readability checkReadable(const char* path, char* reason, U32 reasonSize);
/// Size in bytes (low 32 bits); 0 for a null, empty or missing path.
U32 getFileSize(const char* path);
/// Seconds since 1970 of the status-change and modification times (64-bit).
bool getFileTimes(const char* path, U64* createTime, U64* modifyTime);
/// The modification time in nanoseconds since 1970, as finely as the file
/// system keeps it (for telling apart writes within one second).
bool getFileModifyTimeExact(const char* path, U64* modifyTime);
/// Sets the modification time (nanoseconds since 1970, kept as finely as the
/// file system can) and leaves the access time; false when it cannot.
bool setFileModifyTimeExact(const char* path, U64 modifyTime);
/// Makes the missing directories of a path; a last component without a
/// trailing '/' is a file name and is not made.
bool createPath(const char* path);

StringTableEntry getCurrentDirectory();
bool setCurrentDirectory(const char* path);

/// Appends the files under a directory. Depth 0 lists one level, a negative
/// depth has no limit. Excluded, "." and ".." directories are not entered.
/// Of names in one directory that differ only in case the first in sorted
/// order is kept and the others are reported and skipped.
bool dumpPath(const char* path, Vector<FileInfo>& fileVector, S32 depth = 0);
/// Appends the subdirectories of a directory, depth first.
bool dumpDirectories(const char* path, Vector<StringTableEntry>& directoryVector, S32 depth = 0,
                     bool noBasePath = false);

/// Called by dumpDirectories before it scans, so the excluded list is
/// current. The resource manager installs its refresher here.
void setExcludedDirectoryRefresher(void (*refresher)());
void addExcludedDirectory(const char* name);
/// Exact, case-sensitive comparison.
bool isExcludedDirectory(const char* name);
void clearExcludedDirectories();

//------------------------------------------------------------------ paths

bool isFullPath(const char* path);
/// Writes the absolute form of path into buffer (size bytes) against cwd,
/// or when cwd is null against the main script's directory (tool scripts)
/// or the current directory. Returns buffer.
char* makeFullPathName(const char* path, char* buffer, U32 size, const char* cwd = nullptr);
/// Resolves the "." and ".." components of an absolute path in place
/// (above the root there is only the root) and drops doubled slashes.
void resolveDots(char* path);
/// The form of path relative to toDir.
StringTableEntry makeRelativePathName(const char* path, const char* toDir);
/// path less a leading main-script, current or preferences directory.
StringTableEntry stripBasePath(const char* path);
/// The game's preferences folder, "<user data>/<game>/<company>/<product>",
/// and a file in it when given; without a named game (getGameName empty)
/// the shared "<user data>/<company>/<product>". Company and product are
/// $Game::CompanyName and $Game::ProductName, else "Pellworth" and
/// "Korvane Game Builder(iPhone)". Null (with an error) for a file name
/// holding "..", "./" or "~/". The first time a game's folder is asked for
/// and does not exist, the files of the shared folder of the same company
/// and product are copied into it (the shared folder stays).
StringTableEntry getPrefsPath(const char* file = nullptr);
/// The directory saved data and preferences live under.
StringTableEntry getUserDataDirectory();
/// Sets the user data directory (null restores the default,
/// $XDG_DATA_HOME/korvane or ~/.local/share/korvane).
void setUserDataDirectory(const char* path);
StringTableEntry getTemporaryDirectory();
/// Creates a new empty file (mode 0600, created exclusively) named
/// "<temporary directory>/kvb.%08x.%02x.tmp" and returns its name; the first
/// field never repeats within the process, whatever the clock does. Null,
/// with an error logged, when no file can be created there.
StringTableEntry getTemporaryFileName();

void setMainDotCsDir(const char* dir);
StringTableEntry getMainDotCsDir();

/// The working directory the program was started from: paths given on the
/// command line are relative to it, whatever the current directory is now.
/// Until set it is the current directory.
void setLaunchDirectory(const char* path);
StringTableEntry getLaunchDirectory();

/// How many words at the start of the command line (the program's name
/// counted) may name the game's folder or its entry script: the words
/// before a lone "--", after which every word is the game's alone. 0 (the
/// default) sets no bound.
void setEntryArgumentLimit(S32 count);
S32 getEntryArgumentLimit();

/// The bundle: the directory of the executable unless set here or by the
/// environment variable KORVANE_BUNDLE_DIR (null restores the default).
void setBundleDirectory(const char* path);
StringTableEntry getBundleDirectory();
/// The folder that holds "main.cs": bundle/Contents/Resources, the folder
/// holding the bundle, or the bundle itself (the last when none holds it).
StringTableEntry getExecutablePath();

//------------------------------------------------------------------ saved game data

/// Stores value under key in the saved game data and writes the store out at
/// once (atomically: a crash leaves the old or the new store).
bool saveGameData(const char* key, const char* value);
/// The value stored under key, or null. Valid until the next call.
const char* loadGameData(const char* key);
/// Gives saved game data to the game whose entry script is in gameDirectory:
/// its store is "<user data directory>/<game>/savedGameData.kvd" from now on,
/// <game> the last component of gameDirectory with every '\' written '_'
/// (null or "/" go back to the shared store, "<user data directory>/
/// savedGameData.kvd"). A game without a store of its own starts with a copy
/// of the one kept under the component's raw name, when that differs and
/// holds one, else of the shared store; either stays. Start-up calls it once
/// the entry script's folder is known.
void setSavedGameDataFolder(const char* gameDirectory);
/// The level setSavedGameDataFolder gave the game under the user data
/// directory (empty while none is named): one plain component.
const char* getGameName();
/// For tests: called as a save passes its stages (0 temporary file made,
/// 1 half written, 2 written, 3 synced and renamed into place).
void setSavedGameDataStageHook(void (*hook)(U32 stage));
}

#endif

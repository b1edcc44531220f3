// File over stdio, and the whole-file operations.

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platformLinux/linuxFileCopy.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Longer paths only draw a console warning; the call still goes ahead with them.
const U32 LongPathWarning = 2048;
const U32 ReadAheadMin = 16 * 1024;
const U32 ReadAheadMax = 256 * 1024;
// The opener behind File::open, shared by every File in the process. setSystemOpen puts the
// default back when given null, so this is never null.
File::SystemOpen gSystemOpen = &File::defaultSystemOpen;
}

//------------------------------------------------------------------ File

FILE* File::defaultSystemOpen(const char* path, AccessMode mode)
{
   // A branch that fails has to leave errno set, because open turns it into the status. The e in
   // the fopen modes, like O_CLOEXEC below, keeps the descriptor from passing to programs started
   // with exec.
   switch (mode)
   {
   case Read:
      return std::fopen(path, "rbe");
   case Write:
      return std::fopen(path, "wbe");
   case WriteAppend:
      return std::fopen(path, "abe");
   case WriteNew:
   case WriteNewPrivate:
   {
      // O_EXCL makes the check and the creation one step: the open fails when the name is already
      // taken, so an existing file is never truncated. WriteNewPrivate gives access to the owner
      // alone; WriteNew leaves it to the umask.
      const int fd =
         ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode == WriteNewPrivate ? 0600 : 0666);
      if (fd < 0)
         return nullptr;
      FILE* handle = ::fdopen(fd, "wb");
      if (!handle)
      {
         // close may change errno, so the error from fdopen is kept across it for the caller.
         const int error = errno;
         ::close(fd);
         errno = error;
      }
      return handle;
   }
   case ReadWrite:
   {
      // Read and write at the file position, creating the file when missing.
      const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0)
         return nullptr;
      // No fopen mode does this: r+ needs an existing file and w+ empties one. Making the
      // descriptor first creates the file without truncating it.
      FILE* handle = ::fdopen(fd, "r+b");
      if (!handle)
      {
         const int error = errno;
         ::close(fd);
         errno = error;
      }
      return handle;
   }
   }
   // Reached only by a mode outside the cases above; open reports it as UnknownError.
   errno = EINVAL;
   return nullptr;
}

void File::setSystemOpen(SystemOpen fn)
{
   gSystemOpen = fn ? fn : &File::defaultSystemOpen;
}

// Only denied permission has a status of its own; ENOENT, for instance, becomes UnknownError.
File::Status File::statusFromSystemError(int error)
{
   return error == EACCES ? IOError : UnknownError;
}

File::Status File::setStatusFromErrno()
{
   return setStatus(statusFromSystemError(errno));
}

File::File()
   : mHandle(nullptr), mReadAhead(nullptr), mStatus(Closed), mCapabilities(0), mLastOp(OpNone), mAppending(false),
     mPosition(0)
{
}

File::~File()
{
   // A failure here is lost with the object; a caller that must know calls close itself and checks
   // the status.
   close();
}

File::Status File::open(const char* path, AccessMode mode)
{
   if (dStrlen(path) > LongPathWarning)
      Con::warnf("File::open: Filename length is pretty long...");

   if (mHandle)
      close();

   if (!path || !*path)
   {
      mCapabilities = 0;
      return setStatus(statusFromSystemError(ENOENT));
   }

   // Drops any stale code, so an installed opener that returns null without setting errno yields
   // UnknownError rather than the outcome of some earlier call.
   errno = 0;
   mHandle = gSystemOpen(path, mode);
   if (!mHandle)
   {
      mCapabilities = 0;
      return setStatusFromErrno();
   }

   // Files that are written are not buffered here: FileStream is the
   // buffered layer, and writes meant for the file must reach it. Files that
   // are only read get a large read-ahead, so block-sized reads cost one
   // system call per 256 KB rather than one per block.
   struct stat st;
   if (mode == Read && ::fstat(fileno(mHandle), &st) == 0 && st.st_size > (off_t)ReadAheadMin)
   {
      // The buffer never exceeds the file: 100,000 bytes get a buffer of 100,000, while 1 MB gets
      // 262,144. setvbuf has to come before the first read on the stream.
      const U32 size = st.st_size < (off_t)ReadAheadMax ? (U32)st.st_size : ReadAheadMax;
      mReadAhead = dMalloc(size);
      std::setvbuf(mHandle, static_cast<char*>(mReadAhead), _IOFBF, size);
   }
   else
      std::setvbuf(mHandle, nullptr, _IONBF, 0);
   mLastOp = OpNone;
   mAppending = mode == WriteAppend;
   // -1 means the position is not known and getPosition must ask the stream. Appended data goes to
   // the end of the file wherever that is, so counting from 0 would be wrong.
   mPosition = mAppending ? -1 : 0;
   switch (mode)
   {
   case Read:
      mCapabilities = FileRead;
      break;
   case Write:
   case WriteAppend:
   case WriteNew:
   case WriteNewPrivate:
      mCapabilities = FileWrite;
      break;
   case ReadWrite:
      mCapabilities = FileRead | FileWrite;
      break;
   }
   setStatus(Ok);
   // The seek sets the status from the file's size: an empty or newly created file opens as EOS,
   // one with content as Ok.
   if (mode == ReadWrite)
      return setPosition(0, true);
   return mStatus;
}

File::Status File::close()
{
   if (!mHandle)
      return setStatus(Closed);
   // fclose releases the stream even when it reports an error, so the handle
   // is never kept (a second fclose would touch freed memory).
   const int result = std::fclose(mHandle);
   mHandle = nullptr;
   // The stream may use this buffer until fclose has returned, so it is freed only now.
   dFree(mReadAhead);
   mReadAhead = nullptr;
   mCapabilities = 0;
   mLastOp = OpNone;
   if (result != 0)
      return setStatusFromErrno();
   return setStatus(Closed);
}

// Called by read and write before they touch the stream. After open or setPosition the last
// operation is OpNone, and no extra seek is needed.
void File::switchDirection(LastOp op)
{
   // stdio needs a positioning call between reading and writing on one
   // stream; seeking to where we are is enough.
   if (mLastOp != OpNone && mLastOp != op)
      std::fseek(mHandle, 0, SEEK_CUR);
   mLastOp = op;
}

File::Status File::read(U32 size, char* dst, U32* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   // EOS also stops here: once the end was met, reads return nothing until setPosition gives Ok
   // again.
   if (mStatus != Ok || !mHandle)
      return mStatus;
   if (size == 0)
      return mStatus;
   switchDirection(OpRead);
   const size_t count = std::fread(dst, 1, size, mHandle);
   if (mPosition >= 0)
      mPosition += (S64)count;
   if (bytesRead)
      *bytesRead = (U32)count;
   // With 40 bytes left, a read of 100 delivers 40 and sets EOS. A read of exactly 40 stays Ok,
   // and the next one delivers 0 with EOS.
   if (count < size)
   {
      if (std::ferror(mHandle))
      {
         // After a failed read the stream's position is indeterminate, so the running count is
         // dropped.
         mPosition = -1;
         const int error = errno;
         std::clearerr(mHandle);
         return setStatus(statusFromSystemError(error));
      }
      return setStatus(EOS);
   }
   return mStatus;
}

File::Status File::write(U32 size, const char* src, U32* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   // Unlike read, write accepts EOS, so a file can be extended from its end. A successful write
   // leaves that status as it was.
   if ((mStatus != Ok && mStatus != EOS) || !mHandle)
      return mStatus;
   if (size == 0)
      return mStatus;
   switchDirection(OpWrite);
   const size_t count = std::fwrite(src, 1, size, mHandle);
   if (mAppending || count < size)
      mPosition = -1;
   else if (mPosition >= 0)
      mPosition += (S64)count;
   if (bytesWritten)
      *bytesWritten = (U32)count;
   if (count < size)
   {
      const int error = errno;
      // This clears only the stream's own flag; the status set next refuses further reads, writes
      // and seeks until the file is opened again.
      std::clearerr(mHandle);
      return setStatus(statusFromSystemError(error));
   }
   return mStatus;
}

File::Status File::sync()
{
   if (!mHandle || (mStatus != Ok && mStatus != EOS))
      return mStatus;
   // The order matters: fflush hands stdio's data to the kernel, and fsync then asks for the
   // kernel's data to reach the device.
   if (std::fflush(mHandle) != 0 || ::fsync(fileno(mHandle)) != 0)
      return setStatusFromErrno();
   return mStatus;
}

File::Status File::setPosition(S64 position, bool absolute)
{
   if ((mStatus != Ok && mStatus != EOS) || !mHandle)
      return mStatus;
   // Unknown until the seek and ftello have both succeeded, so a failure leaves no stale count
   // behind.
   mPosition = -1;
   if (::fseeko(mHandle, (off_t)position, absolute ? SEEK_SET : SEEK_CUR) != 0)
      return setStatusFromErrno();
   // The seek above is already the positioning call that stdio wants between reading and writing.
   mLastOp = OpNone;
   const off_t at = ::ftello(mHandle);
   if (at < 0)
      return setStatusFromErrno();
   mPosition = at;
   struct stat st;
   if (::fstat(fileno(mHandle), &st) != 0)
      return setStatusFromErrno();
   // In a file of 100 bytes, position 99 gives Ok and 100 or beyond gives EOS.
   return setStatus(at >= st.st_size ? EOS : Ok);
}

U32 File::getPosition() const
{
   if (!mHandle)
      return 0;
   // The answer from the stream is kept, so later calls and reads go on counting from it.
   if (mPosition < 0)
   {
      const off_t at = ::ftello(mHandle);
      if (at < 0)
         return 0;
      mPosition = at;
   }
   return (U32)mPosition;
}

U32 File::getSize()
{
   if ((mStatus != Ok && mStatus != EOS) || !mHandle)
      return 0;
   struct stat st;
   // Writable streams are unbuffered, so bytes already written are included in this size.
   if (::fstat(fileno(mHandle), &st) != 0)
      return 0;
   return (U32)st.st_size;
}

//------------------------------------------------------------------ whole files

bool dFileDelete(const char* path)
{
   if (!path)
      return false;
   if (dStrlen(path) > LongPathWarning)
      Con::warnf("dFileDelete: Filename length is pretty long...");
   return std::remove(path) == 0;
}

namespace
{
/// Copies a regular file to a new name and removes the original, for moves
/// across file systems. The copy is written beside its final name and
/// renamed into place, so the target is never left half written.
bool moveByCopy(const char* from, const char* to)
{
   char temp[2048 + 32];
   // The process id keeps two processes moving to the same target from sharing a temporary name.
   // Being in the target's directory, the copy can be renamed without crossing file systems.
   dSprintf(temp, sizeof(temp), "%s.kvbmove%d", to, (int)::getpid());
   if (!plat::copyRegularFile(from, temp, false))
      return false;
   // The original goes only after the rename has succeeded, so a complete copy exists at every
   // step.
   if (::rename(temp, to) == 0)
      return ::unlink(from) == 0;
   ::unlink(temp);
   return false;
}
}

bool dFileRename(const char* from, const char* to)
{
   if (!from || !to)
      return false;
   struct stat st;
   // lstat looks at the link itself, so a symbolic link whose target is missing can still be
   // renamed.
   if (::lstat(from, &st) != 0)
   {
      Con::errorf("dFileRename: no file exists at %s", from);
      return false;
   }
   if (::lstat(to, &st) == 0)
      Con::warnf("dFileRename: Deleting files at path: %s", to);
   if (::rename(from, to) == 0)
      return true;
   // rename cannot cross file systems and reports EXDEV; only then is the slower copy made.
   if (errno == EXDEV)
      return moveByCopy(from, to);
   return false;
}

namespace Platform
{
// stat follows symbolic links, so a link to a regular file counts as one. The two tests below work
// likewise.
bool isFile(const char* path)
{
   struct stat st;
   return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const char* path)
{
   struct stat st;
   return path && *path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool isSpecialFile(const char* path)
{
   struct stat st;
   return path && *path && ::stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool isSubDirectory(const char* parent, const char* name)
{
   char path[2048];
   dStrcpyl(path, sizeof(path), parent, "/", name, (const char*)nullptr);
   return isDirectory(path);
}

Readability checkReadable(const char* path, char* reason, U32 reasonSize)
{
   if (reasonSize)
      reason[0] = 0;
   struct stat st;
   if (!path || !*path || ::stat(path, &st) != 0)
   {
      // errno means something only when stat ran, so the empty path is tested first.
      if (!path || !*path || errno == ENOENT || errno == ENOTDIR)
         return FileMissing;
      dStrcpyl(reason, reasonSize, std::strerror(errno), (const char*)nullptr);
      return FileUnreadable;
   }
   if (S_ISDIR(st.st_mode))
      return FileIsDirectory;
   if (!S_ISREG(st.st_mode))
   {
      dStrcpyl(reason, reasonSize, "not a regular file", (const char*)nullptr);
      return FileUnreadable;
   }
   // Opening tests the real access rights. O_NONBLOCK keeps the call from hanging if the path has
   // become a FIFO since the stat.
   const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0)
   {
      dStrcpyl(reason, reasonSize, std::strerror(errno), (const char*)nullptr);
      return FileUnreadable;
   }
   ::close(fd);
   return FileReadable;
}

// 0 stands for an empty file as well as for one that cannot be examined.
U32 getFileSize(const char* path)
{
   struct stat st;
   if (!path || !*path || ::stat(path, &st) != 0)
      return 0;
   return (U32)st.st_size;
}

bool getFileTimes(const char* path, U64* createTime, U64* modifyTime)
{
   struct stat st;
   if (!path || !*path || ::stat(path, &st) != 0)
      return false;
   // st_ctime is the time of the last change to the inode, which a chmod or rename can also move.
   if (createTime)
      *createTime = (U64)(S64)st.st_ctime;
   if (modifyTime)
      *modifyTime = (U64)(S64)st.st_mtime;
   return true;
}

bool getFileModifyTimeExact(const char* path, U64* modifyTime)
{
   struct stat st;
   if (!path || !*path || ::stat(path, &st) != 0)
      return false;
   // Nanoseconds since 1970: 2 s and 5 ns give 2000000005.
   if (modifyTime)
      *modifyTime = (U64)(S64)st.st_mtim.tv_sec * 1000000000ull + (U64)st.st_mtim.tv_nsec;
   return true;
}

bool setFileModifyTimeExact(const char* path, U64 modifyTime)
{
   if (!path || !*path)
      return false;
   // The time as getFileModifyTimeExact gives it: signed, so times before
   // 1970 come back as they were read.
   const S64 when = (S64)modifyTime;
   // Division rounds toward zero, but tv_nsec must lie in 0 to 999999999. For -1 it gives 0 s and
   // -1 ns, which the step below turns into -1 s and 999999999 ns.
   S64 seconds = when / 1000000000;
   S64 nanoseconds = when % 1000000000;
   if (nanoseconds < 0)
   {
      nanoseconds += 1000000000;
      seconds--;
   }
   struct timespec times[2];
   times[0].tv_sec = 0;
   // Leaves the access time untouched.
   times[0].tv_nsec = UTIME_OMIT;
   times[1].tv_sec = (time_t)seconds;
   times[1].tv_nsec = (long)nanoseconds;
   return ::utimensat(AT_FDCWD, path, times, 0) == 0;
}

// Makes the missing directories of a path. Only a part followed by a slash is a directory:
// "a/b/c.txt" makes a and a/b, while "a/b/c/" makes c too.
bool createPath(const char* path)
{
   if (!path || !*path)
      return false;
   struct stat st;
   if (::lstat(path, &st) == 0)
      return true;

   char copy[2048];
   dStrncpy(copy, path, sizeof(copy) - 1);
   copy[sizeof(copy) - 1] = 0;
   U32 length = dStrlen(copy);
   bool isDir = false;
   if (length && copy[length - 1] == '/')
   {
      copy[--length] = 0;
      isDir = true;
   }

   char* slash = dStrrchr(copy, '/');
   if (slash && slash != copy)
   {
      // Cutting after the slash, not at it, makes the recursive call treat the parent as a
      // directory: "a/b/c.txt" recurses with "a/b/", then "a/". The saved character then restores
      // the path.
      const char saved = slash[1];
      slash[1] = 0;
      if (!createPath(copy))
         return false;
      slash[1] = saved;
   }

   if (!isDir)
      return true;
   if (::mkdir(copy, 0777) == 0)
      return true;
   // Something else may have made the directory since the lstat; that counts as success, but a
   // plain file of that name does not.
   return errno == EEXIST && isDirectory(copy);
}
}

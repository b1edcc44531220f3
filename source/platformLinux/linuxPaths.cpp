// Path rules and the remembered directories: absolute and relative forms,
// the current, temporary, user data and main-script directories, the bundle
// and the folder that holds "main.cs", and temporary files. Preferences
// paths are in linuxPrefsFolder.cpp.
//
// Every path handed out is interned with its exact spelling (see
// platform/platformFileIO.h): an earlier, differently cased spelling of the
// same text would name another file here.

#include "console/console.h"
#include "core/stringTable.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformFileIO.h"
#include "platform/platformTemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const U32 PathBufferSize = 1024;
const U32 MaxExecutablePath = 2048;

StringTableEntry gMainDotCsDir = nullptr;
StringTableEntry gLaunchDirectory = nullptr;
/// 0: every word of the command line may name the game.
S32 gEntryArgumentLimit = 0;
StringTableEntry gExecutablePath = nullptr;
char gBundleOverride[MaxExecutablePath] = "";
char gUserDataOverride[MaxExecutablePath] = "";

StringTableEntry internPath(const char* path)
{
   return StringTable->insert(path, true);
}

/// Copies at most size - 1 characters and terminates.
void copyBounded(char* dst, U32 size, const char* src)
{
   if (!size)
      return;
   U32 i = 0;
   for (; src && src[i] && i < size - 1; i++)
      dst[i] = src[i];
   dst[i] = 0;
}

/// Copies a directory into dst without its trailing '/' (the root stays "/").
void copyDirectory(char* dst, U32 size, const char* src)
{
   copyBounded(dst, size, src);
   U32 length = dStrlen(dst);
   while (length > 1 && dst[length - 1] == '/')
      dst[--length] = 0;
}

/// Cuts a path to the directory that holds its last component ("/" for
/// the root's children, "." when there is no '/').
void cutLastComponent(char* path, U32 size)
{
   char* slash = dStrrchr(path, '/');
   if (slash)
      *(slash == path ? slash + 1 : slash) = 0;
   else
      copyBounded(path, size, ".");
}

/// The bundle: the override, else KORVANE_BUNDLE_DIR, else the directory
/// of the executable.
void bundleDirectory(char* dir, U32 size)
{
   const char* env = std::getenv("KORVANE_BUNDLE_DIR");
   if (gBundleOverride[0])
      copyBounded(dir, size, gBundleOverride);
   else if (env && *env)
      copyDirectory(dir, size, env);
   else
   {
      const ssize_t n = ::readlink("/proc/self/exe", dir, size - 1);
      dir[n > 0 ? n : 0] = 0;
      cutLastComponent(dir, size);
   }
}

// Seam: the console core decides whether the script now running is a tool
// script (Con::isCurrentScriptToolScript). Until it lands none is.
bool currentScriptIsToolScript()
{
   return false;
}

char toLowerAscii(char c)
{
   return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

/// The first field of a temporary file name: a value no earlier call of
/// this process gave. A per-process counter counts up from a start mixed from
/// the wall clock and the process id, so processes sharing the directory
/// (and runs on the stepped clock, whose milliseconds stand still) draw from
/// sequences of their own instead of competing for one stamp's 255 names.
U32 nextTemporaryNameStamp()
{
   static std::atomic<U32> counter{0};
   static const U32 start = [] {
      timespec now;
      ::clock_gettime(CLOCK_REALTIME, &now);
      U64 mixed = ((U64)now.tv_sec * 1000 + (U64)now.tv_nsec / 1000000) * 0x9E3779B97F4A7C15ULL;
      mixed ^= (U64)::getpid() * 0xC2B2AE3D27D4EB4FULL;
      mixed ^= mixed >> 29;
      return (U32)(mixed ^ (mixed >> 32));
   }();
   return start + counter.fetch_add(1, std::memory_order_relaxed);
}

/// Appends one path component after a '/' (added unless the text already
/// ends in one), never past the buffer's last byte.
void appendComponent(char* buffer, U32 size, U32& length, const char* component)
{
   if ((length == 0 || buffer[length - 1] != '/') && length < size - 1)
      buffer[length++] = '/';
   for (; *component && length < size - 1; component++)
      buffer[length++] = *component;
   buffer[length] = 0;
}
}

StringTableEntry osGetTemporaryDirectory()
{
   const char* tmp = std::getenv("TMPDIR");
   char dir[MaxExecutablePath];
   copyDirectory(dir, sizeof(dir), (tmp && *tmp) ? tmp : "/tmp");
   return internPath(dir);
}

namespace Platform
{
//------------------------------------------------------------------ current directory

StringTableEntry getCurrentDirectory()
{
   char cwd[4096];
   if (!::getcwd(cwd, sizeof(cwd)))
      cwd[0] = 0;
   return internPath(cwd);
}

bool setCurrentDirectory(const char* path)
{
   return path && ::chdir(path) == 0;
}

//------------------------------------------------------------------ path forms

bool isFullPath(const char* path)
{
   return path && (path[0] == '/' || (path[0] && path[1] == ':'));
}

void resolveDots(char* path)
{
   if (path[0] != '/')
      return;
   char* out = path;   // the resolved text so far, without a trailing '/'
   const char* in = path;
   while (*in)
   {
      while (*in == '/')
         in++;
      const char* end = in;
      while (*end && *end != '/')
         end++;
      U32 len = (U32)(end - in);
      if (len == 1 && in[0] == '.')
         ;
      else if (len == 2 && in[0] == '.' && in[1] == '.')
      {
         while (out > path && *--out != '/')
            ;
      }
      else if (len)
      {
         *out++ = '/';
         dMemmove(out, in, len);
         out += len;
      }
      in = end;
   }
   if (out == path)
      *out++ = '/';
   *out = 0;
}

char* makeFullPathName(const char* path, char* buffer, U32 size, const char* cwd)
{
   if (!size)
      return buffer;
   char work[PathBufferSize];
   copyBounded(work, sizeof(work), path ? path : "");
   for (char* p = work; *p; p++)
      if (*p == '\\')
         *p = '/';

   if (isFullPath(work))
   {
      copyBounded(buffer, size, work);
      return buffer;
   }

   const char* base = cwd ? cwd : (currentScriptIsToolScript() ? getMainDotCsDir() : getCurrentDirectory());
   copyBounded(buffer, size, base);
   U32 length = dStrlen(buffer);
   const bool absolute = buffer[0] == '/';

   char* component = work;
   for (char* slash; (slash = dStrchr(component, '/')) != nullptr; component = slash + 1)
   {
      *slash = 0;
      if (!dStrcmp(component, "."))
         continue;
      if (!dStrcmp(component, ".."))
      {
         // Above the root of an absolute path there is only the root.
         if (absolute && length <= 1)
            continue;
         char* last = length ? dStrrchr(buffer, '/') : nullptr;
         if (!last)
            return buffer;   // nothing left to remove: the rest is dropped
         length = (U32)(last - buffer);
         buffer[length] = 0;
         continue;
      }
      appendComponent(buffer, size, length, component);
   }
   // The final component goes on as it stands ("." and ".." included).
   appendComponent(buffer, size, length, component);
   return buffer;
}

StringTableEntry makeRelativePathName(const char* path, const char* toDir)
{
   if (!isFullPath(path))
      return internPath(path ? path : "");

   char dirBuffer[PathBufferSize];
   const char* dir = toDir ? toDir : "";
   const U32 dirLength = dStrlen(dir);
   if (!dirLength || dir[dirLength - 1] != '/')
   {
      dSprintf(dirBuffer, sizeof(dirBuffer), "%s/", dir);
      dir = dirBuffer;
   }

   S32 shared = -1;   // the last '/' where both agree
   U32 i = 0;
   while (path[i] && dir[i] && toLowerAscii(path[i]) == toLowerAscii(dir[i]))
   {
      if (path[i] == '/')
         shared = (S32)i;
      i++;
   }

   const bool pathDone = !path[i] || (path[i] == '/' && !path[i + 1]);
   const bool dirDone = !dir[i] || (dir[i] == '/' && !dir[i + 1]);
   if (pathDone && dirDone)
   {
      const bool slash = path[i] == '/' || (i > 0 && path[i - 1] == '/');
      return internPath(slash ? "./" : ".");
   }
   if (dir[i] == '/' && !path[i])
      shared = (S32)i;

   char result[PathBufferSize];
   U32 length = 0;
   for (U32 k = shared < 0 ? 0 : (U32)shared; dir[k]; k++)
      if (dir[k] == '/' && dir[k + 1] && length + 3 < sizeof(result))
      {
         result[length++] = '.';
         result[length++] = '.';
         result[length++] = '/';
      }
   result[length] = 0;

   const char* rest = shared < 0 ? path : path + shared;
   if (*rest == '/')
      copyBounded(result + length, sizeof(result) - length, rest + 1);
   else if (!*rest)
   {
      if (length && result[length - 1] == '/')
         result[length - 1] = 0;
   }
   else
      copyBounded(result + length, sizeof(result) - length, rest);
   return internPath(result);
}

StringTableEntry stripBasePath(const char* path)
{
   const char* bases[3] = {getMainDotCsDir(), getCurrentDirectory(), getPrefsPath(nullptr)};
   for (const char* base : bases)
   {
      if (!base)
         continue;
      const U32 length = dStrlen(base);
      if (!dStrnicmp(path, base, length))
      {
         const char* rest = path + length;
         if (*rest == '/')
            rest++;
         return internPath(rest);
      }
   }
   return path;
}

//------------------------------------------------------------------ remembered directories

StringTableEntry getUserDataDirectory()
{
   if (gUserDataOverride[0])
      return internPath(gUserDataOverride);

   char dir[MaxExecutablePath];
   const char* xdg = std::getenv("XDG_DATA_HOME");
   const char* home = std::getenv("HOME");
   if (xdg && xdg[0] == '/')
      dSprintf(dir, sizeof(dir), "%s/korvane", xdg);
   else
   {
      if (!home || !*home)
      {
         const struct passwd* pw = ::getpwuid(::getuid());
         home = pw ? pw->pw_dir : nullptr;
      }
      if (home && *home)
         dSprintf(dir, sizeof(dir), "%s/.local/share/korvane", home);
      else
         dSprintf(dir, sizeof(dir), "%s/korvane-%u", osGetTemporaryDirectory(), (unsigned)::getuid());
   }
   // Resolved as a folder given with --userdata is: "HOME=/h/" or
   // "XDG_DATA_HOME=/a/y/../x" must name the folder as the paths made under
   // it do, or a file saved there is not found under the name it was saved
   // as.
   resolveDots(dir);
   return internPath(dir);
}

void setUserDataDirectory(const char* path)
{
   copyDirectory(gUserDataOverride, sizeof(gUserDataOverride), path ? path : "");
   // Paths made under the folder have their dots and doubled slashes
   // resolved: so has the folder, or a file saved there would not be found
   // under the name it was saved as.
   resolveDots(gUserDataOverride);
}

StringTableEntry getTemporaryDirectory()
{
   StringTableEntry dir = osGetTemporaryDirectory();
   return isDirectory(dir) ? dir : getCurrentDirectory();
}

StringTableEntry getTemporaryFileName()
{
   const char* dir = getTemporaryDirectory();
   char name[512];
   for (U32 attempt = 0; attempt < 1000; attempt++)
   {
      const U32 stamp = nextTemporaryNameStamp();
      const U32 extra = (U32)(Platform::getRandom() * 255);
      // The name is this process's until the file is removed: a later start
      // removes it only once no running process holds it.
      if (!lockTemporaryName(dir, stamp, extra))
         continue;
      dSprintf(name, sizeof(name), "%s/kvb.%08x.%02x.tmp", dir, stamp, extra);
      // Created here, exclusively and private, so nobody can slip a file or
      // a link in under the name between choosing it and using it.
      const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      const int error = errno;
      if (fd >= 0)
      {
         ::close(fd);
         return internPath(name);
      }
      unlockTemporaryName(dir, stamp, extra);
      if (error != EEXIST)
      {
         Con::errorf("Platform::getTemporaryFileName - cannot create a file in %s", dir);
         return nullptr;
      }
   }
   Con::errorf("Platform::getTemporaryFileName - no free name in %s", dir);
   return nullptr;
}

void setMainDotCsDir(const char* dir)
{
   gMainDotCsDir = dir ? internPath(dir) : nullptr;
}

StringTableEntry getMainDotCsDir()
{
   if (!gMainDotCsDir)
      gMainDotCsDir = getExecutablePath();
   return gMainDotCsDir;
}

void setLaunchDirectory(const char* path)
{
   gLaunchDirectory = path ? internPath(path) : nullptr;
}

StringTableEntry getLaunchDirectory()
{
   return gLaunchDirectory ? gLaunchDirectory : getCurrentDirectory();
}

void setEntryArgumentLimit(S32 count)
{
   gEntryArgumentLimit = count > 0 ? count : 0;
}

S32 getEntryArgumentLimit()
{
   return gEntryArgumentLimit ? gEntryArgumentLimit : S32_MAX;
}

//------------------------------------------------------------------ bundle and executable

void setBundleDirectory(const char* path)
{
   copyDirectory(gBundleOverride, sizeof(gBundleOverride), path ? path : "");
   gExecutablePath = nullptr;
}

StringTableEntry getBundleDirectory()
{
   char dir[MaxExecutablePath];
   bundleDirectory(dir, sizeof(dir));
   return internPath(dir);
}

StringTableEntry getExecutablePath()
{
   if (gExecutablePath)
      return gExecutablePath;

   char bundle[MaxExecutablePath];
   bundleDirectory(bundle, sizeof(bundle));

   char parent[MaxExecutablePath];
   copyBounded(parent, sizeof(parent), bundle);
   cutLastComponent(parent, sizeof(parent));

   char resources[MaxExecutablePath + 32];
   dSprintf(resources, sizeof(resources), "%s/Contents/Resources", bundle);

   const char* candidates[3] = {resources, parent, bundle};
   const char* found = bundle;
   for (const char* candidate : candidates)
   {
      if (dStrlen(candidate) + dStrlen("/main.cs") >= MaxExecutablePath)
      {
         AssertFatal(false, "Sorry, path is too long, I can't run from this folder.");
         continue;
      }
      char script[MaxExecutablePath];
      dSprintf(script, sizeof(script), "%s%s", candidate, "/main.cs");
      if (isFile(script))
      {
         found = candidate;
         break;
      }
   }

   if (!StringTable)
      return dStrdup(found);
   gExecutablePath = internPath(found);
   return gExecutablePath;
}
}

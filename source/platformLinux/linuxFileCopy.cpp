/*
 * Copies through a fixed buffer and reports success only after sync and close.
 */
#include "platformLinux/linuxFileCopy.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
bool writeAll(int fd, const void* data, size_t size)
{
   const char* bytes = static_cast<const char*>(data);
   while (size)
   {
      const ssize_t n = ::write(fd, bytes, size);
      if (n < 0 && errno == EINTR)
         continue;
      // A write of 0 counts as failure, so the loop cannot spin without progress.
      if (n <= 0)
         return false;
      bytes += n;
      size -= (size_t)n;
   }
   return true;
}

bool copyRegularFile(const char* from, const char* to, bool keepTimes)
{
   const int in = ::open(from, O_RDONLY | O_CLOEXEC);
   if (in < 0)
      return false;
   struct stat st;
   // Checks the opened descriptor, so the file tested is the file copied.
   if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
   {
      ::close(in);
      return false;
   }
   // An existing target fails here, before the unlink below could touch it.
   const int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
   if (out < 0)
   {
      ::close(in);
      return false;
   }
   bool ok = true;
   char buffer[65536];
   for (;;)
   {
      const ssize_t n = ::read(in, buffer, sizeof(buffer));
      if (n < 0 && errno == EINTR)
         continue;
      if (n <= 0)
      {
         ok = n == 0;
         break;
      }
      if (!writeAll(out, buffer, (size_t)n))
      {
         ok = false;
         break;
      }
   }
   if (keepTimes)
   {
      // Set after the last write, which would change the modification time again.
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ok = ok && ::futimens(out, times) == 0;
   }
   ok = ok && ::fsync(out) == 0;
   // Close comes first in the expression so that it runs even after a failure.
   ok = (::close(out) == 0) && ok;
   ::close(in);
   if (!ok)
      ::unlink(to);
   return ok;
}
}

/*
 * Fills a buffer from the kernel's random source and reports whether every byte came from there;
 * when that source fails, a clock-seeded generator fills the rest and the result is false.
 */
#include "platform/platformRandom.h"

#include <cerrno>
#include <sys/random.h>
#include <time.h>

bool Platform::getSecureRandomBytes(void* buffer, U32 size)
{
   U8* out = static_cast<U8*>(buffer);
   U32 done = 0;
   while (done < size)
   {
      // One call may give fewer bytes than asked for, so the loop goes on from done.
      ssize_t got = getrandom(out + done, size - done, 0);
      if (got < 0)
      {
         if (errno == EINTR)
            continue;
         break;
      }
      done += (U32)got;
   }
   if (done == size)
      return true;

   // Never leave the buffer predictable zeros, even though it is no secret.
   timespec now;
   clock_gettime(CLOCK_MONOTONIC, &now);
   U64 state = (U64)now.tv_nsec ^ ((U64)now.tv_sec << 32) ^ (U64)(uintptr_t)buffer;
   for (U32 i = done; i < size; i++)
   {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      out[i] = (U8)(state >> 56);
   }
   return false;
}

/*
 * Reallocates a vector's raw storage and writes pointer, count and capacity back together.
 */
#include "core/tVector.h"

bool VectorResize(U32* capacity, U32* count, void** buffer, U32 newCount, U32 elementSize)
{
   if (newCount > 0)
   {
      // Rounds up: 17 elements take 2 blocks, so capacity becomes 32.
      U32 blocks = (newCount + 15) / 16;
      dsize_t bytes = (dsize_t)blocks * 16 * elementSize;
      void* grown = *buffer ? dRealloc(*buffer, bytes) : dMalloc(bytes);
      AssertFatal(grown != nullptr, "VectorResize - out of memory");
      *buffer = grown;
      *count = newCount;
      *capacity = blocks * 16;
      return true;
   }
   // The pointer is nulled after freeing so the next growth takes the dMalloc branch.
   dFree(*buffer);
   *buffer = nullptr;
   *count = 0;
   *capacity = 0;
   return true;
}

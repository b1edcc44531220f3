#ifndef _KORVANE_REUSEDBLOCKS_H_
#define _KORVANE_REUSEDBLOCKS_H_

// Marking memory kept for reuse (freed objects' blocks, destroyed bodies'
// vertex lists) as off limits until it is handed out again, so that the
// address sanitizer reports a use after deletion as it would for freed
// memory. Nothing in other builds.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

inline void markBlockIdle(const void* block, std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
   ASAN_POISON_MEMORY_REGION(block, size);
#else
   (void)block;
   (void)size;
#endif
}

inline void markBlockInUse(const void* block, std::size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
   ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
   (void)block;
   (void)size;
#endif
}

#endif

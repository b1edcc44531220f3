#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

void* dMalloc_r(dsize_t size, const char*, U32)
{
   return std::malloc(size);
}

void* dRealloc_r(void* block, dsize_t size, const char*, U32)
{
   return std::realloc(block, size);
}

void dFree(void* block)
{
   std::free(block);
}

void* dMemcpy(void* dst, const void* src, dsize_t size) { return size ? std::memcpy(dst, src, size) : dst; }
void* dMemmove(void* dst, const void* src, dsize_t size) { return size ? std::memmove(dst, src, size) : dst; }
void* dMemset(void* dst, S32 c, dsize_t size) { return size ? std::memset(dst, c, size) : dst; }
S32 dMemcmp(const void* a, const void* b, dsize_t size) { return size ? std::memcmp(a, b, size) : 0; }

// Scene object storage. Games make and delete scene objects by the
// thousand (shots, particles' owners, pick-ups); each is a block of a few
// kilobytes, which the general heap serves slowly once freed blocks of
// every size lie between them. Freed blocks are kept on a list per exact
// size (one per scene-object class in use) and handed out again before the
// heap is asked; idle blocks are bounded in all, beyond which they go back
// to the heap.

#include "K2D/k2dSceneObject.h"

#include <mutex>
#include <new>
#include <vector>

#include "K2D/k2dReusedBlocks.h"

static_assert(alignof(k2dSceneObject) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
              "scene objects come from the plain operator new");

namespace
{
struct FreeList
{
   std::size_t size = 0;
   std::vector<void*> blocks;
};

/// Distinct block sizes kept (classes beyond these use the heap alone).
const U32 MaxSizes = 32;
/// Bytes kept idle over all sizes.
const std::size_t MaxIdleBytes = 64u << 20;

struct Recycler
{
   std::mutex mutex;
   FreeList lists[MaxSizes];
   U32 listCount = 0;
   std::size_t idleBytes = 0;

   FreeList* find(std::size_t size)
   {
      for (U32 i = 0; i < listCount; ++i)
         if (lists[i].size == size)
            return &lists[i];
      return nullptr;
   }
};

/// Never destroyed: objects may be deleted while statics go away at exit.
Recycler& recycler()
{
   static Recycler* instance = new Recycler;
   return *instance;
}
} // namespace

void* k2dSceneObject::operator new(std::size_t size)
{
   Recycler& r = recycler();
   {
      std::lock_guard<std::mutex> lock(r.mutex);
      FreeList* list = r.find(size);
      if (list && !list->blocks.empty())
      {
         void* block = list->blocks.back();
         list->blocks.pop_back();
         r.idleBytes -= size;
         k2dMarkBlockInUse(block, size);
         return block;
      }
   }
   return ::operator new(size);
}

void k2dSceneObject::operator delete(void* block, std::size_t size)
{
   if (!block)
      return;
   Recycler& r = recycler();
   {
      std::lock_guard<std::mutex> lock(r.mutex);
      FreeList* list = r.find(size);
      if (!list && r.listCount < MaxSizes)
      {
         list = &r.lists[r.listCount++];
         list->size = size;
      }
      if (list && r.idleBytes + size <= MaxIdleBytes)
      {
         try
         {
            list->blocks.push_back(block);
         }
         catch (const std::bad_alloc&)
         {
            ::operator delete(block);
            return;
         }
         r.idleBytes += size;
         k2dMarkBlockIdle(block, size);
         return;
      }
   }
   ::operator delete(block);
}

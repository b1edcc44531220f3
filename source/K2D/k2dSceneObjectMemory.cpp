// Scene object storage. Games delete and make scene objects all the time
// (shots, pick-ups, effects' owners), a few at a time: the block of an
// object just deleted is still in the caches, so the next object of the
// same size takes it. Freed blocks are kept on a list per exact size (one
// per scene-object class in use), a bounded few in all; beyond those,
// blocks go back to the heap at once (when thousands go together, reusing
// them all would scatter the next objects over memory).

#include "K2D/k2dSceneObject.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

#include "core/reusedBlocks.h"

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
/// Bytes kept idle over all sizes (a few hundred objects).
const std::size_t MaxIdleBytes = 512u << 10;

struct Recycler
{
   std::mutex mutex;
   FreeList lists[MaxSizes];
   U32 listCount = 0;
   std::size_t idleBytes = 0;
   /// idleBytes as last set under the lock: when many objects come or go
   /// together nothing is kept or nothing more fits, and a glance at it
   /// spares taking the lock for nothing.
   std::atomic<std::size_t> idleHint{0};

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
   if (r.idleHint.load(std::memory_order_relaxed) > 0)
   {
      std::lock_guard<std::mutex> lock(r.mutex);
      FreeList* list = r.find(size);
      if (list && !list->blocks.empty())
      {
         void* block = list->blocks.back();
         list->blocks.pop_back();
         r.idleBytes -= size;
         r.idleHint.store(r.idleBytes, std::memory_order_relaxed);
         markBlockInUse(block, size);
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
   if (r.idleHint.load(std::memory_order_relaxed) + size <= MaxIdleBytes)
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
         r.idleHint.store(r.idleBytes, std::memory_order_relaxed);
         markBlockIdle(block, size);
         return;
      }
   }
   ::operator delete(block);
}

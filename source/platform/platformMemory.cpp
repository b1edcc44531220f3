/*
 * Passes allocation calls to the C library while noting block addresses for leak checks, and
 * prints statistics on a tree of free blocks. New blocks of a tracking thread go into one
 * mutex-guarded set shared by all threads; freeing a block on any thread takes it out again. An
 * atomic count of tracking threads lets dFree and dRealloc_r skip the lock while it is zero. The
 * tree report is separate: visit sorts nodes into size classes, which dumpFreeTree prints and
 * totals.
 */
#include "platform/platform.h"
#include "platform/platformMemory.h"
#include "console/console.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unordered_set>
#include <cstring>
#include <limits>

namespace
{
// Tracking state. The set uses the standard allocator, never dMalloc, so
// noting a block cannot recurse.
std::atomic<S32> gTrackingThreads{0};
std::mutex gTrackedMutex;
std::unordered_set<void*>* gTracked = nullptr;
thread_local bool tTracking = false;
thread_local S32 tPermanentDepth = 0;

inline bool notesAllocations()
{
   return tTracking && tPermanentDepth == 0;
}

void note(void* block)
{
   std::lock_guard<std::mutex> lock(gTrackedMutex);
   if (gTracked)
      gTracked->insert(block);
}

bool forget(void* block)
{
   // The set can be null here: the last tracking thread may stop after the caller read the counter
   // and before this lock is taken.
   std::lock_guard<std::mutex> lock(gTrackedMutex);
   return gTracked && gTracked->erase(block);
}
}

void* dMalloc_r(dsize_t size, const char*, U32)
{
   void* block = std::malloc(size);
   if (block && notesAllocations())
      note(block);
   return block;
}

void* dRealloc_r(void* block, dsize_t size, const char*, U32)
{
   if (gTrackingThreads.load(std::memory_order_relaxed) == 0)
      return std::realloc(block, size);
   // A moved block keeps its standing; a new one is noted like dMalloc's.
   bool wasNoted = block ? forget(block) : notesAllocations();
   // The block has left the set before this call, because once its address is released another
   // thread may receive and note the same one. If a nonzero resize fails, the old block is still
   // alive and is noted again; with size 0 it may be gone, so it is not.
   void* grown = std::realloc(block, size);
   if (wasNoted && (grown || (block && size)))
      note(grown ? grown : block);
   return grown;
}

void dFree(void* block)
{
   if (block && gTrackingThreads.load(std::memory_order_relaxed) != 0)
      forget(block);
   std::free(block);
}

// A zero size returns early in these four, since the C functions do not allow null pointers even
// for no bytes.
void* dMemcpy(void* dst, const void* src, dsize_t size) { return size ? std::memcpy(dst, src, size) : dst; }
void* dMemmove(void* dst, const void* src, dsize_t size) { return size ? std::memmove(dst, src, size) : dst; }
void* dMemset(void* dst, S32 c, dsize_t size) { return size ? std::memset(dst, c, size) : dst; }
S32 dMemcmp(const void* a, const void* b, dsize_t size) { return size ? std::memcmp(a, b, size) : 0; }

//------------------------------------------------------------------ free-block report

namespace Memory
{
void startTracking()
{
   std::lock_guard<std::mutex> lock(gTrackedMutex);
   // A repeated call on a tracking thread just empties the set, so a single stopTracking still
   // balances it.
   if (!tTracking)
   {
      tTracking = true;
      gTrackingThreads++;
   }
   if (!gTracked)
      gTracked = new std::unordered_set<void*>;
   gTracked->clear();
}

void stopTracking()
{
   std::lock_guard<std::mutex> lock(gTrackedMutex);
   if (!tTracking)
      return;
   tTracking = false;
   if (--gTrackingThreads == 0)
   {
      delete gTracked;
      gTracked = nullptr;
   }
}

U32 getTrackedLiveCount()
{
   std::lock_guard<std::mutex> lock(gTrackedMutex);
   return gTracked ? (U32)gTracked->size() : 0;
}

PermanentScope::PermanentScope()
{
   tPermanentDepth++;
}

PermanentScope::~PermanentScope()
{
   tPermanentDepth--;
}

TreeNode gTreeSentinel = {&gTreeSentinel, &gTreeSentinel, 0, nullptr};
TreeNode* gFreeTreeRoot = &gTreeSentinel;

namespace
{
enum
{
   NumSizeClasses = 20
};

struct SizeClass
{
   U32 bound;
   S32 count;
   S32 depthSum;
   S32 maxDepth;
   S32 minDepth;
};

void visit(const TreeNode* node, const TreeNode* sentinel, S32 depth, SizeClass* classes)
{
   if (!node || node == sentinel)
      return;
   S32 blocks = 0;
   for (const FreeBlock* b = node->blocks; b; b = b->next)
      blocks++;
   SizeClass* c = classes;
   // Needs no index check: the last bound is 0xFFFFFFFF, which no U32 exceeds. Size 100 passes 16,
   // 32 and 64 and lands in the class bounded by 128.
   while (c->bound < node->size)
      c++;
   c->count += blocks;
   // Weighted by blocks, so the average is per block: two blocks at depth 3 add 6.
   c->depthSum += depth * blocks;
   c->maxDepth = getMax(c->maxDepth, depth);
   c->minDepth = getMin(c->minDepth, depth);
   visit(node->left, sentinel, depth + 1, classes);
   visit(node->right, sentinel, depth + 1, classes);
}

F32 averageDepth(S32 depthSum, S32 count)
{
   // 0 / 0 is reported as "not a number"; spelled out so that every host
   // prints the same text.
   if (!count)
      return std::numeric_limits<F32>::quiet_NaN();
   return (F32)depthSum / (F32)count;
}
}

void dumpFreeTree(const TreeNode* root, const TreeNode* sentinel)
{
   SizeClass classes[NumSizeClasses];
   for (U32 i = 0; i < NumSizeClasses; i++)
   {
      // Bounds double from 16 to 4194304 (16 << 18); the twentieth class takes all larger sizes.
      classes[i].bound = i + 1 < NumSizeClasses ? 16u << i : 0xFFFFFFFFu;
      classes[i].count = 0;
      classes[i].depthSum = 0;
      classes[i].maxDepth = 0;
      classes[i].minDepth = 1000;
   }

   visit(root, sentinel, 1, classes);

   // For an empty tree these starting values reach the total line unchanged: maximum 0, minimum
   // 1000.
   S32 total = 0, totalDepth = 0, maxDepth = 0, minDepth = 1000;
   for (const SizeClass& c : classes)
   {
      if (c.count)
         Con::printf("Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", (S32)c.bound,
                     c.count, c.maxDepth, c.minDepth, averageDepth(c.depthSum, c.count));
      total += c.count;
      totalDepth += c.depthSum;
      maxDepth = getMax(maxDepth, c.maxDepth);
      minDepth = getMin(minDepth, c.minDepth);
   }
   Con::printf("Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g", total, maxDepth, minDepth,
               averageDepth(totalDepth, total));
}
}

ConsoleFunctionGroupBegin(Memory, "Memory manager utility functions.");

ConsoleFunction(FreeMemoryDump, void, 1, 1,
                "() Use the freeMemoryDump function to dump the current 'memory free' statistics to the console.\n"
                "This does not print how much memory is free, but rather an analysis of 'free chunks' of memory\n"
                "@return No return value.")
{
   Memory::dumpFreeTree(Memory::gFreeTreeRoot, &Memory::gTreeSentinel);
}

ConsoleFunctionGroupEnd(Memory);

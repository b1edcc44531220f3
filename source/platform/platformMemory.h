#ifndef _KORVANE_PLATFORMMEMORY_H_
#define _KORVANE_PLATFORMMEMORY_H_

// The memory layer's free-block tree. Allocation goes straight to the system
// allocator, so nothing ever enters the tree and its root stays the sentinel;
// "FreeMemoryDump" still walks it and reports what it finds.

#include "platform/types.h"

namespace Memory
{
/// One free block on a size node's list.
struct FreeBlock
{
   FreeBlock* next;
};

/// A node of the size-ordered tree; every leaf points at the shared sentinel.
struct TreeNode
{
   TreeNode* left;
   TreeNode* right;
   U32 size;
   FreeBlock* blocks;
};

/// The shared sentinel and the root of the tree (the sentinel while empty).
extern TreeNode gTreeSentinel;
extern TreeNode* gFreeTreeRoot;

/// Allocation tracking for leak checks: while a thread tracks, every block
/// it allocates through dMalloc/dRealloc is noted until freed (by any
/// thread). Allocations inside a PermanentScope are storage the engine keeps
/// for good and are not noted.
void startTracking();
void stopTracking();
/// Blocks noted since startTracking and not yet freed.
U32 getTrackedLiveCount();

class PermanentScope
{
public:
   PermanentScope();
   ~PermanentScope();
   PermanentScope(const PermanentScope&) = delete;
   PermanentScope& operator=(const PermanentScope&) = delete;
};

/// Prints the free-block statistics of the tree under root to the console:
/// one line per size class holding blocks, then the total line.
void dumpFreeTree(const TreeNode* root, const TreeNode* sentinel);
}

#endif

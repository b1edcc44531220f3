#ifndef _KORVANE_SIMLIFETIME_H_
#define _KORVANE_SIMLIFETIME_H_

// When the memory of a deleted object may be returned.
//
// Deleting an object ends its script life at once; its memory waits while
// engine code or a script run that may still hold a plain pointer to it is
// running. Every object takes a serial when it is made, from a counter that
// every call scope and every run of the interpreter notes when it opens (its
// mark). Code that started before an object was made cannot hold it in a
// local: it was suspended while the object was made and used. So when a
// call scope ends, and when a run of the interpreter loops back or returns,
// the deleted objects made after its mark are destroyed; the outermost call
// scope's end destroys the rest.

#include "platform/platformAssert.h"
#include "platform/types.h"

namespace Sim
{
/// The serial of the object made last.
extern U64 gLastSerial;
/// The largest serial among deleted objects whose memory waits; 0 when none
/// waits.
extern U64 gNewestDeferred;

/// Destroys the deleted objects that wait, nothing pins and that were made
/// after the mark (every one for the mark 0).
void destroyDeferredAfter(U64 mark);

/// What a run notes when it opens.
inline U64 lifetimeMark()
{
   return gLastSerial;
}

/// Whether deleted objects made after the mark wait.
inline bool deferredAfter(U64 mark)
{
   return __builtin_expect(gNewestDeferred > mark, 0);
}

/// A point where nothing made after the mark can be held any more.
inline void releaseDeferredAfter(U64 mark)
{
   if (deferredAfter(mark))
      destroyDeferredAfter(mark);
}

/// Marks engine code that runs script, or that may hold plain object
/// pointers while it does: the platform's entries (start-up, each main-loop
/// pass, life-cycle notices, shutdown), every dispatched event, script
/// evaluation and every script callback. An object deleted inside a scope
/// keeps its memory until a point that nothing still running can hold it
/// past (see above).
class CallScope
{
   static U32 sDepth;
   static bool sEntriesOpenScopes;
   U64 mMark;

public:
   CallScope() : mMark(gLastSerial) { sDepth++; }
   ~CallScope() { releaseDeferredAfter(--sDepth ? mMark : 0); }
   CallScope(const CallScope&) = delete;
   CallScope& operator=(const CallScope&) = delete;

   /// The number of scopes open now.
   static U32 depth() { return sDepth; }

   /// Said by a platform layer whose every entry into engine code that may
   /// run script opens a scope first; debug builds then assert that no
   /// script starts outside every scope.
   static void setEntriesOpenScopes(bool value) { sEntriesOpenScopes = value; }
   /// True when script is about to run outside every scope although the
   /// platform said its entries open one.
   static bool entryWithoutScope() { return sEntriesOpenScopes && !sDepth; }
};
} // namespace Sim

/// Debug builds check that script starts inside a call scope wherever the
/// platform said its entries open one, and never from the destructor of a
/// deleted object (what runs script is done on removal).
#ifdef NDEBUG
#define KV_ASSERT_IN_CALL_SCOPE(where) ((void)0)
#else
namespace Sim
{
/// The deleted objects being destroyed now (debug builds).
extern U32 gDestroyingDeleted;
}
#define KV_ASSERT_IN_CALL_SCOPE(where)                                                                        \
   do                                                                                                          \
   {                                                                                                           \
      AssertFatal(!Sim::CallScope::entryWithoutScope(), where " - script run outside every call scope");      \
      AssertFatal(!Sim::gDestroyingDeleted, where " - script run by the destructor of a deleted object");      \
   } while (0)
#endif

#endif

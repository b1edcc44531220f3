#ifndef _KORVANE_LARGESTACK_H_
#define _KORVANE_LARGESTACK_H_

// Runs a function on a large stack, for work whose recursion depth follows
// its input (the script parser and code generator on long scripts): the
// caller's stack, whatever its size and however much of it is in use, then
// limits nothing. The work runs on a thread of its own while the caller
// waits for it, so it sees everything the caller set up and nothing else
// runs beside it; only thread-local state is the new thread's. The stack is
// reserved whole and the system commits only the pages that are touched.
//
//    bool ok = false;
//    auto work = [&] { ok = compileSomething(); };
//    if (!runOnLargeStack(work))
//       work();   // no thread could be made: run here
//
// The function must not throw out of the call (catch inside it).

#include <cstddef>

/// Reserved size of a large stack.
constexpr size_t LargeStackSize = 64u << 20;

/// Runs fn(arg) on a new stack of `size` bytes and returns when it returns;
/// false, without running it, when no stack could be made.
bool runOnLargeStack(void (*fn)(void*), void* arg, size_t size = LargeStackSize);

template <class F> bool runOnLargeStack(F& work, size_t size = LargeStackSize)
{
   return runOnLargeStack([](void* p) { (*static_cast<F*>(p))(); }, &work, size);
}

#endif

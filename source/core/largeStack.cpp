// Large stacks: a thread with the stack size asked for, joined at once.

#include "core/largeStack.h"

#include <pthread.h>

namespace
{
struct LargeStackRun
{
   void (*fn)(void*);
   void* arg;
};

void* largeStackEntry(void* p)
{
   LargeStackRun* run = static_cast<LargeStackRun*>(p);
   run->fn(run->arg);
   return nullptr;
}
}

bool runOnLargeStack(void (*fn)(void*), void* arg, size_t size)
{
   pthread_attr_t attr;
   if (pthread_attr_init(&attr) != 0)
      return false;
   LargeStackRun run = {fn, arg};
   pthread_t thread;
   const bool started =
      pthread_attr_setstacksize(&attr, size) == 0 && pthread_create(&thread, &attr, largeStackEntry, &run) == 0;
   pthread_attr_destroy(&attr);
   if (!started)
      return false;
   // The new thread reads run, which lives in this frame, through the pointer it was given. The
   // join keeps the frame alive until that thread has ended, so fn has finished by the time true
   // is returned.
   pthread_join(thread, nullptr);
   return true;
}

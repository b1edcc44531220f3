// libFuzzer target for the dispatcher's bookkeeping: each input byte pair is
// one operation on a few queues (names that differ only in case among them)
// and a few native listeners, whose callbacks may in turn delete themselves
// or others, unregister queues, add listeners or dispatch again. After every
// operation each queue may list only live listeners, once each.

#include <cstdlib>
#include <set>
#include <vector>

#include "fuzzSupport.h"
#include "util/messaging/dispatcher.h"

// Slots own the heap-allocated listeners, and gLive, kept up to date by the listeners' constructor
// and destructor, is the record the dispatcher's lists are compared with. Each pass of the loop
// decodes one operation, runs it and then calls checkQueues. A dispatch comes back in through
// onMessageReceived, which may change slots and queues while the dispatcher is still delivering.
// Slots and queues carry over between operations and are emptied at the end, so one input cannot
// affect the next.
#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
const char* const kQueues[] = {"FzQueue", "fzqueue", "FzOther", "FZOTHER"};
const U32 kQueueCount = 4;
const U32 kSlots = 6;
// Reaction 5 dispatches from inside a callback, so listeners could call each other without end;
// past this count they only answer.
const U32 kCallbackBudget = 2000;

class FuzzListener;
FuzzListener* gSlots[kSlots];
std::set<Dispatcher::IMessageListener*> gLive;
U32 gCallbacks;

class FuzzListener : public Dispatcher::IMessageListener
{
public:
   U8 mReaction = 0;   ///< what a callback does, low 3 bits the action
   bool mAnswer = true;

   FuzzListener() { gLive.insert(this); }
   ~FuzzListener() override
   {
      leaveAllQueues();
      gLive.erase(this);
   }

   bool onMessageReceived(StringTableEntry, const char*, const char*) override;
   bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }
};

// The slot is nulled before the delete, so nothing run by the destructor finds a dying listener
// there. An empty slot is fine, as deleting null does nothing.
void destroySlot(U32 slot)
{
   FuzzListener* l = gSlots[slot];
   gSlots[slot] = nullptr;
   delete l;
}

bool FuzzListener::onMessageReceived(StringTableEntry, const char*, const char*)
{
   FUZZ_CHECK(gLive.count(this));
   // Copied first because the switch may delete this object; no member may be read after it.
   const bool answer = mAnswer;
   if (gCallbacks++ >= kCallbackBudget)
      return answer;
   const U32 target = (mReaction >> 3) % kSlots;
   const char* queue = kQueues[(mReaction >> 3) % kQueueCount];
   switch (mReaction & 7)
   {
   case 1:
      for (U32 i = 0; i < kSlots; i++)
         if (gSlots[i] == this)
            destroySlot(i);
      break;
   case 2:
      // The target may be this listener's own slot.
      destroySlot(target);
      break;
   case 3:
      Dispatcher::unregisterMessageQueue(queue);
      break;
   case 4:
      if (gSlots[target])
         Dispatcher::registerMessageListener(queue, gSlots[target]);
      break;
   case 5:
      Dispatcher::dispatchMessage(queue, "nested", "");
      break;
   default:
      break;
   }
   return answer;
}

void checkQueues()
{
   Dispatcher::_DispatchData& data = Dispatcher::gDispatchData();
   for (Dispatcher::MessageQueue* queue : data.mAllQueues)
   {
      // Fresh for each queue: a listener may be in several queues, but only once in each.
      std::set<Dispatcher::IMessageListener*> seen;
      for (const Dispatcher::MessageQueue::Entry& e : queue->mListeners)
      {
         // Looks up the pointer without following it, so a stale entry fails here rather than
         // reading freed memory.
         FUZZ_CHECK(gLive.count(e.listener));
         FUZZ_CHECK(seen.insert(e.listener).second);
      }
   }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
      fuzzSupport::init();
   started = true;

   for (size_t i = 0; i + 1 < size; i += 2)
   {
      const U8 op = data[i];
      const U8 arg = data[i + 1];
      const U32 slot = arg % kSlots;
      // For example, arg 0x25 (37) gives slot 37 % 6 = 1 and queue 2, "FzOther".
      const char* queue = kQueues[(arg >> 4) % kQueueCount];
      gCallbacks = 0;
      switch (op % 8)
      {
      case 0:
         if (!gSlots[slot])
            gSlots[slot] = new FuzzListener;
         break;
      case 1:
         destroySlot(slot);
         break;
      case 2:
         if (gSlots[slot])
            Dispatcher::registerMessageListener(queue, gSlots[slot]);
         break;
      case 3:
         if (gSlots[slot])
            Dispatcher::unregisterMessageListener(queue, gSlots[slot]);
         break;
      case 4:
         Dispatcher::registerMessageQueue(queue);
         break;
      case 5:
         Dispatcher::unregisterMessageQueue(queue);
         break;
      case 6:
         Dispatcher::dispatchMessage(queue, "event", "data");
         break;
      case 7:
         if (gSlots[slot])
         {
            // Op 87 lands here (87 % 8 = 7) and stores 10: action 2, target slot 1.
            gSlots[slot]->mReaction = (U8)(op >> 3);
            gSlots[slot]->mAnswer = (arg & 0x80) == 0;
         }
         break;
      }
      checkQueues();
   }

   for (U32 i = 0; i < kSlots; i++)
      destroySlot(i);
   for (const char* q : kQueues)
      Dispatcher::unregisterMessageQueue(q);
   // A queue left behind would carry into the next input.
   FUZZ_CHECK(Dispatcher::gDispatchData().mAllQueues.empty());
   return 0;
}

#include "console/simDictionary.h"

#include <thread>

#include "console/simObject.h"
#include "platform/platform.h"

namespace
{
inline U32 hashPointer(StringTableEntry name, S32 size)
{
   return (U32)(((std::uintptr_t)name >> 2) % (std::uintptr_t)size);
}
}

//---------------------------------------------------------------- ids

namespace
{
/// The answer of the last id look-up (or insertion) on this thread and the
/// change serial it holds for: scripts name the same object many times in a
/// row, and most often the object they have just made.
struct LastFound
{
   const SimIdDictionary* dictionary;
   U32 id;
   U64 serial;
   SimObject* object;
};
thread_local LastFound gLastFound = {nullptr, 0, 0, nullptr};
}

void SimIdLock::wait()
{
   for (U32 spins = 0;; spins++)
   {
      // Read until it looks free, then try to take it again.
      while (mHeld.load(std::memory_order_relaxed))
      {
         if (spins++ >= 64)
            std::this_thread::yield();
      }
      if (!mHeld.exchange(true, std::memory_order_acquire))
         return;
   }
}

std::atomic<U64> SimIdDictionary::smChangeSerial{1};

SimIdDictionary::SimIdDictionary() : mSlots(new Slot[InitialSize]), mMask(InitialSize - 1), mCount(0)
{
   for (U32 i = 0; i < InitialSize; i++)
      mSlots[i].object = nullptr;
   smChangeSerial.fetch_add(1, std::memory_order_acq_rel);
}

SimIdDictionary::~SimIdDictionary()
{
   smChangeSerial.fetch_add(1, std::memory_order_acq_rel);
   delete[] mSlots;
}

U32 SimIdDictionary::probe(U32 id) const
{
   U32 i = home(id);
   while (mSlots[i].object && mSlots[i].id != id)
      i = (i + 1) & mMask;
   return i;
}

void SimIdDictionary::grow()
{
   Slot* old = mSlots;
   U32 oldSize = mMask + 1;
   mSlots = new Slot[oldSize * 2];
   mMask = oldSize * 2 - 1;
   for (U32 i = 0; i <= mMask; i++)
      mSlots[i].object = nullptr;
   for (U32 i = 0; i < oldSize; i++)
      if (old[i].object)
         mSlots[probe(old[i].id)] = old[i];
   delete[] old;
}

void SimIdDictionary::eraseSlot(U32 index)
{
   // Backward-shift deletion: pull later members of the probe run into the
   // hole so every id stays reachable from its home slot.
   U32 hole = index;
   for (U32 i = (hole + 1) & mMask; mSlots[i].object; i = (i + 1) & mMask)
   {
      U32 want = home(mSlots[i].id);
      // Move when the entry's home does not lie cyclically in (hole, i].
      bool stays = hole <= i ? (hole < want && want <= i) : (hole < want || want <= i);
      if (!stays)
      {
         mSlots[hole] = mSlots[i];
         hole = i;
      }
   }
   mSlots[hole].object = nullptr;
   mCount--;
}

void SimIdDictionary::insert(SimObject* obj)
{
   std::lock_guard<SimIdLock> lock(mMutex);
   // The object is the answer for its id from this change on.
   const U64 serial = smChangeSerial.fetch_add(1, std::memory_order_acq_rel) + 1;
   gLastFound = LastFound{this, obj->getId(), serial, obj};
   U32 i = probe(obj->getId());
   if (mSlots[i].object)
   {
      obj->mNextIdObject = mSlots[i].object;
      mSlots[i].object = obj;
      return;
   }
   obj->mNextIdObject = nullptr;
   mSlots[i].id = obj->getId();
   mSlots[i].object = obj;
   if (++mCount * 2 > mMask + 1)
      grow();
}

void SimIdDictionary::remove(SimObject* obj)
{
   std::lock_guard<SimIdLock> lock(mMutex);
   smChangeSerial.fetch_add(1, std::memory_order_acq_rel);
   U32 i = probe(obj->getId());
   SimObject* head = mSlots[i].object;
   if (!head)
      return;
   if (head == obj)
   {
      if (obj->mNextIdObject)
         mSlots[i].object = obj->mNextIdObject;
      else
         eraseSlot(i);
      obj->mNextIdObject = nullptr;
      return;
   }
   for (SimObject* walk = head; walk->mNextIdObject; walk = walk->mNextIdObject)
   {
      if (walk->mNextIdObject == obj)
      {
         walk->mNextIdObject = obj->mNextIdObject;
         obj->mNextIdObject = nullptr;
         return;
      }
   }
}

SimObject* SimIdDictionary::find(U32 id)
{
   // The last answer stands while no id dictionary has changed since it was
   // found. The change count is read before the look-up, so a change made
   // meanwhile only makes the next look-up go to the table again.
   LastFound& last = gLastFound;
   const U64 serial = smChangeSerial.load(std::memory_order_acquire);
   if (last.dictionary == this && last.id == id && last.serial == serial)
      return last.object;
   // The table look-up stays out of line, so the common answer above saves
   // and restores no registers.
   auto lookUp = [this, id, serial]()
#if defined(__GNUC__)
                    __attribute__((noinline))
#endif
   {
      SimObject* found;
      {
         std::lock_guard<SimIdLock> lock(mMutex);
         found = mSlots[probe(id)].object;
      }
      gLastFound = LastFound{this, id, serial, found};
      return found;
   };
   return lookUp();
}

bool SimIdDictionary::contains(SimObject* obj)
{
   return contains(obj->getId(), obj);
}

bool SimIdDictionary::contains(U32 id, const SimObject* obj)
{
   std::lock_guard<SimIdLock> lock(mMutex);
   for (SimObject* walk = mSlots[probe(id)].object; walk; walk = walk->mNextIdObject)
      if (walk == obj)
         return true;
   return false;
}

void SimIdDictionary::collect(Vector<SimObject*>& out)
{
   std::lock_guard<SimIdLock> lock(mMutex);
   for (U32 i = 0; i <= mMask; i++)
      for (SimObject* walk = mSlots[i].object; walk; walk = walk->mNextIdObject)
         out.push_back(walk);
}

//---------------------------------------------------------------- names

SimNameTable::SimNameTable(LinkField link, bool create)
   : mHashTable(nullptr), mHashTableSize(DefaultTableSize), mHashEntryCount(0), mLink(link)
{
   if (create)
      createTable();
}

SimNameTable::~SimNameTable()
{
   delete[] mHashTable;
}

void SimNameTable::createTable()
{
   mHashTableSize = DefaultTableSize;
   mHashTable = new SimObject*[mHashTableSize];
   for (S32 i = 0; i < mHashTableSize; i++)
      mHashTable[i] = nullptr;
}

void SimNameTable::grow()
{
   // Gathering reverses each chain and re-inserting at the heads reverses
   // it again, so objects of equal name keep their order.
   SimObject* gathered = nullptr;
   for (S32 i = 0; i < mHashTableSize; i++)
   {
      while (SimObject* obj = mHashTable[i])
      {
         mHashTable[i] = obj->*mLink;
         obj->*mLink = gathered;
         gathered = obj;
      }
   }
   delete[] mHashTable;
   mHashTableSize = mHashTableSize * 2 + 1;
   mHashTable = new SimObject*[mHashTableSize];
   for (S32 i = 0; i < mHashTableSize; i++)
      mHashTable[i] = nullptr;

   while (gathered)
   {
      SimObject* obj = gathered;
      gathered = obj->*mLink;
      linkAtHead(obj);
   }
}

void SimNameTable::linkAtHead(SimObject* obj)
{
   SimObject*& head = mHashTable[hashPointer(obj->getName(), mHashTableSize)];
   obj->*mLink = head;
   head = obj;
}

void SimNameTable::insert(SimObject* obj)
{
   if (!obj->getName())
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (!mHashTable)
      createTable();
   linkAtHead(obj);
   mHashEntryCount++;
   if (mHashEntryCount > mHashTableSize)
      grow();
}

void SimNameTable::remove(SimObject* obj)
{
   if (!obj->getName())
      return;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (!mHashTable)
      return;
   for (SimObject** walk = &mHashTable[hashPointer(obj->getName(), mHashTableSize)]; *walk;
        walk = &((*walk)->*mLink))
   {
      if (*walk == obj)
      {
         *walk = obj->*mLink;
         obj->*mLink = SimObject::notInNameTable();
         mHashEntryCount--;
         return;
      }
   }
}

SimObject* SimNameTable::find(StringTableEntry name)
{
   if (!name)
      return nullptr;
   MutexHandle lock;
   lock.lock(&mMutex);
   if (!mHashTable)
      return nullptr;
   for (SimObject* walk = mHashTable[hashPointer(name, mHashTableSize)]; walk; walk = walk->*mLink)
      if (walk->getName() == name)
         return walk;
   return nullptr;
}

SimManagerNameDictionary::SimManagerNameDictionary() : SimNameTable(&SimObject::mNextManagerNameObject, true)
{
}

SimNameDictionary::SimNameDictionary() : SimNameTable(&SimObject::mNextGroupNameObject, false)
{
}

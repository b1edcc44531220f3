#ifndef _KORVANE_SIMDICTIONARY_H_
#define _KORVANE_SIMDICTIONARY_H_

// Object dictionaries: registered objects by id, by global name, and the
// named members of one group. The objects are chained through link fields
// they carry themselves, so inserting and removing never allocates.

#include <atomic>
#include <mutex>

#include "platform/types.h"
#include "core/tVector.h"
#include "platform/platformMutex.h"

class SimObject;

/// The id table's lock. Its critical sections are a few slot reads or
/// writes that never call out, and one is taken for every object made,
/// removed or looked up by id, so it is taken with one atomic exchange; a
/// thread finding it held spins briefly, then gives up its time slice.
class SimIdLock
{
   std::atomic<bool> mHeld{false};
   void wait();

public:
   void lock()
   {
      if (mHeld.exchange(true, std::memory_order_acquire))
         wait();
   }
   void unlock() { mHeld.store(false, std::memory_order_release); }
};

/// Registered objects by id. An open-addressing table of (id, newest object)
/// pairs, so a look-up reads one small slot run instead of walking objects;
/// objects sharing an id hang off the newest through their id link, newest
/// first, so the one inserted last is found and removing it brings back the
/// one before.
class SimIdDictionary
{
   struct Slot
   {
      U32 id;
      SimObject* object;   ///< null: empty slot
   };

   enum
   {
      InitialSize = 4096   ///< slots; doubles when half full
   };

   Slot* mSlots;
   U32 mMask;
   U32 mCount;
   /// Nothing done under this lock calls out, so a plain (non-recursive)
   /// lock does: the id look-up is on every object reference a script makes.
   SimIdLock mMutex;

   /// Raised by every change of any id dictionary (and by making and
   /// destroying one), so a look-up remembered under an unchanged value is
   /// still the answer.
   static std::atomic<U64> smChangeSerial;

public:
   /// The current change serial: while it stays the same, every id names
   /// the object it named when the serial was read.
   static U64 getChangeSerial() { return smChangeSerial.load(std::memory_order_acquire); }

private:
   U32 home(U32 id) const { return (id * 2654435761u) & mMask; }
   /// The slot holding id, or the empty slot where it would go.
   U32 probe(U32 id) const;
   void grow();
   void eraseSlot(U32 index);

public:
   SimIdDictionary();
   ~SimIdDictionary();
   SimIdDictionary(const SimIdDictionary&) = delete;
   SimIdDictionary& operator=(const SimIdDictionary&) = delete;

   void insert(SimObject* obj);
   void remove(SimObject* obj);
   /// The object inserted last among those with this id, or null.
   SimObject* find(U32 id);
   /// True when this very object is in the dictionary.
   bool contains(SimObject* obj);
   /// True when that object is in the dictionary under that id; the object
   /// itself is not read, so it may be one already destroyed.
   bool contains(U32 id, const SimObject* obj);
   /// Every object in the dictionary, in no particular order.
   void collect(Vector<SimObject*>& out);
};

/// Named objects hashed on the interned name pointer. The table starts at 29
/// buckets and grows to 2n + 1 whenever the count passes the size; among
/// equal names the one inserted last is found.
class SimNameTable
{
public:
   typedef SimObject* SimObject::*LinkField;

protected:
   SimObject** mHashTable;
   S32 mHashTableSize;
   S32 mHashEntryCount;
   LinkField mLink;
   Mutex mMutex;

   SimNameTable(LinkField link, bool createTable);
   ~SimNameTable();

   void createTable();
   void grow();
   void linkAtHead(SimObject* obj);

public:
   SimNameTable(const SimNameTable&) = delete;
   SimNameTable& operator=(const SimNameTable&) = delete;

   enum
   {
      DefaultTableSize = 29
   };

   /// Unnamed objects are skipped.
   void insert(SimObject* obj);
   void remove(SimObject* obj);
   /// The object of that interned name inserted last, or null.
   SimObject* find(StringTableEntry name);

   S32 getTableSize() const { return mHashTableSize; }
   S32 getCount() const { return mHashEntryCount; }
   bool hasTable() const { return mHashTable != nullptr; }
};

/// The global name dictionary; its table exists from construction.
class SimManagerNameDictionary : public SimNameTable
{
public:
   SimManagerNameDictionary();
};

/// A group's member names; the table is made when the first named member arrives.
class SimNameDictionary : public SimNameTable
{
public:
   SimNameDictionary();
};

#endif

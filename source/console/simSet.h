#ifndef _KORVANE_SIMSET_H_
#define _KORVANE_SIMSET_H_

// Sets and groups of objects. A SimSet is an ordered list that does not own
// its members and drops a member that is deleted; a SimGroup owns its
// members, finds them by name, and takes them with it when it goes.

#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "console/simDictionary.h"
#include "core/tProbeTable.h"
#include "platform/platformMutex.h"

/// An ordered list of object pointers, unique in practice. Removing near
/// either end is cheap: the front keeps a gap that is closed once it
/// outgrows the list, so deleting a group's members oldest first (or newest
/// first) stays linear. A long list also counts its entries by pointer, so
/// asking whether an object is listed (as every addition does) costs the
/// same however long the list is.
///
/// A long list also remembers where each member listed once sits, so it
/// moves such a member to the front or the back, or removes it, without
/// moving the others: the member leaves an empty slot (a hole) behind, and
/// a move to the front takes a free slot before the first member (the list
/// is laid out again behind a free stretch as long as itself when there is
/// none). Holes are closed, keeping the order, before anything reads the
/// list by position (an index, find, iteration), so callers never see
/// them; the first and last slots are never holes.
class SimObjectList
{
   struct Count
   {
      SimObject* object;
      U32 count;
      U32 slot;   ///< where in mItems the object sits (plus mSlotBase), while count is 1
   };
   struct CountTraits
   {
      typedef Count Entry;
      typedef SimObject* Key;
      static U64 keyBits(SimObject* obj) { return (U64)(std::uintptr_t)obj; }
      static U64 entryBits(const Count& entry) { return keyBits(entry.object); }
      static bool matches(const Count& entry, SimObject* obj) { return entry.object == obj; }
      static bool isEmpty(const Count& entry) { return !entry.object; }
      static void makeEmpty(Count& entry) { entry.object = nullptr; }
      static void make(Count& entry, SimObject* obj)
      {
         entry.object = obj;
         entry.count = 0;
         entry.slot = 0;
      }
   };
   /// Lists shorter than this are searched; from this length on they count.
   enum
   {
      CountFrom = 32
   };

   /// The members are the entries of mItems[mHead ..] that are not holes
   /// (null); there are mHoles holes, none before mFirstHole or after
   /// mLastHole. Only a counting list has holes. Closing them changes no
   /// member's position, so the reads that do it are const.
   mutable Vector<SimObject*> mItems;
   mutable U32 mHead = 0;
   mutable U32 mHoles = 0;
   mutable U32 mFirstHole = 0;
   mutable U32 mLastHole = 0;
   /// Added to the recorded slots, so moving every member by one distance
   /// (closing or opening the free stretch at the front) changes no record.
   U32 mSlotBase = 0;
   tProbeTable<CountTraits> mCounts;   ///< entries per pointer, while mCounted
   bool mCounted = false;

   /// Closes the holes, keeping the order.
   void settle() const
   {
      if (mHoles)
         closeHoles();
   }
   /// Closes the holes by moving the members on the shorter side of them.
   void closeHoles() const;
   /// Empties a slot of mItems.
   void makeHole(U32 slot)
   {
      mItems[slot] = nullptr;
      if (!mHoles)
         mFirstHole = mLastHole = slot;
      else
      {
         mFirstHole = getMin(mFirstHole, slot);
         mLastHole = getMax(mLastHole, slot);
      }
      mHoles++;
   }
   /// Moves the members (holes closed) to start at slot 0.
   void closeGap();
   /// Lays the members out again behind a free stretch as long as the list.
   void openFrontGap();
   /// Room for one more entry, doubling: a vector alone grows by 16 at a
   /// time, which made filling a large set quadratic in the bytes copied.
   void makeRoom()
   {
      const U32 n = mItems.size();
      if (n == mItems.capacity())
         mItems.reserve(n < 16 ? 16 : n * 2);
   }
   void counted(SimObject* obj, U32 slot);
   /// One entry of the object fewer; the entries of it left.
   U32 uncounted(SimObject* obj);
   /// Records the slot of an object listed once (after a shift).
   void placed(SimObject* obj, U32 slot) const
   {
      if (Count* entry = mCounts.find(obj))
         if (entry->count == 1)
            entry->slot = slot + mSlotBase;
   }
   /// Records the slots of mItems[from .. to).
   void placedRange(U32 from, U32 to) const;
   /// The slot of a counted object listed once, else -1.
   S32 slotOf(SimObject* obj) const
   {
      if (!mCounted)
         return -1;
      const Count* entry = mCounts.find(obj);
      return entry && entry->count == 1 ? (S32)(entry->slot - mSlotBase) : -1;
   }
   /// Removes the entry in that slot of mItems, keeping the order of the rest.
   void removeSlot(U32 slot);
   /// Leaves a hole in the slot of a counting list that held obj, of which
   /// `left` entries remain.
   void vacate(U32 slot, SimObject* obj, U32 left);
   /// Drops holes at either end.
   void trimHoles();
   /// Starts counting once the list is long enough.
   void grew()
   {
      if (!mCounted && size() >= CountFrom)
         startCounting();
   }
   void startCounting();

public:
   typedef SimObject** iterator;
   typedef SimObject* const* const_iterator;

   iterator begin()
   {
      settle();
      return mItems.begin() + mHead;
   }
   iterator end()
   {
      settle();
      return mItems.end();
   }
   const_iterator begin() const
   {
      settle();
      return mItems.begin() + mHead;
   }
   const_iterator end() const
   {
      settle();
      return mItems.end();
   }
   U32 size() const { return mItems.size() - mHead - mHoles; }
   bool empty() const { return size() == 0; }
   SimObject* operator[](U32 index) const
   {
      settle();
      return mItems[mHead + index];
   }
   SimObject* first() const { return mItems[mHead]; }
   SimObject* last() const { return mItems.last(); }

   SimObjectList() = default;
   SimObjectList(const SimObjectList&) = delete;
   SimObjectList& operator=(const SimObjectList&) = delete;

   void push_back(SimObject* obj)
   {
      makeRoom();
      mItems.push_back(obj);
      if (mCounted)
         counted(obj, mItems.size() - 1);
      else
         grew();
   }
   void pop_back();
   void clear();
   void insert(U32 index, SimObject* obj);
   /// Removes the entry at index, keeping the order of the rest.
   void erase(U32 index);
   /// Index of the object, or -1. Searched from both ends at once.
   S32 find(SimObject* obj) const;
   /// Index of the first occurrence at or after start, or -1.
   S32 find_next(SimObject* obj, U32 start = 0) const;
   bool contains(SimObject* obj) const { return mCounted ? mCounts.find(obj) != nullptr : find(obj) >= 0; }
   void sort(S32 (*compare)(SimObject* const*, SimObject* const*));

   /// Appends the object unless it is already listed.
   void pushBack(SimObject* obj);
   /// Moves the object to the end, appending it when absent.
   void pushBackForce(SimObject* obj);
   /// Removes the object, keeping the order of the rest.
   void remove(SimObject* obj);
   void removeStable(SimObject* obj) { remove(obj); }
   /// Sorts by ascending id.
   void sortId();
   /// Moves the first occurrence of a listed object before the first
   /// occurrence of target (to the end for a null target). False, with
   /// nothing moved, when either is not listed.
   bool moveBefore(SimObject* obj, SimObject* target);
};

class SimSet : public SimObject
{
   typedef SimObject Parent;

protected:
   SimObjectList objectList;
   Mutex mMutex;

public:
   SimSet();
   ~SimSet() override;

   DECLARE_CONOBJECT(SimSet);

   typedef SimObjectList::iterator iterator;
   iterator begin() { return objectList.begin(); }
   iterator end() { return objectList.end(); }
   U32 size() const { return objectList.size(); }
   bool empty() const { return objectList.empty(); }
   SimObject* first() { return objectList.first(); }
   SimObject* last() { return objectList.last(); }
   SimObject* at(U32 index) const { return objectList[index]; }
   SimObject* operator[](U32 index) const { return objectList[index]; }
   bool isMember(SimObject* obj) const { return objectList.contains(obj); }

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   SimObject* findObject(const char* name) override;

   /// Moves `obj` before `target`, or to the end for a null target. False
   /// when `obj` (or a given target) is not a member.
   virtual bool reOrder(SimObject* obj, SimObject* target = nullptr);
   virtual void addObject(SimObject* obj);
   virtual void removeObject(SimObject* obj);
   /// Moves the object to the end (appending it when absent).
   virtual void pushObject(SimObject* obj);
   virtual void popObject();

   /// Removes every member, last first.
   void clear();

   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
   bool writeObject(Stream* stream) override;
   bool readObject(Stream* stream) override;

   /// The first member with that interned internal name; with searchChildren,
   /// member sets are searched (depth first) before the next member. A set
   /// that contains itself, directly or further down, is not searched again.
   SimObject* findObjectByInternalName(StringTableEntry internalName, bool searchChildren = false);
};

class SimGroup : public SimSet
{
   typedef SimSet Parent;
   friend class SimObject;

   SimNameDictionary mNameDictionary;

   /// Rounds of members added during the group's own removal that it takes along.
   static const U32 MaxMemberRounds = 64;

   /// Unregisters the members not yet unregistered, highest id first; false
   /// when there were none.
   bool unregisterMembers();

public:
   SimGroup();
   ~SimGroup() override;

   DECLARE_CONOBJECT(SimGroup);

   bool processArguments(S32 argc, const char** argv) override;
   void onRemove() override;
   SimObject* findObject(const char* name) override;
   /// Takes ownership; refuses the group itself and any group above it.
   void addObject(SimObject* obj) override;
   void removeObject(SimObject* obj) override;
   /// A group's members are the objects it owns: one pushed from another
   /// group is taken over as addObject takes it, then moved to the end.
   void pushObject(SimObject* obj) override;
};

/// Walks a set and every set nested in it, depth first, each member before
/// that member's own members. Objects deleted during the walk are skipped;
/// a set that contains itself is not entered again.
class SimSetIterator
{
   struct Frame
   {
      SimObjectPtr<SimSet> set;
      SimObjectPtr<SimObject> current;
      U32 index;
      Frame* parent;
   };

   Frame* mTop;

   void push(SimSet* set);
   void pop();
   bool onStack(const SimSet* set) const;
   /// Moves the top frame past its current member; false when exhausted.
   bool advanceFrame();

public:
   explicit SimSetIterator(SimSet* set);
   ~SimSetIterator();
   SimSetIterator(const SimSetIterator&) = delete;
   SimSetIterator& operator=(const SimSetIterator&) = delete;

   SimObject* operator*() const;
   SimObject* operator++();
};

#endif

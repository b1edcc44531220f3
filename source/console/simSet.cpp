// SimSet, SimGroup, SimObjectList and the depth-first SimSetIterator.

#include "console/simSet.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/frameAllocator.h"

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

//---------------------------------------------------------------- SimObjectList

void SimObjectList::placedRange(U32 from, U32 to) const
{
   if (!mCounted)
      return;
   for (U32 slot = from; slot < to; slot++)
      placed(mItems[slot], slot);
}

void SimObjectList::closeHoles() const
{
   SimObject** items = mItems.address();
   const U32 end = mItems.size();
   const U32 firstHole = getMax(mFirstHole, mHead);
   const U32 lastHole = getMin(mLastHole, end - 1);
   if (end - firstHole <= lastHole - mHead)
   {
      // The members behind the first hole move towards the front.
      U32 to = firstHole;
      for (U32 from = firstHole; from < end; from++)
      {
         SimObject* obj = items[from];
         if (!obj)
            continue;
         if (to != from)
         {
            items[to] = obj;
            placed(obj, to);
         }
         to++;
      }
      mItems.setSize(to);
   }
   else
   {
      // The members before the last hole move towards the back, widening
      // the free stretch at the front.
      U32 to = lastHole + 1;
      for (U32 from = lastHole + 1; from-- > mHead;)
      {
         SimObject* obj = items[from];
         if (!obj)
            continue;
         if (--to != from)
         {
            items[to] = obj;
            placed(obj, to);
         }
      }
      mHead = to;
   }
   mHoles = 0;
}

void SimObjectList::closeGap()
{
   settle();
   const U32 count = size();
   if (count)
      dMemmove(mItems.address(), mItems.address() + mHead, count * sizeof(SimObject*));
   mItems.setSize(count);
   mSlotBase += mHead;
   mHead = 0;
}

void SimObjectList::openFrontGap()
{
   settle();
   const U32 count = size();
   const U32 gap = count < 16 ? 16 : count;
   Vector<SimObject*> items;
   // Room behind as well: appends go on doubling from here.
   items.reserve(gap + count * 2);
   items.setSize(gap + count);
   dMemset(items.address(), 0, gap * sizeof(SimObject*));
   if (count)
      dMemcpy(items.address() + gap, mItems.address() + mHead, count * sizeof(SimObject*));
   mItems = std::move(items);
   mSlotBase += mHead - gap;
   mHead = gap;
}

void SimObjectList::counted(SimObject* obj, U32 slot)
{
   Count& entry = mCounts.findOrAdd(obj);
   if (!entry.count++)
      entry.slot = slot + mSlotBase;
}

U32 SimObjectList::uncounted(SimObject* obj)
{
   Count* entry = mCounts.find(obj);
   if (!entry)
      return 0;
   const U32 left = --entry->count;
   if (!left)
      mCounts.erase(entry);
   return left;
}

void SimObjectList::startCounting()
{
   mCounted = true;
   for (U32 slot = mHead; slot < mItems.size(); slot++)
      counted(mItems[slot], slot);
}

void SimObjectList::trimHoles()
{
   while (mHoles && !mItems[mHead])
   {
      mHead++;
      mHoles--;
   }
   while (mHoles && !mItems.last())
   {
      mItems.pop_back();
      mHoles--;
   }
   // Holes that outnumber the members are closed, so a list that only
   // changes (and is never read by position) keeps its size.
   if (mHoles >= 32 && mHoles > size())
      closeHoles();
}

void SimObjectList::removeSlot(U32 slot)
{
   if (mCounted)
   {
      SimObject* obj = mItems[slot];
      vacate(slot, obj, uncounted(obj));
      return;
   }
   // A short list, without holes: the shorter side moves.
   const U32 index = slot - mHead;
   if (index >= size() / 2)
      mItems.erase(slot);
   else
   {
      SimObject** base = mItems.address() + mHead;
      if (index)
         dMemmove(base + 1, base, index * sizeof(SimObject*));
      mHead++;
   }
   if (empty())
      clear();
}

void SimObjectList::vacate(U32 slot, SimObject* obj, U32 left)
{
   makeHole(slot);
   trimHoles();
   if (left == 1)
   {
      // Listed twice until now: find where the other one sits.
      for (U32 at = mHead; at < mItems.size(); at++)
         if (mItems[at] == obj)
         {
            placed(obj, at);
            break;
         }
   }
   if (empty())
      clear();
   else if (mHead >= 64 && mHead > 2 * size())
      closeGap();
}

void SimObjectList::pop_back()
{
   removeSlot(mItems.size() - 1);
}

void SimObjectList::clear()
{
   mItems.clear();
   mHead = 0;
   mHoles = 0;
   mFirstHole = 0;
   mLastHole = 0;
   mSlotBase = 0;
   mCounts.clear();
   mCounted = false;
}

void SimObjectList::insert(U32 index, SimObject* obj)
{
   settle();
   if (mHead)
      closeGap();
   makeRoom();
   mItems.insert(index, obj);
   if (mCounted)
   {
      counted(obj, index);
      placedRange(index + 1, mItems.size());
   }
   else
      grew();
}

void SimObjectList::erase(U32 index)
{
   AssertFatal(index < size(), "SimObjectList::erase - index out of range");
   settle();
   removeSlot(mHead + index);
}

S32 SimObjectList::find(SimObject* obj) const
{
   if (mCounted)
   {
      const Count* entry = mCounts.find(obj);
      if (!entry)
         return -1;
      if (entry->count == 1)
      {
         settle();
         return (S32)(entry->slot - mSlotBase - mHead);
      }
   }
   settle();
   const SimObject* const* items = mItems.address() + mHead;
   for (U32 front = 0, back = size(); front < back;)
   {
      if (items[front] == obj)
         return (S32)front;
      if (items[--back] == obj)
         return (S32)back;
      front++;
   }
   return -1;
}

S32 SimObjectList::find_next(SimObject* obj, U32 start) const
{
   settle();
   const SimObject* const* items = mItems.address() + mHead;
   for (U32 i = start; i < size(); i++)
      if (items[i] == obj)
         return (S32)i;
   return -1;
}

void SimObjectList::sort(S32 (*compare)(SimObject* const*, SimObject* const*))
{
   settle();
   if (mHead)
      closeGap();
   mItems.sort(compare);
   placedRange(0, mItems.size());
}

void SimObjectList::pushBack(SimObject* obj)
{
   if (!contains(obj))
      push_back(obj);
}

void SimObjectList::pushBackForce(SimObject* obj)
{
   remove(obj);
   push_back(obj);
}

void SimObjectList::remove(SimObject* obj)
{
   if (mCounted)
   {
      Count* entry = mCounts.find(obj);
      if (!entry)
         return;
      if (entry->count == 1)
      {
         // Listed once: its slot is known.
         const U32 slot = entry->slot - mSlotBase;
         mCounts.erase(entry);
         vacate(slot, obj, 0);
         return;
      }
   }
   const S32 index = find(obj);
   if (index >= 0)
      erase((U32)index);
}

bool SimObjectList::moveBefore(SimObject* obj, SimObject* target)
{
   S32 slot = slotOf(obj);
   if (slot >= 0 && obj != target)
   {
      if (!target)
      {
         if ((U32)slot != mItems.size() - 1)
         {
            removeSlot((U32)slot);
            push_back(obj);
         }
         return true;
      }
      if (target == mItems[mHead])
      {
         // To the front: into the free slot before the first member,
         // leaving a hole behind.
         if (!mHead)
         {
            openFrontGap();
            slot = slotOf(obj);
         }
         makeHole((U32)slot);
         mItems[--mHead] = obj;
         placed(obj, mHead);
         trimHoles();
         return true;
      }
   }

   const S32 index = find_next(obj);
   if (index < 0)
      return false;
   if (obj == target)
      return true;
   if (!target)
   {
      if ((U32)index != size() - 1)
      {
         erase((U32)index);
         push_back(obj);
      }
      return true;
   }
   const S32 at = find_next(target);
   if (at < 0)
      return false;
   // Only the members between the two places move, each by one.
   SimObject** items = mItems.address() + mHead;
   if (at < index)
   {
      dMemmove(items + at + 1, items + at, (U32)(index - at) * sizeof(SimObject*));
      items[at] = obj;
      placedRange(mHead + (U32)at, mHead + (U32)index + 1);
   }
   else
   {
      dMemmove(items + index, items + index + 1, (U32)(at - 1 - index) * sizeof(SimObject*));
      items[at - 1] = obj;
      placedRange(mHead + (U32)index, mHead + (U32)at);
   }
   return true;
}

namespace
{
S32 compareIds(SimObject* const* a, SimObject* const* b)
{
   return (S32)((*a)->getId() - (*b)->getId());
}
}

void SimObjectList::sortId()
{
   sort(compareIds);
}

//---------------------------------------------------------------- SimSet

SimSet::SimSet()
{
}

SimSet::~SimSet()
{
   // Members were released from their notifications by onRemove. A set that
   // never registered still listens to its members: stop, so no member
   // deletion reaches a destroyed set.
   for (SimObject* obj : objectList)
      clearNotify(obj);
   objectList.clear();
}

void SimSet::addObject(SimObject* obj)
{
   // From the start of its unregistration an object joins nothing.
   if (obj->isRemoved())
      return;
   objectList.pushBack(obj);
   deleteNotify(obj);
}

void SimSet::removeObject(SimObject* obj)
{
   objectList.remove(obj);
   clearNotify(obj);
}

void SimSet::pushObject(SimObject* obj)
{
   if (obj->isRemoved())
      return;
   objectList.pushBackForce(obj);
   deleteNotify(obj);
}

void SimSet::popObject()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   if (objectList.empty())
      return;
   SimObject* obj = objectList.last();
   objectList.pop_back();
   clearNotify(obj);
}

void SimSet::clear()
{
   while (!objectList.empty())
   {
      U32 before = objectList.size();
      SimObject* obj = objectList.last();
      removeObject(obj);
      // A removal that was refused (a group's member it does not own) must
      // not keep this loop going.
      if (objectList.size() == before && objectList.last() == obj)
      {
         objectList.pop_back();
         clearNotify(obj);
      }
   }
}

bool SimSet::reOrder(SimObject* obj, SimObject* target)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   return objectList.moveBefore(obj, target);
}

void SimSet::onDeleteNotify(SimObject* object)
{
   removeObject(object);
   Parent::onDeleteNotify(object);
}

void SimSet::onRemove()
{
   {
      MutexHandle lock;
      lock.lock(&mMutex);
      objectList.sortId();
      for (U32 i = objectList.size(); i-- > 0;)
         clearNotify(objectList[i]);
      // Without its notifications the set would not hear of a member's
      // deletion; keeping the members would leave it holding freed objects
      // should it be registered again.
      objectList.clear();
   }
   Parent::onRemove();
}

namespace
{
// The first segment of an "a/b" path as an interned name (null when that
// text was never interned, so nothing can carry it) and the rest, or null.
StringTableEntry firstPathSegment(const char* namePath, const char*& rest)
{
   const char* slash = dStrchr(namePath, '/');
   rest = slash ? slash + 1 : nullptr;
   S32 len = slash ? S32(slash - namePath) : (S32)dStrlen(namePath);
   return StringTable->lookupn(namePath, len);
}

SimObject* continuePath(SimObject* member, const char* rest)
{
   return member && rest ? member->findObject(rest) : member;
}
}

SimObject* SimSet::findObject(const char* namePath)
{
   const char* rest;
   StringTableEntry stName = firstPathSegment(namePath, rest);
   if (!stName)
      return nullptr;
   for (SimObject* obj : objectList)
      if (obj->getName() == stName)
         return continuePath(obj, rest);
   return nullptr;
}

namespace
{
// The sets being searched, innermost first; a member set already on the
// path is not searched again.
struct SetPath
{
   const SimSet* set;
   const SetPath* outer;

   bool holds(const SimSet* s) const
   {
      for (const SetPath* walk = this; walk; walk = walk->outer)
         if (walk->set == s)
            return true;
      return false;
   }
};

SimObject* findByInternalName(SimSet* set, StringTableEntry name, bool searchChildren, const SetPath* outer)
{
   SetPath path = {set, outer};
   for (SimObject* obj : *set)
   {
      if (obj->getInternalName() == name)
         return obj;
      if (!searchChildren)
         continue;
      SimSet* childSet = dynamic_cast<SimSet*>(obj);
      if (childSet && !path.holds(childSet))
         if (SimObject* found = findByInternalName(childSet, name, true, &path))
            return found;
   }
   return nullptr;
}
}

SimObject* SimSet::findObjectByInternalName(StringTableEntry internalName, bool searchChildren)
{
   return findByInternalName(this, internalName, searchChildren, nullptr);
}

//---------------------------------------------------------------- SimGroup

SimGroup::SimGroup()
{
}

SimGroup::~SimGroup()
{
   for (SimObject* obj : objectList)
      mNameDictionary.remove(obj);

   objectList.sortId();
   while (!objectList.empty())
   {
      SimObject* obj = objectList.last();
      objectList.pop_back();
      mNameDictionary.remove(obj);
      obj->mGroup = nullptr;
      // A member whose own registration or removal is running (engine code
      // destroying this group from inside it) is never freed under itself:
      // it leaves the group here, and whoever is (un)registering or deleting
      // it destroys it when that returns.
      if (obj->mLifeState & (SimObject::Registering | SimObject::Unregistering | SimObject::Deleting))
      {
         if (!(obj->mLifeState & SimObject::Deleting))
         {
            obj->mFlags |= SimObject::Deleted;
            obj->mLifeState |= SimObject::DestroyPending;
         }
         continue;
      }
      // Members are unregistered by the group's onRemove; a group destroyed
      // without ever being registered still owns registered members.
      if (obj->isRegistered())
         obj->unregisterObject();
      obj->mFlags |= SimObject::Deleted;
      obj->destroySelf();
   }
}

bool SimGroup::processArguments(S32, const char**)
{
   return true;
}

void SimGroup::addObject(SimObject* obj)
{
   // From the start of its unregistration an object joins nothing, and a
   // group whose removal has taken its members takes no more.
   if (obj->isRemoved() || (mLifeState & MembersClosed))
      return;
   if (obj == this)
   {
      Con::errorf("SimGroup::addObject - (%d) can't add self!", (S32)getId());
      return;
   }
   // Owning one of its own owners would make the ownership chain a loop.
   // Only groups own, so walking the owners finds no object of another
   // class (no class check is needed).
   bool ownsThis = false;
   for (SimGroup* walk = mGroup; walk && !ownsThis; walk = walk->mGroup)
      ownsThis = walk == obj;
   if (ownsThis)
   {
      Con::errorf("SimGroup::addObject - (%d) can't add its own parent group (%d)!", (S32)getId(),
                  (S32)obj->getId());
      return;
   }
   if (obj->mGroup == this)
      return;
   if (obj->mGroup)
   {
      obj->mGroup->removeObject(obj);
      // Leaving may run scripts (a control's onSleep) that put the object
      // into another group or delete it, or delete this group: then it is
      // not this group's to take.
      if (obj->mGroup || obj->isRemoved() || (mLifeState & MembersClosed))
         return;
   }

   mNameDictionary.insert(obj);
   obj->mGroup = this;
   objectList.push_back(obj);
   obj->onGroupAdd();
}

void SimGroup::pushObject(SimObject* obj)
{
   if (obj->mGroup != this)
   {
      addObject(obj);
      if (obj->mGroup != this)
         return;   // refused (itself, or one of its owners)
   }
   objectList.pushBackForce(obj);
}

void SimGroup::removeObject(SimObject* obj)
{
   if (obj->mGroup != this)
      return;
   obj->onGroupRemove();
   mNameDictionary.remove(obj);
   objectList.remove(obj);
   obj->mGroup = nullptr;
}

void SimGroup::onRemove()
{
   // Members that callbacks add while the group goes (a member's onRemove
   // making new controls in its parent, say) go with it, after the members
   // it held before, each round highest id first. A script that answers
   // every removal with a new member is cut off: past a few rounds the
   // group takes no more, and what it holds then goes in the last round.
   for (U32 round = 1; unregisterMembers(); round++)
      if (round == MaxMemberRounds)
         mLifeState |= MembersClosed;
   mLifeState |= MembersClosed;
   SimObject::onRemove();
}

bool SimGroup::unregisterMembers()
{
   objectList.sortId();

   // Member callbacks may delete or move other members (or this group), so
   // walk a snapshot whose entries become null as their objects go.
   const U32 count = objectList.size();
   // A script can make the group as large as it likes: the snapshot moves to
   // the heap when the frame buffer cannot hold it.
   FrameScratch<SimObject*> members(count ? count : 1);
   U32 live = 0;
   for (U32 i = 0; i < count; i++)
   {
      SimObject* obj = objectList[i];
      if (obj->isRemoved())
         continue;
      members[live] = obj;
      obj->registerReference(&members[live]);
      live++;
   }

   for (U32 i = live; i-- > 0;)
   {
      SimObject* obj = members[i];
      if (!obj)
         continue;
      if (obj->mGroup == this && !obj->isRemoved())
         obj->onGroupRemove();
      if (!members[i])
         continue;
      obj->unregisterReference(&members[i]);
      members[i] = nullptr;
      if (obj->mGroup != this || obj->isRemoved())
         continue;

      obj->mGroup = nullptr;
      obj->unregisterObject();
      obj->mGroup = this;

      if (obj->mLifeState & Registering)
      {
         // Its registration is still running: it goes with this group, and
         // whoever registers it destroys it when that fails.
         obj->mFlags |= Deleted;
         obj->mLifeState |= DestroyPending;
      }
      else if (obj->isDeletePending())
      {
         // Deleted from inside its own unregistration: finish the job here.
         removeObject(obj);
         obj->destroySelf();
      }
   }
   // Entries of members handled above were cleared; release the rest.
   for (U32 i = 0; i < live; i++)
      if (members[i])
         members[i]->unregisterReference(&members[i]);
   return live != 0;
}

SimObject* SimGroup::findObject(const char* namePath)
{
   const char* rest;
   StringTableEntry stName = firstPathSegment(namePath, rest);
   return stName ? continuePath(mNameDictionary.find(stName), rest) : nullptr;
}

//---------------------------------------------------------------- SimSetIterator

SimSetIterator::SimSetIterator(SimSet* set) : mTop(nullptr)
{
   if (set && !set->empty())
      push(set);
}

SimSetIterator::~SimSetIterator()
{
   while (mTop)
      pop();
}

void SimSetIterator::push(SimSet* set)
{
   Frame* frame = new Frame;
   frame->set = set;
   frame->index = 0;
   frame->current = set->empty() ? nullptr : set->at(0);
   frame->parent = mTop;
   mTop = frame;
}

void SimSetIterator::pop()
{
   Frame* frame = mTop;
   mTop = frame->parent;
   delete frame;
}

bool SimSetIterator::onStack(const SimSet* set) const
{
   for (Frame* walk = mTop; walk; walk = walk->parent)
      if (walk->set.getObject() == set)
         return true;
   return false;
}

SimObject* SimSetIterator::operator*() const
{
   return mTop ? mTop->current.getObject() : nullptr;
}

bool SimSetIterator::advanceFrame()
{
   SimSet* set = mTop->set;
   if (!set)
      return false;

   // Find where the current member is now: the set may have changed since.
   U32 size = set->size();
   SimObject* current = mTop->current;
   U32 next = mTop->index;
   if (current && next < size && set->at(next) == current)
      next++;
   else if (current)
   {
      S32 found = -1;
      for (U32 i = 0; i < size; i++)
         if (set->at(i) == current)
         {
            found = (S32)i;
            break;
         }
      next = found >= 0 ? (U32)found + 1 : getMin(next, size);
   }
   else
      next = getMin(next, size);

   if (next >= size)
      return false;
   mTop->index = next;
   mTop->current = set->at(next);
   return true;
}

SimObject* SimSetIterator::operator++()
{
   if (!mTop)
      return nullptr;

   // Into the current member's own members first.
   SimSet* childSet = dynamic_cast<SimSet*>(mTop->current.getObject());
   if (childSet && !childSet->empty() && !onStack(childSet))
   {
      push(childSet);
      return operator*();
   }

   while (mTop && !advanceFrame())
      pop();
   return operator*();
}

//---------------------------------------------------------------- console methods

ConsoleMethod(SimSet, listObjects, void, 2, 2, "() Prints the object data within the set\n@return No return value")
{
   for (SimObject* obj : *object)
   {
      const char* mark = dynamic_cast<SimSet*>(obj) ? "(g)" : "";
      if (obj->getName())
         Con::printf("   %d,\"%s\": %s %s", (S32)obj->getId(), obj->getName(), obj->getClassName(), mark);
      else
         Con::printf("   %d: %s %s", (S32)obj->getId(), obj->getClassName(), mark);
   }
}

ConsoleMethod(SimSet, add, void, 3, 0,
              "(obj1,...) Adds given listy of objects to the SimSet.\n@param obj_i (i is unilimited) Variable list of "
              "objects to add\n@return No return value")
{
   // An object's leaving its old group runs its scripts, which may delete
   // this set: the adds stop there.
   for (S32 i = 2; i < argc && SimObject::isAlive(object); i++)
   {
      SimObject* obj = Sim::findObject(argv[i]);
      if (obj)
         object->addObject(obj);
      else
         Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0,
              "(obj1,...) Removes given listy of objects from the SimSet.\n@param obj_i (i is unilimited) Variable list "
              "of objects to remove\n@return No return value")
{
   for (S32 i = 2; i < argc && SimObject::isAlive(object); i++)
   {
      SimObject* obj = Sim::findObject(argv[i]);
      if (obj && object->isMember(obj))
         object->removeObject(obj);
      else
         Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "() Clears the Simset\n@return No return value")
{
   object->clear();
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4,
              " (child1, child2) Uses simset reorder to push child 1 before child 2 - both must already be child "
              "controls of this control\n@param child1 The child you wish to set first\n@param child2 The child you "
              "wish to set after child1\n@return No return value.")
{
   SimObject* child1 = Sim::findObject(argv[2]);
   SimObject* child2 = Sim::findObject(argv[3]);
   if (child1 && child2)
      object->reOrder(child1, child2);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "() @return Returns the number of objects in the SimSet")
{
   return (S32)object->size();
}

ConsoleMethod(SimSet, getObject, S32, 3, 3,
              "(objIndex) @return Returns the ID of the desired object or -1 on failure")
{
   S32 index = dAtoi(argv[2]);
   if (index < 0 || index >= (S32)object->size())
   {
      Con::printf("Set::getObject index out of range.");
      return -1;
   }
   return (S32)object->at((U32)index)->getId();
}

ConsoleMethod(SimSet, isMember, bool, 3, 3,
              "(object) @return Returns true if specified object is a member of the set, and false otherwise")
{
   SimObject* testObject = Sim::findObject(argv[2]);
   if (!testObject)
   {
      Con::printf("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   return object->isMember(testObject);
}

ConsoleMethod(SimSet, findObjectByInternalName, S32, 3, 4,
              "(string name, [bool searchChildren]) Returns the object with given internal name\n@param name The "
              "internal nam eof the object you wish to find\n@param searchChildren Set this true if you wish to search "
              "all children as well.\n@return Returns the ID of the object.")
{
   StringTableEntry name = StringTable->insert(argv[2]);
   bool searchChildren = argc > 3 ? dAtob(argv[3]) : false;
   SimObject* found = object->findObjectByInternalName(name, searchChildren);
   return found ? (S32)found->getId() : 0;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "(object) Brings object to front of set.\n@return No return value.")
{
   SimObject* obj = Sim::findObject(argv[2]);
   if (obj)
      object->reOrder(obj, object->empty() ? nullptr : object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "(object) Sends item to back of set.\n@return No return value.")
{
   SimObject* obj = Sim::findObject(argv[2]);
   if (obj)
      object->reOrder(obj, nullptr);
}

// Published interfaces and the caches that find them.

#include "component/componentInterface.h"

#include "component/simComponent.h"
#include "core/findMatch.h"

#include <algorithm>

// Each published interface keeps a weak link to its publisher, and a cache holds entries of type,
// name, publisher and interface in the order they were added. Adding first runs the same query
// that callers use, so duplicates are judged by the same matching rules. Entry 0 sits in mFirst
// and entry n in mRest[n - 1], a layout that adding, clearing and withdrawing must all keep in
// step with mCount.
SimComponent* ComponentInterface::getOwner() const
{
   return mInterfaceOwner;
}

void ComponentInterface::setOwner(SimComponent* owner)
{
   mInterfaceOwner = owner;
}

namespace
{
/// A query's null pattern matches anything; an entry's null text is "".
bool patternMatches(const char* pattern, StringTableEntry text)
{
   return !pattern || FindMatch::isMatch(pattern, text ? text : "", false);
}
}

bool ComponentInterfaceCache::add(const char* type, const char* name, const SimComponent* owner,
                                  ComponentInterface* cinterface)
{
   return addInterned(type ? StringTable->insert(type) : nullptr, name ? StringTable->insert(name) : nullptr, owner,
                      cinterface);
}

bool ComponentInterfaceCache::addInterned(StringTableEntry type, StringTableEntry name, const SimComponent* owner,
                                          ComponentInterface* cinterface)
{
   // The new names act as patterns here: a null type or name matches any entry, so an entry with a
   // null type is refused when the same owner already has one of that name.
   if (mCount > 0 && enumerate(nullptr, type, name, owner, false) > 0)
      return false;

   // mRest has to grow before entryAt(mCount) is taken: with mCount at 1, the new entry has index
   // 1, which is mRest[0].
   if (mCount > 0)
      mRest.emplace_back();
   _InterfaceEntry& entry = entryAt(mCount);
   entry.iface = cinterface;
   entry.type = type;
   entry.name = name;
   // The publisher is only read through the weak reference.
   entry.owner = const_cast<SimComponent*>(owner);
   mCount++;
   return true;
}

void ComponentInterfaceCache::clear()
{
   mRest.clear();
   mFirst = _InterfaceEntry();
   mCount = 0;
}

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList* list, const char* type, const char* name,
                                       const SimComponent* owner, bool notOwner) const
{
   U32 count = 0;
   for (U32 i = 0; i < mCount; i++)
   {
      const _InterfaceEntry& entry = entryAt(i);
      const SimComponent* publisher = entry.owner;
      // An interface lives inside its publisher: once that is gone, so is it.
      if (!publisher)
         continue;
      if (owner && ((!notOwner && publisher != owner) || (notOwner && publisher == owner)))
         continue;
      if (!patternMatches(type, entry.type) || !patternMatches(name, entry.name))
         continue;
      count++;
      if (list)
         list->push_back(entry.iface);
   }
   return count;
}

void ComponentInterfaceCache::withdraw(const std::vector<const SimComponent*>& publishers)
{
   // Kept entries close up in order.
   U32 kept = 0;
   for (U32 i = 0; i < mCount; i++)
   {
      const SimComponent* publisher = entryAt(i).owner;
      if (!publisher || std::find(publishers.begin(), publishers.end(), publisher) != publishers.end())
         continue;
      if (kept != i)
         entryAt(kept) = entryAt(i);
      kept++;
   }
   if (kept == mCount)
      return;
   if (kept == 0)
      mFirst = _InterfaceEntry();
   // mRest holds one entry less than the count. With three entries and the middle one withdrawn,
   // the third has moved to index 1, kept is 2 and mRest shrinks to one.
   mRest.resize(kept > 0 ? kept - 1 : 0);
   mCount = kept;
}

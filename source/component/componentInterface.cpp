// Published interfaces and the caches that find them.

#include "component/componentInterface.h"

#include "component/simComponent.h"
#include "core/findMatch.h"

#include <algorithm>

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
   if (!mInterfaceList.empty() && enumerate(nullptr, type, name, owner, false) > 0)
      return false;

   _InterfaceEntry entry;
   entry.iface = cinterface;
   entry.type = type ? StringTable->insert(type) : nullptr;
   entry.name = name ? StringTable->insert(name) : nullptr;
   mInterfaceList.push_back(entry);
   // The publisher is only read through the weak reference.
   mInterfaceList.back().owner = const_cast<SimComponent*>(owner);
   return true;
}

void ComponentInterfaceCache::clear()
{
   mInterfaceList.clear();
}

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList* list, const char* type, const char* name,
                                       const SimComponent* owner, bool notOwner) const
{
   U32 count = 0;
   for (const _InterfaceEntry& entry : mInterfaceList)
   {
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
   mInterfaceList.erase(std::remove_if(mInterfaceList.begin(), mInterfaceList.end(),
                                       [&](const _InterfaceEntry& entry) {
                                          const SimComponent* publisher = entry.owner;
                                          return !publisher || std::find(publishers.begin(), publishers.end(),
                                                                         publisher) != publishers.end();
                                       }),
                        mInterfaceList.end());
}

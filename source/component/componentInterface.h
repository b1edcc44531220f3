#ifndef _KORVANE_COMPONENTINTERFACE_H_
#define _KORVANE_COMPONENTINTERFACE_H_

// Interfaces that components publish, and the caches that find them by type,
// name and publisher. An interface lives inside the component that publishes
// it; a cache only points at it, and never hands out one whose publisher is
// gone.

#include "console/simObjectPtr.h"
#include "core/stringTable.h"
#include "core/tVector.h"

#include <vector>

class SimComponent;

class ComponentInterface
{
   friend class SimComponent;

protected:
   /// The component that published the interface; null once it is deleted.
   SimObjectPtr<SimComponent> mInterfaceOwner;

public:
   ComponentInterface() {}
   virtual ~ComponentInterface() {}
   ComponentInterface(const ComponentInterface&) = delete;
   ComponentInterface& operator=(const ComponentInterface&) = delete;

   virtual bool isValid() { return !mInterfaceOwner.isNull(); }

   SimComponent* getOwner() const;
   void setOwner(SimComponent* owner);
};

typedef Vector<ComponentInterface*> ComponentInterfaceList;

class ComponentInterfaceCache
{
public:
   struct _InterfaceEntry
   {
      ComponentInterface* iface = nullptr;
      StringTableEntry type = nullptr;
      StringTableEntry name = nullptr;
      /// The publisher; an entry whose publisher is gone matches nothing.
      SimObjectPtr<SimComponent> owner;
   };

private:
   /// The entries in order: the first held in place (a component mostly
   /// publishes one interface, and registering should not cost an
   /// allocation for it), the others after it.
   _InterfaceEntry mFirst;
   std::vector<_InterfaceEntry> mRest;
   U32 mCount = 0;

   const _InterfaceEntry& entryAt(U32 index) const { return index == 0 ? mFirst : mRest[index - 1]; }
   _InterfaceEntry& entryAt(U32 index) { return index == 0 ? mFirst : mRest[index - 1]; }

public:
   virtual ~ComponentInterfaceCache() {}

   /// Adds an entry unless one already matches it by type, name and owner.
   virtual bool add(const char* type, const char* name, const SimComponent* owner, ComponentInterface* cinterface);
   virtual void clear();
   /// Counts the entries matching the query (case-insensitive wildcards on
   /// type and name; null matches anything) and, with a list, appends their
   /// interfaces. With notOwner the entries of `owner` are the ones left out.
   virtual U32 enumerate(ComponentInterfaceList* list, const char* type = nullptr, const char* name = nullptr,
                         const SimComponent* owner = nullptr, bool notOwner = false) const;
   /// add with names already in the string table.
   bool addInterned(StringTableEntry type, StringTableEntry name, const SimComponent* owner,
                    ComponentInterface* cinterface);

   /// Drops every entry published by one of the components (and every entry
   /// whose publisher is gone).
   void withdraw(const std::vector<const SimComponent*>& publishers);
   U32 size() const { return mCount; }
};

#endif

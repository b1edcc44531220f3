#ifndef _KORVANE_SIMCOMPONENT_H_
#define _KORVANE_SIMCOMPONENT_H_

// Components: objects that own an ordered list of sub-components and publish
// interfaces that the rest of their tree looks up. Registering the top of a
// tree runs two walks over it: every component publishes its interfaces into
// the top, then every component is told the top is its owner and may refuse,
// which fails the registration.
//
// Script may delete a sub-component at any time; its owner is told and drops
// it, withdrawing what it published. A component belongs to one list at most,
// and never to its own subtree.

#include "component/componentInterface.h"
#include "console/simBase.h"
#include "core/frameAllocator.h"
#include "platform/platformMutex.h"

#include <atomic>
#include <vector>

class SimComponent : public SimObject
{
   typedef SimObject Parent;

   /// The component whose list holds this one (kept apart from the owner,
   /// which the registration walks rewrite to the top of the tree).
   SimComponent* mContainer;
   /// Set while the destructor runs: no component may be added any more.
   bool mDestroying;

   static bool setEnabledField(void* obj, const char* data);

   /// Erases the component from the list and stops listening for its deletion.
   void dropComponent(U32 index);
   /// Removes what the component and its subtree published from this
   /// component's cache and every cache above it.
   void withdrawInterfaces(SimComponent* component);
   void collectSubtree(std::vector<const SimComponent*>& out) const;
   /// True when `component` is this one or lies in this one's subtree.
   bool subtreeHolds(const SimComponent* component) const;
   /// Deletes every listed sub-component (registered ones through
   /// deleteObject), emptying the list.
   void releaseComponents();

protected:
   Vector<SimComponent*> mComponentList;
   /// The lock over the component list, made on first use: most objects
   /// never take it, and making one costs two allocations.
   Mutex* componentMutex();
   SimObjectPtr<SimComponent> mOwner;
   ComponentInterfaceCache mInterfaceCache;
   bool mEnabled;

private:
   std::atomic<Mutex*> mMutex;

protected:

   bool _registerInterfaces(SimComponent* owner);
   bool _registerComponents(SimComponent* owner);
   void _unregisterComponents();

   /// Writes the sub-components at the tab stop (the selected-only form).
   void writeComponents(Stream& stream, U32 tabStop, U32 flags);

public:
   SimComponent();
   ~SimComponent() override;

   DECLARE_CONOBJECT(SimComponent);
   static void initPersistFields();

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   bool writeField(StringTableEntry fieldname, const char* value) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   virtual bool onComponentRegister(SimComponent* owner);
   virtual void onComponentUnRegister();
   /// Publishes this component's interfaces into `owner`; the base has none.
   virtual void registerInterfaces(SimComponent* owner);
   virtual StringTableEntry getComponentName();
   virtual bool addComponent(SimComponent* component);
   virtual bool removeComponent(SimComponent* component);
   /// Empties the list without callbacks; the dropped components keep their
   /// owner link and, when unregistered, belong to the caller.
   virtual bool clearComponents();
   virtual bool onComponentAdd(SimComponent* owner);
   virtual void onComponentRemove(SimComponent* owner);
   virtual void setEnabled(bool enabled) { mEnabled = enabled; }
   virtual bool getInterfaces(ComponentInterfaceList* list = nullptr, const char* type = nullptr,
                              const char* name = nullptr, const SimComponent* owner = nullptr,
                              bool notOwner = false);
   virtual void onUpdate() {}
   virtual void onAddToScene() {}

   /// Adds the interface to this cache and climbs the owners with it.
   bool registerCachedInterface(const char* type, const char* name, SimComponent* interfaceOwner,
                                ComponentInterface* cinterface);
   /// The same with the type and name already in the string table.
   bool registerInternedInterface(StringTableEntry type, StringTableEntry name, SimComponent* interfaceOwner,
                                  ComponentInterface* cinterface);

   template <class T>
   T* getInterface(const char* type = nullptr, const char* name = nullptr, const SimComponent* owner = nullptr,
                   bool notOwner = false)
   {
      ComponentInterfaceList list;
      if (!getInterfaces(&list, type, name, owner, notOwner))
         return nullptr;
      for (ComponentInterface* iface : list)
         if (T* found = dynamic_cast<T*>(iface))
            return found;
      return nullptr;
   }

   bool isEnabled() const { return mEnabled; }
   SimComponent* getOwner() const { return mOwner; }
   /// The component whose list holds this one, or null.
   SimComponent* getContainer() const { return mContainer; }
   U32 getComponentCount() const { return mComponentList.size(); }
   SimComponent* getComponent(U32 index) const { return mComponentList[index]; }
   bool hasComponent(const SimComponent* component) const;
   const ComponentInterfaceCache& getInterfaceCache() const { return mInterfaceCache; }
};

class DynamicConsoleMethodComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   DECLARE_CONOBJECT(DynamicConsoleMethodComponent);

   /// -1 when the object's own namespace has the method, else -2 when a
   /// sub-component's has it.
   bool handlesConsoleMethod(const char* fname, S32* routingId) override;

   /// Offers the call to the enabled sub-components of this class, last
   /// first, then (with callThis) runs it on the object itself.
   virtual const char* _callMethod(U32 argc, const char* argv[], bool callThis = true);
   virtual const char* callMethodArgList(U32 argc, const char* argv[], bool callThis = true);
   /// Whether _callMethod could run anything besides the object's own
   /// method: here, whether there are sub-components. A class that offers
   /// calls to more receivers says so too.
   virtual bool hasMethodReceivers() const { return !mComponentList.empty(); }
};

/// A scratch copy of a call's argument vector on the frame allocator: the
/// strings a call was given may be rebuilt by any script it runs.
class ComponentArgCopy
{
   U32 mWaterMark;
   const char** mArgv;
   bool mOk;

public:
   ComponentArgCopy(U32 argc, const char* const* argv);
   ~ComponentArgCopy() { FrameAllocator::setWaterMark(mWaterMark); }
   ComponentArgCopy(const ComponentArgCopy&) = delete;
   ComponentArgCopy& operator=(const ComponentArgCopy&) = delete;

   bool ok() const { return mOk; }
   const char** argv() const { return mArgv; }
   /// A frame-temporary copy of text (it lives as long as this copy).
   static const char* copyText(const char* text);
};

#endif

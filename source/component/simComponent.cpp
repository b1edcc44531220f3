// SimComponent: the sub-component list, interface publishing, the
// registration walks and the script-text form.
//
// Nothing here holds a component's lock across a call that can run script:
// a callback may delete the component, its lock with it. Walks run over a
// snapshot of weak references and skip what went away.

#include "component/simComponent.h"

#include "console/consoleTypes.h"
#include "console/simObjectText.h"
#include "core/stream.h"

#include <algorithm>

// Keeps a tree of components, in which each container deletes what it still holds when it is
// removed. addComponent and removeComponent run a callback outside the lock and then check the
// state again, because the callback may change or delete either side. Registration first publishes
// interfaces, which climb the mOwner links into each owner's cache, and then registers the
// components below. mContainer names the list a component is in, while mOwner is the link
// interfaces climb; the two can differ.
IMPLEMENT_CONOBJECT(SimComponent);

namespace
{
// An entry reads as null once its component is deleted, so walks test it before use and again
// after each callback.
typedef std::vector<SimObjectPtr<SimComponent>> ComponentSnapshot;

// The lock ends with this function, before the caller runs any callback on the copied entries.
void takeSnapshot(Mutex* mutex, const Vector<SimComponent*>& list, ComponentSnapshot& out)
{
   MutexHandle lock;
   lock.lock(mutex);
   out.reserve(list.size());
   for (SimComponent* component : list)
      out.emplace_back(component);
}
}

//---------------------------------------------------------------- construction

SimComponent::SimComponent()
   : Parent(LinkClassName | LinkSuperClassName), mContainer(nullptr), mDestroying(false), mEnabled(true), mMutex(nullptr)
{
}

SimComponent::~SimComponent()
{
   // Set first, so that addComponent refuses newcomers while the list is being emptied.
   mDestroying = true;
   // A component destroyed without deleteObject leaves its list here.
   if (mContainer)
   {
      SimComponent* container = mContainer;
      const S32 index = container->mComponentList.find_next(this);
      if (index >= 0)
         container->dropComponent((U32)index);
      mContainer = nullptr;
   }
   // What a never registered owner still holds goes with it.
   releaseComponents();
   delete mMutex.exchange(nullptr);
}

Mutex* SimComponent::componentMutex()
{
   Mutex* mutex = mMutex.load(std::memory_order_acquire);
   if (mutex)
      return mutex;
   // Two threads may race to make it: one keeps its lock, the other's goes.
   Mutex* made = new Mutex;
   // When the exchange fails it loads the winner's pointer into mutex, which is why the losing
   // thread can delete its own lock and return that one.
   if (mMutex.compare_exchange_strong(mutex, made, std::memory_order_acq_rel))
      return made;
   delete made;
   return mutex;
}

bool SimComponent::setEnabledField(void* obj, const char* data)
{
   static_cast<SimComponent*>(obj)->setEnabled(dAtob(data));
   // False tells the console not to store the value itself, since setEnabled has already handled
   // it.
   return false;
}

void SimComponent::initPersistFields()
{
   addProtectedField("Enabled", TypeBool, Offset(mEnabled, SimComponent), &setEnabledField,
                     &defaultProtectedGetFn, "");
   Parent::initPersistFields();
}

//---------------------------------------------------------------- list

bool SimComponent::hasComponent(const SimComponent* component) const
{
   for (SimComponent* c : mComponentList)
      if (c == component)
         return true;
   return false;
}

// The search goes depth first and counts the component itself. addComponent uses it to keep the
// tree free of cycles, without which this recursion would not end.
bool SimComponent::subtreeHolds(const SimComponent* component) const
{
   if (component == this)
      return true;
   for (SimComponent* c : mComponentList)
      if (c->subtreeHolds(component))
         return true;
   return false;
}

void SimComponent::collectSubtree(std::vector<const SimComponent*>& out) const
{
   out.push_back(this);
   for (SimComponent* c : mComponentList)
      c->collectSubtree(out);
}

void SimComponent::withdrawInterfaces(SimComponent* component)
{
   // Interfaces published anywhere below the component may have climbed into the caches above, so
   // the whole subtree is withdrawn and not just the component. The walk starts at this container,
   // so the component keeps its own cache.
   std::vector<const SimComponent*> publishers;
   component->collectSubtree(publishers);
   // The owner links may loop (a dropped component keeps its owner), so
   // each cache is visited once.
   std::vector<SimComponent*> visited;
   for (SimComponent* walk = this; walk && std::find(visited.begin(), visited.end(), walk) == visited.end();
        walk = walk->mOwner)
   {
      visited.push_back(walk);
      walk->mInterfaceCache.withdraw(publishers);
   }
}

// Detaches only: no callback runs, nothing is deleted and the component's mOwner is left as it
// was. The index must be valid.
void SimComponent::dropComponent(U32 index)
{
   SimComponent* component = mComponentList[index];
   mComponentList.erase(index);
   clearNotify(component);
   component->mContainer = nullptr;
   withdrawInterfaces(component);
}

void SimComponent::onDeleteNotify(SimObject* object)
{
   for (U32 i = 0; i < mComponentList.size(); i++)
   {
      // A component is listed at most once, so the search can stop at the first match.
      if (static_cast<SimObject*>(mComponentList[i]) == object)
      {
         dropComponent(i);
         break;
      }
   }
   Parent::onDeleteNotify(object);
}

// Works in two rounds: check under the lock, run the callback without it, then lock and check
// again before attaching. A component already in this list counts as success and gets no second
// callback.
bool SimComponent::addComponent(SimComponent* component)
{
   if (!component)
      return false;
   {
      MutexHandle lock;
      if (!lock.lock(componentMutex()))
         return false;
      if (component->mContainer == this)
         return true;
      // An owner on its way out takes nothing new; a component belongs to
      // one list, never to its own subtree.
      if (mDestroying || isRemoved() || isDeleted() || component->mContainer || component->subtreeHolds(this))
         return false;
   }

   // The callback may delete either: their memory stays while this runs.
   SimObjectPin ownerPin(this), componentPin(component);
   // The component can refuse its new owner here; nothing has been linked yet, so there is nothing
   // to undo.
   if (!component->onComponentAdd(this))
      return false;
   if (component->isDeleted() || component->isRemoved())
      return false;

   MutexHandle lock;
   if (!lock.lock(componentMutex()))
      return false;
   // The callback may have attached it, here or elsewhere, or be tearing
   // this component down.
   if (component->mContainer == this)
      return true;
   // The subtree test refuses loops: if A holds B, then B cannot take A, because A's subtree
   // already holds B.
   if (mDestroying || isRemoved() || isDeleted() || component->mContainer || component->subtreeHolds(this))
      return false;
   component->mOwner = this;
   component->mContainer = this;
   mComponentList.push_back(component);
   // Asks to be told when the component is deleted, so that onDeleteNotify can take it off the
   // list. dropComponent cancels this.
   deleteNotify(component);
   return true;
}

bool SimComponent::removeComponent(SimComponent* component)
{
   {
      MutexHandle lock;
      if (!lock.lock(componentMutex()) || !component || !hasComponent(component))
         return false;
   }

   // The pins keep both objects' memory valid through the callback, so their state can still be
   // read after a deletion.
   SimObjectPin ownerPin(this), componentPin(component);
   component->onComponentRemove(this);
   // Deleted by the callback, the component has already left the list (the
   // owner's removal deletes what it holds).
   if (isDeleted() || isRemoved() || component->isDeleted() || component->isRemoved())
      return true;

   MutexHandle lock;
   lock.lock(componentMutex());
   // The position is looked up again because the callback may have changed the list or already
   // taken the component out.
   const S32 index = mComponentList.find_next(component);
   if (index >= 0)
   {
      // dropComponent leaves the owner link alone, so an explicit removal clears it here.
      component->mOwner = nullptr;
      dropComponent((U32)index);
   }
   return true;
}

bool SimComponent::clearComponents()
{
   // Components are detached without onComponentRemove and are not deleted. Working from the end
   // avoids shifting the remaining entries.
   while (!mComponentList.empty())
      dropComponent(mComponentList.size() - 1);
   return true;
}

void SimComponent::releaseComponents()
{
   while (!mComponentList.empty())
   {
      // Each component leaves the list before it is deleted, and the loop takes the first entry
      // afresh each time, so changes made to the list during a deletion do no harm.
      SimComponent* component = mComponentList[0];
      dropComponent(0);
      // Registered components go through deleteObject, and those never registered are deleted
      // directly. One already being deleted is only dropped, as deleting it again would free it
      // twice.
      if (component->isRegistered() || component->isProperlyAdded())
         component->deleteObject();
      else if (!component->isDeleted() && !component->isRemoved())
         delete component;
   }
}

bool SimComponent::onComponentAdd(SimComponent* owner)
{
   // The script callback's result is ignored; only an override in a subclass can refuse the owner.
   Con::executef(this, 2, "onComponentAdd", Con::getIntArg((S32)owner->getId()));
   return true;
}

void SimComponent::onComponentRemove(SimComponent* owner)
{
   Con::executef(this, 2, "onComponentRemove", Con::getIntArg((S32)owner->getId()));
}

bool SimComponent::onComponentRegister(SimComponent* owner)
{
   // An override that returns false stops the registration walk and makes the owner's onAdd fail.
   mOwner = owner;
   return true;
}

void SimComponent::onComponentUnRegister()
{
   mOwner = nullptr;
}

void SimComponent::registerInterfaces(SimComponent*)
{
}

StringTableEntry SimComponent::getComponentName()
{
   return StringTable->insert(getClassName());
}

//---------------------------------------------------------------- interfaces

bool SimComponent::getInterfaces(ComponentInterfaceList* list, const char* type, const char* name,
                                 const SimComponent* owner, bool notOwner)
{
   return mInterfaceCache.enumerate(list, type, name, owner, notOwner) > 0;
}

bool SimComponent::registerCachedInterface(const char* type, const char* name, SimComponent* interfaceOwner,
                                           ComponentInterface* cinterface)
{
   // The strings are interned once here, and the climb through the owners passes the same pointers
   // on.
   return registerInternedInterface(type ? StringTable->insert(type) : nullptr,
                                    name ? StringTable->insert(name) : nullptr, interfaceOwner, cinterface);
}

bool SimComponent::registerInternedInterface(StringTableEntry type, StringTableEntry name,
                                             SimComponent* interfaceOwner, ComponentInterface* cinterface)
{
   // A cache that already holds it ends the climb (owner links may loop).
   if (!mInterfaceCache.addInterned(type, name, interfaceOwner, cinterface))
      return false;
   if (cinterface)
      cinterface->setOwner(interfaceOwner);
   // The climb goes one owner at a time, so an interface of a nested component can be found from
   // each owner above it. False may come from a higher cache after the lower ones have accepted
   // the interface.
   if (SimComponent* owner = mOwner)
      return owner->registerInternedInterface(type, name, interfaceOwner, cinterface);
   return true;
}

//---------------------------------------------------------------- walks

bool SimComponent::_registerInterfaces(SimComponent* owner)
{
   registerInterfaces(owner);
   if (mComponentList.empty())
      return true;
   ComponentSnapshot snapshot;
   takeSnapshot(componentMutex(), mComponentList, snapshot);
   for (SimObjectPtr<SimComponent>& component : snapshot)
   {
      if (!component)
         continue;
      // The link is set for this call so that what the component publishes climbs into the owner's
      // cache. It is cleared afterwards, and onComponentRegister sets it again in the later walk.
      component->mOwner = owner;
      component->registerInterfaces(owner);
      if (!component)
         continue;
      component->mOwner = nullptr;
      component->_registerInterfaces(owner);
   }
   return true;
}

bool SimComponent::_registerComponents(SimComponent* owner)
{
   if (mComponentList.empty())
      return true;
   ComponentSnapshot snapshot;
   takeSnapshot(componentMutex(), mComponentList, snapshot);
   for (SimObjectPtr<SimComponent>& component : snapshot)
   {
      if (!component)
         continue;
      // The same owner is passed down at every depth, so the default onComponentRegister makes
      // mOwner the component being registered, even for nested ones. mContainer remains the direct
      // holder.
      if (!component->onComponentRegister(owner))
         return false;
      if (component && !component->_registerComponents(owner))
         return false;
   }
   return true;
}

void SimComponent::_unregisterComponents()
{
   if (mComponentList.empty())
      return;
   ComponentSnapshot snapshot;
   takeSnapshot(componentMutex(), mComponentList, snapshot);
   for (SimObjectPtr<SimComponent>& component : snapshot)
   {
      if (!component)
         continue;
      // A component is told before those below it, and if its callback deletes it, its subtree is
      // not walked from here.
      component->onComponentUnRegister();
      if (component)
         component->_unregisterComponents();
   }
}

//---------------------------------------------------------------- registration

bool SimComponent::processArguments(S32 argc, const char** argv)
{
   for (S32 i = 0; i < argc; i++)
   {
      SimComponent* component = nullptr;
      // A name that finds no component is logged and skipped, so one bad argument does not stop
      // the others from being added.
      if (Sim::findObject(argv[i], component) && component)
         addComponent(component);
      else
         Con::printf("SimComponent::processArguments - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

bool SimComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Interfaces are published across the whole tree before any component is registered, so
   // onComponentRegister can look up those of its siblings whatever the list order.
   _registerInterfaces(this);
   return _registerComponents(this);
}

void SimComponent::onRemove()
{
   // The components must be unregistered while they are still listed, because releaseComponents
   // empties the list.
   _unregisterComponents();
   releaseComponents();
   Parent::onRemove();
}

//---------------------------------------------------------------- script text

bool SimComponent::writeField(StringTableEntry fieldname, const char* value)
{
   // Field names compare without regard to case.
   if (fieldname && !dStricmp(fieldname, "owner"))
      return false;
   // The owner link is kept out of the saved text; addComponent sets it when a component is
   // attached.
   return Parent::writeField(fieldname, value);
}

void SimComponent::writeComponents(Stream& stream, U32 tabStop, U32 flags)
{
   for (U32 i = 0; i < mComponentList.size(); i++)
      mComponentList[i]->write(stream, tabStop, flags);
}

void SimComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
   // The save goes on whether or not the lock was had.
   MutexHandle lock;
   lock.lock(componentMutex(), false);

   // An unselected component leaves out its own text but still passes the call down, so selected
   // components below it are saved, at this component's indentation.
   if ((flags & WriteSelectedOnly) && !isSelected())
   {
      writeComponents(stream, tabStop, flags);
      return;
   }

   SimObjectText::writeHeader(stream, tabStop, this);
   writeFields(stream, tabStop + 1);
   if (!mComponentList.empty())
   {
      // The length is given by hand and must match the two characters written.
      stream.write(2, "\r\n");
      stream.writeTabs(tabStop + 1);
      stream.writeLine("// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n");
      // The components are written between header and footer, one tab deeper, so the text nests
      // them inside their container.
      writeComponents(stream, tabStop + 1, flags);
   }
   SimObjectText::writeFooter(stream, tabStop);
}

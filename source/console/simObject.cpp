// SimObject: registration, naming, namespace linking, notifications and
// field access by name.

#include "console/simObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/simFieldDictionary.h"
#include "console/simRecordPool.h"
#include "core/frameAllocator.h"
#include "core/reusedBlocks.h"
#include "core/tProbeTable.h"

#include <cstddef>
#include <new>

//---------------------------------------------------------------- notification index

namespace
{
/// A list this long (or a search that walks this far) gets an index.
const U32 NotifyIndexFrom = 16;

struct NotifyKey
{
   void* ptr;
   U32 type;
};

/// The first record of each type and pointer in one object's list; the
/// others of the same key follow it through nextAlike, in list order.
struct NotifyTraits
{
   struct Entry
   {
      void* ptr;
      U32 type;
      SimObject::Notify* first;
   };
   typedef NotifyKey Key;
   static U64 keyBits(const Key& key) { return (U64)(std::uintptr_t)key.ptr ^ key.type; }
   static U64 entryBits(const Entry& entry) { return (U64)(std::uintptr_t)entry.ptr ^ entry.type; }
   static bool matches(const Entry& entry, const Key& key) { return entry.ptr == key.ptr && entry.type == key.type; }
   static bool isEmpty(const Entry& entry) { return !entry.first; }
   static void makeEmpty(Entry& entry) { entry.first = nullptr; }
   static void make(Entry& entry, const Key& key)
   {
      entry.ptr = key.ptr;
      entry.type = key.type;
      entry.first = nullptr;
   }
};
}

struct SimObject::NotifyIndex : tProbeTable<NotifyTraits>
{
   /// Files a record in front of the others of its key (it is the newest).
   void file(Notify* note)
   {
      NotifyTraits::Entry& entry = findOrAdd(NotifyKey{note->ptr, (U32)note->type});
      note->nextAlike = entry.first;
      entry.first = note;
   }
};

IMPLEMENT_CONOBJECT(SimObject);

//---------------------------------------------------------------- storage

namespace
{
/// Scripts make and delete objects by the thousand, mostly of a few
/// classes: the blocks of deleted objects are kept per exact size, a few of
/// each size and thread, for the next objects of that size (they are still
/// in the caches). A size has one list, chosen by its bits; a size whose
/// list another size holds, and blocks beyond a full list, go back to the
/// heap. A kept block is off limits to the address sanitizer until it is
/// handed out again.
struct KeptBlocks
{
   enum
   {
      Sizes = 64,
      PerSize = 16
   };
   static U32 listOf(std::size_t size) { return (U32)(size >> 3) & (Sizes - 1); }
   std::size_t size[Sizes];
   U32 count[Sizes];
   void* blocks[Sizes][PerSize];
};
thread_local KeptBlocks tKeptBlocks;
}

void* SimObject::operator new(std::size_t size)
{
   KeptBlocks& kept = tKeptBlocks;
   const U32 i = KeptBlocks::listOf(size);
   if (kept.size[i] == size && kept.count[i])
   {
      void* block = kept.blocks[i][--kept.count[i]];
      markBlockInUse(block, size);
      return block;
   }
   return ::operator new(size);
}

void SimObject::operator delete(void* block, std::size_t size)
{
   if (!block)
      return;
   KeptBlocks& kept = tKeptBlocks;
   const U32 i = KeptBlocks::listOf(size);
   if (!kept.count[i])
      kept.size[i] = size;   // an empty list serves whichever size comes
   if (kept.size[i] == size && kept.count[i] < KeptBlocks::PerSize)
   {
      markBlockIdle(block, size);
      kept.blocks[i][kept.count[i]++] = block;
      return;
   }
   ::operator delete(block);
}

namespace
{
// Scratch size of a field value on its way into a persistent field.
const U32 FieldScratchSize = 2048;

// Stores one element of a persistent field from its text (length bytes).
// The set filter sees the text as the type prepares it, in a scratch copy it
// may change; the type then converts the text as given. A plain field's
// filter lets everything through, so it needs no copy.
inline __attribute__((always_inline)) void storeElement(SimObject* object, const AbstractClassRep::Field& fld,
                                                       ConsoleBaseType* cbt, S32 index, const char* value, U32 length)
{
   bool store = true;
   if (fld.setDataFn != &ConsoleObject::defaultProtectedSetFn)
   {
      // The preparation's scratch, then the filter's copy, in one block.
      FrameTemp<char> scratch(2 * FieldScratchSize);
      char* const setBuffer = scratch + FieldScratchSize;
      const char* prepped = cbt ? cbt->prepData(value, scratch, FieldScratchSize) : value;
      if (prepped != value)
         length = dStrlen(prepped);
      length = getMin<U32>(length, FieldScratchSize - 1);
      std::memcpy(setBuffer, prepped, length);
      setBuffer[length] = 0;
      store = fld.setDataFn(object, setBuffer);
   }
   else if (cbt)
   {
      // Prepared all the same: a type may warn about the text.
      FrameTemp<char> prepBuffer(FieldScratchSize);
      cbt->prepData(value, prepBuffer, FieldScratchSize);
   }
   if (!store)
      return;
   const char* argv[1] = {value};
   if (cbt)
      cbt->setData((U8*)object + fld.offset + (dsize_t)index * cbt->getTypeSize(), 1, argv, fld.table, fld.flag);
   else
      Con::setData(fld.type, (U8*)object + fld.offset, index, 1, argv, fld.table, fld.flag);
}

inline bool hasText(StringTableEntry s)
{
   return s && s[0];
}

// Dynamic field key of a slot and its array text: the interned
// concatenation, at most 255 characters. Looking a key up does not intern
// it: a key that was never interned names no field.
StringTableEntry dynamicFieldKey(StringTableEntry slotName, const char* array, bool create)
{
   if (!array)
      return slotName;
   static char sKeyBuffer[256];
   dSprintf(sKeyBuffer, sizeof(sKeyBuffer), "%s%s", slotName, array);
   return create ? StringTable->insert(sKeyBuffer) : StringTable->lookup(sKeyBuffer);
}
}

//---------------------------------------------------------------- construction

namespace
{
/// A deleted object whose memory waits, by its serial.
struct Waiting
{
   U64 serial;
   U64 deletion;   ///< the order it was deleted in
   SimObject* object;
   bool operator<(const Waiting& other) const { return serial < other.serial; }
};
/// The waiting objects as a heap, newest on top: every release takes the
/// newest ones, however many older ones wait for an outer point.
std::vector<Waiting> gWaiting;
U64 gDeletions = 0;
/// Scratch of destroyDeferredAfter: the objects one release takes, and
/// those it met pinned.
std::vector<Waiting> gReleasing;
std::vector<Waiting> gPinnedAside;
bool gDestroyingDeferred = false;

void noteNewest()
{
   Sim::gNewestDeferred = gWaiting.empty() ? 0 : gWaiting.front().serial;
}

void pushWaiting(U64 serial, SimObject* obj)
{
   gWaiting.push_back({serial, ++gDeletions, obj});
   std::push_heap(gWaiting.begin(), gWaiting.end());
   noteNewest();
}

void forgetWaiting(SimObject* obj)
{
   // Destroyed by another's destruction (a group destroying its members)
   // while a release holds it.
   for (Waiting& releasing : gReleasing)
      if (releasing.object == obj)
      {
         releasing.object = nullptr;
         return;
      }
   for (std::size_t i = gWaiting.size(); i-- > 0;)
      if (gWaiting[i].object == obj)
      {
         gWaiting.erase(gWaiting.begin() + (std::ptrdiff_t)i);
         std::make_heap(gWaiting.begin(), gWaiting.end());
         noteNewest();
         return;
      }
}
}

U64 Sim::gLastSerial = 0;
U64 Sim::gNewestDeferred = 0;
U64 Sim::gRunMark = 0;

SimObject::SimObject(U8 namespaceLinkMask)
   : mObjectName(nullptr), mNextGroupNameObject(notInNameTable()), mNextManagerNameObject(notInNameTable()),
     mNextIdObject(nullptr), mGroup(nullptr), mFlags(ModStaticFields | ModDynamicFields), mNotifyList(nullptr),
     mNotifyIndex(nullptr), mPendingEvents(nullptr),
     mLifeState(0), mPins(0), mSerial(++Sim::gLastSerial), mId(0), mTypeMask(0), mNameSpace(nullptr), mFieldDictionary(nullptr),
     mCanSaveFieldDictionary(true), mInternalName(nullptr), mClassName(nullptr), mSuperClassName(nullptr),
     mNSLinkMask(namespaceLinkMask)
{
}

SimObject::~SimObject()
{
   if (__builtin_expect(mPins || (mLifeState & DestroyDeferred), 0))
   {
      AssertFatal(!mPins, "SimObject destroyed while pinned");
      if (mLifeState & DestroyDeferred)
         forgetWaiting(this);
   }
   // An object is normally out of every index and list by the time it is
   // destroyed. One destroyed without deleteObject is taken out here, so no
   // dictionary, group, listener or object pointer keeps its address.
   if (mLifeState & InDictionaries)
   {
      AssertWarn(false, "SimObject destroyed while registered; use deleteObject");
      if (Sim::gNameDictionary)
         Sim::gNameDictionary->remove(this);
      if (Sim::gIdDictionary)
         Sim::gIdDictionary->remove(this);
      mLifeState &= ~InDictionaries;
   }
   if (mGroup)
      mGroup->removeObject(this);
   if (mNotifyList)
   {
      clearAllNotifications();
      processDeleteNotifies();
   }
   // Nor does an event stay queued for it (the queue links them through it).
   if (hasPendingEvents())
      Sim::cancelPendingEvents(this);
   delete mNotifyIndex;
   mNotifyIndex = nullptr;
   delete mFieldDictionary;
   mFieldDictionary = nullptr;
}

void SimObject::initPersistFields()
{
   addGroup("SimBase");
   addField("canSaveDynamicFields", TypeBool, Offset(mCanSaveFieldDictionary, SimObject));
   addField("internalName", TypeString, Offset(mInternalName, SimObject));
   addProtectedField("parentGroup", TypeSimObjectPtr, Offset(mGroup, SimObject), &setProtectedParent,
                     &defaultProtectedGetFn, "Group hierarchy parent of the object.");
   endGroup("SimBase");

   // The two documentation texts read the other way round; scripts and
   // documentation dumps know them as they are.
   addGroup("Namespace Linking");
   addProtectedField("superclass", TypeString, Offset(mSuperClassName, SimObject), &setSuperClass,
                     &defaultProtectedGetFn, "Script Class of object.");
   addProtectedField("class", TypeString, Offset(mClassName, SimObject), &setClass, &defaultProtectedGetFn,
                     "Script SuperClass of object.");
   endGroup("Namespace Linking");
}

bool SimObject::setProtectedParent(void* obj, const char* data)
{
   SimGroup* group = nullptr;
   if (Sim::findObject(data, group))
      group->addObject(static_cast<SimObject*>(obj));
   return false;
}

bool SimObject::setSuperClass(void* obj, const char* data)
{
   static_cast<SimObject*>(obj)->setSuperClassNamespace(data);
   return false;
}

bool SimObject::setClass(void* obj, const char* data)
{
   static_cast<SimObject*>(obj)->setClassNamespace(data);
   return false;
}

//---------------------------------------------------------------- registration

bool SimObject::registerObject()
{
   AssertFatal(Sim::gIdDictionary && Sim::gNameDictionary, "SimObject::registerObject - Sim::init has not run");
   if (mLifeState & InDictionaries)
   {
      // A second insertion would chain the object to itself in its bucket.
      Con::errorf("SimObject::registerObject - object %d is already registered.", (S32)mId);
      return false;
   }

   // The root group is being torn down at shutdown: an object made by a
   // removal callback now would never be deleted (or would make another).
   SimGroup* root = Sim::getRootGroup();
   if (root && root != this && root->isRemoved())
   {
      Con::warnf("SimObject::registerObject - objects can't be registered while the simulation shuts down.");
      return false;
   }

   mFlags &= ~(Deleted | Removed);
   mLifeState &= ~(DestroyPending | MembersClosed);
   if (!mId)
      mId = Sim::getNextObjectId();

   Sim::gIdDictionary->insert(this);
   Sim::gNameDictionary->insert(this);
   mLifeState |= InDictionaries;

   mLifeState |= Registering;
   bool ret = onAdd();
   mLifeState &= ~Registering;

   // Deleted from inside onAdd (a script callback can do that): the object
   // fails to register and its creator destroys it, as for any failure.
   if (mLifeState & DestroyPending)
      ret = false;
   if (!ret)
      unregisterObject();
   return ret;
}

bool SimObject::registerObject(U32 id)
{
   setId(id);
   return registerObject();
}

bool SimObject::registerObject(const char* name)
{
   assignName(name);
   return registerObject();
}

void SimObject::unregisterObject()
{
   // Unregistering twice (an onRemove callback deleting its own object) is harmless.
   if (mFlags & Removed)
      return;
   mFlags |= Removed;
   mLifeState |= Unregistering;

   onRemove();
   clearAllNotifications();
   if (mGroup)
      mGroup->removeObject(this);
   processDeleteNotifies();

   if (mLifeState & InDictionaries)
   {
      Sim::gNameDictionary->remove(this);
      Sim::gIdDictionary->remove(this);
      mLifeState &= ~InDictionaries;
   }
   Sim::cancelPendingEvents(this);

   mLifeState &= ~Unregistering;
}

void SimObject::deleteObject()
{
   if (mLifeState & (Deleting | DestroyDeferred))
      return;
   mFlags |= Deleted;
   if (mLifeState & (Registering | Unregistering))
   {
      // Whoever is (un)registering the object finishes first and destroys it.
      mLifeState |= DestroyPending;
      return;
   }
   mLifeState |= Deleting;
   unregisterObject();
   // An object unregistered earlier by its group's removal is still listed there.
   if (mGroup)
      mGroup->removeObject(this);
   destroySelf();
}

//---------------------------------------------------------------- deferred destruction

U32 Sim::CallScope::sDepth = 0;
bool Sim::CallScope::sEntriesOpenScopes = false;

#ifndef NDEBUG
U32 Sim::gDestroyingDeleted = 0;
#endif

namespace
{
/// Marks the destruction of a deleted object: debug builds assert that no
/// script starts under it.
struct DestroyingDeleted
{
#ifndef NDEBUG
   DestroyingDeleted() { Sim::gDestroyingDeleted++; }
   ~DestroyingDeleted() { Sim::gDestroyingDeleted--; }
#else
   ~DestroyingDeleted() {}
#endif
};
}

void SimObject::destroySelf()
{
   // Outside every call scope no engine code can hold the object across a
   // script call; inside one, the code that deleted it (or code further
   // out) may still use it.
   if (!mPins && !Sim::CallScope::depth())
   {
      DestroyingDeleted destroying;
      delete this;
      return;
   }
   if (!(mLifeState & DestroyDeferred))
   {
      mLifeState |= DestroyDeferred;
      pushWaiting(mSerial, this);
   }
}

void SimObject::lastPinGone()
{
   // Inside a call scope the next point that may release it does.
   if (Sim::CallScope::depth())
      return;
   // The last pin outside every call scope: nothing uses the object now.
   mLifeState &= ~DestroyDeferred;
   forgetWaiting(this);
   DestroyingDeleted destroying;
   delete this;
}

void Sim::destroyDeferredAfter(U64 mark)
{
   if (gDestroyingDeferred)
      return;
   gDestroyingDeferred = true;
   // Destroyed in the order they were deleted. A group destroyed here may
   // leave members waiting: the heap can grow while it is taken from, and
   // members made after the mark go too.
   while (!gWaiting.empty() && gWaiting.front().serial > mark)
   {
      while (!gWaiting.empty() && gWaiting.front().serial > mark)
      {
         std::pop_heap(gWaiting.begin(), gWaiting.end());
         const Waiting top = gWaiting.back();
         gWaiting.pop_back();
         (top.object->mPins ? gPinnedAside : gReleasing).push_back(top);
      }
      std::sort(gReleasing.begin(), gReleasing.end(),
                [](const Waiting& a, const Waiting& b) { return a.deletion < b.deletion; });
      for (std::size_t i = 0; i < gReleasing.size(); i++)
      {
         SimObject* obj = gReleasing[i].object;
         if (!obj)
            continue;
         gReleasing[i].object = nullptr;
         obj->mLifeState &= ~SimObject::DestroyDeferred;
         DestroyingDeleted destroying;
         delete obj;
      }
      gReleasing.clear();
   }
   for (const Waiting& pinned : gPinnedAside)
   {
      gWaiting.push_back(pinned);
      std::push_heap(gWaiting.begin(), gWaiting.end());
   }
   gPinnedAside.clear();
   noteNewest();
   gDestroyingDeferred = false;
}

namespace
{
struct CallHookup
{
   CallHookup()
   {
      gConsoleObjectHooks.isDead = [](SimObject* object) { return object->isDead(); };
   }
} gCallHookup;
}

bool SimObject::onAdd()
{
   mFlags |= Added;
   // Nothing of this object is linked yet. Were its namespace set first,
   // linking would start by unlinking links it never made, taking link
   // counts that other objects of the same script class hold, and their
   // chains would break when this object goes. linkNamespaces ends with the
   // namespace set (the class's own when nothing is linked below it).
   mNameSpace = nullptr;
   linkNamespaces();
   return true;
}

void SimObject::onRemove()
{
   mFlags &= ~Added;
   unlinkNamespaces();
}

bool SimObject::processArguments(S32 argc, const char**)
{
   return argc == 0;
}

//---------------------------------------------------------------- identity

const char* SimObject::getIdString() const
{
   static char sIdBuffer[64];
   dItoa((S32)mId, sIdBuffer);   // as "%d" writes it, without the formatter
   return sIdBuffer;
}

void SimObject::setId(SimObjectId id)
{
   if (!(mLifeState & InDictionaries))
   {
      mId = id;
      return;
   }
   Sim::gIdDictionary->remove(this);
   mId = id ? id : Sim::getNextObjectId();
   Sim::gIdDictionary->insert(this);
}

void SimObject::assignName(const char* name)
{
   AssertFatal(name, "SimObject::assignName - null name");
   if (!name)
      return;

   const char* className = getClassName();
   if (className[0] && !dStricmp(className, name))
      Con::errorf("SimObject::assignName - Assigning name '%s' to instance of object with type '%s'. This can "
                  "cause namespace linking issues.",
                  className, name);

   StringTableEntry newName = name[0] ? StringTable->insert(name) : nullptr;

   if (mGroup)
      mGroup->mNameDictionary.remove(this);
   if (mLifeState & InDictionaries)
      Sim::gNameDictionary->remove(this);

   mObjectName = newName;

   if (mGroup)
      mGroup->mNameDictionary.insert(this);
   if (mLifeState & InDictionaries)
      Sim::gNameDictionary->insert(this);
}

void SimObject::setInternalName(const char* name)
{
   if (name)
      mInternalName = StringTable->insert(name);
}

bool SimObject::isChildOfGroup(SimGroup* group) const
{
   if (!group)
      return false;
   if ((const SimObject*)group == this)
      return true;
   for (SimGroup* walk = mGroup; walk; walk = walk->mGroup)
      if (walk == group)
         return true;
   return false;
}

void SimObject::copyTo(SimObject* object)
{
   object->mClassName = mClassName;
   object->mSuperClassName = mSuperClassName;
}

void SimObject::dumpClassHierarchy()
{
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      Con::warnf("%s ->", rep->getClassName());
}

//---------------------------------------------------------------- namespaces

void SimObject::setClassNamespace(const char* name)
{
   mClassName = StringTable->insert(name ? name : "");
}

void SimObject::setSuperClassNamespace(const char* name)
{
   mSuperClassName = StringTable->insert(name ? name : "");
}

void SimObject::linkNamespaces()
{
   if (mNameSpace)
      unlinkNamespaces();

   AbstractClassRep* rep = getClassRep();
   StringTableEntry parent = rep ? rep->getClassName() : StringTable->insert("");
   if ((mNSLinkMask & LinkSuperClassName) && hasText(mSuperClassName))
   {
      if (Con::linkNamespaces(parent, mSuperClassName))
         parent = mSuperClassName;
      else
         mSuperClassName = StringTable->insert("");
   }
   if ((mNSLinkMask & LinkClassName) && hasText(mClassName))
   {
      if (Con::linkNamespaces(parent, mClassName))
         parent = mClassName;
      else
         mClassName = StringTable->insert("");
   }
   if (hasText(mObjectName))
   {
      if (Con::linkNamespaces(parent, mObjectName))
         parent = mObjectName;
   }
   // Nothing linked below the native class: its namespace is at hand.
   if (rep && rep->getNameSpace() && parent == rep->getClassName())
      mNameSpace = rep->getNameSpace();
   else
      mNameSpace = Con::lookupNamespace(parent);
}

void SimObject::unlinkNamespaces()
{
   if (!mNameSpace)
      return;

   // Undo exactly the links linkNamespaces made: name under class, class
   // under superclass, the top one under the native class. A class name the
   // link mask left out was never linked, so it is not unlinked either.
   const bool linksClass = (mNSLinkMask & LinkClassName) && hasText(mClassName);
   const bool linksSuper = (mNSLinkMask & LinkSuperClassName) && hasText(mSuperClassName);
   AbstractClassRep* rep = getClassRep();
   StringTableEntry nativeName = rep ? rep->getClassName() : StringTable->insert("");

   StringTableEntry child = nullptr;
   if (hasText(mObjectName))
   {
      child = mObjectName;
      if (linksClass && Con::unlinkNamespaces(mClassName, child))
         child = mClassName;
   }
   else if (linksClass)
      child = mClassName;

   if (child)
   {
      if (linksSuper && Con::unlinkNamespaces(mSuperClassName, child))
         child = mSuperClassName;
      Con::unlinkNamespaces(nativeName, child);
   }
   else if (linksSuper)
      Con::unlinkNamespaces(nativeName, mSuperClassName);

   mNameSpace = nullptr;
}

bool SimObject::writeField(StringTableEntry fieldname, const char* value)
{
   if (!value || !*value)
      return false;
   return !fieldname || dStricmp(fieldname, "parentGroup") != 0;
}

bool SimObject::isMethod(const char* methodName)
{
   if (!methodName || !methodName[0] || !mNameSpace)
      return false;
   // A name that was never interned names no method.
   StringTableEntry stName = StringTable->lookup(methodName);
   return stName && mNameSpace->lookup(stName) != nullptr;
}

const char* SimObject::tabComplete(const char* prevText, S32 baseLen, bool fForward)
{
   if (!mNameSpace)
      return nullptr;
   return mNameSpace->tabComplete(prevText, baseLen, fForward);
}

//---------------------------------------------------------------- notifications

namespace
{
SimRecordPool<SimObject::Notify> gNotifyPool(128000);
}

SimObject::Notify* SimObject::allocNotify()
{
   return gNotifyPool.alloc();
}

void SimObject::freeNotify(Notify* note)
{
   note->type = Notify::Free;
   note->ptr = nullptr;
   note->partner = nullptr;
   note->owner = nullptr;
   gNotifyPool.free(note);
}

SimObject::Notify* SimObject::pushNotify(void* ptr, Notify::Type type)
{
   Notify* note = allocNotify();
   note->type = type;
   note->ptr = ptr;
   note->prev = nullptr;
   note->partner = nullptr;
   note->owner = this;
   note->next = mNotifyList;
   if (mNotifyList)
      mNotifyList->prev = note;
   mNotifyList = note;
   if (mNotifyIndex)
      mNotifyIndex->file(note);
   return note;
}

void SimObject::unlinkNotify(Notify* note)
{
   if (note->prev)
      note->prev->next = note->next;
   else
      mNotifyList = note->next;
   if (note->next)
      note->next->prev = note->prev;
   if (!mNotifyIndex)
      return;
   if (!mNotifyList)
   {
      delete mNotifyIndex;
      mNotifyIndex = nullptr;
      return;
   }
   NotifyTraits::Entry* entry = mNotifyIndex->find(NotifyKey{note->ptr, (U32)note->type});
   AssertFatal(entry, "SimObject::unlinkNotify - record not indexed");
   if (entry->first == note)
   {
      if (note->nextAlike)
         entry->first = note->nextAlike;
      else
         mNotifyIndex->erase(entry);
      return;
   }
   // A later record of its kind (a pointer registered twice).
   for (Notify* alike = entry->first; alike->nextAlike; alike = alike->nextAlike)
      if (alike->nextAlike == note)
      {
         alike->nextAlike = note->nextAlike;
         return;
      }
   AssertFatal(false, "SimObject::unlinkNotify - record not indexed");
}

void SimObject::buildNotifyIndex()
{
   // Filed oldest first, so each key's records end up in list order.
   Notify* tail = mNotifyList;
   if (!tail)
      return;
   while (tail->next)
      tail = tail->next;
   mNotifyIndex = new NotifyIndex;
   for (Notify* note = tail; note; note = note->prev)
      mNotifyIndex->file(note);
}

SimObject::Notify* SimObject::removeNotify(void* ptr, Notify::Type type)
{
   if (mNotifyIndex)
   {
      NotifyTraits::Entry* entry = mNotifyIndex->find(NotifyKey{ptr, (U32)type});
      if (!entry)
         return nullptr;
      Notify* found = entry->first;
      unlinkNotify(found);
      return found;
   }
   U32 walked = 0;
   Notify* found = nullptr;
   for (Notify* note = mNotifyList; note; note = note->next, walked++)
      if (note->ptr == ptr && note->type == type)
      {
         found = note;
         unlinkNotify(found);
         break;
      }
   if (walked >= NotifyIndexFrom)
      buildNotifyIndex();
   return found;
}

// A listener's back link and the watched object's delete notice are made
// together and always leave together, each being the newest of its kind in
// its list when it goes; so each names the other, and the listener's often
// long list (a set's, one back link a member) is never searched.
void SimObject::dropPartner(Notify* note, SimObject* watched, Notify::Type type)
{
   Notify* other = note->partner;
   if (other && other->owner == this && other->partner == note && other->type == type && other->ptr == watched)
      unlinkNotify(other);
   else
      other = removeNotify(watched, type);
   if (other)
      freeNotify(other);
}

void SimObject::deleteNotify(SimObject* obj)
{
   // An object going away needs no word of it (a set may hold itself).
   if (obj == this)
      return;
   Notify* notice = obj->pushNotify(this, Notify::DeleteNotify);
   Notify* back = pushNotify(obj, Notify::BackLink);
   notice->partner = back;
   back->partner = notice;
}

void SimObject::clearNotify(SimObject* obj)
{
   if (obj == this)
      return;
   // Without the notice there is no back link either (see dropPartner).
   if (Notify* note = obj->removeNotify(this, Notify::DeleteNotify))
   {
      dropPartner(note, obj, Notify::BackLink);
      freeNotify(note);
   }
}

SimObject::Notify* SimObject::registerReference(SimObject** ptr)
{
   return pushNotify(ptr, Notify::ObjectRef);
}

void SimObject::unregisterReference(SimObject** ptr, Notify* record)
{
   // A record handed back still names the pointer when it is this object's
   // registration of it; otherwise the pointer's record is searched for.
   if (record && record->owner == this && record->ptr == ptr && record->type == Notify::ObjectRef)
      unlinkNotify(record);
   else
      record = removeNotify(ptr, Notify::ObjectRef);
   if (record)
      freeNotify(record);
}

void SimObject::clearAllNotifications()
{
   // A back link met on the walk is the first of its kind left in the list:
   // any before it were taken out before it was reached.
   for (Notify* note = mNotifyList; note;)
   {
      Notify* next = note->next;
      if (note->type == Notify::BackLink)
      {
         SimObject* watched = static_cast<SimObject*>(note->ptr);
         watched->dropPartner(note, this, Notify::DeleteNotify);
         unlinkNotify(note);
         freeNotify(note);
      }
      note = next;
   }
}

void SimObject::processDeleteNotifies()
{
   while (Notify* note = mNotifyList)
   {
      unlinkNotify(note);
      Notify::Type type = note->type;
      void* ptr = note->ptr;

      if (type == Notify::DeleteNotify)
      {
         SimObject* listener = static_cast<SimObject*>(ptr);
         listener->dropPartner(note, this, Notify::BackLink);
         freeNotify(note);
         listener->onDeleteNotify(this);
      }
      else
      {
         freeNotify(note);
         if (type == Notify::ObjectRef)
            *static_cast<SimObject**>(ptr) = nullptr;
      }
   }
}

//---------------------------------------------------------------- fields

void SimObject::storeFieldElement(const Field& fld, S32 index, const char* value)
{
   storeElement(this, fld, ConsoleBaseType::getType(fld.type), index, value, dStrlen(value));
}

bool SimObject::setDataField(StringTableEntry slotName, const char* array, const char* value)
{
   if (!value)
      value = "";

   if (mFlags & ModStaticFields)
   {
      if (const Field* fld = findField(slotName))
      {
         if (fld->type == AbstractClassRep::DepricatedFieldType ||
             fld->type == AbstractClassRep::StartGroupFieldType || fld->type == AbstractClassRep::EndGroupFieldType)
            return false;

         S32 index = array ? dAtoi(array) : 0;
         if (index < 0 || index >= fld->elementCount)
         {
            onStaticModified(slotName, value);
            return false;
         }

         storeFieldElement(*fld, index, value);
         onStaticModified(slotName, value);
         return true;
      }
   }

   if (mFlags & ModDynamicFields)
   {
      makeFieldDictionary()->setFieldValue(dynamicFieldKey(slotName, array, true), value);
      return true;
   }
   return false;
}

const char* SimObject::getDataField(StringTableEntry slotName, const char* array)
{
   if (mFlags & ModStaticFields)
   {
      if (const Field* fld = findField(slotName))
      {
         if (fld->type < 0)
            return "";
         S32 index = array ? dAtoi(array) : -1;
         if (index == -1 && fld->elementCount == 1)
            index = 0;
         if (index < 0 || index >= fld->elementCount)
            return "";
         const char* text = Con::getData(fld->type, (U8*)this + fld->offset, index, fld->table, fld->flag);
         text = fld->getDataFn(this, text);
         return text ? text : "";
      }
   }

   if ((mFlags & ModDynamicFields) && mFieldDictionary)
   {
      StringTableEntry key = dynamicFieldKey(slotName, array, false);
      if (const char* value = key ? mFieldDictionary->getFieldValue(key) : nullptr)
         return value;
   }
   return "";
}

S32 SimObject::getDataFieldType(StringTableEntry slotName, const char*)
{
   const Field* fld = findField(slotName);
   return fld && fld->type >= 0 ? fld->type : -1;
}

void SimObject::assignFieldsFrom(SimObject* parent, StringTableEntry except)
{
   if (getClassRep() == parent->getClassRep())
   {
      for (const Field& fld : getFieldList())
      {
         if (fld.type < 0 || fld.pFieldname == except)
            continue;
         ConsoleBaseType* cbt = ConsoleBaseType::getType(fld.type);
         const bool plainGet = fld.getDataFn == &defaultProtectedGetFn;
         for (S32 j = 0; j < fld.elementCount; j++)
         {
            char shortCopy[256];
            static_assert(sizeof(shortCopy) >= ConsoleBaseType::FormatRoom, "room for a formatted value");
            void* element = cbt ? (U8*)parent + fld.offset + (dsize_t)j * cbt->getTypeSize() : nullptr;
            if (plainGet && cbt)
            {
               // A type that can write its text straight into the copy.
               const U32 length = cbt->formatData(element, fld.table, fld.flag, shortCopy);
               if (length != ConsoleBaseType::NoFormat)
               {
                  storeElement(this, fld, cbt, j, shortCopy, length);
                  continue;
               }
            }
            const char* text = cbt ? cbt->getData(element, fld.table, fld.flag)
                                   : Con::getData(fld.type, (U8*)parent + fld.offset, j, fld.table, fld.flag);
            if (!plainGet)
               text = fld.getDataFn(this, text);
            if (!text)
               continue;
            // The text may sit in the console's shared return buffer, which
            // converting it again can overwrite: a short one is copied to
            // the stack, a long one to scratch memory.
            const U32 length = dStrlen(text);
            if (length < sizeof(shortCopy))
            {
               std::memcpy(shortCopy, text, length + 1);
               storeElement(this, fld, cbt, j, shortCopy, length);
               continue;
            }
            FrameScratch<char> copy((U64)length + 1);
            std::memcpy(copy, text, length + 1);
            storeElement(this, fld, cbt, j, copy, length);
         }
      }
   }
   assignDynamicFieldsFrom(parent);
}

void SimObject::assignDynamicFieldsFrom(SimObject* parent)
{
   if (!parent->mFieldDictionary)
      return;
   makeFieldDictionary()->assignFrom(parent->mFieldDictionary);
}

SimFieldDictionary* SimObject::makeFieldDictionary()
{
   if (!mFieldDictionary)
      mFieldDictionary = new SimFieldDictionary;
   return mFieldDictionary;
}

bool SimObject::isLocked()
{
   if (!mFieldDictionary)
      return false;
   const char* value = mFieldDictionary->getFieldValue(StringTable->insert("locked"));
   return value && dAtob(value);
}

void SimObject::setLocked(bool b)
{
   setDataField(StringTable->insert("locked"), nullptr, b ? "true" : "false");
}

bool SimObject::isHidden()
{
   if (!mFieldDictionary)
      return false;
   const char* value = mFieldDictionary->getFieldValue(StringTable->insert("hidden"));
   return value && dAtob(value);
}

#ifndef _KORVANE_SIMOBJECT_H_
#define _KORVANE_SIMOBJECT_H_

// The base of every object the engine registers under an id: naming, ids,
// the script namespace chain, persistent and dynamic fields, delete
// notifications and object references.

#include <atomic>

#include "console/consoleObject.h"
#include "console/simLifetime.h"
#include "core/tVector.h"

class Namespace;
class SimGroup;
class SimFieldDictionary;
class Stream;
class SimEvent;

typedef U32 SimObjectId;

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;

   friend class SimIdDictionary;
   friend class SimManagerNameDictionary;
   friend class SimNameDictionary;
   friend class SimNameTable;
   friend class SimSet;
   friend class SimGroup;

public:
   enum SimObjectFlags : U32
   {
      Deleted = 0x01,            ///< deleteObject has run
      Removed = 0x02,            ///< unregisterObject has run
      Added = 0x08,              ///< onAdd has run and onRemove has not
      Selected = 0x10,           ///< marked by editing tools
      Expanded = 0x20,           ///< shown expanded in tree views
      ModStaticFields = 0x40,    ///< setDataField/getDataField see persistent fields
      ModDynamicFields = 0x80    ///< setDataField/getDataField may use dynamic fields
   };

   /// Which script names are linked into the namespace chain.
   enum SimObjectNSLinkType : U8
   {
      LinkClassName = 1,
      LinkSuperClassName = 2
   };

   /// One record of an object's notification list.
   struct Notify
   {
      enum Type : U32
      {
         BackLink = 0,       ///< this object listens to `ptr`
         DeleteNotify = 1,   ///< tell the listener `ptr` when this object goes
         ObjectRef = 2,      ///< `ptr` is the address of a pointer to null when this object goes
         Free = 3
      } type;
      void* ptr;
      Notify* next;
      Notify* prev;        ///< the record before this one, null for the first
      Notify* nextAlike;   ///< while the list is indexed: the next record of the same type and pointer
      Notify* partner;     ///< a back link's delete notice and the reverse; null for other records
      SimObject* owner;    ///< the object whose list holds the record
   };

   /// The value a name link holds while the object is in no bucket.
   static SimObject* notInNameTable() { return reinterpret_cast<SimObject*>(~std::uintptr_t(0)); }

private:
   StringTableEntry mObjectName;
   SimObject* mNextGroupNameObject;
   SimObject* mNextManagerNameObject;
   SimObject* mNextIdObject;
   SimGroup* mGroup;
   U32 mFlags;
   Notify* mNotifyList;
   /// Made once a search walks a long notification list: finds the first
   /// record of a type and pointer at once (a set's links to its members).
   struct NotifyIndex;
   NotifyIndex* mNotifyIndex;
   /// The first of the timed events aimed at the object and still pending,
   /// linked through the events (Sim::postEvent); null when none is. Changed
   /// under the event-queue mutex (posting may happen on another thread).
   std::atomic<SimEvent*> mPendingEvents;

   /// Bookkeeping of registration and deletion in progress (not script visible).
   enum LifeState : U8
   {
      InDictionaries = 0x01,   ///< indexed in the global id and name dictionaries
      Registering = 0x02,      ///< inside registerObject's onAdd
      Unregistering = 0x04,    ///< inside unregisterObject
      Deleting = 0x08,         ///< inside deleteObject
      DestroyPending = 0x10,   ///< deleteObject was asked for while (un)registering
      DestroyDeferred = 0x20,  ///< unregistered and deleted; destroyed once nothing uses it
      MembersClosed = 0x40     ///< a group whose removal has taken its members: it takes no more
   };
   U8 mLifeState;
   /// Engine code marking the object as still worked on; a pinned object
   /// that is deleted unregisters at once and is destroyed after the last
   /// unpin.
   U32 mPins;
   /// Taken when the object is made (see simLifetime.h).
   U64 mSerial;

protected:
   Vector<StringTableEntry> mFieldFilter;
   SimObjectId mId;
   U32 mTypeMask;
   Namespace* mNameSpace;
   SimFieldDictionary* mFieldDictionary;
   bool mCanSaveFieldDictionary;
   StringTableEntry mInternalName;
   StringTableEntry mClassName;
   StringTableEntry mSuperClassName;
   U8 mNSLinkMask;

   static bool setProtectedParent(void* obj, const char* data);
   static bool setSuperClass(void* obj, const char* data);
   static bool setClass(void* obj, const char* data);

   /// Stores one element of a persistent field through its set filter.
   void storeFieldElement(const Field& fld, S32 index, const char* value);

   static Notify* allocNotify();
   static void freeNotify(Notify* note);
   Notify* removeNotify(void* ptr, Notify::Type type);
   Notify* pushNotify(void* ptr, Notify::Type type);
   /// Takes a record out of this object's list.
   void unlinkNotify(Notify* note);
   /// Takes out and frees the partner of a record being taken out of
   /// `watched`'s list: the record of this object that `note` pairs with,
   /// or (should the pair be broken) this object's first record of the key.
   void dropPartner(Notify* note, SimObject* watched, Notify::Type type);
   void buildNotifyIndex();
   /// Destroys an object that is unregistered and out of its group, or,
   /// while engine code may still hold it, leaves it waiting for a point
   /// where none can (see simLifetime.h).
   void destroySelf();
   /// Destroys a waiting object whose last pin went outside every call scope.
   void lastPinGone();
   friend void Sim::destroyDeferredAfter(U64 mark);

public:
   explicit SimObject(U8 namespaceLinkMask = 0);
   ~SimObject() override;

   /// Objects' blocks are kept for the next objects of the same size (see
   /// simObject.cpp); classes may bring their own.
   static void* operator new(std::size_t size);
   static void operator delete(void* block, std::size_t size);

   DECLARE_CONOBJECT(SimObject);
   static void initPersistFields();

   //------------------------------------------------------------- overridable
   /// True when the object's namespace chain has a method of that name.
   virtual bool isMethod(const char* methodName);
   /// Whether a field with this value belongs in the object's saved form:
   /// the base takes every non-empty value but the owning group's.
   virtual bool writeField(StringTableEntry fieldname, const char* value);
   /// The field lines of the script-text form at the tab stop: persistent
   /// fields in class order, then (when they may be saved) dynamic fields
   /// one tab stop deeper.
   virtual void writeFields(Stream& stream, U32 tabStop);
   /// The whole object as script text that re-creates it when executed.
   /// With WriteSelectedOnly only selected objects are written.
   virtual void write(Stream& stream, U32 tabStop, U32 flags = 0);
   /// Writes the object as script text between the begin and end marker
   /// lines of a file, keeping the text around them; whole or not at all.
   virtual bool save(const char* fileName, bool onlySelected = false);
   /// The object-stream body: name, then name/value pairs of its fields.
   virtual bool writeObject(Stream* stream);
   /// Reads what writeObject wrote. False, with nothing trusted, when the
   /// stream fails, runs short or holds counts its bytes cannot hold.
   virtual bool readObject(Stream* stream);
   /// Lets the script's "buildFilterList" method name the fields an object
   /// stream leaves out.
   virtual void buildFilterList();
   /// Prints the class chain, most derived first.
   virtual void dumpClassHierarchy();
   /// Construction arguments after the name; the base takes none.
   virtual bool processArguments(S32 argc, const char** argv);
   virtual bool onAdd();
   virtual void onRemove();
   virtual void onGroupAdd() {}
   virtual void onGroupRemove() {}
   virtual void onNameChange(const char*) {}
   /// Called after every setDataField write to a persistent field.
   virtual void onStaticModified(const char*, const char* = nullptr) {}
   virtual void inspectPreApply() {}
   virtual void inspectPostApply() {}
   virtual void onDeleteNotify(SimObject*) {}
   virtual void onEditorEnable() {}
   virtual void onEditorDisable() {}
   /// A member by name or "a/b" path; only sets and groups have members.
   virtual SimObject* findObject(const char*) { return nullptr; }
   /// Copies the script class and superclass names onto `object`.
   virtual void copyTo(SimObject* object);
   /// Components answer for their sub-objects; the base handles nothing.
   virtual bool handlesConsoleMethod(const char*, S32*) { return false; }

   //------------------------------------------------------------- registration
   bool registerObject();
   bool registerObject(U32 id);
   bool registerObject(const char* name);
   void unregisterObject();
   /// Unregisters and destroys the object. Asked for from inside its own
   /// registration or unregistration (a callback deleting its object), the
   /// destruction waits for that to finish. A pinned object is unregistered
   /// all the same; only its memory waits (see pin).
   void deleteObject();

   //------------------------------------------------------------- lifetime
   /// Keeps the object's memory past the points that would otherwise return
   /// it (see simLifetime.h); no engine code needs a pin for memory safety.
   /// Deleting a pinned object ends its script life at once (callbacks,
   /// dictionaries, sets, references, schedules as always); the block is
   /// destroyed at the first such point after the last unpin, or at the
   /// last unpin outside every call scope.
   void pin() { mPins++; }
   void unpin()
   {
      if (--mPins == 0 && (mLifeState & DestroyDeferred))
         lastPinGone();
   }
   bool isPinned() const { return mPins != 0; }
   /// What engine code checks before touching an object again after a
   /// script call: it exists and is still registered. During its own
   /// onRemove an object is still registered.
   static bool isAlive(const SimObject* obj) { return obj && obj->isRegistered(); }
   /// Unregistration has finished and not been undone: the object is inert
   /// (no callback, no set or group takes it) until it is destroyed.
   bool isDead() const { return (mFlags & Removed) != 0 && !(mLifeState & InDictionaries); }

   //------------------------------------------------------------- identity
   SimObjectId getId() const { return mId; }
   /// The id as "%d" in one buffer shared by all objects.
   const char* getIdString() const;
   void setId(SimObjectId id);
   StringTableEntry getName() const { return mObjectName; }
   /// Sets, changes or (with "") removes the global name.
   void assignName(const char* name);
   StringTableEntry getInternalName() const { return mInternalName; }
   void setInternalName(const char* name);
   SimGroup* getGroup() const { return mGroup; }
   /// True for the group itself and for every group above the object.
   bool isChildOfGroup(SimGroup* group) const;
   U32 getType() const { return mTypeMask; }

   bool isDeleted() const { return (mFlags & Deleted) != 0; }
   bool isRemoved() const { return (mFlags & Removed) != 0; }
   bool isProperlyAdded() const { return (mFlags & Added) != 0; }
   /// Indexed by the global dictionaries: registered and not unregistered since.
   bool isRegistered() const { return (mLifeState & InDictionaries) != 0; }
   /// deleteObject was asked for while the object was being (un)registered.
   bool isDeletePending() const { return (mLifeState & DestroyPending) != 0; }

   /// Whether timed events aimed at the object are pending.
   bool hasPendingEvents() const { return mPendingEvents.load(std::memory_order_acquire) != nullptr; }
   /// The list of its pending events, kept by the event queue under its mutex.
   SimEvent* firstPendingEvent() const { return mPendingEvents.load(std::memory_order_relaxed); }
   void setFirstPendingEvent(SimEvent* event) { mPendingEvents.store(event, std::memory_order_release); }
   bool isSelected() const { return (mFlags & Selected) != 0; }
   void setSelected(bool sel) { mFlags = sel ? (mFlags | Selected) : (mFlags & ~Selected); }
   bool isExpanded() const { return (mFlags & Expanded) != 0; }
   void setExpanded(bool exp) { mFlags = exp ? (mFlags | Expanded) : (mFlags & ~Expanded); }
   U32 getFlags() const { return mFlags; }
   void setModStaticFields(bool b) { mFlags = b ? (mFlags | ModStaticFields) : (mFlags & ~ModStaticFields); }
   void setModDynamicFields(bool b) { mFlags = b ? (mFlags | ModDynamicFields) : (mFlags & ~ModDynamicFields); }

   //------------------------------------------------------------- namespaces
   Namespace* getNamespace() const { return mNameSpace; }
   StringTableEntry getClassNamespace() const { return mClassName; }
   StringTableEntry getSuperClassNamespace() const { return mSuperClassName; }
   void setClassNamespace(const char* name);
   void setSuperClassNamespace(const char* name);
   U8 getNamespaceLinkMask() const { return mNSLinkMask; }
   void linkNamespaces();
   void unlinkNamespaces();
   /// Completes a method name through the namespace chain.
   const char* tabComplete(const char* prevText, S32 baseLen, bool fForward);

   //------------------------------------------------------------- notifications
   /// Asks to be told (onDeleteNotify) when `obj` is deleted.
   void deleteNotify(SimObject* obj);
   /// Withdraws one deleteNotify request.
   void clearNotify(SimObject* obj);
   /// The pointer at `obj` is set to null when this object goes. The record
   /// returned lets unregisterReference find it at once.
   Notify* registerReference(SimObject** obj);
   /// Withdraws a registration; `record` is what registerReference returned
   /// for it (or null, when the pointer's record is searched for).
   void unregisterReference(SimObject** obj, Notify* record = nullptr);
   void clearAllNotifications();
   void processDeleteNotifies();

   //------------------------------------------------------------- fields
   /// Sets a persistent or dynamic field from text. False when nothing could
   /// be stored: a deprecated field or group marker, an index outside the
   /// field, or an object whose fields may not be changed.
   bool setDataField(StringTableEntry slotName, const char* array, const char* value);
   /// Never null; "" when there is nothing.
   const char* getDataField(StringTableEntry slotName, const char* array);
   /// The console type of the persistent field, or -1 when there is none.
   S32 getDataFieldType(StringTableEntry slotName, const char* array);
   /// Copies every persistent field (objects of one class only) and then
   /// the dynamic fields of parent; a persistent field named by `except` is
   /// left as it is.
   void assignFieldsFrom(SimObject* parent, StringTableEntry except = nullptr);
   void assignDynamicFieldsFrom(SimObject* parent);
   SimFieldDictionary* getFieldDictionary() { return mFieldDictionary; }
   /// The dynamic field table, made when the object has none yet.
   SimFieldDictionary* makeFieldDictionary();
   bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
   void setCanSaveDynamicFields(bool b) { mCanSaveFieldDictionary = b; }
   const Vector<StringTableEntry>& getFieldFilter() const { return mFieldFilter; }

   //------------------------------------------------------------- persistence
   enum WriteFlags : U32
   {
      WriteSelectedOnly = 1   ///< write only selected objects
   };

   /// Adds a name (any letter case) to the fields object streams leave out.
   void addFieldFilter(const char* fieldName);
   /// Removes the first equal entry, keeping the order of the rest.
   void removeFieldFilter(const char* fieldName);
   bool isFiltered(const char* fieldName);

   bool isLocked();
   void setLocked(bool b);
   bool isHidden();
};

/// A scoped pin: the object's memory outlives the scope, whatever script the
/// scope runs. Null-safe.
class SimObjectPin
{
   SimObject* mObj;

public:
   explicit SimObjectPin(SimObject* obj) : mObj(obj)
   {
      if (mObj)
         mObj->pin();
   }
   ~SimObjectPin()
   {
      if (mObj)
         mObj->unpin();
   }
   SimObjectPin(const SimObjectPin&) = delete;
   SimObjectPin& operator=(const SimObjectPin&) = delete;

   SimObject* get() const { return mObj; }
   /// The pinned object is still registered.
   bool alive() const { return SimObject::isAlive(mObj); }
};

#endif

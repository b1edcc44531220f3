#ifndef _KORVANE_CONSOLEOBJECT_H_
#define _KORVANE_CONSOLEOBJECT_H_

// The class registry: one static record per engine class that scripts can
// create, inspect or send over the network, with the class's persistent
// fields, its script namespace and its network class ids.

#include <cstddef>
#include "platform/platform.h"
#include "core/tVector.h"
#include "core/stringTable.h"
#include "console/console.h"

class Namespace;
class ConsoleObject;

//---------------------------------------------------------------- EnumTable

/// (value, label) pairs of an enumerated field; labels compare without case.
struct EnumTable
{
   struct Enums
   {
      S32 index;
      const char* label;
   };

   S32 size;
   const Enums* table;

   EnumTable(S32 count, const Enums* entries) : size(count), table(entries) {}
};

//---------------------------------------------------------------- AbstractClassRep

class AbstractClassRep
{
   friend class ConsoleObject;

public:
   enum NetClassGroups
   {
      NetClassGroupGame = 0,
      NetClassGroupCommunity,
      NetClassGroup3Space,
      NetClassGroupMaster,
      NetClassGroupsCount
   };

   enum NetClassMasks
   {
      NetClassGroupGameMask = 1 << NetClassGroupGame,
      NetClassGroupCommunityMask = 1 << NetClassGroupCommunity,
      NetClassGroup3SpaceMask = 1 << NetClassGroup3Space,
      NetClassGroupMasterMask = 1 << NetClassGroupMaster
   };

   enum NetClassTypes
   {
      NetClassTypeNone = -1,
      NetClassTypeObject = 0,
      NetClassTypeDataBlock,
      NetClassTypeEvent,
      NetClassTypesCount
   };

   enum NetEventDirections
   {
      NetEventDirAny = 0,
      NetEventDirServerToClient,
      NetEventDirClientToServer
   };

   /// Type ids of the records that are not plain fields.
   enum ACRFieldTypes
   {
      DepricatedFieldType = -1,
      EndGroupFieldType = -2,
      StartGroupFieldType = -3
   };

   /// Write filter of a protected field: false blocks the write.
   typedef bool (*SetDataNotify)(void* object, const char* data);
   /// Read filter of a protected field: may replace the value read.
   typedef const char* (*GetDataNotify)(void* object, const char* data);

   struct Field
   {
      const char* pFieldname;   ///< interned; group markers carry "_begingroup"/"_endgroup"
      const char* pGroupname;   ///< interned group name of a marker, else null
      const char* pFieldDocs;   ///< interned documentation or null
      bool groupExpand;
      S32 type;                 ///< console type id or one of ACRFieldTypes
      dsize_t offset;           ///< byte offset inside the object
      S32 elementCount;
      const EnumTable* table;
      U32 flag;                 ///< handed to the type's conversions (TypeFlag's mask)
      void* validator;          ///< no declaration in this engine sets one
      SetDataNotify setDataFn;
      GetDataNotify getDataFn;
   };

   typedef Vector<Field> FieldList;

protected:
   S32 mClassGroupMask;
   S32 mClassType;
   S32 mNetEventDir;
   S32 mClassId[NetClassGroupsCount];
   const char* mClassName;

   /// Recent field look-ups by name: the field's index in mFieldList (-1:
   /// none) while the list still has the size it had then.
   struct FieldCacheSlot
   {
      StringTableEntry name;
      S32 index;
      U32 listSize;
   };
   enum
   {
      FieldCacheSize = 32
   };
   mutable FieldCacheSlot mFieldCache[FieldCacheSize];
   AbstractClassRep* nextClass;
   AbstractClassRep* parentClass;
   Namespace* mNamespace;

public:
   FieldList mFieldList;

   static AbstractClassRep* classLinkList;
   static U32 NetClassCount[NetClassGroupsCount][NetClassTypesCount];
   static U32 NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
   static AbstractClassRep** classTable[NetClassGroupsCount][NetClassTypesCount];
   static U32 classCRC[NetClassGroupsCount];
   static bool initialized;

protected:
   /// Fields declared by the initPersistFields running now; moved to the class by initialize().
   static FieldList sg_tempFieldList;

   AbstractClassRep();

public:
   virtual ~AbstractClassRep();
   virtual ConsoleObject* create() const = 0;
   /// The class's console set-up: parent namespace link, persistent fields, consoleInit.
   virtual void init() const = 0;

   const char* getClassName() const { return mClassName; }
   AbstractClassRep* getParentClass() const { return parentClass; }
   AbstractClassRep* getNextClass() const { return nextClass; }
   Namespace* getNameSpace() const { return mNamespace; }
   S32 getClassGroupMask() const { return mClassGroupMask; }
   S32 getClassType() const { return mClassType; }
   S32 getNetEventDir() const { return mNetEventDir; }
   S32 getClassId(U32 netClassGroup) const { return mClassId[netClassGroup]; }
   const FieldList& getFieldList() const { return mFieldList; }

   /// True when this class is `other` or derives from it.
   bool isClass(const AbstractClassRep* other) const;

   /// First field record named by the interned text (pointer comparison), or null.
   const Field* findField(StringTableEntry fieldName) const;

   static AbstractClassRep* getClassList() { return classLinkList; }
   /// Exact, case-sensitive class name look-up.
   static AbstractClassRep* findClassRep(const char* className);
   static ConsoleObject* create(const char* className);
   static ConsoleObject* create(U32 groupId, U32 typeId, U32 classId);

   /// Gives every class its namespace, fields and network class ids; once, from Con::init.
   static void initialize();

   /// Numbers the classes of `list` (a chain through getNextClass) into the
   /// per-group, per-type class tables, replacing what those tables held.
   static void buildNetClassTables(AbstractClassRep* list);

protected:
   static void registerClassRep(AbstractClassRep* rep);
};

//---------------------------------------------------------------- ConcreteClassRep

template <class T>
class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* name, S32 netClassGroupMask, S32 netClassType, S32 netEventDir,
                    AbstractClassRep* parent)
   {
      mClassName = name;   // interned by initialize()
      mClassGroupMask = netClassGroupMask;
      mClassType = netClassType;
      mNetEventDir = netEventDir;
      parentClass = parent;
      registerClassRep(this);
   }

   ConsoleObject* create() const override { return new T; }

   void init() const override;
};

//---------------------------------------------------------------- ConsoleObject

class ConsoleObject
{
public:
   typedef AbstractClassRep::Field Field;

   virtual AbstractClassRep* getClassRep() const;
   virtual ~ConsoleObject();

   /// Declares the class's persistent fields; the root declares none.
   static void initPersistFields() {}
   /// Further console set-up of the class; the root does nothing.
   static void consoleInit() {}

   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   static AbstractClassRep* getParentStaticClassRep() { return nullptr; }

   /// Name of the object's most derived registered class ("" for none).
   const char* getClassName() const;

   /// Sets element 0 of a persistent field from one text. False for an
   /// empty name, a null value or a class without such a field.
   bool setField(const char* fieldName, const char* value);

   /// The persistent field named by the interned text, or null.
   const Field* findField(StringTableEntry fieldName) const;
   const AbstractClassRep::FieldList& getFieldList() const;

protected:
   static void addField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount,
                        const EnumTable* table, const char* fieldDocs = nullptr);
   static void addField(const char* fieldName, S32 type, dsize_t offset, const char* fieldDocs = nullptr);
   static void addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                 AbstractClassRep::SetDataNotify setDataFn,
                                 AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                 const EnumTable* table, const char* fieldDocs = nullptr);
   static void addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                 AbstractClassRep::SetDataNotify setDataFn,
                                 AbstractClassRep::GetDataNotify getDataFn = &defaultProtectedGetFn,
                                 const char* fieldDocs = nullptr);
   static void addGroup(const char* groupName, const char* groupDocs = nullptr);
   static void endGroup(const char* groupName);
   static void addDepricatedField(const char* fieldName);

public:
   static bool defaultProtectedSetFn(void*, const char*) { return true; }
   static const char* defaultProtectedGetFn(void*, const char* data) { return data; }
   /// A set filter that blocks every write.
   static bool defaultProtectedNotSetFn(void*, const char*) { return false; }
};

template <class T>
void ConcreteClassRep<T>::init() const
{
   if (AbstractClassRep* parent = T::getParentStaticClassRep())
      Con::classLinkNamespaces(parent->getNameSpace(), mNamespace);
   T::initPersistFields();
   T::consoleInit();
}

//---------------------------------------------------------------- declaration macros

/// Byte offset of a member inside its class, for field declarations.
#define Offset(field, className)                                                                   \
   ([]() -> dsize_t {                                                                              \
      _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")      \
      return offsetof(className, field);                                                           \
      _Pragma("GCC diagnostic pop")                                                                \
   }())

/// Inside a class declaration (which has `typedef Base Parent;`): the class
/// record and the hooks the registry uses.
#define DECLARE_CONOBJECT(className)                                                               \
   static ConcreteClassRep<className> dynClassRep;                                                 \
   static AbstractClassRep* getParentStaticClassRep();                                             \
   static AbstractClassRep* getStaticClassRep();                                                   \
   AbstractClassRep* getClassRep() const override

#define KORVANE_IMPLEMENT_CLASSREP(className, groupMask, classType, eventDir)                       \
   AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }            \
   AbstractClassRep* className::getStaticClassRep() { return &dynClassRep; }                       \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }  \
   ConcreteClassRep<className> className::dynClassRep(#className, groupMask, classType, eventDir,   \
                                                      className::getParentStaticClassRep())

/// A class that takes no part in networking.
#define IMPLEMENT_CONOBJECT(className)                                                             \
   KORVANE_IMPLEMENT_CLASSREP(className, 0, AbstractClassRep::NetClassTypeNone, 0)

/// A ghostable object of the game network class group.
#define IMPLEMENT_CO_NETOBJECT_V1(className)                                                       \
   KORVANE_IMPLEMENT_CLASSREP(className, AbstractClassRep::NetClassGroupGameMask,                   \
                              AbstractClassRep::NetClassTypeObject, 0)

/// A datablock of the game network class group.
#define IMPLEMENT_CO_DATABLOCK_V1(className)                                                       \
   KORVANE_IMPLEMENT_CLASSREP(className, AbstractClassRep::NetClassGroupGameMask,                   \
                              AbstractClassRep::NetClassTypeDataBlock, 0)

/// Network events of the game network class group, by direction.
#define IMPLEMENT_CO_NETEVENT_V1(className)                                                        \
   KORVANE_IMPLEMENT_CLASSREP(className, AbstractClassRep::NetClassGroupGameMask,                   \
                              AbstractClassRep::NetClassTypeEvent, AbstractClassRep::NetEventDirAny)
#define IMPLEMENT_CO_CLIENTEVENT_V1(className)                                                     \
   KORVANE_IMPLEMENT_CLASSREP(className, AbstractClassRep::NetClassGroupGameMask,                   \
                              AbstractClassRep::NetClassTypeEvent,                                 \
                              AbstractClassRep::NetEventDirServerToClient)
#define IMPLEMENT_CO_SERVEREVENT_V1(className)                                                     \
   KORVANE_IMPLEMENT_CLASSREP(className, AbstractClassRep::NetClassGroupGameMask,                   \
                              AbstractClassRep::NetClassTypeEvent,                                 \
                              AbstractClassRep::NetEventDirClientToServer)

#endif

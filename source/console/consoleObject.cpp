// Class registry: class records, their persistent fields, network class
// numbering and creation by name or network class id.

#include "console/consoleObject.h"

#include <atomic>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/bitOps.h"
#include "platform/platformAssert.h"

// Keeps the linked list of class records and turns it, in one start-up pass, into namespaces,
// field lists and numbered network class tables. Records join the list through registerClassRep;
// initialize then runs init on each one, and the fields declared meanwhile gather in the shared
// sg_tempFieldList before being copied into that record. After that, objects can be created by
// class name or by group, type and class id. ConsoleObject's field look-ups go through the record
// that getClassRep returns, and have a fallback for when it returns null.
AbstractClassRep* AbstractClassRep::classLinkList = nullptr;

namespace
{
/// The class the last name look-up found: scripts create objects of one
/// class many times over. Forgotten whenever a class is registered.
std::atomic<AbstractClassRep*> gLastFoundClass{nullptr};
}
U32 AbstractClassRep::NetClassCount[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::NetClassBitSize[NetClassGroupsCount][NetClassTypesCount];
AbstractClassRep** AbstractClassRep::classTable[NetClassGroupsCount][NetClassTypesCount];
U32 AbstractClassRep::classCRC[NetClassGroupsCount] = {0xFFFFFFFF, 0, 0, 0};
bool AbstractClassRep::initialized = false;
AbstractClassRep::FieldList AbstractClassRep::sg_tempFieldList;

//---------------------------------------------------------------- records

AbstractClassRep::AbstractClassRep()
   : mClassGroupMask(0), mClassType(NetClassTypeNone), mNetEventDir(NetEventDirAny), mClassName(nullptr),
     nextClass(nullptr), parentClass(nullptr), mNamespace(nullptr)
{
   // -1 means no network id in that group; buildNetClassTables replaces it only for the groups the
   // class belongs to.
   for (S32& id : mClassId)
      id = -1;
   for (FieldCacheSlot& slot : mFieldCache)
      slot = FieldCacheSlot{nullptr, -1, 0};
}

AbstractClassRep::~AbstractClassRep()
{
}

// Puts the record at the head, so the newest comes first in every walk. A record must be
// registered only once: linking it again would turn the list into a loop. It must also be in the
// list before initialize runs, because later calls to initialize return at once.
void AbstractClassRep::registerClassRep(AbstractClassRep* rep)
{
   rep->nextClass = classLinkList;
   classLinkList = rep;
   gLastFoundClass.store(nullptr, std::memory_order_relaxed);
}

bool AbstractClassRep::isClass(const AbstractClassRep* other) const
{
   // The walk starts at this record, so a class counts as being of its own class. A null argument
   // matches nothing and gives false.
   for (const AbstractClassRep* walk = this; walk; walk = walk->parentClass)
      if (walk == other)
         return true;
   return false;
}

const AbstractClassRep::Field* AbstractClassRep::findField(StringTableEntry fieldName) const
{
   // Field names are interned, so the pointer picks the cache slot; a slot
   // answers only for its own name and while the list is unchanged in size.
   const U32 size = (U32)mFieldList.size();
   // The low three bits of the pointer are dropped before masking. The mask works as a remainder
   // only while FieldCacheSize is a power of two.
   FieldCacheSlot& slot = mFieldCache[((std::uintptr_t)fieldName >> 3) & (FieldCacheSize - 1)];
   if (fieldName && slot.name == fieldName && slot.listSize == size)
   {
      // A negative index is a remembered miss, which spares a repeated full search for a name the
      // class does not have.
      if (slot.index < 0)
         return nullptr;
      // The entry's name is checked again because a list can change its content and keep its size;
      // on a mismatch the linear search below decides.
      if ((U32)slot.index < size && mFieldList[slot.index].pFieldname == fieldName)
         return &mFieldList[slot.index];
   }
   S32 found = -1;
   for (U32 i = 0; i < size; i++)
   {
      // Names are compared by pointer, so the caller must pass an interned name; equal text at
      // another address is not found. If a name occurs twice, the earlier entry wins.
      if (mFieldList[i].pFieldname == fieldName)
      {
         found = (S32)i;
         break;
      }
   }
   if (fieldName)
      slot = FieldCacheSlot{fieldName, found, size};
   return found < 0 ? nullptr : &mFieldList[found];
}

AbstractClassRep* AbstractClassRep::findClassRep(const char* className)
{
   if (!className)
      return nullptr;
   AbstractClassRep* last = gLastFoundClass.load(std::memory_order_relaxed);
   // The remembered record is compared by name again, so a different class name simply falls
   // through to the list walk. The comparison respects case.
   if (last && !dStrcmp(last->mClassName, className))
      return last;
   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
   {
      if (!dStrcmp(walk->mClassName, className))
      {
         gLastFoundClass.store(walk, std::memory_order_relaxed);
         return walk;
      }
   }
   return nullptr;
}

ConsoleObject* AbstractClassRep::create(const char* className)
{
   AbstractClassRep* rep = findClassRep(className);
   return rep ? rep->create() : nullptr;
}

ConsoleObject* AbstractClassRep::create(U32 groupId, U32 typeId, U32 classId)
{
   if (groupId >= NetClassGroupsCount || typeId >= NetClassTypesCount)
      return nullptr;
   // Until the tables are built the counts are zero, so every id is refused here and the null
   // table is never indexed.
   if (classId >= NetClassCount[groupId][typeId])
      return nullptr;
   return classTable[groupId][typeId][classId]->create();
}

//---------------------------------------------------------------- start-up

namespace
{
// Class records sort by class type, then by name with case.
S32 compareClassReps(AbstractClassRep* const* a, AbstractClassRep* const* b)
{
   // Within one network table all types are equal, so this test matters only for lists of mixed
   // types, such as the one enumerateConsoleClasses sorts.
   if ((*a)->getClassType() != (*b)->getClassType())
      return (*a)->getClassType() < (*b)->getClassType() ? -1 : 1;
   return dStrcmp((*a)->getClassName(), (*b)->getClassName());
}
}

void AbstractClassRep::buildNetClassTables(AbstractClassRep* list)
{
   for (U32 group = 0; group < NetClassGroupsCount; group++)
   {
      for (U32 type = 0; type < NetClassTypesCount; type++)
      {
         // The old table is released and its counts zeroed first, so a group and type without
         // classes ends with a null table and a count of 0.
         delete[] classTable[group][type];
         classTable[group][type] = nullptr;
         NetClassCount[group][type] = 0;
         NetClassBitSize[group][type] = 0;

         Vector<AbstractClassRep*> dynamicTable;
         // A class has one type but may be in several groups, and so can appear in several tables.
         // Group 2, for example, is tested with mask bit 4.
         for (AbstractClassRep* walk = list; walk; walk = walk->nextClass)
            if (walk->mClassType == (S32)type && (walk->mClassGroupMask & (1 << group)))
               dynamicTable.push_back(walk);

         NetClassCount[group][type] = dynamicTable.size();
         if (dynamicTable.empty())
            continue;

         // The id is the position after sorting, so it depends on the set of class names and not
         // on the order of registration. Adding or renaming a class can shift the ids of others.
         dynamicTable.sort(compareClassReps);
         classTable[group][type] = new AbstractClassRep*[dynamicTable.size()];
         for (U32 i = 0; i < dynamicTable.size(); i++)
         {
            classTable[group][type][i] = dynamicTable[i];
            dynamicTable[i]->mClassId[group] = (S32)i;
         }
         // The width is worked out from the count plus one. With 4 classes, 5 rounds up to 8,
         // which gives 3 bits for the ids 0 to 3.
         NetClassBitSize[group][type] = (U32)getBinLog2(getNextPow2(dynamicTable.size() + 1));
      }
   }
}

void AbstractClassRep::initialize()
{
   if (initialized)
      return;

   // Every class gets its namespace first, so parent links do not depend
   // on the order the records were built in.
   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
   {
      // The record's name pointer is replaced by the interned one, which is then used to look up
      // the namespace.
      walk->mClassName = StringTable->insert(walk->mClassName);
      walk->mNamespace = Con::lookupNamespace(walk->mClassName);
      walk->mNamespace->mClassRep = walk;
   }

   for (AbstractClassRep* walk = classLinkList; walk; walk = walk->nextClass)
   {
      // The temporary list is shared by all classes, so it must be empty before each init;
      // otherwise one class would take over the fields of the one before.
      sg_tempFieldList.clear();
      walk->init();
      if (!sg_tempFieldList.empty())
         walk->mFieldList = sg_tempFieldList;
      sg_tempFieldList.clear();
      // Cached results are checked against the list size alone, so an old miss could outlive a new
      // list of the same size if the slots were not reset.
      for (FieldCacheSlot& slot : walk->mFieldCache)
         slot = FieldCacheSlot{nullptr, -1, 0};
   }
   sg_tempFieldList.freeStorage();

   buildNetClassTables(classLinkList);
   initialized = true;
}

//---------------------------------------------------------------- ConsoleObject

AbstractClassRep* ConsoleObject::getClassRep() const
{
   // The base has no record; callers in this class treat null as a class without name or fields.
   return nullptr;
}

ConsoleObject::~ConsoleObject()
{
}

const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getClassName() : "";
}

const AbstractClassRep::Field* ConsoleObject::findField(StringTableEntry fieldName) const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->findField(fieldName) : nullptr;
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const
{
   // A shared empty list lets the method return a reference even when there is no record.
   static const AbstractClassRep::FieldList noFields;
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->mFieldList : noFields;
}

bool ConsoleObject::setField(const char* fieldName, const char* value)
{
   if (!fieldName || !fieldName[0] || !value)
      return false;
   // The name is interned first because findField compares pointers.
   const Field* field = findField(StringTable->insert(fieldName));
   if (!field)
      return false;
   const char* argv[1] = {value};
   // Passes index 0 and a single value, so only the first element of an array field is set. The
   // true that follows means the field was found, not that the value was converted.
   Con::setData(field->type, (U8*)this + field->offset, 0, 1, argv, field->table, field->flag);
   return true;
}

//---------------------------------------------------------------- field declaration

namespace
{
AbstractClassRep::Field makeField(const char* name, S32 type, dsize_t offset, S32 elementCount,
                                  const EnumTable* table, const char* docs)
{
   AbstractClassRep::Field f;
   f.pFieldname = StringTable->insert(name);
   f.pGroupname = nullptr;
   f.pFieldDocs = docs ? StringTable->insert(docs) : nullptr;
   f.groupExpand = false;
   f.type = type;
   f.offset = offset;
   f.elementCount = elementCount;
   f.table = table;
   f.flag = 0;
   f.validator = nullptr;
   // Ordinary fields get the default accessors; addProtectedField puts its own in their place, and
   // addDepricatedField clears both.
   f.setDataFn = &ConsoleObject::defaultProtectedSetFn;
   f.getDataFn = &ConsoleObject::defaultProtectedGetFn;
   return f;
}

// Group marker name: spaces become "_", then the suffix.
StringTableEntry groupMarkerName(const char* groupName, const char* suffix)
{
   // The group name "My Group" with "_begingroup" becomes "My_Group_begingroup". Text beyond the
   // buffer is cut off.
   char buffer[1024];
   dSprintf(buffer, sizeof(buffer), "%s%s", groupName, suffix);
   for (char* c = buffer; *c; c++)
      if (*c == ' ')
         *c = '_';
   return StringTable->insert(buffer);
}
}

void ConsoleObject::addField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount,
                             const EnumTable* table, const char* fieldDocs)
{
   // Fields are only appended to the temporary list here; they reach a class when initialize
   // copies that list after the class's init.
   AbstractClassRep::sg_tempFieldList.push_back(makeField(fieldName, type, offset, elementCount, table, fieldDocs));
}

void ConsoleObject::addField(const char* fieldName, S32 type, dsize_t offset, const char* fieldDocs)
{
   addField(fieldName, type, offset, 1, nullptr, fieldDocs);
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                      const EnumTable* table, const char* fieldDocs)
{
   AbstractClassRep::Field f = makeField(fieldName, type, offset, elementCount, table, fieldDocs);
   f.setDataFn = setDataFn;
   f.getDataFn = getDataFn;
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, const char* fieldDocs)
{
   addProtectedField(fieldName, type, offset, setDataFn, getDataFn, 1, nullptr, fieldDocs);
}

void ConsoleObject::addGroup(const char* groupName, const char* groupDocs)
{
   // A group is a marker entry in the same list as the real fields, with 0 elements, so the order
   // of calls decides which fields lie between its start and end. pGroupname keeps the spelling
   // with spaces.
   AbstractClassRep::Field f = makeField("", AbstractClassRep::StartGroupFieldType, 0, 0, nullptr, groupDocs);
   f.pFieldname = groupMarkerName(groupName, "_begingroup");
   f.pGroupname = StringTable->insert(groupName);
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

void ConsoleObject::endGroup(const char* groupName)
{
   AbstractClassRep::Field f = makeField("", AbstractClassRep::EndGroupFieldType, 0, 0, nullptr, nullptr);
   f.pFieldname = groupMarkerName(groupName, "_endgroup");
   f.pGroupname = StringTable->insert(groupName);
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

void ConsoleObject::addDepricatedField(const char* fieldName)
{
   // Keeps the name in the field list without any storage behind it: the offset is a placeholder
   // and there are no accessors.
   AbstractClassRep::Field f = makeField(fieldName, AbstractClassRep::DepricatedFieldType, 0, 1, nullptr, nullptr);
   f.setDataFn = nullptr;
   f.getDataFn = nullptr;
   AbstractClassRep::sg_tempFieldList.push_back(f);
}

//---------------------------------------------------------------- console functions

ConsoleFunction(enumerateConsoleClasses, const char*, 1, 2, "enumerateConsoleClasses(<\"base class\">);")
{
   AbstractClassRep* base = nullptr;
   if (argc > 1)
   {
      // An unknown base class gives an empty result, not the full list.
      base = AbstractClassRep::findClassRep(argv[1]);
      if (!base)
         return "";
   }

   Vector<AbstractClassRep*> classes;
   U32 bufSize = 0;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      if (base && !rep->isClass(base))
         continue;
      classes.push_back(rep);
      // One extra byte per name covers the tabs. For "A" and "BB" this sums to 5, the buffer gets
      // 6, and 5 are used including the terminator.
      bufSize += dStrlen(rep->getClassName()) + 1;
   }
   if (classes.empty())
      return "";

   classes.sort(compareClassReps);
   char* ret = Con::getReturnBuffer(bufSize + 1);
   U32 len = 0;
   for (U32 i = 0; i < classes.size(); i++)
   {
      if (i)
         ret[len++] = '\t';
      U32 n = dStrlen(classes[i]->getClassName());
      dMemcpy(ret + len, classes[i]->getClassName(), n);
      len += n;
   }
   ret[len] = 0;
   return ret;
}

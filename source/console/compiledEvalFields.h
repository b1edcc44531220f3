#ifndef _KORVANE_COMPILEDEVALFIELDS_H_
#define _KORVANE_COMPILEDEVALFIELDS_H_

// The interpreter's field access on its common path: selecting a field, and
// reading or writing an object's dynamic field through the entry the
// selecting instruction's cache word remembers. Everything else (indexed
// fields, persistent fields, components, a field met for the first time)
// goes to loadField and storeField in compiledEvalObjects.cpp.
//
// The cache word of OpSelectField holds the dynamic field entry last read or
// written by the instruction. Entries are pooled and never freed, so the word
// always points at readable memory; it answers only while the entry is the
// selected object's own field of the selected name (an entry removed, freed
// with its object or recycled for another field or dictionary has another
// owner or name). The word lives in memory only: compiled files are written
// from freshly compiled code, with cache words 0.

#include <cstdint>
#include <cstring>

#include "console/compiledEval.h"
#include "console/consoleObject.h"
#include "console/simDictionary.h"
#include "console/simFieldDictionary.h"
#include "console/simObject.h"
#include "console/stringStack.h"

#if defined(__GNUC__)
#define KV_FIELD_INLINE inline __attribute__((always_inline))
#else
#define KV_FIELD_INLINE inline
#endif

namespace ScriptExec
{
typedef SimFieldDictionary::Entry FieldEntry;

// The current and previous field index texts, shared by nested runs: each is
// set and used by adjacent instructions.
extern char* gCurIndex;
extern char* gPrevIndex;

/// Field names known to be none of a class's persistent fields, for the class
/// and name pairs met last. The field list's size is kept with them: a class
/// only ever gains fields.
struct NotPersistent
{
   const AbstractClassRep* rep;
   StringTableEntry field;
   U32 listSize;
};
extern NotPersistent gNotPersistent[64];

/// onlyDynamic for a pair not known yet: the search, remembered when the
/// class has no such field (out of line, off the common path).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool searchPersistent(NotPersistent& known, const AbstractClassRep* rep, StringTableEntry field, U32 size);

/// Whether getDataField and setDataField, without an index, go to the
/// object's dynamic fields alone for this name: its persistent fields are not
/// looked at, or none has the name.
KV_FIELD_INLINE bool onlyDynamic(SimObject* object, StringTableEntry field)
{
   if (!(object->getFlags() & SimObject::ModStaticFields))
      return true;
   const AbstractClassRep* rep = object->getClassRep();
   if (!rep)
      return true;
   const U32 size = (U32)rep->getFieldList().size();
   NotPersistent& known = gNotPersistent[(((std::uintptr_t)field >> 3) ^ ((std::uintptr_t)rep >> 4)) & 63];
   if (known.rep == rep && known.field == field && known.listSize == size)
      return true;
   return searchPersistent(known, rep, field, size);
}

/// onlyDynamic for the entry's object and name, noted on the entry when true.
bool notePlainField(SimObject* object, FieldEntry* entry);
/// Notes on the entry that onlyDynamic holds for its object and name (the
/// caller has just found so); nothing while the object's persistent fields
/// are not in use, as onlyDynamic then searched none.
void markPlainField(SimObject* object, FieldEntry* entry);

/// The entry a cache word holds, when it still is the dictionary's field of
/// that name.
KV_FIELD_INLINE FieldEntry* cachedEntry(SimFieldDictionary* fields, StringTableEntry field, const CodeWord* cache)
{
   FieldEntry* entry = cache ? reinterpret_cast<FieldEntry*>((std::uintptr_t)*cache) : nullptr;
   if (entry && entry->owner == fields && fields && entry->slotName == field)
      return entry;
   return nullptr;
}

/// The object selectObjectById found last, and the id dictionaries' change
/// serial then: while no object is registered or unregistered the same id
/// still names it. (The interpreter runs on the main thread only.)
struct ObjectById
{
   U32 id;
   SimObject* object;
   U64 serial;
};
extern ObjectById gObjectById;

/// OpSelectObject run by the read of a variable holding the integer id (0 to
/// 999999999) that it directly follows: what selectObject does with that
/// id's text. The read leaves the text unwritten; it is written here when no
/// object has the id, as component reads and writes then use it. A function
/// names the same object many times over: the object found last answers
/// while the id dictionaries are unchanged.
KV_FIELD_INLINE void selectObjectById(ObjectState& state, U32 id)
{
   state.curField = nullptr;
   state.prevObject = nullptr;
   state.fromVariable = true;
   const U64 serial = SimIdDictionary::getChangeSerial();
   if (id == gObjectById.id && serial == gObjectById.serial && gObjectById.object)
   {
      state.curObject = gObjectById.object;
      return;
   }
   lookUpObjectById(state, id, serial);
}

/// OpSelectField: cache is the instruction's cache word.
KV_FIELD_INLINE void selectField(ObjectState& state, StringTableEntry field, CodeWord* cache)
{
   char* swap = gPrevIndex;
   gPrevIndex = gCurIndex;
   gCurIndex = swap;
   gCurIndex[0] = 0;
   state.prevField = state.curField;
   state.curField = field;
   state.fieldCache = cache;
}

/// The selected field's entry when the selecting instruction's cache holds
/// it and getDataField / setDataField would use it: an object is selected,
/// no index, dynamic fields on and no persistent field of the name. Null
/// otherwise (loadField and storeField then decide).
KV_FIELD_INLINE FieldEntry* selectedEntry(const ObjectState& state)
{
   SimObject* const object = state.curObject;
   if (!object || !state.fieldCache)
      return nullptr;
   FieldEntry* entry = cachedEntry(object->getFieldDictionary(), state.curField, state.fieldCache);
   if (!entry || !(object->getFlags() & SimObject::ModDynamicFields))
      return nullptr;
   // The entry's dictionary is its object's for the object's life, so the
   // class noted on it is the object's.
   if (!(object->getFlags() & SimObject::ModStaticFields) ||
       (entry->plainClass && entry->plainClass->getFieldList().size() == entry->plainFieldCount))
      return entry;
   return notePlainField(object, entry) ? entry : nullptr;
}

/// OpStoreField* on the common path: the current text (not empty, which
/// would remove the field) replaces the cached entry's value. False when the
/// store must go to storeField.
KV_FIELD_INLINE bool storeSelectedEntry(const ObjectState& state)
{
   const char* const value = STR.getStringValue();
   if (!value[0])
      return false;
   FieldEntry* entry = selectedEntry(state);
   if (!entry)
      return false;
   // The stack knows the text's length; were it ever not the text's own,
   // the text is measured.
   U32 len = STR.getStringLength();
   if (value[len] || (len && !value[len - 1]))
      len = (U32)std::strlen(value);
   SimFieldDictionary::replaceValue(entry, value, len);
   return true;
}

/// storeSelectedEntry for a number whose own text the current text is, with
/// the dAtoi and dAtof of that text (noted on the entry).
KV_FIELD_INLINE bool storeSelectedNumber(const ObjectState& state, S32 intValue, F32 floatValue)
{
   if (!storeSelectedEntry(state))
      return false;
   FieldEntry* entry = reinterpret_cast<FieldEntry*>((std::uintptr_t)*state.fieldCache);
   entry->intValue = intValue;
   entry->floatValue = floatValue;
   entry->numbersKnown = true;
   return true;
}

/// After storeField stored a number's own text: the dAtoi and dAtof of it
/// noted on the selected field's entry, when the store went to it.
inline void noteSelectedNumber(const ObjectState& state, S32 intValue, F32 floatValue)
{
   if (FieldEntry* entry = selectedEntry(state))
   {
      entry->intValue = intValue;
      entry->floatValue = floatValue;
      entry->numbersKnown = true;
   }
}

/// dAtoi and dAtof of a field entry's value.
KV_FIELD_INLINE S32 entryInt(const FieldEntry* entry)
{
   return entry->numbersKnown ? entry->intValue : ScriptNumbers::textToInt(entry->value);
}
KV_FIELD_INLINE F32 entryFloat(const FieldEntry* entry)
{
   return entry->numbersKnown ? entry->floatValue : ScriptNumbers::textToFloat(entry->value);
}
}

#endif

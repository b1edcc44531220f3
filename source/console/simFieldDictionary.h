#ifndef _KORVANE_SIMFIELDDICTIONARY_H_
#define _KORVANE_SIMFIELDDICTIONARY_H_

// Dynamic fields of one object: interned field name to an owned copy of the
// value text. Entries are recycled through one free list shared by every
// dictionary. Main thread only.

#include "platform/types.h"

class SimFieldDictionary
{
   friend class SimFieldDictionaryIterator;

public:
   struct Entry
   {
      StringTableEntry slotName;
      char* value;
      Entry* next;
   };

   enum
   {
      HashTableSize = 19
   };

private:
   Entry* mHashTable[HashTableSize];
   U32 mVersion;

   static Entry* allocEntry();
   static void freeEntry(Entry* entry);

public:
   SimFieldDictionary();
   ~SimFieldDictionary();
   SimFieldDictionary(const SimFieldDictionary&) = delete;
   SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

   /// Sets or replaces a field; an empty value removes it.
   void setFieldValue(StringTableEntry slotName, const char* value);
   /// The field's text, or null when there is no such field.
   const char* getFieldValue(StringTableEntry slotName) const;
   /// Adds every field of `other` to this dictionary.
   void assignFrom(SimFieldDictionary* other);

   /// Raised whenever the set of fields changes (not when a value is replaced).
   U32 getVersion() const { return mVersion; }
   U32 getFieldCount() const;
};

/// Walks a dictionary's fields, bucket by bucket, each chain from its head.
class SimFieldDictionaryIterator
{
   const SimFieldDictionary* mDictionary;
   S32 mHashIndex;
   SimFieldDictionary::Entry* mEntry;

public:
   explicit SimFieldDictionaryIterator(const SimFieldDictionary* dictionary);
   SimFieldDictionary::Entry* operator++();
   SimFieldDictionary::Entry* operator*() { return mEntry; }
};

#endif

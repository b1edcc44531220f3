#ifndef _KORVANE_SIMFIELDDICTIONARY_H_
#define _KORVANE_SIMFIELDDICTIONARY_H_

// Dynamic fields of one object: interned field name to an owned copy of the
// value text. Entries are recycled through one free list shared by every
// dictionary, and so are the dictionaries themselves; a short value is kept
// inside its entry. Main thread only.

#include <cstddef>
#include <cstring>

#include "platform/types.h"

class AbstractClassRep;
class SimObject;
class Stream;

class SimFieldDictionary
{
   friend class SimFieldDictionaryIterator;

public:
   enum
   {
      InlineValueSize = 32   ///< values shorter than this live inside the entry
   };

   struct Entry
   {
      StringTableEntry slotName;
      char* value;    ///< inlineValue, or a heap buffer of the entry's own
      U32 capacity;   ///< bytes held at value; a replacement that fits is written in place
      /// The owner's class (and the count of its persistent fields then)
      /// when the interpreter found the name to be none of them; null until
      /// it looks. A class only ever gains fields.
      U32 plainFieldCount;
      const AbstractClassRep* plainClass;
      Entry* next;
      /// The field added before this one to the same dictionary.
      Entry* olderAdded;
      /// The dictionary holding the entry; null while it is free. Entries
      /// are pooled and never freed, so a pointer kept to one (the
      /// interpreter's field caches) stays readable and tells by this whether
      /// it still is that dictionary's field.
      SimFieldDictionary* owner;
      /// dAtoi and dAtof of the value, while numbersKnown: the interpreter
      /// notes them when it stores a number's own text, and every other
      /// change of the value drops them.
      S32 intValue;
      F32 floatValue;
      bool numbersKnown;
      char inlineValue[InlineValueSize];

      bool holdsHeapValue() const { return value && value != inlineValue; }
   };

   enum
   {
      HashTableSize = 19
   };

private:
   Entry* mHashTable[HashTableSize];
   /// The fields newest added first, through olderAdded. A dictionary going
   /// away returns its entries in this order, so the free list hands them
   /// out oldest first: the next dictionary that adds the same fields in the
   /// same order (an object a loop makes each round) gets each field's entry
   /// of before, and the interpreter's field caches still answer for it.
   Entry* mNewestAdded;
   U32 mVersion;
   /// Bit i set: bucket i may hold entries. A bucket whose bit is clear is
   /// empty whatever its head says (a new dictionary clears no heads).
   U32 mUsedBuckets;

   Entry* bucketHead(U32 i) const { return (mUsedBuckets >> i) & 1 ? mHashTable[i] : nullptr; }

   static Entry* allocEntry();
   /// Releases the entry's value and returns the entry to the free list.
   static void freeEntry(Entry* entry);
   /// Makes field's value a copy of value (len characters) in a new buffer.
   static void reallocValue(Entry* field, const char* value, U32 len);

public:
   SimFieldDictionary();
   ~SimFieldDictionary();
   SimFieldDictionary(const SimFieldDictionary&) = delete;
   SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

   /// Dictionaries come and go with the objects that have dynamic fields;
   /// their memory is recycled through a free list of its own.
   static void* operator new(std::size_t size);
   static void operator delete(void* memory, std::size_t size);

   /// Sets or replaces a field; an empty value removes it.
   void setFieldValue(StringTableEntry slotName, const char* value) { setField(slotName, value); }
   /// setFieldValue; the field's entry, or null when there is none after.
   Entry* setField(StringTableEntry slotName, const char* value);
   /// The field's text, or null when there is no such field.
   const char* getFieldValue(StringTableEntry slotName) const;
   /// The field's entry, or null when there is no such field.
   Entry* findEntry(StringTableEntry slotName) const;
   /// Replaces the value of a field of this dictionary with a non-empty text
   /// of len characters (what setFieldValue does for a field it finds).
   static void replaceValue(Entry* field, const char* value, U32 len)
   {
      field->numbersKnown = false;
      // The common case, a value that fits the buffer, in place (the new
      // value may be the old one's own text, or a part of it). A buffer far
      // larger than the new value is given back rather than kept.
      if (len < field->capacity && field->capacity <= len * 4 + 64)
      {
         // A short text is copied a byte at a time, up to its end (it was
         // usually written that way just before, and a wide read of it would
         // wait for those writes); copying forward is safe unless the text
         // starts below the buffer and runs into it.
         char* const to = field->value;
         if (len < 16 && (value >= to || value + len < to))
         {
            for (U32 i = 0; (to[i] = value[i]) != 0; i++)
            {
            }
         }
         else
            std::memmove(to, value, len + 1);
      }
      else
         reallocValue(field, value, len);
   }
   /// Adds every field of `other` to this dictionary.
   void assignFrom(SimFieldDictionary* other);

   /// Raised whenever the set of fields changes (not when a value is replaced).
   U32 getVersion() const { return mVersion; }
   U32 getFieldCount() const;

   /// Writes the script-text lines of the fields that are not persistent
   /// fields of the object's class and that its writeField accepts, sorted
   /// by name without case, at tab stop + 1.
   void writeFields(SimObject* object, Stream& stream, U32 tabStop) const;

   /// Prints the fields that are not persistent fields of the object's class,
   /// sorted by name without case, one `  name = "value"` line each.
   void printFields(SimObject* object) const;
   /// Prints one field line as object dumps show them: `  name = "value"`
   /// (or `  name[index] = "value"` for an index of 0 or more) with the value
   /// escaped; lines are cut at the console's line length.
   static void printFieldLine(const char* name, S32 index, const char* value);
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

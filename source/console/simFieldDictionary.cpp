/*
 * Keeps an object's dynamic fields as text in a small hash table keyed by the address of the
 * interned name. setField does the adding, replacing and removing: a new entry joins both its
 * bucket's chain and the list ordered by age, and a removed one must leave both. Entries come from
 * a pool shared by the dictionaries, so a freed one can turn up in another. Lookups, iteration and
 * printing reach the chains through bucketHead, because a bucket's head stays uninitialised until
 * its first use.
 */
#include "console/simFieldDictionary.h"

#include <cstring>

#include "console/compiler.h"
#include "console/console.h"
#include "console/simObject.h"
#include "console/simRecordPool.h"
#include "core/frameAllocator.h"
#include "core/tVector.h"
#include "platform/platform.h"

namespace
{
// Equal names must arrive as the same interned pointer, since the text is not looked at. Address
// 4096 gives 4096 >> 2 = 1024, and 1024 % 19 = bucket 17.
inline U32 hashPointer(StringTableEntry name)
{
   return (U32)(((std::uintptr_t)name >> 2) % SimFieldDictionary::HashTableSize);
}

SimRecordPool<SimFieldDictionary::Entry> gEntryPool(DataChunker::ChunkSize);
static_assert(SimFieldDictionary::HashTableSize <= 32, "one bit of mUsedBuckets per bucket");

/// Memory of destroyed dictionaries, threaded through its first word.
struct FreeDictionary
{
   FreeDictionary* next;
};
FreeDictionary* gFreeDictionaries = nullptr;
}

void* SimFieldDictionary::operator new(std::size_t size)
{
   if (size == sizeof(SimFieldDictionary) && gFreeDictionaries)
   {
      FreeDictionary* memory = gFreeDictionaries;
      gFreeDictionaries = memory->next;
      return memory;
   }
   return ::operator new(size);
}

void SimFieldDictionary::operator delete(void* memory, std::size_t size)
{
   if (!memory)
      return;
   if (size != sizeof(SimFieldDictionary))
   {
      ::operator delete(memory);
      return;
   }
   FreeDictionary* free = static_cast<FreeDictionary*>(memory);
   free->next = gFreeDictionaries;
   gFreeDictionaries = free;
}

SimFieldDictionary::Entry* SimFieldDictionary::allocEntry()
{
   return gEntryPool.alloc();
}

void SimFieldDictionary::freeEntry(Entry* entry)
{
   // The test compares value with inlineValue, so it has to come before value is cleared.
   if (entry->holdsHeapValue())
      dFree(entry->value);
   entry->value = nullptr;
   entry->owner = nullptr;
   gEntryPool.free(entry);
}

SimFieldDictionary::SimFieldDictionary() : mNewestAdded(nullptr), mVersion(0), mUsedBuckets(0)
{
}

SimFieldDictionary::~SimFieldDictionary()
{
   while (Entry* entry = mNewestAdded)
   {
      mNewestAdded = entry->olderAdded;
      freeEntry(entry);
   }
}

SimFieldDictionary::Entry* SimFieldDictionary::setField(StringTableEntry slotName, const char* value)
{
   const U32 bucket = hashPointer(slotName);
   if (!((mUsedBuckets >> bucket) & 1))
   {
      mHashTable[bucket] = nullptr;
      mUsedBuckets |= 1u << bucket;
   }
   // walk addresses a link, not an entry: after the loop it is either the link to the found field,
   // ready to be cut, or the null link at the chain's end, where a new field is hung.
   Entry** walk = &mHashTable[bucket];
   while (*walk && (*walk)->slotName != slotName)
      walk = &(*walk)->next;

   Entry* field = *walk;
   if (!value || !*value)
   {
      if (field)
      {
         mVersion++;
         *walk = field->next;
         // olderAdded runs one way only, so the link to this entry is searched for from the
         // newest; removing an old field walks over those added since.
         Entry** added = &mNewestAdded;
         while (*added != field)
            added = &(*added)->olderAdded;
         *added = field->olderAdded;
         freeEntry(field);
      }
      return nullptr;
   }

   if (field)
   {
      replaceValue(field, value, (U32)std::strlen(value));
      return field;
   }

   mVersion++;
   field = allocEntry();
   field->slotName = slotName;
   field->next = nullptr;
   field->olderAdded = mNewestAdded;
   mNewestAdded = field;
   field->owner = this;
   // A recycled entry may still carry what was noted for an earlier field, so these notes are
   // reset.
   field->plainClass = nullptr;
   field->plainFieldCount = 0;
   field->numbersKnown = false;
   // A short value is measured as it is copied into the entry.
   U32 len = 0;
   // With 31 characters the terminator lands in the last byte and len stays 31; with 32 the loop
   // fills the array without a terminator, len reaches 32 and the heap branch takes over.
   while (len < InlineValueSize && (field->inlineValue[len] = value[len]) != 0)
      len++;
   if (len < InlineValueSize)
   {
      field->value = field->inlineValue;
      field->capacity = InlineValueSize;
   }
   else
   {
      field->value = nullptr;
      field->capacity = 0;
      reallocValue(field, value, (U32)std::strlen(value));
   }
   *walk = field;
   return field;
}

void SimFieldDictionary::reallocValue(Entry* field, const char* value, U32 len)
{
   // Copy before freeing: the new value may be the old one's own text. A
   // value that fits the entry goes there; it only comes here when the
   // value held is not already there (a held inline value is replaced in
   // place), so the copy never overlaps.
   char* const old = field->holdsHeapValue() ? field->value : nullptr;
   field->numbersKnown = false;
   if (len < InlineValueSize)
   {
      std::memcpy(field->inlineValue, value, len + 1);
      field->value = field->inlineValue;
      field->capacity = InlineValueSize;
   }
   else
   {
      // Rounds up to a multiple of 16 with room for the terminator: 32 to 47 characters take 48
      // bytes, 48 take 64.
      U32 capacity = (len + 16) & ~15u;
      char* copy = static_cast<char*>(dMalloc(capacity));
      std::memcpy(copy, value, len + 1);
      field->value = copy;
      field->capacity = capacity;
   }
   if (old)
      dFree(old);
}

const char* SimFieldDictionary::getFieldValue(StringTableEntry slotName) const
{
   Entry* field = findEntry(slotName);
   return field ? field->value : nullptr;
}

SimFieldDictionary::Entry* SimFieldDictionary::findEntry(StringTableEntry slotName) const
{
   for (Entry* walk = bucketHead(hashPointer(slotName)); walk; walk = walk->next)
      if (walk->slotName == slotName)
         return walk;
   return nullptr;
}

void SimFieldDictionary::assignFrom(SimFieldDictionary* other)
{
   mVersion++;
   if (other == this)
      return;
   // Fields of the same name are overwritten and the others stay; stored values are not empty, so
   // copying them removes nothing.
   for (U32 i = 0; i < HashTableSize; i++)
      for (Entry* walk = other->bucketHead(i); walk; walk = walk->next)
         setFieldValue(walk->slotName, walk->value);
}

U32 SimFieldDictionary::getFieldCount() const
{
   U32 count = 0;
   for (U32 i = 0; i < HashTableSize; i++)
      for (Entry* walk = bucketHead(i); walk; walk = walk->next)
         count++;
   return count;
}

//---------------------------------------------------------------- iteration

SimFieldDictionaryIterator::SimFieldDictionaryIterator(const SimFieldDictionary* dictionary)
   : mDictionary(dictionary), mHashIndex(-1), mEntry(nullptr)
{
   // Steps onto the first entry, so the iterator can be read at once; an empty or null dictionary
   // reads null.
   operator++();
}

SimFieldDictionary::Entry* SimFieldDictionaryIterator::operator++()
{
   if (!mDictionary)
      return mEntry;
   // The current entry's own link is followed, so that field must not be removed before stepping
   // on.
   if (mEntry)
      mEntry = mEntry->next;
   // mHashIndex starts at -1 so that the first step tries bucket 0; once it is 18 and that chain
   // is used up, further steps keep returning null.
   while (!mEntry && mHashIndex < SimFieldDictionary::HashTableSize - 1)
      mEntry = mDictionary->bucketHead((U32)++mHashIndex);
   return mEntry;
}

//---------------------------------------------------------------- printing

namespace
{
S32 compareEntryNames(SimFieldDictionary::Entry* const* a, SimFieldDictionary::Entry* const* b)
{
   return dStricmp((*a)->slotName, (*b)->slotName);
}
}

void SimFieldDictionary::printFieldLine(const char* name, S32 index, const char* value)
{
   char line[Con::MaxLineLength];
   U32 len = index < 0 ? (U32)dSprintf(line, sizeof(line), "  %s = \"", name)
                       : (U32)dSprintf(line, sizeof(line), "  %s[%d] = \"", name, index);
   // The line holds at most its length in characters, so only that much of
   // the value needs escaping (which at most quadruples it).
   U32 valueLen = getMin<U32>(dStrlen(value), sizeof(line));
   FrameTemp<char> head(valueLen + 1);
   dMemcpy(head, value, valueLen);
   head[valueLen] = 0;
   FrameTemp<char> escaped(valueLen * 4 + 1);
   expandEscape(escaped, head);
   dSprintf(line + len, sizeof(line) - len, "%s", (const char*)escaped);
   // The closing quote is printed from outside the buffer, so a value cut to fit still gets one.
   Con::printf("%s\"", line);
}

// A null object filters nothing out, so every field is printed.
void SimFieldDictionary::printFields(SimObject* object) const
{
   Vector<Entry*> list;
   for (U32 i = 0; i < HashTableSize; i++)
      for (Entry* walk = bucketHead(i); walk; walk = walk->next)
         if (!object || !object->findField(walk->slotName))
            list.push_back(walk);
   list.sort(compareEntryNames);
   for (Entry* entry : list)
      printFieldLine(entry->slotName, -1, entry->value);
}

#ifndef _KORVANE_STRINGTABLE_H_
#define _KORVANE_STRINGTABLE_H_

// Global interning table: one shared copy of every name, so interned names
// (StringTableEntry) compare by pointer. Case-insensitive unless asked.

#include "platform/types.h"
#include "core/dataChunker.h"

class _StringTable
{
   // A chain node; its text follows it in the same arena allocation.
   struct Node;

   Node** buckets;
   U32 numBuckets;
   U32 itemCount;
   U64 bucketDivisor;   // numBuckets as a reciprocal, for remainders without a division
   Node* newest;        // the last node added; every node links to the one added before it
   DataChunker mempool;

   _StringTable();
   ~_StringTable();

   U32 bucketOf(U32 hash) const;

public:
   static void create();
   static void destroy();

   StringTableEntry insert(const char* string, bool caseSens = false);
   StringTableEntry insertn(const char* string, S32 len, bool caseSens = false);
   StringTableEntry lookup(const char* string, bool caseSens = false);
   StringTableEntry lookupn(const char* string, S32 len, bool caseSens = false);
   void resize(U32 newSize);

   static U32 hashString(const char* str);
   static U32 hashStringn(const char* str, S32 len);

   U32 getBucketCount() const { return numBuckets; }
   U32 getItemCount() const { return itemCount; }
   /// The most entries one chain holds: what the slowest look-up walks.
   U32 getLongestChain() const;
};

extern _StringTable* StringTable;

/// The interned empty text.
StringTableEntry getEmptyStringTableEntry();

#endif

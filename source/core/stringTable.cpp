#include "core/stringTable.h"
#include "core/fastRemainder.h"
#include "platform/platformMemory.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

_StringTable* StringTable = nullptr;

namespace
{
struct HashTable
{
   U8 t[256];
   constexpr HashTable() : t()
   {
      for (U32 c = 1; c < 256; c++)
      {
         U32 lc = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
         t[c] = (U8)((lc * lc) & 0xFF);
      }
   }
};
constexpr HashTable gHashTable;
const HashTable& hashTable()
{
   return gHashTable;
}
}

U32 _StringTable::hashString(const char* str)
{
   const U8* t = hashTable().t;
   U32 h = 0;
   for (const U8* p = (const U8*)str; *p; p++)
      h = t[*p] ^ (h << 1);
   return h;
}

U32 _StringTable::hashStringn(const char* str, S32 len)
{
   const U8* t = hashTable().t;
   U32 h = 0;
   for (const U8* p = (const U8*)str; len > 0 && *p; p++, len--)
      h = t[*p] ^ (h << 1);
   return h;
}

// Entries are placed by a hash of the whole text with its case folded, not
// by hashString: names that differ in a few digits ("$grid123") give
// hashString few distinct values, while this one spreads them evenly, so
// chains stay short however many such names there are. Folding as the
// case-insensitive compare folds keeps every case variant of a name in one
// chain, in the order they were added. Each node keeps this hash: a chain
// walk passes nodes of another hash without reading their text, and growing
// the table never hashes again.
namespace
{
const U8* lowerTable()
{
   struct Lower
   {
      U8 t[256];
      constexpr Lower() : t()
      {
         for (U32 c = 0; c < 256; c++)
            t[c] = (U8)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
      }
   };
   static constexpr Lower table;
   return table.t;
}

/// Mixes the bits of a hash so its low bits (the bucket) depend on all of them.
inline U32 finishHash(U32 h)
{
   h ^= h >> 16;
   h *= 0x85ebca6bu;
   h ^= h >> 13;
   h *= 0xc2b2ae35u;
   h ^= h >> 16;
   return h;
}

/// FNV-1a over the case-folded bytes of the text; *length gets its length.
inline U32 placementHash(const char* str, U32* length)
{
   const U8* lower = lowerTable();
   const U8* p = (const U8*)str;
   U32 h = 2166136261u;
   for (; *p; p++)
      h = (h ^ lower[*p]) * 16777619u;
   *length = (U32)(p - (const U8*)str);
   return finishHash(h);
}

/// The same over at most len bytes (stopping early at a NUL).
inline U32 placementHashn(const char* str, U32 len, U32* length)
{
   const U8* lower = lowerTable();
   const U8* p = (const U8*)str;
   U32 h = 2166136261u;
   for (; len && *p; p++, len--)
      h = (h ^ lower[*p]) * 16777619u;
   *length = (U32)(p - (const U8*)str);
   return finishHash(h);
}
}

struct _StringTable::Node
{
   Node* next;
   Node* older;   // the node added just before this one, in any chain
   U32 hash;      // placementHash of the text
   U32 length;

   char* text() { return reinterpret_cast<char*>(this + 1); }
};

_StringTable::_StringTable()
   : buckets(nullptr), numBuckets(0), itemCount(0), bucketDivisor(0), newest(nullptr),
     mempool(DataChunker::ChunkSize)
{
   resize(29);
}

_StringTable::~_StringTable()
{
   dFree(buckets);
}

void _StringTable::create()
{
   if (!StringTable)
      StringTable = new _StringTable;
}

void _StringTable::destroy()
{
   delete StringTable;
   StringTable = nullptr;
}

inline U32 _StringTable::bucketOf(U32 hash) const
{
   return FastRemainder::remainder(hash, bucketDivisor, numBuckets);
}

StringTableEntry _StringTable::insert(const char* val, bool caseSens)
{
   U32 length;
   const U32 hash = placementHash(val, &length);
   Node** walk = &buckets[bucketOf(hash)];
   for (Node* node; (node = *walk) != nullptr; walk = &node->next)
      if (node->hash == hash && node->length == length &&
          (caseSens ? !dStrcmp(node->text(), val) : !dStricmp(node->text(), val)))
         return node->text();

   // Interned names live until exit; leak checks leave them out.
   Memory::PermanentScope permanent;
   // The node and its text share one arena allocation; the text follows the
   // node, so a chain walk touches one cache line per entry.
   U32 size = length + 1;
   Node* node = static_cast<Node*>(mempool.alloc((S32)(sizeof(Node) + size)));
   char* copy = node->text();
   dMemcpy(copy, val, size);
   node->next = nullptr;
   node->older = newest;
   node->hash = hash;
   node->length = length;
   newest = node;
   *walk = node;
   itemCount++;
   if (numBuckets * 2 < itemCount)
      resize(4 * numBuckets - 1);
   return copy;
}

StringTableEntry _StringTable::insertn(const char* src, S32 len, bool caseSens)
{
   if (len < 0)
      len = 0;
   char small[256];
   char* buffer = len < (S32)sizeof(small) ? small : static_cast<char*>(dMalloc((dsize_t)len + 1));
   dStrncpy(buffer, src, (U32)len);
   buffer[len] = 0;
   StringTableEntry result = insert(buffer, caseSens);
   if (buffer != small)
      dFree(buffer);
   return result;
}

StringTableEntry _StringTable::lookup(const char* val, bool caseSens)
{
   U32 length;
   const U32 hash = placementHash(val, &length);
   for (Node* walk = buckets[bucketOf(hash)]; walk; walk = walk->next)
      if (walk->hash == hash && walk->length == length &&
          (caseSens ? !dStrcmp(walk->text(), val) : !dStricmp(walk->text(), val)))
         return walk->text();
   return nullptr;
}

StringTableEntry _StringTable::lookupn(const char* val, S32 len, bool caseSens)
{
   if (len < 0)
      return nullptr;
   // A NUL inside the first len characters ends the text early, exactly as
   // insertn would copy it; only an entry of exactly that length matches.
   U32 n;
   const U32 hash = placementHashn(val, (U32)len, &n);
   for (Node* walk = buckets[bucketOf(hash)]; walk; walk = walk->next)
   {
      if (walk->hash != hash || walk->length != n)
         continue;
      const char* text = walk->text();
      if (caseSens ? !dStrncmp(text, val, n) : !dStrnicmp(text, val, n))
         return text;
   }
   return nullptr;
}

void _StringTable::resize(U32 newSize)
{
   // Every chain is kept in the order its texts were added (so the earliest
   // spelling of a name stays first). Pushing each node onto the front of its
   // new chain, newest first, rebuilds exactly that order; the nodes are
   // visited in the order the arena holds them, and their hashes are stored.
   if (!newSize)
      return;
   // Reallocating keeps the pages a large array already has.
   buckets = static_cast<Node**>(dRealloc(buckets, newSize * sizeof(Node*)));
   for (U32 i = 0; i < newSize; i++)
      buckets[i] = nullptr;
   numBuckets = newSize;
   bucketDivisor = FastRemainder::reciprocal(newSize);
   for (Node* node = newest; node; node = node->older)
   {
      Node** head = &buckets[bucketOf(node->hash)];
      node->next = *head;
      *head = node;
   }
}

U32 _StringTable::getLongestChain() const
{
   U32 longest = 0;
   for (U32 i = 0; i < numBuckets; i++)
   {
      U32 length = 0;
      for (const Node* node = buckets[i]; node; node = node->next)
         length++;
      if (length > longest)
         longest = length;
   }
   return longest;
}

StringTableEntry getEmptyStringTableEntry()
{
   return StringTable->insert("");
}

#include "core/stringTable.h"
#include "platform/platformMemory.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

_StringTable* StringTable = nullptr;

namespace
{
struct HashTable
{
   U8 t[256];
   HashTable()
   {
      t[0] = 0;
      for (U32 c = 1; c < 256; c++)
      {
         U32 lc = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
         t[c] = (U8)((lc * lc) & 0xFF);
      }
   }
};
const HashTable& hashTable()
{
   static const HashTable table;
   return table;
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

_StringTable::_StringTable() : buckets(nullptr), numBuckets(29), itemCount(0), mempool(DataChunker::ChunkSize)
{
   buckets = static_cast<Node**>(dMalloc(numBuckets * sizeof(Node*)));
   for (U32 i = 0; i < numBuckets; i++)
      buckets[i] = nullptr;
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

StringTableEntry _StringTable::insert(const char* val, bool caseSens)
{
   // Interned names live until exit; leak checks leave them out.
   Memory::PermanentScope permanent;
   Node** walk = &buckets[hashString(val) % numBuckets];
   while (*walk)
   {
      if (caseSens ? !dStrcmp((*walk)->val, val) : !dStricmp((*walk)->val, val))
         return (*walk)->val;
      walk = &(*walk)->next;
   }
   // The node and its text share one arena allocation; the text follows the
   // node, so a chain walk touches one cache line per entry.
   U32 len = dStrlen(val) + 1;
   Node* node = static_cast<Node*>(mempool.alloc((S32)(sizeof(Node) + len)));
   char* copy = reinterpret_cast<char*>(node + 1);
   dMemcpy(copy, val, len);
   node->val = copy;
   node->next = nullptr;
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
   for (Node* walk = buckets[hashString(val) % numBuckets]; walk; walk = walk->next)
      if (caseSens ? !dStrcmp(walk->val, val) : !dStricmp(walk->val, val))
         return walk->val;
   return nullptr;
}

StringTableEntry _StringTable::lookupn(const char* val, S32 len, bool caseSens)
{
   if (len < 0)
      return nullptr;
   // A NUL inside the first len characters ends the text early, exactly as
   // insertn would copy it; the entry is then checked only inside its own bytes.
   U32 n = 0;
   while (n < (U32)len && val[n])
      n++;
   for (Node* walk = buckets[hashStringn(val, (S32)n) % numBuckets]; walk; walk = walk->next)
   {
      bool same = caseSens ? !dStrncmp(walk->val, val, n) : !dStrnicmp(walk->val, val, n);
      if (same && walk->val[n] == 0)
         return walk->val;
   }
   return nullptr;
}

void _StringTable::resize(U32 newSize)
{
   // Gather every node into one list in chain order, so that each new chain
   // keeps the former relative order (the earliest spelling stays first).
   Node* head = nullptr;
   Node** tail = &head;
   for (U32 i = 0; i < numBuckets; i++)
   {
      for (Node* walk = buckets[i]; walk;)
      {
         Node* next = walk->next;
         walk->next = nullptr;
         *tail = walk;
         tail = &walk->next;
         walk = next;
      }
   }
   buckets = static_cast<Node**>(dRealloc(buckets, newSize * sizeof(Node*)));
   Node*** tails = static_cast<Node***>(dMalloc(newSize * sizeof(Node**)));
   for (U32 i = 0; i < newSize; i++)
   {
      buckets[i] = nullptr;
      tails[i] = &buckets[i];
   }
   numBuckets = newSize;
   while (head)
   {
      Node* next = head->next;
      U32 b = hashString(head->val) % numBuckets;
      head->next = nullptr;
      *tails[b] = head;
      tails[b] = &head->next;
      head = next;
   }
   dFree(tails);
}

StringTableEntry getEmptyStringTableEntry()
{
   return StringTable->insert("");
}

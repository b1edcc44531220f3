#include "sim/netStringTable.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platform.h"

NetStringTable* gNetStringTable = nullptr;

void NetStringTable::create()
{
   if (!gNetStringTable)
      gNetStringTable = new NetStringTable;
}

void NetStringTable::destroy()
{
   delete gNetStringTable;
   gNetStringTable = nullptr;
}

NetStringTable::NetStringTable() : mTable(nullptr), mSize(InitialSize), mFirstFree(1), mFirstValid(0), mAllocator(65536)
{
   mTable = static_cast<Entry*>(dMalloc(sizeof(Entry) * mSize));
   dMemset(mTable, 0, sizeof(Entry) * mSize);
   chainFree(1, mSize);
   for (U32 i = 0; i < HashTableSize; i++)
      mHashTable[i] = 0;
}

NetStringTable::~NetStringTable()
{
   dFree(mTable);
}

void NetStringTable::chainFree(U32 from, U32 to)
{
   // Entries from..to-1 become free, in order; the last one ends the list.
   for (U32 i = from; i < to; i++)
   {
      mTable[i].string = nullptr;
      mTable[i].refCount = 0;
      mTable[i].scriptRefCount = 0;
      mTable[i].next = i + 1 < to ? i + 1 : 0;
      mTable[i].nextValid = 0;
      mTable[i].prevValid = 0;
   }
}

bool NetStringTable::isLive(U32 id) const
{
   return id && id < mSize && mTable[id].string && (mTable[id].refCount > 0 || mTable[id].scriptRefCount > 0);
}

U32 NetStringTable::addString(const char* string)
{
   if (!string)
      string = "";
   U32 bucket = _StringTable::hashString(string) % HashTableSize;
   for (U32 walk = mHashTable[bucket]; walk; walk = mTable[walk].next)
   {
      if (!dStrcmp(mTable[walk].string, string))
      {
         mTable[walk].refCount++;
         return walk;
      }
   }

   U32 id = mFirstFree;
   mFirstFree = mTable[id].next;
   if (!mFirstFree)
   {
      // Doubling keeps every id stable; the new entries join the free list.
      U32 oldSize = mSize;
      mSize *= 2;
      mTable = static_cast<Entry*>(dRealloc(mTable, sizeof(Entry) * mSize));
      chainFree(oldSize, mSize);
      mFirstFree = oldSize;
   }

   U32 len = dStrlen(string) + 1;
   Entry& e = mTable[id];
   e.string = static_cast<char*>(mAllocator.alloc((S32)len));
   dMemcpy(e.string, string, len);
   e.refCount = 1;
   e.scriptRefCount = 0;
   e.next = mHashTable[bucket];
   mHashTable[bucket] = id;
   e.prevValid = 0;
   e.nextValid = mFirstValid;
   if (mFirstValid)
      mTable[mFirstValid].prevValid = id;
   mFirstValid = id;
   return id;
}

void NetStringTable::incStringRef(U32 id)
{
   if (isLive(id))
      mTable[id].refCount++;
}

void NetStringTable::incStringRefScript(U32 id)
{
   if (isLive(id))
      mTable[id].scriptRefCount++;
}

void NetStringTable::removeString(U32 id, bool script)
{
   if (!isLive(id))
      return;
   Entry& e = mTable[id];
   if (script)
   {
      if (e.scriptRefCount == 0)
      {
         if (e.refCount)
            Con::printf("removeTaggedString failed!  Ref count is already 0 for string: %s", e.string);
         return;
      }
      e.scriptRefCount--;
   }
   else if (e.refCount > 0)
      e.refCount--;
   if (e.refCount || e.scriptRefCount)
      return;

   // Out of its hash chain and the list in use, onto the free list. The text
   // stays in the store until the table goes.
   U32 bucket = _StringTable::hashString(e.string) % HashTableSize;
   for (U32* walk = &mHashTable[bucket]; *walk; walk = &mTable[*walk].next)
   {
      if (*walk == id)
      {
         *walk = e.next;
         break;
      }
   }
   if (e.prevValid)
      mTable[e.prevValid].nextValid = e.nextValid;
   else
      mFirstValid = e.nextValid;
   if (e.nextValid)
      mTable[e.nextValid].prevValid = e.prevValid;
   e.string = nullptr;
   e.nextValid = e.prevValid = 0;
   e.next = mFirstFree;
   mFirstFree = id;
}

const char* NetStringTable::lookupString(U32 id) const
{
   return isLive(id) ? mTable[id].string : nullptr;
}

S32 NetStringTable::getRefCount(U32 id) const
{
   return isLive(id) ? mTable[id].refCount : 0;
}

S32 NetStringTable::getScriptRefCount(U32 id) const
{
   return isLive(id) ? mTable[id].scriptRefCount : 0;
}

U32 GameAddTaggedString(const char* string)
{
   NetStringTable::create();
   return gNetStringTable->addString(string);
}

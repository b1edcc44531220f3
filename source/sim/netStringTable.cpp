/*
 * Stores each text once under a small id and counts its holders. addString finds a text through
 * its hash chain or takes an entry off the free list; removeString puts the entry back once both
 * counts are 0. Links between entries are array indexes, so they hold when the array moves, and
 * index 0 ends the lists. NetStringHandle ties one engine reference to an object's lifetime, and
 * expandString turns a handle and arguments into the longer text form. The table must exist before
 * its methods are called; GameAddTaggedString makes it on demand.
 */
#include "sim/netStringTable.h"

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platform.h"

// Null before create and after destroy. The handle methods test it, so a handle may outlive the
// table.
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

NetStringTable::NetStringTable() : mTable(nullptr), mSize(InitialSize), mFirstFree(1), mFirstValid(0), mTextBytes(0)
{
   mTable = static_cast<Entry*>(dMalloc(sizeof(Entry) * mSize));
   dMemset(mTable, 0, sizeof(Entry) * mSize);
   // Starts at 1: entry 0 stays zeroed and off the free list, which keeps 0 free to mean no entry.
   chainFree(1, mSize);
   for (U32 i = 0; i < HashTableSize; i++)
      mHashTable[i] = 0;
}

NetStringTable::~NetStringTable()
{
   // Entries not in use hold a null pointer, set by chainFree or removeString, so no text is freed
   // twice.
   for (U32 i = 0; i < mSize; i++)
      dFree(mTable[i].string);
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
      // chainFree(16, 32) links 16 to 17 and so on up to 31, whose link is 0.
      mTable[i].next = i + 1 < to ? i + 1 : 0;
      mTable[i].nextValid = 0;
      mTable[i].prevValid = 0;
   }
}

bool NetStringTable::isLive(U32 id) const
{
   // Guards against ids from outside: 0, ids past the table and freed entries fail here.
   return id && id < mSize && mTable[id].string && (mTable[id].refCount > 0 || mTable[id].scriptRefCount > 0);
}

U32 NetStringTable::addString(const char* string)
{
   if (!string)
      string = "";
   U32 bucket = _StringTable::hashString(string) % HashTableSize;
   for (U32 walk = mHashTable[bucket]; walk; walk = mTable[walk].next)
   {
      // The bucket only narrows the search; the full comparison decides.
      if (!dStrcmp(mTable[walk].string, string))
      {
         mTable[walk].refCount++;
         return walk;
      }
   }

   U32 id = mFirstFree;
   // Must be read now, because next becomes the hash chain link below.
   mFirstFree = mTable[id].next;
   // The table grows as soon as its last free entry is taken, so the next call finds one. With 16
   // entries the fifteenth text takes id 15, the size becomes 32 and the free list restarts at 16.
   if (!mFirstFree)
   {
      // Doubling keeps every id stable; the new entries join the free list.
      U32 oldSize = mSize;
      mSize *= 2;
      // Only the entries move. The texts are blocks of their own, so pointers from lookupString
      // stay valid.
      mTable = static_cast<Entry*>(dRealloc(mTable, sizeof(Entry) * mSize));
      chainFree(oldSize, mSize);
      mFirstFree = oldSize;
   }

   U32 len = dStrlen(string) + 1;
   // Taken after the possible dRealloc; an earlier reference could point into the old array.
   Entry& e = mTable[id];
   e.string = static_cast<char*>(dMalloc(len));
   mTextBytes += len;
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
      // A script cannot use up an engine reference: without a script reference of its own the call
      // changes nothing.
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

   // Out of its hash chain and the list in use, onto the free list; the
   // text goes with it, so a peer cycling texts cannot grow the table.
   U32 bucket = _StringTable::hashString(e.string) % HashTableSize;
   // walk points at the link itself, so the bucket head and a link inside the chain are changed
   // alike. The bucket needs the text, hence the search comes before dFree.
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
   mTextBytes -= dStrlen(e.string) + 1;
   dFree(e.string);
   e.string = nullptr;
   e.nextValid = e.prevValid = 0;
   // The freed id is the next one handed out, so a number kept after its last reference may come
   // to name another text.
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

//------------------------------------------------------------------ handles

NetStringHandle::NetStringHandle(const char* text) : mIndex(GameAddTaggedString(text)) {}

NetStringHandle::NetStringHandle(U32 id) : mIndex(0)
{
   // An unknown id leaves the handle at 0, so clear never drops a reference that was not taken.
   if (gNetStringTable && gNetStringTable->lookupString(id))
   {
      mIndex = id;
      gNetStringTable->incStringRef(id);
   }
}

NetStringHandle::NetStringHandle(const NetStringHandle& other) : NetStringHandle(other.mIndex) {}

NetStringHandle::~NetStringHandle()
{
   clear();
}

NetStringHandle& NetStringHandle::operator=(const NetStringHandle& other)
{
   if (this != &other && mIndex != other.mIndex)
   {
      // The new reference first: the old one may be the last on a text the
      // other handle names through the same id.
      NetStringHandle copy(other);
      clear();
      mIndex = copy.mIndex;
      // The reference now belongs to this handle; left in copy, its destructor would release it.
      copy.mIndex = 0;
   }
   return *this;
}

void NetStringHandle::clear()
{
   if (mIndex && gNetStringTable)
      gNetStringTable->removeString(mIndex);
   mIndex = 0;
}

const char* NetStringHandle::getString() const
{
   return mIndex && gNetStringTable ? gNetStringTable->lookupString(mIndex) : nullptr;
}

//------------------------------------------------------------------ expansion

void expandString(const NetStringHandle& handle, char* buffer, U32 bufferSize, U32 argc, const char** argv)
{
   // Even an empty result needs one byte for the terminator.
   if (!bufferSize)
      return;
   U32 pos = 0;
   auto put = [&](char c) {
      // Keeps the last byte for the terminator: a size of 8 takes seven characters and drops the
      // rest.
      if (pos + 1 < bufferSize)
         buffer[pos++] = c;
   };
   auto putText = [&](const char* text) {
      for (; *text; text++)
         put(*text);
   };

   char head[16];
   dSprintf(head, sizeof(head), "%c%u ", StringTagPrefixByte, handle.getIndex());
   putText(head);

   const char* text = handle.getString();
   if (!text)
      putText("<NULL>");
   else
   {
      while (*text)
      {
         if (*text != '%')
         {
            put(*text++);
            continue;
         }
         text++;
         if (!*text)
            break;   // a trailing '%' ends the text
         // The '%' is already passed, so "%%" gives "%" and "%x" gives "x".
         if (*text >= '1' && *text <= '9')
         {
            U32 index = (U32)(*text - '1');
            text++;
            if (index >= argc || !argv[index])
               continue;
            const char* arg = argv[index];
            // The marker with "12 Red" contributes "Red"; the short form, without a blank,
            // contributes nothing.
            if (arg[0] == StringTagPrefixByte)
            {
               const char* blank = dStrchr(arg, ' ');
               arg = blank ? blank + 1 : "";
            }
            putText(arg);
         }
         else
            put(*text++);
      }
   }
   buffer[pos] = 0;
}

// Namespaces: named tables of script functions and native callbacks chained
// child to parent, the package layers over them, and the lazily rebuilt
// look-up tables that make calls fast.

#include "console/consoleInternal.h"

#include "console/codeBlock.h"
#include "console/stringStack.h"

namespace
{
// Compiled code runs through the code block module unless a test swaps in its
// own functions.
void codeIncRefCount(CodeBlock* block)
{
   block->incRefCount();
}
void codeDecRefCount(CodeBlock* block)
{
   block->decRefCount();
}
const char* codeExec(CodeBlock* block, U32 ip, const char* functionName, Namespace* ns, U32 argc, const char** argv,
                     bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   return block->exec(ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
}
const char* codeCompileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame)
{
   CodeBlock* block = new CodeBlock;   // destroys itself when its last reference goes
   return block->compileExec(fileName, script, noCalls, setFrame);
}
}

// The initialisers follow the field order of CodeBlockHooks: incRefCount, decRefCount, exec,
// compileExec. A field added to that struct must be added here in the same place.
CodeBlockHooks gCodeBlockHooks = {codeIncRefCount, codeDecRefCount, codeExec, codeCompileExec};
ConsoleObjectHooks gConsoleObjectHooks = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

Namespace* Namespace::mNamespaceList = nullptr;
Namespace* Namespace::mGlobalNamespace = nullptr;
// In activation order, so the last active name is the topmost layer. Slots past mNumActivePackages
// keep their old names, and relinkPackages reads them back.
StringTableEntry Namespace::mActivePackages[Namespace::MaxActivePackages];
U32 Namespace::mNumActivePackages = 0;
U32 Namespace::mOldNumActivePackages = 0;
// Starts above the sequence of a namespace that never built a table (0), so
// such a namespace always counts as out of date.
U32 Namespace::mCacheSequence = 1;

namespace
{
// Namespaces and entries live until exit; look-up tables until the next change.
DataChunker& namespaceAllocator()
{
   // Built on first use, so a namespace can be made during static start-up whatever order the
   // source files are initialised in.
   static DataChunker allocator(DataChunker::ChunkSize);
   return allocator;
}
DataChunker& cacheAllocator()
{
   static DataChunker allocator(DataChunker::ChunkSize);
   return allocator;
}

// Shared by all namespaces and never reset, so each marker gets a name of its own and
// createLocalEntry doesn't take it for an existing entry.
U32 gGroupCounter = 0;
U32 gOverloadCounter = 0;

/// Slot of an interned name in a table of size slots (a power of two).
inline U32 hashSlot(StringTableEntry name, U32 size)
{
   // The shift drops the low 40 bits of the product and the mask picks from those above: a table
   // of 16 slots uses bits 40 to 43. The mask works only because size is a power of two.
   return (U32)(((U64)(dsize_t)name * 0x9E3779B97F4A7C15ull) >> 40) & (size - 1);
}

S32 compareEntries(Namespace::Entry* const* a, Namespace::Entry* const* b)
{
   return dStricmp((*a)->mFunctionName, (*b)->mFunctionName);
}
}

// With "echo", "edit" and "exec", baseLen 1 and forward, "e" gives "echo", "echo" gives "edit" and
// "edit" gives "exec". Called once per candidate, it keeps the nearest name beyond prevText, so
// the candidates may come in any order.
bool canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen, bool forward)
{
   if (dStrnicmp(newText, prevText, (U32)baseLen))
      return false;
   if (forward)
   {
      if (dStricmp(newText, prevText) <= 0)
         return false;
      return !bestMatch || dStricmp(newText, bestMatch) < 0;
   }
   // When prevText is no longer than the fixed part there is no upper limit, so stepping backward
   // from "e" starts at the last match, "exec".
   if ((S32)dStrlen(prevText) > baseLen && dStricmp(newText, prevText) >= 0)
      return false;
   return !bestMatch || dStricmp(newText, bestMatch) > 0;
}

//------------------------------------------------------------------ entries
void Namespace::Entry::clear()
{
   // Nulling the pointers makes a second clear harmless. The entry stays in its list with its
   // type, and a cleared script entry then runs as an empty function.
   if (mCode)
   {
      if (gCodeBlockHooks.decRefCount)
         gCodeBlockHooks.decRefCount(mCode);
      mCode = nullptr;
   }
   // Only script entries own their usage text. The test reads the old type, so an entry must be
   // cleared before it is given a new one.
   if (mType == ScriptFunctionType && mUsage)
   {
      dFree(const_cast<char*>(mUsage));
      mUsage = nullptr;
   }
}

const char* Namespace::Entry::execute(S32 argc, const char** argv, ExprEvalState* state)
{
   if (mType == ScriptFunctionType)
   {
      // Offset 0 marks a function without a body, so calling it gives the empty text.
      if (!mFunctionOffset || !mCode || !gCodeBlockHooks.exec)
         return "";
      // The count starts at 0 and is raised before the call, so exec gets 1 for an outer call and
      // 2 for a recursive one. It is never negative here, and a negative setFrame would select the
      // shared frame dictionary instead of a fresh one.
      mCallCount++;
      const char* ret = gCodeBlockHooks.exec(mCode, mFunctionOffset, argv[0], mNamespace, (U32)argc, argv, false,
                                             mPackage, mCallCount);
      mCallCount--;
      return ret;
   }

   // The global namespace has a null name, which must not reach the "%s" formats below.
   const char* nsName = mNamespace->mName ? mNamespace->mName : "";
   if (mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::errorf(ConsoleLogEntry::Script, "%s::%s - attempting to call tools only function from outside of tools",
                  nsName, mFunctionName);
      return "";
   }
   // A limit of 0 is not checked. With limits 2 and 3, an argc of 1 or 4 is refused. Group and
   // overload markers carry the maximum -2, so any argc from 0 up is refused and their union is
   // never read as a callback.
   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::warnf(ConsoleLogEntry::Script, "%s::%s - wrong number of arguments.", nsName, mFunctionName);
      Con::warnf(ConsoleLogEntry::Script, "usage: %s", mUsage ? mUsage : "");
      return "";
   }

   // Number results go into the return buffer, which stays valid until the
   // interpreter next writes a text; callers copy what they keep.
   SimObject* object = state->thisObject;
   switch (mType)
   {
   case StringCallbackType:
   {
      const char* ret = cb.mStringCallbackFunc(object, argc, argv);
      return ret ? ret : "";
   }
   case IntCallbackType:
   {
      S32 value = cb.mIntCallbackFunc(object, argc, argv);
      char* buffer = Con::getReturnBuffer(32);
      dSprintf(buffer, 32, "%d", value);
      return buffer;
   }
   case FloatCallbackType:
   {
      F32 value = cb.mFloatCallbackFunc(object, argc, argv);
      char* buffer = Con::getReturnBuffer(32);
      // "%g" keeps six significant digits, so 1234567 comes back as "1.23457e+06".
      dSprintf(buffer, 32, "%g", (F64)value);
      return buffer;
   }
   case VoidCallbackType:
      cb.mVoidCallbackFunc(object, argc, argv);
      return "";
   case BoolCallbackType:
      return cb.mBoolCallbackFunc(object, argc, argv) ? "1" : "0";
   // Reached by an entry that createLocalEntry made and nobody gave a type yet.
   default:
      return "";
   }
}

//------------------------------------------------------------------ namespace list
void Namespace::init()
{
   mGlobalNamespace = find(nullptr, nullptr);
}

void Namespace::shutdown()
{
   // Only heap memory and code references are released. The namespaces and entries stay in their
   // chunks and in the list, and the nulled pointers let this run twice without freeing anything
   // again.
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
   {
      walk->clearEntries();
      delete walk->mFrameDictionary;
      walk->mFrameDictionary = nullptr;
      // mUsage may point to text the namespace doesn't own; the flag tells when it is a heap copy
      // to free.
      if (walk->mCleanUpUsage)
      {
         dFree(const_cast<char*>(walk->mUsage));
         walk->mUsage = nullptr;
         walk->mCleanUpUsage = false;
      }
   }
}

Namespace* Namespace::global()
{
   if (!mGlobalNamespace)
      init();
   return mGlobalNamespace;
}

namespace
{
// Index of every namespace by (name, package). Namespaces are never removed,
// so the table only grows; named objects each add one, so a list walk would
// make registering many named objects quadratic.
struct NamespaceIndex
{
   Namespace** slots = nullptr;
   U32 size = 0;
   U32 count = 0;

   static U32 hashOf(StringTableEntry name, StringTableEntry package)
   {
      // Two different multipliers keep (a, b) and (b, a) apart. With a single one, swapped pairs
      // would collide and a name equal to its package would always hash to 0.
      U64 h = (U64)(uintptr_t)name * 0x9E3779B97F4A7C15ull ^ (U64)(uintptr_t)package * 0xC2B2AE3D27D4EB4Full;
      return (U32)(h >> 32);
   }
   Namespace* find(StringTableEntry name, StringTableEntry package) const
   {
      if (!size)
         return nullptr;
      // The probe wraps at the end and stops at an empty slot. There always is one, because insert
      // keeps the table at most half full.
      for (U32 i = hashOf(name, package) & (size - 1);; i = (i + 1) & (size - 1))
      {
         Namespace* ns = slots[i];
         if (!ns)
            return nullptr;
         if (ns->mName == name && ns->mPackage == package)
            return ns;
      }
   }
   void insert(Namespace* ns)
   {
      // Grows before the table would pass half full: 256 slots take 128 namespaces, and the 129th
      // doubles them, since 129 * 2 is above 256.
      if ((count + 1) * 2 > size)
      {
         U32 newSize = size ? size * 2 : 256;
         Namespace** old = slots;
         U32 oldSize = size;
         slots = static_cast<Namespace**>(dMalloc(newSize * sizeof(Namespace*)));
         dMemset(slots, 0, newSize * sizeof(Namespace*));
         size = newSize;
         // The re-inserts below count again from 0. They can't trigger another growth, as the old
         // entries fill at most a quarter of the new slots.
         count = 0;
         for (U32 i = 0; i < oldSize; i++)
            if (old[i])
               insert(old[i]);
         dFree(old);
      }
      U32 i = hashOf(ns->mName, ns->mPackage) & (size - 1);
      // Duplicates are not looked for, so callers must have missed in find first.
      while (slots[i])
         i = (i + 1) & (size - 1);
      slots[i] = ns;
      count++;
   }
};

NamespaceIndex& namespaceIndex()
{
   static NamespaceIndex index;
   return index;
}
}

Namespace* Namespace::find(StringTableEntry name, StringTableEntry package)
{
   if (Namespace* found = namespaceIndex().find(name, package))
      return found;

   Namespace* ns = new (namespaceAllocator().alloc(sizeof(Namespace))) Namespace;
   ns->mName = name;
   ns->mPackage = package;
   ns->mParent = nullptr;
   ns->mNext = mNamespaceList;
   ns->mFrameDictionary = nullptr;
   ns->mClassRep = nullptr;
   ns->mRefCountToParent = 0;
   ns->mUsage = nullptr;
   ns->mCleanUpUsage = false;
   ns->mEntryList = nullptr;
   ns->mHashTable = nullptr;
   ns->mHashSize = 0;
   ns->mHashSequence = 0;
   ns->mLastGroupUsage = nullptr;
   // New namespaces go to the head, so a walk over the list that is already under way is not
   // disturbed when find makes one.
   mNamespaceList = ns;
   // The index hashes and compares mName and mPackage, so both must be set by now and must never
   // change afterwards.
   namespaceIndex().insert(ns);
   return ns;
}

bool Namespace::isPackage(StringTableEntry name)
{
   // Plain namespaces have a null package, so a null name would match them.
   if (!name)
      return false;
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      if (walk->mPackage == name)
         return true;
   return false;
}

bool Namespace::isPackageActive(StringTableEntry name)
{
   for (U32 i = 0; i < mNumActivePackages; i++)
      if (mActivePackages[i] == name)
         return true;
   return false;
}

void Namespace::trashCache()
{
   // The two steps belong together: freeing the blocks leaves every mHashTable dangling, and only
   // the new sequence tells readers to rebuild before they touch it.
   mCacheSequence++;
   cacheAllocator().freeBlocks();
}

//------------------------------------------------------------------ look-up tables
void Namespace::buildHashTable()
{
   if (mHashSequence == mCacheSequence)
      return;

   // A namespace without entries of its own sees just what its parent sees, so it borrows the
   // parent's table instead of building a copy. Adding its first entry trashes the cache, and the
   // next build gives it its own table.
   if (!mEntryList && mParent)
   {
      mParent->buildHashTable();
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = mCacheSequence;
      return;
   }

   // Every entry of the chain counts, hidden ones included: an upper bound
   // that keeps the rebuild linear.
   U32 count = 0;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* e = ns->mEntryList; e; e = e->mNext)
         count++;

   // At least half again as many slots as entries, so probes end quickly.
   mHashSize = 4;
   // 10 entries need 10 + 5 + 1 = 16, so 16 slots do; 11 need 17 and get 32. The extra 1
   // guarantees an empty slot, without which a look-up for a missing name would never end.
   while (mHashSize < count + (count >> 1) + 1)
      mHashSize *= 2;
   mHashTable = static_cast<Entry**>(cacheAllocator().alloc((S32)(sizeof(Entry*) * mHashSize)));
   for (U32 i = 0; i < mHashSize; i++)
      mHashTable[i] = nullptr;

   // Goes from child to parent and the first entry of a name keeps the slot, so a child's function
   // hides its parent's of the same name.
   for (Namespace* ns = this; ns; ns = ns->mParent)
   {
      for (Entry* e = ns->mEntryList; e; e = e->mNext)
      {
         U32 index = hashSlot(e->mFunctionName, mHashSize);
         while (mHashTable[index] && mHashTable[index]->mFunctionName != e->mFunctionName)
            index = (index + 1) & (mHashSize - 1);
         if (!mHashTable[index])
            mHashTable[index] = e;
      }
   }
   mHashSequence = mCacheSequence;
}

Namespace::Entry* Namespace::lookup(StringTableEntry name)
{
   if (mHashSequence != mCacheSequence)
      buildHashTable();
   // Names are compared as pointers, so name must come from the string table; an equal text at
   // another address is not found. Entries are never taken out of a table, so an empty slot proves
   // the name is absent.
   U32 index = hashSlot(name, mHashSize);
   while (Entry* e = mHashTable[index])
   {
      if (e->mFunctionName == name)
         return e;
      index = (index + 1) & (mHashSize - 1);
   }
   return nullptr;
}

Namespace::Entry* Namespace::lookupRecursive(StringTableEntry name)
{
   // Gives the same answer as lookup by walking the lists, so it neither needs nor builds a table.
   for (Namespace* ns = this; ns; ns = ns->mParent)
      if (Entry* e = ns->lookupLocal(name))
         return e;
   return nullptr;
}

Namespace::Entry* Namespace::lookupLocal(StringTableEntry name)
{
   for (Entry* e = mEntryList; e; e = e->mNext)
      if (e->mFunctionName == name)
         return e;
   return nullptr;
}

void Namespace::getEntryList(Vector<Entry*>* list)
{
   if (mHashSequence != mCacheSequence)
      buildHashTable();
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i])
         list->push_back(mHashTable[i]);
   // Slot order follows pointer values and differs between runs, hence the sort. It covers the
   // whole vector, including anything the caller had put there.
   list->sort(compareEntries);
}

const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   if (mHashSequence != mCacheSequence)
      buildHashTable();
   const char* bestMatch = nullptr;
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i] && canTabComplete(prevText, bestMatch, mHashTable[i]->mFunctionName, baseLen, forward))
         bestMatch = mHashTable[i]->mFunctionName;
   return bestMatch;
}

//------------------------------------------------------------------ adding entries
Namespace::Entry* Namespace::createLocalEntry(StringTableEntry name)
{
   // A redefined function keeps its Entry, so pointers to it and the look-up tables stay valid.
   // Its type, limits and flags are still the old ones on return, and the caller must overwrite
   // them.
   if (Entry* e = lookupLocal(name))
   {
      e->clear();
      return e;
   }
   Entry* ent = static_cast<Entry*>(namespaceAllocator().alloc(sizeof(Entry)));
   ent->mNamespace = this;
   ent->mFunctionName = name;
   ent->mNext = mEntryList;
   // Set once and left alone by swapPackageLayer, so an entry still tells which package it came
   // from after it has moved to the plain namespace.
   ent->mPackage = mPackage;
   ent->mCallCount = 0;
   mEntryList = ent;
   ent->mType = Entry::InvalidFunctionType;
   ent->mMinArgs = 0;
   ent->mMaxArgs = 0;
   ent->mUsage = nullptr;
   ent->mToolOnly = false;
   ent->mCode = nullptr;
   ent->mFunctionOffset = 0;
   ent->cb.mStringCallbackFunc = nullptr;
   return ent;
}

void Namespace::addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage)
{
   Entry* ent = createLocalEntry(name);
   // Existing tables don't list a new entry, so it would stay invisible to lookup until a rebuild.
   trashCache();
   ent->mUsage = usage;
   ent->mCode = cb;
   ent->mFunctionOffset = functionOffset;
   ent->mMinArgs = 0;
   ent->mMaxArgs = 0;
   ent->mToolOnly = false;
   // This reference is the one that Entry::clear gives back.
   if (cb && gCodeBlockHooks.incRefCount)
      gCodeBlockHooks.incRefCount(cb);
   // From here on clear frees mUsage, so usage must be heap text or null.
   ent->mType = Entry::ScriptFunctionType;
}

Namespace::Entry* Namespace::newCommandEntry(StringTableEntry name, const char* usage, S32 minArgs, S32 maxArgs,
                                             bool toolOnly, S32 type)
{
   // Shared part of the addCommand overloads. Each then stores its callback in the union member
   // that belongs to its type. The two must agree, since execute picks the member by mType alone.
   Entry* ent = createLocalEntry(name);
   trashCache();
   ent->mUsage = usage;
   ent->mMinArgs = minArgs;
   ent->mMaxArgs = maxArgs;
   ent->mToolOnly = toolOnly;
   ent->mType = type;
   return ent;
}

void Namespace::addCommand(StringTableEntry name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   newCommandEntry(name, usage, minArgs, maxArgs, toolOnly, Entry::StringCallbackType)->cb.mStringCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   newCommandEntry(name, usage, minArgs, maxArgs, toolOnly, Entry::IntCallbackType)->cb.mIntCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   newCommandEntry(name, usage, minArgs, maxArgs, toolOnly, Entry::FloatCallbackType)->cb.mFloatCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   newCommandEntry(name, usage, minArgs, maxArgs, toolOnly, Entry::VoidCallbackType)->cb.mVoidCallbackFunc = cb;
}

void Namespace::addCommand(StringTableEntry name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                           bool toolOnly)
{
   newCommandEntry(name, usage, minArgs, maxArgs, toolOnly, Entry::BoolCallbackType)->cb.mBoolCallbackFunc = cb;
}

void Namespace::markGroup(const char* name, const char* usage)
{
   char buffer[1024];
   // markGroup("Math", text) may add "Math_0" and a closing markGroup("Math", nullptr) "Math_1".
   // The number keeps the entries apart, while mGroupName holds the plain name.
   dSprintf(buffer, sizeof(buffer), "%s_%u", name, gGroupCounter++);
   Entry* ent = createLocalEntry(StringTable->insert(buffer));
   trashCache();
   // A marker without a usage text repeats the last one given in this namespace, so the closing
   // marker of a group carries the text of its opening one.
   if (usage)
      mLastGroupUsage = usage;
   ent->mUsage = usage ? usage : mLastGroupUsage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::GroupMarker;
   // Only the pointer is kept, so name must outlive the entry.
   ent->cb.mGroupName = name;
}

void Namespace::addOverload(const char* name, const char* altUsage)
{
   char buffer[1024];
   dSprintf(buffer, sizeof(buffer), "%s_%u", name, gOverloadCounter++);
   Entry* ent = createLocalEntry(StringTable->insert(buffer));
   trashCache();
   ent->mUsage = altUsage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::OverloadMarker;
   ent->cb.mGroupName = name;
}

void Namespace::clearEntries()
{
   // The entries stay linked and can still be found, so the look-up tables need no rebuild.
   for (Entry* walk = mEntryList; walk; walk = walk->mNext)
      walk->clear();
}

//------------------------------------------------------------------ class links
// The namespace a class link changes: this one, or below its package layers
// (namespaces of the same name) the one whose parent is the class parent.
Namespace* Namespace::classLinkEnd()
{
   Namespace* walk = this;
   // With packages P and then Q active on Foo, the chain is Foo, Foo of Q, Foo of P, then the
   // class parent; the walk stops at Foo of P. Its parent link is handed back to the plain Foo
   // when the layers come off.
   while (walk->mParent && walk->mParent->mName == mName)
      walk = walk->mParent;
   return walk;
}

// True when ns lies on the lookup chain from this namespace (itself
// included). Chains never loop, so the walk ends.
bool Namespace::chainContains(const Namespace* ns) const
{
   for (const Namespace* walk = this; walk; walk = walk->mParent)
      if (walk == ns)
         return true;
   return false;
}

bool Namespace::classLinkTo(Namespace* parent)
{
   Namespace* walk = classLinkEnd();

   // A parent whose own chain leads back here (an object named after its
   // class, or after a class below its own) would make every look-up
   // through the chain circle for ever.
   if ((walk->mParent && walk->mParent != parent) || (!walk->mParent && parent && parent->chainContains(walk)))
   {
      Con::errorf(ConsoleLogEntry::General, "Error: cannot change namespace parent linkage of %s from %s to %s.",
                  walk->mName ? walk->mName : "", walk->mParent && walk->mParent->mName ? walk->mParent->mName : "",
                  parent && parent->mName ? parent->mName : "");
      return false;
   }
   // Counted on this namespace and not on the layer that holds the link, so the count survives
   // packages coming and going. Linking again to the same parent only raises it.
   mRefCountToParent++;
   walk->mParent = parent;
   trashCache();
   return true;
}

bool Namespace::unlinkClass(Namespace* parent)
{
   // A link refused for closing a loop left no parent here, or another one:
   // its unlink changes nothing either way.
   Namespace* walk = classLinkEnd();
   if (walk->mParent && walk->mParent != parent)
   {
      Con::errorf(ConsoleLogEntry::General, "Namespace::unlinkClass - cannot unlink namespace parent linkage for %s for %s.",
                  walk->mName ? walk->mName : "", walk->mParent->mName ? walk->mParent->mName : "");
      return false;
   }
   // With two links, the first unlink leaves 1 and keeps the parent, and the second drops it. At 0
   // nothing is subtracted, as the unsigned count would wrap round.
   U32 links = mRefCountToParent;
   if (links)
      mRefCountToParent--;
   if (links == 1)
      walk->mParent = nullptr;
   trashCache();
   return true;
}

//------------------------------------------------------------------ packages
// A package layer S over the plain namespace B of the same name trades entry
// lists with B and slots in as B's parent, so every holder of B sees the
// package's functions first and the previous ones through the parent link.
// Trading back restores B. Frame dictionaries stay with their namespaces, so
// a function running while packages change keeps its own variables.
void Namespace::swapPackageLayer(Namespace* plain, Namespace* layer)
{
   Entry* entries = plain->mEntryList;
   plain->mEntryList = layer->mEntryList;
   layer->mEntryList = entries;
   // execute hands mNamespace to the running code, so each entry must name the namespace whose
   // list now holds it.
   for (Entry* e = plain->mEntryList; e; e = e->mNext)
      e->mNamespace = plain;
   for (Entry* e = layer->mEntryList; e; e = e->mNext)
      e->mNamespace = layer;
}

void Namespace::activatePackage(StringTableEntry name)
{
   if (!name || isPackageActive(name))
      return;
   if (mNumActivePackages >= MaxActivePackages)
   {
      Con::printf("ActivatePackage(%s) failed - Max package limit reached: %d", name, (S32)MaxActivePackages);
      return;
   }

   trashCache();
   // find may add a plain namespace at the head during this walk. It has no package, so missing it
   // does no harm.
   for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
   {
      if (walk->mPackage != name)
         continue;
      Namespace* plain = find(walk->mName, nullptr);
      // Must be read before the next line overwrites it: B over parent X becomes B, S, X.
      walk->mParent = plain->mParent;
      plain->mParent = walk;
      swapPackageLayer(plain, walk);
   }
   // Recorded even when no namespace carries the package, so the name counts as active either way.
   mActivePackages[mNumActivePackages++] = name;
}

void Namespace::deactivatePackage(StringTableEntry name)
{
   U32 position = 0;
   while (position < mNumActivePackages && mActivePackages[position] != name)
      position++;
   if (!name || position == mNumActivePackages)
      return;

   trashCache();
   // Undone from the newest down, because a layer can be taken off only while it is the plain
   // namespace's direct parent. With A, B and C active, deactivating B takes off C, then B, and
   // leaves just A.
   for (U32 i = mNumActivePackages; i-- > position;)
   {
      for (Namespace* walk = mNamespaceList; walk; walk = walk->mNext)
      {
         if (walk->mPackage != mActivePackages[i])
            continue;
         Namespace* plain = find(walk->mName, nullptr);
         plain->mParent = walk->mParent;
         walk->mParent = nullptr;
         swapPackageLayer(plain, walk);
      }
   }
   // The names above stay in the array, which is what lets relinkPackages restore them.
   mNumActivePackages = position;
}

void Namespace::unlinkPackages()
{
   // Only the count is saved. A second unlink before the relink would save 0 and lose the
   // packages, and an activation in between would overwrite the first kept name.
   mOldNumActivePackages = mNumActivePackages;
   // Taking off the oldest package takes off all those above it too.
   if (mNumActivePackages)
      deactivatePackage(mActivePackages[0]);
}

void Namespace::relinkPackages()
{
   // Each activation writes its name back into the slot it was just read from, so the array stays
   // intact while it is being read. Package namespaces declared since the unlink are layered in as
   // well.
   for (U32 i = 0; i < mOldNumActivePackages; i++)
      activatePackage(mActivePackages[i]);
}

Dictionary* Namespace::getFrameDictionary(ExprEvalState* state)
{
   if (!mFrameDictionary)
   {
      mFrameDictionary = new Dictionary(state);
      // Lets a look-up that misses here go on to the frame dictionaries of the parent namespaces.
      mFrameDictionary->scopeNamespace = this;
   }
   return mFrameDictionary;
}

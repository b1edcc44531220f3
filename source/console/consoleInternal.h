#ifndef _KORVANE_CONSOLEINTERNAL_H_
#define _KORVANE_CONSOLEINTERNAL_H_

// The console's own machinery: namespaces of functions and methods with their
// packages, the variable dictionaries, and the evaluation state that holds the
// global variables and the frames of running script functions.

#include "console/console.h"
#include "core/dataChunker.h"
#include "core/stringTable.h"
#include "core/tVector.h"

class CodeBlock;
class AbstractClassRep;
class FileStream;
class Dictionary;
class ExprEvalState;

//------------------------------------------------------------------ seams
/// What the console needs of compiled code: by default the code block
/// module's own functions. Tests swap in their own; with none installed,
/// script entries run nothing and Con::evaluate reports that no compiler is
/// present.
struct CodeBlockHooks
{
   void (*incRefCount)(CodeBlock* block);
   void (*decRefCount)(CodeBlock* block);
   /// CodeBlock::exec: runs block from ip (a function body when argv is given).
   const char* (*exec)(CodeBlock* block, U32 ip, const char* functionName, Namespace* ns, U32 argc,
                       const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame);
   /// CodeBlock::compileExec: compiles text into a new block and runs it.
   const char* (*compileExec)(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame);
};
extern CodeBlockHooks gCodeBlockHooks;

/// What the console needs of the object system: finding objects for variable
/// paths, calls and completion. The object system installs these; until it
/// does, no object is ever found.
struct ConsoleObjectHooks
{
   /// Sim::findObject by name, id or path; null when there is none.
   SimObject* (*findObject)(const char* name);
   Namespace* (*getNamespace)(SimObject* object);
   U32 (*getId)(SimObject* object);
   /// SimObject::getDataField; null or "" when the object has no value.
   const char* (*getDataField)(SimObject* object, StringTableEntry field, const char* index);
   /// Offers a call to the object's components first (callMethodArgList of a
   /// DynamicConsoleMethodComponent, with the call-this flag false); may be
   /// null. False when the object did not outlive the components' methods.
   bool (*callComponentMethods)(SimObject* object, S32 argc, const char** argv);
   /// SimObject::tabComplete over the object's method names.
   const char* (*tabComplete)(SimObject* object, const char* prevText, S32 baseLen, bool forward);
   /// True when the object's unregistration is over: it hears no more
   /// calls. May be null.
   bool (*isDead)(SimObject* object);
};

extern ConsoleObjectHooks gConsoleObjectHooks;

//------------------------------------------------------------------ number rules
/// Truncates toward zero as a signed 64-bit value, saturating at the ends of
/// the range; NaN gives 0.
inline S64 dTruncateToS64(F64 value)
{
   // The common case first: strictly inside the range (NaN is not).
   if (__builtin_expect(value > -9223372036854775808.0 && value < 9223372036854775808.0, 1))
      return (S64)value;
   if (value != value)
      return 0;
   return value > 0 ? INT64_MAX : INT64_MIN;
}

/// Completion rule shared by namespaces and dictionaries: whether newText is
/// a better candidate than bestMatch after prevText (first baseLen characters
/// fixed), stepping forward or backward without case.
bool canTabComplete(const char* prevText, const char* bestMatch, const char* newText, S32 baseLen, bool forward);

//------------------------------------------------------------------ namespaces
class Namespace
{
public:
   enum
   {
      MaxActivePackages = 512
   };

   struct Entry
   {
      enum
      {
         GroupMarker = -3,
         OverloadMarker = -2,
         InvalidFunctionType = -1,
         ScriptFunctionType,
         StringCallbackType,
         IntCallbackType,
         FloatCallbackType,
         VoidCallbackType,
         BoolCallbackType
      };

      Namespace* mNamespace;
      Entry* mNext;
      StringTableEntry mFunctionName;
      S32 mType;
      S32 mMinArgs;
      S32 mMaxArgs;
      const char* mUsage;
      StringTableEntry mPackage;
      bool mToolOnly;
      S32 mCallCount;
      CodeBlock* mCode;
      U32 mFunctionOffset;
      union
      {
         StringCallback mStringCallbackFunc;
         IntCallback mIntCallbackFunc;
         FloatCallback mFloatCallbackFunc;
         VoidCallback mVoidCallbackFunc;
         BoolCallback mBoolCallbackFunc;
         const char* mGroupName;
      } cb;

      /// Releases the code block reference and a script entry's usage text.
      void clear();
      /// Runs the entry from engine code with its argument checks.
      const char* execute(S32 argc, const char** argv, ExprEvalState* state);
      bool isNative() const { return mType > ScriptFunctionType; }
   };

   StringTableEntry mName;
   StringTableEntry mPackage;
   Namespace* mParent;
   Namespace* mNext;
   /// Variables of top-level code run in this namespace; made on first use.
   Dictionary* mFrameDictionary;
   AbstractClassRep* mClassRep;
   U32 mRefCountToParent;
   const char* mUsage;
   bool mCleanUpUsage;
   Entry* mEntryList;
   Entry** mHashTable;   ///< open addressing on the interned name pointer
   U32 mHashSize;        ///< a power of two
   U32 mHashSequence;
   const char* mLastGroupUsage;

   static Namespace* mNamespaceList;
   static Namespace* mGlobalNamespace;
   static StringTableEntry mActivePackages[MaxActivePackages];
   static U32 mNumActivePackages;
   static U32 mOldNumActivePackages;
   static U32 mCacheSequence;

   static void init();
   static void shutdown();
   static Namespace* global();
   /// The namespace of that (name, package) pair, made when missing.
   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
   static bool isPackage(StringTableEntry name);
   static bool isPackageActive(StringTableEntry name);
   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   /// Bracket a function declaration so it goes into the plain namespaces.
   static void unlinkPackages();
   static void relinkPackages();
   static void trashCache();

   Namespace* getParent() const { return mParent; }
   StringTableEntry getName() const { return mName; }
   StringTableEntry getPackage() const { return mPackage; }

   Entry* lookup(StringTableEntry name);
   Entry* lookupRecursive(StringTableEntry name);
   /// This namespace's own entry of that name, or null.
   Entry* lookupLocal(StringTableEntry name);
   /// Every visible entry, sorted by name without case.
   void getEntryList(Vector<Entry*>* list);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   Entry* createLocalEntry(StringTableEntry name);
   /// Adds a script function; usage is a heap copy the entry takes over.
   void addFunction(StringTableEntry name, CodeBlock* cb, U32 functionOffset, const char* usage = nullptr);
   void addCommand(StringTableEntry name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void addCommand(StringTableEntry name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs,
                   bool toolOnly = false);
   void markGroup(const char* name, const char* usage);
   void addOverload(const char* name, const char* altUsage);
   void clearEntries();

   /// Links this namespace (below its package layers) under a class
   /// parent; refused, with an error line, when it has another parent or
   /// when the parent's chain leads back to it.
   bool classLinkTo(Namespace* parent);
   bool unlinkClass(Namespace* parent);

   /// The dictionary top-level code of this namespace keeps its locals in.
   Dictionary* getFrameDictionary(ExprEvalState* state);

   /// Documentation dump (consoleDoc.cpp): one namespace's entries, the
   /// global functions, and every class with its methods and fields.
   static void printNamespaceEntries(Namespace* g, bool dumpScript = true, bool dumpEngine = true);
   static void dumpFunctions(bool dumpScript = true, bool dumpEngine = true);
   static void dumpClasses(bool dumpScript = true, bool dumpEngine = true);

private:
   Entry* newCommandEntry(StringTableEntry name, const char* usage, S32 minArgs, S32 maxArgs, bool toolOnly,
                          S32 type);
   void buildHashTable();
   Namespace* classLinkEnd();
   bool chainContains(const Namespace* ns) const;
   static void swapPackageLayer(Namespace* plain, Namespace* layer);
};

//------------------------------------------------------------------ variables
class Dictionary
{
public:
   struct Entry
   {
      enum
      {
         TypeInternalInt = -3,
         TypeInternalFloat = -2,
         TypeInternalString = -1
      };

      StringTableEntry name;
      StringTableEntry scope;
      Dictionary* dictionary;
      Entry* nextInBucket;
      S32 type;
      char* sval;   ///< null for the empty text
      U32 ival;     ///< integer value, 32 bits as stored in texts
      F32 fval;
      U32 bufferLen;
      void* dataPtr;

      U32 getIntValue();
      F32 getFloatValue();
      /// Text entries give their own text; numbers and bound values are
      /// formatted into the console's return buffer.
      const char* getStringValue();
      void setIntValue(U32 value);
      void setFloatValue(F32 value);
      void setStringValue(const char* value);
      bool isBound() const { return type >= 0; }
   };

   /// Scope that every entry answers (the global dictionary's look-ups).
   static StringTableEntry smGlobalScope;

   StringTableEntry scopeName;
   Namespace* scopeNamespace;
   CodeBlock* code;   ///< block and code index of the frame's current call or break
   U32 ip;
   bool mOwned;       ///< a call frame, emptied and pooled when popped

   explicit Dictionary(ExprEvalState* state);
   ~Dictionary();
   Dictionary(const Dictionary&) = delete;
   Dictionary& operator=(const Dictionary&) = delete;

   /// The entry that answers (name, scope) here or, failing that, in the
   /// frame dictionaries of the scope namespace's parents.
   Entry* lookup(StringTableEntry name, StringTableEntry scope = nullptr)
   {
      if (!scope && name[0] != '$')
         scope = currentNamespaceScope();
      if (Entry* e = lookupLocal(name, scope))
         return e;
      return scopeNamespace ? lookupInParents(name, scope) : nullptr;
   }
   /// The newest entry of that name here whose scope answers: any entry for
   /// the global scope, else an unscoped one or one of that scope.
   Entry* lookupLocal(StringTableEntry name, StringTableEntry scope = nullptr)
   {
      for (Entry* e = mBuckets[bucketOf(name)]; e; e = e->nextInBucket)
         if (e->name == name && (scope == smGlobalScope || !e->scope || e->scope == scope))
            return e;
      return nullptr;
   }
   Entry* add(StringTableEntry name, StringTableEntry scope = nullptr, bool lookUpFirst = true);
   /// Adds an unscoped entry without looking for one first (a fresh call
   /// frame's parameters): add(name, nullptr, false).
   Entry* addNew(StringTableEntry name)
   {
      // Buckets stay at most half full, so chains are short.
      if (mCount * 2 >= mMask + 1)
         return add(name, nullptr, false);
      Entry* e = entryPool().alloc();
      e->name = name;
      e->scope = nullptr;
      e->dictionary = this;
      e->type = Entry::TypeInternalString;
      e->sval = nullptr;
      e->ival = 0;
      e->fval = 0;
      e->bufferLen = 0;
      e->dataPtr = nullptr;
      U32 b = bucketOf(name);
      e->nextInBucket = mBuckets[b];
      mBuckets[b] = e;
      if (b < mLowBucket)
         mLowBucket = b;
      if (mListedCount < MaxListedBuckets)
      {
         mListedBuckets[mListedCount] = b;
         mListedEntries[mListedCount++] = e;
      }
      else
         mListedCount = 0xFF;
      mCount++;
      mNewest = e;
      return e;
   }
   /// addNew for a parameter of a call frame just taken from the pool. The
   /// frame may still hold the entries of the call it served before
   /// (ExprEvalState::pushCallFrame): the entry that call added in the same
   /// place is taken back, emptied, when it has this name (it is still in
   /// its bucket), so a function called again binds its parameters without
   /// unlinking and relinking them.
   Entry* addParameter(StringTableEntry name)
   {
      if (Entry* e = takeBackParameter(name))
         return e;
      if (mParked)
         unpark();
      return addNew(name);
   }
   /// addParameter when it takes back an entry; else null and nothing done.
   Entry* takeBackParameter(StringTableEntry name)
   {
      if (!mParked || mRevived >= mListedCount || mListedEntries[mRevived]->name != name)
         return nullptr;
      Entry* e = mListedEntries[mRevived++];
      e->scope = nullptr;
      e->type = Entry::TypeInternalString;
      if (e->sval)
         e->sval[0] = 0;   // the buffer is kept for the next text
      e->ival = 0;
      e->fval = 0;
      e->dataPtr = nullptr;
      return e;
   }
   /// Ends the parameters of a frame from pushCallFrame: the entries of the
   /// previous call that were not taken back are released.
   void endParameters()
   {
      if (mParked)
         unpark();
   }
   /// Removes every entry of that entry's name.
   void remove(Entry* entry);
   /// Removes every entry; the dictionary can be used again.
   inline void reset();

   const char* getVariable(StringTableEntry name, bool* valid = nullptr);
   void setVariable(StringTableEntry name, const char* value);
   /// Binds a variable to engine storage converted by a console type.
   void addVariable(const char* name, S32 type, void* dataPtr);
   bool removeVariable(StringTableEntry name);

   void exportVariables(const char* varString, const char* fileName, bool append);
   void deleteVariables(const char* varString);
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   U32 getCount() const { return mCount; }
   /// The entry added last, while no entry was removed since (else null):
   /// the newest of its name, so what lookupLocal gives for that name with
   /// no scope when the entry has none.
   Entry* getNewestEntry() const { return mNewest; }
   /// Changes whenever an entry is removed or the dictionary is reset, so an
   /// entry pointer held together with its generation can be checked before
   /// use. Values are unique across all dictionaries.
   U32 getGeneration() const { return mGeneration; }
   ExprEvalState* getState() const { return mState; }

   /// Calls f(entry) for every entry.
   template <class F>
   void forEach(F f)
   {
      for (U32 i = 0; i <= mMask; i++)
         for (Entry* e = mBuckets[i]; e; e = e->nextInBucket)
            f(e);
   }

   /// Entries of every dictionary come from one pool and go back to it;
   /// their memory is never returned to the heap, so an entry pointer kept
   /// past its removal reads a dead (or reused) entry, never freed memory.
   /// The pool is initialised as a constant and never destroyed, so
   /// dictionaries made or destroyed during static start-up or exit can
   /// still use it.
   struct EntryPool
   {
      DataChunker* chunker = nullptr;
      Entry* freeList = nullptr;

      constexpr EntryPool() {}

      Entry* alloc()
      {
         Entry* e = freeList;
         if (!e)
            return allocNew();
         freeList = e->nextInBucket;
         if (e->sval)
            dFree(e->sval);   // a stale writer may have given a dead entry a text
         return e;
      }
      Entry* allocNew();
      void release(Entry* e)
      {
         if (e->sval)
            dFree(e->sval);
         e->sval = nullptr;
         e->bufferLen = 0;
         e->type = Entry::TypeInternalString;
         e->ival = 0;
         e->fval = 0;
         e->dataPtr = nullptr;
         e->dictionary = nullptr;
         e->nextInBucket = freeList;
         freeList = e;
      }
   };
   static EntryPool& entryPool() { return smEntryPool; }

private:
   friend class ExprEvalState;
   ExprEvalState* mState;
   Entry** mBuckets;
   U32 mMask;    ///< bucket count - 1 (a power of two)
   U32 mShift;   ///< 64 - log2(bucket count)
   U32 mCount;
   U32 mLowBucket;   ///< no entry sits in a bucket below this one
   U32 mGeneration;
   Entry* mNewest;   ///< see getNewestEntry
   /// The entries added since the last reset and their buckets, in the order
   /// added, while few (a call's frame), so a reset visits only those; 0xFF:
   /// too many to list, or an entry was removed. While listed, every bucket
   /// chain runs from its newest entry to its oldest.
   enum
   {
      MaxListedBuckets = 8
   };
   U32 mListedBuckets[MaxListedBuckets];
   Entry* mListedEntries[MaxListedBuckets];
   U8 mListedCount;
   /// A popped call frame kept in the pool with its entries (listed, in
   /// their buckets, unreachable by any look-up) for addParameter;
   /// mRevived of them were taken back so far.
   bool mParked;
   U8 mRevived;

   static U32 smGenerationSerial;
   static EntryPool smEntryPool;

   /// Fibonacci hashing of the interned pointer: the top bits of the product
   /// spread names interned one after another evenly over the buckets.
   U32 bucketOf(StringTableEntry name) const
   {
      return (U32)(((U64)(dsize_t)name * 0x9E3779B97F4A7C15ull) >> mShift);
   }
   void grow();
   Entry* lookupInParents(StringTableEntry name, StringTableEntry scope);
   static StringTableEntry currentNamespaceScope();
   void releaseEntry(Entry* entry);
   void retire()
   {
      mNewest = nullptr;
      mGeneration = ++smGenerationSerial;
      if (!mGeneration)   // 0 never names a live dictionary state
         mGeneration = ++smGenerationSerial;
   }
   void releaseBucket(U32 i)
   {
      EntryPool& pool = entryPool();
      for (Entry* e = mBuckets[i]; e;)
      {
         Entry* next = e->nextInBucket;
         pool.release(e);
         mCount--;
         e = next;
      }
      mBuckets[i] = nullptr;
   }
   void finishReset()
   {
      mCount = 0;
      mListedCount = 0;
      mLowBucket = mMask + 1;
      retire();
   }
   /// reset when too many buckets were used to list them.
   void resetSlow();
   /// Keeps a popped call frame's entries for the next call's parameters
   /// (addParameter), or empties it when they are not listed.
   inline void park();
   /// Releases the parked entries not taken back (newest first: each is then
   /// the head of its bucket).
   void unpark()
   {
      for (U32 i = mListedCount; i-- > mRevived;)
      {
         Entry* e = mListedEntries[i];
         mBuckets[mListedBuckets[i]] = e->nextInBucket;
         entryPool().release(e);
      }
      mCount = mRevived;
      mListedCount = mRevived;
      mNewest = mRevived ? mListedEntries[mRevived - 1] : nullptr;
      mParked = false;
   }
};

//------------------------------------------------------------------ evaluation state
/// The interpreter's process-wide state: the object the running method is
/// called on, the selected variable, the trace switch, the global variables,
/// and one frame per running script function.
///
/// Every function call gets a frame of its own, taken from a pool and emptied
/// when popped, so a call always starts with fresh locals and a recursive call
/// never touches its caller's. Top-level code that runs in a frame (a script
/// file) shares its namespace's frame dictionary instead. Popped frames stay
/// allocated (their generation changes), so a stale entry pointer never reads
/// freed memory.
class ExprEvalState
{
public:
   SimObject* thisObject;
   Dictionary::Entry* currentVariable;
   bool traceOn;
   Dictionary globalVars;
   Vector<Dictionary*> stack;

   ExprEvalState();
   ~ExprEvalState();
   ExprEvalState(const ExprEvalState&) = delete;
   ExprEvalState& operator=(const ExprEvalState&) = delete;

   /// Pushes a frame. setFrame below 0 runs top-level code in the namespace's
   /// shared frame dictionary; otherwise (a function call, setFrame being the
   /// entry's call count) the frame is a fresh dictionary of its own.
   void pushFrame(StringTableEntry frameName, Namespace* ns, S32 setFrame)
   {
      pushCallFrame(frameName, ns, setFrame)->endParameters();
   }
   /// pushFrame for a script call, which binds its parameters next: the
   /// frame (the innermost, returned) may hold its previous call's entries
   /// until Dictionary::endParameters, and nothing may look into it before.
   Dictionary* pushCallFrame(StringTableEntry frameName, Namespace* ns, S32 setFrame)
   {
      // A call's frame comes straight from the pool (the common case).
      if (setFrame < 0 || !ns || !mFramePool.size())
      {
         pushFrameSlow(frameName, ns, setFrame);
         return stack.last();
      }
      Dictionary* dict = mFramePool.last();
      mFramePool.pop_back();
      dict->scopeNamespace = ns;
      dict->mOwned = true;
      dict->scopeName = frameName;
      dict->code = nullptr;
      dict->ip = 0;
      stack.push_back(dict);
      return dict;
   }
   void popFrame()
   {
      if (!stack.size())
         return;
      Dictionary* dict = stack.last();
      stack.pop_back();
      if (dict->mOwned)
      {
         dict->park();
         dict->scopeName = nullptr;
         dict->scopeNamespace = nullptr;
         dict->mOwned = false;
         mFramePool.push_back(dict);
      }
   }
   U32 getStackDepth() const { return stack.size(); }
   Dictionary& getCurrentFrame() { return *stack.last(); }

   /// Selects a variable by interned name ("$" global, else a local).
   void setCurVarName(StringTableEntry name, StringTableEntry scope)
   {
      if (name[0] == '$')
         currentVariable = globalVars.lookup(name, Dictionary::smGlobalScope);
      else if (U32 depth = stack.size())
         currentVariable = stack.address()[depth - 1]->lookup(name, scope);
      else
         currentVariable = nullptr;
      if (!currentVariable)
         reportUndefined(name);
   }
   /// Selects a variable, creating it when missing.
   void setCurVarNameCreate(StringTableEntry name, StringTableEntry scope);
   /// Selects a parameter of the innermost frame, creating it when missing.
   void setCurParamName(StringTableEntry name, StringTableEntry scope);

   /// Forgets the selected variable when it belongs to that dictionary or is
   /// that entry (called before entries are released).
   void forgetVariablesOf(Dictionary* dict, Dictionary::Entry* entry = nullptr)
   {
      if (currentVariable && (currentVariable == entry || (dict && currentVariable->dictionary == dict)))
         currentVariable = nullptr;
   }

private:
   Vector<Dictionary*> mFramePool;
   void pushFrameSlow(StringTableEntry frameName, Namespace* ns, S32 setFrame);
   void reportUndefined(StringTableEntry name);
};

extern ExprEvalState gEvalState;

inline void Dictionary::park()
{
   if (mState)
      mState->forgetVariablesOf(this);
   if (mListedCount == 0xFF)
   {
      resetSlow();
      return;
   }
   mParked = true;
   mRevived = 0;
   retire();
}

inline void Dictionary::reset()
{
   if (mState)
      mState->forgetVariablesOf(this);
   // A parked frame's entries are all still listed and in their buckets.
   mParked = false;
   if (mListedCount == 0xFF)
   {
      resetSlow();
      return;
   }
   // Only the listed buckets hold entries. The last added is released
   // first, so the pool hands the next call's variables the entries this
   // call's had, in the same order, and the code's cached entries still
   // match them.
   for (U32 i = mListedCount; i-- > 0;)
      releaseBucket(mListedBuckets[i]);
   finishReset();
}

namespace Con
{
/// Kept by the interpreter at the running code block's file name and mod root.
extern StringTableEntry gCurrentFile;
extern StringTableEntry gCurrentRoot;
/// "$Con::warnUndefinedVariables".
extern bool gWarnUndefinedScriptVariables;

/// Opens a file for reading and writing (made when missing) positioned at its
/// end, as log mode 1 and appending exports write.
bool openFileAtEnd(FileStream& stream, const char* path);

/// The innermost script frame's function name, namespace and namespace name
/// (null when no frame runs).
StringTableEntry getCurrentFunctionName();
Namespace* getCurrentNamespace();
StringTableEntry getCurrentNamespaceName();
}

#endif

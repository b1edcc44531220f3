#ifndef _KORVANE_COMPILEDEVAL_H_
#define _KORVANE_COMPILEDEVAL_H_

// The interpreter's own shared pieces: the value stacks, the state of object
// and field access that one run keeps, and the object instructions, which
// live apart from the dispatch loop (compiledEvalObjects.cpp).

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/consoleInternal.h"
#include "console/scriptNumbers.h"

class CodeBlock;

namespace ScriptExec
{
enum
{
   StackSize = 1024,   ///< entries of the integer and the float stack (entry 0 unused)
   /// Script calls nested deeper than this stop the run with an error; the
   /// string stack's 1024 frames bound the depth in any case.
   MaxCallDepth = 900,
   ComponentBufferSize = 1024,
   FieldIndexSize = 256
};

extern S64 gIntStack[StackSize];
extern F64 gFloatStack[StackSize];
extern U32 gIntTop;     ///< index of the integer stack's top
extern U32 gFloatTop;   ///< index of the float stack's top

/// What one call site found last: the entry of its function name in that
/// namespace while no namespace, package or link has changed since (the
/// namespaces' cache sequence).
struct CallSiteCache
{
   Namespace* ns;
   Namespace::Entry* entry;
   U32 sequence;
};

/// Namespace::lookup through the cache of the call site whose function name
/// word is at ip (its site number lives in code[ip + 3]).
inline Namespace::Entry* lookupAtCallSite(CodeBlock* block, CodeWord* code, U32 ip, Namespace* ns,
                                          StringTableEntry name);

/// The numbers marked on the arguments of the script call being entered
/// (StringStack::mStartNumbers), for exec to take; null otherwise.
extern const S32* gCallArgNumbers;

/// Set by a call site whose next instruction reads the result as a number
/// (or stores it and drops it), for exec to take: a run that returns a small
/// whole number then hands the number over (gResultIsNumber, gResultNumber)
/// instead of its text, and the call site makes the same text from it.
extern bool gCallWantsNumber;
extern bool gResultIsNumber;
extern S32 gResultNumber;

/// Set when a run hits a stack limit: every run returns at once, outwards,
/// until the outermost one has returned.
extern bool gAborting;
/// Script runs (exec) currently active.
extern U32 gRunDepth;

/// Reports a stack limit at that code position and starts the unwinding.
void abortRun(CodeBlock* block, U32 ip, const char* what);

// ---------------------------------------------------------------- run support (compiledEvalSupport.cpp)
/// Documentation texts waiting for the next declaration.
struct DocState
{
   const char* functionDoc;
   const char* namespaceDoc;
   char namespaceClass[128];

   void clear()
   {
      functionDoc = nullptr;
      namespaceDoc = nullptr;
   }
};

/// OpDocText.
void takeDocText(DocState& docs, const char* text);
/// OpDeclareFunction (ip: the function's name word).
void declareFunction(CodeBlock* block, const CodeWord* code, U32 ip, DocState& docs);

void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry fn, U32 wanted, const char** argv);
void traceLeaving(StringTableEntry package, Namespace* ns, StringTableEntry fn, const char* result);

/// Selects a variable the slow way (creating it when missing, with the
/// undefined-variable warning when asked) and caches it when it belongs to
/// the running frame or the globals.
Dictionary::Entry* selectVariable(StringTableEntry name, CodeWord* cache, Dictionary* frame, bool warnUndefined);
/// A parameter named with "$": the global variable of that name.
void setGlobalParameter(StringTableEntry name, const char* value);

/// A plain integer text that "%d" gives back exactly and a 32-bit float
/// holds exactly: no sign on zero, no leading zeros, below 2^24.
inline bool isCanonicalSmallInteger(const char* text, S64& value)
{
   if (!ScriptNumbers::parsePlainInteger(text, value, 8))
      return false;
   const char* digits = text[0] == '-' ? text + 1 : text;
   if (digits[0] == '0' && (digits[1] || digits != text))
      return false;
   return value > -16777216 && value < 16777216;
}

/// Sets a parameter of a fresh call frame (ExprEvalState::pushCallFrame)
/// from its argument text.
inline void setParameter(Dictionary* frame, StringTableEntry name, const char* value)
{
   if (name[0] == '$')
   {
      setGlobalParameter(name, value);
      return;
   }
   // The frame is fresh: a repeated parameter name adds a newer entry,
   // which is the one every look-up finds, as if the first were reassigned.
   Dictionary::Entry* e = frame->addParameter(name);
   S64 number;
   if (isCanonicalSmallInteger(value, number))
   {
      // The same text, integer and float value as the text would give,
      // without a text buffer.
      e->type = Dictionary::Entry::TypeInternalInt;
      e->ival = (U32)number;
      e->fval = (F32)number;
      return;
   }
   e->setStringValue(value);
}

void reportWrongArgs(CodeBlock* block, U32 ip, Namespace* lookedUpIn, bool function, Namespace::Entry* entry);
void reportUnknownCommand(CodeBlock* block, U32 ip, StringTableEntry fnName, SimObject* object, Namespace* ns);
void reportVoidResult(CodeBlock* block, U32 ip, StringTableEntry fnName, StringTableEntry runName);
/// Warns when the open argument frame holds more arguments than a call passes.
void checkArgumentCount(CodeBlock* block, U32 ip, StringTableEntry fnName);

/// Object and field selection of one run. A component (x, y or z) of a text
/// is read or written when no object is selected: the text is the previous
/// object's field when the object text came straight from a field read,
/// else the object text itself (and, for writes, the variable it came from).
struct ObjectState
{
   SimObject* newObject;   ///< the object being created
   SimObject* curObject;
   SimObject* prevObject;
   StringTableEntry curField;
   StringTableEntry prevField;
   /// Cache word of the instruction that selected curField (null with an
   /// index): the dynamic field entry last read or written through it.
   CodeWord* fieldCache;
   /// The object text came straight from reading a variable.
   bool fromVariable;
   /// Fail target of the latest OpCreateObject (its OpAddObject comes
   /// before any sub-object's creation).
   U32 failJump;

   void clear()
   {
      newObject = nullptr;
      curObject = nullptr;
      prevObject = nullptr;
      curField = nullptr;
      prevField = nullptr;
      fieldCache = nullptr;
      fromVariable = false;
      failJump = 0;
   }
};

// Objects as calls see them.
SimObject* findObject(const char* text);
SimObject* findObjectById(U32 id);
Namespace* getObjectNamespace(SimObject* object);
/// Offers a method call to the object's components first; true when they
/// handle it (no "Unknown command" report then).
bool offerToComponents(SimObject*& object, StringTableEntry fnName, U32 argc, const char** argv);
const char* getObjectName(SimObject* object);
U32 getObjectId(SimObject* object);

// Object instructions. ip is the index of the word after the opcode; those
// that read operands return the index after them.

/// OpSelectObject on the current text. afterFieldRead / afterVariableRead:
/// the instruction directly follows OpLoadFieldText / OpLoadVarText.
void selectObject(ObjectState& state, bool afterFieldRead, bool afterVariableRead);
/// selectObjectById's look-up (compiledEvalFields.h): the object of the id
/// as current object, remembered, else the id's text written.
void lookUpObjectById(ObjectState& state, U32 id, U64 serial);
void selectFieldIndex(ObjectState& state);
/// Field value for the load instructions (a component in a shared buffer);
/// never null.
const char* loadField(ObjectState& state);
/// Stores the current text into the selected field or component; a field
/// setter runs with the statement at (block, ip) as its call site.
void storeField(ObjectState& state, Dictionary::Entry* variable, CodeBlock* block, U32 ip);
/// OpSelectChildObject: the id to push.
S64 selectChildObject(ObjectState& state, CodeBlock* block, U32 ip, bool recursive);

/// OpCreateObject: the index to continue at.
U32 createObject(ObjectState& state, CodeBlock* block, U32 ip, bool noCalls);
/// OpAddObject: the index to continue at (its create's fail target on
/// failure). top is the integer stack's top (the id of the group to join),
/// replaced by the object's id for a root object; a sub-object's id is to be
/// pushed (push, pushed).
U32 addObject(ObjectState& state, CodeBlock* block, U32 ip, bool& clearDocs, S64& top, bool& push, S64& pushed);
}

namespace ScriptExec
{
/// Records what a call site found, giving the site its number on first use.
void rememberCallSite(CodeBlock* block, CodeWord* code, U32 ip, Namespace* ns, Namespace::Entry* entry);

inline Namespace::Entry* lookupAtCallSite(CodeBlock* block, CodeWord* code, U32 ip, Namespace* ns,
                                          StringTableEntry name)
{
   const U32 site = (U32)code[ip + 3];
   if (site && site <= block->mCallSiteCount)
   {
      const CallSiteCache& c = block->mCallSites[site - 1];
      if (c.ns == ns && c.sequence == Namespace::mCacheSequence)
         return c.entry;
   }
   Namespace::Entry* entry = ns->lookup(name);
   rememberCallSite(block, code, ip, ns, entry);
   return entry;
}
}

#endif

// Variable dictionaries: the global "$" variables and the frames of "%" locals,
// their values with cached integer and float forms, variables bound to engine
// storage, and the evaluation state that pushes and pops frames.

#include "console/consoleInternal.h"
#include "platform/platformMemory.h"

#include "console/compiler.h"
#include "console/scriptNumbers.h"
#include "console/stringStack.h"
#include "core/atomicFileWriter.h"
#include "core/fileStream.h"
#include "core/findMatch.h"

Dictionary::Entry* Dictionary::EntryPool::allocNew()
{
   // Variables are kept until removed; leak checks leave them out.
   Memory::PermanentScope permanent;
   if (!chunker)
      chunker = new DataChunker;
   return static_cast<Entry*>(chunker->alloc(sizeof(Entry)));
}

Dictionary::EntryPool Dictionary::smEntryPool;

namespace
{
const char gGlobalScopeSentinel[] = "GlobalVar";

S32 compareEntryNames(Dictionary::Entry* const* a, Dictionary::Entry* const* b)
{
   return dStricmp((*a)->name, (*b)->name);
}
}

StringTableEntry Dictionary::smGlobalScope = gGlobalScopeSentinel;
U32 Dictionary::smGenerationSerial = 0;

//------------------------------------------------------------------ entry values
U32 Dictionary::Entry::getIntValue()
{
   if (type < 0)
      return ival;
   return (U32)dAtoi(Con::getData(type, dataPtr, 0));
}

F32 Dictionary::Entry::getFloatValue()
{
   if (type < 0)
      return fval;
   return dAtof(Con::getData(type, dataPtr, 0));
}

const char* Dictionary::Entry::getStringValue()
{
   switch (type)
   {
   case TypeInternalString:
      return sval ? sval : "";
   case TypeInternalFloat:
   {
      char* buffer = Con::getReturnBuffer(32);
      ScriptNumbers::formatFloat(buffer, (F64)fval);
      return buffer;
   }
   case TypeInternalInt:
   {
      char* buffer = Con::getReturnBuffer(32);
      ScriptNumbers::formatInt(buffer, (S32)ival);
      return buffer;
   }
   default:
      return Con::getData(type, dataPtr, 0);
   }
}

namespace
{
/// Stores a number given as text through the bound variable's console type.
void setBoundText(Dictionary::Entry* e, const char* text)
{
   Con::setData(e->type, e->dataPtr, 0, 1, &text);
}

/// Makes an unbound entry a number of that kind, dropping its text.
void becomeNumber(Dictionary::Entry* e, S32 kind, U32 ival, F32 fval)
{
   e->ival = ival;
   e->fval = fval;
   dFree(e->sval);
   e->sval = nullptr;
   e->bufferLen = 0;
   e->type = kind;
}
}

void Dictionary::Entry::setIntValue(U32 value)
{
   char buffer[32];
   if (type >= 0)
   {
      dSprintf(buffer, sizeof(buffer), "%d", (S32)value);
      setBoundText(this, buffer);
   }
   else
      becomeNumber(this, TypeInternalInt, value, (F32)value);
}

void Dictionary::Entry::setFloatValue(F32 value)
{
   // A negative value keeps its sign: the integer is the signed truncation,
   // of which the low 32 bits are stored.
   char buffer[32];
   if (type >= 0)
   {
      dSprintf(buffer, sizeof(buffer), "%g", (F64)value);
      setBoundText(this, buffer);
   }
   else
      becomeNumber(this, TypeInternalFloat, (U32)dTruncateToS64(value), value);
}

void Dictionary::Entry::setStringValue(const char* value)
{
   if (!value)
      value = "";
   if (type >= 0)
   {
      Memory::PermanentScope permanent;
      Con::setData(type, dataPtr, 0, 1, &value);
      return;
   }
   // Texts of any length keep their numeric value, as they do when a text is
   // used as a number directly.
   S32 intValue;
   ScriptNumbers::textToNumbers(value, intValue, fval);
   ival = (U32)intValue;
   type = TypeInternalString;

   U32 len = dStrlen(value);
   if (len + 1 > bufferLen)
   {
      // Variables are kept until removed; leak checks leave them out.
      Memory::PermanentScope permanent;
      U32 newLen = (len + 16) & ~15u;
      sval = static_cast<char*>(dRealloc(sval, newLen));
      bufferLen = newLen;
   }
   dMemmove(sval, value, len + 1);
}

//------------------------------------------------------------------ dictionaries
Dictionary::Dictionary(ExprEvalState* state)
   : scopeName(nullptr), scopeNamespace(nullptr), code(nullptr), ip(0), mOwned(false), mState(state),
     mBuckets(nullptr), mMask(7), mShift(61), mCount(0), mLowBucket(8), mGeneration(++smGenerationSerial),
     mNewest(nullptr), mListedCount(0), mParked(false), mRevived(0)
{
   mBuckets = static_cast<Entry**>(dMalloc(sizeof(Entry*) * (mMask + 1)));
   for (U32 i = 0; i <= mMask; i++)
      mBuckets[i] = nullptr;
}

Dictionary::~Dictionary()
{
   reset();
   dFree(mBuckets);
}

void Dictionary::releaseEntry(Entry* entry)
{
   if (mState)
      mState->forgetVariablesOf(nullptr, entry);
   Dictionary::entryPool().release(entry);
   mCount--;
}

void Dictionary::resetSlow()
{
   for (U32 i = mLowBucket; i <= mMask && mCount; i++)
      releaseBucket(i);
   finishReset();
}

void Dictionary::grow()
{
   U32 oldSize = mMask + 1;
   Entry** old = mBuckets;
   mMask = oldSize * 2 - 1;
   mLowBucket = 0;
   mListedCount = 0xFF;
   mShift--;
   mBuckets = static_cast<Entry**>(dMalloc(sizeof(Entry*) * (mMask + 1)));
   Entry*** tails = static_cast<Entry***>(dMalloc(sizeof(Entry**) * (mMask + 1)));
   for (U32 i = 0; i <= mMask; i++)
   {
      mBuckets[i] = nullptr;
      tails[i] = &mBuckets[i];
   }
   // Appending keeps the order within each chain, so among entries of one
   // name the newest still comes first.
   for (U32 i = 0; i < oldSize; i++)
   {
      for (Entry* e = old[i]; e;)
      {
         Entry* next = e->nextInBucket;
         U32 b = bucketOf(e->name);
         e->nextInBucket = nullptr;
         *tails[b] = e;
         tails[b] = &e->nextInBucket;
         e = next;
      }
   }
   dFree(tails);
   dFree(old);
}

StringTableEntry Dictionary::currentNamespaceScope()
{
   return Con::getCurrentNamespaceName();
}

Dictionary::Entry* Dictionary::lookupInParents(StringTableEntry name, StringTableEntry scope)
{
   for (Namespace* ns = scopeNamespace->mParent; ns; ns = ns->mParent)
      if (ns->mFrameDictionary && ns->mFrameDictionary != this)
         if (Entry* e = ns->mFrameDictionary->lookupLocal(name, scope))
            return e;
   return nullptr;
}

Dictionary::Entry* Dictionary::add(StringTableEntry name, StringTableEntry scope, bool lookUpFirst)
{
   if (lookUpFirst)
      if (Entry* e = lookup(name, scope))
         return e;

   // Buckets stay at most half full, so chains are short.
   if (mCount * 2 >= mMask + 1)
   {
      Memory::PermanentScope permanent;
      grow();
   }
   Entry* e = addNew(name);
   e->scope = scope;
   return e;
}

void Dictionary::remove(Entry* entry)
{
   // The listed order no longer tells where the remaining entries sit.
   mListedCount = 0xFF;
   StringTableEntry name = entry->name;
   for (Entry** walk = &mBuckets[bucketOf(name)]; *walk;)
   {
      Entry* e = *walk;
      if (e->name == name)
      {
         *walk = e->nextInBucket;
         releaseEntry(e);
      }
      else
         walk = &e->nextInBucket;
   }
   retire();
}

const char* Dictionary::getVariable(StringTableEntry name, bool* valid)
{
   if (Entry* e = lookup(name))
   {
      if (valid)
         *valid = true;
      return e->getStringValue();
   }
   if (valid)
      *valid = false;
   if (Con::gWarnUndefinedScriptVariables)
      Con::warnf(" *** Accessed undefined variable '%s'", name);
   return "";
}

void Dictionary::setVariable(StringTableEntry name, const char* value)
{
   add(name, nullptr, true)->setStringValue(value ? value : "");
}

void Dictionary::addVariable(const char* name, S32 type, void* dataPtr)
{
   char scratch[1024];
   if (name[0] != '$')
   {
      if (dStrlen(name) > sizeof(scratch) - 2)
      {
         Con::errorf("Dictionary::addVariable - variable name too long: %.64s...", name);
         return;
      }
      scratch[0] = '$';
      dStrcpy(scratch + 1, name);
      name = scratch;
   }
   Entry* ent = add(StringTable->insert(name), nullptr, true);
   ent->type = type;
   dFree(ent->sval);
   ent->sval = nullptr;
   ent->bufferLen = 0;
   ent->dataPtr = dataPtr;
}

bool Dictionary::removeVariable(StringTableEntry name)
{
   if (Entry* e = lookupLocal(name, smGlobalScope))
   {
      remove(e);
      return true;
   }
   return false;
}

void Dictionary::exportVariables(const char* varString, const char* fileName, bool append)
{
   Vector<Entry*> sortList;
   forEach([&](Entry* e) {
      if (FindMatch::isMatch(varString, e->name, false))
         sortList.push_back(e);
   });
   if (sortList.empty())
      return;
   sortList.sort(compareEntryNames);

   // A replaced file is written whole or not at all (a crash or a full disk
   // leaves the old one); appending never puts the old content at risk and
   // writes in place. The callers have checked where the file may go.
   FileStream appended;
   AtomicFileWriter replaced;
   Stream* file = nullptr;
   if (fileName)
   {
      if (append ? Con::openFileAtEnd(appended, fileName) : replaced.openChecked(fileName))
         file = append ? static_cast<Stream*>(&appended) : &replaced;
      else
      {
         Con::errorf("Unable to open file '%s for writing.", fileName);
         return;
      }
   }
   const char* lineEnd = fileName ? "\r\n" : "";

   // Values are written whole, so the file always reads back as it was.
   Vector<char> line;
   for (Entry* e : sortList)
   {
      char number[64];
      const char* value;
      const char* quote = "\"";
      if (e->type == Entry::TypeInternalInt)
      {
         dSprintf(number, sizeof(number), "%d", (S32)e->ival);
         value = number;
         quote = "";
      }
      else if (e->type == Entry::TypeInternalFloat)
      {
         dSprintf(number, sizeof(number), "%g", (F64)e->fval);
         value = number;
         quote = "";
      }
      else
         value = e->getStringValue();

      U32 valueLen = dStrlen(value);
      U32 size = dStrlen(e->name) + valueLen * 4 + 16;
      line.setSize(size);
      char* out = line.address();
      U32 used = (U32)dSprintf(out, size, "%s = %s", e->name, quote);
      if (*quote)
      {
         expandEscape(out + used, value);
         used += dStrlen(out + used);
      }
      else
      {
         dStrcpy(out + used, value);
         used += valueLen;
      }
      used += (U32)dSprintf(out + used, size - used, "%s;%s", quote, lineEnd);

      if (file)
         file->write(used, out);
      else
         Con::printf("%s", out);
   }
   if (file == &replaced && !replaced.commit())
      Con::errorf("export - writing '%s' failed; the file is unchanged.", fileName);
}

void Dictionary::deleteVariables(const char* varString)
{
   // A name held by several entries is listed once for each; removing it
   // takes all of them, so its later listings find nothing.
   Vector<StringTableEntry> names;
   forEach([&](Entry* e) {
      if (FindMatch::isMatch(varString, e->name, false))
         names.push_back(e->name);
   });
   for (StringTableEntry name : names)
      if (Entry* e = lookupLocal(name, smGlobalScope))
         remove(e);
}

const char* Dictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   const char* bestMatch = nullptr;
   forEach([&](Entry* e) {
      if (canTabComplete(prevText, bestMatch, e->name, baseLen, forward))
         bestMatch = e->name;
   });
   return bestMatch;
}

//------------------------------------------------------------------ evaluation state
ExprEvalState gEvalState;

ExprEvalState::ExprEvalState()
   : thisObject(nullptr), currentVariable(nullptr), traceOn(false), globalVars(this)
{
}

ExprEvalState::~ExprEvalState()
{
   while (stack.size())
      popFrame();
   for (Dictionary* dict : mFramePool)
      delete dict;
}

void ExprEvalState::pushFrameSlow(StringTableEntry frameName, Namespace* ns, S32 setFrame)
{
   if (!ns)
      ns = Namespace::global();
   // A call in the global namespace still takes a pooled frame when one is free.
   if (setFrame >= 0 && mFramePool.size())
   {
      pushFrame(frameName, ns, setFrame);
      return;
   }
   Dictionary* dict;
   if (setFrame < 0)
      dict = ns->getFrameDictionary(this);
   else
   {
      dict = new Dictionary(this);
      dict->scopeNamespace = ns;
      dict->mOwned = true;
   }
   dict->scopeName = frameName;
   dict->code = nullptr;
   dict->ip = 0;
   stack.push_back(dict);
}

void ExprEvalState::reportUndefined(StringTableEntry name)
{
   if (Con::gWarnUndefinedScriptVariables)
      Con::warnf(ConsoleLogEntry::Script, "Variable referenced before assignment: %s", name);
}

void ExprEvalState::setCurVarNameCreate(StringTableEntry name, StringTableEntry scope)
{
   if (!name[0])
      Con::warnf(ConsoleLogEntry::General, "ExprEvalState::setCurVarNameCreate() -- creating a variable with no name");
   // A "$" name is looked up before it is added: reads inside functions must
   // find the one global, never add another.
   if (name[0] == '$')
      currentVariable = globalVars.add(name, nullptr, true);
   else if (stack.size())
      currentVariable = stack.last()->add(name, scope, true);
   else
   {
      currentVariable = nullptr;
      Con::warnf(ConsoleLogEntry::Script, "Accessing local variable in global scope... failed: %s", name);
   }
}

void ExprEvalState::setCurParamName(StringTableEntry name, StringTableEntry scope)
{
   if (name[0] == '$')
      currentVariable = globalVars.lookup(name, Dictionary::smGlobalScope);
   else if (stack.size())
   {
      Dictionary* frame = stack.last();
      currentVariable = frame->lookupLocal(name, scope);
      if (!currentVariable)
         currentVariable = frame->add(name, scope, false);
   }
   else
      currentVariable = nullptr;
   if (!currentVariable)
      reportUndefined(name);
}

//------------------------------------------------------------------ current frame
namespace Con
{
StringTableEntry getCurrentFunctionName()
{
   return gEvalState.stack.size() ? gEvalState.stack.last()->scopeName : nullptr;
}

Namespace* getCurrentNamespace()
{
   return gEvalState.stack.size() ? gEvalState.stack.last()->scopeNamespace : nullptr;
}

StringTableEntry getCurrentNamespaceName()
{
   Namespace* ns = getCurrentNamespace();
   return ns ? ns->mName : nullptr;
}
}

// The interpreter: CodeBlock::exec runs code words until a return. Values move
// on three process-wide stacks (64-bit integers, 64-bit floats and the string
// stack STR, which also carries call arguments and results). This file holds
// the entry and exit steps, the dispatch loop and the call protocol; object
// creation and field access are in compiledEvalObjects.cpp.

#include "console/codeBlock.h"

#include "console/compiledEval.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/scriptNumbers.h"
#include "console/stringStack.h"
#include "core/stringTable.h"
#include "sim/netStringTable.h"

using namespace Compiler;

namespace ScriptExec
{
S64 gIntStack[StackSize];
F64 gFloatStack[StackSize];
U32 gIntTop = 0;
U32 gFloatTop = 0;
bool gAborting = false;
U32 gRunDepth = 0;

void abortRun(CodeBlock* block, U32 ip, const char* what)
{
   if (gAborting)
      return;
   gAborting = true;
   Con::errorf(ConsoleLogEntry::Script, "%s: %s; the script stops here.", block->getFileLine(ip), what);
}
}

using namespace ScriptExec;

namespace
{
const char* const gStackOverflow = "script stack overflow (runaway recursion?)";

/// Where the string stack stands; restored when a run unwinds.
struct TextStackMark
{
   U32 frames;
   U32 starts;
};

inline StringTableEntry nameWord(const CodeWord* code, U32 ip)
{
   return codeToSTE(code[ip]);
}

// ---------------------------------------------------------------- tracing
char gTraceBuffer[1024];

U32 traceAppend(U32 len, const char* text)
{
   return len + (U32)dSprintf(gTraceBuffer + len, sizeof(gTraceBuffer) - len, "%s", text);
}

/// "[package]" and "ns::fn" or "fn" after the given prefix.
U32 traceHead(const char* prefix, StringTableEntry package, Namespace* ns, StringTableEntry fn)
{
   U32 len = traceAppend(0, prefix);
   if (package)
   {
      len = traceAppend(len, "[");
      len = traceAppend(len, package);
      len = traceAppend(len, "]");
   }
   if (ns && ns->mName)
   {
      len = traceAppend(len, ns->mName);
      len = traceAppend(len, "::");
   }
   return traceAppend(len, fn);
}

void traceEntering(StringTableEntry package, Namespace* ns, StringTableEntry fn, U32 wanted, const char** argv)
{
   U32 len = traceHead("Entering ", package, ns, fn);
   len = traceAppend(len, "(");
   for (U32 i = 0; i < wanted; i++)
   {
      if (i)
         len = traceAppend(len, ", ");
      len = traceAppend(len, argv[i + 1]);
   }
   traceAppend(len, ")");
   Con::printf("%s", gTraceBuffer);
}

void traceLeaving(StringTableEntry package, Namespace* ns, StringTableEntry fn, const char* result)
{
   U32 len = traceHead("Leaving ", package, ns, fn);
   len = traceAppend(len, "() - return ");
   traceAppend(len, result);
   Con::printf("%s", gTraceBuffer);
}

// ---------------------------------------------------------------- documentation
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

/// OpDocText: a "@class" (or "\class") block documents a namespace, anything
/// else the next function declared.
void takeDocText(DocState& docs, const char* text)
{
   const char* marker = dStrstr(text, "@class");
   if (!marker)
      marker = dStrstr(text, "\\class");
   if (!marker)
   {
      docs.functionDoc = text;
      return;
   }
   // The class name starts one character after the six-character marker.
   const char* word = marker + 6;
   if (*word)
      word++;
   U32 len = 0;
   while (word[len] && word[len] != ' ' && word[len] != '\n' && len < sizeof(docs.namespaceClass) - 1)
      len++;
   dMemcpy(docs.namespaceClass, word, len);
   docs.namespaceClass[len] = 0;
   const char* rest = word + len;
   while (*rest && *rest != ' ' && *rest != '\n')
      rest++;   // a class name longer than the buffer
   docs.namespaceDoc = *rest ? rest + 1 : rest;
}

void declareFunction(CodeBlock* block, const CodeWord* code, U32 ip, DocState& docs)
{
   StringTableEntry fnName = nameWord(code, ip);
   StringTableEntry nsName = nameWord(code, ip + 2);
   StringTableEntry package = nameWord(code, ip + 4);
   bool hasBody = code[ip + 6] != 0;

   Namespace::unlinkPackages();
   Namespace* ns = Namespace::find(nsName, package);
   ns->addFunction(fnName, block, hasBody ? ip : 0, docs.functionDoc ? dStrdup(docs.functionDoc) : nullptr);
   if (docs.namespaceDoc && nsName && StringTable->lookup(docs.namespaceClass) == nsName)
   {
      if (ns->mCleanUpUsage)
         dFree(const_cast<char*>(ns->mUsage));
      ns->mUsage = dStrdup(docs.namespaceDoc);
      ns->mCleanUpUsage = true;
      docs.namespaceDoc = nullptr;
   }
   Namespace::relinkPackages();
}

// ---------------------------------------------------------------- variables
/// Selects a variable by name, creating it in the running frame (or among
/// the globals) when missing, and remembers it in the instruction's cache
/// word. A cached entry is used only while it still is this name's entry in
/// the running frame or among the globals: entries are pooled, never freed,
/// and a removed or recycled entry has another owner or name.
Dictionary::Entry* selectVariable(StringTableEntry name, CodeWord* cache, Dictionary* frame, bool warnUndefined)
{
   if (warnUndefined)
   {
      gEvalState.setCurVarName(name, nullptr);   // prints the warning when missing
      if (!gEvalState.currentVariable)
         gEvalState.setCurVarNameCreate(name, nullptr);
   }
   else
      gEvalState.setCurVarNameCreate(name, nullptr);
   Dictionary::Entry* e = gEvalState.currentVariable;
   if (e && (e->dictionary == frame || e->dictionary == &gEvalState.globalVars))
      *cache = (CodeWord)(dsize_t)e;
   return e;
}

inline S64 variableInt(Dictionary::Entry* e)
{
   if (!e)
      return 0;
   return (S64)(S32)(e->type < 0 ? e->ival : e->getIntValue());
}

inline F64 variableFloat(Dictionary::Entry* e)
{
   if (!e)
      return 0;
   return (F64)(e->type < 0 ? e->fval : e->getFloatValue());
}

inline void storeVariableInt(Dictionary::Entry* e, S64 value)
{
   if (!e)
      return;
   if (e->type == Dictionary::Entry::TypeInternalInt || e->type == Dictionary::Entry::TypeInternalFloat)
   {
      // A number stays a number: no text to release.
      e->ival = (U32)value;
      e->fval = (F32)(U32)value;
      e->type = Dictionary::Entry::TypeInternalInt;
   }
   else
      e->setIntValue((U32)value);
}

inline void storeVariableFloat(Dictionary::Entry* e, F64 value)
{
   if (!e)
      return;
   F32 f = (F32)value;
   if (e->type == Dictionary::Entry::TypeInternalInt || e->type == Dictionary::Entry::TypeInternalFloat)
   {
      e->ival = (U32)dTruncateToS64(f);
      e->fval = f;
      e->type = Dictionary::Entry::TypeInternalFloat;
   }
   else
      e->setFloatValue(f);
}

/// S = the variable's text.
inline void loadVariableText(Dictionary::Entry* e)
{
   if (!e)
      STR.setStringValue("");
   else if (e->type == Dictionary::Entry::TypeInternalString)
      STR.setStringValue(e->sval ? e->sval : "");
   else if (e->type == Dictionary::Entry::TypeInternalInt)
      STR.setIntValue((S32)e->ival);
   else if (e->type == Dictionary::Entry::TypeInternalFloat)
      STR.setFloatValue((F64)e->fval);
   else
      STR.setStringValue(e->getStringValue());
}

/// Sets a parameter of a fresh call frame from its argument text.
void setParameter(StringTableEntry name, const char* value)
{
   gEvalState.setCurParamName(name, nullptr);
   if (Dictionary::Entry* e = gEvalState.currentVariable)
      e->setStringValue(value);
}

// ---------------------------------------------------------------- integer rules
// Every integer operation has a defined result for every operand pair.
inline S64 intMod(S64 a, S64 b)
{
   if (b == 0 || b == -1)
      return 0;   // x % -1 is 0 for every x; INT64_MIN % -1 would trap
   return a % b;
}

inline S64 shiftLeft(S64 a, S64 b)
{
   if (b < 0 || b > 63)
      return 0;
   return (S64)((U64)a << b);
}

inline S64 shiftRight(S64 a, S64 b)
{
   if (b < 0 || b > 63)
      return a < 0 ? -1 : 0;
   return a >> b;   // arithmetic on every supported compiler
}

// ---------------------------------------------------------------- calls
void reportWrongArgs(CodeBlock* block, U32 ip, Namespace* lookedUpIn, bool function, Namespace::Entry* entry)
{
   const char* ns = !function && lookedUpIn && lookedUpIn->mName ? lookedUpIn->mName : "";
   const char* fileLine = block->getFileLine(ip);
   Con::warnf(ConsoleLogEntry::Script, "%s: %s::%s - wrong number of arguments.", fileLine, ns,
              entry->mFunctionName);
   Con::warnf(ConsoleLogEntry::Script, "%s: usage: %s", block->getFileLine(ip), entry->mUsage ? entry->mUsage : "");
}

void reportUnknownCommand(CodeBlock* block, U32 ip, StringTableEntry fnName, SimObject* object, Namespace* ns)
{
   Con::warnf(ConsoleLogEntry::Script, "%s: Unknown command %s.", block->getFileLine(ip), fnName);
   if (!object)
      return;
   // "  Object name(id) ns -> parent -> ..."
   char chain[1024];
   U32 len = 0;
   chain[0] = 0;
   for (Namespace* walk = ns; walk; walk = walk->mParent)
   {
      const char* name = walk->mName ? walk->mName : "";
      len += (U32)dSprintf(chain + len, sizeof(chain) - len, "%s%s", len ? " -> " : "", name);
      if (len + 1 >= sizeof(chain))
         break;
   }
   const char* objectName = getObjectName(object);
   Con::warnf(ConsoleLogEntry::Script, "  Object %s(%d) %s", objectName ? objectName : "", (S32)getObjectId(object),
              chain);
}

/// Warns once per call that passes more arguments than a call can carry.
void checkArgumentCount(CodeBlock* block, U32 ip, StringTableEntry fnName)
{
   U32 frameStart = STR.mNumFrames ? STR.mFrameOffsets[STR.mNumFrames - 1] + 1 : 0;
   U32 pushed = STR.mStartStackSize > frameStart ? STR.mStartStackSize - frameStart : 0;
   if (pushed > StringStack::MaxArgs - 1)
      Con::warnf(ConsoleLogEntry::Script, "%s: %s is given %u arguments; only the first %d are passed.",
                 block->getFileLine(ip), fnName, pushed, (S32)StringStack::MaxArgs - 1);
}
}

// ---------------------------------------------------------------- the interpreter
#define KV_INT_PUSH(value)                  \
   do                                       \
   {                                        \
      if (gIntTop >= StackSize - 1)         \
         goto stackOverflow;                \
      gIntStack[++gIntTop] = (value);       \
   } while (0)

#define KV_FLOAT_PUSH(value)                \
   do                                       \
   {                                        \
      if (gFloatTop >= StackSize - 1)       \
         goto stackOverflow;                \
      gFloatStack[++gFloatTop] = (value);   \
   } while (0)

// Binary operations: a is the top, b the value below it; the result replaces both.
#define KV_INT_BINARY(expr)                          \
   do                                                \
   {                                                 \
      S64 a = gIntStack[gIntTop];                    \
      S64 b = gIntStack[gIntTop - 1];                \
      gIntStack[--gIntTop] = (expr);                 \
   } while (0)

#define KV_FLOAT_COMPARE(op)                                                 \
   do                                                                        \
   {                                                                         \
      F64 a = gFloatStack[gFloatTop];                                        \
      F64 b = gFloatStack[gFloatTop - 1];                                    \
      gFloatTop -= 2;                                                        \
      KV_INT_PUSH(a op b ? 1 : 0);                                           \
   } while (0)

#define KV_FLOAT_BINARY(op)                                                  \
   do                                                                        \
   {                                                                         \
      F64 a = gFloatStack[gFloatTop];                                        \
      F64 b = gFloatStack[gFloatTop - 1];                                    \
      gFloatStack[--gFloatTop] = a op b;                                     \
   } while (0)

// Every string-stack operation that records a start checks the room first.
#define KV_TEXT_ROOM()                                                       \
   do                                                                        \
   {                                                                         \
      if (STR.mStartStackSize >= StringStack::MaxStackDepth - 1)             \
         goto stackOverflow;                                                 \
   } while (0)

const char* CodeBlock::exec(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   // ------------------------------------------------------------ entry
   if (!thisNamespace && gEvalState.getStackDepth())
      thisNamespace = Con::getCurrentNamespace();

   incRefCount();
   STR.clearFunctionOffset();
   gRunDepth++;

   const U32 entryIntTop = gIntTop;
   const U32 entryFloatTop = gFloatTop;
   const TextStackMark entryText = {STR.mNumFrames, STR.mStartStackSize};

   CodeWord* const code = mCode;
   const char* curStrings;
   const F64* curFloats;
   StringTableEntry runName = functionName;   // the name this run reports itself by
   bool popFrame = false;

   if (gAborting || gRunDepth > MaxCallDepth)
   {
      if (!gAborting)
         abortRun(this, ip, gStackOverflow);
      gRunDepth--;
      decRefCount();
      if (!gRunDepth)
         gAborting = false;
      return "";
   }

   if (argv)
   {
      const U32 paramCount = (U32)code[ip + 8];
      runName = nameWord(code, ip);
      U32 wanted = argc ? getMin<U32>(argc - 1, paramCount) : 0;
      if (gEvalState.traceOn)
         traceEntering(packageName, thisNamespace, runName, wanted, argv);
      gEvalState.pushFrame(runName, thisNamespace, setFrame);
      popFrame = true;
      for (U32 i = 0; i < paramCount; i++)
      {
         StringTableEntry param = nameWord(code, ip + 9 + i * 2);
         if (param && param[0])
            setParameter(param, i < wanted ? argv[i + 1] : "");
      }
      ip += 9 + 2 * paramCount;
      curStrings = mFunctionStrings;
      curFloats = mFunctionFloats;
   }
   else
   {
      curStrings = mGlobalStrings;
      curFloats = mGlobalFloats;
      if (setFrame < 0)
      {
         gEvalState.pushFrame(nullptr, nullptr, setFrame);
         popFrame = true;
      }
   }

   CodeBlock* const savedCodeBlock = smCurrentCodeBlock;
   smCurrentCodeBlock = this;
   if (mName)
   {
      Con::gCurrentFile = mName;
      Con::gCurrentRoot = mRoot;
   }

   Dictionary* const frame = gEvalState.getStackDepth() ? &gEvalState.getCurrentFrame() : nullptr;
   Dictionary* const globals = &gEvalState.globalVars;
   Dictionary::Entry* curVar = nullptr;
   ObjectState objects;
   objects.clear();
   DocState docs;
   docs.clear();
   U32 fieldReadEnd = U32_MAX;      // index after the last OpLoadFieldText
   U32 variableReadEnd = U32_MAX;   // index after the last OpLoadVarText
   const char* result;

   static void* const sDispatch[] = {
      &&OpDeclareFunction_, &&OpCreateObject_, &&OpAddObject_, &&OpEndObject_, &&OpJumpIfFloatZero_,
      &&OpJumpIfIntZero_, &&OpJumpIfFloatNonZero_, &&OpJumpIfIntNonZero_, &&OpJumpIfIntZeroKeep_,
      &&OpJumpIfIntNonZeroKeep_, &&OpJump_, &&OpReturn_, &&OpFloatEqual_, &&OpFloatGreater_,
      &&OpFloatGreaterEqual_, &&OpFloatLess_, &&OpFloatLessEqual_, &&OpFloatNotEqual_, &&OpIntXor_, &&OpIntMod_,
      &&OpIntAnd_, &&OpIntOr_, &&OpIntNot_, &&OpFloatNot_, &&OpIntComplement_, &&OpIntShiftRight_,
      &&OpIntShiftLeft_, &&OpLogicalAnd_, &&OpLogicalOr_, &&OpFloatAdd_, &&OpFloatSub_, &&OpFloatMul_,
      &&OpFloatDiv_, &&OpFloatNeg_, &&OpSelectVar_, &&OpSelectVarCreate_, &&OpSelectVarByText_,
      &&OpSelectVarByTextCreate_, &&OpLoadVarInt_, &&OpLoadVarFloat_, &&OpLoadVarText_, &&OpStoreVarInt_,
      &&OpStoreVarFloat_, &&OpStoreVarText_, &&OpSelectObject_, &&OpSelectNewObject_, &&OpSelectChildObject_,
      &&OpSelectField_, &&OpSelectFieldIndex_, &&OpLoadFieldInt_, &&OpLoadFieldFloat_, &&OpLoadFieldText_,
      &&OpStoreFieldInt_, &&OpStoreFieldFloat_, &&OpStoreFieldText_, &&OpTextToInt_, &&OpTextToFloat_,
      &&OpTextDiscard_, &&OpFloatToInt_, &&OpFloatToText_, &&OpFloatDiscard_, &&OpIntToFloat_, &&OpIntToText_,
      &&OpIntDiscard_, &&OpPushInt_, &&OpPushFloat_, &&OpPushTaggedText_, &&OpPushText_, &&OpDocText_,
      &&OpPushName_, &&OpCallResolve_, &&OpCall_, &&OpTextAdvance_, &&OpTextAdvanceChar_, &&OpTextAdvanceComma_,
      &&OpTextAdvanceNul_, &&OpTextRewind_, &&OpTextRewindTerminate_, &&OpTextCompare_, &&OpPushArg_,
      &&OpPushArgFrame_, &&OpBreakpoint_, &&OpReturn_};
   static_assert(sizeof(sDispatch) / sizeof(sDispatch[0]) == OpInvalid + 1, "one label per opcode");

   U32 op;
#define KV_NEXT()                                    \
   do                                                \
   {                                                 \
      op = (U32)code[ip++];                          \
      goto* sDispatch[op < OpInvalid ? op : OpInvalid]; \
   } while (0)

   KV_NEXT();

   // ------------------------------------------------------------ declarations and jumps
OpDeclareFunction_:
   if (!noCalls)
      declareFunction(this, code, ip, docs);
   docs.functionDoc = nullptr;
   ip = (U32)code[ip + 7];
   KV_NEXT();

OpJumpIfFloatZero_:
   ip = gFloatStack[gFloatTop--] == 0 ? (U32)code[ip] : ip + 1;
   KV_NEXT();

OpJumpIfIntZero_:
   ip = gIntStack[gIntTop--] == 0 ? (U32)code[ip] : ip + 1;
   KV_NEXT();

OpJumpIfFloatNonZero_:
   ip = gFloatStack[gFloatTop--] != 0 ? (U32)code[ip] : ip + 1;
   KV_NEXT();

OpJumpIfIntNonZero_:
   ip = gIntStack[gIntTop--] != 0 ? (U32)code[ip] : ip + 1;
   KV_NEXT();

OpJumpIfIntZeroKeep_:
   if (gIntStack[gIntTop] == 0)
      ip = (U32)code[ip];
   else
   {
      gIntTop--;
      ip++;
   }
   KV_NEXT();

OpJumpIfIntNonZeroKeep_:
   if (gIntStack[gIntTop] != 0)
      ip = (U32)code[ip];
   else
   {
      gIntTop--;
      ip++;
   }
   KV_NEXT();

OpJump_:
   ip = (U32)code[ip];
   KV_NEXT();

   // ------------------------------------------------------------ arithmetic
OpFloatEqual_:
   KV_FLOAT_COMPARE(==);
   KV_NEXT();
OpFloatGreater_:
   KV_FLOAT_COMPARE(>);
   KV_NEXT();
OpFloatGreaterEqual_:
   KV_FLOAT_COMPARE(>=);
   KV_NEXT();
OpFloatLess_:
   KV_FLOAT_COMPARE(<);
   KV_NEXT();
OpFloatLessEqual_:
   KV_FLOAT_COMPARE(<=);
   KV_NEXT();
OpFloatNotEqual_:
   KV_FLOAT_COMPARE(!=);
   KV_NEXT();

OpIntXor_:
   KV_INT_BINARY(a ^ b);
   KV_NEXT();
OpIntMod_:
   KV_INT_BINARY(intMod(a, b));
   KV_NEXT();
OpIntAnd_:
   KV_INT_BINARY(a & b);
   KV_NEXT();
OpIntOr_:
   KV_INT_BINARY(a | b);
   KV_NEXT();
OpIntShiftRight_:
   KV_INT_BINARY(shiftRight(a, b));
   KV_NEXT();
OpIntShiftLeft_:
   KV_INT_BINARY(shiftLeft(a, b));
   KV_NEXT();
OpLogicalAnd_:
   KV_INT_BINARY((a && b) ? 1 : 0);
   KV_NEXT();
OpLogicalOr_:
   KV_INT_BINARY((a || b) ? 1 : 0);
   KV_NEXT();

OpIntNot_:
   gIntStack[gIntTop] = gIntStack[gIntTop] == 0 ? 1 : 0;
   KV_NEXT();
OpIntComplement_:
   gIntStack[gIntTop] = ~gIntStack[gIntTop];
   KV_NEXT();
OpFloatNot_:
{
   F64 value = gFloatStack[gFloatTop--];
   KV_INT_PUSH(value == 0 ? 1 : 0);
   KV_NEXT();
}

OpFloatAdd_:
   KV_FLOAT_BINARY(+);
   KV_NEXT();
OpFloatSub_:
   KV_FLOAT_BINARY(-);
   KV_NEXT();
OpFloatMul_:
   KV_FLOAT_BINARY(*);
   KV_NEXT();
OpFloatDiv_:
   KV_FLOAT_BINARY(/);
   KV_NEXT();
OpFloatNeg_:
   gFloatStack[gFloatTop] = -gFloatStack[gFloatTop];
   KV_NEXT();

   // ------------------------------------------------------------ variables
OpSelectVar_:
OpSelectVarCreate_:
{
   StringTableEntry name = nameWord(code, ip);
   Dictionary::Entry* e = reinterpret_cast<Dictionary::Entry*>((dsize_t)code[ip + 1]);
   if (e && e->name == name && (e->dictionary == frame || e->dictionary == globals))
      curVar = e;
   else
      curVar = selectVariable(name, &code[ip + 1], frame,
                              op == OpSelectVar && Con::gWarnUndefinedScriptVariables);
   ip += 2;
   objects.curObject = nullptr;
   objects.prevObject = nullptr;
   objects.prevField = nullptr;
   docs.clear();
   KV_NEXT();
}

OpSelectVarByText_:
OpSelectVarByTextCreate_:
{
   StringTableEntry name = StringTable->insert(STR.getStringValue());
   if (op == OpSelectVarByText && Con::gWarnUndefinedScriptVariables)
   {
      gEvalState.setCurVarName(name, nullptr);
      if (!gEvalState.currentVariable)
         gEvalState.setCurVarNameCreate(name, nullptr);
   }
   else
      gEvalState.setCurVarNameCreate(name, nullptr);
   curVar = gEvalState.currentVariable;
   objects.curObject = nullptr;
   objects.prevObject = nullptr;
   objects.prevField = nullptr;
   docs.clear();
   KV_NEXT();
}

OpLoadVarInt_:
   KV_INT_PUSH(variableInt(curVar));
   KV_NEXT();
OpLoadVarFloat_:
   KV_FLOAT_PUSH(variableFloat(curVar));
   KV_NEXT();
OpLoadVarText_:
   loadVariableText(curVar);
   variableReadEnd = ip;
   KV_NEXT();
OpStoreVarInt_:
   storeVariableInt(curVar, gIntStack[gIntTop]);
   KV_NEXT();
OpStoreVarFloat_:
   storeVariableFloat(curVar, gFloatStack[gFloatTop]);
   KV_NEXT();
OpStoreVarText_:
   if (curVar)
      curVar->setStringValue(STR.getStringValue());
   KV_NEXT();

   // ------------------------------------------------------------ objects and fields
OpSelectObject_:
   selectObject(objects, fieldReadEnd == ip - 1, variableReadEnd == ip - 1);
   KV_NEXT();
OpSelectNewObject_:
   objects.curObject = objects.newObject;
   KV_NEXT();
OpSelectChildObject_:
{
   S64 id = selectChildObject(objects, this, ip - 1, code[ip] != 0);
   ip++;
   KV_INT_PUSH(id);
   KV_NEXT();
}
OpSelectField_:
   selectField(objects, nameWord(code, ip));
   ip += 2;
   KV_NEXT();
OpSelectFieldIndex_:
   selectFieldIndex();
   KV_NEXT();
OpLoadFieldInt_:
   KV_INT_PUSH((S64)ScriptNumbers::textToInt(loadField(objects)));
   KV_NEXT();
OpLoadFieldFloat_:
   KV_FLOAT_PUSH((F64)ScriptNumbers::textToFloat(loadField(objects)));
   KV_NEXT();
OpLoadFieldText_:
   STR.setStringValue(loadField(objects));
   fieldReadEnd = ip;
   KV_NEXT();
OpStoreFieldInt_:
   STR.setIntValue((S32)gIntStack[gIntTop]);
   storeField(objects, curVar);
   KV_NEXT();
OpStoreFieldFloat_:
   STR.setFloatValue(gFloatStack[gFloatTop]);
   storeField(objects, curVar);
   KV_NEXT();
OpStoreFieldText_:
   storeField(objects, curVar);
   KV_NEXT();

OpCreateObject_:
   ip = createObject(objects, this, ip, noCalls);
   if (gAborting)
      goto unwind;
   KV_NEXT();
OpAddObject_:
{
   bool clearDocs = false;
   ip = addObject(objects, this, ip, clearDocs);
   if (clearDocs)
      docs.clear();
   if (gAborting)
      goto unwind;
   KV_NEXT();
}
OpEndObject_:
   if (!code[ip++])
      gIntTop--;
   KV_NEXT();

   // ------------------------------------------------------------ conversions
OpTextToInt_:
   KV_INT_PUSH((S64)ScriptNumbers::textToInt(STR.getStringValue()));
   KV_NEXT();
OpTextToFloat_:
   KV_FLOAT_PUSH((F64)ScriptNumbers::textToFloat(STR.getStringValue()));
   KV_NEXT();
OpTextDiscard_:
   KV_NEXT();
OpFloatToInt_:
{
   F64 value = gFloatStack[gFloatTop--];
   KV_INT_PUSH(dTruncateToS64(value));
   KV_NEXT();
}
OpFloatToText_:
   STR.setFloatValue(gFloatStack[gFloatTop--]);
   KV_NEXT();
OpFloatDiscard_:
   gFloatTop--;
   KV_NEXT();
OpIntToFloat_:
{
   S64 value = gIntStack[gIntTop--];
   KV_FLOAT_PUSH((F64)value);
   KV_NEXT();
}
OpIntToText_:
   STR.setIntValue((S32)gIntStack[gIntTop--]);
   KV_NEXT();
OpIntDiscard_:
   gIntTop--;
   KV_NEXT();

   // ------------------------------------------------------------ constants
OpPushInt_:
   KV_INT_PUSH((S64)(U32)code[ip]);
   ip++;
   KV_NEXT();
OpPushFloat_:
   KV_FLOAT_PUSH(curFloats[code[ip]]);
   ip++;
   KV_NEXT();
OpPushTaggedText_:
{
   // Rewritten to a plain text push, so the tag is taken once per position.
   code[ip - 1] = OpPushText;
   char* text = const_cast<char*>(curStrings) + code[ip];
   if ((U8)text[0] != 1)
   {
      U32 tag = GameAddTaggedString(text);
      dSprintf(text, 7, "\x01%u", tag);
   }
   STR.setStringValue(text);
   ip++;
   KV_NEXT();
}
OpPushText_:
   STR.setStringValue(curStrings + code[ip]);
   ip++;
   KV_NEXT();
OpPushName_:
   STR.setStringValue(nameWord(code, ip));
   ip += 2;
   KV_NEXT();
OpDocText_:
   takeDocText(docs, curStrings + code[ip]);
   ip++;
   KV_NEXT();

   // ------------------------------------------------------------ the string stack
OpTextAdvance_:
   KV_TEXT_ROOM();
   STR.advance();
   KV_NEXT();
OpTextAdvanceChar_:
   KV_TEXT_ROOM();
   STR.advanceChar((char)code[ip]);
   ip++;
   KV_NEXT();
OpTextAdvanceComma_:
   KV_TEXT_ROOM();
   STR.advanceChar('_');
   KV_NEXT();
OpTextAdvanceNul_:
   KV_TEXT_ROOM();
   STR.advanceChar(0);
   KV_NEXT();
OpTextRewind_:
   STR.rewind();
   KV_NEXT();
OpTextRewindTerminate_:
   STR.rewindTerminate();
   KV_NEXT();
OpTextCompare_:
{
   S64 equal = STR.compare();
   KV_INT_PUSH(equal);
   KV_NEXT();
}
OpPushArg_:
   KV_TEXT_ROOM();
   STR.advanceChar(0);
   KV_NEXT();
OpPushArgFrame_:
   if (STR.mNumFrames >= StringStack::MaxStackDepth - 1)
      goto stackOverflow;
   KV_TEXT_ROOM();
   STR.pushFrame();
   KV_NEXT();

   // ------------------------------------------------------------ calls
OpCallResolve_:
OpCall_:
{
   const U32 callIp = ip - 1;
   StringTableEntry fnName = nameWord(code, ip);
   StringTableEntry nsName = nameWord(code, ip + 2);
   const U32 callType = (U32)code[ip + 4];
   ip += 5;

   Namespace::Entry* entry = nullptr;
   Namespace* lookedUpIn = nullptr;
   if (op == OpCallResolve)
   {
      Namespace* ns;
      if (!nsName)
         ns = Namespace::global();
      else
      {
         // Namespaces live until exit, so the one a name finds can be kept.
         ns = reinterpret_cast<Namespace*>((dsize_t)code[callIp + 2]);
         if (!ns)
         {
            ns = Namespace::find(nsName);
            code[callIp + 2] = (CodeWord)(dsize_t)ns;
         }
      }
      entry = ns->lookup(fnName);
      if (!entry || entry->mType < Namespace::Entry::ScriptFunctionType)
      {
         Con::warnf(ConsoleLogEntry::Script, "%s: Unable to find function %s%s%s", getFileLine(callIp),
                    nsName ? nsName : "", nsName ? "::" : "", fnName);
         STR.popFrame();
         STR.setStringValue("");
         KV_NEXT();
      }
      lookedUpIn = ns;
   }

   if (frame)
   {
      frame->code = this;
      frame->ip = callIp;
   }
   checkArgumentCount(this, callIp, fnName);
   U32 callArgc;
   const char** callArgv;
   STR.getArgcArgv(fnName, &callArgc, &callArgv, false);

   SimObject* const savedThis = gEvalState.thisObject;
   SimObject* object = nullptr;
   bool routedToComponents = false;
   if (op == OpCall)
   {
      if (callType == 1)
      {
         object = callArgc > 1 ? findObject(callArgv[1]) : nullptr;
         if (!object)
         {
            Con::warnf(ConsoleLogEntry::Script,
                       "%s: Unable to find object: '%s' attempting to call function '%s'", getFileLine(callIp),
                       callArgc > 1 ? callArgv[1] : "", fnName);
            STR.popFrame();
            STR.setStringValue("");
            KV_NEXT();
         }
         gEvalState.thisObject = object;
         if (!noCalls)
         {
            routedToComponents = offerToComponents(object, fnName, callArgc, callArgv);
            // Components may have run script, which rebuilds the shared argv.
            STR.getArgcArgv(fnName, &callArgc, &callArgv, false);
         }
         lookedUpIn = getObjectNamespace(object);
         entry = lookedUpIn ? lookedUpIn->lookup(fnName) : nullptr;
      }
      else if (callType == 2)
      {
         lookedUpIn = thisNamespace ? thisNamespace->mParent : nullptr;
         entry = lookedUpIn ? lookedUpIn->lookup(fnName) : nullptr;
      }
      else
         entry = nullptr;   // a plain function call always resolves first
   }

   if (!entry || noCalls || entry->mType < Namespace::Entry::ScriptFunctionType)
   {
      if (!noCalls && !routedToComponents)
         reportUnknownCommand(this, callIp, fnName, object, lookedUpIn);
      STR.popFrame();
      STR.setStringValue("");
      gEvalState.thisObject = savedThis;
      KV_NEXT();
   }

   if (entry->mType == Namespace::Entry::ScriptFunctionType)
   {
      if (!entry->mFunctionOffset || !entry->mCode)
      {
         STR.popFrame();
         STR.setStringValue("");
         gEvalState.thisObject = savedThis;
         KV_NEXT();
      }
      gEvalState.entryStack.push_back(entry);
      entry->mCallCount++;
      const char* ret = entry->mCode->exec(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc, callArgv,
                                           false, entry->mPackage, entry->mCallCount);
      entry->mCallCount--;
      gEvalState.entryStack.pop_back();
      STR.popFrame();
      STR.setStringValue(ret);
      gEvalState.thisObject = savedThis;
      if (gAborting)
         goto unwind;
      KV_NEXT();
   }

   // A native entry. Its argument list is copied: the shared argv array is
   // rebuilt by any script the callback runs.
   if (entry->mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::errorf(ConsoleLogEntry::Script, "%s: %s::%s - attempting to call tools only function from outside of tools.",
                  getFileLine(callIp), callType == 0 || !lookedUpIn || !lookedUpIn->mName ? "" : lookedUpIn->mName,
                  fnName);
      STR.popFrame();
      STR.setStringValue("");
      gEvalState.thisObject = savedThis;
      KV_NEXT();
   }
   if ((entry->mMinArgs && (S32)callArgc < entry->mMinArgs) || (entry->mMaxArgs && (S32)callArgc > entry->mMaxArgs))
   {
      reportWrongArgs(this, callIp, lookedUpIn, callType == 0, entry);
      STR.popFrame();
      STR.setStringValue("");
      gEvalState.thisObject = savedThis;
      KV_NEXT();
   }

   {
      const char* nativeArgv[StringStack::MaxArgs];
      for (U32 i = 0; i < callArgc; i++)
         nativeArgv[i] = callArgv[i];
      SimObject* self = gEvalState.thisObject;
      const U32 next = (U32)code[ip];
      switch (entry->mType)
      {
      case Namespace::Entry::StringCallbackType:
      {
         const char* ret = entry->cb.mStringCallbackFunc(self, (S32)callArgc, nativeArgv);
         STR.popFrame();
         STR.setStringValue(ret ? ret : "");
         break;
      }
      case Namespace::Entry::IntCallbackType:
      case Namespace::Entry::BoolCallbackType:
      {
         S32 value = entry->mType == Namespace::Entry::IntCallbackType
                        ? entry->cb.mIntCallbackFunc(self, (S32)callArgc, nativeArgv)
                        : (entry->cb.mBoolCallbackFunc(self, (S32)callArgc, nativeArgv) ? 1 : 0);
         STR.popFrame();
         if (next == OpTextToInt)
         {
            ip++;
            KV_INT_PUSH((S64)value);
         }
         else if (next == OpTextToFloat)
         {
            ip++;
            KV_FLOAT_PUSH((F64)value);
         }
         else if (next == OpTextDiscard)
            ip++;
         else
            STR.setIntValue(value);
         break;
      }
      case Namespace::Entry::FloatCallbackType:
      {
         F64 value = (F64)entry->cb.mFloatCallbackFunc(self, (S32)callArgc, nativeArgv);
         STR.popFrame();
         if (next == OpTextToInt)
         {
            ip++;
            KV_INT_PUSH(dTruncateToS64(value));
         }
         else if (next == OpTextToFloat)
         {
            ip++;
            KV_FLOAT_PUSH(value);
         }
         else if (next == OpTextDiscard)
            ip++;
         else
            STR.setFloatValue(value);
         break;
      }
      case Namespace::Entry::VoidCallbackType:
      default:
         if (entry->mType == Namespace::Entry::VoidCallbackType)
            entry->cb.mVoidCallbackFunc(self, (S32)callArgc, nativeArgv);
         STR.popFrame();
         if (next != OpTextDiscard)
            Con::warnf(ConsoleLogEntry::General, "%s: Call to %s in %s uses result of void function call.",
                       getFileLine(callIp), fnName, runName ? runName : "");
         STR.setStringValue("");
         break;
      }
   }
   gEvalState.thisObject = savedThis;
   if (gAborting)
      goto unwind;
   KV_NEXT();
}

OpBreakpoint_:
{
   U32 line, instruction;
   findBreakLine(ip - 1, line, instruction);
   if (frame)
   {
      frame->code = this;
      frame->ip = ip - 1;
   }
   // The remote debugger stops here once it exists; the statement's own
   // first instruction then runs as if it had been fetched.
   op = instruction;
   goto* sDispatch[op < OpInvalid ? op : OpInvalid];
}

   // ------------------------------------------------------------ leaving
stackOverflow:
   abortRun(this, ip ? ip - 1 : 0, gStackOverflow);
unwind:
   // A stack limit was hit here or further in: drop what this run left on
   // the stacks and return the empty text.
   gIntTop = entryIntTop;
   gFloatTop = entryFloatTop;
   STR.mNumFrames = entryText.frames;
   STR.mStartStackSize = entryText.starts;
   STR.setStringValue("");
   result = "";
   goto leave;

OpReturn_:
   result = STR.getStringValue();

leave:
   if (popFrame)
      gEvalState.popFrame();
   if (!argv)
   {
      // Top-level code runs once; function bodies use the function tables.
      dFree(mGlobalStrings);
      dFree(mGlobalFloats);
      mGlobalStrings = nullptr;
      mGlobalStringsSize = 0;
      mGlobalFloats = nullptr;
      mGlobalFloatsCount = 0;
   }
   else if (gEvalState.traceOn)
      traceLeaving(packageName, thisNamespace, runName, result);

   smCurrentCodeBlock = savedCodeBlock;
   if (savedCodeBlock && savedCodeBlock->mName)
   {
      Con::gCurrentFile = savedCodeBlock->mName;
      Con::gCurrentRoot = savedCodeBlock->mRoot;
   }
   gRunDepth--;
   if (!gRunDepth)
      gAborting = false;
   decRefCount();   // may destroy this block
   return result;

#undef KV_NEXT
}

// ---------------------------------------------------------------- backtrace
ConsoleFunction(backtrace, void, 1, 1,
                "() Use the backtrace function to print the current callstack to the console. This is used to trace "
                "functions called from withing functions and can help discover what functions were called (and not "
                "yet exited) before the current point in your scripts.\n@return No return value")
{
   U32 size = 16;
   for (Dictionary* frame : gEvalState.stack)
   {
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
         size += dStrlen(frame->scopeNamespace->mName) + 2;
      if (frame->scopeName)
         size += dStrlen(frame->scopeName);
      size += 2;
   }
   char* buffer = static_cast<char*>(dMalloc(size));
   U32 len = 0;
   buffer[0] = 0;
   for (Dictionary* frame : gEvalState.stack)
   {
      len += (U32)dSprintf(buffer + len, size - len, "->");
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
         len += (U32)dSprintf(buffer + len, size - len, "%s::", frame->scopeNamespace->mName);
      if (frame->scopeName)
         len += (U32)dSprintf(buffer + len, size - len, "%s", frame->scopeName);
   }
   Con::printf("BackTrace: %s", buffer);
   dFree(buffer);
}

// The interpreter: CodeBlock::exec runs code words until a return. Values move
// on three process-wide stacks (64-bit integers, 64-bit floats and the string
// stack STR, which also carries call arguments and results). This file holds
// the entry and exit steps, the dispatch loop and the call protocol; object
// instructions are in compiledEvalObjects.cpp, the rest of what the loop
// hands off in compiledEvalSupport.cpp.
//
// Fused instructions. The first run of some common instruction sequences
// rewrites the sequence's first opcode word into a private opcode (above
// OpInvalid) that does the whole sequence in one dispatch: selecting a
// variable together with its load or store, a comparison with the jump that
// tests it, a variable incremented by a constant. Only the first word
// changes and every later word stays as compiled, so the effect is exactly
// that of the sequence; a breakpoint over the first word restores the
// compiled opcode when it is cleared. Private opcodes never reach a compiled
// file: files are written from freshly compiled code.

#include "console/codeBlock.h"

#include <cmath>

#include "console/compiledEval.h"
#include "console/compiledEvalFields.h"
#include "console/compiledEvalOps.h"
#include "console/compiledEvalVariables.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/scriptNumbers.h"
#include "console/simLifetime.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"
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
const S32* gCallArgNumbers = nullptr;
bool gCallWantsNumber = false;
bool gResultIsNumber = false;
S32 gResultNumber = 0;

void rememberCallSite(CodeBlock* block, CodeWord* code, U32 ip, Namespace* ns, Namespace::Entry* entry)
{
   U32 site = (U32)code[ip + 3];
   if (!site || site > block->mCallSiteCount)
   {
      if (block->mCallSiteCount == block->mCallSiteCapacity)
      {
         U32 capacity = block->mCallSiteCapacity ? block->mCallSiteCapacity * 2 : 8;
         block->mCallSites =
            static_cast<CallSiteCache*>(dRealloc(block->mCallSites, capacity * sizeof(CallSiteCache)));
         block->mCallSiteCapacity = capacity;
      }
      site = ++block->mCallSiteCount;
      code[ip + 3] = site;
   }
   block->mCallSites[site - 1] = CallSiteCache{ns, entry, Namespace::mCacheSequence};
}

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

/// Closes a run's depth: the outermost run's end stops an unwinding.
inline void endRunDepth()
{
   if (!--gRunDepth)
      gAborting = false;
}
}

// ---------------------------------------------------------------- the interpreter
// The stack tops live in registers while the loop runs (itop, ftop) and in
// gIntTop/gFloatTop whenever anything that may run script is called.
// Indices are masked: code read from a damaged compiled file may pop more
// than it pushed and must still never reach outside the stacks (the next
// push then reports an overflow).
#define KV_I(i) gIntStack[(i) & (StackSize - 1)]
#define KV_F(i) gFloatStack[(i) & (StackSize - 1)]
#define KV_SAVE_TOPS() (gIntTop = itop, gFloatTop = ftop)
#define KV_LOAD_TOPS() (itop = gIntTop, ftop = gFloatTop)

#define KV_INT_PUSH(value)                  \
   do                                       \
   {                                        \
      if (itop >= StackSize - 1)            \
         goto stackOverflow;                \
      KV_I(++itop) = (value);               \
   } while (0)

#define KV_FLOAT_PUSH(value)                \
   do                                       \
   {                                        \
      if (ftop >= StackSize - 1)            \
         goto stackOverflow;                \
      KV_F(++ftop) = (value);               \
   } while (0)

// Binary operations: a is the top, b the value below it; the result replaces both.
#define KV_INT_BINARY(expr)                 \
   do                                       \
   {                                        \
      S64 a = KV_I(itop);                   \
      S64 b = KV_I(itop - 1);               \
      KV_I(--itop) = (expr);                \
   } while (0)

#define KV_FLOAT_BINARY(op)                 \
   do                                       \
   {                                        \
      F64 a = KV_F(ftop);                   \
      F64 b = KV_F(ftop - 1);               \
      KV_F(--ftop) = a op b;                \
   } while (0)

// Every string-stack operation that records a start checks the room first.
#define KV_TEXT_ROOM()                                               \
   do                                                                \
   {                                                                 \
      if (STR.mStartStackSize >= StringStack::MaxStackDepth - 1)     \
         goto stackOverflow;                                         \
   } while (0)

// A small whole number returned to a call site that reads it as a number
// (a text "%d" of it would give the same value back): the number is handed
// over and the call site makes the text. Tracing prints the text, so the
// run makes it then.
#define KV_RETURN_NUMBER_IF_WANTED(value, wanted)                          \
   do                                                                   \
   {                                                                    \
      if (numberResult && (wanted) && !gEvalState.traceOn)              \
      {                                                                 \
         gResultNumber = (value);                                       \
         gResultIsNumber = true;                                        \
         result = "";                                                   \
         goto leave;                                                    \
      }                                                                 \
   } while (0)

// The table has a label for every byte value (those of no opcode return),
// so an opcode word is looked up by its low byte without a range check:
// verified code holds only opcodes below OpBreakpoint at instruction starts,
// and the fused opcodes that replace them stay below 256.
#define KV_DISPATCH() goto* sDispatch[op & 0xFF]
#define KV_NEXT()                           \
   do                                       \
   {                                        \
      op = (U8)code[ip++];                  \
      KV_DISPATCH();                        \
   } while (0)

// Moves on to the instruction at next, which a jump may have chosen. Going
// back (a loop's next round), nothing this run made before can still be held
// by engine code: the objects made since the run began and deleted since are
// destroyed (see simLifetime.h). The direction is asked only when such
// objects wait.
#define KV_GO(next)                                        \
   do                                                      \
   {                                                       \
      const U32 next_ = (next);                            \
      if (Sim::deferredAfter(runMark) && next_ < ip)       \
         Sim::destroyDeferredAfter(runMark);               \
      ip = next_;                                          \
   } while (0)

// Stores a number into the selected field: straight into a field the cache
// holds, else through the text on the string stack; the store may have made
// the field (or found it) and cached it, so the number is noted for it.
#define KV_STORE_FIELD_NUMBER(i, f)               \
   if (storeSelectedNumber(objects, i, f))        \
      KV_NEXT();                                  \
   KV_SAVE_TOPS();                                \
   storeField(objects, curVar, this, ip - 1);     \
   KV_LOAD_TOPS();                                \
   noteSelectedNumber(objects, i, f);             \
   KV_NEXT()

// A comparison, plain (the result pushed) and fused with the jump after it.
#define KV_FLOAT_COMPARE_OPS(Name, cmp)                                    \
   Op##Name##_:                                                            \
   {                                                                       \
      if (code[ip - 1] == op && ip + 1 < codeSize &&                       \
          (code[ip] == OpJumpIfIntZero || code[ip] == OpJumpIfIntNonZero)) \
      {                                                                    \
         op = code[ip] == OpJumpIfIntZero ? Opx##Name##Z : Opx##Name##N;   \
         code[ip - 1] = op;                                                \
         KV_DISPATCH();                                                    \
      }                                                                    \
      F64 a = KV_F(ftop);                                                  \
      F64 b = KV_F(ftop - 1);                                              \
      ftop -= 2;                                                           \
      KV_INT_PUSH(a cmp b ? 1 : 0);                                        \
      KV_NEXT();                                                           \
   }                                                                       \
   Opx##Name##Z_:                                                          \
   {                                                                       \
      F64 a = KV_F(ftop);                                                  \
      F64 b = KV_F(ftop - 1);                                              \
      ftop -= 2;                                                           \
      KV_GO((a cmp b) ? ip + 2 : (U32)code[ip + 1]);                       \
      KV_NEXT();                                                           \
   }                                                                       \
   Opx##Name##N_:                                                          \
   {                                                                       \
      F64 a = KV_F(ftop);                                                  \
      F64 b = KV_F(ftop - 1);                                              \
      ftop -= 2;                                                           \
      KV_GO((a cmp b) ? (U32)code[ip + 1] : ip + 2);                       \
      KV_NEXT();                                                           \
   }

// A variable compared with the value below it, and the jump after that:
// OpSelectVar N, OpLoadVarFloat, the comparison, OpJumpIfIntZero (Z) or
// OpJumpIfIntNonZero (N) target.
#define KV_VAR_COMPARE_OPS(Name, cmp)                                      \
   OpxVar##Name##Z_:                                                       \
   {                                                                       \
      curVar = findVariable(code, ip, frame, globals, true);               \
      docs.clear();                                                        \
      F64 a = variableFloat(curVar);                                       \
      F64 b = KV_F(ftop--);                                                \
      KV_GO((a cmp b) ? ip + 6 : (U32)code[ip + 5]);                       \
      KV_NEXT();                                                           \
   }                                                                       \
   OpxVar##Name##N_:                                                       \
   {                                                                       \
      curVar = findVariable(code, ip, frame, globals, true);               \
      docs.clear();                                                        \
      F64 a = variableFloat(curVar);                                       \
      F64 b = KV_F(ftop--);                                                \
      KV_GO((a cmp b) ? (U32)code[ip + 5] : ip + 6);                       \
      KV_NEXT();                                                           \
   }

// The same after OpPushFloat c: OpPushFloat c, OpSelectVar N, OpLoadVarFloat,
// the comparison and its jump, the constant being the value below.
#define KV_CONST_VAR_COMPARE_OPS(Name, cmp)                                \
   OpxConstVar##Name##Z_:                                                  \
   {                                                                       \
      F64 b = curFloats[code[ip]];                                         \
      curVar = findVariable(code, ip + 2, frame, globals, true);           \
      docs.clear();                                                        \
      F64 a = variableFloat(curVar);                                       \
      KV_GO((a cmp b) ? ip + 8 : (U32)code[ip + 7]);                       \
      KV_NEXT();                                                           \
   }                                                                       \
   OpxConstVar##Name##N_:                                                  \
   {                                                                       \
      F64 b = curFloats[code[ip]];                                         \
      curVar = findVariable(code, ip + 2, frame, globals, true);           \
      docs.clear();                                                        \
      F64 a = variableFloat(curVar);                                       \
      KV_GO((a cmp b) ? (U32)code[ip + 7] : ip + 8);                       \
      KV_NEXT();                                                           \
   }

// OpPushFloat c, OpSelectVar N, OpLoadVarFloat, then the arithmetic on the
// variable (the top) and the constant below it.
#define KV_CONST_VAR_ARITH_OP(Name, arith)                                 \
   OpxConstVar##Name##_:                                                   \
   {                                                                       \
      F64 b = curFloats[code[ip]];                                         \
      curVar = findVariable(code, ip + 2, frame, globals, true);           \
      ip += 6;                                                             \
      docs.clear();                                                        \
      KV_FLOAT_PUSH(variableFloat(curVar) arith b);                        \
      KV_NEXT();                                                           \
   }

// A number made into the next call argument, as OpFloatToText hands it to
// OpPushArg: a whole one (whose text is its "%d") is marked on the argument,
// its text written only if something reads the argument texts.
#define KV_FLOAT_ARG(number)                                                \
   {                                                                       \
      const F64 argValue = (number);                                       \
      KV_TEXT_ROOM();                                                      \
      if (ScriptNumbers::printsAsInteger(argValue))                        \
      {                                                                    \
         STR.advanceDeferredNumberArg((S32)argValue);                      \
         KV_NEXT();                                                        \
      }                                                                    \
      STR.setFloatValue(argValue);                                         \
      STR.advanceChar(0);                                                  \
      KV_NEXT();                                                           \
   }

// KV_CONST_VAR_ARITH_OP followed by OpFloatToText, OpPushArg: the result
// goes on as the next call argument. The stack check stays, as the push it
// stands for would make it.
#define KV_CONST_VAR_ARITH_ARG_OP(Name, arith)                             \
   OpxConstVar##Name##Arg_:                                                \
   {                                                                       \
      if (ftop >= StackSize - 1)                                           \
         goto stackOverflow;                                               \
      F64 b = curFloats[code[ip]];                                         \
      curVar = findVariable(code, ip + 2, frame, globals, true);           \
      ip += 8;                                                             \
      docs.clear();                                                        \
      KV_FLOAT_ARG(variableFloat(curVar) arith b);                         \
   }

const char* CodeBlock::exec(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   KV_ASSERT_IN_CALL_SCOPE("CodeBlock::exec");
   if (__builtin_expect(gRunDepth || Sim::CallScope::depth(), 1))
      return run(ip, functionName, thisNamespace, argc, argv, noCalls, packageName, setFrame);
   Sim::CallScope scope;
   return run(ip, functionName, thisNamespace, argc, argv, noCalls, packageName, setFrame);
}

#if defined(__GNUC__) && !defined(__clang__)
// Each instruction keeps its own dispatch jump (better branch prediction).
__attribute__((optimize("no-crossjumping", "no-gcse")))
#endif
const char* CodeBlock::run(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                           const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   // ------------------------------------------------------------ entry
   // The numbers of the arguments a script call hands over, taken at once:
   // they belong to this entry only.
   const S32* const argNumbers = gCallArgNumbers;
   gCallArgNumbers = nullptr;
   const bool numberResult = gCallWantsNumber;
   gCallWantsNumber = false;
   if (!thisNamespace && gEvalState.getStackDepth())
      thisNamespace = Con::getCurrentNamespace();

   // A run of this block inside another run of it (a call between its own
   // functions) finds the block current, referenced and its file and root
   // the current ones: the outer run keeps them so until it leaves.
   const bool nestedRun = smCurrentCodeBlock == this;
   if (!nestedRun)
      incRefCount();
   STR.clearFunctionOffset();
   gRunDepth++;

   const U32 entryIntTop = gIntTop;
   const U32 entryFloatTop = gFloatTop;
   const U32 entryTextFrames = STR.mNumFrames;
   const U32 entryTextStarts = STR.mStartStackSize;

   CodeWord* const code = mCode;
   const U32 codeSize = mCodeSize;   // fusion looks ahead only inside the code
   const char* curStrings;
   const F64* curFloats;
   StringTableEntry runName = functionName;   // the name this run reports itself by
   bool popFrame = false;

   if (__builtin_expect(gAborting || gRunDepth > MaxCallDepth, 0))
   {
      if (!gAborting)
         abortRun(this, ip, gStackOverflow);
      endRunDepth();
      if (!nestedRun)
         decRefCount();
      return "";
   }
   // Objects made from here on that this run (or what it calls) deletes are
   // destroyed when it loops back or returns.
   const U64 runMark = Sim::lifetimeMark();

   if (argv)
   {
      const U32 paramCount = (U32)code[ip + 8];
      runName = nameWord(code, ip);
      U32 wanted = argc ? getMin<U32>(argc - 1, paramCount) : 0;
      if (gEvalState.traceOn)
      {
         // A script call's arguments are still the innermost argument frame.
         if (argNumbers)
            STR.materializeNumberArgs();
         traceEntering(packageName, thisNamespace, runName, wanted, argv);
      }
      Dictionary* fresh = gEvalState.pushCallFrame(runName, thisNamespace, setFrame);
      popFrame = true;
      U32 i = 0;
      // Numbers marked on the arguments, bound to the entries the frame's
      // previous call had in the same places (the common case, taken
      // without the general checks: a taken-back entry has a local's name).
      if (argNumbers)
      {
         for (; i < wanted && argNumbers[i] != StringStack::NoNumber; i++)
         {
            Dictionary::Entry* e = fresh->takeBackParameter(nameWord(code, ip + 9 + i * 2));
            if (!e)
               break;
            e->type = Dictionary::Entry::TypeInternalInt;
            e->ival = (U32)argNumbers[i];
            e->fval = (F32)argNumbers[i];
         }
      }
      for (; i < paramCount; i++)
      {
         StringTableEntry param = nameWord(code, ip + 9 + i * 2);
         if (!param || !param[0])
            continue;
         if (argNumbers && i < wanted && argNumbers[i] != StringStack::NoNumber && param[0] != '$')
         {
            // What setParameter makes of the number's own text.
            Dictionary::Entry* e = fresh->addParameter(param);
            e->type = Dictionary::Entry::TypeInternalInt;
            e->ival = (U32)argNumbers[i];
            e->fval = (F32)argNumbers[i];
         }
         else
         {
            if (argNumbers && i < wanted && argNumbers[i] != StringStack::NoNumber)
               STR.materializeNumberArgs();
            setParameter(fresh, param, i < wanted ? argv[i + 1] : "");
         }
      }
      fresh->endParameters();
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

   // A connected debugger follows the frames to step over and out of calls.
   if (gDebuggerFollowsFrames)
      TelDebugger->pushStackFrame();

   CodeBlock* const savedCodeBlock = smCurrentCodeBlock;
   if (!nestedRun)
   {
      smCurrentCodeBlock = this;
      if (mName)
      {
         Con::gCurrentFile = mName;
         Con::gCurrentRoot = mRoot;
      }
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
   U32 itop = gIntTop;
   U32 ftop = gFloatTop;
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
      &&OpPushArgFrame_, &&OpBreakpoint_, &&OpReturn_,
      // private opcodes
      &&OpxVarLoadFloat_, &&OpxVarLoadInt_, &&OpxVarLoadText_, &&OpxVarCreateLoadFloat_, &&OpxVarCreateLoadInt_,
      &&OpxVarCreateLoadText_, &&OpxVarStoreFloatPop_, &&OpxVarStoreIntPop_, &&OpxVarStoreText_,
      &&OpxStoreFloatPop_, &&OpxStoreIntPop_, &&OpxVarAddConst_, &&OpxVarSubConst_, &&OpxFloatEqualZ_,
      &&OpxFloatGreaterZ_, &&OpxFloatGreaterEqualZ_, &&OpxFloatLessZ_, &&OpxFloatLessEqualZ_, &&OpxFloatNotEqualZ_,
      &&OpxFloatEqualN_, &&OpxFloatGreaterN_, &&OpxFloatGreaterEqualN_, &&OpxFloatLessN_, &&OpxFloatLessEqualN_,
      &&OpxFloatNotEqualN_, &&OpxVarFloatAdd_, &&OpxVarFloatSub_, &&OpxVarFloatMul_, &&OpxVarFloatDiv_,
      &&OpxVarFloatEqualZ_, &&OpxVarFloatGreaterZ_, &&OpxVarFloatGreaterEqualZ_, &&OpxVarFloatLessZ_,
      &&OpxVarFloatLessEqualZ_, &&OpxVarFloatNotEqualZ_, &&OpxVarFloatEqualN_, &&OpxVarFloatGreaterN_,
      &&OpxVarFloatGreaterEqualN_, &&OpxVarFloatLessN_, &&OpxVarFloatLessEqualN_, &&OpxVarFloatNotEqualN_,
      &&OpxConstVarFloatAdd_, &&OpxConstVarFloatSub_, &&OpxConstVarFloatMul_, &&OpxConstVarFloatDiv_,
      &&OpxConstVarFloatEqualZ_, &&OpxConstVarFloatGreaterZ_, &&OpxConstVarFloatGreaterEqualZ_,
      &&OpxConstVarFloatLessZ_, &&OpxConstVarFloatLessEqualZ_, &&OpxConstVarFloatNotEqualZ_,
      &&OpxConstVarFloatEqualN_, &&OpxConstVarFloatGreaterN_, &&OpxConstVarFloatGreaterEqualN_,
      &&OpxConstVarFloatLessN_, &&OpxConstVarFloatLessEqualN_, &&OpxConstVarFloatNotEqualN_, &&OpxPushFloat_,
      &&OpxSelectVar_, &&OpxSelectVarCreate_, &&OpxFloatToInt_, &&OpxFloatToIntXor_, &&OpxFloatToIntMod_,
      &&OpxFloatToIntAnd_, &&OpxFloatToIntOr_, &&OpxFloatToIntShiftRight_, &&OpxFloatToIntShiftLeft_,
      &&OpxFloatToIntXorStore_, &&OpxFloatToIntModStore_, &&OpxFloatToIntAndStore_, &&OpxFloatToIntOrStore_,
      &&OpxFloatToIntShiftRightStore_, &&OpxFloatToIntShiftLeftStore_, &&OpxConstVarFloatAddArg_,
      &&OpxConstVarFloatSubArg_, &&OpxConstVarFloatMulArg_, &&OpxConstVarFloatDivArg_, &&OpxVarLoadTextAdvance_,
      &&OpxVarCreateLoadTextAdvance_, &&OpxFloatToTextAdvance_, &&OpxIntToTextAdvance_, &&OpxRewindStoreField_,
      &&OpxPushNumberArg_, &&OpxPushText_,
      // byte values of no opcode
#define KV_NO_OP4 &&OpReturn_, &&OpReturn_, &&OpReturn_, &&OpReturn_
#define KV_NO_OP16 KV_NO_OP4, KV_NO_OP4, KV_NO_OP4, KV_NO_OP4
      KV_NO_OP16, KV_NO_OP16, KV_NO_OP16, KV_NO_OP16, KV_NO_OP16, KV_NO_OP4, KV_NO_OP4, &&OpReturn_};
#undef KV_NO_OP16
#undef KV_NO_OP4
   static_assert(OpxLast < 256, "opcodes are dispatched by their low byte");
   static_assert(sizeof(sDispatch) / sizeof(sDispatch[0]) == 256, "one label per byte value");

   U32 op;
   KV_NEXT();

   // ------------------------------------------------------------ declarations and jumps
OpDeclareFunction_:
   if (!noCalls)
      declareFunction(this, code, ip, docs);
   docs.functionDoc = nullptr;
   ip = (U32)code[ip + 7];
   KV_NEXT();

OpJumpIfFloatZero_:
   KV_GO(KV_F(ftop--) == 0 ? (U32)code[ip] : ip + 1);
   KV_NEXT();
OpJumpIfIntZero_:
   KV_GO(KV_I(itop--) == 0 ? (U32)code[ip] : ip + 1);
   KV_NEXT();
OpJumpIfFloatNonZero_:
   KV_GO(KV_F(ftop--) != 0 ? (U32)code[ip] : ip + 1);
   KV_NEXT();
OpJumpIfIntNonZero_:
   KV_GO(KV_I(itop--) != 0 ? (U32)code[ip] : ip + 1);
   KV_NEXT();
OpJumpIfIntZeroKeep_:
   if (KV_I(itop) == 0)
      KV_GO((U32)code[ip]);
   else
   {
      itop--;
      ip++;
   }
   KV_NEXT();
OpJumpIfIntNonZeroKeep_:
   if (KV_I(itop) != 0)
      KV_GO((U32)code[ip]);
   else
   {
      itop--;
      ip++;
   }
   KV_NEXT();
OpJump_:
   // A text reached by a jump (the first branch of a conditional) was not
   // read just before the instruction jumped to.
   variableReadEnd = U32_MAX;
   fieldReadEnd = U32_MAX;
   KV_GO((U32)code[ip]);
   KV_NEXT();

   // ------------------------------------------------------------ arithmetic
   KV_FLOAT_COMPARE_OPS(FloatEqual, ==)
   KV_FLOAT_COMPARE_OPS(FloatGreater, >)
   KV_FLOAT_COMPARE_OPS(FloatGreaterEqual, >=)
   KV_FLOAT_COMPARE_OPS(FloatLess, <)
   KV_FLOAT_COMPARE_OPS(FloatLessEqual, <=)
   KV_FLOAT_COMPARE_OPS(FloatNotEqual, !=)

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
   KV_I(itop) = KV_I(itop) == 0 ? 1 : 0;
   KV_NEXT();
OpIntComplement_:
   KV_I(itop) = ~KV_I(itop);
   KV_NEXT();
OpFloatNot_:
{
   F64 value = KV_F(ftop--);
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
   KV_F(ftop) = -KV_F(ftop);
   KV_NEXT();

   // ------------------------------------------------------------ variables
OpSelectVar_:
OpSelectVarCreate_:
   if (code[ip - 1] == op && ip + 4 < codeSize)   // not run in place of a breakpoint
   {
      const bool create = op == OpSelectVarCreate;
      switch ((U32)code[ip + 2])
      {
      case OpLoadVarFloat:
      {
         U32 fused = create ? 0 : varFloatFusion(code, ip + 3);
         op = fused ? fused : create ? OpxVarCreateLoadFloat : OpxVarLoadFloat;
         break;
      }
      case OpLoadVarInt:
         op = create ? OpxVarCreateLoadInt : OpxVarLoadInt;
         break;
      case OpLoadVarText:
         if (code[ip + 3] == OpTextAdvance)
            op = create ? OpxVarCreateLoadTextAdvance : OpxVarLoadTextAdvance;
         else
            op = create ? OpxVarCreateLoadText : OpxVarLoadText;
         break;
      case OpStoreVarFloat:
         if (create && code[ip + 3] == OpFloatDiscard)
            op = OpxVarStoreFloatPop;
         break;
      case OpStoreVarInt:
         if (create && code[ip + 3] == OpIntDiscard)
            op = OpxVarStoreIntPop;
         break;
      case OpStoreVarText:
         if (create)
            op = OpxVarStoreText;
         break;
      default:
         break;
      }
      if (op <= OpInvalid)
         op = create ? OpxSelectVarCreate : OpxSelectVar;
      code[ip - 1] = op;
      KV_DISPATCH();
   }
   curVar = findVariable(code, ip, frame, globals, op == OpSelectVar);
   ip += 2;
   docs.clear();
   KV_NEXT();
OpxSelectVar_:
OpxSelectVarCreate_:
   curVar = findVariable(code, ip, frame, globals, op == OpxSelectVar);
   ip += 2;
   docs.clear();
   KV_NEXT();

OpxVarLoadFloat_:
OpxVarCreateLoadFloat_:
   curVar = findVariable(code, ip, frame, globals, op == OpxVarLoadFloat);
   ip += 3;
   docs.clear();
   KV_FLOAT_PUSH(variableFloat(curVar));
   KV_NEXT();
OpxVarFloatAdd_:
   curVar = findVariable(code, ip, frame, globals, true);
   ip += 4;
   docs.clear();
   KV_F(ftop) = variableFloat(curVar) + KV_F(ftop);
   KV_NEXT();
OpxVarFloatSub_:
   curVar = findVariable(code, ip, frame, globals, true);
   ip += 4;
   docs.clear();
   KV_F(ftop) = variableFloat(curVar) - KV_F(ftop);
   KV_NEXT();
OpxVarFloatMul_:
   curVar = findVariable(code, ip, frame, globals, true);
   ip += 4;
   docs.clear();
   KV_F(ftop) = variableFloat(curVar) * KV_F(ftop);
   KV_NEXT();
OpxVarFloatDiv_:
   curVar = findVariable(code, ip, frame, globals, true);
   ip += 4;
   docs.clear();
   KV_F(ftop) = variableFloat(curVar) / KV_F(ftop);
   KV_NEXT();
   KV_VAR_COMPARE_OPS(FloatEqual, ==)
   KV_VAR_COMPARE_OPS(FloatGreater, >)
   KV_VAR_COMPARE_OPS(FloatGreaterEqual, >=)
   KV_VAR_COMPARE_OPS(FloatLess, <)
   KV_VAR_COMPARE_OPS(FloatLessEqual, <=)
   KV_VAR_COMPARE_OPS(FloatNotEqual, !=)
   KV_CONST_VAR_ARITH_OP(FloatAdd, +)
   KV_CONST_VAR_ARITH_OP(FloatSub, -)
   KV_CONST_VAR_ARITH_OP(FloatMul, *)
   KV_CONST_VAR_ARITH_OP(FloatDiv, /)
   KV_CONST_VAR_ARITH_ARG_OP(FloatAdd, +)
   KV_CONST_VAR_ARITH_ARG_OP(FloatSub, -)
   KV_CONST_VAR_ARITH_ARG_OP(FloatMul, *)
   KV_CONST_VAR_ARITH_ARG_OP(FloatDiv, /)
   KV_CONST_VAR_COMPARE_OPS(FloatEqual, ==)
   KV_CONST_VAR_COMPARE_OPS(FloatGreater, >)
   KV_CONST_VAR_COMPARE_OPS(FloatGreaterEqual, >=)
   KV_CONST_VAR_COMPARE_OPS(FloatLess, <)
   KV_CONST_VAR_COMPARE_OPS(FloatLessEqual, <=)
   KV_CONST_VAR_COMPARE_OPS(FloatNotEqual, !=)

OpxVarLoadInt_:
OpxVarCreateLoadInt_:
   curVar = findVariable(code, ip, frame, globals, op == OpxVarLoadInt);
   ip += 3;
   docs.clear();
   KV_INT_PUSH(variableInt(curVar));
   KV_NEXT();
OpxVarLoadText_:
OpxVarCreateLoadText_:
   curVar = findVariable(code, ip, frame, globals, op == OpxVarLoadText);
   ip += 3;
   docs.clear();
   variableReadEnd = ip;
   // An object id selected next is not formatted: that OpSelectObject runs
   // here on the id itself, writing the text only when no object has it.
   if (code[ip] == OpSelectObject && namesObjectById(curVar))
   {
      ip++;
      selectObjectById(objects, curVar->ival);
      KV_NEXT();
   }
   if (code[ip] == OpReturn && curVar && curVar->type == Dictionary::Entry::TypeInternalInt)
      KV_RETURN_NUMBER_IF_WANTED((S32)curVar->ival,
                                 (S32)curVar->ival > -16777216 && (S32)curVar->ival < 16777216);
   // A small integer made into an argument is marked on it; its text is
   // written only if something reads the argument texts.
   if (code[ip] == OpPushArg && curVar && curVar->type == Dictionary::Entry::TypeInternalInt &&
       (S32)curVar->ival > -16777216 && (S32)curVar->ival < 16777216)
   {
      ip++;
      KV_TEXT_ROOM();
      STR.advanceDeferredNumberArg((S32)curVar->ival);
      KV_NEXT();
   }
   loadVariableText(curVar);
   KV_NEXT();
OpxVarLoadTextAdvance_:
OpxVarCreateLoadTextAdvance_:
{
   curVar = findVariable(code, ip, frame, globals, op == OpxVarLoadTextAdvance);
   ip += 4;
   docs.clear();
   variableReadEnd = ip - 1;
   loadVariableText(curVar);
   KV_TEXT_ROOM();
   const U32 slot = STR.mStartStackSize;
   STR.advance();
   // The text of an integer, or of a whole float below a million, is "%d"
   // of it.
   if (curVar && curVar->type == Dictionary::Entry::TypeInternalInt)
      STR.mStartNumbers[slot] = (S32)curVar->ival;
   else if (curVar && curVar->type == Dictionary::Entry::TypeInternalFloat &&
            ScriptNumbers::printsAsInteger((F64)curVar->fval))
      STR.mStartNumbers[slot] = (S32)curVar->fval;
   KV_NEXT();
}
OpxVarStoreFloatPop_:
   curVar = findVariable(code, ip, frame, globals, false);
   ip += 4;
   docs.clear();
   storeVariableFloat(curVar, KV_F(ftop--));
   KV_NEXT();
OpxVarStoreIntPop_:
   curVar = findVariable(code, ip, frame, globals, false);
   ip += 4;
   docs.clear();
   storeVariableInt(curVar, KV_I(itop--));
   KV_NEXT();
OpxVarStoreText_:
   curVar = findVariable(code, ip, frame, globals, false);
   ip += 3;
   docs.clear();
   if (curVar)
      storeVariableText(curVar, STR.getStringValue(), frame);
   KV_NEXT();
OpxVarAddConst_:
OpxVarSubConst_:
{
   // PushFloat c, SelectVarCreate N, LoadVarFloat, FloatAdd/Sub, StoreVarFloat, FloatDiscard
   F64 c = curFloats[code[ip]];
   curVar = findVariable(code, ip + 2, frame, globals, false);
   ip += 8;
   docs.clear();
   F64 value = variableFloat(curVar);
   storeVariableFloat(curVar, op == OpxVarAddConst ? value + c : value - c);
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
   if (code[ip - 1] == op && code[ip] == OpIntDiscard)
   {
      op = code[ip - 1] = OpxStoreIntPop;
      KV_DISPATCH();
   }
   storeVariableInt(curVar, KV_I(itop));
   KV_NEXT();
OpStoreVarFloat_:
   if (code[ip - 1] == op && code[ip] == OpFloatDiscard)
   {
      op = code[ip - 1] = OpxStoreFloatPop;
      KV_DISPATCH();
   }
   storeVariableFloat(curVar, KV_F(ftop));
   KV_NEXT();
OpxStoreIntPop_:
   storeVariableInt(curVar, KV_I(itop--));
   ip++;
   KV_NEXT();
OpxStoreFloatPop_:
   storeVariableFloat(curVar, KV_F(ftop--));
   ip++;
   KV_NEXT();
OpStoreVarText_:
   if (curVar)
      storeVariableText(curVar, STR.getStringValue(), frame);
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
   KV_SAVE_TOPS();
   S64 id = selectChildObject(objects, this, ip - 1, code[ip] != 0);
   KV_LOAD_TOPS();
   ip++;
   KV_INT_PUSH(id);
   KV_NEXT();
}
OpSelectField_:
   selectField(objects, nameWord(code, ip), &code[ip + 1]);
   ip += 2;
   KV_NEXT();
OpSelectFieldIndex_:
   selectFieldIndex(objects);
   KV_NEXT();
OpLoadFieldInt_:
{
   S64 value;
   if (FieldEntry* entry = selectedEntry(objects))
      value = entryInt(entry);
   else
   {
      KV_SAVE_TOPS();
      const char* text = loadField(objects);
      // The load may have found the field and cached it.
      const FieldEntry* found = selectedEntry(objects);
      value = found ? entryInt(found) : ScriptNumbers::textToInt(text);
      KV_LOAD_TOPS();
   }
   KV_INT_PUSH(value);
   KV_NEXT();
}
OpLoadFieldFloat_:
{
   F64 value;
   if (FieldEntry* entry = selectedEntry(objects))
      value = entryFloat(entry);
   else
   {
      KV_SAVE_TOPS();
      const char* text = loadField(objects);
      const FieldEntry* found = selectedEntry(objects);
      value = found ? entryFloat(found) : ScriptNumbers::textToFloat(text);
      KV_LOAD_TOPS();
   }
   KV_FLOAT_PUSH(value);
   KV_NEXT();
}
OpLoadFieldText_:
   if (FieldEntry* entry = selectedEntry(objects))
   {
      // A field's value returned to a calling script (which alone sets
      // argNumbers) goes as it is: the call site copies it at once, or
      // takes the number its text is.
      if (code[ip] == OpReturn && argNumbers)
      {
         if (entry->numbersKnown)
            KV_RETURN_NUMBER_IF_WANTED(entry->intValue,
                                       entry->intValue > -16777216 && entry->intValue < 16777216);
         result = entry->value;
         goto leave;
      }
      STR.setStringValue(entry->value);
   }
   else
   {
      KV_SAVE_TOPS();
      STR.setStringValue(loadField(objects));
      KV_LOAD_TOPS();
   }
   fieldReadEnd = ip;
   KV_NEXT();
OpStoreFieldInt_:
{
   // The text is "%d" of the value: dAtoi gives the value back, dAtof the
   // value rounded to 32 bits.
   const S32 value = (S32)KV_I(itop);
   STR.setIntValue(value);
   KV_STORE_FIELD_NUMBER(value, (F32)value);
}
OpStoreFieldFloat_:
{
   // A whole value below a million is written as its integer, which dAtoi
   // and dAtof give back exactly.
   const F64 value = KV_F(ftop);
   STR.setFloatValue(value);
   if (!ScriptNumbers::printsAsInteger(value))
      goto storeFieldText;
   KV_STORE_FIELD_NUMBER((S32)value, (F32)value);
}
OpStoreFieldText_:
storeFieldText:
   if (storeSelectedEntry(objects))
      KV_NEXT();
   KV_SAVE_TOPS();
   storeField(objects, curVar, this, ip - 1);
   KV_LOAD_TOPS();
   KV_NEXT();

OpCreateObject_:
   KV_SAVE_TOPS();
   ip = createObject(objects, this, ip, noCalls);
   KV_LOAD_TOPS();
   if (gAborting)
      goto unwind;
   KV_NEXT();
OpAddObject_:
{
   bool clearDocs = false;
   bool push = false;
   S64 top = KV_I(itop);
   S64 pushed = 0;
   KV_SAVE_TOPS();
   ip = addObject(objects, this, ip, clearDocs, top, push, pushed);
   KV_LOAD_TOPS();
   KV_I(itop) = top;
   if (push)
      KV_INT_PUSH(pushed);
   if (clearDocs)
      docs.clear();
   if (gAborting)
      goto unwind;
   KV_NEXT();
}
OpEndObject_:
   if (!code[ip++])
      itop--;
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
   if (code[ip - 1] == op && ip < codeSize)
   {
      op = code[ip - 1] = floatToIntFusion(code, ip, codeSize);
      KV_DISPATCH();
   }
OpxFloatToInt_:
{
   F64 value = KV_F(ftop--);
   KV_INT_PUSH(dTruncateToS64(value));
   KV_NEXT();
}
   // The converted value is the top the operation takes; the stack check
   // stays, as the push it stands for would make it.
#define KV_FLOAT_TO_INT_OP(Name, expr)                                     \
   OpxFloatToInt##Name##_:                                                 \
   {                                                                       \
      if (itop >= StackSize - 1)                                           \
         goto stackOverflow;                                               \
      S64 a = dTruncateToS64(KV_F(ftop--));                                 \
      S64 b = KV_I(itop);                                                  \
      KV_I(itop) = (expr);                                                 \
      ip++;                                                                \
      KV_NEXT();                                                           \
   }
   // The integer operations a float-to-integer conversion is fused with.
#define KV_FLOAT_TO_INT_OPS(X)               \
   X(Xor, a ^ b)                             \
   X(Mod, intMod(a, b))                      \
   X(And, a & b)                             \
   X(Or, a | b)                              \
   X(ShiftRight, shiftRight(a, b))           \
   X(ShiftLeft, shiftLeft(a, b))
   KV_FLOAT_TO_INT_OPS(KV_FLOAT_TO_INT_OP)
#undef KV_FLOAT_TO_INT_OP
   // The same with the result stored straight into the variable that
   // OpSelectVarCreate N, OpStoreVarInt, OpIntDiscard would store it in.
#define KV_FLOAT_TO_INT_STORE_OP(Name, expr)                               \
   OpxFloatToInt##Name##Store_:                                            \
   {                                                                       \
      if (itop >= StackSize - 1)                                           \
         goto stackOverflow;                                               \
      S64 a = dTruncateToS64(KV_F(ftop--));                                 \
      S64 b = KV_I(itop--);                                                \
      curVar = findVariable(code, ip + 2, frame, globals, false);          \
      ip += 6;                                                             \
      docs.clear();                                                        \
      storeVariableInt(curVar, (expr));                                    \
      KV_NEXT();                                                           \
   }
   KV_FLOAT_TO_INT_OPS(KV_FLOAT_TO_INT_STORE_OP)
#undef KV_FLOAT_TO_INT_STORE_OP
#undef KV_FLOAT_TO_INT_OPS
OpFloatToText_:
   if (code[ip] == OpTextAdvance && code[ip - 1] == op)
   {
      op = code[ip - 1] = OpxFloatToTextAdvance;
      KV_DISPATCH();
   }
{
   const F64 value = KV_F(ftop--);
   if (code[ip] == OpReturn)
      KV_RETURN_NUMBER_IF_WANTED((S32)value, ScriptNumbers::printsAsInteger(value));
   // A number made into an argument or a result goes straight on.
   if (code[ip] == OpPushArg)
   {
      ip++;
      KV_FLOAT_ARG(value);
   }
   STR.setFloatValue(value);
   if (code[ip] == OpReturn)
      goto OpReturn_;
   KV_NEXT();
}
OpFloatDiscard_:
   ftop--;
   KV_NEXT();
OpIntToFloat_:
{
   S64 value = KV_I(itop--);
   KV_FLOAT_PUSH((F64)value);
   KV_NEXT();
}
OpIntToText_:
   if (code[ip] == OpTextAdvance && code[ip - 1] == op)
   {
      op = code[ip - 1] = OpxIntToTextAdvance;
      KV_DISPATCH();
   }
{
   const S32 value = (S32)KV_I(itop--);
   if (code[ip] == OpReturn)
      KV_RETURN_NUMBER_IF_WANTED(value, value > -16777216 && value < 16777216);
   STR.setIntValue(value);
   KV_NEXT();
}
OpxFloatToTextAdvance_:
{
   const F64 value = KV_F(ftop--);
   STR.setFloatValue(value);
   ip++;
   KV_TEXT_ROOM();
   const U32 slot = STR.mStartStackSize;
   STR.advance();
   if (ScriptNumbers::printsAsInteger(value))
      STR.mStartNumbers[slot] = (S32)value;
   KV_NEXT();
}
OpxIntToTextAdvance_:
{
   const S32 value = (S32)KV_I(itop--);
   STR.setIntValue(value);
   ip++;
   KV_TEXT_ROOM();
   const U32 slot = STR.mStartStackSize;
   STR.advance();
   STR.mStartNumbers[slot] = value;
   KV_NEXT();
}
OpIntDiscard_:
   itop--;
   KV_NEXT();

   // ------------------------------------------------------------ constants
OpPushInt_:
   KV_INT_PUSH((S64)(U32)code[ip]);
   ip++;
   KV_NEXT();
OpPushFloat_:
   if (ip + 7 < codeSize && code[ip + 1] == OpSelectVarCreate && code[ip - 1] == op &&
       code[ip + 4] == OpLoadVarFloat && (code[ip + 5] == OpFloatAdd || code[ip + 5] == OpFloatSub) &&
       code[ip + 6] == OpStoreVarFloat && code[ip + 7] == OpFloatDiscard)
   {
      op = code[ip - 1] = code[ip + 5] == OpFloatAdd ? OpxVarAddConst : OpxVarSubConst;
      KV_DISPATCH();
   }
   if (code[ip - 1] == op)
   {
      // A constant that a variable's fused operation takes at once.
      U32 fused = 0;
      if (ip + 7 < codeSize && code[ip + 1] == OpSelectVar && code[ip + 4] == OpLoadVarFloat)
         fused = varFloatFusion(code, ip + 5);
      if (fused >= OpxVarFloatAdd && fused <= OpxVarFloatDiv && code[ip + 6] == OpFloatToText &&
          code[ip + 7] == OpPushArg)
         op = code[ip - 1] = fused - OpxVarFloatAdd + OpxConstVarFloatAddArg;
      else
         op = code[ip - 1] = fused ? fused - OpxVarFloatAdd + OpxConstVarFloatAdd : OpxPushFloat;
      KV_DISPATCH();
   }
   KV_FLOAT_PUSH(curFloats[code[ip]]);
   ip++;
   KV_NEXT();
OpxPushFloat_:
   KV_FLOAT_PUSH(curFloats[code[ip]]);
   ip++;
   KV_NEXT();
OpPushTaggedText_:
{
   char* text = const_cast<char*>(curStrings) + code[ip];
   ip++;
   // The opcode word is rewritten to a plain text push (unless a breakpoint
   // stands on it), so the tag is taken once per code position.
   const bool rewrite = code[ip - 2] == OpPushTaggedText;
   if ((U8)text[0] == 1)
   {
      if (rewrite)
         code[ip - 2] = OpPushText;
      STR.setStringValue(text);
      KV_NEXT();
   }
   char tagged[16];
   dSprintf(tagged, sizeof(tagged), "\x01%u", GameAddTaggedString(text));
   // The tagged form replaces the literal in the seven bytes it owns; a tag
   // too long for them (beyond 99999 tags) is taken again on every run.
   if (dStrlen(tagged) < 7)
   {
      dStrcpy(text, tagged);
      if (rewrite)
         code[ip - 2] = OpPushText;
   }
   STR.setStringValue(tagged);
   KV_NEXT();
}
OpPushText_:
   if (code[ip - 1] == op)
   {
      S64 number;
      op = code[ip - 1] = ip + 1 < codeSize && code[ip + 1] == OpPushArg &&
                                isCanonicalSmallInteger(curStrings + code[ip], number)
                             ? OpxPushNumberArg
                             : OpxPushText;
      KV_DISPATCH();
   }
OpxPushText_:
   STR.setStringValue(curStrings + code[ip]);
   ip++;
   KV_NEXT();
OpxPushNumberArg_:
{
   // The literal's text is "%d" of its number, as the argument's text is
   // when something reads it.
   S64 number = 0;
   isCanonicalSmallInteger(curStrings + code[ip], number);
   ip += 2;
   KV_TEXT_ROOM();
   STR.advanceDeferredNumberArg((S32)number);
   KV_NEXT();
}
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
   if (code[ip] == OpStoreFieldText && code[ip - 1] == op)
   {
      op = code[ip - 1] = OpxRewindStoreField;
      KV_DISPATCH();
   }
   STR.rewindTerminate();
   KV_NEXT();
OpxRewindStoreField_:
{
   // The text the rewind returns to is "%d" of the number marked on its
   // start, when one is (its length tells a stale mark).
   const U32 top = STR.mStartStackSize;
   const S32 number = top ? STR.mStartNumbers[top - 1] : StringStack::NoNumber;
   STR.rewindTerminate();
   ip++;
   if (number == StringStack::NoNumber || STR.getStringLength() != ScriptNumbers::intTextLength(number))
      goto storeFieldText;
   KV_STORE_FIELD_NUMBER(number, (F32)number);
}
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
         ns = Namespace::mGlobalNamespace ? Namespace::mGlobalNamespace : Namespace::global();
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
      entry = lookupAtCallSite(this, code, callIp + 1, ns, fnName);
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
   // The recorded start of the first argument, found once for every use.
   const U32 argStart = STR.argFrameStart();
   if (STR.mNumFrames && STR.mStartStackSize >= argStart + StringStack::MaxArgs)
      checkArgumentCount(this, callIp, fnName);
   U32 callArgc;
   const char** callArgv;
   STR.getArgcArgvFrom(argStart, fnName, &callArgc, &callArgv);
   const S32* const callArgNumbers = STR.mStartNumbers + argStart;

   SimObject* const savedThis = gEvalState.thisObject;
   SimObject* object = nullptr;
   bool routedToComponents = false;
   KV_SAVE_TOPS();
   if (op == OpCall)
   {
      if (callType == 1)
      {
         // An id marked on the argument is the id its text gives.
         if (callArgc < 2)
            object = nullptr;
         else if (callArgNumbers[0] >= 0 && callArgNumbers[0] < 1000000000)
            object = findObjectById((U32)callArgNumbers[0]);
         else
         {
            STR.materializeNumberArgs();
            object = findObject(callArgv[1]);
         }
         if (!object)
         {
            STR.materializeNumberArgs();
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
            if (routedToComponents)
               STR.getArgcArgv(fnName, &callArgc, &callArgv, false);
            gEvalState.thisObject = object;
         }
         lookedUpIn = object ? getObjectNamespace(object) : nullptr;
         entry = lookedUpIn ? lookupAtCallSite(this, code, callIp + 1, lookedUpIn, fnName) : nullptr;
      }
      else if (callType == 2)
      {
         lookedUpIn = thisNamespace ? thisNamespace->mParent : nullptr;
         entry = lookedUpIn ? lookupAtCallSite(this, code, callIp + 1, lookedUpIn, fnName) : nullptr;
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
      KV_LOAD_TOPS();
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
      entry->mCallCount++;
      gCallArgNumbers = callArgNumbers;
      // The result is wanted as a number when it is read as one, or stored
      // into a variable and then dropped (a local keeps the number).
      const U32 next = (U32)code[ip];
      const bool storeNext = next == OpxVarStoreText && ip + 4 < codeSize && code[ip + 4] == OpTextDiscard;
      gCallWantsNumber = next == OpTextToFloat || next == OpTextToInt || storeNext;
      gResultIsNumber = false;
      const char* ret = entry->mCode->run(entry->mFunctionOffset, fnName, entry->mNamespace, callArgc, callArgv,
                                           false, entry->mPackage, entry->mCallCount);
      entry->mCallCount--;
      STR.popFrame();
      const bool numberTaken = gResultIsNumber;
      gResultIsNumber = false;
      // A number handed over still leaves its text as the current text (a
      // later bare return gives it), formatted here instead of copied.
      if (numberTaken)
         STR.setIntValue(gResultNumber);
      else
         STR.setStringValue(ret);
      gEvalState.thisObject = savedThis;
      KV_LOAD_TOPS();
      if (gAborting)
         goto unwind;
      if (numberTaken)
      {
         const S32 number = gResultNumber;
         if (storeNext)
         {
            // OpxVarStoreText (its name, OpStoreVarText) and OpTextDiscard.
            curVar = findVariable(code, ip + 1, frame, globals, false);
            ip += 5;
            docs.clear();
            if (curVar && curVar->dictionary == frame && curVar->type < 0)
            {
               // What storeVariableText makes of the number's own text.
               curVar->type = Dictionary::Entry::TypeInternalInt;
               curVar->ival = (U32)number;
               curVar->fval = (F32)number;
            }
            else if (curVar)
               storeVariableText(curVar, STR.getStringValue(), frame);
            KV_NEXT();
         }
         ip++;
         if (next == OpTextToFloat)
            KV_FLOAT_PUSH((F64)number);
         else
            KV_INT_PUSH((S64)number);
         KV_NEXT();
      }
      // A result used as a number is read at once.
      if (code[ip] == OpTextToFloat)
      {
         ip++;
         KV_FLOAT_PUSH((F64)ScriptNumbers::textToFloat(STR.getStringValue()));
      }
      else if (code[ip] == OpTextToInt)
      {
         ip++;
         KV_INT_PUSH((S64)ScriptNumbers::textToInt(STR.getStringValue()));
      }
      KV_NEXT();
   }

   // A native entry.
   if (entry->mToolOnly && !Con::isCurrentScriptToolScript())
   {
      Con::errorf(ConsoleLogEntry::Script,
                  "%s: %s::%s - attempting to call tools only function from outside of tools.", getFileLine(callIp),
                  callType == 0 || !lookedUpIn || !lookedUpIn->mName ? "" : lookedUpIn->mName, fnName);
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
      // The argument list is copied: the shared argv array is rebuilt by any
      // script the callback runs.
      STR.materializeNumberArgs();
      const char* nativeArgv[StringStack::MaxArgs];
      for (U32 i = 0; i < callArgc; i++)
         nativeArgv[i] = callArgv[i];
      SimObject* self = gEvalState.thisObject;
      const U32 next = (U32)code[ip];
      // The native function may ask where it was called from.
      CodeBlock* const outerCallSite = smCallSiteBlock;
      const U32 outerCallSiteIp = smCallSiteIp;
      smCallSiteBlock = this;
      smCallSiteIp = callIp;
      switch (entry->mType)
      {
      case Namespace::Entry::StringCallbackType:
      {
         const char* ret = entry->cb.mStringCallbackFunc(self, (S32)callArgc, nativeArgv);
         STR.popFrame();
         STR.setStringValue(ret ? ret : "");
         KV_LOAD_TOPS();
         break;
      }
      case Namespace::Entry::IntCallbackType:
      case Namespace::Entry::BoolCallbackType:
      {
         S32 value = entry->mType == Namespace::Entry::IntCallbackType
                        ? entry->cb.mIntCallbackFunc(self, (S32)callArgc, nativeArgv)
                        : (entry->cb.mBoolCallbackFunc(self, (S32)callArgc, nativeArgv) ? 1 : 0);
         STR.popFrame();
         KV_LOAD_TOPS();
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
         KV_LOAD_TOPS();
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
         KV_LOAD_TOPS();
         if (next != OpTextDiscard)
            reportVoidResult(this, callIp, fnName, runName);
         STR.setStringValue("");
         break;
      }
      smCallSiteBlock = outerCallSite;
      smCallSiteIp = outerCallSiteIp;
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
   // The remote debugger may hold the program here, running script of its
   // own meanwhile (conditions, evaluated expressions); the statement's own
   // first instruction then runs as if it had been fetched.
   if (line && TelDebugger)
   {
      SimObject* const savedThis = gEvalState.thisObject;
      KV_SAVE_TOPS();
      TelDebugger->executionStopped(this, line);
      KV_LOAD_TOPS();
      gEvalState.thisObject = savedThis;
   }
   op = instruction;
   KV_DISPATCH();
}

   // ------------------------------------------------------------ leaving
stackOverflow:
   abortRun(this, ip ? ip - 1 : 0, gStackOverflow);
unwind:
   // A stack limit was hit here or further in: drop what this run left on
   // the stacks and return the empty text.
   itop = entryIntTop;
   ftop = entryFloatTop;
   STR.mNumFrames = entryTextFrames;
   STR.mStartStackSize = entryTextStarts;
   STR.setStringValue("");
   result = "";
   goto leave;

OpReturn_:
   result = STR.getStringValue();

leave:
   KV_SAVE_TOPS();
   Sim::releaseDeferredAfter(runMark);
   if (gDebuggerFollowsFrames)
      TelDebugger->popStackFrame();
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

   if (!nestedRun)
   {
      smCurrentCodeBlock = savedCodeBlock;
      if (savedCodeBlock && savedCodeBlock->mName)
      {
         Con::gCurrentFile = savedCodeBlock->mName;
         Con::gCurrentRoot = savedCodeBlock->mRoot;
      }
   }
   endRunDepth();
   if (!nestedRun)
      decRefCount();   // may destroy this block
   return result;
}

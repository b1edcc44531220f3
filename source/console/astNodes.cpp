// Code generation: the word sequence of every node. Each emit function runs
// in both passes (see CodeEmitter): counting sizes the code, enters every
// literal into the current tables and every name into the global string
// table, and prints the compile warnings; writing emits the words. Forward
// jumps are reserved and patched once their target is known.

#include "console/ast.h"

#include <vector>

#include "console/cmdScan.h"
#include "console/codeBlock.h"
#include "console/console.h"
#include "core/largeStack.h"
#include "core/stringTable.h"

using namespace Compiler;

namespace
{
// Counting passes print the warnings; writing passes would repeat them.
bool warnPass(const CodeEmitter& e)
{
   return !e.isWriting();
}

// Prepends to the list, so a null list is a valid empty start. The memory is raw, which is why
// both fields are assigned before the site is returned.
PatchSite* addPatch(PatchSite* list, U32 at)
{
   PatchSite* p = static_cast<PatchSite*>(consoleAlloc(sizeof(PatchSite)));
   p->at = at;
   p->next = list;
   return p;
}

void patchAll(CodeEmitter& e, PatchSite* list, U32 target)
{
   for (; list; list = list->next)
      e.patch(list->at, target);
}

// An integer from a compile-time number. Values of -1 and below keep their
// sign: the interpreter truncates the float toward zero as a signed integer.
void emitNumberAsInt(CodeEmitter& e, F64 value)
{
   if (value <= -1.0)
   {
      e.word(OpPushFloat);
      e.word(e.floatIndex(value));
      e.word(OpFloatToInt);
      return;
   }
   // Numbers above -1 are folded at compile time: -0.5 arrives here, while -1.0 has already taken
   // the float route.
   e.word(OpPushInt);
   e.word(numberToUInt(value));
}

void emitNumber(CodeEmitter& e, F64 value, TypeReq type)
{
   // Other requests emit nothing at all, so callers handle text themselves before coming here.
   if (type == TypeReqUInt)
      emitNumberAsInt(e, value);
   else if (type == TypeReqFloat)
   {
      e.word(OpPushFloat);
      e.word(e.floatIndex(value));
   }
}

// Selects a variable for writing: by name, or by the name joined with its
// index text. A text value waiting on the string stack is kept by advancing
// past it first.
void emitSelectVarCreate(CodeEmitter& e, StringTableEntry name, ExprNode* index, bool keepText)
{
   if (!index)
   {
      e.word(OpSelectVarCreate);
      e.name(name);
      return;
   }
   // The index is evaluated as text and would overwrite the pending value. This advance is paired
   // with the OpTextRewindTerminate at the end; emitting one without the other leaves the string
   // stack unbalanced.
   if (keepText)
      e.word(OpTextAdvance);
   // Same shape as a concatenation: for a[7] the name a is pushed and advanced past, 7 is produced
   // as text, and the rewind joins them to a7 before the variable is selected.
   e.word(OpPushName);
   e.name(name);
   e.word(OpTextAdvance);
   index->emit(e, TypeReqString);
   e.word(OpTextRewind);
   e.word(OpSelectVarByTextCreate);
   if (keepText)
      e.word(OpTextRewindTerminate);
}

// Selecting object and field for a slot: the index text, the object, then
// the field and its index.
void emitSlotIndex(CodeEmitter& e, ExprNode* index)
{
   // Leaves the index text waiting on the string stack while the object is evaluated.
   // emitSelectField takes it back, so both must be given the same index.
   if (index)
   {
      index->emit(e, TypeReqString);
      e.word(OpTextAdvance);
   }
}

void emitSelectField(CodeEmitter& e, ExprNode* index, StringTableEntry slot)
{
   e.word(OpSelectField);
   e.name(slot);
   if (index)
   {
      e.word(OpTextRewindTerminate);
      e.word(OpSelectFieldIndex);
   }
}

void emitSelectSlot(CodeEmitter& e, ExprNode* object, ExprNode* index, StringTableEntry slot)
{
   // The index comes first because selecting the object must directly precede selecting the field:
   // evaluating an index in between could itself select another object.
   emitSlotIndex(e, index);
   if (object)
   {
      object->emit(e, TypeReqString);
      e.word(OpSelectObject);
   }
   else
      e.word(OpSelectNewObject);
   emitSelectField(e, index, slot);
}

/// Chain nodes whose tails are still to be written, innermost last; shared by
/// nested chain walks, each of which pops back to where it began.
struct OpenTail
{
   // The type is stored with the node because each level of a chain can be asked for a different
   // result type.
   ChainExprNode* node;
   TypeReq type;
};
std::vector<OpenTail> gOpenTails;
}

//------------------------------------------------------------------ emitter
void CodeEmitter::name(StringTableEntry ste)
{
   if (mCode)
   {
      // Both words must fit or neither is written. With capacity 10 and position 9 the name is
      // skipped, yet the position still moves to 11.
      if (mIp + 1 < mCapacity)
      {
         mCode[mIp] = STEtoU32(ste, mIp);
         mCode[mIp + 1] = 0;
      }
   }
   else
      precompileIdent(ste);
   // Advances equally in both passes, so the size counted is the size written and jump targets
   // agree.
   mIp += 2;
}

void CodeEmitter::conv(TypeReq from, TypeReq to)
{
   if (from != to)
      word(conversionOp(from, to));
}

U32 CodeEmitter::floatIndex(F64 value)
{
   // Counting records an index for each literal and writing replays them, so an emitter must ask
   // for the same floats in the same order in both passes.
   return mCode ? replayFloatIndex(value) : recordFloatIndex(value);
}

void StmtNode::addBreakLine(U32 ip)
{
   CodeBlock* block = getBreakCodeBlock();
   // The pair is stored only if a table exists and has room; entry 3, for example, takes words 6
   // and 7.
   if (block && block->mLineBreakPairs && CodeBlock::smBreakLineCount < block->mLineBreakPairCount)
   {
      U32* p = block->mLineBreakPairs + CodeBlock::smBreakLineCount * 2;
      p[0] = mLine;
      p[1] = ip;
   }
   // Counts even when nothing was stored, so a pass without a table still finds out how many pairs
   // are needed.
   CodeBlock::smBreakLineCount++;
}

namespace Compiler
{
void emitBlock(StmtNode* block, CodeEmitter& e, LoopContext& loop)
{
   for (StmtNode* s = block; s; s = s->mNext)
      s->emitStmt(e, loop);
}

// Nested statements and expressions recurse as deep as the tree nests,
// which the last parse bounds: a deep tree is walked on a stack of its own.
void emitTopLevel(StmtNode* block, CodeEmitter& e, LoopContext& loop)
{
   if (CMDGetDeepestStack() > 1024)
   {
      auto work = [&] { emitBlock(block, e, loop); };
      // A false result falls through to the plain walk below on the current stack.
      if (runOnLargeStack(work))
         return;
   }
   emitBlock(block, e, loop);
}

// The counting pass: an emitter without a code buffer only moves its position. A nonzero loopCount
// lets break and continue at the top of the block count as being inside a loop.
U32 precompileBlock(StmtNode* block, U32 loopCount)
{
   CodeEmitter e;
   LoopContext loop = {loopCount, nullptr, nullptr};
   emitTopLevel(block, e, loop);
   return e.mIp;
}

U32 compileBlock(StmtNode* block, CodeWord* codeStream, U32 ip, U32 capacity)
{
   CodeEmitter e(codeStream, ip, capacity);
   // Has to come before any emission, since floatIndex replays from the start what the counting
   // pass recorded.
   rewindFloatIndices();
   LoopContext loop = {0, nullptr, nullptr};
   emitTopLevel(block, e, loop);
   return e.mIp;
}
}

U32 ExprNode::precompile(TypeReq type)
{
   CodeEmitter e;
   emit(e, type);
   return e.mIp;
}

// Walks down the first operands in a loop instead of recursing, so a long chain costs no machine
// stack. For (a + b) + c the heads emit c and then b, the leaf a follows, and the two tails add
// the operators from the inside out: c, b, a, OpFloatAdd, OpFloatAdd.
void ChainExprNode::emit(CodeEmitter& e, TypeReq type)
{
   // Entries below this mark belong to outer walks that are still open and must not be popped
   // here.
   const size_t bottom = gOpenTails.size();
   ChainExprNode* node = this;
   for (;;)
   {
      TypeReq operandType = TypeReqNone;
      ExprNode* operand = node->emitHead(e, type, operandType);
      // Null means the head has emitted everything or there is nothing to emit, so this node gets
      // no tail.
      if (!operand)
         break;
      gOpenTails.push_back(OpenTail{node, type});
      ChainExprNode* next = operand->asChain();
      if (!next)
      {
         operand->emit(e, operandType);
         break;
      }
      node = next;
      type = operandType;
   }
   while (gOpenTails.size() > bottom)
   {
      // Copied and popped before the tail runs: the tail may start a nested walk, whose pushes can
      // reallocate the vector and whose bottom must exclude this entry.
      const OpenTail open = gOpenTails.back();
      gOpenTails.pop_back();
      open.node->emitTail(e, open.type);
   }
}

//------------------------------------------------------------------ statements
void ExprNode::emitStmt(CodeEmitter& e, LoopContext&)
{
   // Asking for TypeReqNone tells the expression that nobody uses its value.
   addBreakLine(e.mIp);
   emit(e, TypeReqNone);
}

void BreakStmtNode::emitStmt(CodeEmitter& e, LoopContext& loop)
{
   // Returns before the line entry and the jump, in both passes alike, so the counts still match.
   if (!loop.depth)
   {
      if (warnPass(e))
         Con::warnf(ConsoleLogEntry::General, "%s (%d): break outside of loop... ignoring.", mFileName, mLine);
      return;
   }
   addBreakLine(e.mIp);
   e.word(OpJump);
   // The target is unknown here; the enclosing LoopStmtNode patches the whole list after its last
   // word.
   loop.breaks = addPatch(loop.breaks, e.reserve());
}

void ContinueStmtNode::emitStmt(CodeEmitter& e, LoopContext& loop)
{
   if (!loop.depth)
   {
      if (warnPass(e))
         Con::warnf(ConsoleLogEntry::General, "%s (%d): continue outside of loop... ignoring.", mFileName, mLine);
      return;
   }
   addBreakLine(e.mIp);
   e.word(OpJump);
   // Kept apart from the breaks because continue must land on the loop's end expression, not
   // behind the loop.
   loop.continues = addPatch(loop.continues, e.reserve());
}

void ReturnStmtNode::emitStmt(CodeEmitter& e, LoopContext&)
{
   addBreakLine(e.mIp);
   if (mExpr)
      mExpr->emit(e, TypeReqString);
   e.word(OpReturn);
}

// Turns each case's value list in mTestExpr into a real condition against left. mPropagate marks
// an else block that is the next case of the same switch; without it the walk stops, so a default
// block is left alone.
void IfStmtNode::propagateSwitchExpr(ExprNode* left, bool string)
{
   // Walks the case chain iteratively: a switch may hold many cases.
   for (IfStmtNode* n = this; n; n = n->mPropagate ? static_cast<IfStmtNode*>(n->mElseBlock) : nullptr)
      n->mTestExpr = getSwitchOR(left, n->mTestExpr, string);
}

// The list must hold at least one value, as the last one seeds the result. The left node is shared
// by every test and is therefore emitted again for each value that gets compared.
ExprNode* IfStmtNode::getSwitchOR(ExprNode* left, ExprNode* list, bool string)
{
   // Builds test(v1) || (test(v2) || (... test(vn))) from the back (the
   // "||" tail writes such a chain in a loop).
   ExprNode* values[64];
   U32 count = 0;
   ExprNode** all = values;
   for (ExprNode* v = list; v; v = static_cast<ExprNode*>(v->mNext))
      count++;
   // Up to 64 values use the local array; longer lists take arena memory.
   if (count > KORVANE_ARRAY_SIZE(values))
      all = static_cast<ExprNode**>(consoleAlloc(count * sizeof(ExprNode*)));
   U32 i = 0;
   for (ExprNode* v = list; v; v = static_cast<ExprNode*>(v->mNext))
      all[i++] = v;

   auto test = [&](ExprNode* v) -> ExprNode* {
      if (string)
         return StreqExprNode::alloc(left, v, true);
      return IntBinaryExprNode::alloc(opEQ, left, v);
   };
   ExprNode* result = test(all[count - 1]);
   // Signed on purpose: with one value k starts at -1 and the loop is skipped. For v1, v2, v3 it
   // wraps v2 and then v1 around test(v3).
   for (S32 k = (S32)count - 2; k >= 0; k--)
      result = IntBinaryExprNode::alloc(opOR, test(all[k]), result);
   return result;
}

void IfStmtNode::emitStmt(CodeEmitter& e, LoopContext& loop)
{
   addBreakLine(e.mIp);
   bool integer = mTestExpr->getPreferredType() == TypeReqUInt;
   // Text conditions are tested as floats too, since only a preferred integer type selects the
   // integer jump.
   mTestExpr->emit(e, integer ? TypeReqUInt : TypeReqFloat);
   e.word(integer ? OpJumpIfIntZero : OpJumpIfFloatZero);
   U32 elseJump = e.reserve();
   emitBlock(mIfBlock, e, loop);
   if (mElseBlock)
   {
      e.word(OpJump);
      U32 endJump = e.reserve();
      // Patched after the end jump has been reserved, so a false condition lands on the first word
      // of the else block and not on that jump.
      e.patch(elseJump, e.mIp);
      emitBlock(mElseBlock, e, loop);
      e.patch(endJump, e.mIp);
   }
   else
      e.patch(elseJump, e.mIp);
}

void LoopStmtNode::emitStmt(CodeEmitter& e, LoopContext& loop)
{
   addBreakLine(e.mIp);
   bool integer = mTestExpr->getPreferredType() == TypeReqUInt;
   TypeReq testType = integer ? TypeReqUInt : TypeReqFloat;

   if (mInitExpr)
      mInitExpr->emit(e, TypeReqNone);

   // Fresh lists bind break and continue in the body to this loop. An if statement passes its
   // context through unchanged, so a break inside it still reaches the loop.
   LoopContext inner = {loop.depth + 1, nullptr, nullptr};
   if (!mIsDoLoop)
   {
      // The test is emitted twice, here as a guard and again after the body. For i = 0; i < 3; i++
      // the order is init, test, exit jump, body, i++, test, jump back. A do loop leaves out the
      // guard, so its body runs at least once.
      mTestExpr->emit(e, testType);
      e.word(integer ? OpJumpIfIntZero : OpJumpIfFloatZero);
      inner.breaks = addPatch(inner.breaks, e.reserve());
   }
   U32 loopStart = e.mIp;
   emitBlock(mLoopBlock, e, inner);

   // Continue lands before the end expression, so the step and the test still happen.
   patchAll(e, inner.continues, e.mIp);
   if (mEndLoopExpr)
      mEndLoopExpr->emit(e, TypeReqNone);
   mTestExpr->emit(e, testType);
   e.word(integer ? OpJumpIfIntNonZero : OpJumpIfFloatNonZero);
   e.word(loopStart);
   patchAll(e, inner.breaks, e.mIp);
}

void FunctionDeclStmtNode::emitStmt(CodeEmitter& e, LoopContext&)
{
   e.word(OpDeclareFunction);
   e.name(mFnName);
   e.name(mNameSpace);
   e.name(mPackage);
   // Each name takes two words and every other header entry one, so a function with two parameters
   // has a header of 1 + 6 + 3 + 4 = 14 words. The reader of this code depends on that order.
   e.word(mStmts ? 1 : 0);
   U32 endSlot = e.reserve();
   e.word(mArgc);
   for (StmtNode* a = mArgs; a; a = a->mNext)
      e.name(static_cast<VarNode*>(a)->mVarName);

   CodeBlock::smInFunction = true;
   // Literals in the body go to the function tables. The global ones must be restored before the
   // next statement is emitted, or its literals would be indexed in the wrong table.
   setCurrentStringTable(&getFunctionStringTable());
   setCurrentFloatTable(&getFunctionFloatTable());

   // Depth starts again at zero, so a break in the body cannot bind to a loop around the
   // declaration.
   LoopContext body = {0, nullptr, nullptr};
   emitBlock(mStmts, e, body);

   setCurrentStringTable(&getGlobalStringTable());
   setCurrentFloatTable(&getGlobalFloatTable());
   CodeBlock::smInFunction = false;

   addBreakLine(e.mIp);
   // Closes a body that runs off its end without a return; the end target is the word after it.
   e.word(OpReturn);
   e.patch(endSlot, e.mIp);
}

//------------------------------------------------------------------ expressions
ExprNode* FloatBinaryExprNode::emitHead(CodeEmitter& e, TypeReq, TypeReq& operandType)
{
   // The right side is emitted first so that the left ends up on top: a - b becomes b, a,
   // OpFloatSub. emitTail relies on this order.
   mRight->emit(e, TypeReqFloat);
   operandType = TypeReqFloat;
   return mLeft;
}

void FloatBinaryExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   U32 op = OpFloatAdd;
   switch (mOp)
   {
   case '+': op = OpFloatAdd; break;
   case '-': op = OpFloatSub; break;
   case '*': op = OpFloatMul; break;
   case '/': op = OpFloatDiv; break;
   default: break;
   }
   e.word(op);
   e.conv(TypeReqFloat, type);
}

void IntBinaryExprNode::getSubTypeOperand()
{
   mSubType = TypeReqUInt;
   switch (mOp)
   {
   case '^': mOperand = OpIntXor; break;
   case '%': mOperand = OpIntMod; break;
   case '&': mOperand = OpIntAnd; break;
   case '|': mOperand = OpIntOr; break;
   case opSHR: mOperand = OpIntShiftRight; break;
   case opSHL: mOperand = OpIntShiftLeft; break;
   case opAND: mOperand = OpLogicalAnd; break;
   case opOR: mOperand = OpLogicalOr; break;
   default:
      // Comparisons take float operands, so 1.5 < 1.7 is not truncated to 1 < 1. Their result is
      // still an integer, as emitTail's conversion shows.
      mSubType = TypeReqFloat;
      switch (mOp)
      {
      case opEQ: mOperand = OpFloatEqual; break;
      case opNE: mOperand = OpFloatNotEqual; break;
      case '<': mOperand = OpFloatLess; break;
      case '>': mOperand = OpFloatGreater; break;
      case opLE: mOperand = OpFloatLessEqual; break;
      case opGE: mOperand = OpFloatGreaterEqual; break;
      default: mOperand = OpInvalid; break;
      }
      break;
   }
}

ExprNode* IntBinaryExprNode::emitHead(CodeEmitter& e, TypeReq, TypeReq& operandType)
{
   getSubTypeOperand();
   if (isLogical())
   {
      // Only the left side is emitted before the tail: the right one must sit behind a jump to be
      // skipped.
      operandType = TypeReqUInt;
      return mLeft;
   }
   mRight->emit(e, mSubType);
   operandType = mSubType;
   return mLeft;
}

void IntBinaryExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   if (!isLogical())
   {
      e.word(mOperand);
      e.conv(TypeReqUInt, type);
      return;
   }
   // The left operand decides: its value stays as the result when the right
   // one is skipped. A right operand that is the same operator again (the
   // value list of a switch case) continues here, its jump also going to
   // the common end.
   PatchSite* jumps = nullptr;
   IntBinaryExprNode* node = this;
   for (;;)
   {
      // For a || (b || c) this gives a, jump, b, jump, c, with both jumps going to the common end.
      e.word(mOperand == OpLogicalAnd ? OpJumpIfIntZeroKeep : OpJumpIfIntNonZeroKeep);
      jumps = addPatch(jumps, e.reserve());
      IntBinaryExprNode* next = dynamic_cast<IntBinaryExprNode*>(node->mRight);
      // The next node's own emitHead never runs when it is absorbed here, so its operand has to be
      // worked out now for the comparison below.
      if (next)
         next->getSubTypeOperand();
      if (!next || next->mOperand != mOperand)
         break;
      next->mLeft->emit(e, TypeReqUInt);
      node = next;
   }
   node->mRight->emit(e, TypeReqUInt);
   patchAll(e, jumps, e.mIp);
   e.conv(TypeReqUInt, type);
}

ExprNode* StreqExprNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   operandType = TypeReqString;
   return mLeft;
}

void StreqExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(OpTextAdvanceNul);
   mRight->emit(e, TypeReqString);
   e.word(OpTextCompare);
   if (!mEq)
      e.word(OpIntNot);
   e.conv(TypeReqUInt, type);
}

ExprNode* StrcatExprNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   operandType = TypeReqString;
   return mLeft;
}

void StrcatExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   if (mAppendChar)
   {
      e.word(OpTextAdvanceChar);
      // Narrowed through U8 so that a negative character does not sign-extend: -23 is emitted as
      // 233.
      e.word((U32)(U8)mAppendChar);
   }
   else
      e.word(OpTextAdvance);
   mRight->emit(e, TypeReqString);
   e.word(OpTextRewind);
   if (type == TypeReqUInt)
      e.word(OpTextToInt);
   else if (type == TypeReqFloat)
      e.word(OpTextToFloat);
}

ExprNode* CommaCatExprNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   operandType = TypeReqString;
   return mLeft;
}

void CommaCatExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(OpTextAdvanceComma);
   mRight->emit(e, TypeReqString);
   e.word(OpTextRewind);
   if (type == TypeReqUInt || type == TypeReqFloat)
   {
      if (warnPass(e))
         Con::warnf(ConsoleLogEntry::General, "%s (%d): converting comma string to a number... probably wrong.",
                    mFileName, mLine);
      e.word(type == TypeReqUInt ? OpTextToInt : OpTextToFloat);
   }
}

ExprNode* ConditionalExprNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   // Decided once and stored, because emitTail must choose the jump that matches the type the
   // operand was emitted with.
   mIntegerTest = mTestExpr->getPreferredType() == TypeReqUInt;
   operandType = mIntegerTest ? TypeReqUInt : TypeReqFloat;
   return mTestExpr;
}

void ConditionalExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(mIntegerTest ? OpJumpIfIntZero : OpJumpIfFloatZero);
   U32 falseJump = e.reserve();
   // Both branches are emitted with the requested type, so no conversion is needed where they
   // meet.
   mTrueExpr->emit(e, type);
   e.word(OpJump);
   U32 endJump = e.reserve();
   e.patch(falseJump, e.mIp);
   mFalseExpr->emit(e, type);
   e.patch(endJump, e.mIp);
}

ExprNode* IntUnaryExprNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   TypeReq prefType = mExpr->getPreferredType();
   // Negating a float or text works on the float value: as an integer 0.5 would be truncated to 0
   // and count as false. Any operator other than '!' works on integers.
   mInteger = !(mOp == '!' && (prefType == TypeReqFloat || prefType == TypeReqString));
   operandType = mInteger ? TypeReqUInt : TypeReqFloat;
   return mExpr;
}

void IntUnaryExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   if (mOp == '!')
      e.word(mInteger ? OpIntNot : OpFloatNot);
   else
      e.word(OpIntComplement);
   e.conv(TypeReqUInt, type);
}

ExprNode* FloatUnaryExprNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   operandType = TypeReqFloat;
   return mExpr;
}

void FloatUnaryExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(OpFloatNeg);
   e.conv(TypeReqFloat, type);
}

void VarNode::emit(CodeEmitter& e, TypeReq type)
{
   // Reading a variable has no effect of its own, so an unused value needs no code, and its index
   // is not evaluated either.
   if (type == TypeReqNone)
      return;
   if (!mArrayIndex)
   {
      e.word(OpSelectVar);
      e.name(mVarName);
   }
   else
   {
      e.word(OpPushName);
      e.name(mVarName);
      e.word(OpTextAdvance);
      mArrayIndex->emit(e, TypeReqString);
      e.word(OpTextRewind);
      e.word(OpSelectVarByText);
   }
   switch (type)
   {
   case TypeReqUInt: e.word(OpLoadVarInt); break;
   case TypeReqFloat: e.word(OpLoadVarFloat); break;
   default: e.word(OpLoadVarText); break;
   }
}

void IntNode::emit(CodeEmitter& e, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      e.word(OpPushInt);
      e.word(mValue);
      break;
   case TypeReqFloat:
      // Literals carry 32-bit float precision.
      e.word(OpPushFloat);
      // The narrowing can change large values: 16777217 becomes 16777216.
      e.word(e.floatIndex((F64)(F32)mValue));
      break;
   case TypeReqString:
      e.word(OpPushText);
      // Text uses the signed reading, so 4294967295 is entered as -1.
      e.word(getCurrentStringTable()->addIntString((S32)mValue));
      break;
   default:
      break;
   }
}

void FloatNode::emit(CodeEmitter& e, TypeReq type)
{
   switch (type)
   {
   case TypeReqUInt:
      e.word(OpPushInt);
      e.word(numberToUInt(mValue));
      break;
   case TypeReqFloat:
      e.word(OpPushFloat);
      e.word(e.floatIndex(mValue));
      break;
   case TypeReqString:
      e.word(OpPushText);
      e.word(getCurrentStringTable()->addFloatString(mValue));
      break;
   default:
      break;
   }
}

void StrConstNode::emit(CodeEmitter& e, TypeReq type)
{
   // Doc text is emitted whatever type is asked for, even as a statement whose value is unused.
   if (mDoc)
   {
      e.word(OpDocText);
      e.word(getCurrentStringTable()->add(mStr, true, false));
      return;
   }
   switch (type)
   {
   case TypeReqString:
      e.word(mTag ? OpPushTaggedText : OpPushText);
      e.word(getCurrentStringTable()->add(mStr, true, mTag));
      break;
   case TypeReqUInt:
   case TypeReqFloat:
      // Passing the file name only while counting keeps messages about the conversion from being
      // printed again by the writing pass.
      emitNumber(e, consoleStringToNumber(mStr, warnPass(e) ? mFileName : nullptr, mLine), type);
      break;
   default:
      break;
   }
}

void ConstantNode::emit(CodeEmitter& e, TypeReq type)
{
   switch (type)
   {
   case TypeReqString:
      e.word(OpPushName);
      e.name(mValue);
      break;
   case TypeReqUInt:
   case TypeReqFloat:
      emitNumber(e, consoleStringToNumber(mValue, warnPass(e) ? mFileName : nullptr, mLine), type);
      break;
   default:
      break;
   }
}

void AssignExprNode::emit(CodeEmitter& e, TypeReq type)
{
   TypeReq subType = mExpr->getPreferredType();
   // An expression without a preference follows what the surrounding code wants; if that wants
   // nothing either, the value is stored as text.
   if (subType == TypeReqNone)
      subType = type;
   if (subType == TypeReqNone)
      subType = TypeReqString;

   mExpr->emit(e, subType);
   // Only a text value shares the string stack with the index, so only that case asks for it to be
   // kept.
   emitSelectVarCreate(e, mVarName, mArrayIndex, subType == TypeReqString);
   switch (subType)
   {
   case TypeReqString: e.word(OpStoreVarText); break;
   case TypeReqUInt: e.word(OpStoreVarInt); break;
   default: e.word(OpStoreVarFloat); break;
   }
   e.conv(subType, type);
}

// Gives the type the arithmetic runs in along with its opcode. The preferred types of both
// compound assignments come from here too, so they always match what is emitted.
void getAssignOpTypeOp(S32 op, TypeReq& type, U32& operand)
{
   switch (op)
   {
   case '+': type = TypeReqFloat; operand = OpFloatAdd; break;
   case '-': type = TypeReqFloat; operand = OpFloatSub; break;
   case '*': type = TypeReqFloat; operand = OpFloatMul; break;
   case '/': type = TypeReqFloat; operand = OpFloatDiv; break;
   case '%': type = TypeReqUInt; operand = OpIntMod; break;
   case '&': type = TypeReqUInt; operand = OpIntAnd; break;
   case '^': type = TypeReqUInt; operand = OpIntXor; break;
   case '|': type = TypeReqUInt; operand = OpIntOr; break;
   case opSHL: type = TypeReqUInt; operand = OpIntShiftLeft; break;
   case opSHR: type = TypeReqUInt; operand = OpIntShiftRight; break;
   default: type = TypeReqFloat; operand = OpInvalid; break;
   }
}

TypeReq AssignOpExprNode::getPreferredType()
{
   TypeReq t;
   U32 op;
   getAssignOpTypeOp(mOp, t, op);
   return t;
}

void AssignOpExprNode::emit(CodeEmitter& e, TypeReq type)
{
   TypeReq subType;
   U32 operand;
   getAssignOpTypeOp(mOp, subType, operand);

   // The operand is emitted before the variable is loaded, which keeps the left value on top: x -=
   // 2 becomes 2, select x, load, OpFloatSub, store.
   mExpr->emit(e, subType);
   emitSelectVarCreate(e, mVarName, mArrayIndex, false);
   e.word(subType == TypeReqUInt ? OpLoadVarInt : OpLoadVarFloat);
   e.word(operand);
   e.word(subType == TypeReqUInt ? OpStoreVarInt : OpStoreVarFloat);
   e.conv(subType, type);
}

ExprNode* TTagDerefNode::emitHead(CodeEmitter&, TypeReq, TypeReq& operandType)
{
   // The operand is emitted for its effects only; the tail then supplies a constant in the
   // requested type.
   operandType = TypeReqNone;
   return mExpr;
}

void TTagDerefNode::emitTail(CodeEmitter& e, TypeReq type)
{
   switch (type)
   {
   case TypeReqString:
      e.word(OpPushText);
      e.word(getCurrentStringTable()->add(""));
      break;
   case TypeReqUInt:
      e.word(OpPushInt);
      e.word(0);
      break;
   case TypeReqFloat:
      e.word(OpPushFloat);
      e.word(e.floatIndex(0.0));
      break;
   default:
      break;
   }
}

void FuncCallExprNode::emitCall(CodeEmitter& e, TypeReq type)
{
   // Every call yields text, so the opcode and its five operand words are followed by a conversion
   // when another type is wanted.
   e.word(mCallType == FunctionCall ? OpCallResolve : OpCall);
   e.name(mFuncName);
   e.name(mNameSpace);
   e.word(mCallType);
   e.conv(TypeReqString, type);
}

ExprNode* FuncCallExprNode::emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType)
{
   e.word(OpPushArgFrame);
   if (!mArgs)
   {
      // Without arguments the call is complete here, and returning null keeps emitTail, which
      // reads mArgs, from running.
      emitCall(e, type);
      return nullptr;
   }
   // The first argument (a method call's object) is the chained operand.
   operandType = TypeReqString;
   return mArgs;
}

void FuncCallExprNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(OpPushArg);
   // The chain walk has already emitted the first argument, so this starts at the second. Each is
   // pushed before the next one is evaluated.
   for (ExprNode* a = static_cast<ExprNode*>(mArgs->mNext); a; a = static_cast<ExprNode*>(a->mNext))
   {
      a->emit(e, TypeReqString);
      e.word(OpPushArg);
   }
   emitCall(e, type);
}

ExprNode* SlotAccessNode::emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType)
{
   // An unused access emits nothing, so neither the object nor the index expression is evaluated.
   if (type == TypeReqNone)
      return nullptr;
   emitSlotIndex(e, mArrayExpr);
   operandType = TypeReqString;
   return mObjectExpr;
}

void SlotAccessNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(OpSelectObject);
   emitSelectField(e, mArrayExpr, mSlotName);
   switch (type)
   {
   case TypeReqUInt: e.word(OpLoadFieldInt); break;
   case TypeReqFloat: e.word(OpLoadFieldFloat); break;
   default: e.word(OpLoadFieldText); break;
   }
}

ExprNode* InternalSlotAccessNode::emitHead(CodeEmitter&, TypeReq type, TypeReq& operandType)
{
   if (type == TypeReqNone)
      return nullptr;
   operandType = TypeReqString;
   return mObjectExpr;
}

void InternalSlotAccessNode::emitTail(CodeEmitter& e, TypeReq type)
{
   e.word(OpSelectObject);
   // The object is selected before the slot expression runs. The result is an object number, hence
   // the conversion from an integer below.
   mSlotExpr->emit(e, TypeReqString);
   e.word(OpSelectChildObject);
   e.word(mRecurse ? 1 : 0);
   e.conv(TypeReqUInt, type);
}

void SlotAssignNode::emit(CodeEmitter& e, TypeReq type)
{
   // A braced value list compiles its first expression only.
   mValueExpr->emit(e, TypeReqString);
   // Puts the value below the index and object texts. Rewinds come in reverse order: the one in
   // emitSelectField returns the index, the later one here returns the value.
   e.word(OpTextAdvance);
   emitSelectSlot(e, mObjectExpr, mArrayExpr, mSlotName);
   e.word(OpTextRewindTerminate);
   e.word(OpStoreFieldText);
   e.conv(TypeReqString, type);
}

TypeReq SlotAssignOpNode::getPreferredType()
{
   TypeReq t;
   U32 op;
   getAssignOpTypeOp(mOp, t, op);
   return t;
}

void SlotAssignOpNode::emit(CodeEmitter& e, TypeReq type)
{
   TypeReq subType;
   U32 operand;
   getAssignOpTypeOp(mOp, subType, operand);

   // The value is numeric, so unlike in SlotAssignNode no text has to be kept across the index and
   // object.
   mValueExpr->emit(e, subType);
   if (mArrayExpr)
   {
      mArrayExpr->emit(e, TypeReqString);
      e.word(OpTextAdvance);
   }
   mObjectExpr->emit(e, TypeReqString);
   e.word(OpSelectObject);
   e.word(OpSelectField);
   e.name(mSlotName);
   if (mArrayExpr)
   {
      e.word(OpTextRewindTerminate);
      e.word(OpSelectFieldIndex);
   }
   e.word(subType == TypeReqFloat ? OpLoadFieldFloat : OpLoadFieldInt);
   e.word(operand);
   e.word(subType == TypeReqFloat ? OpStoreFieldFloat : OpStoreFieldInt);
   e.conv(subType, type);
}

void ObjectDeclNode::emitObject(CodeEmitter& e, bool root)
{
   // The type name and the object name are always the first two arguments of the frame, ahead of
   // any from mArgList, so neither expression may be null.
   e.word(OpPushArgFrame);
   mTypeNameExpr->emit(e, TypeReqString);
   e.word(OpPushArg);
   mNameExpr->emit(e, TypeReqString);
   e.word(OpPushArg);
   for (ExprNode* a = mArgList; a; a = static_cast<ExprNode*>(a->mNext))
   {
      a->emit(e, TypeReqString);
      e.word(OpPushArg);
   }
   e.word(OpCreateObject);
   e.name(mParentObject);
   e.word(mIsDatablock);
   e.word(mIsClassNameInternal);
   e.word(mIsMessage);
   // Patched to the word after OpEndObject, so the jump passes over the slots, the sub-objects and
   // the closing words together.
   U32 failSlot = e.reserve();
   for (SlotAssignNode* s = mSlotDecls; s; s = static_cast<SlotAssignNode*>(s->mNext))
      s->emit(e, TypeReqNone);
   e.word(OpAddObject);
   e.word(root);
   // Sub-objects sit between this object's OpAddObject and OpEndObject, and so may nest to any
   // depth; each call recurses with root false.
   for (ObjectDeclNode* o = mSubObjects; o; o = static_cast<ObjectDeclNode*>(o->mNext))
      o->emitObject(e, false);
   e.word(OpEndObject);
   e.word(root ? 1 : mIsDatablock);
   e.patch(failSlot, e.mIp);
}

void ObjectDeclNode::emit(CodeEmitter& e, TypeReq type)
{
   // Pushed once for the outermost declaration only, since nested objects go straight through
   // emitObject. The finished expression is treated as an integer and converted from there.
   e.word(OpPushInt);
   e.word(0);
   emitObject(e, true);
   e.conv(TypeReqUInt, type);
}

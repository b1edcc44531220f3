// Node factories. Every node is placed in the compiler arena and takes the
// parser's current file and line.

#include <new>

#include "console/ast.h"
#include "core/stringTable.h"

// Builds the linked tree that the code generator later walks, with one static alloc per node kind.
// The allocs construct a node through make or makeBinary and store its operands by pointer, so
// children are created first and must live as long as their parent. Statements, argument lists and
// value lists are all chained through the same mNext link, which the constructor clears and append
// extends. Some factories also settle what the emitters rely on later: a default loop test, the
// kind of a call, the number of parameters.
StmtNode* gStatementList = nullptr;

namespace
{
// Placement new on raw arena memory. No destructor runs here, so a node type that owned heap
// memory would leak it; StrConstNode keeps its text in the arena too.
template <class T> T* make()
{
   void* mem = Compiler::consoleAlloc(sizeof(T));
   return new (mem) T();
}

// T only needs mOp, mLeft and mRight, so the string comparison and concatenation nodes share this
// and fill in their extra field afterwards.
template <class T> T* makeBinary(S32 op, ExprNode* left, ExprNode* right)
{
   T* n = make<T>();
   n->mOp = op;
   n->mLeft = left;
   n->mRight = right;
   return n;
}
}

// The position comes from parser globals, so a node must be constructed while its source is being
// parsed. It is where the parser stands now, which can be past the start of a long statement.
StmtNode::StmtNode() : mNext(nullptr), mFileName(CMDGetCurrentFile()), mLine((U32)CMDGetCurrentLine())
{
}

// Works from any node of a chain, and next may itself head a chain. Appending a node that is
// already linked would close a cycle, and getTail would never return.
void StmtNode::append(StmtNode* next)
{
   getTail()->mNext = next;
}

StmtNode* StmtNode::getTail()
{
   StmtNode* n = this;
   while (n->mNext)
      n = n->mNext;
   return n;
}

// Ignored by default, so a package name can be handed to any statement; FunctionDeclStmtNode
// overrides this and keeps it.
void StmtNode::setPackage(StringTableEntry)
{
}

BreakStmtNode* BreakStmtNode::alloc()
{
   return make<BreakStmtNode>();
}

ContinueStmtNode* ContinueStmtNode::alloc()
{
   return make<ContinueStmtNode>();
}

ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* n = make<ReturnStmtNode>();
   n->mExpr = expr;
   return n;
}

IfStmtNode* IfStmtNode::alloc(U32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                              bool propagate)
{
   IfStmtNode* n = make<IfStmtNode>();
   // Replaces the line set by the constructor: by the time the blocks exist as arguments, the
   // parser has moved beyond the condition.
   n->mLine = lineNumber;
   n->mTestExpr = testExpr;
   n->mIfBlock = ifBlock;
   n->mElseBlock = elseBlock;
   n->mPropagate = propagate;
   return n;
}

LoopStmtNode* LoopStmtNode::alloc(U32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                                  StmtNode* loopBlock, bool isDoLoop)
{
   LoopStmtNode* n = make<LoopStmtNode>();
   n->mLine = lineNumber;
   n->mInitExpr = initExpr;
   // The loop emitter uses mTestExpr without a null check, so a loop written without a condition
   // gets the constant 1 and runs until something jumps out.
   n->mTestExpr = testExpr ? testExpr : IntNode::alloc(1);
   n->mEndLoopExpr = endLoopExpr;
   n->mLoopBlock = loopBlock;
   n->mIsDoLoop = isDoLoop;
   return n;
}

FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   return makeBinary<FloatBinaryExprNode>(op, left, right);
}

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   return makeBinary<IntBinaryExprNode>(op, left, right);
}

StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool eq)
{
   // The operator is a filler: the emitter of this node looks at mEq, where false adds a negation
   // after the comparison.
   StreqExprNode* n = makeBinary<StreqExprNode>(0, left, right);
   n->mEq = eq;
   return n;
}

StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* n = makeBinary<StrcatExprNode>('@', left, right);
   n->mAppendChar = appendChar;
   return n;
}

CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   return makeBinary<CommaCatExprNode>(',', left, right);
}

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr)
{
   ConditionalExprNode* n = make<ConditionalExprNode>();
   n->mTestExpr = testExpr;
   n->mTrueExpr = trueExpr;
   n->mFalseExpr = falseExpr;
   return n;
}

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* n = make<IntUnaryExprNode>();
   n->mOp = op;
   n->mExpr = expr;
   return n;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* n = make<FloatUnaryExprNode>();
   n->mOp = op;
   n->mExpr = expr;
   return n;
}

VarNode* VarNode::alloc(StringTableEntry varName, ExprNode* arrayIndex)
{
   VarNode* n = make<VarNode>();
   n->mVarName = varName;
   n->mArrayIndex = arrayIndex;
   return n;
}

IntNode* IntNode::alloc(U32 value)
{
   IntNode* n = make<IntNode>();
   n->mValue = value;
   return n;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* n = make<FloatNode>();
   n->mValue = value;
   return n;
}

StrConstNode* StrConstNode::alloc(const char* str, bool tag, bool doc)
{
   StrConstNode* n = make<StrConstNode>();
   U32 len = dStrlen(str);
   // The node gets its own copy, so the caller may reuse its buffer. The extra byte carries the
   // terminator: "abc" takes 4 bytes.
   n->mStr = static_cast<char*>(Compiler::consoleAlloc(len + 1));
   dMemcpy(n->mStr, str, len + 1);
   n->mTag = tag;
   n->mDoc = doc;
   return n;
}

ConstantNode* ConstantNode::alloc(StringTableEntry value)
{
   ConstantNode* n = make<ConstantNode>();
   n->mValue = value;
   return n;
}

AssignExprNode* AssignExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* n = make<AssignExprNode>();
   n->mVarName = varName;
   n->mArrayIndex = arrayIndex;
   n->mExpr = expr;
   return n;
}

AssignOpExprNode* AssignOpExprNode::alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op)
{
   AssignOpExprNode* n = make<AssignOpExprNode>();
   n->mVarName = varName;
   n->mArrayIndex = arrayIndex;
   n->mExpr = expr;
   n->mOp = op;
   return n;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* n = make<TTagDerefNode>();
   n->mExpr = expr;
   return n;
}

FuncCallExprNode* FuncCallExprNode::alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args,
                                          bool dot)
{
   FuncCallExprNode* n = make<FuncCallExprNode>();
   n->mFuncName = funcName;
   n->mNameSpace = nameSpace;
   n->mArgs = args;
   // The dot wins over any namespace. Without it, Parent::f and parent::f both become ParentCall
   // because case is ignored, while f with a null namespace or Other::f becomes FunctionCall. The
   // emitter picks the call opcode from this value.
   if (dot)
      n->mCallType = MethodCall;
   else if (nameSpace && !dStricmp(nameSpace, "Parent"))
      n->mCallType = ParentCall;
   else
      n->mCallType = FunctionCall;
   return n;
}

// A null arrayExpr means no index. A null objectExpr is not allowed: the chain walk would take it
// as a finished node and drop the field access.
SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName)
{
   SlotAccessNode* n = make<SlotAccessNode>();
   n->mObjectExpr = objectExpr;
   n->mArrayExpr = arrayExpr;
   n->mSlotName = slotName;
   return n;
}

InternalSlotAccessNode* InternalSlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse)
{
   InternalSlotAccessNode* n = make<InternalSlotAccessNode>();
   n->mObjectExpr = objectExpr;
   n->mSlotExpr = slotExpr;
   n->mRecurse = recurse;
   return n;
}

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                      ExprNode* valueExpr)
{
   SlotAssignNode* n = make<SlotAssignNode>();
   // Null here means the slot belongs to the object being declared, and the emitter then selects
   // the new object instead of evaluating an expression.
   n->mObjectExpr = objectExpr;
   n->mArrayExpr = arrayExpr;
   n->mSlotName = slotName;
   n->mValueExpr = valueExpr;
   return n;
}

// Takes slotName before arrayExpr, the reverse of SlotAssignNode::alloc; a literal null fits
// either parameter, so the compiler will not catch a swap there.
SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr,
                                          S32 op, ExprNode* valueExpr)
{
   SlotAssignOpNode* n = make<SlotAssignOpNode>();
   n->mObjectExpr = objectExpr;
   n->mSlotName = slotName;
   n->mArrayExpr = arrayExpr;
   n->mOp = op;
   n->mValueExpr = valueExpr;
   return n;
}

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* typeNameExpr, ExprNode* nameExpr, ExprNode* argList,
                                      StringTableEntry parentObject, SlotAssignNode* slotDecls,
                                      ObjectDeclNode* subObjects, bool isDatablock, bool classNameInternal,
                                      bool isMessage)
{
   ObjectDeclNode* n = make<ObjectDeclNode>();
   n->mTypeNameExpr = typeNameExpr;
   n->mNameExpr = nameExpr;
   n->mArgList = argList;
   // A null parent is swapped for an interned entry, so that emitObject has a string table entry
   // to pass on.
   n->mParentObject = parentObject ? parentObject : StringTable->insert("");
   n->mSlotDecls = slotDecls;
   n->mSubObjects = subObjects;
   n->mIsDatablock = isDatablock;
   n->mIsClassNameInternal = classNameInternal;
   n->mIsMessage = isMessage;
   return n;
}

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                                  StmtNode* stmts)
{
   FunctionDeclStmtNode* n = make<FunctionDeclStmtNode>();
   n->mFnName = fnName;
   n->mNameSpace = nameSpace;
   n->mArgs = args;
   n->mStmts = stmts;
   n->mPackage = nullptr;
   n->mArgc = 0;
   // Counts the parameters now, so the args chain must be complete: one appended later would be
   // emitted as a name but missing from mArgc.
   for (StmtNode* a = args; a; a = a->mNext)
      n->mArgc++;
   return n;
}

void FunctionDeclStmtNode::setPackage(StringTableEntry packageName)
{
   mPackage = packageName;
}

#ifndef _KORVANE_AST_H_
#define _KORVANE_AST_H_

// Syntax tree of the script language. The parser builds it in the compiler
// arena (nodes are never freed one by one and have no destructors); the code
// generator walks it twice: a counting pass that sizes the code and fills the
// constant tables, and a writing pass that emits the words. Both passes run
// the same emit functions (see CodeEmitter), so their word counts agree by
// construction. Operator and postfix chains are emitted by a loop (see
// ChainExprNode), so only true nesting recurses.

#include "console/compiler.h"
#include "platform/platform.h"

struct StmtNode;
struct ExprNode;

using Compiler::TypeReq;

/// Destination of one generator pass: counting (no code array) or writing.
struct CodeEmitter
{
   CodeWord* mCode;   ///< null while counting
   U32 mIp;
   U32 mCapacity;     ///< words a writing pass may store (never more)

   explicit CodeEmitter(CodeWord* code = nullptr, U32 ip = 0, U32 capacity = 0)
      : mCode(code), mIp(ip), mCapacity(capacity)
   {
   }
   bool isWriting() const { return mCode != nullptr; }
   void word(CodeWord w)
   {
      if (mCode && mIp < mCapacity)
         mCode[mIp] = w;
      mIp++;
   }
   /// A name and its cache word.
   void name(StringTableEntry ste);
   /// Reserves a word for a jump target that is patched later.
   U32 reserve()
   {
      word(0);
      return mIp - 1;
   }
   void patch(U32 at, U32 target)
   {
      if (mCode && at < mCapacity)
         mCode[at] = target;
   }
   /// The conversion from one type to another, when they differ.
   void conv(TypeReq from, TypeReq to);
   /// The current float table's index for a number: counting enters it,
   /// writing reuses the index counting found for the same constant.
   U32 floatIndex(F64 value);
};

/// Jump sites waiting for a loop's break or continue target.
struct PatchSite
{
   U32 at;
   PatchSite* next;
};

/// The loop a statement is inside of (depth 0: none).
struct LoopContext
{
   U32 depth;
   PatchSite* breaks;
   PatchSite* continues;
};

/// Root of every node: statement lists, argument lists, case-value lists and
/// parameter lists are chained through mNext.
struct StmtNode
{
   StmtNode* mNext;
   const char* mFileName;   ///< the parser's file when the node was made (may be null)
   U32 mLine;

   StmtNode();
   virtual ~StmtNode() = default;

   void append(StmtNode* next);
   StmtNode* getTail();

   /// Records a line/break pair at ip (stored when the code block being
   /// compiled has a pair table; always counted).
   void addBreakLine(U32 ip);

   virtual void emitStmt(CodeEmitter& e, LoopContext& loop) = 0;
   virtual void setPackage(StringTableEntry packageName);
};

struct BreakStmtNode : StmtNode
{
   static BreakStmtNode* alloc();
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
};

struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc();
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* mExpr;
   static ReturnStmtNode* alloc(ExprNode* expr);
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
};

struct IfStmtNode : StmtNode
{
   ExprNode* mTestExpr;
   StmtNode* mIfBlock;
   StmtNode* mElseBlock;
   bool mPropagate;

   static IfStmtNode* alloc(U32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock, StmtNode* elseBlock,
                            bool propagate);
   /// Turns a case chain into comparisons against the switch expression.
   void propagateSwitchExpr(ExprNode* left, bool string);
   static ExprNode* getSwitchOR(ExprNode* left, ExprNode* list, bool string);
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
};

struct LoopStmtNode : StmtNode
{
   ExprNode* mTestExpr;
   ExprNode* mInitExpr;
   ExprNode* mEndLoopExpr;
   StmtNode* mLoopBlock;
   bool mIsDoLoop;

   static LoopStmtNode* alloc(U32 lineNumber, ExprNode* initExpr, ExprNode* testExpr, ExprNode* endLoopExpr,
                              StmtNode* loopBlock, bool isDoLoop);
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
};

struct ChainExprNode;

struct ExprNode : StmtNode
{
   /// An expression standing as a statement: one line/break pair, then the
   /// expression with no result.
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
   virtual void emit(CodeEmitter& e, TypeReq type) = 0;
   virtual TypeReq getPreferredType() = 0;
   virtual ChainExprNode* asChain() { return nullptr; }

   /// Word count of the expression for a type (runs a counting pass).
   U32 precompile(TypeReq type);
};

/// A node whose code starts with the code of one of its own operands (the
/// left operand of an operator, the object of a slot or method call). A
/// chain of them (a + b + c ..., o.f().g() ...) nests as deep as it is long,
/// so emit walks down the chain in a loop: each node writes the words before
/// that operand (emitHead), then the innermost operand is emitted, then each
/// node's remaining words (emitTail) from the inside out.
struct ChainExprNode : ExprNode
{
   void emit(CodeEmitter& e, TypeReq type) final;
   ChainExprNode* asChain() final { return this; }

   /// Writes the words before the chained operand and returns it with the
   /// type it is emitted as; null when the node wrote all of its code.
   virtual ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) = 0;
   /// Writes the words after the chained operand.
   virtual void emitTail(CodeEmitter& e, TypeReq type) = 0;
};

struct BinaryExprNode : ChainExprNode
{
   S32 mOp;
   ExprNode* mLeft;
   ExprNode* mRight;
};

struct FloatBinaryExprNode : BinaryExprNode
{
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqFloat; }
};

struct IntBinaryExprNode : BinaryExprNode
{
   TypeReq mSubType;
   U32 mOperand;

   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);
   void getSubTypeOperand();
   bool isLogical() const { return mOperand == Compiler::OpLogicalAnd || mOperand == Compiler::OpLogicalOr; }
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqUInt; }
};

struct StreqExprNode : BinaryExprNode
{
   bool mEq;
   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool eq);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqUInt; }
};

struct StrcatExprNode : BinaryExprNode
{
   S32 mAppendChar;
   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqString; }
};

struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqString; }
};

struct ConditionalExprNode : ChainExprNode
{
   ExprNode* mTestExpr;
   ExprNode* mTrueExpr;
   ExprNode* mFalseExpr;
   bool mIntegerTest;
   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return mTrueExpr->getPreferredType(); }
};

struct IntUnaryExprNode : ChainExprNode
{
   S32 mOp;
   ExprNode* mExpr;
   bool mInteger;
   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqUInt; }
};

struct FloatUnaryExprNode : ChainExprNode
{
   S32 mOp;
   ExprNode* mExpr;
   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqFloat; }
};

struct VarNode : ExprNode
{
   StringTableEntry mVarName;
   ExprNode* mArrayIndex;
   static VarNode* alloc(StringTableEntry varName, ExprNode* arrayIndex);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqNone; }
};

struct IntNode : ExprNode
{
   U32 mValue;
   static IntNode* alloc(U32 value);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqUInt; }
};

struct FloatNode : ExprNode
{
   F64 mValue;
   static FloatNode* alloc(F64 value);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqFloat; }
};

struct StrConstNode : ExprNode
{
   char* mStr;
   bool mTag;
   bool mDoc;
   static StrConstNode* alloc(const char* str, bool tag, bool doc = false);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqString; }
};

struct ConstantNode : ExprNode
{
   StringTableEntry mValue;
   static ConstantNode* alloc(StringTableEntry value);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqString; }
};

struct AssignExprNode : ExprNode
{
   StringTableEntry mVarName;
   ExprNode* mArrayIndex;
   ExprNode* mExpr;
   static AssignExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return mExpr->getPreferredType(); }
};

/// Opcode and operand type of a compound assignment operator.
void getAssignOpTypeOp(S32 op, TypeReq& type, U32& operand);

struct AssignOpExprNode : ExprNode
{
   StringTableEntry mVarName;
   ExprNode* mArrayIndex;
   ExprNode* mExpr;
   S32 mOp;
   static AssignOpExprNode* alloc(StringTableEntry varName, ExprNode* arrayIndex, ExprNode* expr, S32 op);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override;
};

/// Prefix '*': the operand runs for its side effects and the expression
/// yields "", 0 or 0.0, so the interpreter's stacks stay balanced.
struct TTagDerefNode : ChainExprNode
{
   ExprNode* mExpr;
   static TTagDerefNode* alloc(ExprNode* expr);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqNone; }
};

struct FuncCallExprNode : ChainExprNode
{
   enum
   {
      FunctionCall = 0,
      MethodCall = 1,
      ParentCall = 2
   };
   StringTableEntry mFuncName;
   StringTableEntry mNameSpace;
   ExprNode* mArgs;
   U32 mCallType;
   static FuncCallExprNode* alloc(StringTableEntry funcName, StringTableEntry nameSpace, ExprNode* args, bool dot);
   void emitCall(CodeEmitter& e, TypeReq type);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqString; }
};

struct SlotAccessNode : ChainExprNode
{
   ExprNode* mObjectExpr;
   ExprNode* mArrayExpr;
   StringTableEntry mSlotName;
   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqNone; }
};

struct InternalSlotAccessNode : ChainExprNode
{
   ExprNode* mObjectExpr;
   ExprNode* mSlotExpr;
   bool mRecurse;
   static InternalSlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* slotExpr, bool recurse);
   ExprNode* emitHead(CodeEmitter& e, TypeReq type, TypeReq& operandType) override;
   void emitTail(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqUInt; }
};

struct SlotAssignNode : ExprNode
{
   ExprNode* mObjectExpr;
   ExprNode* mArrayExpr;
   StringTableEntry mSlotName;
   ExprNode* mValueExpr;
   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, StringTableEntry slotName,
                                ExprNode* valueExpr);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqString; }
};

struct SlotAssignOpNode : ExprNode
{
   ExprNode* mObjectExpr;
   StringTableEntry mSlotName;
   ExprNode* mArrayExpr;
   S32 mOp;
   ExprNode* mValueExpr;
   static SlotAssignOpNode* alloc(ExprNode* objectExpr, StringTableEntry slotName, ExprNode* arrayExpr, S32 op,
                                  ExprNode* valueExpr);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override;
};

struct ObjectDeclNode : ExprNode
{
   ExprNode* mTypeNameExpr;
   StringTableEntry mParentObject;
   ExprNode* mNameExpr;
   ExprNode* mArgList;
   SlotAssignNode* mSlotDecls;
   ObjectDeclNode* mSubObjects;
   bool mIsDatablock;
   bool mIsClassNameInternal;
   bool mIsMessage;

   static ObjectDeclNode* alloc(ExprNode* typeNameExpr, ExprNode* nameExpr, ExprNode* argList,
                                StringTableEntry parentObject, SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                bool isDatablock, bool classNameInternal, bool isMessage);
   void emitObject(CodeEmitter& e, bool root);
   void emit(CodeEmitter& e, TypeReq type) override;
   TypeReq getPreferredType() override { return Compiler::TypeReqUInt; }
};

struct FunctionDeclStmtNode : StmtNode
{
   StringTableEntry mFnName;
   VarNode* mArgs;
   StmtNode* mStmts;
   StringTableEntry mNameSpace;
   StringTableEntry mPackage;
   U32 mArgc;

   static FunctionDeclStmtNode* alloc(StringTableEntry fnName, StringTableEntry nameSpace, VarNode* args,
                                      StmtNode* stmts);
   void emitStmt(CodeEmitter& e, LoopContext& loop) override;
   void setPackage(StringTableEntry packageName) override;
};

/// Top-level statements left by the last parse, in order.
extern StmtNode* gStatementList;

namespace Compiler
{
/// Word count of a statement chain.
U32 precompileBlock(StmtNode* block, U32 loopCount);
/// Emits a statement chain from ip at top level into a code array of
/// `capacity` words; returns the next ip.
U32 compileBlock(StmtNode* block, CodeWord* codeStream, U32 ip, U32 capacity);
/// Runs either pass of a statement chain.
void emitBlock(StmtNode* block, CodeEmitter& e, LoopContext& loop);
}

//------------------------------------------------------------------ scanner and parser
/// Entries of the parser stack: input whose parse would hold more (counted
/// as a table-driven LALR(1) parser of the grammar holds them: its start
/// state and the symbols of every production begun and not yet reduced)
/// ends with "parser stack overflow".
enum : U32
{
   MaxParserStack = 10000
};

void CMDSetScanBuffer(const char* text, const char* fileName);
const char* CMDGetCurrentFile();
S32 CMDGetCurrentLine();
/// Length of the text being scanned.
U32 CMDGetScanLength();
void CMDrestart(void* input);
/// 0 parsed, 1 syntax error, 2 parser stack overflow.
S32 CMDparse();
/// The most parser stack entries the last parse held: the tree it left
/// nests no deeper.
U32 CMDGetDeepestStack();
void CMDerror(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif

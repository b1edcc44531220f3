// Script parser: recursive descent over the script grammar with one token of
// lookahead, read only when a decision needs it (so nodes take the line of
// the token that completed them). The first token that no production accepts
// ends the parse with "parse error"; every top-level declaration completed
// before it stays in gStatementList.
//
// Expressions are read by an operator-precedence loop over an explicit stack
// of waiting operators and open parentheses, and postfix chains by a loop, so
// neither a long operator chain nor deep parentheses recurse. Only what holds
// whole expressions inside it (arguments, indexes, assignments, the true part
// of a conditional, blocks) recurses.
//
// The parser counts the entries that a table-driven LALR(1) parser of the
// same grammar holds on its stack: its start state and the symbols of every
// production begun and not yet reduced. Input that would take that past
// MaxParserStack ends with "parser stack overflow".

#include <vector>

#include "console/ast.h"
#include "console/cmdScan.h"
#include "core/largeStack.h"
#include "core/stringTable.h"

using namespace Compiler;

namespace
{
struct ParseAbort
{
   S32 result;
};

// Binding strength of binary operators (higher binds tighter); 0 for none.
S32 binaryPrecedence(const CMDToken& t)
{
   switch (t.code)
   {
   case opOR: return 2;
   case opAND: return 3;
   case '|': return 4;
   case '^': return 5;
   case '&': return 6;
   case opEQ:
   case opNE: return 7;
   case '<':
   case '>':
   case opLE:
   case opGE: return 8;
   case '@':
   case opSTREQ:
   case opSTRNE: return 9;
   case opSHL:
   case opSHR: return 10;
   case '+':
   case '-': return 11;
   case '*':
   case '/':
   case '%': return 12;
   default: return 0;
   }
}

// Compound assignment operator of a token ('+' for "+=" and "++"), or 0.
S32 assignOperator(S32 code)
{
   switch (code)
   {
   case opPLUSPLUS:
   case opPLASN: return '+';
   case opMINUSMINUS:
   case opMIASN: return '-';
   case opMLASN: return '*';
   case opDVASN: return '/';
   case opMODASN: return '%';
   case opANDASN: return '&';
   case opXORASN: return '^';
   case opORASN: return '|';
   case opSLASN: return opSHL;
   case opSRASN: return opSHR;
   default: return 0;
   }
}

bool isPrefixOperator(S32 code)
{
   return code == '-' || code == '!' || code == '~' || code == '*';
}

bool canStartExpr(S32 code)
{
   switch (code)
   {
   case '(':
   case '-':
   case '!':
   case '~':
   case '*':
   case tokTagStr:
   case tokFloat:
   case tokInt:
   case kwBreak:
   case tokIdent:
   case tokStr:
   case tokVar:
   case kwNew:
   case kwNewmsg:
      return true;
   default:
      return false;
   }
}

/// An expression and whether it is a statement expression (a call, an
/// object creation or an assignment), which alone may stand as a statement.
struct Expr
{
   ExprNode* node;
   bool stmt;
};

/// An operator, an open parenthesis or a conditional waiting on the
/// expression stack for what follows it.
struct Waiting
{
   enum Kind : U8
   {
      Prefix,        ///< a prefix operator, waiting for its operand
      Binary,        ///< left operand and operator, waiting for the right one
      Paren,         ///< "(" waiting for its ")"
      Question,      ///< test "?", waiting for the true part and ":"
      Conditional    ///< test "?" true ":", waiting for the false part
   };
   Kind kind;
   S32 prec;         ///< binding strength of Binary and Conditional entries
   CMDToken op;      ///< the operator of Prefix and Binary entries
   ExprNode* left;   ///< left operand, or the test of a conditional
   ExprNode* middle; ///< true part of a conditional
};

/// A waiting conditional binds more loosely than any binary operator, and a
/// second "?" completes it first, so conditionals group from the left.
const S32 ConditionalPrecedence = 1;

class Parser
{
   CMDToken mTok;
   bool mHave;
   U32 mStack;           ///< entries of the LALR parser stack (see the top)
   U32 mDeepest;         ///< the most entries held so far
   ExprNode* mPending;   ///< a primary already read by the statement parser
   std::vector<Waiting> mWaiting;

public:
   Parser() : mHave(false), mStack(0), mDeepest(0), mPending(nullptr) {}
   U32 getDeepest() const { return mDeepest; }

   const CMDToken& peek()
   {
      if (!mHave)
      {
         CMDlex(mTok);
         mHave = true;
      }
      return mTok;
   }
   S32 code() { return peek().code; }
   /// Shifts the lookahead token (valid until the next look ahead).
   const CMDToken& take()
   {
      peek();
      mHave = false;
      push();
      return mTok;
   }
   void push()
   {
      if (++mStack > MaxParserStack)
         overflow();
      mDeepest = getMax(mDeepest, mStack);
   }

   [[noreturn]] void error()
   {
      CMDerror("parse error");
      throw ParseAbort{1};
   }
   [[noreturn]] void overflow()
   {
      CMDerror("parser stack overflow");
      throw ParseAbort{2};
   }
   const CMDToken& expect(S32 c)
   {
      if (code() != c)
         error();
      return take();
   }

   /// A production begun at the current stack height: when it ends, the
   /// symbols it shifted are replaced by the one it reduces to.
   struct Production
   {
      Parser& p;
      U32 base;
      explicit Production(Parser& parser) : p(parser), base(parser.mStack) {}
      ~Production() { p.mStack = base + 1; }
      /// A left-recursive list folds what it has read into one symbol.
      void fold() { p.mStack = base + 1; }
   };

   void parseProgram();

private:
   StmtNode* parseDecl();
   StmtNode* parsePackage();
   FunctionDeclStmtNode* parseFunction();
   StmtNode* parseStmt();
   StmtNode* parseBlock();
   StmtNode* parseStmtList(S32 end1, S32 end2 = -1, S32 end3 = -1);
   StmtNode* parseIf();
   StmtNode* parseWhile();
   StmtNode* parseDo();
   StmtNode* parseFor();
   StmtNode* parseSwitch();
   StmtNode* parseDatablock();

   Expr parseExpr();
   Expr reduce(size_t bottom, S32 minPrec, Expr operand);
   Expr parsePostfix(Expr e);
   Expr parsePrimary();
   Expr parseVariable(StringTableEntry name);
   Expr parseSlot(ExprNode* object, StringTableEntry slot, ExprNode* index, U32 base);
   ExprNode* parseIndex();
   ExprNode* parseCallArgs(S32 closer);
   ExprNode* parseClassExpr();
   StringTableEntry parseParent();
   ObjectDeclNode* parseObjectDecl();
   ObjectDeclNode* parseMessageDecl();
   SlotAssignNode* parseSlotList();
   SlotAssignNode* parseSlotAssign();
   ExprNode* makeBinary(const CMDToken& op, ExprNode* left, ExprNode* right);
   ExprNode* makeUnary(S32 op, ExprNode* operand);
};

//------------------------------------------------------------------ declarations
void Parser::parseProgram()
{
   mStack = 1;   // the start state
   Production list(*this);
   push();       // the empty declaration list
   StmtNode* tail = nullptr;
   while (code() != tokEnd)
   {
      StmtNode* decl = parseDecl();
      list.fold();
      if (!decl)
         continue;
      // Completed declarations are kept at once: text evaluated after a
      // later syntax error still runs them.
      if (!gStatementList)
         gStatementList = decl;
      else
         tail->mNext = decl;
      tail = decl->getTail();
   }
}

StmtNode* Parser::parseDecl()
{
   switch (code())
   {
   case kwFunction: return parseFunction();
   case kwPackage: return parsePackage();
   default: return parseStmt();
   }
}

StmtNode* Parser::parsePackage()
{
   Production production(*this);
   take();
   StringTableEntry name = expect(tokIdent).value.ste;
   expect('{');
   if (code() != kwFunction)
      error();
   StmtNode* list = nullptr;
   StmtNode* tail = nullptr;
   Production functions(*this);
   while (code() == kwFunction)
   {
      StmtNode* fn = parseFunction();
      functions.fold();
      if (!list)
         list = fn;
      else
         tail->mNext = fn;
      tail = fn;
   }
   expect('}');
   expect(';');
   for (StmtNode* s = list; s; s = s->mNext)
      s->setPackage(name);
   return list;
}

FunctionDeclStmtNode* Parser::parseFunction()
{
   Production production(*this);
   take();
   StringTableEntry fnName = expect(tokIdent).value.ste;
   StringTableEntry nameSpace = nullptr;
   if (code() == opCOLONCOLON)
   {
      take();
      nameSpace = fnName;
      fnName = expect(tokIdent).value.ste;
   }
   expect('(');
   VarNode* args = nullptr;
   VarNode* tail = nullptr;
   if (code() == tokVar)
   {
      Production params(*this);
      for (;;)
      {
         VarNode* v = VarNode::alloc(expect(tokVar).value.ste, nullptr);
         params.fold();
         if (!args)
            args = v;
         else
            tail->mNext = v;
         tail = v;
         if (code() != ',')
            break;
         take();
      }
   }
   expect(')');
   expect('{');
   StmtNode* body = parseStmtList('}');
   expect('}');
   return FunctionDeclStmtNode::alloc(fnName, nameSpace, args, body);
}

//------------------------------------------------------------------ statements
StmtNode* Parser::parseStmt()
{
   Production production(*this);
   switch (code())
   {
   case kwIf: return parseIf();
   case kwWhile: return parseWhile();
   case kwDo: return parseDo();
   case kwFor: return parseFor();
   case kwSwitch:
   case kwSwitchStr: return parseSwitch();
   case kwDatablock: return parseDatablock();
   case kwContinue:
      take();
      expect(';');
      return ContinueStmtNode::alloc();
   case kwReturn:
   {
      take();
      ExprNode* e = nullptr;
      if (code() != ';')
         e = parseExpr().node;
      expect(';');
      return ReturnStmtNode::alloc(e);
   }
   case tokDoc:
   {
      CMDToken t = take();
      return StrConstNode::alloc(t.value.str, false, true);
   }
   case kwBreak:
   {
      take();
      if (code() == ';')
      {
         take();
         return BreakStmtNode::alloc();
      }
      // "break" as a value starting an expression statement; the primary
      // counts its token again.
      mStack--;
      mPending = ConstantNode::alloc(StringTable->insert("break"));
      break;
   }
   default:
      if (!canStartExpr(code()))
         error();
      break;
   }
   Expr e = parseExpr();
   if (!e.stmt)
      error();
   expect(';');
   return e.node;
}

StmtNode* Parser::parseStmtList(S32 end1, S32 end2, S32 end3)
{
   Production list(*this);
   push();   // the empty list
   StmtNode* first = nullptr;
   StmtNode* tail = nullptr;
   for (;;)
   {
      S32 c = code();
      if (c == end1 || c == end2 || c == end3)
         return first;
      StmtNode* s = parseStmt();
      list.fold();
      if (!first)
         first = s;
      else
         tail->mNext = s;
      tail = s;
   }
}

StmtNode* Parser::parseBlock()
{
   if (code() != '{')
      return parseStmt();
   Production production(*this);
   take();
   StmtNode* list = parseStmtList('}');
   expect('}');
   return list;
}

StmtNode* Parser::parseIf()
{
   Production production(*this);
   U32 line = take().value.line;
   expect('(');
   ExprNode* test = parseExpr().node;
   expect(')');
   StmtNode* ifBlock = parseBlock();
   StmtNode* elseBlock = nullptr;
   if (code() == kwElse)
   {
      take();
      elseBlock = parseBlock();
   }
   return IfStmtNode::alloc(line, test, ifBlock, elseBlock, false);
}

StmtNode* Parser::parseWhile()
{
   Production production(*this);
   U32 line = take().value.line;
   expect('(');
   ExprNode* test = parseExpr().node;
   expect(')');
   StmtNode* body = parseBlock();
   return LoopStmtNode::alloc(line, nullptr, test, nullptr, body, false);
}

StmtNode* Parser::parseDo()
{
   Production production(*this);
   U32 line = take().value.line;
   StmtNode* body = parseBlock();
   expect(kwWhile);
   expect('(');
   ExprNode* test = parseExpr().node;
   expect(')');
   return LoopStmtNode::alloc(line, nullptr, test, nullptr, body, true);
}

StmtNode* Parser::parseFor()
{
   Production production(*this);
   U32 line = take().value.line;
   expect('(');
   ExprNode* init = code() != ';' ? parseExpr().node : nullptr;
   expect(';');
   ExprNode* test = code() != ';' ? parseExpr().node : nullptr;
   expect(';');
   ExprNode* end = code() != ')' ? parseExpr().node : nullptr;
   expect(')');
   StmtNode* body = parseBlock();
   return LoopStmtNode::alloc(line, init, test, end, body, false);
}

StmtNode* Parser::parseSwitch()
{
   Production production(*this);
   bool isString = take().code == kwSwitchStr;
   expect('(');
   ExprNode* switchExpr = parseExpr().node;
   expect(')');
   expect('{');

   // Cases are read in a loop and chained from the back: each case is an
   // if-statement whose else part is the next case (or the default list).
   // The case list is right-recursive, so every case stays on the parser
   // stack until the switch ends.
   struct Case
   {
      U32 line;
      ExprNode* values;
      StmtNode* body;
   };
   Case small[32];
   Case* cases = small;
   U32 capacity = KORVANE_ARRAY_SIZE(small);
   U32 count = 0;
   StmtNode* defaultList = nullptr;
   bool hasDefault = false;

   if (code() != kwCase)
      error();
   while (code() == kwCase)
   {
      U32 line = take().value.line;
      ExprNode* values;
      {
         Production list(*this);
         values = parseExpr().node;
         ExprNode* tail = values;
         while (code() == kwOr)
         {
            take();
            ExprNode* v = parseExpr().node;
            list.fold();
            tail->mNext = v;
            tail = v;
         }
      }
      expect(':');
      StmtNode* body = parseStmtList(kwCase, kwDefault, '}');
      if (count == capacity)
      {
         Case* bigger = static_cast<Case*>(consoleAlloc(capacity * 2 * sizeof(Case)));
         dMemcpy(bigger, cases, count * sizeof(Case));
         cases = bigger;
         capacity *= 2;
      }
      cases[count++] = Case{line, values, body};
      if (code() == kwDefault)
      {
         take();
         expect(':');
         defaultList = parseStmtList('}');
         hasDefault = true;
         break;
      }
   }
   expect('}');

   IfStmtNode* next = nullptr;
   for (S32 i = (S32)count - 1; i >= 0; i--)
   {
      StmtNode* elseBlock = next ? static_cast<StmtNode*>(next) : (hasDefault ? defaultList : nullptr);
      next = IfStmtNode::alloc(cases[i].line, cases[i].values, cases[i].body, elseBlock, next != nullptr);
   }
   next->propagateSwitchExpr(switchExpr, isString);
   return next;
}

StmtNode* Parser::parseDatablock()
{
   Production production(*this);
   take();
   StringTableEntry className = expect(tokIdent).value.ste;
   expect('(');
   StringTableEntry name = expect(tokIdent).value.ste;
   StringTableEntry parent = parseParent();
   expect(')');
   expect('{');
   if (code() != tokIdent && code() != kwDatablock)
      error();
   SlotAssignNode* slots = parseSlotList();
   expect('}');
   expect(';');
   return ObjectDeclNode::alloc(ConstantNode::alloc(className), ConstantNode::alloc(name), nullptr, parent, slots,
                                nullptr, true, false, false);
}

//------------------------------------------------------------------ expressions
Expr Parser::parseExpr()
{
   Production production(*this);
   const size_t bottom = mWaiting.size();
   for (;;)
   {
      // Where an operand is expected, prefix operators and parentheses wait.
      while (!mPending && (isPrefixOperator(code()) || code() == '('))
      {
         CMDToken t = take();
         mWaiting.push_back(Waiting{t.code == '(' ? Waiting::Paren : Waiting::Prefix, 0, t, nullptr, nullptr});
      }
      Expr operand = parsePostfix(parsePrimary());

      // Where an operator may follow.
      for (;;)
      {
         const S32 c = code();
         const S32 prec = binaryPrecedence(peek());
         if (prec || c == '?')
         {
            operand = reduce(bottom, prec ? prec : ConditionalPrecedence, operand);
            CMDToken op = take();
            mWaiting.push_back(
               Waiting{prec ? Waiting::Binary : Waiting::Question, prec, op, operand.node, nullptr});
            break;
         }
         operand = reduce(bottom, 0, operand);
         Waiting* open = mWaiting.size() > bottom ? &mWaiting.back() : nullptr;
         if (c == ':' && open && open->kind == Waiting::Question)
         {
            take();
            open->kind = Waiting::Conditional;
            open->prec = ConditionalPrecedence;
            open->middle = operand.node;
            break;
         }
         if (c == ')' && open && open->kind == Waiting::Paren)
         {
            take();
            mWaiting.pop_back();
            mStack -= 2;   // "(" expr ")" is one expression
            operand = parsePostfix(Expr{operand.node, false});
            continue;
         }
         // The end of this expression: nothing of it may still be open.
         if (open)
            error();
         return operand;
      }
   }
}

Expr Parser::reduce(size_t bottom, S32 minPrec, Expr operand)
{
   // Prefix operators bind tighter than any binary one and always wait
   // above the binary operators of their level.
   while (mWaiting.size() > bottom)
   {
      const Waiting& w = mWaiting.back();
      if (w.kind == Waiting::Paren || w.kind == Waiting::Question)
         break;
      if (w.kind != Waiting::Prefix && w.prec < minPrec)
         break;
      ExprNode* node;
      switch (w.kind)
      {
      case Waiting::Prefix:
         node = makeUnary(w.op.code, operand.node);
         mStack -= 1;
         break;
      case Waiting::Binary:
         node = makeBinary(w.op, w.left, operand.node);
         mStack -= 2;
         break;
      default:
         node = ConditionalExprNode::alloc(w.left, w.middle, operand.node);
         mStack -= 4;
         break;
      }
      mWaiting.pop_back();
      operand = Expr{node, false};
   }
   return operand;
}

ExprNode* Parser::makeBinary(const CMDToken& op, ExprNode* left, ExprNode* right)
{
   switch (op.code)
   {
   case '+':
   case '-':
   case '*':
   case '/':
      return FloatBinaryExprNode::alloc(op.code, left, right);
   case '@':
      return StrcatExprNode::alloc(left, right, op.value.ch);
   case opSTREQ:
      return StreqExprNode::alloc(left, right, true);
   case opSTRNE:
      return StreqExprNode::alloc(left, right, false);
   default:
      return IntBinaryExprNode::alloc(op.code, left, right);
   }
}

ExprNode* Parser::makeUnary(S32 op, ExprNode* operand)
{
   if (op == '-')
      return FloatUnaryExprNode::alloc('-', operand);
   if (op == '*')
      return TTagDerefNode::alloc(operand);
   return IntUnaryExprNode::alloc(op, operand);
}

Expr Parser::parsePostfix(Expr e)
{
   // The expression is the top entry of the stack; each postfix form
   // reduces to one expression again.
   const U32 base = mStack - 1;
   for (;;)
   {
      S32 c = code();
      if (c == '.')
      {
         take();
         StringTableEntry slot = expect(tokIdent).value.ste;
         if (code() == '(')
         {
            // Method call: the object is the first argument.
            take();
            ExprNode* args = parseCallArgs(')');
            expect(')');
            e.node->mNext = args;
            e = Expr{FuncCallExprNode::alloc(slot, nullptr, e.node, true), true};
            mStack = base + 1;
            continue;
         }
         ExprNode* index = nullptr;
         if (code() == '[')
         {
            take();
            index = parseIndex();
            expect(']');
         }
         e = parseSlot(e.node, slot, index, base);
         mStack = base + 1;
      }
      else if (c == opINTNAME || c == opINTNAMER)
      {
         take();
         ExprNode* child = parseClassExpr();
         e = Expr{InternalSlotAccessNode::alloc(e.node, child, c == opINTNAMER), false};
         mStack = base + 1;
      }
      else
         return e;
   }
}

Expr Parser::parseSlot(ExprNode* object, StringTableEntry slot, ExprNode* index, U32 base)
{
   S32 c = code();
   if (c == '=')
   {
      mStack = base + 1;   // the slot
      take();
      if (code() == '{')
      {
         take();
         ExprNode* list = parseCallArgs('}');
         if (!list)
            error();
         expect('}');
         return Expr{SlotAssignNode::alloc(object, index, slot, list), true};
      }
      ExprNode* value = parseExpr().node;
      return Expr{SlotAssignNode::alloc(object, index, slot, value), true};
   }
   if (S32 op = assignOperator(c))
   {
      mStack = base + 1;   // the slot
      take();
      ExprNode* value = (c == opPLUSPLUS || c == opMINUSMINUS) ? FloatNode::alloc(1.0) : parseExpr().node;
      return Expr{SlotAssignOpNode::alloc(object, slot, index, op, value), true};
   }
   return Expr{SlotAccessNode::alloc(object, index, slot), false};
}

Expr Parser::parseVariable(StringTableEntry name)
{
   ExprNode* index = nullptr;
   if (code() == '[')
   {
      take();
      index = parseIndex();
      expect(']');
   }
   S32 c = code();
   if (c == '=')
   {
      take();
      ExprNode* value = parseExpr().node;
      return Expr{AssignExprNode::alloc(name, index, value), true};
   }
   if (S32 op = assignOperator(c))
   {
      take();
      ExprNode* value = (c == opPLUSPLUS || c == opMINUSMINUS) ? FloatNode::alloc(1.0) : parseExpr().node;
      return Expr{AssignOpExprNode::alloc(name, index, value, op), true};
   }
   return Expr{VarNode::alloc(name, index), false};
}

Expr Parser::parsePrimary()
{
   Production production(*this);
   if (mPending)
   {
      ExprNode* n = mPending;
      mPending = nullptr;
      push();
      return Expr{n, false};
   }
   switch (code())
   {
   case tokTagStr:
   case tokStr:
   {
      CMDToken t = take();
      return Expr{StrConstNode::alloc(t.value.str, t.code == tokTagStr), false};
   }
   case tokFloat:
      return Expr{FloatNode::alloc(take().value.f), false};
   case tokInt:
      return Expr{IntNode::alloc(take().value.i), false};
   case kwBreak:
      take();
      return Expr{ConstantNode::alloc(StringTable->insert("break")), false};
   case tokIdent:
   {
      StringTableEntry name = take().value.ste;
      if (code() == '(')
      {
         take();
         ExprNode* args = parseCallArgs(')');
         expect(')');
         return Expr{FuncCallExprNode::alloc(name, nullptr, args, false), true};
      }
      if (code() == opCOLONCOLON)
      {
         take();
         StringTableEntry fn = expect(tokIdent).value.ste;
         expect('(');
         ExprNode* args = parseCallArgs(')');
         expect(')');
         return Expr{FuncCallExprNode::alloc(fn, name, args, false), true};
      }
      return Expr{ConstantNode::alloc(name), false};
   }
   case tokVar:
      return parseVariable(take().value.ste);
   case kwNew:
      return Expr{parseObjectDecl(), true};
   case kwNewmsg:
      return Expr{parseMessageDecl(), true};
   default:
      error();
   }
}

ExprNode* Parser::parseIndex()
{
   Production list(*this);
   ExprNode* e = parseExpr().node;
   while (code() == ',')
   {
      take();
      ExprNode* r = parseExpr().node;
      list.fold();
      e = CommaCatExprNode::alloc(e, r);
   }
   return e;
}

ExprNode* Parser::parseCallArgs(S32 closer)
{
   if (code() == closer)
      return nullptr;
   Production list(*this);
   ExprNode* first = parseExpr().node;
   ExprNode* tail = first;
   while (code() == ',')
   {
      take();
      ExprNode* a = parseExpr().node;
      list.fold();
      tail->mNext = a;
      tail = a;
   }
   return first;
}

ExprNode* Parser::parseClassExpr()
{
   Production production(*this);
   if (code() == tokIdent)
      return ConstantNode::alloc(take().value.ste);
   expect('(');
   ExprNode* e = parseExpr().node;
   expect(')');
   return e;
}

StringTableEntry Parser::parseParent()
{
   if (code() != ':')
      return nullptr;
   Production production(*this);
   take();
   return expect(tokIdent).value.ste;
}

ObjectDeclNode* Parser::parseObjectDecl()
{
   Production production(*this);
   take();
   ExprNode* className = parseClassExpr();
   expect('(');
   bool internalName = false;
   ExprNode* name = nullptr;
   if (code() == '[')
   {
      take();
      internalName = true;
      if (code() != ']')
         name = parseExpr().node;
      expect(']');
   }
   else if (canStartExpr(code()))
      name = parseExpr().node;
   StringTableEntry parent = parseParent();
   ExprNode* args = nullptr;
   if (code() == ',')
   {
      Production argList(*this);
      take();
      args = parseCallArgs(')');
      if (!args)
         error();
   }
   expect(')');

   SlotAssignNode* slots = nullptr;
   ObjectDeclNode* subs = nullptr;
   if (code() == '{')
   {
      take();
      Production objectBody(*this);
      slots = parseSlotList();
      ObjectDeclNode* tail = nullptr;
      if (code() == kwNew)
      {
         Production subObjects(*this);
         while (code() == kwNew)
         {
            ObjectDeclNode* o = parseObjectDecl();
            expect(';');
            subObjects.fold();
            if (!subs)
               subs = o;
            else
               tail->mNext = o;
            tail = o;
         }
      }
      expect('}');
   }
   if (!name)
      name = StrConstNode::alloc("", false);
   return ObjectDeclNode::alloc(className, name, args, parent, slots, subs, false, internalName, false);
}

ObjectDeclNode* Parser::parseMessageDecl()
{
   Production production(*this);
   take();
   ExprNode* className = parseClassExpr();
   expect('(');
   ExprNode* name = nullptr;
   if (canStartExpr(code()))
      name = parseExpr().node;
   StringTableEntry parent = parseParent();
   expect(')');
   SlotAssignNode* slots = nullptr;
   if (code() == '{')
   {
      take();
      slots = parseSlotList();
      expect('}');
   }
   if (!name)
      name = StrConstNode::alloc("", false);
   return ObjectDeclNode::alloc(className, name, nullptr, parent, slots, nullptr, false, false, true);
}

SlotAssignNode* Parser::parseSlotList()
{
   if (code() != tokIdent && code() != kwDatablock)
      return nullptr;
   Production list(*this);
   SlotAssignNode* first = nullptr;
   SlotAssignNode* tail = nullptr;
   while (code() == tokIdent || code() == kwDatablock)
   {
      SlotAssignNode* s = parseSlotAssign();
      list.fold();
      if (!first)
         first = s;
      else
         tail->mNext = s;
      tail = s;
   }
   return first;
}

SlotAssignNode* Parser::parseSlotAssign()
{
   Production production(*this);
   CMDToken t = take();
   StringTableEntry name = t.code == kwDatablock ? StringTable->insert("datablock") : t.value.ste;
   ExprNode* index = nullptr;
   if (t.code == tokIdent && code() == '[')
   {
      take();
      index = parseIndex();
      expect(']');
   }
   expect('=');
   ExprNode* value = parseExpr().node;
   expect(';');
   return SlotAssignNode::alloc(nullptr, index, name, value);
}

U32 gDeepestStack = 0;

S32 parseHere()
{
   Parser parser;
   S32 result = 0;
   try
   {
      parser.parseProgram();
   }
   catch (const ParseAbort& abort)
   {
      result = abort.result;
   }
   gDeepestStack = parser.getDeepest();
   return result;
}
}

S32 CMDparse()
{
   // Nesting recurses, so a text long enough to nest deeply is parsed on a
   // stack of its own; a short one cannot nest deeper than a few hundred
   // levels.
   if (CMDGetScanLength() > 2048)
   {
      S32 result = 2;
      auto work = [&] { result = parseHere(); };
      if (runOnLargeStack(work))
         return result;
   }
   return parseHere();
}

U32 CMDGetDeepestStack()
{
   return gDeepestStack;
}

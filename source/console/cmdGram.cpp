// Script parser: recursive descent over the script grammar with one token of
// lookahead, read only when a decision needs it (so nodes take the line of
// the token that completed them). The first token that no production accepts
// ends the parse with "parse error"; every top-level declaration completed
// before it stays in gStatementList. Nesting of the parse and of the tree is
// bounded by MaxParserDepth ("parser stack overflow").

#include "console/ast.h"
#include "console/cmdScan.h"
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

class Parser
{
   CMDToken mTok;
   bool mHave;
   U32 mDepth;
   ExprNode* mPending;   // a primary already read by the statement parser

public:
   Parser() : mHave(false), mDepth(0), mPending(nullptr) {}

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
   CMDToken take()
   {
      peek();
      mHave = false;
      return mTok;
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
   CMDToken expect(S32 c)
   {
      if (code() != c)
         error();
      return take();
   }
   template <class T> T* track(T* node)
   {
      if (node->mDepth > MaxParserDepth)
         overflow();
      return node;
   }

   struct Nest
   {
      Parser& p;
      explicit Nest(Parser& parser) : p(parser)
      {
         if (++p.mDepth > MaxParserDepth)
            p.overflow();
      }
      ~Nest() { p.mDepth--; }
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
   Expr parseBinary(S32 minPrec);
   Expr parseUnary();
   Expr parsePostfix();
   Expr parsePrimary();
   Expr parseVariable(StringTableEntry name);
   Expr parseSlot(ExprNode* object, StringTableEntry slot, ExprNode* index);
   ExprNode* parseIndex();
   ExprNode* parseCallArgs(S32 closer);
   ExprNode* parseClassExpr();
   ObjectDeclNode* parseObjectDecl();
   ObjectDeclNode* parseMessageDecl();
   SlotAssignNode* parseSlotList();
   SlotAssignNode* parseSlotAssign();
   ExprNode* makeBinary(const CMDToken& op, ExprNode* left, ExprNode* right);
};

//------------------------------------------------------------------ declarations
void Parser::parseProgram()
{
   StmtNode* tail = nullptr;
   while (code() != tokEnd)
   {
      StmtNode* decl = parseDecl();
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
   take();
   StringTableEntry name = expect(tokIdent).value.ste;
   expect('{');
   if (code() != kwFunction)
      error();
   StmtNode* list = nullptr;
   StmtNode* tail = nullptr;
   while (code() == kwFunction)
   {
      StmtNode* fn = parseFunction();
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
      for (;;)
      {
         VarNode* v = VarNode::alloc(expect(tokVar).value.ste, nullptr);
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
   return track(FunctionDeclStmtNode::alloc(fnName, nameSpace, args, body));
}

//------------------------------------------------------------------ statements
StmtNode* Parser::parseStmt()
{
   Nest nest(*this);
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
      return track(ReturnStmtNode::alloc(e));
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
      // "break" as a value starting an expression statement.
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
   StmtNode* list = nullptr;
   StmtNode* tail = nullptr;
   for (;;)
   {
      S32 c = code();
      if (c == end1 || c == end2 || c == end3)
         return list;
      StmtNode* s = parseStmt();
      if (!list)
         list = s;
      else
         tail->mNext = s;
      tail = s;
   }
}

StmtNode* Parser::parseBlock()
{
   if (code() != '{')
      return parseStmt();
   take();
   StmtNode* list = parseStmtList('}');
   expect('}');
   return list;
}

StmtNode* Parser::parseIf()
{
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
   return track(IfStmtNode::alloc(line, test, ifBlock, elseBlock, false));
}

StmtNode* Parser::parseWhile()
{
   U32 line = take().value.line;
   expect('(');
   ExprNode* test = parseExpr().node;
   expect(')');
   StmtNode* body = parseBlock();
   return track(LoopStmtNode::alloc(line, nullptr, test, nullptr, body, false));
}

StmtNode* Parser::parseDo()
{
   U32 line = take().value.line;
   StmtNode* body = parseBlock();
   expect(kwWhile);
   expect('(');
   ExprNode* test = parseExpr().node;
   expect(')');
   return track(LoopStmtNode::alloc(line, nullptr, test, nullptr, body, true));
}

StmtNode* Parser::parseFor()
{
   U32 line = take().value.line;
   expect('(');
   ExprNode* init = code() != ';' ? parseExpr().node : nullptr;
   expect(';');
   ExprNode* test = code() != ';' ? parseExpr().node : nullptr;
   expect(';');
   ExprNode* end = code() != ')' ? parseExpr().node : nullptr;
   expect(')');
   StmtNode* body = parseBlock();
   return track(LoopStmtNode::alloc(line, init, test, end, body, false));
}

StmtNode* Parser::parseSwitch()
{
   bool isString = take().code == kwSwitchStr;
   expect('(');
   ExprNode* switchExpr = parseExpr().node;
   expect(')');
   expect('{');

   // Cases are read in a loop and chained from the back: each case is an
   // if-statement whose else part is the next case (or the default list).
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
      ExprNode* values = parseExpr().node;
      ExprNode* tail = values;
      while (code() == kwOr)
      {
         take();
         ExprNode* v = parseExpr().node;
         tail->mNext = v;
         tail = v;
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
   return track(next);
}

StmtNode* Parser::parseDatablock()
{
   take();
   StringTableEntry className = expect(tokIdent).value.ste;
   expect('(');
   StringTableEntry name = expect(tokIdent).value.ste;
   StringTableEntry parent = nullptr;
   if (code() == ':')
   {
      take();
      parent = expect(tokIdent).value.ste;
   }
   expect(')');
   expect('{');
   if (code() != tokIdent && code() != kwDatablock)
      error();
   SlotAssignNode* slots = parseSlotList();
   expect('}');
   expect(';');
   return track(ObjectDeclNode::alloc(ConstantNode::alloc(className), ConstantNode::alloc(name), nullptr, parent,
                                      slots, nullptr, true, false, false));
}

//------------------------------------------------------------------ expressions
Expr Parser::parseExpr()
{
   Nest nest(*this);
   Expr e = parseBinary(2);
   while (code() == '?')
   {
      // The conditional groups from the left: a '?' after the false part
      // takes the whole conditional as its test.
      take();
      ExprNode* t = parseExpr().node;
      expect(':');
      ExprNode* f = parseBinary(2).node;
      e = Expr{track(ConditionalExprNode::alloc(e.node, t, f)), false};
   }
   return e;
}

ExprNode* Parser::makeBinary(const CMDToken& op, ExprNode* left, ExprNode* right)
{
   switch (op.code)
   {
   case '+':
   case '-':
   case '*':
   case '/':
      return track(FloatBinaryExprNode::alloc(op.code, left, right));
   case '@':
      return track(StrcatExprNode::alloc(left, right, op.value.ch));
   case opSTREQ:
      return track(StreqExprNode::alloc(left, right, true));
   case opSTRNE:
      return track(StreqExprNode::alloc(left, right, false));
   default:
      return track(IntBinaryExprNode::alloc(op.code, left, right));
   }
}

Expr Parser::parseBinary(S32 minPrec)
{
   Expr left = parseUnary();
   for (;;)
   {
      S32 prec = binaryPrecedence(peek());
      if (!prec || prec < minPrec)
         return left;
      CMDToken op = take();
      Expr right = parseBinary(prec + 1);
      left = Expr{makeBinary(op, left.node, right.node), false};
   }
}

Expr Parser::parseUnary()
{
   if (mPending)
      return parsePostfix();
   Nest nest(*this);
   S32 c = code();
   if (c == '-' || c == '!' || c == '~' || c == '*')
   {
      take();
      ExprNode* operand = parseUnary().node;
      if (c == '-')
         return Expr{track(FloatUnaryExprNode::alloc('-', operand)), false};
      if (c == '*')
         return Expr{track(TTagDerefNode::alloc(operand)), false};
      return Expr{track(IntUnaryExprNode::alloc(c, operand)), false};
   }
   return parsePostfix();
}

Expr Parser::parsePostfix()
{
   Expr e = parsePrimary();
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
            e = Expr{track(FuncCallExprNode::alloc(slot, nullptr, e.node, true)), true};
            continue;
         }
         ExprNode* index = nullptr;
         if (code() == '[')
         {
            take();
            index = parseIndex();
            expect(']');
         }
         e = parseSlot(e.node, slot, index);
      }
      else if (c == opINTNAME || c == opINTNAMER)
      {
         take();
         ExprNode* child = parseClassExpr();
         e = Expr{track(InternalSlotAccessNode::alloc(e.node, child, c == opINTNAMER)), false};
      }
      else
         return e;
   }
}

Expr Parser::parseSlot(ExprNode* object, StringTableEntry slot, ExprNode* index)
{
   S32 c = code();
   if (c == '=')
   {
      take();
      if (code() == '{')
      {
         take();
         ExprNode* list = parseCallArgs('}');
         if (!list)
            error();
         expect('}');
         return Expr{track(SlotAssignNode::alloc(object, index, slot, list)), true};
      }
      ExprNode* value = parseExpr().node;
      return Expr{track(SlotAssignNode::alloc(object, index, slot, value)), true};
   }
   if (S32 op = assignOperator(c))
   {
      take();
      ExprNode* value = (c == opPLUSPLUS || c == opMINUSMINUS) ? FloatNode::alloc(1.0) : parseExpr().node;
      return Expr{track(SlotAssignOpNode::alloc(object, slot, index, op, value)), true};
   }
   return Expr{track(SlotAccessNode::alloc(object, index, slot)), false};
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
      return Expr{track(AssignExprNode::alloc(name, index, value)), true};
   }
   if (S32 op = assignOperator(c))
   {
      take();
      ExprNode* value = (c == opPLUSPLUS || c == opMINUSMINUS) ? FloatNode::alloc(1.0) : parseExpr().node;
      return Expr{track(AssignOpExprNode::alloc(name, index, value, op)), true};
   }
   return Expr{track(VarNode::alloc(name, index)), false};
}

Expr Parser::parsePrimary()
{
   if (mPending)
   {
      ExprNode* n = mPending;
      mPending = nullptr;
      return Expr{n, false};
   }
   switch (code())
   {
   case '(':
   {
      take();
      ExprNode* e = parseExpr().node;
      expect(')');
      return Expr{e, false};
   }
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
         return Expr{track(FuncCallExprNode::alloc(name, nullptr, args, false)), true};
      }
      if (code() == opCOLONCOLON)
      {
         take();
         StringTableEntry fn = expect(tokIdent).value.ste;
         expect('(');
         ExprNode* args = parseCallArgs(')');
         expect(')');
         return Expr{track(FuncCallExprNode::alloc(fn, name, args, false)), true};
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
   ExprNode* e = parseExpr().node;
   while (code() == ',')
   {
      take();
      ExprNode* r = parseExpr().node;
      e = track(CommaCatExprNode::alloc(e, r));
   }
   return e;
}

ExprNode* Parser::parseCallArgs(S32 closer)
{
   if (code() == closer)
      return nullptr;
   ExprNode* list = parseExpr().node;
   ExprNode* tail = list;
   while (code() == ',')
   {
      take();
      ExprNode* a = parseExpr().node;
      tail->mNext = a;
      tail = a;
   }
   return list;
}

ExprNode* Parser::parseClassExpr()
{
   if (code() == tokIdent)
      return ConstantNode::alloc(take().value.ste);
   expect('(');
   ExprNode* e = parseExpr().node;
   expect(')');
   return e;
}

ObjectDeclNode* Parser::parseObjectDecl()
{
   Nest nest(*this);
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
   StringTableEntry parent = nullptr;
   if (code() == ':')
   {
      take();
      parent = expect(tokIdent).value.ste;
   }
   ExprNode* args = nullptr;
   if (code() == ',')
   {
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
      slots = parseSlotList();
      ObjectDeclNode* tail = nullptr;
      while (code() == kwNew)
      {
         ObjectDeclNode* o = parseObjectDecl();
         expect(';');
         if (!subs)
            subs = o;
         else
            tail->mNext = o;
         tail = o;
      }
      expect('}');
   }
   if (!name)
      name = StrConstNode::alloc("", false);
   return track(ObjectDeclNode::alloc(className, name, args, parent, slots, subs, false, internalName, false));
}

ObjectDeclNode* Parser::parseMessageDecl()
{
   take();
   ExprNode* className = parseClassExpr();
   expect('(');
   ExprNode* name = nullptr;
   if (canStartExpr(code()))
      name = parseExpr().node;
   StringTableEntry parent = nullptr;
   if (code() == ':')
   {
      take();
      parent = expect(tokIdent).value.ste;
   }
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
   return track(ObjectDeclNode::alloc(className, name, nullptr, parent, slots, nullptr, false, false, true));
}

SlotAssignNode* Parser::parseSlotList()
{
   SlotAssignNode* list = nullptr;
   SlotAssignNode* tail = nullptr;
   while (code() == tokIdent || code() == kwDatablock)
   {
      SlotAssignNode* s = parseSlotAssign();
      if (!list)
         list = s;
      else
         tail->mNext = s;
      tail = s;
   }
   return list;
}

SlotAssignNode* Parser::parseSlotAssign()
{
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
   return track(SlotAssignNode::alloc(nullptr, index, name, value));
}
}

S32 CMDparse()
{
   Parser parser;
   try
   {
      parser.parseProgram();
   }
   catch (const ParseAbort& abort)
   {
      return abort.result;
   }
   return 0;
}

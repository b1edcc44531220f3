/*
 * Turns script text into syntax trees, token streams, code listings and compiled images, and
 * prints them as compact strings that tests can compare. A parse resets the compiler's
 * allocations, feeds the scanner and leaves its tree in gStatementList, from where the dump
 * functions walk it recursively. Compilation goes through a CodeBlock instead, whose words
 * listCode decodes one instruction at a time. Results of a parse live in globals, so a tree has to
 * be printed before the next parse or compilation. Console capture also shares one buffer among
 * all live captures.
 */
#include "console/compilerTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <sstream>

#include "console/cmdScan.h"
#include "core/stringTable.h"

using namespace Compiler;

namespace compilerTest
{
void ensureParser()
{
   // Remembers the registration across calls, so every entry point that scans or compiles can call
   // this first and no test depends on another having run before it.
   static bool done = false;
   if (!done)
   {
      registerScriptParser();
      done = true;
   }
}

namespace
{
std::vector<std::string> gLines;
// Number of live captures. The consumer is added on the step from 0 to 1 and removed on the step
// back to 0, so nested captures don't record a line twice.
S32 gCaptureDepth = 0;

void collect(ConsoleLogEntry::Level, const char* line)
{
   gLines.push_back(line);
}
}

ConsoleCapture::ConsoleCapture()
{
   // Only the outermost capture clears the buffer. A nested one therefore also sees the lines
   // printed since the outer one began.
   if (gCaptureDepth++ == 0)
   {
      gLines.clear();
      Con::addConsumer(collect);
   }
}

ConsoleCapture::~ConsoleCapture()
{
   if (--gCaptureDepth == 0)
      Con::removeConsumer(collect);
}

const std::vector<std::string>& ConsoleCapture::lines() const
{
   // This is the shared buffer itself, not a snapshot: it grows with further output, which can
   // invalidate iterators, and the next outermost capture empties it.
   return gLines;
}

std::string ConsoleCapture::joined() const
{
   // Every line gets a line end, the last one too: "a" and "b" give "a\nb\n", and no lines give an
   // empty string.
   std::string s;
   for (const std::string& l : gLines)
      s += l + "\n";
   return s;
}

bool ConsoleCapture::contains(const std::string& text) const
{
   // Lines are searched one by one, so a text that spans two console lines is not found. An empty
   // text matches once any line exists.
   for (const std::string& l : gLines)
      if (l.find(text) != std::string::npos)
         return true;
   return false;
}

S32 parse(const char* text, const char* fileName)
{
   ensureParser();
   consoleAllocReset();
   // Cleared together with the allocations, so that a parse which fails early can't leave dump
   // walking the preceding tree.
   gStatementList = nullptr;
   gSyntaxError = false;
   CMDSetScanBuffer(text, fileName);
   CMDrestart(nullptr);
   return CMDparse();
}

namespace
{
// Single-character operators use their character code as token number, so 43 gives "+". Other
// values, zero and negatives included, go to the token name table.
std::string opText(S32 op)
{
   if (op > 0 && op < 256)
      return std::string(1, (char)op);
   return CMDtokenName(op);
}

std::string num(F64 v)
{
   char buf[64];
   // %g keeps six significant digits and drops trailing zeros: 0.50 prints "0.5" and 1234567
   // prints "1.23457e+06". Dumps can't tell apart values that differ only beyond that.
   std::snprintf(buf, sizeof(buf), "%g", v);
   return buf;
}

// Declared ahead because the recursion is mutual: dumpIndex, dumpChain and dumpOne call dumpNode,
// which calls them for its children.
void dumpNode(std::ostringstream& o, const StmtNode* n);

// "[index]" after a name, when there is an index.
void dumpIndex(std::ostringstream& o, const StmtNode* index)
{
   if (!index)
      return;
   o << "[";
   dumpNode(o, index);
   o << "]";
}

// Follows mNext and puts one space between siblings; a null chain prints nothing. dumpNode prints
// a single node and ignores its siblings.
void dumpChain(std::ostringstream& o, const StmtNode* n)
{
   for (bool first = true; n; n = n->mNext, first = false)
   {
      if (!first)
         o << " ";
      dumpNode(o, n);
   }
}

// Prints "_" for an absent child, so the children after it keep their position in the output.
void dumpOne(std::ostringstream& o, const StmtNode* n)
{
   if (!n)
      o << "_";
   else
      dumpNode(o, n);
}

// The first matching cast wins, so a class derived from another one tested here must come before
// its base, or it prints in the base's form. A null node fails every cast and prints "?", just
// like an unknown type; optional children therefore need a check or dumpOne.
void dumpNode(std::ostringstream& o, const StmtNode* n)
{
   if (auto* x = dynamic_cast<const IntNode*>(n))
      o << x->mValue;
   else if (auto* x = dynamic_cast<const FloatNode*>(n))
      o << "f" << num(x->mValue);
   else if (auto* x = dynamic_cast<const StrConstNode*>(n))
   {
      // The quotes show the kind of string: "a" is plain, 'a' is tagged and doc"a" is a doc
      // comment. The text between them is not escaped.
      const char* q = x->mDoc ? "doc\"" : x->mTag ? "'" : "\"";
      o << q << x->mStr << (x->mTag ? "'" : "\"");
   }
   else if (auto* x = dynamic_cast<const ConstantNode*>(n))
      o << x->mValue;
   else if (auto* x = dynamic_cast<const VarNode*>(n))
   {
      o << x->mVarName;
      dumpIndex(o, x->mArrayIndex);
   }
   else if (auto* x = dynamic_cast<const StrcatExprNode*>(n))
   {
      // The joining character picks the operator name, so a space gives (SPC a b). Any other
      // value, zero included, prints as "@".
      const char* name = x->mAppendChar == '\n' ? "NL" : x->mAppendChar == '\t' ? "TAB" : x->mAppendChar == ' ' ? "SPC" : "@";
      o << "(" << name << " ";
      dumpNode(o, x->mLeft);
      o << " ";
      dumpNode(o, x->mRight);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const StreqExprNode*>(n))
   {
      o << (x->mEq ? "($= " : "(!$= ");
      dumpNode(o, x->mLeft);
      o << " ";
      dumpNode(o, x->mRight);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const CommaCatExprNode*>(n))
   {
      o << "(, ";
      dumpNode(o, x->mLeft);
      o << " ";
      dumpNode(o, x->mRight);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const BinaryExprNode*>(n))
   {
      o << "(" << opText(x->mOp) << " ";
      dumpNode(o, x->mLeft);
      o << " ";
      dumpNode(o, x->mRight);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const ConditionalExprNode*>(n))
   {
      o << "(? ";
      dumpNode(o, x->mTestExpr);
      o << " ";
      dumpNode(o, x->mTrueExpr);
      o << " ";
      dumpNode(o, x->mFalseExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const IntUnaryExprNode*>(n))
   {
      o << "(" << opText(x->mOp) << " ";
      dumpNode(o, x->mExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const FloatUnaryExprNode*>(n))
   {
      o << "(neg ";
      dumpNode(o, x->mExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const TTagDerefNode*>(n))
   {
      o << "(deref ";
      dumpNode(o, x->mExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const AssignExprNode*>(n))
   {
      o << "(= " << x->mVarName;
      dumpIndex(o, x->mArrayIndex);
      o << " ";
      dumpNode(o, x->mExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const AssignOpExprNode*>(n))
   {
      // mOp holds the operator without its equals sign, which is added here: '+' prints as (+= %x
      // 1).
      o << "(" << opText(x->mOp) << "= " << x->mVarName;
      dumpIndex(o, x->mArrayIndex);
      o << " ";
      dumpNode(o, x->mExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const FuncCallExprNode*>(n))
   {
      // Indexed by mCallType, so the order must follow its numeric values and a new call type
      // needs a name here.
      static const char* kinds[] = {"call", "method", "parent"};
      o << "(" << kinds[x->mCallType] << " ";
      if (x->mNameSpace)
         o << x->mNameSpace << "::";
      o << x->mFuncName;
      if (x->mArgs)
      {
         o << " ";
         dumpChain(o, x->mArgs);
      }
      o << ")";
   }
   else if (auto* x = dynamic_cast<const SlotAccessNode*>(n))
   {
      o << "(. ";
      dumpNode(o, x->mObjectExpr);
      o << " " << x->mSlotName;
      dumpIndex(o, x->mArrayExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const InternalSlotAccessNode*>(n))
   {
      o << (x->mRecurse ? "(--> " : "(-> ");
      dumpNode(o, x->mObjectExpr);
      o << " ";
      dumpNode(o, x->mSlotExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const SlotAssignNode*>(n))
   {
      o << "(.= ";
      // An assignment with no object prints "_" in its place, as in (.= _ a 1).
      dumpOne(o, x->mObjectExpr);
      o << " " << x->mSlotName;
      dumpIndex(o, x->mArrayExpr);
      o << " ";
      // A value with siblings is a list and gets braces, as in {1 2}; a single value prints bare.
      if (x->mValueExpr && x->mValueExpr->mNext)
      {
         o << "{";
         dumpChain(o, x->mValueExpr);
         o << "}";
      }
      else
         dumpOne(o, x->mValueExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const SlotAssignOpNode*>(n))
   {
      o << "(." << opText(x->mOp) << "= ";
      dumpNode(o, x->mObjectExpr);
      o << " " << x->mSlotName;
      dumpIndex(o, x->mArrayExpr);
      o << " ";
      dumpNode(o, x->mValueExpr);
      o << ")";
   }
   else if (auto* x = dynamic_cast<const ObjectDeclNode*>(n))
   {
      o << "(" << (x->mIsDatablock ? "datablock" : x->mIsMessage ? "newmsg" : "new") << " ";
      dumpNode(o, x->mTypeNameExpr);
      // Square brackets around the name mark an internal name.
      o << " " << (x->mIsClassNameInternal ? "[" : "");
      dumpNode(o, x->mNameExpr);
      o << (x->mIsClassNameInternal ? "]" : "");
      // The parent may be null or an empty string; neither prints anything.
      if (x->mParentObject && *x->mParentObject)
         o << " :" << x->mParentObject;
      if (x->mArgList)
      {
         o << " args(";
         dumpChain(o, x->mArgList);
         o << ")";
      }
      if (x->mSlotDecls)
      {
         o << " {";
         dumpChain(o, x->mSlotDecls);
         o << "}";
      }
      if (x->mSubObjects)
      {
         o << " [";
         dumpChain(o, x->mSubObjects);
         o << "]";
      }
      o << ")";
   }
   else if (auto* x = dynamic_cast<const IfStmtNode*>(n))
   {
      o << "(if ";
      dumpNode(o, x->mTestExpr);
      o << " (";
      dumpChain(o, x->mIfBlock);
      o << ")";
      if (x->mElseBlock)
      {
         o << " else (";
         dumpChain(o, x->mElseBlock);
         o << ")";
      }
      o << ")";
   }
   else if (auto* x = dynamic_cast<const LoopStmtNode*>(n))
   {
      // Loops that test first all print as "loop", whichever keyword they came from. With no init
      // or end expression and an empty body the result is (loop _ %a _ ()).
      o << (x->mIsDoLoop ? "(do " : "(loop ");
      dumpOne(o, x->mInitExpr);
      o << " ";
      dumpNode(o, x->mTestExpr);
      o << " ";
      dumpOne(o, x->mEndLoopExpr);
      o << " (";
      dumpChain(o, x->mLoopBlock);
      o << "))";
   }
   else if (auto* x = dynamic_cast<const ReturnStmtNode*>(n))
   {
      o << "(return";
      if (x->mExpr)
      {
         o << " ";
         dumpNode(o, x->mExpr);
      }
      o << ")";
   }
   else if (dynamic_cast<const BreakStmtNode*>(n))
      o << "(break)";
   else if (dynamic_cast<const ContinueStmtNode*>(n))
      o << "(continue)";
   else if (auto* x = dynamic_cast<const FunctionDeclStmtNode*>(n))
   {
      o << "(function ";
      // The package goes in brackets before the namespace, as in (function [P]N::f (%a)). An empty
      // body adds nothing after the arguments.
      if (x->mPackage)
         o << "[" << x->mPackage << "]";
      if (x->mNameSpace)
         o << x->mNameSpace << "::";
      o << x->mFnName << " (";
      dumpChain(o, x->mArgs);
      o << ")";
      if (x->mStmts)
      {
         o << " ";
         dumpChain(o, x->mStmts);
      }
      o << ")";
   }
   else
      o << "?";
}
}

std::string dump(const StmtNode* node)
{
   std::ostringstream o;
   // Printing follows mNext, so a node from the middle of a list brings its later siblings along.
   dumpChain(o, node);
   return o.str();
}

std::string parseDump(const char* text, const char* fileName)
{
   S32 r = parse(text, fileName);
   std::string s = dump(gStatementList);
   // A failed parse appends its result code: with code 1, "(break)" becomes "(break) !1", and an
   // empty dump becomes "!1".
   if (r)
      s += (s.empty() ? "!" : " !") + std::to_string(r);
   return s;
}

std::string exprDump(const char* expr)
{
   // The caller passes the bare expression, and the assignment around it makes it a statement. A
   // failed parse gives "!" and its code, a parse without statements gives "!0", and a first
   // statement that is no plain assignment gives "?".
   std::string text = std::string("%x = ") + expr + ";";
   S32 r = parse(text.c_str());
   if (r || !gStatementList)
      return "!" + std::to_string(r);
   auto* a = dynamic_cast<AssignExprNode*>(gStatementList);
   return a ? dump(a->mExpr) : "?";
}

std::string tokens(const char* text)
{
   // Drives the scanner without the parser, so the text need not be grammatical.
   ensureParser();
   consoleAllocReset();
   CMDSetScanBuffer(text, nullptr);
   CMDrestart(nullptr);
   std::ostringstream o;
   CMDToken t;
   for (bool first = true;; first = false)
   {
      S32 c = CMDlex(t);
      if (!first)
         o << " ";
      o << CMDtokenName(c);
      switch (c)
      {
      case tokIdent:
      case tokVar: o << ":" << t.value.ste; break;
      case tokInt: o << ":" << t.value.i; break;
      case tokFloat: o << ":" << num(t.value.f); break;
      case tokStr:
      case tokTagStr:
      case tokDoc:
      {
         std::string s;
         for (const char* p = t.value.str; *p; p++)
         {
            // Control characters print as hex, a line end as <0A>, to keep the result on one line.
            // The cast matters where char is signed: bytes from 0x80 up would be negative and pass
            // the test.
            if ((U8)*p < 0x20)
            {
               char b[8];
               std::snprintf(b, sizeof(b), "<%02X>", (U8)*p);
               s += b;
            }
            else
               s += *p;
         }
         o << ":" << s;
         break;
      }
      // The joining character is printed as a number, a tab as 9; zero is left out.
      case '@':
         if (t.value.ch)
            o << ":" << (S32)t.value.ch;
         break;
      default:
         break;
      }
      // The line is read after the token was scanned. The end token is printed as well, before the
      // loop stops.
      o << "@" << CMDGetCurrentLine();
      if (c == tokEnd)
         break;
   }
   return o.str();
}

std::string listCode(const CodeWord* code, U32 size, const char* globalStrings, const char* functionStrings,
                     const F64* globalFloats, const F64* functionFloats)
{
   std::ostringstream o;
   // Word index just past the current function's body. Instructions before it take strings and
   // floats from the function tables, later ones from the global tables.
   U32 funcEnd = 0;
   for (U32 ip = 0; ip < size;)
   {
      bool inFunction = ip < funcEnd;
      U32 op = (U32)code[ip];
      if (ip)
         o << "; ";
      const char* name = getOpcodeName(op);
      o << (name[0] == 'O' && name[1] == 'p' ? name + 2 : name);
      OperandKind kinds[6];
      S32 count = getOperandKinds(op, kinds);
      // Without a known operand count the next instruction can't be located, so the listing ends
      // after this name.
      if (count < 0)
         break;
      U32 w = ip + 1;
      for (S32 k = 0; k < count; k++)
      {
         CodeWord v = code[w];
         o << " ";
         switch (kinds[k])
         {
         case OperandName:
            o << (codeToSTE(v) ? codeToSTE(v) : "-");
            break;
         case OperandOffset:
         case OperandTaggedOffset:
         {
            const char* table = inFunction ? functionStrings : globalStrings;
            o << "\"" << (table ? table + v : "?") << "\"";
            break;
         }
         case OperandIndex:
         {
            const F64* table = inFunction ? functionFloats : globalFloats;
            o << "f" << (table ? num(table[v]) : "?");
            break;
         }
         case OperandTarget:
            o << "@" << v;
            break;
         default:
            o << v;
            break;
         }
         // Operands can take more than one word, so the position advances by the width of each
         // kind.
         w += getOperandWords(kinds[k]);
      }
      if (op == OpDeclareFunction)
      {
         // A declaration has a tail of variable length: after the fixed operands come argc names
         // of two words each, so two arguments add four words. Without stepping over them the next
         // opcode would be read from the middle of the names. Word 8 gives the end of the body.
         U32 argc = (U32)code[ip + 9];
         for (U32 a = 0; a < argc; a++, w += 2)
            o << " " << (codeToSTE(code[w]) ? codeToSTE(code[w]) : "-");
         funcEnd = (U32)code[ip + 8];
      }
      ip = w;
   }
   return o.str();
}

std::string listCode(const CodeBlock& b)
{
   return listCode(b.mCode, b.mCodeSize, b.mGlobalStrings, b.mFunctionStrings, b.mGlobalFloats, b.mFunctionFloats);
}

CodeBlock* compileBlock(const char* text, const char* fileName)
{
   ensureParser();
   CodeBlock* b = new CodeBlock;
   // The file name is interned, so the block doesn't depend on the lifetime of the caller's
   // string. The caller owns the returned block and deletes it.
   if (!b->compileForExec(fileName ? StringTable->insert(fileName) : nullptr, text))
   {
      delete b;
      return nullptr;
   }
   return b;
}

std::string compileList(const char* text)
{
   CodeBlock* b = compileBlock(text);
   if (!b)
      return "!";
   std::string s = listCode(*b);
   delete b;
   return s;
}

std::vector<U8> compileImage(const char* text, const char* fileName, bool* ok)
{
   ensureParser();
   CompiledFileBuffer image;
   // The version word goes in first, so the image starts with it and the compiled data follows.
   image.write((U32)DSO_VERSION);
   CodeBlock block;
   bool r = block.compileToStream(image, fileName, text);
   if (ok)
      *ok = r;
   // The bytes written so far are returned even when compilation fails; ok is the only sign of
   // failure.
   return std::vector<U8>(image.getBuffer(), image.getBuffer() + image.getSize());
}

TempDir::TempDir()
{
   // mkdtemp writes the chosen name over the X characters, so this must be a writable array rather
   // than a pointer to a literal.
   char tmpl[] = "/tmp/korvane-test-XXXXXX";
   const char* p = mkdtemp(tmpl);
   mPath = p ? p : "/tmp";
}

TempDir::~TempDir()
{
   // FTW_DEPTH visits a directory after its contents, as remove needs it empty. FTW_PHYS keeps the
   // walk from following symbolic links, so the link goes and not its target. A non-zero result
   // from remove ends the walk.
   nftw(
      mPath.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}
}

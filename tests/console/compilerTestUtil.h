#ifndef _KORVANE_COMPILERTESTUTIL_H_
#define _KORVANE_COMPILERTESTUTIL_H_

// Helpers for the compiler tests: parser registration, console capture, a
// printer for syntax trees and token streams, and a code listing.

#include <string>
#include <vector>

#include "console/ast.h"
#include "console/codeBlock.h"
#include "console/console.h"

namespace compilerTest
{
/// Registers the script parser once for the whole test run.
void ensureParser();

/// Collects console lines while alive.
class ConsoleCapture
{
public:
   ConsoleCapture();
   ~ConsoleCapture();
   const std::vector<std::string>& lines() const;
   std::string joined() const;
   bool contains(const std::string& text) const;
};

/// Parses text with the script parser; returns the parse result and leaves
/// the tree in gStatementList (valid until the next compilation).
S32 parse(const char* text, const char* fileName = nullptr);
/// Prints a node or a chain as an S-expression.
std::string dump(const StmtNode* node);
/// Parses and prints the whole statement list ("" on a parse failure is
/// not implied: the statements completed before an error are printed).
std::string parseDump(const char* text, const char* fileName = nullptr);
/// Prints the expression of a one-statement text such as "%x = <expr>;".
std::string exprDump(const char* expr);

/// Tokens of a text, e.g. "IDENT:foo@1 '('@1 INT:3@1 END@1".
std::string tokens(const char* text);

/// Listing of code: "PushInt 1; SelectVarCreate %a; ..." (names shown for
/// code compiled to run, "-" for code bound for a file).
std::string listCode(const CodeBlock& block);
std::string listCode(const CodeWord* code, U32 size, const char* globalStrings, const char* functionStrings,
                     const F64* globalFloats, const F64* functionFloats);

/// Compiles text to run into a fresh block (not executed). Null on failure.
CodeBlock* compileBlock(const char* text, const char* fileName = nullptr);
/// Listing of the code of a text compiled to run.
std::string compileList(const char* text);

/// Compiled-file image of a text (version word included).
std::vector<U8> compileImage(const char* text, const char* fileName = "test.cs", bool* ok = nullptr);

/// Fresh temporary directory, removed with its files on destruction.
class TempDir
{
   std::string mPath;

public:
   TempDir();
   ~TempDir();
   const std::string& path() const { return mPath; }
   std::string file(const char* name) const { return mPath + "/" + name; }
};
}

#endif

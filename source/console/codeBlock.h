#ifndef _KORVANE_CODEBLOCK_H_
#define _KORVANE_CODEBLOCK_H_

// One compiled unit of script: a compiled script file or a text compiled to
// run at once. It owns its code words (see console/compiler.h for the word
// layout), its four constant tables and its line/break pairs, and sits in a
// process-wide list (newest first) searched by interned file name. It lives
// while it runs or while a function defined from it exists (reference
// counted; the last decRefCount destroys it).

#include "console/compiler.h"
#include "platform/platform.h"

class Namespace;
namespace ScriptExec
{
struct CallSiteCache;
}

class CodeBlock
{
public:
   StringTableEntry mName;      ///< relative to the main-script or current directory; null for text
   StringTableEntry mFullPath;
   StringTableEntry mModPath;

   char* mGlobalStrings;
   U32 mGlobalStringsSize;
   char* mFunctionStrings;
   U32 mFunctionStringsSize;
   F64* mGlobalFloats;
   U32 mGlobalFloatsCount;
   F64* mFunctionFloats;
   U32 mFunctionFloatsCount;

   U32 mCodeSize;
   CodeWord* mCode;
   S32 mRefCount;

   /// Two words per pair: the line (after calcBreakList: line << 8 | the
   /// opcode of the statement's first word), then that word's code index.
   U32 mLineBreakPairCount;
   U32* mLineBreakPairs;
   U32 mBreakListSize;
   U32* mBreakList;

   CodeBlock* mNextFile;
   StringTableEntry mRoot;

   /// What the call sites of this block last found (the interpreter's own;
   /// a site's number sits in the free word after its namespace name).
   ScriptExec::CallSiteCache* mCallSites;
   U32 mCallSiteCount;
   U32 mCallSiteCapacity;

   // The variables touched by select-and-create instructions while the block
   // runs belong to the dictionaries; the console core adds them here
   // (Vector<Dictionary::Entry*>) together with addUsedVariable.

   static CodeBlock* smCodeBlockList;
   static CodeBlock* smCurrentCodeBlock;
   /// The script call running a native function: its block and the call's
   /// code index (null block outside such calls).
   static CodeBlock* smCallSiteBlock;
   static U32 smCallSiteIp;
   static bool smInFunction;
   static U32 smBreakLineCount;
   static Compiler::ConsoleParser* smCurrentParser;

   CodeBlock();
   ~CodeBlock();
   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   void incRefCount() { mRefCount++; }
   /// Destroys the block when the count reaches 0.
   void decRefCount()
   {
      if (--mRefCount <= 0)
         delete this;
   }

   static CodeBlock* find(StringTableEntry name);
   void addToCodeList();
   void removeFromCodeList();
   static StringTableEntry getCurrentCodeBlockName();
   static StringTableEntry getCurrentCodeBlockFullPath();
   static StringTableEntry getCurrentCodeBlockModName();

   /// What a compiled script file records, behind its identifier table, of
   /// the script text it was compiled from: exec runs it only for a script
   /// of that length and hash.
   struct SourceRecord
   {
      U32 length;
      U64 hash;
      bool operator==(const SourceRecord& other) const { return length == other.length && hash == other.hash; }
   };
   /// The record of a script text of length bytes (NULs included).
   static SourceRecord sourceRecordOf(const char* script, U32 length);
   /// The record of the bytes of a compiled script file that follow its
   /// version word; false when the file ends at its identifier table (an
   /// earlier build wrote it) or its layout is not whole.
   static bool readSourceRecord(const U8* data, U32 size, SourceRecord& record);

   /// Compiles a script into a compiled script file: version word 42, the
   /// block and the record of the script's length bytes (after a syntax
   /// error only the version word). The block's own code is not kept.
   bool compile(const char* dsoName, const char* fileName, const char* script, U32 length);
   /// The same for a text that ends at its first NUL.
   bool compile(const char* dsoName, const char* fileName, const char* script)
   {
      return compile(dsoName, fileName, script, dStrlen(script));
   }
   /// Compiles a script into the byte image of a compiled file (without the
   /// version word). False on a syntax error, with nothing written.
   bool compileToStream(Compiler::CompiledFileBuffer& stream, const char* fileName, const char* script);
   /// Fills the block from the bytes of a compiled script file that follow
   /// its version word. Every count and size is checked against the bytes
   /// that remain and the code is verified (instructions, operands, jump
   /// targets, table offsets, name fix-ups); a truncated or hostile file is
   /// refused with a console error and the block stays empty. What follows
   /// the identifier table (the source record) is not read.
   bool read(StringTableEntry fileName, const U8* data, U32 size);
   /// Compiles text into this block and runs it (exec from word 0). Text
   /// with nothing to run prints "Con::Evaluate(%s) failed", destroys the
   /// block and returns "". The block may be destroyed when this returns.
   const char* compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame = -1);
   /// The compile half of compileExec: false (after the failure message)
   /// when the text has no complete top-level statement.
   bool compileForExec(StringTableEntry fileName, const char* script);

   /// Runs the code from ip until OpReturn (the interpreter). With argv, a
   /// function call entering at the function's offset; otherwise top-level
   /// code from word 0. Code that opened no call scope (a test running a
   /// block directly) has one opened for the run.
   const char* exec(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                    bool noCalls, StringTableEntry packageName, S32 setFrame = -1);

   /// "%s (%d)": the block's name (or "<input>") and the line of a code
   /// index; a 256-byte buffer that the next call overwrites.
   const char* getFileLine(U32 ip);
   /// The line of the statement holding code index ip.
   U32 getLine(U32 ip);
   /// The file name and line of the script call running the current native
   /// function, as error lines print them; false outside such calls.
   static bool getCallSite(const char*& fileName, U32& line);
   /// Parameter list of the function declared at offset: "var a, var b"
   /// ("JUNK" for an empty name), cut to the buffer.
   void getFunctionArgs(char* buffer, U32 bufferSize, U32 offset);

   void calcBreakList();
   bool setBreakpoint(U32 lineNumber);
   void clearBreakpoint(U32 lineNumber);
   void setAllBreaks();
   void clearAllBreaks();
   U32 findFirstBreakLine(U32 lineNumber);
   void findBreakLine(U32 ip, U32& line, U32& instruction);

private:
   /// exec inside a call scope; script calls between functions enter here.
   const char* run(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                   bool noCalls, StringTableEntry packageName, S32 setFrame);
   void setNames(const char* fileName, bool withRoot);
   /// Counting pass over the parsed statements for this block: the code
   /// size (with the final return) and the number of line/break pairs.
   U32 sizeStatements(U32& pairCount);
   void freeContents();
};

namespace Compiler
{
/// Checks that code is safe to run: every word belongs to a complete
/// instruction, jump targets are instruction starts in the same region
/// (top-level code or one function body), table offsets and indices lie in
/// their tables, tagged texts own 7 bytes, and flow cannot run off the end.
/// `nameWords` receives the code indices of every name word (may be null).
bool verifyCode(const CodeWord* code, U32 codeSize, U32 globalStringsSize, U32 functionStringsSize,
                U32 globalFloatsCount, U32 functionFloatsCount, U8* nameWords);
}

#endif

// Code blocks: compiling, reading and writing compiled script files, the
// code block list and the line/break pairs.

#include "console/codeBlock.h"

#include <cstdio>
#include <cstring>

#include "console/ast.h"
#include "console/console.h"
#include "console/telnetDebugger.h"
#include "core/hash.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

using namespace Compiler;

// Turns scripts into code blocks, either to run at once or as a compiled image on disk, and loads
// such images back. Both compile paths parse into the global statement list, size the code in a
// first pass and emit it in a second; the tables and the arena behind this are global, so one
// compilation runs at a time. compileForExec and read fill the same members, and read checks its
// bytes before listing the block. calcBreakList then packs the line/break pairs, on which the
// breakpoint and line lookup methods depend.
CodeBlock* CodeBlock::smCodeBlockList = nullptr;
CodeBlock* CodeBlock::smCurrentCodeBlock = nullptr;
// Source of getCallSite's answer, together with smCallSiteIp. Null means there is no call site.
CodeBlock* CodeBlock::smCallSiteBlock = nullptr;
U32 CodeBlock::smCallSiteIp = 0;
bool CodeBlock::smInFunction = false;
// Set to 0 before the sizing pass and again before the emitting pass. The total of the first pass
// sizes the pair array that the second one fills.
U32 CodeBlock::smBreakLineCount = 0;
ConsoleParser* CodeBlock::smCurrentParser = nullptr;

//------------------------------------------------------------------ file layer seam
// Paths go through the platform's path functions. The main-script directory,
// the mod name and the compiled-file writer below are still local stand-ins,
// each replaced by the call named beside it.
namespace
{
// Platform::getMainDotCsDir (unknown until the file layer lands)
const char* seamMainScriptDirectory()
{
   return nullptr;
}

// Con::getModNameFromPath
StringTableEntry seamModNameFromPath(const char*)
{
   return nullptr;
}

// ResManager::openFileForWrite and FileStream: the whole image is written at
// once; a failed write leaves no file behind. Only names the resource
// manager allows writing are written.
bool seamWriteFile(const char* path, const U8* data, U32 size)
{
   if (!path || (ResourceManager && !ResourceManager->isValidWriteFileName(path)))
      return false;
   std::FILE* f = std::fopen(path, "wb");
   if (!f)
      return false;
   bool ok = std::fwrite(data, 1, size, f) == size;
   // The file is closed even after a short write, and a failed close counts as a failed write
   // because buffered bytes may be lost there.
   ok = (std::fclose(f) == 0) && ok;
   if (!ok)
      std::remove(path);
   return ok;
}

// The remote debugger places its breakpoints in a block that has built its
// break list, and forgets a block that goes away.
void seamDebuggerAddAllBreakpoints(CodeBlock* block)
{
   if (TelDebugger)
      TelDebugger->addAllBreakpoints(block);
}
void seamDebuggerClearCodeBlockPointers(CodeBlock* block)
{
   if (TelDebugger)
      TelDebugger->clearCodeBlockPointers(block);
}

// Directory prefix of a file name: the prefix, ignoring case, followed by a
// path separator.
const char* stripDirectory(const char* fileName, const char* dir)
{
   if (!dir || !*dir)
      return nullptr;
   U32 len = dStrlen(dir);
   // The separator test keeps a directory from matching a longer name: with "/game",
   // "/game/ui/a.cs" gives "ui/a.cs" and "/games/a.cs" gives null. dir must come without a
   // trailing slash. Reading fileName[len] is in bounds because the first len characters have
   // matched.
   if (dStrnicmp(fileName, dir, len) || fileName[len] != '/')
      return nullptr;
   return fileName + len + 1;
}
}

//------------------------------------------------------------------ life
CodeBlock::CodeBlock()
{
   mName = nullptr;
   mFullPath = nullptr;
   mModPath = nullptr;
   mGlobalStrings = nullptr;
   mGlobalStringsSize = 0;
   mFunctionStrings = nullptr;
   mFunctionStringsSize = 0;
   mGlobalFloats = nullptr;
   mGlobalFloatsCount = 0;
   mFunctionFloats = nullptr;
   mFunctionFloatsCount = 0;
   mCodeSize = 0;
   mCode = nullptr;
   mRefCount = 0;
   mLineBreakPairCount = 0;
   mLineBreakPairs = nullptr;
   mBreakListSize = 0;
   mBreakList = nullptr;
   mNextFile = nullptr;
   mRoot = StringTable->insert("");
   mCallSites = nullptr;
   mCallSiteCount = 0;
   mCallSiteCapacity = 0;
}

// Unlinking comes before freeContents because it restores breakpoint words in mCode. The static
// pointers are cleared last, so none of them keeps pointing at this block.
CodeBlock::~CodeBlock()
{
   // Any block in the list is unlinked, named or not: read() lists blocks
   // without a name too.
   removeFromCodeList();
   freeContents();
   if (getBreakCodeBlock() == this)
      setBreakCodeBlock(nullptr);
   if (smCurrentCodeBlock == this)
      smCurrentCodeBlock = nullptr;
   if (smCallSiteBlock == this)
      smCallSiteBlock = nullptr;
}

// Releases code, tables and pairs but leaves the names and the list link alone. Pointers and sizes
// are reset together, so the block can be filled again or freed twice. A null mBreakList also
// switches off the breakpoint methods.
void CodeBlock::freeContents()
{
   dFree(mGlobalStrings);
   dFree(mFunctionStrings);
   dFree(mGlobalFloats);
   dFree(mFunctionFloats);
   dFree(mCode);
   dFree(mLineBreakPairs);
   dFree(mBreakList);
   dFree(mCallSites);
   mCallSites = nullptr;
   mCallSiteCount = mCallSiteCapacity = 0;
   mGlobalStrings = mFunctionStrings = nullptr;
   mGlobalFloats = mFunctionFloats = nullptr;
   mGlobalStringsSize = mFunctionStringsSize = mGlobalFloatsCount = mFunctionFloatsCount = 0;
   mCode = nullptr;
   mCodeSize = 0;
   mLineBreakPairs = nullptr;
   mLineBreakPairCount = 0;
   mBreakList = nullptr;
   mBreakListSize = 0;
}

// Compares pointers, not text, so name must come from the string table, as mName does.
CodeBlock* CodeBlock::find(StringTableEntry name)
{
   for (CodeBlock* walk = smCodeBlockList; walk; walk = walk->mNextFile)
      if (walk->mName == name)
         return walk;
   return nullptr;
}

void CodeBlock::addToCodeList()
{
   for (CodeBlock** walk = &smCodeBlockList; *walk;)
   {
      // Unlinks each block with the same name, this one included, so that adding it again cannot
      // make the list loop. Nameless blocks share the null name and replace one another too.
      // Unlinked blocks are not deleted.
      if ((*walk)->mName == mName)
      {
         CodeBlock* old = *walk;
         *walk = old->mNextFile;
         old->mNextFile = nullptr;
      }
      else
         walk = &(*walk)->mNextFile;
   }
   mNextFile = smCodeBlockList;
   smCodeBlockList = this;
}

void CodeBlock::removeFromCodeList()
{
   for (CodeBlock** walk = &smCodeBlockList; *walk; walk = &(*walk)->mNextFile)
   {
      if (*walk == this)
      {
         *walk = mNextFile;
         mNextFile = nullptr;
         // Puts the original opcodes back while mCode still exists.
         clearAllBreaks();
         seamDebuggerClearCodeBlockPointers(this);
         return;
      }
   }
}

StringTableEntry CodeBlock::getCurrentCodeBlockName()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->mName : nullptr;
}

StringTableEntry CodeBlock::getCurrentCodeBlockFullPath()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->mFullPath : nullptr;
}

StringTableEntry CodeBlock::getCurrentCodeBlockModName()
{
   return smCurrentCodeBlock ? smCurrentCodeBlock->mModPath : nullptr;
}

// Derives the names from fileName, which must not be null. mName becomes the path relative to a
// known directory where that prefix matches, and the name as given otherwise. mFullPath is the
// name itself when it is already a full path; if not, the platform builds it.
void CodeBlock::setNames(const char* fileName, bool withRoot)
{
   mFullPath = Platform::isFullPath(fileName) ? StringTable->insert(fileName, true) : nullptr;

   const char* rel = stripDirectory(fileName, seamMainScriptDirectory());
   if (!rel)
      rel = stripDirectory(fileName, Platform::getCurrentDirectory());
   mName = StringTable->insert(rel ? rel : fileName, true);

   if (!mFullPath)
   {
      char buf[1024];
      Platform::makeFullPathName(fileName, buf, sizeof(buf));
      mFullPath = StringTable->insert(buf, true);
   }
   mModPath = seamModNameFromPath(fileName);

   if (withRoot)
   {
      // The root is the first directory of the name: "ui/scripts/a.cs" gives "ui". Without a slash
      // mRoot keeps its value.
      const char* slash = dStrchr(mName, '/');
      if (slash)
         mRoot = StringTable->insertn(mName, (S32)(slash - mName));
   }
}

//------------------------------------------------------------------ compiling
namespace
{
// Packs words below 255 into one byte and the others into five: 254 is one byte, while 255 and 300
// are the marker 0xFF followed by 32 bits. 255 needs the long form because its byte is the marker.
// read() and readSourceRecord() undo this layout and must change with it.
void writeCompactCode(CompiledFileBuffer& st, const CodeWord* code, U32 codeSize)
{
   for (U32 i = 0; i < codeSize; i++)
   {
      AssertFatal(code[i] <= U32_MAX, "CodeBlock::compile - a code word bound for a file holds a pointer");
      U32 w = (U32)code[i];
      if (w < 0xFF)
         st.write((U8)w);
      else
      {
         st.write((U8)0xFF);
         st.write(w);
      }
   }
}

// Parses the script with the parser for the file name; false when there is
// no parser.
bool runParser(const char* fileName, const char* script)
{
   ConsoleParser* parser = getParserForFile(fileName);
   AssertFatal(parser, avar("CodeBlock::compile - no parser available for '%s'!", fileName ? fileName : ""));
   if (!parser)
      return false;
   CodeBlock::smCurrentParser = parser;
   parser->setScanBuffer(script, fileName);
   parser->restart(nullptr);
   // A syntax error does not make this function return false; callers have to look at gSyntaxError
   // or the statement list.
   S32 result = parser->parse();
   if (result != 0)
      gSyntaxError = true;
   return true;
}

const char* gSizeMismatch =
   "CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is probably mismatched.";
}

// First of the two passes: clears the tables, then measures the code without writing it. This
// block stays the break code block until the caller clears it after the second pass. pairCount
// receives the number of line/break pairs to allocate.
U32 CodeBlock::sizeStatements(U32& pairCount)
{
   resetTables();
   smInFunction = false;
   smBreakLineCount = 0;
   setBreakCodeBlock(this);
   // One more word for the final return.
   const U32 codeSize = precompileBlock(gStatementList, 0) + 1;
   pairCount = smBreakLineCount;
   return codeSize;
}

CodeBlock::SourceRecord CodeBlock::sourceRecordOf(const char* script, U32 length)
{
   return {length, hash64(reinterpret_cast<const U8*>(script), length, 0)};
}

// Writes the version word, the image and then a record of the source's length and hash. The file
// is written even after a syntax error, and the result is true when both compiling and writing
// succeeded.
bool CodeBlock::compile(const char* dsoName, const char* fileName, const char* script, U32 length)
{
   CompiledFileBuffer image;
   image.write((U32)DSO_VERSION);
   // After a syntax error the image holds only the version word, which no
   // reader accepts as code.
   bool ok = compileToStream(image, fileName, script);
   if (ok)
   {
      SourceRecord source = sourceRecordOf(script, length);
      image.write(source.length);
      image.write(sizeof(source.hash), &source.hash);
   }
   if (!seamWriteFile(dsoName, image.getBuffer(), image.getSize()))
      return false;
   return ok;
}

// Compiles into st and leaves this block's own code and tables untouched, though mName changes.
// Names go through compileSTEtoU32 into the identifier table, since string table pointers would
// mean nothing in a file.
bool CodeBlock::compileToStream(CompiledFileBuffer& st, const char* fileName, const char* script)
{
   gSyntaxError = false;
   consoleAllocReset();
   STEtoU32 = compileSTEtoU32;
   gStatementList = nullptr;
   mName = fileName ? StringTable->insert(fileName, true) : nullptr;

   // Any syntax error rejects the whole script here, unlike compileForExec, which runs the
   // declarations that were completed.
   if (!runParser(fileName, script) || gSyntaxError)
   {
      consoleAllocReset();
      return false;
   }

   U32 pairCount;
   const U32 codeSize = sizeStatements(pairCount);

   CodeWord* code = static_cast<CodeWord*>(dMalloc(codeSize * sizeof(CodeWord)));
   // The emitting pass records its pairs in the block's members, so a temporary array takes their
   // place and the saved one is put back at the end. The extra word keeps the allocation from
   // being empty when there are no pairs.
   U32* savedPairs = mLineBreakPairs;
   U32 savedPairCount = mLineBreakPairCount;
   mLineBreakPairs = static_cast<U32*>(dMalloc((pairCount * 2 + 1) * sizeof(U32)));
   mLineBreakPairCount = pairCount;

   // The literal tables are complete after the sizing pass and can go out now. The order of these
   // writes is the file layout that read() expects.
   getGlobalStringTable().write(st);
   getFunctionStringTable().write(st);
   getGlobalFloatTable().write(st);
   getFunctionFloatTable().write(st);

   smBreakLineCount = 0;
   U32 last = compileBlock(gStatementList, code, 0, codeSize);
   // compileBlock returns the position after its last word, and one more word is kept for
   // OpReturn, so the two passes agree when last + 1 equals codeSize. A difference is reported,
   // but the image is still written.
   if (last + 1 != codeSize)
      Con::errorf("%s", gSizeMismatch);
   code[codeSize - 1] = OpReturn;

   st.write(codeSize);
   st.write(pairCount);
   writeCompactCode(st, code, codeSize);
   for (U32 i = 0; i < pairCount * 2; i++)
      st.write(mLineBreakPairs[i]);
   // Written after the code, because its entries say which code words refer to each name.
   getIdentTable().write(st);

   dFree(code);
   dFree(mLineBreakPairs);
   mLineBreakPairs = savedPairs;
   mLineBreakPairCount = savedPairCount;
   setBreakCodeBlock(nullptr);
   consoleAllocReset();
   return true;
}

// Compiles straight into this block for running. Names go through evalSTEtoU32, so the words are
// meant for this process and not for a file. An empty statement list counts as failure, whatever
// left it empty.
bool CodeBlock::compileForExec(StringTableEntry fileName, const char* script)
{
   STEtoU32 = evalSTEtoU32;
   consoleAllocReset();
   if (fileName)
   {
      // Names and listing come before parsing, so on failure the block is already in the list and
      // its destructor has to take it out.
      setNames(fileName, false);
      addToCodeList();
   }

   gSyntaxError = false;
   gStatementList = nullptr;
   runParser(fileName, script);
   // Every top-level declaration completed before a syntax error runs.
   if (!gStatementList)
   {
      Con::errorf(ConsoleLogEntry::Script, "Con::Evaluate(%s) failed", script);
      consoleAllocReset();
      return false;
   }

   freeContents();
   U32 pairCount;
   const U32 codeSize = sizeStatements(pairCount);

   mGlobalStrings = getGlobalStringTable().build();
   mGlobalStringsSize = getGlobalStringTable().totalLen;
   mFunctionStrings = getFunctionStringTable().build();
   mFunctionStringsSize = getFunctionStringTable().totalLen;
   mGlobalFloats = getGlobalFloatTable().build();
   mGlobalFloatsCount = getGlobalFloatTable().count;
   mFunctionFloats = getFunctionFloatTable().build();
   mFunctionFloatsCount = getFunctionFloatTable().count;

   mCode = static_cast<CodeWord*>(dMalloc(codeSize * sizeof(CodeWord)));
   mCodeSize = codeSize;
   mLineBreakPairs = pairCount ? static_cast<U32*>(dMalloc(pairCount * 2 * sizeof(U32))) : nullptr;
   mLineBreakPairCount = pairCount;

   // Back to 0 because the sizing pass has already counted the pairs once.
   smBreakLineCount = 0;
   U32 last = compileBlock(gStatementList, mCode, 0, codeSize);
   mCode[codeSize - 1] = OpReturn;
   setBreakCodeBlock(nullptr);
   consoleAllocReset();

   // Blocks without a name get no break list, and so take no breakpoints.
   if (mName && pairCount)
      calcBreakList();
   if (last + 1 != codeSize)
      Con::warnf("precompile size mismatch");
   return true;
}

// On failure the block deletes itself and returns an empty string. It must therefore have been
// created with new, and the caller must not use the pointer afterwards unless it knows that the
// block survived.
const char* CodeBlock::compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame)
{
   if (!compileForExec(fileName, script))
   {
      delete this;
      return "";
   }
   return exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

//------------------------------------------------------------------ reading
namespace
{
// Bounds-checked little-endian reader over the bytes of a compiled file.
struct ByteReader
{
   const U8* p;
   U32 left;

   // A failed read moves nothing, so p and left stay in step. Values are copied as they lie in
   // memory, which matches the file on a little-endian machine.
   bool bytes(void* dst, U32 n)
   {
      if (n > left)
         return false;
      dMemcpy(dst, p, n);
      p += n;
      left -= n;
      return true;
   }
   bool u32(U32& v) { return bytes(&v, sizeof(v)); }
   bool u8(U8& v) { return bytes(&v, 1); }
   bool skip(U32 n)
   {
      if (n > left)
         return false;
      p += n;
      left -= n;
      return true;
   }
   /// A count of items of itemSize bytes each, and skips them.
   bool skipItems(U32 itemSize)
   {
      U32 count;
      // Dividing left instead of multiplying count avoids overflow: with 100 bytes left and 8-byte
      // items, a count above 12 is refused before the product is formed.
      return u32(count) && count <= left / itemSize && skip(count * itemSize);
   }
};

// A string table: 32-bit size, then that many bytes ending in a NUL.
bool readStrings(ByteReader& r, char*& out, U32& size)
{
   // An empty table succeeds and leaves out as it was, which is null after freeContents.
   if (!r.u32(size) || size > r.left)
      return false;
   if (!size)
      return true;
   out = static_cast<char*>(dMalloc(size));
   r.bytes(out, size);
   // With a NUL in the last byte, a string starting at any offset below size ends inside the
   // table. On failure the allocation stays in out, where read() releases it through freeContents.
   return out[size - 1] == 0;
}

bool readFloats(ByteReader& r, F64*& out, U32& count)
{
   if (!r.u32(count) || count > r.left / 8)
      return false;
   if (!count)
      return true;
   out = static_cast<F64*>(dMalloc(count * sizeof(F64)));
   return r.bytes(out, count * 8);
}
}

// Expects data to start after the version word that compile() writes. Tables, code, pairs and name
// fix-ups are checked in file order, and the block is named and listed once all have passed. Bytes
// after the identifier table are not looked at.
bool CodeBlock::read(StringTableEntry fileName, const U8* data, U32 size)
{
   freeContents();
   ByteReader r = {data, size};
   const char* why = "truncated or corrupt";
   U8* nameWords = nullptr;
   bool ok = false;

   // Runs once; break leads to the shared clean-up below, with why saying what was wrong.
   do
   {
      if (!readStrings(r, mGlobalStrings, mGlobalStringsSize) ||
          !readStrings(r, mFunctionStrings, mFunctionStringsSize) ||
          !readFloats(r, mGlobalFloats, mGlobalFloatsCount) || !readFloats(r, mFunctionFloats, mFunctionFloatsCount))
         break;

      U32 codeSize, pairCount;
      if (!r.u32(codeSize) || !r.u32(pairCount))
         break;
      // Every code word takes at least one byte and every pair eight.
      if (codeSize == 0 || codeSize > r.left || pairCount > (r.left - codeSize) / 8)
         break;

      mCode = static_cast<CodeWord*>(dMalloc(codeSize * sizeof(CodeWord)));
      mCodeSize = codeSize;
      bool codeOk = true;
      for (U32 i = 0; i < codeSize && codeOk; i++)
      {
         U8 b;
         codeOk = r.u8(b);
         if (codeOk && b == 0xFF)
         {
            U32 w;
            codeOk = r.u32(w);
            mCode[i] = w;
         }
         else
            mCode[i] = b;
      }
      // Checked a second time because wide words take five bytes, while the first test counted one
      // byte per word.
      if (!codeOk || pairCount > r.left / 8)
         break;
      if (pairCount)
      {
         mLineBreakPairs = static_cast<U32*>(dMalloc(pairCount * 2 * sizeof(U32)));
         mLineBreakPairCount = pairCount;
         r.bytes(mLineBreakPairs, pairCount * 8);
      }

      nameWords = static_cast<U8*>(dMalloc(codeSize));
      // verifyCode fills nameWords with one class per code word, and the checks below use it: 4
      // marks a statement start, 1 a name word that needs a fix-up and 2 a word that may have one.
      // Classes other than 0 and 4 must hold 0 in the file.
      if (!verifyCode(mCode, codeSize, mGlobalStringsSize, mFunctionStringsSize, mGlobalFloatsCount,
                      mFunctionFloatsCount, nameWords))
      {
         why = "holds invalid code";
         break;
      }
      // Name and cache words are written as 0; the fix-ups fill the names.
      bool wordsOk = true;
      for (U32 i = 0; i < codeSize && wordsOk; i++)
         wordsOk = nameWords[i] == 0 || nameWords[i] == 4 || mCode[i] == 0;
      if (!wordsOk)
      {
         why = "holds invalid code";
         break;
      }

      U32 identCount;
      if (!r.u32(identCount) || identCount > r.left / 8)
         break;
      bool identOk = true;
      for (U32 i = 0; i < identCount && identOk; i++)
      {
         U32 offset, count;
         // Bounding count by the bytes left means the reads of ip below cannot run short.
         if (!r.u32(offset) || !r.u32(count) || count > r.left / 4)
         {
            identOk = false;
            break;
         }
         StringTableEntry ste = StringTable->insert(offset < mGlobalStringsSize ? mGlobalStrings + offset : "");
         for (U32 j = 0; j < count; j++)
         {
            U32 ip;
            r.u32(ip);
            if (ip >= codeSize)
               continue; // indices beyond the code are skipped
            // A fix-up may land on name words alone; elsewhere it would overwrite an opcode or
            // operand that has already been checked.
            if (nameWords[ip] != 1 && nameWords[ip] != 2)
            {
               why = "has a name fix-up outside a name word";
               identOk = false;
               break;
            }
            mCode[ip] = evalSTEtoU32(ste, ip);
         }
      }
      if (!identOk)
         break;
      bool namesOk = true;
      // Catches required names that no fix-up reached and that would still be 0 when run.
      for (U32 i = 0; i < codeSize && namesOk; i++)
         namesOk = nameWords[i] != 1 || mCode[i] != 0;
      if (!namesOk)
      {
         why = "lacks a name fix-up";
         break;
      }

      // Pairs name statement starts, in rising order.
      bool pairsOk = true;
      for (U32 i = 0; i < pairCount && pairsOk; i++)
      {
         U32 ip = mLineBreakPairs[i * 2 + 1];
         // Index i * 2 - 1 is the code position of the previous pair. findBreakLine needs this
         // order for its binary search, and breakpoints overwrite these words, so each must be a
         // statement start.
         pairsOk = ip < codeSize && nameWords[ip] == 4 && (i == 0 || ip >= mLineBreakPairs[i * 2 - 1]);
      }
      if (!pairsOk)
      {
         why = "has invalid line/break pairs";
         break;
      }
      ok = true;
   } while (false);

   dFree(nameWords);
   if (!ok)
   {
      Con::errorf(ConsoleLogEntry::Script, "CodeBlock::read - compiled script file %s %s; not loaded.",
                  fileName ? fileName : "<stream>", why);
      // Drops whatever was loaded before the failure, leaving the block empty but usable for
      // another read.
      freeContents();
      return false;
   }

   if (fileName)
      setNames(fileName, true);
   else
      mName = nullptr;
   addToCodeList();
   if (mLineBreakPairCount)
      calcBreakList();
   return true;
}

// Fetches the length and hash of the source without building or checking the code. As with read(),
// data starts after the version word. record is written when the result is true and left alone
// otherwise.
bool CodeBlock::readSourceRecord(const U8* data, U32 size, SourceRecord& record)
{
   // Walks the layout to the end of the identifier table; the record is
   // exactly what follows it.
   ByteReader r = {data, size};
   U32 codeSize, pairCount;
   if (!r.skipItems(1) || !r.skipItems(1) || !r.skipItems(8) || !r.skipItems(8) || !r.u32(codeSize) ||
       !r.u32(pairCount))
      return false;
   // Code words are one byte each, except 0xFF and the 32-bit value behind
   // it: runs of one-byte words are passed over whole.
   for (U32 words = codeSize; words;)
   {
      // For three words stored as 05, FF with four bytes, 07, the first round passes 05, then the
      // five bytes of the wide word, and the second round passes 07. If words remain but no marker
      // was found, the data has run out and the result is false, so the loop cannot stall.
      const U32 run = getMin(words, r.left);
      const U8* wide = static_cast<const U8*>(std::memchr(r.p, 0xFF, run));
      const U32 plain = wide ? (U32)(wide - r.p) : run;
      r.skip(plain);
      words -= plain;
      if (words && (!wide || !r.skip(5)))
         return false;
      if (wide)
         words--;
   }
   U32 identCount;
   if (pairCount > r.left / 8 || !r.skip(pairCount * 8) || !r.u32(identCount))
      return false;
   for (U32 i = 0; i < identCount; i++)
   {
      U32 offset;
      if (!r.u32(offset) || !r.skipItems(4))
         return false;
   }
   // Exactly the record must be left, so an image without one, or with extra bytes, gives false.
   return r.left == sizeof(record.length) + sizeof(record.hash) && r.u32(record.length) &&
          r.bytes(&record.hash, sizeof(record.hash));
}

//------------------------------------------------------------------ lines and breakpoints
void CodeBlock::calcBreakList()
{
   // Needs mCode and the raw line numbers in place. It must not run twice on the same pairs, since
   // the last step packs them; an existing mBreakList prevents that.
   U32 pairCount = mLineBreakPairCount;
   if (!pairCount || mBreakList)
      return;

   // Runs of consecutive lines: gap before each run, then its length (32-bit
   // arithmetic, so two pairs on one line give a gap of -1).
   U32 size = 0;
   U32 prev = 0;
   for (U32 i = 0; i < pairCount; i++)
   {
      U32 line = mLineBreakPairs[i * 2];
      if (i == 0)
         size += line != 0 ? 2 : 1;
      else if (line != prev + 1)
         size += 2;
      prev = line;
   }
   mBreakList = static_cast<U32*>(dMalloc(size * sizeof(U32)));
   mBreakListSize = size;

   U32 at = 0;
   U32 run = 0;
   for (U32 i = 0; i < pairCount; i++)
   {
      U32 line = mLineBreakPairs[i * 2];
      if (i == 0)
      {
         if (line != 0)
            mBreakList[at++] = line - 1;
         run = 1;
      }
      else if (line != prev + 1)
      {
         mBreakList[at++] = run;
         mBreakList[at++] = line - prev - 1;
         run = 1;
      }
      else
         run++;
      prev = line;
   }
   mBreakList[at++] = run;

   for (U32 i = 0; i < pairCount; i++)
   {
      U32* p = mLineBreakPairs + i * 2;
      U32 line = getMin<U32>(p[0], 0xFFFFFF);
      p[0] = (line << 8) | (U32)(mCode[p[1]] & 0xFF);
   }
   seamDebuggerAddAllBreakpoints(this);
}

// Overwrites the opcode of the first pair on exactly this line. Setting it again changes nothing,
// as the original stays in the pair. The result is false when the line starts no statement or
// there is no break list.
bool CodeBlock::setBreakpoint(U32 lineNumber)
{
   if (!mBreakList)
      return false;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      U32* p = mLineBreakPairs + i * 2;
      if ((p[0] >> 8) == lineNumber)
      {
         mCode[p[1]] = OpBreakpoint;
         return true;
      }
   }
   return false;
}

void CodeBlock::clearBreakpoint(U32 lineNumber)
{
   if (!mBreakList)
      return;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      U32* p = mLineBreakPairs + i * 2;
      if ((p[0] >> 8) == lineNumber)
      {
         // Restores the saved opcode in the same pair setBreakpoint chose. With no breakpoint set,
         // this writes back the value already there.
         mCode[p[1]] = p[0] & 0xFF;
         return;
      }
   }
}

void CodeBlock::setAllBreaks()
{
   if (!mBreakList)
      return;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
      mCode[mLineBreakPairs[i * 2 + 1]] = OpBreakpoint;
}

void CodeBlock::clearAllBreaks()
{
   if (!mBreakList)
      return;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      U32* p = mLineBreakPairs + i * 2;
      mCode[p[1]] = p[0] & 0xFF;
   }
}

// Returns the first match in code order, which need not be the smallest such line if the pairs do
// not rise by line. 0 means there is none.
U32 CodeBlock::findFirstBreakLine(U32 lineNumber)
{
   if (!mBreakList)
      return 0;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      U32 line = mLineBreakPairs[i * 2] >> 8;
      if (line >= lineNumber)
         return line;
   }
   return 0;
}

void CodeBlock::findBreakLine(U32 ip, U32& line, U32& instruction)
{
   U32 count = mLineBreakPairCount;
   if (!count || ip < mLineBreakPairs[1] || ip > mLineBreakPairs[(count - 1) * 2 + 1])
   {
      line = 0;
      instruction = OpInvalid;
      return;
   }
   // Greatest pair index not above ip.
   U32 lo = 0, hi = count - 1;
   while (lo < hi)
   {
      // Rounding up makes lo advance when two candidates are left; rounding down would loop
      // forever. With pairs at 0, 5 and 9 and ip 7, mid 1 sets lo to 1, then mid 2 sets hi to 1,
      // which picks the pair at 5.
      U32 mid = (lo + hi + 1) / 2;
      if (mLineBreakPairs[mid * 2 + 1] <= ip)
         lo = mid;
      else
         hi = mid - 1;
   }
   line = mLineBreakPairs[lo * 2] >> 8;
   instruction = mLineBreakPairs[lo * 2] & 0xFF;
}

U32 CodeBlock::getLine(U32 ip)
{
   U32 line, inst;
   findBreakLine(ip, line, inst);
   // Every word after the last statement's first one still belongs to that
   // statement (findBreakLine reports no line there).
   U32 last = mLineBreakPairCount ? (mLineBreakPairCount - 1) * 2 : 0;
   if (mLineBreakPairCount && ip > mLineBreakPairs[last + 1] && ip < mCodeSize)
      line = mLineBreakPairs[last] >> 8;
   return line;
}

// Returns a static buffer that the next call overwrites, so the text has to be used or copied
// before then.
const char* CodeBlock::getFileLine(U32 ip)
{
   static char buf[256];
   dSprintf(buf, sizeof(buf), "%s (%d)", mName ? mName : "<input>", (S32)getLine(ip));
   return buf;
}

// Leaves both outputs untouched when it returns false.
bool CodeBlock::getCallSite(const char*& fileName, U32& line)
{
   if (!smCallSiteBlock)
      return false;
   fileName = smCallSiteBlock->mName ? smCallSiteBlock->mName : "<input>";
   line = smCallSiteBlock->getLine(smCallSiteIp);
   return true;
}

// Writes the parameter list of the function declaration whose operands start at offset. The count
// is read from word offset + 8 and the names from every second word after it. Parameters %obj and
// %x give "var obj, var x".
void CodeBlock::getFunctionArgs(char* buffer, U32 bufferSize, U32 offset)
{
   if (!bufferSize)
      return;
   buffer[0] = 0;
   // Makes sure that the count word itself lies inside the code; the loop then checks each name
   // word.
   if (offset + 9 > mCodeSize)
      return;
   U32 argc = (U32)mCode[offset + 8];
   U32 len = 0;
   for (U32 i = 0; i < argc && offset + 9 + i * 2 < mCodeSize; i++)
   {
      StringTableEntry name = codeToSTE(mCode[offset + 9 + i * 2]);
      // Skips the first character of the name, the sigil that scanned variable names carry.
      const char* text = name && name[0] ? name + 1 : "JUNK";
      len += dSprintf(buffer + len, bufferSize - len, "%svar %s", i ? ", " : "", text);
      // Stops once the buffer is full, before bufferSize - len could wrap around to a huge size.
      if (len + 1 >= bufferSize)
         break;
   }
}

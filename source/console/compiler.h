#ifndef _KORVANE_COMPILER_H_
#define _KORVANE_COMPILER_H_

// The script compiler's shared vocabulary: the instruction set, the in-memory
// code word, the constant and identifier tables filled while a script is
// compiled, the compiler arena, the parser registry and the escape helpers.
//
// ---------------------------------------------------------------- code layout
// A compiled unit (CodeBlock) is one array of code words. Every instruction is
// an opcode word followed by its operand words; jump targets are absolute word
// indices into the same array. Operand kinds:
//
//   name     two words: the interned name (a StringTableEntry) and a cache word.
//            The cache word is always 0 when code is built or loaded; the
//            interpreter may keep a per-instruction cache in it (a pointer to
//            a variable or function entry).
//   value    one word holding an unsigned 32-bit value (zero-extended).
//   target   one word holding an absolute code index.
//   offset   one word: a byte offset into the current string table.
//   index    one word: an index into the current float table.
//
// "Current" tables: code inside a function body (between the end of an
// OpDeclareFunction's operands and its end target) uses the block's function
// string and float tables; all other code uses the global tables.
//
// Operand layouts (words after the opcode):
//   OpDeclareFunction   name fn, name namespace (may be null), name package
//                       (may be null), value hasBody, target end, value argc,
//                       argc x name parameter. The function's entry offset is
//                       the index of the fn name word (opcode index + 1), so
//                       argc lives at entry + 8 and parameter i at entry + 9 + 2i.
//                       The body starts right after the last parameter and
//                       always ends with OpReturn just before `end`.
//   OpCreateObject      name parent, value isDatablock, value isInternal,
//                       value isMessage, target fail
//   OpAddObject         value isRoot
//   OpEndObject         value keep
//   OpJump*             target
//   OpSelectVar, OpSelectVarCreate, OpSelectField, OpPushName    name
//   OpSelectChildObject value recursive
//   OpPushInt           value
//   OpPushFloat         index
//   OpPushTaggedText, OpPushText, OpDocText                       offset
//   OpCallResolve, OpCall  name fn, name namespace (may be null), value callType
//                          (0 function, 1 method, 2 parent)
//   OpTextAdvanceChar   value character
//   every other opcode has no operands.
//
// Tagged texts (OpPushTaggedText) own at least 7 bytes in their string table,
// so the interpreter may overwrite them in place with 0x01, the tag number in
// decimal (at most 5 digits) and a NUL.
//
// ---------------------------------------------------------------- 64-bit code words
// The compiled file format stores every word in 32 bits and leaves name words
// 0, listing for every name the code indices that hold it (fix-ups by string
// offset). In memory a name word must hold a pointer, so a code word is 64
// bits wide (CodeWord) on every host: name and cache words hold pointers
// directly, all other words hold values below 2^32. The file writer refuses
// nothing here because code compiled for a file never holds pointers (name
// words are written as 0 and fixed up by the reader).

#include "platform/types.h"
#include "core/dataChunker.h"

class CodeBlock;

/// One word of compiled code in memory.
typedef U64 CodeWord;
static_assert(sizeof(void*) <= sizeof(CodeWord), "a code word must hold a pointer");

/// The name held in a name word.
inline StringTableEntry codeToSTE(CodeWord word)
{
   return reinterpret_cast<StringTableEntry>(static_cast<std::uintptr_t>(word));
}

/// Version word of compiled script files.
enum : U32
{
   DSO_VERSION = 42
};

namespace Compiler
{
enum CompiledInstructions : U32
{
   OpDeclareFunction = 0,
   OpCreateObject = 1,
   OpAddObject = 2,
   OpEndObject = 3,
   OpJumpIfFloatZero = 4,
   OpJumpIfIntZero = 5,
   OpJumpIfFloatNonZero = 6,
   OpJumpIfIntNonZero = 7,
   OpJumpIfIntZeroKeep = 8,
   OpJumpIfIntNonZeroKeep = 9,
   OpJump = 10,
   OpReturn = 11,
   OpFloatEqual = 12,
   OpFloatGreater = 13,
   OpFloatGreaterEqual = 14,
   OpFloatLess = 15,
   OpFloatLessEqual = 16,
   OpFloatNotEqual = 17,
   OpIntXor = 18,
   OpIntMod = 19,
   OpIntAnd = 20,
   OpIntOr = 21,
   OpIntNot = 22,
   OpFloatNot = 23,
   OpIntComplement = 24,
   OpIntShiftRight = 25,
   OpIntShiftLeft = 26,
   OpLogicalAnd = 27,
   OpLogicalOr = 28,
   OpFloatAdd = 29,
   OpFloatSub = 30,
   OpFloatMul = 31,
   OpFloatDiv = 32,
   OpFloatNeg = 33,
   OpSelectVar = 34,
   OpSelectVarCreate = 35,
   OpSelectVarByText = 36,
   OpSelectVarByTextCreate = 37,
   OpLoadVarInt = 38,
   OpLoadVarFloat = 39,
   OpLoadVarText = 40,
   OpStoreVarInt = 41,
   OpStoreVarFloat = 42,
   OpStoreVarText = 43,
   OpSelectObject = 44,
   OpSelectNewObject = 45,
   OpSelectChildObject = 46,
   OpSelectField = 47,
   OpSelectFieldIndex = 48,
   OpLoadFieldInt = 49,
   OpLoadFieldFloat = 50,
   OpLoadFieldText = 51,
   OpStoreFieldInt = 52,
   OpStoreFieldFloat = 53,
   OpStoreFieldText = 54,
   OpTextToInt = 55,
   OpTextToFloat = 56,
   OpTextDiscard = 57,
   OpFloatToInt = 58,
   OpFloatToText = 59,
   OpFloatDiscard = 60,
   OpIntToFloat = 61,
   OpIntToText = 62,
   OpIntDiscard = 63,
   OpPushInt = 64,
   OpPushFloat = 65,
   OpPushTaggedText = 66,
   OpPushText = 67,
   OpDocText = 68,
   OpPushName = 69,
   OpCallResolve = 70,
   OpCall = 71,
   OpTextAdvance = 72,
   OpTextAdvanceChar = 73,
   OpTextAdvanceComma = 74,
   OpTextAdvanceNul = 75,
   OpTextRewind = 76,
   OpTextRewindTerminate = 77,
   OpTextCompare = 78,
   OpPushArg = 79,
   OpPushArgFrame = 80,
   OpBreakpoint = 81,
   OpInvalid = 82
};

/// Kinds of operand words, as listed in the layout notes above.
enum OperandKind : U8
{
   OperandNone = 0,
   OperandName,   ///< two words: name and cache
   OperandValue,
   OperandTarget,
   OperandOffset,
   OperandTaggedOffset,
   OperandIndex
};

/// Fixed operand list of an opcode (OpDeclareFunction adds its parameter
/// names after these). Returns the number of kinds written to `kinds`
/// (at most 6), or -1 for a word that is no instruction.
S32 getOperandKinds(U32 opcode, OperandKind kinds[6]);
/// Words an operand of that kind takes.
inline U32 getOperandWords(OperandKind kind) { return kind == OperandName ? 2 : 1; }
/// Name of an opcode ("OpPushInt"), or "?".
const char* getOpcodeName(U32 opcode);

/// Type an expression is asked to leave behind.
enum TypeReq
{
   TypeReqNone = 0,
   TypeReqUInt = 1,
   TypeReqFloat = 2,
   TypeReqString = 3
};

/// Conversion opcode between two types, or OpInvalid.
U32 conversionOp(TypeReq src, TypeReq dst);

//------------------------------------------------------------------ compiler arena
/// Arena of every syntax-tree node, literal copy and table entry of one
/// compilation (128 KB blocks).
extern DataChunker gConsoleAllocator;
void* consoleAlloc(U32 size);
/// Frees the whole arena and empties the tables that lived in it.
void consoleAllocReset();

//------------------------------------------------------------------ byte image
/// Growable little-endian byte image of a compiled script file; the tables
/// and the code are written into it and the finished image is handed to the
/// file layer in one piece (so a failed compilation leaves no partial file).
class CompiledFileBuffer
{
   U8* mData;
   U32 mSize;
   U32 mCapacity;

public:
   CompiledFileBuffer() : mData(nullptr), mSize(0), mCapacity(0) {}
   ~CompiledFileBuffer();
   CompiledFileBuffer(const CompiledFileBuffer&) = delete;
   CompiledFileBuffer& operator=(const CompiledFileBuffer&) = delete;

   bool write(U32 size, const void* data);
   bool write(U32 value) { return write(sizeof(value), &value); }
   bool write(F64 value) { return write(sizeof(value), &value); }
   bool write(U8 value) { return write(sizeof(value), &value); }
   const U8* getBuffer() const { return mData; }
   U32 getSize() const { return mSize; }
   void clear() { mSize = 0; }
};

//------------------------------------------------------------------ tables
struct CompilerStringTable
{
   struct Entry
   {
      char* string;
      U32 start;   ///< byte offset in the table
      U32 len;     ///< stored length: text, NUL and padding
      bool tag;
      U32 hash;
      Entry* next;       ///< insertion order
      Entry* hashNext;
   };

   U32 totalLen;
   U32 count;
   Entry* list;
   Entry** tail;
   Entry** buckets;
   U32 bucketCount;
   char buf[256];

   void reset();
   /// Offset of the text: an existing entry with the same tag flag whose text
   /// equals it (with or without case, as asked), else a new last entry.
   U32 add(const char* str, bool caseSens = true, bool tag = false);
   U32 addIntString(S32 value);
   U32 addFloatString(F64 value);
   /// New byte array (dMalloc) of totalLen bytes, texts at their offsets,
   /// padding zeroed; null for an empty table.
   char* build();
   void write(CompiledFileBuffer& stream);

private:
   void grow();
};

struct CompilerFloatTable
{
   struct Entry
   {
      F64 val;
      U32 index;
      Entry* next;
      Entry* hashNext;
   };

   U32 count;
   Entry* list;
   Entry** tail;
   Entry** buckets;
   U32 bucketCount;

   void reset();
   /// Index of the first entry equal (==) to the value, else of a new entry.
   U32 add(F64 value);
   /// New array (dMalloc) of count values; null when empty.
   F64* build();
   void write(CompiledFileBuffer& stream);

private:
   void grow();
};

struct CompilerIdentTable
{
   struct Entry
   {
      U32 offset;     ///< of the name in the global string table
      U32 ip;         ///< code index of the name word
      Entry* next;    ///< further code indices of the same name
      Entry* nextIdent;
      Entry* hashNext;
   };

   Entry* list;
   Entry** buckets;
   U32 bucketCount;
   U32 headCount;

   void reset();
   void add(StringTableEntry ste, U32 ip);
   void write(CompiledFileBuffer& stream);
};

void resetTables();
CompilerStringTable* getCurrentStringTable();
CompilerStringTable& getGlobalStringTable();
CompilerStringTable& getFunctionStringTable();
void setCurrentStringTable(CompilerStringTable* table);
CompilerFloatTable* getCurrentFloatTable();
CompilerFloatTable& getGlobalFloatTable();
CompilerFloatTable& getFunctionFloatTable();
void setCurrentFloatTable(CompilerFloatTable* table);
CompilerIdentTable& getIdentTable();

/// Float constants of the two passes. The counting pass enters each number
/// into the current float table and notes the index it got; the writing
/// pass emits the same numbers in the same order and takes the noted
/// indices in turn. Looking a number up again would not do: NaN equals
/// nothing, so a second look-up would add an entry past the table already
/// built or written. resetTables forgets the notes.
U32 recordFloatIndex(F64 value);
U32 replayFloatIndex(F64 value);
/// Starts the writing pass at the first noted index.
void rewindFloatIndices();

/// Enters a name into the global string table (case-sensitive, untagged).
void precompileIdent(StringTableEntry name);

/// How a name enters a code word: compileSTEtoU32 records an identifier
/// fix-up for the word and gives 0 (code bound for a file);
/// evalSTEtoU32 gives the name itself (code run at once).
typedef CodeWord (*STEtoCodeFn)(StringTableEntry ste, U32 ip);
extern STEtoCodeFn STEtoU32;
CodeWord compileSTEtoU32(StringTableEntry ste, U32 ip);
CodeWord evalSTEtoU32(StringTableEntry ste, U32 ip);

/// The code block whose line/break pairs the running compilation fills.
CodeBlock* getBreakCodeBlock();
void setBreakCodeBlock(CodeBlock* block);

/// Set by every syntax-error report.
extern bool gSyntaxError;

//------------------------------------------------------------------ numbers
/// Numeric value of a literal text: its float value when not 0, 1 for
/// "true", else 0 with the warning "string always evaluates to 0." (not for
/// "false", nor without a file name).
F64 consoleStringToNumber(const char* str, const char* file = nullptr, U32 line = 0);
/// A compile-time number as an unsigned 32-bit word: truncated toward zero,
/// negative values and NaN give 0, values above 4294967295 give 4294967295.
U32 numberToUInt(F64 value);

//------------------------------------------------------------------ parser registry
typedef const char* (*fnGetCurrentFile)();
typedef S32 (*fnGetCurrentLine)();
typedef S32 (*fnParse)();
typedef void (*fnRestart)(void* input);
typedef void (*fnSetScanBuffer)(const char* text, const char* fileName);

struct ConsoleParser
{
   ConsoleParser* next;
   char* ext;
   fnGetCurrentFile getCurrentFile;
   fnGetCurrentLine getCurrentLine;
   fnParse parse;
   fnRestart restart;
   fnSetScanBuffer setScanBuffer;
   bool isDefault;
};

bool addConsoleParser(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse p, fnRestart r,
                      fnSetScanBuffer ssb, bool def = false);
/// The parser whose extension equals (ignoring case) the text after the
/// last '.' of the name; otherwise the default parser (or null).
ConsoleParser* getParserForFile(const char* fileName);
void freeConsoleParserList();
/// Registers the script parser for "cs" as the default (console start-up).
void registerScriptParser();
}

//------------------------------------------------------------------ escapes
/// Replaces escape sequences in place; false on a bad escape (the text is
/// then only partly converted).
bool collapseEscape(char* buf);
/// Writes src with escape sequences; dst must hold 4 x strlen(src) + 1 bytes.
void expandEscape(char* dst, const char* src);
/// 0-15 for a hexadecimal digit, else -1.
S32 getHexDigit(char c);

#endif

// Compiler tables, arena, number rules, opcode descriptions and the parser
// registry.

#include "console/compiler.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/ast.h"
#include "console/codeBlock.h"
#include "core/stringTable.h"

namespace Compiler
{
//------------------------------------------------------------------ opcodes
namespace
{
// Describes one opcode for code that walks a compiled stream. count is the number of operands and
// not of code words: an OperandName fills two words, the name and its cache.
struct OpInfo
{
   const char* name;
   S8 count;
   // OpDeclareFunction uses all six slots. In shorter rows the slots from count on hold no
   // meaning.
   OperandKind kinds[6];
};

// Rows are found by opcode number, so their order must follow the opcode enum exactly. A new
// opcode needs its row at the same position, or every later opcode gets the wrong name and
// operands.
const OpInfo gOpInfo[OpInvalid] = {
   {"OpDeclareFunction", 6, {OperandName, OperandName, OperandName, OperandValue, OperandTarget, OperandValue}},
   {"OpCreateObject", 5, {OperandName, OperandValue, OperandValue, OperandValue, OperandTarget}},
   {"OpAddObject", 1, {OperandValue}},
   {"OpEndObject", 1, {OperandValue}},
   {"OpJumpIfFloatZero", 1, {OperandTarget}},
   {"OpJumpIfIntZero", 1, {OperandTarget}},
   {"OpJumpIfFloatNonZero", 1, {OperandTarget}},
   {"OpJumpIfIntNonZero", 1, {OperandTarget}},
   {"OpJumpIfIntZeroKeep", 1, {OperandTarget}},
   {"OpJumpIfIntNonZeroKeep", 1, {OperandTarget}},
   {"OpJump", 1, {OperandTarget}},
   {"OpReturn", 0, {}},
   {"OpFloatEqual", 0, {}},
   {"OpFloatGreater", 0, {}},
   {"OpFloatGreaterEqual", 0, {}},
   {"OpFloatLess", 0, {}},
   {"OpFloatLessEqual", 0, {}},
   {"OpFloatNotEqual", 0, {}},
   {"OpIntXor", 0, {}},
   {"OpIntMod", 0, {}},
   {"OpIntAnd", 0, {}},
   {"OpIntOr", 0, {}},
   {"OpIntNot", 0, {}},
   {"OpFloatNot", 0, {}},
   {"OpIntComplement", 0, {}},
   {"OpIntShiftRight", 0, {}},
   {"OpIntShiftLeft", 0, {}},
   {"OpLogicalAnd", 0, {}},
   {"OpLogicalOr", 0, {}},
   {"OpFloatAdd", 0, {}},
   {"OpFloatSub", 0, {}},
   {"OpFloatMul", 0, {}},
   {"OpFloatDiv", 0, {}},
   {"OpFloatNeg", 0, {}},
   {"OpSelectVar", 1, {OperandName}},
   {"OpSelectVarCreate", 1, {OperandName}},
   {"OpSelectVarByText", 0, {}},
   {"OpSelectVarByTextCreate", 0, {}},
   {"OpLoadVarInt", 0, {}},
   {"OpLoadVarFloat", 0, {}},
   {"OpLoadVarText", 0, {}},
   {"OpStoreVarInt", 0, {}},
   {"OpStoreVarFloat", 0, {}},
   {"OpStoreVarText", 0, {}},
   {"OpSelectObject", 0, {}},
   {"OpSelectNewObject", 0, {}},
   {"OpSelectChildObject", 1, {OperandValue}},
   {"OpSelectField", 1, {OperandName}},
   {"OpSelectFieldIndex", 0, {}},
   {"OpLoadFieldInt", 0, {}},
   {"OpLoadFieldFloat", 0, {}},
   {"OpLoadFieldText", 0, {}},
   {"OpStoreFieldInt", 0, {}},
   {"OpStoreFieldFloat", 0, {}},
   {"OpStoreFieldText", 0, {}},
   {"OpTextToInt", 0, {}},
   {"OpTextToFloat", 0, {}},
   {"OpTextDiscard", 0, {}},
   {"OpFloatToInt", 0, {}},
   {"OpFloatToText", 0, {}},
   {"OpFloatDiscard", 0, {}},
   {"OpIntToFloat", 0, {}},
   {"OpIntToText", 0, {}},
   {"OpIntDiscard", 0, {}},
   {"OpPushInt", 1, {OperandValue}},
   {"OpPushFloat", 1, {OperandIndex}},
   {"OpPushTaggedText", 1, {OperandTaggedOffset}},
   {"OpPushText", 1, {OperandOffset}},
   {"OpDocText", 1, {OperandOffset}},
   {"OpPushName", 1, {OperandName}},
   {"OpCallResolve", 3, {OperandName, OperandName, OperandValue}},
   {"OpCall", 3, {OperandName, OperandName, OperandValue}},
   {"OpTextAdvance", 0, {}},
   {"OpTextAdvanceChar", 1, {OperandValue}},
   {"OpTextAdvanceComma", 0, {}},
   {"OpTextAdvanceNul", 0, {}},
   {"OpTextRewind", 0, {}},
   {"OpTextRewindTerminate", 0, {}},
   {"OpTextCompare", 0, {}},
   {"OpPushArg", 0, {}},
   {"OpPushArgFrame", 0, {}},
   {"OpBreakpoint", 0, {}},
};
}

// Returns the number of operands and fills only that many slots of kinds. OpInvalid and everything
// above it, which includes the interpreter's private fused opcodes, gives -1.
S32 getOperandKinds(U32 opcode, OperandKind kinds[6])
{
   if (opcode >= OpInvalid)
      return -1;
   const OpInfo& info = gOpInfo[opcode];
   for (S32 i = 0; i < info.count; i++)
      kinds[i] = info.kinds[i];
   return info.count;
}

const char* getOpcodeName(U32 opcode)
{
   // OpInvalid has no row in the table, whose last index is OpInvalid - 1, so it is answered
   // before the look-up.
   if (opcode == OpInvalid)
      return "OpInvalid";
   return opcode < OpInvalid ? gOpInfo[opcode].name : "?";
}

U32 conversionOp(TypeReq src, TypeReq dst)
{
   // Picks the instruction that turns a value of type src into dst, where TypeReqNone as the
   // target drops the value. Equal types also end in OpInvalid, so a caller has to handle the case
   // where no conversion is needed.
   switch (src)
   {
   case TypeReqString:
      switch (dst)
      {
      case TypeReqUInt: return OpTextToInt;
      case TypeReqFloat: return OpTextToFloat;
      case TypeReqNone: return OpTextDiscard;
      default: return OpInvalid;
      }
   case TypeReqFloat:
      switch (dst)
      {
      case TypeReqUInt: return OpFloatToInt;
      case TypeReqString: return OpFloatToText;
      case TypeReqNone: return OpFloatDiscard;
      default: return OpInvalid;
      }
   case TypeReqUInt:
      switch (dst)
      {
      case TypeReqFloat: return OpIntToFloat;
      case TypeReqString: return OpIntToText;
      case TypeReqNone: return OpIntDiscard;
      default: return OpInvalid;
      }
   default:
      return OpInvalid;
   }
}

//------------------------------------------------------------------ arena
DataChunker gConsoleAllocator(128 * 1024);

// Arena memory is never freed piece by piece; it stays valid until consoleAllocReset releases all
// blocks together.
void* consoleAlloc(U32 size)
{
   return gConsoleAllocator.alloc(size);
}

void consoleAllocReset()
{
   // The tables' entries, texts and buckets live in the arena, so the tables must forget them
   // whenever the blocks are freed.
   resetTables();
   gConsoleAllocator.freeBlocks();
}

//------------------------------------------------------------------ file image
CompiledFileBuffer::~CompiledFileBuffer()
{
   dFree(mData);
}

bool CompiledFileBuffer::write(U32 size, const void* data)
{
   // Comparing against the remaining room avoids the overflow that mSize + size could have. A
   // refused write leaves the buffer unchanged.
   if (size > U32_MAX - mSize)
      return false;
   if (mSize + size > mCapacity)
   {
      // Doubling keeps the number of reallocations low. An empty buffer given 10 bytes grows to
      // 266. The sum is formed in 64 bits and capped at U32_MAX, which still holds the new data
      // because of the check above.
      U64 want = (U64)mCapacity * 2 + size + 256;
      U32 cap = (U32)getMin<U64>(want, U32_MAX);
      mData = static_cast<U8*>(dRealloc(mData, cap));
      mCapacity = cap;
   }
   dMemcpy(mData + mSize, data, size);
   mSize += size;
   return true;
}

//------------------------------------------------------------------ tables
namespace
{
CompilerStringTable gGlobalStringTable;
CompilerStringTable gFunctionStringTable;
CompilerFloatTable gGlobalFloatTable;
CompilerFloatTable gFunctionFloatTable;
CompilerIdentTable gIdentTable;
// Points at the global or the function table, whichever new strings should go to. resetTables sets
// it back to the global one.
CompilerStringTable* gCurrentStringTable = &gGlobalStringTable;
CompilerFloatTable* gCurrentFloatTable = &gGlobalFloatTable;
std::vector<U32> gFloatIndices;   ///< noted by the counting pass, in order
size_t gFloatReplay = 0;          ///< the next one the writing pass takes
CodeBlock* gBreakCodeBlock = nullptr;

// Case-blind hash, so that lookups with and without case share a bucket.
U32 hashText(const char* s)
{
   // FNV-1a over the text with ASCII capitals folded to lower case, so "Foo" and "foo" get the
   // same hash.
   U32 h = 2166136261u;
   for (; *s; s++)
   {
      U8 c = (U8)*s;
      if (c >= 'A' && c <= 'Z')
         c += 'a' - 'A';
      h = (h ^ c) * 16777619u;
   }
   return h;
}

// Well-mixed bucket hash of a 64-bit key.
U32 mixHash(U64 x)
{
   // The callers keep only the low bits of the result as a bucket number. The shifts and
   // multiplications let the high bits of the key influence them, which matters for floats, as
   // many differ only in their high bits.
   x ^= x >> 30;
   x *= 0xbf58476d1ce4e5b9ull;
   x ^= x >> 27;
   x *= 0x94d049bb133111ebull;
   x ^= x >> 31;
   return (U32)x;
}

// The array is zeroed because arena memory isn't assumed to be empty. When a table grows, its old
// array simply stays in the arena until the next reset.
template <class T> T** allocBuckets(U32 count)
{
   T** b = static_cast<T**>(consoleAlloc(count * sizeof(T*)));
   dMemset(b, 0, count * sizeof(T*));
   return b;
}
}

void CompilerStringTable::reset()
{
   totalLen = 0;
   count = 0;
   list = nullptr;
   // An empty table's tail points at its own list member, so that the first append needs no
   // special case. For the same reason a filled or reset table must not be copied bytewise or
   // moved.
   tail = &list;
   buckets = nullptr;
   bucketCount = 0;
}

void CompilerStringTable::grow()
{
   // Sizes go 64, 256, 1024 and so on. They must stay powers of two, because the bucket is chosen
   // by masking with the size minus one.
   U32 newCount = bucketCount ? bucketCount * 4 : 64;
   Entry** nb = allocBuckets<Entry>(newCount);
   for (Entry* e = list; e; e = e->next)
   {
      U32 b = e->hash & (newCount - 1);
      e->hashNext = nb[b];
      nb[b] = e;
   }
   buckets = nb;
   bucketCount = newCount;
}

// Returns the byte offset of the text in the finished table and reuses an existing entry when one
// matches. The text is copied, so the caller's buffer may change afterwards.
U32 CompilerStringTable::add(const char* str, bool caseSens, bool tag)
{
   if (!str)
      str = "";
   // A null tail means the table was never reset, so it is set up on first use.
   if (!tail)
      reset();
   U32 h = hashText(str);
   if (buckets)
   {
      // Several entries may match without case; the first inserted wins.
      Entry* best = nullptr;
      for (Entry* e = buckets[h & (bucketCount - 1)]; e; e = e->hashNext)
      {
         // Tagged and plain strings are kept apart even when their text is equal, since tagged
         // entries have a minimum length.
         if (e->hash != h || e->tag != tag)
            continue;
         bool same = caseSens ? !dStrcmp(e->string, str) : !dStricmp(e->string, str);
         // Buckets aren't in insertion order, so the lowest offset decides. With "Foo" added
         // before "foo", both case-sensitively, a case-blind look-up of "FOO" returns the offset
         // of "Foo".
         if (same && (!best || e->start < best->start))
            best = e;
      }
      if (best)
         return best->start;
   }
   // Keeps the average chain at one entry or less. It also creates the first 64 buckets, as 0 >= 0
   // holds for an empty table.
   if (count >= bucketCount)
      grow();

   U32 textLen = dStrlen(str);
   Entry* e = static_cast<Entry*>(consoleAlloc(sizeof(Entry)));
   e->string = static_cast<char*>(consoleAlloc(textLen + 1));
   dMemcpy(e->string, str, textLen + 1);
   e->start = totalLen;
   e->len = textLen + 1;
   // A tagged entry takes at least 7 bytes including the terminator: "ab" needs 3 and is given 7.
   // build and write fill the rest with zeros.
   if (tag && e->len < 7)
      e->len = 7;
   e->tag = tag;
   e->hash = h;
   e->next = nullptr;
   *tail = e;
   tail = &e->next;
   U32 b = h & (bucketCount - 1);
   e->hashNext = buckets[b];
   buckets[b] = e;
   totalLen += e->len;
   count++;
   return e->start;
}

U32 CompilerStringTable::addIntString(S32 value)
{
   // The text is formed in the table's own buf, which the next number overwrites; add makes the
   // lasting copy.
   dSprintf(buf, sizeof(buf), "%d", value);
   return add(buf);
}

U32 CompilerStringTable::addFloatString(F64 value)
{
   // "%g" keeps six significant digits, so 0.1234567 becomes "0.123457" and 1000000 becomes
   // "1e+06".
   dSprintf(buf, sizeof(buf), "%g", value);
   return add(buf);
}

char* CompilerStringTable::build()
{
   // An empty table gives null. Otherwise the result is a heap block outside the arena, so it
   // outlives consoleAllocReset and the caller has to free it.
   if (!totalLen)
      return nullptr;
   char* ret = static_cast<char*>(dMalloc(totalLen));
   // Clearing the block first supplies the padding behind short tagged strings.
   dMemset(ret, 0, totalLen);
   for (Entry* e = list; e; e = e->next)
      dMemcpy(ret + e->start, e->string, dStrlen(e->string) + 1);
   return ret;
}

void CompilerStringTable::write(CompiledFileBuffer& stream)
{
   // The total length comes first, then the entries in list order. As that is the order of their
   // offsets, each text lands exactly at its start.
   stream.write(totalLen);
   static const char zeros[8] = {};
   for (Entry* e = list; e; e = e->next)
   {
      U32 textLen = dStrlen(e->string) + 1;
      stream.write(textLen, e->string);
      // Padding is at most 6 bytes, for an empty tagged string with 1 byte of text and a length of
      // 7, so the 8 zeros are enough.
      if (e->len > textLen)
         stream.write(e->len - textLen, zeros);
   }
}

namespace
{
U32 hashFloat(F64 v)
{
   // The two zeros compare equal but differ in their sign bit. Without this step they would hash
   // to different buckets and add would miss the match.
   if (v == 0.0)
      v = 0.0; // -0.0 shares the entry of 0.0
   U64 bits;
   dMemcpy(&bits, &v, sizeof(bits));
   return mixHash(bits);
}
}

void CompilerFloatTable::reset()
{
   count = 0;
   list = nullptr;
   tail = &list;
   buckets = nullptr;
   bucketCount = 0;
}

void CompilerFloatTable::grow()
{
   // Grows in the same steps as the string table. The hash isn't stored in the entry here and is
   // computed again from the value.
   U32 newCount = bucketCount ? bucketCount * 4 : 64;
   Entry** nb = allocBuckets<Entry>(newCount);
   for (Entry* e = list; e; e = e->next)
   {
      U32 b = hashFloat(e->val) & (newCount - 1);
      e->hashNext = nb[b];
      nb[b] = e;
   }
   buckets = nb;
   bucketCount = newCount;
}

// Returns the position of the value in the table, counted in values and not in bytes.
U32 CompilerFloatTable::add(F64 value)
{
   if (!tail)
      reset();
   if (buckets)
   {
      Entry* best = nullptr;
      for (Entry* e = buckets[hashFloat(value) & (bucketCount - 1)]; e; e = e->hashNext)
         if (e->val == value && (!best || e->index < best->index))
            best = e;
      if (best)
         return best->index;
   }
   if (count >= bucketCount)
      grow();
   Entry* e = static_cast<Entry*>(consoleAlloc(sizeof(Entry)));
   e->val = value;
   // Indices are handed out in order without gaps, so build can use them directly as array
   // positions.
   e->index = count++;
   e->next = nullptr;
   *tail = e;
   tail = &e->next;
   U32 b = hashFloat(value) & (bucketCount - 1);
   e->hashNext = buckets[b];
   buckets[b] = e;
   return e->index;
}

F64* CompilerFloatTable::build()
{
   // As with strings, an empty table gives null and a filled one a heap block that the caller
   // owns.
   if (!count)
      return nullptr;
   F64* ret = static_cast<F64*>(dMalloc(count * sizeof(F64)));
   for (Entry* e = list; e; e = e->next)
      ret[e->index] = e->val;
   return ret;
}

void CompilerFloatTable::write(CompiledFileBuffer& stream)
{
   // The list is in index order, so the values need no index of their own in the file.
   stream.write(count);
   for (Entry* e = list; e; e = e->next)
      stream.write(e->val);
}

void CompilerIdentTable::reset()
{
   list = nullptr;
   buckets = nullptr;
   bucketCount = 0;
   headCount = 0;
}

// Notes that the code word at ip refers to the name ste. Uses of one name hang on a single head
// entry through next, while the heads of different names are linked through nextIdent.
void CompilerIdentTable::add(StringTableEntry ste, U32 ip)
{
   // The case-blind look-up gives spellings that differ only in case the same offset, so their
   // uses are gathered under one head.
   U32 offset = gGlobalStringTable.add(ste, false);
   Entry* e = static_cast<Entry*>(consoleAlloc(sizeof(Entry)));
   e->offset = offset;
   e->ip = ip;
   e->next = nullptr;
   e->nextIdent = nullptr;
   e->hashNext = nullptr;

   if (buckets)
   {
      for (Entry* head = buckets[mixHash(offset) & (bucketCount - 1)]; head; head = head->hashNext)
      {
         if (head->offset == offset)
         {
            // Chained directly behind the head.
            e->next = head->next;
            // The head stays first and later uses follow with the newest in front: uses at 10, 20
            // and 30 are kept as 10, 30, 20. No walk to the chain's end is needed.
            head->next = e;
            return;
         }
      }
   }
   // Only heads are counted and hashed. Further uses of a known name returned above and never make
   // the table grow.
   if (headCount >= bucketCount)
   {
      U32 newCount = bucketCount ? bucketCount * 4 : 64;
      Entry** nb = allocBuckets<Entry>(newCount);
      for (Entry* h = list; h; h = h->nextIdent)
      {
         U32 b = mixHash(h->offset) & (newCount - 1);
         h->hashNext = nb[b];
         nb[b] = h;
      }
      buckets = nb;
      bucketCount = newCount;
   }
   // New heads go to the front, so write puts out the most recently added name first.
   e->nextIdent = list;
   list = e;
   U32 b = mixHash(offset) & (bucketCount - 1);
   e->hashNext = buckets[b];
   buckets[b] = e;
   headCount++;
}

void CompilerIdentTable::write(CompiledFileBuffer& stream)
{
   // The layout is the number of names and then, for each, its string offset, its number of uses
   // and the ip of every use.
   stream.write(headCount);
   for (Entry* head = list; head; head = head->nextIdent)
   {
      U32 n = 0;
      // Uses aren't counted while adding, so the chain is walked once for the count, which has to
      // precede the ips.
      for (Entry* e = head; e; e = e->next)
         n++;
      stream.write(head->offset);
      stream.write(n);
      for (Entry* e = head; e; e = e->next)
         stream.write(e->ip);
   }
}

// Empties all tables and makes the global ones current. The arena itself is left alone, so entries
// of the old tables remain allocated until consoleAllocReset.
void resetTables()
{
   gCurrentStringTable = &gGlobalStringTable;
   gCurrentFloatTable = &gGlobalFloatTable;
   gGlobalStringTable.reset();
   gFunctionStringTable.reset();
   gGlobalFloatTable.reset();
   gFunctionFloatTable.reset();
   gIdentTable.reset();
   gFloatIndices.clear();
   gFloatReplay = 0;
}

U32 recordFloatIndex(F64 value)
{
   // Used by the counting pass. The constants 1.5, 2 and 1.5 in an empty table note the indices 0,
   // 1 and 0, which the writing pass then takes in the same order without a search.
   U32 index = gCurrentFloatTable->add(value);
   gFloatIndices.push_back(index);
   return index;
}

U32 replayFloatIndex(F64 value)
{
   // The passes disagree only after a size mismatch, which is reported.
   if (gFloatReplay >= gFloatIndices.size())
      return gCurrentFloatTable->add(value);
   // The value isn't compared with the noted one, so both passes must visit their float constants
   // in exactly the same order.
   return gFloatIndices[gFloatReplay++];
}

void rewindFloatIndices()
{
   // Has to run before a writing pass, so that it starts with the first noted index. The notes
   // themselves are kept.
   gFloatReplay = 0;
}

CompilerStringTable* getCurrentStringTable() { return gCurrentStringTable; }
CompilerStringTable& getGlobalStringTable() { return gGlobalStringTable; }
CompilerStringTable& getFunctionStringTable() { return gFunctionStringTable; }
void setCurrentStringTable(CompilerStringTable* table) { gCurrentStringTable = table; }
CompilerFloatTable* getCurrentFloatTable() { return gCurrentFloatTable; }
CompilerFloatTable& getGlobalFloatTable() { return gGlobalFloatTable; }
CompilerFloatTable& getFunctionFloatTable() { return gFunctionFloatTable; }
void setCurrentFloatTable(CompilerFloatTable* table) { gCurrentFloatTable = table; }
CompilerIdentTable& getIdentTable() { return gIdentTable; }

void precompileIdent(StringTableEntry name)
{
   // Adding with case gives this exact spelling an entry of its own, even if another spelling is
   // already in the table.
   if (name)
      gGlobalStringTable.add(name, true);
}

CodeWord compileSTEtoU32(StringTableEntry ste, U32 ip)
{
   // A pointer would mean nothing in a file, so the word is written as 0 and its place is noted in
   // the identifier table. A null name is also 0, but without a note.
   if (ste)
      gIdentTable.add(ste, ip);
   return 0;
}

CodeWord evalSTEtoU32(StringTableEntry ste, U32)
{
   // For code that runs in this process the word holds the string table pointer itself, so
   // CodeWord must be wide enough for a pointer. The ip isn't needed and exists only to match
   // compileSTEtoU32.
   return static_cast<CodeWord>(reinterpret_cast<std::uintptr_t>(ste));
}

// Selects how names are put into code words. It starts with the in-memory form; pointing it at
// compileSTEtoU32 switches to the file form.
STEtoCodeFn STEtoU32 = evalSTEtoU32;

CodeBlock* getBreakCodeBlock() { return gBreakCodeBlock; }
void setBreakCodeBlock(CodeBlock* block) { gBreakCodeBlock = block; }

bool gSyntaxError = false;

//------------------------------------------------------------------ numbers
F64 consoleStringToNumber(const char* str, const char* file, U32 line)
{
   // A result other than zero, or NaN, is taken as it is. Zero may also mean that the text is no
   // number, so only then are the words "true" and "false" tried.
   F64 val = dAtof(str);
   if (val != 0.0 || std::isnan(val))
      return val;
   if (!dStricmp(str, "true"))
      return 1.0;
   // The warning needs a source position, so passing a null file converts silently. "abc" gives 0
   // either way.
   if (dStricmp(str, "false") && file)
      Con::warnf(ConsoleLogEntry::General, "%s (%d): string always evaluates to 0.", file, line);
   return 0.0;
}

U32 numberToUInt(F64 value)
{
   // Written as a negated comparison because every comparison with NaN is false, which sends NaN
   // here too.
   if (!(value > 0.0)) // NaN, zero and negatives
      return 0;
   // Converting a float beyond the target's range is undefined in C++, so large values are capped
   // first: 5e9 gives U32_MAX, while 3.9 is cut to 3.
   if (value >= 4294967295.0)
      return U32_MAX;
   return (U32)value;
}

//------------------------------------------------------------------ parser registry
namespace
{
// The list owns its nodes and their extension texts. gDefaultParser only points at one of these
// nodes.
ConsoleParser* gParserList = nullptr;
ConsoleParser* gDefaultParser = nullptr;
}

bool addConsoleParser(const char* ext, fnGetCurrentFile gcf, fnGetCurrentLine gcl, fnParse p, fnRestart r,
                      fnSetScanBuffer ssb, bool def)
{
   AssertFatal(ext, "addConsoleParser - no extension");
   ConsoleParser* pParser = static_cast<ConsoleParser*>(dMalloc(sizeof(ConsoleParser)));
   if (!pParser)
      return false;
   // The extension is copied, so the caller's text need not outlive the call.
   // freeConsoleParserList frees the copy.
   pParser->ext = dStrdup(ext);
   pParser->getCurrentFile = gcf;
   pParser->getCurrentLine = gcl;
   pParser->parse = p;
   pParser->restart = r;
   pParser->setScanBuffer = ssb;
   pParser->isDefault = def;
   // New parsers go to the front, so one registered later for the same extension is found first.
   pParser->next = gParserList;
   gParserList = pParser;
   // The last parser registered as default replaces the one before it.
   if (def)
      gDefaultParser = pParser;
   return true;
}

ConsoleParser* getParserForFile(const char* fileName)
{
   if (fileName)
   {
      // Only the part after the last dot counts, without regard to case: "a.b.CS" matches "cs". A
      // null name, a name without a dot and an unknown extension all fall through to the default,
      // which is null while none is registered.
      const char* dot = dStrrchr(fileName, '.');
      if (dot)
      {
         for (ConsoleParser* p = gParserList; p; p = p->next)
            if (!dStricmp(dot + 1, p->ext))
               return p;
      }
   }
   return gDefaultParser;
}

void freeConsoleParserList()
{
   while (gParserList)
   {
      // The link is read before its node is freed.
      ConsoleParser* next = gParserList->next;
      dFree(gParserList->ext);
      dFree(gParserList);
      gParserList = next;
   }
   // The default pointed into the freed list, so it must be cleared along with it.
   gDefaultParser = nullptr;
}

void registerScriptParser()
{
   // Being the default, this parser also receives files whose extension nobody registered.
   addConsoleParser("cs", CMDGetCurrentFile, CMDGetCurrentLine, CMDparse, CMDrestart, CMDSetScanBuffer, true);
}
}

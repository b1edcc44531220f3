// Compiler tables, the compiled script file format, reading compiled files
// (including truncated and hostile ones), the code block list and the
// line/break pairs.

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/compilerTestUtil.h"
#include "core/hash.h"
#include "core/stringTable.h"

using namespace compilerTest;
using namespace Compiler;

namespace
{
// Copies the buffer's bytes into a vector that owns them, so a test can index, slice and compare
// them without depending on the buffer any more.
std::vector<U8> bytesOf(CompiledFileBuffer& b)
{
   return std::vector<U8>(b.getBuffer(), b.getBuffer() + b.getSize());
}

TEST(ScriptCompilerTables, StringTable)
{
   // The tables are shared by the whole process, and the offsets expected below count from 0, so
   // the test needs empty tables to start with. The reset at the end does the same for whatever
   // compiles next.
   consoleAllocReset();
   CompilerStringTable& t = getGlobalStringTable();
   // Each expected value is the running sum of the sizes before it: 7 for the tagged "x", 2 for
   // "y", 4 for "abc", 4 for "Abc", 2 for the untagged "x", 3 for "-3" and 4 for "0.5", which
   // gives a total of 26. Calls that find an existing entry return its offset and add nothing.
   EXPECT_EQ(t.add("x", true, true), 0u);   // tagged: at least 7 bytes
   EXPECT_EQ(t.add("y"), 7u);               // untagged: text and NUL
   EXPECT_EQ(t.add("abc"), 9u);
   EXPECT_EQ(t.add("Abc"), 13u);            // literals compare with case
   EXPECT_EQ(t.add("ABC", false), 9u);      // without case: the first entry
   EXPECT_EQ(t.add("x", true, false), 17u); // the tag flag is part of the key
   EXPECT_EQ(t.add("x", true, true), 0u);
   EXPECT_EQ(t.addIntString(-3), 19u);
   EXPECT_EQ(t.addFloatString(0.5), 22u);
   EXPECT_EQ(t.totalLen, 26u);

   CompiledFileBuffer out;
   t.write(out);
   std::vector<U8> bytes = bytesOf(out);
   // The written form is a 32-bit byte count followed by the texts themselves, so text offset n is
   // found at byte 4 + n.
   ASSERT_EQ(bytes.size(), 4u + 26u);
   EXPECT_EQ(bytes[0], 26);
   const U8 tagged[7] = {'x', 0, 0, 0, 0, 0, 0};
   EXPECT_EQ(std::memcmp(&bytes[4], tagged, 7), 0);
   // The literal is split in two because "\0" followed directly by the digit 0 would be read as
   // one longer octal escape, and the first character of "0.5" would be lost.
   EXPECT_EQ(std::memcmp(&bytes[4 + 19], "-3\0" "0.5\0", 7), 0);
   // build() returns the same bytes without the count, in memory the caller has to release with
   // dFree.
   char* built = t.build();
   EXPECT_EQ(std::memcmp(built, &bytes[4], 26), 0);
   dFree(built);
   consoleAllocReset();
}

TEST(ScriptCompilerTables, FloatTable)
{
   consoleAllocReset();
   CompilerFloatTable& t = getGlobalFloatTable();
   EXPECT_EQ(t.add(0.0), 0u);
   // Negative zero compares equal to zero, so it shares entry 0 instead of getting its own.
   // Results are entry indexes, not byte offsets as in the string table.
   EXPECT_EQ(t.add(-0.0), 0u);
   EXPECT_EQ(t.add(2.5), 1u);
   EXPECT_EQ(t.add(2.5), 1u);
   CompiledFileBuffer out;
   t.write(out);
   std::vector<U8> bytes = bytesOf(out);
   // A 32-bit count and two 8-byte values make 20 bytes. The second value therefore starts at 4 +
   // 8 = 12, and memcpy reads it without assuming alignment.
   ASSERT_EQ(bytes.size(), 4u + 16u);
   F64 second;
   std::memcpy(&second, &bytes[12], 8);
   EXPECT_EQ(second, 2.5);
   consoleAllocReset();
}

TEST(ScriptCompilerTables, IdentTableChainsBehindTheHead)
{
   consoleAllocReset();
   StringTableEntry a = StringTable->insert("%identA");
   StringTableEntry b = StringTable->insert("%identB");
   // Precompiling puts the names into the string table, which is where the written identifier
   // table gets its offsets. "%identA" takes 7 characters and a NUL, so the second name lands at
   // offset 8.
   precompileIdent(a);
   precompileIdent(b);
   CompilerIdentTable& t = getIdentTable();
   // The second argument is the index of the code word that has to receive the name. The first use
   // of a name becomes its head and later ones go directly behind it, so 3, 10, 20 is written as
   // 3, 20, 10.
   t.add(a, 3);
   t.add(b, 7);
   t.add(a, 10);
   t.add(a, 20);
   CompiledFileBuffer out;
   t.write(out);
   // Newest head first; each chain: head, then the newest behind it.
   const U32 want[] = {2, 8, 1, 7, 0, 3, 3, 20, 10};
   std::vector<U8> bytes = bytesOf(out);
   ASSERT_EQ(bytes.size(), sizeof(want));
   EXPECT_EQ(std::memcmp(bytes.data(), want, sizeof(want)), 0);
   consoleAllocReset();
}

TEST(ScriptCompilerTables, LiteralInFunctionAndTopLevelIsStoredInBoth)
{
   CodeBlock* b = compileBlock("%a = \"same\"; function f() { %b = \"same\"; }");
   ASSERT_NE(b, nullptr);
   ASSERT_NE(b->mGlobalStrings, nullptr);
   ASSERT_NE(b->mFunctionStrings, nullptr);
   // The literal is the first text in the function table, so the table's start can be read as a C
   // string.
   EXPECT_STREQ(b->mFunctionStrings, "same");
   bool inGlobal = false;
   // The global table is a run of NUL-terminated texts, so each step skips one text and its NUL.
   // Searching avoids relying on where the literal lies among the other entries.
   for (U32 i = 0; i < b->mGlobalStringsSize; i += dStrlen(b->mGlobalStrings + i) + 1)
      inGlobal |= !dStrcmp(b->mGlobalStrings + i, "same");
   EXPECT_TRUE(inGlobal);
   delete b;
}

TEST(ScriptCompiledFile, WorkedExampleByteForByte)
{
   const U8 want[] = {
      0x2A, 0, 0, 0,                                   // version
      0x03, 0, 0, 0, 0x25, 0x61, 0x00,                 // global strings: "%a"
      0, 0, 0, 0,                                      // function strings
      0, 0, 0, 0, 0, 0, 0, 0,                          // no floats
      0x08, 0, 0, 0,                                   // code size
      0x01, 0, 0, 0,                                   // one pair
      0x40, 0x01, 0x23, 0x00, 0x00, 0x29, 0x3F, 0x0B,  // code
      0x01, 0, 0, 0, 0, 0, 0, 0,                       // line 1, index 0
      0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 0, 0, 0};
   bool ok = false;
   std::vector<U8> image = compileImage("%a = 1;", "example.cs", &ok);
   EXPECT_TRUE(ok);
   // Comparing whole vectors catches a missing or extra byte at the end as well as a changed one.
   // Any change to the format or to the opcode numbers has to be matched here.
   EXPECT_EQ(image, std::vector<U8>(want, want + sizeof(want)));
}

TEST(ScriptCompiledFile, EmptyTextAndLargeWords)
{
   bool ok = false;
   std::vector<U8> empty = compileImage("", "empty.cs", &ok);
   EXPECT_TRUE(ok);
   // Empty text is valid input: the four tables are empty, there are no line pairs, and the code
   // is a single return word.
   const U8 want[] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                      1, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0, 0, 0, 0};
   EXPECT_EQ(empty, std::vector<U8>(want, want + sizeof(want)));

   // Words of 255 and more take 0xFF and 32 bits.
   std::vector<U8> big = compileImage("%a = 1000;", "big.cs");
   // 1000 is 0x3E8, so after the 0xFF marker its four bytes are E8 03 00 00, low byte first. The
   // words on either side stay below 255 and keep their one-byte form.
   const U8 code[] = {0x40, 0xFF, 0xE8, 0x03, 0x00, 0x00, 0x23};
   EXPECT_NE(std::search(big.begin(), big.end(), code, code + sizeof(code)), big.end());
}

// A compiled file is the image of the layout above, then the length and the
// 64-bit hash of the script text it was compiled from (all its bytes, NULs
// included). The reader loads the same code and leaves the record alone; a
// file that ends at its identifier table (an earlier build's), or has
// anything else behind it, has no record.
TEST(ScriptCompiledFile, SourceRecordFollowsTheIdentifierTable)
{
   ensureParser();
   TempDir dir;
   std::string dso = dir.file("example.cs.dso");
   const char text[] = "%a = 1;\n\0tail";
   // Subtracting 1 drops just the terminating NUL that the compiler appends to the literal. The
   // embedded NUL and "tail" still count, which makes 8 + 1 + 4 = 13 bytes.
   const U32 length = sizeof(text) - 1;
   CodeBlock compiler;
   ASSERT_TRUE(compiler.compile(dso.c_str(), "example.cs", text, length));
   std::vector<U8> file;
   {
      std::FILE* f = std::fopen(dso.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      U8 buf[512];
      size_t n = std::fread(buf, 1, sizeof(buf), f);
      std::fclose(f);
      file.assign(buf, buf + n);
   }
   std::vector<U8> image = compileImage(text, "example.cs");
   // The 12 extra bytes are a 4-byte length and an 8-byte hash. They are copied out with memcpy
   // because the image can end at any byte, so the fields need not be aligned.
   ASSERT_EQ(file.size(), image.size() + 12);
   EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin()));
   U32 recordedLength;
   U64 recordedHash;
   std::memcpy(&recordedLength, &file[image.size()], 4);
   std::memcpy(&recordedHash, &file[image.size() + 4], 8);
   EXPECT_EQ(recordedLength, length);
   EXPECT_EQ(recordedHash, hash64(reinterpret_cast<const U8*>(text), length, 0));

   CodeBlock::SourceRecord record;
   // Readers get the bytes behind the version word, hence the 4 skipped here and in the read()
   // calls.
   ASSERT_TRUE(CodeBlock::readSourceRecord(file.data() + 4, (U32)file.size() - 4, record));
   EXPECT_TRUE(record == CodeBlock::sourceRecordOf(text, length));
   EXPECT_FALSE(record == CodeBlock::sourceRecordOf(text, length - 1));
   EXPECT_FALSE(CodeBlock::readSourceRecord(image.data() + 4, (U32)image.size() - 4, record));
   // One stray byte is enough to make the record unrecognised, because it must end exactly where
   // the file does. The byte is taken off again so that the load below sees the real file.
   file.push_back(0);
   EXPECT_FALSE(CodeBlock::readSourceRecord(file.data() + 4, (U32)file.size() - 4, record));
   file.pop_back();

   CodeBlock* loaded = new CodeBlock;
   ASSERT_TRUE(loaded->read(StringTable->insert("example.cs"), file.data() + 4, (U32)file.size() - 4));
   CodeBlock* direct = new CodeBlock;
   // Both blocks are read under the same name. The second read must leave the first block's code
   // in place, since the comparison below still uses it.
   ASSERT_TRUE(direct->read(StringTable->insert("example.cs"), image.data() + 4, (U32)image.size() - 4));
   ASSERT_EQ(loaded->mCodeSize, direct->mCodeSize);
   EXPECT_EQ(std::memcmp(loaded->mCode, direct->mCode, direct->mCodeSize * sizeof(CodeWord)), 0);
   delete loaded;
   delete direct;
}

TEST(ScriptCompiledFile, SyntaxErrorLeavesOnlyTheVersionWord)
{
   ensureParser();
   TempDir dir;
   std::string dso = dir.file("bad.cs.dso");
   ConsoleCapture capture;
   CodeBlock block;
   // The version word is written even though parsing fails, so the path ends up holding a 4-byte
   // file instead of being absent. The return value is what tells the caller about the failure.
   EXPECT_FALSE(block.compile(dso.c_str(), "bad.cs", "foo(;"));
   std::FILE* f = std::fopen(dso.c_str(), "rb");
   ASSERT_NE(f, nullptr);
   U8 buf[16];
   size_t n = std::fread(buf, 1, sizeof(buf), f);
   std::fclose(f);
   ASSERT_EQ(n, 4u);
   EXPECT_EQ(buf[0], 42);

   // What follows the version word is never loaded as code.
   CodeBlock* reader = new CodeBlock;
   // The size passed is 0, as nothing follows the version word. A refused read returns false and
   // leaves no block of that name to be found, and the caller still owns the object and deletes
   // it.
   EXPECT_FALSE(reader->read(StringTable->insert("bad.cs"), buf + 4, 0));
   EXPECT_EQ(CodeBlock::find(StringTable->insert("bad.cs", true)), nullptr);
   delete reader;
   EXPECT_TRUE(capture.contains("not loaded"));

   // A failed compile does not spoil the block or the path: the same object can compile another
   // text to the same file.
   EXPECT_TRUE(block.compile(dso.c_str(), "good.cs", "foo();"));
}

// A corpus compiled to run and compiled to a file and read back gives the
// same code, tables and pairs.
TEST(ScriptCompiledFile, RoundTripMatchesDirectCompilation)
{
   const char* corpus[] = {
      "%a = 1;",
      "function ns::f(%x, %y) { return %x @ %y SPC 'tag' @ 1.5; }\n$g = f(1, 2);",
      "for (%i = 0; %i < 10; %i++) { if (%i % 2) continue; echo(%i); }",
      "switch$ (%s) { case \"a\" or \"b\": x(); default: y(); }",
      "new ScriptObject(Thing : Base, 1) { field = \"v\"; list[1, 2] = 3; new SimSet() { }; };",
      "datablock Data(D) { v = 2; };\npackage P { function a::b() { Parent::b(); } };",
      "%o.f[%i] += %o-->kid.val * -2;\n%x = %a ? %b : %c;\n/// docs\n%y = !%a && ~%b || %c $= %d;",
      "do { %n--; } while (%n > 0)\nwhile (1) { break; }",
      "%n = \"nan\" * \"NaN\";\nfunction w() { return \"-nan\" + \"inf\" * \"nan\" - 1.5; }",
   };
   for (const char* text : corpus)
   {
      CodeBlock* direct = compileBlock(text, "round.cs");
      ASSERT_NE(direct, nullptr) << text;
      bool ok = false;
      std::vector<U8> image = compileImage(text, "round.cs", &ok);
      ASSERT_TRUE(ok) << text;
      CodeBlock* loaded = new CodeBlock;
      ASSERT_TRUE(loaded->read(StringTable->insert("round.cs"), image.data() + 4, (U32)image.size() - 4)) << text;

      ASSERT_EQ(loaded->mCodeSize, direct->mCodeSize) << text;
      // Raw words can be compared even where they stand for names, because both blocks took their
      // names from the same string table in the same process.
      EXPECT_EQ(std::memcmp(loaded->mCode, direct->mCode, direct->mCodeSize * sizeof(CodeWord)), 0) << text;
      EXPECT_EQ(listCode(*loaded), listCode(*direct)) << text;
      ASSERT_EQ(loaded->mGlobalStringsSize, direct->mGlobalStringsSize) << text;
      EXPECT_EQ(std::memcmp(loaded->mGlobalStrings, direct->mGlobalStrings, direct->mGlobalStringsSize), 0);
      ASSERT_EQ(loaded->mFunctionStringsSize, direct->mFunctionStringsSize) << text;
      EXPECT_EQ(loaded->mGlobalFloatsCount, direct->mGlobalFloatsCount) << text;
      EXPECT_EQ(loaded->mFunctionFloatsCount, direct->mFunctionFloatsCount) << text;
      ASSERT_EQ(loaded->mLineBreakPairCount, direct->mLineBreakPairCount) << text;
      // Each pair is two 32-bit words, a line and a code index, hence 8 bytes per pair.
      EXPECT_EQ(std::memcmp(loaded->mLineBreakPairs, direct->mLineBreakPairs, direct->mLineBreakPairCount * 8), 0);
      delete loaded;
      delete direct;
   }
}

TEST(ScriptCompiledFile, TruncatedOrHostileFilesAreRefused)
{
   std::vector<U8> image = compileImage(
      "function f(%a) { if (%a) return \"x\" @ 'y'; }\n$b = f(1.5) + 2;\nnew Thing(t) { a = 1; };", "h.cs");
   const U8* body = image.data() + 4;
   const U32 size = (U32)image.size() - 4;
   StringTableEntry name = StringTable->insert("h.cs");
   ConsoleCapture capture;

   {
      // The untouched body has to load first. Otherwise the refusals below could come from a bad
      // sample and would prove nothing about the damage done to it.
      CodeBlock* whole = new CodeBlock;
      ASSERT_TRUE(whole->read(name, body, size));
      delete whole;
   }
   // Every shorter prefix is refused, never read past its end.
   for (U32 cut = 0; cut < size; cut++)
   {
      // Each prefix gets its own vector of exactly that length, so a read past the end would leave
      // the allocation instead of quietly finding the rest of the image.
      std::vector<U8> part(body, body + cut);
      CodeBlock* b = new CodeBlock;
      EXPECT_FALSE(b->read(name, part.data(), cut)) << cut;
      delete b;
   }
   // Every single-byte change either loads verified code or is refused.
   for (U32 at = 0; at < size; at++)
   {
      // The masks change the lowest bit, the highest bit and all bits. None is zero, so the byte
      // really differs each time.
      for (U8 flip : {(U8)0x01, (U8)0x80, (U8)0xFF})
      {
         std::vector<U8> bad(body, body + size);
         bad[at] ^= flip;
         CodeBlock* b = new CodeBlock;
         // A changed byte may still give a valid file, for example another literal value, so
         // loading is allowed. What loads must then pass the verifier against the block's own
         // table sizes.
         if (b->read(name, bad.data(), size))
         {
            EXPECT_TRUE(verifyCode(b->mCode, b->mCodeSize, b->mGlobalStringsSize, b->mFunctionStringsSize,
                                   b->mGlobalFloatsCount, b->mFunctionFloatsCount, nullptr));
         }
         delete b;
      }
   }

   // Hand-made hostile files: a jump outside the code, and a fix-up that
   // would write a name over an operand.
   auto file = [](const std::vector<U32>& code, U32 identIp) {
      // Builds a body without the version word: one global string "%a" (3 bytes with its NUL),
      // empty function strings and float tables, the code, no line pairs, and one identifier at
      // string offset 0 that is used at identIp.
      CompiledFileBuffer f;
      f.write((U32)3);
      f.write(3, "%a");
      f.write((U32)0);
      f.write((U32)0);
      f.write((U32)0);
      f.write((U32)code.size());
      f.write((U32)0);
      for (U32 w : code)
      {
         // 255 itself needs the long form too, since a single 0xFF byte is the marker for it.
         if (w < 0xFF)
            f.write((U8)w);
         else
         {
            f.write((U8)0xFF);
            f.write(w);
         }
      }
      f.write((U32)1);
      f.write((U32)0);
      f.write((U32)1);
      f.write(identIp);
      return std::vector<U8>(f.getBuffer(), f.getBuffer() + f.getSize());
   };
   struct Hostile
   {
      std::vector<U32> code;
      U32 identIp;
      bool loads;
   };
   // The first row is the control: the name operand of OpSelectVar is word 1, so a fix-up at 1 is
   // right and the file loads. Other rows keep that code and change just the fix-up index or the
   // last operand to show that each is checked.
   const Hostile cases[] = {
      {{OpSelectVar, 0, 0, OpReturn}, 1, true},
      {{OpJump, 100, OpReturn}, 9, false},
      {{OpJump, 1, OpReturn}, 9, false},                      // into an operand
      {{OpPushInt, 0, OpReturn}, 1, false},                   // fix-up over a value
      {{OpSelectVar, 0, 0, OpReturn}, 9, false},               // name never fixed up
      {{OpPushText, 3, OpReturn}, 9, false},                   // offset past the strings
      {{OpPushTaggedText, 0, OpReturn}, 9, false},             // tagged text without 7 bytes
      {{OpPushFloat, 0, OpReturn}, 9, false},                  // no floats
      {{OpBreakpoint, OpReturn}, 9, false},
      {{OpIntDiscard}, 9, false},                              // runs off the end
      {{OpSelectVar, 0, 5, OpReturn}, 1, false},               // cache word not 0
      {{OpDeclareFunction, 0, 0, 0, 0, 0, 0, 1, 11, 0, OpJump, 0, OpReturn}, 1, false}, // jump out of the body
   };
   for (const Hostile& h : cases)
   {
      std::vector<U8> bytes = file(h.code, h.identIp);
      CodeBlock* b = new CodeBlock;
      EXPECT_EQ(b->read(nullptr, bytes.data(), (U32)bytes.size()), h.loads) << h.code[0] << " " << h.code.size();
      delete b;
   }
   EXPECT_TRUE(capture.contains("CodeBlock::read"));
}

TEST(ScriptCodeBlock, BreakListAndLineLookup)
{
   CodeBlock* b = new CodeBlock;
   b->mCodeSize = 12;
   // The block is filled in by hand, without the compiler, so that each pair and opcode is known.
   // The arrays are handed over to the block and the test does not free them itself.
   b->mCode = static_cast<CodeWord*>(dMalloc(12 * sizeof(CodeWord)));
   for (U32 i = 0; i < 12; i++)
      b->mCode[i] = OpReturn;
   // One word differs from the rest so that the checks below can tell which opcode was looked up,
   // replaced and put back.
   b->mCode[4] = OpPushInt;
   const U32 lines[] = {3, 4, 5, 9, 9, 10};
   b->mLineBreakPairCount = 6;
   b->mLineBreakPairs = static_cast<U32*>(dMalloc(12 * sizeof(U32)));
   for (U32 i = 0; i < 6; i++)
   {
      b->mLineBreakPairs[i * 2] = lines[i];
      b->mLineBreakPairs[i * 2 + 1] = i * 2;
   }
   b->calcBreakList();
   ASSERT_EQ(b->mBreakListSize, 6u);
   const S32 want[] = {2, 3, 3, 1, -1, 2};
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ((S32)b->mBreakList[i], want[i]) << i;

   U32 line, op;
   b->findBreakLine(5, line, op); // between the pairs at 4 and 6
   EXPECT_EQ(line, 5u);
   EXPECT_EQ(op, (U32)OpPushInt);
   b->findBreakLine(10, line, op);
   EXPECT_EQ(line, 10u);
   b->findBreakLine(11, line, op);
   EXPECT_EQ(line, 0u);
   EXPECT_EQ(op, (U32)OpInvalid);
   EXPECT_STREQ(b->getFileLine(7), "<input> (9)");
   // A line without code moves on to the next one that has some, so 6 gives 9. Past the last line
   // the result is 0.
   EXPECT_EQ(b->findFirstBreakLine(6), 9u);
   EXPECT_EQ(b->findFirstBreakLine(11), 0u);

   EXPECT_TRUE(b->setBreakpoint(5));
   EXPECT_EQ(b->mCode[4], (CodeWord)OpBreakpoint);
   // Word 4 already holds a breakpoint when all breaks are set. Clearing must still bring back
   // OpPushInt, so setting twice may not save OpBreakpoint as the original opcode.
   b->setAllBreaks();
   b->clearAllBreaks();
   EXPECT_EQ(b->mCode[4], (CodeWord)OpPushInt);
   EXPECT_EQ(b->mCode[0], (CodeWord)OpReturn);
   EXPECT_FALSE(b->setBreakpoint(7));
   delete b;
}

TEST(ScriptCodeBlock, AnonymousTextReportsInputLineZero)
{
   CodeBlock* b = compileBlock("%a = 1;\n%b = 2;\n%c = 3;");
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(b->mBreakList, nullptr);
   EXPECT_STREQ(b->getFileLine(0), "<input> (0)");
   EXPECT_STREQ(b->getFileLine(b->mCodeSize - 2), "<input> (0)");
   delete b;

   CodeBlock* named = compileBlock("%a = 1;\n%b = 2;", "named.cs");
   ASSERT_NE(named, nullptr);
   EXPECT_STREQ(named->getFileLine(7), "named.cs (2)");
   delete named;
}

TEST(ScriptCodeBlock, NewestBlockHeadsTheListAndOldOnesLiveOn)
{
   std::vector<U8> image = compileImage("function f() {}", "dir/list.cs");
   StringTableEntry name = StringTable->insert("dir/list.cs");
   CodeBlock* first = new CodeBlock;
   ASSERT_TRUE(first->read(name, image.data() + 4, (U32)image.size() - 4));
   // The extra reference keeps the first block alive when a newer block of the same name takes its
   // place in the list.
   first->incRefCount(); // a function defined from it
   CodeBlock* second = new CodeBlock;
   ASSERT_TRUE(second->read(name, image.data() + 4, (U32)image.size() - 4));
   EXPECT_EQ(CodeBlock::smCodeBlockList, second);
   EXPECT_EQ(CodeBlock::find(second->mName), second);
   EXPECT_EQ(second->mRoot, StringTable->insert("dir"));
   for (CodeBlock* w = CodeBlock::smCodeBlockList; w; w = w->mNextFile)
      EXPECT_NE(w, first);
   EXPECT_EQ(first->mCode[0], (CodeWord)OpDeclareFunction); // still intact
   first->decRefCount();                                  // destroyed now
   delete second;
   // Deleting the newer block does not bring the older one back, so the name is no longer found.
   EXPECT_EQ(CodeBlock::find(name), nullptr);

   // A block read without a name is listed too, and unlinked when destroyed.
   CodeBlock* anon = new CodeBlock;
   ASSERT_TRUE(anon->read(nullptr, image.data() + 4, (U32)image.size() - 4));
   EXPECT_EQ(CodeBlock::smCodeBlockList, anon);
   delete anon;
   EXPECT_NE(CodeBlock::smCodeBlockList, anon);
}

TEST(ScriptCodeBlock, SyntaxErrorReport)
{
   // Errors are appended to this variable, so text left by an earlier test would break the exact
   // comparison below.
   Con::setVariable("$ScriptError", "");
   ConsoleCapture capture;
   bool ok = true;
   compileImage("function f()\n{\n   x = 1;\n}\n", "report.cs", &ok);
   EXPECT_FALSE(ok);
   const std::vector<std::string>& l = capture.lines();
   ASSERT_EQ(l.size(), 5u) << capture.joined();
   EXPECT_EQ(l[0], "report.cs Line: 3 - parse error");
   EXPECT_EQ(l[1], ">>> Advanced script error report.  Line 3.");
   EXPECT_EQ(l[2], ">>> Some error context, with ## on sides of error halt:");
   EXPECT_EQ(l[3], "function f()\n{\n   x = 1;\n##}##\n");
   EXPECT_EQ(l[4], ">>> Error report complete.\n");
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "report.cs Line: 3 - Syntax error.");
   S32 hash = dAtoi(Con::getVariable("$ScriptErrorHash"));
   EXPECT_GE(hash, 1000);

   compileImage("%a = ;", "second.cs", &ok);
   EXPECT_STREQ(Con::getVariable("$ScriptError"),
                "report.cs Line: 3 - Syntax error.\nsecond.cs Line: 1 - Syntax error.");
   // The counter goes up by one per reported error and its start depends on what ran before, so
   // the test compares it with the earlier value instead of a fixed number.
   EXPECT_EQ(dAtoi(Con::getVariable("$ScriptErrorHash")), hash + 1);
}

TEST(ScriptCodeBlock, EvaluatedTextKeepsDeclarationsBeforeAnError)
{
   ConsoleCapture capture;
   CodeBlock* b = compileBlock("%a = 1; %b = ");
   ASSERT_NE(b, nullptr);
   // Text compiled to run keeps the statements that were complete before the error, so %a is
   // assigned and %b does not appear. A null result comes when nothing complete precedes the
   // error, as in the next call. Compiling to an image is stricter and reports failure for a
   // syntax error.
   EXPECT_EQ(listCode(*b), "PushInt 1; SelectVarCreate %a; StoreVarInt; IntDiscard; Return");
   delete b;
   EXPECT_EQ(compileBlock("%b = "), nullptr);
   EXPECT_TRUE(capture.contains("Con::Evaluate(%b = ) failed"));
}
}

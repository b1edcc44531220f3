// Code generation: the word sequences of the node kinds, evaluation order,
// conversions, jumps, switch rewriting and the compile warnings.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "console/compilerTestUtil.h"
#include "core/stringTable.h"

using namespace compilerTest;
using namespace Compiler;

namespace
{
// Pairs a script text with the listing its code must give. Listings separate instructions with ";
// " and write jump targets as @ and the index of a code word, not the number of an instruction.
struct Case
{
   const char* text;
   const char* code;
};

U32 countOf(const std::string& hay, const std::string& needle)
{
   // The search goes on one character after each hit, so overlapping matches count as well: "aa"
   // is found twice in "aaa".
   U32 n = 0;
   for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
      n++;
   return n;
}

/// A listing with the case of every name folded. Names in a listing are
/// interned, and the string table keeps the case a name had the first time
/// this process saw it (another test may have used "Go" before "go");
/// quoted text literals keep their case.
std::string foldNames(const std::string& listing)
{
   std::string out = listing;
   // Tracks whether the scan is inside a text literal. Opcode names lie outside the quotes and are
   // folded along with the identifiers, which does no harm because both listings go through the
   // same folding.
   bool quoted = false;
   for (size_t i = 0; i < out.size(); i++)
   {
      // Inside quotes a backslash also takes the next character, so an escaped quote does not end
      // the literal. Without this the rest of the listing would be folded with the meaning of the
      // quotes reversed.
      if (out[i] == '\\' && quoted && i + 1 < out.size())
         i++;
      else if (out[i] == '"')
         quoted = !quoted;
      else if (!quoted)
         out[i] = (char)std::tolower((unsigned char)out[i]);
   }
   return out;
}

/// Compares two listings as the engine tells names apart: without case.
::testing::AssertionResult sameListing(const char* actualText, const char* expectedText, const std::string& actual,
                                       const std::string& expected)
{
   // Folding is used for the comparison alone. The failure message shows both listings as they
   // are, so a reader sees the real case of the names. The first two parameters are the argument
   // expressions as EXPECT_PRED_FORMAT2 passes them.
   if (foldNames(actual) == foldNames(expected))
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << actualText << " lists\n  " << actual << "\n" << expectedText
                                        << " is\n  " << expected;
}

TEST(ScriptCodeGen, WordSequences)
{
   // To check a jump target, count words: opcodes with one operand take 2, and selecting a
   // variable takes 3 (opcode, name, cache word). For "%c = 2 && 3" the push fills words 0 and 1,
   // the jump 2 and 3, the second push 4 and 5, so the jump goes to 6, where the variable is
   // selected. For "%a ? 1 : 2" the second value starts at 10 and the code after both at 12.
   const Case cases[] = {
      {"%a = 1;", "PushInt 1; SelectVarCreate %a; StoreVarInt; IntDiscard; Return"},
      // Arithmetic and comparisons evaluate the right operand first.
      {"%x = %l - %r;",
       "SelectVar %r; LoadVarFloat; SelectVar %l; LoadVarFloat; FloatSub; SelectVarCreate %x; StoreVarFloat; "
       "FloatDiscard; Return"},
      {"%x = %l < %r;",
       "SelectVar %r; LoadVarFloat; SelectVar %l; LoadVarFloat; FloatLess; SelectVarCreate %x; StoreVarInt; "
       "IntDiscard; Return"},
      {"%x = %l >> 2;",
       "PushInt 2; SelectVar %l; LoadVarInt; IntShiftRight; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      // && and || keep the deciding operand's value.
      {"%c = 2 && 3;", "PushInt 2; JumpIfIntZeroKeep @6; PushInt 3; SelectVarCreate %c; StoreVarInt; IntDiscard; Return"},
      {"%c = 0 || 7;", "PushInt 0; JumpIfIntNonZeroKeep @6; PushInt 7; SelectVarCreate %c; StoreVarInt; IntDiscard; Return"},
      {"%s = (1 && 2) @ \"\";",
       "PushInt 1; JumpIfIntZeroKeep @6; PushInt 2; IntToText; TextAdvance; PushText \"\"; TextRewind; "
       "SelectVarCreate %s; StoreVarText; TextDiscard; Return"},
      // ++ yields the new value to both variables.
      {"%b = %a++;",
       "PushFloat f1; SelectVarCreate %a; LoadVarFloat; FloatAdd; StoreVarFloat; SelectVarCreate %b; "
       "StoreVarFloat; FloatDiscard; Return"},
      {"%a -= 2;", "PushFloat f2; SelectVarCreate %a; LoadVarFloat; FloatSub; StoreVarFloat; FloatDiscard; Return"},
      {"%a[%i, 2] = \"t\";",
       "PushText \"t\"; TextAdvance; PushName %a; TextAdvance; SelectVar %i; LoadVarText; TextAdvanceComma; "
       "PushText \"2\"; TextRewind; TextRewind; SelectVarByTextCreate; TextRewindTerminate; StoreVarText; "
       "TextDiscard; Return"},
      {"%x = %a[1];",
       "PushName %a; TextAdvance; PushText \"1\"; TextRewind; SelectVarByText; LoadVarText; SelectVarCreate %x; "
       "StoreVarText; TextDiscard; Return"},
      // Literals as other types: integers, unsigned hex, floats, strings.
      {"%x = 0xFFFFFFFF;", "PushInt 4294967295; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = 1.5 | 1e20;",
       "PushInt 4294967295; PushInt 1; IntOr; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = \"-8\" | 0;",
       "PushInt 0; PushFloat f-8; FloatToInt; IntOr; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = \"-0.5\" | \"2.9\";",
       "PushInt 2; PushInt 0; IntOr; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = 0xFFFFFFFF + 0;",
       "PushFloat f0; PushFloat f4.29497e+09; FloatAdd; SelectVarCreate %x; StoreVarFloat; FloatDiscard; Return"},
      {"%x = 7 @ 0.5;",
       "PushText \"7\"; TextAdvance; PushText \"0.5\"; TextRewind; SelectVarCreate %x; StoreVarText; TextDiscard; "
       "Return"},
      {"%x = TRUE + 0;",
       "PushFloat f0; PushFloat f1; FloatAdd; SelectVarCreate %x; StoreVarFloat; FloatDiscard; Return"},
      {"%x = foo;", "PushName foo; SelectVarCreate %x; StoreVarText; TextDiscard; Return"},
      {"%x = 'tag';", "PushTaggedText \"tag\"; SelectVarCreate %x; StoreVarText; TextDiscard; Return"},
      {"%x = %a $= %b;",
       "SelectVar %a; LoadVarText; TextAdvanceNul; SelectVar %b; LoadVarText; TextCompare; SelectVarCreate %x; "
       "StoreVarInt; IntDiscard; Return"},
      {"%x = %a !$= \"b\";",
       "SelectVar %a; LoadVarText; TextAdvanceNul; PushText \"b\"; TextCompare; IntNot; SelectVarCreate %x; "
       "StoreVarInt; IntDiscard; Return"},
      {"%x = %a SPC %b;",
       "SelectVar %a; LoadVarText; TextAdvanceChar 32; SelectVar %b; LoadVarText; TextRewind; SelectVarCreate %x; "
       "StoreVarText; TextDiscard; Return"},
      {"%x = !%a;", "SelectVar %a; LoadVarInt; IntNot; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = !1.5;", "PushFloat f1.5; FloatNot; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = ~%a;", "SelectVar %a; LoadVarInt; IntComplement; SelectVarCreate %x; StoreVarInt; IntDiscard; Return"},
      {"%x = -%a;", "SelectVar %a; LoadVarFloat; FloatNeg; SelectVarCreate %x; StoreVarFloat; FloatDiscard; Return"},
      {"%x = %a ? 1 : 2;",
       "SelectVar %a; LoadVarFloat; JumpIfFloatZero @10; PushInt 1; Jump @12; PushInt 2; SelectVarCreate %x; "
       "StoreVarInt; IntDiscard; Return"},
      // A method call with its result unused; the object is argument one.
      {"%o.go(1);",
       "PushArgFrame; SelectVar %o; LoadVarText; PushArg; PushText \"1\"; PushArg; Call go - 1; TextDiscard; Return"},
      {"Parent::go();", "PushArgFrame; Call go Parent 2; TextDiscard; Return"},
      {"ns::go();", "PushArgFrame; CallResolve go ns 0; TextDiscard; Return"},
      // Prefix '*' keeps its operand's effects and yields "" (stacks stay balanced).
      {"%x = *go();",
       "PushArgFrame; CallResolve go - 0; TextDiscard; PushText \"\"; SelectVarCreate %x; StoreVarText; "
       "TextDiscard; Return"},
      {"%x = *%a + 1;",
       "PushFloat f1; PushFloat f0; FloatAdd; SelectVarCreate %x; StoreVarFloat; FloatDiscard; Return"},
      {"%o.f[1] = %v;",
       "SelectVar %v; LoadVarText; TextAdvance; PushText \"1\"; TextAdvance; SelectVar %o; LoadVarText; "
       "SelectObject; SelectField f; TextRewindTerminate; SelectFieldIndex; TextRewindTerminate; StoreFieldText; "
       "TextDiscard; Return"},
      {"%o.f = {1, 2};",
       "PushText \"1\"; TextAdvance; SelectVar %o; LoadVarText; SelectObject; SelectField f; TextRewindTerminate; "
       "StoreFieldText; TextDiscard; Return"},
      {"%o.f++;",
       "PushFloat f1; SelectVar %o; LoadVarText; SelectObject; SelectField f; LoadFieldFloat; FloatAdd; "
       "StoreFieldFloat; FloatDiscard; Return"},
      {"%o.f |= 4;",
       "PushInt 4; SelectVar %o; LoadVarText; SelectObject; SelectField f; LoadFieldInt; IntOr; StoreFieldInt; "
       "IntDiscard; Return"},
      {"%x = %o.f + 1;",
       "PushFloat f1; SelectVar %o; LoadVarText; SelectObject; SelectField f; LoadFieldFloat; FloatAdd; "
       "SelectVarCreate %x; StoreVarFloat; FloatDiscard; Return"},
      {"%x = %o-->kid;",
       "SelectVar %o; LoadVarText; SelectObject; PushName kid; SelectChildObject 1; SelectVarCreate %x; "
       "StoreVarInt; IntDiscard; Return"},
      {"/// usage\n", "DocText \" usage\n\"; Return"},
      {"return;", "Return; Return"},
      {"return 5;", "PushText \"5\"; Return; Return"},
   };
   // Constant conversions in the table follow numberToUInt: 1e20 is clamped to 4294967295, 1.5
   // becomes 1 and "2.9" becomes 2. "-8" is pushed as a float and converted when the code runs,
   // because converting it at compile time would clamp it to 0. "-0.5" truncates to 0 and can be
   // folded.
   for (const Case& c : cases)
      EXPECT_PRED_FORMAT2(sameListing, compileList(c.text), c.code) << c.text;
}

TEST(ScriptCodeGen, Loops)
{
   // A loop's condition is generated twice: once in front of the body to skip it, and once behind
   // it to jump back to the body's start. In the "for" case continue jumps to 18, the step
   // expression, while the closing jump returns to 16, the body. A do loop has no leading test,
   // and a missing "for" condition counts as the constant 1.
   const Case cases[] = {
      {"while (1) { break; }", "PushInt 1; JumpIfIntZero @10; Jump @10; PushInt 1; JumpIfIntNonZero @4; Return"},
      {"for (%i = 0; %i < 2; %i++) continue;",
       "PushInt 0; SelectVarCreate %i; StoreVarInt; IntDiscard; PushFloat f2; SelectVar %i; LoadVarFloat; "
       "FloatLess; JumpIfIntZero @36; Jump @18; PushFloat f1; SelectVarCreate %i; LoadVarFloat; FloatAdd; "
       "StoreVarFloat; FloatDiscard; PushFloat f2; SelectVar %i; LoadVarFloat; FloatLess; JumpIfIntNonZero @16; "
       "Return"},
      {"do { go(); } while (%a)",
       "PushArgFrame; CallResolve go - 0; TextDiscard; SelectVar %a; LoadVarFloat; JumpIfFloatNonZero @0; Return"},
      {"for (;;) {}", "PushInt 1; JumpIfIntZero @8; PushInt 1; JumpIfIntNonZero @4; Return"},
   };
   for (const Case& c : cases)
      EXPECT_PRED_FORMAT2(sameListing, compileList(c.text), c.code) << c.text;
}

TEST(ScriptCodeGen, SwitchComparesOncePerValueAndBreakLeavesTheLoop)
{
   // The switch expression (a call) runs once per compared value.
   std::string code = compileList("switch (go()) { case 5 or 2: a(); default: b(); }");
   // The case has two values, 5 and 2, so the call appears twice, and default adds no comparison.
   // The listing is folded first because the interned name may carry another case, while
   // FloatEqual is an opcode and can be searched for as it stands.
   EXPECT_EQ(countOf(foldNames(code), "callresolve go"), 2u) << code;
   EXPECT_EQ(countOf(code, "FloatEqual"), 2u) << code;
   // The values joined by "or" are chained like ||, with the jump that keeps the deciding value.
   EXPECT_NE(code.find("JumpIfIntNonZeroKeep"), std::string::npos) << code;

   std::string str = compileList("switch$ (%s) { case \"a\" or \"b\": a(); }");
   EXPECT_EQ(countOf(str, "TextCompare"), 2u) << str;

   // break inside a switch inside a loop jumps past the loop.
   std::string loop = compileList("while (%a) { switch (%b) { case 1: break; } }");
   // The space and @ directly after "Jump" leave out the conditional jumps, whose names go on with
   // "If", so a hit means the break produced a plain jump.
   size_t jump = loop.find("; Jump @");
   ASSERT_NE(jump, std::string::npos) << loop;
   CodeBlock* b = compileBlock("while (%a) { switch (%b) { case 1: break; } }");
   ASSERT_NE(b, nullptr);
   U32 breakTarget = 0;
   // Looks for the plain jump in the code words themselves and takes the word behind it as the
   // target. Stopping one word before the end keeps that read inside the code.
   for (U32 ip = 0; ip + 1 < b->mCodeSize; ip++)
      if (b->mCode[ip] == OpJump)
         breakTarget = (U32)b->mCode[ip + 1];
   EXPECT_EQ(breakTarget, b->mCodeSize - 1); // the final return, after the loop
   delete b;
}

TEST(ScriptCodeGen, ObjectsAndFunctions)
{
   // Fields are stored before AddObject and nested objects are created after it. The number after
   // AddObject and EndObject is 1 for the outermost object and 0 for a nested one. Each
   // CreateObject target lies just behind that object's own EndObject: 49 is the outer EndObject,
   // 51 the final IntDiscard. In the datablock listing below, the parent's name is filled in and
   // the first number is 1 instead of 0.
   EXPECT_PRED_FORMAT2(sameListing, compileList("new Thing(n) { x = 1; new Sub(); };"),
             "PushInt 0; PushArgFrame; PushName Thing; PushArg; PushName n; PushArg; CreateObject  0 0 0 @51; "
             "PushText \"1\"; TextAdvance; SelectNewObject; SelectField x; TextRewindTerminate; StoreFieldText; "
             "TextDiscard; AddObject 1; PushArgFrame; PushName Sub; PushArg; PushText \"\"; PushArg; "
             "CreateObject  0 0 0 @49; AddObject 0; EndObject 0; EndObject 1; IntDiscard; Return");
   EXPECT_PRED_FORMAT2(sameListing, compileList("datablock Data(dbOnly : Base) { v = 2; };"),
             "PushInt 0; PushArgFrame; PushName Data; PushArg; PushName dbOnly; PushArg; CreateObject Base 1 0 0 @32; "
             "PushText \"2\"; TextAdvance; SelectNewObject; SelectField v; TextRewindTerminate; StoreFieldText; "
             "TextDiscard; AddObject 1; EndObject 1; IntDiscard; Return");

   // The target in a declaration is the first word after the function's body, so @24 is where the
   // declaration of g starts. Each body ends with a return of its own, which is why f shows two
   // and the empty g still has one, followed by the return of the whole text.
   CodeBlock* b = compileBlock("function ns::f(%a, %b) { return %a @ \"x\"; }\nfunction g() {}");
   ASSERT_NE(b, nullptr);
   EXPECT_PRED_FORMAT2(sameListing, listCode(*b), "DeclareFunction f ns - 1 @24 2 %a %b; SelectVar %a; LoadVarText; TextAdvance; "
                           "PushText \"x\"; TextRewind; Return; Return; DeclareFunction g - - 0 @35 0; Return; Return");
   // Literals in a function body go to the function tables.
   EXPECT_EQ(b->mFunctionStringsSize, 2u);
   EXPECT_EQ(b->mGlobalFloatsCount, 0u);
   char args[64];
   // The last argument is the index of the word after the DeclareFunction opcode, where the
   // operands begin. Parameters are listed with "var " in place of their % sign.
   b->getFunctionArgs(args, sizeof(args), 1);
   EXPECT_STREQ(args, "var a, var b");
   // A short buffer cuts the list instead of overflowing: 8 bytes hold the 7 characters of "var a,
   // " and the NUL.
   b->getFunctionArgs(args, 8, 1);
   EXPECT_STREQ(args, "var a, ");
   delete b;
}

TEST(ScriptCodeGen, Warnings)
{
   ConsoleCapture capture;
   // Each suspicious statement has its own line so that the number in a warning tells which one
   // caused it. The warnings do not stop compilation, so a block still comes back. "foo" and
   // "false" both count as 0 in arithmetic, but the word false is meant as a number and gives no
   // warning.
   CodeBlock* b = compileBlock("%x = foo * 2;\n%y = false * 2;\nbreak;\nwhile (1) {}\ncontinue;", "w.cs");
   ASSERT_NE(b, nullptr);
   delete b;
   EXPECT_TRUE(capture.contains("w.cs (1): string always evaluates to 0.")) << capture.joined();
   EXPECT_FALSE(capture.contains("w.cs (2): string always")) << capture.joined();
   EXPECT_TRUE(capture.contains("w.cs (3): break outside of loop... ignoring.")) << capture.joined();
   EXPECT_TRUE(capture.contains("w.cs (5): continue outside of loop... ignoring.")) << capture.joined();

   // A joined index text used as a number.
   parse("%x = 1;", "c.cs");
   ExprNode* cat = CommaCatExprNode::alloc(IntNode::alloc(1), IntNode::alloc(2));
   // precompile returns the size in words: 2 for pushing "1", 1 for the comma advance, 2 for
   // pushing "2", 1 for the rewind and 1 for the conversion to an integer, which makes 7.
   EXPECT_EQ(cat->precompile(TypeReqUInt), 7u);
   EXPECT_TRUE(capture.contains("c.cs (1): converting comma string to a number... probably wrong."));
}

TEST(ScriptCodeGen, ConversionTable)
{
   // The first argument is the type on hand and the second the type wanted. Wanting TypeReqNone
   // means the value is unused, so the answer is the discard opcode for the stack it lies on.
   EXPECT_EQ(conversionOp(TypeReqString, TypeReqNone), (U32)OpTextDiscard);
   EXPECT_EQ(conversionOp(TypeReqString, TypeReqUInt), (U32)OpTextToInt);
   EXPECT_EQ(conversionOp(TypeReqString, TypeReqFloat), (U32)OpTextToFloat);
   EXPECT_EQ(conversionOp(TypeReqFloat, TypeReqNone), (U32)OpFloatDiscard);
   EXPECT_EQ(conversionOp(TypeReqFloat, TypeReqUInt), (U32)OpFloatToInt);
   EXPECT_EQ(conversionOp(TypeReqFloat, TypeReqString), (U32)OpFloatToText);
   EXPECT_EQ(conversionOp(TypeReqUInt, TypeReqNone), (U32)OpIntDiscard);
   EXPECT_EQ(conversionOp(TypeReqUInt, TypeReqFloat), (U32)OpIntToFloat);
   EXPECT_EQ(conversionOp(TypeReqUInt, TypeReqString), (U32)OpIntToText);
   // OpInvalid means that there is no conversion to emit, either because the types already agree
   // or because there is no value to convert.
   EXPECT_EQ(conversionOp(TypeReqString, TypeReqString), (U32)OpInvalid);
   EXPECT_EQ(conversionOp(TypeReqNone, TypeReqUInt), (U32)OpInvalid);
}

TEST(ScriptCodeGen, CompileTimeNumbers)
{
   // Infinity is made by overflowing a double, and infinity minus itself gives NaN. Both need a
   // defined result here because converting such values directly to an unsigned integer is
   // undefined in C++.
   const F64 inf = 1e308 * 10;
   // The conversion truncates and clamps to the range 0 to 4294967295, so 3.99 gives 3, negative
   // values give 0 and 1e30 gives the maximum.
   EXPECT_EQ(numberToUInt(-5.0), 0u);
   EXPECT_EQ(numberToUInt(3.99), 3u);
   EXPECT_EQ(numberToUInt(4294967295.0), 4294967295u);
   EXPECT_EQ(numberToUInt(1e30), 4294967295u);
   EXPECT_EQ(numberToUInt(inf), 4294967295u);
   EXPECT_EQ(numberToUInt(-inf), 0u);
   EXPECT_EQ(numberToUInt(inf - inf), 0u); // NaN
   EXPECT_EQ(consoleStringToNumber("2.5"), 2.5);
   // The words true and false are recognised in any mix of case, and text that is not a number
   // counts as 0.
   EXPECT_EQ(consoleStringToNumber("TrUe"), 1.0);
   EXPECT_EQ(consoleStringToNumber("abc"), 0.0);
   // "nan" and "inf" words compile to defined integers.
   EXPECT_EQ(compileList("%x = nan | 0;"), "PushInt 0; PushInt 0; IntOr; SelectVarCreate %x; StoreVarInt; IntDiscard; Return");
   // The right operand comes first, so the 0 is pushed before the folded word. Infinity is clamped
   // to the largest unsigned value, just as numberToUInt does above.
   EXPECT_EQ(compileList("%x = inf | 0;"),
             "PushInt 0; PushInt 4294967295; IntOr; SelectVarCreate %x; StoreVarInt; IntDiscard; Return");
}
}

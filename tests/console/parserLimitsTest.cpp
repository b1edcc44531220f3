// Long operator chains and deep nesting. A chain of operators (or of method
// calls, fields or "or" values of a case) parses, compiles and runs at any
// length. Nesting is accepted as deep as the 10,000-entry parser stack
// allows, counted as a table-driven LALR(1) parser of the grammar holds it
// (its start state and every symbol of the productions begun); one level
// deeper is refused with "parser stack overflow" and nothing crashes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/compilerTestUtil.h"

using namespace compilerTest;

namespace
{
std::string repeat(const std::string& piece, U32 n)
{
   std::string s;
   s.reserve(piece.size() * n);
   for (U32 i = 0; i < n; i++)
      s += piece;
   return s;
}

/// "first op term op term ... " with n terms in all.
std::string chain(const std::string& first, const std::string& op, const std::string& term, U32 n)
{
   return first + repeat(" " + op + " " + term, n - 1);
}

std::string run(const std::string& text)
{
   return Con::evaluate(text.c_str(), false, "limits.cs");
}

TEST(ScriptParserLimits, OperatorChainsOfAnyLengthParseCompileAndRun)
{
   struct Case
   {
      const char* what;
      std::string text;
      std::string result;
   };
   const U32 n = 20000;
   const Case cases[] = {
      // The repro: 5,000 concatenated terms were refused.
      {"5000 @", "return " + chain("\"a\"", "@", "\"a\"", 5000) + ";", std::string(5000, 'a')},
      {"100000 @", "return " + chain("1", "@", "1", 100000) + ";", std::string(100000, '1')},
      {"@", "return " + chain("1", "@", "2", n) + ";", "1" + std::string(n - 1, '2')},
      {"SPC", "return " + chain("x", "SPC", "x", n) + ";", "x" + repeat(" x", n - 1)},
      {"&&", "return " + chain("1", "&&", "1", n - 1) + " && 7;", "7"},
      {"||", "return " + chain("0", "||", "0", n - 1) + " || 5;", "5"},
      {"$=", "return " + chain("\"1\"", "$=", "\"1\"", n) + ";", "1"},
      {"?:", "return " + repeat("0 ? 1 : ", n) + "9;", "9"},
      // Postfix chains: each field read and each call takes the object
      // before it.
      {"fields", "%o = new ScriptObject(); %o.next = %o; return %o" + repeat(".next", n) + " == %o;", "1"},
      {"case values", "%v = " + std::to_string(n) + "; switch (%v) { case " + chain("1", "or", "1", n - 1) + " or " +
                         std::to_string(n) + ": return \"hit\"; } return \"miss\";",
       "hit"},
      // Arithmetic keeps every right operand on the interpreter's float stack
      // until the left end is reached, and each call of a chain keeps its
      // argument frame open until the object before it is known, so a short
      // chain of them runs...
      {"+", "return " + chain("1", "+", "1", 1000) + ";", "1000"},
      {"method calls", "%o = new ScriptObject(); return %o" + repeat(".getId()", 1000) + " == %o;", "1"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(0, parse(c.text.c_str()));
      CodeBlock* block = compileBlock(c.text.c_str());
      ASSERT_NE(nullptr, block);
      delete block;
      EXPECT_EQ(c.result, run(c.text));
   }

   // ... and a long one compiles too; running it ends in the interpreter's
   // own stack limit, reported, with the stacks left as they were.
   std::vector<std::string> longOnes = {"return %o" + repeat(".getId()", n) + ";"};
   for (const char* op : {"+", "-", "*", "/", "%", "&", "|", "^", "<<", "==", "<"})
      longOnes.push_back("return " + chain("1", op, "1", n) + ";");
   for (const std::string& text : longOnes)
   {
      SCOPED_TRACE(text.substr(0, 20));
      ASSERT_EQ(0, parse(text.c_str()));
      CodeBlock* block = compileBlock(text.c_str());
      ASSERT_NE(nullptr, block);
      delete block;
   }
   ConsoleCapture capture;
   EXPECT_EQ("", run("return " + chain("1", "+", "1", n) + ";"));
   EXPECT_TRUE(capture.contains("script stack overflow (runaway recursion?)")) << capture.joined();
   EXPECT_EQ("3", run("return 1 + 2;"));
}

TEST(ScriptParserLimits, NestingAsDeepAsTheParserStackAllows)
{
   Con::evaluate("function kvLimitsId(%v) { return %v; }");
   struct Case
   {
      const char* what;
      std::string (*text)(U32 levels);
      /// The deepest nesting accepted: the entries a statement needs around
      /// its nesting and per level (start state, declaration list, ...).
      U32 deepest;
      /// What the deepest runs to; null where the run meets the
      /// interpreter's own limit of nested texts and argument frames.
      const char* result;
   };
   const Case cases[] = {
      // Start state, declaration list, "return", 1 per "(", the literal and
      // the innermost ")".
      {"parentheses", [](U32 k) { return "return " + repeat("(", k) + "7" + repeat(")", k) + ";"; }, 9995, "7"},
      // 1 per prefix operator, then the literal.
      {"prefix minus", [](U32 k) { return "return " + repeat("- ", k) + "7;"; }, 9996, "7"},
      {"prefix not", [](U32 k) { return "return " + repeat("! ", k) + "7;"; }, 9996, "1"},
      // A variable and "=" per level.
      {"assignments", [](U32 k) { return "return " + repeat("%a = ", k) + "7;"; }, 4998, "7"},
      // "if", "(", the test and ")" per level; the innermost statement takes
      // three more.
      {"if statements", [](U32 k) { return repeat("if (1) ", k) + "return 7;"; }, 2498, "7"},
      // 1 per "do"; the innermost loop's block, "while", "(", its test and
      // ")" take five more.
      {"do loops", [](U32 k) { return repeat("do ", k) + "return 7;" + repeat(" while (0)", k); }, 9993, "7"},
      // An operand, its operator and "(" per level.
      {"right-nested @", [](U32 k) { return "return " + repeat("1 @ (", k) + "1" + repeat(")", k) + ";"; }, 3331,
       nullptr},
      // A name and "(" per level; the innermost argument list and ")".
      {"calls", [](U32 k) { return "return " + repeat("kvLimitsId(", k) + "7" + repeat(")", k) + ";"; }, 4997,
       nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const std::string deepest = c.text(c.deepest);
      EXPECT_EQ(0, parse(deepest.c_str()));
      CodeBlock* block = compileBlock(deepest.c_str());
      ASSERT_NE(nullptr, block);
      delete block;
      {
         ConsoleCapture capture;
         const std::string result = run(deepest);
         if (c.result)
         {
            EXPECT_EQ(c.result, result);
         }
         else
         {
            EXPECT_EQ("", result);
            EXPECT_TRUE(capture.contains("script stack overflow (runaway recursion?)")) << capture.joined();
         }
      }

      const std::string deeper = c.text(c.deepest + 1);
      {
         ConsoleCapture capture;
         EXPECT_EQ(2, parse(deeper.c_str()));
         EXPECT_TRUE(capture.contains("parser stack overflow"));
      }
      EXPECT_EQ(nullptr, compileBlock(deeper.c_str()));
      ConsoleCapture capture;
      EXPECT_EQ("", run(deeper));
      EXPECT_TRUE(capture.contains("parser stack overflow"));
   }
   EXPECT_EQ("111", run("return 1 @ (1 @ (1));"));
   EXPECT_EQ("7", run("return kvLimitsId(kvLimitsId(7));"));
}
}

// Golden syntax trees: operator precedence and associativity, assignment
// forms, statements, switch rewriting, and what the grammar refuses.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "console/compilerTestUtil.h"

using namespace compilerTest;

namespace
{
// Each test feeds script text to the parser and checks what comes back, either the tree printed as
// a prefix-form string or the status from parse(): 0 for accepted, 1 for a syntax error, 2 for an
// exhausted parser stack. In the printed form a syntax error shows as "!1" after the declarations
// completed before it. The three table-driven tree tests lowercase both sides before comparing.
// The last test instead walks the nodes that its own parse() call left in gStatementList.
struct Case
{
   const char* text;
   // An underscore marks an absent part, such as the init and step of a while loop. A leading f
   // marks a float constant, so 1.5e3 prints as f1500 while 0x10 prints as 16.
   const char* tree;
};

// Names are interned without case (the first spelling seen wins), so trees
// compare without case.
std::string lower(std::string s)
{
   // The cast matters because std::tolower is undefined for negative values other than EOF, which
   // a signed char above 127 would become.
   for (char& c : s)
      c = (char)std::tolower((unsigned char)c);
   return s;
}

TEST(ScriptParser, OperatorPrecedenceAndAssociativity)
{
   // String operators and $= share one level and group to the left, so "ab" $= "a" @ "b" compares
   // first and then joins. Conditionals group left too: 1 ? 0 : 0 ? "b" : "c" tests the result of
   // 1 ? 0 : 0. A percent sign directly before a letter starts a variable name, so %a%b is two
   // adjacent variables and is refused, while %a %%b is a modulo.
   const Case cases[] = {
      {"1 + 2 * 3", "(+ 1 (* 2 3))"},
      {"1 - 2 - 3", "(- (- 1 2) 3)"},
      {"1 * 2 / 3 % 4", "(% (/ (* 1 2) 3) 4)"},
      {"1 << 2 + 3", "(<< 1 (+ 2 3))"},
      {"1 >> 2 << 3", "(<< (>> 1 2) 3)"},
      {"1 @ 2 << 3", "(@ 1 (<< 2 3))"},
      {"1 < 2 @ 3", "(< 1 (@ 2 3))"},
      {"\"ab\" $= \"a\" @ \"b\"", "(@ ($= \"ab\" \"a\") \"b\")"},
      {"%a !$= %b SPC %c", "(SPC (!$= %a %b) %c)"},
      {"a SPC b TAB c NL d", "(NL (TAB (SPC a b) c) d)"},
      {"1 == 2 < 3", "(== 1 (< 2 3))"},
      {"1 <= 2 >= 3 > 4", "(> (>= (<= 1 2) 3) 4)"},
      {"1 != 2 == 3", "(== (!= 1 2) 3)"},
      {"1 & 2 == 3", "(& 1 (== 2 3))"},
      {"1 ^ 2 & 3", "(^ 1 (& 2 3))"},
      {"4 | 1 ^ 5", "(| 4 (^ 1 5))"},
      {"1 && 2 | 3", "(&& 1 (| 2 3))"},
      {"1 || 2 && 3", "(|| 1 (&& 2 3))"},
      {"1 || 2 || 3", "(|| (|| 1 2) 3)"},
      {"1 || 2 ? 3 : 4", "(? (|| 1 2) 3 4)"},
      {"1 ? 0 : 0 ? \"b\" : \"c\"", "(? (? 1 0 0) \"b\" \"c\")"},
      {"1 ? 2 ? 3 : 4 : 5", "(? 1 (? 2 3 4) 5)"},
      {"-%a.b", "(neg (. %a b))"},
      {"-2 * 3", "(* (neg 2) 3)"},
      {"!%a == %b", "(== (! %a) %b)"},
      {"~1 * -2", "(* (~ 1) (neg 2))"},
      {"- - 1", "(neg (neg 1))"},
      {"*%a", "(deref %a)"},
      {"%a.b.c", "(. (. %a b) c)"},
      {"%a.b[1, 2]", "(. %a b[(, 1 2)])"},
      {"%a[1, 2, 3]", "%a[(, (, 1 2) 3)]"},
      {"%a->b", "(-> %a b)"},
      {"%a-->b.c", "(. (--> %a b) c)"},
      {"%a->(%n)", "(-> %a %n)"},
      {"foo(1, 2).bar()", "(method bar (call foo 1 2))"},
      {"%o.m(1, %b)", "(method m %o 1 %b)"},
      {"Parent::foo(%a)", "(parent Parent::foo %a)"},
      {"pArEnT::foo()", "(parent pArEnT::foo)"},
      {"ns::foo()", "(call ns::foo)"},
      {"TRUE + 0", "(+ TRUE 0)"},
      {"true + false", "(+ 1 0)"},
      {"break", "break"},
      {"'tag'", "'tag'"},
      {"1.5 + .5", "!1"},
      {"1.5e3 + 2E-1", "(+ f1500 f0.2)"},
      {"0x10 + 0XfF", "(+ 16 255)"},
      {"1 + %a = 2 + 3", "(+ 1 (= %a (+ 2 3)))"},
      {"(1 + 2) * 3", "(* (+ 1 2) 3)"},
      {"%a % %b", "(% %a %b)"},
      {"%a%b", "!1"},
      {"%a %%b", "(% %a %b)"},
      {"5 %2", "(% 5 2)"},
      {"$pref::iPhone::UsesNetwork", "$pref::iPhone::UsesNetwork"},
      {"$a:b", "$a:b"},
      {"new Foo()", "(new Foo \"\")"},
      {"new (%c)([%n] : P, 1, 2) { x = 1; y[2] = 3; datablock = D; new Sub(); }",
       "(new %c [%n] :P args(1 2) {(.= _ x 1) (.= _ y[2] 3) (.= _ datablock D)} [(new Sub \"\")])"},
      {"new Foo(, 1)", "(new Foo \"\" args(1))"},
      {"newmsg M(n : P) { a = 1; }", "(newmsg M n :P {(.= _ a 1)})"},
      {"newmsg M()", "(newmsg M \"\")"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(lower(exprDump(c.text)), lower(c.tree)) << c.text;
}

TEST(ScriptParser, AssignmentForms)
{
   // Postfix ++ and -- have no node of their own: they become += and -= with a float 1. The result
   // is still an expression, so it can be assigned to %b or serve as the object of a field.
   const Case cases[] = {
      {"%a = %b = 3;", "(= %a (= %b 3))"},
      {"%a[1] = 2;", "(= %a[1] 2)"},
      {"%a[1, 2] = 2;", "(= %a[(, 1 2)] 2)"},
      {"%a++;", "(+= %a f1)"},
      {"%a--;", "(-= %a f1)"},
      {"%a[0]++;", "(+= %a[0] f1)"},
      {"%a += 2; %a -= 2; %a *= 2; %a /= 2;", "(+= %a 2) (-= %a 2) (*= %a 2) (/= %a 2)"},
      {"%a %= 2; %a &= 2; %a |= 2; %a ^= 2;", "(%= %a 2) (&= %a 2) (|= %a 2) (^= %a 2)"},
      {"%a <<= 1; %a >>= 1;", "(<<= %a 1) (>>= %a 1)"},
      {"%o.f = 1;", "(.= %o f 1)"},
      {"%o.f[2] = 1;", "(.= %o f[2] 1)"},
      {"%o.f = {1, 2};", "(.= %o f {1 2})"},
      {"%o.f++;", "(.+= %o f f1)"},
      {"%o.f[1] *= 2;", "(.*= %o f[1] 2)"},
      {"%b = %a++;", "(= %b (+= %a f1))"},
      {"%x = break;", "(= %x break)"},
      {"%x = -%o.f;", "(= %x (neg (. %o f)))"},
      {"%a++.x = 1;", "(.= (+= %a f1) x 1)"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(lower(parseDump(c.text)), lower(c.tree)) << c.text;
}

TEST(ScriptParser, Statements)
{
   // An else belongs to the nearest if. While and for share the loop node, with an empty for test
   // becoming 1, and a package leaves no node but prefixes its functions with [P].
   const Case cases[] = {
      {"if (%a) foo(); else bar();", "(if %a ((call foo)) else ((call bar)))"},
      {"if (%a) if (%b) x(); else y();", "(if %a ((if %b ((call x)) else ((call y)))))"},
      {"while (%a) { x(); y(); }", "(loop _ %a _ ((call x) (call y)))"},
      {"do { x(); } while (%a)", "(do _ %a _ ((call x)))"},
      {"for (;;) break;", "(loop _ 1 _ ((break)))"},
      {"for (%i = 0; %i < 3; %i++) continue;", "(loop (= %i 0) (< %i 3) (+= %i f1) ((continue)))"},
      {"for (; %a;) {}", "(loop _ %a _ ())"},
      {"return; return %a;", "(return) (return %a)"},
      {"function f() {}", "(function f ())"},
      {"function ns::f(%a, %b) { return %a; }", "(function ns::f (%a %b) (return %a))"},
      {"package P { function a() {} function n::b() {} };", "(function [P]a ()) (function [P]n::b ())"},
      {"datablock D(N : P) { a = 1; datablock = 2; };", "(datablock D N :P {(.= _ a 1) (.= _ datablock 2)})"},
      {"new Foo() {};", "(new Foo \"\")"},
      {"%a = 1; /// doc line\n/// two\nfoo();", "(= %a 1) doc\" doc line\n two\n\" (call foo)"},
      {"break.x = 1;", "(.= break x 1)"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(lower(parseDump(c.text)), lower(c.tree)) << c.text;
}

TEST(ScriptParser, SwitchBecomesComparisonChain)
{
   // Each later case, and then the default, nests in the else branch of the one before it. The
   // switched expression is repeated in every comparison.
   EXPECT_EQ(parseDump("switch (%a) { case 1 or 2: foo(); case 3: bar(); default: baz(); }"),
             "(if (|| (== %a 1) (== %a 2)) ((call foo)) else ((if (== %a 3) ((call bar)) else ((call baz)))))");
   EXPECT_EQ(parseDump("switch$ (%s) { case \"a\": x(); }"), "(if ($= %s \"a\") ((call x)))");
   // Values joined with "or" nest to the right, unlike a written || chain, which nests to the
   // left.
   EXPECT_EQ(parseDump("switch (%a) { case 1 or 2 or 3: }"),
             "(if (|| (== %a 1) (|| (== %a 2) (== %a 3))) ())");
}

TEST(ScriptParser, RefusesWhatTheGrammarRefuses)
{
   // A lone semicolon is not a statement, which is why "do {} while (x);" fails although the same
   // loop without it parses. In an object body, fields must come before sub-objects.
   const char* bad[] = {
      "do {} while (x);",
      ";",
      "namespace",
      "5;",
      "%a;",
      "x = 1;",
      "a::b::c();",
      "a::b;",
      "package P { };",
      "package P { function a() {} }",
      "datablock D(X) { };",
      "function f() { function g() {} }",
      "new Foo() { new Bar(); x = 1; };",
      "new Foo() {}",
      "%a[1][2] = 3;",
      "foo() 5;",
      "(foo());",
      "if (1) foo()",
      "switch (%a) { default: x(); }",
      "$ = 1;",
      "%1a = 2;",
      "foo(1,);",
      "%o.new = 1;",
      "newmsg M() { new X(); };",
      "continue 1;",
      "x = #;",
      "\"unterminated",
   };
   for (const char* text : bad)
      EXPECT_EQ(parse(text), 1) << text;
}

TEST(ScriptParser, KeepsDeclarationsCompletedBeforeAnError)
{
   // The unfinished bar( adds no node, but the call and the function before it stay in the list.
   EXPECT_EQ(parseDump("foo(); function f() {} bar("), "(call foo) (function f ()) !1");
   // A bad escape ends the text there, and is an error even when everything
   // before it is complete.
   EXPECT_EQ(parseDump("foo(); \"\\xZZ\"; bar();"), "(call foo) !1");
   EXPECT_EQ(parseDump("%x = \"\\x4G\";"), "!1");
}

TEST(ScriptParser, NestingLimitEndsInStackOverflow)
{
   ConsoleCapture capture;
   // The parentheses are never closed, so status 2 rather than 1 shows that the stack ran out
   // before the parser could reach the syntax error.
   std::string deep(10000, '(');
   deep = "%x = " + deep + "1;";
   EXPECT_EQ(parse(deep.c_str()), 2);
   EXPECT_TRUE(capture.contains("parser stack overflow"));

   // A long operator chain never deepens the parser stack.
   std::string chain = "%x = 1";
   // Left grouping lets each sum be reduced to one operand before the next plus is taken.
   for (int i = 0; i < 5000; i++)
      chain += "+1";
   chain += ";";
   EXPECT_EQ(parse(chain.c_str()), 0);
   CodeBlock* b = compileBlock(chain.c_str());
   ASSERT_NE(b, nullptr);
   // The caller owns the block that compileBlock returns.
   delete b;

   // Balanced nesting well under the limit must still be accepted.
   std::string parens = "%x = " + std::string(2000, '(') + "1" + std::string(2000, ')') + ";";
   EXPECT_EQ(parse(parens.c_str()), 0);
}

TEST(ScriptParser, NodesCarryTheLineThatCompletedThem)
{
   ASSERT_EQ(parse("\n\nfoo(1,\n2);\nif (%a)\n{\n}\n"), 0);
   StmtNode* call = gStatementList;
   ASSERT_NE(call, nullptr);
   EXPECT_EQ(call->mLine, 4u);
   ASSERT_NE(call->mNext, nullptr);
   EXPECT_EQ(call->mNext->mLine, 5u); // the if keyword
}
}

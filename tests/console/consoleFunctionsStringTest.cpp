/*
 * Checks the script string functions, mostly as tables of function name, arguments and expected
 * text that runCases feeds through call. The tests pin down edge cases: offsets past the end,
 * empty input, repeated separators and bytes outside ASCII. The later tests turn to memory:
 * whether results outgrow their buffer, whether a result overwrites the argument it is built from,
 * and whether long lists are cut. Those use the string stack STR and the console's argument buffer
 * directly.
 */
#include "builtinTestUtil.h"

#include "console/stringStack.h"

using namespace BuiltinTest;

namespace
{
// One call and its expected result. The function name is kept apart from args, which holds only
// what a script would write between the parentheses.
struct Case
{
   const char* name;
   std::vector<const char*> args;
   const char* result;
};

// Uses EXPECT, so a failing row does not hide the ones after it. The message shows the call with
// each argument in quotes, which makes empty and blank arguments visible.
void runCases(const std::vector<Case>& cases)
{
   for (const Case& c : cases)
   {
      std::string shown;
      for (const char* a : c.args)
         shown += std::string("'") + a + "' ";
      EXPECT_EQ(c.result, call(c.name, c.args)) << c.name << "(" << shown << ")";
   }
}

const char* const Cafe = "caf\xc3\xa9";   // "café", é as two bytes
}

TEST(StringFunctions, SearchingAndComparing)
{
   // The third argument of strpos is the offset to start from, but the result counts from the
   // start of the text: "c" in "abcabc" from 3 is found at 5. An empty search text matches at the
   // offset itself, even at the end (3 in "abc"), while offset 4 gives -1. The strlen row counts
   // bytes, so Cafe is 5 long with four letters.
   runCases({
      {"strpos", {"abcabc", "c", "3"}, "5"},
      {"strpos", {"abcabc", "c", "-1"}, "-1"},
      {"strpos", {"abcabc", "c"}, "2"},
      {"strpos", {"abc", "c", "3"}, "-1"},
      {"strpos", {"abc", "", "3"}, "3"},
      {"strpos", {"abc", "c", "4"}, "-1"},       // past the end: no read beyond the text
      {"strpos", {"abc", "c", "100000"}, "-1"},
      {"strstr", {"abc", ""}, "0"},
      {"strstr", {"abc", "bc"}, "1"},
      {"strstr", {"abc", "x"}, "-1"},
      {"strstr", {"", "x"}, "-1"},
      {"strlen", {""}, "0"},
      {"strlen", {Cafe}, "5"},
      {"stricmp", {"ABC", "abc"}, "0"},
      {"stricmp", {"abc", "abd"}, "-1"},
      {"stricmp", {"b", "A"}, "1"},
      {"strcmp", {"abc", "abc"}, "0"},
   });
   // For strcmp only the sign is checked, while the stricmp rows above expect exactly -1, 0 or 1.
   EXPECT_LT(std::stoi(call("strcmp", {"ABC", "abc"})), 0);
   EXPECT_GT(std::stoi(call("strcmp", {"b", "a"})), 0);
}

TEST(StringFunctions, TrimmingCaseAndStripping)
{
   // The second argument of stripChars is a set of single characters, not a word to remove. strchr
   // and strrchr return the text from the match onwards, and strrchr looks only for the first
   // character of ".x". stripTrailingSpaces drops underscores as well as spaces, but only at the
   // end, so "a _b" stays whole.
   runCases({
      {"ltrim", {" \t\n a b "}, "a b "},
      {"rtrim", {" a b \t\n"}, " a b"},
      {"rtrim", {"a\r"}, "a\r"},   // a carriage return stays
      {"trim", {" \n a b \t "}, "a b"},
      {"trim", {"   "}, ""},
      {"trim", {""}, ""},
      {"stripChars", {"a-b_c-d", "-_"}, "abcd"},
      {"stripChars", {"abc", ""}, "abc"},
      {"stripChars", {"", "a"}, ""},
      {"stripColorCodes", {"\x01red\x0Fplain\x10"}, "redplain"},
      {"strupr", {"abc D\xc3\xa9"}, "ABC D\xc3\xa9"},   // only a to z change
      {"strlwr", {"ABC d\xc3\x89"}, "abc d\xc3\x89"},
      {"strchr", {"a.b.c", "."}, ".b.c"},
      {"strchr", {"abc", "x"}, ""},
      {"strchr", {"abc", ""}, ""},
      {"strrchr", {"a.b.c", ".x"}, ".c"},
      {"stripTrailingSpaces", {"name__  "}, "name"},
      {"stripTrailingSpaces", {"___"}, ""},
      {"stripTrailingSpaces", {"a _b"}, "a _b"},
   });
}

TEST(StringFunctions, ReplacingAndCutting)
{
   // Replacement runs from left to right and goes on after each match: in "aaa" the first two
   // letters become "b" and the last is left, giving "ba". An empty search text changes nothing.
   // getSubStr cuts the length to what remains, so 10 characters from position 3 of "hello" give
   // "lo".
   runCases({
      {"strreplace", {"aaa", "aa", "b"}, "ba"},
      {"strreplace", {"abc", "", "x"}, "abc"},
      {"strreplace", {"a.b.c", ".", "::"}, "a::b::c"},
      {"strreplace", {"Abc abc", "abc", "x"}, "Abc x"},
      {"strreplace", {Cafe, "\xc3\xa9", "e"}, "cafe"},
      {"getSubStr", {"hello", "3", "10"}, "lo"},
      {"getSubStr", {"hello", "6", "1"}, ""},
      {"getSubStr", {"hello", "5", "1"}, ""},
      {"getSubStr", {"hello", "1", "3"}, "ell"},
      {"getSubStr", {"hello", "0", "0"}, ""},
   });

   ConsoleCapture capture;
   // A negative start is an error with empty text as the result, unlike a start past the end,
   // which the rows above expect to give plain empty text.
   EXPECT_EQ("", call("getSubStr", {"hello", "-1", "2"}));
   EXPECT_TRUE(hasLine(capture,
                       "getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)"));
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines.back().level);
}

TEST(StringFunctions, WordsFieldsAndRecords)
{
   // Each separator ends a unit, so two in a row enclose an empty one: "a  b" has three words. A
   // leading separator counts as well (" a" has two), but one at the very end adds none ("a b "
   // has two). Setting past the end pads with separators, so index 2 on "a" gives "a  x"; removing
   // past the end or using a negative index changes nothing. Fields and records follow the same
   // pattern with tab and newline, so a space inside them is ordinary text.
   runCases({
      {"getWord", {"a  b", "1"}, ""},
      {"getWord", {"a  b", "2"}, "b"},
      {"getWord", {"a b", "2"}, ""},
      {"getWord", {"a b", "-1"}, ""},
      {"getWord", {"", "0"}, ""},
      {"getWord", {"\xc3\xa9t\xc3\xa9 caf\xc3\xa9", "1"}, Cafe},
      {"getWords", {"a b c", "1"}, "b c"},
      {"getWords", {"a b ", "0", "0"}, "a"},
      {"getWords", {"a ", "0", "0"}, "a "},
      {"getWords", {"a b c", "2", "1"}, ""},
      {"setWord", {"a b c", "1", "x"}, "a x c"},
      {"setWord", {"a", "1", "x"}, "a x"},
      {"setWord", {"a", "2", "x"}, "a  x"},
      {"setWord", {"", "0", "x"}, "x"},
      {"setWord", {"a b", "-1", "x"}, "a b"},
      {"removeWord", {"a b c", "1"}, "a c"},
      {"removeWord", {"a b c", "2"}, "a b"},
      {"removeWord", {"a b c", "3"}, "a b c"},
      {"removeWord", {"a", "0"}, ""},
      {"getWordCount", {"a b"}, "2"},
      {"getWordCount", {"a b "}, "2"},
      {"getWordCount", {"a  b"}, "3"},
      {"getWordCount", {" a"}, "2"},
      {"getWordCount", {""}, "0"},
      {"getField", {"a b\tc", "0"}, "a b"},
      {"getFieldCount", {"a b"}, "1"},
      {"getFields", {"a\tb\tc", "1"}, "b\tc"},
      {"setField", {"a", "2", "x"}, "a\t\tx"},
      {"removeField", {"a b\tc d", "0"}, "c d"},
      {"getRecord", {"one\ntwo two\nthree", "1"}, "two two"},
      {"getRecordCount", {"one\ntwo\n"}, "2"},
      {"getRecords", {"1\n2\n3", "0", "1"}, "1\n2"},
      {"setRecord", {"1\n2", "1", "x y"}, "1\nx y"},
      {"removeRecord", {"1\n2\n3", "2"}, "1\n2"},
      {"firstWord", {"a b c"}, "a"},
      {"firstWord", {"abc"}, "abc"},
      {"firstWord", {"a\tb c"}, "a\tb"},   // only a space separates
      {"restWords", {"a b c"}, "b c"},
      {"restWords", {"abc"}, ""},
   });
}

TEST(StringFunctions, NextTokenStoresTheTokenAndReturnsTheRest)
{
   Con::setVariable("$t", "");
   // Leading delimiters are skipped before the token is taken, and the ones after it are dropped
   // from the returned rest. The variable is named without its $.
   EXPECT_EQ("b", call("NextToken", {"  a,b", "t", " ,"}));
   EXPECT_STREQ("a", Con::getVariable("$t"));

   EXPECT_EQ("", call("NextToken", {"last,,", "t", ","}));
   EXPECT_STREQ("last", Con::getVariable("$t"));
   // A text of nothing but delimiters must still store an empty token, replacing the "last" left
   // by the call before.
   EXPECT_EQ("", call("NextToken", {" , ", "t", " ,"}));
   EXPECT_STREQ("", Con::getVariable("$t"));

   // The list is not changed: an engine caller may pass a constant text.
   static const char list[] = "x y z";
   EXPECT_EQ("y z", call("NextToken", {list, "t", " "}));
   EXPECT_STREQ("x y z", list);
}

TEST(StringFunctions, TaggedStrings)
{
   // A tagged text is the byte 1, a number, a space and the string. The literals are split after
   // "\x01" because a hex escape would otherwise take in the digits that follow. Without a space
   // there is a number but no string, and untagged text passes through both functions unchanged.
   runCases({
      {"getTag", {"\x01" "12 hello"}, "12"},
      {"detag", {"\x01" "12 hello"}, "hello"},
      {"detag", {"plain"}, "plain"},
      {"getTag", {"plain"}, "plain"},
      {"detag", {"\x01" "12"}, ""},
      {"getTag", {"\x01" "12"}, "12"},
      {"detag", {""}, ""},
   });
}

TEST(StringFunctions, EscapesRoundTripWithoutOverflow)
{
   runCases({
      {"expandEscape", {"a\tb\n\"q\"\\"}, "a\\tb\\n\\\"q\\\"\\\\"},
      {"collapseEscape", {"a\\tb\\n\\x41"}, "a\tb\nA"},
      {"expandEscape", {""}, ""},
   });
   // Every byte of this text needs four bytes written out ("\x1F"), twice
   // the room the buffer once had.
   std::string controls(600, '\x1F');
   // Each of the 600 bytes becomes four characters, so 2400 are expected.
   std::string expanded = call("expandEscape", {controls.c_str()});
   ASSERT_EQ(controls.size() * 4, expanded.size());
   // A complete last escape shows that the end was not cut off.
   EXPECT_EQ("\\x1F", expanded.substr(expanded.size() - 4));
   EXPECT_EQ(controls, call("collapseEscape", {expanded.c_str()}));
}

TEST(StringFunctions, ResultsSurviveArgumentsInTheReturnBuffer)
{
   // An engine caller builds its arguments in the argument buffer, which
   // starts where the return buffer goes: the results must be built from
   // the arguments as given, not from what the result has overwritten.
   struct AliasCase
   {
      const char* name;
      const char* text;
      // Only text is copied into the argument buffer; these arguments are passed from where they
      // are.
      std::vector<const char*> more;
      std::string result;
   };
   // Here the result is twice as long as the argument, so writing it over the argument would
   // destroy letters not yet read.
   const std::string longText(700, 'a');
   const AliasCase cases[] = {
      {"strreplace", "abab", {"a", "xyz"}, "xyzbxyzb"},
      {"strreplace", longText.c_str(), {"a", "bb"}, std::string(1400, 'b')},
      {"ltrim", "   pad", {}, "pad"},
      {"stripChars", "a-b-c", {"-"}, "abc"},
      {"expandEscape", "\t\t\t", {}, "\\t\\t\\t"},
      {"setWord", "a b c", {"0", "longer"}, "longer b c"},
      {"strupr", "abc", {}, "ABC"},
   };
   for (const AliasCase& c : cases)
   {
      // Done before each buffer is taken, so that one case does not shift the position of the
      // next.
      STR.clearFunctionOffset();
      U32 len = dStrlen(c.text);
      // The extra byte is for the terminating zero, which the copy below takes along.
      char* arg = Con::getArgBuffer(len + 1);
      dMemcpy(arg, c.text, len + 1);
      std::vector<const char*> args = {arg};
      args.insert(args.end(), c.more.begin(), c.more.end());
      EXPECT_EQ(c.result, call(c.name, args)) << c.name;
   }
   STR.clearFunctionOffset();
}

TEST(StringFunctions, LongListsAreNotCut)
{
   std::string list;
   // The numbers run from 2000 to 3499, all four digits long, so each word with its space takes
   // five bytes. That is why dropping the first word equals substr(5), and dropping the last
   // shortens the list by 5.
   for (int i = 0; i < 1500; i++)
      list += (i ? " " : "") + std::to_string(2000 + i);
   EXPECT_EQ("1500", call("getWordCount", {list.c_str()}));
   EXPECT_EQ("3499", call("getWord", {list.c_str(), "1499"}));
   EXPECT_EQ(list.substr(5), call("getWords", {list.c_str(), "1"}));
   // Index 1500 is one past the last word, so the new word is appended.
   EXPECT_EQ(list + " x", call("setWord", {list.c_str(), "1500", "x"}));
   EXPECT_EQ(list.substr(0, list.size() - 5), call("removeWord", {list.c_str(), "1499"}));
}

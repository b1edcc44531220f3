// The documentation dump: method lines for every entry kind and usage form,
// groups in registration order, and classes with their fields, field tags
// and stubs. The rest of the engine's output changes as the engine grows,
// so each golden covers only what this file registers.

#include <gtest/gtest.h>

#include <algorithm>

#include "console/consoleDoc.h"
#include "console/consoleTypes.h"
#include "simTestSupport.h"

//------------------------------------------------------------------ fixtures
ConsoleFunctionGroupBegin(DocGolden, "Functions of the documentation golden.");
// The limits of 1, 1 don't match the two arguments named in the text: the dump takes the argument
// list from the usage text alone. The body doesn't matter, since the tests only read the
// registration.
ConsoleFunction(docGoldenFirst, const char*, 1, 1, "(a, b) Two arguments.")
{
   return "";
}
// Here the function's own name stands before the parenthesis; the dump must drop it and still find
// "a" as the argument list.
ConsoleFunction(docGoldenSecond, S32, 1, 1, "docGoldenSecond(a) Named before its arguments.")
{
   return 0;
}
// The text before the parenthesis is neither a dot nor the name, so no argument list is found. The
// golden expects empty parentheses and no documentation line for this function.
ConsoleFunction(docGoldenThird, void, 1, 1, "; (a) hidden documentation")
{
}
// Prints as the closing "/// @}" line, where the golden's slice ends. A function registered
// between the group's begin and end changes that golden.
ConsoleFunctionGroupEnd(DocGolden);

// Fixture with one field for each form the dump distinguishes: a documented one of known type, a
// deprecated one and one whose type has no name.
class DocGoldenParent : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mCount = 0;
   S32 mMystery = 0;
   DECLARE_CONOBJECT(DocGoldenParent);
   static void initPersistFields()
   {
      // SimObject's fields are registered ahead of the group, so the class test has to search for
      // the group by name instead of expecting it right after the methods.
      Parent::initPersistFields();
      addGroup("Golden", "Fields of the golden.");
      addField("count", TypeS32, Offset(mCount, DocGoldenParent), "How many there are.");
      // Has neither type nor offset; the dump prints "deprecated" where the type would be, with a
      // fixed note as its documentation.
      addDepricatedField("oldCount");
      // A type id no console type was given.
      addField("mystery", 0x7fff, Offset(mMystery, DocGoldenParent));
      endGroup("Golden");
   }
};
IMPLEMENT_CONOBJECT(DocGoldenParent);

class DocGoldenChild : public DocGoldenParent
{
   // The typedef in DocGoldenParent is private and names SimObject, so the child needs its own.
   typedef DocGoldenParent Parent;

public:
   DECLARE_CONOBJECT(DocGoldenChild);
};
IMPLEMENT_CONOBJECT(DocGoldenChild);

// Method limits count the method name and the object too: 2, 2 leaves no script argument, while 3,
// 3 on the child's method leaves one.
ConsoleMethod(DocGoldenParent, parentMethod, S32, 2, 2, "() A method of the parent.")
{
   return 0;
}
ConsoleMethod(DocGoldenChild, childMethod, void, 3, 3, "(value) A method of the child.")
{
}

namespace
{
typedef std::vector<std::string> Lines;

/// The console lines a call prints, from a known dump state.
template <class F>
Lines dumpLines(F f)
{
   // Header printing remembers the last documentation keyword between calls. Without this reset, a
   // dump that ended inside a @field text could hide the first lines of the next one.
   ConsoleDoc::resetState();
   // Has to exist before f runs, or the lines are lost. The result is returned by value and
   // outlives the capture.
   ConsoleCapture capture;
   f();
   return capture.texts();
}

// The result counts from the start of lines, not from the search position: looking for "a" from 1
// in {a, b, a} gives 2. A start beyond the end is clamped and gives -1, the same as a line that
// isn't there.
S32 indexOf(const Lines& lines, const std::string& line, size_t from = 0)
{
   auto it = std::find(lines.begin() + (long)std::min(from, lines.size()), lines.end(), line);
   return it == lines.end() ? -1 : (S32)(it - lines.begin());
}

/// The lines from first to the next line equal to last, both included.
Lines slice(const Lines& lines, const std::string& first, const std::string& last)
{
   // Both ends must be found, otherwise the result is empty and the comparison with a golden
   // fails. The end search starts at the first line, so closing lines of earlier groups don't
   // count.
   S32 start = indexOf(lines, first);
   if (start < 0)
      return {};
   S32 end = indexOf(lines, last, (size_t)start);
   if (end < 0)
      return {};
   return Lines(lines.begin() + start, lines.begin() + end + 1);
}

//------------------------------------------------------------------ usage and entries
TEST(ConsoleDocUsage, SplitsArgumentsFromDocumentation)
{
   struct Row
   {
      const char* name;
      const char* usage;
      const char* args;
      const char* docs;
   } rows[] = {
      {"fn", "(a, b) docs", "a, b", " docs"},
      {"fn", "  \t( string ) text", " string ", " text"},
      {"fn", "fn(a) docs", "a", " docs"},
      {"fn", "obj.other(x) docs", "x", " docs"},
      {"fn", "no parentheses", "", "no parentheses"},
      {"fn", "", "", ""},
      {"fn", nullptr, "", ""},
      // Neither a dot nor the name before the parenthesis.
      {"fn", "call it (x) like so", "", "call it (x) like so"},
      // A ')' before the '(' is no argument list.
      {"fn", "a) fn(b", "", "a) fn(b"},
      {"fn", "(unclosed", "unclosed", ""},
      {"fn", "; (a) hidden", "", "; (a) hidden"},
   };
   for (const Row& row : rows)
   {
      std::string args, docs;
      ConsoleDoc::splitUsage(row.name, row.usage, args, docs);
      // One row has a null usage, which needs a substitute text in the failure message.
      EXPECT_EQ(row.args, args) << (row.usage ? row.usage : "(null)");
      EXPECT_EQ(row.docs, docs) << (row.usage ? row.usage : "(null)");
   }
}

TEST(ConsoleDocEntries, EveryKindAndUsageFormPrintsItsMethodLine)
{
   Namespace* ns = Con::lookupNamespace("DocGoldenEntries");
   // The golden covers the whole namespace, so entries left by an earlier use would shift every
   // line; the test stops here instead.
   ASSERT_EQ(nullptr, ns->mEntryList);
   // Entries list newest first, so they are added in reverse.
   ns->markGroup("Kinds", nullptr);
   // No command has this name, so there is no return type to print and the dump writes
   // "unknown_overload".
   ns->addOverload("missing", "(q) Names no entry.");
   // The command of this name is added further down, yet the expected line carries its string
   // type, so the type has to be found at printing time.
   ns->addOverload("strCmd", "(x, y) Another form.");
   // The cast picks the addCommand overload, which a bare nullptr would leave ambiguous, and with
   // it the return type in the dump. The callbacks are not called, so null is enough.
   ns->addCommand(StringTable->insert("boolCmd"), (BoolCallback) nullptr, "", 1, 1);
   ns->addCommand(StringTable->insert("voidCmd"), (VoidCallback) nullptr, "Just docs.", 1, 1);
   ns->addCommand(StringTable->insert("floatCmd"), (FloatCallback) nullptr, "obj.floatCmd(x) dotted", 1, 1);
   ns->addCommand(StringTable->insert("intCmd"), (IntCallback) nullptr, "intCmd(a) named", 1, 1);
   ns->addCommand(StringTable->insert("strCmd"), (StringCallback) nullptr, "(a, b) parenthesised", 1, 1);
   // Opens the group although it is added after its members, because the listing runs backwards.
   // The mark with the null usage, added first, prints as the closing "/// @}".
   ns->markGroup("Kinds", "Every kind.");
   Con::evaluate("function DocGoldenEntries::scriptedDocEntry() {}");
   // Creates an entry that never gets a type. As the newest entry it prints first, as the unknown
   // line with -1.
   ns->createLocalEntry(StringTable->insert("neverSet"));

   Lines lines = dumpLines([&] { Namespace::printNamespaceEntries(ns); });
   const Lines expected = {
      "   // got an unknown thing?? -1",
      "   virtual Script scriptedDocEntry() {}",
      "",
      "   /*! @name Kinds",
      "   ",
      "   Every kind.",
      "   @{ */",
      "   /*!  parenthesised */",
      "   virtual string strCmd(a, b) {}",
      "   /*!  named */",
      "   virtual int intCmd(a) {}",
      "   /*!  dotted */",
      "   virtual float floatCmd(x) {}",
      "   /*! Just docs. */",
      "   virtual void voidCmd() {}",
      "   virtual bool boolCmd() {}",
      "   /*!  Another form. */",
      "   virtual string strCmd_0(x, y) {}",
      "   /*!  Names no entry. */",
      "   virtual unknown_overload missing_1(q) {}",
      "   /// @}",
      "",
   };
   // Must be an ASSERT, because the loop indexes lines by the positions of expected.
   ASSERT_EQ(expected.size(), lines.size());
   for (size_t i = 0; i < expected.size(); i++)
   {
      // Marker entries carry a counter in their name; only its form matters.
      if (expected[i].find("_0(") != std::string::npos || expected[i].find("_1(") != std::string::npos)
      {
         // Compares the text up to the underscore and from the parenthesis on: for strCmd the line
         // must start with "   virtual string strCmd_" and contain "(x, y) {}", whatever number
         // lies between.
         std::string prefix = expected[i].substr(0, expected[i].find('_') + 1);
         EXPECT_EQ(0u, lines[i].find(prefix)) << lines[i];
         EXPECT_NE(std::string::npos, lines[i].find(expected[i].substr(expected[i].find('('))));
      }
      else
         EXPECT_EQ(expected[i], lines[i]) << i;
   }

   // Without engine entries only the script function; without script ones
   // everything else.
   EXPECT_EQ(Lines({"   virtual Script scriptedDocEntry() {}"}),
             dumpLines([&] { Namespace::printNamespaceEntries(ns, true, false); }));
   Lines engine = dumpLines([&] { Namespace::printNamespaceEntries(ns, false, true); });
   EXPECT_EQ(-1, indexOf(engine, "   virtual Script scriptedDocEntry() {}"));
   // Exactly one line fewer, so the entry without a type still prints when script functions are
   // left out.
   EXPECT_EQ(expected.size() - 1, engine.size());
}

//------------------------------------------------------------------ global functions
TEST(ConsoleDocFunctions, GroupHoldsItsFunctionsInRegistrationOrder)
{
   // With no arguments both flags default to true, so script and engine functions are listed
   // together.
   Lines lines = dumpLines([] { Con::evaluate("dumpConsoleFunctions();"); });
   ASSERT_FALSE(lines.empty());
   EXPECT_EQ("namespace Global {", lines.front());
   const Lines expected = {
      "   /*! @name DocGolden",
      "   ",
      "   Functions of the documentation golden.",
      "   @{ */",
      "   /*!  Two arguments. */",
      "   virtual string docGoldenFirst(a, b) {}",
      "   /*!  Named before its arguments. */",
      "   virtual int docGoldenSecond(a) {}",
      "   virtual void docGoldenThird() {}",
      "   /// @}",
   };
   EXPECT_EQ(expected, slice(lines, "   /*! @name DocGolden", "   /// @}"));
   // The spaces inside the parentheses come from the usage text, which the dump keeps as written.
   // The index must be above 0 because the line before it is read next.
   S32 strlenLine = indexOf(lines, "   virtual int strlen( string ) {}");
   ASSERT_GT(strlenLine, 0);
   EXPECT_EQ("   /*!  The length of a text in bytes (a multi-byte character counts each of its bytes). */",
             lines[(size_t)strlenLine - 1]);
   EXPECT_EQ("};", lines[lines.size() - 2]);
   EXPECT_EQ("", lines.back());
}

TEST(ConsoleDocFunctions, FlagsChooseScriptOrEngineFunctions)
{
   // Gives the dump at least one script function, so that the engine-only check has something to
   // exclude and the script-only check something to find.
   Con::evaluate("function docGoldenScripted() {}");
   // Keeps the lines that start with the method prefix, dropping documentation, group marks and
   // the namespace frame, so that the checks below apply to each remaining line.
   auto methodLines = [](const Lines& lines) {
      Lines out;
      for (const std::string& line : lines)
         if (line.rfind("   virtual ", 0) == 0)
            out.push_back(line);
      return out;
   };

   Lines engineOnly = methodLines(dumpLines([] { Con::evaluate("dumpConsoleFunctions(0);"); }));
   EXPECT_NE(-1, indexOf(engineOnly, "   virtual int strlen( string ) {}"));
   for (const std::string& line : engineOnly)
      EXPECT_EQ(std::string::npos, line.find("virtual Script")) << line;

   Lines scriptOnly = methodLines(dumpLines([] { Con::evaluate("dumpConsoleFunctions(1, 0);"); }));
   EXPECT_NE(-1, indexOf(scriptOnly, "   virtual Script docGoldenScripted() {}"));
   for (const std::string& line : scriptOnly)
      EXPECT_EQ(0u, line.find("   virtual Script ")) << line;
}

//------------------------------------------------------------------ classes
class ConsoleDocClasses : public SimTest
{
};

TEST_F(ConsoleDocClasses, ClassesWithFieldsFieldTagsAndStubs)
{
   Namespace* parent = Con::lookupNamespace("DocGoldenParent");
   // The namespace outlives this test, so its usage text is kept to be put back after the dump.
   const char* savedUsage = parent->mUsage;
   // The @field text runs on over the next line until @see. The class header must leave both lines
   // out and show @brief and @see; the field appears later as the member "int extra".
   parent->mUsage = "@brief The golden parent.\n@field int extra An extra field from script.\nstill the field\n"
                    "@see DocGoldenChild";
   // The second name becomes the child of the first. It has no class behind it, so the dump has to
   // print it as a stub.
   ASSERT_TRUE(Con::linkNamespaces("DocGoldenChild", "DocGoldenStub"));

   Lines lines = dumpLines([] { Con::evaluate("dumpConsoleClasses();"); });
   // Put back right after the dump and before the comparisons, since a failing ASSERT leaves the
   // test at once.
   parent->mUsage = savedUsage;

   const Lines expectedParent = {
      "/*!",
      "@brief The golden parent.",
      "@see DocGoldenChild",
      " */",
      "class  DocGoldenParent : public SimObject {",
      "  public:",
      "   /*!  A method of the parent. */",
      "   virtual int parentMethod() {}",
   };
   S32 header = indexOf(lines, "class  DocGoldenParent : public SimObject {");
   // The documentation block takes the four lines before the class line, so a smaller index would
   // make the range below start before the first line.
   ASSERT_GE(header, 4);
   EXPECT_EQ(expectedParent, Lines(lines.begin() + header - 4, lines.begin() + header + 4));

   // SimObject's own fields come first; the golden covers the fixture's group.
   const Lines expectedFields = {
      "",
      "   /*! @name Golden",
      "   ",
      "   Fields of the golden.",
      "   @{ */",
      "   /*!",
      "   How many there are.",
      "   ",
      "    */",
      "   int count;",
      "   /*!",
      "   @deprecated This member is deprecated, which means that its value is always undefined.",
      "    */",
      "   deprecated oldCount;",
      "   /*!",
      "    */",
      "   <unknown> mystery;",
      "   /// @}",
      "",
      "   /*!",
      "   An extra field from script.\nstill the field\n",
      "    */",
      "   int extra;",
      "};",
      "",
   };
   // Searching from the class line skips any group of the same name printed earlier. The golden
   // then starts one line higher, at the blank line before the group.
   S32 group = indexOf(lines, "   /*! @name Golden", (size_t)header);
   ASSERT_GT(group, header);
   EXPECT_EQ(expectedFields, Lines(lines.begin() + group - 1, lines.begin() + group - 1 + (long)expectedFields.size()));

   const Lines expectedChild = {
      "class  DocGoldenChild : public DocGoldenParent {",
      "  public:",
      "   /*!  A method of the child. */",
      "   virtual void childMethod(value) {}",
   };
   S32 child = indexOf(lines, expectedChild[0]);
   // Covers two failures: a class that wasn't printed gives -1, and a child printed ahead of its
   // parent gives a smaller index than the group.
   ASSERT_GT(child, group);
   EXPECT_EQ(expectedChild, Lines(lines.begin() + child, lines.begin() + child + 4));

   const Lines expectedStub = {
      "/// Stub class",
      "/// ",
      "/// @note This is a stub class to ensure a proper class hierarchy. No ",
      "///       information was available for this class.",
      "class  DocGoldenStub : public DocGoldenChild {",
      "  public:",
      "};",
      "",
   };
   S32 stub = indexOf(lines, "class  DocGoldenStub : public DocGoldenChild {");
   ASSERT_GT(stub, child);
   // Four note lines stand before the class line and four lines follow from it on, the last being
   // the blank one that ends the class.
   EXPECT_EQ(expectedStub, Lines(lines.begin() + stub - 4, lines.begin() + stub + 4));

   // Without engine entries classes with no script methods are left out;
   // without script ones the field tags are.
   Lines scriptOnly = dumpLines([] { Con::evaluate("dumpConsoleClasses(1, 0);"); });
   EXPECT_EQ(-1, indexOf(scriptOnly, "class  DocGoldenParent : public SimObject {"));
   // Namespace links last beyond the test, so without this the stub would also turn up in later
   // class dumps.
   Con::unlinkNamespaces("DocGoldenChild", "DocGoldenStub");
}

TEST(ConsoleDocFunctions, ScriptDocCommentsBecomeUsageTexts)
{
   // The comment becomes the function's usage text and is split like an engine usage: "(%a, %b)"
   // gives the arguments, the rest the documentation.
   Con::evaluate("/// (%a, %b) Adds two numbers.\nfunction docGoldenCommented(%a, %b) { return %a + %b; }");
   Lines lines = dumpLines([] { Con::evaluate("dumpConsoleFunctions(1, 0);"); });
   S32 method = indexOf(lines, "   virtual Script docGoldenCommented(%a, %b) {}");
   ASSERT_GT(method, 0);
   // The comment keeps its line end.
   EXPECT_EQ("   /*!  Adds two numbers.\n */", lines[(size_t)method - 1]);
}

TEST(ConsoleDocRegistration, DumpFunctionsAndTheirGroup)
{
   Namespace* global = Namespace::global();
   for (const char* name : {"dumpConsoleClasses", "dumpConsoleFunctions"})
   {
      Namespace::Entry* entry = global->lookupLocal(StringTable->insert(name));
      ASSERT_NE(nullptr, entry) << name;
      // The limits count the function name, so 1 to 3 means zero, one or two flags.
      EXPECT_EQ(1, entry->mMinArgs);
      EXPECT_EQ(3, entry->mMaxArgs);
      EXPECT_EQ(Namespace::Entry::VoidCallbackType, entry->mType);
      // Compares just the 48 characters of the argument list, leaving the description after it
      // free to change.
      EXPECT_EQ(0, dStrncmp(entry->mUsage, "(bool dumpScript = true, bool dumpEngine = true)", 48)) << entry->mUsage;
   }
   // Both sit inside the "ConsoleDoc" group.
   Lines lines = dumpLines([] { Namespace::dumpFunctions(); });
   Lines group = slice(lines, "   /*! @name ConsoleDoc", "   /// @}");
   // Four opening lines, a documentation and a method line for each of the two functions, and the
   // closing line make nine. The methods are therefore at 5 and 7, which this check also makes
   // valid to index.
   ASSERT_EQ(9u, group.size());
   EXPECT_EQ(0u, group[5].find("   virtual void dumpConsoleClasses(bool dumpScript = true, bool dumpEngine = true)"));
   EXPECT_EQ(0u, group[7].find("   virtual void dumpConsoleFunctions(bool dumpScript = true, bool dumpEngine = true)"));
}

TEST(ConsoleDocHeaders, KeywordCarriesOverToTheNextHeader)
{
   // All three headers print within one dumpLines call, because its reset would otherwise clear
   // the keyword the test is about. The first text ends inside @field, so the second stays hidden
   // until \brief. Null usage and names print just the global namespace line.
   Lines lines = dumpLines([] {
      ConsoleDoc::printClassHeader("First.\n@field int a The field.", "A", nullptr, false);
      ConsoleDoc::printClassHeader("left out while the keyword is field\n\\brief shown again", "B", "A", false);
      ConsoleDoc::printClassHeader(nullptr, nullptr, nullptr, false);
   });
   const Lines expected = {
      "/*!", "First.", " */", "class  A {", "  public:",
      "/*!", "\\brief shown again", " */", "class  B : public A {", "  public:",
      "namespace Global {",
   };
   EXPECT_EQ(expected, lines);
}

TEST(ConsoleDocHeaders, LongDocumentationLinesPrintWhole)
{
   // 5000 characters, so that a line cut at some smaller buffer size would show. The "@end" at its
   // tail must stay part of the line too.
   std::string longLine(5000, 'x');
   longLine += "@end";
   Lines lines = dumpLines([&] { ConsoleDoc::printClassHeader(longLine.c_str(), "Long", nullptr, false); });
   ASSERT_EQ(5u, lines.size());
   EXPECT_EQ(longLine, lines[1]);
}

TEST(ConsoleDocHeaders, FieldTagsGiveDeclarationAndDocumentation)
{
   struct Row
   {
      const char* docs;
      std::vector<std::pair<std::string, std::string>> tags;
   } rows[] = {
      {"no tags here", {}},
      {"@field int a First.\\field bool b Second.", {{"int a", "First."}, {"bool b", "Second."}}},
      {"@field   F32 spaced", {{"F32 spaced", ""}}},
      {"@field int\nname docs", {{"int", "\nname docs"}}},
      {"@field", {{"", ""}}},
   };
   for (const Row& row : rows)
   {
      std::vector<std::pair<std::string, std::string>> found;
      ConsoleDoc::FieldTag tag;
      // Each call returns the place to continue from, or null when no tag is left, which ends the
      // loop. The same tag object is refilled each time, so its strings are copied out.
      for (const char* p = row.docs; (p = ConsoleDoc::nextFieldTag(p, tag));)
         found.push_back({tag.declaration, tag.docs});
      EXPECT_EQ(row.tags, found) << row.docs;
   }

   // Declarations and documentation are bounded.
   std::string huge = "@field " + std::string(400, 't') + " n " + std::string(2000, 'd');
   ConsoleDoc::FieldTag tag;
   ASSERT_NE(nullptr, ConsoleDoc::nextFieldTag(huge.c_str(), tag));
   // The type of 400 characters is cut to 255.
   EXPECT_EQ(255u, tag.declaration.size());
}
}

/*
 * Compares the engine's registered global functions with a table of argument limits and usage
 * texts, then provokes the refusal of wrong argument counts. Both tests walk the same table and
 * find each function through findGlobal, which ignores functions defined in script. The first test
 * reports missing or differing registrations, and the second makes calls just outside the limits
 * and reads the console output. A function belongs in the table once, and both checks then cover
 * it.
 */
#include "builtinTestUtil.h"

#include "core/stringTable.h"

using namespace BuiltinTest;

namespace
{
/// One built-in function as specified: argument limits (the name counted,
/// 0 = no upper limit) and the synopsis its usage text starts with. Rows
/// marked `others` are registered by other parts of the engine and are
/// checked once they are there.
struct Spec
{
   const char* name;
   S32 minArgs;
   S32 maxArgs;
   // Compared character by character with the start of the usage text, so odd spacing and spelling
   // here have to match the registration. Some usages begin with the function's own name, and
   // their rows do too.
   const char* synopsis;
   bool others;
};

// As the name counts as an argument, 1, 1 means a call without any. The 3, 4 of strpos is two
// required arguments and an optional offset, and the 2, 0 of echo is at least one with no upper
// limit. The grouping is for reading only, since each row is checked by itself.
const Spec gBuiltins[] = {
   // Clipboard
   {"cls", 1, 1, "()", false},
   {"getClipboard", 1, 1, "()", false},
   {"setClipboard", 2, 2, "( string )", false},
   // StringFunctions
   {"strcmp", 3, 3, "( string1 , string2 )", false},
   {"stricmp", 3, 3, "( string1 , string2 )", false},
   {"strlen", 2, 2, "( string )", false},
   {"strstr", 3, 3, "( sourceString , searchString )", false},
   {"strpos", 3, 4, "( sourceString , searchString [ , offset ] )", false},
   {"ltrim", 2, 2, "( sourceString )", false},
   {"rtrim", 2, 2, "( sourceString )", false},
   {"trim", 2, 2, "( sourceString )", false},
   {"stripChars", 3, 3, "( sourceString , chars )", false},
   {"stripColorCodes", 2, 2, "(stringtoStrip)", false},
   {"strlwr", 2, 2, "( sourceString )", false},
   {"strupr", 2, 2, "( sourceString )", false},
   {"strchr", 3, 3, "( sourceString , char )", false},
   {"strrchr", 3, 3, "( sourceString , char )", false},
   {"strreplace", 4, 4, "( sourceString , from , to )", false},
   {"getSubStr", 4, 4, "( sourceString , start , count )", false},
   {"stripTrailingSpaces", 2, 2, "( string )", false},
   // FieldManipulators
   {"getWord", 3, 3, "( sourceString ,index )", false},
   {"getWords", 3, 4, "( sourceString ,index [,endindex])", false},
   {"setWord", 4, 4, "( sourceString ,index,replace)", false},
   {"removeWord", 3, 3, "( sourceString ,index)", false},
   {"getWordCount", 2, 2, "( sourceString )", false},
   {"getField", 3, 3, "( sourceString , index )", false},
   {"getFields", 3, 4, "( sourceString , index [ , endindex ] )", false},
   {"setField", 4, 4, "( sourceString , index , replace )", false},
   {"removeField", 3, 3, "( sourceString , index )", false},
   {"getFieldCount", 2, 2, "( sourceString )", false},
   {"getRecord", 3, 3, "( sourceString , index )", false},
   {"getRecords", 3, 4, "( sourceString , index [ , endindex ] )", false},
   {"setRecord", 4, 4, "( sourceString , index , replace )", false},
   {"removeRecord", 3, 3, "( sourceString , index )", false},
   {"getRecordCount", 2, 2, "( sourceString )", false},
   {"firstWord", 2, 2, "( sourceString )", false},
   {"restWords", 2, 2, "( sourceString )", false},
   {"NextToken", 4, 4, "( tokenList , tokenVar , delimeter )", false},
   // TaggedStrings
   {"detag", 2, 2, "( tagID )", false},
   {"getTag", 2, 2, "( taggedString )", false},
   // Output
   {"echo", 2, 0, "( text [ , ... ] )", true},
   {"warn", 2, 0, "( text [ , ... ] )", false},
   {"error", 2, 0, "( text [ , ... ] )", false},
   {"expandEscape", 2, 2, "( text )", false},
   {"collapseEscape", 2, 2, "( text )", false},
   {"setLogMode", 2, 2, "( mode )", false},
   {"setEchoFileLoads", 2, 2, "( enable )", false},
   // Ungrouped
   {"quit", 1, 1, "()", false},
   {"quitWithErrorMessage", 2, 2, "(msg string)", true},
   {"gotoWebPage", 2, 2, "( address )", true},
   // MetaScripting
   {"call", 2, 0, "( funcName [ , args ... ] )", false},
   {"getDSOPath", 2, 2, "(scriptFileName)", false},
   {"compile", 2, 2, "( fileName )", false},
   {"compilePath", 2, 2, "compilePath( path )", false},
   {"exec", 2, 4, "( fileName [ , nocalls [ , journalScript ] ] )", false},
   {"eval", 2, 2, "( script )", true},
   {"getVariable", 2, 2, "(string varName)", false},
   {"isFunction", 2, 2, "(string funcName)", false},
   {"isMethod", 3, 3, "(string namespace, string method)", false},
   {"isToolBuild", 1, 1, "()", false},
   {"isCurrentScriptToolScript", 1, 1, "()", false},
   {"getModNameFromPath", 2, 2, "(string path)", false},
   {"export", 2, 4, "( wildCard [ , fileName [ , append ] ] )", false},
   {"deleteVariables", 2, 2, "( wildCard )", false},
   {"trace", 2, 2, "( enable )", false},
   // InputManagement
   {"deactivateDirectInput", 1, 1, "()", true},
   {"activateDirectInput", 1, 1, "()", true},
   // File names and FileSystem
   {"expandFilename", 2, 2, "(string filename)", false},
   {"expandOldFilename", 2, 2, "(string filename)", false},
   {"findFirstFile", 2, 2, "( strPattern )", false},
   {"findNextFile", 2, 2, "( strPattern )", false},
   {"getFileCount", 2, 2, "(strPattern)", false},
   {"findFirstFileMultiExpr", 2, 2, "(strPattern)", false},
   {"findNextFileMultiExpr", 2, 2, "(string pattern)", false},
   {"getFileCountMultiExpr", 2, 2, "(strPattern)", false},
   {"getFileCRC", 2, 2, "(filename)", false},
   {"isFile", 2, 2, "(fileName)", false},
   {"isWriteableFileName", 2, 2, "(fileName)", false},
   {"getDirectoryList", 2, 3, "(strPath, intDepth)", false},
   {"fileSize", 2, 2, "(fileName)", false},
   {"fileDelete", 2, 2, "(fileName)", false},
   {"fileExt", 2, 2, "(fileName)", false},
   {"fileBase", 2, 2, "fileBase(fileName)", false},
   {"fileName", 2, 2, "(filePathName)", false},
   {"filePath", 2, 2, "(fileName)", false},
};

// Looks the name up without adding it to the string table. A name that is not in the table yields
// null at once, and so does one that belongs to a script function, so a script definition cannot
// stand in for a missing built-in.
Namespace::Entry* findGlobal(const char* name)
{
   StringTableEntry ste = StringTable->lookup(name);
   Namespace::Entry* e = ste ? Namespace::global()->lookup(ste) : nullptr;
   return e && e->isNative() ? e : nullptr;
}

/// Calls name with argc arguments in all (the name counted) and checks that
/// the call was refused with the two warning lines and an empty result.
void expectRefused(const Spec& spec, const Namespace::Entry* entry, S32 argc)
{
   // Every argument is the string "1", and the first is then replaced by the name. For getWord
   // with argc 2 this gives "getWord", "1". The count must be at least 1, or there would be no
   // first element to replace.
   std::vector<const char*> argv(argc, "1");
   argv[0] = spec.name;
   ConsoleCapture capture;
   std::string result = Con::execute(argc, argv.data());
   EXPECT_EQ("", result) << spec.name << " with " << argc;
   // Asserted because the two lines are indexed next. A failed assertion leaves only this helper,
   // and the calling test goes on with its next row.
   ASSERT_EQ(2u, capture.lines.size()) << spec.name << " with " << argc;
   // The expected text uses the name stored in the entry, not the one in the table, so the message
   // follows the registered spelling. The leading "::" stands for the global namespace.
   EXPECT_EQ(std::string("::") + entry->mFunctionName + " - wrong number of arguments.", capture.lines[0].text);
   EXPECT_EQ(std::string("usage: ") + entry->mUsage, capture.lines[1].text);
   for (const ConsoleCapture::Line& line : capture.lines)
      EXPECT_EQ(ConsoleLogEntry::Warning, line.level);
}
}

TEST(BuiltinRegistration, EveryFunctionHasItsLimitsAndSynopsis)
{
   for (const Spec& spec : gBuiltins)
   {
      Namespace::Entry* entry = findGlobal(spec.name);
      if (!entry)
      {
         // A missing function is an error unless its row is marked as registered elsewhere. Either
         // way the loop moves on, because the checks below need an entry.
         EXPECT_TRUE(spec.others) << spec.name << " is not registered";
         continue;
      }
      EXPECT_EQ(spec.minArgs, entry->mMinArgs) << spec.name;
      EXPECT_EQ(spec.maxArgs, entry->mMaxArgs) << spec.name;
      // Asserted, since building a string from a null usage pointer would be undefined. This ends
      // the whole test, so the rows after it go unchecked.
      ASSERT_NE(nullptr, entry->mUsage) << spec.name;
      std::string usage = entry->mUsage;
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test that returns npos otherwise. The length check below then wants more than ten further
      // characters: a usage starting with "()" needs at least 13 in all.
      EXPECT_EQ(0u, usage.rfind(spec.synopsis, 0)) << spec.name << " usage: " << usage;
      // The synopsis is followed by a description of our own.
      EXPECT_GT(usage.size(), std::string(spec.synopsis).size() + 10) << spec.name;
   }
}

TEST(BuiltinRegistration, WrongArgumentCountsAreRefusedWithTheUsage)
{
   // These are real calls, harmless only because they are refused before the function runs. A row
   // with tighter limits than the registration would run the function, which matters for quit or
   // fileDelete, so keep the limits exact.
   for (const Spec& spec : gBuiltins)
   {
      const Namespace::Entry* entry = findGlobal(spec.name);
      // Missing functions are skipped silently here, because the test above already reports them.
      if (!entry)
         continue;
      // With a minimum of 1 nothing smaller can be tried, as the name itself is the one argument.
      // For strpos this makes a call with 2, and the next check one with 5.
      if (spec.minArgs > 1)
         expectRefused(spec, entry, spec.minArgs - 1);
      // A maximum of 0 means no upper limit, so for echo only the call with too few arguments is
      // made.
      if (spec.maxArgs > 0)
         expectRefused(spec, entry, spec.maxArgs + 1);
   }
}

/*
 * Exercises script variables from the single entry up to call frames: number and text conversion,
 * binding to engine storage, export to file or console, deletion by wildcard, scoping of locals
 * and tab completion. The tests share gEvalState, whose global variables and frame stack live for
 * the whole run, so they use variable names of their own and take down the frames they push. Names
 * have to be interned before they reach a Dictionary. setCurVarName and setCurVarNameCreate hand
 * over their result in gEvalState.currentVariable, which the next such call replaces.
 */
#include "consoleTestUtil.h"

#include <dirent.h>

#include <cmath>
#include <limits>

#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"

namespace
{
// Interning ignores case, so two spellings of a name give one pointer, and lookups with that
// pointer ignore case as well.
StringTableEntry ste(const char* s)
{
   return StringTable->insert(s);
}

Dictionary::Entry* globalEntry(const char* name)
{
   return gEvalState.globalVars.add(ste(name), nullptr, true);
}
}

//------------------------------------------------------------------ value rules
TEST(DictionaryEntry, NumbersAndTextsConvertByTheVariableRules)
{
   struct Case
   {
      const char* what;
      void (*set)(Dictionary::Entry*);
      S32 intValue;   ///< the stored 32 bits, read signed as the interpreter does
      F32 floatValue;
      const char* text;
   };
   // Static so that the captureless lambdas below can use them and the c_str() pointers in the
   // table stay valid. The lengths are 252 + 3 = 255, and 256 with one more zero; the value is 123
   // in both.
   static const std::string longZeros(252, '0');
   static const std::string text255 = longZeros + "123";
   static const std::string text256 = "0" + longZeros + "123";
   // Integers are 32 stored bits, here read signed. 4294967295 has them all set and reads as -1;
   // as F32 it rounds to 4294967296. 1e10 less twice 4294967296 leaves 1410065408. The two huge
   // floats come out as if clamped to the signed 64-bit range before the low 32 bits are taken:
   // all ones for the largest value, which is -1, and 0 for the smallest.
   const Case cases[] = {
      {"unsigned max as integer", [](Dictionary::Entry* e) { e->setIntValue(4294967295u); }, -1, 4294967296.0f, "-1"},
      {"small integer", [](Dictionary::Entry* e) { e->setIntValue(5); }, 5, 5.0f, "5"},
      {"negative float truncates with its sign", [](Dictionary::Entry* e) { e->setFloatValue(-2.5f); }, -2, -2.5f,
       "-2.5"},
      {"positive float truncates", [](Dictionary::Entry* e) { e->setFloatValue(2.75f); }, 2, 2.75f, "2.75"},
      {"float beyond 32 bits keeps the low bits", [](Dictionary::Entry* e) { e->setFloatValue(1e10f); },
       1410065408, 1e10f, "1e+10"},
      {"huge float saturates", [](Dictionary::Entry* e) { e->setFloatValue(1e30f); }, -1, 1e30f, "1e+30"},
      {"huge negative float saturates", [](Dictionary::Entry* e) { e->setFloatValue(-1e30f); }, 0, -1e30f, "-1e+30"},
      {"text with a number prefix", [](Dictionary::Entry* e) { e->setStringValue("12.5abc"); }, 12, 12.5f, "12.5abc"},
      {"text without a number", [](Dictionary::Entry* e) { e->setStringValue("abc"); }, 0, 0.0f, "abc"},
      {"255-character number", [](Dictionary::Entry* e) { e->setStringValue(text255.c_str()); }, 123, 123.0f,
       text255.c_str()},
      {"256-character number keeps its value", [](Dictionary::Entry* e) { e->setStringValue(text256.c_str()); },
       123, 123.0f, text256.c_str()},
      {"null text", [](Dictionary::Entry* e) { e->setStringValue(nullptr); }, 0, 0.0f, ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Dictionary::Entry* e = globalEntry("$kvValueRule");
      c.set(e);
      EXPECT_EQ(c.intValue, (S32)e->getIntValue());
      EXPECT_EQ(c.floatValue, e->getFloatValue());
      EXPECT_STREQ(c.text, e->getStringValue());
   }
}

TEST(DictionaryEntry, NaNHasIntegerValueZero)
{
   Dictionary::Entry* e = globalEntry("$kvNaN");
   // NaN has no integer value to convert to, so 0 is the rule; infinity follows the huge floats
   // and sets all 32 bits.
   e->setFloatValue(std::numeric_limits<F32>::quiet_NaN());
   EXPECT_EQ(0u, e->getIntValue());
   EXPECT_TRUE(std::isnan(e->getFloatValue()));
   e->setFloatValue(std::numeric_limits<F32>::infinity());
   EXPECT_EQ(0xFFFFFFFFu, e->getIntValue());
}

TEST(DictionaryEntry, BoundVariablesFollowEngineStorage)
{
   // Static because the bindings hold these addresses, and only kvBoundInt is removed at the end;
   // the others outlive the test.
   static S32 boundInt = 3;
   static F32 boundFloat = 1.5f;
   static bool boundBool = false;
   static const char* boundText = nullptr;
   ASSERT_TRUE(Con::addVariable("kvBoundInt", TypeS32, &boundInt));
   ASSERT_TRUE(Con::addVariable("$kvBoundFloat", TypeF32, &boundFloat));
   ASSERT_TRUE(Con::addVariable("kvBoundBool", TypeBool, &boundBool));
   ASSERT_TRUE(Con::addVariable("kvBoundText", TypeString, &boundText));

   EXPECT_STREQ("3", Con::getVariable("$kvBoundInt"));
   boundInt = -7;
   EXPECT_STREQ("-7", Con::getVariable("kvBOUNDint"));
   Con::setVariable("$kvBoundInt", "42");
   EXPECT_EQ(42, boundInt);
   Con::setFloatVariable("kvBoundInt", 9.75f);
   EXPECT_EQ(9, boundInt);

   Dictionary::Entry* f = gEvalState.globalVars.lookup(ste("$kvBoundFloat"));
   ASSERT_NE(nullptr, f);
   // Writes through the entry convert to the storage's type: the integer 4 is stored as 4.0f, and
   // 2.5f reads back as the integer 2.
   f->setIntValue(4);
   EXPECT_EQ(4.0f, boundFloat);
   boundFloat = 2.5f;
   EXPECT_EQ(2, (S32)f->getIntValue());
   EXPECT_EQ(2.5f, f->getFloatValue());
   EXPECT_STREQ("2.5", f->getStringValue());

   Con::setVariable("kvBoundBool", "true");
   EXPECT_TRUE(boundBool);
   EXPECT_STREQ("1", Con::getVariable("kvBoundBool"));
   Con::setBoolVariable("kvBoundBool", false);
   EXPECT_FALSE(boundBool);

   EXPECT_STREQ("", Con::getVariable("kvBoundText"));
   Con::setVariable("kvBoundText", "SomeName");
   EXPECT_EQ(StringTable->insert("somename"), boundText);

   // A type id nothing registered is refused rather than bound as text.
   static S32 unused = 0;
   ConsoleCapture capture;
   EXPECT_FALSE(Con::addVariable("kvBoundBad", -1, &unused));
   EXPECT_EQ(1u, capture.lines.size());
   EXPECT_EQ(nullptr, gEvalState.globalVars.lookup(ste("$kvBoundBad")));

   // Removal ends only the binding. The later write of 5 makes a plain variable of the same name,
   // and the storage stays at the 9 that 9.75 was truncated to.
   EXPECT_TRUE(Con::removeVariable("kvBoundInt"));
   EXPECT_STREQ("", Con::getVariable("kvBoundInt"));
   Con::setVariable("kvBoundInt", "5");
   EXPECT_EQ(9, boundInt);   // unbound now: the storage keeps its value
}

//------------------------------------------------------------------ export and delete
namespace
{
void setExportVariables()
{
   // Set in the reverse of the expected order, so that sorted output cannot be a by-product of
   // insertion. The quote and the tab make the export escape them.
   globalEntry("$kvExp::c")->setStringValue("a\"b\tc");
   globalEntry("$kvExp::B")->setFloatValue(2.5f);
   globalEntry("$kvExp::a")->setIntValue(5);
}

// Returns the names in directory order, each followed by a space, so an exact comparison is firm
// for a single file, as in "vars.cs ". A directory that cannot be opened gives an empty string.
std::string namesIn(const std::string& path)
{
   std::string names;
   if (DIR* d = opendir(path.c_str()))
   {
      while (dirent* e = readdir(d))
         if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names += std::string(e->d_name) + " ";
      closedir(d);
   }
   return names;
}

/// Files are written through the resource manager, into a scratch directory.
class DictionaryExport : public ::testing::Test
{
protected:
   TempDir dir;
   void SetUp() override
   {
      ResManager::create();
      ResourceManager->setWriteablePath(dir.path.c_str());
   }
   void TearDown() override { ResManager::destroy(); }
};
}

TEST_F(DictionaryExport, ExportWritesSortedLinesByteForByte)
{
   setExportVariables();
   std::string path = dir.file("vars.cs");
   gEvalState.globalVars.exportVariables("$kvExp::*", path.c_str(), false);
   // Numbers are written bare and texts quoted with escapes, each line ending in CR LF. The a
   // before the B shows that sorting ignores case, as byte order would put B first.
   const std::string expected = "$kvExp::a = 5;\r\n$kvExp::B = 2.5;\r\n$kvExp::c = \"a\\\"b\\tc\";\r\n";
   EXPECT_EQ(expected, readFile(path));

   gEvalState.globalVars.exportVariables("$kvExp::a", path.c_str(), true);
   EXPECT_EQ(expected + "$kvExp::a = 5;\r\n", readFile(path));
   gEvalState.globalVars.exportVariables("$kvExp::B", path.c_str(), false);
   EXPECT_EQ("$kvExp::B = 2.5;\r\n", readFile(path));

   // Long values are written whole.
   std::string longText(3000, 'x');
   globalEntry("$kvExpLong")->setStringValue(longText.c_str());
   gEvalState.globalVars.exportVariables("$kvExpLong", path.c_str(), false);
   EXPECT_EQ("$kvExpLong = \"" + longText + "\";\r\n", readFile(path));

   std::string none = dir.file("none.cs");
   gEvalState.globalVars.exportVariables("$kvNothingMatches*", none.c_str(), false);
   EXPECT_FALSE(fileExists(none));
}

TEST_F(DictionaryExport, ReplacingSwapsInAWholeNewFileAndAppendingWritesInPlace)
{
   setExportVariables();
   std::string path = dir.file("vars.cs");
   gEvalState.globalVars.exportVariables("$kvExp::a", path.c_str(), false);
   const U64 first = fileIdentity(path);
   ASSERT_NE(0u, first);

   // Replacing: a new file renamed over the old one, nothing else left.
   gEvalState.globalVars.exportVariables("$kvExp::B", path.c_str(), false);
   EXPECT_EQ("$kvExp::B = 2.5;\r\n", readFile(path));
   const U64 second = fileIdentity(path);
   EXPECT_NE(first, second);
   EXPECT_EQ("vars.cs ", namesIn(dir.path));

   // Appending: the same file, grown.
   gEvalState.globalVars.exportVariables("$kvExp::a", path.c_str(), true);
   EXPECT_EQ("$kvExp::B = 2.5;\r\n$kvExp::a = 5;\r\n", readFile(path));
   EXPECT_EQ(second, fileIdentity(path));
}

TEST_F(DictionaryExport, ExportWithoutFilePrintsLines)
{
   setExportVariables();
   ConsoleCapture capture;
   gEvalState.globalVars.exportVariables("$KVEXP::*", nullptr, false);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"$kvExp::a = 5;", "$kvExp::B = 2.5;",
                                                        "$kvExp::c = \"a\\\"b\\tc\";"}));

   ConsoleCapture errors;
   gEvalState.globalVars.exportVariables("$kvExp::*", "/nonexistent-dir/vars.cs", false);
   EXPECT_EQ(errors.texts(), std::vector<std::string>{"Unable to open file '/nonexistent-dir/vars.cs for writing."});
}

TEST(Dictionary, DeleteVariablesFollowsTheWildcardRules)
{
   const char* names[] = {"$kvDel::one", "$kvDel::two", "$kvDelX", "$kvDel", "$kvKeep"};
   for (const char* n : names)
      Con::setVariable(n, "1");
   gEvalState.setCurVarName(ste("$kvDel::one"), nullptr);
   ASSERT_NE(nullptr, gEvalState.currentVariable);
   U32 generation = gEvalState.globalVars.getGeneration();

   gEvalState.globalVars.deleteVariables("$KVDEL::*");
   EXPECT_STREQ("", Con::getVariable("$kvDel::one"));
   EXPECT_STREQ("", Con::getVariable("$kvDel::two"));
   EXPECT_STREQ("1", Con::getVariable("$kvDelX"));
   EXPECT_EQ(nullptr, gEvalState.currentVariable);   // never left pointing at a removed entry
   // The generation number changes with the deletion, so a kept copy of it shows that entry
   // pointers taken earlier may be stale.
   EXPECT_NE(generation, gEvalState.globalVars.getGeneration());

   gEvalState.globalVars.deleteVariables("$kvDel*");   // a star never matches at the very end
   EXPECT_STREQ("1", Con::getVariable("$kvDel"));
   EXPECT_STREQ("", Con::getVariable("$kvDelX"));
   gEvalState.globalVars.deleteVariables("$kvDe?");
   EXPECT_STREQ("", Con::getVariable("$kvDel"));
   EXPECT_STREQ("1", Con::getVariable("$kvKeep"));
}

//------------------------------------------------------------------ frames and scoping
namespace
{
class FrameTest : public ::testing::Test
{
protected:
   StringTableEntry fnA = ste("kvFrameA");
   StringTableEntry fnB = ste("kvFrameB");
   StringTableEntry x = ste("%x");
   Namespace* ns = Namespace::global();

   // Tests may end, or fail, with frames still pushed; the stack is shared, so the leftovers come
   // off here.
   void TearDown() override
   {
      while (gEvalState.getStackDepth())
         gEvalState.popFrame();
   }
   void set(StringTableEntry name, StringTableEntry scope, const char* value)
   {
      gEvalState.setCurVarNameCreate(name, scope);
      ASSERT_NE(nullptr, gEvalState.currentVariable);
      gEvalState.currentVariable->setStringValue(value);
   }
   // Looks up without creating: null means no such variable, which an empty string would not tell
   // apart from an empty value.
   const char* get(StringTableEntry name, StringTableEntry scope)
   {
      gEvalState.setCurVarName(name, scope);
      return gEvalState.currentVariable ? gEvalState.currentVariable->getStringValue() : nullptr;
   }
};
}

TEST_F(FrameTest, CallsSeeOnlyTheirOwnLocals)
{
   gEvalState.pushFrame(fnA, ns, 1);
   set(x, fnA, "a");
   EXPECT_EQ(fnA, Con::getCurrentFunctionName());

   gEvalState.pushFrame(fnB, ns, 1);   // A calls B
   EXPECT_EQ(nullptr, get(x, fnB));
   set(x, fnB, "b");
   // A third frame, with the same function name as the first. Its x starts unset, and setting it
   // to "inner" leaves the outer "a" alone, so locals belong to the call and not to the function.
   gEvalState.pushFrame(fnA, ns, 2);   // B calls A again
   EXPECT_EQ(nullptr, get(x, fnA));
   set(x, fnA, "inner");
   gEvalState.popFrame();
   EXPECT_STREQ("b", get(x, fnB));
   gEvalState.popFrame();
   EXPECT_STREQ("a", get(x, fnA));
   gEvalState.popFrame();

   // The next run of A starts fresh.
   gEvalState.pushFrame(fnA, ns, 1);
   EXPECT_EQ(nullptr, get(x, fnA));
}

TEST_F(FrameTest, PoppedFramesLeaveNoDanglingVariable)
{
   gEvalState.pushFrame(fnA, ns, 1);
   set(x, fnA, "value");
   // Both pointers are kept across the pop on purpose. The pop clears currentVariable and moves
   // the generation on, and the next push takes the same Dictionary object again, which leaves the
   // old entry dead: no dictionary and empty text.
   Dictionary::Entry* local = gEvalState.currentVariable;
   Dictionary* frame = &gEvalState.getCurrentFrame();
   U32 generation = frame->getGeneration();
   gEvalState.popFrame();

   EXPECT_EQ(nullptr, gEvalState.currentVariable);
   EXPECT_NE(generation, frame->getGeneration());
   // A popped call frame may keep its entries for the parameters of the
   // next call that takes it; that call marks every other one dead before
   // it runs. The entry's memory stays valid.
   gEvalState.pushFrame(fnB, ns, 1);
   ASSERT_EQ(frame, &gEvalState.getCurrentFrame());
   EXPECT_EQ(nullptr, local->dictionary);
   EXPECT_STREQ("", local->getStringValue());
   EXPECT_EQ(nullptr, get(x, fnB));
}

TEST_F(FrameTest, GlobalNamesAreLookedUpBeforeTheyAreAdded)
{
   StringTableEntry g = ste("$kvFrameGlobal");
   Con::setVariable("$kvFrameGlobal", "outer");
   U32 count = gEvalState.globalVars.getCount();
   gEvalState.pushFrame(fnA, ns, 1);
   for (int i = 0; i < 3; i++)
   {
      gEvalState.setCurVarNameCreate(g, fnA);
      EXPECT_STREQ("outer", gEvalState.currentVariable->getStringValue());
   }
   EXPECT_EQ(count, gEvalState.globalVars.getCount());
}

TEST_F(FrameTest, TopLevelFramesShareTheirNamespaceDictionary)
{
   gEvalState.pushFrame(nullptr, nullptr, -1);
   set(x, nullptr, "kept");
   gEvalState.popFrame();
   gEvalState.pushFrame(nullptr, nullptr, -1);
   EXPECT_STREQ("kept", get(x, nullptr));
   // Popping a top-level frame keeps its variables, so x has to be cleared by hand or it would
   // still be there for later top-level frames.
   gEvalState.getCurrentFrame().reset();
}

TEST_F(FrameTest, LocalsOutsideAnyFrameFailWithWarnings)
{
   ConsoleCapture capture;
   gEvalState.setCurVarNameCreate(x, nullptr);
   EXPECT_EQ(nullptr, gEvalState.currentVariable);
   Con::gWarnUndefinedScriptVariables = true;
   gEvalState.setCurVarName(ste("$kvNeverSet"), nullptr);
   Con::gWarnUndefinedScriptVariables = false;
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Accessing local variable in global scope... failed: %x",
                                                        "Variable referenced before assignment: $kvNeverSet"}));

   // The name is given without its %. With no frame there is nowhere to store it, which adds a
   // third line; the same call works once a frame is pushed.
   Con::setLocalVariable("x", "nowhere");
   EXPECT_EQ(3u, capture.lines.size());
   gEvalState.pushFrame(fnA, ns, 1);
   Con::setLocalVariable("x", "here");
   EXPECT_STREQ("here", get(x, fnA));
}

TEST(Dictionary, GrowthKeepsEveryEntryAndTheNewestOfEqualNames)
{
   Dictionary dict(&gEvalState);
   StringTableEntry shared = ste("%kvShared");
   // Two entries with one name and different scopes, which add keeps side by side when its last
   // argument is false: 2 + 500 gives the 502 counted below.
   dict.add(shared, ste("kvScopeOld"), false)->setStringValue("old");
   dict.add(shared, nullptr, false)->setStringValue("unscoped");
   char name[32];
   for (U32 i = 0; i < 500; i++)
   {
      dSprintf(name, sizeof(name), "%%kvGrow%u", i);
      dict.add(ste(name), nullptr, false)->setIntValue(i);
   }
   EXPECT_EQ(502u, dict.getCount());
   for (U32 i = 0; i < 500; i += 37)
   {
      dSprintf(name, sizeof(name), "%%KVGROW%u", i);
      ASSERT_NE(nullptr, dict.lookupLocal(ste(name), nullptr));
      EXPECT_EQ(i, dict.lookupLocal(ste(name), nullptr)->getIntValue());
   }
   // Both scopes find "unscoped": the newest of equal names wins whichever of them is asked for,
   // and growing the table must not turn that order round.
   EXPECT_STREQ("unscoped", dict.lookupLocal(shared, ste("kvScopeOld"))->getStringValue());
   EXPECT_STREQ("unscoped", dict.lookupLocal(shared, Dictionary::smGlobalScope)->getStringValue());
}

TEST(Dictionary, TabCompletionStepsThroughGlobalsInOrder)
{
   Con::setVariable("$kqa", "1");
   Con::setVariable("$kq:x", "1");
   char line[64] = "$kq";
   U32 cursor = Con::tabComplete(line, 3, sizeof(line), true);
   EXPECT_STREQ("$kq:x", line);   // a colon sorts before a letter
   EXPECT_EQ(5u, cursor);
   // The completion goes on from the "$kq" typed first, not from the text now in the line, since
   // "$kqa" does not begin with "$kq:x". The step after that stays on the last match instead of
   // wrapping.
   cursor = Con::tabComplete(line, cursor, sizeof(line), true);
   EXPECT_STREQ("$kqa", line);
   cursor = Con::tabComplete(line, cursor, sizeof(line), true);
   EXPECT_STREQ("$kqa", line);
   EXPECT_EQ(4u, cursor);

   // Typing again starts a new completion; false steps backwards, so the last name comes first.
   dStrcpy(line, "$kq");
   cursor = Con::tabComplete(line, 3, sizeof(line), false);
   EXPECT_STREQ("$kqa", line);
   cursor = Con::tabComplete(line, cursor, sizeof(line), false);
   EXPECT_STREQ("$kq:x", line);
}

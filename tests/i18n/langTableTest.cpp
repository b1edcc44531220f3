// Language files and tables: loading, fallback to the default language,
// activation and release of strings, the core table and mod tables.

#include <gtest/gtest.h>

#include "console/consoleTestUtil.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/scriptFileTestSupport.h"
#include "i18n/lang.h"

namespace
{
/// Script that writes a language file of tab-separated texts.
const char* const kWriteLanguage = R"(
function writeLanguage(%file, %texts)
{
   %s = new FileStreamObject();
   %s.open(%file, "write");
   for (%i = 0; %i < getFieldCount(%texts); %i++)
      %s.writeString(getField(%texts, %i));
   %s.close();
   %s.delete();
}
writeLanguage("lang/english.lng", "zero\tone\ttwo\tthree\tfour\tfive\tsix\tseven\teight\tnine");
writeLanguage("lang/french.lng", "zero-fr\tun\tdeux\ttrois\tquatre");
writeLanguage("lang/empty.lng", "");
writeLanguage("lang/german.lng", "null\teins");
)";

// Builds the language file format by hand: one length byte, then the text without a terminator.
// {"a", "", "ccc"} becomes 01 'a' 00 03 'c' 'c' 'c'. The length has to fit one byte, so a text may
// have at most 255 characters.
std::string languageBytes(const std::vector<std::string>& texts)
{
   std::string bytes;
   for (const std::string& text : texts)
   {
      bytes += (char)text.size();
      bytes += text;
   }
   return bytes;
}

class LangTableTest : public ScriptFileTest
{
protected:
   void SetUp() override
   {
      // The base set-up comes first because the script run next writes its files through it. The
      // script also leaves writeLanguage defined, so a test can rewrite a file later.
      ScriptFileTest::SetUp();
      run(kWriteLanguage);
   }
};
}

TEST_F(LangTableTest, CurrentLanguageFallsBackToTheDefault)
{
   // Console messages and echoes are compared in the order they appear. The first language added
   // becomes current at once, so its activation line precedes "english: 0". French holds strings 0
   // to 4: with it current, 3 gives "trois" while 7 falls back to "seven". English gets no
   // deactivation line on the switch to French because it is still the default; French gets one on
   // the way back. Unknown ids leave the current language at 0.
   const std::vector<std::string> expected = {
      "empty table: current -1 count 0 string \"\"",
      "Language English [lang/english.lng] activated.",
      "english: 0",
      "french: 1",
      "unknown file: -1 count 2",
      "names: English French \"\" \"\"",
      "current 0 string 3: three",
      "Language French [lang/french.lng] activated.",
      "current 1 strings: trois seven zero-fr",
      "out of range: \"\" \"\" \"\"",
      "Language English [lang/english.lng] activated.",
      "Language French [lang/french.lng] deactivated.",
      "current 0 string 3: three",
      "Language English [lang/english.lng] activated.",
      "again: nine",
      "after bad ids: current 0 two",
   };
   EXPECT_EQ(expected, run(R"(
$t = new LangTable();
echo("empty table: current" SPC $t.getCurrentLanguage() SPC "count" SPC $t.getNumLang() SPC "string \"" @ $t.getString(0) @ "\"");
echo("english:" SPC $t.addLanguage("lang/english.lng", "English"));
echo("french:" SPC $t.addLanguage("lang/french.lng", "French"));
echo("unknown file:" SPC $t.addLanguage("lang/none.lng", "None") SPC "count" SPC $t.getNumLang());
echo("names:" SPC $t.getLangName(0) SPC $t.getLangName(1) SPC "\"" @ $t.getLangName(2) @ "\" \"" @ $t.getLangName(-1) @ "\"");
echo("current" SPC $t.getCurrentLanguage() SPC "string 3:" SPC $t.getString(3));
$t.setCurrentLanguage(1);
echo("current" SPC $t.getCurrentLanguage() SPC "strings:" SPC $t.getString(3) SPC $t.getString(7) SPC $t.getString(0));
echo("out of range: \"" @ $t.getString(-1) @ "\" \"" @ $t.getString(10) @ "\" \"" @ $t.getString(4294967295) @ "\"");
$t.setCurrentLanguage(0);
echo("current" SPC $t.getCurrentLanguage() SPC "string 3:" SPC $t.getString(3));
$t.setCurrentLanguage(0);
echo("again:" SPC $t.getString(9));
$t.setCurrentLanguage(5);
$t.setCurrentLanguage(-1);
$t.setDefaultLanguage(7);
echo("after bad ids: current" SPC $t.getCurrentLanguage() SPC $t.getString(2));
)"));
}

TEST_F(LangTableTest, MovingTheDefaultKeepsTheCurrentLanguageLoaded)
{
   // Moving the default prints no line. With French as both current and default nothing needs
   // English any more, so it is deactivated and string 8, which French lacks, reads as empty. On
   // the way back French is still the default when English becomes current, so no deactivation
   // line for it appears.
   const std::vector<std::string> expected = {
      "Language English [lang/english.lng] activated.",
      "default french, english current: three eight",
      "Language French [lang/french.lng] activated.",
      "Language English [lang/english.lng] deactivated.",
      "french current, english gone: trois \"\"",
      "Language English [lang/english.lng] activated.",
      "default english again: three eight",
   };
   EXPECT_EQ(expected, run(R"(
$t = new LangTable();
$t.addLanguage("lang/english.lng", "English");
$t.addLanguage("lang/french.lng", "French");
$t.setDefaultLanguage(1);
echo("default french, english current:" SPC $t.getString(3) SPC $t.getString(8));
$t.setCurrentLanguage(1);
echo("french current, english gone:" SPC $t.getString(3) SPC "\"" @ $t.getString(8) @ "\"");
$t.setCurrentLanguage(0);
$t.setDefaultLanguage(0);
echo("default english again:" SPC $t.getString(3) SPC $t.getString(8));
)"));
}

TEST_F(LangTableTest, EmptyFileActivatesAndIsReadAgainAtEveryActivation)
{
   // The languages are added without a name, hence the two spaces after "Language". A file without
   // strings still activates and becomes current. It is rewritten while it is the current
   // language, and the new text shows up after switching to German and back, which activates it
   // again.
   const std::vector<std::string> expected = {
      "Language  [lang/empty.lng] activated.",
      "empty: 0 current 0 string \"\"",
      "Language  [lang/german.lng] activated.",
      "Language  [lang/empty.lng] activated.",
      "Language  [lang/german.lng] deactivated.",
      "refilled: filled",
   };
   EXPECT_EQ(expected, run(R"(
$t = new LangTable();
echo("empty:" SPC $t.addLanguage("lang/empty.lng") SPC "current" SPC $t.getCurrentLanguage() SPC "string \"" @ $t.getString(0) @ "\"");
$t.addLanguage("lang/german.lng");
writeLanguage("lang/empty.lng", "filled");
$t.setCurrentLanguage(1);
$t.setCurrentLanguage(0);
echo("refilled:" SPC $t.getString(0));
)"));
}

TEST_F(LangTableTest, LanguageThatCannotBeLoadedChangesNothing)
{
   // Adding German gives it an id without activating it, so its file can vanish before first use.
   // Both setters then fail to load it and string 1 still comes from English: "one", not "eins".
   const std::vector<std::string> expected = {
      "Language English [lang/english.lng] activated.",
      "german: 1",
      "german gone: current 0 one",
   };
   EXPECT_EQ(expected, run(R"(
$t = new LangTable();
$t.addLanguage("lang/english.lng", "English");
echo("german:" SPC $t.addLanguage("lang/german.lng", "German"));
fileDelete("lang/german.lng");
$t.setCurrentLanguage(1);
$t.setDefaultLanguage(1);
echo("german gone: current" SPC $t.getCurrentLanguage() SPC $t.getString(1));
)"));
}

TEST_F(LangTableTest, CoreTableReadsZeroOnceDeleted)
{
   // An unknown name and an object of another class give the same error, and neither replaces a
   // table set earlier. Deleting the table resets the core table to 0 instead of leaving a stale
   // reference.
   const std::vector<std::string> expected = {
      "core before: 0",
      "setCoreLangTable - Unable to find LanTable 'NoSuchTable'",
      "setCoreLangTable - Unable to find LanTable 'PlainLangObject'",
      "core: 1",
      "setCoreLangTable - Unable to find LanTable 'NoSuchTable'",
      "kept: 1",
      "core after delete: 0",
   };
   EXPECT_EQ(expected, run(R"(
$t = new LangTable();
new ScriptObject(PlainLangObject);
echo("core before:" SPC getCoreLangTable());
setCoreLangTable(NoSuchTable);
setCoreLangTable(PlainLangObject);
setCoreLangTable($t);
echo("core:" SPC (getCoreLangTable() == $t));
setCoreLangTable(NoSuchTable);
echo("kept:" SPC (getCoreLangTable() == $t));
$t.delete();
echo("core after delete:" SPC getCoreLangTable());
)"));
   EXPECT_EQ(nullptr, getCoreLangTable());
}

TEST_F(LangTableTest, ModTableComesFromTheSanitisedVariable)
{
   char buffer[256];
   // Each run of characters that cannot stand in a variable name becomes one underscore, at the
   // start and end of the text too: the two spaces before x give one, and so does "!!".
   EXPECT_STREQ("I18N::my_game_2", sanitiseVarName("my-game 2", buffer, sizeof(buffer)));
   EXPECT_STREQ("I18N::a_b", sanitiseVarName("a - . b", buffer, sizeof(buffer)));
   EXPECT_STREQ("I18N::_x_", sanitiseVarName("  x!!", buffer, sizeof(buffer)));
   // The text stops at size - 1 characters.
   char small[10];
   // Ten bytes hold the 6 characters of "I18N::", 3 of the name and the terminator.
   EXPECT_STREQ("I18N::abc", sanitiseVarName("abcdef", small, sizeof(small)));
   // Nine bytes are refused outright. The old content shows that the buffer is emptied as well as
   // nullptr returned.
   char tiny[9] = "garbage";
   EXPECT_EQ(nullptr, sanitiseVarName("abcdef", tiny, sizeof(tiny)));
   EXPECT_STREQ("", tiny);
   EXPECT_EQ(nullptr, sanitiseVarName(nullptr, buffer, sizeof(buffer)));

   run("$modTable = new LangTable(); $plain = new ScriptObject();");
   EXPECT_EQ(nullptr, getModLangTable("my game"));
   // The variable now holds the id of a real object that is not a LangTable, which must be turned
   // down like a missing one.
   Con::setVariable("I18N::my_game", Con::getVariable("$plain"));
   EXPECT_EQ(nullptr, getModLangTable("my game"));
   Con::setVariable("I18N::my_game", Con::getVariable("$modTable"));
   LangTable* table = getModLangTable("my game");
   ASSERT_NE(nullptr, table);
   EXPECT_EQ((SimObjectId)Con::getIntVariable("$modTable"), table->getId());
   // "my.game" and "my game" both become I18N::my_game, so they share one table.
   EXPECT_EQ(table, getModLangTable("my.game"));
   EXPECT_EQ(nullptr, getModLangTable(nullptr));
   // Console variables outlive the test, so the entry is blanked for those that follow.
   Con::setVariable("I18N::my_game", "");
}

//---------------------------------------------------------------- language files

TEST(LangFile, LoadKeepsOnlyStringsReadWhole)
{
   // A null last skips the text comparison, and warns tells whether a warning about dropped data
   // is expected. In the cut case the length byte announces 5 bytes but 3 follow, so the two
   // strings before it are kept. Its literal is split because "\x05abc" would be read as one long
   // hex escape.
   const struct
   {
      const char* what;
      std::string bytes;
      U32 count;
      const char* last;
      bool warns;
   } cases[] = {
      {"empty", "", 0, nullptr, false},
      {"three", languageBytes({"a", "", "ccc"}), 3, "ccc", false},
      {"cut inside the last string", languageBytes({"a", "bb"}) + "\x05" "abc", 2, "bb", true},
      {"length byte alone", languageBytes({"a"}) + "\x01", 1, "a", true},
      {"255 bytes", languageBytes({std::string(255, 'x')}), 1, nullptr, false},
   };
   FileTests::TestTempDir dir;
   for (const auto& c : cases)
   {
      for (bool fromFile : {false, true})
      {
         // A file stream reports a read across its end as done (the status
         // tells): a string cut short there must not be kept either.
         ConsoleTest::ConsoleCapture capture;
         // A copy, since the cases are const and MemStream is handed a pointer it could write
         // through.
         std::string bytes = c.bytes;
         MemStream memory((U32)bytes.size(), bytes.empty() ? nullptr : &bytes[0], true, false);
         FileStream file;
         if (fromFile)
         {
            ASSERT_TRUE(file.open(dir.writeFile("test.lng", bytes).c_str(), FileStream::Read));
         }
         Stream* stream = fromFile ? (Stream*)&file : (Stream*)&memory;
         LangFile lang("Test");
         lang.setLangFile("test.lng");
         // A cut file still counts as loaded; the shortfall is reported by the warning checked
         // below.
         EXPECT_TRUE(lang.load(stream)) << c.what << (fromFile ? " (file)" : "");
         EXPECT_EQ(c.count, lang.getNumStrings()) << c.what << (fromFile ? " (file)" : "");
         if (c.last)
         {
            EXPECT_STREQ(c.last, lang.getString(c.count - 1)) << c.what << (fromFile ? " (file)" : "");
         }
         EXPECT_EQ(nullptr, lang.getString(c.count)) << c.what << (fromFile ? " (file)" : "");
         // The largest U32 is what -1 turns into, and a range check that adds 1 to the id would
         // wrap to 0 and let it through.
         EXPECT_EQ(nullptr, lang.getString(0xFFFFFFFF)) << c.what << (fromFile ? " (file)" : "");
         // One and the same line has to be a warning, name the file and give the number of strings
         // kept.
         bool warned = false;
         for (const auto& line : capture.lines)
            warned |= line.level == ConsoleLogEntry::Warning && line.text.find("test.lng") != std::string::npos &&
                      line.text.find(std::to_string(c.count) + " strings kept") != std::string::npos;
         EXPECT_EQ(c.warns, warned) << c.what << (fromFile ? " (file)" : "");
      }
   }
}

namespace
{
/// A stream that delivers some bytes and then fails with a read error, as
/// a damaged archive member does.
class FailingStream : public MemStream
{
   // Number of bytes from the start of the stream that can be read before the error.
   U32 mGoodBytes;

protected:
   bool _read(U32 size, void* buffer) override
   {
      // A read that would cross the limit fails as a whole and delivers nothing, not even the
      // bytes before the limit. The status is IOError, so the loader can tell damage from an
      // ordinary end of the data.
      if (getPosition() + size > mGoodBytes)
      {
         setStatus(IOError);
         return false;
      }
      return MemStream::_read(size, buffer);
   }

public:
   FailingStream(std::string& bytes, U32 goodBytes)
      : MemStream((U32)bytes.size(), &bytes[0], true, false), mGoodBytes(goodBytes)
   {
   }
};
}

TEST(LangFile, ReadErrorFailsTheLoadAndActivation)
{
   std::string bytes = languageBytes({"one", "two", "three"});
   // "one" takes bytes 0 to 3 and "two" bytes 4 to 7, so a limit of 6 fails inside the second
   // string.
   FailingStream stream(bytes, 6);
   LangFile lang;
   // Present before the load, to show that a failed one leaves neither the old strings nor the
   // "one" already read.
   lang.addString("old");
   ConsoleTest::ConsoleCapture capture;
   EXPECT_FALSE(lang.load(&stream));
   EXPECT_EQ(0u, lang.getNumStrings());

   // Built in memory (no file): activation keeps the strings, deactivation
   // leaves them.
   LangFile memory("Memory");
   // With neither a file nor strings there is nothing to activate; a single added string is enough
   // to make it succeed.
   EXPECT_FALSE(memory.activateLanguage());
   EXPECT_EQ(0u, memory.addString("hello"));
   EXPECT_TRUE(memory.activateLanguage());
   memory.deactivateLanguage();
   EXPECT_STREQ("hello", memory.getString(0));
}

TEST_F(LangTableTest, TableOfLanguagesBuiltInMemory)
{
   LangTable* table = new LangTable;
   ASSERT_TRUE(table->registerObject());
   LangFile* english = new LangFile;
   english->addString("yes");
   english->addString("no");
   LangFile* french = new LangFile;
   french->addString("oui");
   ConsoleTest::ConsoleCapture capture;
   // The first language added becomes both current and default, as with languages read from files.
   EXPECT_EQ(0, table->addLanguage(english, "English"));
   EXPECT_EQ(1, table->addLanguage(french, "French"));
   table->setCurrentLanguage(1);
   EXPECT_STREQ("oui", table->getString(0));
   // French has one string, so index 1 comes from English; index 2 is in neither and gives
   // nullptr.
   EXPECT_STREQ("no", table->getString(1));
   EXPECT_EQ(nullptr, table->getString(2));
   // Switching away deactivates French, which is not the default. Having no file, it could not get
   // its strings back if they were dropped here.
   table->setCurrentLanguage(0);
   table->setCurrentLanguage(1);
   // A language without a file keeps its strings when it is let go.
   EXPECT_STREQ("oui", table->getString(0));
   // The brackets are empty because these languages have no file name.
   EXPECT_EQ((std::vector<std::string>{"Language English [] activated.", "Language French [] activated.",
                                        "Language English [] activated.", "Language French [] deactivated.",
                                        "Language French [] activated."}),
             capture.texts());
   table->deleteObject();
}

// The script-text form of objects: golden texts byte for byte, reading them
// back by executing them, names that must not become script, and saving
// between the marker lines of a file.

#include "persistTestSupport.h"
#include "simTestSupport.h"

#include <string>

#include "console/scriptFilename.h"
#include "console/scriptObjects.h"
#include "console/simFieldDictionary.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

// Builds objects in memory, writes them as script text and compares that text, line ends included,
// with what the tests expect. ObjectWriteTest supplies the path: written() captures an object's
// write() in a string, and execute() evaluates such text and looks up the object it created, so a
// test can write that one again. ObjectSaveTest goes through save() instead, with a temporary user
// directory, two product variables and a resource manager that must be in place before saving and
// reset afterwards. KvRootWatcher notes which root variables are set during the write, since they
// are empty again once save() returns.
IMPLEMENT_CONOBJECT(KvPersistObject);

using ConsoleTest::TempDir;

namespace
{
/// The text with every "\n" made "\r\n", so goldens read as lines.
std::string crlf(const std::string& text)
{
   std::string out;
   for (char c : text)
   {
      // Pass text with bare line feeds only: "a\nb" becomes "a\r\nb", but a "\r\n" already present
      // would become "\r\r\n".
      if (c == '\n')
         out += '\r';
      out += c;
   }
   return out;
}

// Interns the text, as the field calls take string table entries. Look-up ignores letter case, so
// the spelling interned first is the one that comes back and gets written.
StringTableEntry st(const char* text)
{
   return StringTable->insert(text);
}

class ObjectWriteTest : public SimTest
{
protected:
   static std::string written(SimObject* obj, U32 flags = 0)
   {
      // Starts at tab stop 0, so the outermost object has no indentation and goldens can begin in
      // the first column.
      StringStream stream;
      obj->write(stream, 0, flags);
      return stream.data();
   }

   // Registering alone leaves an object in no group, so this also puts it in the root group. Tests
   // that place an object in a group of their own call makeRegistered directly.
   template <class T>
   T* make(const char* name = nullptr)
   {
      T* obj = makeRegistered<T>(name);
      if (obj)
         Sim::getRootGroup()->addObject(obj);
      return obj;
   }

   /// Executes saved text and returns the object it made.
   static SimObject* execute(const std::string& text)
   {
      // The text is one "new ...;" statement, so putting "return " before it makes the evaluation
      // yield the new object's id as text. Callers check the result for null before using it.
      std::string result = Con::evaluate(("return " + text).c_str(), false, "saved.cs");
      return Sim::findObject((SimObjectId)dAtoi(result.c_str()));
   }

   /// Deletes the object, executes its text and checks the new object
   /// writes the same text.
   static void expectRoundTrip(SimObject* obj, const std::string& golden)
   {
      // The original goes first, so what is written next can only come from the text. The caller's
      // pointer is dead after this call. A failed ASSERT here leaves only this helper, not the
      // calling test.
      obj->deleteObject();
      SimObject* again = execute(golden);
      ASSERT_NE(nullptr, again) << golden;
      EXPECT_EQ(golden, written(again));
      again->deleteObject();
   }
};
}

TEST_F(ObjectWriteTest, AnUnnamedScriptObjectWithOneDynamicField)
{
   ScriptObject* obj = make<ScriptObject>();
   obj->setDataField(st("score"), nullptr, "5");
   // Persistent fields stand one stop (three spaces) inside the object and dynamic fields two
   // stops (six spaces).
   const std::string golden = "new ScriptObject() {\r\n"
                              "   canSaveDynamicFields = \"1\";\r\n"
                              "      score = \"5\";\r\n"
                              "};\r\n";
   EXPECT_EQ(golden, written(obj));
   expectRoundTrip(obj, golden);
}

TEST_F(ObjectWriteTest, AGroupWritesAnEmptyLineThenItsMembersOneStopDeeper)
{
   ScriptGroup* group = make<ScriptGroup>("KvSaved");
   ScriptObject* first = makeRegistered<ScriptObject>();
   ScriptObject* second = makeRegistered<ScriptObject>("KvMember");
   group->addObject(first);
   group->addObject(second);
   first->setDataField(st("kvMark"), nullptr, "1");
   second->setInternalName("inner");

   // Each level adds three spaces: the members start at 3, their persistent fields at 6 and the
   // dynamic kvMark at 9. internalName is persistent, so it lines up with canSaveDynamicFields.
   const std::string golden = crlf("new ScriptGroup(KvSaved) {\n"
                                   "   canSaveDynamicFields = \"1\";\n"
                                   "\n"
                                   "   new ScriptObject() {\n"
                                   "      canSaveDynamicFields = \"1\";\n"
                                   "         kvMark = \"1\";\n"
                                   "   };\n"
                                   "   new ScriptObject(KvMember) {\n"
                                   "      canSaveDynamicFields = \"1\";\n"
                                   "      internalName = \"inner\";\n"
                                   "   };\n"
                                   "};\n");
   EXPECT_EQ(golden, written(group));

   // Deleting the group takes both members with it, so first and second must not be used from here
   // on.
   group->deleteObject();
   // The cast gives null both when nothing was created and when the object is not a group, so the
   // one assertion covers both.
   SimGroup* again = dynamic_cast<SimGroup*>(execute(golden));
   ASSERT_NE(nullptr, again);
   EXPECT_STREQ("KvSaved", again->getName());
   ASSERT_EQ(2u, again->size());
   EXPECT_STREQ("1", again->at(0)->getDataField(st("kvMark"), nullptr));
   EXPECT_STREQ("inner", again->at(1)->getInternalName());
   EXPECT_EQ(golden, written(again));
}

TEST_F(ObjectWriteTest, ElementsFileNamesAndShadowedNames)
{
   TempDir dir;
   Con::addPathExpando("game", dir.path.c_str());
   KvPersistObject* obj = make<KvPersistObject>();
   obj->setDataField(st("name"), "0", "first");
   // Element 1 stays unset on purpose: the golden goes from name[0] straight to name[2], so an
   // empty element gets no line.
   obj->setDataField(st("name"), "2", "third");
   // The path is absolute and lies under the directory registered as "game"; the golden expects it
   // shortened to start with "~/".
   obj->setDataField(st("file"), nullptr, (dir.path + "/data/tile.png").c_str());
   obj->setDataField(st("level"), nullptr, "4");
   // A dynamic field under a persistent field's name is not written.
   obj->setModStaticFields(false);
   obj->setDataField(st("level"), nullptr, "99");
   obj->setModStaticFields(true);
   // Proves that 99 really landed in the dictionary while the static fields were closed. Without a
   // shadowing entry, the golden's single level line would show nothing.
   ASSERT_EQ(1u, obj->getFieldDictionary()->getFieldCount());

   const std::string golden = crlf("new KvPersistObject() {\n"
                                   "   canSaveDynamicFields = \"1\";\n"
                                   "   name[0] = \"first\";\n"
                                   "   name[2] = \"third\";\n"
                                   "   file = \"~/data/tile.png\";\n"
                                   "   level = \"4\";\n"
                                   "};\n");
   EXPECT_EQ(golden, written(obj));

   obj->deleteObject();
   SimObject* again = execute(golden);
   ASSERT_NE(nullptr, again);
   EXPECT_STREQ("first", again->getDataField(st("name"), "0"));
   EXPECT_STREQ("", again->getDataField(st("name"), "1"));
   EXPECT_STREQ("third", again->getDataField(st("name"), "2"));
   EXPECT_STREQ("4", again->getDataField(st("level"), nullptr));
   again->deleteObject();
   // The registration belongs to the console, not to this test, and would otherwise keep pointing
   // at the temporary directory.
   Con::removePathExpando("game");
}

TEST_F(ObjectWriteTest, ValuesAreEscapedAndDynamicFieldsSortedWithoutCase)
{
   ScriptObject* obj = make<ScriptObject>();
   // Names no other test interns in another letter case.
   obj->setDataField(st("kvSortB"), nullptr, "2");
   // Added in the order B, a, C and expected as a, B, C. A comparison by byte value would put B
   // (66) and C (67) before a (97).
   obj->setDataField(st("kvSorta"), nullptr, "1");
   obj->setDataField(st("kvSortC"), nullptr, "3");
   obj->setDataField(st("note"), nullptr, "say \"hi\"\\\tnow\nthen;} echo(1);");
   obj->setInternalName("in\"ner");

   // crlf() changes only the real line ends. The line feed inside note is already written as a
   // backslash and an n, so it gains no carriage return.
   const std::string golden = crlf("new ScriptObject() {\n"
                                   "   canSaveDynamicFields = \"1\";\n"
                                   "   internalName = \"in\\\"ner\";\n"
                                   "      kvSorta = \"1\";\n"
                                   "      kvSortB = \"2\";\n"
                                   "      kvSortC = \"3\";\n"
                                   "      note = \"say \\\"hi\\\"\\\\\\tnow\\nthen;} echo(1);\";\n"
                                   "};\n");
   EXPECT_EQ(golden, written(obj));

   obj->deleteObject();
   // The note holds "};" and a call after it. Reading the same value back shows that they stayed
   // inside the quotes and did not end the object early.
   SimObject* again = execute(golden);
   ASSERT_NE(nullptr, again);
   EXPECT_STREQ("say \"hi\"\\\tnow\nthen;} echo(1);", again->getDataField(st("note"), nullptr));
   EXPECT_STREQ("in\"ner", again->getInternalName());
   again->deleteObject();
}

TEST_F(ObjectWriteTest, DynamicFieldsStayOutWhenTheyMayNotBeSaved)
{
   ScriptObject* obj = make<ScriptObject>();
   obj->setDataField(st("score"), nullptr, "5");
   obj->setCanSaveDynamicFields(false);
   // The flag itself is still written, as "0", so the object read back also keeps its dynamic
   // fields out of later writes.
   const std::string golden = crlf("new ScriptObject() {\n"
                                   "   canSaveDynamicFields = \"0\";\n"
                                   "};\n");
   EXPECT_EQ(golden, written(obj));
   expectRoundTrip(obj, golden);
}

TEST_F(ObjectWriteTest, SelectedOnlyWritesASelectedGrandchildAtTheOuterStop)
{
   SimGroup* outer = make<SimGroup>();
   SimGroup* inner = makeRegistered<SimGroup>();
   outer->addObject(inner);
   ScriptObject* pick = makeRegistered<ScriptObject>("KvPick");
   inner->addObject(pick);
   inner->addObject(makeRegistered<ScriptObject>("KvLeft"));
   pick->setSelected(true);

   // Neither group is selected, so neither writes a header or adds a stop: KvPick starts in the
   // first column although it sits two levels down. KvLeft is not selected and is missing.
   const std::string golden = crlf("new ScriptObject(KvPick) {\n"
                                   "   canSaveDynamicFields = \"1\";\n"
                                   "};\n");
   EXPECT_EQ(golden, written(outer, SimObject::WriteSelectedOnly));
   // Without the flag everything is written.
   EXPECT_NE(std::string::npos, written(outer).find("KvLeft"));
   // A selected group writes itself, and of its members the selected ones.
   inner->setSelected(true);
   // inner now writes its own header, at stop 0 because outer is still unselected, and KvPick
   // moves one stop in. KvLeft stays out even though its group is selected.
   EXPECT_EQ(crlf("new SimGroup() {\n"
                  "   canSaveDynamicFields = \"1\";\n"
                  "\n"
                  "   new ScriptObject(KvPick) {\n"
                  "      canSaveDynamicFields = \"1\";\n"
                  "   };\n"
                  "};\n"),
             written(outer, SimObject::WriteSelectedOnly));
}

TEST_F(ObjectWriteTest, NamesThatAreNotIdentifiersNeverBecomeScript)
{
   // Written without quotes, this name would close the parenthesis, run the assignment and comment
   // out the rest of the line. The golden expects it as an escaped string instead.
   ScriptObject* obj = make<ScriptObject>("odd\"); $KvInjected = 1; //");
   obj->setDataField(st("fine_1"), nullptr, "kept");
   obj->setDataField(st("bad name"), nullptr, "x");
   obj->setDataField(st("x;$KvInjected=2;//"), nullptr, "y");

   ConsoleCapture capture;
   const std::string text = written(obj);
   EXPECT_EQ(crlf("new ScriptObject(\"odd\\\"); $KvInjected = 1; //\") {\n"
                  "   canSaveDynamicFields = \"1\";\n"
                  "      fine_1 = \"kept\";\n"
                  "};\n"),
             text);
   // One line for each field left out. A field name stands bare before the equals sign, so "bad
   // name" and the one with semicolons are dropped, while the object's own name is kept in quotes.
   EXPECT_EQ(2u, capture.lines.size());
   EXPECT_TRUE(hasLine(capture, "SimFieldDictionary::writeFields - dynamic field \"bad name\" of object " +
                                   std::to_string(obj->getId()) +
                                   " is not a name a script can assign; it is not written."));

   obj->deleteObject();
   SimObject* again = execute(text);
   ASSERT_NE(nullptr, again);
   EXPECT_STREQ("odd\"); $KvInjected = 1; //", again->getName());
   EXPECT_STREQ("kept", again->getDataField(st("fine_1"), nullptr));
   // Still empty after the text has run, so neither the object name nor a field name was executed.
   EXPECT_STREQ("", Con::getVariable("$KvInjected"));
   again->deleteObject();
}

//---------------------------------------------------------------- save

// Records the document and mod roots while it is written.
class KvRootWatcher : public ScriptObject
{
   typedef ScriptObject Parent;

public:
   std::string mDocRoot;
   std::string mModRoot;
   void write(Stream& stream, U32 tabStop, U32 flags) override
   {
      // Copied before the parent writes, because save() clears both variables before it returns.
      mDocRoot = Con::getVariable("$DocRoot");
      mModRoot = Con::getVariable("$ModRoot");
      Parent::write(stream, tabStop, flags);
   }
   DECLARE_CONOBJECT(KvRootWatcher);
};
// Registers the class with the console, so that "new KvRootWatcher" in a saved file can create one
// when it is executed.
IMPLEMENT_CONOBJECT(KvRootWatcher);

namespace
{
class ObjectSaveTest : public ObjectWriteTest
{
protected:
   TempDir dir;
   void SetUp() override
   {
      ObjectWriteTest::SetUp();
      Platform::setUserDataDirectory(dir.file("user").c_str());
      Con::setVariable("$Game::CompanyName", "Acme");
      Con::setVariable("$Game::ProductName", "Saves");
      ResManager::create();
   }
   void TearDown() override
   {
      // The user directory and the variables outlive the test, while dir is destroyed with the
      // fixture after this method. They are reset here so that no later test writes below this
      // directory.
      ResManager::destroy();
      Platform::setUserDataDirectory(nullptr);
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "");
      ObjectWriteTest::TearDown();
   }
   // Must match SetUp: the user directory, then the values of the two variables, then the name.
   std::string prefs(const char* name) const { return dir.file("user") + "/Acme/Saves/" + name; }
};

// Already has "\r\n" line ends, so it must not go through crlf(). It fits only a KvRootWatcher
// named KvSavedObject whose score is 5.
const char* const Block = "//--- OBJECT WRITE BEGIN ---\r\n"
                          "new KvRootWatcher(KvSavedObject) {\r\n"
                          "   canSaveDynamicFields = \"1\";\r\n"
                          "      score = \"5\";\r\n"
                          "};\r\n"
                          "//--- OBJECT WRITE END ---\r\n";
}

TEST_F(ObjectSaveTest, TheBlockReplacesTheOldOneAndKeepsTheTextAround)
{
   KvRootWatcher* obj = make<KvRootWatcher>("KvSavedObject");
   obj->setDataField(st("score"), nullptr, "5");
   const std::string block = Block;
   // Text outside the markers is kept, but its line ends become "\r\n" and an unfinished last line
   // gets one: "a\nb" turns into "a\r\nb\r\n" before the block. Without markers the block goes at
   // the end. With a begin marker and no end marker, everything from the marker on is replaced, so
   // b and c are lost.
   struct Case
   {
      const char* label;
      const char* before;   // null: no file
      std::string after;
   } cases[] = {
      {"no file", nullptr, block},
      {"no markers", "a\nb", "a\r\nb\r\n" + block},
      {"block between text", "a\r\n//--- OBJECT WRITE BEGIN ---\r\nb\r\n//--- OBJECT WRITE END ---\r\nc\r\n",
       "a\r\n" + block + "c\r\n"},
      {"lone line feeds", "a\n//--- OBJECT WRITE BEGIN ---\nold\n//--- OBJECT WRITE END ---\nc\nd",
       "a\r\n" + block + "c\r\nd\r\n"},
      {"begin without end", "a\r\n//--- OBJECT WRITE BEGIN ---\r\nb\r\nc\r\n", "a\r\n" + block},
   };
   for (const Case& c : cases)
   {
      const std::string path = prefs("cases/scene.cs");
      // Clears the previous row's file. In the first row the cases directory does not exist
      // either, so save() has to create it.
      std::remove(path.c_str());
      if (c.before)
      {
         Platform::createPath(path.c_str());
         // Binary mode keeps lone line feeds as they are on platforms whose text mode would turn
         // them into "\r\n".
         FILE* f = fopen(path.c_str(), "wb");
         ASSERT_NE(nullptr, f);
         fputs(c.before, f);
         fclose(f);
      }
      EXPECT_TRUE(obj->save(path.c_str())) << c.label;
      EXPECT_EQ(c.after, ConsoleTest::readFile(path)) << c.label;
   }
}

TEST_F(ObjectSaveTest, SavingReplacesTheFileWhole)
{
   // The new text is written beside the old file and renamed over it: a
   // crash leaves the old file whole.
   KvRootWatcher* obj = make<KvRootWatcher>("KvSavedObject");
   obj->setDataField(st("score"), nullptr, "5");
   const std::string path = prefs("whole/scene.cs");
   ASSERT_TRUE(obj->save(path.c_str()));
   // Old and new file exist side by side until the rename, so they cannot share an identity.
   // Rewriting the old file in place would leave it unchanged.
   const U64 first = ConsoleTest::fileIdentity(path);
   ASSERT_NE(0u, first);
   ASSERT_TRUE(obj->save(path.c_str()));
   EXPECT_NE(first, ConsoleTest::fileIdentity(path));
   EXPECT_EQ(Block, ConsoleTest::readFile(path));
}

TEST_F(ObjectSaveTest, TheScriptMethodWritesBelowThePreferencesWithTheRootsSet)
{
   KvRootWatcher* obj = make<KvRootWatcher>("KvSavedObject");
   obj->setDataField(st("score"), nullptr, "5");
   EXPECT_EQ(std::string("1"), Con::evaluate("return KvSavedObject.save(\"levels/one.cs\");", false, nullptr));
   const std::string path = prefs("levels/one.cs");
   EXPECT_EQ(Block, ConsoleTest::readFile(path));
   // With the path "/t/user/levels/one.cs" the document root would be "/t/user/levels/", up to the
   // last slash, and the mod root "/", up to the first.
   EXPECT_EQ(path.substr(0, path.rfind('/') + 1), obj->mDocRoot);
   EXPECT_EQ(path.substr(0, path.find('/') + 1), obj->mModRoot);
   EXPECT_STREQ("", Con::getVariable("$DocRoot"));
   EXPECT_STREQ("", Con::getVariable("$ModRoot"));
   // The file is known to the resource manager and runs.
   obj->deleteObject();
   Con::evaluate(("exec(\"" + path + "\");").c_str(), false, nullptr);
   SimObject* again = Sim::findObject("KvSavedObject");
   ASSERT_NE(nullptr, again);
   EXPECT_STREQ("5", again->getDataField(st("score"), nullptr));
}

TEST_F(ObjectSaveTest, RefusedNamesAndFailedWritesReportFalse)
{
   ScriptObject* obj = make<ScriptObject>("KvSavedObject");
   ConsoleCapture capture;
   // "../x.cs" and "a/../../x.cs" both lead one directory above the preferences, which is where
   // the first check below looks. "./x.cs" would stay inside and is refused all the same.
   for (const char* name : {"../x.cs", "./x.cs", "a/../../x.cs"})
   {
      std::string script = std::string("return KvSavedObject.save(\"") + name + "\");";
      EXPECT_EQ(std::string("0"), Con::evaluate(script.c_str(), false, nullptr)) << name;
   }
   EXPECT_FALSE(ConsoleTest::fileExists(dir.file("user/Acme/x.cs")));
   EXPECT_FALSE(ConsoleTest::fileExists(dir.file("user/x.cs")));

   // A target that cannot be replaced (a directory) fails the save, clears
   // the roots and leaves no temporary file behind.
   const std::string blocked = prefs("blocked.cs");
   // createPath makes the directories leading to a file, so adding "/inside" turns blocked.cs
   // itself into a directory.
   ASSERT_TRUE(Platform::createPath((blocked + "/inside").c_str()));
   EXPECT_FALSE(obj->save(blocked.c_str()));
   EXPECT_STREQ("", Con::getVariable("$DocRoot"));
   EXPECT_TRUE(Platform::isDirectory(blocked.c_str()));
   Vector<Platform::FileInfo> files;
   // Lists the directory that holds the target, because the temporary file is written beside the
   // file it replaces.
   Platform::dumpPath(prefs("").c_str(), files, 0);
   for (const Platform::FileInfo& info : files)
      EXPECT_EQ(nullptr, dStrstr(info.pFileName, ".tmp")) << info.pFileName;
}

TEST_F(ObjectWriteTest, ASetHoldingItselfIsWrittenOnce)
{
   SimSet* set = make<SimSet>("KvLoop");
   SimSet* inner = make<SimSet>("KvLoopInner");
   // Two loops: KvLoop holds itself directly and also through KvLoopInner. A write that followed
   // members blindly would never end.
   set->addObject(inner);
   inner->addObject(set);
   set->addObject(set);

   ConsoleCapture capture;
   const std::string text = written(set);
   EXPECT_EQ(0u, text.find("new SimSet(KvLoop) {\r\n"));
   EXPECT_NE(std::string::npos, text.find("   new SimSet(KvLoopInner) {\r\n"));
   // The search starts at 1 to skip the header found at position 0; a second one would mean that
   // the set was written again inside itself.
   EXPECT_EQ(std::string::npos, text.find("new SimSet(KvLoop) {", 1));
   // One line for each time the set is met again, once inside KvLoopInner and once as its own
   // member.
   EXPECT_EQ(2u, capture.lines.size());

   // As an object stream it cannot be written at all.
   StringStream stream;
   EXPECT_FALSE(Sim::saveObject(set, &stream));
   EXPECT_TRUE(hasLine(capture, "Sim::saveObject - set " + std::to_string(set->getId()) +
                                   " holds itself and cannot be saved."));
}

TEST_F(ObjectWriteTest, LongValuesAreWrittenWhole)
{
   ScriptObject* obj = make<ScriptObject>();
   // Larger than any scratch buffer, and quadrupled by escaping.
   const std::string value(4 << 20, '\x01');
   obj->setDataField(st("kvHuge"), nullptr, value.c_str());
   const std::string text = written(obj);
   // The value is one byte repeated, yet the first is written as \x01 and the next ones as \c0.
   // Reading must turn both forms back into the same byte.
   EXPECT_NE(std::string::npos, text.find("kvHuge = \"\\x01\\c0\\c0"));
   obj->deleteObject();
   SimObject* again = execute(text);
   ASSERT_NE(nullptr, again);
   // Compares all 4 << 20 = 4194304 characters, so a value cut short anywhere on the way out or
   // back in fails.
   EXPECT_EQ(value, again->getDataField(st("kvHuge"), nullptr));
   again->deleteObject();
}

// Saving action maps: the script a map writes, reading it back with exec,
// appending, the console form, and what is refused.

#include "sim/actionMapTestSupport.h"

#include "core/resManager.h"
#include "platform/platformFileIO.h"

using namespace ActionMapTests;
using ConsoleTest::TempDir;

namespace
{
// What a save of the map from buildMap() must write, byte for byte. The second line lets the
// script run again over an existing map. After the flags come their values, the dead zone before
// the scale even where the flags read SDI, then the function. Commands have their quotes, tabs and
// backslashes escaped; a function with a namespace is quoted while a plain one stands bare.
const char* const kGolden = "// Korvane Input Map File\n"
                            "if (isObject(SavedKeys)) SavedKeys.delete();\n"
                            "new ActionMap(SavedKeys);\n"
                            "SavedKeys.bind(keyboard, \"shift-ctrl a\", fnA);\n"
                            "SavedKeys.bindCmd(keyboard, \"space\", \"echo(\\\"down\\\");\", \"\");\n"
                            "SavedKeys.bind(keyboard, \"b\", I, fnB);\n"
                            "SavedKeys.bindCmd(keyboard, \"c\", \"\", \"fnC(\\\"tab\\tand\\\\\\\\\\\");\");\n"
                            "SavedKeys.bind(joystick0, \"xaxis\", SDI, \"-0.1 0.1\", 2, fnX);\n"
                            "SavedKeys.bind(joystick0, \"yaxis\", D, \"-0.25 0.5\", \"Game::onTilt\");\n"
                            "SavedKeys.bind(mouse1, \"zaxis\", S, 0.5, fnB);\n";

// Adds a resource manager whose writeable path is the test's own temporary folder, as saves
// elsewhere are refused. buildMap() makes the map that kGolden describes, save() writes it through
// the script method, and answers() shows whether a map read back behaves like the one that was
// saved.
class ActionMapSaveTest : public ActionMapTest
{
protected:
   TempDir dir;

   void SetUp() override
   {
      ActionMapTest::SetUp();
      ResManager::create();
      ResourceManager->setWriteablePath(dir.path.c_str());
   }
   void TearDown() override
   {
      ActionMapTest::TearDown();
      ResManager::destroy();
   }

   /// The map of the golden file, built by script.
   void buildMap()
   {
      eval("new ActionMap(SavedKeys);");
      // Bound here as ctrl-shift but saved as shift-ctrl: the file holds the map's own order of
      // modifiers, not the one given.
      eval("SavedKeys.bind(keyboard, \"ctrl-shift a\", fnA);");
      eval("SavedKeys.bindCmd(keyboard, \"space\", \"echo(\\\"down\\\");\", \"\");");
      eval("SavedKeys.bind(keyboard, \"b\", I, fnB);");
      // Unescaped by C++ and then by script, the command holds real quotes, a tab character and
      // two backslashes, which a save must escape again for it to read back the same.
      eval("SavedKeys.bindCmd(keyboard, \"c\", \"\", \"fnC(\\\"tab\\tand\\\\\\\\\\\");\");");
      eval("SavedKeys.bind(joystick0, \"xaxis\", SDI, \"-0.1 0.1\", 2, fnX);");
      eval("SavedKeys.bind(joystick0, \"yaxis\", D, \"-0.25 0.5\", \"Game::onTilt\");");
      eval("SavedKeys.bind(mouse1, \"zaxis\", S, 0.5, fnB);");
   }

   /// Every answer the queries give about the golden map's bindings.
   std::vector<std::string> answers()
   {
      // Four functions, then 7 bindings with 4 queries each, give 4 + 28 = 32 strings in a fixed
      // order; the first is the binding of fnA.
      std::vector<std::string> out;
      for (const char* function : {"fnA", "fnB", "fnX", "Game::onTilt"})
         out.push_back(eval(std::string("return SavedKeys.getBinding(\"") + function + "\");"));
      const char* bindings[][2] = {{"keyboard", "shift-ctrl a"}, {"keyboard", "space"}, {"keyboard", "b"},
                                   {"keyboard", "c"},            {"joystick0", "xaxis"}, {"joystick0", "yaxis"},
                                   {"mouse1", "zaxis"}};
      for (const auto& binding : bindings)
         for (const char* query : {"getCommand", "getScale", "getDeadZone", "isInverted"})
            out.push_back(eval(std::string("return SavedKeys.") + query + "(" + binding[0] + ", \"" + binding[1] + "\");"));
      return out;
   }

   // args goes into the script call as it stands, so callers put the quotes round a file name
   // themselves; empty args call save() without a file.
   std::string save(const std::string& args) { return eval("SavedKeys.save(" + args + ");"); }
};
}

TEST_F(ActionMapSaveTest, ASavedMapIsAScriptThatRebuildsIt)
{
   buildMap();
   std::string file = dir.file("input.cs");
   save("\"" + file + "\"");
   EXPECT_EQ(kGolden, ConsoleTest::readFile(file));

   std::vector<std::string> before = answers();
   EXPECT_EQ("keyboard\tshift-ctrl a", before[0]);
   eval("SavedKeys.delete();");
   ASSERT_EQ(nullptr, Sim::findObject("SavedKeys"));
   EXPECT_EQ("1", eval("return exec(\"" + file + "\");"));
   ASSERT_NE(nullptr, dynamic_cast<ActionMap*>(Sim::findObject("SavedKeys")));
   EXPECT_EQ(before, answers());

   // Running it again replaces the map rather than adding a second.
   EXPECT_EQ("1", eval("return exec(\"" + file + "\");"));
   U32 maps = 0;
   // A name may be null, so it is tested before dStrcmp. Each match adds 1, and a map left over
   // from the first run would make the count 2.
   for (SimObject* object : *Sim::gActionMapGroup)
      maps += object->getName() && !dStrcmp(object->getName(), "SavedKeys");
   EXPECT_EQ(1u, maps);
   EXPECT_EQ(before, answers());
}

TEST_F(ActionMapSaveTest, AppendingWritesNoHeaderAndReplacingStartsAfresh)
{
   buildMap();
   std::string file = dir.file("input.cs");
   save("\"" + file + "\"");
   save("\"" + file + "\", true");
   std::string golden = kGolden;
   // The golden text without its first line, the header comment. An append adds just this part, so
   // a save followed by an append gives golden + body.
   std::string body = golden.substr(golden.find('\n') + 1);
   EXPECT_EQ(golden + body, ConsoleTest::readFile(file));

   save("\"" + file + "\", false");
   EXPECT_EQ(golden, ConsoleTest::readFile(file));

   // Appending to a file that is not there yet writes no header either.
   std::string fresh = dir.file("fresh.cs");
   save("\"" + fresh + "\", 1");
   EXPECT_EQ(body, ConsoleTest::readFile(fresh));
}

TEST_F(ActionMapSaveTest, ReplacingSwapsInANewFileAndAppendingWritesInPlace)
{
   // A replaced file is written beside and renamed over the old one (a crash
   // leaves the old file whole), an append grows the file itself.
   buildMap();
   std::string file = dir.file("input.cs");
   save("\"" + file + "\"");
   // The identity tells the same file grown in place from a new file under the same name: it must
   // hold through an append and differ after a replace, though the text is then kGolden again.
   const U64 first = ConsoleTest::fileIdentity(file);
   ASSERT_NE(0u, first);
   save("\"" + file + "\", true");
   EXPECT_EQ(first, ConsoleTest::fileIdentity(file));
   save("\"" + file + "\"");
   EXPECT_NE(first, ConsoleTest::fileIdentity(file));
   EXPECT_EQ(kGolden, ConsoleTest::readFile(file));

   // A directory in the way is refused as before.
   std::string blocked = dir.file("blocked.cs");
   Platform::createPath((blocked + "/inside").c_str());
   ConsoleCapture capture;
   save("\"" + blocked + "\"");
   EXPECT_TRUE(hasLine(capture, "Unable to open file '" + blocked + "' for writing."));
}

TEST_F(ActionMapSaveTest, WithoutAFileTheLinesGoToTheConsoleUnescaped)
{
   buildMap();
   ConsoleCapture capture;
   // Without a file there is no header and no line that deletes or creates the map, and the
   // commands show bare quotes and a real tab, so this output is for reading and not a script to
   // run.
   save("");
   EXPECT_EQ((std::vector<std::string>{
                "SavedKeys.bind(keyboard, \"shift-ctrl a\", fnA);",
                "SavedKeys.bindCmd(keyboard, \"space\", \"echo(\"down\");\", \"\");",
                "SavedKeys.bind(keyboard, \"b\", I, fnB);",
                "SavedKeys.bindCmd(keyboard, \"c\", \"\", \"fnC(\"tab\tand\\\\\");\");",
                "SavedKeys.bind(joystick0, \"xaxis\", SDI, \"-0.1 0.1\", 2, fnX);",
                "SavedKeys.bind(joystick0, \"yaxis\", D, \"-0.25 0.5\", \"Game::onTilt\");",
                "SavedKeys.bind(mouse1, \"zaxis\", S, 0.5, fnB);",
             }),
             capture.texts());
}

TEST_F(ActionMapSaveTest, FilesOutsideTheWriteablePathsAreRefused)
{
   buildMap();
   TempDir elsewhere;
   std::string file = elsewhere.file("input.cs");
   ConsoleCapture capture;
   save("\"" + file + "\"");
   EXPECT_TRUE(hasLine(capture, "Unable to open file '" + file + "' for writing."));
   EXPECT_FALSE(ConsoleTest::fileExists(file));
}

TEST_F(ActionMapSaveTest, NamesThatAreNotPlainScriptNamesAreNotWritten)
{
   // A map without a name, or with a name script would read as more than a
   // name, writes nothing at all.
   for (const char* name : {(const char*)nullptr, "M x", "M);quit();//", "9M", "a:b", "M::", "a::b", "new"})
   {
      // The names cover a space, text that would close the call and start another, a leading
      // digit, stray colons and a word of the script language. "a::b" is refused for a map
      // although "Game::onTilt" is accepted as a bound function.
      ActionMap* map = makeMap(name);
      ASSERT_NE(nullptr, map);
      // The map gets a valid binding, so the missing file is due to the name and not to an empty
      // map.
      map->processBindCmd("keyboard", "a", "fnA(1);", "");
      std::string file = dir.file("bad.cs");
      ConsoleCapture capture;
      EXPECT_FALSE(map->dumpActionMap(file.c_str(), false)) << (name ? name : "(none)");
      EXPECT_FALSE(ConsoleTest::fileExists(file)) << (name ? name : "(none)");
      EXPECT_FALSE(map->dumpActionMap(nullptr, false));
      ASSERT_FALSE(capture.lines.empty());
      EXPECT_EQ(ConsoleLogEntry::Error, capture.lines.back().level);
      // The message is matched on the id, which a map without a name has too.
      EXPECT_NE(std::string::npos, capture.lines.back().text.find(map->getIdString())) << capture.lines.back().text;
      map->deleteObject();
   }

   // A binding whose function is not a plain name is skipped with an error
   // naming it; the rest is written.
   eval("new ActionMap(SavedKeys);");
   eval("SavedKeys.bind(keyboard, \"a\", \"fnA();quit\");");
   eval("SavedKeys.bind(keyboard, \"b\", \"\");");
   eval("SavedKeys.bind(keyboard, \"c\", fnC);");
   eval("SavedKeys.bind(keyboard, \"d\", \"return\");");
   std::string file = dir.file("partial.cs");
   ConsoleCapture capture;
   save("\"" + file + "\"");
   // The map is still written without its bad bindings. "return" is kept as a function and written
   // in quotes, while "new" is refused above as the name of a map, which stands bare in the
   // script.
   EXPECT_EQ("// Korvane Input Map File\nif (isObject(SavedKeys)) SavedKeys.delete();\nnew ActionMap(SavedKeys);\n"
             "SavedKeys.bind(keyboard, \"c\", fnC);\nSavedKeys.bind(keyboard, \"d\", \"return\");\n",
             ConsoleTest::readFile(file));
   EXPECT_TRUE(hasLine(capture, "ActionMap::save - the binding keyboard \"a\" of SavedKeys is skipped: \"fnA();quit\" is "
                                "not a plain script name."));
   EXPECT_TRUE(hasLine(capture, "ActionMap::save - the binding keyboard \"b\" of SavedKeys is skipped: \"\" is not a plain "
                                "script name."));
}

TEST_F(ActionMapSaveTest, KeyboardInstancesAreNotSaved)
{
   // Kept as the engine always did: a keyboard is saved without its instance.
   eval("new ActionMap(SavedKeys); SavedKeys.bind(keyboard1, \"a\", fnA);");
   std::string file = dir.file("keyboard.cs");
   save("\"" + file + "\"");
   eval("exec(\"" + file + "\");");
   // The file says just keyboard, which reads back as instance 0. Its delete line removed the map
   // bound to keyboard1, so nothing answers there.
   EXPECT_EQ("", eval("return SavedKeys.getCommand(keyboard1, \"a\");"));
   EXPECT_EQ("fnA", eval("return SavedKeys.getCommand(keyboard0, \"a\");"));
}

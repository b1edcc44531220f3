// Object streams: the byte layout, sets and their members, field filters,
// round trips through files, damaged and hostile streams, and the console
// entries of persistence.

#include "persistTestSupport.h"
#include "simTestSupport.h"

#include <string>
#include <cstdlib>
#include <unistd.h>

#include "console/scriptObjects.h"
#include "console/simDatablock.h"
#include "console/simFieldDictionary.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

using ConsoleTest::TempDir;

// Refuses to be registered.
class KvStreamRefuser : public SimObject
{
   typedef SimObject Parent;

public:
   // Returning false makes registration fail, so a stream naming this class can be well formed and
   // still yield no object. The refusal cases use it both as the outermost object and as a group's
   // second member.
   bool onAdd() override { return false; }
   DECLARE_CONOBJECT(KvStreamRefuser);
};
IMPLEMENT_CONOBJECT(KvStreamRefuser);

// A registered class that is no SimObject.
class KvStreamPlain : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   // The class is registered, so creating it by name succeeds and loading gets as far as the
   // SimObject check, which logs a different line from the one for an unknown class.
   DECLARE_CONOBJECT(KvStreamPlain);
};
IMPLEMENT_CONOBJECT(KvStreamPlain);

namespace
{
StringTableEntry st(const char* text)
{
   return StringTable->insert(text);
}

// One length byte, then the characters with no terminator: "KvHolder" becomes 0x08 and eight
// letters, and "" is a single zero byte. The text must be at most 255 characters long, because the
// length is cast to one byte and 256 would wrap to 0.
std::string shortString(const std::string& text)
{
   return std::string(1, (char)text.size()) + text;
}

// Four bytes, lowest first, built by shifting so the result does not depend on the byte order of
// the host: 6 gives 06 00 00 00, and 300 (0x12C) gives 2C 01 00 00.
std::string u32(U32 value)
{
   std::string out;
   for (U32 i = 0; i < 4; i++)
      out += (char)((value >> (8 * i)) & 0xFF);
   return out;
}

// Two counted strings back to back. An empty value still takes its length byte, so pair("class",
// "") is seven bytes: 05, the five letters, 00.
std::string pair(const std::string& name, const std::string& value)
{
   return shortString(name) + shortString(value);
}

// Keeps printable ASCII and spells other bytes as \x and two digits, so a failed comparison of
// streams shows readable text. The stream's class name "ScriptObject" prints as \x0cScriptObject.
std::string hex(const std::string& bytes)
{
   static const char digits[] = "0123456789abcdef";
   std::string out;
   // The bytes are taken as unsigned because they index the digit table: where char is signed,
   // 0xFF would be negative and so would c >> 4.
   for (unsigned char c : bytes)
   {
      if (c >= 0x20 && c < 0x7F)
         out += (char)c;
      else
      {
         out += "\\x";
         out += digits[c >> 4];
         out += digits[c & 15];
      }
   }
   return out;
}

class ObjectStreamTest : public SimTest
{
protected:
   // Ids are handed out upwards from Sim::gNextObjectId, so each object registered during the test
   // has an id from this one on. newObjects() starts its scan here by default.
   U32 mFirstNewId = 0;

   void SetUp() override
   {
      // The base set-up runs first, so that objects it may register get ids below mFirstNewId and
      // are not counted as made by the test.
      SimTest::SetUp();
      mFirstNewId = Sim::gNextObjectId;
   }

   // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
   // that returns a string. After a failed save the test goes on with whatever bytes were written.
   static std::string streamOf(SimObject* obj)
   {
      StringStream stream;
      EXPECT_TRUE(Sim::saveObject(obj, &stream));
      return stream.data();
   }

   // Gives null when the stream is refused. On success the tests add the result to the root group
   // themselves.
   static SimObject* load(const std::string& bytes)
   {
      StringStream stream(bytes);
      return Sim::loadObjectStream(&stream);
   }

   /// Registered objects made since the test began (or since `from`).
   std::vector<SimObject*> newObjects(U32 from = 0) const
   {
      std::vector<SimObject*> out;
      // Walks ids, not a list, so the result is ordered by registration. Ids whose object is gone
      // find nothing and are skipped. A `from` of 0 means the start of the test.
      for (U32 id = from ? from : mFirstNewId; id < Sim::gNextObjectId; id++)
         if (SimObject* obj = Sim::findObject(id))
            out.push_back(obj);
      return out;
   }

   // Registers an object and puts it in the root group, so its parentGroup field streams as
   // "RootGroup". Objects meant for another group are made with makeRegistered and added there
   // directly.
   template <class T>
   T* make(const char* name = nullptr)
   {
      T* obj = makeRegistered<T>(name);
      if (obj)
         Sim::getRootGroup()->addObject(obj);
      return obj;
   }
};
}

//---------------------------------------------------------------- layout

TEST_F(ObjectStreamTest, AnObjectStreamsItsClassNameAndCountedPairs)
{
   SimGroup* holder = make<SimGroup>("KvHolder");
   ScriptObject* obj = makeRegistered<ScriptObject>("KvStreamedN");
   holder->addObject(obj);
   obj->setDataField(st("kvScore"), nullptr, "5");

   // The count covers the pairs that follow: five fields written for any ScriptObject here, empty
   // ones included, plus the dynamic kvScore, which comes last. parentGroup is written as the
   // group's name, which is why the holder has one.
   const std::string expected = shortString("ScriptObject") + shortString("KvStreamedN") + u32(6) +
                                pair("canSaveDynamicFields", "1") + pair("internalName", "") +
                                pair("parentGroup", "KvHolder") + pair("superclass", "") + pair("class", "") +
                                pair("kvScore", "5");
   EXPECT_EQ(hex(expected), hex(streamOf(obj)));
}

TEST_F(ObjectStreamTest, ASetStreamsItsMembersWholeAndLoadsThemFirst)
{
   SimGroup* set = make<SimGroup>("KvStreamSet");
   ScriptObject* first = makeRegistered<ScriptObject>("KvFirstMember");
   ScriptObject* second = makeRegistered<ScriptObject>();
   set->addObject(first);
   set->addObject(second);
   second->setDataField(st("kvWeight"), nullptr, "12");

   const std::string bytes = streamOf(set);
   const std::string head = shortString("SimGroup") + shortString("KvStreamSet") + u32(5) +
                            pair("canSaveDynamicFields", "1") + pair("internalName", "") +
                            pair("parentGroup", "RootGroup") + pair("superclass", "") + pair("class", "");
   // After its own pairs a set writes a member count and then each member, byte for byte as that
   // member would stream by itself. An object that is no set ends after its pairs, with no member
   // count.
   EXPECT_EQ(hex(head + u32(2) + streamOf(first) + streamOf(second)), hex(bytes));

   // Deleting the group deletes its members too, so the names looked up afterwards belong to the
   // loaded copies. The pointers first and second must not be used from here on.
   set->deleteObject();
   // dynamic_cast passes null through, so the one assertion below covers both a refused stream and
   // an object of the wrong class.
   SimGroup* loaded = dynamic_cast<SimGroup*>(load(bytes));
   ASSERT_NE(nullptr, loaded);
   Sim::getRootGroup()->addObject(loaded);
   EXPECT_STREQ("KvStreamSet", loaded->getName());
   ASSERT_EQ(2u, loaded->size());
   SimObject* a = loaded->at(0);
   SimObject* b = loaded->at(1);
   EXPECT_STREQ("KvFirstMember", a->getName());
   EXPECT_STREQ("12", b->getDataField(st("kvWeight"), nullptr));
   EXPECT_EQ(loaded, a->getGroup());
   // Ids grow with each registration, so this order shows that members are registered in stream
   // order and the set only after all of them. The tests of damaged streams depend on it: a
   // failure part way leaves earlier members but no set.
   EXPECT_LT(a->getId(), b->getId());
   EXPECT_LT(b->getId(), loaded->getId());
}

//---------------------------------------------------------------- filters

TEST_F(ObjectStreamTest, OnlyTheScriptsFilterListLeavesFieldsOut)
{
   // Saving calls this script method to build the list. KVSECRET is written in capitals while the
   // field is kvSecret, so the match has to ignore case.
   Con::evaluate("function KvFiltered::buildFilterList(%this) {"
                 "   %this.addFieldFilter(\"internalName\"); %this.addFieldFilter(\"KVSECRET\"); }",
                 false, nullptr);
   // Made by hand and not through make(), which would register the object before its class
   // namespace is set.
   ScriptObject* filtered = new ScriptObject;
   filtered->setClassNamespace("KvFiltered");
   ASSERT_TRUE(filtered->registerObject());
   Sim::getRootGroup()->addObject(filtered);
   filtered->setDataField(st("kvSecret"), nullptr, "hidden");
   filtered->setDataField(st("kvShown"), nullptr, "shown");

   std::string bytes = streamOf(filtered);
   // The count is of pairs written, not of fields held: internalName and kvSecret are left out,
   // which leaves four fixed fields and kvShown, 5 in all.
   const std::string head = shortString("ScriptObject") + shortString("") + u32(5) +
                            pair("canSaveDynamicFields", "1") + pair("parentGroup", "RootGroup") +
                            pair("superclass", "") + pair("class", "KvFiltered");
   EXPECT_EQ(hex(head + pair("kvShown", "shown")), hex(bytes));

   // Filters added from outside are dropped before the script builds the list.
   ScriptObject* plain = make<ScriptObject>();
   plain->addFieldFilter("class");
   bytes = streamOf(plain);
   // The pair count starts at byte 14: one length byte, the twelve letters of ScriptObject, and
   // one zero byte for the empty name. It is still 5, so "class" was not filtered.
   EXPECT_EQ(hex(u32(5)), hex(bytes.substr(14, 4)));
   EXPECT_NE(std::string::npos, bytes.find(pair("class", "")));
   // Saving empties the list itself rather than passing over it once, so a filter set from C++
   // does not survive to a later save.
   EXPECT_TRUE(plain->getFieldFilter().empty());
}

TEST_F(ObjectStreamTest, FilterListsKeepOneEntryAndTheirOrder)
{
   ScriptObject* obj = make<ScriptObject>();
   for (const char* name : {"alpha", "Beta", "ALPHA", "gamma", "delta"})
      obj->addFieldFilter(name);
   // Five names went in, but ALPHA equals alpha when case is ignored, so four remain.
   ASSERT_EQ(4u, obj->getFieldFilter().size());
   EXPECT_TRUE(obj->isFiltered("BETA"));

   ConsoleCapture capture;
   // The object has no name, so the script reaches it by id. The lower-case "beta" has to remove
   // the entry added as "Beta", without a console line.
   Con::evaluate((std::to_string(obj->getId()) + ".removeFieldFilter(\"beta\");").c_str(), false, nullptr);
   EXPECT_EQ(std::vector<std::string>{}, capture.texts());
   // Removing a name that is not in the list changes nothing.
   obj->removeFieldFilter("nothing");
   const Vector<StringTableEntry>& list = obj->getFieldFilter();
   // Removal closes the gap and keeps the order. Moving the last entry into the hole would give
   // alpha, delta, gamma and fail the checks below.
   ASSERT_EQ(3u, list.size());
   EXPECT_EQ(0, dStricmp("alpha", list[0]));
   EXPECT_EQ(0, dStricmp("gamma", list[1]));
   EXPECT_EQ(0, dStricmp("delta", list[2]));
   EXPECT_FALSE(obj->isFiltered("Beta"));
}

//---------------------------------------------------------------- round trips

TEST_F(ObjectStreamTest, LongValuesAreCutWithAWarningAndCaseIsKept)
{
   // Puts another spelling of the value into the string table first. If values were interned
   // without regard to case on the way through the stream, kvWord would come back as KVHELLOCASE.
   StringTable->insert("KVHELLOCASE");
   ScriptObject* obj = make<ScriptObject>("KvLongValues");
   const std::string longValue(300, 'v');
   obj->setDataField(st("kvLong"), nullptr, longValue.c_str());
   obj->setDataField(st("kvWord"), nullptr, "KvHelloCase");

   ConsoleCapture capture;
   const std::string bytes = streamOf(obj);
   // The list must match exactly: one warning for kvLong and none for kvWord. The cut happens on
   // saving, since 255 is the most a length byte can hold, so the other 45 characters never reach
   // the stream.
   EXPECT_EQ(std::vector<std::string>{"Sim::saveObject - the value of field \"kvLong\" of object " +
                                      std::to_string(obj->getId()) + " (KvLongValues) is cut to 255 characters."},
             capture.texts());

   obj->deleteObject();
   SimObject* loaded = load(bytes);
   ASSERT_NE(nullptr, loaded);
   Sim::getRootGroup()->addObject(loaded);
   EXPECT_EQ(longValue.substr(0, 255), loaded->getDataField(st("kvLong"), nullptr));
   EXPECT_STREQ("KvHelloCase", loaded->getDataField(st("kvWord"), nullptr));
   // A field of several elements streams as "" and comes back empty.
   KvPersistObject* multi = make<KvPersistObject>();
   multi->setDataField(st("name"), "1", "second");
   EXPECT_NE(std::string::npos, streamOf(multi).find(pair("name", "")));
}

TEST_F(ObjectStreamTest, ClassesThatCannotBeMadeAreReported)
{
   struct Case
   {
      const char* className;
      const char* line;
   } cases[] = {
      {"KvNoSuchClass", "Sim::restoreObjectStream - Could not create object of class \"KvNoSuchClass\""},
      {"KvStreamPlain", "Sim::restoreObjectStream - Object of class \"KvStreamPlain\" is not a SimObject"},
      {"", "Sim::restoreObjectStream - Could not create object of class \"\""},
   };
   // Each stream is otherwise complete, with an empty name and no pairs, so only the class name
   // can make it fail. The empty class name takes the same path as an unknown one.
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(nullptr, load(shortString(c.className) + shortString("") + u32(0))) << c.className;
      EXPECT_EQ(std::vector<std::string>{c.line}, capture.texts());
   }
   EXPECT_TRUE(newObjects().empty());
}

//---------------------------------------------------------------- damaged streams

TEST_F(ObjectStreamTest, EveryTruncationOfARealStreamFailsCleanly)
{
   SimGroup* set = make<SimGroup>("KvCut");
   ScriptObject* first = makeRegistered<ScriptObject>("KvCutA");
   ScriptObject* second = makeRegistered<ScriptObject>("KvCutB");
   set->addObject(first);
   set->addObject(second);
   first->setDataField(st("kvA"), nullptr, "1");
   const std::string bytes = streamOf(set);
   set->deleteObject();

   const U32 start = Sim::gNextObjectId;
   // Tries each proper prefix, from no bytes at all to one byte short of the whole stream.
   for (size_t length = 0; length < bytes.size(); length++)
   {
      // Taken afresh for each length, so that what is found below was left by this cut alone.
      const U32 before = Sim::gNextObjectId;
      ConsoleCapture capture;
      ASSERT_EQ(nullptr, load(bytes.substr(0, length))) << length;
      // Members loaded before the cut stay registered and belong to nothing.
      for (SimObject* left : newObjects(before))
      {
         EXPECT_EQ(nullptr, left->getGroup()) << length;
         // A cut inside the second member leaves KvCutA registered. It is deleted here so the next
         // prefix, one byte longer, does not meet an object that already has that name.
         left->deleteObject();
      }
   }
   // The whole stream loads.
   SimObject* whole = load(bytes);
   ASSERT_NE(nullptr, whole);
   Sim::getRootGroup()->addObject(whole);
   // An id at or past the start shows a newly made object, not the set deleted before the loop.
   EXPECT_LE(start, whole->getId());
}

TEST_F(ObjectStreamTest, HostileStreamsGiveNothingAndLeaveNoRefusedObject)
{
   const std::string member = shortString("ScriptObject") + shortString("KvHostileMember") + u32(1) +
                              pair("kvA", "1");
   // Both heads stop just before the member count, so each case can add its own count and members.
   // The group and the plain set are both tried because only a group owns its members.
   const std::string groupHead = shortString("SimGroup") + shortString("KvHostileSet") + u32(0);
   const std::string setHead = shortString("SimSet") + shortString("KvHostileSet") + u32(0);
   struct Case
   {
      const char* label;
      std::string bytes;
      // A huge member count leaves 0 although a good member follows it, so the count must be
      // refused before any member is loaded. With a count of 2 and a bad second member, the first
      // is already registered and 1 remains.
      U32 membersLeft;   // registered members expected to remain
   } cases[] = {
      {"huge pair count", shortString("ScriptObject") + shortString("") + u32(0xFFFFFFFF) + pair("a", "b"), 0},
      {"huge member count", groupHead + u32(0xFFFFFFFF) + member, 0},
      {"pair count past the end", shortString("ScriptObject") + shortString("") + u32(3) + pair("a", "b"), 0},
      {"unknown member class", groupHead + u32(2) + member + shortString("KvNoSuchClass") + shortString("") + u32(0),
       1},
      {"refused registration", shortString("KvStreamRefuser") + shortString("KvRefused") + u32(0), 0},
      {"unknown member class in a plain set",
       setHead + u32(2) + member + shortString("KvNoSuchClass") + shortString("") + u32(0), 1},
      {"refused member", groupHead + u32(2) + member + shortString("KvStreamRefuser") + shortString("") + u32(0), 1},
      {"long name cut short", shortString("ScriptObject") + std::string(1, '\xFF') + "abc", 0},
   };
   for (const Case& c : cases)
   {
      const U32 before = Sim::gNextObjectId;
      ConsoleCapture capture;
      EXPECT_EQ(nullptr, load(c.bytes)) << c.label;
      EXPECT_EQ(nullptr, Sim::findObject("KvHostileSet")) << c.label;
      EXPECT_EQ(nullptr, Sim::findObject("KvRefused")) << c.label;
      std::vector<SimObject*> left = newObjects(before);
      EXPECT_EQ(c.membersLeft, left.size()) << c.label;
      for (SimObject* obj : left)
      {
         // A member that outlives its refused group must not point to it as its parent.
         EXPECT_EQ(nullptr, obj->getGroup()) << c.label;
         obj->deleteObject();
      }
   }
}

TEST_F(ObjectStreamTest, SetsNestedTooDeepAreRefused)
{
   std::string bytes;
   const U32 depth = 400;
   // Each level is an unnamed group with no pairs and one member; the last, at i = 399, has none.
   // The stream is well formed, so depth is the only ground for refusing it: 400 levels against a
   // limit of 256.
   for (U32 i = 0; i < depth; i++)
      bytes += shortString("SimGroup") + shortString("") + u32(0) + u32(i + 1 < depth ? 1 : 0);
   ConsoleCapture capture;
   EXPECT_EQ(nullptr, load(bytes));
   EXPECT_TRUE(hasLine(capture, "Sim::restoreObjectStream - sets nested deeper than 256 levels"));
   // A group is registered only after its members are loaded, and the load stops on the way down,
   // so no level ever gets registered.
   EXPECT_TRUE(newObjects().empty());
}

//---------------------------------------------------------------- files and console entries

namespace
{
// Adds a resource manager whose writeable path is a temporary directory, which the saving tests
// need because saves outside that path are refused.
class ObjectFileTest : public ObjectStreamTest
{
protected:
   // As a member of the fixture, it is destroyed after TearDown, so it outlives the resource
   // manager that refers to its path.
   TempDir dir;
   void SetUp() override
   {
      ObjectStreamTest::SetUp();
      ResManager::create();
      ResourceManager->setWriteablePath(dir.path.c_str());
   }
   void TearDown() override
   {
      // Undoes SetUp in reverse: the resource manager goes before the base fixture is torn down.
      ResManager::destroy();
      ObjectStreamTest::TearDown();
   }
   std::string run(const std::string& script) { return Con::evaluate(script.c_str(), false, "streams.cs"); }
};
}

TEST_F(ObjectFileTest, SaveObjectAndLoadObjectThroughFiles)
{
   ScriptObject* obj = make<ScriptObject>("KvFiled");
   obj->setDataField(st("kvScore"), nullptr, "7");
   const std::string path = dir.file("objects/one.obj");
   EXPECT_EQ("1", run("return saveObject(KvFiled, \"" + path + "\");"));
   // The file holds the bare stream, with nothing before or after it.
   EXPECT_EQ(streamOf(obj), ConsoleTest::readFile(path));
   EXPECT_EQ("0", run("return saveObject(KvNoObject, \"" + path + "\");"));
   // The path lies outside the writeable directory, so the save must return 0 and, as checked
   // next, create no file.
   EXPECT_EQ("0", run("return saveObject(KvFiled, \"/tmp/korvaneOutside.obj\");"));
   EXPECT_FALSE(ConsoleTest::fileExists("/tmp/korvaneOutside.obj"));

   obj->deleteObject();
   // The script gets the new object's id as text. The original was deleted first, so KvFiled can
   // only be the loaded one.
   const std::string id = run("return loadObject(\"" + path + "\");");
   SimObject* loaded = Sim::findObject((SimObjectId)dAtoi(id.c_str()));
   ASSERT_NE(nullptr, loaded);
   Sim::getRootGroup()->addObject(loaded);
   EXPECT_STREQ("KvFiled", loaded->getName());
   EXPECT_STREQ("7", loaded->getDataField(st("kvScore"), nullptr));

   // Unknown files and unknown classes give 0.
   EXPECT_EQ("0", run("return loadObject(\"" + dir.file("objects/none.obj") + "\");"));
   const std::string bad = dir.file("objects/bad.obj");
   {
      // Written directly, since saving cannot produce a stream for a class that does not exist.
      FILE* f = fopen(bad.c_str(), "wb");
      ASSERT_NE(nullptr, f);
      const std::string bytes = shortString("KvNoSuchClass") + shortString("") + u32(0);
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
   }
   // The file was made without the resource manager, so its directory is added for loadObject to
   // find it. A file that is not found also returns 0, so the console line below is what proves
   // the stream was read.
   ResourceManager->addPath(dir.file("objects").c_str());
   ConsoleCapture capture;
   EXPECT_EQ("0", run("return loadObject(\"" + bad + "\");"));
   EXPECT_TRUE(hasLine(capture, "Sim::restoreObjectStream - Could not create object of class \"KvNoSuchClass\""));
}

TEST_F(ObjectFileTest, SavingReplacesTheFileWhole)
{
   // The new stream is written beside the old file and renamed over it: a
   // crash leaves the old file whole.
   ScriptObject* obj = make<ScriptObject>("KvReplaced");
   const std::string path = dir.file("objects/replaced.obj");
   ASSERT_TRUE(Sim::saveObject(obj, path.c_str()));
   const U64 first = ConsoleTest::fileIdentity(path);
   ASSERT_NE(0u, first);
   obj->setDataField(st("kvScore"), nullptr, "8");
   ASSERT_TRUE(Sim::saveObject(obj, path.c_str()));
   // Writing into the old file would keep its identity. The old and new files exist side by side
   // until the rename, so their identities cannot be equal.
   EXPECT_NE(first, ConsoleTest::fileIdentity(path));
   EXPECT_EQ(streamOf(obj), ConsoleTest::readFile(path));
}

TEST_F(ObjectFileTest, TheNameCheckedIsTheNameWritten)
{
   // A link inside the writeable directory that points outside it: the
   // system would take "link/.." to the outside directory's parent.
   TempDir outside;
   // The x only fills the place of a file name; what the link needs is the directory deep.
   ASSERT_TRUE(Platform::createPath(outside.file("deep/x").c_str()));
   ASSERT_EQ(0, symlink(outside.file("deep").c_str(), dir.file("link").c_str()));

   ScriptObject* obj = make<ScriptObject>("KvLinked");
   // Read as text, link/.. cancels out and the name means written.obj in the writeable directory.
   // Followed by the system, link leads to outside/deep and .. to outside, so the file would land
   // there. The checks below demand the first reading.
   const std::string name = dir.file("link/../written.obj");
   EXPECT_TRUE(Sim::saveObject(obj, name.c_str()));
   EXPECT_TRUE(ConsoleTest::fileExists(dir.file("written.obj")));
   EXPECT_FALSE(ConsoleTest::fileExists(outside.file("written.obj")));
   // Filed under the checked name, it loads by that name.
   obj->deleteObject();
   SimObject* loaded = Sim::loadObjectStream(dir.file("written.obj").c_str());
   ASSERT_NE(nullptr, loaded);
   Sim::getRootGroup()->addObject(loaded);
   EXPECT_STREQ("KvLinked", loaded->getName());
}

TEST(ObjectStreamRegistrations, UsageTextsAndLimits)
{
   // The two numbers are the least and most arguments, counting the function's own name:
   // saveObject(object, filename) has 3.
   const RegistrationRow functions[] = {
      {"deleteDataBlocks", 1, 1,
       "() Use the deleteDataBlocks function to cause a server to delete all datablocks that have thus far been "
       "loaded and defined.\nThis is usually done in preparation of downloading a new set of datablocks, such as "
       "occurs on a mission change, but it's also good post-mission cleanup\n@return No return value."},
      {"saveObject", 3, 3,
       "(object, filename) Saves the given object to the given filename\n@param object The SimObject to "
       "save\n@param filename The name of the file in which to save the object\n@return Returns true on success "
       "and flase on failure"},
      {"loadObject", 2, 2,
       "(filename) Loads an object from the specified filename\n@param filename The name of the file to load the "
       "object from\n@return Returns the ID of the object on success, or 0 on failure."},
   };
   // Methods count the object as well, so one written argument makes 3, and save with its optional
   // second argument allows 3 to 4.
   const RegistrationRow methods[] = {
      {"addFieldFilter", 3, 3,
       "(fieldName) Adds the given field filter to the list of table entries.\n@param fieldName The name of the "
       "field filter to add.\n@return No return value"},
      {"removeFieldFilter", 3, 3,
       "(fieldName) Removes the specified field filter from the table\n@param fieldName The name of the field "
       "filter to remove.\n@return No return value."},
      {"save", 3, 4, "obj.save(fileName, [selectedOnly])"},
   };
   expectRegistrations(Namespace::global(), functions);
   // Looked up on SimObject's own namespace, not on a derived class, because that is where the
   // methods are registered.
   expectRegistrations(AbstractClassRep::findClassRep("SimObject")->getNameSpace(), methods);
}

TEST_F(ObjectStreamTest, WrongArgumentCountsWarn)
{
   ScriptObject* obj = make<ScriptObject>("KvCounted");
   struct Case
   {
      const char* script;
      const char* warning;
   } cases[] = {
      {"deleteDataBlocks(1);", "::deleteDataBlocks - wrong number of arguments."},
      {"saveObject(KvCounted);", "::saveObject - wrong number of arguments."},
      {"saveObject(KvCounted, \"a.obj\", 1);", "::saveObject - wrong number of arguments."},
      {"loadObject();", "::loadObject - wrong number of arguments."},
      {"KvCounted.addFieldFilter();", "KvCounted::addFieldFilter - wrong number of arguments."},
      {"KvCounted.removeFieldFilter(a, b);", "KvCounted::removeFieldFilter - wrong number of arguments."},
      {"KvCounted.save();", "KvCounted::save - wrong number of arguments."},
      {"KvCounted.save(\"a.cs\", 1, 2);", "KvCounted::save - wrong number of arguments."},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      Con::evaluate(c.script, false, "counts.cs");
      // An assertion, because the lines below index both entries: the warning first, then the
      // usage text.
      ASSERT_EQ(2u, capture.lines.size()) << c.script;
      EXPECT_EQ(std::string("counts.cs (1): ") + c.warning, capture.lines[0].text) << c.script;
      // A position of 0 means the line starts with this prefix; the usage text after it is not
      // compared here.
      EXPECT_EQ(0u, capture.lines[1].text.find("counts.cs (1): usage: ")) << c.script;
   }
   // A call with a wrong count is not carried out, so the list is still empty.
   EXPECT_TRUE(obj->getFieldFilter().empty());
}

//---------------------------------------------------------------- fuzz seeds

// Writes the seed corpus of the object-stream fuzz target when
// KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped otherwise.
TEST_F(ObjectStreamTest, WritesTheFuzzSeeds)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   // An unset variable and an empty one both skip the test.
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";

   SimGroup* holder = make<SimGroup>("KvHolder");
   ScriptObject* plain = makeRegistered<ScriptObject>("KvStreamedN");
   holder->addObject(plain);
   plain->setDataField(st("kvScore"), nullptr, "5");

   SimGroup* group = make<SimGroup>("KvStreamSet");
   group->addObject(makeRegistered<ScriptObject>("KvFirstMember"));
   group->addObject(makeRegistered<ScriptObject>());
   // last() is the unnamed member added just above, so the named one carries no dynamic field.
   group->last()->setDataField(st("kvWeight"), nullptr, "12");

   SimSet* nested = make<SimSet>();
   SimGroup* inner = make<SimGroup>();
   // The inner group stays in the root group and is a member of the set as well, which gives a
   // seed with a set inside a set.
   nested->addObject(inner);
   inner->addObject(makeRegistered<ScriptObject>());
   inner->addObject(makeRegistered<SimDataBlock>());

   // The fuzz target knows only the engine's own classes.
   ScriptGroup* scripted = make<ScriptGroup>("KvScripted");
   scripted->setInternalName("inner");
   // Saving cuts the value to 255 characters, so this seed holds a string of the greatest length.
   scripted->setDataField(st("kvLong"), nullptr, std::string(300, 'v').c_str());

   const std::pair<const char*, SimObject*> seeds[] = {
      {"scriptObject.obj", plain}, {"group.obj", group}, {"nestedSet.obj", nested}, {"scriptGroup.obj", scripted}};
   const std::string dir = std::string(root) + "/objectStreamLoad/";
   ASSERT_TRUE(Platform::createPath((dir + "x").c_str()));
   for (const auto& seed : seeds)
   {
      const std::string bytes = streamOf(seed.second);
      // Each stream must load before it is written out, so no refused stream becomes a seed. The
      // originals are still registered here, so the copies load while their names are in use.
      SimObject* loaded = load(bytes);
      ASSERT_NE(nullptr, loaded) << seed.first;
      Sim::getRootGroup()->addObject(loaded);
      FILE* f = fopen((dir + seed.first).c_str(), "wb");
      ASSERT_NE(nullptr, f);
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
   }
}

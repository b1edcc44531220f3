// Scene files: the "2DSG" layout of a new scene, round trips with mounts and
// draw orders, refusals that leave the scene as it was, loads that fail
// after the rebuild, old versions, and the scene-graph datablock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraphDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dTrigger.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "k2dSceneGraphTestSupport.h"
#include "k2dStreamTestSupport.h"

using ConsoleTest::TempDir;

namespace
{
// Pass a new id for each save of the same scene. Repeating the id of the save just made writes no
// bytes and still reports success, so the returned string would be empty.
std::string sceneBytes(k2dSceneGraph* scene, U32 id, bool* result = nullptr)
{
   k2dMemoryStream stream;
   const bool ok = scene->saveStream(stream, id, 1);
   if (result)
      *result = ok;
   return std::string(stream.getBytes().begin(), stream.getBytes().end());
}

// Loads from a private copy because MemStream takes a pointer to writable memory, although it is
// opened here for reading alone. The copy has to outlive the stream.
bool loadScene(k2dSceneGraph* scene, const std::string& bytes)
{
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   return scene->loadStream(stream, objects);
}

/// The settings at the head of a scene stream, laid out by hand.
std::string header(S32 version, F32 binSize, U32 binCount, S32 counter, F32 time)
{
   // Stops just before the object count, so callers append the count and the class names
   // themselves. The length does not depend on the arguments, which lets a test cut a real stream
   // at the same place.
   k2dBytes b;
   b.u32(k2dMakeStreamTag("2DSG")).s32(version).f32(binSize).u32(binCount).b(true).b(true).s32(counter).f32(time);
   b.b(false).f32(0.0f).f32(0.0f).b(false);
   return b.data;
}

class K2DSceneFile : public K2DSceneGraphFixture
{
protected:
   k2dSceneGraph* otherScene()
   {
      k2dSceneGraph* scene = makeRegistered<k2dSceneGraph>();
      mOthers.push_back(scene);
      return scene;
   }
   void TearDown() override
   {
      // Scenes that are already gone read as null and are skipped. The rest are deleted while the
      // base fixture's surroundings still exist.
      for (SimObjectPtr<k2dSceneGraph>& scene : mOthers)
         if (scene)
            scene->deleteObject();
      K2DSceneGraphFixture::TearDown();
   }
   std::vector<SimObjectPtr<k2dSceneGraph>> mOthers;
};

TEST_F(K2DSceneFile, ANewSceneWritesItsSettingsAndTheTileMap)
{
   const std::string bytes = sceneBytes(mScene, 3);
   k2dBytes expected;
   // A new scene has version 3, bins of size 16, 32 of them, a draw order counter of 1 and a scene
   // time of 0.
   expected.data = header(3, 16.0f, 32, 1, 0.0f);
   // One object follows the settings, the tile map, introduced by its class name.
   expected.u32(1).text("k2dTileMap");
   // Makes sure there is room for the map's block, so that the substr() calls below stay inside
   // the string.
   ASSERT_GT(bytes.size(), expected.data.size() + 12);
   // Spelled out byte by byte, so the tag's letters and the little-endian version number are
   // checked without relying on the k2dBytes helper.
   EXPECT_EQ(std::string("\x32\x44\x53\x47\x03\x00\x00\x00", 8), bytes.substr(0, 8));
   EXPECT_EQ(expected.data, bytes.substr(0, expected.data.size()));
   // Then the map's block: key 1, "2DSO" ... and its own tail.
   k2dBytes head;
   head.u32(1).u32(k2dMakeStreamTag("2DSO")).s32(11);
   EXPECT_EQ(head.data, bytes.substr(expected.data.size(), 12));
   k2dBytes tail;
   tail.u32(k2dMakeStreamTag("2DTM")).s32(2).s32(0);
   EXPECT_EQ(tail.data, bytes.substr(bytes.size() - 12));

   bool ok = false;
   // Saving again under the same id 3 writes nothing, and that still counts as success.
   EXPECT_EQ("", sceneBytes(mScene, 3, &ok));
   EXPECT_TRUE(ok);
}

TEST_F(K2DSceneFile, SaveLoadSaveGivesTheSameBytesAndRestoresMounts)
{
   k2dSceneObject* parent = addBox(k2dVector(1.0f, 2.0f), k2dVector(4.0f, 4.0f));
   k2dSceneObject* child = addBox(k2dVector(5.0f, 2.0f), k2dVector(1.0f, 1.0f));
   ASSERT_GE(child->mount(parent, k2dVector(0.5f, 0.0f), 0.0f, true, false, false, false), 0);
   k2dTrigger* trigger = addObject<k2dTrigger>();
   trigger->setStayCallback(true);
   // Set by hand to a value the counter has not reached, so the load must restore the saved draw
   // order instead of handing out a new one.
   parent->mDrawOrder = 40;
   // Lets the scene run first, so that the time and object state being restored are not just those
   // of a new scene.
   tick(3);
   const std::string bytes = sceneBytes(mScene, 10);

   k2dSceneGraph* other = otherScene();
   ASSERT_TRUE(loadScene(other, bytes));
   // The loaded tile map is an ordinary entry of the object list. It does not become the scene's
   // global tile map, although objects[0] below is a k2dTileMap.
   EXPECT_EQ(nullptr, other->getGlobalTileMap());
   // The tile map, the parent, the child and the trigger.
   EXPECT_EQ(4u, other->getProcessObjectCount());
   EXPECT_EQ(mScene->getDrawOrderCounter(), other->getDrawOrderCounter());
   EXPECT_FLOAT_EQ(mScene->getSceneTime(), other->getSceneTime());
   Vector<k2dSceneObject*> objects;
   other->getSceneObjectList(objects);
   ASSERT_EQ(4u, objects.size());
   EXPECT_STREQ("k2dTileMap", objects[0]->getClassName());
   EXPECT_EQ(40, objects[1]->mDrawOrder);
   // The mount has to lead to the parent rebuilt in this scene, not to the one in the scene that
   // was saved.
   EXPECT_EQ(objects[1], objects[2]->getMountedParent());
   k2dTrigger* loadedTrigger = dynamic_cast<k2dTrigger*>(objects[3]);
   ASSERT_NE(nullptr, loadedTrigger);
   EXPECT_TRUE(loadedTrigger->getStayCallback());
   // The ids 10 and 11 differ while the bytes are equal, so the save id leaves no trace in the
   // stream.
   EXPECT_EQ(bytes, sceneBytes(other, 11));
}

TEST_F(K2DSceneFile, RefusedHeadersLeaveTheSceneAsItWas)
{
   addObject();
   // The scene's time is 4, while the altered headers carry 9. A header applied before it was
   // fully checked would show up in the comparisons.
   mScene->mSceneTime = 4.0f;
   const std::string good = sceneBytes(mScene, 3);
   const U32 count = mScene->getProcessObjectCount();
   const S32 counter = mScene->getDrawOrderCounter();

   std::string wrongTag = good;
   wrongTag[0] = 'X';
   struct Case
   {
      const char* name;
      std::string bytes;
   };
   // Version 4 is one above the version written now. The 20 bytes of "short" reach past the bin
   // count, which ends at byte 16, but stop inside the header. NaN has its own row because it
   // compares false with everything, so a plain "size <= 0" check would let it through.
   const Case cases[] = {
      {"tag", wrongTag},
      {"version", header(4, 16.0f, 32, 1, 9.0f)},
      {"short", good.substr(0, 20)},
      {"count 0", header(3, 16.0f, 0, 9, 9.0f)},
      {"count 100000", header(3, 16.0f, 100000, 9, 9.0f)},
      {"size 0", header(3, 0.0f, 32, 9, 9.0f)},
      {"size -1", header(3, -1.0f, 32, 9, 9.0f)},
      {"size NaN", header(3, std::nanf(""), 32, 9, 9.0f)},
   };
   for (const Case& c : cases)
   {
      // The same scene takes every case in turn, so a change made by one refused load would also
      // be noticed in the cases after it.
      EXPECT_FALSE(loadScene(mScene, c.bytes)) << c.name;
      EXPECT_EQ(count, mScene->getProcessObjectCount()) << c.name;
      EXPECT_EQ(counter, mScene->getDrawOrderCounter()) << c.name;
      EXPECT_EQ(4.0f, mScene->getSceneTime()) << c.name;
   }
}

TEST_F(K2DSceneFile, ClassesThatAreNoSceneObjectsStopTheLoadWithAnEmptyScene)
{
   addObject();
   // One name that is no class at all, and two real console classes that cannot be placed in a
   // scene.
   for (const char* name : {"NoSuchClass", "ScriptObject", "k2dSceneGraph"})
   {
      k2dBytes b;
      // The settings are valid, so the load gets past them and fails at the first object.
      b.data = header(3, 16.0f, 32, 5, 1.0f);
      b.u32(1).text(name);
      ConsoleCapture capture;
      EXPECT_FALSE(loadScene(mScene, b.data)) << name;
      EXPECT_TRUE(hasLine(capture, std::string("k2dSceneGraph::loadScene() - Could not create Classname '") + name +
                                      "' for Scene-Load."));
      // By then the old contents are gone, including the object added above and the scene's own
      // tile map. The scene is not restored to what it held.
      EXPECT_EQ(0u, mScene->getProcessObjectCount()) << name;
   }
}

TEST_F(K2DSceneFile, VersionTwoSkipsItsExtraValues)
{
   const std::string current = sceneBytes(mScene, 3);
   // Marks where the settings end in the current stream, so that the objects behind them can be
   // reused unchanged.
   const size_t headerSize = header(3, 16.0f, 32, 1, 0.0f).size();
   k2dBytes old;
   old.data = header(2, 16.0f, 32, 1, 0.0f);
   // Version 2 has three more four-byte values here. If they were not read past, the first of them
   // would be taken for the object count.
   old.f32(123.0f).f32(-7.0f).u32(99);
   old.data += current.substr(headerSize);
   k2dSceneGraph* other = otherScene();
   ASSERT_TRUE(loadScene(other, old.data));
   // The old file is saved again as version 3 and matches the original bytes, so the skipped
   // values have no effect.
   EXPECT_EQ(current, sceneBytes(other, 4));
}

TEST_F(K2DSceneFile, ScenesGoToFilesWholeOrNotAtAll)
{
   TempDir dir;
   const bool ownsResources = !ResourceManager;
   if (ownsResources)
      ResManager::create();
   ResourceManager->setWriteablePath(dir.path.c_str());
   addBox(k2dVector(3.0f, 3.0f), k2dVector(2.0f, 2.0f));
   const std::string name = dir.file("level.scene");
   ASSERT_TRUE(mScene->saveScene(name.c_str()));
   const std::string file = ConsoleTest::readFile(name);
   EXPECT_EQ(0, file.compare(0, 4, "2DSG"));

   k2dSceneGraph* other = otherScene();
   ASSERT_TRUE(other->loadScene(name.c_str()));
   // The loading flag has to be cleared after a successful load and, as checked further down,
   // after a failed one.
   EXPECT_FALSE(other->mLoadingScene);
   // The saved tile map and the box.
   EXPECT_EQ(2u, other->getProcessObjectCount());

   ConsoleCapture capture;
   EXPECT_FALSE(other->loadScene(dir.file("missing.scene").c_str()));
   EXPECT_FALSE(other->mLoadingScene);
   EXPECT_TRUE(hasLine(capture, "k2dSceneGraph::loadScene() - Could not Open File '" + dir.file("missing.scene") +
                                   "' for Scene-Load."));
   // Directories cannot be created under /proc, so opening the file fails whatever rights the test
   // runs with.
   EXPECT_FALSE(mScene->saveScene("/proc/nowhere/level.scene"));
   EXPECT_TRUE(hasLine(capture, "k2dSceneGraph::saveScene() - Could not open File '/proc/nowhere/level.scene' for "
                                "Scene-Save."));
   // The two failed calls above have left the good file untouched.
   EXPECT_EQ(file, ConsoleTest::readFile(name));
   if (ownsResources)
      ResManager::destroy();
}

// A save carries out the pending delete requests first, telling the scene
// "onSafeDelete" for each. A script that saves again from there does not
// hear the same requests again, and one that deletes the scene stops the
// requests there; either way each request is carried out once and no
// temporary file is left beside the scene file.
TEST_F(K2DSceneFile, PendingDeletesOfASaveAreCarriedOutOnceWhateverTheirCallbacksDo)
{
   TempDir dir;
   const bool ownsResources = !ResourceManager;
   if (ownsResources)
      ResManager::create();
   ResourceManager->setWriteablePath(dir.path.c_str());
   // The script functions below read the file name from this global, so it must be set before any
   // save runs.
   Con::setVariable("$file", dir.file("s.scn").c_str());
   Con::evaluate("function SavesAgain::onSafeDelete(%this, %id) { $log = $log @ \"safe \" @ isObject(%id) @ \" \";"
                 "  $log = $log @ \"inner \" @ %this.saveScene($file) @ \" \"; }"
                 "function DeletesScene::onSafeDelete(%this, %id) { $log = $log @ \"safe \" @ isObject(%id) @ \" \";"
                 "  %this.delete(); }");
   // With two requests pending, SavesAgain hears one callback for each, and each inner save
   // succeeds without repeating a request. DeletesScene hears just the first, and its outer save
   // returns 0. The last column holds the save's result, then whether the scene, $a and $b still
   // exist.
   const struct
   {
      const char* sceneClass;
      const char* log;
      const char* saved;
   } cases[] = {
      {"SavesAgain", "safe 1 inner 1 safe 1 inner 1 ", "1 scene 1 objects 0 0"},
      {"DeletesScene", "safe 1 ", "0 scene 0 objects 0 0"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.sceneClass);
      Con::setVariable("$log", "");
      Con::setVariable("$sceneClass", c.sceneClass);
      // Nothing ticks between safeDelete() and saveScene(), so both requests are still pending
      // when the save begins.
      Con::evaluate("$s = new k2dSceneGraph() { class = $sceneClass; };"
                    "$a = new k2dSceneObject(); $b = new k2dSceneObject();"
                    "$s.addToScene($a); $s.addToScene($b); $a.safeDelete(); $b.safeDelete();"
                    "$saved = $s.saveScene($file) SPC \"scene\" SPC isObject($s) SPC \"objects\" SPC isObject($a) SPC"
                    "  isObject($b);"
                    "if (isObject($s)) $s.delete();");
      EXPECT_EQ(c.log, log());
      EXPECT_STREQ(c.saved, Con::getVariable("$saved"));
      std::vector<std::string> left;
      if (DIR* folder = opendir(dir.path.c_str()))
      {
         // Collects every entry except the folder's own "." and "..", so a leftover temporary file
         // would appear in the list.
         while (dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
               left.push_back(entry->d_name);
         closedir(folder);
      }
      const std::vector<std::string> scene = {"s.scn"};
      // The first character of the expected text is the save's result: '1' calls for the scene
      // file alone, '0' for an empty folder.
      EXPECT_EQ(c.saved[0] == '1' ? scene : std::vector<std::string>(), left);
      // Clears the folder for the next case, which would otherwise find this scene file.
      std::remove(dir.file("s.scn").c_str());
   }
   if (ownsResources)
      ResManager::destroy();
}

TEST_F(K2DSceneFile, AConfigDatablockSetsTheContainerOfANewScene)
{
   Con::evaluate("datablock k2dSceneGraphDatablock(KvSceneConfig) { containerBinSize = 8; containerBinCount = 64; "
                 "useLayerSorting = false; };",
                 false, nullptr);
   ASSERT_NE(nullptr, Sim::findObject("KvSceneConfig"));
   k2dSceneGraph* configured = new k2dSceneGraph;
   // The config is named before registerObject(), so it is in place when the scene is registered.
   configured->setDataField(StringTable->insert("config"), nullptr, "KvSceneConfig");
   ASSERT_TRUE(configured->registerObject());
   mOthers.push_back(configured);
   EXPECT_EQ(8.0f, configured->mContainer.getBinSize());
   EXPECT_EQ(64u, configured->mContainer.getBinCount());
   EXPECT_FALSE(configured->getUseLayerSorting());
   // The datablock does not mention this setting, so it keeps its default of true.
   EXPECT_TRUE(configured->getLastInFrontSorting());

   k2dSceneGraph* plain = new k2dSceneGraph;
   // A config that does not exist does not stop the registration; the scene falls back to 16 and
   // 32.
   plain->setDataField(StringTable->insert("config"), nullptr, "NoSuchConfig");
   ASSERT_TRUE(plain->registerObject());
   mOthers.push_back(plain);
   EXPECT_EQ(16.0f, plain->mContainer.getBinSize());
   EXPECT_EQ(32u, plain->mContainer.getBinCount());
}
}

namespace
{
// The prefix is written with its full length, so a prefix made of a single zero byte still reaches
// the file.
void writeSeed(const std::string& path, const std::string& prefix, const std::vector<U8>& bytes)
{
   std::ofstream file(path, std::ios::binary);
   file << prefix;
   file.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}
}

// Writes the seed corpora of the scene-object and scene-file fuzz targets
// when KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped
// otherwise.
TEST_F(K2DSceneFile, WritesTheFuzzSeeds)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   // An empty value counts as not set.
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string objects = std::string(root) + "/sceneObjectStream/";
   const std::string scenes = std::string(root) + "/sceneFile/";
   // The "x" stands in for a file name, so that the path up to the last slash is created as
   // directories.
   ASSERT_TRUE(Platform::createPath((objects + "x").c_str()));
   ASSERT_TRUE(Platform::createPath((scenes + "x").c_str()));

   // Saved before any object is added, so this seed holds just the settings and the tile map.
   k2dMemoryStream empty;
   ASSERT_TRUE(mScene->saveStream(empty, 50, 1));
   writeSeed(scenes + "emptyScene.2dsg", "", empty.getBytes());

   k2dSceneObject* parent = addBox(k2dVector(1.0f, 2.0f), k2dVector(4.0f, 4.0f));
   k2dSceneObject* child = addBox(k2dVector(5.0f, 2.0f), k2dVector(1.0f, 1.0f));
   ASSERT_GE(child->mount(parent, k2dVector(0.5f, 0.0f), 0.0f, true, false, false, false), 0);
   k2dTrigger* trigger = addObject<k2dTrigger>();
   // The fuzz target offers one earlier object, with key 1.
   parent->mSerialiseKey = 1;
   // The number is the byte written ahead of the stream: 0 for the two plain objects, 1 for the
   // trigger and 2 for the tile map.
   const std::pair<const char*, std::pair<char, k2dSceneObject*>> seeds[] = {
      {"object.2dso", {0, parent}},
      {"mounted.2dso", {0, child}},
      {"trigger.2dso", {1, trigger}},
      {"tileMap.2dso", {2, mScene->getGlobalTileMap()}},
   };
   // Each save takes the next id: 60 to 63 for the objects, then 64 for the full scene. Repeating
   // an id could leave a seed empty.
   U32 id = 60;
   for (const auto& seed : seeds)
   {
      k2dMemoryStream stream;
      ASSERT_TRUE(seed.second.second->saveStream(stream, id++, 2));
      writeSeed(objects + seed.first, std::string(1, seed.second.first), stream.getBytes());
   }
   k2dMemoryStream full;
   ASSERT_TRUE(mScene->saveStream(full, id, 1));
   writeSeed(scenes + "mountedAndTrigger.2dsg", "", full.getBytes());
}

// Tile layer and tile map streams and files: the record layout of a small
// layer, saving once per key, round trips of every tile kind and setting,
// version 2 streams, bad streams (wrong tag, version, node type, names,
// counts, cuts at every byte), layer and map files with their warnings and
// callbacks, the "LayerFile" field, and layers inside scene files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "../console/consoleTestUtil.h"
#include "K2D/k2dSceneObjectDatablock.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "k2dTileTestSupport.h"

namespace
{
// Fixture for tests that turn layers and maps into bytes and back. A typical test builds a layer,
// takes its text from describe(), saves it with streamOf() or to a file under env.root, perhaps
// edits the bytes, loads them with loadInto() or from the file, and compares the texts.
class K2DTileStreamTest : public K2DTileFixture
{
protected:
   void SetUp() override
   {
      // The base fixture goes first: the lines below use its env.root and the image map pairMap,
      // which pairAnim names.
      K2DTileFixture::SetUp();
      ResourceManager->setWriteablePath(env.root.c_str());
      // Keeps the warning about old stream versions off, so tests that check captured lines don't
      // meet it; the version 2 test turns it on for itself.
      Con::setVariable("$pref::K2D::warnFileDeprecated", "0");
      Con::evaluate("datablock k2dAnimationDatablock(pairAnim) { imageMap = pairMap; animationFrames = \"0 1\"; "
                    "animationTime = 0.32; };");
   }

   void TearDown() override
   {
      // LayerFilesRoundTripEveryTileKind gives this function a body that appends to $log. An empty
      // body stops later layers of that class from logging.
      Con::evaluate("function TileLayerSaved::onLayerSaved(%this) {}");
      // Undoes the "1" that the version 2 test sets.
      Con::setVariable("$pref::K2D::warnFileDeprecated", "0");
      K2DTileFixture::TearDown();
   }

   // The name may hold a folder, as in "layers/one.lyr". The result lies under env.root, which
   // SetUp made the writeable path.
   std::string path(const std::string& name) const { return env.root + "/" + name; }

   // Takes a full path, as path() returns it, while writeFile() below takes a name relative to
   // env.root and calls path() itself.
   static std::string readFile(const std::string& name) { return ConsoleTest::readFile(name); }
   void writeFile(const std::string& name, const std::string& bytes)
   {
      // An ofstream makes no folders, so the folder must already exist; the tests save a layer
      // there first. Opening also empties an old file, so a shorter text leaves no tail of a
      // longer one behind. Binary mode keeps the bytes unchanged.
      std::ofstream(path(name), std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
   }

   /// The layer's stream written into memory with a fresh key.
   std::string streamOf(k2dSceneObject* object)
   {
      // One MiB bounds what a test can stream. The largest layer here gives a file of more than
      // 163840 bytes, so a much larger one would need this raised.
      std::vector<U8> buffer(1 << 20);
      MemStream stream((U32)buffer.size(), buffer.data());
      // The key must be new on each call: an object already saved under a key writes nothing more
      // for it, and the string would come back empty. An ASSERT can't stand here because the
      // function returns a value.
      EXPECT_TRUE(object->saveStream(stream, mScene->getNextSerialiseID(), 0));
      // The stream position gives the length. The bytes hold zeros, so the string can't be built
      // from the pointer alone.
      return std::string((const char*)buffer.data(), stream.getPosition());
   }

   /// A layer made empty and loaded from bytes; false when the load fails.
   bool loadInto(k2dTileLayer* layer, const std::string& bytes)
   {
      // Drops the old grid and its tiles, so whatever the layer holds afterwards came from the
      // bytes, even when the load stops halfway.
      layer->deleteLayer();
      // The last two arguments open the stream for reading but not for writing, which is why
      // casting away const does no harm.
      MemStream stream((U32)bytes.size(), const_cast<char*>(bytes.data()), true, false);
      k2dSceneObject::tSerialiseList objects;
      return layer->loadStream(stream, mScene.getObject(), objects, true);
   }

   /// Every cell described in one text: type, flips, script, data, collision.
   static std::string describe(k2dTileLayer* layer)
   {
      // The counts come first, so two empty layers of different sizes still differ. Wrap flags,
      // pans and tile sizes are not in the text; a test that cares about them checks them
      // separately.
      std::string text = std::to_string(layer->getTileCountX()) + "x" + std::to_string(layer->getTileCountY()) + "\n";
      for (U32 y = 0; y < layer->getTileCountY(); ++y)
         for (U32 x = 0; x < layer->getTileCountX(); ++x)
         {
            // Reset to null for each cell, since the result of getTileObject() is not looked at.
            // An empty cell is left out of the text and shows only as a missing line.
            k2dTileLayer::tTileObject* tile = nullptr;
            layer->getTileObject(x, y, tile);
            if (!tile)
               continue;
            bool fx = false, fy = false;
            layer->getTileFlip(x, y, fx, fy);
            // Script and custom data may be null, which the text shows as ''. A null and an empty
            // string therefore look alike here; the version 2 test checks for null directly.
            const char* script = layer->getTileScript(x, y);
            const char* data = layer->getTileCustomData(x, y);
            // A cell (1, 0) holding frame 1 of pairMap, flipped in x, with script "sc" and data
            // "Cd" reads "1,0 static pairMap 1 flip 10 script 'sc' actioned 0 data 'Cd' collision
            // " and then the collision text.
            text += std::to_string(x) + "," + std::to_string(y) + " " + layer->getTileType(x, y) + " flip " +
                    std::to_string(fx) + std::to_string(fy) + " script '" + (script ? script : "") + "' actioned " +
                    std::to_string(layer->getTileScriptActioned(x, y)) + " data '" + (data ? data : "") +
                    "' collision " + layer->getTileCollision(x, y) + "\n";
         }
      return text;
   }

   static size_t find(const std::string& bytes, const char* tag, size_t from = 0) { return bytes.find(tag, from); }
};

// Reads a T in the machine's own byte order. It copies with memcpy because offsets such as 22 past
// the version need not be aligned for T. The caller must keep at + sizeof(T) within the bytes.
template <class T> T readAt(const std::string& bytes, size_t at)
{
   T value;
   std::memcpy(&value, bytes.data() + at, sizeof(T));
   return value;
}

//------------------------------------------------------------------ layout

TEST_F(K2DTileStreamTest, RecordsFollowTheHeaderColumnByColumn)
{
   // With one tile at (1, 0), the order of the records shows: column by column it is the third of
   // four, row by row it would be the second.
   k2dTileLayer* layer = makeLayer(2, 2, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(1, 0, "pairMap", 1));
   layer->setTileScript(1, 0, "sc");
   layer->setTileCustomData(1, 0, "Cd");
   layer->setTileCollisionActive(1, 0, true);
   layer->setTileFlip(1, 0, true, false);
   // The two wrap flags differ, and the pan and auto pan take 3, 4, 5 and 6, so a swapped pair of
   // fields would fail the checks below.
   layer->setWrap(true, false);
   layer->setPanPosition(k2dVector(3.0f, 4.0f));
   layer->setAutoPan(k2dVector(5.0f, 6.0f));

   const std::string bytes = streamOf(layer);
   const size_t tag = find(bytes, "2DTL");
   ASSERT_NE(tag, std::string::npos);
   ASSERT_LT(find(bytes, "2DSO"), tag);
   // Skips the four letters of the tag. From here the offsets are: version 0, counts 4 and 8, tile
   // size 12 and 16, wrap flags 20 and 21, pan 22 and 26, auto pan 30 and 34.
   size_t at = tag + 4;
   EXPECT_EQ(readAt<S32>(bytes, at), 3);
   EXPECT_EQ(readAt<U32>(bytes, at + 4), 2u);
   EXPECT_EQ(readAt<U32>(bytes, at + 8), 2u);
   EXPECT_EQ(readAt<F32>(bytes, at + 12), 16.0f);
   EXPECT_EQ(readAt<F32>(bytes, at + 16), 16.0f);
   // Wrap flags take one byte each, so the floats after them start at offset 22 rather than 28.
   EXPECT_EQ(bytes[at + 20], 1);
   EXPECT_EQ(bytes[at + 21], 0);
   EXPECT_EQ(readAt<F32>(bytes, at + 22), 3.0f);
   EXPECT_EQ(readAt<F32>(bytes, at + 26), 4.0f);
   EXPECT_EQ(readAt<F32>(bytes, at + 30), 5.0f);
   EXPECT_EQ(readAt<F32>(bytes, at + 34), 6.0f);
   // The header after the tag is 4 + 8 + 8 + 2 + 8 + 8 = 38 bytes, which puts at on the first cell
   // record.
   at += 38;
   // (0, 0) and (0, 1) empty, then (1, 0).
   EXPECT_EQ(bytes[at], 0);
   // An empty cell is a single zero byte, so the record of (1, 0) begins at offset 2 with its kind
   // byte, 1.
   EXPECT_EQ(bytes[at + 1], 0);
   EXPECT_EQ(bytes[at + 2], 1);
   // The node type follows the kind byte as a 4-byte word; a static tile has 0.
   EXPECT_EQ(readAt<S32>(bytes, at + 3), 0);
   // Strings are a length byte and then the letters: 1 + 7 = 8 bytes here, so the frame number
   // starts at 7 + 8 = 15 and the next part at 19.
   EXPECT_EQ(bytes.substr(at + 7, 8), std::string("\x07pairMap"));
   EXPECT_EQ(readAt<U32>(bytes, at + 15), 1u);
   EXPECT_EQ(bytes.substr(at + 19, 4), "2DPM");
   // The tail: custom data, script, the four flags, then (1, 1) empty.
   EXPECT_EQ(bytes.substr(bytes.size() - 11), std::string("\x02" "Cd" "\x02" "sc" "\x00\x01\x01\x00\x00", 11));

   // Saving twice with one key writes once (layer and map).
   std::vector<U8> buffer(1 << 16);
   MemStream stream((U32)buffer.size(), buffer.data());
   // Both saves of the layer, and then both saves of the map, use this one key.
   const U32 key = mScene->getNextSerialiseID();
   ASSERT_TRUE(layer->saveStream(stream, key, 0));
   const U32 once = stream.getPosition();
   ASSERT_TRUE(layer->saveStream(stream, key, 0));
   // A save skipped because of its key still returns true, so an unchanged position is the sign
   // that nothing was written.
   EXPECT_EQ(stream.getPosition(), once);
   ASSERT_TRUE(map()->saveStream(stream, key, 0));
   const U32 mapOnce = stream.getPosition();
   ASSERT_TRUE(map()->saveStream(stream, key, 0));
   EXPECT_EQ(stream.getPosition(), mapOnce);

   // A second save of the unchanged layer writes the same bytes.
   EXPECT_TRUE(streamOf(layer) == bytes);
}

TEST_F(K2DTileStreamTest, EmptyMapWritesTheZeroLayerForm)
{
   const std::string bytes = streamOf(map());
   const size_t tag = find(bytes, "2DTM");
   ASSERT_NE(tag, std::string::npos);
   // Twelve bytes are the tag, the version and the layer count, and the stream ends there. The
   // map's version is numbered apart from the layer's: 2 here, 3 there.
   EXPECT_EQ(bytes.size(), tag + 12);
   EXPECT_EQ(readAt<S32>(bytes, tag + 4), 2);
   EXPECT_EQ(readAt<S32>(bytes, tag + 8), 0);
}

//------------------------------------------------------------------ round trips

TEST_F(K2DTileStreamTest, LayerFilesRoundTripEveryTileKind)
{
   k2dTileLayer* layer = makeLayer(4, 3, 16.0f);
   // Cell (0, 0) carries the whole set of per-tile settings, so one record exercises flips,
   // script, data, a custom polygon and a collision scale together.
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 1));
   layer->setTileFlip(0, 0, true, true);
   layer->setTileScript(0, 0, "doThing();");
   layer->setTileCustomData(0, 0, "MixedCase Data");
   layer->setTileCollisionActive(0, 0, true);
   const k2dVector triangle[3] = {{-1, -1}, {1, -1}, {0, 0.5f}};
   ASSERT_TRUE(layer->setTileCollisionPolyCustom(0, 0, 3, triangle));
   ASSERT_TRUE(layer->setTileCollisionScale(0, 0, k2dVector(0.5f, 0.25f)));
   ASSERT_TRUE(layer->setStaticTile(3, 2, "singleMap", 0));
   // The last argument chooses the node: with false, (1, 0) and (2, 0) share one for pairAnim;
   // with true, (1, 1) gets a node of its own. The sharing must survive the file, as checked
   // below.
   ASSERT_TRUE(layer->setAnimatedTile(1, 0, "pairAnim", false));
   ASSERT_TRUE(layer->setAnimatedTile(2, 0, "pairAnim", false));
   ASSERT_TRUE(layer->setAnimatedTile(1, 1, "pairAnim", true));
   ASSERT_NE(layer->setActiveTile(2, 2, "k2dRecordingTile", nullptr), 0);
   layer->setTileCollisionActive(2, 2, true);
   layer->setWrap(false, true);
   const std::string before = describe(layer);

   // Naming the class and then linking the namespaces lets the save find onLayerSaved in
   // TileLayerSaved. The function only has to exist by the time of the save.
   Con::evaluate((std::string(layer->getIdString()) + ".class = TileLayerSaved;").c_str());
   layer->linkNamespaces();
   Con::evaluate("function TileLayerSaved::onLayerSaved(%this) { $log = $log @ \"saved \" @ %this.getId() @ \";\"; }");
   const std::string file = path("layers/one.lyr");
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));
   // The exact text also shows that the callback ran once for the save and with this layer as
   // %this.
   EXPECT_EQ(log(), std::string("saved ") + layer->getIdString() + ";");
   EXPECT_STREQ(layer->getLayerFile(), file.c_str());

   // Another spelling of the custom data interned first must not replace it.
   StringTable->insert("mixedcase data");
   // Empties the cells first, so the description can match only if the load brought them back.
   layer->clearLayer();
   ASSERT_TRUE(layer->loadTileLayer(file.c_str()));
   EXPECT_EQ(describe(layer), before);
   // describe() leaves the wrap flags out, so they are checked here.
   EXPECT_TRUE(layer->mWrapY);
   EXPECT_FALSE(layer->mWrapX);

   // Shared animated cells share one node again; the unique one has its own.
   k2dTileLayer::tTileObject *a = nullptr, *b = nullptr, *u = nullptr;
   layer->getTileObject(1, 0, a);
   layer->getTileObject(2, 0, b);
   layer->getTileObject(1, 1, u);
   ASSERT_TRUE(a && b && u);
   EXPECT_EQ(a->mpNode, b->mpNode);
   EXPECT_NE(a->mpNode, u->mpNode);
   EXPECT_EQ(u->mpNode->mReferenceCount, 1u);

   // The loaded scripts' actioned flags are cleared by the reset.
   layer->getTileObject(0, 0, a);
   // Sets the flag directly on the tile; the save then writes it. That the load below reports
   // false is the work of the reset after reading, not of a flag missing from the bytes.
   a->mScriptActioned = true;
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));
   ASSERT_TRUE(layer->loadTileLayer(file.c_str()));
   EXPECT_FALSE(layer->getTileScriptActioned(0, 0));
   // The stream alone keeps the flag as read.
   layer->getTileObject(0, 0, a);
   // The tile is looked up again before this write because the load above has rebuilt the cells,
   // and the earlier pointer may no longer be good.
   a->mScriptActioned = true;
   const std::string bytes = streamOf(layer);
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_TRUE(layer->getTileScriptActioned(0, 0));
}

TEST_F(K2DTileStreamTest, LargeLayerFilesLoadAsTheirStreamsDo)
{
   // Records crossing the file reader's block edges, in runs of static
   // tiles broken by empty cells, other image maps and frames, texts,
   // flips, bodies and other kinds of tile: a file load gives the layer
   // saved, as a load of the same bytes from memory does.
   const U32 countX = 24, countY = 70;
   k2dTileLayer* layer = makeLayer(countX, countY, 16.0f);
   for (U32 x = 0; x < countX; ++x)
      for (U32 y = 0; y < countY; ++y)
      {
         // i is the cell's place in the stream, which runs column by column: (3, 10) is 3 * 70 +
         // 10 = 220. The patterns below therefore break runs of records as the reader meets them.
         const U32 i = x * countY + y;
         // Leaves cells such as (0, 5) and (0, 18) empty. The setters below are then reached just
         // for cells that hold a tile.
         if (i % 13 == 5)
            continue;
         const bool single = i % 7 == 0;
         // The frame of pairMap changes after every third place: i = 1 and 2 take frame 0, 3 to 5
         // take frame 1. Multiples of 7 take singleMap, so neighbouring records may share a node
         // or not.
         ASSERT_TRUE(layer->setStaticTile(x, y, single ? "singleMap" : "pairMap", single ? 0 : (i / 3) % 2));
         if (i % 11 == 3)
            layer->setTileFlip(x, y, true, i % 2 == 0);
         if (i % 17 == 4)
            layer->setTileScript(x, y, "Tiles::go();");
         if (i % 19 == 6)
            layer->setTileCustomData(x, y, i % 2 ? "Data Here" : "data here");
         if (i % 23 == 7)
            layer->setTileCollisionActive(x, y, true);
         if (i % 29 == 8)
         {
            ASSERT_TRUE(layer->setTileCollisionScale(x, y, k2dVector(0.5f, 0.75f)));
         }
      }
   // These two replace static tiles inside the pattern, so the reader must leave a run of static
   // records for another kind and pick it up again afterwards.
   ASSERT_TRUE(layer->setAnimatedTile(3, 10, "pairAnim", false));
   ASSERT_NE(layer->setActiveTile(20, 40, "k2dRecordingTile", nullptr), 0);
   const std::string before = describe(layer);
   // Nodes are shared between cells, so a load that made one for each record, or left old ones
   // behind, would change this count.
   const U32 nodes = map()->getTileNodeCount();

   const std::string file = path("layers/large.lyr");
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));
   // The file must span more than 20 blocks of 8192 bytes, or few records would cross a block edge
   // and the test would prove little.
   ASSERT_GT(readFile(file).size(), 20u * 8192u);
   ASSERT_TRUE(layer->loadTileLayer(file.c_str()));
   EXPECT_EQ(describe(layer), before);
   EXPECT_EQ(map()->getTileNodeCount(), nodes);
   k2dTileLayer::tTileObject *a = nullptr, *b = nullptr;
   // The two cells lie near opposite ends of the file. Their places are 1 and 23 * 70 + 64 = 1674;
   // neither is empty or a multiple of 7, and both take frame 0 of pairMap, so they must share a
   // node.
   ASSERT_TRUE(layer->getTileObject(0, 1, a) && layer->getTileObject(23, 64, b) && a && b);
   EXPECT_EQ(a->mpNode, b->mpNode);

   const std::string bytes = streamOf(layer);
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_EQ(describe(layer), before);
   EXPECT_EQ(map()->getTileNodeCount(), nodes);

   // A file of static tiles alone still has its actioned scripts cleared.
   k2dTileLayer* quiet = makeLayer(3, 40, 16.0f);
   for (U32 x = 0; x < 3; ++x)
      for (U32 y = 0; y < 40; ++y)
         ASSERT_TRUE(quiet->setStaticTile(x, y, "pairMap", y % 2));
   ASSERT_TRUE(quiet->setTileScript(2, 30, "Tiles::go();"));
   k2dTileLayer::tTileObject* actioned = nullptr;
   ASSERT_TRUE(quiet->getTileObject(2, 30, actioned) && actioned);
   actioned->mScriptActioned = true;
   const std::string quietFile = path("layers/quiet.lyr");
   ASSERT_TRUE(quiet->saveTileLayer(quietFile.c_str()));
   ASSERT_TRUE(quiet->loadTileLayer(quietFile.c_str()));
   EXPECT_FALSE(quiet->getTileScriptActioned(2, 30));
   EXPECT_STREQ(quiet->getTileScript(2, 30), "Tiles::go();");
   EXPECT_STREQ(quiet->getTileType(1, 39), "static pairMap 1");

   // A bad frame deep in a run of static tiles fails with its warning.
   std::string bytes2 = readFile(quietFile);
   ASSERT_GT(bytes2.size(), 2u * 8192u);
   // The last match belongs to (2, 39), the final record, so 119 good ones come before the bad
   // one.
   const size_t lastRecord = bytes2.rfind(std::string("\x07pairMap", 8));
   ASSERT_NE(lastRecord, std::string::npos);
   const U32 badFrame = 9;
   // The frame lies 8 bytes past the match, after the length byte and the seven letters. pairMap
   // has frames 0 and 1, so 9 is refused.
   std::memcpy(&bytes2[lastRecord + 8], &badFrame, 4);
   // Files the resource manager knows (written once by a save), then changed.
   const std::string badFile = path("layers/bad.lyr"), cutFile = path("layers/cut.lyr");
   ASSERT_TRUE(quiet->saveTileLayer(badFile.c_str()) && quiet->saveTileLayer(cutFile.c_str()));
   writeFile("layers/bad.lyr", bytes2);
   {
      ConsoleCapture capture;
      EXPECT_FALSE(quiet->loadTileLayer(badFile.c_str()));
      EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setStaticTile() - Invalid Frame selected for k2dImageMapDatablock "
                                   "Datablock! (pairMap, 9)"));
   }
   // The record just before the bad one still gives its tile: a failed load keeps the cells it had
   // already read.
   EXPECT_STREQ(quiet->getTileType(2, 38), "static pairMap 0");

   // Cut short, a file fails without a read past its end: cut at every
   // byte of the header, and at each record's start and each of the
   // reader's block edges, one byte either side.
   const std::string whole = readFile(quietFile);
   std::vector<size_t> records;
   for (size_t at = whole.find(std::string("\x07pairMap", 8)); at != std::string::npos;
        at = whole.find(std::string("\x07pairMap", 8), at + 1))
      records.push_back(at - 5);   // the kind byte and a word before the image map's name
   // One match for each of the 3 * 40 tiles. Another number would mean that the search hit
   // something else and the record starts are wrong.
   ASSERT_EQ(records.size(), 120u);
   // The end of the file joins the record starts, so the list of cuts also holds the length that
   // lacks just the last byte.
   records.push_back(whole.size());
   // A set, because a record start and a block edge may fall close together and give the same cut
   // twice.
   std::set<size_t> cuts;
   for (size_t cut = 1; cut <= records.front(); ++cut)
      cuts.insert(cut);
   for (size_t at : records)
      cuts.insert({at - 1, at, at + 1});
   for (size_t edge = 8192; edge < whole.size(); edge += 8192)
      cuts.insert({edge - 1, edge, edge + 1});
   for (size_t cut : cuts)
   {
      // Skips the lengths that would leave the file whole, which come from the end added to
      // records above.
      if (cut == 0 || cut >= whole.size())
         continue;
      writeFile("layers/cut.lyr", whole.substr(0, cut));
      ConsoleCapture capture;
      ASSERT_FALSE(quiet->loadTileLayer(cutFile.c_str())) << cut;
      ASSERT_FALSE(capture.lines.empty()) << cut;
      // The last line must tell of a read that found no more bytes, which sets a cut apart from a
      // file that did not open or a bad value.
      ASSERT_NE(capture.lines.back().text.find("Could not Read from Stream"), std::string::npos) << cut;
   }
}

TEST_F(K2DTileStreamTest, MapFilesRoundTripTheirLayers)
{
   {
      ConsoleCapture capture;
      EXPECT_FALSE(map()->saveTileMap(path("empty.map").c_str()));
      EXPECT_TRUE(hasLine(capture, "k2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!"));
   }
   // The layers differ in size and in filled cells, so a map that loaded them in the wrong order
   // would fail the comparison.
   k2dTileLayer* first = makeLayer(3, 2, 16.0f);
   k2dTileLayer* second = makeLayer(2, 2, 8.0f);
   ASSERT_TRUE(first->setStaticTile(0, 0, "pairMap", 1));
   ASSERT_TRUE(first->setStaticTile(2, 1, "pairMap", 1));
   ASSERT_TRUE(second->setStaticTile(1, 1, "pairMap", 1));
   first->setTileCollisionActive(2, 1, true);
   const std::string a = describe(first), b = describe(second);
   const std::string file = path("maps/two.map");
   ASSERT_TRUE(map()->saveTileMap(file.c_str()));

   // The map still holds both layers when it loads. The count of 2, not 4, shows that a load
   // replaces them, so first and second must not be used from here on.
   ASSERT_TRUE(map()->loadTileMap(file.c_str()));
   ASSERT_EQ(map()->getTileLayerCount(), 2u);
   k2dTileLayer* one = map()->getTileLayerObject(0);
   k2dTileLayer* two = map()->getTileLayerObject(1);
   EXPECT_EQ(describe(one), a);
   EXPECT_EQ(describe(two), b);
   EXPECT_TRUE(one->getVisible() && two->getVisible());
   EXPECT_EQ(one->getOwner(), map());
   EXPECT_TRUE(one->getIsChild());
   // The static node of (pairMap, 1) is shared by all three cells again.
   k2dTileLayer::tTileObject *x = nullptr, *y = nullptr;
   one->getTileObject(0, 0, x);
   two->getTileObject(1, 1, y);
   ASSERT_TRUE(x && y);
   EXPECT_EQ(x->mpNode, y->mpNode);
   // Two cells of the first layer and one of the second use the node, which makes 3 references
   // across the map.
   EXPECT_EQ(x->mpNode->mReferenceCount, 3u);
   EXPECT_EQ(map()->getTileNodeCount(), 1u);

   // Through a datablock naming the file.
   Con::evaluate(("datablock k2dSceneObjectDatablock(MapConfig) { tilemapFile = \"" + file + "\"; };").c_str());
   ASSERT_TRUE(map()->loadTileMapDataBlock("MapConfig"));
   EXPECT_EQ(map()->getTileLayerCount(), 2u);
   EXPECT_STREQ(map()->getConfigDatablock()->getName(), "MapConfig");
   ConsoleCapture capture;
   EXPECT_FALSE(map()->loadTileMapDataBlock("NoSuchConfig"));
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (NoSuchConfig)"));
   EXPECT_FALSE(map()->loadTileMap(path("missing.map").c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::loadTileMap() - Could not Open File '" + path("missing.map") +
                                   "' for TileMap Load."));
   // After the two failed loads the map is left without layers; it does not fall back to the ones
   // it had before.
   EXPECT_EQ(map()->getTileLayerCount(), 0u);
}

//------------------------------------------------------------------ versions and bad streams

TEST_F(K2DTileStreamTest, VersionTwoStreamsLoadWithoutCustomData)
{
   k2dTileLayer* layer = makeLayer(1, 2, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 1, "pairMap", 0));
   layer->setTileScript(0, 1, "go();");
   layer->setTileCustomData(0, 1, "data");
   std::string bytes = streamOf(layer);
   // Version 2: the version number changed and the custom-data string cut.
   const size_t tag = find(bytes, "2DTL");
   // Changes the low byte of the version, which comes first in little-endian order; the other
   // three are already zero.
   bytes[tag + 4] = 2;
   // The literal is split because the d and a of "data" would count as hex digits after \x04. The
   // erase below takes 5 bytes, the length and the four letters, so the script string comes next.
   const size_t data = bytes.rfind("\x04" "data");
   ASSERT_NE(data, std::string::npos);
   bytes.erase(data, 5);

   Con::setVariable("$pref::K2D::warnFileDeprecated", "1");
   ConsoleCapture capture;
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::loadStream() - Loading Deprecated Version 2! (Save as higher version!)"));
   EXPECT_EQ(layer->getTileCustomData(0, 1), nullptr);
   // The script sits right behind the missing string. Reading it whole shows that the version 2
   // path did not take it for custom data.
   EXPECT_STREQ(layer->getTileScript(0, 1), "go();");
}

TEST_F(K2DTileStreamTest, BadStreamsFailWithTheirWarnings)
{
   k2dTileLayer* layer = makeLayer(2, 2, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(1, 0, "pairMap", 0));
   ASSERT_TRUE(layer->setStaticTile(1, 1, "pairMap", 1));
   const std::string good = streamOf(layer);
   const size_t tag = find(good, "2DTL");
   // Past the tag (4), the header (38) and two one-byte empty cells. Within this record the kind
   // byte is at 0, the node type at 1, the name's length at 5, its letters at 6 to 12 and the
   // frame at 13.
   const size_t record = tag + 4 + 38 + 2;   // the third record, (1, 0)

   struct Case
   {
      const char* name;
      std::function<void(std::string&)> change;
      std::string warning;
   };
   auto setU32 = [](std::string& b, size_t at, U32 v) { std::memcpy(&b[at], &v, 4); };
   // Some values are traced from those offsets: record + 12 is the last letter, so pairMap becomes
   // pairMaX. The "bytes left" in the count warnings are what follows the tag and header, hence
   // size - tag - 42. 100000 * 100000 doesn't fit in 32 bits, so the check must not rely on a
   // wrapped product.
   const Case cases[] = {
      {"tag", [&](std::string& b) { b[tag + 3] = 'X'; }, "k2dTileLayer::loadStream() - Invalid Stream Header ID!"},
      {"version", [&](std::string& b) { setU32(b, tag + 4, 7); },
       "k2dTileLayer::loadStream() - Could not find handler for Version 7!"},
      {"node type", [&](std::string& b) { setU32(b, record + 1, 3); },
       "k2dTileLayer::loadStream() - Invalid Tile Node Type '3' at (1, 0)!"},
      {"image map", [&](std::string& b) { b[record + 12] = 'X'; },
       "k2dTileLayer::setStaticTile() - k2dImageMapDatablock Datablock is invalid! (pairMaX)"},
      {"frame", [&](std::string& b) { setU32(b, record + 13, 9); },
       "k2dTileLayer::setStaticTile() - Invalid Frame selected for k2dImageMapDatablock Datablock! (pairMap, 9)"},
      {"huge counts", [&](std::string& b) { setU32(b, tag + 8, 100000); setU32(b, tag + 12, 100000); },
       "k2dTileLayer::loadStream() - Invalid Tile Count [100000/100000] for the " +
          std::to_string(good.size() - tag - 42) + " bytes left!"},
      {"counts past the bytes", [&](std::string& b) { setU32(b, tag + 8, 4096); },
       "k2dTileLayer::loadStream() - Invalid Tile Count [4096/2] for the " + std::to_string(good.size() - tag - 42) +
          " bytes left!"},
      {"zero count", [&](std::string& b) { setU32(b, tag + 8, 0); },
       "k2dTileLayer::loadStream() - Invalid Tile Count [0/2] for the " + std::to_string(good.size() - tag - 42) +
          " bytes left!"},
   };
   for (const Case& c : cases)
   {
      // Starts from the good bytes each time, so a case fails for its own change alone.
      std::string bytes = good;
      c.change(bytes);
      ConsoleCapture capture;
      EXPECT_FALSE(loadInto(layer, bytes)) << c.name;
      EXPECT_TRUE(hasLine(capture, c.warning)) << c.name << ": " << (capture.lines.empty() ? "" : capture.lines.back().text);
   }

   // A layer without a grid writes counts of 0 and reads back without one.
   k2dTileLayer* gridless = makeLayer(3, 3, 16.0f);
   gridless->deleteLayer();
   // Counts of 0 by 0 load as a layer without a grid, whereas 0 by 2 in the table above is
   // refused. The bytes are taken before loadInto() deletes the layer's grid again.
   ASSERT_TRUE(loadInto(gridless, streamOf(gridless)));
   EXPECT_FALSE(gridless->hasGrid());

   // Cut at every byte: a clean failure, the cells made so far kept.
   for (size_t cut = 0; cut < good.size(); ++cut)
   {
      ConsoleCapture capture;
      EXPECT_FALSE(loadInto(layer, good.substr(0, cut))) << cut;
   }
   k2dTileLayer::tTileObject* tile = nullptr;
   // The last cut lacks a single byte, so the record of (1, 0) had been read in full and its tile
   // must be there.
   ASSERT_TRUE(layer->getTileObject(1, 0, tile));
   EXPECT_NE(tile, nullptr);
   // The same layer takes the whole stream after the failures, so a failed load leaves nothing
   // that blocks a later one.
   ASSERT_TRUE(loadInto(layer, good));

   // The map refuses a layer count its bytes cannot hold.
   std::string mapBytes = streamOf(map());
   const size_t mapTag = find(mapBytes, "2DTM");
   for (S32 count : {-1, 1000000})
   {
      std::string bad = mapBytes;
      // The layer count lies 8 bytes past the map's tag, after the tag and the version; 12 bytes
      // in, the layers begin. That is where the "bytes left" of the warning come from.
      std::memcpy(&bad[mapTag + 8], &count, 4);
      std::vector<U8> buffer(bad.begin(), bad.end());
      MemStream stream((U32)buffer.size(), buffer.data(), true, false);
      k2dSceneObject::tSerialiseList objects;
      const U32 layers = map()->getTileLayerCount();
      ConsoleCapture capture;
      EXPECT_FALSE(map()->loadStream(stream, mScene.getObject(), objects, true));
      EXPECT_TRUE(hasLine(capture, "k2dTileMap::loadStream() - Invalid Tile Layer Count '" + std::to_string(count) +
                                      "' for the " + std::to_string(bad.size() - mapTag - 12) + " bytes left!"));
      // The count is refused before the map touches its layers, so the ones it had stay.
      EXPECT_EQ(map()->getTileLayerCount(), layers);
   }
}

TEST_F(K2DTileStreamTest, LostImageMapsAreSavedAsEmptyCells)
{
   k2dTileLayer* layer = makeLayer(2, 1, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "singleMap", 0));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "pairMap", 0));
   // Deletes the datablock while cell (0, 0) still uses it; the save has to cope with a node whose
   // image map is gone.
   mSingle->deleteObject();
   // mSingle belongs to the fixture and must not be left pointing at the deleted object.
   mSingle = nullptr;
   ConsoleCapture capture;
   const std::string bytes = streamOf(layer);
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::saveStream() - Tile (0, 0) has lost its Image-Map; saved as empty!"));
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_STREQ(layer->getTileType(0, 0), "");
   // The second cell reads back correctly, so the lost tile was written as a complete empty record
   // and the next one starts where the reader expects it.
   EXPECT_STREQ(layer->getTileType(1, 0), "static pairMap 0");
}

//------------------------------------------------------------------ files and the LayerFile field

TEST_F(K2DTileStreamTest, LayerFileWarningsAndTheLayerFileField)
{
   k2dTileLayer* layer = makeLayer(2, 2, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(1, 1, "pairMap", 1));
   const std::string file = path("field.lyr");
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));
   const std::string saved = readFile(file);
   const std::string cells = describe(layer);

   ConsoleCapture capture;
   // Outside the writeable paths: refused, the old file untouched.
   EXPECT_FALSE(layer->saveTileLayer("/proc/nowhere.lyr"));
   EXPECT_TRUE(hasLine(capture,
                       "k2dTileLayer::saveTileLayer() - Could not open File '/proc/nowhere.lyr' for Tile-Layer Save."));
   EXPECT_FALSE(layer->loadTileLayer(path("missing.lyr").c_str()));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::loadTileLayer() - Could not Open File '" + path("missing.lyr") +
                                   "' for Tile-Layer Load."));

   // No map: false; silently for a save, with an error for a load.
   k2dTileLayer* loose = makeRegistered<k2dTileLayer>();
   // The capture already holds the two warnings above; clearing it lets the next check show that
   // the save adds none.
   capture.lines.clear();
   EXPECT_FALSE(loose->saveTileLayer(file.c_str()));
   EXPECT_TRUE(capture.lines.empty());
   EXPECT_FALSE(loose->loadTileLayer(file.c_str()));
   EXPECT_TRUE(hasLine(capture, "Cannot load tile layer! Layer not in a valid tile map."));
   // The refused save was given the name of an existing file, which must keep its bytes.
   EXPECT_EQ(readFile(file), saved);

   // "-" empties the field and loads nothing.
   Con::evaluate((std::string(layer->getIdString()) + ".LayerFile = \"-\";").c_str());
   EXPECT_STREQ(layer->getLayerFile(), "");

   // Set from script: the file is loaded into the layer.
   k2dTileLayer* other = makeLayer(4, 4, 8.0f);
   Con::evaluate((std::string(other->getIdString()) + ".LayerFile = \"" + file + "\";").c_str());
   EXPECT_STREQ(other->getLayerFile(), file.c_str());
   // The layer began as 4 by 4 with tiles of size 8. The text starts with the counts, so a match
   // shows that the file's 2 by 2 grid replaced it.
   EXPECT_EQ(describe(other), cells);

   // A copy loads the same file.
   k2dTileLayer* copy = makeLayer(1, 1, 4.0f);
   other->copyTo(copy);
   EXPECT_EQ(describe(copy), cells);
   EXPECT_STREQ(copy->getLayerFile(), file.c_str());
   loose->deleteObject();
}

TEST_F(K2DTileStreamTest, APanThatIsNotFiniteInALayerFileIsRefusedAndTheRestLoads)
{
   k2dTileLayer* layer = makeLayer(3, 2, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(1, 1, "pairMap", 1));
   ASSERT_TRUE(layer->setStaticTile(2, 0, "singleMap", 0));
   layer->setWrap(true, false);
   // These values have exact binary forms, so they can be compared with == and print exactly,
   // 456.5 as "456.500000".
   layer->setPanPosition(k2dVector(123.25f, 456.5f));
   layer->setAutoPan(k2dVector(7.125f, -3.5f));
   const std::string file = path("pan.lyr");
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));
   const std::string saved = readFile(file);
   const std::string cells = describe(layer);

   // The pan and auto pan follow the counts, tile sizes and wrap flags.
   const size_t pan = find(saved, "2DTL") + 8 + 18;
   ASSERT_EQ(readAt<F32>(saved, pan), 123.25f);
   ASSERT_EQ(readAt<F32>(saved, pan + 8), 7.125f);
   const struct
   {
      size_t at;
      const char* warning;
      // Text of the pair's second value when the first is spoiled, as in "(nan, 456.500000)". Null
      // means that the second is spoiled, and the warning shows "123.250000" before it.
      const char* kept;
   } fields[] = {{pan, "pan position", "456.500000"}, {pan + 4, "pan position", nullptr},
                 {pan + 8, "auto pan", "-3.500000"}};
   for (const auto& field : fields)
      for (F32 value : {std::nanf(""), HUGE_VALF, -HUGE_VALF})
      {
         char text[64];
         // Formats the value with the engine's own function, so the expected text spells nan and
         // inf as the warning does on this platform.
         dSprintf(text, sizeof(text), "%f", value);
         SCOPED_TRACE(std::string(field.warning) + " at " + std::to_string(field.at - pan) + " " + text);
         std::string bytes = saved;
         std::memcpy(&bytes[field.at], &value, 4);
         writeFile("pan.lyr", bytes);
         k2dTileLayer* other = makeLayer(2, 2, 8.0f);
         {
            ConsoleCapture capture;
            ASSERT_TRUE(other->loadTileLayer(file.c_str()));
            // Exactly one line: the refused pair is reported once and the rest of the file loads
            // without complaint.
            ASSERT_EQ(capture.lines.size(), 1u);
            const std::string head =
               std::string("k2dTileLayer::loadStream() - Invalid ") + field.warning + " in file '" + file + "'! (";
            const std::string shown =
               field.kept ? std::string(text) + ", " + field.kept : std::string("123.250000, ") + text;
            EXPECT_EQ(capture.lines[0].text, head + shown + ")");
         }
         // The refused pair is the layer's own (a new layer's); the rest is the file's.
         const bool panRefused = field.at < pan + 8;
         // One bad value refuses its whole pair. With nan in the first pan value the layer keeps
         // (0, 0), not (0, 456.5), while the auto pan still comes from the file.
         EXPECT_TRUE(other->getPanPosition() == (panRefused ? k2dVector(0.0f, 0.0f) : k2dVector(123.25f, 456.5f)));
         EXPECT_TRUE(other->getRenderScroll() == other->getPanPosition());
         EXPECT_TRUE(other->getAutoPan() == (panRefused ? k2dVector(7.125f, -3.5f) : k2dVector(0.0f, 0.0f)));
         EXPECT_EQ(describe(other), cells);
         EXPECT_TRUE(other->mWrapX && !other->mWrapY);
         other->deleteObject();
      }
}

TEST_F(K2DTileStreamTest, LayerFieldLoadsIntoTheSceneBeingBuilt)
{
   k2dTileLayer* layer = makeLayer(2, 2, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 1, "pairMap", 0));
   const std::string file = path("built.lyr");
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));
   const U32 before = map()->getTileLayerCount();

   // Stands for a scene being loaded: a layer made from script while this is set joins that
   // scene's map when its LayerFile is read. It is put back to null right after, so later objects
   // are not drawn in.
   gLoadingSceneGraph = mScene.getObject();
   Con::evaluate(("$built = new k2dTileLayer() { LayerFile = \"" + file + "\"; };").c_str());
   gLoadingSceneGraph = nullptr;
   k2dTileLayer* built = dynamic_cast<k2dTileLayer*>(Sim::findObject(Con::getVariable("$built")));
   ASSERT_NE(built, nullptr);
   EXPECT_EQ(built->getOwner(), map());
   EXPECT_EQ(map()->getTileLayerCount(), before + 1);
   EXPECT_EQ(describe(built), describe(layer));
}

TEST_F(K2DTileStreamTest, SceneFilesCarryTheMapsLayers)
{
   k2dTileLayer* first = makeLayer(3, 2, 16.0f);
   k2dTileLayer* second = makeLayer(2, 2, 8.0f);
   ASSERT_TRUE(first->setStaticTile(1, 1, "pairMap", 1));
   ASSERT_NE(first->setActiveTile(2, 0, "k2dRecordingTile", nullptr), 0);
   ASSERT_TRUE(second->setStaticTile(0, 1, "singleMap", 0));
   second->setTileCollisionActive(0, 1, true);
   ASSERT_TRUE(second->setTileCollisionPolyPrimitive(0, 1, 5));
   // The texts are taken now because loading the scene replaces its objects, and the two layer
   // pointers can't be used after that.
   const std::string a = describe(first), b = describe(second);
   const std::string file = path("scene.scn");
   ASSERT_TRUE(mScene->saveScene(file.c_str()));

   ASSERT_TRUE(mScene->loadScene(file.c_str()));
   // The loaded map is not made the scene's global one, so the test has to look for it among the
   // scene's objects.
   EXPECT_EQ(mScene->getGlobalTileMap(), nullptr);
   k2dTileMap* loaded = nullptr;
   Vector<k2dSceneObject*> objects;
   mScene->getSceneObjectList(objects);
   for (k2dSceneObject* object : objects)
      if (k2dTileMap* map = dynamic_cast<k2dTileMap*>(object))
         loaded = map;
   ASSERT_NE(loaded, nullptr);
   ASSERT_EQ(loaded->getTileLayerCount(), 2u);
   EXPECT_EQ(describe(loaded->getTileLayerObject(0)), a);
   EXPECT_EQ(describe(loaded->getTileLayerObject(1)), b);
}

/// Writes the seed corpora of the tile layer and tile map fuzz targets when
/// KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped otherwise.
TEST_F(K2DTileStreamTest, WritesTheFuzzSeeds)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   // An unset and an empty variable both skip, so a normal run writes nothing.
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";
   const std::string layers = std::string(root) + "/tileLayerRead/", maps = std::string(root) + "/tileMapRead/";
   // createPath() makes the folders that lead to the name; "x" stands for a file in them and is
   // not itself written.
   ASSERT_TRUE(Platform::createPath((layers + "x").c_str()));
   ASSERT_TRUE(Platform::createPath((maps + "x").c_str()));
   auto write = [](const std::string& name, const std::string& bytes) {
      std::ofstream(name, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
   };

   k2dTileLayer* empty = makeLayer(2, 2, 16.0f);
   write(layers + "empty", streamOf(empty));
   // Must come before the second layer is made, since the map's stream holds the layers it has at
   // that moment.
   write(maps + "oneEmptyLayer", streamOf(map()));
   k2dTileLayer* full = makeLayer(3, 2, 8.0f);
   ASSERT_TRUE(full->setStaticTile(0, 0, "pairMap", 1));
   ASSERT_TRUE(full->setStaticTile(1, 0, "singleMap", 0));
   ASSERT_TRUE(full->setAnimatedTile(2, 0, "pairAnim", false));
   ASSERT_TRUE(full->setAnimatedTile(0, 1, "pairAnim", true));
   ASSERT_NE(full->setActiveTile(1, 1, "k2dTestTile", nullptr), 0);
   full->setTileScript(0, 0, "echo(1);");
   full->setTileCustomData(1, 0, "data");
   full->setTileCollisionActive(2, 0, true);
   ASSERT_TRUE(full->setTileCollisionPolyPrimitive(2, 0, 6));
   full->setWrap(true, false);
   write(layers + "everyKind", streamOf(full));
   write(maps + "twoLayers", streamOf(map()));
   std::string v2 = streamOf(empty);
   // Changing the version byte is enough here. The layer's cells are empty and carry no custom
   // data, so there is no string to cut as in the version 2 test.
   v2[v2.find("2DTL") + 4] = 2;
   write(layers + "version2", v2);
}
}

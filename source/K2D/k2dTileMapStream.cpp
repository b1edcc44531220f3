// The tile map as a stream and as a file: the scene-object block, then
// "2DTM", version 2, the layer count and every layer's own block in list
// order. Scene files carry layers this way (layers are child objects, left
// out of the scene's own object list).

#include "K2D/k2dTileMap.h"

#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"

#include <vector>

namespace
{
// The table holds one version, 2, the same number that is passed to the frame below. The last
// argument of gFrame is the length of this table, so another entry needs that count raised with
// it.
const k2dStreamFrame::Version gVersions[] = {{2, false}};
const k2dStreamFrame gFrame("k2dTileMap", k2dMakeStreamTag("2DTM"), 2, gVersions, 1);
}

// Writes the block in the order in which loadStream reads it back: parent, header, layer count,
// layers. A change to the order here needs the same change there.
bool k2dTileMap::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   // A refused claim ends the save as a success with nothing written, so an object reached twice
   // under one save id puts out a single block.
   if (!k2dStreamFrame::claimSerialiseId(mTileMapSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   if (!stream.write((S32)mTileLayers.size()))
      return false;
   // A layer's save runs no script, so the list cannot change under it.
   for (k2dTileLayer* layer : mTileLayers)
      if (!layer->saveStream(stream, serialiseId, serialiseKey))
         return false;
   return true;
}

// Rebuilds the layers by making a new one for each block and letting it read itself. Nothing here
// empties the list first; loadTileMap does that before it gets here. Layers read before a failure
// are not taken back.
bool k2dTileMap::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   S32 layerCount;
   if (!stream.read(&layerCount))
      return gFrame.reportShortRead();
   // Every layer block takes bytes: a count the stream cannot hold is
   // refused before a layer is made.
   const U32 size = stream.getStreamSize();
   // A position beyond the size gives 0 instead of wrapping round: with size 100, position 40
   // leaves 60 and position 120 leaves 100 - 100 = 0.
   const U32 left = size - getMin(size, stream.getPosition());
   // With 60 bytes left a count of 60 passes this test and 61 fails it. It only bounds the loop: a
   // layer that runs out of bytes still fails in its own loadStream.
   if (layerCount < 0 || (U32)layerCount > left)
   {
      Con::warnf("k2dTileMap::loadStream() - Invalid Tile Layer Count '%d' for the %u bytes left!", layerCount, left);
      return false;
   }
   // A caller that passes no scene gets the map's own. The scene is needed only to join layers, so
   // a map with a count of 0 loads without one.
   k2dSceneGraphBase* layerScene = scene ? scene : getSceneGraph();
   if (layerCount > 0 && !layerScene)
   {
      Con::warnf("k2dTileMap::loadStream() - Cannot load Tile Layers without a SceneGraph!");
      return false;
   }
   // Joining or loading a layer may end in the deletion of this map. The pointer then turns null,
   // and it is tested after each of these steps before the map is used again.
   SimObjectPtr<k2dTileMap> alive(this);
   for (S32 i = 0; i < layerCount; ++i)
   {
      k2dTileLayer* made = new k2dTileLayer;
      made->setOwner(this);
      SimObjectPtr<k2dTileLayer> layer(joinNewTileLayer(made, layerScene));
      if (!layer || !alive)
         return false;
      if (!layer->loadStream(stream, layerScene, objects, keepDrawOrder) || !alive)
         return false;
   }
   return true;
}

//------------------------------------------------------------------ files

const char* k2dTileMap::expandFileName(char* buffer, U32 size, const char* name, bool toolScript)
{
   const bool expanded = toolScript ? Con::expandToolScriptFilename(buffer, size, name)
                                    : Con::expandScriptFilename(buffer, size, name);
   // The result points either into the caller's buffer or at the name passed in, so both must
   // outlive its use. A failed expansion is not an error: the name is used as given.
   return expanded ? buffer : name;
}

bool k2dTileMap::writeObjectFile(k2dSceneObject* object, k2dSceneGraphBase* scene, const char* name,
                                 const char* method, const char* noun)
{
   AtomicFileWriter writer;
   if (!writer.open(name))
   {
      Con::warnf("%s - Could not open File '%s' for %s Save.", method, name, noun);
      return false;
   }
   // Each save takes a new id, because saveStream writes nothing for an id it has already claimed.
   // The commit is reached only when the whole object was written.
   if (!object->saveStream(writer, scene->getNextSerialiseID(), 0) || !writer.commit())
   {
      Con::warnf("%s - Could not Save to Stream '%s' for %s Save.", method, name, noun);
      return false;
   }
   return true;
}

bool k2dTileMap::readObjectFile(k2dSceneObject* object, k2dSceneGraphBase* scene, const char* name,
                                const char* method, const char* noun)
{
   // With no resource manager the stream stays null, which ends in the same warning as a file that
   // cannot be opened.
   Stream* stream = ResourceManager ? ResourceManager->openStream(name) : nullptr;
   if (!stream)
   {
      Con::warnf("%s - Could not Open File '%s' for %s Load.", method, name, noun);
      return false;
   }
   SimObjectPtr<k2dSceneObject> alive(object);
   tSerialiseList objects;
   bool loaded;
   {
      // The braces end the life of source right after the load, before the stream is closed. The
      // result is declared outside them so that it survives.
      const k2dStreamSource source(name);
      loaded = object->loadStream(*stream, scene, objects, true);
   }
   // Closed before the outcome is looked at, so every return below leaves the stream closed. An
   // object deleted during its load returns false without the read warning.
   ResourceManager->closeStream(stream);
   if (!alive)
      return false;
   if (!loaded)
   {
      Con::warnf("%s - Could not Read from Stream '%s' for %s Load.", method, name, noun);
      return false;
   }
   return true;
}

bool k2dTileMap::saveTileMap(const char* fileName)
{
   if (mTileLayers.empty())
   {
      Con::warnf("k2dTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
      return false;
   }
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dTileMap::saveTileMap() - Cannot Save without SceneGraph!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), fileName, true);
   return writeObjectFile(this, scene, name, "k2dTileMap::saveTileMap()", "TileMap");
}

bool k2dTileMap::loadTileMap(const char* fileName)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dTileMap::loadTileMap() - Cannot Load without SceneGraph!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), fileName, false);
   SimObjectPtr<k2dTileMap> alive(this);
   // The old layers go before the file is opened, so a failed open leaves the map without them.
   // The scene is fetched again afterwards, as the map may have been deleted or have left its
   // scene by then.
   deleteAllTileLayers();
   if (!alive || !getSceneGraph())
      return false;
   if (!readObjectFile(this, getSceneGraph(), name, "k2dTileMap::loadTileMap()", "TileMap") || !alive)
      return false;
   // A layer's reset may run script: walk a copy of the list.
   std::vector<SimObjectPtr<k2dTileLayer>> layers;
   for (k2dTileLayer* layer : mTileLayers)
      layers.push_back(layer);
   for (SimObjectPtr<k2dTileLayer>& layer : layers)
   {
      if (!layer)
         continue;
      layer->resetLayer();
      // The reset may have deleted this very layer, so the pointer is tested a second time before
      // the settings are applied.
      if (!layer)
         continue;
      layer->setEnabled(true);
      layer->setVisible(true);
      layer->setModDynamicFields(true);
      layer->setModStaticFields(true);
   }
   if (!alive)
      return false;
   setLifetime(0.0f);
   return true;
}

bool k2dTileMap::loadTileMapDataBlock(const char* datablockName)
{
   if (!getSceneGraph())
   {
      Con::warnf("k2dTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");
      return false;
   }
   char buffer[1024];
   const char* name = expandFileName(buffer, sizeof(buffer), datablockName, false);
   // A name that finds nothing and an object of another class both give null here, and both end in
   // the warning below.
   k2dSceneObjectDatablock* datablock = dynamic_cast<k2dSceneObjectDatablock*>(Sim::findObject(name));
   if (!k2dCheckDatablock(datablock))
   {
      Con::warnf("k2dTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (%s)", name);
      return false;
   }
   // The datablock is the map's configuration by reference: nothing is
   // copied from it.
   if (k2dSceneObjectDatablock* current = mConfigDataBlock)
      current->removeSceneObjectReference(this);
   // The old reference is dropped before the new one is added, so naming the current datablock
   // again leaves it registered once. The map keeps the new datablock even if the file then fails
   // to load.
   datablock->addSceneObjectReference(this);
   mConfigDataBlock = datablock;
   const char* file = datablock->getDataField(StringTable->insert("tilemapFile"), nullptr);
   // The field's text lives in a buffer the load may reuse.
   char fileName[1024];
   // At most 1023 characters are copied, and dStrncpy adds no terminator when the text fills that
   // space, hence the zero written below.
   dStrncpy(fileName, file ? file : "", sizeof(fileName) - 1);
   fileName[sizeof(fileName) - 1] = 0;
   return loadTileMap(fileName);
}

// The limits of 3 count the method name and the object as well, so script passes exactly one
// argument, found in argv[2].
ConsoleMethod(k2dTileMap, loadTileMapDataBlock, bool, 3, 3,
              "(string tileMapDatablock) - Loads a Tilemap from a Datablock.\n"
              "@param tileMapDatablock The tilemap datablock to load"
              "@return Returns true on success, false otherwise.")
{
   return object->loadTileMapDataBlock(argv[2]);
}

ConsoleMethod(k2dTileMap, loadTileMap, bool, 3, 3,
              "(string tileMapFile) - Loads a Tilemap File.\n"
              "@param tileMapFile The tilemap file to load\n"
              "@return Returns true on success and false otherwise.")
{
   return object->loadTileMap(argv[2]);
}

ConsoleMethod(k2dTileMap, saveTileMap, bool, 3, 3,
              "(string tileMapFile) - Saves a Tilemap File.\n"
              "@param tileMapFile Saves the tilemap to a file\n"
              "@return Returns true on success, false otherwise.")
{
   return object->saveTileMap(argv[2]);
}

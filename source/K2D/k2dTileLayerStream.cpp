// Tile layers as streams and files: the scene-object block, then "2DTL"
// with the grid settings and one record per cell (x outer, y inner). An
// empty cell is a single 0 byte; a tile names its node (image map and
// frame, animation and whether the cell had the node to itself, or active
// tile class and datablock with the tile's own block), then its body's
// block, custom data, script and four flags. Tiles are made again through
// the layer's own set operations when read.
//
// Layer files hold exactly that stream. The "LayerFile" field names the
// file a layer loads when the field is set while a scene is built, and a
// copy of a layer loads the same file.

#include "K2D/k2dTileLayer.h"

#include <cstring>

#include "K2D/activeTiles/k2dActiveTile.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"

namespace
{
const k2dStreamFrame::Version gVersions[] = {{2, true}, {3, false}};
const k2dStreamFrame gFrame("k2dTileLayer", k2dMakeStreamTag("2DTL"), 3, gVersions, 2);

bool writeFlag(Stream& stream, bool flag)
{
   return stream.write(flag);
}
}

//------------------------------------------------------------------ saving

bool k2dTileLayer::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!k2dStreamFrame::claimSerialiseId(mTileLayerSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;

   // A layer without a grid writes no cells and counts of 0.
   const U32 countX = mGrid ? mTileCountX : 0, countY = mGrid ? mTileCountY : 0;
   bool ok = stream.write(countX) && stream.write(countY);
   ok = ok && stream.write(mTileSizeX) && stream.write(mTileSizeY);
   ok = ok && writeFlag(stream, mWrapX) && writeFlag(stream, mWrapY);
   ok = ok && stream.write(mPanPosition.x) && stream.write(mPanPosition.y);
   ok = ok && stream.write(mAutoPan.x) && stream.write(mAutoPan.y);
   if (!ok)
      return false;
   for (U32 x = 0; x < countX; ++x)
      for (U32 y = 0; y < countY; ++y)
         if (!saveTileRecord(stream, x, y, serialiseId, serialiseKey))
            return false;
   return true;
}

bool k2dTileLayer::saveTileRecord(Stream& stream, U32 x, U32 y, U32 serialiseId, U32 serialiseKey)
{
   tTileObject* tile = cell(x, y);
   const k2dTileMap::cRootTileNode* node = tile ? tile->mpNode : nullptr;
   if (node && node->mNodeType == k2dTileMap::STATIC_TILE)
   {
      // A tile whose image map is gone could not be made again: the cell is
      // written empty so that the file stays loadable.
      const k2dImageMapDatablock* imageMap = static_cast<const k2dTileMap::cStaticTileNode*>(node)->mImageMap;
      if (!k2dCheckDatablock(imageMap) || !imageMap->getName())
      {
         Con::warnf("k2dTileLayer::saveStream() - Tile (%d, %d) has lost its Image-Map; saved as empty!", (S32)x,
                    (S32)y);
         node = nullptr;
      }
   }
   if (!node)
      return writeFlag(stream, false);

   bool ok = writeFlag(stream, true) && stream.write((S32)node->mNodeType);
   if (!ok)
      return false;
   switch (node->mNodeType)
   {
      case k2dTileMap::STATIC_TILE:
      {
         const k2dTileMap::cStaticTileNode* staticNode = static_cast<const k2dTileMap::cStaticTileNode*>(node);
         stream.writeString(static_cast<const k2dImageMapDatablock*>(staticNode->mImageMap)->getName());
         ok = stream.write(staticNode->mFrame);
         break;
      }
      case k2dTileMap::ANIMATION_TILE:
      {
         const k2dTileMap::cAnimationTileNode* animated = static_cast<const k2dTileMap::cAnimationTileNode*>(node);
         const char* name = animated->mAnimationController.getCurrentAnimationName();
         stream.writeString(name ? name : "");
         ok = writeFlag(stream, node->mReferenceCount <= 1);
         break;
      }
      default:
      {
         k2dActiveTile* active = static_cast<const k2dTileMap::cActiveTileNode*>(node)->mActiveTile;
         const k2dActiveTileDatablock* datablock = active ? active->getDatablock() : nullptr;
         stream.writeString(active ? active->getClassName() : "");
         stream.writeString(datablock && datablock->getName() ? datablock->getName() : "");
         ok = active && active->saveStream(stream, serialiseId, serialiseKey);
         break;
      }
   }
   ok = ok && saveTileBody(stream, x, y, tile, serialiseId, serialiseKey);
   if (!ok)
      return false;
   stream.writeString(tile->mCustomData);
   stream.writeString(tile->mScript);
   return writeFlag(stream, tile->mScriptActioned) && writeFlag(stream, tile->mCollisionActive) &&
          writeFlag(stream, tile->mFlipX) && writeFlag(stream, tile->mFlipY);
}

//------------------------------------------------------------------ tile bodies

void k2dTileLayer::makeNewBodyBlock()
{
   // A body named "" writes its name as a single 0 byte, left off here.
   k2dPhysics body;
   initialiseTileBody(body, 0, 0);
   body.setName("");
   k2dMemoryStream bytes;
   mNewBodyBlock.clear();
   if (body.saveStream(bytes, k2dPhysics::NewBodySerialiseId + 1, 0) && !bytes.getBytes().empty())
      mNewBodyBlock.assign(bytes.getBytes().begin(), bytes.getBytes().end() - 1);
   mNewBodyBlockSize = k2dVector(mTileSizeX, mTileSizeY);
}

bool k2dTileLayer::saveTileBody(Stream& stream, U32 x, U32 y, tTileObject* tile, U32 serialiseId, U32 serialiseKey)
{
   // A new body writes nothing for the id it starts with: only a made body
   // can answer for that.
   if (tile->mpBody || serialiseId == k2dPhysics::NewBodySerialiseId || getNewBodyBlock().empty())
      return readyTileBody(x, y, tile)->saveStream(stream, serialiseId, serialiseKey);
   mBodyNameCursor.format(x, y);
   if (!stream.write((U32)mNewBodyBlock.size(), mNewBodyBlock.data()))
      return false;
   stream.writeString(mBodyNameCursor.mText);
   return stream.getStatus() == Stream::Ok;
}

bool k2dTileLayer::loadTileBody(Stream& stream, U32 x, U32 y, tTileObject* tile, k2dSceneGraphBase* scene,
                                tSerialiseList& objects, bool keepDrawOrder)
{
   // The block a new body writes for this cell is recognised byte for byte
   // and leaves the tile without a body; anything else is read into one.
   if (!tile->mpBody && stream.hasCapability(Stream::StreamPosition) && !getNewBodyBlock().empty())
   {
      const U32 nameLength = mBodyNameCursor.format(x, y);
      const U32 blockLength = (U32)mNewBodyBlock.size();
      const U32 length = blockLength + 1 + nameLength;
      const U32 start = stream.getPosition();
      // Room for the longest name, so the buffer is sized once.
      if (mBodyBlockScratch.size() < blockLength + 1 + sizeof(mBodyNameCursor.mText))
         mBodyBlockScratch.resize(blockLength + 1 + sizeof(mBodyNameCursor.mText));
      U8* read = mBodyBlockScratch.data();
      if (stream.read(length, read) && !stream.isShortRead() && read[blockLength] == nameLength &&
          !std::memcmp(read + blockLength + 1, mBodyNameCursor.mText, nameLength) &&
          !std::memcmp(read, mNewBodyBlock.data(), blockLength))
         return true;
      if (!stream.setPosition(start))
         return false;
   }
   mImageMapLookupHeld = false;
   SimObject* sceneObject = scene ? scene->getSceneObject() : nullptr;
   return readyTileBody(x, y, tile)->loadStream(stream, sceneObject, &objects, keepDrawOrder);
}

//------------------------------------------------------------------ loading

bool k2dTileLayer::loadStaticTile(U32 x, U32 y, const char* imageMapName, U32 frame)
{
   // An empty cell of a layer in a map takes its tile directly; anything
   // else (and every refusal, for its warning) goes through the setter.
   tTileObject* tile;
   if (!mpOwner || !getTileObject(x, y, tile) || tile)
      return setStaticTile(x, y, imageMapName, frame);
   k2dImageMapDatablock* imageMap = findImageMap(imageMapName);
   if (!k2dCheckDatablock(imageMap) || frame >= imageMap->getImageMapFrameCount())
      return setStaticTile(x, y, imageMapName, frame);
   k2dTileMap::cStaticTileNode* node = mpOwner->findStaticTileNode(imageMap, frame);
   if (!node)
      node = mpOwner->createStaticTileNode(imageMap, frame);
   node->mReferenceCount++;
   tile = mTilePool.make(mEmptyText);
   tile->mpNode = node;
   cell(x, y) = tile;
   return true;
}

bool k2dTileLayer::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;

   U32 countX, countY;
   F32 sizeX, sizeY;
   bool wrapX, wrapY;
   k2dVector pan, autoPan;
   k2dStreamReader read(stream);
   read(countX);
   read(countY);
   read(sizeX);
   read(sizeY);
   read(wrapX);
   read(wrapY);
   read(pan);
   read(autoPan);
   if (!read.ok())
      return gFrame.reportShortRead();

   if (countX == 0 && countY == 0)
   {
      deleteLayer();
      setWrap(wrapX, wrapY);
      setPanPosition(pan);
      setAutoPan(autoPan);
      return true;
   }
   // Every cell record takes at least a byte: a count the stream cannot
   // hold is refused before the grid is made.
   const U64 cells = U64(countX) * U64(countY);
   const U64 left = U64(stream.getStreamSize()) - getMin(U64(stream.getStreamSize()), U64(stream.getPosition()));
   if (!getTileCountValid(countX, countY) || cells > left)
   {
      Con::warnf("k2dTileLayer::loadStream() - Invalid Tile Count [%u/%u] for the %u bytes left!", countX, countY,
                 (U32)left);
      return false;
   }
   if (!createLayer(countX, countY, sizeX, sizeY))
      return false;
   setWrap(wrapX, wrapY);
   setPanPosition(pan);
   setAutoPan(autoPan);

   SimObjectPtr<k2dTileLayer> alive(this);
   // The remembered image map is trusted only while the cells are read (the
   // layer may be gone: a tile's code may delete it).
   mImageMapLookupHeld = false;
   auto finish = [&](bool result) {
      if (alive)
         mImageMapLookupHeld = false;
      return result;
   };
   for (U32 x = 0; x < countX; ++x)
      for (U32 y = 0; y < countY; ++y)
      {
         if (!loadTileRecord(stream, version, x, y, scene, objects, keepDrawOrder))
            return finish(false);
         // An active tile's reset runs its own code.
         if (!alive || !mGrid || mTileCountX != countX || mTileCountY != countY)
            return finish(false);
      }
   return finish(true);
}

bool k2dTileLayer::loadTileRecord(Stream& stream, S32 version, U32 x, U32 y, k2dSceneGraphBase* scene,
                                  tSerialiseList& objects, bool keepDrawOrder)
{
   k2dStreamReader read(stream);
   bool occupied = false;
   read(occupied);
   if (!read.ok())
      return gFrame.reportShortRead();
   if (!occupied)
      return true;

   S32 type = -1;
   read(type);
   // Animated and active tiles may run code: the image map is asked of the
   // name dictionary again afterwards.
   if (type != k2dTileMap::STATIC_TILE)
      mImageMapLookupHeld = false;
   char name[256];
   char datablock[256];
   switch (read.ok() ? type : -1)
   {
      case k2dTileMap::STATIC_TILE:
      {
         U32 frame = 0;
         read.string(name);
         read(frame);
         if (!read.ok())
            return gFrame.reportShortRead();
         if (!loadStaticTile(x, y, name, frame))
            return false;
         mImageMapLookupHeld = true;
         break;
      }
      case k2dTileMap::ANIMATION_TILE:
      {
         bool unique = false;
         read.string(name);
         read(unique);
         if (!read.ok())
            return gFrame.reportShortRead();
         if (!setAnimatedTile(x, y, name, unique))
            return false;
         break;
      }
      case k2dTileMap::ACTIVE_TILE:
      {
         read.string(name);
         read.string(datablock);
         if (!read.ok())
            return gFrame.reportShortRead();
         if (!setActiveTile(x, y, name, datablock))
            return false;
         tTileObject* made = nullptr;
         if (!getTileObject(x, y, made) || !made || made->mpNode->mNodeType != k2dTileMap::ACTIVE_TILE)
            return false;
         k2dActiveTile* active = static_cast<k2dTileMap::cActiveTileNode*>(made->mpNode)->mActiveTile;
         if (!active || !active->loadStream(stream, scene, objects, keepDrawOrder))
            return false;
         break;
      }
      default:
         if (!read.ok())
            return gFrame.reportShortRead();
         Con::warnf("k2dTileLayer::loadStream() - Invalid Tile Node Type '%d' at (%d, %d)!", type, (S32)x, (S32)y);
         return false;
   }

   tTileObject* tile = nullptr;
   if (!getTileObject(x, y, tile) || !tile)
      return false;
   if (!loadTileBody(stream, x, y, tile, scene, objects, keepDrawOrder))
      return false;

   char customData[256];
   char script[256];
   customData[0] = 0;
   if (version >= 3)
      read.string(customData);
   read.string(script);
   bool flags[4] = {false, false, false, false};
   for (bool& flag : flags)
      read(flag);
   if (!read.ok())
      return gFrame.reportShortRead();
   // Texts keep their case, as the setters keep it.
   tile->mCustomData = customData[0] ? StringTable->insert(customData, true) : mEmptyText;
   tile->mScript = script[0] ? StringTable->insert(script, true) : mEmptyText;
   tile->mScriptActioned = flags[0];
   tile->mCollisionActive = flags[1];
   tile->mFlipX = flags[2];
   tile->mFlipY = flags[3];
   return true;
}

//------------------------------------------------------------------ files

bool k2dTileLayer::saveTileLayer(const char* fileName)
{
   if (!mpOwner)
      return false;
   k2dSceneGraphBase* scene = mpOwner->getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dTileLayer::saveTileLayer() - Cannot Save without SceneGraph!");
      return false;
   }
   char buffer[1024];
   const char* name = k2dTileMap::expandFileName(buffer, sizeof(buffer), fileName, true);
   if (!k2dTileMap::writeObjectFile(this, scene, name, "k2dTileLayer::saveTileLayer()", "Tile-Layer"))
      return false;
   const StringTableEntry saved = StringTable->insert(name, true);
   SimObjectPtr<k2dTileLayer> alive(this);
   Con::executef(this, 1, "onLayerSaved");
   if (alive)
      mLayerFile = saved;
   return true;
}

bool k2dTileLayer::loadTileLayer(const char* fileName)
{
   if (!mpOwner)
   {
      Con::errorf("Cannot load tile layer! Layer not in a valid tile map.");
      return false;
   }
   char buffer[1024];
   const char* name = k2dTileMap::expandFileName(buffer, sizeof(buffer), fileName, false);
   clearLayer();
   SimObjectPtr<k2dTileLayer> alive(this);
   if (!k2dTileMap::readObjectFile(this, getSceneGraph(), name, "k2dTileLayer::loadTileLayer()", "Tile-Layer") ||
       !alive)
      return false;
   resetLayer();
   if (alive)
      mLayerFile = StringTable->insert(name, true);
   return true;
}

bool k2dTileLayer::setLayerFile(const char* value)
{
   if (*value && !dStricmp(value, "-"))
   {
      mLayerFile = StringTable->insert("");
      return false;
   }
   k2dSceneGraph* scene = nullptr;
   if (*value && getSceneGraph())
      scene = dynamic_cast<k2dSceneGraph*>(getSceneGraph()->getSceneObject());
   if (!scene || !scene->getGlobalTileMap())
   {
      k2dSceneGraph* building = dynamic_cast<k2dSceneGraph*>(gLoadingSceneGraph.getObject());
      scene = building && building->getGlobalTileMap() ? building : nullptr;
   }
   if (!scene)
      return true;

   k2dTileMap* map = scene->getGlobalTileMap();
   deleteLayer();
   createLayer(1, 1, 1.0f, 1.0f);
   if (map != mpOwner)
      map->addTileLayer(this);
   loadTileLayer(value);
   return false;
}

namespace
{
bool setLayerFileField(void* object, const char* data)
{
   return static_cast<k2dTileLayer*>(static_cast<SimObject*>(object))->setLayerFile(data);
}
}

void k2dTileLayer::initPersistFields()
{
   addProtectedField("LayerFile", TypeFilename, Offset(mLayerFile, k2dTileLayer), &setLayerFileField);
   Parent::initPersistFields();
}

void k2dTileLayer::copyTo(SimObject* object)
{
   Parent::copyTo(object);
   // A layer that came from no file has nothing for the copy to load.
   k2dTileLayer* target = dynamic_cast<k2dTileLayer*>(object);
   if (target && target != this && *mLayerFile)
      target->setLayerFile(mLayerFile);
}

ConsoleMethod(k2dTileLayer, loadTileLayer, bool, 3, 3,
              "(string tileLayerFile) - Loads a Tile-Layer File.\n"
              "@param tileLayerFile The tileLayer file to load"
              "@return Returns true on success.")
{
   return object->loadTileLayer(argv[2]);
}

ConsoleMethod(k2dTileLayer, saveTileLayer, bool, 3, 3,
              "(string tileLayerFile) - Saves a Tile-Layer File.\n"
              "@param tileLayerFile The tileLayer file to save to\n"
              "@return Returns true on success.")
{
   return object->saveTileLayer(argv[2]);
}

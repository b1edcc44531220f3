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

//------------------------------------------------------------------ reading in place
// Most of a layer file is static tiles whose records lie whole in the
// stream's read window. Those are taken from the window where they lie:
// the same bytes, checked and decoded as the reads would, and nothing is
// taken unless the whole part fits. Anything else goes through the reads.

/// A little-endian 32-bit value.
U32 loadU32(const U8* bytes)
{
   return U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
}

enum class RecordHead
{
   NotInWindow,   ///< nothing taken
   Empty,         ///< an empty cell's record, taken
   Static         ///< a static tile's type, image map name and frame, taken
};

/// The length of a static tile's record head lying whole in bytes: the
/// occupied flag, type, image map name (its length byte at 5, its bytes
/// from 6) and frame (the last four). 0 when it is no such head or not whole.
U32 staticHeadLength(const U8* bytes, U32 available)
{
   if (available < 6 || !bytes[0] || (S32)loadU32(bytes + 1) != k2dTileMap::STATIC_TILE)
      return 0;
   const U32 length = 10u + bytes[5];
   return available < length ? 0 : length;
}

/// The start of a cell record: the occupied flag, and for a static tile its
/// type, image map name (into a buffer of 256 bytes) and frame.
RecordHead takeRecordHead(Stream& stream, char* name, U32& frame)
{
   U32 available = 0;
   const U8* bytes = stream.peekReadWindow(available);
   if (!bytes)
      return RecordHead::NotInWindow;
   if (bytes[0] == 0)
   {
      stream.takeReadWindow(1);
      return RecordHead::Empty;
   }
   const U32 length = staticHeadLength(bytes, available);
   if (!length)
      return RecordHead::NotInWindow;
   std::memcpy(name, bytes + 6, bytes[5]);
   name[bytes[5]] = 0;
   frame = loadU32(bytes + length - 4);
   stream.takeReadWindow(length);
   return RecordHead::Static;
}

/// Where the end of a tile's record lies: custom data (version 3 on),
/// script and the four flags, as offsets from its start.
struct RecordTail
{
   U32 customAt = 0, customLength = 0;
   U32 scriptAt = 0, scriptLength = 0;
   U32 flagsAt = 0;
};

/// The length of a record's end lying whole in bytes, with its parts in
/// tail; 0 when it does not lie whole there.
U32 measureRecordTail(const U8* bytes, U32 available, S32 version, RecordTail& tail)
{
   U32 at = 0;
   if (version >= 3)
   {
      if (available < 1 || available - 1 < bytes[0])
         return 0;
      tail.customAt = 1;
      tail.customLength = bytes[0];
      at = 1 + tail.customLength;
   }
   if (available - at < 1 || available - at - 1 < 4u + bytes[at])
      return 0;
   tail.scriptAt = at + 1;
   tail.scriptLength = bytes[at];
   tail.flagsAt = tail.scriptAt + tail.scriptLength;
   return tail.flagsAt + 4;
}

/// The end of a tile's record. False, with nothing taken, when it does not
/// lie whole in the window.
bool takeRecordTail(Stream& stream, S32 version, char* customData, char* script, bool* flags)
{
   U32 available = 0;
   const U8* bytes = stream.peekReadWindow(available);
   RecordTail tail;
   const U32 total = bytes ? measureRecordTail(bytes, available, version, tail) : 0;
   if (!total)
      return false;
   std::memcpy(customData, bytes + tail.customAt, tail.customLength);
   customData[tail.customLength] = 0;
   std::memcpy(script, bytes + tail.scriptAt, tail.scriptLength);
   script[tail.scriptLength] = 0;
   for (U32 i = 0; i < 4; ++i)
      flags[i] = bytes[tail.flagsAt + i] != 0;
   return stream.takeReadWindow(total);
}

/// Whether bytes hold the block a new body writes, then the body's name.
bool isNewBodyRecord(const U8* bytes, const std::vector<U8>& block, const char* name, U32 nameLength)
{
   const U32 blockLength = (U32)block.size();
   return bytes[blockLength] == nameLength && !std::memcmp(bytes + blockLength + 1, name, nameLength) &&
          !std::memcmp(bytes, block.data(), blockLength);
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
   if (!tile->mpBody && !getNewBodyBlock().empty())
   {
      const U32 nameLength = mBodyNameCursor.format(x, y);
      const U32 blockLength = (U32)mNewBodyBlock.size();
      const U32 length = blockLength + 1 + nameLength;
      auto isNewBody = [&](const U8* read) {
         return isNewBodyRecord(read, mNewBodyBlock, mBodyNameCursor.mText, nameLength);
      };
      // Compared where it lies in the stream's window when it lies there
      // whole (and then read from there when it differs).
      U32 available = 0;
      const U8* window = stream.peekReadWindow(available);
      if (window && available >= length)
      {
         if (isNewBody(window))
            return stream.takeReadWindow(length);
      }
      else if (stream.hasCapability(Stream::StreamPosition))
      {
         const U32 start = stream.getPosition();
         // Room for the longest name, so the buffer is sized once.
         if (mBodyBlockScratch.size() < blockLength + 1 + sizeof(mBodyNameCursor.mText))
            mBodyBlockScratch.resize(blockLength + 1 + sizeof(mBodyNameCursor.mText));
         U8* read = mBodyBlockScratch.data();
         if (stream.read(length, read) && !stream.isShortRead() && isNewBody(read))
            return true;
         if (!stream.setPosition(start))
            return false;
      }
   }
   // A body read may run code, which may make tiles the reset must see.
   mImageMapLookupHeld = false;
   mLoadLeftResetWork = true;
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

namespace
{
/// How many records ahead a load asks for the grid cell it will write.
const U32 kCellLookAhead = 16;

/// Whether the first length bytes of a text equal bytes read (short runs,
/// compared in place).
bool sameBytes(const U8* bytes, const char* other, U32 length)
{
   const U8* text = reinterpret_cast<const U8*>(other);
   U32 i = 0;
   for (; length - i >= 8; i += 8)
   {
      U64 a, b;
      std::memcpy(&a, bytes + i, 8);
      std::memcpy(&b, text + i, 8);
      if (a != b)
         return false;
   }
   for (; i < length; ++i)
      if (bytes[i] != text[i])
         return false;
   return true;
}
}

U32 k2dTileLayer::takeStaticRun(Stream& stream, S32 version, U32 x, U32 y, U32 endY)
{
   // Only while the image map of the last static tile is held (no code has
   // run since), for empty cells of a layer in a map. While the load has
   // read nothing that could run code, the cells past the one it reached
   // are all still empty: the grid (a column's cells lie a row apart) is
   // then not read.
   const tImageMapLookup& last = mImageMapLookup;
   if (!mImageMapLookupHeld || !last.mEntry || !mpOwner || !mGrid || x >= mTileCountX || endY > mTileCountY)
      return 0;
   k2dImageMapDatablock* imageMap = last.mImageMap;
   if (!k2dCheckDatablock(imageMap))
      return 0;
   const U32 frameCount = imageMap->getImageMapFrameCount();
   // The image map's name: the held name's bytes exactly (anything else,
   // such as a name with a 0 byte in it, goes through the reads).
   const U32 heldLength = (U32)std::strlen(last.mText);
   // The body: the new body's block with the cell's name.
   const std::vector<U8>& block = getNewBodyBlock();
   if (block.empty())
      return 0;
   const U32 blockLength = (U32)block.size();
   U32 available = 0;
   const U8* bytes = stream.peekReadWindow(available);
   if (!bytes)
      return 0;

   // The node the map last found for this image map and frame: a column of
   // one graphic asks for it record after record, and the map answers the
   // same until a node is let go, which no record taken here does.
   k2dTileMap::cStaticTileNode* foundNode = nullptr;
   U32 foundFrame = 0;

   // Texts keep their case, as the setters keep it.
   auto intern = [&](const U8* text, U32 length) {
      if (!length)
         return mEmptyText;
      char copy[256];
      std::memcpy(copy, text, length);
      copy[length] = 0;
      return copy[0] ? StringTable->insert(copy, true) : mEmptyText;
   };
   U32 at = 0, taken = 0;
   for (; y < endY; ++y, ++taken)
   {
      // Records come column by column and a column's cells lie a row
      // apart: the cell a few records on is asked for ahead of its write.
      if (y + kCellLookAhead < endY)
         __builtin_prefetch(&cell(x, y + kCellLookAhead), 1);
      if (mLoadLeftResetWork && cell(x, y))
         break;
      const U8* record = bytes + at;
      const U32 left = available - at;
      // Flag, type, the image map's name and the frame.
      U32 length = staticHeadLength(record, left);
      if (!length || record[5] != heldLength || !sameBytes(record + 6, last.mText, heldLength))
         break;
      const U32 frame = loadU32(record + length - 4);
      if (frame >= frameCount)
         break;
      const U32 bodyNameLength = mBodyNameCursor.format(x, y);
      if (left - length < blockLength + 1 + bodyNameLength ||
          !isNewBodyRecord(record + length, block, mBodyNameCursor.mText, bodyNameLength))
         break;
      length += blockLength + 1 + bodyNameLength;
      // Custom data (version 3 on), script, four flags.
      RecordTail tail;
      const U8* end = record + length;
      const U32 tailLength = measureRecordTail(end, left - length, version, tail);
      if (!tailLength)
         break;
      const U8* flags = end + tail.flagsAt;

      k2dTileMap::cStaticTileNode* node = foundNode && foundFrame == frame ? foundNode : nullptr;
      if (!node)
      {
         node = mpOwner->findStaticTileNode(imageMap, frame);
         if (node)
         {
            foundNode = node;
            foundFrame = frame;
         }
         else
            node = mpOwner->createStaticTileNode(imageMap, frame);
      }
      node->mReferenceCount++;
      tTileObject* tile = mTilePool.make(mEmptyText);
      tile->mpNode = node;
      tile->mCustomData = intern(end + tail.customAt, tail.customLength);
      tile->mScript = intern(end + tail.scriptAt, tail.scriptLength);
      tile->mScriptActioned = flags[0] != 0;
      tile->mCollisionActive = flags[1] != 0;
      tile->mFlipX = flags[2] != 0;
      tile->mFlipY = flags[3] != 0;
      cell(x, y) = tile;
      mLoadLeftResetWork |= tile->mScriptActioned;
      at += length + tailLength;
   }
   stream.takeReadWindow(at);
   return taken;
}

bool k2dTileLayer::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   mLoadLeftResetWork = true;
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
   // A pan or auto pan that is not a finite number keeps the layer's own.
   const bool panFinite = gFrame.checkFinite("pan position", pan);
   const bool autoPanFinite = gFrame.checkFinite("auto pan", autoPan);
   auto applyPan = [&]() {
      if (panFinite)
         setPanPosition(pan);
      if (autoPanFinite)
         setAutoPan(autoPan);
   };

   if (countX == 0 && countY == 0)
   {
      deleteLayer();
      setWrap(wrapX, wrapY);
      applyPan();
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
   // The grid holds no tile now; the records read say what the reset has left to do.
   mLoadLeftResetWork = false;
   setWrap(wrapX, wrapY);
   applyPan();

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
         // Static tiles taken in place run no code.
         y += takeStaticRun(stream, version, x, y, countY);
         if (y == countY)
            break;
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
   S32 type = -1;
   char name[256];
   U32 frame = 0;
   const RecordHead head = takeRecordHead(stream, name, frame);
   if (head == RecordHead::Empty)
      return true;
   if (head == RecordHead::Static)
      type = k2dTileMap::STATIC_TILE;
   else
   {
      bool occupied = false;
      read(occupied);
      if (!read.ok())
         return gFrame.reportShortRead();
      if (!occupied)
         return true;
      read(type);
      if (read.ok() && type == k2dTileMap::STATIC_TILE)
      {
         read.string(name);
         read(frame);
      }
   }
   // Animated and active tiles may run code: the image map is asked of the
   // name dictionary again afterwards, and the reset after a file load has
   // their nodes to reset.
   if (type != k2dTileMap::STATIC_TILE)
   {
      mImageMapLookupHeld = false;
      mLoadLeftResetWork = true;
   }
   char datablock[256];
   switch (read.ok() ? type : -1)
   {
      case k2dTileMap::STATIC_TILE:
      {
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
   bool flags[4] = {false, false, false, false};
   if (!takeRecordTail(stream, version, customData, script, flags))
   {
      customData[0] = 0;
      if (version >= 3)
         read.string(customData);
      read.string(script);
      for (bool& flag : flags)
         read(flag);
      if (!read.ok())
         return gFrame.reportShortRead();
   }
   // Texts keep their case, as the setters keep it.
   tile->mCustomData = customData[0] ? StringTable->insert(customData, true) : mEmptyText;
   tile->mScript = script[0] ? StringTable->insert(script, true) : mEmptyText;
   tile->mScriptActioned = flags[0];
   mLoadLeftResetWork |= flags[0];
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
   // A load of static tiles whose scripts are not actioned leaves the
   // reset nothing to do.
   if (mLoadLeftResetWork)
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
   // An empty value names no file: nothing is loaded, and the layer stays
   // in its scene and map (a copy of a layer that came from no file, its
   // fields copied, stays in its source's scene).
   if (!*value)
      return true;
   k2dSceneGraph* scene = nullptr;
   if (getSceneGraph())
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
   if (!copyGoesOn(object))
      return;
   // A layer that came from no file has nothing for the copy to load.
   k2dTileLayer* target = dynamic_cast<k2dTileLayer*>(object);
   if (target && target != this && *mLayerFile)
      target->setLayerFile(mLayerFile);
}

void k2dTileLayer::readyForStreamCopy(k2dSceneObject* source)
{
   // A layer of a map makes the copied tiles from that map's nodes.
   const k2dTileLayer* layer = dynamic_cast<const k2dTileLayer*>(source);
   k2dTileMap* map = layer ? layer->getOwner() : nullptr;
   if (mpOwner || !map)
      return;
   if (isProperlyAdded())
      map->listTileLayer(this);
   else
      setOwner(map);
}

void k2dTileLayer::assignStreamCloneFields(k2dSceneObject* source)
{
   // The stream gave every tile its collision; the layer's own polygon
   // ("CollisionPolyList") would be cut into every cell again and switch
   // each tile's collision on.
   mKeepTileCollision = true;
   Parent::assignStreamCloneFields(source);
   mKeepTileCollision = false;
}

void k2dTileLayer::onStreamCloneRegistered()
{
   // A map deleted by the registration's scripts let the clone's tiles go
   // and forgot it: it stays in its scene, a layer of no map.
   if (mpOwner)
      mpOwner->listTileLayer(this);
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

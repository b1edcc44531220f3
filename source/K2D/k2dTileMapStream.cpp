// The tile map's block: the scene-object block, then "2DTM", version 2 and
// the layer count. Layers have no stream of their own yet (they are child
// objects, left out of scene files), so the count written is always 0 and a
// stream holding layers is refused.

#include "K2D/k2dTileMap.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"

namespace
{
const k2dStreamFrame::Version gVersions[] = {{2, false}};
const k2dStreamFrame gFrame("k2dTileMap", k2dMakeStreamTag("2DTM"), 2, gVersions, 1);
}

bool k2dTileMap::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!k2dStreamFrame::claimSerialiseId(mTileMapSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   return stream.write(S32(0));
}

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
   if (layerCount != 0)
   {
      Con::warnf("k2dTileMap::loadStream() - Tile layers are not supported; a count of %d is refused!", layerCount);
      return false;
   }
   return true;
}

// The active-tile base and its datablock class.

#include "K2D/activeTiles/k2dActiveTile.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"

IMPLEMENT_CO_DATABLOCK_V1(k2dActiveTileDatablock);
IMPLEMENT_CONOBJECT(k2dActiveTile);

k2dActiveTile::k2dActiveTile()
   : mActiveTileSerialiseID(1), mActiveTileStreamTag(k2dMakeStreamTag("2DAT")), mTileListIndex(0)
{
}

bool k2dActiveTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   k2dActiveTileDatablock* datablock = mConfigDataBlock;
   if (datablock && !k2dCheckDatablock(datablock))
   {
      Con::warnf("k2dActiveTile::onAdd() - k2dActiveTile Datablock is invalid! (%s)", datablock->getName());
      return false;
   }
   return true;
}

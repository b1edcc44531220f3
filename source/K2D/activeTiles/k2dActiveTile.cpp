// The active-tile base and its datablock class.

#include "K2D/activeTiles/k2dActiveTile.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "platform/platformGL.h"

namespace
{
const k2dStreamFrame::Version gVersions[] = {{1, false}};
const k2dStreamFrame gFrame("k2dActiveTile", k2dMakeStreamTag("2DAT"), 1, gVersions, 1);
}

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
   // A tile without a datablock passes: only one that is set has to be valid.
   if (datablock && !k2dCheckDatablock(datablock))
   {
      Con::warnf("k2dActiveTile::onAdd() - k2dActiveTile Datablock is invalid! (%s)", datablock->getName());
      return false;
   }
   return true;
}

bool k2dActiveTile::saveStream(Stream& stream, U32 serialiseId, U32)
{
   // The base has no body that a repeated id would have to leave out, so skip goes unread and the
   // result is returned as it is.
   bool skip = false;
   return gFrame.beginSave(stream, mActiveTileSerialiseID, serialiseId, skip);
}

// Takes just the header off the stream, so a derived tile that calls this first finds its own
// block next.
bool k2dActiveTile::loadStream(Stream& stream, k2dSceneGraphBase*, k2dSceneObject::tSerialiseList&, bool)
{
   S32 version;
   return gFrame.beginLoad(stream, version);
}

void k2dDrawTileStrip(const k2dVector& tl, const k2dVector& tr, const k2dVector& bl, const k2dVector& br, F32 left,
                      F32 top, F32 right, F32 bottom)
{
   // The pointer calls below store addresses, not copies, so both arrays must live until
   // glDrawArrays has read them. A later draw has to set its own pointers.
   const GLfloat vertices[8] = {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y, br.x, br.y};
   const GLfloat texels[8] = {left, top, right, top, left, bottom, right, bottom};
   // Client states persist between draws: a colour or point-size array left on by an earlier
   // drawer would be read here too.
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glTexCoordPointer(2, GL_FLOAT, 0, texels);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

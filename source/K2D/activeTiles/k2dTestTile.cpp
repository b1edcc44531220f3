// The pulsing sample tile.

#include "K2D/activeTiles/k2dTestTile.h"

#include <cmath>

#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformGL.h"

namespace
{
const k2dStreamFrame::Version gVersions[] = {{1, false}};
const k2dStreamFrame gFrame("k2dTestTile", k2dMakeStreamTag("2DAT"), 1, gVersions, 1);

/// The generator's raw value as a number in 0 .. 1.
F32 unitRandom()
{
   // The product is formed in F64, which holds the raw integer exactly: 1073741824 gives 0.5.
   // Narrowing to F32 can round the topmost values up to 1.0.
   return (F32)((F64)gK2DRandomGenerator.randI() * (1.0 / 2147483648.0));
}
}

IMPLEMENT_CO_DATABLOCK_V1(k2dTestTileDatablock);
IMPLEMENT_CONOBJECT(k2dTestTile);

k2dTestTile::k2dTestTile()
   : mTime(0.0f), mPhase(0.0f), mColour(1.0f, 1.0f, 1.0f, 1.0f), mTestTileSerialiseID(1),
     mTestTileStreamTag(k2dMakeStreamTag("2DAT"))
{
}

// Until the first reset the tile pulses in white from phase 0, as the constructor left it.
void k2dTestTile::resetTile()
{
   mTime = 0.0f;
   mPhase = unitRandom();
   mColour.red = unitRandom();
   mColour.green = unitRandom();
   mColour.blue = unitRandom();
   mColour.alpha = 1.0f;
}

void k2dTestTile::integrateObject(F32, F32 elapsedTime)
{
   // Wrapping keeps the time small, so short ticks are not lost to rounding: 0.9 + 0.3 becomes
   // 0.2.
   mTime = std::fmod(mTime + elapsedTime, 1.0f);
}

ColorF k2dTestTile::getCurrentColour() const
{
   // The factor climbs evenly and drops back to 0 at each wrap: time 0.75 with phase 0.5 makes
   // 1.25, so 0.25 of the colour is shown.
   const F32 k = std::fmod(mTime + mPhase, 1.0f);
   return ColorF(k * mColour.red, k * mColour.green, k * mColour.blue, 1.0f);
}

void k2dTestTile::renderObject(const RectF&, const RectF&, const k2dVector* quad)
{
   glDisable(GL_TEXTURE_2D);
   const ColorF colour = getCurrentColour();
   glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
   // Corner 3 goes before corner 2 to turn the round-the-cell order into strip order.
   const GLfloat vertices[8] = {quad[0].x, quad[0].y, quad[1].x, quad[1].y, quad[3].x, quad[3].y, quad[2].x, quad[2].y};
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_VERTEX_ARRAY);
   glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
   // White and texturing are put back because later modulated draws would otherwise be tinted by
   // this tile's colour.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnable(GL_TEXTURE_2D);
}

bool k2dTestTile::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   bool skip = false;
   if (!gFrame.beginSave(stream, mTestTileSerialiseID, serialiseId, skip))
      return false;
   // The time belongs to the header: where the header was skipped as already written, a lone time
   // would put the reader out of step.
   return skip || stream.write(mTime);
}

bool k2dTestTile::loadStream(Stream& stream, k2dSceneGraphBase* scene, k2dSceneObject::tSerialiseList& objects,
                             bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   // Read into a local first, so a short read leaves mTime as it was.
   F32 time;
   if (!stream.read(&time))
      return gFrame.reportShortRead();
   mTime = time;
   return true;
}

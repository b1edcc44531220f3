// The turret sample tile: a frame turned towards a tracked object.

#include "K2D/activeTiles/k2dGunTurret.h"

#include <cmath>

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

namespace
{
const k2dStreamFrame::Version gVersions[] = {{1, false}};
// The tag is the same as the base block's, so the order of the blocks, not the tag, tells the two
// apart.
const k2dStreamFrame gFrame("k2dGunTurret", k2dMakeStreamTag("2DAT"), 1, gVersions, 1);
}

IMPLEMENT_CONOBJECT(k2dGunTurret);

k2dGunTurret::k2dGunTurret() : mFrame(0), mGunTurretSerialiseID(1), mGunTurretStreamTag(k2dMakeStreamTag("2DAT")) {}

bool k2dGunTurret::setImageMap(const char* name, U32 frame)
{
   if (!name || !*name)
      return false;
   k2dImageMapDatablock* imageMap = dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(name));
   if (!k2dCheckDatablock(imageMap))
   {
      Con::warnf("k2dGunTurret::setImageMap() - k2dImageMapDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   // Frames run from 0 to count - 1: with 4 frames, 3 passes and 4 is refused. A negative script
   // number arrives as a huge unsigned one and is refused here too.
   if (frame >= imageMap->getImageMapFrameCount())
   {
      Con::warnf("k2dGunTurret::setImageMap() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                 (S32)frame, name);
      return false;
   }
   mImageMap = imageMap;
   mFrame = frame;
   return true;
}

// Needs an image map set beforehand, since the frame is checked against that map's count.
bool k2dGunTurret::setFrame(U32 frame)
{
   k2dImageMapDatablock* imageMap = mImageMap;
   if (!imageMap)
   {
      Con::warnf("k2dGunTurret::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!");
      return false;
   }
   if (frame >= imageMap->getImageMapFrameCount())
   {
      // The turret's id stands where the image map's name would.
      Con::warnf("k2dGunTurret::setFrame() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)", (S32)frame,
                 getIdString());
      return false;
   }
   mFrame = frame;
   return true;
}

// A name that finds nothing, or something that is not a scene object, leaves the former target in
// place.
bool k2dGunTurret::setTrackObject(const char* name)
{
   k2dSceneObject* object = dynamic_cast<k2dSceneObject*>(Sim::findObject(name));
   if (!object)
   {
      Con::warnf("k2dGunTurret::setTrackObject() - Track Object is invalid! (%s)", name);
      return false;
   }
   mTrackObject = object;
   return true;
}

void k2dGunTurret::renderObject(const RectF&, const RectF&, const k2dVector* quad)
{
   const k2dImageMapDatablock* imageMap = mImageMap;
   const k2dSceneObject* target = mTrackObject;
   if (!imageMap || !target)
      return;
   const U32 frameCount = imageMap->getImageMapFrameCount();
   // Must come before the clamp below, where 0 - 1 would wrap round to the largest unsigned
   // number.
   if (!frameCount)
      return;
   // The count is read afresh for each draw, so a stored frame beyond it falls back to the last:
   // frame 7 of a map with 4 frames draws frame 3. mFrame itself stays 7.
   const U32 frame = mFrame < frameCount ? mFrame : frameCount - 1;
   const k2dImageMapDatablock::cFrameOut* out = imageMap->getImageMapFrame(frame);
   if (!out)
      return;

   glEnable(GL_TEXTURE_2D);
   imageMap->bindImageMapFrame(frame);
   // Modulating multiplies the texture by the current colour, which is not set here, so the turret
   // takes whatever colour is current.
   glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

   // Corners 0 and 2 are diagonal, so their midpoint is the cell's centre.
   const k2dVector centre = (quad[0] + quad[2]) * 0.5f;
   const k2dVector& t = target->getParentPhysics().getRenderTickPosition();
   // The angle is measured from the direction of falling y. A target straight that way gives 0 and
   // leaves the quad unturned; one straight towards larger x gives atan2(1, 0), 90 degrees, passed
   // on as -90.
   const F32 angle = -mRadToDeg(std::atan2(t.x - centre.x, centre.y - t.y));
   const k2dMatrix turn(angle);
   k2dVector turned[4];
   // Each corner is turned as an offset from the centre; turning the world position itself would
   // swing the tile round the world's origin.
   for (U32 i = 0; i < 4; ++i)
      turned[i] = centre + (quad[i] - centre) * turn;

   const k2dImageMapDatablock::cFrameTexelArea& area = out->mTexelArea;
   // quad runs round the cell while the strip wants bottom-left before bottom-right, hence 3
   // before 2.
   k2dDrawTileStrip(turned[0], turned[1], turned[3], turned[2], area.mX1, area.mY1, area.mX2, area.mY2);
   glDisable(GL_TEXTURE_2D);
}

bool k2dGunTurret::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!Parent::saveStream(stream, serialiseId, serialiseKey))
      return false;
   bool skip = false;
   return gFrame.beginSave(stream, mGunTurretSerialiseID, serialiseId, skip);
}

// Reads the blocks in the order saveStream writes them. Image map, frame and target keep the
// values they had.
bool k2dGunTurret::loadStream(Stream& stream, k2dSceneGraphBase* scene, k2dSceneObject::tSerialiseList& objects,
                              bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   return gFrame.beginLoad(stream, version);
}

//------------------------------------------------------------------ script

ConsoleMethod(k2dGunTurret, setImageMap, bool, 3, 4, "(imageMapName, [int frame]) - Sets imageMap/Frame.")
{
   // argv[2] is the first script argument; without a second one, frame 0 is used.
   return object->setImageMap(argv[2], argc > 3 ? (U32)dAtoi(argv[3]) : 0);
}

ConsoleMethod(k2dGunTurret, setFrame, bool, 3, 3, "(frame) - Sets imageMap frame.")
{
   return object->setFrame((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dGunTurret, setTrackObject, bool, 3, 3, "(k2dSceneObject) - Sets Object to Track.")
{
   return object->setTrackObject(argv[2]);
}

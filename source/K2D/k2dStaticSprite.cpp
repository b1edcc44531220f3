/*
 * Shows one frame of an image map as a textured quad, and lets fields, scripts, copies and streams
 * choose the map and frame. Those routes end in setImageMap or setFrame, which check everything
 * before storing, so a refused request leaves the previous image standing. A frame is checked
 * against the current map, so the map has to be set first. Drawing, naming and saving fetch the
 * map through getImageMap, which gives null once the datablock fails its check, and then behave as
 * if no map were set.
 */
#include "K2D/k2dStaticSprite.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformGL.h"

IMPLEMENT_CONOBJECT(k2dStaticSprite);

namespace
{
const k2dStreamFrame::Version gVersions[] = {{3, false}};
const k2dStreamFrame gFrame("k2dStaticSprite", k2dMakeStreamTag("2DSS"), 3, gVersions, 1);

bool setImageMapField(void* obj, const char* data)
{
   k2dStaticSprite* sprite = static_cast<k2dStaticSprite*>(obj);
   // The current frame is kept when the map changes, so it must exist in the new map too: a sprite
   // on frame 5 refuses a map of four frames and keeps its old one.
   sprite->setImageMap(data, sprite->getFrame());
   return false;
}

bool setFrameField(void* obj, const char* data)
{
   // A negative number turns into a huge unsigned one, -1 into 4294967295, so the range check in
   // setFrame refuses it.
   static_cast<k2dStaticSprite*>(obj)->setFrame((U32)dAtoi(data));
   return false;
}
}

k2dStaticSprite::k2dStaticSprite() : mImageMapName(nullptr), mFrame(0), mSpriteSerialiseID(1) {}

void k2dStaticSprite::initPersistFields()
{
   // Ahead of the scene object's fields: a declaration sets the map before
   // the frame, and a script-text save writes them first.
   addProtectedField("imageMap", TypeString, Offset(mImageMapName, k2dStaticSprite), &setImageMapField);
   addProtectedField("frame", TypeS32, Offset(mFrame, k2dStaticSprite), &setFrameField);
   Parent::initPersistFields();
}

bool k2dStaticSprite::setImageMap(const char* imageMapName, U32 frame)
{
   // An empty name is refused without a warning, because getImageMapName gives one whenever there
   // is no valid map and copyTo passes it straight on.
   if (!imageMapName || !*imageMapName)
      return false;
   // The cast gives null both for a name that finds nothing and for an object of another class, so
   // one warning covers both cases.
   k2dImageMapDatablock* map = dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(imageMapName));
   if (!k2dCheckDatablock(map))
   {
      Con::warnf("k2dStaticSprite::setImageMap() - k2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   // Frames count from zero: a map of four accepts 0 to 3.
   if (frame >= map->getImageMapFrameCount())
   {
      Con::warnf("k2dStaticSprite::setImageMap() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                 (S32)frame, imageMapName);
      return false;
   }
   // Interning gives the name a lifetime of its own, which matters because loadStream passes a
   // buffer on its stack. Name, map and frame are set together, only after all checks have passed.
   mImageMapName = StringTable->insert(imageMapName);
   mImageMapDatablock = map;
   mFrame = frame;
   return true;
}

bool k2dStaticSprite::setFrame(U32 frame)
{
   // The map is fetched again on each call, so a datablock that has become invalid since it was
   // set is noticed here.
   k2dImageMapDatablock* map = getImageMap();
   if (!map)
   {
      Con::warnf("k2dStaticSprite::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!");
      return false;
   }
   if (frame >= map->getImageMapFrameCount())
   {
      Con::warnf("k2dStaticSprite::setFrame() - Invalid Frame #%d for k2dImageMapDatablock Datablock! (%s)",
                 (S32)frame, getIdString());
      return false;
   }
   mFrame = frame;
   return true;
}

k2dImageMapDatablock* k2dStaticSprite::getImageMap() const
{
   k2dImageMapDatablock* map = mImageMapDatablock;
   return k2dCheckDatablock(map) ? map : nullptr;
}

const char* k2dStaticSprite::getImageMapName() const
{
   // The name comes from the live datablock, not from mImageMapName, and is never null: a missing
   // map or an unnamed one gives "".
   const k2dImageMapDatablock* map = getImageMap();
   const char* name = map ? map->getName() : nullptr;
   return name ? name : "";
}

void k2dStaticSprite::copyTo(SimObject* destination)
{
   // A source without a valid map passes "", which setImageMap refuses, so the destination keeps
   // the image it had.
   if (k2dStaticSprite* sprite = dynamic_cast<k2dStaticSprite*>(destination))
      sprite->setImageMap(getImageMapName(), mFrame);
   Parent::copyTo(destination);
}

void k2dStaticSprite::renderObject(const RectF& view, const RectF& clip)
{
   const k2dImageMapDatablock* map = getImageMap();
   const k2dImageMapDatablock::cFrameOut* record = map ? map->getImageMapFrame(mFrame) : nullptr;
   // Without a valid map or a record for the frame there is nothing to draw, and the base class's
   // renderObject is skipped too.
   if (!record)
      return;

   k2dRenderBatch::State state;
   state.textured = true;
   // The texture is looked up through the frame's own record, since frames of one map may lie on
   // different texture pages.
   state.texture = map->getPageGLName(record->mTexturePage);
   ColorF colour;
   getBatchBlend(state, colour);
   const k2dImageMapDatablock::cFrameTexelArea& t = record->mTexelArea;
   const F32 texels[4] = {t.mX1, t.mY1, t.mX2, t.mY2};
   // No matrix is pushed here: the corners go to the batch as they stand, with the texel area
   // given as two opposite corners.
   k2dRenderBatch::quad(state, colour, mWorldClipCorners, texels);
   Parent::renderObject(view, clip);
}

//------------------------------------------------------------------ stream

bool k2dStaticSprite::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!k2dStreamFrame::claimSerialiseId(mSpriteSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   const k2dImageMapDatablock* map = getImageMap();
   // The flag tells the loader whether a name and frame follow. A map that has become invalid is
   // saved as false, with neither of them.
   if (!stream.write(map != nullptr))
      return false;
   if (map)
   {
      stream.writeString(getImageMapName());
      if (!stream.write(mFrame))
         return false;
   }
   // The result of writeString is not tested where it is called; a failure there is caught by this
   // status check.
   return stream.getStatus() == Stream::Ok;
}

bool k2dStaticSprite::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects,
                                 bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   k2dStreamReader read(stream);
   bool hasImageMap = false;
   read(hasImageMap);
   if (!read.ok())
      return gFrame.reportShortRead();
   // Without a map the block ends at the flag, so reading on would eat into whatever follows in
   // the stream.
   if (!hasImageMap)
      return true;
   char name[256];
   U32 frame = 0;
   read.string(name);
   read(frame);
   // One check covers both reads, and setImageMap is not reached with a partly read name or frame.
   if (!read.ok())
      return gFrame.reportShortRead();
   // An image map that is gone or has fewer frames only warns: the sprite
   // still loads.
   setImageMap(name, frame);
   return true;
}

//------------------------------------------------------------------ script

ConsoleMethod(k2dStaticSprite, setImageMap, bool, 3, 4,
              "(string imageMapName, [int frame]) - Sets imageMap/Frame.\n"
              "@param imageMapName The imagemap to display\n"
              "@param frame The frame of the imagemap to display\n"
              "@return Returns true on success.")
{
   // A missing frame argument means frame 0, not the current frame as with the imageMap field.
   return object->setImageMap(argv[2], argc >= 4 ? (U32)dAtoi(argv[3]) : 0);
}

ConsoleMethod(k2dStaticSprite, setFrame, bool, 3, 3,
              "(int frame) - Sets imageMap frame.\n"
              "@param frame The frame to display\n"
              "@return Returns true on success.")
{
   // A negative frame wraps to a huge value and is refused, so the script gets false and the old
   // frame stays.
   return object->setFrame((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dStaticSprite, getImageMap, const char*, 2, 2,
              "() - Gets current imageMap name.\n"
              "@return (string imageMapName) The imagemap being displayed")
{
   // Gives an empty string when no valid map is set, so a script can test for that.
   return object->getImageMapName();
}

ConsoleMethod(k2dStaticSprite, getFrame, S32, 2, 2,
              "() - Gets current imageMap Frame.\n"
              "@return (int frame) The frame currently being displayed")
{
   return (S32)object->getFrame();
}

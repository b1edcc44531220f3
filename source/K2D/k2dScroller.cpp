/*
 * Draws one image map frame repeated across an object and slides it over time. Fields and console
 * methods share the same setters, which keep repeats positive and reduce a given position to a
 * fraction of one repeat. On each tick integrateObject turns the speed into offsets,
 * interpolateTick blends the offsets before and after the tick, and renderObject shifts the
 * texture coordinates by the result. Code that changes the speed or position must then call
 * resetTickScrollPositions, so that the tick offsets agree. The stream code here carries repeats,
 * speeds and the image name, but not the scroll position.
 */
#include "K2D/k2dScroller.h"

#include <cmath>

#include "K2D/k2dArguments.h"
#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformGL.h"

IMPLEMENT_CONOBJECT(k2dScroller);

namespace
{
const k2dStreamFrame::Version gVersions[] = {{4, false}};
const k2dStreamFrame gFrame("k2dScroller", k2dMakeStreamTag("2DSC"), 4, gVersions, 1);

// Smallest repeat that setRepeat stores, which keeps the repeats above zero.
const F32 RepeatFloor = 0.0001f;
// How close repeat, speed and offset must be to 1, 0 and 0 for renderObject to treat the image as
// a single still copy.
const F32 ClampTolerance = 0.0001f;

k2dScroller* scroller(void* obj)
{
   return static_cast<k2dScroller*>(obj);
}

// Returning false tells the console not to store the raw text itself. The setter has already
// stored what it accepted, and a rejected name must not overwrite the current one. The other field
// setters below return false for the same reason.
bool setImageMapField(void* obj, const char* data)
{
   scroller(obj)->setImageMap(data);
   return false;
}
bool setRepeatXField(void* obj, const char* data)
{
   // setRepeat takes both axes, so the other one is passed back unchanged.
   scroller(obj)->setRepeat(dAtof(data), scroller(obj)->mRepeatY);
   return false;
}
bool setRepeatYField(void* obj, const char* data)
{
   scroller(obj)->setRepeat(scroller(obj)->mRepeatX, dAtof(data));
   return false;
}
bool setScrollXField(void* obj, const char* data)
{
   scroller(obj)->setScroll(dAtof(data), scroller(obj)->mScrollY);
   return false;
}
bool setScrollYField(void* obj, const char* data)
{
   scroller(obj)->setScroll(scroller(obj)->mScrollX, dAtof(data));
   return false;
}

bool setScrollPositionXField(void* obj, const char* data)
{
   // The stored result depends on the object's current size and repeat, so those should be set
   // before the position.
   scroller(obj)->setScrollPositionX(dAtof(data));
   return false;
}
bool setScrollPositionYField(void* obj, const char* data)
{
   scroller(obj)->setScrollPositionY(dAtof(data));
   return false;
}

/// fmod of a distance in image repeats; 0 for an object without extent.
F32 repeatOffset(F32 position, F32 repeat, F32 size)
{
   if (size == 0.0f)
      return 0.0f;
   // With position 30, repeat 2 and size 40 this is fmod(1.5, 1) = 0.5. The sign is kept, so -30
   // gives -0.5.
   const F32 offset = (F32)std::fmod((double)position * repeat / size, 1.0);
   // An infinite or NaN position would otherwise stay in the offset and spoil every later tick.
   return std::isfinite(offset) ? offset : 0.0f;
}
}

k2dScroller::k2dScroller()
   : mRepeatX(1.0f), mRepeatY(1.0f), mScrollX(0.0f), mScrollY(0.0f), mImageMapName(StringTable->insert("")),
     mScrollPositionX(0.0f), mScrollPositionY(0.0f), mScrollerSerialiseID(1)
{
   // These texts repeat the defaults of the initialiser list, so a changed default has to be
   // changed in both places.
   setDataField(StringTable->insert("repeatX"), nullptr, "1");
   setDataField(StringTable->insert("repeatY"), nullptr, "1");
   setDataField(StringTable->insert("scrollX"), nullptr, "0");
   setDataField(StringTable->insert("scrollY"), nullptr, "0");
   setDataField(StringTable->insert("scrollPositionY"), nullptr, "0");
   setDataField(StringTable->insert("scrollPositionX"), nullptr, "0");
}

void k2dScroller::initPersistFields()
{
   // The offsets tell the console where to read each value, while writes go through the setter
   // given last.
   addProtectedField("imageMap", TypeString, Offset(mImageMapName, k2dScroller), &setImageMapField);
   addProtectedField("repeatX", TypeF32, Offset(mRepeatX, k2dScroller), &setRepeatXField);
   addProtectedField("repeatY", TypeF32, Offset(mRepeatY, k2dScroller), &setRepeatYField);
   addProtectedField("scrollX", TypeF32, Offset(mScrollX, k2dScroller), &setScrollXField);
   addProtectedField("scrollY", TypeF32, Offset(mScrollY, k2dScroller), &setScrollYField);
   addProtectedField("scrollPositionX", TypeF32, Offset(mScrollPositionX, k2dScroller), &setScrollPositionXField);
   addProtectedField("scrollPositionY", TypeF32, Offset(mScrollPositionY, k2dScroller), &setScrollPositionYField);
   Parent::initPersistFields();
}

bool k2dScroller::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A position set before the object was added is copied into the tick offsets, so drawing is
   // right even before the first tick.
   resetTickScrollPositions();
   return true;
}

// Checks everything before storing anything, so a failed call leaves the previous image in place.
// A null name is treated as an empty one.
bool k2dScroller::setImageMap(const char* imageMapName)
{
   StringTableEntry name = StringTable->insert(imageMapName ? imageMapName : "");
   // The cast gives null both for an unknown name and for an object of another type, so one check
   // covers both.
   k2dImageMapDatablock* map = dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(name));
   if (!k2dCheckDatablock(map))
   {
      Con::warnf("k2dScroller::setImageMap() - Invalid k2dImageMapDatablock datablock (%s)", name);
      return false;
   }
   // Repeating runs texture coordinates past the frame's edge, which needs a frame that fills its
   // texture; a cell of a larger sheet would show its neighbours.
   if (map->getImageMapMode() != k2dImageMapDatablock::T2D_IMAGEMODE_FULL)
   {
      Con::warnf("k2dScroller::setImageMap() - k2dImageMapDatablock datablock *must* be in FULL mode! (%s)", name);
      return false;
   }
   mImageMapDatablock = map;
   mImageMapName = name;
   return true;
}

// Checks the datablock on every call, so one that is no longer valid counts as no image. The other
// methods ask here instead of reading the member.
k2dImageMapDatablock* k2dScroller::getImageMap() const
{
   k2dImageMapDatablock* map = mImageMapDatablock;
   return k2dCheckDatablock(map) ? map : nullptr;
}

// Takes the name from the live datablock rather than from mImageMapName, and gives an empty string
// instead of null.
const char* k2dScroller::getImageMapName() const
{
   const k2dImageMapDatablock* map = getImageMap();
   const char* name = map ? map->getName() : nullptr;
   return name ? name : "";
}

// A bad value is warned about but not refused: 0 or -2 is stored as 0.0001.
void k2dScroller::setRepeat(F32 repeatX, F32 repeatY)
{
   if (mLessThanOrEqual(repeatX, 0.0f) || mLessThanOrEqual(repeatY, 0.0f))
      Con::warnf("k2dScroller::setRepeat() - Repeats must be greater than zero!");
   // Written so that NaN, which fails every comparison, also ends up at the floor.
   mRepeatX = repeatX > RepeatFloor ? repeatX : RepeatFloor;
   mRepeatY = repeatY > RepeatFloor ? repeatY : RepeatFloor;
}

// Speeds are in scene units per second; integrateObject converts them to repeats.
void k2dScroller::setScroll(F32 scrollX, F32 scrollY)
{
   mScrollX = scrollX;
   mScrollY = scrollY;
   resetTickScrollPositions();
}

// Takes a distance in scene units but stores a fraction of a repeat, so the members do not hold
// the numbers passed in.
void k2dScroller::setScrollPosition(F32 positionX, F32 positionY)
{
   const k2dVector& size = mPhysics.getSize();
   mScrollPositionX = repeatOffset(positionX, mRepeatX, size.x);
   mScrollPositionY = repeatOffset(positionY, mRepeatY, size.y);
   resetTickScrollPositions();
}

void k2dScroller::setScrollPositionX(F32 positionX)
{
   mScrollPositionX = repeatOffset(positionX, mRepeatX, mPhysics.getSize().x);
   resetTickScrollPositions();
}

void k2dScroller::setScrollPositionY(F32 positionY)
{
   mScrollPositionY = repeatOffset(positionY, mRepeatY, mPhysics.getSize().y);
   resetTickScrollPositions();
}

// The angle is in degrees, with 0 pointing to negative y: angle 0 gives (0, -speed) and angle 90
// gives (speed, 0).
void k2dScroller::setScrollPolar(F32 angle, F32 speed)
{
   const F32 radians = mDegToRad(std::fmod(angle, 360.0f));
   setScroll(speed * std::sin(radians), -(std::cos(radians) * speed));
}

// With both tick offsets equal, interpolation gives the same point for any time, so a jump in
// position is not drawn as a slide.
void k2dScroller::resetTickScrollPositions()
{
   mPreTickOffset = mPostTickOffset = mRenderOffset = k2dVector(mScrollPositionX, mScrollPositionY);
}

void k2dScroller::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   if (!copyGoesOn(destination))
      return;
   k2dScroller* other = dynamic_cast<k2dScroller*>(destination);
   if (!other)
      return;
   // Without a valid image here, the destination keeps the one it has.
   if (getImageMap())
      other->setImageMap(getImageMapName());
   other->setRepeat(mRepeatX, mRepeatY);
   other->setScroll(mScrollX, mScrollY);
   // Copied directly because the values are already in repeats; setScrollPosition would scale them
   // a second time. The reset must follow, since setScroll above reset the offsets to the old
   // position.
   other->mScrollPositionX = mScrollPositionX;
   other->mScrollPositionY = mScrollPositionY;
   other->resetTickScrollPositions();
}

void k2dScroller::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   Parent::integrateObject(sceneTime, elapsedTime);
   // The parent's step can leave the object deleted, so this is checked before going on. Without
   // an image the scroll stands still.
   if (isDeleted() || !getImageMap())
      return;
   const k2dVector& size = mPhysics.getSize();
   // Distance converted to repeats: repeat 2, size 40, speed 10 and 0.1 seconds give 2 / 40 * 10 *
   // 0.1 = 0.05. A zero size gives no movement instead of a division by zero.
   const F32 dx = size.x == 0.0f ? 0.0f : mRepeatX / size.x * mScrollX * elapsedTime;
   const F32 dy = size.y == 0.0f ? 0.0f : mRepeatY / size.y * mScrollY * elapsedTime;
   mScrollPositionX += dx;
   mScrollPositionY += dy;

   // The old end becomes the new start, so it must be saved before the end is overwritten.
   mPreTickOffset = mPostTickOffset;
   mPostTickOffset.set(mScrollPositionX, mScrollPositionY);
   // Set before the wrap below, which is harmless because renderObject uses only the fractional
   // part.
   mRenderOffset = mPreTickOffset;

   // Wrapped only when the offset did not pass a whole repeat in this tick,
   // so the interpolation inside the tick stays continuous.
   const auto wrap = [](F32 step, F32& position, F32& pre, F32& post) {
      const F32 p = std::fmod(pre, 1.0f);
      const F32 c = std::fmod(post, 1.0f);
      // Going from 0.98 to 1.03 the fractions are 0.98 and 0.03, so nothing is wrapped; wrapping
      // would make the blend run backwards. On the next tick 1.03 and 1.08 become 0.03 and 0.08.
      // Negative steps mirror this, as fmod keeps the sign.
      if ((step > 0.0f && p < c) || (step <= 0.0f && p > c))
      {
         position = post = c;
         pre = p;
      }
   };
   wrap(dx, mScrollPositionX, mPreTickOffset.x, mPostTickOffset.x);
   wrap(dy, mScrollPositionY, mPreTickOffset.y, mPostTickOffset.y);
}

// timeDelta is the part of the tick still to come: 1 gives its start and 0 its end. From 0.2 to
// 0.3 with timeDelta 0.25, the offset is 0.3 * 0.75 + 0.2 * 0.25 = 0.275.
void k2dScroller::interpolateTick(F32 timeDelta)
{
   Parent::interpolateTick(timeDelta);
   mRenderOffset = mPostTickOffset * (1.0f - timeDelta) + mPreTickOffset * timeDelta;
}

void k2dScroller::renderObject(const RectF& view, const RectF& clip)
{
   k2dImageMapDatablock* map = getImageMap();
   const k2dImageMapDatablock::cFrameOut* record = map ? map->getImageMapFrame(0) : nullptr;
   // With no image or no first frame the parent's drawing at the end is skipped too.
   if (!record)
      return;

   glEnable(GL_TEXTURE_2D);
   // Whole repeats look identical, so only the fraction is kept, which also keeps the texture
   // coordinates small.
   const F32 ox = std::fmod(mRenderOffset.x, 1.0f);
   const F32 oy = std::fmod(mRenderOffset.y, 1.0f);
   map->bindImageMapFrame(0);
   const k2dImageMapDatablock::cFrameTexelArea& frame = record->mTexelArea;
   // Works on a copy, because the record belongs to the image map and must keep its own
   // coordinates.
   k2dImageMapDatablock::cFrameTexelArea area = frame;
   area.mX1 = ox + frame.mX1;
   area.mY1 = oy + frame.mY1;
   // For a frame from 0 to 1, an offset of 0.25 and a repeat of 3, the coordinates run from 0.25
   // to 3.25, which is three copies.
   area.mX2 = ox + frame.mX2 * mRepeatX;
   area.mY2 = oy + frame.mY2 * mRepeatY;

   setBlendOptions();
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

   // Clamping stops filtering from blending in the opposite edge, but it would smear a repeated or
   // shifted image. It is therefore chosen per axis, only for one still, unshifted copy.
   const bool clampX = mFabs(mRepeatX - 1.0f) < ClampTolerance && mFabs(mScrollX) < ClampTolerance &&
                       mFabs(ox) < ClampTolerance;
   const bool clampY = mFabs(mRepeatY - 1.0f) < ClampTolerance && mFabs(mScrollY) < ClampTolerance &&
                       mFabs(oy) < ClampTolerance;
   map->setTextureClamp(clampX, clampY);
   // The clamp settings bound other pages: bind the frame's again.
   map->bindImageMapFrame(0);
   k2dDrawFrameStrip(mWorldClipCorners, area);

   glDisable(GL_TEXTURE_2D);
   // Clamping is switched back on because the texture settings belong to the image map, which
   // other objects may share.
   map->setTextureClamp(true, true);
   Parent::renderObject(view, clip);
}

//------------------------------------------------------------------ stream

bool k2dScroller::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   // When the id can't be claimed, the call ends as a success with nothing written.
   if (!k2dStreamFrame::claimSerialiseId(mScrollerSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   const k2dImageMapDatablock* map = getImageMap();
   // The order must match the reads in loadStream. The flag says whether a name follows.
   if (!stream.write(mRepeatX) || !stream.write(mRepeatY) || !stream.write(mScrollX) || !stream.write(mScrollY) ||
       !stream.write(map != nullptr))
      return false;
   if (map)
      stream.writeString(getImageMapName());
   // Also catches a failed writeString, whose result is not tested directly.
   return stream.getStatus() == Stream::Ok;
}

// Reads the scroller's values into locals and applies them only once all have arrived, so a short
// read leaves this class's members as they were. The parent's part has been loaded by then.
bool k2dScroller::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   k2dStreamReader read(stream);
   F32 repeatX = 1.0f, repeatY = 1.0f, scrollX = 0.0f, scrollY = 0.0f;
   bool hasImageMap = false;
   // Filled only when the flag is set, and used only under that same flag.
   char name[256];
   read(repeatX);
   read(repeatY);
   read(scrollX);
   read(scrollY);
   read(hasImageMap);
   if (hasImageMap)
      read.string(name);
   if (!read.ok())
      return gFrame.reportShortRead();
   // The result is ignored: an unknown image only causes a warning and the load goes on.
   if (hasImageMap)
      setImageMap(name);
   // Going through the setters applies the repeat floor to loaded values and brings the tick
   // offsets in line with the current position.
   setRepeat(repeatX, repeatY);
   setScroll(scrollX, scrollY);
   return true;
}

//------------------------------------------------------------------ script

namespace
{
/// The point of a two-value method: one argument of two words, or two
/// arguments whose first is one word; false after the method's warning.
bool readPair(S32 argc, const char** argv, const char* method, k2dVector& out)
{
   // Reading starts at 2 because the first two entries are the method name and the object.
   // Comparing next with argc rejects leftovers, such as a third number after \"x y\".
   const k2dPointArgument point = k2dReadPointArgument(argc, argv, 2);
   if (!point.isValid() || point.next != argc)
   {
      Con::warnf("k2dScroller::%s() - Invalid number of parameters!", method);
      return false;
   }
   out = point.point;
   return true;
}
}

ConsoleMethod(k2dScroller, setImageMap, void, 3, 3, "(imageMapName$) - Sets the imageMap Name.@return No return value.")
{
   // The setter's result is dropped, so a script learns of a failure only from the console
   // warning.
   object->setImageMap(argv[2]);
}

ConsoleMethod(k2dScroller, getImageMap, const char*, 2, 2, "()\n @return Returns the image map.")
{
   return object->getImageMapName();
}

ConsoleMethod(k2dScroller, setRepeatX, void, 3, 3,
              "(repeatX) Sets the number of times to repeat the texture over x direction\n@return No return value.")
{
   object->setRepeat(dAtof(argv[2]), object->mRepeatY);
}

ConsoleMethod(k2dScroller, setRepeatY, void, 3, 3,
              "(repeatY) Sets the number of timnes to repeat the texture in y direction.\n@return No return value.")
{
   object->setRepeat(object->mRepeatX, dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, getRepeatX, F32, 2, 2, "() \n @return Returns repeat X value")
{
   return object->mRepeatX;
}

ConsoleMethod(k2dScroller, getRepeatY, F32, 2, 2, "() \n @return Returns repeat Y value")
{
   return object->mRepeatY;
}

ConsoleMethod(k2dScroller, setScrollX, void, 3, 3,
              "(ScrollX) Sets the scroll speed in x direction\n@return No return value.")
{
   object->setScroll(dAtof(argv[2]), object->mScrollY);
}

ConsoleMethod(k2dScroller, setScrollY, void, 3, 3,
              "(ScrollY) Sets the scroll speed in the Y direction\n@return No return value.")
{
   object->setScroll(object->mScrollX, dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, getScrollX, F32, 2, 2, "() \n @return Returns Scroll speed in x direction.")
{
   return object->mScrollX;
}

ConsoleMethod(k2dScroller, getScrollY, F32, 2, 2, "() \n @return Returns Scroll speed in y direction.")
{
   return object->mScrollY;
}

ConsoleMethod(k2dScroller, setScrollPositionX, void, 3, 3,
              "(ScrollPositionX) Set the texture's position in x direction\n@return No return value.")
{
   // Takes a distance in scene units, converted with the repeat and size the object has at this
   // moment.
   object->setScrollPositionX(dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, setScrollPositionY, void, 3, 3,
              "(ScrollPositionY) Set the texture's position in y direction\n@return No return value.")
{
   object->setScrollPositionY(dAtof(argv[2]));
}

ConsoleMethod(k2dScroller, getScrollPositionX, F32, 2, 2, "() \nReturns  texture's position in x direction")
{
   // Gives the stored offset in repeats, not the distance passed to the setter: with size 40 and
   // repeat 2, setting 30 reads back as 0.5.
   return object->mScrollPositionX;
}

ConsoleMethod(k2dScroller, getScrollPositionY, F32, 2, 2, "() \nReturns texture's position in y direction")
{
   return object->mScrollPositionY;
}

// The limits of 3 and 4 count the method name and object, leaving room for one \"x y\" argument or
// two separate ones.
ConsoleMethod(k2dScroller, setRepeat, void, 3, 4,
              "(repeatX / repeatY) Sets the Repeat X/Y repetition in each direction.\n"
              "@param repeatX/Y The number of times to repeat in each direction as either (\"x y\") or (x, y)\n"
              "@return No return value.")
{
   k2dVector repeat;
   if (readPair(argc, argv, "setRepeat", repeat))
      object->setRepeat(repeat.x, repeat.y);
}

ConsoleMethod(k2dScroller, setScroll, void, 3, 4,
              "(offsetX / offsetY) Sets the Scroll speed."
              "@param offsetX/Y The scroll speed in each direction as either (\"x y\") or (x, y)\n"
              "@return No return value.")
{
   k2dVector speed;
   if (readPair(argc, argv, "setScroll", speed))
      object->setScroll(speed.x, speed.y);
}

ConsoleMethod(k2dScroller, setScrollPolar, void, 4, 4,
              "(angle, scrollSpeed) Sets Auto-Pan Polarwise.\n"
              "@param angle Polar angle.\n"
              "@param scrollSpeed Speed as polar magnitude\n"
              "@return No return value.")
{
   object->setScrollPolar(dAtof(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(k2dScroller, setScrollPosition, void, 3, 4,
              "(positionX / positionY) Sets the Scroll position X/Y."
              "@param positionX/Y The scroll texture position as either (\"x y\") or (x, y)\n"
              "@return No return value.")
{
   k2dVector position;
   // On a bad argument count readPair has already warned, and the current position stays.
   if (readPair(argc, argv, "setScrollPosition", position))
      object->setScrollPosition(position.x, position.y);
}

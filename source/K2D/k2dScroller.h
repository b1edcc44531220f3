#ifndef _KORVANE_K2DSCROLLER_H_
#define _KORVANE_K2DSCROLLER_H_

// A scene object that fills its oriented rectangle with one FULL image map
// repeated a (possibly fractional) number of times each way and scrolls it
// at a constant speed, wrapping round. The offset is advanced on each scene
// tick and interpolated between ticks; during the tick in which it passes
// a whole repeat it stays unwrapped so the interpolation stays continuous.
//
// The scrollPositionX/Y fields read back the offset in image repeats but
// are set in world units (as setScrollPosition), and the stream keeps no
// position: a scroller read back from script text or a stream does not
// keep its exact offset.

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"

class k2dScroller : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   F32 mRepeatX, mRepeatY;
   F32 mScrollX, mScrollY;
   k2dImageMapSmartPtr mImageMapDatablock;
   StringTableEntry mImageMapName;
   F32 mScrollPositionX, mScrollPositionY;
   k2dVector mPreTickOffset, mPostTickOffset, mRenderOffset;
   U32 mScrollerSerialiseID;

   k2dScroller();
   DECLARE_CONOBJECT(k2dScroller);
   static void initPersistFields();

   bool onAdd() override;

   /// Holds a valid FULL image map; false after a warning otherwise.
   bool setImageMap(const char* imageMapName);
   /// The held, valid image map, or null.
   k2dImageMapDatablock* getImageMap() const;
   const char* getImageMapName() const;
   void setRepeat(F32 repeatX, F32 repeatY);
   void setScroll(F32 scrollX, F32 scrollY);
   /// World distances along the object's width and height.
   void setScrollPosition(F32 positionX, F32 positionY);
   /// One axis in world units, the other kept.
   void setScrollPositionX(F32 positionX);
   void setScrollPositionY(F32 positionY);
   void setScrollPolar(F32 angle, F32 speed);
   void resetTickScrollPositions();

   void copyTo(SimObject* destination) override;
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   void interpolateTick(F32 timeDelta) override;
   void renderObject(const RectF& view, const RectF& clip) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
};

#endif

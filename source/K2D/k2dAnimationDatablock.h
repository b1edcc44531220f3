#ifndef _KORVANE_K2DANIMATIONDATABLOCK_H_
#define _KORVANE_K2DANIMATIONDATABLOCK_H_

// A frame animation over one image map: which of the map's frames it shows
// and in which order, how long one pass lasts, whether it cycles, and where
// it starts. Played by k2dAnimationController.

#include "K2D/k2dImageMapDatablock.h"
#include "console/simObjectPtr.h"

class k2dAnimationDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   // Persistent fields.
   StringTableEntry mImageMapName;
   StringTableEntry mAnimationFramesString;
   F32 mAnimationTime;
   bool mAnimationCycle;
   bool mRandomStart;
   S32 mStartFrame;

   // Derived state.
   SimObjectPtr<k2dImageMapDatablock> mImageMap;
   Vector<U32> mAnimationFrames;
   F32 mFrameTime;

   k2dAnimationDatablock();
   DECLARE_CONOBJECT(k2dAnimationDatablock);
   static void initPersistFields();

   bool onAdd() override;

   /// Builds the frame list from the image map's frames; sets the validity
   /// flag when at least one frame remains.
   void calculateAnimation();

   k2dImageMapDatablock* getImageMap() const { return mImageMap; }
   const Vector<U32>& getAnimationFrames() const { return mAnimationFrames; }
};

#endif

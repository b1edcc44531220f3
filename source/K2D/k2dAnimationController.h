#ifndef _KORVANE_K2DANIMATIONCONTROLLER_H_
#define _KORVANE_K2DANIMATIONCONTROLLER_H_

// Plays one animation datablock for one user (an animated sprite, an
// emitter or a particle, an animated tile): keeps the animation time,
// turns it into the current frame, holds the current frame's page texture
// and texel rectangle, restores a previous animation when asked, and
// writes its state as a block nested in its owner's ("2DAC").

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "dgl/gTexManager.h"

class k2dAnimationController
{
public:
   StringTableEntry mCurrentAnimationName;
   SimObjectPtr<k2dAnimationDatablock> mAnimationDatablock;
   StringTableEntry mLastAnimationName;
   S32 mLastFrameIndex;
   k2dImageMapSmartPtr mImageMapDataBlock;
   S32 mCurrentFrameIndex;
   k2dImageMapDatablock::cFramePixelArea mCurrentFramePixelArea;
   k2dImageMapDatablock::cFrameTexelArea mCurrentFrameTexelArea;
   TextureHandle mCurrentFrameTexture;
   S32 mMaxFrameIndex;
   F32 mCurrentTime;
   F32 mCurrentModTime;
   F32 mTotalTime;
   F32 mFrameTime;
   bool mAutoRestoreAnimation;
   bool mAnimationFinished;
   S32 mLastFrameWarned;
   U32 mLastSerialiseID;
   /// The image-map frame shown (an entry of the frame list).
   U32 mCurrentImageMapFrame;

   k2dAnimationController();
   virtual ~k2dAnimationController() = default;

   /// Starts an animation; frameIndex -1 gives no start frame. False
   /// (after a warning, except for an empty name) leaves everything as it
   /// was.
   bool playAnimation(const char* animationName, bool autoRestore, S32 frameIndex, bool mergeTime);
   /// Advances the time and selects the frame; true when the frame index
   /// changed.
   bool updateAnimation(F32 elapsedTime);
   /// Jumps to a frame of the animation.
   void setAnimationFrame(U32 frame);
   void resetTime() { mCurrentTime = 0.0f; }
   /// Playing an animation whose image map is still there.
   bool getIsValid() const
   {
      const k2dAnimationDatablock* datablock = mAnimationDatablock;
      return !mAnimationFinished && datablock && datablock->getImageMap();
   }
   /// An animation whose frame can be drawn (playing or finished).
   bool getCanDraw() const
   {
      const k2dAnimationDatablock* datablock = mAnimationDatablock;
      return datablock && datablock->getImageMap();
   }
   /// Binds the current frame's page (texture 0 when there is none) and
   /// gives the frame's texel rectangle.
   const k2dImageMapDatablock::cFrameTexelArea& getCurrentFrameAreaBind();

   StringTableEntry getCurrentAnimationName() const { return mCurrentAnimationName; }
   S32 getCurrentFrameIndex() const { return mCurrentFrameIndex; }
   F32 getCurrentTime() const { return mCurrentTime; }
   bool getIsFinished() const { return mAnimationFinished; }

   virtual bool loadStream(Stream& stream, k2dSceneGraphBase* scene, k2dSceneObject::tSerialiseList& objects,
                           bool keepDrawOrder);
   virtual bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);

private:
   /// Holds the texture the current frame's page has now (none without a
   /// frame record); the frame's record, or null.
   const k2dImageMapDatablock::cFrameOut* followPageTexture();
};

#endif

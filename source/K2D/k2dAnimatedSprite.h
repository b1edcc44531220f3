#ifndef _KORVANE_K2DANIMATEDSPRITE_H_
#define _KORVANE_K2DANIMATEDSPRITE_H_

// A scene object playing an animation datablock over its oriented
// rectangle. It advances its controller on every scene integration and
// tells its script when an animation starts ("onAnimationStart"), shows a
// new frame ("onFrameChange", when switched on) and ends
// ("onAnimationEnd", at the integration after the one it ended in).

#include "K2D/k2dAnimationController.h"
#include "K2D/k2dSceneObject.h"

class k2dAnimatedSprite : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dAnimationController mAnimationController;
   bool mAnimationEndReported;
   bool mFrameChangeCallback;
   U32 mAnimatedSpriteSerialiseID;

   k2dAnimatedSprite();
   DECLARE_CONOBJECT(k2dAnimatedSprite);
   static void initPersistFields();

   bool playAnimation(const char* animationName, bool autoRestore, S32 frameIndex, bool mergeTime);
   void setFrameChangeCallback(bool flag) { mFrameChangeCallback = flag; }

   void copyTo(SimObject* destination) override;
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   void renderObject(const RectF& view, const RectF& clip) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
};

#endif

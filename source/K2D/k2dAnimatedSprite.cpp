/*
 * Drives an animation controller from a scene object: the controller picks the frame, and the code
 * here advances it, draws its frame and calls the script. Script calls, the animationName field
 * and copying all start animations through the sprite's playAnimation, which clears
 * mAnimationEndReported; integrateObject sets the flag again when it reports the end, so one start
 * brings at most one end report. Saving puts that flag ahead of the controller's block, and
 * loading reads them back in the same order.
 */
#include "K2D/k2dAnimatedSprite.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformGL.h"

IMPLEMENT_CONOBJECT(k2dAnimatedSprite);

namespace
{
const k2dStreamFrame::Version gVersions[] = {{4, false}};
const k2dStreamFrame gFrame("k2dAnimatedSprite", k2dMakeStreamTag("2DAS"), 4, gVersions, 1);

/// The frame-change text every animated sprite formats into.
char gFrameChangeText[16];

// The result is false whether or not the animation started. The name is stored by the controller's
// playAnimation, and only once the animation has been accepted.
bool setAnimationNameField(void* obj, const char* data)
{
   static_cast<k2dAnimatedSprite*>(obj)->playAnimation(data, false, -1, false);
   return false;
}
}

// The controller starts out finished, so the end has to count as reported already; otherwise the
// first integration would call onAnimationEnd with nothing played.
k2dAnimatedSprite::k2dAnimatedSprite()
   : mAnimationEndReported(true), mFrameChangeCallback(false), mAnimatedSpriteSerialiseID(1)
{
}

void k2dAnimatedSprite::initPersistFields()
{
   // The offset points into the controller, so the field shows the name of the animation now
   // playing, also after the controller has restored an earlier one by itself.
   addProtectedField("animationName", TypeString,
                     Offset(mAnimationController.mCurrentAnimationName, k2dAnimatedSprite), &setAnimationNameField);
   Parent::initPersistFields();
}

bool k2dAnimatedSprite::playAnimation(const char* animationName, bool autoRestore, S32 frameIndex, bool mergeTime)
{
   // Only an animation that starts can end: a refused one leaves the flag,
   // so a sprite that never played never reports an end.
   if (!mAnimationController.playAnimation(animationName, autoRestore, frameIndex, mergeTime))
      return false;
   mAnimationEndReported = false;
   if (isMethod("onAnimationStart"))
      Con::executef(this, 1, "onAnimationStart");
   return true;
}

// The copy starts the same animation from its own start: elapsed time and auto-restore do not
// carry over. If this sprite never played, the name is empty and nothing starts.
void k2dAnimatedSprite::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   if (!copyGoesOn(destination))
      return;
   if (k2dAnimatedSprite* sprite = dynamic_cast<k2dAnimatedSprite*>(destination))
      sprite->playAnimation(mAnimationController.getCurrentAnimationName(), false, -1, false);
}

void k2dAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   Parent::integrateObject(sceneTime, elapsedTime);
   // The parent's step can leave this object deleted, so this is checked before the controller is
   // advanced or the script called.
   if (isDeleted())
      return;
   if (mAnimationController.getIsFinished())
   {
      if (!mAnimationEndReported)
      {
         // Set before the call: a script that plays another animation from onAnimationEnd clears
         // the flag again, and setting it afterwards would swallow that animation's end.
         mAnimationEndReported = true;
         Con::executef(this, 1, "onAnimationEnd");
      }
      return;
   }
   // updateAnimation has to stand before mFrameChangeCallback in this condition; the other way
   // round, the animation would stand still while the callback is off. The start frame is not
   // reported, because playAnimation has already taken the controller to it.
   if (mAnimationController.getIsValid() && mAnimationController.updateAnimation(elapsedTime) && mFrameChangeCallback)
   {
      // The longest S32, "-2147483648", needs 12 bytes with its terminator, so 16 are enough. The
      // buffer is shared, so the text holds only until the next sprite formats its own.
      dSprintf(gFrameChangeText, sizeof(gFrameChangeText), "%d", mAnimationController.getCurrentFrameIndex());
      if (isMethod("onFrameChange"))
         Con::executef(this, 2, "onFrameChange", gFrameChangeText);
   }
}

void k2dAnimatedSprite::renderObject(const RectF& view, const RectF& clip)
{
   if (!mAnimationController.getCanDraw())
      return;
   glEnable(GL_TEXTURE_2D);
   // Besides returning the area this binds the page's texture, so it must come before the strip is
   // drawn.
   const k2dImageMapDatablock::cFrameTexelArea& area = mAnimationController.getCurrentFrameAreaBind();
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   setBlendOptions();
   k2dDrawFrameStrip(mWorldClipCorners, area);
   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(view, clip);
}

//------------------------------------------------------------------ stream

bool k2dAnimatedSprite::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   // The id is claimed before the parent writes, so a repeated id leaves out the parent's block as
   // well as this one and still counts as success.
   if (!k2dStreamFrame::claimSerialiseId(mAnimatedSpriteSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   if (!stream.write(mAnimationEndReported))
      return false;
   return mAnimationController.saveStream(stream, serialiseId, serialiseKey);
}

bool k2dAnimatedSprite::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects,
                                   bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   bool reported = true;
   if (!stream.read(&reported))
      return gFrame.reportShortRead();
   mAnimationEndReported = reported;
   // The controller restarts the animation itself, not through the sprite's playAnimation, so the
   // flag just loaded stands and onAnimationStart is not called.
   return mAnimationController.loadStream(stream, scene, objects, keepDrawOrder);
}

//------------------------------------------------------------------ script

ConsoleMethod(k2dAnimatedSprite, setFrameChangeCallback, void, 3, 3,
              "(bool enabled) - Sets the frame-change callback status.\n"
              "@param enabled Whether or not to call the onFrameChange callback\n"
              "@return No return value.")
{
   object->setFrameChangeCallback(dAtob(argv[2]));
}

ConsoleMethod(k2dAnimatedSprite, setAnimationFrame, void, 3, 3,
              "(int frame) - Sets the current animation frame.\n"
              "@param frame Which frame of the animation to display\n"
              "@return No return value.")
{
   // A negative number turns into a huge unsigned one, which the controller refuses with a
   // warning. The jump raises no onFrameChange: the controller notes the new frame during this
   // call, so the next integration sees no change from it.
   object->mAnimationController.setAnimationFrame((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dAnimatedSprite, getIsAnimationFinished, bool, 2, 2,
              "() - Checks animation status.\n"
              "@return (bool finished) Whether or not the animation is finished")
{
   return object->mAnimationController.getIsFinished();
}

ConsoleMethod(k2dAnimatedSprite, getAnimationName, const char*, 2, 2,
              "() - Gets current animation.\n"
              "@return (string Animation) The current animation")
{
   return object->mAnimationController.getCurrentAnimationName();
}

ConsoleMethod(k2dAnimatedSprite, getAnimation, const char*, 2, 2,
              "() - Gets current animation.\n"
              "@return (string Animation) The current animation")
{
   return object->mAnimationController.getCurrentAnimationName();
}

ConsoleMethod(k2dAnimatedSprite, getAnimationFrame, S32, 2, 2,
              "() - Gets current animation frame.\n"
              "@return (int frame) The current animation frame")
{
   return object->mAnimationController.getCurrentFrameIndex();
}

ConsoleMethod(k2dAnimatedSprite, getAnimationTime, F32, 2, 2,
              "() - Gets current animation time.\n"
              "@return (float time) The current animation time")
{
   return object->mAnimationController.getCurrentTime();
}

ConsoleMethod(k2dAnimatedSprite, setAnimation, void, 3, 3,
              "(string animationName) - Sets the current animation.\n"
              "@param animationName The animation to play\n"
              "@return No return value.")
{
   // -1 asks for the animation's own start, random or fixed. The result is dropped, so a wrong
   // name shows only as a console warning.
   object->playAnimation(argv[2], false, -1, false);
}

ConsoleMethod(k2dAnimatedSprite, playAnimation, bool, 3, 6,
              "(string animationName, [bool autoRestore], [int frameIndex], [bool mergeTime]) - Plays an animation.\n"
              "@param animationName The animation to play\n"
              "@param autoRestore If true, the previous animation will be played when this new animation finishes.\n"
              "@param frameIndex The animation frame to start playing from.\n"
              "@param mergeTime Where to merge the previous animation with the new one\n"
              "@return Returns true on success.")
{
   // argc counts two entries ahead of the script's arguments: a name followed by true makes 4, so
   // auto-restore is on while the frame stays -1 and merging stays off.
   const bool autoRestore = argc >= 4 ? dAtob(argv[3]) : false;
   const S32 frameIndex = argc >= 5 ? dAtoi(argv[4]) : -1;
   const bool mergeTime = argc >= 6 ? dAtob(argv[5]) : false;
   return object->playAnimation(argv[2], autoRestore, frameIndex, mergeTime);
}

/*
 * Turns running time into a frame of an animation datablock and keeps that frame's texture and
 * texture area ready for drawing. playAnimation checks the datablock, sets up the timing and calls
 * updateAnimation with no time elapsed, so a frame is chosen at once. updateAnimation adds the
 * elapsed time, finishes or restores an animation that does not cycle, and maps the time to a
 * frame; setAnimationFrame sets the time and goes the same way. Updating and drawing share
 * followPageTexture, which keeps the held texture in step with the image map.
 */
#include "K2D/k2dAnimationController.h"

#include <cmath>

#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dUtility.h"
#include "console/console.h"
#include "platform/platformGL.h"

namespace
{
const k2dStreamFrame::Version gVersions[] = {{1, false}};
const k2dStreamFrame gFrame("k2dAnimationController", k2dMakeStreamTag("2DAC"), 1, gVersions, 1);
}

k2dAnimationController::k2dAnimationController()
   : mCurrentAnimationName(StringTable->insert("")), mLastAnimationName(StringTable->insert("")), mLastFrameIndex(0),
     mCurrentFrameIndex(0), mCurrentFramePixelArea{0, 0, 0, 0}, mCurrentFrameTexelArea{0, 0, 0, 0, 0, 0},
     mMaxFrameIndex(0), mCurrentTime(0.0f), mCurrentModTime(0.0f), mTotalTime(0.0f), mFrameTime(0.0f),
     mAutoRestoreAnimation(false), mAnimationFinished(true), mLastFrameWarned(0), mLastSerialiseID(1),
     mCurrentImageMapFrame(0)
{
}

// Every refusal comes before the first member is changed, so a failed call leaves the current
// animation running.
bool k2dAnimationController::playAnimation(const char* animationName, bool autoRestore, S32 frameIndex,
                                           bool mergeTime)
{
   if (!animationName || !*animationName)
      return false;
   k2dAnimationDatablock* animation = dynamic_cast<k2dAnimationDatablock*>(Sim::findObject(animationName));
   if (!k2dCheckDatablock(animation))
   {
      Con::warnf("k2dAnimationController::playAnimation() - Invalid k2dAnimationDatablock datablock (%s)",
                 animationName);
      return false;
   }
   // The frame time below is a division by this length, so an empty list has to stop here.
   if (animation->getAnimationFrames().empty())
   {
      Con::warnf("k2dAnimationController::playAnimation() - Cannot play k2dAnimationDatablock datablock (%s) - "
                 "Animation has no frames!",
                 animationName);
      return false;
   }
   if (!k2dCheckDatablock(animation->getImageMap()))
   {
      Con::warnf("k2dAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)",
                 animationName);
      return false;
   }

   // Taken before the old timing is overwritten; -1 means there is nothing to merge. At 1.5 of 2
   // seconds the fraction is 0.75, so a new animation of 4 seconds starts at 3.
   F32 mergeFraction = -1.0f;
   if (k2dCheckDatablock(mAnimationDatablock))
   {
      if (mergeTime)
         mergeFraction = mTotalTime > 0.0f ? mCurrentTime / mTotalTime : 0.0f;
      // Has to precede the change of the current name: this is the animation that auto-restore
      // goes back to.
      mLastAnimationName = mCurrentAnimationName;
   }

   mCurrentAnimationName = StringTable->insert(animationName);
   mAnimationDatablock = animation;
   // The holder unlocks the previous map (if another) before locking this one.
   mImageMapDataBlock = animation->getImageMap();
   const U32 length = animation->getAnimationFrames().size();
   // Four frames over 2 seconds give a last index of 3 and 0.5 seconds for each frame.
   mMaxFrameIndex = (S32)length - 1;
   mFrameTime = animation->mAnimationTime / (F32)length;
   mTotalTime = animation->mAnimationTime;

   F32 startTime;
   // Merging wins over frameIndex, but with no valid animation before this one the fraction is
   // still -1 and frameIndex decides.
   if (mergeTime && mGreaterThanOrEqual(mergeFraction, 0.0f))
      startTime = mTotalTime * mergeFraction;
   else if (frameIndex == -1)
   {
      // The factor 0.999 keeps the start short of the total time even if the random number is 1;
      // starting at the total, an animation that does not cycle would finish at once.
      if (animation->mRandomStart)
         startTime = mTotalTime * 0.999f * gK2DRandomGenerator.randF();
      else
      {
         if (animation->mStartFrame < 0 || animation->mStartFrame > mMaxFrameIndex)
         {
            Con::warnf("k2dAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at "
                       "frame#0! (frame#%d of %d in %s)",
                       animation->mStartFrame, mMaxFrameIndex, animationName);
            // Corrected in the datablock itself, so later plays start at 0 without the warning.
            animation->mStartFrame = 0;
         }
         startTime = (F32)animation->mStartFrame * mFrameTime;
      }
   }
   else
   {
      if (frameIndex < 0 || frameIndex > mMaxFrameIndex)
      {
         Con::warnf("k2dAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d in %s)",
                    frameIndex, mMaxFrameIndex, animationName);
         frameIndex = 0;
      }
      startTime = (F32)frameIndex * mFrameTime;
   }

   // No frame has index -1, so the update below counts its frame as new.
   mLastFrameIndex = -1;
   mCurrentTime = startTime;
   mLastFrameWarned = 0;
   mAutoRestoreAnimation = autoRestore;
   mAnimationFinished = false;
   // Comes last because updateAnimation reads all the state set above.
   updateAnimation(0.0f);
   return true;
}

// True only when the position in the frame list differs from the one noted by the previous update.
bool k2dAnimationController::updateAnimation(F32 elapsedTime)
{
   if (!getIsValid())
      return false;
   k2dAnimationDatablock* animation = mAnimationDatablock;
   mCurrentTime += elapsedTime;

   if (!animation->mAnimationCycle && mGreaterThanOrEqual(mCurrentTime, mTotalTime))
   {
      // Set before the restore, since a successful playAnimation clears it again; if the restore
      // fails, the animation stays finished.
      mAnimationFinished = true;
      // The restored animation is played without auto-restore, so the two do not keep handing over
      // to each other.
      const bool restored = mAutoRestoreAnimation && playAnimation(mLastAnimationName, false, -1, false);
      if (restored)
         animation = mAnimationDatablock;
      else
         mCurrentTime = (F32)((double)mTotalTime - 0.5 * (double)mFrameTime);
   }

   // A total time that is not above zero (or not a number) stays on the
   // first frame instead of dividing by it.
   S32 index = 0;
   mCurrentModTime = 0.0f;
   if (mTotalTime > 0.0f && mFrameTime > 0.0f)
   {
      // mCurrentTime itself keeps growing while an animation cycles; only the remainder is
      // wrapped. At 5.2 of 2 seconds it is 1.2, which with 0.5-second frames gives 2.4 and so
      // frame 2.
      const double passTime = std::fmod((double)mCurrentTime, (double)mTotalTime);
      if (std::isfinite(passTime))
      {
         mCurrentModTime = (F32)passTime;
         const F32 position = mCurrentModTime / mFrameTime;
         // Converting a float outside the range of S32 is undefined, so such a position becomes -1
         // and is caught by the check below.
         index = position > -2147483648.0f && position < 2147483647.0f ? (S32)position : -1;
      }
   }

   // The frame list may have been rebuilt shorter since the animation started.
   const Vector<U32>& frames = animation->getAnimationFrames();
   if (index < 0 || index > mMaxFrameIndex || (U32)index >= frames.size())
   {
      // The same bad index warns once, not on every tick; the frame chosen before stays in place.
      if (index != mLastFrameWarned)
      {
         Con::warnf("k2dAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)", index,
                    animation->getName() ? animation->getName() : "");
         mLastFrameWarned = index;
      }
      return false;
   }

   mCurrentFrameIndex = index;
   // The list turns a position in the animation into an image-map frame: with the list 4, 5, 6,
   // position 1 shows frame 5.
   mCurrentImageMapFrame = frames[index];
   if (const k2dImageMapDatablock::cFrameOut* record = followPageTexture())
   {
      mCurrentFrameTexelArea = record->mTexelArea;
      mCurrentFramePixelArea = record->mOutputArea;
   }
   // Compares list positions, not pictures: a step between two entries naming the same image-map
   // frame counts as a change.
   const bool changed = index != mLastFrameIndex;
   mLastFrameIndex = index;
   return changed;
}

const k2dImageMapDatablock::cFrameOut* k2dAnimationController::followPageTexture()
{
   const k2dImageMapDatablock* map = mImageMapDataBlock;
   const k2dImageMapDatablock::cFrameOut* record = map ? map->getImageMapFrame(mCurrentImageMapFrame) : nullptr;
   TextureObject* page = record ? map->getPageTextureObject(record->mTexturePage) : nullptr;
   // The handle is replaced only when the page's texture is a different one; with no page it is
   // emptied, letting the old texture go.
   if (page != mCurrentFrameTexture.getObject())
      mCurrentFrameTexture = page ? TextureHandle(page) : TextureHandle();
   return record;
}

void k2dAnimationController::setAnimationFrame(U32 frame)
{
   if (!getIsValid())
   {
      Con::warnf("k2dAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is "
                 "invalid!");
      return;
   }
   if (frame > (U32)mMaxFrameIndex)
   {
      Con::warnf("k2dAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d in %s)",
                 (S32)frame, mMaxFrameIndex, mCurrentAnimationName);
      return;
   }
   // Moves the clock to the start of that frame, so playing goes on from there: frame 2 at 0.5
   // seconds each is time 1.0.
   mCurrentTime = (F32)frame * mFrameTime;
   updateAnimation(0.0f);
}

const k2dImageMapDatablock::cFrameTexelArea& k2dAnimationController::getCurrentFrameAreaBind()
{
   // After a texture flush the map's pages are new textures: the frame
   // stays, its page's texture is taken again.
   followPageTexture();
   glBindTexture(GL_TEXTURE_2D, mCurrentFrameTexture.getGLName());
   return mCurrentFrameTexelArea;
}

//------------------------------------------------------------------ stream

bool k2dAnimationController::saveStream(Stream& stream, U32 serialiseId, U32)
{
   if (!k2dStreamFrame::claimSerialiseId(mLastSerialiseID, serialiseId))
      return true;
   if (!gFrame.writeHeader(stream))
      return false;
   if (!stream.write(mAnimationFinished))
      return false;
   // A finished animation is stored as the flag alone; loadStream stops at the same point.
   if (mAnimationFinished)
      return true;
   if (!stream.write(mAutoRestoreAnimation))
      return false;
   // The previous name is written only with auto-restore on, and the flag just before it tells the
   // reader whether to expect it.
   if (mAutoRestoreAnimation)
      stream.writeString(mLastAnimationName);
   stream.writeString(mCurrentAnimationName);
   // The results of the string writes are not looked at one by one; the stream's status covers
   // them here.
   return stream.getStatus() == Stream::Ok;
}

bool k2dAnimationController::loadStream(Stream& stream, k2dSceneGraphBase*, k2dSceneObject::tSerialiseList&, bool)
{
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   k2dStreamReader read(stream);
   bool finished = true;
   read(finished);
   if (!read.ok())
      return gFrame.reportShortRead();
   if (finished)
   {
      // Only the flag changes here; names, datablock and frame stay as they were.
      mAnimationFinished = true;
      return true;
   }
   bool autoRestore = false;
   char previous[256], current[256];
   read(autoRestore);
   if (autoRestore)
      read.string(previous);
   read.string(current);
   if (!read.ok())
      return gFrame.reportShortRead();
   if (autoRestore)
      mLastAnimationName = StringTable->insert(previous);
   // The time is not stored: the animation starts again.
   playAnimation(StringTable->insert(current), autoRestore, -1, false);
   // The block has been read in full, so loading succeeds even if the named animation could not be
   // started.
   return true;
}

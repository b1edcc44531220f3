/*
 * Turns a list of frame numbers held as text into the frame list and per-frame time that an
 * animation plays from. Registration resolves the image map by name first, because
 * calculateAnimation checks the requested frames against that map's frame count. The base class's
 * onAdd comes last and runs only if the list could be built. Script can run the calculation again
 * after changing the fields.
 */
#include "K2D/k2dAnimationDatablock.h"

#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(k2dAnimationDatablock);

k2dAnimationDatablock::k2dAnimationDatablock()
   : mImageMapName(StringTable->insert("")), mAnimationFramesString(StringTable->insert("")), mAnimationTime(1.0f),
     mAnimationCycle(true), mRandomStart(false), mStartFrame(0), mFrameTime(0.0f)
{
}

void k2dAnimationDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageMap", TypeString, Offset(mImageMapName, k2dAnimationDatablock));
   addField("animationFrames", TypeString, Offset(mAnimationFramesString, k2dAnimationDatablock));
   addField("animationTime", TypeF32, Offset(mAnimationTime, k2dAnimationDatablock));
   addField("animationCycle", TypeBool, Offset(mAnimationCycle, k2dAnimationDatablock));
   addField("randomStart", TypeBool, Offset(mRandomStart, k2dAnimationDatablock));
   addField("startFrame", TypeS32, Offset(mStartFrame, k2dAnimationDatablock));
}

bool k2dAnimationDatablock::onAdd()
{
   // Cleared first so that the early returns in calculateAnimation leave the flag false and the
   // registration is refused.
   setIsValid(false);
   SimObject* found = Sim::findObject(mImageMapName);
   k2dImageMapDatablock* map = dynamic_cast<k2dImageMapDatablock*>(found);
   if (!k2dCheckDatablock(map))
   {
      const char* name = found && found->getName() ? found->getName() : "UNKNOWN!";
      Con::warnf("k2dAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (%s)", name);
      mImageMap = nullptr;
      return false;
   }
   mImageMap = map;
   calculateAnimation();
   if (!getIsValid())
      return false;
   // The base onAdd sets the valid flag itself, so a failed build must be caught before this call.
   return Parent::onAdd();
}

void k2dAnimationDatablock::calculateAnimation()
{
   mAnimationFrames.clear();
   k2dImageMapDatablock* map = mImageMap;
   if (!map)
      return;
   const U32 frameCount = map->getImageMapFrameCount();
   const U32 words = k2dStringElements::getStringElementCount(mAnimationFramesString);
   if (words > 0)
   {
      for (U32 i = 0; i < words; i++)
      {
         const S32 value = dAtoi(k2dStringElements::getStringElement(mAnimationFramesString, i));
         // The cast makes a negative number huge, so this one comparison rejects both ends of the
         // range. With a map of 4 frames, "0 3 7 -1" keeps 0 and 3. Repeated frames are kept, in
         // the order given.
         if ((U32)value < frameCount)
            mAnimationFrames.push_back((U32)value);
         else
            Con::printf("k2dAnimationDatablock::calculateAnimation() - Skipping invalid frame #%d for animation (%s) "
                        "using imageMap (%s) which only has frame(s) #0 to #%d!",
                        value, getName() ? getName() : "", map->getName() ? map->getName() : "",
                        (S32)frameCount - 1);
      }
      if (mAnimationFrames.empty())
      {
         Con::warnf("k2dAnimationController::calculateAnimation() - Invalid k2dAnimationDatablock datablock (%s) - "
                    "Animation has no valid frames!",
                    getName() ? getName() : "");
         return;
      }
   }
   else
   {
      // No frames named means the whole map in its own order.
      for (U32 frame = 0; frame < frameCount; frame++)
         mAnimationFrames.push_back(frame);
   }
   // A map without frames gives an empty list: valid, but nothing to play.
   setIsValid(true);
   // The time is shared among the frames kept, not those asked for: 1.0 over "0 1 9" on a 4-frame
   // map gives two frames of 0.5 each. An empty list would divide by zero.
   mFrameTime = mAnimationFrames.empty() ? 0.0f : mAnimationTime / (F32)mAnimationFrames.size();
}

ConsoleMethod(k2dAnimationDatablock, calculateAnimation, void, 2, 2,
              "() Calculates the animation based on the number of frames and the timesteps."
              "@return No return value.")
{
   object->calculateAnimation();
}

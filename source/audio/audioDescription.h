#ifndef _KORVANE_AUDIODESCRIPTION_H_
#define _KORVANE_AUDIODESCRIPTION_H_

// How a sound plays: the record every AudioDescription datablock holds and
// looping sounds and streams copy.

#include "math/mPoint.h"
#include "platform/types.h"

namespace Audio
{
/// Volume channels run 0..NumVolumeChannels-1.
enum : S32 { NumVolumeChannels = 32 };

struct Description
{
   F32 mVolume = 1.0f;   ///< linear, 0..1
   bool mIsLooping = false;
   bool mIsStreaming = false;   ///< read piece by piece by a stream source
   bool mIs3D = false;          ///< distances and cone apply

   F32 mReferenceDistance = 1.0f;   ///< full volume up to here
   F32 mMaxDistance = 100.0f;       ///< silent from here on
   S32 mConeInsideAngle = 360;      ///< degrees
   S32 mConeOutsideAngle = 360;     ///< degrees
   F32 mConeOutsideVolume = 1.0f;   ///< 0..1
   Point3F mConeVector = Point3F(0.0f, 0.0f, 1.0f);
   F32 mEnvironmentLevel = 0.0f;    ///< 0..1

   // Carried and sent, not used when playing.
   S32 mLoopCount = -1;
   S32 mMinLoopGap = 0;
   S32 mMaxLoopGap = 0;

   S32 mType = 0;   ///< volume channel

   /// What a freed sound slot or stream holds: silent, no distances, no
   /// cone, no loops.
   static Description cleared()
   {
      Description d;
      d.mVolume = 0.0f;
      d.mReferenceDistance = 0.0f;
      d.mMaxDistance = 0.0f;
      d.mConeInsideAngle = 0;
      d.mConeOutsideAngle = 0;
      d.mConeOutsideVolume = 0.0f;
      d.mConeVector = Point3F(0.0f, 0.0f, 0.0f);
      d.mLoopCount = 0;
      return d;
   }
};
}

#endif

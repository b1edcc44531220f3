// What each pooled source holds, and setting a pooled source up for a sound:
// the layer remembers the parameters it last gave each source, so that setting
// a sound up passes only the values that differ from what the source already
// has. Every OpenAL call takes the context's lock, and one-shot
// sounds of one description set the same values over and over.
//
// A value is remembered only when the layer itself set it and OpenAL takes
// it (a value out of OpenAL's range is refused by OpenAL and so always passed
// on). Whatever else may touch a source makes the layer forget it: a stream
// playing on it, a parameter set through alxSource*, its name handed out for
// tests and benchmarks, and the sources being made anew.

#include "audio/audioPool.h"

#include <AL/al.h>
#include <cmath>
#include <cstring>
#include "audio/audioDescription.h"
#include "math/mMatrix.h"

namespace Audio
{
namespace
{
/// The parameters remembered, in the order of their bits.
enum Param : U32
{
   Gain,
   Pitch,
   ConeOuterGain,
   ReferenceDistance,
   MaxDistance,
   Looping,
   ConeInnerAngle,
   ConeOuterAngle,
   SourceRelative,
   Position,
   Direction,
   ParamCount
};

struct HeldParams
{
   U32 known = 0;   ///< one bit per Param
   U32 value[ParamCount][3] = {};
};

HeldParams gHeld[MaxSources];

inline S32 paramOf(S32 param)
{
   switch (param)
   {
   case AL_GAIN:
      return Gain;
   case AL_PITCH:
      return Pitch;
   case AL_CONE_OUTER_GAIN:
      return ConeOuterGain;
   case AL_REFERENCE_DISTANCE:
      return ReferenceDistance;
   case AL_MAX_DISTANCE:
      return MaxDistance;
   case AL_LOOPING:
      return Looping;
   case AL_CONE_INNER_ANGLE:
      return ConeInnerAngle;
   case AL_CONE_OUTER_ANGLE:
      return ConeOuterAngle;
   case AL_SOURCE_RELATIVE:
      return SourceRelative;
   case AL_POSITION:
      return Position;
   case AL_DIRECTION:
      return Direction;
   default:
      return -1;
   }
}

/// Whether OpenAL takes the value (its own range checks).
inline bool acceptedf(S32 param, F32 value)
{
   if (!std::isfinite(value))
      return false;
   if (param == AL_CONE_OUTER_GAIN)
      return value >= 0.0f && value <= 1.0f;
   return value >= 0.0f;
}

inline bool acceptedi(S32 param, S32 value)
{
   if (param == AL_CONE_INNER_ANGLE || param == AL_CONE_OUTER_ANGLE)
      return value >= 0 && value <= 360;
   return value == AL_FALSE || value == AL_TRUE;
}

/// True when the slot's source is known to hold these bits for the param;
/// otherwise remembers them (when `accepted`) and answers false, and the
/// caller passes the value on.
inline bool holds(U32 slot, S32 param, const U32* bits, U32 count, bool accepted)
{
   const S32 index = slot < MaxSources ? paramOf(param) : -1;
   if (index < 0)
      return false;
   HeldParams& held = gHeld[slot];
   const U32 bit = 1u << index;
   U32* value = held.value[index];
   bool same = (held.known & bit) != 0;
   for (U32 i = 0; same && i < count; i++)
      same = value[i] == bits[i];
   if (same)
      return true;
   if (accepted)
   {
      for (U32 i = 0; i < count; i++)
         value[i] = bits[i];
      held.known |= bit;
   }
   else
      held.known &= ~bit;
   return false;
}

U32 bitsOf(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   return bits;
}

// The set-up below passes constant params: folded into it, the look-up of
// a param's place and the comparison come down to a few instructions each.
#define SOURCE_STATE_INLINE inline __attribute__((always_inline))

SOURCE_STATE_INLINE void passf(U32 slot, S32 param, F32 value)
{
   const U32 bits = bitsOf(value);
   if (!holds(slot, param, &bits, 1, acceptedf(param, value)))
      alSourcef(pool().mSource[slot], param, value);
}

SOURCE_STATE_INLINE void passi(U32 slot, S32 param, S32 value)
{
   const U32 bits = (U32)value;
   if (!holds(slot, param, &bits, 1, acceptedi(param, value)))
      alSourcei(pool().mSource[slot], param, value);
}

SOURCE_STATE_INLINE void pass3f(U32 slot, S32 param, F32 x, F32 y, F32 z)
{
   const U32 bits[3] = {bitsOf(x), bitsOf(y), bitsOf(z)};
   const bool accepted = std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
   if (!holds(slot, param, bits, 3, accepted))
      alSource3f(pool().mSource[slot], param, x, y, z);
}
}

void setSourcef(U32 slot, S32 param, F32 value)
{
   passf(slot, param, value);
}

void setSourcei(U32 slot, S32 param, S32 value)
{
   passi(slot, param, value);
}

void setSource3f(U32 slot, S32 param, F32 x, F32 y, F32 z)
{
   pass3f(slot, param, x, y, z);
}

void setUpSource(U32 slot, U32 alBuffer, const Description& desc, const MatrixF* transform)
{
   alSourcei(pool().mSource[slot], AL_BUFFER, (ALint)alBuffer);
   passf(slot, AL_GAIN, linearToDB(desc.mVolume * channelVolume((U32)desc.mType)));
   passi(slot, AL_LOOPING, desc.mIsLooping ? AL_TRUE : AL_FALSE);
   passf(slot, AL_PITCH, 1.0f);
   passi(slot, AL_CONE_INNER_ANGLE, desc.mConeInsideAngle);
   passi(slot, AL_CONE_OUTER_ANGLE, desc.mConeOutsideAngle);
   passf(slot, AL_CONE_OUTER_GAIN, desc.mConeOutsideVolume);
   if (transform)
   {
      const Point3F position = transform->getPosition();
      passi(slot, AL_SOURCE_RELATIVE, AL_FALSE);
      pass3f(slot, AL_POSITION, position.x, position.y, position.z);
      pass3f(slot, AL_DIRECTION, desc.mConeVector.x, desc.mConeVector.y, desc.mConeVector.z);
   }
   else
   {
      passi(slot, AL_SOURCE_RELATIVE, AL_TRUE);
      pass3f(slot, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   passf(slot, AL_REFERENCE_DISTANCE, desc.mReferenceDistance);
   passf(slot, AL_MAX_DISTANCE, desc.mMaxDistance);
}

void forgetSourceParams(U32 slot)
{
   if (slot < MaxSources)
      gHeld[slot].known = 0;
}

void forgetSourceParamsOf(U32 source)
{
   Pool& p = pool();
   for (U32 i = 0; i < p.mNumSources; i++)
      if (p.mSource[i] == source)
         forgetSourceParams(i);
}

void forgetAllSourceParams()
{
   for (U32 i = 0; i < MaxSources; i++)
      forgetSourceParams(i);
}
}

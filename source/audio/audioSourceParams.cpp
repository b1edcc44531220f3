// Source and listener parameters through the sound layer: gains on both
// sides of the gain curve, values mirrored into the remembered state of
// looping sounds and streams, channel volumes, and play lengths.

#include "audio/audioPool.h"

#include <AL/al.h>
#include <AL/alc.h>
#include "console/console.h"

using namespace Audio;

namespace
{
// Keeps stored channel volumes in range: 1.5 becomes 1 and -0.2 becomes 0.
F32 clampUnit(F32 value)
{
   return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

/// Applies a float parameter to the remembered state of a sound.
template <class Sound>
void mirrorf(Sound* sound, S32 param, F32 value)
{
   // Serves looping images and streams alike, as both carry these members under the same names.
   // Parameters not listed here are not remembered.
   switch (param)
   {
   case AL_GAIN:
      // mVolume holds the linear side of the curve, so a gain is converted back first: 0.123 is
      // stored as 0.5.
      sound->mDescription.mVolume = DBToLinear(value);
      break;
   case AL_GAIN_LINEAR:
      sound->mDescription.mVolume = value;
      break;
   case AL_PITCH:
      sound->mPitch = value;
      break;
   case AL_REFERENCE_DISTANCE:
      sound->mDescription.mReferenceDistance = value;
      break;
   case AL_CONE_OUTER_GAIN:
      sound->mDescription.mConeOutsideVolume = value;
      break;
   default:
      break;
   }
}

// Only the cone angles are remembered; a change of AL_LOOPING, for instance, leaves the remembered
// state as it was.
template <class Sound>
void mirrori(Sound* sound, S32 param, S32 value)
{
   if (param == AL_CONE_INNER_ANGLE)
      sound->mDescription.mConeInsideAngle = value;
   else if (param == AL_CONE_OUTER_ANGLE)
      sound->mDescription.mConeOutsideAngle = value;
}

template <class Sound>
void mirror3f(Sound* sound, S32 param, F32 x, F32 y, F32 z)
{
   if (param == AL_POSITION)
      sound->mPosition = Point3F(x, y, z);
   else if (param == AL_DIRECTION)
      sound->mDirection = Point3F(x, y, z);
}

// Returns false and leaves the output untouched for a parameter that is not remembered.
template <class Sound>
bool readf(Sound* sound, S32 param, F32* value)
{
   switch (param)
   {
   case AL_GAIN:
      *value = linearToDB(sound->mDescription.mVolume);
      return true;
   case AL_GAIN_LINEAR:
      *value = sound->mDescription.mVolume;
      return true;
   case AL_PITCH:
      *value = sound->mPitch;
      return true;
   case AL_REFERENCE_DISTANCE:
      *value = sound->mDescription.mReferenceDistance;
      return true;
   case AL_CONE_OUTER_GAIN:
      *value = sound->mDescription.mConeOutsideVolume;
      return true;
   default:
      return false;
   }
}

template <class Sound>
void readi(Sound* sound, S32 param, S32* value)
{
   if (param == AL_CONE_INNER_ANGLE)
      *value = sound->mDescription.mConeInsideAngle;
   else if (param == AL_CONE_OUTER_ANGLE)
      *value = sound->mDescription.mConeOutsideAngle;
   else if (param == AL_LOOPING)
      *value = 1;
}

template <class Sound>
void read3f(Sound* sound, S32 param, F32* x, F32* y, F32* z)
{
   // A null pointer stands for any vector other than position and direction, and the outputs then
   // keep the caller's values.
   const Point3F* point = param == AL_POSITION ? &sound->mPosition : (param == AL_DIRECTION ? &sound->mDirection : nullptr);
   if (!point)
      return;
   *x = point->x;
   *y = point->y;
   *z = point->z;
}
}

// Gains take their own route: the linear volume is kept per slot, and the source gets it scaled by
// its channel and bent by the curve. With 128 table steps, volume 0.8 on a channel at 0.5 gives
// 0.4, which reaches OpenAL as 0.093 while the slot still holds 0.8.
void alxSourcef(U32 handle, S32 param, F32 value)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      if (param == AL_GAIN || param == AL_GAIN_LINEAR)
      {
         if (param == AL_GAIN)
            value = DBToLinear(value);
         // The value is linear from here on, so the parameter is renamed to match; otherwise
         // mirrorf below would convert it a second time.
         param = AL_GAIN_LINEAR;
         p.mSourceVolume[slot] = value;
         setSourcef((U32)slot, AL_GAIN, clampUnit(linearToDB(value * channelVolume(p.mType[slot]))));
      }
      else
      {
         alSourcef(p.mSource[slot], param, value);
         // The direct OpenAL call bypasses the remembering setters, so what they hold for this
         // slot may be stale, and a later set-up could wrongly skip a value.
         forgetSourceParams((U32)slot);
      }
   }
   // Runs even when no slot was found, so a listed sound without a source still takes the change.
   if (LoopingImage* image = p.mLoopingList.findImage(handle))
      mirrorf(image, param, value);
   if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      mirrorf(stream, param, value);
}

void alxSourcei(U32 handle, S32 param, S32 value)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      // Integer parameters have no gain case, so they go straight to OpenAL, and the slot's
      // remembered values are dropped afterwards.
      alSourcei(p.mSource[slot], param, value);
      forgetSourceParams((U32)slot);
   }
   if (LoopingImage* image = p.mLoopingList.findImage(handle))
      mirrori(image, param, value);
   if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      mirrori(stream, param, value);
}

void alxSource3f(U32 handle, S32 param, F32 x, F32 y, F32 z)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      const ALfloat values[3] = {x, y, z};
      alSourcefv(p.mSource[slot], param, values);
      forgetSourceParams((U32)slot);
   }
   if (LoopingImage* image = p.mLoopingList.findImage(handle))
      mirror3f(image, param, x, y, z);
   if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      mirror3f(stream, param, x, y, z);
}

// A sound with a source answers from its slot, others from their remembered state. Gains leave out
// the channel volume: a slot at 0.8 reads 0.8 linear or 0.29 as AL_GAIN, whatever its channel. If
// nothing matches, the output is not written, so callers should initialise it.
void alxGetSourcef(U32 handle, S32 param, F32* value)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      if (param == AL_GAIN)
         *value = linearToDB(p.mSourceVolume[slot]);
      else if (param == AL_GAIN_LINEAR)
         *value = p.mSourceVolume[slot];
      else
      {
         // Clears any older error, so that the check after the query speaks for this query alone.
         alGetError();
         ALfloat answer = 0.0f;
         alGetSourcef(p.mSource[slot], param, &answer);
         if (alGetError() == AL_NO_ERROR)
            *value = answer;
      }
      return;
   }
   if (handle & AUDIOHANDLE_LOOPING_BIT)
   {
      if (LoopingImage* image = p.mLoopingList.findImage(handle))
         readf(image, param, value);
   }
   else if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      readf(stream, param, value);
}

void alxGetSourcei(U32 handle, S32 param, S32* value)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      alGetError();
      ALint answer = 0;
      alGetSourcei(p.mSource[slot], param, &answer);
      if (alGetError() == AL_NO_ERROR)
         *value = answer;
      return;
   }
   // The looping bit in the handle decides which list is searched; just one of them is consulted.
   if (handle & AUDIOHANDLE_LOOPING_BIT)
   {
      if (LoopingImage* image = p.mLoopingList.findImage(handle))
         readi(image, param, value);
   }
   else if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      readi(stream, param, value);
}

void alxGetSource3f(U32 handle, S32 param, F32* x, F32* y, F32* z)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      alGetError();
      ALfloat values[3] = {0.0f, 0.0f, 0.0f};
      alGetSourcefv(p.mSource[slot], param, values);
      // The three outputs are written together or not at all, so a failed query never leaves a
      // mixed vector.
      if (alGetError() == AL_NO_ERROR)
      {
         *x = values[0];
         *y = values[1];
         *z = values[2];
      }
      return;
   }
   if (handle & AUDIOHANDLE_LOOPING_BIT)
   {
      if (LoopingImage* image = p.mLoopingList.findImage(handle))
         read3f(image, param, x, y, z);
   }
   else if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      read3f(stream, param, x, y, z);
}

// A linear volume is bent by the curve and sent as AL_GAIN; other parameters pass unchanged.
void alxListenerf(S32 param, F32 value)
{
   if (param == AL_GAIN_LINEAR)
      alListenerf(AL_GAIN, linearToDB(value));
   else
      alListenerf(param, value);
}

void alxGetListenerf(S32 param, F32* value)
{
   alGetError();
   ALfloat answer = 0.0f;
   // A linear read goes back through the curve and may land on a lower step: 0.6 is sent as 0.16
   // and reads back as 0.59375.
   alGetListenerf(param == AL_GAIN_LINEAR ? AL_GAIN : param, &answer);
   if (alGetError() != AL_NO_ERROR)
      return;
   *value = param == AL_GAIN_LINEAR ? DBToLinear(answer) : answer;
}

// Reapplies a channel's volume to its playing sources, starting from each slot's own volume so
// that repeated calls do not compound.
void alxUpdateTypeGain(U32 channel)
{
   Pool& p = pool();
   for (U32 i = 0; i < p.mNumSources; i++)
   {
      if (!p.mHandle[i] || p.mType[i] != channel)
         continue;
      // Starts as stopped, so a source whose state cannot be read is skipped.
      ALint state = AL_STOPPED;
      alGetSourcei(p.mSource[i], AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING)
         setSourcef(i, AL_GAIN, clampUnit(linearToDB(p.mSourceVolume[i] * channelVolume(channel))));
   }
}

F32 alxGetChannelVolume(U32 channel)
{
   return channelVolume(channel);
}

// Only stores the volume. Sources already playing keep their gain until alxUpdateTypeGain is
// called for the channel.
bool alxSetChannelVolume(U32 channel, F32 volume)
{
   if (channel >= (U32)NumVolumeChannels)
      return false;
   pool().mAudioTypeVolume[channel] = clampUnit(volume);
   return true;
}

U32 alxGetWaveLen(U32 buffer)
{
   if (buffer == 0xFFFFFFFFu)
      return 0;
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_SIZE, &size);
   // Discards errors from the four queries; a failed one shows as a zero left in its variable,
   // which the next test catches.
   alGetError();
   if (!frequency || !bits || !channels)
   {
      Con::errorf("alxGetWaveLen: invalid buffer");
      return 0;
   }
   // Bytes times 8 bits times 1000 ms, over bits per second: 176400 bytes of 16-bit stereo at
   // 44100 Hz give 1000. The product is taken in F64 because size * 8000 overflows 32 bits for
   // files of modest size.
   return (U32)((F64)size * 8000.0 / ((F64)frequency * bits * channels));
}

F32 alxGetStreamPosition(U32 handle)
{
   AudioStreamSource* stream = pool().mStreamingList.findImage(handle);
   // -1 marks a handle with no listed stream, since 0 is a valid position at the start.
   return stream ? stream->getElapsedTime() : -1.0f;
}

F32 alxGetStreamDuration(U32 handle)
{
   AudioStreamSource* stream = pool().mStreamingList.findImage(handle);
   return stream ? stream->getTotalTime() : -1.0f;
}

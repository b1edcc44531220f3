// The sound layer's pool: opening and closing it, creating, playing and
// stopping sounds, culling, and the periodic update that restarts culled
// looping sounds and refills streams.

#include "audio/audioPool.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cstdio>
#include "audio/audioDataBlock.h"
#include "platform/platformAudio.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxSoundEngine.h"

namespace Audio
{
namespace
{
/// A culled sound waits this long before it may come back.
const U32 RestartDelayMs = 500;
/// A one-shot sound needs more than this score to be made.
const F32 AudibleScore = 0.05f;
/// A culled sound needs more than this score to come back.
const F32 RestartScore = 0.1f;

bool cullAgeReached(U32 cullTime, U32 now)
{
   // Unsigned subtraction stays right when the millisecond clock wraps: culled at 0xFFFFFF00 and
   // asked at 0x00000100, the difference is 512, so the wait is over.
   return now - cullTime >= RestartDelayMs;
}

Point3F listenerPosition()
{
   ALfloat x = 0, y = 0, z = 0;
   alGetListener3f(AL_POSITION, &x, &y, &z);
   return Point3F(x, y, z);
}

/// The share of a sound's volume left at distance d.
F32 distanceFactor(F32 d, F32 referenceDistance, F32 maxDistance)
{
   // The order of the tests keeps the division valid: past both, referenceDistance <= d <
   // maxDistance, so the divisor is above 0 even when the two distances are set equal. With 10 and
   // 110, a distance of 60 gives 1 - 50/100 = 0.5.
   if (d >= maxDistance)
      return 0.0f;
   if (d < referenceDistance)
      return 1.0f;
   return 1.0f - (d - referenceDistance) / (maxDistance - referenceDistance);
}

F32 distanceTo(const Point3F& a, const Point3F& b)
{
   Point3F d(a.x - b.x, a.y - b.y, a.z - b.z);
   return mSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
}

Pool& pool()
{
   static Pool sPool;
   return sPool;
}

void LoopingImage::clear()
{
   mHandle = NULL_AUDIOHANDLE;
   mBuffer = Resource<AudioBuffer>();
   mDescription = Audio::Description::cleared();
   mEnvironment = nullptr;
   mPosition = Point3F(0.0f, 0.0f, 0.0f);
   mDirection = Point3F(0.0f, 1.0f, 0.0f);
   mPitch = 1.0f;
   mScore = 0.0f;
   mCullTime = 0;
}

template <class T>
void HandleList<T>::sort()
{
   // Highest score first. alxLoopingUpdate relies on it: a sound restarted earlier scores at least
   // as high as the next one, and cullSource takes only lower scores, so a restart cannot push out
   // one made just before.
   std::sort(this->begin(), this->end(), [](const T* a, const T* b) { return a->mScore > b->mScore; });
}

LoopingImage* LoopingList::findImage(U32 handle) const
{
   if (!(handle & AUDIOHANDLE_LOOPING_BIT))
      return nullptr;
   // Compared with areSameSound rather than ==, because the stored handle may carry the inactive
   // bit that the caller's copy lacks.
   for (LoopingImage* image : *this)
      if (areSameSound(image->mHandle, handle))
         return image;
   return nullptr;
}

AudioStreamSource* StreamingList::findImage(U32 handle) const
{
   if (!(handle & AUDIOHANDLE_STREAMING_BIT))
      return nullptr;
   for (AudioStreamSource* stream : *this)
      if (areSameSound(stream->mHandle, handle))
         return stream;
   return nullptr;
}

S32 findSource(U32 handle)
{
   // A looping sound without a source also gives -1, so callers go on to search the looping list.
   Pool& p = pool();
   if (!handle)
      return -1;
   for (U32 i = 0; i < p.mNumSources; i++)
      if (p.mHandle[i] && areSameSound(p.mHandle[i], handle))
         return (S32)i;
   return -1;
}

F32 channelVolume(U32 channel)
{
   return channel < (U32)NumVolumeChannels ? pool().mAudioTypeVolume[channel] : 0.0f;
}

bool isInitialized()
{
   return pool().mNumSources > 0;
}
}

using namespace Audio;

namespace
{
U32 newHandle()
{
   Pool& p = pool();
   p.mLastHandle = handleIdentity(p.mLastHandle + 1);
   // Once the counter comes round to 0 it skips to 1, since 0 means no sound.
   if (p.mLastHandle == NULL_AUDIOHANDLE)
      p.mLastHandle = 1;
   return p.mLastHandle;
}

LoopingImage* createLoopingImage()
{
   Pool& p = pool();
   if (!p.mLoopingFreeList.empty())
   {
      LoopingImage* image = p.mLoopingFreeList.back();
      p.mLoopingFreeList.pop_back();
      return image;
   }
   return new LoopingImage;
}

void recycleImage(LoopingImage* image)
{
   Pool& p = pool();
   // The image must already be out of the inactive and culled lists: only mLoopingList is searched
   // here, and a leftover pointer would be restarted as a sound.
   image->clear();
   p.mLoopingFreeList.push_back(image);
   p.mLoopingList.erase(image);
}

S32 findFreeSource()
{
   Pool& p = pool();
   for (U32 i = 0; i < p.mNumSources; i++)
      if (!p.mHandle[i])
         return (S32)i;
   return -1;
}

/// Frees a slot: no handle, no environment, no buffer held.
void freeSlot(U32 slot)
{
   Pool& p = pool();
   // OpenAL refuses to change the buffer of a playing source, so callers free a slot only once its
   // source is stopped or was never started. Detaching comes before the release because a buffer
   // still attached cannot be deleted.
   if (!p.mBuffer[slot].isNull())
      alSourcei(p.mSource[slot], AL_BUFFER, 0);
   p.mHandle[slot] = NULL_AUDIOHANDLE;
   p.mSampleEnvironment[slot] = nullptr;
   // Released, not purged: the next sound of the file finds it loaded.
   p.mBuffer[slot] = Resource<AudioBuffer>();
}

/// The OpenAL buffer of a loaded sound; 0 when it has none.
U32 loadedBuffer(Resource<AudioBuffer>& buffer)
{
   AudioBuffer* object = buffer.getObject();
   return object ? object->getALBuffer() : 0;
}

bool bufferLoaded(Resource<AudioBuffer>& buffer)
{
   return loadedBuffer(buffer) != 0;
}

/// Opens a stream and sets its source up from its description.
void alxSourcePlay(AudioStreamSource* stream)
{
   // The caller must have set mSource to the slot's source. Despite the name, no alSourcePlay is
   // issued here; alxPlay does that.
   stream->initStream();
   const U32 source = stream->mSource;
   const Description& desc = stream->mDescription;
   alSourcef(source, AL_GAIN, linearToDB(desc.mVolume * channelVolume((U32)desc.mType)));
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, desc.mConeInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, desc.mConeOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, desc.mConeOutsideVolume);
   if (desc.mIs3D)
   {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, stream->mPosition.x, stream->mPosition.y, stream->mPosition.z);
      alSource3f(source, AL_DIRECTION, desc.mConeVector.x, desc.mConeVector.y, desc.mConeVector.z);
   }
   else
   {
      // A sound without 3D is pinned one unit from the listener in relative coordinates, so moving
      // the listener does not change its volume.
      stream->mPosition = Point3F(0.0f, 0.0f, 1.0f);
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, desc.mReferenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, desc.mMaxDistance);
   // The stream and these calls set the source up past what the layer
   // remembers of it.
   forgetSourceParamsOf(source);
}

/// Takes the source of the lowest-scoring sound scoring below `score`.
bool cullSource(U32* slot, F32 score)
{
   Pool& p = pool();
   alGetError();
   S32 chosen = -1;
   // Starting from the caller's score with a strict comparison means a sound of equal score keeps
   // its source. For a score of 0.5 against 0.7, 0.3 and 0.3, the first 0.3 is taken. Callers come
   // here only when no slot is free.
   F32 lowest = score;
   for (U32 i = 0; i < p.mNumSources; i++)
      if (p.mScore[i] < lowest)
      {
         lowest = p.mScore[i];
         chosen = (S32)i;
      }
   if (chosen < 0)
      return false;

   const U32 handle = p.mHandle[chosen];
   const bool wasInactive = (handle & AUDIOHANDLE_INACTIVE_BIT) != 0;
   // A looping sound that was playing is stamped and queued to restart; one created but not yet
   // played only waits for alxPlay. A one-shot sound has neither image nor stream, so losing its
   // slot ends it.
   if (LoopingImage* image = p.mLoopingList.findImage(handle))
   {
      if (wasInactive)
      {
         if (!p.mLoopingInactiveList.contains(image))
            p.mLoopingInactiveList.push_back(image);
      }
      else
      {
         image->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
         image->mCullTime = Platform::getRealMilliseconds();
         p.mLoopingCulledList.push_back(image);
      }
   }
   if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
   {
      if (wasInactive)
      {
         if (!p.mStreamingInactiveList.contains(stream))
            p.mStreamingInactiveList.push_back(stream);
      }
      else
      {
         stream->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
         stream->mCullTime = Platform::getRealMilliseconds();
         p.mStreamingCulledList.push_back(stream);
      }
      forgetSourceParams((U32)chosen);
      stream->freeStream();
   }
   alSourceStop(p.mSource[chosen]);
   freeSlot((U32)chosen);
   *slot = (U32)chosen;
   return true;
}

/// Recomputes the slot scores, and with `all` those of the waiting sounds
/// whose cull age is reached.
void alxUpdateScores(bool sourcesOnly)
{
   Pool& p = pool();
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < p.mNumSources; i++)
   {
      if (!p.mHandle[i])
      {
         p.mScore[i] = 0.0f;
         continue;
      }
      F32 score = p.mSourceVolume[i] * channelVolume(p.mType[i]);
      ALint relative = AL_FALSE;
      alGetSourcei(p.mSource[i], AL_SOURCE_RELATIVE, &relative);
      if (relative == AL_FALSE)
      {
         ALfloat x = 0, y = 0, z = 0, reference = 0.0f, maxDistance = 1.0f;
         alGetSource3f(p.mSource[i], AL_POSITION, &x, &y, &z);
         alGetSourcef(p.mSource[i], AL_REFERENCE_DISTANCE, &reference);
         alGetSourcef(p.mSource[i], AL_MAX_DISTANCE, &maxDistance);
         score *= distanceFactor(distanceTo(listener, Point3F(x, y, z)), reference, maxDistance);
      }
      p.mScore[i] = score;
   }
   // alxCreateSource needs just the slot scores for cullSource and stops here; alxUpdate goes on
   // to the waiting sounds.
   if (sourcesOnly)
      return;

   const U32 now = Platform::getRealMilliseconds();
   auto rescore = [&](auto* sound) {
      // Active sounds are scored by slot above, and sounds culled less than 500 ms ago keep their
      // old score.
      if (!(sound->mHandle & AUDIOHANDLE_INACTIVE_BIT) || !cullAgeReached(sound->mCullTime, now))
         return;
      const Description& desc = sound->mDescription;
      F32 score = desc.mVolume;
      if (desc.mIs3D)
         score *= distanceFactor(distanceTo(listener, sound->mPosition), desc.mReferenceDistance,
                                 desc.mMaxDistance);
      sound->mScore = score * channelVolume((U32)desc.mType);
   };
   for (LoopingImage* image : p.mLoopingList)
      rescore(image);
   for (AudioStreamSource* stream : p.mStreamingList)
      rescore(stream);
}

/// Silences sources beyond their maximum distance.
void alxUpdateMaxDistance()
{
   Pool& p = pool();
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < p.mNumSources; i++)
   {
      if (!p.mHandle[i])
         continue;
      ALint relative = AL_FALSE;
      alGetSourcei(p.mSource[i], AL_SOURCE_RELATIVE, &relative);
      if (relative != AL_FALSE)
         continue;
      ALfloat x = 0, y = 0, z = 0, maxDistance = 0;
      alGetSource3f(p.mSource[i], AL_POSITION, &x, &y, &z);
      alGetSourcef(p.mSource[i], AL_MAX_DISTANCE, &maxDistance);
      const F32 d = distanceTo(listener, Point3F(x, y, z));
      // The inverse distance model set in OpenALInit does not reach zero at the maximum distance,
      // so the gain is cut here. The source keeps playing, and the other branch restores the gain
      // when it is back in range.
      if (maxDistance - d < 0.0f)
         setSourcef(i, AL_GAIN, 0.0f);
      else
         setSourcef(i, AL_GAIN, linearToDB(p.mSourceVolume[i] * channelVolume(p.mType[i])));
   }
}

/// Frees the slots of sounds that are not playing.
void alxCloseHandles()
{
   Pool& p = pool();
   for (U32 i = 0; i < p.mNumSources; i++)
   {
      const U32 handle = p.mHandle[i];
      // A stream keeps its slot between creation and alxPlay through the loading bit; without this
      // test its idle source would be freed first.
      if (!handle || (handle & AUDIOHANDLE_LOADING_BIT))
         continue;
      ALint state = AL_STOPPED;
      alGetSourcei(p.mSource[i], AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING)
         continue;

      LoopingImage* image = p.mLoopingList.findImage(handle);
      if (handle & AUDIOHANDLE_INACTIVE_BIT)
      {
         // Created and never played: the sound waits for alxPlay without
         // its source, as a looping sound made without one does.
         if (image && !p.mLoopingInactiveList.contains(image) && !p.mLoopingCulledList.contains(image))
            p.mLoopingInactiveList.push_back(image);
      }
      else if (image && !(image->mHandle & AUDIOHANDLE_INACTIVE_BIT))
      {
         // A looping sound whose source stopped is queued for restart. Unlike in cullSource,
         // mCullTime is left alone, so the wait is not started anew.
         image->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
         p.mLoopingCulledList.push_back(image);
      }
      else if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      {
         // The source goes to other sounds now: the stream lets go of it
         // and waits, unrefilled, for alxStop.
         if (!(stream->mHandle & AUDIOHANDLE_INACTIVE_BIT))
         {
            stream->mHandle |= AUDIOHANDLE_INACTIVE_BIT;
            forgetSourceParams(i);
            stream->freeStream();
         }
      }
      // A one-shot sound ends here: once the slot is freed its handle matches nothing and alxPlay
      // returns null for it.
      freeSlot(i);
   }
}

void alxLoopingUpdate()
{
   Pool& p = pool();
   if (p.mLoopingCulledList.empty())
      return;
   const U32 now = Platform::getRealMilliseconds();
   // Works on a copy, because the loop erases from mLoopingCulledList and cullSource may append to
   // it.
   LoopingList ready;
   for (LoopingImage* image : p.mLoopingCulledList)
      if (image->mScore > RestartScore && cullAgeReached(image->mCullTime, now))
         ready.push_back(image);
   ready.sort();

   for (LoopingImage* image : ready)
   {
      S32 slot = findFreeSource();
      if (slot < 0)
      {
         U32 culled = 0;
         // The remaining images score no higher, so none of them could win a slot either.
         if (!cullSource(&culled, image->mScore))
            return;
         slot = (S32)culled;
         // An image whose buffer can no longer be loaded is given up, and the slot just won stays
         // free for the next one.
         if (!bufferLoaded(image->mBuffer))
         {
            p.mLoopingCulledList.erase(image);
            recycleImage(image);
            continue;
         }
      }
      p.mLoopingCulledList.erase(image);
      // The handle goes in with its inactive bit still set: alxPlay starts a source only when it
      // sees that bit. The slot has to be filled before that call, or alxPlay would find no slot
      // and return null without starting anything.
      p.mHandle[slot] = image->mHandle;
      p.mBuffer[slot] = image->mBuffer;
      p.mScore[slot] = image->mScore;
      p.mSourceVolume[slot] = image->mDescription.mVolume;
      p.mType[slot] = (U32)image->mDescription.mType;
      p.mSampleEnvironment[slot] = image->mEnvironment;
      alGetError();
      MatrixF transform(true);
      transform.setPosition(image->mPosition);
      setUpSource((U32)slot, loadedBuffer(p.mBuffer[slot]), image->mDescription,
                  image->mDescription.mIs3D ? &transform : nullptr);
      alxPlay(image->mHandle);
   }
}

void deleteStream(AudioStreamSource* stream)
{
   // Taken out of the three lists before the delete, so none keeps a dangling pointer. A slot the
   // stream still occupies is the caller's to free; alxStop does so first.
   Pool& p = pool();
   p.mStreamingCulledList.erase(stream);
   p.mStreamingInactiveList.erase(stream);
   p.mStreamingList.erase(stream);
   forgetSourceParamsOf(stream->mSource);
   stream->freeStream();
   delete stream;
}

void alxStreamingUpdate()
{
   Pool& p = pool();
   // An inactive stream is either not started or has given up its source, which may serve another
   // sound by now, so it is not refilled.
   for (AudioStreamSource* stream : p.mStreamingList)
      if (!(stream->mHandle & AUDIOHANDLE_INACTIVE_BIT))
         stream->updateBuffers();
   if (p.mStreamingCulledList.empty())
      return;

   const U32 now = Platform::getRealMilliseconds();
   StreamingList ready;
   for (AudioStreamSource* stream : p.mStreamingCulledList)
      if (stream->mScore > RestartScore && cullAgeReached(stream->mCullTime, now))
         ready.push_back(stream);
   ready.sort();

   for (AudioStreamSource* stream : ready)
   {
      const S32 slot = findFreeSource();
      if (slot < 0)
      {
         // The slot won by culling is left free; the stream goes.
         U32 culled = 0;
         if (!cullSource(&culled, stream->mScore))
            return;
         deleteStream(stream);
         continue;
      }
      p.mStreamingCulledList.erase(stream);
      // The stream may come back on a different slot, so mSource is renewed before alxSourcePlay,
      // which configures whatever source it names.
      stream->mSource = p.mSource[slot];
      alxSourcePlay(stream);
      p.mHandle[slot] = stream->mHandle;
      p.mScore[slot] = stream->mScore;
      p.mSourceVolume[slot] = stream->mDescription.mVolume;
      p.mType[slot] = (U32)stream->mDescription.mType;
      p.mSampleEnvironment[slot] = stream->mEnvironment;
      alGetError();
      alxPlay(stream->mHandle);
   }
}
}

//------------------------------------------------------------------ opening and closing

namespace Audio
{
bool OpenALInit()
{
   // Closing first lets a second call start from an empty pool without losing track of the old
   // device and context.
   OpenALShutdown();
   if (!OpenALDLLInit())
      return false;

   Pool& p = pool();
   p.mDevice = plat::AudioOutput::openDevice();
   alGetError();
   alGetError();
   alcMacOSXMixerOutputRateProc(44100.0);
   if (p.mDevice)
   {
      p.mContext = plat::AudioOutput::createContext(p.mDevice);
      alcMakeContextCurrent(p.mContext);
   }
   alGetError();

   // The sound engine's context is the current one from here on; ours is
   // only kept to be closed. A failing engine leaves no sources below.
   SoundEngine_Initialize(44100);

   p.mRequestSources = MaxSources;
   U32 count = p.mRequestSources;
   while (count > 0)
   {
      // alGenSources makes all the sources asked for or none, so the count drops by one until a
      // request succeeds. Errors are cleared each round so the test sees only this call, and the
      // context test catches a missing context, without which no sources can exist.
      alGetError();
      alGenSources((ALsizei)count, p.mSource);
      if (alGetError() == AL_NO_ERROR && alcGetCurrentContext())
         break;
      count--;
   }
   if (count == 0)
   {
      OpenALShutdown();
      return false;
   }
   p.mNumSources = count;
   for (U32 i = 0; i < MaxSources; i++)
      p.mHandle[i] = NULL_AUDIOHANDLE;
   forgetAllSourceParams();
   for (F32& volume : p.mAudioTypeVolume)
      volume = 1.0f;
   alGetError();
   alDistanceModel(AL_INVERSE_DISTANCE);
   return true;
}

void OpenALShutdown()
{
   Pool& p = pool();
   // Runs first, while the sources and the current context still exist. It recycles the looping
   // images, so the free list below holds the ones to delete.
   alxStopAll();
   while (!p.mLoopingList.empty())
   {
      LoopingImage* image = p.mLoopingList.back();
      p.mLoopingList.pop_back();
      image->mBuffer.purge();
      delete image;
   }
   while (!p.mLoopingFreeList.empty())
   {
      LoopingImage* image = p.mLoopingFreeList.back();
      p.mLoopingFreeList.pop_back();
      image->mBuffer.purge();
      delete image;
   }
   p.mLoopingInactiveList.clear();
   p.mLoopingCulledList.clear();
   p.mStreamingInactiveList.clear();
   p.mStreamingCulledList.clear();
   for (Resource<AudioBuffer>& buffer : p.mBuffer)
      buffer = Resource<AudioBuffer>();
   if (p.mNumSources && alcGetCurrentContext())
      alDeleteSources((ALsizei)p.mNumSources, p.mSource);
   p.mNumSources = 0;
   forgetAllSourceParams();
   for (U32 i = 0; i < MaxSources; i++)
   {
      p.mSource[i] = 0;
      p.mHandle[i] = NULL_AUDIOHANDLE;
      p.mScore[i] = 0.0f;
   }
   if (p.mContext)
   {
      // The sound engine's context is normally the current one and is left so; only our own is
      // unset before being destroyed. The device closes last, since OpenAL does not close one that
      // still has contexts.
      if (alcGetCurrentContext() == p.mContext)
         alcMakeContextCurrent(nullptr);
      plat::AudioOutput::destroyContext(p.mContext);
      p.mContext = nullptr;
   }
   if (p.mDevice)
   {
      plat::AudioOutput::closeDevice(p.mDevice);
      p.mDevice = nullptr;
   }
   OpenALDLLShutdown();
}
}

//------------------------------------------------------------------ creating sounds

namespace
{
/// A sound asked for before the driver was started: the layer stays silent
/// on the console, and standard error says why, once a run.
void reportDriverNotStarted()
{
   static bool reported = false;
   if (reported)
      return;
   reported = true;
   std::fprintf(stderr, "korvane: warning: a sound was asked for but the sound driver is not started "
                        "(OpenALInitDriver() was not called or failed); sounds stay silent\n");
   std::fflush(stderr);
}
}

// Creates a sound without starting it and returns a handle for alxPlay and alxStop, with the
// inactive and loading bits removed; null means nothing was made. A looping sound can exist
// without a source, while one-shot and streaming sounds need one at once.
U32 alxCreateSource(const Description* desc, const char* filename, const MatrixF* transform,
                    AudioSampleEnvironment* sampleEnvironment)
{
   Pool& p = pool();
   if (!isInitialized())
   {
      reportDriverNotStarted();
      return NULL_AUDIOHANDLE;
   }
   if (!desc || !filename || !*filename)
      return NULL_AUDIOHANDLE;

   F32 score = desc->mVolume;
   if (transform && desc->mIs3D)
      score *= distanceFactor(distanceTo(listenerPosition(), transform->getPosition()), desc->mReferenceDistance,
                              desc->mMaxDistance);
   // Checked before mAudioTypeVolume is indexed; the cast turns a negative type into a large
   // number that fails too.
   if ((U32)desc->mType >= (U32)NumVolumeChannels)
      return NULL_AUDIOHANDLE;
   const F32 channel = p.mAudioTypeVolume[desc->mType];
   // One-shot sounds too quiet to hear are not made: volume 0.4 on a channel at 0.1 scores 0.04,
   // below 0.05. A quiet looping sound passes, since it can wait without a source.
   if (!desc->mIsLooping && !desc->mIsStreaming && (channel == 0.0f || score * channel <= AudibleScore))
      return NULL_AUDIOHANDLE;
   score *= channel;

   S32 slot = -1;
   if (score > AudibleScore)
   {
      slot = findFreeSource();
      if (slot < 0)
      {
         // Slot scores date from the last update, so they are refreshed before choosing which
         // sound to cull.
         alxUpdateScores(true);
         U32 culled = 0;
         if (cullSource(&culled, score))
            slot = (S32)culled;
      }
   }

   auto makeImage = [&](U32 handle, Resource<AudioBuffer>& buffer) {
      LoopingImage* image = createLoopingImage();
      image->mHandle = handle;
      image->mBuffer = buffer;
      image->mDescription = *desc;
      image->mScore = score;
      image->mEnvironment = sampleEnvironment;
      if (transform)
      {
         image->mPosition = transform->getPosition();
         transform->getColumn(1, &image->mDirection);
      }
      p.mLoopingList.push_back(image);
      return image;
   };

   if (slot < 0)
   {
      if (!desc->mIsLooping || desc->mIsStreaming)
         return NULL_AUDIOHANDLE;
      Resource<AudioBuffer> buffer = AudioBuffer::find(filename);
      if (!bufferLoaded(buffer))
         return NULL_AUDIOHANDLE;
      LoopingImage* image = makeImage(newHandle() | AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT, buffer);
      // alxPlay moves the image from this list to the culled one, and alxLoopingUpdate then finds
      // it a source.
      p.mLoopingInactiveList.push_back(image);
      return image->mHandle & ~AUDIOHANDLE_INACTIVE_BIT;
   }

   alGetError();
   Resource<AudioBuffer> buffer;
   U32 alBuffer = 0;
   if (!desc->mIsStreaming)
   {
      // Finding the file makes no OpenAL call, so the errors just cleared
      // are not cleared a second time on the way to its buffer.
      buffer = AudioBuffer::find(filename);
      AudioBuffer* object = buffer.getObject();
      alBuffer = object ? object->getALBuffer(true) : 0;
      if (!alBuffer)
         return NULL_AUDIOHANDLE;
   }

   // A non-null handle marks the slot as taken, and the inactive bit tells alxPlay that the source
   // has still to be started.
   p.mHandle[slot] = newHandle() | AUDIOHANDLE_INACTIVE_BIT;
   p.mType[slot] = (U32)desc->mType;
   p.mBuffer[slot] = buffer;
   p.mScore[slot] = score;
   p.mSourceVolume[slot] = desc->mVolume;
   p.mSampleEnvironment[slot] = sampleEnvironment;

   if (!desc->mIsStreaming)
   {
      setUpSource((U32)slot, alBuffer, *desc, desc->mIs3D ? transform : nullptr);
      if (desc->mIsLooping)
      {
         // The bit has to be set before the image copies the handle, because findImage turns away
         // handles without it.
         p.mHandle[slot] |= AUDIOHANDLE_LOOPING_BIT;
         makeImage(p.mHandle[slot], buffer);
      }
      return p.mHandle[slot] & ~(AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_LOADING_BIT);
   }

   p.mHandle[slot] |= AUDIOHANDLE_STREAMING_BIT | AUDIOHANDLE_LOADING_BIT;
   AudioStreamSource* stream = AudioStreamSourceFactory::getNewInstance(filename);
   if (!stream)
   {
      freeSlot((U32)slot);
      return NULL_AUDIOHANDLE;
   }
   stream->mHandle = p.mHandle[slot];
   stream->mSource = p.mSource[slot];
   stream->mDescription = *desc;
   stream->mScore = score;
   stream->mEnvironment = sampleEnvironment;
   if (transform)
   {
      stream->mPosition = transform->getPosition();
      transform->getColumn(1, &stream->mDirection);
   }
   alxSourcePlay(stream);
   p.mStreamingList.push_back(stream);
   return p.mHandle[slot] & ~(AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_LOADING_BIT);
}

U32 alxCreateSource(AudioDescription* description, const char* filename, const MatrixF* transform,
                    AudioSampleEnvironment* sampleEnvironment)
{
   if (!description)
      return NULL_AUDIOHANDLE;
   return alxCreateSource(description->getDescription(), filename, transform, sampleEnvironment);
}

U32 alxCreateSource(const AudioProfile* profile, const MatrixF* transform)
{
   if (!profile)
      return NULL_AUDIOHANDLE;
   return alxCreateSource(profile->getDescription(), profile->getFilename(), transform, profile->getEnvironment());
}

//------------------------------------------------------------------ playing and stopping

U32 alxPlay(U32 handle)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      // Playing a sound that already plays changes nothing: only an inactive handle starts its
      // source. The bits are cleared in slot, image and stream alike, since the update functions
      // read them from each.
      if (p.mHandle[slot] & AUDIOHANDLE_INACTIVE_BIT)
      {
         const U32 hidden = AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_LOADING_BIT;
         p.mHandle[slot] &= ~hidden;
         if (LoopingImage* image = p.mLoopingList.findImage(p.mHandle[slot]))
            image->mHandle &= ~hidden;
         if (AudioStreamSource* stream = p.mStreamingList.findImage(p.mHandle[slot]))
            stream->mHandle &= ~hidden;
         alSourcePlay(p.mSource[slot]);
      }
      return handle;
   }
   if (LoopingImage* image = p.mLoopingList.findImage(handle))
   {
      // A looping sound without a source joins the culled list and is tried at once. The handle is
      // returned even if no source is won, because later alxUpdate calls keep trying.
      if (p.mLoopingInactiveList.erase(image))
      {
         p.mLoopingCulledList.push_back(image);
         alxLoopingUpdate();
         return handle;
      }
      if (p.mLoopingCulledList.contains(image))
      {
         alxLoopingUpdate();
         return handle;
      }
   }
   // Reached for one-shot sounds that have ended and for streams without a slot.
   return NULL_AUDIOHANDLE;
}

U32 alxPlay(const AudioProfile* profile, const MatrixF* transform, const Point3F*)
{
   const U32 handle = alxCreateSource(profile, transform);
   if (!handle)
      return NULL_AUDIOHANDLE;
   return alxPlay(handle);
}

void alxStop(U32 handle)
{
   Pool& p = pool();
   const S32 slot = findSource(handle);
   if (slot >= 0)
   {
      if (!(p.mHandle[slot] & AUDIOHANDLE_INACTIVE_BIT))
         alSourceStop(p.mSource[slot]);
      freeSlot((U32)slot);
   }
   if (LoopingImage* image = p.mLoopingList.findImage(handle))
   {
      // An inactive image may be in either waiting list, or in none while its unplayed source held
      // a slot; it has to leave before recycleImage puts it up for reuse.
      if (image->mHandle & AUDIOHANDLE_INACTIVE_BIT)
      {
         if (!p.mLoopingInactiveList.erase(image))
            p.mLoopingCulledList.erase(image);
      }
      recycleImage(image);
   }
   if (AudioStreamSource* stream = p.mStreamingList.findImage(handle))
      deleteStream(stream);
}

void alxStopAll()
{
   Pool& p = pool();
   // Slots go first; what is left in the two lists are sounds waiting without a source. Each
   // alxStop removes the entry it was given, so both loops end.
   for (S32 i = (S32)p.mNumSources - 1; i >= 0; i--)
      if (p.mHandle[i])
         alxStop(p.mHandle[i]);
   while (!p.mLoopingList.empty())
      alxStop(p.mLoopingList.back()->mHandle);
   while (!p.mStreamingList.empty())
      alxStop(p.mStreamingList.back()->mHandle);
}

bool alxIsPlaying(U32 handle)
{
   // A culled looping sound has no slot and reads as not playing, though it may restart later.
   const S32 slot = findSource(handle);
   if (!handle || slot < 0)
      return false;
   ALint state = AL_STOPPED;
   alGetSourcei(pool().mSource[slot], AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

void alxUpdate()
{
   if (!isInitialized())
      return;
   // The order matters: closing finished handles frees slots, scoring then reads the slots that
   // remain, and both restart steps use those free slots and fresh scores. Looping sounds choose
   // before streams.
   alxUpdateMaxDistance();
   alxCloseHandles();
   alxUpdateScores(false);
   alxLoopingUpdate();
   alxStreamingUpdate();
}

//------------------------------------------------------------------ read-outs

namespace Audio
{
namespace Inspect
{
U32 getNumSources()
{
   return pool().mNumSources;
}
U32 getSourceName(U32 slot)
{
   // Whoever holds the name may change the source's parameters.
   forgetSourceParams(slot);
   return slot < MaxSources ? pool().mSource[slot] : 0;
}
U32 getSlotHandle(U32 slot)
{
   // The raw handle, status bits included.
   return slot < MaxSources ? pool().mHandle[slot] : 0;
}
F32 getSlotScore(U32 slot)
{
   return slot < MaxSources ? pool().mScore[slot] : 0.0f;
}
// Includes images that are inactive or culled; those in the free list are not counted.
U32 loopingCount()
{
   return (U32)pool().mLoopingList.size();
}
U32 loopingInactiveCount()
{
   return (U32)pool().mLoopingInactiveList.size();
}
U32 loopingCulledCount()
{
   return (U32)pool().mLoopingCulledList.size();
}
U32 loopingFreeCount()
{
   return (U32)pool().mLoopingFreeList.size();
}
U32 streamingCount()
{
   return (U32)pool().mStreamingList.size();
}
U32 streamingInactiveCount()
{
   return (U32)pool().mStreamingInactiveList.size();
}
U32 streamingCulledCount()
{
   return (U32)pool().mStreamingCulledList.size();
}
// Gives the stored handle with its status bits, so a caller holding the plain handle can see
// whether the sound is inactive.
U32 imageHandle(U32 handle)
{
   LoopingImage* image = pool().mLoopingList.findImage(handle);
   return image ? image->mHandle : 0;
}
// The pool still owns the stream; the pointer is good until alxStop or an update deletes it.
AudioStreamSource* findStream(U32 handle)
{
   return pool().mStreamingList.findImage(handle);
}
U32 streamHandle(U32 handle)
{
   AudioStreamSource* stream = pool().mStreamingList.findImage(handle);
   return stream ? stream->mHandle : 0;
}
}
}

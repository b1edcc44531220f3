#ifndef _KORVANE_AUDIOPOOL_H_
#define _KORVANE_AUDIOPOOL_H_

// The sound layer's own state: the source pool, the looping images and the
// lists of waiting sounds. Shared by the files of the layer only.

#include <vector>
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioStreamSource.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace Audio
{
/// What is remembered of a looping sound, with or without a source.
struct LoopingImage
{
   U32 mHandle;
   Resource<AudioBuffer> mBuffer;
   Description mDescription;
   AudioSampleEnvironment* mEnvironment;
   Point3F mPosition;
   Point3F mDirection;
   F32 mPitch;
   F32 mScore;
   U32 mCullTime;

   LoopingImage() { clear(); }
   void clear();
};

/// Growable pointer lists; removal moves the last element into the hole.
template <class T>
struct HandleList : public std::vector<T*>
{
   bool contains(T* item) const
   {
      for (T* entry : *this)
         if (entry == item)
            return true;
      return false;
   }
   /// False when the item is not in the list.
   bool erase(T* item)
   {
      for (size_t i = 0; i < this->size(); i++)
         if ((*this)[i] == item)
         {
            (*this)[i] = this->back();
            this->pop_back();
            return true;
         }
      return false;
   }
   /// Highest score first.
   void sort();
};

struct LoopingList : public HandleList<LoopingImage>
{
   /// The image of a looping handle; null for other handles.
   LoopingImage* findImage(U32 handle) const;
};

struct StreamingList : public HandleList<AudioStreamSource>
{
   /// The stream of a streaming handle; null for other handles.
   AudioStreamSource* findImage(U32 handle) const;
};

/// Handles compare without the looping, inactive and loading bits.
inline U32 handleIdentity(U32 handle)
{
   return handle & ~(AUDIOHANDLE_LOOPING_BIT | AUDIOHANDLE_INACTIVE_BIT | AUDIOHANDLE_LOADING_BIT);
}
inline bool areSameSound(U32 a, U32 b)
{
   return handleIdentity(a) == handleIdentity(b);
}

struct Pool
{
   U32 mSource[MaxSources] = {};
   U32 mHandle[MaxSources] = {};
   Resource<AudioBuffer> mBuffer[MaxSources];
   F32 mSourceVolume[MaxSources] = {};
   U32 mType[MaxSources] = {};
   F32 mScore[MaxSources] = {};
   AudioSampleEnvironment* mSampleEnvironment[MaxSources] = {};
   U32 mNumSources = 0;
   U32 mRequestSources = MaxSources;

   F32 mAudioTypeVolume[NumVolumeChannels] = {};
   U32 mLastHandle = 0;

   ALCdevice* mDevice = nullptr;
   ALCcontext* mContext = nullptr;

   LoopingList mLoopingList;
   LoopingList mLoopingFreeList;
   LoopingList mLoopingInactiveList;
   LoopingList mLoopingCulledList;
   StreamingList mStreamingList;
   StreamingList mStreamingInactiveList;
   StreamingList mStreamingCulledList;
};

Pool& pool();

/// The slot holding the sound of a handle, or -1.
S32 findSource(U32 handle);
/// The channel volume, 0 for a channel out of range.
F32 channelVolume(U32 channel);

/// A parameter of the slot's source, passed to OpenAL only when the source
/// is not known to hold that value already (audioSourceState.cpp).
void setSourcef(U32 slot, S32 param, F32 value);
void setSourcei(U32 slot, S32 param, S32 value);
void setSource3f(U32 slot, S32 param, F32 x, F32 y, F32 z);
/// Sets a pooled slot's source up for a sound: its OpenAL buffer, then the
/// description's gain, looping, pitch, cone, position (with a transform: its
/// place and the cone's direction; without: next to the listener) and
/// distances, in that order, each through the setters above.
void setUpSource(U32 slot, U32 alBuffer, const Description& desc, const MatrixF* transform);
/// After anything but these setters may have changed a source: the next
/// set-up passes every value on.
void forgetSourceParams(U32 slot);
/// The same by OpenAL source name (no slot: nothing).
void forgetSourceParamsOf(U32 source);
void forgetAllSourceParams();
}

#endif

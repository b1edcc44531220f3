// The sound datablocks: registration, fields, console pointer types and
// the checks made when they are added.

#include "audio/audioDataBlock.h"

#include <AL/alc.h>
#include "console/console.h"
#include "console/consoleBaseType.h"
#include "console/simDataBlockPtrType.h"
#include "math/mathTypes.h"
#include "sim/netConnection.h"


// Each class is followed by its pointer type, in this order.
IMPLEMENT_CO_DATABLOCK_V1(AudioEnvironment);
// Holds -1 from constant initialisation, so the value is in place before the constructor of the
// pointer type below, which is given this variable's address, can run.
S32 TypeAudioEnvironmentPtr = -1;
static DataBlockPtrType<AudioEnvironment> sAudioEnvironmentPtrType(&TypeAudioEnvironmentPtr,
                                                                   "TypeAudioEnvironmentPtr", "AudioEnvironment");

IMPLEMENT_CO_DATABLOCK_V1(AudioSampleEnvironment);
// AudioProfile::initPersistFields reads this number when it declares its environment field, so
// that field accepts blocks of this class and not AudioEnvironment blocks.
S32 TypeAudioSampleEnvironmentPtr = -1;
static DataBlockPtrType<AudioSampleEnvironment> sAudioSampleEnvironmentPtrType(&TypeAudioSampleEnvironmentPtr,
                                                                               "TypeAudioSampleEnvironmentPtr",
                                                                               "AudioSampleEnvironment");

IMPLEMENT_CO_DATABLOCK_V1(AudioDescription);
// Read by AudioProfile::initPersistFields as the type of its description field.
S32 TypeAudioDescriptionPtr = -1;
static DataBlockPtrType<AudioDescription> sAudioDescriptionPtrType(&TypeAudioDescriptionPtr,
                                                                   "TypeAudioDescriptionPtr", "AudioDescription");

IMPLEMENT_CO_DATABLOCK_V1(AudioProfile);
S32 TypeAudioProfilePtr = -1;
static DataBlockPtrType<AudioProfile> sAudioProfilePtrType(&TypeAudioProfilePtr, "TypeAudioProfilePtr",
                                                           "AudioProfile");

//---------------------------------------------------------------- AudioEnvironment

AudioEnvironment::AudioEnvironment()
   : mUseRoom(true),
     mRoomHF(0),
     mReflections(0),
     mReverb(0),
     mRoomRolloffFactor(0.1f),
     mDecayTime(0.1f),
     mDecayHFRatio(0.1f),
     mReflectionsDelay(0.0f),
     mReverbDelay(0.0f),
     mRoomVolume(0),
     mEffectVolume(0.0f),
     mDamping(0.0f),
     mEnvironmentSize(10.0f),
     mEnvironmentDiffusion(1.0f),
     mAirAbsorption(0.0f),
     mFlags(0)
{
}

// Ties each script name to a member by byte offset, so the type given must match the member's C++
// type exactly: TypeS32 for an S32, TypeBool for a bool. No range is checked here and the class
// adds no onAdd of its own. A decayTime of 50 therefore stays 50 in this object, while packData
// sends 20, the top of its range.
void AudioEnvironment::initPersistFields()
{
   Parent::initPersistFields();
   addField("useRoom", TypeBool, Offset(mUseRoom, AudioEnvironment));
   addField("roomHF", TypeS32, Offset(mRoomHF, AudioEnvironment));
   addField("reflections", TypeS32, Offset(mReflections, AudioEnvironment));
   addField("reverb", TypeS32, Offset(mReverb, AudioEnvironment));
   addField("roomRolloffFactor", TypeF32, Offset(mRoomRolloffFactor, AudioEnvironment));
   addField("decayTime", TypeF32, Offset(mDecayTime, AudioEnvironment));
   addField("decayHFRatio", TypeF32, Offset(mDecayHFRatio, AudioEnvironment));
   addField("reflectionsDelay", TypeF32, Offset(mReflectionsDelay, AudioEnvironment));
   addField("reverbDelay", TypeF32, Offset(mReverbDelay, AudioEnvironment));
   addField("roomVolume", TypeS32, Offset(mRoomVolume, AudioEnvironment));
   addField("effectVolume", TypeF32, Offset(mEffectVolume, AudioEnvironment));
   addField("damping", TypeF32, Offset(mDamping, AudioEnvironment));
   addField("environmentSize", TypeF32, Offset(mEnvironmentSize, AudioEnvironment));
   addField("environmentDiffusion", TypeF32, Offset(mEnvironmentDiffusion, AudioEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioEnvironment));
}

//---------------------------------------------------------------- AudioSampleEnvironment

AudioSampleEnvironment::AudioSampleEnvironment()
   : mDirect(0),
     mDirectHF(0),
     mRoom(0),
     mRoomHF(0),
     mObstruction(0.0f),
     mObstructionLFRatio(0.0f),
     mOcclusion(0.0f),
     mOcclusionLFRatio(0.0f),
     mOcclusionRoomRatio(0.0f),
     mRoomRolloff(0.0f),
     mAirAbsorption(0.0f),
     mOutsideVolumeHF(0),
     mFlags(0)
{
}

// Works as in AudioEnvironment, with the ranges applied only by packData. The list goes from room
// straight to obstruction because mRoomHF has no script name; it still has its place in packData
// and unpackData, which must keep it on both sides.
void AudioSampleEnvironment::initPersistFields()
{
   Parent::initPersistFields();
   addField("direct", TypeS32, Offset(mDirect, AudioSampleEnvironment));
   addField("directHF", TypeS32, Offset(mDirectHF, AudioSampleEnvironment));
   addField("room", TypeS32, Offset(mRoom, AudioSampleEnvironment));
   addField("obstruction", TypeF32, Offset(mObstruction, AudioSampleEnvironment));
   addField("obstructionLFRatio", TypeF32, Offset(mObstructionLFRatio, AudioSampleEnvironment));
   addField("occlusion", TypeF32, Offset(mOcclusion, AudioSampleEnvironment));
   addField("occlusionLFRatio", TypeF32, Offset(mOcclusionLFRatio, AudioSampleEnvironment));
   addField("occlusionRoomRatio", TypeF32, Offset(mOcclusionRoomRatio, AudioSampleEnvironment));
   addField("roomRolloff", TypeF32, Offset(mRoomRolloff, AudioSampleEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioSampleEnvironment));
   addField("outsideVolumeHF", TypeS32, Offset(mOutsideVolumeHF, AudioSampleEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioSampleEnvironment));
}

//---------------------------------------------------------------- AudioDescription

AudioDescription::AudioDescription()
{
}

// The fields point inside the mDescription record rather than at members of the datablock itself.
// They take whatever the script gives; onAdd corrects the values afterwards.
void AudioDescription::initPersistFields()
{
   Parent::initPersistFields();
   addField("volume", TypeF32, Offset(mDescription.mVolume, AudioDescription));
   addField("isLooping", TypeBool, Offset(mDescription.mIsLooping, AudioDescription));
   addField("isStreaming", TypeBool, Offset(mDescription.mIsStreaming, AudioDescription));
   addField("is3D", TypeBool, Offset(mDescription.mIs3D, AudioDescription));
   addField("referenceDistance", TypeF32, Offset(mDescription.mReferenceDistance, AudioDescription));
   addField("maxDistance", TypeF32, Offset(mDescription.mMaxDistance, AudioDescription));
   addField("coneInsideAngle", TypeS32, Offset(mDescription.mConeInsideAngle, AudioDescription));
   addField("coneOutsideAngle", TypeS32, Offset(mDescription.mConeOutsideAngle, AudioDescription));
   addField("coneOutsideVolume", TypeF32, Offset(mDescription.mConeOutsideVolume, AudioDescription));
   addField("coneVector", TypePoint3F, Offset(mDescription.mConeVector, AudioDescription));
   addField("environmentLevel", TypeF32, Offset(mDescription.mEnvironmentLevel, AudioDescription));
   addField("loopCount", TypeS32, Offset(mDescription.mLoopCount, AudioDescription));
   addField("minLoopGap", TypeS32, Offset(mDescription.mMinLoopGap, AudioDescription));
   addField("maxLoopGap", TypeS32, Offset(mDescription.mMaxLoopGap, AudioDescription));
   addField("type", TypeS32, Offset(mDescription.mType, AudioDescription));
}

namespace
{
// All three arguments must have the same type for T to be deduced, which is why float members are
// given limits such as 0.0f and integer ones plain 0. The caller must pass low no greater than
// high.
template <class T> T clampTo(T value, T low, T high)
{
   return value < low ? low : (value > high ? high : value);
}
}

// Corrects out-of-range values instead of refusing the datablock, so the result is false only when
// the parent refuses it. packData relies on these corrections, since it writes the volume, cone
// angles and channel in a few bits without clamping them itself.
bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;

   Audio::Description& d = mDescription;
   d.mVolume = clampTo(d.mVolume, 0.0f, 1.0f);
   // All negative counts become the single value -1, which is also the default: -7 turns into -1,
   // while 0 and above stay as given.
   if (d.mLoopCount < 0)
      d.mLoopCount = -1;
   d.mMaxLoopGap = d.mMinLoopGap > d.mMaxLoopGap ? d.mMinLoopGap : d.mMaxLoopGap;
   if (d.mMinLoopGap < 0)
      d.mMinLoopGap = 0;

   // Distances and cone matter only to 3D sounds. Other sounds keep what the script set, and
   // packData leaves these fields out for them.
   if (d.mIs3D)
   {
      if (d.mReferenceDistance <= 0.0f)
         d.mReferenceDistance = 0.0f;
      // Keeps the maximum above the reference distance, which has just been raised to at least 0.
      // A reference of 5 with a maximum of 5 gives 5.01, and a reference of -2 with a maximum of 0
      // gives 0 and 0.01.
      if (d.mReferenceDistance >= d.mMaxDistance)
         d.mMaxDistance = d.mReferenceDistance + 0.01f;
      // The inside angle is settled first because it then serves as the lower limit of the outside
      // one. With 400 inside and 90 outside, the inside becomes 360 and the outside is raised to
      // 360.
      d.mConeInsideAngle = clampTo(d.mConeInsideAngle, 0, 360);
      if (d.mConeOutsideAngle > 360)
         d.mConeOutsideAngle = 360;
      // The inner cone can never be wider than the outer. This also removes negative outside
      // angles, as the inside angle is at least 0 by now.
      if (d.mConeOutsideAngle < d.mConeInsideAngle)
         d.mConeOutsideAngle = d.mConeInsideAngle;
      d.mConeOutsideVolume = clampTo(d.mConeOutsideVolume, 0.0f, 1.0f);
      // packData sends the vector with writeNormalVector, which carries a direction, so it is
      // brought to unit length here.
      d.mConeVector.normalize();
      d.mEnvironmentLevel = clampTo(d.mEnvironmentLevel, 0.0f, 1.0f);
   }

   // Channels run 0..31; anything else plays on the first.
   if (d.mType < 0 || d.mType >= Audio::NumVolumeChannels)
      d.mType = 0;
   return true;
}

//---------------------------------------------------------------- AudioProfile

AudioProfile::AudioProfile()
   : mDescriptionObject(nullptr), mSampleEnvironment(nullptr), mFilename(nullptr), mPreload(false)
{
}

// The buffer that onAdd may have taken is let go in the body, before the members themselves are
// destroyed.
AudioProfile::~AudioProfile()
{
   mBuffer = Resource<AudioBuffer>();
}

// The two pointer fields use the type numbers defined at the top of this file, so a script names a
// datablock and the member receives a pointer to it.
void AudioProfile::initPersistFields()
{
   Parent::initPersistFields();
   addField("description", TypeAudioDescriptionPtr, Offset(mDescriptionObject, AudioProfile));
   addField("environment", TypeAudioSampleEnvironmentPtr, Offset(mSampleEnvironment, AudioProfile));
   addField("filename", TypeFilename, Offset(mFilename, AudioProfile));
   // Decides loading only where the script's value stands. On a client unpackData sets the member
   // to true, and the script's choice is not sent.
   addField("preload", TypeBool, Offset(mPreload, AudioProfile));
}

// Refuses the profile in two cases only: the parent refuses it, or its description cannot be sent
// along with it. A missing description or a sound that does not load does not stop it from being
// added.
bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // A networked profile can only point at a networked description.
   if (mDescriptionObject && isDataBlockId(getId()) && !isDataBlockId(mDescriptionObject->getId()))
   {
      // Reached when the profile's id lies in the datablock range and its description's does not.
      // writeDataBlockRef writes ids relative to that range, so such a description could not be
      // named to a client. A profile outside the range may use either kind.
      Con::errorf("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }

   // The file name may be null or empty, so both are tested before it is used. Without a current
   // OpenAL context no buffer can be created; loading is then skipped and the profile is still
   // added.
   if (mPreload && mFilename && mFilename[0] && alcGetCurrentContext())
   {
      // Keeping the handle in the member holds on to the sound for as long as the profile lives.
      // getALBuffer is called for its effect alone and its result is ignored.
      mBuffer = AudioBuffer::find(mFilename);
      if (AudioBuffer* buffer = mBuffer.getObject())
         buffer->getALBuffer();
   }
   return true;
}

// Fails if the parent fails, or if a client that downloaded files cannot find the sound. It writes
// nothing to errorBuffer itself; only the parent is handed it.
bool AudioProfile::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   if (!server && NetConnection::mFilesWereDownloaded)
   {
      // A local handle, released on return: this only asks whether the file can be found and
      // leaves mBuffer as it was.
      Resource<AudioBuffer> buffer = AudioBuffer::find(mFilename);
      if (!buffer.getObject())
         return false;
   }
   return true;
}

#ifndef _KORVANE_AUDIODATABLOCK_H_
#define _KORVANE_AUDIODATABLOCK_H_

// The sound datablocks scripts declare:
//  - AudioProfile: a sound file and how it plays (its AudioDescription),
//    optionally with an AudioSampleEnvironment;
//  - AudioDescription: volume, looping, streaming, 3D distances and cone,
//    volume channel;
//  - AudioEnvironment and AudioSampleEnvironment: room and reverb values,
//    validated, stored and sent, but not applied to the output.
// A server sends them to its clients with packData/unpackData.

#include "audio/audioBuffer.h"
#include "audio/audioDescription.h"
#include "console/consoleTypes.h"
#include "console/simDatablock.h"

DefineConsoleType(TypeAudioEnvironmentPtr)
DefineConsoleType(TypeAudioSampleEnvironmentPtr)
DefineConsoleType(TypeAudioDescriptionPtr)
DefineConsoleType(TypeAudioProfilePtr)

class AudioEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   bool mUseRoom;
   S32 mRoomHF;
   S32 mReflections;
   S32 mReverb;
   F32 mRoomRolloffFactor;
   F32 mDecayTime;
   F32 mDecayHFRatio;
   F32 mReflectionsDelay;
   F32 mReverbDelay;
   S32 mRoomVolume;
   F32 mEffectVolume;
   F32 mDamping;
   F32 mEnvironmentSize;
   F32 mEnvironmentDiffusion;
   F32 mAirAbsorption;
   S32 mFlags;

   AudioEnvironment();
   DECLARE_CONOBJECT(AudioEnvironment);
   static void initPersistFields();

   void packData(BitStream& stream) override;
   void unpackData(BitStream& stream) override;
};

class AudioSampleEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   S32 mDirect;
   S32 mDirectHF;
   S32 mRoom;
   S32 mRoomHF;   ///< not a script field; only a peer sets it
   F32 mObstruction;
   F32 mObstructionLFRatio;
   F32 mOcclusion;
   F32 mOcclusionLFRatio;
   F32 mOcclusionRoomRatio;
   F32 mRoomRolloff;
   F32 mAirAbsorption;
   S32 mOutsideVolumeHF;
   S32 mFlags;

   AudioSampleEnvironment();
   DECLARE_CONOBJECT(AudioSampleEnvironment);
   static void initPersistFields();

   void packData(BitStream& stream) override;
   void unpackData(BitStream& stream) override;
};

class AudioDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   Audio::Description mDescription;

   AudioDescription();
   DECLARE_CONOBJECT(AudioDescription);
   static void initPersistFields();

   /// Brings the values into their ranges.
   bool onAdd() override;
   void packData(BitStream& stream) override;
   void unpackData(BitStream& stream) override;

   const Audio::Description* getDescription() const { return &mDescription; }
};

class AudioProfile : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   Resource<AudioBuffer> mBuffer;
   AudioDescription* mDescriptionObject;
   AudioSampleEnvironment* mSampleEnvironment;
   StringTableEntry mFilename;
   bool mPreload;

   AudioProfile();
   ~AudioProfile() override;
   DECLARE_CONOBJECT(AudioProfile);
   static void initPersistFields();

   /// Refuses a networked profile whose description is not networked, and
   /// loads the sound at once when asked to preload.
   bool onAdd() override;
   void packData(BitStream& stream) override;
   void unpackData(BitStream& stream) override;
   /// On a client that downloaded files, checks the sound can be had.
   bool preload(bool server, char errorBuffer[256]) override;

   const Audio::Description* getDescription() const
   {
      return mDescriptionObject ? mDescriptionObject->getDescription() : nullptr;
   }
   AudioSampleEnvironment* getEnvironment() const { return mSampleEnvironment; }
   StringTableEntry getFilename() const { return mFilename; }
};

#endif

#ifndef _KORVANE_LINUXSOUNDENGINE_H_
#define _KORVANE_LINUXSOUNDENGINE_H_

// The sound engine: the low-level sound back-end under the audio layer.
//
//  - It owns the OpenAL device and context that are current while the
//    engine runs (opened through AudioOutput, so the --audio policy holds).
//  - It decodes sound files (".caf") into OpenAL buffers for the audio
//    buffer resources.
//  - It plays background music through an OutputQueue, track after track
//    (linuxBackgroundTracks.h).
//
// Results are status codes: 0 success, the engine's own codes below, OpenAL
// error values, or the platform's AudioStatus codes passed on. Most failures
// also print a line to standard output, "TEXT: DECIMAL" or "TEXT: hex",
// through printStatus.

#include <map>
#include "platform/types.h"
#include "platformLinux/linuxAudioFile.h"
#include "platformLinux/linuxAudioPump.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace SoundEngine
{
enum Status : S32
{
   StatusOK = 0,
   ErrNotInitialised = 1,
   /// The path cannot be made into a file location (null or empty).
   ErrNoFileURL = 3,
   ErrUnsupportedFormat = 4,
   ErrNoOutputDevice = 5
};

/// The OpenAL format value no format has; OpenAL refuses it.
constexpr S32 InvalidALFormat = 4;

enum StatusForm
{
   Decimal,   ///< "TEXT: %d"
   Hex,       ///< "TEXT: %x"
   TextOnly   ///< "TEXT"
};

/// Prints a failure line (with its newline) to standard output, or to the
/// output function when one is set.
void printStatus(const char* text, S32 status, StatusForm form = Decimal);
typedef void (*LineOutput)(const char* line);
void setStatusOutput(LineOutput output);

/// Lines on what the music machinery does (callbacks, transitions, queue
/// stops and restarts); none unless an output is set.
void setTrace(LineOutput output);
void trace(const char* format, ...);
bool isTracing();

/// Opens a sound file and reads its description and data byte count:
/// as stored (effects) or as decoded (music). Prints what failed.
S32 LoadFileDataInfo(const char* path, plat::AudioFile& file, plat::AudioFormat& format, U64& dataSize,
                     bool decoded);

/// One sound effect: a source and the buffers of up to three files
/// (attack, main, decay).
class SoundEngineEffect
{
public:
   SoundEngineEffect(const char* mainPath, const char* attackPath, const char* decayPath, bool looping);
   ~SoundEngineEffect();
   SoundEngineEffect(const SoundEngineEffect&) = delete;
   SoundEngineEffect& operator=(const SoundEngineEffect&) = delete;

   /// Loads the files into buffers; a non-looping effect gets its main
   /// buffer attached to its source.
   S32 AttachFilesToSource();
   /// Decodes one file into a new buffer (OpenAL keeps its own copy).
   static S32 LoadFileData(const char* path, U32& outDataSize, U32& outBuffer);

   U32 GetEffectID() const { return mSourceID; }
   U32 GetMainBuffer() const { return mMainBufferID; }
   /// Takes the main buffer off the source and gives it away.
   U32 DetachMainBuffer();

   /// Effects alive now.
   static U32 getLiveCount();
   /// The source name the latest effect was made with.
   static U32 getLastSourceID();

private:
   U32 mSourceID;
   U32 mAttackBufferID;
   U32 mMainBufferID;
   U32 mDecayBufferID;
   char* mMainPath;
   char* mAttackPath;
   char* mDecayPath;
   U32 mAttackDataSize;
   U32 mMainDataSize;
   U32 mDecayDataSize;
   bool mIsLooping;
};

typedef std::map<U32, SoundEngineEffect*> SoundEngineEffectMap;

/// The engine's OpenAL device and context. The platform audio shutting
/// down tears it down with the devices.
class OpenALObject : public plat::AudioStreamClient
{
public:
   explicit OpenALObject(F32 mixerOutputRate);
   ~OpenALObject() override;
   OpenALObject(const OpenALObject&) = delete;
   OpenALObject& operator=(const OpenALObject&) = delete;

   /// Opens the device, makes its context current for the whole process.
   S32 Initialize();
   /// The effects, the context and the device.
   void Teardown();

   ALCdevice* getDevice() const { return mDevice; }
   ALCcontext* getContext() const { return mContext; }
   F32 getGain() const { return mGain; }
   /// The source Initialize makes (0 if none could be had).
   static U32 getStaticSource();

   void serviceStream() override {}
   void releaseAudio() override { Teardown(); }

private:
   F32 mMixerOutputRate;
   F32 mGain;
   ALCcontext* mContext;
   ALCdevice* mDevice;
   SoundEngineEffectMap* mEffectsMap;
};

class BackgroundTrackMgr;

extern OpenALObject* sOpenALObject;
extern BackgroundTrackMgr* sBackgroundTrackMgr;
/// Scales the music volume.
extern F32 gMasterVolumeGain;
}

/// Replaces the OpenAL object and the music manager; the OpenAL object's
/// Initialize status.
S32 SoundEngine_Initialize(F32 mixerOutputRate);
/// Decodes a sound file into a new OpenAL buffer, owned by the caller.
bool LoadSoundFile(const char* path, U32* outBuffer);

S32 SoundEngine_LoadBackgroundMusicTrack(const char* path, bool addToQueue, bool loadAtOnce);
S32 SoundEngine_StartBackgroundMusic();
/// Stop at the end of the last track, or now.
S32 SoundEngine_StopBackgroundMusic(bool stopAtEnd);
S32 SoundEngine_UnloadBackgroundMusicTrack();

#endif

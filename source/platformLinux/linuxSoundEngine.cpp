/*
 * Loads sound files into OpenAL buffers and holds the global device, context and music manager
 * that the entry points work on. LoadSoundFile makes a short-lived SoundEngineEffect, whose file
 * passes through LoadFileDataInfo and LoadFileData into a buffer that is detached before the
 * effect is deleted. The al calls act on the current context, so SoundEngine_Initialize has to
 * succeed before effects are made. OpenAL holds an error until it is read, so the code clears it
 * before a call it wants to judge and again after clean-up.
 */
#include "platformLinux/linuxSoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdarg>
#include <cstdio>
#include "platform/platform.h"
#include "platform/platformAudio.h"
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxAudioStatus.h"
#include "platformLinux/linuxBackgroundTracks.h"

namespace SoundEngine
{
// Null until SoundEngine_Initialize; the music manager may also be made earlier, by the first
// track load.
OpenALObject* sOpenALObject = nullptr;
BackgroundTrackMgr* sBackgroundTrackMgr = nullptr;
F32 gMasterVolumeGain = 1.0f;

namespace
{
LineOutput sgStatusOutput = nullptr;
LineOutput sgTraceOutput = nullptr;
U32 sgLiveEffects = 0;
U32 sgLastEffectSource = 0;
ALuint sgStaticSource = 0;

char* copyPath(const char* path)
{
   // The effect owns its copies and frees them in its destructor. Null stays null and means that
   // there is no such file.
   return path ? dStrdup(path) : nullptr;
}
}

//------------------------------------------------------------------ status lines

void printStatus(const char* text, S32 status, StatusForm form)
{
   char line[512];
   if (form == Hex)
      dSprintf(line, sizeof(line), "%s: %x\n", text, (U32)status);
   else if (form == Decimal)
      dSprintf(line, sizeof(line), "%s: %d\n", text, status);
   else
      dSprintf(line, sizeof(line), "%s\n", text);
   if (sgStatusOutput)
   {
      sgStatusOutput(line);
      return;
   }
   std::fputs(line, stdout);
   // Standard output is buffered in blocks when it is not a terminal; flushing gets the line out
   // at once.
   std::fflush(stdout);
}

void setStatusOutput(LineOutput output)
{
   sgStatusOutput = output;
}

void setTrace(LineOutput output)
{
   sgTraceOutput = output;
}

bool isTracing()
{
   return sgTraceOutput != nullptr;
}

void trace(const char* format, ...)
{
   if (!sgTraceOutput)
      return;
   char line[256];
   va_list args;
   va_start(args, format);
   dVsprintf(line, sizeof(line), format, args);
   va_end(args);
   sgTraceOutput(line);
}

//------------------------------------------------------------------ reading files

S32 LoadFileDataInfo(const char* path, plat::AudioFile& file, plat::AudioFormat& format, U64& dataSize, bool decoded)
{
   // Closed first so that the caller's object can be reused. On success the file is left open for
   // reading the data; on failure format and dataSize are not written.
   file.close();
   if (!path || !*path)
      return ErrNoFileURL;
   if (!file.open(path, decoded))
   {
      printStatus("Error opening file", plat::AudioErrOpenFailed);
      return plat::AudioErrOpenFailed;
   }
   // Stored data exists for the containers we read; decoded data for what
   // libsndfile reads.
   if (decoded ? !file.isDecodable() : !file.hasStoredData())
   {
      file.close();
      printStatus("Error getting file format", plat::AudioErrDataUnavailable);
      return plat::AudioErrDataUnavailable;
   }
   if (decoded)
   {
      format = file.getDecodedFormat();
      // For example, 1000 frames of 16-bit stereo at 4 bytes each make 4000 bytes.
      dataSize = file.getFrameCount() * format.bytesPerFrame;
   }
   else
   {
      format = file.getFormat();
      dataSize = file.getStoredDataSize();
   }
   return StatusOK;
}

//------------------------------------------------------------------ SoundEngineEffect

SoundEngineEffect::SoundEngineEffect(const char* mainPath, const char* attackPath, const char* decayPath, bool looping)
   : mSourceID(0), mAttackBufferID(0), mMainBufferID(0), mDecayBufferID(0), mMainPath(copyPath(mainPath)),
     mAttackPath(copyPath(attackPath)), mDecayPath(copyPath(decayPath)), mAttackDataSize(0), mMainDataSize(0),
     mDecayDataSize(0), mIsLooping(looping)
{
   sgLiveEffects++;
   // Drops an error left by earlier calls, so that the check below judges alGenSources alone. If
   // that fails the id is 0, which the destructor and DetachMainBuffer take as no source.
   alGetError();
   alGenSources(1, &mSourceID);
   if (alGetError() != AL_NO_ERROR)
      mSourceID = 0;
   sgLastEffectSource = mSourceID;
}

SoundEngineEffect::~SoundEngineEffect()
{
   if (mSourceID)
      alDeleteSources(1, &mSourceID);
   // Discards an error of the delete, which a later check would otherwise blame on its own call.
   alGetError();
   dFree(mMainPath);
   dFree(mAttackPath);
   dFree(mDecayPath);
   sgLiveEffects--;
}

U32 SoundEngineEffect::getLiveCount()
{
   return sgLiveEffects;
}

U32 SoundEngineEffect::getLastSourceID()
{
   return sgLastEffectSource;
}

U32 SoundEngineEffect::DetachMainBuffer()
{
   // OpenAL refuses to delete a buffer still attached to a source, so the source lets go of it
   // first. With the id cleared the caller alone holds the buffer, and a second call returns 0.
   if (mSourceID)
      alSourcei(mSourceID, AL_BUFFER, 0);
   alGetError();
   U32 buffer = mMainBufferID;
   mMainBufferID = 0;
   return buffer;
}

namespace
{
/// The OpenAL format of stored linear PCM; InvalidALFormat for the rest.
S32 alFormatOf(const plat::AudioFormat& format)
{
   // Core OpenAL has only mono and stereo formats of 8 or 16 bits. For anything else, 24-bit PCM
   // for instance, the returned value makes alBufferData fail, and LoadFileData reports that
   // error.
   if (format.formatId != plat::AudioFormat::LinearPCM || (format.channels != 1 && format.channels != 2))
      return InvalidALFormat;
   if (format.bitsPerChannel == 8)
      return format.channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
   if (format.bitsPerChannel == 16)
      return format.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   return InvalidALFormat;
}
}

S32 SoundEngineEffect::LoadFileData(const char* path, U32& outDataSize, U32& outBuffer)
{
   // Cleared first and set only at the very end, so every failure leaves both at 0.
   outDataSize = 0;
   outBuffer = 0;
   plat::AudioFile file;
   plat::AudioFormat format;
   U64 dataSize = 0;
   S32 result = LoadFileDataInfo(path, file, format, dataSize, false);
   if (result)
   {
      printStatus("Error loading file info", result);
      return result;
   }
   Vector<U8> data;
   if (!file.readDataBytes(data))
   {
      printStatus("Error reading file data", plat::AudioErrReadFailed);
      return plat::AudioErrReadFailed;
   }
   file.close();

   // Only little-endian linear PCM may have samples above 8 bits.
   const bool littlePCM = format.formatId == plat::AudioFormat::LinearPCM &&
                          !(format.flags & plat::AudioFormat::FlagBigEndian);
   // Formats of 8 bits or fewer get past this test whatever their kind; those that are not linear
   // PCM are then turned away through alFormatOf.
   if (!littlePCM && format.bitsPerChannel > 8)
      return ErrUnsupportedFormat;
   // OpenAL takes the rate as an int: a rate outside it (or none) is no
   // format we can play.
   if (!(format.sampleRate >= 1.0 && format.sampleRate <= 2147483647.0))
      return ErrUnsupportedFormat;

   alGetError();
   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   ALenum error = alGetError();
   if (error != AL_NO_ERROR)
   {
      printStatus("Error generating buffer\n", error, Hex);
      return error;
   }

   // OpenAL's 8-bit samples are unsigned; stored ones may be signed.
   const S32 alFormat = alFormatOf(format);
   // Flipping the top bit adds 128: -128 (0x80) becomes 0, silence at 0 becomes 128 and 127
   // becomes 255.
   if (format.bitsPerChannel == 8 && (format.flags & plat::AudioFormat::FlagSignedInteger))
      for (U32 i = 0; i < data.size(); i++)
         data[i] = (U8)(data[i] ^ 0x80);
   // OpenAL copies the data: the block goes with this function.
   alBufferData(buffer, alFormat, data.address(), (ALsizei)data.size(), (ALsizei)format.sampleRate);
   error = alGetError();
   if (error != AL_NO_ERROR)
   {
      printStatus("Error attaching data to buffer\n", error, Hex);
      // The buffer name already exists, so it has to be given back. The cause is kept in error, as
      // the next alGetError only clears what the delete may have left.
      alDeleteBuffers(1, &buffer);
      alGetError();
      return error;
   }
   outDataSize = data.size();
   outBuffer = buffer;
   return StatusOK;
}

S32 SoundEngineEffect::AttachFilesToSource()
{
   S32 result = StatusOK;
   if (mAttackPath)
   {
      // A failed attack file is printed and passed over: the main file's result replaces this one.
      // A failed main file ends the load, and a decay file, if there is one, decides the final
      // result.
      result = LoadFileData(mAttackPath, mAttackDataSize, mAttackBufferID);
      if (result)
         printStatus("Error loading attack file info", result);
   }
   result = LoadFileData(mMainPath, mMainDataSize, mMainBufferID);
   if (result)
   {
      printStatus("Error loading looping file info", result);
      return result;
   }
   if (!mIsLooping)
   {
      alGetError();
      alSourcei(mSourceID, AL_BUFFER, (ALint)mMainBufferID);
      ALenum error = alGetError();
      if (error != AL_NO_ERROR)
      {
         printStatus("Error attaching file data to effect", error, Hex);
         return error;
      }
   }
   if (mDecayPath)
   {
      result = LoadFileData(mDecayPath, mDecayDataSize, mDecayBufferID);
      if (result)
         printStatus("Error loading decay file info", result);
   }
   return result;
}

//------------------------------------------------------------------ OpenALObject

OpenALObject::OpenALObject(F32 mixerOutputRate)
   : mMixerOutputRate(mixerOutputRate), mGain(1.0f), mContext(nullptr), mDevice(nullptr),
     mEffectsMap(new SoundEngineEffectMap)
{
   plat::AudioPump::addClient(this);
}

OpenALObject::~OpenALObject()
{
   Teardown();
   plat::AudioPump::removeClient(this);
}

U32 OpenALObject::getStaticSource()
{
   return sgStaticSource;
}

S32 OpenALObject::Initialize()
{
   alcGetError(nullptr);
   mDevice = plat::AudioOutput::openDevice();
   // An error left by a device the output fell back from does not count
   // once a device is open.
   ALCenum error = alcGetError(nullptr);
   // No device and no error gives the engine's own code without a printed line; otherwise the ALC
   // error is printed and returned.
   if (!mDevice)
   {
      if (error == ALC_NO_ERROR)
         return ErrNoOutputDevice;
      printStatus("Error opening output device", error, Hex);
      return error;
   }

   // A rate of zero or less skips the call.
   if (mMixerOutputRate > 0.0f)
      alcMacOSXMixerOutputRateProc(mMixerOutputRate);

   mContext = plat::AudioOutput::createContext(mDevice);
   error = alcGetError(mDevice);
   // ALC_NO_ERROR is 0, the same as StatusOK, so a null context without an error would look like
   // success; ALC_INVALID_CONTEXT is returned instead. The device stays open in mDevice until
   // Teardown.
   if (error != ALC_NO_ERROR || !mContext)
   {
      if (error == ALC_NO_ERROR)
         error = ALC_INVALID_CONTEXT;
      printStatus("Error creating OpenAL context", error, Hex);
      return error;
   }
   // Current for the whole process: the engine's sounds all play here.
   if (alcMakeContextCurrent(mContext) != ALC_TRUE)
   {
      error = alcGetError(mDevice);
      if (error == ALC_NO_ERROR)
         error = ALC_INVALID_CONTEXT;
      printStatus("Error setting current OpenAL context", error, Hex);
      return error;
   }

   // The context must be able to make a source.
   sgStaticSource = 0;
   // The first source made ends the loop. After 16 failed tries the id stays 0 and the result is
   // still StatusOK.
   for (U32 attempt = 0; attempt < 16; attempt++)
   {
      alGetError();
      ALuint source = 0;
      alGenSources(1, &source);
      if (alGetError() == AL_NO_ERROR)
      {
         sgStaticSource = source;
         break;
      }
   }
   return StatusOK;
}

void OpenALObject::Teardown()
{
   // Effects go first because their destructors delete sources, which needs the context; the
   // context goes before the device because OpenAL will not close a device that still has one.
   // Each pointer is nulled, so a second run, such as the destructor's after releaseAudio, finds
   // nothing to do.
   if (mEffectsMap)
   {
      for (auto& entry : *mEffectsMap)
         delete entry.second;
      delete mEffectsMap;
      mEffectsMap = nullptr;
   }
   if (mContext)
   {
      // The id is shared by all OpenALObjects, so it is reset only when the context going away is
      // the current one.
      if (alcGetCurrentContext() == mContext)
         sgStaticSource = 0;
      plat::AudioOutput::destroyContext(mContext);
   }
   mContext = nullptr;
   if (mDevice)
      plat::AudioOutput::closeDevice(mDevice);
   mDevice = nullptr;
}
}

//------------------------------------------------------------------ the engine's entry points

using namespace SoundEngine;

S32 SoundEngine_Initialize(F32 mixerOutputRate)
{
   // The old device and context are released before the new object opens its own.
   if (sOpenALObject)
   {
      sOpenALObject->Teardown();
      delete sOpenALObject;
   }
   delete sBackgroundTrackMgr;
   // The globals are set before Initialize runs and stay set when it fails, so a non-null
   // sOpenALObject does not prove that a device is open.
   sOpenALObject = new OpenALObject(mixerOutputRate);
   sBackgroundTrackMgr = new BackgroundTrackMgr;
   return sOpenALObject->Initialize();
}

void SoundEngine_Shutdown()
{
   delete sOpenALObject;
   // Nulled so that a second shutdown, or a later SoundEngine_Initialize, does not delete the
   // object again.
   sOpenALObject = nullptr;
   SoundEngine_UnloadBackgroundMusicTrack();
}

bool LoadSoundFile(const char* path, U32* outBuffer)
{
   // The effect only carries the file into a buffer: its source goes with
   // it, and the buffer belongs to the caller.
   SoundEngineEffect* effect = new SoundEngineEffect(path, nullptr, nullptr, false);
   S32 result = effect->AttachFilesToSource();
   U32 buffer = effect->DetachMainBuffer();
   delete effect;
   if (result)
   {
      // Attaching to the source can fail after the buffer was filled, and by now nothing else
      // refers to it. outBuffer is written only on success.
      if (buffer)
         alDeleteBuffers(1, &buffer);
      alGetError();
      return false;
   }
   if (outBuffer)
      *outBuffer = buffer;
   return true;
}

S32 SoundEngine_LoadBackgroundMusicTrack(const char* path, bool addToQueue, bool loadAtOnce)
{
   // Lets a track be loaded before SoundEngine_Initialize, though that call then replaces this
   // manager along with what it holds.
   if (!sBackgroundTrackMgr)
      sBackgroundTrackMgr = new BackgroundTrackMgr;
   return sBackgroundTrackMgr->LoadTrack(path, addToQueue, loadAtOnce);
}

S32 SoundEngine_StartBackgroundMusic()
{
   // Unlike loading, starting makes no manager: with none there is no track to play.
   if (!sBackgroundTrackMgr)
      return ErrNotInitialised;
   return sBackgroundTrackMgr->Start();
}

S32 SoundEngine_StopBackgroundMusic(bool stopAtEnd)
{
   if (!sBackgroundTrackMgr)
      return ErrNotInitialised;
   return sBackgroundTrackMgr->Stop(stopAtEnd);
}

S32 SoundEngine_UnloadBackgroundMusicTrack()
{
   // Unloading deletes the whole manager, so start and stop return ErrNotInitialised until a track
   // is loaded or the engine is initialised again. With no manager this does nothing and still
   // succeeds.
   delete sBackgroundTrackMgr;
   sBackgroundTrackMgr = nullptr;
   return StatusOK;
}

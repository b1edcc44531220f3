/*
 * Opens OpenAL devices and contexts under one process-wide policy and, for loopback devices, pulls
 * the mixed sound out on demand. configure has to run before the first device is opened;
 * openDevice and createContext then record what they make, and renderFrames walks those records to
 * render, sum and pass frames to the capture sink. The file players share one service device and
 * context, created on first use and made current for a thread by ServiceContextScope. The records
 * are plain globals without locking, and shutdown closes what is still open.
 */
#include "platformLinux/linuxAudioOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sndfile.h>
#include "core/tVector.h"
#include "platform/platform.h"

namespace plat
{
namespace
{
struct DeviceRecord
{
   ALCdevice* device;
   bool loopback;
   U32 contexts;
};

struct ContextRecord
{
   ALCcontext* context;
   ALCdevice* device;
};

/// Frames a render slice holds at most.
const U32 SliceFrames = 1024;

AudioOutput::Policy sgPolicy = AudioOutput::Loopback;
U32 sgFailOpens = 0;
Vector<DeviceRecord> sgDevices;
Vector<ContextRecord> sgContexts;
ALCdevice* sgServiceDevice = nullptr;
ALCcontext* sgServiceContext = nullptr;
bool sgServiceFailed = false;
U64 sgRenderedFrames = 0;
// Not owned unless it is also sgWaveFile; null means rendered sound is dropped.
AudioCaptureSink* sgCaptureSink = nullptr;
/// The launcher's wave capture, owned here.
WaveCaptureFile* sgWaveFile = nullptr;

// The pointer aims into sgDevices, so it must not be kept across a change to that list.
DeviceRecord* findDevice(ALCdevice* device)
{
   for (DeviceRecord& record : sgDevices)
      if (record.device == device)
         return &record;
   return nullptr;
}

bool loopbackSupported()
{
   return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

// For example 0.25 becomes 8191.75 and rounds to 8192, and 1.5 clips to 32767. The negated lower
// test also catches NaN, which gives 0.
S16 toPCM16(F32 sample)
{
   // Clipped and rounded, no dither: silence stays exactly 0.
   F32 scaled = sample * 32767.0f;
   if (!(scaled > -32768.0f))
      return scaled != scaled ? 0 : -32768;
   if (scaled >= 32767.0f)
      return 32767;
   return (S16)std::nearbyint(scaled);
}
}

// On success waveFile points into text, so text must outlive it: "wave:out.wav" gives "out.wav". A
// bare "wave:" is refused, and a refusal leaves policy unchanged.
bool AudioOutput::parsePolicy(const char* text, Policy& policy, const char*& waveFile)
{
   waveFile = nullptr;
   if (!text)
      return false;
   if (!dStrcmp(text, "default"))
      policy = Default;
   else if (!dStrcmp(text, "null"))
      policy = Null;
   else if (!dStrcmp(text, "loopback"))
      policy = Loopback;
   else if (!dStrncmp(text, "wave:", 5) && text[5])
   {
      policy = Wave;
      waveFile = text + 5;
   }
   else
      return false;
   return true;
}

bool AudioOutput::configure(Policy policy, const char* waveFile, bool explicitChoice, char* error, U32 errorSize)
{
   error[0] = 0;
   if (policy != Default)
   {
      // Before the first ALC call, so OpenAL Soft reads it: nothing probes a
      // sound server, and any device that is not a loopback one mixes into
      // nothing.
      setenv("ALSOFT_DRIVERS", "null", 1);
   }
   // A loopback policy the user asked for fails with a message; one that was merely the default
   // falls back to the null device.
   if ((policy == Loopback || policy == Wave) && !loopbackSupported())
   {
      if (explicitChoice)
      {
         dSprintf(error, errorSize, "--audio=%s needs OpenAL Soft's loopback devices (ALC_SOFT_loopback), "
                                    "which this OpenAL lacks",
                  policy == Wave ? "wave" : "loopback");
         return false;
      }
      std::fprintf(stderr, "korvane: warning: OpenAL has no loopback devices; sound mixes into the null device\n");
      policy = Null;
   }
   if (policy == Wave)
   {
      // The new file is opened before the old one is released, so a failure here leaves the
      // earlier capture and policy in place.
      WaveCaptureFile* file = new WaveCaptureFile;
      if (!waveFile || !file->open(waveFile))
      {
         dSprintf(error, errorSize, "cannot write the sound capture \"%s\"", waveFile ? waveFile : "");
         delete file;
         return false;
      }
      delete sgWaveFile;
      sgWaveFile = file;
      sgCaptureSink = file;
   }
   sgPolicy = policy;
   sgRenderedFrames = 0;
   return true;
}

AudioOutput::Policy AudioOutput::getPolicy()
{
   return sgPolicy;
}

bool AudioOutput::isLoopback()
{
   return sgPolicy == Loopback || sgPolicy == Wave;
}

// The service device's open counts too, and a failure there lasts until shutdown because
// getServiceContext doesn't retry.
void AudioOutput::failNextOpens(U32 count)
{
   sgFailOpens = count;
}

ALCdevice* AudioOutput::openDevice()
{
   if (sgFailOpens)
   {
      sgFailOpens--;
      return nullptr;
   }
   bool loopback = isLoopback();
   ALCdevice* device = loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
   // The fallback changes the policy for the whole process, so it is taken only while no device is
   // open; later opens then go straight to loopback.
   if (!device && sgPolicy == Default && sgDevices.empty() && loopbackSupported())
   {
      // A desktop without a sound card or server: sound goes on in step
      // with the clock (music clocks keep running) and is heard nowhere.
      std::fprintf(stderr, "korvane: warning: no sound output device; sound is rendered into nothing\n");
      sgPolicy = Loopback;
      loopback = true;
      device = alcLoopbackOpenDeviceSOFT(nullptr);
   }
   if (!device)
      return nullptr;
   sgDevices.push_back(DeviceRecord{device, loopback, 0});
   return device;
}

void AudioOutput::closeDevice(ALCdevice* device)
{
   if (!device)
      return;
   // Contexts go before their device. The index moves on only when nothing was erased, since
   // erasing shifts the next record into the same place.
   for (U32 i = 0; i < sgContexts.size();)
      if (sgContexts[i].device == device)
      {
         // A caller that forgot its context: it cannot outlive the device.
         if (alcGetCurrentContext() == sgContexts[i].context)
            alcMakeContextCurrent(nullptr);
         if (alcGetThreadContext() == sgContexts[i].context)
            alcSetThreadContext(nullptr);
         alcDestroyContext(sgContexts[i].context);
         sgContexts.erase(i);
      }
      else
         i++;
   for (U32 i = 0; i < sgDevices.size(); i++)
      if (sgDevices[i].device == device)
      {
         sgDevices.erase(i);
         break;
      }
   alcCloseDevice(device);
}

ALCcontext* AudioOutput::createContext(ALCdevice* device)
{
   DeviceRecord* record = findDevice(device);
   if (!record)
      return nullptr;
   // The device's mixer runs at 44100 Hz, as it did on the phone.
   ALCint attributes[] = {ALC_FREQUENCY, Rate, 0, 0, 0, 0, 0, 0, 0, 0, 0};
   if (record->loopback)
   {
      // Float output, so silence renders as exact zeros (integer output is
      // dithered); the capture clips on its own, so no limiter, and no HRTF.
      const ALCint loopback[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,   ALC_FLOAT_SOFT,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,       ALC_HRTF_SOFT,          ALC_FALSE};
      // The eight values fill entries 2 to 9 of the eleven, and entry 10 stays 0 to end the list.
      // For other devices entry 2 is still 0, so the list ends after the rate.
      dMemcpy(attributes + 2, loopback, sizeof(loopback));
   }
   ALCcontext* context = alcCreateContext(device, attributes);
   if (!context)
      return nullptr;
   record->contexts++;
   sgContexts.push_back(ContextRecord{context, device});
   return context;
}

void AudioOutput::destroyContext(ALCcontext* context)
{
   if (!context)
      return;
   for (U32 i = 0; i < sgContexts.size(); i++)
      if (sgContexts[i].context == context)
      {
         if (DeviceRecord* record = findDevice(sgContexts[i].device))
            record->contexts--;
         sgContexts.erase(i);
         break;
      }
   // The context is released as thread and process current before it is destroyed, so neither is
   // left pointing at it.
   if (alcGetThreadContext() == context)
      alcSetThreadContext(nullptr);
   if (alcGetCurrentContext() == context)
      alcMakeContextCurrent(nullptr);
   alcDestroyContext(context);
}

U32 AudioOutput::getOpenDeviceCount()
{
   return sgDevices.size();
}

ALCcontext* AudioOutput::getServiceContext()
{
   if (sgServiceContext || sgServiceFailed)
      return sgServiceContext;
   sgServiceDevice = openDevice();
   if (sgServiceDevice)
      sgServiceContext = createContext(sgServiceDevice);
   // closeDevice ignores null, so this path covers both a device that didn't open and one that got
   // no context.
   if (!sgServiceContext)
   {
      // Tried once a run: players then fail to load rather than retry.
      std::fprintf(stderr, "korvane: no sound device for the file players\n");
      closeDevice(sgServiceDevice);
      sgServiceDevice = nullptr;
      sgServiceFailed = true;
   }
   return sgServiceContext;
}

// Works in slices of at most 1024 frames, so 2500 frames become 1024, 1024 and 452. The buffers
// are static and shared, so calls must not overlap.
void AudioOutput::renderFrames(U32 frames)
{
   static F32 device[SliceFrames * Channels];
   static F32 mix[SliceFrames * Channels];
   static S16 pcm[SliceFrames * Channels];
   while (frames)
   {
      U32 slice = frames < SliceFrames ? frames : SliceFrames;
      bool first = true;
      for (const DeviceRecord& record : sgDevices)
      {
         // A device renders once it has a context (which sets its format).
         if (!record.loopback || !record.contexts)
            continue;
         // Rendering is what advances a loopback device's playback, so it happens even without a
         // sink. With a sink, the first device's output is copied to mix and the others are added
         // to it.
         alcRenderSamplesSOFT(record.device, first && !sgCaptureSink ? mix : device, (ALCsizei)slice);
         if (!sgCaptureSink)
            continue;
         if (first)
            dMemcpy(mix, device, slice * Channels * sizeof(F32));
         else
            for (U32 i = 0; i < slice * Channels; i++)
               mix[i] += device[i];
         first = false;
      }
      if (sgCaptureSink)
      {
         // With nothing to render, silence is written so the capture stays as long as the rendered
         // time.
         if (first)
            dMemset(pcm, 0, slice * Channels * sizeof(S16));
         else
            for (U32 i = 0; i < slice * Channels; i++)
               pcm[i] = toPCM16(mix[i]);
         sgCaptureSink->write(pcm, slice);
      }
      sgRenderedFrames += slice;
      frames -= slice;
   }
}

U64 AudioOutput::getRenderedFrames()
{
   return sgRenderedFrames;
}

// The sink isn't owned and must stay valid until it is replaced or cleared with null.
void AudioOutput::setCaptureSink(AudioCaptureSink* sink)
{
   sgCaptureSink = sink;
}

void AudioOutput::shutdown()
{
   if (sgServiceContext)
      destroyContext(sgServiceContext);
   sgServiceContext = nullptr;
   if (sgServiceDevice)
      closeDevice(sgServiceDevice);
   sgServiceDevice = nullptr;
   sgServiceFailed = false;
   // closeDevice removes the record it closes, which is what ends this loop.
   while (sgDevices.size())
      closeDevice(sgDevices.last().device);
   sgDevices.freeStorage();
   sgContexts.freeStorage();
   if (sgWaveFile)
   {
      if (sgCaptureSink == sgWaveFile)
         sgCaptureSink = nullptr;
      sgWaveFile->finish();
      delete sgWaveFile;
      sgWaveFile = nullptr;
   }
}

//------------------------------------------------------------------ ServiceContextScope

ServiceContextScope::ServiceContextScope() : mPrevious(alcGetThreadContext()), mValid(false)
{
   // The thread's own context takes precedence over the process-wide one, so other threads are
   // unaffected. If no service context can be set, mValid stays false and the destructor restores
   // nothing.
   ALCcontext* service = AudioOutput::getServiceContext();
   mValid = service && alcSetThreadContext(service) == ALC_TRUE;
}

ServiceContextScope::~ServiceContextScope()
{
   if (mValid)
      alcSetThreadContext(mPrevious);
}

//------------------------------------------------------------------ WaveCaptureFile

WaveCaptureFile::WaveCaptureFile() : mFile(nullptr) {}

WaveCaptureFile::~WaveCaptureFile()
{
   finish();
}

bool WaveCaptureFile::open(const char* path)
{
   finish();
   SF_INFO info = {};
   info.samplerate = AudioOutput::Rate;
   info.channels = AudioOutput::Channels;
   info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
   mFile = sf_open(path, SFM_WRITE, &info);
   return mFile != nullptr;
}

void WaveCaptureFile::write(const S16* frames, U32 count)
{
   if (mFile)
      sf_writef_short((SNDFILE*)mFile, frames, (sf_count_t)count);
}

void WaveCaptureFile::finish()
{
   // Closing writes the header's sizes.
   if (mFile)
      sf_close((SNDFILE*)mFile);
   // Clearing the pointer lets finish be called again, as the destructor does, and makes later
   // writes do nothing.
   mFile = nullptr;
}
}

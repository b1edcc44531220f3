#ifndef _KORVANE_LINUXAUDIOOUTPUT_H_
#define _KORVANE_LINUXAUDIOOUTPUT_H_

// Sound output devices. Every OpenAL device of the program is opened here
// and every context made here, under one policy chosen at launch:
//
//   default    OpenAL Soft's default device (ALSOFT_DRIVERS is honoured)
//   null       every device mixes into nothing in real time
//   loopback   every device is a loopback device (stereo 32-bit float at
//              44100 Hz) that only the audio pump renders, in step with the
//              platform clock; nothing reaches a sound card
//   wave:FILE  loopback, and the mix is written to FILE as 16-bit stereo
//              44100 Hz PCM WAV
//
// The service device is our own device and context for the file players
// (the device's audio-file player stands apart from OpenAL): opened on first
// use, kept until the platform audio shuts down, and only ever made current
// for the calling thread by a ServiceContextScope, so the engine's own
// current context is never changed.

#include "platform/types.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace plat
{
/// Where rendered sound goes besides the devices: 16-bit stereo frames.
class AudioCaptureSink
{
public:
   virtual ~AudioCaptureSink() {}
   virtual void write(const S16* frames, U32 count) = 0;
   /// No more frames come.
   virtual void finish() {}
};

class AudioOutput
{
public:
   enum Policy
   {
      Default,
      Null,
      Loopback,
      Wave
   };
   enum
   {
      Rate = 44100,
      Channels = 2
   };

   /// "default", "null", "loopback" or "wave:FILE" (FILE not empty).
   static bool parsePolicy(const char* text, Policy& policy, const char*& waveFile);

   /// Chooses the policy before any device exists. `explicitChoice`: the
   /// person starting the program asked for it. Without loopback support an
   /// explicit loopback or wave fails (false, the reason in error) while an
   /// implicit loopback falls back to null with a warning. A wave file that
   /// cannot be created fails too.
   static bool configure(Policy policy, const char* waveFile, bool explicitChoice, char* error, U32 errorSize);
   static Policy getPolicy();
   static bool isLoopback();

   /// Opens a device under the policy; null on failure.
   static ALCdevice* openDevice();
   static void closeDevice(ALCdevice* device);
   /// A context at 44100 Hz (and the loopback format on loopback devices).
   static ALCcontext* createContext(ALCdevice* device);
   static void destroyContext(ALCcontext* context);
   static U32 getOpenDeviceCount();

   /// The file players' own context, opened on first use; null when no
   /// device can be had.
   static ALCcontext* getServiceContext();

   /// Loopback: renders `frames` frames on every open device in lockstep,
   /// summing them into the capture when there is one.
   static void renderFrames(U32 frames);
   /// Frames rendered since the output was configured.
   static U64 getRenderedFrames();

   /// Sends the rendered mix to a sink as well (not owned; null stops).
   static void setCaptureSink(AudioCaptureSink* sink);

   /// Closes the service context, every device still open and the capture.
   static void shutdown();

   /// Test hook: the next `count` openDevice calls fail.
   static void failNextOpens(U32 count);
};

/// Makes the service context current for this thread while it lives.
class ServiceContextScope
{
public:
   ServiceContextScope();
   ~ServiceContextScope();
   ServiceContextScope(const ServiceContextScope&) = delete;
   ServiceContextScope& operator=(const ServiceContextScope&) = delete;
   /// False when there is no service context: make no AL calls.
   bool isValid() const { return mValid; }

private:
   ALCcontext* mPrevious;
   bool mValid;
};

/// Writes the capture as a 16-bit PCM WAV through libsndfile.
class WaveCaptureFile : public AudioCaptureSink
{
public:
   WaveCaptureFile();
   ~WaveCaptureFile() override;
   bool open(const char* path);
   void write(const S16* frames, U32 count) override;
   void finish() override;
   bool isOpen() const { return mFile != nullptr; }

private:
   void* mFile;
};
}

#endif

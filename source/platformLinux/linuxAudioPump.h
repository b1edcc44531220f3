#ifndef _KORVANE_LINUXAUDIOPUMP_H_
#define _KORVANE_LINUXAUDIOPUMP_H_

// The audio pump: the run loop calls it right before each main-loop pass,
// and once more when the platform audio shuts down.
//
// With loopback devices it renders the frames the platform clock has
// advanced since the previous render, frames(t) = floor(t_us * 44100 / 10^6)
// counted from start(), in slices of at most 1024 frames on every device in
// lockstep, and services the streams before each slice and after the last,
// so a long gap between passes never runs a stream dry. With real devices it
// only services the streams, once a pass. Stream callbacks therefore run on
// the main thread, between passes.

#include "platform/types.h"

namespace plat
{
/// Something that feeds a stream: refills queues and delivers its callbacks
/// when serviced.
class AudioStreamClient
{
public:
   virtual ~AudioStreamClient() {}
   virtual void serviceStream() = 0;
   /// The platform audio is going away: release every OpenAL object.
   virtual void releaseAudio() {}
};

class AudioPump
{
public:
   enum
   {
      SliceFrames = 1024
   };

   /// Takes the clock's reading as frame 0 (the run loop calls it once its
   /// clock is in place).
   static void start();
   /// One pass's work (see above).
   static void run();
   /// The last run, then every client releases its OpenAL objects and the
   /// devices, the service context and the capture close. Only the first
   /// call after start() does anything.
   static void shutdown();

   static void addClient(AudioStreamClient* client);
   static void removeClient(AudioStreamClient* client);

   /// The clock reading, in microseconds from start(), that the sound has
   /// been rendered up to (loopback devices): where a source that plays on
   /// has got to. It moves on with each slice of a run.
   static U64 getRenderedMicros();

   /// frames(t) for a clock reading in microseconds.
   static U64 framesAt(U64 micros) { return micros * 44100ull / 1000000ull; }

private:
   static void serviceAll();
};
}

#endif

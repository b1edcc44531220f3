#ifndef _KORVANE_AUDIOSTREAMSOURCE_H_
#define _KORVANE_AUDIOSTREAMSOURCE_H_

// Streamed sounds: a file read in pieces that are queued on an OpenAL source
// and refilled as they finish, so long sounds never sit whole in memory.
// The audio layer makes streams through the factory, opens them, refills
// them on the main thread each update and frees them when culled.

#include "audio/audioDescription.h"
#include "math/mPoint.h"
#include "platform/types.h"

class AudioSampleEnvironment;

class AudioStreamSource
{
public:
   U32 mHandle;
   U32 mSource;   ///< the OpenAL source it plays on

   Audio::Description mDescription;
   AudioSampleEnvironment* mEnvironment;

   Point3F mPosition;
   Point3F mDirection;
   F32 mPitch;
   F32 mScore;
   U32 mCullTime;

   virtual ~AudioStreamSource() {}

   /// Opens the file and queues the first pieces; false on any failure.
   virtual bool initStream() = 0;
   /// Refills finished pieces; false on failure or once a stream that
   /// does not loop has played out.
   virtual bool updateBuffers() = 0;
   /// Closes the file and drops the queued pieces' buffers.
   virtual void freeStream() = 0;
   /// Seconds played, or -1 when the stream cannot tell.
   virtual F32 getElapsedTime() = 0;
   /// Seconds in all, or -1 when the stream cannot tell.
   virtual F32 getTotalTime() = 0;
};

class AudioStreamSourceFactory
{
public:
   /// A new stream for a ".wav" name (any case), null for anything else.
   /// The caller owns it.
   static AudioStreamSource* getNewInstance(const char* filename);
};

#endif

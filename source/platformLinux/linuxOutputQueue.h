#ifndef _KORVANE_LINUXOUTPUTQUEUE_H_
#define _KORVANE_LINUXOUTPUTQUEUE_H_

// An output queue in the manner of the device's audio queues: the client
// allocates buffers, fills them and enqueues them; the queue plays them in
// order and hands each back to the client's callback once it has played.
//
// It plays through one streaming OpenAL source on the service context (see
// AudioOutput), so it sounds whether or not the engine's own OpenAL device
// is open. Buffer callbacks and is-running changes are delivered by the
// audio pump on the main thread, between render slices and between passes;
// never from inside stop, enqueue or any other call of the queue.
//
//   start         plays what is queued; a running queue that ran dry plays
//                 again as soon as a buffer is enqueued.
//   stop(true)    silent from the next rendered frame; the buffers it held
//                 come back through the callback.
//   stop(false)   plays out what is queued, then reports not running; the
//                 played-out buffers come back without a callback, and
//                 nothing can be enqueued until the queue is started again.
//   dispose       frees the queue and every buffer it allocated. A queue may
//                 dispose of itself from its own callback or listener: the
//                 free waits until that call returns.
//
// Status results are plat::AudioStatus codes.

#include "core/tVector.h"
#include "platformLinux/linuxAudioFile.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/linuxAudioStatus.h"

namespace plat
{
class OutputQueue : public AudioStreamClient
{
public:
   /// One block of sound data. The client writes `audioData` and sets
   /// `byteSize`; `capacity` is what it was allocated with.
   struct Buffer
   {
      U8* audioData;
      U32 capacity;
      U32 byteSize;
      U32 packets;

   private:
      friend class OutputQueue;
      U32 alBuffer;
      bool queued;
   };

   typedef void (*Callback)(void* user, OutputQueue* queue, Buffer* buffer);
   typedef void (*Listener)(void* user, OutputQueue* queue);

   /// A queue for 8- or 16-bit linear PCM of one or two channels (16-bit
   /// little-endian; 8-bit signed or unsigned as its flags say). Null, and
   /// the reason in status, for other formats or without a sound device.
   static OutputQueue* create(const AudioFormat& format, Callback callback, void* user, S32& status);

   /// A buffer of `capacity` bytes, owned by the queue.
   S32 allocBuffer(U32 capacity, Buffer*& buffer);
   /// Frees a buffer the queue does not hold.
   S32 freeBuffer(Buffer* buffer);
   /// Queues `bytes` bytes of the buffer (at most its capacity).
   S32 enqueue(Buffer* buffer, U32 bytes, U32 packets);
   /// Readies playback; the data is already decoded, so nothing to do.
   S32 prime();
   S32 start();
   S32 stop(bool immediate);
   S32 dispose(bool immediate);
   S32 setVolume(F32 volume);
   F32 getVolume() const { return mVolume; }
   bool isRunning() const { return mRunning; }
   /// The one is-running listener (null removes it).
   S32 setRunningListener(Listener listener, void* user);

   const AudioFormat& getFormat() const { return mFormat; }
   /// Buffers queued and not yet handed back.
   U32 getQueuedCount() const { return mQueued.size(); }
   /// Buffers the queue has allocated and not freed.
   U32 getBufferCount() const { return mBuffers.size(); }

   /// Queues alive (created and not yet freed).
   static U32 getLiveCount();

   void serviceStream() override;
   void releaseAudio() override;

private:
   OutputQueue(const AudioFormat& format, Callback callback, void* user);
   ~OutputQueue() override;

   bool usable() const { return !mDisposed && mSource != 0; }
   void deliverReturned();
   void notifyRunning();
   /// Stops the source and takes back every buffer it held.
   void dropQueued(Vector<Buffer*>* returned);
   void destroyAudio();

   AudioFormat mFormat;
   S32 mALFormat;
   U32 mRate;
   bool mSigned8;
   Callback mCallback;
   void* mUser;
   Listener mListener;
   void* mListenerUser;

   U32 mSource;
   Vector<Buffer*> mBuffers;
   /// Queued buffers in play order.
   Vector<Buffer*> mQueued;
   /// Buffers to hand back at the next service.
   Vector<Buffer*> mReturned;
   /// Scratch for converting signed 8-bit data.
   Vector<U8> mConvert;

   F32 mVolume;
   bool mRunning;
   bool mStopping;
   U32 mPendingNotifications;
   /// Depth of callbacks and listener calls running now.
   U32 mCalling;
   bool mDisposed;
   bool mDisposeWhenStopped;
};
}

#endif

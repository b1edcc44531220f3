/*
 * Streams PCM buffers through one OpenAL source and returns them to the client by callback. A
 * buffer moves from mBuffers' idle stock into mQueued on enqueue, then, once played or dropped by
 * an immediate stop, into mReturned, from which serviceStream delivers it. Calls such as start and
 * stop only change state and count notifications; the client's functions are run from
 * serviceStream. A queue is usable while it has a source and is not disposed, and mCalling delays
 * its deletion while a client function is on the stack.
 */
#include "platformLinux/linuxOutputQueue.h"

#include <AL/al.h>
#include "platform/platform.h"
#include "platformLinux/linuxAudioOutput.h"

namespace plat
{
namespace
{
// Changed only by the constructor and destructor, so a queue whose disposal is still waiting is
// counted.
U32 sgLiveQueues = 0;

bool alFailed()
{
   return alGetError() != AL_NO_ERROR;
}
}

U32 OutputQueue::getLiveCount()
{
   return sgLiveQueues;
}

OutputQueue::OutputQueue(const AudioFormat& format, Callback callback, void* user)
   : mFormat(format), mALFormat(0), mRate((U32)format.sampleRate), mSigned8(false), mCallback(callback), mUser(user),
     mListener(nullptr), mListenerUser(nullptr), mSource(0), mVolume(1.0f), mRunning(false), mStopping(false),
     mPendingNotifications(0), mCalling(0), mDisposed(false), mDisposeWhenStopped(false)
{
   sgLiveQueues++;
}

OutputQueue::~OutputQueue()
{
   for (Buffer* buffer : mBuffers)
   {
      dFree(buffer->audioData);
      delete buffer;
   }
   sgLiveQueues--;
}

OutputQueue* OutputQueue::create(const AudioFormat& format, Callback callback, void* user, S32& status)
{
   const U32 flags = format.flags;
   bool pcm = format.formatId == AudioFormat::LinearPCM && !(flags & AudioFormat::FlagFloat) &&
              !(flags & AudioFormat::FlagNonInterleaved && format.channels > 1);
   // bytesPerFrame must match packed samples: 16-bit stereo needs 16 / 8 * 2 = 4. Padded frames
   // are refused, since enqueue hands the data to OpenAL without repacking it.
   bool layout = (format.bitsPerChannel == 8 || (format.bitsPerChannel == 16 && !(flags & AudioFormat::FlagBigEndian))) &&
                 (format.channels == 1 || format.channels == 2) &&
                 format.bytesPerFrame == format.bitsPerChannel / 8 * format.channels;
   // The rate test is written as a negated range so that a NaN, which fails both comparisons, is
   // refused too.
   if (!pcm || !layout || !callback || !(format.sampleRate >= 1.0 && format.sampleRate <= 1000000.0))
   {
      status = AudioErrUnsupportedFormat;
      return nullptr;
   }
   ServiceContextScope scope;
   if (!scope.isValid())
   {
      status = AudioErrNoDevice;
      return nullptr;
   }
   // Clears any error left by earlier calls, which alFailed would otherwise blame on alGenSources.
   alGetError();
   ALuint source = 0;
   alGenSources(1, &source);
   if (alFailed())
   {
      status = AudioErrOpenAL;
      return nullptr;
   }
   // Music is heard as it is, wherever the listener stands.
   alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
   alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);

   OutputQueue* queue = new OutputQueue(format, callback, user);
   queue->mSource = source;
   if (format.bitsPerChannel == 8)
   {
      queue->mALFormat = format.channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
      queue->mSigned8 = (flags & AudioFormat::FlagSignedInteger) != 0;
   }
   else
      queue->mALFormat = format.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   AudioPump::addClient(queue);
   status = AudioStatusOK;
   return queue;
}

//------------------------------------------------------------------ buffers

S32 OutputQueue::allocBuffer(U32 capacity, Buffer*& buffer)
{
   buffer = nullptr;
   if (!usable())
      return AudioErrInvalidQueue;
   ServiceContextScope scope;
   if (!scope.isValid())
      return AudioErrNoDevice;
   alGetError();
   ALuint name = 0;
   alGenBuffers(1, &name);
   if (alFailed())
      return AudioErrOpenAL;
   Buffer* made = new Buffer;
   // At least one byte is allocated, so a zero capacity does not depend on what dMalloc does with
   // 0.
   made->audioData = (U8*)dMalloc(capacity ? capacity : 1);
   made->capacity = capacity;
   made->byteSize = 0;
   made->packets = 0;
   made->alBuffer = name;
   made->queued = false;
   mBuffers.push_back(made);
   buffer = made;
   return AudioStatusOK;
}

S32 OutputQueue::freeBuffer(Buffer* buffer)
{
   if (mDisposed)
      return AudioErrInvalidQueue;
   for (U32 i = 0; i < mBuffers.size(); i++)
      if (mBuffers[i] == buffer)
      {
         if (buffer->queued)
            return AudioErrInvalidBuffer;
         // A buffer waiting for its callback must leave mReturned, or deliverReturned would pass
         // on a freed pointer. The scan goes on after a match because a buffer can be listed
         // twice: stopped, enqueued again before the next service, then stopped again. At j = 0
         // the decrement wraps and the loop's increment brings it back to 0.
         for (U32 j = 0; j < mReturned.size(); j++)
            if (mReturned[j] == buffer)
               mReturned.erase(j--);
         if (mSource)
         {
            ServiceContextScope scope;
            if (scope.isValid())
               alDeleteBuffers(1, &buffer->alBuffer);
         }
         mBuffers.erase(i);
         dFree(buffer->audioData);
         delete buffer;
         return AudioStatusOK;
      }
   return AudioErrInvalidBuffer;
}

S32 OutputQueue::enqueue(Buffer* buffer, U32 bytes, U32 packets)
{
   if (!usable())
      return AudioErrInvalidQueue;
   bool ours = false;
   // Compares pointers only, so a foreign or already freed buffer is refused without being read.
   for (Buffer* b : mBuffers)
      ours |= b == buffer;
   if (!ours || buffer->queued)
      return AudioErrInvalidBuffer;
   if (bytes > buffer->capacity)
      return AudioErrBufferTooSmall;
   if (mStopping)
      return AudioErrStopping;
   ServiceContextScope scope;
   if (!scope.isValid())
      return AudioErrNoDevice;
   // Whole frames only; OpenAL refuses a partial one.
   bytes -= bytes % mFormat.bytesPerFrame;
   const U8* data = buffer->audioData;
   if (mSigned8)
   {
      // OpenAL's 8-bit samples are unsigned.
      mConvert.setSize(bytes);
      // Flipping the top bit shifts the range by 128: -128 (0x80) becomes 0, 0 becomes 128 and 127
      // (0x7F) becomes 255. The result goes to mConvert, so the client's data stays as written.
      for (U32 i = 0; i < bytes; i++)
         mConvert[i] = (U8)(data[i] ^ 0x80);
      data = mConvert.address();
   }
   alGetError();
   alBufferData(buffer->alBuffer, mALFormat, data, (ALsizei)bytes, (ALsizei)mRate);
   if (alFailed())
      return AudioErrOpenAL;
   ALuint name = buffer->alBuffer;
   alSourceQueueBuffers(mSource, 1, &name);
   if (alFailed())
      return AudioErrOpenAL;
   // Recorded only after OpenAL has accepted the buffer, so mQueued keeps the same order as the
   // source's own queue, which serviceStream relies on.
   buffer->byteSize = bytes;
   buffer->packets = packets;
   buffer->queued = true;
   mQueued.push_back(buffer);
   if (mRunning)
   {
      // A running queue that ran dry plays again at once.
      ALint state = AL_PLAYING;
      alGetSourcei(mSource, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING)
         alSourcePlay(mSource);
   }
   return AudioStatusOK;
}

//------------------------------------------------------------------ transport

S32 OutputQueue::prime()
{
   return usable() ? AudioStatusOK : AudioErrInvalidQueue;
}

S32 OutputQueue::start()
{
   if (!usable())
      return AudioErrInvalidQueue;
   // Cancels a stop that was still playing out. mRunning was never cleared in that case, so no
   // notification is added.
   mStopping = false;
   if (!mRunning)
   {
      mRunning = true;
      mPendingNotifications++;
   }
   if (mQueued.size())
   {
      ServiceContextScope scope;
      if (!scope.isValid())
         return AudioErrNoDevice;
      ALint state = AL_PLAYING;
      alGetSourcei(mSource, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING)
         alSourcePlay(mSource);
   }
   return AudioStatusOK;
}

void OutputQueue::dropQueued(Vector<Buffer*>* returned)
{
   if (mSource)
   {
      ServiceContextScope scope;
      if (scope.isValid())
      {
         // The source must be stopped first: OpenAL refuses to change AL_BUFFER on a playing
         // source. Setting it to 0 detaches all queued buffers at once.
         alSourceStop(mSource);
         alSourcei(mSource, AL_BUFFER, 0);
      }
   }
   for (Buffer* buffer : mQueued)
   {
      buffer->queued = false;
      if (returned)
         returned->push_back(buffer);
   }
   mQueued.clear();
}

S32 OutputQueue::stop(bool immediate)
{
   if (!usable())
      return AudioErrInvalidQueue;
   if (immediate)
   {
      // The buffers are only listed here; their callbacks wait for the next serviceStream.
      dropQueued(&mReturned);
      mStopping = false;
   }
   else if (!mRunning || mStopping)
      return AudioStatusOK;
   else if (mQueued.size())
   {
      // Not running once what is queued has played.
      mStopping = true;
      return AudioStatusOK;
   }
   // Reached by an immediate stop, or by a gentle one with nothing queued. The listener is counted
   // only if the queue was running, so stopping twice reports once.
   if (mRunning)
   {
      mRunning = false;
      mPendingNotifications++;
   }
   return AudioStatusOK;
}

S32 OutputQueue::setVolume(F32 volume)
{
   if (!usable())
      return AudioErrInvalidQueue;
   // Negative volumes become 0 and there is no upper limit here. The value is kept even when no
   // device is found and an error is returned.
   mVolume = volume < 0.0f ? 0.0f : volume;
   ServiceContextScope scope;
   if (!scope.isValid())
      return AudioErrNoDevice;
   alSourcef(mSource, AL_GAIN, mVolume);
   return AudioStatusOK;
}

S32 OutputQueue::setRunningListener(Listener listener, void* user)
{
   // Tests mDisposed rather than usable, so the listener can still be changed after releaseAudio.
   if (mDisposed)
      return AudioErrInvalidQueue;
   mListener = listener;
   mListenerUser = user;
   return AudioStatusOK;
}

void OutputQueue::destroyAudio()
{
   if (!mSource)
      return;
   // Buffers are detached before the deletions below, because OpenAL will not delete one that is
   // attached to a source. Null means that none of them is reported to the callback.
   dropQueued(nullptr);
   ServiceContextScope scope;
   if (scope.isValid())
   {
      alDeleteSources(1, &mSource);
      for (Buffer* buffer : mBuffers)
         alDeleteBuffers(1, &buffer->alBuffer);
   }
   for (Buffer* buffer : mBuffers)
      buffer->alBuffer = 0;
   // Zero makes usable false and turns a second destroyAudio into a no-op, as when dispose follows
   // releaseAudio.
   mSource = 0;
}

S32 OutputQueue::dispose(bool immediate)
{
   if (mDisposed)
      return AudioErrInvalidQueue;
   if (!immediate && mRunning && mQueued.size() && mSource)
   {
      // Plays out first; the last service frees it.
      mStopping = true;
      mDisposeWhenStopped = true;
      return AudioStatusOK;
   }
   mDisposed = true;
   mReturned.clear();
   // Removed from the pump before the object can be deleted, so the pump keeps no pointer to it.
   AudioPump::removeClient(this);
   destroyAudio();
   // Inside a callback or listener the object must outlive the call; serviceStream deletes it
   // after both delivery loops have ended.
   if (!mCalling)
      delete this;
   return AudioStatusOK;
}

void OutputQueue::releaseAudio()
{
   // The devices are going away: the queue is silent and refuses all but
   // dispose from now on.
   destroyAudio();
   mReturned.clear();
   mRunning = false;
   mStopping = false;
}

//------------------------------------------------------------------ the pump's work

void OutputQueue::deliverReturned()
{
   // The list and mDisposed are tested again on each pass, because the callback may enqueue, free
   // buffers, stop or dispose. The buffer is erased first, so the callback can enqueue or free it
   // straight away.
   mCalling++;
   while (mReturned.size() && !mDisposed)
   {
      Buffer* buffer = mReturned.first();
      mReturned.erase(0u);
      mCallback(mUser, this, buffer);
   }
   mCalling--;
}

void OutputQueue::notifyRunning()
{
   mCalling++;
   // One call per change, not per final state: start followed by stop(true) before a service gives
   // two calls, and both see isRunning false. Without a listener the count is still used up.
   while (mPendingNotifications && !mDisposed)
   {
      mPendingNotifications--;
      if (mListener)
         mListener(mListenerUser, this);
   }
   mCalling--;
}

void OutputQueue::serviceStream()
{
   if (!mSource || mDisposed)
      return;
   {
      ServiceContextScope scope;
      if (!scope.isValid())
         return;
      ALint processed = 0;
      alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
      // OpenAL unqueues in play order, so the name it returns belongs to the first entry of
      // mQueued.
      for (; processed > 0 && mQueued.size(); processed--)
      {
         ALuint name;
         alSourceUnqueueBuffers(mSource, 1, &name);
         Buffer* buffer = mQueued.first();
         mQueued.erase(0u);
         buffer->queued = false;
         // What a stop plays out comes back quietly.
         if (!mStopping)
            mReturned.push_back(buffer);
      }
   }
   // Tested after the unqueuing above, so a gentle stop ends in the same service that takes back
   // its last buffer, and its listener is told below.
   if (mStopping && mQueued.empty())
   {
      mStopping = false;
      mRunning = false;
      mPendingNotifications++;
   }
   deliverReturned();
   notifyRunning();
   // Either branch may delete the object, so nothing after this may touch a member. The first
   // completes a dispose(false) once playing has ended; the second completes a dispose made by a
   // client function above.
   if (mDisposeWhenStopped && !mRunning && !mDisposed)
      dispose(true);
   else if (mDisposed && !mCalling)
      delete this;
}
}

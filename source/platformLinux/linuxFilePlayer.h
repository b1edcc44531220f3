#ifndef _KORVANE_LINUXFILEPLAYER_H_
#define _KORVANE_LINUXFILEPLAYER_H_

// A sound-file player in the manner of the device's audio-file player: one
// streaming OpenAL source on the service context, fed by the audio pump with
// decoded frames about a second ahead (a file no longer than a second is
// decoded once into one buffer).
//
// pause and stop keep the position and play continues from it; at the end
// of a file that does not loop, playback stops, the position returns to 0
// and the finished callback runs once. Loops are spliced in the decoder, so
// a loop point has no gap. A stopped or paused player decodes nothing.
//
// The current time is where playback has got to, wrapped by the loops. On
// a real device it is the frames the source has actually played over the
// file's rate. Under loopback devices, which the audio pump renders in step
// with the platform clock, it is counted on that clock from the moment play
// began: exactly the clock time played since (a frame count would fall a
// millisecond short wherever a pass ends between two frames).

#include "platformLinux/linuxAudioFile.h"
#include "platformLinux/linuxAudioPump.h"

namespace plat
{
class FilePlayer : public AudioStreamClient
{
public:
   /// Callbacks, delivered on the main thread by the audio pump (the
   /// interruption ones by interruptAll).
   class Listener
   {
   public:
      virtual ~Listener() {}
      virtual void playerDidFinish(FilePlayer* player, bool successfully) = 0;
      virtual void playerDecodeError(FilePlayer* player) = 0;
      virtual void playerBeginInterruption(FilePlayer* player) = 0;
      virtual void playerEndInterruption(FilePlayer* player) = 0;
   };

   FilePlayer();
   ~FilePlayer() override;
   FilePlayer(const FilePlayer&) = delete;
   FilePlayer& operator=(const FilePlayer&) = delete;

   /// False when the file cannot be opened or decoded, or no sound device
   /// can be had. Loop count 0, volume 1.
   bool load(const char* path);
   bool isLoaded() const { return mSource != 0; }

   /// Queues the first frames so play starts at once.
   bool prepare();
   bool play();
   void pause();
   void stop();
   bool isPlaying() const { return mState == Playing; }

   void setVolume(F32 volume);
   F32 getVolume() const { return mVolume; }
   /// -1 loops forever; n >= 0 plays n + 1 times.
   void setLoops(S32 loops);
   S32 getLoops() const { return mLoops; }

   F64 getDuration() const;
   F64 getCurrentTime();
   void setCurrentTime(F64 seconds);

   void setListener(Listener* listener) { mListener = listener; }
   Listener* getListener() const { return mListener; }

   /// The system interrupts audio (begin) or gives it back (end): every live
   /// player's listener hears of it.
   static void interruptAll(bool begin);
   static U32 getLiveCount();

   /// Seconds for a frame count, such that seconds * 1000 truncated gives
   /// the whole milliseconds the frames reach.
   static F64 framesToSeconds(U64 frames, U32 rate);
   /// The same for a count of millionths of a frame.
   static F64 microFramesToSeconds(U64 microFrames, U32 rate);

   void serviceStream() override;
   void releaseAudio() override;

private:
   enum State
   {
      Stopped,
      Prepared,
      Playing,
      Paused
   };
   enum
   {
      StreamBuffers = 4,
      MaxEntries = 64
   };
   struct Entry
   {
      U32 buffer;
      U32 frames;
   };

   void unload();
   U64 playLimit() const;
   U64 playedFrames();
   /// On the clock (loopback): the position in millionths of a frame.
   U64 clockPosition() const;
   /// On the clock: the position is `microFrames` now, and so it stays
   /// until play goes on.
   void holdPosition(U64 microFrames);
   /// On the clock: play goes on from the held position now.
   void anchorPosition();
   /// Stops the source and empties its queue.
   void clearQueue();
   /// Builds the queue from absolute frame `from`; false on a decode error.
   bool startQueue(U64 from);
   /// Takes back played buffers and queues new ones; false on a decode error.
   bool refill();
   bool queueStreamBuffer();
   bool decodeWholeFile();
   S64 decode(U32 frames, U64 limit);
   void decodeFailed();

   AudioFile mFile;
   U32 mSource;
   U32 mStreamBuffers[StreamBuffers];
   U32 mStaticBuffer;
   bool mStatic;
   bool mStaticReady;
   S32 mALFormat;
   U32 mRate;
   U32 mFileChannels;
   U64 mFrames;
   U32 mBufferFrames;
   S16* mScratch;

   Entry mQueue[MaxEntries];
   U32 mQueueHead;
   U32 mQueueCount;
   U32 mFree[StreamBuffers];
   U32 mFreeCount;
   /// Absolute frames count every loop from the first: frame a of the
   /// playback is file frame a mod length.
   U64 mQueueStart;
   U64 mUnqueuedFrames;
   U64 mDecodeAt;
   bool mDecodeDone;
   U64 mPosition;
   U64 mLastReported;
   /// Loopback devices: the position is counted on the pump's clock.
   bool mOnClock;
   /// On the clock: the position (millionths of a frame) while not playing,
   /// and where it was at the clock reading mAnchorMicros when play went on.
   U64 mHeldPosition;
   U64 mAnchorPosition;
   U64 mAnchorMicros;

   State mState;
   F32 mVolume;
   S32 mLoops;
   Listener* mListener;
};
}

#endif

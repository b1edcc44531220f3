#ifndef _KORVANE_LINUXBACKGROUNDTRACKS_H_
#define _KORVANE_LINUXBACKGROUNDTRACKS_H_

// Background music: a list of tracks played one after the other through one
// OutputQueue, looping over the list until told to stop at the end of the
// last track.
//
// Tracks are read decoded (16-bit PCM, one frame per packet), in buffers of
// half a second. A track smaller than three buffers is loaded at once into
// one buffer; as the only track it repeats from that buffer. Where one
// track ends and the next begins, the queue goes on as it is (same format,
// both streamed or the next fits the loaded buffer), gets new buffers (one
// loaded at once, the other streamed), or is stopped, rebuilt for the next
// track's format and started again.
//
// Decoded files carry no magic cookie and no channel layout, so the steps
// that copy those to the queue find nothing to do; and decoded formats have
// a constant bit rate, so no packet descriptions.

#include "core/tVector.h"
#include "platformLinux/linuxAudioFile.h"
#include "platformLinux/linuxOutputQueue.h"

namespace SoundEngine
{
class BackgroundTrackMgr
{
public:
   /// One track.
   struct BG_FileInfo
   {
      explicit BG_FileInfo(const char* path);
      ~BG_FileInfo();
      BG_FileInfo(const BG_FileInfo&) = delete;
      BG_FileInfo& operator=(const BG_FileInfo&) = delete;

      char* mFilePath;   ///< our own copy
      plat::AudioFile mAFID;
      plat::AudioFormat mFileFormat;
      U64 mFileDataSize;
      bool mLoadAtOnce;
      bool mFileActive;
      bool mFileDataInQueue;
      /// The packet the decoder reads next without a seek.
      U64 mReadPacket;
   };

   /// Transitions from one track to the next.
   enum QueueState
   {
      /// Both loaded at once, the next fits the buffer: refill it.
      StateReuseBuffer = 1,
      /// Both streamed: go on reading into the same buffers.
      StateSameQueue = 2,
      /// One loaded at once, the other streamed: new buffers.
      StateNewBuffers = 3,
      /// Different formats: stop, then a new queue.
      StateNewQueue = 4
   };

   enum
   {
      kNumberBuffers = 3,
      kMaxBufferSize = 0x10000,
      kMinBufferSize = 0x4000
   };

   BackgroundTrackMgr();
   ~BackgroundTrackMgr();
   BackgroundTrackMgr(const BackgroundTrackMgr&) = delete;
   BackgroundTrackMgr& operator=(const BackgroundTrackMgr&) = delete;

   /// Adds a track (or replaces the list); the first track sets up the
   /// queue and fills its buffers.
   S32 LoadTrack(const char* path, bool addToQueue, bool loadAtOnce);
   S32 Start();
   /// Stop at the end of the last track, or now.
   S32 Stop(bool stopAtEnd);
   void Teardown();

   S32 SetupQueue(BG_FileInfo* info);
   S32 SetupBuffers(BG_FileInfo* info);

   /// Buffer size and packets per buffer for `seconds` of the format.
   static void CalculateBytesForTime(const plat::AudioFormat& format, U32 maxPacketSize, F64 seconds,
                                     U32* outBufferSize, U32* outNumPackets);
   /// Equal, or different only where a field is 0 or in flags that mean
   /// nothing for the format.
   static bool FormatIsEqual(const plat::AudioFormat& a, const plat::AudioFormat& b);
   /// The transition from `current` to `next` (they may be one track).
   static S32 GetQueueStateForNextBuffer(BG_FileInfo* current, BG_FileInfo* next);
   /// Copies the track's magic cookie to the queue: decoded tracks have
   /// none. Always 0.
   static S32 AttachNewCookie(plat::OutputQueue* queue, BG_FileInfo* info);

   static void QueueCallback(void* user, plat::OutputQueue* queue, plat::OutputQueue::Buffer* buffer);
   static void QueueStoppedProc(void* user, plat::OutputQueue* queue);

   plat::OutputQueue* getQueue() const { return mQueue; }
   U32 getBufferByteSize() const { return mBufferByteSize; }
   U32 getPacketsPerBuffer() const { return mNumPacketsToRead; }
   U32 getTrackCount() const { return mBGFileInfo.size(); }
   U32 getCurrentTrack() const { return mCurrentFileIndex; }
   const BG_FileInfo* getTrack(U32 index) const { return mBGFileInfo[index]; }

private:
   void refill(plat::OutputQueue* queue, plat::OutputQueue::Buffer* buffer);
   /// Up to `packets` packets of the track from mCurrentPacket into `out`.
   S32 readPackets(BG_FileInfo* info, U32 packets, U8* out, U32& outPackets, U32& outBytes);
   void disposeQueue();
   void clearTracks();

   plat::OutputQueue* mQueue;
   plat::OutputQueue::Buffer* mBuffers[kNumberBuffers];
   U32 mBufferByteSize;
   S64 mCurrentPacket;
   U32 mNumPacketsToRead;
   F32 mVolume;
   Vector<BG_FileInfo*> mBGFileInfo;
   U32 mCurrentFileIndex;
   bool mMakeNewQueueWhenStopped;
   bool mStopAtEnd;
   Vector<plat::OutputQueue::Buffer*> mBuffersToDispose;
};
}

#endif

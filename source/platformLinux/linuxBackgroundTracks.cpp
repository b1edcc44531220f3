/*
 * Feeds a looping list of decoded tracks to one output queue. LoadTrack builds the list and, for
 * the first track, makes the queue and fills its buffers; Start then sets it playing. From there
 * the queue drives the work: it hands buffers back to refill, which reads on from mCurrentPacket
 * in track mCurrentFileIndex and enqueues them again. At the end of a track refill picks the
 * transition to the next; a change of format is finished by QueueStoppedProc, which builds a new
 * queue after the old one has stopped.
 */
#include "platformLinux/linuxBackgroundTracks.h"

#include "platform/platform.h"
#include "platformLinux/linuxAudioStatus.h"
#include "platformLinux/linuxSoundEngine.h"

namespace SoundEngine
{
using plat::AudioFormat;
using plat::OutputQueue;

//------------------------------------------------------------------ tracks

BackgroundTrackMgr::BG_FileInfo::BG_FileInfo(const char* path)
   : mFilePath(dStrdup(path ? path : "")), mFileDataSize(0), mLoadAtOnce(false), mFileActive(true),
     mFileDataInQueue(false), mReadPacket(0)
{
}

BackgroundTrackMgr::BG_FileInfo::~BG_FileInfo()
{
   dFree(mFilePath);
}

BackgroundTrackMgr::BackgroundTrackMgr()
   : mQueue(nullptr), mBuffers{}, mBufferByteSize(0), mCurrentPacket(0), mNumPacketsToRead(0), mVolume(1.0f),
     mCurrentFileIndex(0), mMakeNewQueueWhenStopped(false), mStopAtEnd(false)
{
}

BackgroundTrackMgr::~BackgroundTrackMgr()
{
   Teardown();
}

void BackgroundTrackMgr::disposeQueue()
{
   if (mQueue)
   {
      S32 result = mQueue->dispose(true);
      if (result)
         printStatus("Error disposing queue", result);
   }
   // The queue freed every buffer it made.
   mQueue = nullptr;
   for (U32 i = 0; i < kNumberBuffers; i++)
      mBuffers[i] = nullptr;
   // These entries belong to the queue just disposed; if they stayed, refill could match one
   // against a buffer of a later queue at the same address and free it.
   mBuffersToDispose.clear();
}

void BackgroundTrackMgr::clearTracks()
{
   for (BG_FileInfo* info : mBGFileInfo)
      delete info;   // closes its file when still open
   mBGFileInfo.clear();
   mCurrentFileIndex = 0;
   mCurrentPacket = 0;
}

// The queue goes first because its callback reads the track list that clearTracks deletes.
void BackgroundTrackMgr::Teardown()
{
   disposeQueue();
   clearTracks();
}

// The new track is opened and described before the old list is touched, so a file that cannot be
// loaded leaves the present tracks and queue as they were.
S32 BackgroundTrackMgr::LoadTrack(const char* path, bool addToQueue, bool loadAtOnce)
{
   BG_FileInfo* info = new BG_FileInfo(path);
   S32 result = LoadFileDataInfo(path, info->mAFID, info->mFileFormat, info->mFileDataSize, true);
   if (result)
   {
      printStatus("Error getting file data info", result);
      delete info;
      return result;
   }
   info->mLoadAtOnce = loadAtOnce;
   info->mFileDataInQueue = false;
   info->mFileActive = true;

   if (!addToQueue)
   {
      // A new list: the old tracks and the queue playing them go.
      disposeQueue();
      clearTracks();
   }
   mBGFileInfo.push_back(info);

   // This also holds when a track is added to an empty list, so the first track sets up the queue
   // whatever addToQueue says.
   if (mBGFileInfo.size() == 1)
   {
      result = SetupQueue(info);
      if (result)
      {
         printStatus("Error setting up queue", result);
         return result;
      }
      result = SetupBuffers(info);
      if (result)
         printStatus("Error setting up queue buffers", result);
      return result;
   }
   // Opened again when its turn comes.
   info->mAFID.close();
   return StatusOK;
}

// Overwrites mQueue without releasing it, so any earlier queue must already have gone through
// disposeQueue.
S32 BackgroundTrackMgr::SetupQueue(BG_FileInfo* info)
{
   S32 result = StatusOK;
   mQueue = OutputQueue::create(info->mFileFormat, QueueCallback, this, result);
   if (!mQueue)
   {
      printStatus("Error creating queue", result);
      return result;
   }
   trace("new queue for %u Hz, %u channels", (U32)info->mFileFormat.sampleRate, info->mFileFormat.channels);
   // No magic cookie or channel layout to copy (see the header).
   result = mQueue->setRunningListener(QueueStoppedProc, this);
   if (result)
   {
      printStatus("Error adding isRunning property listener to queue", result);
      return result;
   }
   // The request to rebuild is now met; left set, the next stop of this queue would make
   // QueueStoppedProc build yet another one.
   mMakeNewQueueWhenStopped = false;
   // Set on each queue made here, so the volume carries over when a change of format replaces the
   // queue.
   mQueue->setVolume(mVolume * gMasterVolumeGain);
   return StatusOK;
}

// The size is held between kMinBufferSize and kMaxBufferSize, so a buffer may last less than the
// time asked for. Half a second at 44100 Hz with 4-byte packets is 22050 packets or 88200 bytes,
// cut to 65536 bytes, which is 16384 packets or about 0.37 seconds. At 22050 Hz with 2-byte
// packets it is 22050 bytes, which stays as it is.
void BackgroundTrackMgr::CalculateBytesForTime(const AudioFormat& format, U32 maxPacketSize, F64 seconds,
                                               U32* outBufferSize, U32* outNumPackets)
{
   U32 size;
   if (format.framesPerPacket)
   {
      F64 packetsForTime = format.sampleRate / format.framesPerPacket * seconds;
      F64 bytes = packetsForTime * maxPacketSize;
      // Converting a floating-point value too large for U32 is undefined, so the size is capped
      // before the cast.
      size = bytes < 4e9 ? (U32)bytes : 4000000000u;
   }
   else
      size = maxPacketSize > (U32)kMaxBufferSize ? maxPacketSize : (U32)kMaxBufferSize;
   // Never less than one packet: a bigger packet keeps its size.
   if (size > (U32)kMaxBufferSize && maxPacketSize < (U32)kMaxBufferSize)
      size = kMaxBufferSize;
   if (size < (U32)kMinBufferSize)
      size = kMinBufferSize;
   *outBufferSize = size;
   *outNumPackets = maxPacketSize ? size / maxPacketSize : 0;
}

// Needs a live mQueue and the track's file open, with mCurrentPacket at the point to play from,
// because the buffers are filled before this returns.
S32 BackgroundTrackMgr::SetupBuffers(BG_FileInfo* info)
{
   if (!info->mAFID.isOpen())
   {
      printStatus("Error getting packet upper bound size", plat::AudioErrFileClosed);
      return plat::AudioErrFileClosed;
   }
   // Decoded packets are frames of 16-bit samples.
   const U32 maxPacketSize = info->mFileFormat.bytesPerPacket;
   CalculateBytesForTime(info->mFileFormat, maxPacketSize, 0.5, &mBufferByteSize, &mNumPacketsToRead);

   // A track of less than three buffers is loaded at once, into one buffer
   // (so long as one buffer can hold it).
   if (info->mFileDataSize < (U64)mBufferByteSize * kNumberBuffers)
      info->mLoadAtOnce = true;
   // The limit of 1 GiB keeps the size within U32; a larger track is streamed even if the caller
   // asked for it at once. With buffers of 65536 bytes, a track below 196608 bytes lands here
   // unasked.
   if (info->mLoadAtOnce && info->mFileDataSize <= 0x40000000ull)
   {
      mBufferByteSize = (U32)info->mFileDataSize;
      mNumPacketsToRead = (U32)info->mAFID.getFrameCount();
   }
   else
      info->mLoadAtOnce = false;
   const U32 count = info->mLoadAtOnce ? 1 : kNumberBuffers;

   // Only the pointers are dropped. Buffers of an earlier set-up still belong to the queue and may
   // yet come back to refill.
   for (U32 i = 0; i < kNumberBuffers; i++)
      mBuffers[i] = nullptr;
   for (U32 i = 0; i < count; i++)
   {
      S32 result = mQueue->allocBuffer(mBufferByteSize, mBuffers[i]);
      if (result)
      {
         printStatus("Error allocating buffer for queue", result);
         return result;
      }
      // Calling the callback by hand fills and enqueues the buffer just as if the queue had
      // returned it. Each call moves mCurrentPacket on, so three buffers of 16384 packets start at
      // packets 0, 16384 and 32768.
      QueueCallback(this, mQueue, mBuffers[i]);
      if (info->mLoadAtOnce)
         info->mFileDataInQueue = true;
   }
   return StatusOK;
}

//------------------------------------------------------------------ formats and transitions

bool BackgroundTrackMgr::FormatIsEqual(const AudioFormat& a, const AudioFormat& b)
{
   // Zero is a wildcard: a rate of 44100 matches 0 but not 22050.
   auto match = [](auto x, auto y) { return x == y || x == 0 || y == 0; };
   if (!match(a.sampleRate, b.sampleRate) || !match(a.formatId, b.formatId) ||
       !match(a.bytesPerPacket, b.bytesPerPacket) || !match(a.framesPerPacket, b.framesPerPacket) ||
       !match(a.bytesPerFrame, b.bytesPerFrame) || !match(a.channels, b.channels) ||
       !match(a.bitsPerChannel, b.bitsPerChannel))
      return false;
   if (!a.formatId || !b.formatId || !a.flags || !b.flags)
      return true;
   U32 fa = a.flags, fb = b.flags;
   if (a.formatId == AudioFormat::LinearPCM)
   {
      fa &= 0x7FFFFFFFu;
      fb &= 0x7FFFFFFFu;
      if ((fa & AudioFormat::FlagPacked) && (fb & AudioFormat::FlagPacked))
      {
         // A packed sample fills its whole container, so its alignment within it says nothing.
         fa &= ~(U32)AudioFormat::FlagAlignedHigh;
         fb &= ~(U32)AudioFormat::FlagAlignedHigh;
      }
      if ((fa & AudioFormat::FlagFloat) && (fb & AudioFormat::FlagFloat))
      {
         // Floating-point samples carry their own sign, so the integer sign flag is irrelevant.
         fa &= ~(U32)AudioFormat::FlagSignedInteger;
         fb &= ~(U32)AudioFormat::FlagSignedInteger;
      }
      // Byte order means nothing for one-byte samples.
      if (a.bitsPerChannel <= 8 && (fa & AudioFormat::FlagPacked))
         fa &= ~(U32)AudioFormat::FlagBigEndian;
      if (b.bitsPerChannel <= 8 && (fb & AudioFormat::FlagPacked))
         fb &= ~(U32)AudioFormat::FlagBigEndian;
      if (a.channels <= 1 && b.channels <= 1)
      {
         // A single channel has nothing to interleave.
         fa &= ~(U32)AudioFormat::FlagNonInterleaved;
         fb &= ~(U32)AudioFormat::FlagNonInterleaved;
      }
   }
   return fa == fb;
}

// The tests run from the costliest difference down, so a format change wins over any question of
// buffers. With a one-track list both arguments are the same track, which yields StateSameQueue
// when streamed and StateReuseBuffer when loaded at once.
S32 BackgroundTrackMgr::GetQueueStateForNextBuffer(BG_FileInfo* current, BG_FileInfo* next)
{
   // The current track's data leaves the queue.
   current->mFileDataInQueue = false;
   if (!FormatIsEqual(current->mFileFormat, next->mFileFormat))
      return StateNewQueue;
   if (current->mLoadAtOnce != next->mLoadAtOnce)
      return StateNewBuffers;
   if (!current->mLoadAtOnce)
      return StateSameQueue;
   // A loaded track of 100000 bytes can pass its buffer to one of 60000 bytes, but not to one of
   // 120000.
   return current->mFileDataSize >= next->mFileDataSize ? StateReuseBuffer : StateNewBuffers;
}

S32 BackgroundTrackMgr::AttachNewCookie(OutputQueue*, BG_FileInfo*)
{
   return StatusOK;
}

//------------------------------------------------------------------ the queue's callbacks

S32 BackgroundTrackMgr::readPackets(BG_FileInfo* info, U32 packets, U8* out, U32& outPackets, U32& outBytes)
{
   // StatusOK with zero packets is how the caller learns that the track has ended; failures come
   // back as negative codes.
   outPackets = outBytes = 0;
   if (!info->mAFID.isOpen())
      return plat::AudioErrFileClosed;
   const U64 start = (U64)mCurrentPacket;
   if (start >= info->mAFID.getFrameCount())
      return StatusOK;
   // Reads that follow on from each other need no seek. One is made when the position was moved,
   // as when a lone streamed track loops and mCurrentPacket returns to 0.
   if (info->mReadPacket != start)
   {
      if (!info->mAFID.seek(start))
         return plat::AudioErrReadFailed;
      info->mReadPacket = start;
   }
   S64 got = info->mAFID.readFrames((S16*)out, packets);
   if (got < 0)
      return plat::AudioErrReadFailed;
   info->mReadPacket += (U64)got;
   outPackets = (U32)got;
   outBytes = (U32)got * info->mFileFormat.bytesPerPacket;
   return StatusOK;
}

void BackgroundTrackMgr::QueueCallback(void* user, OutputQueue* queue, OutputQueue::Buffer* buffer)
{
   static_cast<BackgroundTrackMgr*>(user)->refill(queue, buffer);
}

// Ends in one of three ways: the buffer is enqueued again, it is freed or set aside, or the call
// returns without queuing it because playback is stopping or a step failed.
void BackgroundTrackMgr::refill(OutputQueue* queue, OutputQueue::Buffer* buffer)
{
   trace("callback");
   for (U32 i = 0; i < mBuffersToDispose.size(); i++)
      if (mBuffersToDispose[i] == buffer)
      {
         trace("buffer freed");
         queue->freeBuffer(buffer);
         mBuffersToDispose.erase(i);
         return;
      }
   if (mBGFileInfo.empty())
      return;
   BG_FileInfo* current = mBGFileInfo[mCurrentFileIndex];
   if (!current->mFileActive)
   {
      S32 result = queue->stop(false);
      if (result)
         printStatus("Error stopping queue", result);
      return;
   }

   U32 packets = 0;
   // The buffer still holds the track's bytes and byteSize from the last fill, so no read is
   // needed. mCurrentPacket is already at the end or past it, so once a second track is added, or
   // a stop at the end is asked for, the next call reads nothing and takes the end-of-track path.
   if (current->mLoadAtOnce && current->mFileDataInQueue && mBGFileInfo.size() == 1 && !mStopAtEnd)
   {
      // The one loaded track plays again from the buffer as it is.
      packets = mNumPacketsToRead;
   }
   else
   {
      // Ends of tracks passed in this call: a whole round of them without
      // a packet means there is nothing to play.
      U32 ends = 0;
      // Each pass either gets packets and leaves the loop, or steps to the next track and tries
      // again with the same buffer.
      for (;;)
      {
         // A buffer of an earlier set-up keeps to its own size.
         U32 want = mNumPacketsToRead;
         const U32 bytesPerPacket = current->mFileFormat.bytesPerPacket;
         // Keeps the read inside audioData: if mNumPacketsToRead is 25000 but an older buffer of
         // 65536 bytes comes back, 4-byte packets limit it to 16384.
         if (bytesPerPacket && want > buffer->capacity / bytesPerPacket)
            want = buffer->capacity / bytesPerPacket;
         U32 bytes = 0;
         S32 result = readPackets(current, want, buffer->audioData, packets, bytes);
         if (result)
         {
            printStatus("Error reading file data", result);
            return;
         }
         buffer->byteSize = bytes;
         // A short read at the tail of a track is queued as it is; the end is noticed on the
         // following call, when nothing is left to read.
         if (packets)
            break;

         // The end of the current track.
         if (current->mLoadAtOnce)
            current->mFileDataInQueue = true;
         mCurrentPacket = 0;
         U32 nextIndex = mCurrentFileIndex + 1 < mBGFileInfo.size() ? mCurrentFileIndex + 1 : 0;
         // The index becomes 0 only after the last track, so the tracks before it still play out
         // when a stop at the end is pending.
         if (nextIndex == 0 && mStopAtEnd)
         {
            trace("stop at end");
            result = queue->stop(false);
            if (result)
               printStatus("Error stopping queue", result);
            return;
         }
         if (++ends > mBGFileInfo.size())
         {
            queue->stop(false);
            return;
         }
         BG_FileInfo* next = mBGFileInfo[nextIndex];
         S32 state = GetQueueStateForNextBuffer(current, next);
         trace("state %d", state);
         // A lone track is its own successor: its file stays open and readPackets seeks back to
         // the start.
         if (next != current)
         {
            current->mAFID.close();
            mCurrentFileIndex = nextIndex;
            current = next;
            if (!current->mAFID.open(current->mFilePath) || !current->mAFID.isDecodable())
            {
               current->mAFID.close();
               printStatus("Error opening file", plat::AudioErrOpenFailed);
               return;
            }
            // A freshly opened file stands at its first packet, so the first read needs no seek.
            current->mReadPacket = 0;
         }
         // The next pass reads the new track into this same buffer and sets byteSize again from
         // what it got.
         if (state == StateReuseBuffer)
         {
            buffer->byteSize = current->mFileDataSize < buffer->capacity ? (U32)current->mFileDataSize : buffer->capacity;
            state = StateSameQueue;
         }
         if (state == StateSameQueue)
         {
            AttachNewCookie(queue, current);
            continue;
         }
         if (state == StateNewBuffers)
         {
            // This buffer is done with; the track gets buffers of its own.
            mBuffersToDispose.push_back(buffer);
            // This calls back into refill for the new buffers, so the track index, the open file
            // and mCurrentPacket must already describe the new track, as they do by now.
            SetupBuffers(current);
            return;
         }
         // A new format: a new queue once this one has played out.
         mMakeNewQueueWhenStopped = true;
         trace("stop queue");
         // The rebuild flag is set before this call because QueueStoppedProc ignores a stop that
         // comes without it.
         result = queue->stop(false);
         if (result)
            printStatus("Error stopping queue", result);
         return;
      }
   }

   S32 result = queue->enqueue(buffer, buffer->byteSize, packets);
   if (result)
   {
      printStatus("Error enqueuing new buffer", result);
      return;
   }
   if (current->mLoadAtOnce)
      current->mFileDataInQueue = true;
   // The position moves only after a successful enqueue, so packets that were refused are read
   // again by the next call, with a seek back.
   mCurrentPacket += packets;
}

void BackgroundTrackMgr::QueueStoppedProc(void* user, OutputQueue* queue)
{
   BackgroundTrackMgr* self = static_cast<BackgroundTrackMgr*>(user);
   trace("listener: %s", queue->isRunning() ? "running" : "not running");
   // Acts only on a stop that refill requested for a format change, and only for the queue still
   // in use; an ordinary stop leaves the queue in place for Start.
   if (queue->isRunning() || !self->mMakeNewQueueWhenStopped || queue != self->mQueue)
      return;
   trace("dispose queue");
   // The queue parameter refers to a disposed object from here on and must not be used.
   self->disposeQueue();
   if (self->mBGFileInfo.empty())
      return;
   BG_FileInfo* current = self->mBGFileInfo[self->mCurrentFileIndex];
   S32 result = self->SetupQueue(current);
   if (result)
   {
      printStatus("Error setting up new queue", result);
      return;
   }
   result = self->SetupBuffers(current);
   if (result)
   {
      printStatus("Error setting up new queue buffers", result);
      return;
   }
   trace("start queue");
   // Started last, so that the new queue already holds data when it begins.
   result = self->mQueue->start();
   if (result)
      printStatus("Error starting queue", result);
}

//------------------------------------------------------------------ transport

S32 BackgroundTrackMgr::Start()
{
   S32 result = mQueue ? mQueue->prime() : (S32)plat::AudioErrInvalidQueue;
   if (result)
   {
      printStatus("Error priming queue", result, TextOnly);
      return result;
   }
   // Stop(false) clears this flag on the same list entry; without setting it again, refill would
   // stop the queue when that track is current.
   if (mBGFileInfo.size())
      mBGFileInfo.last()->mFileActive = true;
   trace("start queue");
   return mQueue->start();
}

// A stop at the end only leaves a mark, which refill acts on when it passes the last track; an
// immediate stop goes straight to the queue.
S32 BackgroundTrackMgr::Stop(bool stopAtEnd)
{
   if (stopAtEnd)
   {
      mStopAtEnd = true;
      return StatusOK;
   }
   // Cleared before the stop, so that refill queues no more data if it is called while this track
   // is current.
   if (mBGFileInfo.size())
      mBGFileInfo.last()->mFileActive = false;
   trace("stop queue now");
   return mQueue ? mQueue->stop(true) : (S32)plat::AudioErrInvalidQueue;
}
}

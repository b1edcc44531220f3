/*
 * Decodes a sound file to 16-bit frames and plays them through an OpenAL source, keeping its place
 * across pause, stop, seeks and loop changes. A start from Stopped goes through startQueue, which
 * empties the queue and has refill fill it; while playing, serviceStream calls refill again and
 * detects the end. Positions are absolute frames counted across loops, and modulo mFrames gives
 * the frame in the file. Helpers such as clearQueue, refill and playedFrames rely on their caller
 * holding a ServiceContextScope. A position must be read before clearQueue, which wipes its
 * counters.
 */
#include "platformLinux/linuxFilePlayer.h"

#include <AL/al.h>
#include <cmath>
#include "core/tVector.h"
#include "platform/platform.h"
#include "platformLinux/linuxAudioOutput.h"

namespace plat
{
namespace
{
Vector<FilePlayer*> sgPlayers;
/// Positions on the clock count millionths of a frame.
const U64 Micro = 1000000ull;
}

FilePlayer::FilePlayer()
   : mSource(0), mStreamBuffers{}, mStaticBuffer(0), mStatic(false), mStaticReady(false), mALFormat(0), mRate(0),
     mFileChannels(0), mFrames(0), mBufferFrames(0), mScratch(nullptr), mQueue{}, mQueueHead(0), mQueueCount(0),
     mFree{}, mFreeCount(0), mQueueStart(0), mUnqueuedFrames(0), mDecodeAt(0), mDecodeDone(false), mPosition(0),
     mLastReported(0), mOnClock(false), mHeldPosition(0), mAnchorPosition(0), mAnchorMicros(0), mState(Stopped),
     mVolume(1.0f), mLoops(0), mListener(nullptr)
{
   sgPlayers.push_back(this);
   AudioPump::addClient(this);
}

FilePlayer::~FilePlayer()
{
   unload();
   AudioPump::removeClient(this);
   for (U32 i = 0; i < sgPlayers.size(); i++)
      if (sgPlayers[i] == this)
      {
         sgPlayers.erase(i);
         break;
      }
}

U32 FilePlayer::getLiveCount()
{
   return sgPlayers.size();
}

void FilePlayer::interruptAll(bool begin)
{
   // A listener may destroy players; only those still alive hear of it.
   Vector<FilePlayer*> players = sgPlayers;
   for (FilePlayer* player : players)
   {
      bool alive = false;
      // Compares the pointer with the live list before using it, because an earlier callback may
      // have deleted that player. Players created by a callback miss this round.
      for (FilePlayer* live : sgPlayers)
         alive |= live == player;
      if (!alive || !player->mListener)
         continue;
      if (begin)
         player->mListener->playerBeginInterruption(player);
      else
         player->mListener->playerEndInterruption(player);
   }
}

// Rounding can leave the quotient just under a whole millisecond, and truncation would then lose
// one. The loop raises it by the smallest double steps until it reaches ms, computed in integers:
// 22050 frames at 44100 Hz give 500.
F64 FilePlayer::framesToSeconds(U64 frames, U32 rate)
{
   if (!rate)
      return 0.0;
   U64 ms = frames * 1000ull / rate;
   F64 seconds = (F64)frames / (F64)rate;
   while ((U64)(seconds * 1000.0) < ms)
      seconds = std::nextafter(seconds, 1e300);
   return seconds;
}

// A millisecond is rate * 1000 millionths of a frame, 44,100,000 at 44100 Hz. The second loop also
// steps down, so a quotient rounded up across a millisecond boundary still truncates to ms.
F64 FilePlayer::microFramesToSeconds(U64 microFrames, U32 rate)
{
   if (!rate)
      return 0.0;
   const U64 ms = microFrames / ((U64)rate * 1000ull);
   F64 seconds = (F64)microFrames / ((F64)rate * 1e6);
   while ((U64)(seconds * 1000.0) < ms)
      seconds = std::nextafter(seconds, 1e300);
   while (seconds > 0.0 && (U64)(seconds * 1000.0) > ms)
      seconds = std::nextafter(seconds, 0.0);
   return seconds;
}

//------------------------------------------------------------------ loading

bool FilePlayer::load(const char* path)
{
   unload();
   if (!mFile.open(path) || !mFile.isDecodable() || !mFile.getFrameCount())
   {
      mFile.close();
      return false;
   }
   ServiceContextScope scope;
   if (!scope.isValid())
   {
      mFile.close();
      return false;
   }
   alGetError();
   alGenSources(1, &mSource);
   if (alGetError() != AL_NO_ERROR)
   {
      mSource = 0;
      mFile.close();
      return false;
   }
   alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
   alSourcef(mSource, AL_ROLLOFF_FACTOR, 0.0f);
   mRate = mFile.getSampleRate();
   mFileChannels = mFile.getChannels();
   mFrames = mFile.getFrameCount();
   // More than two channels play their first two.
   mALFormat = mFileChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   // Up to one second is held whole; longer files stream in quarter-second pieces of at least 1024
   // frames. At 44100 Hz, 30000 frames fit one buffer, while 100000 frames stream in pieces of
   // 11025.
   mStatic = mFrames <= mRate;
   mBufferFrames = mStatic ? (U32)mFrames : (mRate / 4 > 1024 ? mRate / 4 : 1024);
   // Sized by the file's own channel count, since decode reads them all before keeping two.
   mScratch = (S16*)dMalloc((dsize_t)mBufferFrames * mFileChannels * sizeof(S16));
   if (mStatic)
      alGenBuffers(1, &mStaticBuffer);
   else
   {
      alGenBuffers(StreamBuffers, mStreamBuffers);
      for (U32 i = 0; i < StreamBuffers; i++)
         mFree[i] = mStreamBuffers[i];
      mFreeCount = StreamBuffers;
   }
   mStaticReady = false;
   mState = Stopped;
   mPosition = 0;
   mLastReported = 0;
   mOnClock = AudioOutput::isLoopback();
   mHeldPosition = 0;
   mLoops = 0;
   mVolume = 1.0f;
   alSourcef(mSource, AL_GAIN, mVolume);
   return true;
}

// OpenAL does not delete a buffer that a source still uses, so the queue and the source go before
// the buffers.
void FilePlayer::unload()
{
   if (mSource)
   {
      ServiceContextScope scope;
      if (scope.isValid())
      {
         clearQueue();
         alDeleteSources(1, &mSource);
         if (mStatic)
            alDeleteBuffers(1, &mStaticBuffer);
         else
            alDeleteBuffers(StreamBuffers, mStreamBuffers);
      }
   }
   mSource = 0;
   mStaticBuffer = 0;
   dFree(mScratch);
   mScratch = nullptr;
   mFile.close();
   mState = Stopped;
   mQueueCount = mQueueHead = 0;
   mFreeCount = 0;
}

void FilePlayer::releaseAudio()
{
   unload();
}

//------------------------------------------------------------------ decoding

U64 FilePlayer::playLimit() const
{
   // The first absolute frame not played. With mFrames 1000, mLoops 2 gives 3000; a negative count
   // gives the largest U64, meaning no end.
   return mLoops < 0 ? ~0ull : mFrames * ((U64)mLoops + 1);
}

// Returns the frames decoded, 0 at the limit or -1 on an error. With mFrames 1000, mDecodeAt 900,
// 300 frames wanted and a limit further on, it reads 100, seeks to 0 and reads 200, so one buffer
// spans the loop point.
S64 FilePlayer::decode(U32 frames, U64 limit)
{
   // Reads from mDecodeAt on, across loop points, into the scratch buffer.
   U32 got = 0;
   while (got < frames && mDecodeAt < limit)
   {
      U64 inFile = mDecodeAt % mFrames;
      U64 want = frames - got;
      if (want > limit - mDecodeAt)
         want = limit - mDecodeAt;
      if (want > mFrames - inFile)
         want = mFrames - inFile;
      S64 read = mFile.readFrames(mScratch + (dsize_t)got * mFileChannels, (U32)want);
      if (read < 0)
         return -1;
      if (read == 0)
      {
         // The file holds fewer frames than it said: it ends here.
         mDecodeAt = limit;
         break;
      }
      got += (U32)read;
      mDecodeAt += (U64)read;
      if (mDecodeAt % mFrames == 0 && mDecodeAt < limit && !mFile.seek(0))
         return -1;
   }
   // Packs the first two channels together in place. The loop must run upwards: frame i lands at i
   // * 2, before the samples of the frames still to be moved.
   if (mFileChannels > 2)
      for (U32 i = 0; i < got; i++)
      {
         mScratch[i * 2] = mScratch[(dsize_t)i * mFileChannels];
         mScratch[i * 2 + 1] = mScratch[(dsize_t)i * mFileChannels + 1];
      }
   return got;
}

bool FilePlayer::decodeWholeFile()
{
   if (mStaticReady)
      return true;
   mDecodeAt = 0;
   if (!mFile.seek(0))
      return false;
   S64 got = decode((U32)mFrames, mFrames);
   if (got <= 0)
      return false;
   // The decoded length replaces the announced one, so loops join at the real end: 960 frames
   // instead of 1000 make two passes 1920 long.
   if ((U64)got < mFrames)
      mFrames = (U64)got;
   U32 channels = mFileChannels == 1 ? 1 : 2;
   alBufferData(mStaticBuffer, mALFormat, mScratch, (ALsizei)(got * channels * sizeof(S16)), (ALsizei)mRate);
   mStaticReady = true;
   // The buffer holds the whole file from now on; nothing is decoded again.
   dFree(mScratch);
   mScratch = nullptr;
   return true;
}

// Needs a free buffer, which refill checks. The buffer leaves the free list only after decode has
// returned frames, so an error or the end of the track does not lose one.
bool FilePlayer::queueStreamBuffer()
{
   S64 got = decode(mBufferFrames, playLimit());
   if (got < 0)
      return false;
   if (got == 0)
   {
      mDecodeDone = true;
      return true;
   }
   U32 buffer = mFree[--mFreeCount];
   U32 channels = mFileChannels == 1 ? 1 : 2;
   alBufferData(buffer, mALFormat, mScratch, (ALsizei)(got * channels * sizeof(S16)), (ALsizei)mRate);
   alSourceQueueBuffers(mSource, 1, &buffer);
   mQueue[(mQueueHead + mQueueCount) % MaxEntries] = Entry{buffer, (U32)got};
   mQueueCount++;
   return true;
}

//------------------------------------------------------------------ the queue

void FilePlayer::clearQueue()
{
   // OpenAL rejects a change of AL_BUFFER on a playing or paused source, so the stop comes first;
   // buffer 0 then detaches the whole queue.
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   if (!mStatic)
   {
      for (U32 i = 0; i < StreamBuffers; i++)
         mFree[i] = mStreamBuffers[i];
      mFreeCount = StreamBuffers;
   }
   mQueueHead = mQueueCount = 0;
   mUnqueuedFrames = 0;
   mDecodeDone = false;
   // Without this, getCurrentTime would hold on to the old time after a seek backwards.
   mLastReported = 0;
}

bool FilePlayer::startQueue(U64 from)
{
   clearQueue();
   if (from >= playLimit())
      from = 0;
   if (mStatic)
   {
      if (!decodeWholeFile())
         return false;
      // Whole copies of the file from the loop the position lies in; the
      // source starts inside the first.
      mQueueStart = from - from % mFrames;
      mDecodeAt = mQueueStart;
      if (!refill())
         return false;
      // The queue begins with a whole copy, so the offset supplies the rest: with mFrames 1000,
      // from 2300 gives mQueueStart 2000 and offset 300.
      alSourcei(mSource, AL_SAMPLE_OFFSET, (ALint)(from % mFrames));
      return true;
   }
   mQueueStart = from;
   mDecodeAt = from;
   if (!mFile.seek(from % mFrames))
      return false;
   return refill();
}

bool FilePlayer::refill()
{
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   // Buffers come back in queue order, so the head entry matches. Its frames move to
   // mUnqueuedFrames because AL_SAMPLE_OFFSET counts from the first buffer still queued; otherwise
   // the position would jump back.
   for (; processed > 0 && mQueueCount; processed--)
   {
      ALuint buffer;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      const Entry& entry = mQueue[mQueueHead];
      mUnqueuedFrames += entry.frames;
      if (!mStatic)
         mFree[mFreeCount++] = entry.buffer;
      mQueueHead = (mQueueHead + 1) % MaxEntries;
      mQueueCount--;
   }
   if (mStatic)
   {
      // The one buffer again and again, about a second ahead and always
      // the next copy behind the one playing.
      U64 limit = playLimit();
      U64 queued = 0;
      for (U32 i = 0; i < mQueueCount; i++)
         queued += mQueue[(mQueueHead + i) % MaxEntries].frames;
      // At 44100 Hz a file of 13230 frames is queued four times, 52920 frames in all; one of 44100
      // frames is queued twice because of the count test. MaxEntries caps very short files.
      while (mQueueCount < MaxEntries && (queued < mRate || mQueueCount < 2) && mDecodeAt < limit)
      {
         ALuint buffer = mStaticBuffer;
         alSourceQueueBuffers(mSource, 1, &buffer);
         mQueue[(mQueueHead + mQueueCount) % MaxEntries] = Entry{mStaticBuffer, (U32)mFrames};
         mQueueCount++;
         mDecodeAt += mFrames;
         queued += mFrames;
      }
      mDecodeDone = mDecodeAt >= limit;
      return true;
   }
   while (mFreeCount && !mDecodeDone)
      if (!queueStreamBuffer())
         return false;
   return true;
}

U64 FilePlayer::clockPosition() const
{
   if (mState != Playing)
      return mHeldPosition;
   const U64 now = AudioPump::getRenderedMicros();
   // Microseconds times frames per second give millionths of a frame: 500000 microseconds at 44100
   // Hz add 22050 frames.
   U64 position = mAnchorPosition + (now > mAnchorMicros ? (now - mAnchorMicros) * (U64)mRate : 0);
   // Never past the last frame: finding the end is the stream's part.
   const U64 limit = playLimit();
   // The first test keeps limit * Micro from overflowing and also leaves an endless loop without a
   // cap.
   if (limit < ~0ull / Micro && position >= limit * Micro)
      position = limit * Micro - 1;
   return position;
}

void FilePlayer::holdPosition(U64 microFrames)
{
   mHeldPosition = microFrames;
}

void FilePlayer::anchorPosition()
{
   mAnchorPosition = mHeldPosition;
   mAnchorMicros = AudioPump::getRenderedMicros();
}

U64 FilePlayer::playedFrames()
{
   if (mState == Stopped || mState == Prepared)
      return mPosition;
   if (mOnClock)
      return clockPosition() / Micro;
   // A source that has stopped by itself no longer tells its offset, so what is still queued
   // counts as played: 22050 frames unqueued plus two entries of 11025 give 44100 from a start at
   // 0.
   ALint state = AL_STOPPED;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   U64 played = mQueueStart + mUnqueuedFrames;
   if (state == AL_PLAYING || state == AL_PAUSED)
   {
      ALint offset = 0;
      alGetSourcei(mSource, AL_SAMPLE_OFFSET, &offset);
      played += offset > 0 ? (U64)offset : 0;
   }
   else if (state == AL_STOPPED)
      for (U32 i = 0; i < mQueueCount; i++)
         played += mQueue[(mQueueHead + i) % MaxEntries].frames;
   return played;
}

//------------------------------------------------------------------ transport

bool FilePlayer::prepare()
{
   if (!mSource)
      return false;
   if (mState != Stopped)
      return true;
   ServiceContextScope scope;
   if (!scope.isValid())
      return false;
   if (!startQueue(mPosition))
   {
      clearQueue();
      return false;
   }
   mState = Prepared;
   return true;
}

bool FilePlayer::play()
{
   if (!mSource)
      return false;
   if (mState == Playing)
      return true;
   ServiceContextScope scope;
   if (!scope.isValid())
      return false;
   if (mState == Stopped && !startQueue(mPosition))
   {
      clearQueue();
      return false;
   }
   alSourcePlay(mSource);
   mState = Playing;
   if (mOnClock)
      anchorPosition();
   return true;
}

void FilePlayer::pause()
{
   if (mState != Playing)
      return;
   ServiceContextScope scope;
   if (!scope.isValid())
      return;
   // This must precede the state change: outside Playing, clockPosition returns the held value,
   // which would be the position from before this stretch of play.
   if (mOnClock)
      holdPosition(clockPosition());
   alSourcePause(mSource);
   mState = Paused;
}

void FilePlayer::stop()
{
   if (!mSource || mState == Stopped)
      return;
   ServiceContextScope scope;
   if (!scope.isValid())
      return;
   // Both positions are read before clearQueue and the state change. mPosition has the whole
   // frames for startQueue, while held also keeps the fraction, so the clock loses nothing over a
   // stop.
   mPosition = playedFrames();
   U64 held = mOnClock ? clockPosition() : 0;
   if (mPosition >= playLimit())
      mPosition = held = 0;
   clearQueue();
   mState = Stopped;
   if (mOnClock)
      holdPosition(held);
}

void FilePlayer::setVolume(F32 volume)
{
   mVolume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
   if (!mSource)
      return;
   ServiceContextScope scope;
   if (scope.isValid())
      alSourcef(mSource, AL_GAIN, mVolume);
}

void FilePlayer::setLoops(S32 loops)
{
   mLoops = loops < -1 ? -1 : loops;
   if (!mSource || mState == Stopped)
      return;
   U64 limit = playLimit();
   if (mDecodeAt <= limit)
   {
      // More loops (or no fewer than already queued): the decoder goes on.
      mDecodeDone = mDecodeAt >= limit;
      return;
   }
   // What is queued runs past the new end: the queue is built again from
   // the frame playing now, so the track ends where it should.
   ServiceContextScope scope;
   if (!scope.isValid())
      return;
   // With mFrames 1000, decoding at 3500 and playback at 1200, a change from endless to one loop
   // gives limit 2000, and the new queue covers 1200 to 2000.
   U64 played = playedFrames();
   if (mState == Playing)
   {
      if (played >= limit || !startQueue(played))
      {
         // Already past the new end: it ends at the next service.
         clearQueue();
         // Set after clearQueue, which makes it false; serviceStream reports the end when this is
         // true and the queue is empty.
         mDecodeDone = true;
         return;
      }
      alSourcePlay(mSource);
      return;
   }
   const U64 held = mOnClock && played < limit ? clockPosition() : 0;
   clearQueue();
   mPosition = played < limit ? played : 0;
   mState = Stopped;
   if (mOnClock)
      holdPosition(held);
}

F64 FilePlayer::getDuration() const
{
   return mSource ? (F64)mFrames / (F64)mRate : 0.0;
}

F64 FilePlayer::getCurrentTime()
{
   if (!mSource)
      return 0.0;
   if (mOnClock)
      return microFramesToSeconds(clockPosition() % (mFrames * Micro), mRate);
   U64 played;
   {
      ServiceContextScope scope;
      if (!scope.isValid())
         return 0.0;
      played = playedFrames();
   }
   if (mState == Playing)
   {
      // A real device's mixer reports in steps; never go back while playing.
      if (played < mLastReported)
         played = mLastReported;
      mLastReported = played;
   }
   return framesToSeconds(played % mFrames, mRate);
}

void FilePlayer::setCurrentTime(F64 seconds)
{
   if (!mSource)
      return;
   ServiceContextScope scope;
   if (!scope.isValid())
      return;
   U64 frame = seconds > 0.0 ? (U64)(seconds * (F64)mRate) : 0;
   if (frame >= mFrames)
      frame = mFrames - 1;
   U64 played = playedFrames();
   // Stays in the current loop: with mFrames 1000, position 2300 and a seek to file frame 500, the
   // target is 2500.
   U64 target = played - played % mFrames + frame;
   if (mState == Playing)
   {
      if (!startQueue(target))
      {
         decodeFailed();
         return;
      }
      alSourcePlay(mSource);
      if (mOnClock)
      {
         holdPosition(target * Micro);
         anchorPosition();
      }
      return;
   }
   clearQueue();
   mPosition = target;
   mState = Stopped;
   if (mOnClock)
      holdPosition(target * Micro);
}

//------------------------------------------------------------------ the pump's work

void FilePlayer::decodeFailed()
{
   // Everything is reset before the callback, so the listener finds a stopped player at position
   // 0.
   mPosition = 0;
   holdPosition(0);
   clearQueue();
   mState = Stopped;
   if (mListener)
      mListener->playerDecodeError(this);
}

void FilePlayer::serviceStream()
{
   // Idle players cost nothing.
   if (mState != Playing)
      return;
   ServiceContextScope scope;
   if (!scope.isValid())
      return;
   // Played buffers are taken back before the end test below, which uses the empty queue to tell a
   // finished track from one with frames left.
   if (!refill())
   {
      // The listener may delete this player: nothing follows it.
      decodeFailed();
      return;
   }
   ALint state = AL_PLAYING;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   if (state != AL_STOPPED)
      return;
   if (!mDecodeDone || mQueueCount)
   {
      // Ran dry (a real device outran a stalled main thread): go on.
      if (mQueueCount)
         alSourcePlay(mSource);
      return;
   }
   clearQueue();
   mPosition = 0;
   holdPosition(0);
   mState = Stopped;
   if (mListener)
      mListener->playerDidFinish(this, true);
}
}

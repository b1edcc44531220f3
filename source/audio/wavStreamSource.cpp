// WavStreamSource: a WAV file queued piece by piece on an OpenAL source.

#include "audio/wavStreamSource.h"

#include <AL/al.h>
#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platform.h"
#include "platform/platformMissingFile.h"

AudioStreamSource* AudioStreamSourceFactory::getNewInstance(const char* filename)
{
   const U32 length = dStrlen(filename);
   if (length > 3 && !dStricmp(filename + length - 4, ".wav"))
      return new WavStreamSource(filename);
   return nullptr;
}

WavStreamSource::WavStreamSource(const char* filename)
   : mFinished(false),
     mStarted(false),
     mFilename(StringTable->insert(filename ? filename : "", true)),
     mStream(nullptr),
     mReady(false),
     mEndOfData(false),
     mDataSize(0),
     mBytesRemaining(0),
     mDataStart(0),
     mQueuedPieces(0),
     mBuffersCreated(false)
{
   for (U32& buffer : mBuffers)
      buffer = 0;
   clear();
}

WavStreamSource::~WavStreamSource()
{
   // A stream that never started still owns what a failed open left.
   if (mStream || mBuffersCreated)
      freeStream();
}

void WavStreamSource::clear()
{
   if (mStream)
      freeStream();
   if (mBuffers[0])
   {
      alDeleteBuffers(NumBuffers, mBuffers);
      for (U32& buffer : mBuffers)
         buffer = 0;
      mBuffersCreated = false;
   }
   mHandle = 0;
   mSource = 0;
   mDescription = Audio::Description::cleared();
   mEnvironment = nullptr;
   mPosition = Point3F(0.0f, 0.0f, 0.0f);
   mDirection = Point3F(0.0f, 1.0f, 0.0f);
   mPitch = 1.0f;
   mScore = 0.0f;
   mCullTime = 0;
}

bool WavStreamSource::fillBuffer(U32 buffer)
{
   // Whole frames per piece, so a wide or many-channel file converts
   // piece by piece; the last piece takes what is left.
   const U32 frame = mLayout.fileFrameBytes();
   const U32 maxPiece = frame && frame <= MaxPieceBytes ? MaxPieceBytes - MaxPieceBytes % frame : MaxPieceBytes;
   const bool looping = mDescription.mIsLooping;
   Vector<U8> piece;
   piece.reserve(maxPiece);
   for (;;)
   {
      const U32 before = piece.size();
      const U32 room = maxPiece - before;
      const U32 want = mBytesRemaining < room ? mBytesRemaining : room;
      const U32 got = AudioWav::appendFromStream(*mStream, want, piece);
      mBytesRemaining -= want;
      // A short read ends the data where it ended.
      if (got < want)
         mBytesRemaining = 0;
      if (mBytesRemaining)
         break;
      mEndOfData = true;
      if (!looping)
         break;
      // A looping stream goes on from the data start in the same piece, so
      // no queued piece is short. The end keeps whole frames so the start
      // lines up. When a pass brings no whole frame (no data, or a file
      // that can no longer be read) the data stays ended.
      if (frame)
         piece.setSize(piece.size() - piece.size() % frame);
      if (!frame || piece.size() <= before)
         break;
      resetStream();
      if (piece.size() >= maxPiece)
         break;
   }
   return AudioWav::upload(buffer, mLayout, piece.address(), piece.size());
}

bool WavStreamSource::initStream()
{
   mEndOfData = false;
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);

   if (mStream)
      freeStream();
   mStream = ResourceManager ? ResourceManager->openStream(mFilename) : nullptr;
   if (!mStream)
   {
      if (ResourceManager && !ResourceManager->find(mFilename))
         Platform::reportMissingFile(mFilename);
      return false;
   }

   // The chunks are walked to "data" as sound buffers read them; the
   // format comes from the "fmt " chunk before it, whatever its size. The
   // declared size never reaches past the file's end.
   U32 dataSize = 0;
   if (!AudioWav::findData(*mStream, mLayout, dataSize))
      return false;
   mDataStart = mStream->getPosition();
   mDataSize = mBytesRemaining = dataSize;

   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      for (U32& buffer : mBuffers)
         buffer = 0;
      return false;
   }
   mBuffersCreated = true;

   // Pieces up to the end of the data; a looping stream's data has no end,
   // so it fills all of them as a long file does.
   U32 filled = 0;
   while (filled < NumBuffers)
   {
      if (!fillBuffer(mBuffers[filled]))
         return false;
      filled++;
      if (mEndOfData)
         break;
   }

   alSourceQueueBuffers(mSource, (ALsizei)filled, mBuffers);
   if (alGetError() != AL_NO_ERROR)
      return false;
   mQueuedPieces = filled;
   // A looping stream loops by rewinding, not by the source looping.
   alSourcei(mSource, AL_LOOPING, AL_FALSE);

   mReady = true;
   mStarted = true;
   return true;
}

bool WavStreamSource::updateBuffers()
{
   if (!mStarted || !mStream)
      return false;

   if (mEndOfData && mDescription.mIsLooping)
      resetStream();

   alGetError();
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   if (processed <= 0)
      return true;

   while (processed-- > 0)
   {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;

      if (!mEndOfData)
      {
         if (!fillBuffer(buffer))
            return false;
         alSourceQueueBuffers(mSource, 1, &buffer);
         if (alGetError() != AL_NO_ERROR)
            return false;
         if (mEndOfData && mDescription.mIsLooping)
            resetStream();
      }
      else
      {
         if (mQueuedPieces)
            mQueuedPieces--;
         if (!mQueuedPieces)
         {
            mFinished = true;
            return false;
         }
      }
   }
   return true;
}

void WavStreamSource::resetStream()
{
   if (mStream)
      mStream->setPosition(mDataStart);
   mBytesRemaining = mDataSize;
   mEndOfData = false;
}

void WavStreamSource::freeStream()
{
   mReady = false;
   if (mStream)
   {
      ResourceManager->closeStream(mStream);
      mStream = nullptr;
   }
   if (mBuffersCreated)
   {
      if (mBuffers[0])
      {
         // The source must let go of them before they can be deleted.
         if (mSource && alIsSource(mSource))
         {
            alSourceStop(mSource);
            alSourcei(mSource, AL_BUFFER, 0);
         }
         alDeleteBuffers(NumBuffers, mBuffers);
         alGetError();
      }
      for (U32& buffer : mBuffers)
         buffer = 0;
      mBuffersCreated = false;
   }
}

F32 WavStreamSource::getElapsedTime()
{
   Con::warnf("GetElapsedTime not implemented in WaveStreams yet");
   return -1.0f;
}

F32 WavStreamSource::getTotalTime()
{
   Con::warnf("GetTotalTime not implemented in WaveStreams yet");
   return -1.0f;
}

// WavStreamSource: a WAV file queued piece by piece on an OpenAL source.

#include "audio/wavStreamSource.h"

#include <AL/al.h>
#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platform.h"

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
   const U32 piece = mBytesRemaining < maxPiece ? mBytesRemaining : maxPiece;
   U32 got = 0;
   const bool uploaded = AudioWav::uploadFromStream(*mStream, mLayout, piece, buffer, got);
   mBytesRemaining -= piece;
   // A short read ends the data where it ended.
   if (got < piece)
      mBytesRemaining = 0;
   if (!mBytesRemaining)
      mEndOfData = true;
   return uploaded;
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
      return false;

   // The canonical layout, read as it is: a 16-byte "fmt " chunk first
   // and the "data" chunk right behind it. No tag is checked.
   char riffTag[4], formTag[4], fmtTag[4], dataTag[4];
   U32 riffSize = 0, fmtSize = 0, rate = 0, bytesPerSecond = 0, dataSize = 0;
   U16 formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
   mStream->read(4, riffTag);
   mStream->read(&riffSize);
   mStream->read(4, formTag);
   mStream->read(4, fmtTag);
   mStream->read(&fmtSize);
   mStream->read(&formatTag);
   mStream->read(&channels);
   mStream->read(&rate);
   mStream->read(&bytesPerSecond);
   mStream->read(&blockAlign);
   mStream->read(&bits);
   mStream->read(4, dataTag);
   mStream->read(&dataSize);

   mLayout.channels = channels;
   mLayout.bits = bits;
   mLayout.rate = rate;

   // The declared size never reaches past the file's end.
   mDataStart = mStream->getPosition();
   const U32 streamSize = mStream->getStreamSize();
   const U32 available = streamSize > mDataStart ? streamSize - mDataStart : 0;
   mDataSize = mBytesRemaining = dataSize < available ? dataSize : available;

   alGetError();
   alGenBuffers(NumBuffers, mBuffers);
   if (alGetError() != AL_NO_ERROR)
   {
      for (U32& buffer : mBuffers)
         buffer = 0;
      return false;
   }
   mBuffersCreated = true;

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

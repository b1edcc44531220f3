#ifndef _KORVANE_WAVSTREAMSOURCE_H_
#define _KORVANE_WAVSTREAMSOURCE_H_

// A WAV file streamed in pieces of at most 32 KB through 16 queued buffers.
//
// The header is read in its canonical layout only: a 16-byte "fmt " chunk
// first and the "data" chunk right after it. A file laid out otherwise is
// misread, but never past its end: the data is cut to what the file holds
// and a short read ends it. Files of other layouts play well as sound
// buffers, whose reader walks every chunk.

#include "audio/audioStreamSource.h"
#include "audio/audioWav.h"
#include "core/stringTable.h"

class Stream;

class WavStreamSource : public AudioStreamSource
{
public:
   enum : U32
   {
      NumBuffers = 16,
      MaxPieceBytes = 32768
   };

   explicit WavStreamSource(const char* filename);
   ~WavStreamSource() override;

   bool initStream() override;
   bool updateBuffers() override;
   void freeStream() override;
   F32 getElapsedTime() override;
   F32 getTotalTime() override;

   /// Back to the first sample byte.
   void resetStream();

   bool isFinished() const { return mFinished; }
   bool isStarted() const { return mStarted; }
   bool isReady() const { return mReady; }
   bool isEndOfData() const { return mEndOfData; }
   StringTableEntry getFilename() const { return mFilename; }
   S32 getFormat() const { return mLayout.alFormat(); }
   U32 getFrequency() const { return mLayout.rate; }
   U32 getDataSize() const { return mDataSize; }
   U32 getDataStart() const { return mDataStart; }
   U32 getBytesRemaining() const { return mBytesRemaining; }
   U32 getQueuedPieces() const { return mQueuedPieces; }
   U32 getBuffer(U32 index) const { return index < NumBuffers ? mBuffers[index] : 0; }

private:
   bool mFinished;
   bool mStarted;
   StringTableEntry mFilename;
   U32 mBuffers[NumBuffers];
   Stream* mStream;
   bool mReady;
   bool mEndOfData;
   AudioWav::PcmLayout mLayout;
   U32 mDataSize;
   U32 mBytesRemaining;
   U32 mDataStart;
   U32 mQueuedPieces;
   bool mBuffersCreated;

   void clear();
   /// Reads the next piece into the buffer; sets the end-of-data flag when
   /// it takes the last bytes or the file runs short. False on an OpenAL
   /// error.
   bool fillBuffer(U32 buffer);
};

#endif

#ifndef _KORVANE_WAVSTREAMSOURCE_H_
#define _KORVANE_WAVSTREAMSOURCE_H_

// A WAV file streamed in pieces of at most 32 KB through 16 queued buffers.
//
// The header's chunks are walked to "data" as sound buffers read them, so
// chunks such as "LIST" may come before the samples; the layout comes from
// the "fmt " chunk whatever its size. The data is cut to what the file
// holds and a short read ends it.
//
// A looping stream never queues a short piece: the piece that reaches the
// end of the data goes on from the data start (again if the data is
// shorter than a piece). Its data has no end, so it opens with all 16
// pieces queued as a long file does, and a short file keeps the queue as
// full as a long one between two refills.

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
   /// Reads the next piece into the buffer. The piece that takes the last
   /// bytes of the data (or finds the file short) sets the end-of-data
   /// flag; a looping stream fills the rest of it from the data start
   /// instead and keeps the flag clear unless nothing could be read. False
   /// on an OpenAL error.
   bool fillBuffer(U32 buffer);
};

#endif

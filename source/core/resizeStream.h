#ifndef _KORVANE_RESIZESTREAM_H_
#define _KORVANE_RESIZESTREAM_H_

// A window (start, length) on another stream that several readers may share:
// each read seeks the inner stream to the window position and, when it
// delivers bytes, puts the inner stream back where it was. A read that runs
// past the window's end delivers what is left and reports success
// (isShortRead() tells); with nothing left it fails with EOS.

#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
   Stream* mStream;     ///< not owned
   U32 mStartOffset;    ///< offset of the window in the inner stream
   U32 mStreamLength;   ///< window length
   U32 mCurrOffset;     ///< position inside the window

protected:
   bool _read(U32 size, void* buffer) override;

public:
   ResizeFilterStream();
   ~ResizeFilterStream() override;

   /// The window covers the whole inner stream until setStreamOffset.
   bool attachStream(Stream* io) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   /// Sets the window; false unless it lies inside the inner stream and
   /// starts before its end.
   bool setStreamOffset(U32 startOffset, U32 length);

   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;
};

#endif

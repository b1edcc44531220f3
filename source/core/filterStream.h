#ifndef _KORVANE_FILTERSTREAM_H_
#define _KORVANE_FILTERSTREAM_H_

// A stream layered on another. Reads pass through to the inner stream and
// take its status; the position, size and capabilities are the inner
// stream's. Writing is refused unless a subclass says otherwise.

#include "core/stream.h"

class FilterStream : public Stream
{
protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   ~FilterStream() override;

   virtual bool attachStream(Stream* io) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() const = 0;

   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;
};

#endif

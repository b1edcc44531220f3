#ifndef _KORVANE_MEMSTREAM_H_
#define _KORVANE_MEMSTREAM_H_

// A stream over a caller-owned buffer of fixed size (never freed here).
// Reading past the end fails with EOS; writing past it stores what fits and
// fails.

#include "core/stream.h"

class MemStream : public Stream
{
   U32 mBufferSize;
   U8* mBuffer;
   U32 mCaps;       ///< StreamRead and/or StreamWrite; position is always there
   U32 mPosition;

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   MemStream(U32 bufferSize, void* buffer, bool allowRead = true, bool allowWrite = true);
   ~MemStream() override;

   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mBufferSize; }
};

#endif

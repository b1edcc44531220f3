#ifndef _KORVANE_K2DMEMORYSTREAM_H_
#define _KORVANE_K2DMEMORYSTREAM_H_

// A byte stream in memory that grows as it is written and can be rewound to
// read back what was written: the scratch stream of copies and clones.
// Reading past the bytes written fails with EOS.

#include "core/stream.h"

#include <vector>

class k2dMemoryStream : public Stream
{
   std::vector<U8> mBytes;
   U32 mPosition;

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   k2dMemoryStream();

   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return (U32)mBytes.size(); }

   void rewind() { setPosition(0); }
   const std::vector<U8>& getBytes() const { return mBytes; }
};

#endif

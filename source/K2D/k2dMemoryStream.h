#ifndef _KORVANE_K2DMEMORYSTREAM_H_
#define _KORVANE_K2DMEMORYSTREAM_H_

// A byte stream in memory that grows as it is written and can be rewound to
// read back what was written: the scratch stream of copies and clones.
// Reading past the bytes written fails with EOS.
//
// Typed reads and writes go straight to the bytes through the stream's read
// and write windows; the room grows geometrically, so a clone's hundred
// small writes cost one or two allocations.

#include "core/stream.h"

#include <vector>

class k2dMemoryStream : public Stream
{
   /// The bytes written, followed (while writing) by room for more.
   std::vector<U8> mBytes;
   /// How many of mBytes have been written, and the position, as of the
   /// last settle().
   U32 mSize;
   U32 mPosition;
   enum Window
   {
      NoWindow,
      ReadWindow,
      WriteWindow
   } mWindow;

   /// Takes the open window's cursor back into the position (and the size)
   /// and closes the window.
   void settle();
   void openReadWindow();
   void openWriteWindow();
   U32 windowPosition() const;

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   k2dMemoryStream();

   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return windowPosition(); }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

   void rewind() { setPosition(0); }
   /// Empties the stream for new writes, keeping its room up to keptRoom
   /// bytes (all of it by default).
   void reset(U32 keptRoom = U32_MAX);
   /// The bytes written so far (exactly those).
   const std::vector<U8>& getBytes();
};

#endif

#ifndef _KORVANE_ZIP_ZIPSTATFILTER_H_
#define _KORVANE_ZIP_ZIPSTATFILTER_H_

// Counts the bytes that pass through it and folds them into a CRC-32, both
// kept in a member's record: the outermost link of every write chain, and
// the checker of extracted data. The CRC is final once the filter detaches.

#include "core/filterStream.h"

namespace Zip
{
struct CentralDir;

class ZipStatFilter : public FilterStream
{
   Stream* mStream;
   CentralDir* mCD;

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   explicit ZipStatFilter(CentralDir* record = nullptr) : mStream(nullptr), mCD(record) {}
   ~ZipStatFilter() override;

   /// Starts counting into the bound record; false without one.
   bool attachStream(Stream* stream) override;
   /// Finishes the record's CRC and forgets the stream.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   void setCentralDir(CentralDir* record) { mCD = record; }
   CentralDir* getCentralDir() const { return mCD; }
};
}

#endif

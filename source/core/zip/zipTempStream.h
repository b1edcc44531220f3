#ifndef _KORVANE_ZIP_ZIPTEMPSTREAM_H_
#define _KORVANE_ZIP_ZIPTEMPSTREAM_H_

// The temporary file that holds a member written since its archive was
// opened. Once open it cannot be repositioned (writers only append), except
// by rewind(), which the archive uses to read the data back. A finished
// member's file can be parked (closed but kept) and is reopened by rewind(). A file made
// with a fresh temporary name is deleted when the stream closes, so it never
// outlives its stream; its name stays locked meanwhile, so when the process
// is killed the next start removes it (see platformTemporaryFiles.h).

#include "core/fileStream.h"

namespace Zip
{
struct CentralDir;

class ZipTempStream : public FileStream
{
   CentralDir* mCD;
   bool mDeleteOnClose;
   bool mAllowPosition;
   bool mParked;
   StringTableEntry mFilename;

public:
   explicit ZipTempStream(CentralDir* record = nullptr);
   ~ZipTempStream() override;

   /// Opens fileName, or with null a new temporary file that is deleted on
   /// close. Positioning is switched off once the file is open.
   bool open(const char* fileName, AccessMode mode);
   /// A new temporary file opened for reading and writing.
   virtual bool open() { return open(nullptr, ReadWrite); }
   /// Closes the file and deletes it when it was made here.
   void close();

   bool hasCapability(Capability cap) const override;
   /// Refused, except for a position the stream already stands at.
   bool setPosition(U32 position) override;
   /// Moves back to the start of the file (reopening a parked file for
   /// reading).
   bool rewind();
   /// Writes out and closes the file but keeps it, and the duty to delete
   /// it, until close(); an archive holding thousands of written members
   /// would otherwise hold as many open files. False when the data could not
   /// all be written.
   bool park();
   bool isParked() const { return mParked; }

   CentralDir* getCentralDir() const { return mCD; }
   void setCentralDir(CentralDir* record) { mCD = record; }
   StringTableEntry getFilename() const { return mFilename; }
};
}

#endif

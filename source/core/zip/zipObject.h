#ifndef _KORVANE_ZIP_ZIPOBJECT_H_
#define _KORVANE_ZIP_ZIPOBJECT_H_

// ZipObject: one zip archive at a time for script. Members opened for
// reading or writing are handed out as StreamObjects kept in slots: a
// closed member's stream object stays registered in its slot and is reused
// by the next member opened. The zip object hears of a stream object that
// script deletes, and gives the member it held back to the archive first.
//
// Archives are written only where files may be written: opening one for
// writing or reading and writing checks the name with the resource manager.

#include <vector>

#include "console/simBase.h"
#include "console/simObjectPtr.h"

class Stream;
class StreamObject;

namespace Zip
{
class ZipArchive;
}

class ZipObject : public SimObject
{
   typedef SimObject Parent;

   Zip::ZipArchive* mZipArchive;
   /// Stream objects handed out; a slot is null once its object is deleted.
   std::vector<SimObjectPtr<StreamObject>> mStreams;

   StreamObject* createStreamObject(Stream* stream);
   bool ownsStreamObject(StreamObject* streamObject) const;

public:
   ZipObject();
   ~ZipObject() override;
   DECLARE_CONOBJECT(ZipObject);

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;

   /// The mode of a script mode name ("read", "write", "readwrite" in any
   /// case); anything else reads.
   static S32 lookupMode(const char* name);

   bool openArchive(const char* fileName, S32 mode);
   void closeArchive();
   bool isOpen() const { return mZipArchive != nullptr; }
   Zip::ZipArchive* getArchive() const { return mZipArchive; }

   StreamObject* openFileForRead(const char* fileName);
   StreamObject* openFileForWrite(const char* fileName);
   /// Gives a member back to the archive. False (nothing done) for a stream
   /// object that is not one of this zip object's.
   bool closeFile(StreamObject* streamObject);

   bool addFile(const char* fileName, const char* pathInZip, bool replace = true);
   bool extractFile(const char* pathInZip, const char* fileName);
   bool deleteFile(const char* pathInZip);

   U32 getFileEntryCount() const;
   /// "name\tuncompressed\tcompressed\tmethod\tcrc" (interned), or "".
   const char* getFileEntry(S32 index) const;
};

#endif

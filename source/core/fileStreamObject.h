#ifndef _KORVANE_FILESTREAMOBJECT_H_
#define _KORVANE_FILESTREAMOBJECT_H_

// FileStreamObject: a StreamObject over a file stream of its own, opened by
// name and mode from script. Reading opens any readable file; the writing
// modes go through the resource manager, so only names inside the
// writeable places can be written.

#include "core/fileStream.h"
#include "core/streamObject.h"

class FileStreamObject : public StreamObject
{
   typedef StreamObject Parent;

   FileStream mFileStream;

public:
   FileStreamObject();
   ~FileStreamObject() override;
   DECLARE_CONOBJECT(FileStreamObject);

   /// Registers without a stream: the file is opened later.
   bool onAdd() override;
   /// Closes the file at once, even while the object's memory is kept for
   /// engine code still using it.
   void onRemove() override;

   /// Opens a file (closing what was open) in a FileStream::AccessMode.
   /// False, with nothing open, when it cannot be opened or a writing mode
   /// names a file outside the writeable places.
   bool open(const char* fileName, FileStream::AccessMode mode);
   void close();

   /// The access mode of a script mode name (any letter case), or -1.
   static S32 lookupMode(const char* name);
};

#endif

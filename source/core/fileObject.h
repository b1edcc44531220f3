#ifndef _KORVANE_FILEOBJECT_H_
#define _KORVANE_FILEOBJECT_H_

// FileObject: script access to text files. A file opened for reading is
// read whole into memory and handed out line by line (a line ends at LF,
// CR LF or a lone CR); a preferences copy of the file is preferred to the
// game's own. Files are written only under the preferences path, line by
// line or as objects in script form.

#include "console/simBase.h"
#include "core/fileStream.h"

class FileObject : public SimObject
{
   typedef SimObject Parent;

   char* mFileBuffer;   ///< the whole file and a terminator; null when nothing is read
   U32 mBufferSize;     ///< bytes of the file
   U32 mCurPos;         ///< read position in the buffer
   FileStream mStream;  ///< the file being written
   StringTableEntry mWritePath;   ///< the file being written, or null
   bool mWriteFailed;             ///< its failure has been reported

   /// Reports the written file's first failure when the stream has failed.
   void checkWritten(bool written);

public:
   FileObject();
   ~FileObject() override;
   DECLARE_CONOBJECT(FileObject);

   /// The file is closed when the object is removed, even while its memory
   /// is kept for engine code still using it.
   void onRemove() override;

   /// Reads the whole file. False, with nothing open, when it cannot be
   /// opened, is too large to hold or cannot be read to its end.
   bool readMemory(const char* fileName);
   /// Opens the preferences form of the name for writing (or appending).
   /// False when the name has none or it cannot be opened.
   bool openForWrite(const char* fileName, bool append = false);
   /// Closes the written file and drops the read text.
   void close();

   bool isEOF() const { return mCurPos == mBufferSize; }
   /// The next line without its end, "" at the end or with nothing read.
   /// Points into the buffer: valid until the file is closed.
   const char* readLine();
   /// The next line (at most 511 characters) into the console's return
   /// buffer, the read position unchanged.
   const char* peekLine();
   void writeLine(const char* text);
   /// The prepend text (or CR LF when null) and the object in script form.
   void writeObject(SimObject* object, const char* prepend);
};

#endif

// FileStreamObject: a script stream over a file opened by name and mode.

#include "core/fileStreamObject.h"

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

IMPLEMENT_CONOBJECT(FileStreamObject);

namespace
{
struct ModeName
{
   const char* mName;
   FileStream::AccessMode mMode;
};

// Script names and the modes they select. lookupMode() walks this table, so a mode without an
// entry, such as WriteNew, cannot be picked by name.
const ModeName gFileModes[] = {
   {"read", FileStream::Read},
   {"write", FileStream::Write},
   {"readwrite", FileStream::ReadWrite},
   {"writeappend", FileStream::WriteAppend},
};
}

FileStreamObject::FileStreamObject()
{
}

FileStreamObject::~FileStreamObject()
{
   // mFileStream is destroyed before the base class part, so mStream, which points at it, is
   // cleared while both still exist.
   close();
}

bool FileStreamObject::onAdd()
{
   // Past StreamObject's check: the file comes later.
   return SimObject::onAdd();
}

void FileStreamObject::onRemove()
{
   close();
   Parent::onRemove();
}

S32 FileStreamObject::lookupMode(const char* name)
{
   // A null name skips every comparison and ends at -1; "WriteAppend" matches the fourth entry
   // because dStricmp ignores case.
   for (const ModeName& mode : gFileModes)
      if (name && !dStricmp(name, mode.mName))
         return (S32)mode.mMode;
   return -1;
}

bool FileStreamObject::open(const char* fileName, FileStream::AccessMode mode)
{
   char expanded[1024];
   // The name is expanded before close() runs; after that the old file is gone, whether or not the
   // new one opens.
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   close();

   bool opened;
   if (mode == FileStream::Read)
      opened = mFileStream.open(expanded, mode);
   else
   {
      // Writing goes through the resource manager, which allows only names
      // inside the writeable places; it wants the name absolute.
      char full[1024];
      Platform::makeFullPathName(expanded, full, sizeof(full), Platform::getCurrentDirectory());
      // Tested left to right: without a resource manager, or with an empty full path, the result
      // is false before openFileForWrite is reached.
      opened = ResourceManager && full[0] && ResourceManager->openFileForWrite(mFileStream, full, mode);
   }
   if (opened)
      mStream = &mFileStream;
   return opened;
}

void FileStreamObject::close()
{
   mFileStream.close();
   mStream = nullptr;
}

//---------------------------------------------------------------- console methods

ConsoleMethod(FileStreamObject, open, bool, 4, 4,
              "(filename, mode) Open a file. Mode can be one of Read, Write, ReadWrite or WriteAppend.")
{
   const S32 mode = FileStreamObject::lookupMode(argv[3]);
   // An unknown mode returns before open(), so a file that was already open stays open.
   if (mode < 0)
   {
      Con::errorf("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
      return false;
   }
   return object->open(argv[2], (FileStream::AccessMode)mode);
}

ConsoleMethod(FileStreamObject, close, void, 2, 2, "() Close the file.")
{
   object->close();
}

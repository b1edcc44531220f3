// FileObject: whole-file reading line by line and writing under the
// preferences path.

#include "core/fileObject.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

IMPLEMENT_CONOBJECT(FileObject);

FileObject::FileObject()
   : mFileBuffer(nullptr), mBufferSize(0), mCurPos(0), mWritePath(nullptr), mWriteFailed(false)
{
}

// Frees only the text; the member stream closes its own file when it is destroyed.
FileObject::~FileObject()
{
   dFree(mFileBuffer);
}

void FileObject::onRemove()
{
   close();
   Parent::onRemove();
}

// One report per opened file: mWriteFailed silences the rest until close() resets it. With no file
// open for writing, mWritePath is null and failures pass unreported.
void FileObject::checkWritten(bool written)
{
   if (written || !mWritePath || mWriteFailed)
      return;
   mWriteFailed = true;
   Con::errorf("FileObject - could not write %s; the file is incomplete.", mWritePath);
}

void FileObject::close()
{
   // Closing flushes the last buffered bytes and can fail, so its result is checked while
   // mWritePath still names the file.
   checkWritten(mStream.close());
   mWritePath = nullptr;
   mWriteFailed = false;
   dFree(mFileBuffer);
   mFileBuffer = nullptr;
   mBufferSize = 0;
   mCurPos = 0;
}

// Expands the name, picks the file, drops what was open and loads the new text, setting the
// members only after a full read. Expansion comes before close() because fileName may point into
// the buffer that close() frees.
bool FileObject::readMemory(const char* fileName)
{
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   if (!ResourceManager)
   {
      close();
      return false;
   }
   // A copy under the preferences path wins over the game's file.
   StringTableEntry prefs = Platform::getPrefsPath(expanded);
   const char* chosen = (prefs && prefs[0] && ResourceManager->find(prefs)) ? prefs : expanded;
   StringTableEntry name = StringTable->insert(chosen);

   close();
   Stream* stream = ResourceManager->openStream(name);
   if (!stream)
      return false;

   // The size is the opened stream's: the recorded size of an entry may be
   // stale, and a zip member's is its entry's, not what its reader gives.
   const U32 size = stream->getStreamSize();
   // Keeps size + 1 from wrapping: without a limit, 0xFFFFFFFF + 1 would be 0 and the terminator
   // would land outside the allocation.
   if (size >= 0x7FFFFFFFu)
   {
      Con::errorf("FileObject::openForRead - %s is too large to read.", name);
      ResourceManager->closeStream(stream);
      return false;
   }
   char* buffer = static_cast<char*>(dMalloc(size + 1));
   // read() can return true after delivering fewer bytes, so the short-read flag is checked as
   // well. An empty file needs no read and still gets its terminator.
   const bool whole = size == 0 || (stream->read(size, buffer) && !stream->isShortRead());
   ResourceManager->closeStream(stream);
   if (!whole)
   {
      Con::errorf("FileObject::openForRead - could not read all of %s.", name);
      dFree(buffer);
      return false;
   }
   // Ends a last line that has no line end, and is the empty string readLine() returns at the end.
   buffer[size] = 0;
   mFileBuffer = buffer;
   mBufferSize = size;
   mCurPos = 0;
   return true;
}

// An open file is closed first, even when the new name is then refused, so a false result leaves
// nothing open.
bool FileObject::openForWrite(const char* fileName, bool append)
{
   char expanded[1024];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   StringTableEntry prefs = Platform::getPrefsPath(expanded);
   close();
   if (!prefs || !prefs[0] || !ResourceManager)
      return false;

   if (!append)
   {
      if (!ResourceManager->openFileForWrite(mStream, prefs, FileStream::Write))
         return false;
   }
   else
   {
      if (!ResourceManager->openFileForWrite(mStream, prefs, FileStream::WriteAppend))
         return false;
      // Appending has to begin behind the bytes already there.
      mStream.setPosition(mStream.getStreamSize());
   }
   // Set only after a successful open, which turns on the reports in checkWritten().
   mWritePath = prefs;
   return true;
}

// Cuts the line out in place by overwriting its end with a zero, so nothing is copied. For "ab",
// CR LF, "cd" the CR at 2 becomes zero, mCurPos moves to 4 and the result is "ab"; the next call
// returns "cd" and reaches the end. A blank line also returns an empty string, so callers must
// tell the end by isEOF().
const char* FileObject::readLine()
{
   if (!mFileBuffer)
      return "";
   const U32 start = mCurPos;
   while (mCurPos < mBufferSize)
   {
      char& c = mFileBuffer[mCurPos];
      if (c == '\r')
      {
         c = 0;
         mCurPos++;
         if (mCurPos < mBufferSize && mFileBuffer[mCurPos] == '\n')
            mCurPos++;
         break;
      }
      if (c == '\n')
      {
         c = 0;
         mCurPos++;
         break;
      }
      mCurPos++;
   }
   return mFileBuffer + start;
}

const char* FileObject::peekLine()
{
   char* line = Con::getReturnBuffer(512);
   U32 count = 0;
   if (mFileBuffer)
   {
      // Copies without marking the buffer, so the next readLine() still returns the full line. The
      // limit of 511 leaves room for the terminator in the 512-byte return buffer.
      for (U32 at = mCurPos; at < mBufferSize && count < 511; at++, count++)
      {
         const char c = mFileBuffer[at];
         if (c == '\r' || c == '\n')
            break;
         line[count] = c;
      }
   }
   line[count] = 0;
   return line;
}

void FileObject::writeLine(const char* text)
{
   // The line end is written even if the text failed; both must succeed for the line to count.
   const bool written = mStream.write(dStrlen(text), text);
   checkWritten(mStream.write(2, "\r\n") && written);
}

void FileObject::writeObject(SimObject* object, const char* prepend)
{
   // An empty prepend text writes nothing, whereas null writes CR LF.
   if (prepend)
      mStream.write(dStrlen(prepend), prepend);
   else
      mStream.write(2, "\r\n");
   object->write(mStream, 0, 0);
   // The object's writes report nothing: the stream's state tells.
   const Stream::Status status = mStream.getStatus();
   // EOS is no failure here, as FileStream accepts writes in that state.
   checkWritten(status == Stream::Ok || status == Stream::EOS);
}

//---------------------------------------------------------------- console methods

ConsoleMethod(FileObject, openForRead, bool, 3, 3,
              "( filename ) Use the openForRead method to open a previously created file for reading.\n@param "
              "filename The path and filename of the file to open for reading.\n@return Returns true if the file was "
              "successfully opened for reading, false otherwise.\n@sa close, OpenForAppend, OpenForWrite")
{
   return object->readMemory(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3,
              "( filename ) Use the openForWrite method to previously created or a new file for writing. In either "
              "case, the file will be overwritten.\n@param filename The path and filename of the file to open for "
              "writing.\n@return Returns true if the file was successfully opened for writing, false "
              "otherwise.\n@sa close, OpenForAppend, openForRead")
{
   return object->openForWrite(argv[2], false);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3,
              "( filename ) Use the openForAppend method to open a previously created file for appending. If the "
              "file specified by filename does not exist, the file is created first.\n@param filename The path and "
              "filename of the file to open for appending.\n@return Returns true if the file was successfully opened "
              "for appending, false otherwise.\n@sa close, openForRead, openForWrite")
{
   return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2,
              "() Use the isEOF method to check to see if the end of the current file (opened for read) has been "
              "reached.\n@return Returns true if the end of file has been reached, false otherwise.\n@sa openForRead")
{
   // With nothing read, position and size are both 0, so this is true.
   return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2,
              "() Use the readLine method to read a single line from a file previously opened for reading.\nUse "
              "isEOF to check for end of file while reading.\n@return Returns the next line in the file, or a NULL "
              "string if the end-of-file has been reached.\n@sa isEOF, openForRead")
{
   return object->readLine();
}

ConsoleMethod(FileObject, peekLine, const char*, 2, 2, "Read a line from the file without moving the stream position.")
{
   return object->peekLine();
}

ConsoleMethod(FileObject, writeLine, void, 3, 3,
              "( text ) Use the writeLine method to write a value ( text ) into a file that was previously opened for "
              "appending or over-writing.\n@param text The value to write to the file.\n@return No return "
              "value.\n@sa openForAppend, openForWrite")
{
   object->writeLine(argv[2]);
}

ConsoleMethod(FileObject, close, void, 2, 2,
              "() Use the close method to close the current file handle. If the file was opened for writing, this "
              "flushes the contents of the last write to disk.\n@return No return value.\n@sa openForAppend, "
              "openForRead, openForWrite")
{
   // Also frees the read text, so lines returned earlier by readLine() become invalid.
   object->close();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::printf("FileObject::writeObject - Invalid Object!");
      return;
   }
   // Without a fourth argument the null makes writeObject() begin with CR LF.
   object->writeObject(target, argc > 3 ? argv[3] : nullptr);
}

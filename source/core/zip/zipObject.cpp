// ZipObject: the script's zip archive and its member stream objects.

#include "core/zip/zipObject.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/streamObject.h"
#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "platform/platformFileIO.h"

IMPLEMENT_CONOBJECT(ZipObject);

namespace
{
struct ZipModeName
{
   const char* mName;
   Zip::ZipArchive::AccessMode mMode;
};

const ZipModeName gModeMap[] = {
   {"read", Zip::ZipArchive::Read},
   {"write", Zip::ZipArchive::Write},
   {"readwrite", Zip::ZipArchive::ReadWrite},
};
}

ZipObject::ZipObject() : mZipArchive(nullptr)
{
}

ZipObject::~ZipObject()
{
   // Covers an object that was never registered and so got no onRemove; after onRemove this finds
   // mZipArchive null and does nothing.
   closeArchive();
}

void ZipObject::onRemove()
{
   closeArchive();
   Parent::onRemove();
}

// Ignores case, so "ReadWrite" matches "readwrite"; a null or unknown name falls back to Read, the
// mode that rebuilds nothing.
S32 ZipObject::lookupMode(const char* name)
{
   for (const ZipModeName& mode : gModeMap)
      if (name && !dStricmp(name, mode.mName))
         return (S32)mode.mMode;
   return (S32)Zip::ZipArchive::Read;
}

// An archive that is still open is closed first, which rebuilds it if it was opened for writing.
// The mode arrives as a plain number, and values other than Write and ReadWrite become Read, so 7
// opens for reading. On failure mZipArchive is null again, which the other methods take to mean
// that no archive is open.
bool ZipObject::openArchive(const char* fileName, S32 mode)
{
   closeArchive();
   if (mode != Zip::ZipArchive::Write && mode != Zip::ZipArchive::ReadWrite)
      mode = Zip::ZipArchive::Read;

   if (mode != Zip::ZipArchive::Read)
   {
      // A written archive is rebuilt, renamed and deleted by name: only
      // where files may be written.
      char full[1024];
      Platform::makeFullPathName(fileName, full, sizeof(full), Platform::getCurrentDirectory());
      if (!ResourceManager || !full[0] || !ResourceManager->isValidWriteFileName(full))
         return false;
   }

   mZipArchive = new Zip::ZipArchive;
   if (!mZipArchive->openArchive(fileName, (Zip::ZipArchive::AccessMode)mode))
   {
      delete mZipArchive;
      mZipArchive = nullptr;
      return false;
   }
   return true;
}

// Works in a fixed order: member streams, then the archive, then the ZipArchive object. Closing
// the archive may write it anew and needs the members completed by then. With no archive open it
// returns at once, so it can be called repeatedly.
void ZipObject::closeArchive()
{
   if (!mZipArchive)
      return;
   // Every stream object goes, its member closed first.
   for (SimObjectPtr<StreamObject>& slot : mStreams)
   {
      StreamObject* streamObject = slot;
      slot = nullptr;
      if (!streamObject)
         continue;
      // Without this, deleteObject below would call onDeleteNotify for an object already being
      // dealt with here.
      clearNotify(streamObject);
      if (Stream* stream = streamObject->getStream())
      {
         // Detached before closeFile takes the stream apart, so the object is not left holding a
         // dead pointer.
         streamObject->setStream(nullptr);
         mZipArchive->closeFile(stream);
      }
      streamObject->deleteObject();
   }
   mStreams.clear();
   mZipArchive->closeArchive();
   delete mZipArchive;
   mZipArchive = nullptr;
}

// Wraps a member stream in a script object, using the first free slot. A slot whose object was
// deleted gets a new object; an object that was closed but lives on is reused, id included, so an
// id kept from a closed member may come to name another one. Null means registration failed and
// the caller still has to close the stream.
StreamObject* ZipObject::createStreamObject(Stream* stream)
{
   for (SimObjectPtr<StreamObject>& slot : mStreams)
   {
      if (slot.isNull())
      {
         StreamObject* streamObject = new StreamObject(stream);
         if (!streamObject->registerObject())
         {
            delete streamObject;
            return nullptr;
         }
         // Makes onDeleteNotify run when script deletes the object. A reused object still has this
         // from its creation.
         deleteNotify(streamObject);
         slot = streamObject;
         return streamObject;
      }
      if (!slot->getStream())
      {
         slot->setStream(stream);
         return slot;
      }
   }
   StreamObject* streamObject = new StreamObject(stream);
   if (!streamObject->registerObject())
   {
      delete streamObject;
      return nullptr;
   }
   deleteNotify(streamObject);
   mStreams.push_back(streamObject);
   return streamObject;
}

bool ZipObject::ownsStreamObject(StreamObject* streamObject) const
{
   // Needed because a deleted object leaves an empty slot, which would compare equal to null.
   if (!streamObject)
      return false;
   for (const SimObjectPtr<StreamObject>& slot : mStreams)
      if (slot.getObject() == streamObject)
         return true;
   return false;
}

// The archive makes the stream and the StreamObject carries it to script. If no object can be
// made, the stream goes straight back to the archive, as nothing else would close it.
StreamObject* ZipObject::openFileForRead(const char* fileName)
{
   if (!mZipArchive)
      return nullptr;
   Stream* stream = mZipArchive->openFile(fileName, Zip::ZipArchive::Read);
   if (!stream)
      return nullptr;
   StreamObject* streamObject = createStreamObject(stream);
   if (!streamObject)
      mZipArchive->closeFile(stream);
   return streamObject;
}

// Takes the same path as openFileForRead. The new member's record is completed once its stream is
// closed, through closeFile, closeArchive or deletion of the object.
StreamObject* ZipObject::openFileForWrite(const char* fileName)
{
   if (!mZipArchive)
      return nullptr;
   Stream* stream = mZipArchive->openFile(fileName, Zip::ZipArchive::Write);
   if (!stream)
      return nullptr;
   StreamObject* streamObject = createStreamObject(stream);
   if (!streamObject)
      mZipArchive->closeFile(stream);
   return streamObject;
}

// Refuses null and stream objects this ZipObject did not hand out, whose streams are not its
// archive's to take apart. The object stays registered without a stream, ready for
// createStreamObject to use again, so closing it twice in a row returns true both times.
bool ZipObject::closeFile(StreamObject* streamObject)
{
   if (!ownsStreamObject(streamObject))
      return false;
   if (Stream* stream = streamObject->getStream())
   {
      streamObject->setStream(nullptr);
      if (mZipArchive)
         mZipArchive->closeFile(stream);
   }
   return true;
}

void ZipObject::onDeleteNotify(SimObject* object)
{
   // A stream object script deleted: its member goes back to the archive
   // (a written member is completed, as closeFile would).
   StreamObject* streamObject = dynamic_cast<StreamObject*>(object);
   if (streamObject && mZipArchive)
   {
      if (Stream* stream = streamObject->getStream())
      {
         streamObject->setStream(nullptr);
         mZipArchive->closeFile(stream);
      }
   }
   // The slot stays in the list, empty, for createStreamObject to fill again. If the object is not
   // a StreamObject, the cast gave null and only slots that are already null match.
   for (SimObjectPtr<StreamObject>& slot : mStreams)
      if (slot.getObject() == streamObject)
         slot = nullptr;
   Parent::onDeleteNotify(object);
}

bool ZipObject::addFile(const char* fileName, const char* pathInZip, bool replace)
{
   return mZipArchive ? mZipArchive->addFile(fileName, pathInZip, replace) : false;
}

bool ZipObject::extractFile(const char* pathInZip, const char* fileName)
{
   return mZipArchive ? mZipArchive->extractFile(pathInZip, fileName, nullptr) : false;
}

bool ZipObject::deleteFile(const char* pathInZip)
{
   return mZipArchive ? mZipArchive->deleteFile(pathInZip) : false;
}

U32 ZipObject::getFileEntryCount() const
{
   return mZipArchive ? mZipArchive->getEntryCount() : 0;
}

// A 1200-byte member deflated to 480 bytes gives its name, 1200, 480, 8 and eight hex digits of
// CRC, separated by tabs. A negative index is refused before the cast would turn it into a huge
// unsigned one; an index past the end gives a null record. Both yield an empty string.
const char* ZipObject::getFileEntry(S32 index) const
{
   if (!mZipArchive || index < 0)
      return "";
   const Zip::CentralDir* record = mZipArchive->getEntryRecord((U32)index);
   if (!record)
      return "";
   char buffer[1024];
   dSprintf(buffer, sizeof(buffer), "%s\t%d\t%d\t%d\t%08x", record->mFilename ? record->mFilename : "",
            (S32)record->mUncompressedSize, (S32)record->mCompressedSize, (S32)record->mCompressMethod,
            record->mCRC32);
   // Interned because buffer is gone once the method returns; true keeps names that differ only in
   // case apart.
   return StringTable->insert(buffer, true);
}

//---------------------------------------------------------------- console methods

ConsoleMethod(ZipObject, openArchive, bool, 3, 4,
              "(filename, [accessMode = Read]) Open a zip file@param filename The file's name\n@param accessMode The "
              "mode in which to open the file (default Read)\n@return Returns true on success, false otherwise@sa "
              "closeArchive, openFileForRead, openFileForWrite, closeFile")
{
   // Script arguments start at argv[2], after the method's name and the object, so argc is 4 when
   // a mode is given.
   char expanded[512];
   Con::expandScriptFilename(expanded, sizeof(expanded), argv[2]);
   const S32 mode = argc > 3 ? ZipObject::lookupMode(argv[3]) : (S32)Zip::ZipArchive::Read;
   return object->openArchive(expanded, mode);
}

ConsoleMethod(ZipObject, closeArchive, void, 2, 2, "() Close the zip file\n@return No return value.")
{
   object->closeArchive();
}

ConsoleMethod(ZipObject, openFileForRead, S32, 3, 3,
              "(filename) Open a file within the zip for reading\n@param filename The file's name to open in current "
              "zip file\n@return The file stream ID as an integer or zero on failure.")
{
   StreamObject* streamObject = object->openFileForRead(argv[2]);
   return streamObject ? (S32)streamObject->getId() : 0;
}

ConsoleMethod(ZipObject, openFileForWrite, S32, 3, 3,
              "(filename) Open a file within the zip for writing\n@param filename The file's name to open in current "
              "zip file\n@return The file stream ID as an integer or 0 on failure.")
{
   StreamObject* streamObject = object->openFileForWrite(argv[2]);
   return streamObject ? (S32)streamObject->getId() : 0;
}

ConsoleMethod(ZipObject, closeFile, void, 3, 3,
              "(stream) Close a file within the zip@param stream The file stream ID\n@return No return value.")
{
   // An unknown id or an object of another class gives null here, which closeFile refuses, so both
   // end in the error message.
   StreamObject* streamObject = dynamic_cast<StreamObject*>(Sim::findObject(argv[2]));
   if (!object->closeFile(streamObject))
      Con::errorf("ZipObject::closeFile - Invalid stream specified");
}

ConsoleMethod(ZipObject, addFile, bool, 4, 5,
              "(filename, pathInZip[, replace = true]) Add a file to the zip\n@param filename The name of the "
              "file\n@param pathInZip The internal (to the zip) path to the file\n@param replace Set whether to "
              "replace the file if one already exists with the name in the path (default true)@return Returns true "
              "on success and false otherwise")
{
   return object->addFile(argv[2], argv[3], argc > 4 ? dAtob(argv[4]) : true);
}

ConsoleMethod(ZipObject, extractFile, bool, 4, 4,
              "(pathInZip, filename) Extract a file from the zip@param pathInZip The internal path of the desired "
              "file\n@param filename The file's name\n@return Returns true on success and false otherwise")
{
   return object->extractFile(argv[2], argv[3]);
}

ConsoleMethod(ZipObject, deleteFile, bool, 3, 3,
              "(pathInZip) Delete a file from the zip@param pathInZip The full internal path of the file\n@return "
              "Returns true on success and false otherwise.")
{
   return object->deleteFile(argv[2]);
}

ConsoleMethod(ZipObject, getFileEntryCount, S32, 2, 2,
              "() Get number of files in the zip\n@return Returns the number of files found in zip")
{
   return (S32)object->getFileEntryCount();
}

ConsoleMethod(ZipObject, getFileEntry, const char*, 3, 3,
              "(index) Get file entry.\n@param index Index to file entry\n@return Returns tab separated string "
              "containing filename, uncompressed size, compressed size, compression method and CRC32")
{
   // Text that is not a number converts to 0 and so asks for the first entry.
   return object->getFileEntry(dAtoi(argv[2]));
}

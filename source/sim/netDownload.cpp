// File downloads between peers. A client whose ghost-always object cannot
// register without files asks its server for them; the server streams each
// file in small chunks carried by ordered events, a fixed number in flight,
// and the client saves it whole and retries the object.
//
// Names come from the peer, so both sides take only relative names of the
// data files the loaders read (images, font caches, shapes, sequences,
// image lists and sounds): never a script, a GUI, an archive or any
// configuration file, and never more than MaxDownloadFileSize bytes.

#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "sim/netConnection.h"
#include "sim/netDownload.h"

namespace
{
// Moves files from server to client in a loop of requests and answers. The client asks for the
// names at the front of its missing list; the server sends an empty chunk for each name it cannot
// serve, then the size and chunks of the first that opens. Answers carry no file name, so both
// sides depend on ordered events and on the client matching each answer to its list's front. A
// finished file is saved, leaves the list and triggers the next request. The buffer size and
// offset fields count received bytes on a client and sent bytes on a server.
const char* const sDownloadableExtensions[] = {".png", ".jpg", ".gif", ".bmp", ".bm8", ".dbm", ".pvr",
                                               ".uft", ".dts", ".dsq", ".ifl", ".wav", ".ogg", ".caf"};

enum : U32
{
   MaxFileNameLength = FileDownloadRequestEvent::MaxFileNameLength,
   MaxChunkSize = FileChunkEvent::MaxChunkSize
};

/// Files sent to clients come through the resource manager's entries,
/// never straight from a disk path.
class ResourceFileSource : public NetFileSource
{
public:
   // Returns null without a resource manager, an entry or a stream. The size is written only on
   // success, so the caller must give it a starting value.
   Stream* openFile(const char* fileName, U32* size) override
   {
      if (!ResourceManager)
         return nullptr;
      ResourceObject* entry = ResourceManager->find(fileName);
      Stream* stream = entry ? ResourceManager->openStream(entry) : nullptr;
      if (stream)
         *size = (U32)entry->mFileSize;
      return stream;
   }
   void closeFile(Stream* stream) override
   {
      // The stream came from the manager and goes back to it instead of being deleted here.
      if (ResourceManager)
         ResourceManager->closeStream(stream);
   }
};

ResourceFileSource sResourceFileSource;
// The source in use for all connections; setFileSource changes it.
NetFileSource* sFileSource = &sResourceFileSource;
}

//------------------------------------------------------------------ events

FileDownloadRequestEvent::FileDownloadRequestEvent(const Vector<char*>* names) : mFileCount(0)
{
   mGuaranteeType = GuaranteedOrdered;
   if (!names)
      return;
   // Names past the limit are left out of this request but stay on the client's list for a later
   // one.
   mFileCount = getMin((U32)names->size(), (U32)NetConnection::MaxFileRequestNames);
   for (U32 i = 0; i < mFileCount; i++)
   {
      dStrncpy(mFileNames[i], (*names)[i], MaxFileNameLength);
      // dStrncpy leaves no end mark when the source fills the whole length; the array has one byte
      // more for it.
      mFileNames[i][MaxFileNameLength] = 0;
   }
}

void FileDownloadRequestEvent::pack(NetConnection*, BitStream* stream)
{
   // unpack must use the same range, since the range decides how many bits the count takes.
   stream->writeRangedU32(mFileCount, 0, NetConnection::MaxFileRequestNames);
   for (U32 i = 0; i < mFileCount; i++)
      stream->writeString(mFileNames[i], MaxFileNameLength);
}

void FileDownloadRequestEvent::unpack(NetConnection*, BitStream* stream)
{
   mFileCount = stream->readRangedU32(0, NetConnection::MaxFileRequestNames);
   for (U32 i = 0; i < mFileCount; i++)
      stream->readString(mFileNames[i]);
}

void FileDownloadRequestEvent::process(NetConnection* connection)
{
   if (connection->isConnectionToServer())
      return;
   // Names are tried in order until one opens. Each failure has already answered the client, so
   // its list shrinks in step with this loop.
   for (U32 i = 0; i < mFileCount; i++)
      if (connection->startSendingFile(mFileNames[i]))
         return;
   // No name could be served. The null name makes the server tell the client to go on with its
   // next request.
   connection->startSendingFile(nullptr);
}

IMPLEMENT_CO_NETEVENT_V1(FileDownloadRequestEvent);

FileChunkEvent::FileChunkEvent() : mChunkLen(0)
{
   mGuaranteeType = GuaranteedOrdered;
}

void FileChunkEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeRangedU32(mChunkLen, 0, MaxChunkSize);
   stream->write(mChunkLen, mChunkData);
}

void FileChunkEvent::unpack(NetConnection*, BitStream* stream)
{
   mChunkLen = stream->readRangedU32(0, MaxChunkSize);
   // A failed read leaves an empty chunk, so that bytes which were not filled in do not count as
   // data.
   if (mChunkLen > MaxChunkSize || !stream->read(mChunkLen, mChunkData))
      mChunkLen = 0;
}

void FileChunkEvent::process(NetConnection* connection)
{
   if (connection->isConnectionToServer())
      connection->chunkReceived(mChunkData, mChunkLen);
}

void FileChunkEvent::notifyDelivered(NetConnection* connection, bool delivered)
{
   // Not while the connection is going.
   if (delivered && !connection->isDeleted() && !connection->isRemoved())
      connection->sendFileChunk();
}

IMPLEMENT_CO_NETEVENT_V1(FileChunkEvent);

//------------------------------------------------------------------ names and sources

bool NetConnection::isDownloadableFileName(const char* fileName)
{
   // Refuses null, empty and absolute names, and those longer than the 255 characters a request
   // can carry.
   if (!fileName || !fileName[0] || dStrlen(fileName) > MaxFileNameLength || fileName[0] == '/')
      return false;
   // Shuts out drive letters and the other separator, which leaves '/' as the one separator the
   // loop below has to know.
   if (dStrchr(fileName, '\\') || dStrchr(fileName, ':'))
      return false;
   // No ".." part anywhere.
   const char* part = fileName;
   while (true)
   {
      const char* end = dStrchr(part, '/');
      U32 length = end ? (U32)(end - part) : dStrlen(part);
      // Compares whole parts: "a/../b.png" is refused, while "a/..b.png" passes because its last
      // part is longer than two characters.
      if (length == 2 && part[0] == '.' && part[1] == '.')
         return false;
      if (!end)
         break;
      part = end + 1;
   }
   // The search starts in the last part, so a dot in a directory does not count: "shapes.old/tree"
   // has no extension and is refused.
   const char* dot = dStrrchr(part, '.');
   if (!dot)
      return false;
   // The last dot decides and case is ignored: "tree.PNG" passes, "tree.png.cs" does not.
   for (const char* extension : sDownloadableExtensions)
      if (!dStricmp(dot, extension))
         return true;
   return false;
}

void NetConnection::setFileSource(NetFileSource* source)
{
   // Null restores the default source. Change it only while no file is being sent, because
   // closeSendingFile returns the stream to whichever source is set at that time. The source is
   // not owned here.
   sFileSource = source ? source : &sResourceFileSource;
}

NetFileSource* NetConnection::getFileSource()
{
   return sFileSource;
}

//------------------------------------------------------------------ the client

void NetConnection::dropFirstMissingFile()
{
   if (mMissingFileList.empty())
      return;
   dFree(mMissingFileList.front());
   mMissingFileList.pop_front();
   // The version is how handleNextDownloadRequest sees that a request had some result, so every
   // change to the list must raise it.
   mMissingFilesVersion++;
}

void NetConnection::startFileDownload(Vector<char*>& names)
{
   // An earlier list is replaced, not extended.
   for (char* name : mMissingFileList)
      dFree(name);
   mMissingFileList.clear();
   for (char* name : names)
      mMissingFileList.push_back(name);
   // The strings now belong to the connection, which frees them with dFree; clearing the caller's
   // vector keeps them from having two owners.
   names.clear();
   mMissingFilesVersion++;
   mNumDownloadedFiles = 0;
   sendNextFileDownloadRequest();
}

void NetConnection::sendNextFileDownloadRequest()
{
   // Names that may not travel never leave this side.
   bool never = Con::getBoolVariable("$NetConnection::neverDownloadFiles");
   for (U32 i = 0; i < mMissingFileList.size();)
   {
      // With downloads switched off every name is removed, and the segment ends below. The index
      // stays put after an erase, as the next name has moved into its place.
      if (never || !isDownloadableFileName(mMissingFileList[i]))
      {
         dFree(mMissingFileList[i]);
         mMissingFileList.erase(i);
         mMissingFilesVersion++;
      }
      else
         i++;
   }
   // Skips files that can be found here by now. Only the front is tested: with present, missing,
   // present, the first goes and the third stays until it reaches the front.
   while (!mMissingFileList.empty() && ResourceManager && ResourceManager->find(mMissingFileList.front()))
      dropFirstMissingFile();

   if (mMissingFileList.empty())
   {
      // Cleared before the end is reported, so a late message to go on is ignored by
      // handleNextDownloadRequest.
      mDownloadRequestPending = false;
      fileDownloadSegmentComplete();
      return;
   }
   // The event copies the names, so the list may change while the request is in flight.
   FileDownloadRequestEvent* request = new FileDownloadRequestEvent(&mMissingFileList);
   for (U32 i = 0; i < request->mFileCount; i++)
      Con::printf("Sending request for file %s", request->mFileNames[i]);
   mDownloadRequestPending = true;
   // Remembers the list as it was requested, for the comparison in handleNextDownloadRequest.
   mRequestedFilesVersion = mMissingFilesVersion;
   postNetEvent(request);
}

void NetConnection::handleNextDownloadRequest()
{
   // A refusal after the segment ended, or a message nobody asked for.
   if (!mDownloadRequestPending)
      return;
   // If a request went out at version 7 and the server refused one name, the list is at 8 and the
   // remaining names are asked for. Still at 7 means the server answered for none, and asking
   // again would repeat without end.
   if (mMissingFilesVersion == mRequestedFilesVersion)
   {
      // Nothing came of the last request: the server will not send these
      // files, and the segment ends without them.
      for (char* name : mMissingFileList)
         dFree(name);
      mMissingFileList.clear();
      mMissingFilesVersion++;
      mDownloadRequestPending = false;
      // This ending reports zero files, while the one in sendNextFileDownloadRequest keeps the
      // number saved in the segment.
      mNumDownloadedFiles = 0;
      fileDownloadSegmentComplete();
      return;
   }
   sendNextFileDownloadRequest();
}

void NetConnection::handleFileSizeMessage(U32 size)
{
   if (mMissingFileList.empty())
      return;
   // Tested before the allocation, so the peer's number cannot ask for more memory than the limit.
   if (size > MaxDownloadFileSize)
   {
      setLastError("Invalid file chunk from server.");
      return;
   }
   // A new size ends a file that was only partly received.
   delete[] mCurrentFileBuffer;
   mCurrentFileBuffer = size ? new U8[size] : nullptr;
   mCurrentFileBufferSize = size;
   mCurrentFileBufferOffset = 0;
   mReceivingFile = true;
   // An empty file has no chunks to complete it, so it is finished at once.
   if (!size)
      finishReceivedFile();
}

void NetConnection::chunkReceived(const U8* data, U32 length)
{
   if (!length)
   {
      // The server has no such file.
      if (mMissingFileList.empty())
         return;
      delete[] mCurrentFileBuffer;
      mCurrentFileBuffer = nullptr;
      mReceivingFile = false;
      // The refusal belongs to the front name. No new request is sent here, because the server is
      // still working through the rest of the current one.
      dropFirstMissingFile();
      return;
   }
   // The room left is found by subtraction, which cannot wrap because the offset never passes the
   // size. With 100 bytes expected and 63 received, a chunk of 37 fits and one of 38 is an error.
   if (!mReceivingFile || mMissingFileList.empty() || length > mCurrentFileBufferSize - mCurrentFileBufferOffset)
   {
      setLastError("Invalid file chunk from server.");
      return;
   }
   dMemcpy(mCurrentFileBuffer + mCurrentFileBufferOffset, data, length);
   mCurrentFileBufferOffset += length;
   if (mCurrentFileBufferOffset < mCurrentFileBufferSize)
   {
      char received[16], size[16];
      dSprintf(received, sizeof(received), "%u", mCurrentFileBufferOffset);
      dSprintf(size, sizeof(size), "%u", mCurrentFileBufferSize);
      // Tells scripts the progress after each chunk but the last: a file of 150 bytes gives calls
      // with 63 and 126, then goes on to be saved.
      Con::executef(4, "onFileChunkReceived", mMissingFileList.front(), received, size);
      return;
   }
   finishReceivedFile();
}

void NetConnection::finishReceivedFile()
{
   // Points into the list itself, so it must not be used after dropFirstMissingFile frees the
   // string.
   const char* fileName = mMissingFileList.front();
   Con::printf("Saving file %s.", fileName);
   bool saved = false;
   bool allowed = isDownloadableFileName(fileName);
   if (allowed)
   {
      // The writer takes names with a directory; a bare name lies in the
      // current one.
      char target[ResManager::MaxPathLength + 1];
      if (!dStrchr(fileName, '/'))
         dSprintf(target, sizeof(target), "%s/%s", Platform::getCurrentDirectory(), fileName);
      else
         dSprintf(target, sizeof(target), "%s", fileName);
      AtomicFileWriter writer;
      if (writer.open(target))
      {
         writer.write(mCurrentFileBufferSize, mCurrentFileBuffer);
         // Only a successful commit counts as saved.
         saved = writer.commit();
      }
   }
   delete[] mCurrentFileBuffer;
   mCurrentFileBuffer = nullptr;
   mReceivingFile = false;
   // A failed save sets the connection's error and stops here, with the name still on the list and
   // no further request sent.
   if (allowed && !saved)
   {
      setLastError("Couldn't open file downloaded by server.");
      return;
   }
   dropFirstMissingFile();
   // A name that was not allowed is dropped like a finished one but not counted.
   if (saved)
      mNumDownloadedFiles++;
   sendNextFileDownloadRequest();
}

//------------------------------------------------------------------ the server

void NetConnection::closeSendingFile()
{
   // May be called with no file open, so the places that end a transfer need not check first.
   if (mCurrentDownloadingFile)
      getFileSource()->closeFile(mCurrentDownloadingFile);
   mCurrentDownloadingFile = nullptr;
}

bool NetConnection::startSendingFile(const char* fileName)
{
   // Sends just the message to go on. This comes before closeSendingFile, so a transfer under way
   // is left alone.
   if (!fileName || Con::getBoolVariable("$NetConnection::neverUploadFiles"))
   {
      sendConnectionMessage(SendNextDownloadRequest);
      return false;
   }
   // One file at a time: a new request ends the one being sent.
   closeSendingFile();

   U32 size = 0;
   // The name is checked before the source sees it; a refused name is answered like a missing
   // file.
   Stream* stream = isDownloadableFileName(fileName) ? getFileSource()->openFile(fileName, &size) : nullptr;
   if (stream && size > MaxDownloadFileSize)
   {
      getFileSource()->closeFile(stream);
      stream = nullptr;
   }
   if (!stream)
   {
      Con::printf("No such file '%s'.", fileName);
      // A new chunk has length zero, which chunkReceived takes as the refusal of the front name.
      postNetEvent(new FileChunkEvent);
      return false;
   }
   Con::printf("Sending file '%s'.", fileName);
   mCurrentDownloadingFile = stream;
   mCurrentFileBufferSize = size;
   mCurrentFileBufferOffset = 0;
   // The size must go ahead of the chunks, because the client treats data as an error until
   // handleFileSizeMessage has set up its buffer.
   sendConnectionMessage(FileDownloadSizeMessage, size);
   // Fills the pipe; after this each delivered chunk sends one more, so the number in flight holds
   // steady until the data runs out. Surplus calls do no harm: for 100 bytes the first two send 63
   // and 37, the third closes the file and later ones return at once.
   for (U32 i = 0; i < FileChunksInFlight; i++)
      sendFileChunk();
   return true;
}

void NetConnection::sendFileChunk()
{
   if (!mCurrentDownloadingFile)
      return;
   U32 length = getMin((U32)MaxChunkSize, mCurrentFileBufferSize - mCurrentFileBufferOffset);
   // Everything has been handed to events, so the stream can close even while the last chunks are
   // still in flight.
   if (!length)
   {
      closeSendingFile();
      return;
   }
   FileChunkEvent* chunk = new FileChunkEvent;
   if (!mCurrentDownloadingFile->read(length, chunk->mChunkData))
   {
      // The file went short under us: what is missing goes as zeros.
      dMemset(chunk->mChunkData, 0, length);
   }
   chunk->mChunkLen = length;
   // Moves on after a failed read too, so the client still gets the number of bytes it was told to
   // expect.
   mCurrentFileBufferOffset += length;
   postNetEvent(chunk);
}

void NetConnection::clearDownloadState()
{
   // Frees what either role may hold, the client's list and buffer and the server's open stream,
   // without reporting the end of a segment.
   for (char* name : mMissingFileList)
      dFree(name);
   mMissingFileList.clear();
   delete[] mCurrentFileBuffer;
   mCurrentFileBuffer = nullptr;
   mReceivingFile = false;
   mDownloadRequestPending = false;
   closeSendingFile();
}

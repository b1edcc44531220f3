// Reading and writing chunk files, and their console functions.

#include "core/chunkFile.h"

#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/crc.h"
#include "core/stringTable.h"

InfiniteBitStream ChunkFile::gChunkBuffer;
InfiniteBitStream ChunkFile::gHeaderBuffer;

namespace
{
/// The smallest chunk: its length byte and a header of version, length,
/// an empty FourCC text, child count and CRC (44 bits).
const U32 MinChunkBytes = 1 + 6;

/// Frees the data block of a chunk being loaded on every way out.
struct DataBlock
{
   U8* bytes = nullptr;
   ~DataBlock() { dFree(bytes); }
};

// Yields 0 when the position is at or past the end, where the plain unsigned difference could wrap
// to a huge count and let any length pass.
U32 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return size > position ? size - position : 0;
}
}

//=============================================================================
// Loading
//=============================================================================

ResourceInstance* ChunkFile::constructChunkFile(Stream& stream)
{
   ChunkFile* file = new ChunkFile;
   if (file->load(stream))
      return file;
   delete file;
   return nullptr;
}

bool ChunkFile::load(Stream& stream)
{
   U32 magic, version;
   if (!stream.read(&magic) || magic != Magic || !stream.read(&version))
   {
      Con::errorf("ChunkFile::load - unexpected header value!");
      return false;
   }
   if (version < FileVersion)
   {
      Con::errorf("ChunkFile::load - encountered file header version from the past!");
      return false;
   }
   if (version > FileVersion)
   {
      Con::errorf("ChunkFile::load - encountered file header version from the future!");
      return false;
   }
   SimChunk* root = loadInner(stream, 1);
   if (!root)
      return false;
   if (Sim::gChunkFileGroup)
      Sim::gChunkFileGroup->addObject(root);
   mRoot = root;
   return true;
}

SimChunk* ChunkFile::loadInner(Stream& stream, U32 depth)
{
   // The root is level 1, so 256 levels load and the call for level 257 stops here, which bounds
   // the recursion a file can cause.
   if (depth > MaxDepth)
   {
      Con::errorf("ChunkFile::loadInner - chunks are nested deeper than %d levels; the file is damaged.", MaxDepth);
      return nullptr;
   }

   // The header, read as a bit stream of exactly its own bytes.
   U8 headerLength;
   U8 header[256];
   // A read may report true although it came up short, hence the isShortRead test. A length of 0
   // skips the read; the first header field then passes the limit and is caught by getError.
   if (!stream.read(&headerLength) || (headerLength && (!stream.read(headerLength, header) || stream.isShortRead())))
   {
      Con::errorf("ChunkFile::loadInner - the file ends inside a chunk header.");
      return nullptr;
   }
   BitStream headerStream(header, headerLength);
   const U32 version = headerStream.readCussedU32();
   const U32 length = headerStream.readCussedU32();
   char fourCCText[256];
   headerStream.readString(fourCCText);
   const U32 childCount = headerStream.readCussedU32();
   const U32 crc = (U32)headerStream.readInt(32);
   // The error flag stays set once a read passes the limit, so one test covers all five fields;
   // none of them is used before it.
   if (headerStream.getError())
   {
      Con::errorf("ChunkFile::loadInner - a chunk header is damaged.");
      return nullptr;
   }

   // Every length and count must fit what the file still holds.
   const U32 left = bytesLeft(stream);
   if (length > left)
   {
      Con::errorf("ChunkFile::loadInner - a '%s' chunk claims %u bytes of data; the file holds only %u more.",
                  fourCCText, length, left);
      return nullptr;
   }
   // The smallest child takes 7 bytes: with 20 bytes left after the data, 2 children (14) pass and
   // 3 (21) are refused. The 64-bit product keeps a huge count from wrapping to a small one.
   if ((U64)childCount * MinChunkBytes > left - length)
   {
      Con::errorf("ChunkFile::loadInner - a '%s' chunk claims %u children; the file cannot hold them.", fourCCText,
                  childCount);
      return nullptr;
   }

   // Lives until this function returns, so the bytes are there during readChunk but gone
   // afterwards; a chunk must copy what it wants to keep.
   DataBlock data;
   if (length)
   {
      data.bytes = static_cast<U8*>(dMalloc(length));
      if (!stream.read(length, data.bytes) || stream.isShortRead())
      {
         Con::errorf("ChunkFile::loadInner - the file ends inside a '%s' chunk.", fourCCText);
         return nullptr;
      }
   }
   // The placeholder the writer puts in place of a member that is no chunk
   // carries CRC 0 for no data.
   const bool placeholder = version == 0 && length == 0 && crc == 0 && !fourCCText[0];
   if (!placeholder && calculateCRC(data.bytes, (S32)length, InitialCRC) != crc)
      Con::warnf("ChunkFile::loadInner - CRC mismatch in a '%s' chunk; its data may be damaged.", fourCCText);

   const U32 fourCC = SimChunk::fourCCFromText(fourCCText);
   SimChunk* chunk = SimChunk::createChunkFromFourCC(fourCC);
   // An older version goes to the class, which is told the stored version to read by; a newer one
   // becomes an UnknownChunk. The chunk is not registered yet, so plain delete fits.
   if (chunk->getChunkVersion() < version)
   {
      Con::warnf("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. "
                 "Treating as unknown chunk...",
                 fourCCText, version, chunk->getChunkVersion());
      delete chunk;
      chunk = new UnknownChunk;
   }

   BitStream dataStream(data.bytes, (S32)length);
   chunk->readChunk(dataStream, length, version, crc, fourCC);
   // The way to discard a chunk changes here: before registration a failed one is freed with
   // delete, after it with deleteObject.
   if (!chunk->registerObject())
   {
      Con::errorf("ChunkFile::loadInner - a '%s' chunk could not be registered.", fourCCText);
      delete chunk;
      return nullptr;
   }

   for (U32 i = 0; i < childCount; i++)
   {
      SimChunk* child = loadInner(stream, depth + 1);
      if (!child)
      {
         // The chunk takes the children it holds with it.
         chunk->deleteObject();
         return nullptr;
      }
      chunk->addObject(child);
   }
   return chunk;
}

//=============================================================================
// Saving
//=============================================================================

void ChunkFile::writeHeader(Stream& stream, U32 version, U32 length, const char* fourCC, U32 childCount, U32 crc)
{
   gHeaderBuffer.reset();
   gHeaderBuffer.writeCussedU32(version);
   gHeaderBuffer.writeCussedU32(length);
   gHeaderBuffer.writeString(fourCC, 4);
   gHeaderBuffer.writeCussedU32(childCount);
   gHeaderBuffer.writeInt((S32)crc, 32);
   // The rest of the last byte is written as zeros, never as whatever an
   // earlier header left in the buffer.
   const S32 padding = (8 - (gHeaderBuffer.getCurPos() & 7)) & 7;
   // A header of 44 bits gives 44 & 7 = 4 and so 4 padding bits, ending at 48; one that already
   // ends on a byte boundary gets 0.
   gHeaderBuffer.writeInt(0, padding);

   // The length byte precedes the header, so the header is built in full first. getPosition rounds
   // up to bytes, and three counts of at most 37 bits, a short text and a CRC stay far below 255.
   stream.write((U8)gHeaderBuffer.getPosition());
   gHeaderBuffer.writeToStream(stream);
   gHeaderBuffer.reset();
}

void ChunkFile::saveInner(Stream& stream, SimChunk* chunk)
{
   // The data goes to the scratch stream first because the header in front of it needs its length
   // and CRC.
   gChunkBuffer.reset();
   chunk->writeChunk(gChunkBuffer);
   writeHeader(stream, chunk->getChunkVersion(), gChunkBuffer.getPosition(), chunk->getFourCCString(), chunk->size(),
               gChunkBuffer.getCRC());
   gChunkBuffer.writeToStream(stream);
   gChunkBuffer.reset();

   // Runs after the scratch data has gone out, since each recursive call overwrites gChunkBuffer.
   // It must emit exactly chunk->size() entries, the count already written in the header.
   for (U32 i = 0; i < chunk->size(); i++)
   {
      SimObject* member = (*chunk)[i];
      if (SimChunk* child = dynamic_cast<SimChunk*>(member))
         saveInner(stream, child);
      else
      {
         // An empty chunk in its place keeps the child count true.
         Con::errorf("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!",
                     member->getClassName(), chunk->getId());
         writeHeader(stream, 0, 0, "", 0, 0);
      }
   }
}

bool ChunkFile::save(const char* path)
{
   gChunkBuffer.reset();
   SimChunk* root = mRoot;
   AtomicFileWriter writer;
   if (!root || !writer.open(path))
   {
      Con::errorf("ChunkFile::save - cannot open '%s' for write.", path);
      return false;
   }
   writer.write((U32)Magic);
   writer.write((U32)FileVersion);
   saveInner(writer, root);
   gChunkBuffer.reset();
   // The new buffer is sized from the position, so the reset before it brings the buffer back to
   // twice the reserve, however large a chunk had made it.
   gChunkBuffer.compact();
   // The results of the single writes are not looked at above; commit alone decides whether the
   // save succeeded.
   if (!writer.commit())
   {
      Con::errorf("ChunkFile::save - writing '%s' failed; the file was left as it was.", path);
      return false;
   }
   return true;
}

//=============================================================================
// Console functions
//=============================================================================

ConsoleFunction(saveChunkFile, bool, 3, 3, "(SimChunk chunk, Filename file)Write a chunk hierarchy to a file.")
{
   SimChunk* chunk = dynamic_cast<SimChunk*>(Sim::findObject(argv[1]));
   if (!chunk)
   {
      Con::errorf("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
      return false;
   }
   ChunkFile file;
   file.setRoot(chunk);
   if (!file.save(argv[2]))
   {
      Con::errorf("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
      return false;
   }
   return true;
}

ConsoleFunction(loadChunkFile, S32, 2, 2, "(Filename file)Read a chunk hierarchy from a file.")
{
   ResourceObject* entry = ResourceManager ? ResourceManager->load(argv[1]) : nullptr;
   ChunkFile* file = entry ? dynamic_cast<ChunkFile*>(entry->mInstance) : nullptr;
   // A lock count of 1 is the lock this load took, so no other holder loses the file when it is
   // purged; with more holders the rootless file is kept and 0 is returned.
   if (file && !file->getRoot() && entry->mLockCount == 1)
   {
      // The tree of an earlier load has been deleted since: read the file
      // again rather than hand out nothing.
      ResourceManager->unlock(entry);
      ResourceManager->purge(entry);
      entry = ResourceManager->load(argv[1]);
      file = entry ? dynamic_cast<ChunkFile*>(entry->mInstance) : nullptr;
   }
   if (!file)
   {
      Con::errorf("loadChunkFile - failed to open '%s'", argv[1]);
      if (entry)
         ResourceManager->unlock(entry);
      return 0;
   }
   SimChunk* root = file->getRoot();
   const S32 id = root ? (S32)root->getId() : 0;
   // The id is taken first, because file belongs to the entry and must not be used once the lock
   // is given back.
   ResourceManager->unlock(entry);
   return id;
}

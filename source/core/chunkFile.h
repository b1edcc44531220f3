#ifndef _KORVANE_CHUNKFILE_H_
#define _KORVANE_CHUNKFILE_H_

// Chunk files (".chunk"): a tree of script-visible objects, each storing its
// own data. Every chunk class is a SimChunk, which is a SimGroup whose
// members are the child chunks; a chunk names its class with a four
// character code (FourCC) and carries a version, its data and its children.
//
// File layout (little-endian): U32 magic "TCHK", U32 version 2, then the
// root chunk. A chunk is a header-length byte H, H header bytes, the data
// bytes and its children. The header is a bit stream: version and data
// length as variable-length integers, the FourCC text (at most 4
// characters), the child count, the CRC of the data, then zero bits up to
// the byte boundary.
//
// Chunk files come from mods and downloads: the loader checks every length
// and count against what the file still holds, limits the nesting depth and
// compares each chunk's CRC (a mismatch warns; the chunk still loads).

#include "console/simBase.h"
#include "core/bitStream.h"
#include "core/resManager.h"

class SimChunk : public SimGroup
{
   typedef SimGroup Parent;

public:
   struct FourCCToAcr
   {
      U32 fourCC;
      AbstractClassRep* acr;
   };
   /// FourCC to class, in registry order; the first match wins.
   static Vector<FourCCToAcr> smFourCCList;

   SimChunk();
   ~SimChunk() override;
   DECLARE_CONOBJECT(SimChunk);

   virtual U32 getFourCC() const;
   virtual U32 getChunkVersion() const;
   /// Reads the chunk's data (length bytes) written at version.
   virtual void readChunk(BitStream& data, U32 length, U32 version, U32 crc, U32 fourCC);
   virtual void writeChunk(BitStream& data);
   /// The FourCC's four characters (low byte first), interned with case.
   virtual StringTableEntry getFourCCString() const;

   /// The FourCC of four characters in text order.
   static constexpr U32 makeFourCC(char a, char b, char c, char d)
   {
      return (U32)(U8)a | ((U32)(U8)b << 8) | ((U32)(U8)c << 16) | ((U32)(U8)d << 24);
   }
   /// The FourCC of a text, padded with zero bytes when shorter than four.
   static U32 fourCCFromText(const char* text);
   /// Interns the four characters of a FourCC (stopping at a zero byte).
   static StringTableEntry fourCCToString(U32 fourCC);

   /// Maps every registered chunk class to its FourCC and registers the
   /// ".chunk" loader. Called once at start-up, after the class registry.
   static void initChunkMappings();
   /// A new chunk of the class mapped to the FourCC; an UnknownChunk (with
   /// a warning) when no class is.
   static SimChunk* createChunkFromFourCC(U32 fourCC);
};

/// One text ("textData").
class TextChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   StringTableEntry mText;

   TextChunk();
   DECLARE_CONOBJECT(TextChunk);
   static void initPersistFields();

   U32 getFourCC() const override;
   U32 getChunkVersion() const override;
   void readChunk(BitStream& data, U32 length, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& data) override;
};

/// A chunk no class can read: keeps everything read and writes it back as
/// it was.
class UnknownChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   U32 mChunkFourCC;
   char mChunkFourCCString[5];
   U32 mChunkVersion;
   U32 mChunkCRC;
   U32 mDataLength;
   U8* mDataPtr;

   UnknownChunk();
   ~UnknownChunk() override;
   DECLARE_CONOBJECT(UnknownChunk);

   U32 getFourCC() const override { return mChunkFourCC; }
   U32 getChunkVersion() const override { return mChunkVersion; }
   StringTableEntry getFourCCString() const override;
   void readChunk(BitStream& data, U32 length, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& data) override;
};

/// A loaded chunk file: references the root, which belongs to
/// "ChunkFileGroup".
class ChunkFile : public ResourceInstance
{
public:
   enum : U32
   {
      Magic = 0x4B484354,   ///< "TCHK"
      FileVersion = 2,
      /// Deepest nesting a file may have (the root is level 1).
      MaxDepth = 256,
   };

   /// Scratch streams of the writer (data and header of one chunk).
   static InfiniteBitStream gChunkBuffer;
   static InfiniteBitStream gHeaderBuffer;

   SimObjectPtr<SimChunk> mRoot;

   SimChunk* getRoot() const { return mRoot; }
   void setRoot(SimChunk* root) { mRoot = root; }

   /// Reads a whole file; the root joins "ChunkFileGroup". A file that
   /// fails part-way leaves nothing registered.
   bool load(Stream& stream);
   /// Writes the root's tree, whole or not at all.
   bool save(const char* path);

   /// One chunk and its subtree; null (with an error, nothing registered)
   /// when the file is damaged.
   SimChunk* loadInner(Stream& stream, U32 depth = 1);
   void saveInner(Stream& stream, SimChunk* chunk);

   /// The ".chunk" loader.
   static ResourceInstance* constructChunkFile(Stream& stream);

private:
   static void writeHeader(Stream& stream, U32 version, U32 length, const char* fourCC, U32 childCount, U32 crc);
};

#endif

#ifndef _KORVANE_BITSTREAM_H_
#define _KORVANE_BITSTREAM_H_

// Streams packed at bit granularity: network packets and chunk headers.
//
// Bits are numbered from bit 0 (the least significant) of byte 0 upward:
// bit n is bit n % 8 of byte n / 8. Reads and writes have separate limits in
// bits; an operation that would pass its limit transfers nothing, leaves the
// position where it was and sets the error flag, which only setBuffer
// clears. The byte-stream status stays Ok: callers check getError().
//
// As a Stream, read(size, buffer) and write(size, buffer) move size x 8 bits
// and report true even when refused; a refused read counts as a short read,
// so the typed reads of Stream fail and leave their destination untouched.
//
// Strings go out compressed: against the previous string when a string
// buffer is set (a shared prefix of more than two characters travels as an
// 8-bit offset), then with a fixed Huffman code when that is shorter than
// the raw bytes. Both ends must agree on the use and contents of the string
// buffer.
//
// The decoding side reads packets from any peer and chunk files from any
// mod: no input makes it read or write outside its buffers.

#include "core/stream.h"
#include "core/tVector.h"
#include "math/mPoint.h"
#include "platform/platformNet.h"

class BitStream : public Stream
{
protected:
   U8* mDataPtr;
   S32 mBitNum;          ///< next bit to read or write
   S32 mBufSize;         ///< bytes
   bool mError;
   S32 mMaxReadBitNum;
   S32 mMaxWriteBitNum;
   char* mStringBuffer;  ///< 256 bytes: the last string sent or received, or null
   // Position-relative compression state. Nothing reads it yet; it is
   // cleared by setBuffer and clearCompressionPoint.
   bool mCompressRelative;
   Point3F mCompressPoint;

   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

public:
   BitStream(void* buffer, S32 bufferSize, S32 maxWriteSize = -1);
   ~BitStream() override;

   /// Position 0, read limit size x 8 bits, write limit (writeSize when not
   /// negative, else size) x 8 bits; clears the error and compression state.
   void setBuffer(void* buffer, S32 size, S32 maxWriteSize = -1);
   U8* getBuffer() const { return mDataPtr; }
   U8* getBytePtr() const { return mDataPtr + getPosition(); }

   /// Turns prefix compression of strings on (a 256-byte buffer) or off.
   void setStringBuffer(char buffer[256]) { mStringBuffer = buffer; }

   bool getError() const { return mError; }
   void clearCompressionPoint() { mCompressRelative = false; }
   bool isCompressionRelative() const { return mCompressRelative; }

   S32 getCurPos() const { return mBitNum; }
   void setCurPos(U32 bitPosition) { mBitNum = (S32)bitPosition; }
   /// Bytes left to read before the read limit.
   S32 getReadByteSize() const { return (mMaxReadBitNum >> 3) - (S32)getPosition(); }
   S32 getMaxReadBitPosition() const { return mMaxReadBitNum; }
   S32 getMaxWriteBitPosition() const { return mMaxWriteBitNum; }

   //------------------------------------------------------------ Stream
   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return (U32)(mBitNum + 7) >> 3; }
   bool setPosition(U32 position) override
   {
      mBitNum = (S32)(position << 3);
      return true;
   }
   U32 getStreamSize() override { return (U32)mBufSize; }
   void readString(char* buffer) override;
   void writeString(const char* text, S32 maxLength = 255) override;
   /// A plain text: its length modulo 256 as 8 bits, then that many bytes
   /// (a text of 300 characters goes out as its first 44).
   void writeCString(const char* text);
   /// Reads a writeCString text into a 256-byte buffer, always terminated;
   /// an empty text (and the error flag) when the stream ends first.
   void readCString(char buffer[256]);

   //------------------------------------------------------------ bits
   virtual void writeBits(S32 bitCount, const void* bits);
   virtual void readBits(S32 bitCount, void* bits);
   virtual bool writeFlag(bool value);
   virtual bool readFlag();
   /// The next bitCount (at most 32) bits without moving; bits past the
   /// read limit's last byte read as 0.
   U32 peekBits(S32 bitCount) const;

   //------------------------------------------------------------ values
   /// The low bitCount bits of value.
   void writeInt(S32 value, S32 bitCount);
   /// bitCount bits as an unsigned value (all 32 bits unmasked at 32).
   S32 readInt(S32 bitCount);

   /// An unsigned fraction (0..1, clamped; NaN as 0) in bitCount bits.
   void writeFloat(F32 value, S32 bitCount);
   F32 readFloat(S32 bitCount);
   /// A signed fraction (-1..1, clamped; NaN as 0) in bitCount bits.
   void writeSignedFloat(F32 value, S32 bitCount);
   F32 readSignedFloat(S32 bitCount);

   /// value - min in the width that holds max - min.
   void writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd);
   U32 readRangedU32(U32 rangeStart, U32 rangeEnd);
   /// The width writeRangedU32 uses for a range.
   static S32 getRangedBitCount(U32 rangeStart, U32 rangeEnd);

   /// Variable length: 1 bit for 0, then 6, 11, 20, 29 or 37 bits.
   void writeCussedU32(U32 value);
   U32 readCussedU32();

   /// A unit vector as two angles: bitCount + 1 bits and bitCount bits.
   void writeNormalVector(const Point3F& vec, S32 bitCount);
   void readNormalVector(Point3F* vec, S32 bitCount);

   /// A class id in the width of its network group and type.
   void writeClassId(U32 classId, U32 classType, U32 classGroup);
   /// The id read, or -1 when it is not below the class count.
   S32 readClassId(U32 classType, U32 classGroup);

};

//---------------------------------------------------------------- growing streams

/// A bit stream that owns its buffer and keeps `reserve` bytes free when
/// validated.
class ResizeBitStream : public BitStream
{
protected:
   U32 mMinSpace;

   /// Makes the buffer newSize bytes (keeping its contents); both limits
   /// follow.
   void resizeBuffer(U32 newSize);

public:
   /// A buffer of initialSize bytes, or twice the reserve when 0.
   ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
   ~ResizeBitStream() override;
   ResizeBitStream(const ResizeBitStream&) = delete;
   ResizeBitStream& operator=(const ResizeBitStream&) = delete;

   /// Grows the buffer to position + 2 x reserve when fewer than reserve
   /// bytes are left.
   void validate();
};

/// A bit stream that grows before every write, so writes never fail. The
/// scratch stream of the chunk writer.
class InfiniteBitStream : public ResizeBitStream
{
   void validate(U32 upcomingBytes);

public:
   InfiniteBitStream();
   ~InfiniteBitStream() override;

   void reset() { setPosition(0); }
   /// A fresh buffer of position + 2 x reserve bytes holding what was written.
   void compact();
   /// The bytes written so far, in one write.
   bool writeToStream(Stream& stream);
   /// calculateCRC of the bytes written so far from 0xFFFFFFFF.
   U32 getCRC();

   void writeBits(S32 bitCount, const void* bits) override;
   bool writeFlag(bool value) override;
};

//---------------------------------------------------------------- Huffman code

/// The fixed string code: a Huffman tree over byte weights typical of the
/// engine's texts. Built once, at first use, and never changed.
class HuffmanProcessor
{
public:
   struct HuffNode
   {
      U32 pop;
      S16 index0;   ///< >= 0 a node, else -(leaf + 1)
      S16 index1;
   };
   struct HuffLeaf
   {
      U32 pop;
      U8 numBits;
      U8 symbol;
      U32 code;   ///< first bit in bit 0
   };

   static const U32 csm_charFreqs[256];
   enum : U32
   {
      MaxCodeLength = 15,
      /// Decoding table: every 15-bit pattern to its symbol and length.
      DecodeTableBits = 15,
   };

   /// The one processor, its tables built (thread-safe first use).
   static const HuffmanProcessor& get();

   const HuffLeaf& getLeaf(U8 symbol) const { return mLeaves[symbol]; }
   const Vector<HuffNode>& getNodes() const { return mNodes; }

   /// Writes a string (at most maxLength of its characters) coded when that
   /// is shorter, else raw; a null text as flag 0 and length 0.
   void writeBuffer(BitStream& stream, const char* text, S32 maxLength) const;
   /// Reads a string into buffer (256 bytes, always terminated); returns
   /// its length.
   U32 readBuffer(BitStream& stream, char* buffer) const;

   /// The Huffman bit count of the first length characters of text.
   U32 getCodedBitCount(const char* text, U32 length) const;

private:
   Vector<HuffNode> mNodes;
   Vector<HuffLeaf> mLeaves;
   /// symbol | code length << 8 for every DecodeTableBits-bit window.
   U16* mDecodeTable;

   HuffmanProcessor();
   ~HuffmanProcessor();
   HuffmanProcessor(const HuffmanProcessor&) = delete;
   HuffmanProcessor& operator=(const HuffmanProcessor&) = delete;

   void buildTables();
   void generateCodes(S16 index, U32 code, U32 depth);
   U8 decodeSymbol(BitStream& stream) const;
};

//---------------------------------------------------------------- bit tables

/// Per-byte bit facts, built at start-up.
namespace BitTables
{
extern bool mTablesBuilt;
extern U8 mNumOn[256];
extern U8 mWhichOn[256][8];
extern U8 mHighBit[256];
}

//---------------------------------------------------------------- the packet stream

enum : U32
{
   MaxPacketDataSize = 1500
};

extern BitStream gPacketStream;
extern U8 gPacketBuffer[MaxPacketDataSize];

/// gPacketStream over gPacketBuffer at position 0: readable up to writeSize
/// bytes (the whole buffer for 0 or more), writable up to the whole buffer.
BitStream* getPacketStream(U32 writeSize = 0);
/// Sends the bytes written to the packet stream.
Net::Error sendPacketStream(const NetAddress* address);

#endif

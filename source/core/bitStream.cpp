// BitStream, its growing forms and the shared packet stream.

#include "core/bitStream.h"

#include "console/consoleObject.h"
#include "core/bitOps.h"
#include "core/crc.h"
#include "math/mMathFn.h"

#include <cstring>

namespace
{
// Packs values into a byte buffer at bit granularity, lowest bit first, and unpacks them in the
// same order. The integer, fraction and string calls come down to writeBits, readBits and the two
// flag calls, which share one cursor, mBitNum, so a reader has to repeat the writer's calls with
// the same widths. A transfer past the limit moves nothing and sets mError, which stays set until
// setBuffer. The growing streams enlarge the buffer ahead of a write, while the packet stream
// reuses one fixed global buffer.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "bit streams assume a little-endian host");

/// Widest single-word transfer: 8 bytes hold the bits plus up to 7 bits of
/// offset.
const S32 WordBits = 56;

inline U64 lowMask64(S32 count)
{
   // Shifting a 64-bit value by 64 is undefined in C++, so the full mask needs its own case.
   return count >= 64 ? ~(U64)0 : (((U64)1 << count) - 1);
}

inline U64 load64(const U8* p)
{
   // The cursor's byte can sit at any address; memcpy avoids the misaligned access that a cast
   // pointer would make.
   U64 v;
   std::memcpy(&v, p, 8);
   return v;
}

inline void store64(U8* p, U64 v)
{
   std::memcpy(p, &v, 8);
}

inline U32 clampBitCount(S32 bitCount)
{
   // A negative width becomes 0, which writeBits and readBits treat as nothing to do.
   return bitCount < 0 ? 0 : (bitCount > 32 ? 32 : (U32)bitCount);
}

/// 2^n - 1 for 1 <= n <= 32.
inline U64 fractionScale(U32 bitCount)
{
   // The 64-bit one lets a width of 32 work: the shift gives 2^32 and the scale 0xFFFFFFFF. A
   // width of 8 gives 255.
   return ((U64)1 << bitCount) - 1;
}

/// value limited to low..high, NaN as 0.
inline F32 clampFraction(F32 value, F32 low, F32 high)
{
   // Only NaN differs from itself. Both comparisons below are false for it, so it would otherwise
   // come out unchanged.
   if (value != value)
      return 0.0f;
   return value < low ? low : (value > high ? high : value);
}

/// A scaled fraction truncated toward zero, never past the scale.
inline U32 truncateScaled(F64 scaled, U64 scale)
{
   if (!(scaled > 0.0))
      return 0;
   // The cap matters at wide counts: (F32)0xFFFFFFFF rounds up to 2^32, so writeFloat(1.0, 32)
   // arrives here as 2^32, one more than 32 bits can hold.
   return (U32)(scaled >= (F64)scale ? scale : (U64)scaled);
}
}

//=============================================================================
// BitStream
//=============================================================================

BitStream::BitStream(void* buffer, S32 bufferSize, S32 maxWriteSize)
   : mDataPtr(nullptr), mBitNum(0), mBufSize(0), mError(false), mMaxReadBitNum(0), mMaxWriteBitNum(0),
     mStringBuffer(nullptr), mCompressRelative(false)
{
   setStatus(Ok);
   setBuffer(buffer, bufferSize, maxWriteSize);
}

// The buffer is not freed here; it stays with whoever supplied it. ResizeBitStream, which
// allocates its own, frees it in its own destructor.
BitStream::~BitStream()
{
}

// Points the stream at a buffer and starts over: cursor at 0, error cleared. The read and write
// limits are separate, so a packet can be shorter to read than the room it offers for writing; a
// negative maxWriteSize makes both the same. mStringBuffer is left as it was.
void BitStream::setBuffer(void* buffer, S32 size, S32 maxWriteSize)
{
   if (size < 0)
      size = 0;
   mDataPtr = static_cast<U8*>(buffer);
   mBufSize = size;
   mBitNum = 0;
   mMaxReadBitNum = size << 3;
   mMaxWriteBitNum = (maxWriteSize < 0 ? size : maxWriteSize) << 3;
   mError = false;
   mCompressRelative = false;
}

//------------------------------------------------------------------ Stream

bool BitStream::_read(U32 size, void* buffer)
{
   if (!size)
      return true;
   const S32 start = mBitNum;
   // 0x0FFFFFFF bytes is the largest size whose bit count, 0x7FFFFFF8, still fits an S32.
   if (size > 0x0FFFFFFFu)
      mError = true;
   else
      readBits((S32)(size << 3), buffer);
   // Refused: the typed reads of Stream must not use the bytes.
   mShortRead = mBitNum == start;
   // The result is true even for a refused read; the refusal shows in mError and mShortRead. It is
   // recognised by the cursor not moving, as readBits takes the whole request or none of it.
   return true;
}

bool BitStream::_write(U32 size, const void* buffer)
{
   if (!size)
      return true;
   if (size > 0x0FFFFFFFu)
      mError = true;
   else
      writeBits((S32)(size << 3), buffer);
   return true;
}

//------------------------------------------------------------------ bits

void BitStream::writeBits(S32 bitCount, const void* bits)
{
   if (bitCount <= 0)
      return;
   // The sum is made in 64 bits so that a large bitCount cannot wrap past the test.
   if ((S64)mBitNum + bitCount > mMaxWriteBitNum)
   {
      mError = true;
      return;
   }
   const U8* src = static_cast<const U8*>(bits);
   U8* dst = mDataPtr + (mBitNum >> 3);
   const S32 offset = mBitNum & 7;
   const S32 limitBytes = (mMaxWriteBitNum + 7) >> 3;

   // The fast path loads and stores 8 whole bytes, so all 8 must lie inside the limit, even for a
   // single bit. Near the end of the buffer the byte-wise branch takes over.
   if (bitCount <= WordBits && (mBitNum >> 3) + 8 <= limitBytes)
   {
      U64 value = 0;
      std::memcpy(&value, src, (size_t)((bitCount + 7) >> 3));
      const U64 mask = lowMask64(bitCount) << offset;
      // Only the masked bits change; the others go back as loaded. For 5 bits at offset 6 the mask
      // is 0x1F << 6 = 0x7C0, bits 6 to 10 of the word.
      store64(dst, (load64(dst) & ~mask) | ((value << offset) & mask));
   }
   else
   {
      const S32 whole = bitCount >> 3;
      const S32 rest = bitCount & 7;
      if (!offset)
      {
         std::memcpy(dst, src, (size_t)whole);
         if (rest)
         {
            // The bits above the rest keep their old value: 3 remaining bits give the mask 0x07.
            const U8 mask = (U8)((1u << rest) - 1);
            dst[whole] = (U8)((dst[whole] & ~mask) | (src[whole] & mask));
         }
      }
      else
      {
         const U8 lowMask = (U8)((1u << offset) - 1);
         for (S32 i = 0; i < whole; i++)
         {
            // Each source byte is split over two buffer bytes. At offset 3 its low 5 bits fill the
            // top of dst[i] and its high 3 bits the bottom of dst[i + 1], which the next round
            // then completes.
            const U8 b = src[i];
            dst[i] = (U8)((dst[i] & lowMask) | (b << offset));
            dst[i + 1] = (U8)((dst[i + 1] & ~lowMask) | (b >> (8 - offset)));
         }
         if (rest)
         {
            // The last bits may straddle two bytes; the second is touched
            // only when they reach it.
            const U32 value = (U32)(src[whole] & ((1u << rest) - 1)) << offset;
            // The mask can be wider than a byte. With rest 5 and offset 6 it is 0x7C0: 0xC0
            // applies to the first byte and 0x07 to the second.
            const U32 mask = ((1u << rest) - 1) << offset;
            dst[whole] = (U8)((dst[whole] & ~mask) | value);
            if (offset + rest > 8)
               dst[whole + 1] = (U8)((dst[whole + 1] & ~(mask >> 8)) | (value >> 8));
         }
      }
   }
   mBitNum += bitCount;
}

// Copies whole bytes out, so when bitCount is not a multiple of 8 the last output byte may carry
// unrelated bits above the requested ones. Callers mask them off, as readInt does. A refused read
// leaves the output untouched.
void BitStream::readBits(S32 bitCount, void* bits)
{
   if (bitCount <= 0)
      return;
   if ((S64)mBitNum + bitCount > mMaxReadBitNum)
   {
      mError = true;
      return;
   }
   U8* out = static_cast<U8*>(bits);
   const U8* src = mDataPtr + (mBitNum >> 3);
   const S32 offset = mBitNum & 7;
   const S32 limitBytes = (mMaxReadBitNum + 7) >> 3;
   const S32 outBytes = (bitCount + 7) >> 3;

   if (bitCount <= WordBits && (mBitNum >> 3) + 8 <= limitBytes)
   {
      const U64 value = load64(src) >> offset;
      std::memcpy(out, &value, (size_t)outBytes);
   }
   else if (!offset)
      std::memcpy(out, src, (size_t)outBytes);
   else
   {
      // Each output byte from the two buffer bytes that cover it; the byte
      // after the last readable one is never touched.
      const S32 available = limitBytes - (mBitNum >> 3);
      for (S32 i = 0; i < outBytes; i++)
      {
         U32 b = (U32)src[i] >> offset;
         if (i + 1 < available)
            b |= (U32)src[i + 1] << (8 - offset);
         out[i] = (U8)b;
      }
   }
   mBitNum += bitCount;
}

// Looks ahead without moving the cursor or setting mError. Buffer bytes past the read limit count
// as zero, because the window starts at 0 and only the available bytes are copied in.
U32 BitStream::peekBits(S32 bitCount) const
{
   const S32 byteIndex = mBitNum >> 3;
   const S32 offset = mBitNum & 7;
   const S32 limitBytes = (mMaxReadBitNum + 7) >> 3;
   U64 window = 0;
   if (byteIndex + 8 <= limitBytes)
      window = load64(mDataPtr + byteIndex);
   else if (byteIndex < limitBytes)
      std::memcpy(&window, mDataPtr + byteIndex, (size_t)(limitBytes - byteIndex));
   return (U32)((window >> offset) & lowMask64(bitCount));
}

// Returns the value written, so a caller can write a flag and branch on it in one expression. A
// refused write returns false whatever the value was.
bool BitStream::writeFlag(bool value)
{
   if (mBitNum + 1 > mMaxWriteBitNum)
   {
      mError = true;
      return false;
   }
   U8& byte = mDataPtr[mBitNum >> 3];
   const U8 mask = (U8)(1u << (mBitNum & 7));
   byte = value ? (U8)(byte | mask) : (U8)(byte & ~mask);
   mBitNum++;
   return value;
}

bool BitStream::readFlag()
{
   if (mBitNum + 1 > mMaxReadBitNum)
   {
      mError = true;
      return false;
   }
   const bool value = (mDataPtr[mBitNum >> 3] >> (mBitNum & 7)) & 1;
   mBitNum++;
   return value;
}

//------------------------------------------------------------------ integers

void BitStream::writeInt(S32 value, S32 bitCount)
{
   const U32 v = (U32)value;
   writeBits((S32)clampBitCount(bitCount), &v);
}

S32 BitStream::readInt(S32 bitCount)
{
   const U32 count = clampBitCount(bitCount);
   // Starting from 0 makes a refused read return 0. The mask then drops the stray bits readBits
   // may leave; a width of 32 has none, and 1u << 32 would be undefined.
   U32 value = 0;
   readBits((S32)count, &value);
   if (count < 32)
      value &= (1u << count) - 1;
   return (S32)value;
}

S32 BitStream::getRangedBitCount(U32 rangeStart, U32 rangeEnd)
{
   // A range of 2^31 values or more (or all 2^32) needs the full word.
   const U32 pow2 = getNextPow2(rangeEnd - rangeStart + 1);
   // The range 0 to 9 has 10 values, rounded up to 16, so 4 bits. A range of one value takes 0
   // bits. The full range 0 to 0xFFFFFFFF wraps to a count of 0, for which getNextPow2 gives 0,
   // hence the 32.
   return pow2 ? getBinLog2(pow2) : 32;
}

void BitStream::writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd)
{
   // Only the distance from rangeStart travels: 7 in the range 5 to 14 goes out as 2 in 4 bits.
   // Both ends must pass the same range.
   writeInt((S32)(value - rangeStart), getRangedBitCount(rangeStart, rangeEnd));
}

U32 BitStream::readRangedU32(U32 rangeStart, U32 rangeEnd)
{
   return rangeStart + (U32)readInt(getRangedBitCount(rangeStart, rangeEnd));
}

// Small values take fewer bits: a chain of flags picks the first width that fits. 0 takes 1 bit, 9
// takes 2 flags and 4 bits, 200 takes 3 flags and 8 bits (11 in all), and a value of 2^24 or more
// takes 5 flags and 32 bits.
void BitStream::writeCussedU32(U32 value)
{
   if (writeFlag(value == 0))
      return;
   if (writeFlag(value <= 15))
      writeInt((S32)value, 4);
   else if (writeFlag(value <= 255))
      writeInt((S32)value, 8);
   else if (writeFlag(value < 65536))
      writeInt((S32)value, 16);
   else if (writeFlag(value < 16777216))
      writeInt((S32)value, 24);
   else
      writeInt((S32)value, 32);
}

U32 BitStream::readCussedU32()
{
   // The flags must be tested in the writer's order, since each one only has a meaning after the
   // earlier ones were false.
   if (readFlag())
      return 0;
   if (readFlag())
      return (U32)readInt(4);
   if (readFlag())
      return (U32)readInt(8);
   if (readFlag())
      return (U32)readInt(16);
   if (readFlag())
      return (U32)readInt(24);
   return (U32)readInt(32);
}

void BitStream::writeClassId(U32 classId, U32 classType, U32 classGroup)
{
   if (classType >= AbstractClassRep::NetClassTypesCount || classGroup >= AbstractClassRep::NetClassGroupsCount)
   {
      mError = true;
      return;
   }
   // The width comes from the class tables, so both ends need the same bit size for this group and
   // type or everything after the id is read out of step.
   writeInt((S32)classId, (S32)AbstractClassRep::NetClassBitSize[classGroup][classType]);
}

S32 BitStream::readClassId(U32 classType, U32 classGroup)
{
   if (classType >= AbstractClassRep::NetClassTypesCount || classGroup >= AbstractClassRep::NetClassGroupsCount)
      return -1;
   const U32 id = (U32)readInt((S32)AbstractClassRep::NetClassBitSize[classGroup][classType]);
   // The field can hold numbers beyond the registered classes; those return -1, as a bad type or
   // group does, so the result must be tested before it is used as an index.
   return id >= AbstractClassRep::NetClassCount[classGroup][classType] ? -1 : (S32)id;
}

//------------------------------------------------------------------ fractions

void BitStream::writeFloat(F32 value, S32 bitCount)
{
   const U32 count = clampBitCount(bitCount);
   if (!count)
      return;
   const U64 scale = fractionScale(count);
   // The product in single precision, as the reader scales it.
   writeInt((S32)truncateScaled((F64)(clampFraction(value, 0.0f, 1.0f) * (F32)scale), scale), (S32)count);
}

F32 BitStream::readFloat(S32 bitCount)
{
   const U32 count = clampBitCount(bitCount);
   if (!count)
      return 0.0f;
   // The cast to U32 keeps a 32-bit value with its top bit set from turning negative. Truncation
   // on writing makes 0.5 in 8 bits travel as 127 and return as about 0.498, while 0 and 1 return
   // exactly.
   return (F32)(U32)readInt((S32)count) / (F32)fractionScale(count);
}

void BitStream::writeSignedFloat(F32 value, S32 bitCount)
{
   const U32 count = clampBitCount(bitCount);
   if (!count)
      return;
   const U64 scale = fractionScale(count);
   // Maps -1..1 onto 0..1 before scaling. The ends survive exactly but zero does not: in 8 bits it
   // becomes 127, which reads back as about -0.004.
   const F64 fraction = ((F64)clampFraction(value, -1.0f, 1.0f) + 1.0) * 0.5;
   writeInt((S32)truncateScaled(fraction * (F64)scale, scale), (S32)count);
}

F32 BitStream::readSignedFloat(S32 bitCount)
{
   const U32 count = clampBitCount(bitCount);
   if (!count)
      return 0.0f;
   return (F32)(2.0 * (F64)(U32)readInt((S32)count) / (F64)fractionScale(count) - 1.0);
}

// Sends a direction as two angles, the heading around z measured from the y axis and the elevation
// above the xy plane, each scaled to -1..1. The heading spans twice the elevation's range and so
// gets one more bit. The vector's length is lost; the reader rebuilds a unit vector.
void BitStream::writeNormalVector(const Point3F& vec, S32 bitCount)
{
   const F32 theta = mAtan(vec.x, vec.y) / M_PI_F;
   const F32 phi = mAtan(vec.z, mSqrt(vec.x * vec.x + vec.y * vec.y)) / (M_PI_F / 2.0f);
   writeSignedFloat(theta, bitCount + 1);
   writeSignedFloat(phi, bitCount);
}

void BitStream::readNormalVector(Point3F* vec, S32 bitCount)
{
   const F32 theta = readSignedFloat(bitCount + 1) * M_PI_F;
   const F32 phi = readSignedFloat(bitCount) * (M_PI_F / 2.0f);
   vec->x = mSin(theta) * mCos(phi);
   vec->y = mCos(theta) * mCos(phi);
   vec->z = mSin(phi);
}

//------------------------------------------------------------------ strings

void BitStream::writeString(const char* text, S32 maxLength)
{
   // The length travels in 8 bits and the string buffer holds 256 bytes.
   if (maxLength > 255)
      maxLength = 255;
   if (maxLength < 0)
      maxLength = 0;
   const HuffmanProcessor& huff = HuffmanProcessor::get();
   if (mStringBuffer)
   {
      const char* t = text ? text : "";
      S32 shared = 0;
      // The common prefix has to be measured before the kept text is overwritten below. Stopping
      // at the terminator keeps shared within both strings.
      while (shared < maxLength && mStringBuffer[shared] == t[shared] && t[shared])
         shared++;
      dStrncpy(mStringBuffer, t, (U32)maxLength);
      mStringBuffer[maxLength] = 0;
      // With "weapon/rifle" kept and "weapon/pistol" to send, shared is 7, so the flag, the number
      // 7 and "pistol" go out. This flag is written only when a string buffer is set, so the
      // reader must have one set too, holding the same previous text.
      if (writeFlag(shared > 2))
      {
         writeInt(shared, 8);
         huff.writeBuffer(*this, t + shared, maxLength - shared);
         return;
      }
   }
   huff.writeBuffer(*this, text, maxLength);
}

void BitStream::writeCString(const char* text)
{
   const U32 length = text ? dStrlen(text) % 256 : 0;
   writeInt((S32)length, 8);
   if (length)
      writeBits((S32)(length * 8), text);
}

void BitStream::readCString(char buffer[256])
{
   // The empty text is stored first, so an error, including one from an earlier read, leaves a
   // valid string.
   buffer[0] = 0;
   const U32 length = (U32)readInt(8);
   if (mError)
      return;
   readBits((S32)(length * 8), buffer);
   buffer[mError ? 0 : length] = 0;
}

// Mirrors writeString and keeps mStringBuffer in step with the sender's. The caller's buffer needs
// 256 bytes: up to 255 characters and the terminator.
void BitStream::readString(char* buffer)
{
   const HuffmanProcessor& huff = HuffmanProcessor::get();
   if (mStringBuffer)
   {
      if (readFlag())
      {
         const U32 offset = (U32)readInt(8);
         char tail[256];
         const U32 length = huff.readBuffer(*this, tail);
         // A prefix of 200 and a tail of 60 would end at 260. The largest accepted sum, 255, puts
         // the terminator in the last byte of the string buffer.
         if (offset + length > 255)
         {
            // The text would not fit the string buffer: a damaged or
            // hostile packet.
            mError = true;
            buffer[0] = 0;
            return;
         }
         std::memcpy(mStringBuffer + offset, tail, length + 1);
         // The length is found by scanning from the front because the received offset may lie
         // beyond the end of the kept text, in which case the earlier zero ends the string.
         const char* end = static_cast<const char*>(std::memchr(mStringBuffer, 0, 256));
         const size_t size = end ? (size_t)(end - mStringBuffer) : 255;
         std::memcpy(buffer, mStringBuffer, size);
         buffer[size] = 0;
         return;
      }
   }
   const U32 length = huff.readBuffer(*this, buffer);
   if (mStringBuffer)
      std::memcpy(mStringBuffer, buffer, length + 1);
}

//=============================================================================
// ResizeBitStream and InfiniteBitStream
//=============================================================================

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize) : BitStream(nullptr, 0), mMinSpace(minSpace)
{
   if (!initialSize)
      initialSize = minSpace * 2;
   // At least one byte is requested even when both sizes are 0, while the stream's limits still
   // come from initialSize.
   U8* buffer = static_cast<U8*>(dMalloc(initialSize ? initialSize : 1));
   dMemset(buffer, 0, initialSize ? initialSize : 1);
   setBuffer(buffer, (S32)initialSize);
}

ResizeBitStream::~ResizeBitStream()
{
   dFree(mDataPtr);
}

// The block may move, so pointers into the old buffer are no longer valid afterwards. The cursor
// is kept. mBufSize must hold the old size until the new tail has been zeroed.
void ResizeBitStream::resizeBuffer(U32 newSize)
{
   mDataPtr = static_cast<U8*>(dRealloc(mDataPtr, newSize));
   // Fresh bytes start zeroed, so nothing stale ever reaches a file.
   if (newSize > (U32)mBufSize)
      dMemset(mDataPtr + mBufSize, 0, newSize - (U32)mBufSize);
   mBufSize = (S32)newSize;
   mMaxReadBitNum = mMaxWriteBitNum = (S32)(newSize << 3);
}

void ResizeBitStream::validate()
{
   // Makes sure mMinSpace bytes are free past the position, and grows to twice that when they are
   // not. With 1500 as the minimum, position 1600 in a 3000-byte buffer needs 3100, so the buffer
   // becomes 4600.
   if ((U64)getPosition() + mMinSpace > (U64)mBufSize)
      resizeBuffer(getPosition() + 2 * mMinSpace);
}

InfiniteBitStream::InfiniteBitStream() : ResizeBitStream(1500, 3000)
{
}

InfiniteBitStream::~InfiniteBitStream()
{
}

void InfiniteBitStream::validate(U32 upcomingBytes)
{
   const U64 needed = (U64)getPosition() + upcomingBytes + mMinSpace;
   // The upper bound keeps the size in bits within an S32. Beyond it the buffer stays as it is,
   // and a write that no longer fits is refused with mError.
   if (needed > (U64)mBufSize && needed < 0x0FFFFFFFu)
      resizeBuffer((U32)needed);
}

void InfiniteBitStream::writeBits(S32 bitCount, const void* bits)
{
   // The extra byte covers a partial last byte: 12 bits count as 2 bytes. The buffer has to grow
   // before the base call, which only checks the limit.
   validate(bitCount > 0 ? (U32)bitCount / 8 + 1 : 1);
   ResizeBitStream::writeBits(bitCount, bits);
}

bool InfiniteBitStream::writeFlag(bool value)
{
   validate(1);
   return ResizeBitStream::writeFlag(value);
}

// Moves the used bytes to a fresh block with 2 * mMinSpace free after them: 5000 used bytes give
// 8000. The cursor is untouched, so writing can go on.
void InfiniteBitStream::compact()
{
   const U32 used = getPosition();
   const U32 newSize = used + 2 * mMinSpace;
   U8* buffer = static_cast<U8*>(dMalloc(newSize));
   std::memcpy(buffer, mDataPtr, used);
   dMemset(buffer + used, 0, newSize - used);
   dFree(mDataPtr);
   mDataPtr = buffer;
   mBufSize = (S32)newSize;
   mMaxReadBitNum = mMaxWriteBitNum = (S32)(newSize << 3);
}

bool InfiniteBitStream::writeToStream(Stream& stream)
{
   const U32 used = getPosition();
   // An empty stream succeeds without calling write.
   return !used || stream.write(used, mDataPtr);
}

U32 InfiniteBitStream::getCRC()
{
   return calculateCRC(mDataPtr, (S32)getPosition(), InitialCRC);
}

//=============================================================================
// Bit tables and the packet stream
//=============================================================================

namespace BitTables
{
// Set once the tables are filled. It is false from program load, so a static object constructed
// earlier in another source file can tell that the tables are still zero.
bool mTablesBuilt = false;
U8 mNumOn[256];
U8 mWhichOn[256][8];
U8 mHighBit[256];

namespace
{
struct Builder
{
   Builder()
   {
      for (U32 value = 0; value < 256; value++)
      {
         U8 count = 0;
         U8 high = 0;
         for (U32 bit = 0; bit < 8; bit++)
         {
            mWhichOn[value][bit] = 0;
            if (value & (1u << bit))
            {
               // count is never above bit, so this writes only to entries already cleared. For
               // 0x16 the entries are 1, 2, 4, mNumOn is 3 and mHighBit is 5, one more than the
               // highest bit's index, leaving 0 for no bits. Unused entries are also 0, so readers
               // must stop at mNumOn.
               mWhichOn[value][count++] = (U8)bit;
               high = (U8)(bit + 1);
            }
         }
         mNumOn[value] = count;
         mHighBit[value] = high;
      }
      mTablesBuilt = true;
   }
} gBuilder;
}
}

U8 gPacketBuffer[MaxPacketDataSize];
// Without a buffer both limits are 0, so reads and writes are refused until getPacketStream
// attaches gPacketBuffer.
BitStream gPacketStream(nullptr, 0);

BitStream* getPacketStream(U32 writeSize)
{
   // The buffer is all there is to read, whatever size is asked for.
   if (!writeSize || writeSize > MaxPacketDataSize)
      writeSize = MaxPacketDataSize;
   // writeSize becomes the read limit, while writes may use the whole buffer. Each call rewinds
   // the one shared stream, so a packet must be sent before the next one is begun.
   gPacketStream.setBuffer(gPacketBuffer, (S32)writeSize, MaxPacketDataSize);
   return &gPacketStream;
}

Net::Error sendPacketStream(const NetAddress* address)
{
   // Sends from the start of the buffer up to the cursor, so it belongs after the packet's last
   // write.
   return Net::sendto(address, gPacketStream.getBuffer(), (S32)gPacketStream.getPosition());
}

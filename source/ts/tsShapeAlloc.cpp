/*
 * Reads shape data held in three parallel word buffers and packs copies into one memory block; it
 * also builds such buffers. A load runs setRead with clear set, a walk that only adds up sizes,
 * doAlloc, setRead without clear, then the same walk again, which now copies. Both walks reserve
 * through allocShapeBytes, which behaves according to whether the block exists yet. Failure is one
 * flag shared by the three buffers and kept until the next setRead, so callers can test it once
 * after a run of reads.
 */
#include "ts/tsShapeAlloc.h"

#include <new>

U32 TSShapeAlloc::smGuardMismatches = 0;

TSShapeAlloc::TSShapeAlloc()
   : mRead32(nullptr), mEnd32(nullptr), mRead16(nullptr), mEnd16(nullptr), mRead8(nullptr), mEnd8(nullptr),
     mGuard32(0), mGuard16(0), mGuard8(0), mMemBuffer(nullptr), mSize(0), mCapacity(0), mFailed(false),
     mBuff32(nullptr), mBuff16(nullptr), mBuff8(nullptr), mSize32(0), mSize16(0), mSize8(0), mCap32(0),
     mCap16(0), mCap8(0), mSaveGuard32(0), mSaveGuard16(0), mSaveGuard8(0)
{
}

TSShapeAlloc::~TSShapeAlloc()
{
   // The shape block is not freed here, because it belongs to whoever took it from doAlloc.
   freeBuilding();
}

//---------------------------------------------------------------- reading

void TSShapeAlloc::setRead(const S32* buff32, U32 count32, const S16* buff16, U32 count16, const S8* buff8,
                           U32 count8, bool clear)
{
   mRead32 = buff32;
   mEnd32 = buff32 + count32;
   mRead16 = buff16;
   mEnd16 = buff16 + count16;
   mRead8 = buff8;
   mEnd8 = buff8 + count8;
   mGuard32 = mGuard16 = mGuard8 = 0;
   // This also wipes a failure from the sizing pass, so failed() must be tested before setRead is
   // called again.
   mFailed = false;
   if (clear)
   {
      mMemBuffer = nullptr;
      mSize = 0;
      mCapacity = 0;
   }
}

S16 TSShapeAlloc::get16()
{
   if (!has16(1))
   {
      mFailed = true;
      return 0;
   }
   return *mRead16++;
}

S8 TSShapeAlloc::get8()
{
   if (!has8(1))
   {
      mFailed = true;
      return 0;
   }
   return *mRead8++;
}

void TSShapeAlloc::get32(S32* dest, U32 count)
{
   // A short read is not partly copied: the position stays put and the whole of dest is zeroed.
   const S32* source = getPointer32(count);
   if (source)
      dMemcpy(dest, source, count * sizeof(S32));
   else
      dMemset(dest, 0, count * sizeof(S32));
}

void TSShapeAlloc::get16(S16* dest, U32 count)
{
   const S16* source = getPointer16(count);
   if (source)
      dMemcpy(dest, source, count * sizeof(S16));
   else
      dMemset(dest, 0, count * sizeof(S16));
}

const S32* TSShapeAlloc::getPointer32(U32 count)
{
   if (!has32(count))
   {
      mFailed = true;
      return nullptr;
   }
   const S32* at = mRead32;
   mRead32 += count;
   return at;
}

const S16* TSShapeAlloc::getPointer16(U32 count)
{
   if (!has16(count))
   {
      mFailed = true;
      return nullptr;
   }
   const S16* at = mRead16;
   mRead16 += count;
   return at;
}

const S8* TSShapeAlloc::getPointer8(U32 count)
{
   if (!has8(count))
   {
      mFailed = true;
      return nullptr;
   }
   const S8* at = mRead8;
   mRead8 += count;
   return at;
}

void* TSShapeAlloc::allocShapeBytes(U64 bytes, U32 align)
{
   // Rounds up to a power-of-two align: mSize 5 with align 4 gives (5 + 3) & ~3 = 8. The sum is
   // 64-bit, so a huge count reaches the limit test below instead of wrapping.
   const U64 start = ((U64)mSize + align - 1) & ~(U64)(align - 1);
   const U64 end = start + bytes;
   if (mFailed || end > 0x7FFFFFFFu || (mMemBuffer && end > mCapacity))
   {
      // Both passes reserve the same amounts; a difference means the reader
      // lost its place.
      mFailed = true;
      return nullptr;
   }
   mSize = (U32)end;
   return mMemBuffer ? mMemBuffer + start : nullptr;
}

namespace
{
template <class T>
const T* copyWords(TSShapeAlloc& alloc, const T* source, U32 count, bool returnSource, U32 align)
{
   if (!source)
      return nullptr;
   T* dest = (T*)alloc.allocShapeBytes((U64)count * sizeof(T), align);
   // While sizing, the reservation returns null even on success, so failed() has to tell the two
   // cases apart.
   if (alloc.sizing())
      return returnSource && !alloc.failed() ? source : nullptr;
   if (!dest)
      return nullptr;
   if (count)
      dMemcpy(dest, source, count * sizeof(T));
   return dest;
}
}

const S32* TSShapeAlloc::copyToShape32(U32 count, bool returnSource)
{
   return copyWords(*this, getPointer32(count), count, returnSource, 4);
}

const S16* TSShapeAlloc::copyToShape16(U32 count, bool returnSource)
{
   return copyWords(*this, getPointer16(count), count, returnSource, 2);
}

const S8* TSShapeAlloc::copyToShape8(U32 count, bool returnSource)
{
   return copyWords(*this, getPointer8(count), count, returnSource, 1);
}

bool TSShapeAlloc::checkGuard32()
{
   // The word is compared before get32 consumes it. A check on a read that has already failed
   // returns false and is counted as well.
   const bool ok = has32(1) && *mRead32 == mGuard32;
   get32();
   mGuard32++;
   if (!ok)
   {
      smGuardMismatches++;
      mFailed = true;
   }
   return ok;
}

bool TSShapeAlloc::checkGuard16()
{
   // Compared at the word's width: the counter wraps with it.
   const bool ok = has16(1) && *mRead16 == (S16)mGuard16;
   get16();
   mGuard16++;
   if (!ok)
   {
      smGuardMismatches++;
      mFailed = true;
   }
   return ok;
}

bool TSShapeAlloc::checkGuard8()
{
   // The cast matches the narrowing in setGuard8: counter 128 is stored and compared as -128.
   const bool ok = has8(1) && *mRead8 == (S8)mGuard8;
   get8();
   mGuard8++;
   if (!ok)
   {
      smGuardMismatches++;
      mFailed = true;
   }
   return ok;
}

bool TSShapeAlloc::checkGuard()
{
   // All three checks run even if the first fails. A bad 32-bit guard fails the whole read, so it
   // adds 3 to smGuardMismatches.
   const bool a = checkGuard32();
   const bool b = checkGuard16();
   const bool c = checkGuard8();
   return a && b && c;
}

S8* TSShapeAlloc::doAlloc()
{
   // The sizing total becomes the limit that allocShapeBytes holds the filling pass to.
   mCapacity = mSize;
   // Not cleared: the filling pass writes every record it reserves; the
   // shape clears the few tables it only reserves.
   mMemBuffer = (S8*)::operator new(mSize ? mSize : 1);
   mSize = 0;
   return mMemBuffer;
}

// Releases raw memory only; no destructor runs for objects placed in the block.
void TSShapeAlloc::freeShapeBlock(S8* block)
{
   ::operator delete(block);
}

//---------------------------------------------------------------- building

template <class T> void TSShapeAlloc::extend(T*& buffer, U32& size, U32& capacity, U32 add)
{
   const U32 requested = size + add;
   if (requested > capacity)
   {
      // Grows in steps of 1024 elements and by more than double: capacity 1024 with 1025 requested
      // gives (2049 / 1024 + 1) * 1024 = 3072.
      const U32 grown = ((requested + capacity) / 1024 + 1) * 1024;
      T* bigger = new T[grown];
      if (size)
         dMemcpy(bigger, buffer, size * sizeof(T));
      delete[] buffer;
      buffer = bigger;
      capacity = grown;
   }
}

void TSShapeAlloc::freeBuilding()
{
   delete[] mBuff32;
   delete[] mBuff16;
   delete[] mBuff8;
   mBuff32 = nullptr;
   mBuff16 = nullptr;
   mBuff8 = nullptr;
   mSize32 = mSize16 = mSize8 = 0;
   mCap32 = mCap16 = mCap8 = 0;
}

void TSShapeAlloc::setWrite()
{
   freeBuilding();
   // Guard counters restart at 0, as setRead does for the reader, so both sides count alike.
   mSaveGuard32 = mSaveGuard16 = mSaveGuard8 = 0;
}

void TSShapeAlloc::set32(S32 value)
{
   copyToBuffer32(&value, 1);
}

void TSShapeAlloc::setF32(F32 value)
{
   // Keeps the bit pattern, not the number: 1.0f is stored as 0x3F800000, and getF32 reverses it.
   S32 word;
   dMemcpy(&word, &value, sizeof(word));
   set32(word);
}

void TSShapeAlloc::set16(S16 value)
{
   copyToBuffer16(&value, 1);
}

void TSShapeAlloc::set8(S8 value)
{
   copyToBuffer8(&value, 1);
}

void TSShapeAlloc::copyToBuffer32(const S32* data, U32 count)
{
   // data must not point into this same buffer, since growing frees the old array before the copy.
   extend(mBuff32, mSize32, mCap32, count);
   if (count)
      dMemcpy(mBuff32 + mSize32, data, count * sizeof(S32));
   mSize32 += count;
}

void TSShapeAlloc::copyToBuffer16(const S16* data, U32 count)
{
   extend(mBuff16, mSize16, mCap16, count);
   if (count)
      dMemcpy(mBuff16 + mSize16, data, count * sizeof(S16));
   mSize16 += count;
}

void TSShapeAlloc::copyToBuffer8(const S8* data, U32 count)
{
   extend(mBuff8, mSize8, mCap8, count);
   if (count)
      dMemcpy(mBuff8 + mSize8, data, count * sizeof(S8));
   mSize8 += count;
}

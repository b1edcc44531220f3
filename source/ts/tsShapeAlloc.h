#ifndef _KORVANE_TSSHAPEALLOC_H_
#define _KORVANE_TSSHAPEALLOC_H_

// The three-buffer form of a shape file: 32-, 16- and 8-bit word buffers
// with guard words in each. The reading half walks the buffers twice, first
// sizing the shape's single memory block, then filling it; the building half
// writes the buffers (the shape writer and the tests use it).
//
// Every read stays inside its own buffer: a read past the end, a guard that
// does not match its counter or a block reservation that differs between the
// passes marks the read failed, after which reads return zeros and null.

#include <cstddef>

#include "math/mPoint.h"
#include "platform/platform.h"

class TSShapeAlloc
{
public:
   /// Alignment of pointers and objects placed in the shape block.
   enum : U32 { ObjectAlign = alignof(std::max_align_t) };

   TSShapeAlloc();
   ~TSShapeAlloc();
   TSShapeAlloc(const TSShapeAlloc&) = delete;
   TSShapeAlloc& operator=(const TSShapeAlloc&) = delete;

   //---------------------------------------------------------------- reading
   /// Points the reader at the three buffers (lengths in elements) and
   /// resets the guards; clear also forgets the shape block (sizing pass).
   void setRead(const S32* buff32, U32 count32, const S16* buff16, U32 count16, const S8* buff8, U32 count8,
                bool clear);

   bool failed() const { return mFailed; }
   void fail() { mFailed = true; }
   /// True while sizing (no block yet).
   bool sizing() const { return mMemBuffer == nullptr; }

   bool has32(U32 count) const { return !mFailed && (U64)count <= (U64)(mEnd32 - mRead32); }
   bool has16(U32 count) const { return !mFailed && (U64)count <= (U64)(mEnd16 - mRead16); }
   bool has8(U32 count) const { return !mFailed && (U64)count <= (U64)(mEnd8 - mRead8); }

   S32 get32()
   {
      if (!has32(1))
      {
         mFailed = true;
         return 0;
      }
      return *mRead32++;
   }
   F32 getF32()
   {
      const S32 word = get32();
      F32 value;
      __builtin_memcpy(&value, &word, sizeof(value));
      return value;
   }
   /// Three float words, in order.
   void getPoint3F(Point3F* p)
   {
      p->x = getF32();
      p->y = getF32();
      p->z = getF32();
   }
   S16 get16();
   S8 get8();
   /// Copies count words to dest (outside the shape); zeros on a short read.
   void get32(S32* dest, U32 count);
   void get16(S16* dest, U32 count);

   /// The current read position, skipping count words; null when short.
   const S32* getPointer32(U32 count);
   const S16* getPointer16(U32 count);
   const S8* getPointer8(U32 count);

   /// Reserves count words in the shape block: the address, or null while
   /// sizing (and on failure).
   S32* allocShape32(U32 count) { return (S32*)allocShapeBytes((U64)count * 4, 4); }
   S16* allocShape16(U32 count) { return (S16*)allocShapeBytes((U64)count * 2, 2); }
   S8* allocShape8(U32 count) { return (S8*)allocShapeBytes(count, 1); }
   /// Reserves room for objects or pointers with host alignment.
   void* allocShapeObject(U64 bytes) { return allocShapeBytes(bytes, ObjectAlign); }
   void* allocShapeBytes(U64 bytes, U32 align);
   /// As allocShapeBytes, the reserved bytes cleared (a table only reserved
   /// here and filled later).
   void* allocShapeCleared(U64 bytes, U32 align)
   {
      void* at = allocShapeBytes(bytes, align);
      if (at)
         dMemset(at, 0, (dsize_t)bytes);
      return at;
   }

   /// Copies count words into the shape block and returns the copy; while
   /// sizing the words are skipped and the result is the read position when
   /// returnSource is set, else null. Null when short.
   const S32* copyToShape32(U32 count, bool returnSource = false);
   const S16* copyToShape16(U32 count, bool returnSource = false);
   const S8* copyToShape8(U32 count, bool returnSource = false);

   /// Pads the block to a multiple of 4 bytes.
   void align32() { allocShapeBytes(0, 4); }

   bool checkGuard32();
   bool checkGuard16();
   bool checkGuard8();
   /// One guard in each buffer; a mismatch fails the read.
   bool checkGuard();

   /// Allocates the block at the size reserved so far and starts the copy
   /// pass's reservations from 0. The block belongs to the caller
   /// (freeShapeBlock) once taken.
   S8* doAlloc();
   S8* getBuffer() const { return mMemBuffer; }
   U32 getSize() const { return mSize; }
   static void freeShapeBlock(S8* block);

   /// Guard mismatches seen since the process began (tests read it).
   static U32 smGuardMismatches;

   //---------------------------------------------------------------- building
   void setWrite();
   void set32(S32 value);
   void setF32(F32 value);
   void set16(S16 value);
   void set8(S8 value);
   void copyToBuffer32(const S32* data, U32 count);
   void copyToBuffer16(const S16* data, U32 count);
   void copyToBuffer8(const S8* data, U32 count);
   void setGuard32() { set32(mSaveGuard32++); }
   void setGuard16() { set16(mSaveGuard16++); }
   void setGuard8() { set8(mSaveGuard8++); }
   void setGuard()
   {
      setGuard32();
      setGuard16();
      setGuard8();
   }
   const S32* getBuffer32() const { return mBuff32; }
   const S16* getBuffer16() const { return mBuff16; }
   const S8* getBuffer8() const { return mBuff8; }
   U32 getBufferSize32() const { return mSize32; }
   U32 getBufferSize16() const { return mSize16; }
   U32 getBufferSize8() const { return mSize8; }

private:
   // reading
   const S32* mRead32;
   const S32* mEnd32;
   const S16* mRead16;
   const S16* mEnd16;
   const S8* mRead8;
   const S8* mEnd8;
   S32 mGuard32;
   S32 mGuard16;
   S32 mGuard8;
   S8* mMemBuffer;
   U32 mSize;
   U32 mCapacity;
   bool mFailed;

   // building
   S32* mBuff32;
   S16* mBuff16;
   S8* mBuff8;
   U32 mSize32, mSize16, mSize8;
   U32 mCap32, mCap16, mCap8;
   S32 mSaveGuard32, mSaveGuard16, mSaveGuard8;

   template <class T> static void extend(T*& buffer, U32& size, U32& capacity, U32 add);
   void freeBuilding();
};

#endif

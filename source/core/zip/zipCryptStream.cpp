/*
 * Decrypts traditionally encrypted zip data while it is read. Attaching derives three keys from
 * the password and runs the 12-byte header through them; each read then fetches cipher bytes from
 * the inner stream, decrypts them in the caller's buffer and moves the keys on. The keys fit just
 * one inner position, so a seek is only noted and the next read brings keys and position together.
 * Password and check byte have to be set before attaching, the end before reading or seeking.
 */
#include "core/zip/zipCryptStream.h"

#include "console/console.h"
#include "core/crc.h"
#include "platform/platform.h"

namespace
{
/// One byte through the CRC-32 register (the key schedule's step).
inline U32 crcStep(U32 crc, U8 byte)
{
   return calculateCRC(&byte, 1, crc);
}

void wipeAndFree(char* text)
{
   if (!text)
      return;
   // The volatile pointer keeps the compiler from dropping writes to memory that is about to be
   // freed.
   volatile char* walk = text;
   while (*walk)
      *walk++ = 0;
   dFree(text);
}

const char* const DefaultPassword = "plumwick";
char* gPassword = nullptr;   // null: the default
}

namespace Zip
{
const char* getDefaultPassword()
{
   return gPassword ? gPassword : DefaultPassword;
}

void setDefaultPassword(const char* password)
{
   // Copied before the old one is wiped, because the argument may be the pointer
   // getDefaultPassword returned.
   char* copy = password ? dStrdup(password) : nullptr;
   wipeAndFree(gPassword);
   gPassword = copy;
}
}

ConsoleFunction(setZipPassword, void, 2, 2,
                "(password) Sets the password encrypted zip members are read with. The password is never printed.")
{
   Zip::setDefaultPassword(argv[1]);
}

//=============================================================================

ZipCryptRStream::ZipCryptRStream()
   : mStream(nullptr), mHeaderStart(0), mDataStart(0), mEnd(0), mKeys{0, 0, 0}, mPassword(nullptr), mDecryptPos(0),
     mPosition(0), mCheckByte(0), mHasCheckByte(false)
{
   setStatus(Closed);
}

ZipCryptRStream::~ZipCryptRStream()
{
   detachStream();
   wipeAndFree(mPassword);
}

void ZipCryptRStream::initKeys()
{
   mKeys[0] = 0x12345678;
   mKeys[1] = 0x23456789;
   mKeys[2] = 0x34567890;
   if (mPassword)
      for (const char* walk = mPassword; *walk; walk++)
         updateKeys((U8)*walk);
}

// A null password counts as an empty one. Call this before attachStream: it resets the keys to
// their state ahead of the header but leaves mDecryptPos alone.
void ZipCryptRStream::setPassword(const char* password)
{
   char* copy = dStrdup(password ? password : "");
   wipeAndFree(mPassword);
   mPassword = copy;
   initKeys();
}

inline void ZipCryptRStream::updateKeys(U8 plain)
{
   mKeys[0] = crcStep(mKeys[0], plain);
   mKeys[1] = (mKeys[1] + (mKeys[0] & 0xFF)) * 134775813 + 1;
   mKeys[2] = crcStep(mKeys[2], (U8)(mKeys[1] >> 24));
}

inline U8 ZipCryptRStream::decryptByte() const
{
   const U32 temp = (mKeys[2] | 2) & 0xFFFF;
   return (U8)((temp * (temp ^ 1)) >> 8);
}

void ZipCryptRStream::decrypt(U8* bytes, U32 count)
{
   for (U32 i = 0; i < count; i++)
   {
      const U8 plain = bytes[i] ^ decryptByte();
      // The keys advance with the plain byte, not the cipher byte, so bytes must pass through in
      // order and exactly once.
      updateKeys(plain);
      bytes[i] = plain;
   }
}

bool ZipCryptRStream::readRaw(U32 count, void* buffer)
{
   // The inner stream may be shared with other readers of the archive.
   if (mStream->getPosition() != mDecryptPos && !mStream->setPosition(mDecryptPos))
      return false;
   return mStream->read(count, buffer) && !mStream->isShortRead();
}

bool ZipCryptRStream::readHeader(bool& checkOk)
{
   initKeys();
   mDecryptPos = mHeaderStart;
   U8 header[EncryptionHeaderSize];
   if (!readRaw(EncryptionHeaderSize, header))
      return false;
   decrypt(header, EncryptionHeaderSize);
   mDecryptPos = mHeaderStart + EncryptionHeaderSize;
   checkOk = !mHasCheckByte || header[EncryptionHeaderSize - 1] == mCheckByte;
   return true;
}

bool ZipCryptRStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   mStream = stream;
   mHeaderStart = stream->getPosition();
   bool checkOk = false;
   if (!readHeader(checkOk) || !checkOk)
   {
      mStream = nullptr;
      setStatus(Closed);
      return false;
   }
   mDataStart = mDecryptPos;
   mPosition = mDataStart;
   setStatus(Ok);
   return true;
}

void ZipCryptRStream::detachStream()
{
   mStream = nullptr;
   mKeys[0] = mKeys[1] = mKeys[2] = 0;
   mHeaderStart = mDataStart = mDecryptPos = mPosition = 0;
   setStatus(Closed);
}

bool ZipCryptRStream::moveTo(U32 position)
{
   // Keys cannot run backwards. With the header at 100 and mDecryptPos at 5000, a move to 200
   // rereads the header, which puts mDecryptPos at 112, then decrypts and discards 88 bytes. The
   // check byte was tested on attaching, so its result is ignored here.
   if (position < mDecryptPos)
   {
      bool checkOk;
      if (!readHeader(checkOk))
         return false;
   }
   U8 scratch[1024];
   while (mDecryptPos < position)
   {
      const U32 count = getMin(position - mDecryptPos, (U32)sizeof(scratch));
      if (!readRaw(count, scratch))
         return false;
      decrypt(scratch, count);
      mDecryptPos += count;
   }
   return true;
}

bool ZipCryptRStream::_read(U32 size, void* buffer)
{
   if (!mStream || mStatus == Closed)
      return false;
   if (!size)
      return true;
   if (mPosition != mDecryptPos && !moveTo(mPosition))
   {
      setStatus(IOError);
      return false;
   }
   // With mEnd at 1000, a 200-byte read at 900 delivers 100 bytes, returns true and sets
   // mShortRead and EOS; the next read finds nothing left and returns false.
   const U32 remaining = mEnd > mDecryptPos ? mEnd - mDecryptPos : 0;
   const U32 count = getMin(size, remaining);
   if (!count)
   {
      setStatus(EOS);
      return false;
   }
   if (!readRaw(count, buffer))
   {
      setStatus(IOError);
      return false;
   }
   decrypt(static_cast<U8*>(buffer), count);
   mDecryptPos += count;
   mPosition = mDecryptPos;
   mShortRead = count < size;
   setStatus(mShortRead ? EOS : Ok);
   return true;
}

bool ZipCryptRStream::hasCapability(Capability cap) const
{
   return mStream && cap != StreamWrite && mStream->hasCapability(cap);
}

U32 ZipCryptRStream::getPosition() const
{
   return mStream ? mPosition : 0;
}

bool ZipCryptRStream::setPosition(U32 position)
{
   if (!mStream || position > mEnd || position < mDataStart)
      return false;
   mPosition = position;
   setStatus(Ok);
   return true;
}

// The inner stream's whole size, not the member's, just as positions are the inner stream's.
U32 ZipCryptRStream::getStreamSize()
{
   return mStream ? mStream->getStreamSize() : 0;
}

#ifndef _KORVANE_ZIP_ZIPCRYPTSTREAM_H_
#define _KORVANE_ZIP_ZIPCRYPTSTREAM_H_

// Reads a member encrypted with the traditional PKWARE scheme of the zip
// format (three keys driven by the password and by every plain byte).
//
// The stream keeps its own place in the inner stream and moves the inner
// stream there before each read, so several readers may share one archive
// stream. Positions are positions of the inner stream; moving backwards
// restarts the decryption from the 12-byte encryption header. A move is
// carried out by the next read, so a reader that puts the position back and
// then reads on from where it was costs nothing.

#include "core/filterStream.h"

class ZipCryptRStream : public FilterStream
{
public:
   enum : U32 { EncryptionHeaderSize = 12 };

   ZipCryptRStream();
   ~ZipCryptRStream() override;

   /// Sets the keys from the password (copied; wiped when replaced).
   void setPassword(const char* password);
   /// Inner position where the member's encrypted bytes end.
   void setEnd(U32 end) { mEnd = end; }
   /// The byte the last header byte must decrypt to: the high byte of the
   /// member's CRC, or of its DOS time when the member uses a data
   /// descriptor. Without one the header is not checked.
   void setCheckByte(U8 checkByte)
   {
      mCheckByte = checkByte;
      mHasCheckByte = true;
   }

   /// Reads and decrypts the encryption header at the inner stream's
   /// position. False when it cannot be read or the check byte does not
   /// match (a wrong password).
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool hasCapability(Capability cap) const override;
   U32 getPosition() const override;
   /// Any inner position from the start of the data to the end.
   bool setPosition(U32 position) override;
   U32 getStreamSize() override;

protected:
   bool _read(U32 size, void* buffer) override;

private:
   Stream* mStream;
   U32 mHeaderStart;
   U32 mDataStart;
   U32 mEnd;
   U32 mKeys[3];
   char* mPassword;
   U32 mDecryptPos;   ///< inner position the keys belong to
   U32 mPosition;     ///< position the caller asked for
   U8 mCheckByte;
   bool mHasCheckByte;

   void initKeys();
   void updateKeys(U8 plain);
   U8 decryptByte() const;
   void decrypt(U8* bytes, U32 count);
   bool readRaw(U32 count, void* buffer);
   /// Reads and decrypts the encryption header at mHeaderStart; the check
   /// byte result in checkOk.
   bool readHeader(bool& checkOk);
   bool moveTo(U32 position);
};

namespace Zip
{
/// The password traditionally encrypted members are read with. A setting
/// (default "plumwick"), never printed.
const char* getDefaultPassword();
/// Replaces the password (null restores the default).
void setDefaultPassword(const char* password);
}

#endif

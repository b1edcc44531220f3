#ifndef _KORVANE_ZIP_FILEHEADER_H_
#define _KORVANE_ZIP_FILEHEADER_H_

// The local file header that stands before each member's data in a zip
// file, and the extra-field registry. Every value is little-endian and read
// or written field by field.

#include "core/tVector.h"
#include "platform/types.h"

class Stream;

namespace Zip
{
enum : U32
{
   LocalHeaderSignature = 0x04034b50,
   CentralDirSignature = 0x02014b50,
   EndOfCentralDirSignature = 0x06054b50,
};

/// General purpose flag bits we look at.
enum : U16
{
   FlagEncrypted = 1 << 0,
   FlagDataDescriptor = 1 << 3,
};

/// Compression methods by number.
enum : U16
{
   MethodStored = 0,
   MethodDeflate = 8,
   MethodAES = 99,
};

/// Reads length bytes into a new terminated buffer that replaces target
/// (freed with dFree); false, with target untouched, when they cannot be read.
bool readText(Stream* stream, U32 length, char*& target);

/// One kind of extra field, known by its 16-bit id. Kinds register a create
/// function; a field of an unregistered kind is skipped when read.
class ExtraField
{
public:
   typedef ExtraField* (*CreateFn)();

   ExtraField(U16 id, CreateFn createFn);
   virtual ~ExtraField() {}

   /// A new field of the registered kind with this id, or null.
   static ExtraField* create(U16 id);
   virtual bool read(Stream* stream) = 0;

   U16 getID() const { return mID; }

protected:
   /// Fields made by create use this; only registry entries link themselves.
   ExtraField() : mNext(nullptr), mID(0), mCreateFn(nullptr) {}

private:
   ExtraField* mNext;
   U16 mID;
   CreateFn mCreateFn;
   static ExtraField* smFirst;
};

/// The local header of one member.
class FileHeader
{
public:
   U32 mHeaderSig;
   U16 mExtractVer;
   U16 mFlags;
   U16 mCompressMethod;
   U16 mModTime;
   U16 mModDate;
   U32 mCRC32;
   U32 mCompressedSize;
   U32 mUncompressedSize;
   char* mFilename;                   ///< owned; null when none
   Vector<ExtraField*> mExtraFields;  ///< owned

   FileHeader();
   /// Copies every field and gives the copy its own name; extra fields are
   /// not carried over (they are never written).
   FileHeader(const FileHeader& other);
   FileHeader& operator=(const FileHeader& other);
   virtual ~FileHeader();

   virtual bool read(Stream* stream);
   virtual bool write(Stream* stream);

   /// Replaces the name with a copy of text (null clears it).
   void setFilename(const char* text);

protected:
   void copyHeaderFields(const FileHeader& other);
   void clearExtraFields();
   /// The fields local and central records share, from the version needed
   /// to extract to the uncompressed size.
   bool readCommonFields(Stream* stream);
   bool writeCommonFields(Stream* stream) const;
};
}

#endif

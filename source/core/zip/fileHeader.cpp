/*
 * Loads, copies and stores a member's header, and builds extra-field objects through a linked list
 * that each registering constructor joins. Reading checks the signature, takes the shared fixed
 * fields in their stored order, then the name, and then steps through the extra block by declared
 * sizes. Writing puts out the same fixed fields and the name with an empty extra block. The header
 * owns its name and its extra-field objects, so replacing or destroying it frees them.
 */
#include "core/zip/fileHeader.h"

#include "core/stream.h"
#include "platform/platform.h"

namespace Zip
{
//=============================================================================
// ExtraField
//=============================================================================

ExtraField* ExtraField::smFirst = nullptr;

// Each new kind goes to the front of the list, so of two kinds with one id the later registered is
// found first.
ExtraField::ExtraField(U16 id, CreateFn createFn) : mNext(smFirst), mID(id), mCreateFn(createFn)
{
   smFirst = this;
}

ExtraField* ExtraField::create(U16 id)
{
   for (ExtraField* walk = smFirst; walk; walk = walk->mNext)
      if (walk->mID == id && walk->mCreateFn)
         return walk->mCreateFn();
   return nullptr;
}

//=============================================================================
// FileHeader
//=============================================================================

FileHeader::FileHeader()
   : mHeaderSig(LocalHeaderSignature), mExtractVer(20), mFlags(0), mCompressMethod(0), mModTime(0), mModDate(0),
     mCRC32(0), mCompressedSize(0), mUncompressedSize(0), mFilename(nullptr)
{
}

// The name must be null before the copying starts, because setFilename frees whatever mFilename
// holds.
FileHeader::FileHeader(const FileHeader& other) : mFilename(nullptr)
{
   copyHeaderFields(other);
}

FileHeader& FileHeader::operator=(const FileHeader& other)
{
   // Assignment leaves the extra fields this header already holds as they are.
   if (this != &other)
      copyHeaderFields(other);
   return *this;
}

FileHeader::~FileHeader()
{
   dFree(mFilename);
   clearExtraFields();
}

void FileHeader::copyHeaderFields(const FileHeader& other)
{
   mHeaderSig = other.mHeaderSig;
   mExtractVer = other.mExtractVer;
   mFlags = other.mFlags;
   mCompressMethod = other.mCompressMethod;
   mModTime = other.mModTime;
   mModDate = other.mModDate;
   mCRC32 = other.mCRC32;
   mCompressedSize = other.mCompressedSize;
   mUncompressedSize = other.mUncompressedSize;
   setFilename(other.mFilename);
}

void FileHeader::clearExtraFields()
{
   for (ExtraField* field : mExtraFields)
      delete field;
   mExtraFields.clear();
}

void FileHeader::setFilename(const char* text)
{
   // The copy is made before the old name is freed, so text may be the current mFilename itself.
   char* copy = text ? dStrdup(text) : nullptr;
   dFree(mFilename);
   mFilename = copy;
}

bool readText(Stream* stream, U32 length, char*& target)
{
   // The extra byte holds the terminator. A length of 0 reads nothing and still yields an empty
   // string.
   char* text = static_cast<char*>(dMalloc(length + 1));
   if (length && (!stream->read(length, text) || stream->isShortRead()))
   {
      dFree(text);
      return false;
   }
   text[length] = 0;
   dFree(target);
   target = text;
   return true;
}

bool FileHeader::readCommonFields(Stream* stream)
{
   return stream->read(&mExtractVer) && stream->read(&mFlags) && stream->read(&mCompressMethod) &&
          stream->read(&mModTime) && stream->read(&mModDate) && stream->read(&mCRC32) &&
          stream->read(&mCompressedSize) && stream->read(&mUncompressedSize);
}

bool FileHeader::writeCommonFields(Stream* stream) const
{
   return stream->write(mExtractVer) && stream->write(mFlags) && stream->write(mCompressMethod) &&
          stream->write(mModTime) && stream->write(mModDate) && stream->write(mCRC32) &&
          stream->write(mCompressedSize) && stream->write(mUncompressedSize);
}

bool FileHeader::read(Stream* stream)
{
   U32 signature;
   if (!stream->read(&signature) || signature != LocalHeaderSignature)
      return false;
   mHeaderSig = signature;

   U16 nameLength, extraLength;
   if (!readCommonFields(stream) || !stream->read(&nameLength) || !stream->read(&extraLength) ||
       !readText(stream, nameLength, mFilename))
      return false;

   // Extra fields: {id, size, data}. Kinds nobody registered are skipped;
   // the stream ends up just after the whole extra block either way.
   clearExtraFields();
   // With start 100 and extraLength 13, end is 113. A field of size 7 moves position to 111, where
   // no further 4-byte field head fits, and the last seek goes to 113.
   const U32 start = stream->getPosition();
   const U32 end = start + extraLength;
   U32 position = start;
   while (position + 4 <= end)
   {
      U16 id, size;
      if (!stream->read(&id) || !stream->read(&size))
         return false;
      if (ExtraField* field = ExtraField::create(id))
      {
         if (field->read(stream))
            mExtraFields.push_back(field);
         else
            delete field;
      }
      // The step follows the declared size, not what field->read consumed, so a field that reads
      // too little or too much cannot shift the next one.
      position += 4 + size;
      if (position > end)
         break;
      if (stream->getPosition() != position && !stream->setPosition(position))
         return false;
   }
   if (stream->getPosition() != end && !stream->setPosition(end))
      return false;
   return true;
}

bool FileHeader::write(Stream* stream)
{
   // The length is stored in 16 bits, so a name of 70000 characters is cut to its first 65535.
   const U16 nameLength = (U16)getMin(dStrlen(mFilename), (U32)0xFFFF);
   bool ok = stream->write((U32)LocalHeaderSignature) && writeCommonFields(stream) && stream->write(nameLength) &&
             stream->write((U16)0);
   if (ok && nameLength)
      ok = stream->write(nameLength, mFilename);
   return ok;
}
}

/*
 * Reads and writes the two records that describe a zip archive's contents: the directory entry of
 * a member and the end record that locates the directory. To open an archive, findInStream leaves
 * the stream at the end record, and read then loads the offset and size of the directory. Both
 * read methods demand their own signature first and return false at the first step that fails,
 * which can leave the fields partly filled. Each record owns its comment as heap memory and frees
 * it on destruction.
 */
#include "core/zip/centralDir.h"

#include "core/stream.h"
#include "platform/platform.h"

namespace Zip
{
//=============================================================================
// CentralDir
//=============================================================================

CentralDir::CentralDir()
   : mDiskNumStart(0), mInternalFileAttr(0), mExternalFileAttr(0), mLocalHeadOffset(0), mVersionMadeBy(0),
     mFileComment(nullptr), mInternalFlags(0)
{
   mHeaderSig = CentralDirSignature;
}

CentralDir::CentralDir(const FileHeader& header) : CentralDir()
{
   copyHeaderFields(header);
   // Set after the copy, so the record carries the directory signature whatever the copied header
   // held.
   mHeaderSig = CentralDirSignature;
}

// The comment pointer must be null before the assignment runs, because setFileComment frees the
// old value. The other fields get their values from the assignment.
CentralDir::CentralDir(const CentralDir& other) : FileHeader(other), mFileComment(nullptr)
{
   *this = other;
}

CentralDir& CentralDir::operator=(const CentralDir& other)
{
   if (this == &other)
      return *this;
   copyHeaderFields(other);
   mDiskNumStart = other.mDiskNumStart;
   mInternalFileAttr = other.mInternalFileAttr;
   mExternalFileAttr = other.mExternalFileAttr;
   mLocalHeadOffset = other.mLocalHeadOffset;
   mVersionMadeBy = other.mVersionMadeBy;
   mInternalFlags = other.mInternalFlags;
   setFileComment(other.mFileComment);
   return *this;
}

CentralDir::~CentralDir()
{
   dFree(mFileComment);
}

void CentralDir::setFileComment(const char* text)
{
   // Duplicated before the old comment is freed, so text may point into the current comment.
   char* copy = text ? dStrdup(text) : nullptr;
   dFree(mFileComment);
   mFileComment = copy;
}

bool CentralDir::read(Stream* stream)
{
   U32 signature;
   if (!stream->read(&signature) || signature != CentralDirSignature)
      return false;
   mHeaderSig = signature;

   U16 nameLength, extraLength, commentLength;
   // The three lengths come together, ahead of the fixed fields and the texts they measure, so
   // they are held in locals until the name, extra field and comment are reached in that order.
   if (!stream->read(&mVersionMadeBy) || !readCommonFields(stream) || !stream->read(&nameLength) ||
       !stream->read(&extraLength) || !stream->read(&commentLength) || !stream->read(&mDiskNumStart) ||
       !stream->read(&mInternalFileAttr) || !stream->read(&mExternalFileAttr) || !stream->read(&mLocalHeadOffset) ||
       !readText(stream, nameLength, mFilename))
      return false;
   // The extra field is skipped and not kept; write accordingly stores an extra length of 0.
   if (extraLength && !stream->setPosition(stream->getPosition() + extraLength))
      return false;
   if (!readText(stream, commentLength, mFileComment))
      return false;

   // Some writers mark empty members as deflated with no data at all.
   if (mCompressMethod != MethodStored && mCompressedSize == 0 && mUncompressedSize == 0)
      mCompressMethod = MethodStored;
   return true;
}

bool CentralDir::write(Stream* stream)
{
   // The length fields are 16 bits wide, so a longer text is cut to 65,535 bytes and the stored
   // length still matches the bytes written.
   const U16 nameLength = (U16)getMin(dStrlen(mFilename), (U32)0xFFFF);
   const U16 commentLength = (U16)getMin(dStrlen(mFileComment), (U32)0xFFFF);
   bool ok = stream->write((U32)CentralDirSignature) && stream->write(mVersionMadeBy) && writeCommonFields(stream) &&
             stream->write(nameLength) && stream->write((U16)0) &&
             stream->write(commentLength) && stream->write(mDiskNumStart) && stream->write(mInternalFileAttr) &&
             stream->write(mExternalFileAttr) && stream->write(mLocalHeadOffset);
   if (ok && nameLength)
      ok = stream->write(nameLength, mFilename);
   if (ok && commentLength)
      ok = stream->write(commentLength, mFileComment);
   return ok;
}

//=============================================================================
// EndOfCentralDir
//=============================================================================

namespace
{
// Built byte by byte, lowest first, so the result depends on neither the host's byte order nor the
// alignment of the pointer: 0x16 0x00 gives 22.
U16 loadU16(const U8* bytes)
{
   return (U16)(bytes[0] | (bytes[1] << 8));
}
U32 loadU32(const U8* bytes)
{
   return (U32)bytes[0] | ((U32)bytes[1] << 8) | ((U32)bytes[2] << 16) | ((U32)bytes[3] << 24);
}
}

EndOfCentralDir::EndOfCentralDir()
   : mHeaderSig(EndOfCentralDirSignature), mDiskNum(0), mStartCDDiskNum(0), mNumEntriesInThisCD(0),
     mTotalEntriesInCD(0), mCDSize(0), mCDOffset(0), mCommentSize(0), mZipComment(nullptr)
{
}

EndOfCentralDir::~EndOfCentralDir()
{
   dFree(mZipComment);
}

bool EndOfCentralDir::findInStream(Stream* stream)
{
   const U32 savedPosition = stream->getPosition();
   const U32 size = stream->getStreamSize();
   if (size < BaseSize)
      return false;

   // The record and its comment lie in the last BaseSize + 65,535 bytes.
   const U32 tailLength = getMin(size, (U32)(BaseSize + MaxCommentSize));
   // For a stream of 100,000 bytes the tail is 65,557 bytes long and starts at 34,443; a stream
   // shorter than the maximum is read whole from 0.
   const U32 tailStart = size - tailLength;
   U8* tail = static_cast<U8*>(dMalloc(tailLength));
   bool found = false;
   U32 recordPosition = 0;
   if (stream->setPosition(tailStart) && stream->read(tailLength, tail) && !stream->isShortRead())
   {
      // Starts at the last place where a record without comment fits. The index is signed so that
      // the loop can end by stepping below 0.
      for (S32 i = (S32)(tailLength - BaseSize); i >= 0 && !found; i--)
      {
         const U8* record = tail + i;
         if (loadU32(record) != EndOfCentralDirSignature)
            continue;
         const U32 commentSize = loadU16(record + 20);
         // With a tail of 100 bytes and a comment of 8, only a record at index 70 passes, as 70 +
         // 22 + 8 = 100.
         if ((U32)i + BaseSize + commentSize != tailLength)
            continue;
         // Added in 64 bits, because two large 32-bit values could wrap round to a small sum and
         // pass the test below.
         const U64 directoryEnd = (U64)loadU32(record + 16) + loadU32(record + 12);
         if (directoryEnd > (U64)tailStart + (U32)i)
            continue;
         found = true;
         recordPosition = tailStart + (U32)i;
      }
   }
   dFree(tail);

   if (found && stream->setPosition(recordPosition))
      return true;
   stream->setPosition(savedPosition);
   return false;
}

bool EndOfCentralDir::read(Stream* stream)
{
   U32 signature;
   if (!stream->read(&signature) || signature != EndOfCentralDirSignature)
      return false;
   mHeaderSig = signature;
   U16 commentSize;
   if (!stream->read(&mDiskNum) || !stream->read(&mStartCDDiskNum) || !stream->read(&mNumEntriesInThisCD) ||
       !stream->read(&mTotalEntriesInCD) || !stream->read(&mCDSize) || !stream->read(&mCDOffset) ||
       !stream->read(&commentSize))
      return false;

   // The size member is set only after the text has been read, so a failed read does not give it
   // the new length.
   if (!readText(stream, commentSize, mZipComment))
      return false;
   mCommentSize = commentSize;
   return true;
}

bool EndOfCentralDir::write(Stream* stream)
{
   bool ok = stream->write((U32)EndOfCentralDirSignature) && stream->write(mDiskNum) &&
             stream->write(mStartCDDiskNum) && stream->write(mNumEntriesInThisCD) &&
             stream->write(mTotalEntriesInCD) && stream->write(mCDSize) && stream->write(mCDOffset);
   // Without a comment buffer the stored length is 0, whatever mCommentSize says, so the record
   // does not announce bytes that are not written.
   const U16 commentSize = mZipComment ? mCommentSize : 0;
   ok = ok && stream->write(commentSize);
   if (ok && commentSize)
      ok = stream->write(commentSize, mZipComment);
   return ok;
}

void EndOfCentralDir::setZipComment(U16 length, const U8* bytes)
{
   // Widened before adding 1, so a comment of 65,535 bytes still gets room for its terminator. The
   // old comment is freed only after the copy, so bytes may point into it.
   char* comment = static_cast<char*>(dMalloc((U32)length + 1));
   if (length)
      dMemcpy(comment, bytes, length);
   comment[length] = 0;
   dFree(mZipComment);
   mZipComment = comment;
   mCommentSize = length;
}

void EndOfCentralDir::setZipComment(const char* text)
{
   const U32 length = getMin(dStrlen(text), (U32)MaxCommentSize);
   setZipComment((U16)length, reinterpret_cast<const U8*>(text ? text : ""));
}
}

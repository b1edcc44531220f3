#ifndef _KORVANE_ZIP_CENTRALDIR_H_
#define _KORVANE_ZIP_CENTRALDIR_H_

// The central directory record of a member and the end of central directory
// record that closes a zip file.

#include "core/zip/fileHeader.h"

namespace Zip
{
/// One member's record in the central directory, with what the archive
/// keeps about it while it is open.
struct CentralDir : public FileHeader
{
   /// Bits of mInternalFlags.
   enum InternalFlags : U32
   {
      /// Written since the archive was opened; the data lies in a temporary file.
      Dirty = 1 << 0,
      /// Deleted; stays in the tree until the archive closes.
      Deleted = 1 << 2,
      /// A write stream on the member is open.
      OpenForWrite = 1 << 3,
   };

   U16 mDiskNumStart;
   U16 mInternalFileAttr;
   U32 mExternalFileAttr;
   U32 mLocalHeadOffset;
   U16 mVersionMadeBy;
   char* mFileComment;   ///< owned; null when none
   U32 mInternalFlags;

   CentralDir();
   /// Takes the local header's fields (a new member's record).
   explicit CentralDir(const FileHeader& header);
   CentralDir(const CentralDir& other);
   CentralDir& operator=(const CentralDir& other);
   ~CentralDir() override;

   bool read(Stream* stream) override;
   bool write(Stream* stream) override;

   void setFileComment(const char* text);
};

/// The record at the end of a zip file that says where its central
/// directory lies.
class EndOfCentralDir
{
public:
   /// Size of the record without its comment.
   enum : U32 { BaseSize = 22, MaxCommentSize = 65535 };

   U32 mHeaderSig;
   U16 mDiskNum;
   U16 mStartCDDiskNum;
   U16 mNumEntriesInThisCD;
   U16 mTotalEntriesInCD;
   U32 mCDSize;
   U32 mCDOffset;
   U16 mCommentSize;
   char* mZipComment;   ///< owned; null when none (may hold zero bytes)

   EndOfCentralDir();
   virtual ~EndOfCentralDir();
   EndOfCentralDir(const EndOfCentralDir&) = delete;
   EndOfCentralDir& operator=(const EndOfCentralDir&) = delete;

   /// Finds the end record and leaves the stream at its start. The record is
   /// looked for backwards from the end of the stream; a candidate counts
   /// only when its comment reaches exactly to the end of the stream and its
   /// central directory lies before it, so the signature bytes appearing in
   /// member data or in the comment cannot be taken for it. False, with the
   /// position restored, when there is none.
   virtual bool findInStream(Stream* stream);
   virtual bool read(Stream* stream);
   virtual bool write(Stream* stream);
   virtual void setZipComment(const char* text);
   virtual void setZipComment(U16 length, const U8* bytes);
};
}

#endif

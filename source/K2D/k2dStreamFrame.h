#ifndef _KORVANE_K2DSTREAMFRAME_H_
#define _KORVANE_K2DSTREAMFRAME_H_

// The frame every 2D object stream shares: a U32 four-letter tag, an S32
// version looked up in the class's version table (older versions readable
// but marked deprecated), the warnings named after the class, and the rule
// that an object already written for a serialise id is not written again.

#include "K2D/k2dVector.h"
#include "core/stream.h"
#include "platform/types.h"

/// A four-letter tag as the U32 whose little-endian bytes spell it.
constexpr U32 k2dMakeStreamTag(const char (&text)[5])
{
   return (U32)(U8)text[0] | (U32)(U8)text[1] << 8 | (U32)(U8)text[2] << 16 | (U32)(U8)text[3] << 24;
}

class k2dStreamFrame
{
public:
   struct Version
   {
      S32 version;
      bool deprecated;   ///< read only, with a warning when "$pref::K2D::warnFileDeprecated" is set
   };

   /// The class name is used in every warning ("k2dPhysics::loadStream() - ...").
   k2dStreamFrame(const char* className, U32 tag, S32 currentVersion, const Version* versions, U32 versionCount)
      : mClassName(className), mTag(tag), mCurrentVersion(currentVersion), mVersions(versions),
        mVersionCount(versionCount)
   {
   }

   /// The serialise-id rule every streaming scene class follows: each class
   /// level remembers the id it last wrote with. False (nothing to write,
   /// neither this level nor its base) when the id is the remembered one;
   /// otherwise the id is remembered and true is returned.
   static bool claimSerialiseId(U32& lastSerialiseId, U32 serialiseId)
   {
      if (serialiseId == lastSerialiseId)
         return false;
      lastSerialiseId = serialiseId;
      return true;
   }

   /// Writes the tag and the current version; false after the header warning.
   bool writeHeader(Stream& stream) const;

   /// Starts a save. When serialiseId equals lastSerialiseId the object has
   /// already been written for this save: nothing is written and `skip` is
   /// set. Otherwise lastSerialiseId takes the id and the tag and current
   /// version are written; false (after the header warning) when that fails.
   bool beginSave(Stream& stream, U32& lastSerialiseId, U32 serialiseId, bool& skip) const;

   /// Reads and checks the tag and version. False, after the warning, for a
   /// wrong tag, an unknown version or a stream too short for the header;
   /// a deprecated version warns when the preference asks for it.
   bool beginLoad(Stream& stream, S32& version) const;

   /// The warning for a body cut short: "<class>::loadStream() - Stream ended
   /// before the object was read!". Returns false for the caller to pass on.
   bool reportShortRead() const;

   /// A value read that must be a finite number: true when it is. Otherwise
   /// false, after the warning "<class>::loadStream() - Invalid <field>!
   /// (<value>)", which names the file being read (k2dStreamSource) when
   /// there is one. The caller keeps the field as it was.
   bool checkFinite(const char* field, F32 value) const;
   bool checkFinite(const char* field, const k2dVector& value) const;

   const char* getClassName() const { return mClassName; }

private:
   const char* mClassName;
   U32 mTag;
   S32 mCurrentVersion;
   const Version* mVersions;
   U32 mVersionCount;
};

/// Names the file a load reads while it lives, for the warnings of the
/// readers the load calls (loads may nest: the outer name comes back).
class k2dStreamSource
{
public:
   explicit k2dStreamSource(const char* fileName) : mPrevious(sCurrent) { sCurrent = fileName; }
   ~k2dStreamSource() { sCurrent = mPrevious; }
   k2dStreamSource(const k2dStreamSource&) = delete;
   k2dStreamSource& operator=(const k2dStreamSource&) = delete;

   /// The file being read, or null for a stream of no file (a copy, a clone).
   static const char* current() { return sCurrent; }

private:
   const char* mPrevious;
   static const char* sCurrent;
};

/// Reads values in order and remembers whether any read failed, so a reader
/// can read a whole block and test once.
class k2dStreamReader
{
   Stream& mStream;
   bool mOk;

public:
   explicit k2dStreamReader(Stream& stream) : mStream(stream), mOk(true) {}
   bool ok() const { return mOk; }

   template <class T> void operator()(T& value)
   {
      if (mOk && !mStream.read(&value))
         mOk = false;
   }
   /// One byte; any non-zero byte reads as true (as Stream::read(bool*)),
   /// taken through the inline byte read.
   void operator()(bool& value)
   {
      U8 byte;
      if (mOk && mStream.read(&byte))
         value = byte != 0;
      else
         mOk = false;
   }
   void operator()(k2dVector& v)
   {
      (*this)(v.x);
      (*this)(v.y);
   }
   /// A short string (length byte and bytes) into a 256-byte buffer; a cut
   /// string fails the read.
   void string(char* buffer)
   {
      buffer[0] = 0;
      U8 length = 0;
      (*this)(length);
      if (!mOk)
         return;
      // Eight bytes at a time, then single bytes: reads of a fixed size
      // stay a plain load from the stream's buffer.
      U32 done = 0;
      for (; length - done >= 8; done += 8)
         if (!mStream.read(8, buffer + done) || mStream.isShortRead())
            break;
      if (length - done < 8)
         for (; done < length; ++done)
            if (!mStream.read(1, buffer + done) || mStream.isShortRead())
               break;
      if (done < length)
      {
         mOk = false;
         buffer[0] = 0;
         return;
      }
      buffer[length] = 0;
   }
};

#endif

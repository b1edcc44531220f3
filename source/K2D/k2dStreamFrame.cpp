#include "K2D/k2dStreamFrame.h"

#include "console/console.h"

bool k2dStreamFrame::beginSave(Stream& stream, U32& lastSerialiseId, U32 serialiseId, bool& skip) const
{
   skip = !claimSerialiseId(lastSerialiseId, serialiseId);
   return skip || writeHeader(stream);
}

bool k2dStreamFrame::writeHeader(Stream& stream) const
{
   if (!stream.write(mTag) || !stream.write(mCurrentVersion))
   {
      Con::warnf("%s::saveStream() - Couldn't Save Stream Header/Version!", mClassName);
      return false;
   }
   return true;
}

bool k2dStreamFrame::beginLoad(Stream& stream, S32& version) const
{
   U32 tag;
   if (!stream.read(&tag) || tag != mTag)
   {
      Con::warnf("%s::loadStream() - Invalid Stream Header ID!", mClassName);
      return false;
   }
   U32 stored;
   if (!stream.read(&stored))
      return reportShortRead();
   version = (S32)stored;
   for (U32 i = 0; i < mVersionCount; i++)
   {
      if (mVersions[i].version != version)
         continue;
      if (mVersions[i].deprecated && Con::getBoolVariable("$pref::K2D::warnFileDeprecated"))
         Con::warnf("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", mClassName,
                    version);
      return true;
   }
   Con::warnf("%s::loadStream() - Could not find handler for Version %d!", mClassName, version);
   return false;
}

bool k2dStreamFrame::reportShortRead() const
{
   Con::warnf("%s::loadStream() - Stream ended before the object was read!", mClassName);
   return false;
}

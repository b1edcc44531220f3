/*
 * Writes and checks the tag and version that stand before an object's body in a stream, and words
 * the warnings for a body that is cut short or holds a number that is not finite. beginSave claims
 * the serialise id before writeHeader puts out the tag and then the version; beginLoad reads them
 * back in that order. Failures return false after a warning, so a reader can pass the result
 * straight on.
 */
#include "K2D/k2dStreamFrame.h"

#include <cmath>

#include "console/console.h"

const char* k2dStreamSource::sCurrent = nullptr;

bool k2dStreamFrame::beginSave(Stream& stream, U32& lastSerialiseId, U32 serialiseId, bool& skip) const
{
   skip = !claimSerialiseId(lastSerialiseId, serialiseId);
   // A repeated id also returns true, so the caller has to test skip before it writes a body.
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
   // A failed read ends the test before the unset tag is compared, and gets the same warning as a
   // wrong tag.
   if (!stream.read(&tag) || tag != mTag)
   {
      Con::warnf("%s::loadStream() - Invalid Stream Header ID!", mClassName);
      return false;
   }
   U32 stored;
   if (!stream.read(&stored))
      return reportShortRead();
   // Set before the table is searched, so the caller's version changes even when the load is then
   // refused.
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

// A stream is outside data: a value that is not a finite number is refused
// as the setters refuse it from a script, so that it never reaches a pose or
// a motion (one bad body spreads it to every body it touches).
bool k2dStreamFrame::checkFinite(const char* field, F32 value) const
{
   if (std::isfinite(value))
      return true;
   if (const char* file = k2dStreamSource::current())
      Con::warnf("%s::loadStream() - Invalid %s in file '%s'! (%f)", mClassName, field, file, value);
   else
      Con::warnf("%s::loadStream() - Invalid %s! (%f)", mClassName, field, value);
   return false;
}

bool k2dStreamFrame::checkFinite(const char* field, const k2dVector& value) const
{
   if (std::isfinite(value.x) && std::isfinite(value.y))
      return true;
   if (const char* file = k2dStreamSource::current())
      Con::warnf("%s::loadStream() - Invalid %s in file '%s'! (%f, %f)", mClassName, field, file, value.x, value.y);
   else
      Con::warnf("%s::loadStream() - Invalid %s! (%f, %f)", mClassName, field, value.x, value.y);
   return false;
}

// Result texts of the scene object's script methods and the id-list writer.

#include "K2D/k2dSceneObjectMethods.h"

#include "console/console.h"
#include "platform/platform.h"

namespace k2dMethodText
{
const char* pair(F32 x, F32 y)
{
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%f %f", x, y);
   return buffer;
}

const char* flags(bool a, bool b)
{
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", a, b);
   return buffer;
}

bool optionalBool(S32 argc, const char** argv, S32 index, bool fallback)
{
   return index < argc ? dAtob(argv[index]) : fallback;
}

F32 optionalFloat(S32 argc, const char** argv, S32 index, F32 fallback)
{
   return index < argc ? dAtof(argv[index]) : fallback;
}
} // namespace k2dMethodText

k2dIdListWriter::k2dIdListWriter(const char* overflowWarning)
   : mBuffer(Con::getReturnBuffer(Size)), mLength(0), mFull(false), mWarning(overflowWarning)
{
   mBuffer[0] = '\0';
}

bool k2dIdListWriter::add(S32 id)
{
   if (mFull)
      return false;
   char text[16];
   const U32 length = (U32)dSprintf(text, sizeof(text), "%d ", id);
   if (mLength + length > Size - 1)
   {
      mFull = true;
      Con::warnf("%s", mWarning);
      return false;
   }
   dMemcpy(mBuffer + mLength, text, length + 1);
   mLength += length;
   return true;
}

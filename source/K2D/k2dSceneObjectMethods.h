#ifndef _KORVANE_K2DSCENEOBJECTMETHODS_H_
#define _KORVANE_K2DSCENEOBJECTMETHODS_H_

// What the scene object's script methods share: their result texts in the
// console's return space, and the writer of id lists ("%d " per id) that
// never grows past the 4096 bytes scripts are given.

#include "K2D/k2dVector.h"
#include "platform/types.h"

namespace k2dMethodText
{
/// "%f %f" in the return space.
const char* pair(F32 x, F32 y);
inline const char* pair(const k2dVector& v)
{
   return pair(v.x, v.y);
}
/// "%d %d" in the return space.
const char* flags(bool a, bool b);
/// The named value as a bool argument with a default when the call lacks it.
bool optionalBool(S32 argc, const char** argv, S32 index, bool fallback);
F32 optionalFloat(S32 argc, const char** argv, S32 index, F32 fallback);
} // namespace k2dMethodText

/// Writes "%d " per id into a 4096-byte return buffer. The first id that
/// would not fit (with its terminator) prints the caller's warning and ends
/// the list: only whole ids are ever written.
class k2dIdListWriter
{
public:
   enum
   {
      Size = 4096
   };

   explicit k2dIdListWriter(const char* overflowWarning);
   /// False once the list is full (the warning has been printed).
   bool add(S32 id);
   const char* text() const { return mBuffer; }
   bool full() const { return mFull; }

private:
   char* mBuffer;
   U32 mLength;
   bool mFull;
   const char* mWarning;
};

#endif

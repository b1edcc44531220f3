#ifndef _KORVANE_K2DSCENEOBJECTMETHODS_H_
#define _KORVANE_K2DSCENEOBJECTMETHODS_H_

// What the scene object's script methods share: their result texts in the
// console's return space, and (from k2dIdList.h) the writer of id lists.

#include "K2D/k2dIdList.h"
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

#endif

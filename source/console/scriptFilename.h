#ifndef _KORVANE_SCRIPTFILENAME_H_
#define _KORVANE_SCRIPTFILENAME_H_

// Path expandos: named base directories that tool file names start with
// ("^name/..."). The engine adds none of its own, so every look-up fails
// unless a host program adds one.

#include "platform/types.h"

namespace Con
{
struct PathExpando
{
   StringTableEntry mPath;
   bool mToolsOnly;
};

/// Adds or replaces the expando of that name (names compare without case).
void addPathExpando(const char* name, const char* path, bool toolsOnly = false);
void removePathExpando(const char* name);
/// The expando of that name, or null.
const PathExpando* getPathExpando(const char* name);
}

#endif

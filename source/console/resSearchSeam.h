#ifndef _KORVANE_RESSEARCHSEAM_H_
#define _KORVANE_RESSEARCHSEAM_H_

// SEAM: the resource manager's pattern search and write-name check arrive
// with the search-path work (ResManager::findMatch, findMatchMultiExprs,
// isValidWriteFileName). Until they do, no file matches a pattern and only
// the preferences and user data directories take writes. This header goes
// when they land.

#include "core/resManager.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"

namespace ResSearchSeam
{
inline ResourceObject* findMatch(const char*, const char** fileName, ResourceObject*)
{
   *fileName = nullptr;
   return nullptr;
}

inline ResourceObject* findMatchMultiExprs(const char*, const char** fileName, ResourceObject*)
{
   *fileName = nullptr;
   return nullptr;
}

inline bool isValidWriteFileName(const char* name)
{
   const char* bases[2] = {Platform::getPrefsPath(), Platform::getUserDataDirectory()};
   for (const char* base : bases)
      if (base && *base && !dStrnicmp(name, base, dStrlen(base)))
         return true;
   return false;
}
}

#endif

#ifndef _KORVANE_K2DMASKLIST_H_
#define _KORVANE_K2DMASKLIST_H_

// Lists of bit numbers that script methods turn into masks (debug modes,
// layers, graph groups): the words of the first argument when it is the
// only one after the object, otherwise one number per argument.

#include "K2D/k2dStringElements.h"
#include "platform/platform.h"

/// Calls take(number) for each number of the list that begins at argv[2];
/// false, calling nothing, when the first argument holds no word.
template <class Take>
bool k2dReadMaskList(S32 argc, const char** argv, Take take)
{
   const U32 words = k2dStringElements::getStringElementCount(argv[2]);
   if (words == 0)
      return false;
   if (argc == 3)
      for (U32 i = 0; i < words; ++i)
         take(dAtoi(k2dStringElements::getStringElement(argv[2], i)));
   else
      for (S32 i = 2; i < argc; ++i)
         take(dAtoi(argv[i]));
   return true;
}

#endif

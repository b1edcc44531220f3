#ifndef _KORVANE_K2DSCENEGRAPHDATABLOCK_H_
#define _KORVANE_K2DSCENEGRAPHDATABLOCK_H_

// The configuration of a scene graph's container and sorting, applied when
// a scene graph whose "config" names it is registered.

#include "K2D/k2dBaseDatablock.h"

class k2dSceneGraphDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   F32 mContainerBinSize;
   S32 mContainerBinCount;
   bool mUseLayerSorting;
   bool mLastInFrontSorting;

   k2dSceneGraphDatablock();
   DECLARE_CONOBJECT(k2dSceneGraphDatablock);
   static void initPersistFields();
};

#endif

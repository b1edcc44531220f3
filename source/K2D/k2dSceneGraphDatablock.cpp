/*
 * Sets the default values of a scene graph's configuration and exposes its four fields to scripts
 * by name, each tied by offset to the member it fills, after the parent class has registered its
 * own.
 */
#include "K2D/k2dSceneGraphDatablock.h"

IMPLEMENT_CO_DATABLOCK_V1(k2dSceneGraphDatablock);

k2dSceneGraphDatablock::k2dSceneGraphDatablock()
   : mContainerBinSize(16.0f), mContainerBinCount(32), mUseLayerSorting(true), mLastInFrontSorting(true)
{
}

void k2dSceneGraphDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("containerBinSize", TypeF32, Offset(mContainerBinSize, k2dSceneGraphDatablock));
   addField("containerBinCount", TypeS32, Offset(mContainerBinCount, k2dSceneGraphDatablock));
   addField("useLayerSorting", TypeBool, Offset(mUseLayerSorting, k2dSceneGraphDatablock));
   addField("lastInFrontSorting", TypeBool, Offset(mLastInFrontSorting, k2dSceneGraphDatablock));
}

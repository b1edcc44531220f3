#ifndef _KORVANE_K2DACTIVETILE_H_
#define _KORVANE_K2DACTIVETILE_H_

// Active tiles: small objects that live in one cell of a tile layer and
// behave and draw by their own code. The tile map makes one by class name
// for a cell, ticks it with the scene and deletes it when the cell lets it
// go. The base does nothing in any of its hooks.

#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "console/simObjectPtr.h"
#include "math/mRect.h"

class Stream;

/// One textured triangle strip over four corners in the order top-left,
/// top-right, bottom-left, bottom-right, with the texture area's matching
/// corners: vertex and texture-coordinate arrays on (two floats each),
/// colour and point-size arrays off. Tiles and the layers drawing them use it.
void k2dDrawTileStrip(const k2dVector& tl, const k2dVector& tr, const k2dVector& bl, const k2dVector& br, F32 left,
                      F32 top, F32 right, F32 bottom);

/// The datablock class active tiles refer to (no fields of its own).
class k2dActiveTileDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   DECLARE_CONOBJECT(k2dActiveTileDatablock);
};

class k2dActiveTile : public SimObject
{
   typedef SimObject Parent;

public:
   SimObjectPtr<k2dActiveTileDatablock> mConfigDataBlock;
   U32 mActiveTileSerialiseID;
   U32 mActiveTileStreamTag;
   /// Position in the owning tile map's active-tile list (kept by the map).
   U32 mTileListIndex;

   k2dActiveTile();
   DECLARE_CONOBJECT(k2dActiveTile);

   /// Refuses to register with a datablock that is set but not valid.
   bool onAdd() override;

   void setDatablock(k2dActiveTileDatablock* datablock) { mConfigDataBlock = datablock; }
   k2dActiveTileDatablock* getDatablock() const { return mConfigDataBlock; }

   /// Back to the tile's starting state (set, layer reset).
   virtual void resetTile() {}
   /// One scene tick.
   virtual void integrateObject(F32, F32) {}
   /// Draws the tile into its cell; quad holds the cell's world corners
   /// top-left, top-right, bottom-right, bottom-left.
   virtual void renderObject(const RectF&, const RectF&, const k2dVector*) {}
   /// "2DAT" version 1 with no body.
   virtual bool loadStream(Stream& stream, k2dSceneGraphBase* scene, k2dSceneObject::tSerialiseList& objects,
                           bool keepDrawOrder);
   /// Writes nothing (and succeeds) for the id it last wrote with.
   virtual bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey);
};

#endif

#ifndef _KORVANE_K2DTESTTILE_H_
#define _KORVANE_K2DTESTTILE_H_

// A sample active tile that fills its cell with a colour pulsing from black
// to its own colour once a second, from its own phase. Phase and colour are
// drawn afresh at every reset; only the time is saved.

#include "K2D/activeTiles/k2dActiveTile.h"
#include "core/color.h"

class k2dTestTileDatablock : public k2dActiveTileDatablock
{
   typedef k2dActiveTileDatablock Parent;

public:
   DECLARE_CONOBJECT(k2dTestTileDatablock);
};

class k2dTestTile : public k2dActiveTile
{
   typedef k2dActiveTile Parent;

public:
   F32 mTime;
   F32 mPhase;
   ColorF mColour;
   U32 mTestTileSerialiseID;
   U32 mTestTileStreamTag;

   k2dTestTile();
   DECLARE_CONOBJECT(k2dTestTile);

   void resetTile() override;
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;
   void renderObject(const RectF& viewRect, const RectF& clipRect, const k2dVector* quad) override;
   /// The base block, then "2DAT" version 1 and the time (F32).
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, k2dSceneObject::tSerialiseList& objects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;

   /// The colour drawn now: the tile's colour times fmod(time + phase, 1).
   ColorF getCurrentColour() const;
};

#endif

#ifndef _KORVANE_K2DTILEMAP_H_
#define _KORVANE_K2DTILEMAP_H_

// The scene's global tile map, for now without layers: every scene graph
// makes one when it is registered. It is never picked and takes part in no
// collision, and hides itself at every tick.

#include "K2D/k2dSceneObject.h"

class k2dTileMap : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   k2dTileMap();
   DECLARE_CONOBJECT(k2dTileMap);

   void integrateObject(F32 sceneTime, F32 elapsedTime) override;

   /// The scene-object block, then "2DTM": version and a layer count of 0.
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;

private:
   U32 mTileMapSerialiseID;
};

#endif

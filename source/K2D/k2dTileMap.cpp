// The scene's global tile map (no layers yet).

#include "K2D/k2dTileMap.h"

IMPLEMENT_CONOBJECT(k2dTileMap);

k2dTileMap::k2dTileMap() : mTileMapSerialiseID(1)
{
   mPickingAllowed = false;
   mCollisionSendAllowed = false;
   mCollisionReceiveAllowed = false;
}

void k2dTileMap::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   Parent::integrateObject(sceneTime, elapsedTime);
   setVisible(false);
}

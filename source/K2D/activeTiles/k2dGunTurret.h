#ifndef _KORVANE_K2DGUNTURRET_H_
#define _KORVANE_K2DGUNTURRET_H_

// A sample active tile that draws one image-map frame turned about its
// cell's centre to face a tracked scene object. Without an image map or a
// tracked object (also once that object is deleted) it draws nothing.
// Nothing but the stream header is saved.

#include "K2D/activeTiles/k2dActiveTile.h"
#include "K2D/k2dImageMapDatablock.h"

class k2dGunTurret : public k2dActiveTile
{
   typedef k2dActiveTile Parent;

public:
   k2dImageMapSmartPtr mImageMap;   ///< held locked while set, as every drawer holds its image map
   U32 mFrame;
   SimObjectPtr<k2dSceneObject> mTrackObject;
   U32 mGunTurretSerialiseID;
   U32 mGunTurretStreamTag;

   k2dGunTurret();
   DECLARE_CONOBJECT(k2dGunTurret);

   /// False without a warning for an empty name; the old image map and
   /// frame stay on any failure.
   bool setImageMap(const char* name, U32 frame);
   bool setFrame(U32 frame);
   bool setTrackObject(const char* name);

   void renderObject(const RectF& viewRect, const RectF& clipRect, const k2dVector* quad) override;
   /// The base block, then "2DAT" version 1 with no body.
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, k2dSceneObject::tSerialiseList& objects,
                   bool keepDrawOrder) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
};

#endif

#ifndef _KORVANE_K2DSTATICSPRITE_H_
#define _KORVANE_K2DSTATICSPRITE_H_

// A scene object showing one frame of an image map, stretched over its
// oriented rectangle. The sprite holds its image map locked (textures
// loaded) for as long as it shows it; a deleted map clears the holder and
// the sprite draws nothing until it is given another.

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"

class k2dStaticSprite : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

   k2dImageMapSmartPtr mImageMapDatablock;
   StringTableEntry mImageMapName;
   U32 mFrame;
   U32 mSpriteSerialiseID;

public:
   k2dStaticSprite();
   DECLARE_CONOBJECT(k2dStaticSprite);
   static void initPersistFields();

   /// Shows that frame of the named image map; false (after a warning,
   /// except for an empty name) when the map or the frame is not valid,
   /// leaving the sprite as it was.
   bool setImageMap(const char* imageMapName, U32 frame);
   /// Shows another frame of the held image map.
   bool setFrame(U32 frame);

   /// The held image map when it is valid, else null.
   k2dImageMapDatablock* getImageMap() const;
   /// The held, valid image map's name, or "".
   const char* getImageMapName() const;
   U32 getFrame() const { return mFrame; }

   void copyTo(SimObject* destination) override;
   void renderObject(const RectF& view, const RectF& clip) override;
   bool rendersThroughBatch() const override { return true; }
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
};

#endif

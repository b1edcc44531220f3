#ifndef _KORVANE_K2DCHUNKEDSPRITE_H_
#define _KORVANE_K2DCHUNKEDSPRITE_H_

// A scene object drawing a chunked image over its oriented rectangle,
// repeated a whole number of times across and down, one textured strip per
// tile. A copy made by copying fields keeps neither the image nor the
// repeats; a copy made through the stream keeps both.

#include "K2D/k2dChunkedSpriteImage.h"
#include "K2D/k2dSceneObject.h"

class k2dChunkedSprite : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   /// One tile's strip: its corners (origin, across, down, both) and its
   /// texture extents.
   struct ChunkStrip
   {
      k2dVector points[4];
      F32 u, v;
   };

   SimObjectPtr<k2dChunkedImageDatablock> mChunkedImage;
   U32 mRepeatX, mRepeatY;
   U32 mChunkedSpriteSerialiseID;

   k2dChunkedSprite();
   DECLARE_CONOBJECT(k2dChunkedSprite);

   bool setChunkedImage(const char* chunkedImageName);
   /// The image when it is still there and valid, or null.
   k2dChunkedImageDatablock* getChunkedImage() const;
   /// Repeats of 0 become 1 (after a warning).
   void setRepeat(U32 repeatX, U32 repeatY);

   /// The strip of tile (column, row) of the image drawn over the region's
   /// four points (in clip-corner order).
   static void getChunkStrip(const ChunkedTextureHandle& texture, const k2dVector region[4], U32 column, U32 row,
                             ChunkStrip& strip);
   static void renderRegion(ChunkedTextureHandle& texture, const k2dVector region[4]);

   void renderObject(const RectF& view, const RectF& clip) override;
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
};

#endif

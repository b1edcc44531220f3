#ifndef _KORVANE_K2DCHUNKEDSPRITEIMAGE_H_
#define _KORVANE_K2DCHUNKEDSPRITEIMAGE_H_

// A chunked image: an image too large for one texture, cut by the chunked
// texture manager into 256 x 256 tiles and held while the datablock lives.
// Chunked sprites draw it.

#include "K2D/k2dBaseDatablock.h"
#include "dgl/gChunkedTexManager.h"

class k2dChunkedImageDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   ChunkedTextureHandle mChunkedTexture;
   StringTableEntry mImageName;

   k2dChunkedImageDatablock();
   DECLARE_CONOBJECT(k2dChunkedImageDatablock);
   static void initPersistFields();

   bool onAdd() override;
   /// Loads (or finds) the chunked texture of the image, releasing the one
   /// held before; valid when it loaded.
   void calculateChunkedImage();
   ChunkedTextureHandle& getChunkedTexture() { return mChunkedTexture; }
};

#endif

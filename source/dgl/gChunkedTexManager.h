#ifndef _KORVANE_GCHUNKEDTEXMANAGER_H_
#define _KORVANE_GCHUNKEDTEXMANAGER_H_

// Images larger than one texture should be, cut into tiles of at most
// 256 x 256 pixels, each an anonymous clamped texture of the texture cache.
// Records are shared by name through counted ChunkedTextureHandles and are
// dropped and rebuilt with the texture cache around a GL context loss.

#include "core/stringTable.h"
#include "dgl/gTexManager.h"
#include "platform/types.h"

class GBitmap;

struct ChunkedTextureObject
{
   ChunkedTextureObject* listNext;
   StringTableEntry fileName;
   U32 chunksAcross;
   U32 chunksDown;
   U32 imageWidth;
   U32 imageHeight;
   /// chunksAcross x chunksDown tiles, row by row; null while dropped.
   TextureHandle* chunkTextures;
   S32 lockCount;
   /// Kept only while tiles are built, unless registered to keep it.
   GBitmap* sourceBitmap;
};

class ChunkedTextureManager
{
public:
   enum : U32
   {
      ChunkSize = 256
   };

   /// The record of the name, loaded when not yet known; null when no file
   /// is found.
   static ChunkedTextureObject* loadTexture(const char* textureName);
   /// A new record cut from the bitmap, which is deleted afterwards unless
   /// keep is set.
   static ChunkedTextureObject* registerTexture(const char* textureName, GBitmap* data, bool keep);
   /// Cuts the record's bitmap into new tiles.
   static void refresh(ChunkedTextureObject* object);
   static void freeTexture(ChunkedTextureObject* object);
   /// Every record drops its tiles.
   static void makeZombie();
   /// Every record builds its tiles again.
   static void resurrect();
   /// Newest first.
   static ChunkedTextureObject* getList();
};

class ChunkedTextureHandle
{
public:
   ChunkedTextureHandle() : object(nullptr) {}
   ChunkedTextureHandle(const char* textureName);
   ChunkedTextureHandle(const char* textureName, GBitmap* data, bool keep = false);
   ChunkedTextureHandle(const ChunkedTextureHandle& th);
   ChunkedTextureHandle& operator=(const ChunkedTextureHandle& th);
   ~ChunkedTextureHandle() { unlock(); }

   void lock();
   /// Drops the reference; the record goes with its last one.
   void unlock();

   /// A new reference to the tile, or an empty handle when there is none.
   TextureHandle getSubTexture(U32 x, U32 y);
   ChunkedTextureObject* getObject() const { return object; }
   bool isValid() const { return object != nullptr; }
   U32 getWidth() const { return object ? object->imageWidth : 0; }
   U32 getHeight() const { return object ? object->imageHeight : 0; }
   U32 getTextureCountWidth() const { return object ? object->chunksAcross : 0; }
   U32 getTextureCountHeight() const { return object ? object->chunksDown : 0; }
   StringTableEntry getName() const { return object ? object->fileName : nullptr; }

private:
   ChunkedTextureObject* object;
};

#endif

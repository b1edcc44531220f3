// Chunked textures: records cut into tiles of the texture cache.

#include "dgl/gChunkedTexManager.h"

#include "dgl/gBitmap.h"

namespace
{
// Cuts bitmaps into tiles and keeps the records in a linked list, newest first. A handle looks up
// a name or registers a bitmap, and its lock then counts the reference; the last unlock unlinks
// and frees the record. registerTexture fixes the tile grid and refresh fills it. makeZombie drops
// the tiles but leaves records and counts alone, so handles stay valid through a context loss, and
// resurrect fills the same grid from the kept bitmap or from the file.
ChunkedTextureObject* gChunkedTextureList = nullptr;

// The tile count is worked out from the record's grid, so chunksAcross and chunksDown must not
// change while tiles exist. Resetting the pointer makes a second call do nothing.
void releaseChunks(ChunkedTextureObject* object)
{
   if (!object->chunkTextures)
      return;
   const U32 count = object->chunksAcross * object->chunksDown;
   for (U32 i = count; i-- > 0;)
      object->chunkTextures[i].unlock();
   delete[] object->chunkTextures;
   object->chunkTextures = nullptr;
}
}

ChunkedTextureObject* ChunkedTextureManager::getList()
{
   return gChunkedTextureList;
}

ChunkedTextureObject* ChunkedTextureManager::loadTexture(const char* textureName)
{
   if (!textureName)
      return nullptr;
   // Interned names let the search compare pointers. A hit is returned uncounted; the handle that
   // asked adds the reference.
   StringTableEntry name = StringTable->insert(textureName);
   for (ChunkedTextureObject* walk = gChunkedTextureList; walk; walk = walk->listNext)
      if (walk->fileName == name)
         return walk;
   GBitmap* bmp = TextureManager::loadBitmapInstance(name, true, false);
   if (!bmp)
      return nullptr;
   return registerTexture(name, bmp, false);
}

// Makes a new record even when the name is already listed; it goes in front, so loadTexture finds
// the newest one. The count starts at 0 and the handle constructor raises it to 1.
ChunkedTextureObject* ChunkedTextureManager::registerTexture(const char* textureName, GBitmap* data, bool keep)
{
   if (!data)
      return nullptr;
   ChunkedTextureObject* object = new ChunkedTextureObject;
   object->listNext = gChunkedTextureList;
   gChunkedTextureList = object;
   object->fileName = textureName ? StringTable->insert(textureName) : nullptr;
   object->imageWidth = getMax(data->width, U32(1));
   object->imageHeight = getMax(data->height, U32(1));
   if (GBitmap::isPVRTCFormat(data->internalFormat))
      object->chunksAcross = object->chunksDown = 1;
   else
   {
      // Rounds up: 600 pixels give (600 + 255) / 256 = 3 tiles, 256 pixels give 1.
      object->chunksAcross = (object->imageWidth + ChunkSize - 1) / ChunkSize;
      object->chunksDown = (object->imageHeight + ChunkSize - 1) / ChunkSize;
   }
   object->chunkTextures = nullptr;
   object->lockCount = 0;
   object->sourceBitmap = data;
   refresh(object);
   if (!keep)
   {
      delete data;
      object->sourceBitmap = nullptr;
   }
   return object;
}

void ChunkedTextureManager::refresh(ChunkedTextureObject* object)
{
   GBitmap* bmp = object->sourceBitmap;
   if (!bmp || !TextureManager::smTextureManagerActive)
      return;
   // The old tiles have to go first, because the array pointer is overwritten next.
   releaseChunks(object);
   object->chunkTextures = new TextureHandle[object->chunksAcross * object->chunksDown];
   if (GBitmap::isPVRTCFormat(bmp->internalFormat))
   {
      // The tile gets a copy, since the source bitmap may be deleted as soon as refresh returns.
      object->chunkTextures[0] = TextureHandle(nullptr, new GBitmap(*bmp), BitmapTexture, true);
      return;
   }
   const U32 bpp = bmp->bytesPerPixel;
   for (U32 r = 0; r < object->chunksDown; r++)
      for (U32 c = 0; c < object->chunksAcross; c++)
      {
         const U32 left = c * ChunkSize, top = r * ChunkSize;
         // Edge tiles are smaller: in an image 600 wide, column 2 starts at 512 and is min(256,
         // 88) = 88 pixels wide.
         const U32 w = getMin(U32(ChunkSize), object->imageWidth - left);
         const U32 h = getMin(U32(ChunkSize), object->imageHeight - top);
         GBitmap* tile = new GBitmap(w, h, false, bmp->internalFormat);
         // A paletted image's tiles carry its palette, to be uploaded as RGBA.
         if (const GPalette* palette = bmp->getPalette())
            tile->setPalette(new GPalette(*palette));
         tile->mForce16Bit = bmp->mForce16Bit;
         if (tile->pBits && bmp->pBits)
            for (U32 y = 0; y < h; y++)
               dMemcpy(tile->getAddress(0, (S32)y), bmp->getAddress((S32)left, (S32)(top + y)), (size_t)w * bpp);
         object->chunkTextures[c + r * object->chunksAcross] = TextureHandle(nullptr, tile, BitmapTexture, true);
      }
}

void ChunkedTextureManager::freeTexture(ChunkedTextureObject* object)
{
   // Walking the links instead of the records unlinks the head like any other record. A pointer
   // that is not in the list is left untouched.
   for (ChunkedTextureObject** link = &gChunkedTextureList; *link; link = &(*link)->listNext)
      if (*link == object)
      {
         *link = object->listNext;
         releaseChunks(object);
         delete object->sourceBitmap;
         delete object;
         return;
      }
}

void ChunkedTextureManager::makeZombie()
{
   for (ChunkedTextureObject* walk = gChunkedTextureList; walk; walk = walk->listNext)
      releaseChunks(walk);
}

void ChunkedTextureManager::resurrect()
{
   for (ChunkedTextureObject* walk = gChunkedTextureList; walk; walk = walk->listNext)
   {
      if (walk->sourceBitmap)
      {
         refresh(walk);
         continue;
      }
      // The bitmap is held for the rebuild only. If it cannot be loaded, refresh returns early and
      // the record stays without tiles, so getSubTexture gives empty handles.
      walk->sourceBitmap = TextureManager::loadBitmapInstance(walk->fileName, true, false);
      refresh(walk);
      delete walk->sourceBitmap;
      walk->sourceBitmap = nullptr;
   }
}

//------------------------------------------------------------------ handles

ChunkedTextureHandle::ChunkedTextureHandle(const char* textureName)
   : object(ChunkedTextureManager::loadTexture(textureName))
{
   lock();
}

ChunkedTextureHandle::ChunkedTextureHandle(const char* textureName, GBitmap* data, bool keep)
   : object(ChunkedTextureManager::registerTexture(textureName, data, keep))
{
   lock();
}

ChunkedTextureHandle::ChunkedTextureHandle(const ChunkedTextureHandle& th) : object(th.object)
{
   lock();
}

ChunkedTextureHandle& ChunkedTextureHandle::operator=(const ChunkedTextureHandle& th)
{
   // Self-assignment must be skipped: with a single reference, unlock would free the record before
   // lock could count it again.
   if (th.object != object)
   {
      ChunkedTextureObject* to = th.object;
      unlock();
      object = to;
      lock();
   }
   return *this;
}

void ChunkedTextureHandle::lock()
{
   if (object)
      object->lockCount++;
}

void ChunkedTextureHandle::unlock()
{
   // Clearing the pointer below keeps the destructor from dropping the same reference twice after
   // an explicit unlock.
   if (object && --object->lockCount <= 0)
      ChunkedTextureManager::freeTexture(object);
   object = nullptr;
}

TextureHandle ChunkedTextureHandle::getSubTexture(U32 x, U32 y)
{
   if (!object || !object->chunkTextures || x >= object->chunksAcross || y >= object->chunksDown)
      return TextureHandle();
   return object->chunkTextures[x + y * object->chunksAcross];
}

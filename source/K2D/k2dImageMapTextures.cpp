// Image-map textures: page images with their one-pixel edge padding, the
// GL textures made from them while the map is locked, binding, filter and
// wrap settings, the texture-manager events, and the locking holder.

#include <cstring>

#include "K2D/k2dImageMapDatablock.h"
#include "console/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/pvrtcDecoder.h"
#include "platform/platformGL.h"

//------------------------------------------------------------------ locking

bool k2dImageMapDatablock::lockImageMap()
{
   mLockCount++;
   if (mLockCount == 1 && !mTexturesLoaded)
      return loadTextures();
   return true;
}

void k2dImageMapDatablock::unlockImageMap()
{
   if (mLockCount > 0)
      mLockCount--;
   if (mLockCount == 0 && mAllowUnload)
      unloadTextures();
}

void k2dImageMapSmartPtr::set(k2dImageMapDatablock* imageMap)
{
   if (mpImageMap == imageMap)
      return;
   if (mpImageMap)
   {
      k2dImageMapDatablock* old = getPointer();
      old->unregisterReference(&mpImageMap);
      mpImageMap = nullptr;
      old->unlockImageMap();
   }
   mpImageMap = imageMap;
   if (imageMap)
   {
      imageMap->registerReference(&mpImageMap);
      imageMap->lockImageMap();
   }
}

//------------------------------------------------------------------ loading

namespace
{
void copyPixel(GBitmap* page, U32 bytesPerPixel, S32 toX, S32 toY, S32 fromX, S32 fromY)
{
   std::memcpy(page->getAddress(toX, toY), page->getAddress(fromX, fromY), bytesPerPixel);
}

/// Copies a frame from the source to its page place and, with padding,
/// surrounds it with one pixel of its own edge.
void copyFrame(const GBitmap* source, GBitmap* page, const k2dImageMapDatablock::cFrameOut& frame, bool filterPad)
{
   const U32 bpp = source->getBytesPerPixel();
   const S32 sx = (S32)frame.mInputArea.mX, sy = (S32)frame.mInputArea.mY;
   const S32 dx = (S32)frame.mOutputArea.mX, dy = (S32)frame.mOutputArea.mY;
   const S32 w = (S32)frame.mOutputArea.mWidth, h = (S32)frame.mOutputArea.mHeight;
   for (S32 row = 0; row < h; row++)
   {
      std::memcpy(page->getAddress(dx, dy + row), source->getAddress(sx, sy + row), (size_t)w * bpp);
      if (filterPad)
      {
         copyPixel(page, bpp, dx - 1, dy + row, dx, dy + row);
         copyPixel(page, bpp, dx + w, dy + row, dx + w - 1, dy + row);
      }
   }
   if (!filterPad)
      return;
   std::memcpy(page->getAddress(dx, dy - 1), page->getAddress(dx, dy), (size_t)w * bpp);
   std::memcpy(page->getAddress(dx, dy + h), page->getAddress(dx, dy + h - 1), (size_t)w * bpp);
   copyPixel(page, bpp, dx - 1, dy - 1, dx - 1, dy);
   copyPixel(page, bpp, dx + w, dy - 1, dx + w, dy);
   copyPixel(page, bpp, dx - 1, dy + h, dx - 1, dy + h - 1);
   copyPixel(page, bpp, dx + w, dy + h, dx + w, dy + h - 1);
}
}

bool k2dImageMapDatablock::loadTextures()
{
   if (mImageMode == T2D_IMAGEMODE_LINK)
   {
      // A LINK map has no textures of its own: it holds the maps it names
      // locked, so their pages have textures while it is used.
      mLinkHolders.clear();
      for (U32 id : mLinkImageMaps)
      {
         k2dImageMapDatablock* map = nullptr;
         if (Sim::findObject((SimObjectId)id, map) && map != this)
            mLinkHolders.emplace_back(new k2dImageMapSmartPtr(map));
      }
      mTexturesLoaded = true;
      return true;
   }
   if (mTexturePages.empty())
      return false;
   const U32 compiledWidth = mSrcBitmapWidth, compiledHeight = mSrcBitmapHeight;
   if (!loadSrcBitmap())
      return false;
   if (mSrcBitmapWidth != compiledWidth || mSrcBitmapHeight != compiledHeight)
   {
      // The file changed since the frames were cut: its pixels no longer
      // match them, and copying could read past the image.
      mSrcBitmapWidth = compiledWidth;
      mSrcBitmapHeight = compiledHeight;
      freeSrcBitmap();
      return false;
   }

   GBitmap* source = mpSrcBitmap;
   const bool compressed = GBitmap::isPVRTCFormat(source->getFormat());
   if (compressed)
   {
      // Compressed data cannot be copied row by row: unless the source is
      // uploaded as it is (one frame, or an optimised page of its own size),
      // it is decoded first.
      const cTexturePage& first = mTexturePages[0];
      const bool asIs = mOptimised ? (first.mPageWidth == source->getWidth() && first.mPageHeight == source->getHeight())
                                   : mTotalFrames == 1;
      if (!asIs)
      {
         GBitmap* decoded = PVRTC::decodeBitmap(*source);
         if (!decoded)
         {
            freeSrcBitmap();
            return false;
         }
         delete mpSrcBitmap;
         mpSrcBitmap = source = decoded;
      }
   }
   buildPageImages(source);

   if (Con::getBoolVariable("$pref::K2D::imageMapDumpTextures", false))
      dumpPages(source);

   // Each page image goes to its texture, and from then on the texture
   // manager alone frees it.
   for (cTexturePage& page : mTexturePages)
   {
      GBitmap* image = page.mpPageBitmap;
      bool isSource = false;
      if (!image)
      {
         image = source;
         isSource = true;
      }
      page.mpPageBitmap = nullptr;
      if (isSource)
      {
         if (mpSrcBitmap == image)
            mpSrcBitmap = nullptr;
         else
            image = new GBitmap(*source);   // an earlier page's texture keeps the source
      }
      page.mpPageTextureHandle = new TextureHandle;
      page.mpPageTextureHandle->set(nullptr, image, mOptimised ? BitmapKeepTexture : BitmapTexture, true);
   }
   freeSrcBitmap();

   mTexturesLoaded = true;
   setTextureFilter(mFilterMode);
   return true;
}

void k2dImageMapDatablock::buildPageImages(GBitmap* source)
{
   const GBitmap::BitmapFormat format = source->getFormat();
   const bool compressed = GBitmap::isPVRTCFormat(format);
   for (cTexturePage& page : mTexturePages)
   {
      page.mpPageBitmap = nullptr;
      if (mOptimised)
      {
         if (page.mPageWidth == source->getWidth() && page.mPageHeight == source->getHeight())
            continue;
         GBitmap* image = new GBitmap(page.mPageWidth, page.mPageHeight, false, format);
         if (source->getPalette())
            image->setPalette(new GPalette(*source->getPalette()));
         image->copyRect(source, RectI(0, 0, (S32)source->getWidth(), (S32)source->getHeight()), Point2I(0, 0));
         image->mForce16Bit = source->mForce16Bit;
         page.mpPageBitmap = image;
      }
      else if (!compressed)
      {
         GBitmap* image = new GBitmap(page.mPageWidth, page.mPageHeight, false, format);
         if (source->getPalette())
            image->setPalette(new GPalette(*source->getPalette()));
         image->mForce16Bit = source->mForce16Bit;
         page.mpPageBitmap = image;
      }
      // A compressed single-frame source is its own page image.
   }
   if (mOptimised || compressed)
      return;
   for (const cFrameOut& frame : mFramesOut)
      copyFrame(source, mTexturePages[frame.mTexturePage].mpPageBitmap, frame, mFilterPad);
}

void k2dImageMapDatablock::dumpPages(const GBitmap* source) const
{
   for (const cTexturePage& page : mTexturePages)
   {
      const GBitmap* image = page.mpPageBitmap ? page.mpPageBitmap : source;
      if (!image)
         continue;
      char name[256];
      dSprintf(name, sizeof(name), "imageMapDump/%s_Page_%d.png", getName() ? getName() : "", page.mPageIndex);
      char path[1024];
      if (!Con::expandToolScriptFilename(path, sizeof(path), name))
         continue;
      FileStream stream;
      if (!ResourceManager || !ResourceManager->openFileForWrite(stream, path))
         continue;
      image->writePNG(stream, false);
      stream.close();
   }
}

void k2dImageMapDatablock::unloadTextures()
{
   if (mImageMode == T2D_IMAGEMODE_LINK)
      mLinkHolders.clear();
   for (cTexturePage& page : mTexturePages)
   {
      if (page.mpPageTextureHandle)
      {
         page.mpPageTextureHandle->unlock();
         delete page.mpPageTextureHandle;
         page.mpPageTextureHandle = nullptr;
      }
      // Page images exist only while textures are built; none is left
      // behind, but a failed build must not leak one.
      delete page.mpPageBitmap;
      page.mpPageBitmap = nullptr;
   }
   mTexturesLoaded = false;
}

//------------------------------------------------------------------ binding

TextureObject* k2dImageMapDatablock::resolvePageTexture(U32 page, U32 depth) const
{
   if (page >= mTexturePages.size() || depth > 16)
      return nullptr;
   const cTexturePage& record = mTexturePages[page];
   if (record.mpLinkImageMap)
      return record.mpLinkImageMap->resolvePageTexture(record.mLinkPage, depth + 1);
   return record.mpPageTextureHandle ? record.mpPageTextureHandle->getObject() : nullptr;
}

TextureObject* k2dImageMapDatablock::getPageTextureObject(U32 page) const
{
   return resolvePageTexture(page, 0);
}

U32 k2dImageMapDatablock::getPageGLName(U32 page) const
{
   const TextureObject* to = getPageTextureObject(page);
   if (!to)
      return 0;
   return (TextureManager::smUseSmallTextures && to->smallGlName) ? to->smallGlName : to->glName;
}

void k2dImageMapDatablock::bindImageMapFrame(U32 frame) const
{
   const cFrameOut* record = getImageMapFrame(frame);
   glBindTexture(GL_TEXTURE_2D, record ? getPageGLName(record->mTexturePage) : 0);
}

void k2dDrawFrameStrip(const k2dVector corners[4], const k2dImageMapDatablock::cFrameTexelArea& t)
{
   const k2dVector* c = corners;
   const GLfloat vertices[8] = {c[0].x, c[0].y, c[1].x, c[1].y, c[3].x, c[3].y, c[2].x, c[2].y};
   const GLfloat texels[8] = {t.mX1, t.mY1, t.mX2, t.mY1, t.mX1, t.mY2, t.mX2, t.mY2};
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glTexCoordPointer(2, GL_FLOAT, 0, texels);
   glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void k2dImageMapDatablock::setTextureFilter(S32 mode)
{
   const GLint filter = mode == T2D_FILTER_NONE ? GL_NEAREST : GL_LINEAR;
   for (U32 page = 0; page < mTexturePages.size(); page++)
   {
      TextureObject* to = getPageTextureObject(page);
      if (!to)
         continue;
      to->nearestFilter = mode == T2D_FILTER_NONE;
      const U32 name = getPageGLName(page);
      if (!name || !TextureManager::canUseGL())
         continue;
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
   }
}

void k2dImageMapDatablock::setTextureClamp(bool clampX, bool clampY)
{
   // OpenGL ES has no plain clamp: clamped is always clamp-to-edge.
   for (U32 page = 0; page < mTexturePages.size(); page++)
   {
      const U32 name = getPageGLName(page);
      if (!name || !TextureManager::canUseGL())
         continue;
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX ? GL_CLAMP_TO_EDGE : GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY ? GL_CLAMP_TO_EDGE : GL_REPEAT);
   }
}

//------------------------------------------------------------------ texture events

void k2dImageMapDatablock::textureEventCallback(const U32 eventCode, void* userData)
{
   k2dImageMapDatablock* map = static_cast<k2dImageMapDatablock*>(userData);
   if (eventCode == TextureManager::BeginZombification)
   {
      // The GL textures are about to go: drop everything compiled; the
      // users and the validity stay.
      const bool valid = map->getIsValid();
      map->destroyResources();
      map->mLinkHolders.clear();
      map->setIsValid(valid);
   }
   else if (eventCode == TextureManager::CacheResurrected)
   {
      // Every map compiles its frames and pages again; only a locked one
      // loads its textures now, the others at their next lock.
      map->compileImageMap();
   }
}

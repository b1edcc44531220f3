// Dynamic textures: a texture following a screen rectangle.

#include "dgl/gDynamicTexture.h"

#include "dgl/gBitmap.h"
#include "platform/platformApp.h"

// Keeps a texture sized to a screen rectangle. Construction only registers for texture manager
// events; the first setUpdateRect makes the texture, and later calls reuse it while the rectangle
// fits. The event callback drops the texture before a context loss and makes it again afterwards
// from the remembered size. The list here holds plain pointers, which the destructor takes out
// again.
Vector<DynamicTexture*> DynamicTexture::smUpdateAtEndOfFrame;

DynamicTexture::DynamicTexture()
   : mRenderToTexture(false), mTextureHandle(nullptr), mTextureSize(0, 0), mUpdateRect(0, 0, 0, 0), mLeft(0.0f),
     mTexCoordHeight(0.0f), mTexCoordWidth(0.0f), mTop(0.0f), mHasUpdateRect(false), mNested(nullptr)
{
   mTexCBHandle = TextureManager::registerEventCallback(dynamicTextureCB, this);
}

DynamicTexture::~DynamicTexture()
{
   // Unregistered first, so that no event can reach a half-destroyed object.
   TextureManager::unregisterEventCallback(mTexCBHandle);
   releaseTexture();
   delete mNested;
   mNested = nullptr;
   // After an erase the next entry sits at the same index, so i advances only past entries that
   // stay.
   for (U32 i = 0; i < smUpdateAtEndOfFrame.size();)
      if (smUpdateAtEndOfFrame[i] == this)
         smUpdateAtEndOfFrame.erase(i);
      else
         i++;
}

// Overwrites the handle pointer, so any earlier texture must be released before. The size is
// remembered for the rebuild after a context loss.
void DynamicTexture::makeTexture(const Point2I& size)
{
   GBitmap* bitmap = new GBitmap((U32)getMax(size.x, 0), (U32)getMax(size.y, 0), false, GBitmap::RGBA);
   mTextureHandle = new TextureHandle(nullptr, bitmap, BitmapKeepTexture, true);
   mTextureSize = size;
}

void DynamicTexture::releaseTexture()
{
   if (!mTextureHandle)
      return;
   mTextureHandle->unlock();
   delete mTextureHandle;
   mTextureHandle = nullptr;
}

void DynamicTexture::setNestedTexture(DynamicTexture* nested)
{
   // Without this test, setting the same texture again would delete it and keep a dangling
   // pointer.
   if (nested == mNested)
      return;
   delete mNested;
   mNested = nested;
}

void DynamicTexture::setUpdateRect(const RectI& rect)
{
   mHasUpdateRect = true;
   if (!mTextureHandle)
      makeTexture(rect.extent);
   if (mNested)
      mNested->setUpdateRect(rect);

   // Flips y to the bottom edge: in a window 768 high, a rectangle at y 100 and 200 high gives 768
   // - 100 - 200 = 468.
   const S32 glY = Platform::getWindowSize().y - rect.point.y - rect.extent.y;
   if (rect.extent.x != mUpdateRect.extent.x || rect.extent.y != mUpdateRect.extent.y)
   {
      mUpdateRect = RectI(rect.point.x, glY, rect.extent.x, rect.extent.y);
      TextureObject* to = mTextureHandle->getObject();
      // A texture with enough room is kept and only its image size changes; otherwise it is
      // replaced.
      if (to && (S32)to->uploadWidth >= rect.extent.x && (S32)to->uploadHeight >= rect.extent.y)
      {
         to->imageWidth = (U32)rect.extent.x;
         to->imageHeight = (U32)rect.extent.y;
      }
      else
      {
         releaseTexture();
         makeTexture(rect.extent);
      }
   }
   else
   {
      mUpdateRect.point.x = rect.point.x;
      mUpdateRect.point.y = glY;
   }

   const TextureObject* to = mTextureHandle->getObject();
   mLeft = (F32)rect.point.x;
   mTop = (F32)rect.point.y;
   // A rectangle 300 wide in a texture padded to 512 gives 300 / 512, about 0.586.
   mTexCoordWidth = to && to->paddedWidth ? (F32)rect.extent.x / (F32)to->paddedWidth : 0.0f;
   mTexCoordHeight = to && to->paddedHeight ? (F32)rect.extent.y / (F32)to->paddedHeight : 0.0f;
}

void DynamicTexture::update() {}

void DynamicTexture::updateEndOfFrameTextures()
{
   for (U32 i = 0; i < smUpdateAtEndOfFrame.size(); i++)
      smUpdateAtEndOfFrame[i]->update();
   // Emptied after each run, so a texture has to be entered again for every frame it wants.
   smUpdateAtEndOfFrame.clear();
}

void DynamicTexture::dynamicTextureCB(const U32 eventCode, void* userData)
{
   DynamicTexture* texture = static_cast<DynamicTexture*>(userData);
   switch (eventCode)
   {
      case TextureManager::BeginZombification:
         texture->releaseTexture();
         break;
      case TextureManager::CacheResurrected:
         // Nothing was ever made before the first rectangle.
         if (texture->mTextureSize.x > 0 && texture->mTextureSize.y > 0 && !texture->mTextureHandle)
            texture->makeTexture(texture->mTextureSize);
         break;
      default:
         break;
   }
}

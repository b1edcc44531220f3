#ifndef _KORVANE_GDYNAMICTEXTURE_H_
#define _KORVANE_GDYNAMICTEXTURE_H_

// A texture that follows a rectangle of the screen, for effects that draw
// the last frame warped. It owns one RGBA texture at least as large as the
// rectangle, keeps the rectangle in GL window coordinates (y from the
// bottom) and makes its texture again, blank, after a GL context loss.
// Copying the screen into it is not done on this platform: update() leaves
// the texture as it was made.

#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/types.h"

class DynamicTexture
{
public:
   /// Textures to update once the frame is drawn.
   static Vector<DynamicTexture*> smUpdateAtEndOfFrame;

   DynamicTexture();
   ~DynamicTexture();
   DynamicTexture(const DynamicTexture&) = delete;
   DynamicTexture& operator=(const DynamicTexture&) = delete;

   /// Follows the rectangle (canvas pixels), making or keeping the texture.
   void setUpdateRect(const RectI& rect);
   /// Does nothing on this platform.
   void update();
   /// Updates and empties smUpdateAtEndOfFrame.
   static void updateEndOfFrameTextures();

   static void dynamicTextureCB(const U32 eventCode, void* userData);

   /// Owned from now on; it follows the same rectangle.
   void setNestedTexture(DynamicTexture* nested);
   DynamicTexture* getNestedTexture() const { return mNested; }

   TextureHandle* getTextureHandle() const { return mTextureHandle; }
   const Point2I& getTextureSize() const { return mTextureSize; }
   /// The rectangle with y counted from the window's bottom.
   const RectI& getUpdateRect() const { return mUpdateRect; }
   U32 getCallbackKey() const { return mTexCBHandle; }
   bool hasUpdateRect() const { return mHasUpdateRect; }
   F32 getLeft() const { return mLeft; }
   F32 getTop() const { return mTop; }
   /// The rectangle's extents as fractions of the padded texture.
   F32 getTextureCoordWidth() const { return mTexCoordWidth; }
   F32 getTextureCoordHeight() const { return mTexCoordHeight; }

   /// For the owner's use; false at construction.
   bool mRenderToTexture;

private:
   void makeTexture(const Point2I& size);
   void releaseTexture();

   TextureHandle* mTextureHandle;
   Point2I mTextureSize;
   U32 mTexCBHandle;
   RectI mUpdateRect;
   F32 mLeft;
   F32 mTexCoordHeight;
   F32 mTexCoordWidth;
   F32 mTop;
   bool mHasUpdateRect;
   DynamicTexture* mNested;
};

#endif

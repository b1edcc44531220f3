// The image buttons.

#include "gui/buttons/guiBitmapButtonCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);
IMPLEMENT_CONOBJECT(GuiBitmapButtonTextCtrl);

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl() : mBitmapName(StringTable->insert(""))
{
}

GuiBitmapButtonCtrl::~GuiBitmapButtonCtrl()
{
   releaseTextures();
}

void GuiBitmapButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

// Assigning an empty handle drops this button's hold on an image. Unlike onSleep, this lets go of
// the inactive one too.
void GuiBitmapButtonCtrl::releaseTextures()
{
   mTextureNormal = TextureHandle();
   mTextureHilight = TextureHandle();
   mTextureDepressed = TextureHandle();
   mTextureInactive = TextureHandle();
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   // Asleep, the name alone is kept; onWake passes it back here to load the images.
   if (!mAwake)
      return;

   if (!mBitmapName[0])
      releaseTextures();
   else if (dStrlen(mBitmapName) > NameBufferSize - 1 - SuffixLength)
   {
      // The limit is 1024 - 1 - 2 = 1021 characters, leaving room for the suffix and the
      // terminator. The long name stays stored, but the images of the earlier name go, so they are
      // not shown for the new one.
      Con::errorf("GuiBitmapButtonCtrl::setBitmap: the name is longer than %d characters; no image loaded.",
                  NameBufferSize - 1 - SuffixLength);
      releaseTextures();
   }
   else
   {
      char buffer[NameBufferSize];
      dSprintf(buffer, sizeof(buffer), "%s_n", mBitmapName);
      mTextureNormal = TextureHandle(buffer, BitmapTexture, true);
      mTextureHilight = mTextureNormal;
      dSprintf(buffer, sizeof(buffer), "%s_d", mBitmapName);
      mTextureDepressed = TextureHandle(buffer, BitmapTexture, true);
      // Without a pressed image the normal one stands in, which is why stateTexture can return
      // mTextureDepressed unchecked.
      if (!mTextureDepressed.isValid())
         mTextureDepressed = mTextureHilight;
      mTextureInactive = mTextureNormal;
   }
   setUpdate();
}

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // setBitmap loads nothing unless mAwake is set, so this call relies on it being set by now.
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   // The inactive image stays held until the next setBitmap.
   mTextureNormal = TextureHandle();
   mTextureHilight = TextureHandle();
   mTextureDepressed = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Both sides must be zero: a 0 by 0 button with a 64 by 32 image becomes 64 by 32, while a 0 by
   // 20 one keeps its size.
   if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal.isValid())
      resize(mBounds.point, Point2I((S32)mTextureNormal.getWidth(), (S32)mTextureNormal.getHeight()));
}

// The order of the tests sets the priority: inactive beats pressed or switched on, which beats the
// pointer being over the button.
TextureObject* GuiBitmapButtonCtrl::stateTexture() const
{
   if (!mActive)
      return mTextureInactive.isValid() ? mTextureInactive : mTextureNormal;
   if (mDepressed || mStateOn)
      return mTextureDepressed;
   if (mMouseOver && mTextureHilight.isValid())
      return mTextureHilight;
   return mTextureNormal;
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   TextureObject* texture = stateTexture();
   if (!texture)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   // A modulation colour left by earlier drawing would tint the image.
   dglClearBitmapModulation();
   dglDrawBitmapStretch(texture, RectI(offset, mBounds.extent));
   renderChildControls(offset, updateRect);
}

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Follows the order of stateTexture but takes the hilight image unchecked; setBitmap makes that
   // a copy of the normal one, so both choose alike.
   TextureObject* texture;
   if (!mActive)
      texture = mTextureInactive.isValid() ? mTextureInactive : mTextureNormal;
   else if (mDepressed || mStateOn)
      texture = mTextureDepressed;
   else if (mMouseOver)
      texture = mTextureHilight;
   else
      texture = mTextureNormal;

   if (!texture)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   dglClearBitmapModulation();
   dglDrawBitmapStretch(texture, RectI(offset, mBounds.extent));
   // Drawn after the image, which would otherwise cover the caption, and before the children,
   // which may lie over it.
   renderOffsetCaption(offset);
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3,
              "(filepath name) Loads a bitmap from a given file\n@return No return value.")
{
   object->setBitmap(argv[2]);
}

// The tool-palette button.

#include "gui/buttons/guiToolboxButtonCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

// Draws a tool button from up to three images: the lowered or hover image stretched over the whole
// control, then the normal image centred on top at its own size. Without a normal image the
// caption takes its place. Names and textures are kept apart: setImage records a name at any time
// but loads only while the control is awake, onWake hands the stored names to the setters, and
// onSleep drops the textures.
IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
   : mNormalBitmapName(StringTable->insert("")),
     mLoweredBitmapName(StringTable->insert("sceneeditor/client/images/buttondown")),
     mHoverBitmapName(StringTable->insert("sceneeditor/client/images/buttonup"))
{
   mBounds.extent.set(48, 48);
   mMinExtent.set(16, 16);
   // As a radio, a clicked tool stays on while siblings with the same group number switch off
   // through onMessage.
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
}

void GuiToolboxButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("normalBitmap", TypeFilename, Offset(mNormalBitmapName, GuiToolboxButtonCtrl));
   addField("loweredBitmap", TypeFilename, Offset(mLoweredBitmapName, GuiToolboxButtonCtrl));
   addField("hoverBitmap", TypeFilename, Offset(mHoverBitmapName, GuiToolboxButtonCtrl));
}

// Works on the name and texture passed by reference, which must belong to the same image. A null
// name is stored as empty, and an empty name clears the texture.
void GuiToolboxButtonCtrl::setImage(StringTableEntry& field, TextureHandle& texture, const char* name)
{
   field = StringTable->insert(name ? name : "");
   if (!mAwake)
      return;
   if (field[0])
      texture = TextureHandle(field, BitmapTexture, true);
   else
      texture = TextureHandle();
   setUpdate();
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking makes the button active, whatever its flag was before.
   setActive(true);
   setNormalBitmap(mNormalBitmapName);
   setLoweredBitmap(mLoweredBitmapName);
   setHoverBitmap(mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   // The names are kept, so the next wake can load the same images again.
   mTextureNormal = TextureHandle();
   mTextureLowered = TextureHandle();
   mTextureHover = TextureHandle();
   Parent::onSleep();
}

void GuiToolboxButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only a control with both sides 0 takes the normal image's size, without the 4 pixels that the
   // icon button adds.
   if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal.isValid())
      resize(mBounds.point, Point2I((S32)mTextureNormal.getWidth(), (S32)mTextureNormal.getHeight()));
}

void GuiToolboxButtonCtrl::renderStretched(TextureObject* texture, const RectI& rect)
{
   // A null texture is skipped, so a missing lowered or hover image just leaves out that layer.
   if (!texture)
      return;
   dglClearBitmapModulation();
   dglDrawBitmapStretch(texture, rect);
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI rect(offset, mBounds.extent);
   if (mActive)
   {
      // Lowered wins over hover, so a tool that is on keeps its look under the pointer. An
      // inactive button shows neither.
      if (mDepressed || mStateOn)
         renderStretched(mTextureLowered, rect);
      else if (mMouseOver)
         renderStretched(mTextureHover, rect);
   }

   if (mTextureNormal.isValid())
   {
      // Cleared here as well, since renderStretched may not have run and an earlier colour would
      // tint the image.
      dglClearBitmapModulation();
      // The halves are rounded down separately: a 33 wide image in a 48 wide button starts at 24 -
      // 16 = 8. An image larger than the button gets a negative start and is still centred.
      const Point2I at(offset.x + mBounds.extent.x / 2 - (S32)mTextureNormal.getWidth() / 2,
                       offset.y + mBounds.extent.y / 2 - (S32)mTextureNormal.getHeight() / 2);
      dglDrawBitmap(mTextureNormal, at);
      renderChildControls(offset, updateRect);
      return;
   }

   // No image: the caption alone, and no children.
   renderOffsetCaption(offset);
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3,
              "( filepath name ) Sets the bitmap that shows when the button is active@param name The path of the "
              "desired bitmap file\n@return No Return Value.")
{
   object->setNormalBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3,
              "( filepath name ) Sets the bitmap that shows when the button is disabled@param name The path of the "
              "desired bitmap file\n@return No Return Value.")
{
   // This image shows while the button is active and either held or on.
   object->setLoweredBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3,
              "( filepath name ) Sets the bitmap that shows when the button is disabled@param name The path of the "
              "desired bitmap file\n@return No Return Value.")
{
   // This image shows while the button is active and under the pointer, but neither held nor on.
   object->setHoverBitmap(argv[2]);
}

// The chunked image control.

#include "gui/controls/guiChunkedBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

// Holds an image as a chunked texture while the control is awake and draws it stretched over the
// bounds or as a grid of copies. onWake resolves the name and fills mTexHandle, onSleep empties
// it, and onRender tests the handle to decide whether there is an image to draw. Both ways of
// drawing go through renderRegion, which places the chunks.
IMPLEMENT_CONOBJECT(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl()
   : mBitmapName(StringTable->insert("")), mUseVariable(false), mTile(false)
{
}

GuiChunkedBitmapCtrl::~GuiChunkedBitmapCtrl()
{
}

void GuiChunkedBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiChunkedBitmapCtrl");
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiChunkedBitmapCtrl));
   addField("useVariable", TypeBool, Offset(mUseVariable, GuiChunkedBitmapCtrl));
   addField("tile", TypeBool, Offset(mTile, GuiChunkedBitmapCtrl));
   endGroup("GuiChunkedBitmapCtrl");
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   // Read once, so that the sleep and the wake either both run or both stay out. With mUseVariable
   // set, the wake reads the variable and not the name stored here.
   const bool awake = mAwake;
   if (awake)
      onSleep();
   mBitmapName = StringTable->insert(name ? name : "");
   if (awake)
      onWake();
   setUpdate();
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   const char* name = mUseVariable ? getVariable() : mBitmapName;
   mTexHandle = ChunkedTextureHandle(name && name[0] ? name : nullptr);
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   mTexHandle = ChunkedTextureHandle();
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::renderRegion(const Point2I& where, const Point2I& size)
{
   const U32 across = mTexHandle.getTextureCountWidth();
   const U32 down = mTexHandle.getTextureCountHeight();
   const U32 width = mTexHandle.getWidth();
   const U32 height = mTexHandle.getHeight();
   // Zero sizes must leave here, because the scales below divide by them.
   if (!across || !down || !width || !height)
      return;
   const F32 sx = (F32)size.x / (F32)width;
   const F32 sy = (F32)size.y / (F32)height;
   dglSetBitmapModulation(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   for (U32 i = 0; i < across; i++)
   {
      for (U32 j = 0; j < down; j++)
      {
         TextureHandle chunk = mTexHandle.getSubTexture(i, j);
         if (!chunk.isValid())
            continue;
         const S32 left = (S32)((F32)where.x + 256.0f * (F32)i * sx);
         const S32 top = (S32)((F32)where.y + 256.0f * (F32)j * sy);
         // The last column takes what is left up to the region's edge, so rounding leaves no gap.
         // A 300 wide image drawn 100 wide at x 0 has sx 0.333: chunk 0 covers 0 to 85, and chunk
         // 1 starts at 85 and gets 15.
         const S32 w = i == across - 1 ? where.x + size.x - left
                                       : (S32)((F32)where.x + (F32)(256 * i + chunk.getWidth()) * sx - (F32)left);
         const S32 h = j == down - 1 ? where.y + size.y - top
                                     : (S32)((F32)where.y + (F32)(256 * j + chunk.getHeight()) * sy - (F32)top);
         dglDrawBitmapStretch(chunk, RectI(left, top, w, h));
      }
   }
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!mTexHandle.isValid())
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   if (!mTile)
      renderRegion(offset, mBounds.extent);
   else
   {
      // An image without width or height would never end the loops.
      const S32 w = (S32)mTexHandle.getWidth();
      const S32 h = (S32)mTexHandle.getHeight();
      // Copies start at the control's top left and are not cut here: at extent 250 and width 100
      // they start at 0, 100 and 200, the last reaching 300.
      if (w > 0 && h > 0)
         for (S32 y = 0; y < mBounds.extent.y; y += h)
            for (S32 x = 0; x < mBounds.extent.x; x += w)
               renderRegion(Point2I(offset.x + x, offset.y + y), Point2I(w, h));
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3,
              "(string filename)Set the bitmap contained in this control.\n@param filename The location of the "
              "bitmap.\n@return No return value.")
{
   object->setBitmap(argv[2]);
}

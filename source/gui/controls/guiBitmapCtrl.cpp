// The bitmap control.

#include "gui/controls/guiBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mathTypes.h"

// Shows a texture stretched over the control or tiled from a scroll offset. The field setter, the
// script method and onWake all load through setBitmap, which keeps the name beside the texture.
// Sleeping drops only the texture, so the next wake can load it again by name. setValue prepares
// the offset that onRender uses when tiling.
IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

GuiBitmapCtrl::GuiBitmapCtrl()
   : mBitmapName(StringTable->insert("")), mStartPoint(0, 0), mWrap(false), mUseSourceRect(false),
     mSourceRect(0, 0, 0, 0)
{
}

GuiBitmapCtrl::~GuiBitmapCtrl()
{
}

void GuiBitmapCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("GuiBitmapCtrl");
   // Writes go through setBitmapName, so assigning the field also loads the texture.
   addProtectedField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapCtrl), &setBitmapName,
                     &defaultProtectedGetFn);
   addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
   endGroup("GuiBitmapCtrl");
   addGroup("Misc");
   addField("useSourceRect", TypeBool, Offset(mUseSourceRect, GuiBitmapCtrl));
   addField("sourceRect", TypeRectI, Offset(mSourceRect, GuiBitmapCtrl));
   endGroup("Misc");
}

bool GuiBitmapCtrl::setBitmapName(void* object, const char* data)
{
   static_cast<GuiBitmapCtrl*>(object)->setBitmap(data);
   // False tells the console not to store the raw string itself; setBitmap has already stored the
   // interned name.
   return false;
}

void GuiBitmapCtrl::setBitmap(const char* name)
{
   // Null counts as an empty name. Interning gives a pointer that outlives the caller's string,
   // which later wakes rely on.
   mBitmapName = StringTable->insert(name ? name : "");
   if (mBitmapName[0])
      mTextureHandle = TextureHandle(mBitmapName, BitmapTexture, true);
   else
      mTextureHandle = TextureHandle();
   setUpdate();
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // With a 128 x 64 bitmap, (-100, 250) becomes (-36, 282) and ends as (220, 26). The remainder
   // keeps the sign of its operand, so a negative one is raised by 256 below.
   if (mTextureHandle.isValid())
   {
      x += (S32)(mTextureHandle.getWidth() / 2);
      y += (S32)(mTextureHandle.getHeight() / 2);
   }
   // A non-negative remainder, whatever the size of the values.
   x %= 256;
   y %= 256;
   if (x < 0)
      x += 256;
   if (y < 0)
      y += 256;
   mStartPoint.set(x, y);
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Loads the texture that onSleep dropped, from the name that was kept.
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   mTextureHandle = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only a control of size 0 x 0 takes the bitmap's size; any extent already set stays, and a
   // tiled control never adapts.
   if (!mWrap && mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureHandle.isValid())
      resize(mBounds.point, Point2I((S32)mTextureHandle.getWidth(), (S32)mTextureHandle.getHeight()));
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mTextureHandle.isValid())
   {
      TextureObject* texture = mTextureHandle;
      const S32 w = (S32)mTextureHandle.getWidth();
      const S32 h = (S32)mTextureHandle.getHeight();
      // A source rectangle without a positive width and height is ignored, and the whole bitmap is
      // used.
      const bool useSource = mUseSourceRect && mSourceRect.extent.x > 0 && mSourceRect.extent.y > 0;
      dglClearBitmapModulation();
      if (!mWrap)
      {
         const RectI dst(offset, mBounds.extent);
         if (useSource)
            dglDrawBitmapStretchSR(texture, dst, mSourceRect);
         else
            dglDrawBitmapStretch(texture, dst);
      }
      else if (w > 0 && h > 0)
      {
         // An empty image would never end the loops; it draws nothing.
         const F32 cx = (F32)mBounds.extent.x / (F32)w + 1.0f;
         // The added 1 makes up for the shift: 200 pixels over a 64 wide tile give 4.125, so five
         // tiles cover 320, enough even when shifted left by 63.
         const F32 cy = (F32)mBounds.extent.y / (F32)h + 1.0f;
         // Whole tiles of offset change nothing visible: 100 over a 64 wide tile leaves a shift of
         // 36. setValue keeps the offset non-negative, so the first tile never starts inside the
         // control and leaves no gap.
         const Point2I shift(mStartPoint.x % w, mStartPoint.y % h);
         const RectI src = useSource ? mSourceRect : RectI(0, 0, w, h);
         for (S32 j = 0; (F32)j < cy; j++)
            for (S32 i = 0; (F32)i < cx; i++)
            {
               // Tiles keep the full bitmap's size, so a smaller source rectangle is enlarged to
               // fill each one.
               const RectI dst(offset.x - shift.x + i * w, offset.y - shift.y + j * h, w, h);
               dglDrawBitmapStretchSR(texture, dst, src);
            }
      }
   }

   GuiControlProfile* profile = mProfile;
   // Without a texture the outline is drawn even if the profile asks for no border, so the control
   // remains visible.
   if (profile && (profile->mBorder || !mTextureHandle.isValid()))
      dglDrawRect(RectI(offset, mBounds.extent), profile->mBorderColor);

   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiBitmapCtrl, setValue, void, 4, 4,
              "(int xAxis, int yAxis)Set the offset of the bitmap.\n@return No return value.")
{
   // Arguments start at index 2, after the method name and the object. Text that is not a number
   // counts as 0.
   object->setValue(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiBitmapCtrl, setBitmap, void, 3, 3,
              "( pathName ) Use the setBitmap method to change the bitmap this control uses.\n@param pathName A "
              "path to a new texture for this control. Limited to 256x256.\n@return No return value")
{
   object->setBitmap(argv[2]);
}

// The bitmap frame, the invisible container and the inert movie control.

#include "gui/controls/guiBitmapBorderCtrl.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"

// Draws a stretched frame over a control's children, and adds a container that draws nothing of
// its own and a control that only carries a flag. The frame takes its piece rectangles and texture
// from the profile on waking and lets go of the texture on sleeping. Between the two, mHasPieces
// tells onRender that the rectangles are usable.
IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);
IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiAviBitmapCtrl);

// False until onWake has filled the rectangles.
GuiBitmapBorderCtrl::GuiBitmapBorderCtrl() : mHasPieces(false)
{
}

GuiBitmapBorderCtrl::~GuiBitmapBorderCtrl()
{
}

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // This call must come before the copy loop, since it builds the profile's rectangles and
   // returns their number. Fewer than NumBitmaps would make the loop read past the end of the
   // array.
   if (!profile || profile->constructBitmapArray() < NumBitmaps)
   {
      // Undo the base wake: the control base deletes a control that fails.
      Parent::onSleep();
      return false;
   }
   mTextureHandle = profile->mTextureHandle;
   for (S32 i = 0; i < NumBitmaps; i++)
      mBitmapBounds[i] = profile->mBitmapArrayRects[i];
   // Set only after all the rectangles are copied, so a failed wake never enables drawing.
   mHasPieces = true;
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   // The frame's own state goes before the base sleeps; the next wake fetches the pieces again
   // from the profile.
   mTextureHandle = TextureHandle();
   mHasPieces = false;
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Children come first so that the frame lies over their edges. After a false result no member
   // is touched again.
   if (!renderChildControls(offset, updateRect))
      return;
   // Without its pieces (a failed wake) the frame has nothing to draw with.
   GuiControlProfile* profile = mProfile;
   if (!mHasPieces || !mTextureHandle.isValid() || !profile)
      return;
   // Keeps the frame within updateRect, whatever clip rectangle the children left behind.
   dglSetClipRect(updateRect);

   const RectI* r = mBitmapBounds;
   const S32 x = offset.x, y = offset.y, W = mBounds.extent.x, H = mBounds.extent.y;
   if (profile->mOpaque)
   {
      // The area between the edges: with edges of 5 all round, a 100 x 60 control has an interior
      // of 90 x 50 starting at (5, 5).
      const RectI inner(x + r[BorderLeft].extent.x, y + r[BorderTop].extent.y,
                        W - r[BorderLeft].extent.x - r[BorderRight].extent.x,
                        H - r[BorderTop].extent.y - r[BorderBottom].extent.y);
      dglDrawRectFill(inner, profile->mFillColor);
   }

   TextureObject* texture = mTextureHandle;
   dglClearBitmapModulation();
   dglDrawBitmapSR(texture, Point2I(x, y), r[BorderTopLeft]);
   dglDrawBitmapSR(texture, Point2I(x + W - r[BorderTopRight].extent.x, y), r[BorderTopRight]);
   dglDrawBitmapSR(texture, Point2I(x, y + H - r[BorderBottomLeft].extent.y), r[BorderBottomLeft]);
   dglDrawBitmapSR(texture,
                   Point2I(x + W - r[BorderBottomRight].extent.x, y + H - r[BorderBottomRight].extent.y),
                   r[BorderBottomRight]);

   // Edges leave out the first and last pixel along their length.
   auto insetX = [](RectI src) {
      // src is a copy, so mBitmapBounds stays intact for the next frame. A piece 10 wide is
      // sampled from its columns 1 to 8.
      src.point.x += 1;
      src.extent.x -= 2;
      return src;
   };
   // The counterpart for the left and right edges, whose length runs along y.
   auto insetY = [](RectI src) {
      src.point.y += 1;
      src.extent.y -= 2;
      return src;
   };
   // Edges fill the gap between the corners: a width of 100 with two corners of 8 leaves 84. The
   // thickness comes from the edge piece, not from the corners.
   dglDrawBitmapStretchSR(texture,
                          RectI(x + r[BorderTopLeft].extent.x, y,
                                W - r[BorderTopLeft].extent.x - r[BorderTopRight].extent.x, r[BorderTop].extent.y),
                          insetX(r[BorderTop]));
   dglDrawBitmapStretchSR(texture,
                          RectI(x, y + r[BorderTopLeft].extent.y, r[BorderLeft].extent.x,
                                H - r[BorderTopLeft].extent.y - r[BorderBottomLeft].extent.y),
                          insetY(r[BorderLeft]));
   // Placed by its own width from the right side, and measured against the two right corners,
   // which may differ in height from the left ones.
   dglDrawBitmapStretchSR(texture,
                          RectI(x + W - r[BorderRight].extent.x, y + r[BorderTopRight].extent.y,
                                r[BorderRight].extent.x,
                                H - r[BorderTopRight].extent.y - r[BorderBottomRight].extent.y),
                          insetY(r[BorderRight]));
   dglDrawBitmapStretchSR(texture,
                          RectI(x + r[BorderBottomLeft].extent.x, y + H - r[BorderBottom].extent.y,
                                W - r[BorderBottomLeft].extent.x - r[BorderBottomRight].extent.x,
                                r[BorderBottom].extent.y),
                          insetX(r[BorderBottom]));
}

GuiBackgroundCtrl::GuiBackgroundCtrl()
{
   mIsContainer = true;
}

GuiBackgroundCtrl::~GuiBackgroundCtrl()
{
}

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The result can be ignored, as nothing follows that would touch this control.
   renderChildControls(offset, updateRect);
}

GuiAviBitmapCtrl::GuiAviBitmapCtrl() : mDone(true)
{
}

GuiAviBitmapCtrl::~GuiAviBitmapCtrl()
{
}

void GuiAviBitmapCtrl::initPersistFields()
{
   // Registers the inherited fields too; without this call scripts could not set them on this
   // class.
   Parent::initPersistFields();
   addGroup("GuiAviBitmapCtrl");
   // Bound directly to the member: a write from script stores the value and triggers nothing else.
   addField("done", TypeBool, Offset(mDone, GuiAviBitmapCtrl));
   endGroup("GuiAviBitmapCtrl");
}

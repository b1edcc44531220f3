// The frame-only button.

#include "gui/buttons/guiBorderButtonCtrl.h"

#include "dgl/dgl.h"

// Draws outlines in the profile's highlight font colour, chosen from the hover, held and on flags
// that the base class keeps, and then the children in every case.
IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (mActive && profile)
   {
      const ColorI& color = profile->mFontColors[GuiControlProfile::ColorHL];
      RectI bounds(offset, mBounds.extent);
      if (mMouseOver)
      {
         RectI inner = bounds;
         inner.inset(2, 2);
         dglDrawRect(inner, color);
      }
      // Insets 0 and 1 here join the hover frame at inset 2, so a held button under the pointer
      // shows three nested frames.
      if (mDepressed || mStateOn)
      {
         dglDrawRect(bounds, color);
         RectI inner = bounds;
         inner.inset(1, 1);
         dglDrawRect(inner, color);
      }
   }
   renderChildControls(offset, updateRect);
}

// The tab book's drawing: background, tabs and their (rotated) text.

#include "gui/containers/guiTabBookCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"

// Draws the book from back to front: background, one tab per live page, then the child controls,
// so the children paint over the tabs. Each tab gets its fill from its active or hover state, and
// its caption is placed along the tab's long side, turned for the left and right edges. Bitmap
// modulation is shared drawing state, so both the whole pass and each tab save it and put it back.
void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   ColorF saved;
   dglGetBitmapModulation(&saved);
   dglClearBitmapModulation();

   renderBackground(offset, updateRect);
   // renderTabs walks mPages straight after this, so entries of deleted pages go first. A tab
   // height of zero or less leaves out the tabs but still draws the children.
   pruneDeadPages();
   if (!mPages.empty() && mTabHeight > 0)
      renderTabs(offset);
   renderChildControls(offset, updateRect);

   dglSetBitmapModulation(saved);
}

void GuiTabBookCtrl::renderBackground(Point2I offset, const RectI&)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   RectI bounds(offset, mBounds.extent);
   if (mHasTexture && profile->mBitmapArrayRects.size() > 19)
      renderSizableBitmapBordersFilledIndex(bounds, 19, profile);
   else
      dglDrawRectFill(bounds, profile->mFillColor);
}

void GuiTabBookCtrl::renderTabs(const Point2I& offset)
{
   // TabRect is relative to the book, so a copy is shifted by the drawing offset and the stored
   // layout stays unchanged.
   for (const TabHeaderInfo& info : mPages)
      if (GuiTabPageCtrl* page = info.Page)
      {
         RectI tab = info.TabRect;
         tab.point += offset;
         renderTab(tab, page);
      }
}

void GuiTabBookCtrl::renderTab(const RectI& tabRect, GuiTabPageCtrl* page)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   ColorF saved;
   dglGetBitmapModulation(&saved);

   const bool active = page == mActivePage.getObject();
   const bool hover = page == mHoverPage.getObject();
   RectI bounds = tabRect;
   if (mHasTexture && profile->mBitmapArrayRects.size() > 8)
   {
      const bool vertical = isVerticalEdge();
      // Active wins over hover: a tab that is both, on the left edge, takes group 4 and not 6. The
      // plain fill below keeps the same precedence.
      const S32 group = active ? (vertical ? 4 : 1) : hover ? (vertical ? 6 : 3) : (vertical ? 5 : 2);
      renderFixedBitmapBordersFilled(bounds, group, profile);
   }
   else
      dglDrawRectFill(bounds, active ? profile->mFillColor : hover ? profile->mFillColorHL : profile->mFillColorNA);

   // Tints the caption with the first font colour; without the restore below, the tint would carry
   // over into whatever is drawn next.
   dglSetBitmapModulation(ColorF(profile->mFontColors[0]));
   renderJustifiedTextRot(tabRect.point, tabRect.extent, page->getText(), isVerticalEdge() ? -90.0f : 0.0f);
   dglSetBitmapModulation(saved);
}

void GuiTabBookCtrl::renderJustifiedTextRot(Point2I offset, Point2I extent, const char* text, F32 rot)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // Without a font there is nothing to draw the caption with.
   if (!font || !text)
      return;

   const S32 textWidth = (S32)font->getStrWidth((const UTF8*)text);
   const S32 fontHeight = (S32)font->getHeight();
   const Point2I start = offset + profile->mTextOffset;
   const bool vertical = isVerticalEdge();
   const S32 length = vertical ? extent.y : extent.x;

   // Justification applies only when the caption fits. With a length of 100 and a text width of
   // 60, centring gives 20 and right justification 40; a longer text keeps 0, so its beginning
   // stays in view.
   S32 along = 0;
   if (textWidth <= length)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         along = length - textWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         along = (length - textWidth) / 2;
   }

   // A tab thinner than the font puts the text above its middle by half the
   // difference (the halving is signed).
   Point2I at;
   // The turned line lies to the left of its anchor, hence the extra font height. In a tab 30 wide
   // with a font height of 16 the anchor is at 16 + 7 = 23, so the text covers 7 to 23.
   if (vertical)
      at.set(start.x + fontHeight + (extent.x - fontHeight) / 2, start.y + along);
   else
      at.set(start.x + along, start.y + (extent.y - fontHeight) / 2);
   dglDrawText(font, at, (const UTF8*)text, profile->mFontColors, 9, rot);
}

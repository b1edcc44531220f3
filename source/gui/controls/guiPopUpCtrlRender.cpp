// Drawing the drop-down lists: the closed control and the popup's rows.

#include "gui/controls/guiPopUpCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/platformGL.h"

namespace
{
// Entry text splits into columns at tabs: "Name\t12" has two.
const char* kTab = "\t";
const ColorI kBlack(0, 0, 0, 255);

/// A filled triangle in one colour.
void drawTriangle(const Point2I& a, const Point2I& b, const Point2I& c, const ColorI& color)
{
   // Three x, y pairs packed tightly, matching size 2 and stride 0 below. OpenGL keeps only the
   // pointer, so the array must live until glDrawArrays.
   const F32 vertices[6] = {(F32)a.x, (F32)a.y, (F32)b.x, (F32)b.y, (F32)c.x, (F32)c.y};
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   // With texturing left on, the last bound texture would colour the triangle.
   glDisable(GL_TEXTURE_2D);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glVertexPointer(2, GL_FLOAT, 0, vertices);
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(GL_TRIANGLES, 0, 3);
}

void drawColorBox(const RectI& box, const ColorI& color)
{
   // Fill first, so the outline stays visible on top.
   dglDrawRectFill(box, color);
   dglDrawRect(box, kBlack);
}

S32 textWidth(GFont* font, const char* text)
{
   // Without a font the width is 0, so the alignment arithmetic in onRender still works.
   return font ? (S32)font->getStrWidth((const UTF8*)text) : 0;
}
}

bool GuiPopUpMenuCore::hasBitmapBorders()
{
   GuiControlProfile* profile = mProfile;
   // The order matters: the profile is tested before use, and constructBitmapArray runs before
   // onRender reads mBitmapArrayRects.
   return profile && profile->mProfileForChildren && profile->constructBitmapArray() > 0;
}

void GuiPopUpMenuCore::onRender(Point2I offset, const RectI&)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   GFont* font = mFont.getObject();
   // Asked once per draw so that frame, text position and arrow agree on the style.
   const bool bitmaps = hasBitmapBorders();
   RectI r(offset, mBounds.extent);
   const S32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   const RectI button(r.point, mBitmapBounds);

   // 1-2. The frame by state.
   if (mInAction || mMouseOver)
   {
      if (bitmaps)
         renderFixedBitmapBordersFilled(r, mInAction ? 3 : 2, profile);
      else
         dglDrawRectFill(r, mInAction ? profile->mFillColor : profile->mFillColorHL);
      // The depressed picture is used only while open; without one the normal picture stands in.
      // That may be missing too, hence the test below.
      TextureObject* tex = mInAction && mTextureDepressed.isValid() ? (TextureObject*)mTextureDepressed
                                                                  : (TextureObject*)mTextureNormal;
      if (tex)
      {
         // Clears the tint left by earlier drawing, so the picture keeps its own colours.
         dglClearBitmapModulation();
         dglDrawBitmapStretch(tex, button);
      }
      if (!bitmaps)
      {
         // A raised edge: white on the left and top, the border colour on the bottom and right.
         // The darker lines start one pixel in, leaving the white corners intact.
         const ColorI white(255, 255, 255, 255);
         dglDrawLine(x, y, x, y + h - 1, white);
         dglDrawLine(x, y, x + w - 1, y, white);
         dglDrawLine(x + 1, y + h - 1, x + w - 1, y + h - 1, profile->mBorderColor);
         dglDrawLine(x + w - 1, y + 1, x + w - 1, y + h - 2, profile->mBorderColor);
      }
   }
   else
   {
      if (bitmaps)
         renderFixedBitmapBordersFilled(r, 1, profile);
      else
         dglDrawRectFill(r, profile->mFillColorNA);
      if (mTextureNormal.isValid())
      {
         dglClearBitmapModulation();
         dglDrawBitmapStretch(mTextureNormal, button);
      }
      if (!bitmaps)
         dglDrawRect(r, profile->mBorderColorNA);
   }

   // 3. The text position.
   const S32 rightPiece = bitmaps && profile->mBitmapArrayRects.size() > 2 ? profile->mBitmapArrayRects[2].extent.x : 0;
   // The right limit for text excludes the right border piece: width 120 with an 18 pixel piece
   // gives 102.
   const S32 e = bitmaps ? w - rightPiece : w;
   const S32 tw = textWidth(font, mText);
   Point2I local(0, font ? (h - (S32)font->getHeight()) / 2 : 0);
   switch (profile->mAlignment)
   {
   case GuiControlProfile::RightJustify: local.x = e - tw; break;
   case GuiControlProfile::CenterJustify: local.x = (e - tw) / 2; break;
   default:
      // Text that fits starts at the profile's offset. Longer text is pushed left so its end stays
      // readable: w 100 and tw 130 without bitmaps give -42, the 12 keeping clear of the arrow.
      if (tw <= w)
         local.x = profile->mTextOffset.x;
      else
         local.x = bitmaps ? e - tw : w - tw - 12;
      break;
   }

   // 4. The selected entry's colour box.
   ColorI box;
   // mSelIndex may be negative when nothing is chosen, so the range is checked before indexing.
   if (mSelIndex >= 0 && mSelIndex < (S32)mEntries.size() && getColoredBox(box, mEntries[mSelIndex].id))
   {
      drawColorBox(RectI(x + profile->mTextOffset.x, y + (h - 10) / 2, 15, 10), box);
      // With an offset of 4 the box covers 4 to 19 and left-aligned text moves from 4 to 23.
      local.x += profile->mTextOffset.x + 15;
   }

   // 5. The text, in one or two columns.
   const ColorI fontColor = mActive && mInAction ? profile->mFontColors[GuiControlProfile::BaseColor]
                                                 : profile->mFontColors[GuiControlProfile::ColorNA];
   if (font)
   {
      dglSetBitmapModulation(ColorF(fontColor));
      const Point2I at = r.point + local;
      if (PopUpText::getColumnCount(mText, kTab) < 2)
         dglDrawText(font, at, (const UTF8*)mText, profile->mFontColors);
      else
      {
         // One buffer serves both columns, so the first must be drawn before the second is
         // fetched. Further columns are not drawn.
         char column[EntryTextSize];
         PopUpText::getColumn(mText, column, sizeof(column), 0, kTab);
         dglDrawText(font, at, (const UTF8*)column, profile->mFontColors);
         PopUpText::getColumn(mText, column, sizeof(column), 1, kTab);
         // The second column is right-aligned whatever the profile says: w 100 and a 20 pixel text
         // give 68 without bitmaps.
         const S32 cx = w - textWidth(font, column) - (bitmaps ? rightPiece : 12);
         dglDrawText(font, Point2I(x + cx, at.y), (const UTF8*)column, profile->mFontColors);
      }
   }

   // 6. The down arrow.
   if (!bitmaps)
   {
      ColorI arrow = profile->mFontColors[GuiControlProfile::BaseColor];
      if (mExtended)
         arrow.alpha = 255;
      // For h 20 the arrow runs from y + 6 down to its tip at y + 14.
      const S32 m = y + h / 2 - 4;
      drawTriangle(Point2I(x + w - 12, m), Point2I(x + w - 4, m), Point2I(x + w - 8, m + 8), arrow);
   }
   renderChildControls(offset, RectI(offset, mBounds.extent));
}

void GuiPopupTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   // The owner pointer clears when the drop-down is deleted, so it is tested before use, as is the
   // row before mList is indexed.
   if (!mPopUpCtrl || cell.y < 0 || cell.y >= rowCount())
      return;
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (!profile || !font)
      return;
   const S32 id = (S32)mList[cell.y].id;
   const char* text = mList[cell.y].text;
   const bool extended = mPopUpCtrl->isExtended();
   // In the plain drop-down an id of -1 is an ordinary row. For a category, step 3 paints over any
   // selection fill or box drawn earlier.
   const bool category = extended && id == -1;
   const RectI cellRect(offset, mCellSize);

   // 1. The fill: black under the pointer, grey for the selected row.
   if (mouseOver && !category)
      dglDrawRectFill(cellRect, ColorI(0, 0, 0, 255));
   else if (selected)
      dglDrawRectFill(cellRect, ColorI(128, 128, 128, 255));

   // 2. The colour box.
   S32 x = offset.x + profile->mTextOffset.x;
   ColorI box;
   if (mPopUpCtrl->getColoredBox(box, id))
   {
      drawColorBox(RectI(x, offset.y + 2, 15, 10), box);
      x += profile->mTextOffset.x + 15;
   }

   // 3. Categories are filled over the whole cell.
   if (category)
      dglDrawRectFill(cellRect, profile->mFillColorHL);

   // 4-5. The text in its colour, in one or two columns.
   ColorI fontColor;
   mPopUpCtrl->getFontColor(fontColor, id, selected, mouseOver);
   dglSetBitmapModulation(ColorF(fontColor));
   if (PopUpText::getColumnCount(text, kTab) < 2)
   {
      // Entries are indented only when the list has categories to sit under; two-column rows are
      // not.
      const S32 indent = extended && !category && hasCategories() ? 8 : 0;
      dglDrawText(font, Point2I(x + indent, offset.y), (const UTF8*)text);
   }
   else
   {
      char column[GuiPopUpMenuCore::EntryTextSize];
      PopUpText::getColumn(text, column, sizeof(column), 0, kTab);
      dglDrawText(font, Point2I(x, offset.y), (const UTF8*)column);
      PopUpText::getColumn(text, column, sizeof(column), 1, kTab);
      // Right-aligned within the cell: width 100, offset 4 and a 20 pixel text give 76.
      const S32 cx = offset.x + mCellSize.x - profile->mTextOffset.x - textWidth(font, column);
      dglDrawText(font, Point2I(cx, offset.y), (const UTF8*)column);
   }
}

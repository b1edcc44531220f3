// Drawing the particle curve editor: lines, nuts, value labels and the
// tooltip naming the plot under the pointer.

#include "KVB/guiParticleGraphCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"

// Draws the plots, their points and the tooltip. For each visible plot, onRender turns the data
// points into pixel positions in mNutList and gathers the joining segments in mLineVertices, which
// drawLines sends in one call. A second pass over the same points draws the nuts and then any
// labels, so both lie above that plot's lines. Plots are drawn in index order, so later ones cover
// earlier ones, and the tooltip and child controls come last.
void GuiParticleGraphCtrl::drawLines(const std::vector<F32>& vertices, const ColorI& color)
{
   if (vertices.empty())
      return;
   // As dgl draws single lines: blended, untextured, pixel centres.
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glVertexPointer(2, GL_FLOAT, 0, vertices.data());
   glEnableClientState(GL_VERTEX_ARRAY);
   // A vertex is two floats and a segment two vertices: three points make two segments, 8 floats
   // and a count of 4.
   glDrawArrays(GL_LINES, 0, (GLsizei)(vertices.size() / 2));
}

void GuiParticleGraphCtrl::drawNut(const Point2I& nut, S32 size, const ColorI& outline, const ColorI& fill)
{
   // The size is the distance from centre to edge: size 4 at (100, 50) gives corners (96, 46) and
   // (104, 54).
   dglDrawRect(Point2I(nut.x - size, nut.y - size), Point2I(nut.x + size, nut.y + size), outline);
   // The inside, one pixel in from the outline (the lower corner is open).
   dglDrawRectFill(Point2I(nut.x - size + 1, nut.y - size + 1), Point2I(nut.x + size, nut.y + size), fill);
}

void GuiParticleGraphCtrl::drawLabel(GFont* font, const ColorI& color, const Point2I& nut, const Point2F& value,
                                     const Point2I& origin)
{
   char text[128];
   dSprintf(text, sizeof(text), "%4.3f %4.3f", (F64)value.x, (F64)value.y);
   const F32 w = (F32)font->getStrWidth((const UTF8*)text);
   // This is half the text's width, not its height, although the vertical test below uses it too.
   const F32 h = w / 2.0f;
   const F32 x = (F32)nut.x, y = (F32)nut.y;
   F32 labelX;
   // With w = 60 and origin 0, a nut at x = 10 is too near the left edge (10 - 15 < 0), so labelX
   // is 10 + 20 = 30. With room on the right it stays at x; otherwise it moves left by 45.
   if (x - w / 4.0f < (F32)origin.x || x - h < 1.0f)
      labelX = x + h / 1.5f;
   else if (x + 1.8f * h <= (F32)(origin.x + getExtent().x) && x + h < (F32)Platform::getWindowSize().x)
      labelX = x;
   else
      labelX = x - 1.5f * h;
   // With h = 30, a nut at y = 25 gets its label at 65 - 27 = 38, below it; one at y = 200 gets
   // 173, above it.
   const F32 labelY = (y < (F32)origin.y || y - h < 1.0f) ? y + 40.0f : y;
   dglSetBitmapModulation(ColorF(color));
   dglDrawText(font, Point2I(mSaturateS32(labelX) - 16, mSaturateS32(labelY) - 27), (const UTF8*)text);
   dglClearBitmapModulation();
}

void GuiParticleGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      dglDrawRect(RectI(offset, getExtent()), profile->mBorderColor);

   GuiControlProfile* labels = mLabelProfile;
   // Without a label profile the plots are still drawn, only without labels.
   GFont* labelFont = labels ? labels->getFont() : nullptr;

   // dgl's untextured drawing blends by source alpha.
   dglDrawRectFill(updateRect, ColorI(255, 255, 255, 128));

   for (S32 p = 0; p < MaxPlots; p++)
   {
      PlotInfo& plot = mPlots[p];
      if (plot.mGraphData.empty() || plot.mHidden)
         continue;
      if (plot.mGraphType != Point && plot.mGraphType != Polyline)
         continue;
      const ColorI lineColor(plot.mGraphColor);
      const ColorI inverted(ColorF(1.0f - plot.mGraphColor.red, 1.0f - plot.mGraphColor.green,
                                   1.0f - plot.mGraphColor.blue, 1.0f));
      // The nuts of this frame, and the plot's polyline in one draw under
      // them (so every nut shows whole).
      plot.mNutList.clear();
      // The buffer is shared by all plots, so segments left in it would be drawn again in this
      // plot's colour.
      mLineVertices.clear();
      for (S32 i = 0; i < (S32)plot.mGraphData.size(); i++)
      {
         const Point2I nut = offset + graphToControl(p, plot.mGraphData[i]);
         if (i > 0)
         {
            // This refers into mNutList, so it must be used before the push_back below, which may
            // move the elements.
            const Point2I& from = plot.mNutList.back();
            const F32 segment[4] = {from.x + 0.5f, from.y + 0.5f, nut.x + 0.5f, nut.y + 0.5f};
            mLineVertices.insert(mLineVertices.end(), segment, segment + 4);
         }
         plot.mNutList.push_back(nut);
      }
      drawLines(mLineVertices, lineColor);

      for (S32 i = 0; i < (S32)plot.mGraphData.size(); i++)
      {
         const Point2I& nut = plot.mNutList[i];
         // A dragged point becomes the selected one and stays so after the drag ends.
         if (mDraggedPoint != -1)
            mLastSelectedPoint = mDraggedPoint;
         const bool selected = p == mSelectedPlot && i == mLastSelectedPoint;
         drawNut(nut, NutSize, mNutOutlineColor, selected ? inverted : lineColor);
         if (labelFont && (selected || mRenderAllPoints))
            drawLabel(labelFont, labels->mFontColors[0], nut, plot.mGraphData[i], offset);
      }
   }

   if (mOverNut && mRenderGraphTooltip && isValidPlot(mTooltipSelectedPlot))
      renderGraphTooltip(mCursorPos, mPlots[mTooltipSelectedPlot].mGraphName);
   renderChildControls(offset, updateRect);
}

bool GuiParticleGraphCtrl::renderGraphTooltip(Point2I cursorPos, const char* text)
{
   if (!isAwake() || !text || !text[0])
      return false;
   GuiCanvas* root = getRoot();
   if (!root)
      return false;
   GuiControlProfile* tip = tooltipProfile();
   if (!tip)
      return false;
   GFont* font = tip->getFont();

   const Point2I box((S32)font->getStrWidth((const UTF8*)text) + 8, (S32)font->getHeight() + 4);
   GuiCursor* cursor = root->getDefaultCursor();
   const S32 cursorHeight = cursor ? cursor->getExtent().y : 0;
   const Point2I screen = Platform::getWindowSize();
   Point2I pos(cursorPos.x, cursorPos.y - cursorHeight);
   // On an 800 pixel wide screen, a box of 100 at x = 750 would pass the edge, so it moves to 695.
   if (pos.x + 5 + box.x > screen.x)
      pos.x = screen.x - box.x - 5;
   if (pos.y + 5 + box.y > screen.y)
      pos.y = cursorPos.y - box.y - 5;

   // The clip is narrowed to the box and must be restored, since the child controls are drawn
   // next.
   const RectI oldClip = dglGetClipRect();
   const RectI rect(pos, box);
   dglSetClipRect(rect);
   ColorI fill = tip->mFillColor;
   fill.alpha = 200;
   dglDrawRectFill(rect, fill);
   dglDrawRect(rect, tip->mBorderColor);
   const S32 textWidth = box.x - 8;
   dglSetBitmapModulation(ColorF(tip->mFontColors[0]));
   dglDrawText(font, pos + Point2I((box.x - textWidth) / 2, (box.y - (S32)font->getHeight()) / 2),
               (const UTF8*)text);
   dglClearBitmapModulation();
   dglSetClipRect(oldClip);
   return true;
}

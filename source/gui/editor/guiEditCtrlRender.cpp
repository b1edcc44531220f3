// The GUI editor's drawing: rings around the container being edited, guide
// lines and handles for each selected control, the rubber band, the
// editor's own children, and the snap grid while a move or resize runs.

#include <vector>

#include "dgl/dgl.h"
#include "gui/editor/guiEditCtrl.h"
#include "platform/platformGL.h"

namespace
{
// Draws the editor's overlay in layers, where later layers cover earlier ones. onRender starts
// with the rings, then sends each selected control's global box to drawNuts, adds the rubber band
// and lets the children paint over all of that. renderSnapGrid comes last, so its dots lie on top
// of the children. Each overlay layer needs mActive, while the children are drawn without it.
const ColorI kRingColor(50, 101, 152, 255);
const ColorI kGuideA(0, 255, 0, 153);
const ColorI kGuideB(0, 255, 0, 77);
const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);
const ColorI kGrey(128, 128, 128, 255);
const ColorI kGridColor(50, 50, 254, 200);

// The outline starts one pixel outside the fill: a centre of (100, 50) gives a 6 by 6 fill from
// (97, 47) inside an 8 by 8 outline from (96, 46).
void drawNut(const Point2I& centre, const ColorI& outline, const ColorI& nut)
{
   dglDrawRectFill(RectI(centre.x - 3, centre.y - 3, 6, 6), nut);
   dglDrawRect(RectI(centre.x - 4, centre.y - 4, 8, 8), outline);
}
}

void GuiEditCtrl::drawNuts(const RectI& box, const ColorI& outline, const ColorI& nut)
{
   const S32 l = box.point.x, t = box.point.y;
   // Right and bottom are the last pixels inside the box, hence the - 1: a box at x 10 with width
   // 50 has r = 59.
   const S32 r = l + box.extent.x - 1, b = t + box.extent.y - 1;
   // The editor's far corner in global coordinates, where the guides running right and down end.
   const Point2I e = canvasOrigin() + getExtent();

   // Guides running left and up use the stronger colour, those running right and down the fainter
   // one. Each is skipped when the edge it starts from leaves it no room to run.
   if (l > 0 && t > 0)
   {
      dglDrawLine(0, t, l, t, kGuideA);
      dglDrawLine(l, 0, l, t, kGuideA);
   }
   if (b > 0 && l > 0)
      dglDrawLine(0, b, l, b, kGuideA);
   if (r > 0 && t > 0)
      dglDrawLine(r, 0, r, t, kGuideA);
   if (l < e.x && b < e.y)
      dglDrawLine(l, b, l, e.y, kGuideB);
   if (r < e.x)
   {
      if (b < e.y)
      {
         dglDrawLine(r, b, r, e.y, kGuideB);
         dglDrawLine(r, b, e.x, b, kGuideB);
      }
      if (t < e.y)
         dglDrawLine(r, t, e.x, t, kGuideB);
   }

   S32 c[3], rows[3];
   getNutCentres(box, c, rows);
   // Pairs of column and row indexes into c and rows. The pair {1, 1} is left out because the
   // middle of the box has no handle.
   static const U8 order[8][2] = {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 2}};
   for (const auto& at : order)
      drawNut(Point2I(c[at[0]], rows[at[1]]), outline, nut);
}

void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mActive && !mCurrentAddSet.isNull())
   {
      RectI ring(mCurrentAddSet->localToGlobalCoord(Point2I(0, 0)), mCurrentAddSet->getExtent());
      // A negative inset grows the box by five pixels on each side. The loop then draws five
      // rings, alpha 160 to 200, moving in a pixel each time, so the last and strongest ring lies
      // one pixel outside the container.
      ring.inset(-5, -5);
      for (U8 alpha = 160; alpha <= 200; alpha += 10)
      {
         dglDrawRect(ring, ColorI(kRingColor.red, kRingColor.green, kRingColor.blue, alpha));
         ring.inset(1, 1);
      }
   }

   if (mActive && !mSelection.empty())
   {
      const bool single = mSelection.size() == 1;
      // One selected control gets black handles with white outlines, several get the reverse. Grey
      // handles show that the editor lacks the keyboard focus.
      const ColorI outline = single ? kWhite : kBlack;
      const ColorI nut = !isFirstResponder() ? kGrey : (single ? kBlack : kWhite);
      for (GuiControl* ctrl : mSelection)
         drawNuts(RectI(ctrl->localToGlobalCoord(Point2I(0, 0)), ctrl->getExtent()), outline, nut);
   }

   if (mActive && mDragMode == DragSelecting)
   {
      // Taking the smaller and larger coordinate lets the drag run in any direction. The + 1
      // includes both end pixels: an anchor at x 40 and a pointer at x 10 give left 10 and width
      // 31.
      const S32 left = getMin(mDragSelectAnchor.x, mLastMousePoint.x);
      const S32 top = getMin(mDragSelectAnchor.y, mLastMousePoint.y);
      const RectI band(left + offset.x, top + offset.y, getMax(mDragSelectAnchor.x, mLastMousePoint.x) - left + 1,
                       getMax(mDragSelectAnchor.y, mLastMousePoint.y) - top + 1);
      dglDrawRect(band, kWhite);
   }

   if (!renderChildControls(offset, updateRect))
      return;

   // The two positive steps are a precondition of renderSnapGrid, which divides by them.
   if (mActive && !mCurrentAddSet.isNull() && mSnapGrid.x > 0 && mSnapGrid.y > 0 &&
       (mDragMode == DragMoving || mDragMode == DragSizing))
      renderSnapGrid();
}

void GuiEditCtrl::renderSnapGrid()
{
   // Held in 64 bits so that the doubling and the products below cannot overflow.
   S64 gx = mSnapGrid.x, gy = mSnapGrid.y;
   // Fine grids are drawn coarser; snapping keeps the set spacing.
   if (gx < 6)
   {
      gx *= 2;
      gy *= 2;
   }
   // The x step alone decides, and y is doubled with it to keep the grid's proportions: 2 by 10
   // becomes 4 by 20, then 8 by 40.
   if (gx < 6)
   {
      gx *= 2;
      gy *= 2;
   }

   const Point2I origin = mCurrentAddSet->localToGlobalCoord(Point2I(0, 0));
   const Point2I ext = mCurrentAddSet->getExtent();
   // Only the points inside the clip rectangle are made: the picture is the
   // same, and a huge container costs no more than the screen.
   const RectI& clip = dglGetClipRect();
   // Start 10, step 8, extent 100 and clip [50, 80) give first = 47 / 8 = 5 and last = min(12, 69
   // / 8 = 8), so the dots run from 50 to 74.
   auto range = [](S64 start, S64 step, S64 extent, S64 clipLo, S64 clipHi, S64& first, S64& last) {
      // i >= 1 with i * step < extent, and start + i * step inside [clipLo, clipHi).
      first = 1;
      if (clipLo > start)
         first = getMax(first, (clipLo - start + step - 1) / step);
      last = (extent - 1) / step;
      if (clipHi <= start)
         last = 0;
      else
         last = getMin(last, (clipHi - 1 - start) / step);
   };
   S64 i0, i1, j0, j1;
   range(origin.x, gx, ext.x, clip.point.x, (S64)clip.point.x + clip.extent.x, i0, i1);
   range(origin.y, gy, ext.y, clip.point.y, (S64)clip.point.y + clip.extent.y, j0, j1);
   // Must come before the count: two empty ranges could multiply to a positive number.
   if (i1 < i0 || j1 < j0)
      return;

   const S64 count = (i1 - i0 + 1) * (j1 - j0 + 1);
   std::vector<F32> points;
   points.reserve((size_t)count * 2);
   for (S64 j = j0; j <= j1; j++)
   {
      const F32 y = (F32)(origin.y + j * gy) + 0.5f;
      for (S64 i = i0; i <= i1; i++)
      {
         points.push_back((F32)(origin.x + i * gx) + 0.5f);
         points.push_back(y);
      }
   }

   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4ub(kGridColor.red, kGridColor.green, kGridColor.blue, kGridColor.alpha);
   // GL reads the vector's memory at the draw call, so points must stay alive and unchanged until
   // then.
   glVertexPointer(2, GL_FLOAT, 0, points.data());
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(GL_POINTS, 0, (GLsizei)count);
}

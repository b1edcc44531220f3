// A frame of a cell grid in a 200-high scroll view: 10,000 rows against 30
// (the grid skips the rows outside the view, so the two should match), and
// against filling the visible cells straight through GL.

#include <benchmark/benchmark.h>

#include "benchGLView.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "dgl/dgl.h"
#include "dgl/gTexManager.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiArrayCtrl.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"

namespace
{
void BM_ScrollGridFrame(benchmark::State& state)
{
   // This must come before the setup, since the controls below are built and drawn on that view;
   // without one the benchmark reports a skip.
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   GuiCanvas* canvas = new GuiCanvas;
   canvas->registerObject();
   canvas->showCursor(false);

   GuiControl* root = new GuiControl;
   root->registerObject();
   root->resize(Point2I(0, 0), Point2I(480, 320));
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   scroll->registerObject();
   scroll->setDataField(StringTable->insert("hScrollBar"), nullptr, "alwaysOff");
   scroll->setDataField(StringTable->insert("vScrollBar"), nullptr, "alwaysOff");
   // 402 x 202 at (20, 20) leaves 400 x 200 at (21, 21) inside a one-pixel edge, the same view the
   // raw GL benchmark fills.
   scroll->resize(Point2I(20, 20), Point2I(402, 202));
   GuiArrayCtrl* grid = new GuiArrayCtrl;
   grid->registerObject();
   grid->setSize(Point2I(5, (S32)state.range(0)));
   scroll->addObject(grid);
   root->addObject(scroll);
   canvas->setContentControl(root);
   // Half of a 30-high row, so the top row is partly cut off; the raw version mirrors this with
   // its y offset of -15.
   scroll->scrollTo(0, 15);

   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      // Flushing submits the commands without waiting for them, so the timing covers issuing a
      // frame rather than its completion.
      glFlush();
   }
   // Waits, outside the timed loop, for the queued drawing to end before the canvas goes.
   glFinish();
   canvas->deleteObject();
   state.counters["rows"] = (double)state.range(0);
}
BENCHMARK(BM_ScrollGridFrame)->Arg(30)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The same frame's clear and the visible cells' fills issued directly.
void BM_ScrollGridFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   const RectI view(21, 21, 400, 200);
   for (auto _ : state)
   {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      // Eight rows cover the view once shifted up by 15: row 0 spans -15 to 15 and shows its lower
      // half, row 7 spans 195 to 225 and shows 5 pixels. A ninth would start at 225, below the
      // 200-high view.
      for (S32 r = 0; r < 8; r++)
         for (S32 c = 0; c < 5; c++)
         {
            RectI cell(view.point.x + c * 80, view.point.y - 15 + r * 30, 80, 30);
            if (!cell.intersect(view))
               continue;
            dglSetClipRect(cell);
            // The full cell is passed, not the clipped one, so cutting at the view's edge is left
            // to the clip rectangle.
            dglDrawRectFill(RectI(view.point.x + c * 80, view.point.y - 15 + r * 30, 80, 30),
                            ColorI(c & 1 ? 255 : 0, r & 1 ? 255 : 0, (r + c) & 1 ? 255 : 0, 255));
         }
      glFlush();
   }
   glFinish();
}
BENCHMARK(BM_ScrollGridFrameRawGL)->Unit(benchmark::kMicrosecond);
}

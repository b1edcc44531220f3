// A frame of a 400 x 200 graph with six Polyline plots of 200 samples,
// against the same background fill and six line strips of the same
// vertices drawn straight through GL.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "benchCanvas.h"
#include "benchGLView.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiGraphCtrl.h"
#include "platform/platformGL.h"

namespace
{
const Point2I kWindow(480, 320);
const RectI kGraph(40, 60, 400, 200);

// A sine between 10 and 90, shifted by one radian per plot so that the curves do not coincide.
// Both benchmarks take their values from here, so they draw the same shapes.
F32 sample(S32 plot, S32 i)
{
   return 50.0f + 40.0f * std::sin(0.1f * (F32)i + (F32)plot);
}

void BM_GraphFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   GuiGraphCtrl* graph = new GuiGraphCtrl;
   graph->registerObject();
   graph->resize(kGraph.point, kGraph.extent);
   GuiCanvas* canvas = BenchGL::canvasWithRoot(graph, kWindow);
   // Fills every plot to its capacity before timing starts, so the frames draw full-length lines
   // and no data is added while measuring.
   for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; p++)
      for (S32 i = 0; i < GuiGraphCtrl::MaxDataPoints; i++)
         graph->addDatum(p, sample(p, i));
   for (auto _ : state)
   {
      canvas->renderFrame(false, false);
      glFlush();
   }
   glFinish();
   canvas->deleteObject();
}
BENCHMARK(BM_GraphFrame)->Unit(benchmark::kMicrosecond);

void BM_GraphFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   std::vector<F32> strips[GuiGraphCtrl::MaxPlots];
   for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; p++)
      for (S32 i = 0; i < GuiGraphCtrl::MaxDataPoints; i++)
      {
         // Two pixels per sample spread 200 samples over the 400-pixel graph: the last one, i =
         // 199, lands at x = 40 + 398 + 0.5 = 438.5.
         strips[p].push_back((F32)(kGraph.point.x + 2 * i) + 0.5f);
         // Measured up from the bottom pixel row at y = 259.5, two pixels per unit. A sample of 50
         // lies 100 pixels up, at 159.5. The floor keeps the vertex on a pixel centre, and the
         // sine's range keeps it inside the graph.
         strips[p].push_back((F32)(kGraph.point.y + kGraph.extent.y - 1) + 0.5f -
                             std::floor(sample(p, i) * 2.0f));
      }
   for (auto _ : state)
   {
      dglSetClipRect(RectI(Point2I(0, 0), kWindow));
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      dglDrawRectFill(kGraph, ColorI(255, 255, 255, 128));
      // The translucent background needs blending, the opaque lines do not.
      glDisable(GL_BLEND);
      for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; p++)
      {
         // p & 2 yields 0 or 2, and GL clamps the 2 to 1. Plots 4 and 5 therefore repeat the
         // colours of plots 0 and 1.
         glColor4f(1.0f, (F32)(p & 1), (F32)(p & 2), 1.0f);
         glVertexPointer(2, GL_FLOAT, 0, strips[p].data());
         glEnableClientState(GL_VERTEX_ARRAY);
         glDrawArrays(GL_LINE_STRIP, 0, GuiGraphCtrl::MaxDataPoints);
      }
      glFlush();
   }
   glFinish();
}
BENCHMARK(BM_GraphFrameRawGL)->Unit(benchmark::kMicrosecond);
}

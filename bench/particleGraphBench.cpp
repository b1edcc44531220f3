// A particle curve editor frame: 32 plots of 50 points (lines and nuts, no
// labels) drawn by the control, against the same backdrop, lines and nut
// quads drawn directly with GL arrays.

#include <benchmark/benchmark.h>

#include <vector>

#include "KVB/guiParticleGraphCtrl.h"
#include "benchGLView.h"
#include "dgl/dgl.h"
#include "platform/platformGL.h"

namespace
{
// Times one frame of a graph control in two ways. Both benchmarks fill a control through
// makeGraph, start each iteration with clearFrame and end it with a flush. One lets onRender draw,
// while the other reads colours and positions from the control and issues the GL calls itself. The
// headless view and the GUI environment have to be set up before the control is made.
const Point2I kExtent(480, 320);
const S32 kPoints = 50;

GuiParticleGraphCtrl* makeGraph()
{
   GuiParticleGraphCtrl* graph = new GuiParticleGraphCtrl;
   graph->registerObject();
   graph->resize(Point2I(0, 0), kExtent);
   // 7 and 50 share no factor, so the points of a plot take each height from 0 to 49 once, and
   // plot * 3 shifts the pattern. Plot 1, point 10 gives x = 0.2 and y = 73 % 50 = 23.
   for (S32 plot = 0; plot < GuiParticleGraphCtrl::MaxPlots; plot++)
      for (S32 i = 0; i < kPoints; i++)
         graph->addPlotPoint(plot, Point2F((F32)i / kPoints, (F32)((i * 7 + plot * 3) % 50)), false);
   return graph;
}

void clearFrame()
{
   dglSetClipRect(RectI(Point2I(0, 0), kExtent));
   glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
}

void BM_ParticleGraphFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   GuiParticleGraphCtrl* graph = makeGraph();
   for (auto _ : state)
   {
      clearFrame();
      graph->onRender(Point2I(0, 0), RectI(Point2I(0, 0), kExtent));
      glFlush();
   }
   // glFlush does not wait for the drawing, so the remaining work is completed here, outside the
   // timed loop and before the control goes.
   glFinish();
   graph->deleteObject();
}
BENCHMARK(BM_ParticleGraphFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleGraphFrameRawGL(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL context");
   BenchGL::guiEnvironment();
   GuiParticleGraphCtrl* graph = makeGraph();
   // The pixel positions the control computes, taken once.
   std::vector<std::vector<Point2I>> nuts(GuiParticleGraphCtrl::MaxPlots);
   // Done before the loop, so the raw figure leaves out the cost of mapping graph values to
   // pixels.
   for (S32 plot = 0; plot < GuiParticleGraphCtrl::MaxPlots; plot++)
      for (const Point2F& p : graph->getPlot(plot).mGraphData)
         nuts[plot].push_back(graph->graphToControl(plot, p));
   std::vector<F32> vertices;
   glEnableClientState(GL_VERTEX_ARRAY);
   for (auto _ : state)
   {
      clearFrame();
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDisable(GL_TEXTURE_2D);
      // The control's half-white backdrop.
      const F32 w = (F32)kExtent.x, h = (F32)kExtent.y;
      const F32 backdrop[8] = {0.0f, 0.0f, 0.0f, h, w, 0.0f, w, h};
      glColor4ub(255, 255, 255, 128);
      glVertexPointer(2, GL_FLOAT, 0, backdrop);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      for (S32 plot = 0; plot < GuiParticleGraphCtrl::MaxPlots; plot++)
      {
         const ColorI c(graph->getPlot(plot).mGraphColor);
         const std::vector<Point2I>& n = nuts[plot];
         vertices.clear();
         // GL_LINES takes separate vertex pairs, so inner points are stored twice: 50 points give
         // 49 segments and 196 floats. An empty or single-point plot adds none.
         for (size_t i = 1; i < n.size(); i++)
         {
            const F32 line[4] = {n[i - 1].x + 0.5f, n[i - 1].y + 0.5f, n[i].x + 0.5f, n[i].y + 0.5f};
            vertices.insert(vertices.end(), line, line + 4);
         }
         glColor4ub(c.red, c.green, c.blue, c.alpha);
         // GL keeps only the address, so the pointer is taken after the inserts, which may move
         // the storage.
         glVertexPointer(2, GL_FLOAT, 0, vertices.data());
         glDrawArrays(GL_LINES, 0, (GLsizei)(vertices.size() / 2));
         for (const Point2I& p : n)
         {
            // The quad covers 7 pixels with the point's pixel in the middle: x = 10 spans 7 to 14.
            const F32 l = p.x - 3.0f, t = p.y - 3.0f, r = p.x + 4.0f, b = p.y + 4.0f;
            const F32 outline[8] = {l, t, l, b, r, t, r, b};
            glColor4ub(1, 1, 1, 255);
            glVertexPointer(2, GL_FLOAT, 0, outline);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // One pixel in from each edge, 8 to 13 for x = 10, which leaves the dark quad showing
            // as a border.
            const F32 inside[8] = {l + 1, t + 1, l + 1, b - 1, r - 1, t + 1, r - 1, b - 1};
            glColor4ub(c.red, c.green, c.blue, c.alpha);
            glVertexPointer(2, GL_FLOAT, 0, inside);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
         }
      }
      glFlush();
   }
   glFinish();
   graph->deleteObject();
}
BENCHMARK(BM_ParticleGraphFrameRawGL)->Unit(benchmark::kMicrosecond);
}

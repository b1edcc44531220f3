// Drawing and picking a scene. One frame of 5,000 quads over 32 layers
// (layer sorting on, the camera over them all) through a scene window,
// against one glDrawArrays of the same quads in the same blend state; the
// same frame with objects that draw nothing gives the scene's own share.
// pickPoint and pickRect over 10,000 objects against a linear scan of the
// same rectangles in a std::vector.

#include <benchmark/benchmark.h>

#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "benchGLView.h"
#include "benchSim.h"
#include "math/mRandom.h"
#include "platform/platformGL.h"

/// Fills its world clip rectangle in its blend state, through the scene's
/// quad batch as sprites draw.
class k2dBenchQuad : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   DECLARE_CONOBJECT(k2dBenchQuad);
   // Shared by all quads, so BM_SceneFrame can switch off their drawing without building a
   // different scene.
   static bool smDraw;
   bool rendersThroughBatch() const override { return true; }
   void renderObject(const RectF&, const RectF&) override
   {
      if (!smDraw)
         return;
      // getBatchBlend fills in both the batch state and the colour, so it has to run before the
      // quad is submitted.
      k2dRenderBatch::State state;
      ColorF colour;
      getBatchBlend(state, colour);
      k2dRenderBatch::quad(state, colour, getWorldClipCorners(), nullptr);
   }
};
IMPLEMENT_CONOBJECT(k2dBenchQuad);
bool k2dBenchQuad::smDraw = true;

namespace
{
/// A scene of n quads of 6 x 6 inside (0, 0)-(480, 320), seeded.
k2dSceneGraph* makeScene(U32 n, std::vector<RectF>* rects = nullptr)
{
   ensureBenchSim();
   k2dSceneGraph* scene = new k2dSceneGraph;
   scene->registerObject();
   // The fixed seed repeats the same scene on every run.
   MRandomLCG random(7);
   for (U32 i = 0; i < n; ++i)
   {
      k2dBenchQuad* q = new k2dBenchQuad;
      q->registerObject();
      scene->addToScene(q, false);
      // Spreads the quads evenly over the layers: 5,000 quads put 157 on each of layers 0 to 7 and
      // 156 on each of the others.
      q->setLayer(i % 32);
      q->setSize(k2dVector(6.0f, 6.0f));
      // The position is the centre. Keeping it within 3 to 477 and 3 to 317 leaves room for the
      // half size of 3, so no quad crosses the edge of the 480 x 320 area.
      q->setPosition(k2dVector(3.0f + random.randF() * 474.0f, 3.0f + random.randF() * 314.0f));
      q->updateSpatialConfig(true);
      q->setBlendColour(ColorF(random.randF(), random.randF(), random.randF(), 0.5f));
      if (rects)
         rects->push_back(q->getWorldClipRectangle());
   }
   return scene;
}

void BM_SceneFrame(benchmark::State& state)
{
   // Checked before anything is created, so the early return has nothing to delete.
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL view");
      return;
   }
   k2dBenchQuad::smDraw = state.range(0) != 0;
   k2dSceneGraph* scene = makeScene(5000);
   k2dSceneWindow* window = new k2dSceneWindow;
   window->registerObject();
   // The window and the camera area are both 480 x 320, so one world unit maps to one pixel.
   window->resize(Point2I(0, 0), Point2I(480, 320));
   window->setSceneGraph(scene);
   window->setCurrentCameraArea(RectF(0.0f, 0.0f, 480.0f, 320.0f));
   glEnableClientState(GL_VERTEX_ARRAY);
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      window->onRender(Point2I(0, 0), RectI(0, 0, 480, 320));
      // Waits until GL has finished the frame; without it the time could cover little more than
      // issuing the commands.
      glFinish();
   }
   state.counters["drawn"] = (double)scene->getDebugStats().objectsActualRender;
   // The window goes first because it was given the scene to show.
   window->deleteObject();
   scene->deleteObject();
   // The flag is static and would otherwise stay off for whatever draws these quads next.
   k2dBenchQuad::smDraw = true;
}
BENCHMARK(BM_SceneFrame)->ArgName("draws")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_OneDrawArrays(benchmark::State& state)
{
   if (!BenchGL::headlessView())
   {
      state.SkipWithError("no headless GL view");
      return;
   }
   MRandomLCG random(7);
   std::vector<F32> vertices;
   for (U32 i = 0; i < 5000; ++i)
   {
      // Here x and y are the corner, not the centre, so the ranges start at 0 and the far edges
      // still end at 480 and 320.
      const F32 x = random.randF() * 474.0f, y = random.randF() * 314.0f;
      // Two triangles of three x, y pairs each. 5,000 quads make 60,000 floats, hence the 30,000
      // vertices drawn below.
      const F32 quad[12] = {x, y, x + 6, y, x, y + 6, x + 6, y, x + 6, y + 6, x, y + 6};
      vertices.insert(vertices.end(), quad, quad + 12);
   }
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Bottom is 320 and top is 0, so y grows downwards.
   glOrthof(0.0f, 480.0f, 320.0f, 0.0f, 0.0f, 32.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      glVertexPointer(2, GL_FLOAT, 0, vertices.data());
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(vertices.size() / 2));
      glFinish();
   }
   // GL state outlives the function, so blending is switched off again for later benchmarks.
   glDisable(GL_BLEND);
}
BENCHMARK(BM_OneDrawArrays)->Unit(benchmark::kMillisecond);

void BM_Pick(benchmark::State& state)
{
   std::vector<RectF> rects;
   k2dSceneGraph* scene = makeScene(10000, &rects);
   // Seeded like the generator in BM_PickLinearScan, so both draw their query positions from the
   // same random sequence.
   MRandomLCG random(11);
   const bool rect = state.range(0) != 0;
   U64 found = 0;
   for (auto _ : state)
   {
      const k2dVector p(random.randF() * 480.0f, random.randF() * 320.0f);
      // pickRect takes two opposite corners, while the linear scan's RectF takes a corner and an
      // extent; both describe a 10 x 10 area.
      if (rect)
         found += scene->pickRect(p, p + k2dVector(10.0f, 10.0f), 0xFFFFFFFF, 0xFFFFFFFF, false, nullptr, true);
      else
         found += scene->pickPoint(p, 0xFFFFFFFF, 0xFFFFFFFF, false, nullptr, true);
   }
   benchmark::DoNotOptimize(found);
   scene->deleteObject();
}
BENCHMARK(BM_Pick)->ArgName("rect")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PickLinearScan(benchmark::State& state)
{
   std::vector<RectF> rects;
   MRandomLCG place(7);
   for (U32 i = 0; i < 10000; ++i)
   {
      const F32 x = place.randF() * 474.0f, y = place.randF() * 314.0f;
      rects.push_back(RectF(x, y, 6.0f, 6.0f));
   }
   MRandomLCG random(11);
   const bool rect = state.range(0) != 0;
   U64 found = 0;
   for (auto _ : state)
   {
      const F32 x = random.randF() * 480.0f, y = random.randF() * 320.0f;
      // Visits all 10,000 rectangles without stopping at a hit, as it counts every match. The
      // point test leaves out the edges: a rectangle from x = 10 to 16 matches 13 but not 10 or
      // 16.
      for (const RectF& r : rects)
      {
         if (rect)
            found += r.overlaps(RectF(x, y, 10.0f, 10.0f)) ? 1 : 0;
         else
            found += (x > r.point.x && x < r.point.x + r.extent.x && y > r.point.y && y < r.point.y + r.extent.y);
      }
   }
   benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PickLinearScan)->ArgName("rect")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

// Drawing a tile layer: a 1024 x 1024 layer of static tiles from one
// image-map page, tile size 16 world units, drawn by a 1280 x 720 scene
// window at one unit per pixel (80 x 45 visible cells; one more column and
// row when the camera sits a fraction of a unit off the grid), straight and
// turned by 30 degrees. The floor: the same visible quads with the same
// texture coordinates in one vertex array drawn by one
// glDrawArrays(GL_TRIANGLES) on the same context and state. And a turned
// layer of ordinary and of enormous length: the frames should cost alike.

#include <benchmark/benchmark.h>

#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "k2dTileBenchSupport.h"
#include "platform/platformGL.h"

namespace
{
const U32 kSide = 1024;
const F32 kTile = 16.0f;
const S32 kViewW = 1280, kViewH = 720;

U32 frameOf(U32 x, U32 y)
{
   return (x * 7 + y * 13) % 256;
}

/// The scene with the filled layer, its top-left corner at the origin;
/// made once (filling a million cells takes a while).
struct TileScene
{
   k2dSceneGraph* scene = nullptr;
   k2dTileLayer* layer = nullptr;
};

TileScene& tileScene()
{
   static TileScene made;
   if (made.scene || !TileBench::tileMapReady())
      return made;
   made.scene = new k2dSceneGraph;
   made.scene->registerObject();
   made.layer = dynamic_cast<k2dTileLayer*>(
      Sim::findObject(made.scene->getGlobalTileMap()->createTileLayer(kSide, kSide, kTile, kTile)));
   if (!made.layer)
      return made;
   for (U32 y = 0; y < kSide; y++)
      for (U32 x = 0; x < kSide; x++)
         made.layer->setStaticTile(x, y, "benchTiles", frameOf(x, y));
   const F32 side = kSide * kTile;
   made.layer->setSize(k2dVector(side, side));
   made.layer->setPosition(k2dVector(side * 0.5f, side * 0.5f));
   made.layer->updateSpatialConfig(true);
   return made;
}

/// The view at 1280 x 720 while a benchmark runs, back to its size after.
struct WideView
{
   WideView()
   {
      platState.glView->setFrameSize(kViewW, kViewH);
      platState.windowWidth = kViewW;
      platState.windowHeight = kViewH;
   }
   ~WideView()
   {
      platState.glView->setFrameSize(480, 320);
      platState.windowWidth = 480;
      platState.windowHeight = 320;
   }
};

/// Args: camera offset in hundredths of a unit, layer angle in degrees.
void BM_TileLayerDraw(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL view");
   TileScene& s = tileScene();
   if (!s.layer)
      return state.SkipWithError("no tile layer");
   WideView wide;
   const F32 offset = (F32)state.range(0) / 100.0f;
   const F32 angle = (F32)state.range(1);
   // Turned about its centre, the layer still covers the camera (it is far
   // larger than the view); the camera looks at its middle.
   s.layer->setRotation(angle);
   s.layer->updateSpatialConfig(true);
   const F32 middle = kSide * kTile * 0.5f;
   k2dSceneWindow* window = new k2dSceneWindow;
   window->registerObject();
   window->resize(Point2I(0, 0), Point2I(kViewW, kViewH));
   window->setSceneGraph(s.scene);
   window->setCurrentCameraArea(RectF(middle + offset, middle + offset, (F32)kViewW, (F32)kViewH));
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      window->onRender(Point2I(0, 0), RectI(0, 0, kViewW, kViewH));
      glFinish();
   }
   const U32 drawn = s.layer->getTilesDrawn();
   state.counters["cells"] = (double)drawn;
   state.counters["ns_per_cell"] = benchmark::Counter((double)drawn * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   window->deleteObject();
   s.layer->setRotation(0.0f);
   s.layer->updateSpatialConfig(true);
}
BENCHMARK(BM_TileLayerDraw)
   ->ArgNames({"offset", "angle"})
   ->Args({0, 0})
   ->Args({50, 0})
   ->Args({0, 30})
   ->Unit(benchmark::kMillisecond);

/// The floor: the visible cells of the straight, scrolled case (81 x 46) as
/// one textured triangle list.
void BM_TileQuadsOneDrawArrays(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL view");
   if (!TileBench::tileMapReady())
      return state.SkipWithError("no image map");
   WideView wide;
   k2dImageMapDatablock* map = dynamic_cast<k2dImageMapDatablock*>(Sim::findObject("benchTiles"));
   const U32 glName = map->getTexturePages()[0].mpPageTextureHandle->getGLName();
   std::vector<F32> vertices, coords;
   const U32 columns = kViewW / (U32)kTile + 1, rows = kViewH / (U32)kTile + 1;
   for (U32 y = 0; y < rows; y++)
      for (U32 x = 0; x < columns; x++)
      {
         const k2dImageMapDatablock::cFrameTexelArea& t = map->getImageMapFrame(frameOf(x, y))->mTexelArea;
         const F32 l = x * kTile - 0.5f, top = y * kTile - 0.5f, r = l + kTile, b = top + kTile;
         const F32 quad[12] = {l, top, r, top, l, b, r, top, r, b, l, b};
         const F32 uv[12] = {t.mX1, t.mY1, t.mX2, t.mY1, t.mX1, t.mY2, t.mX2, t.mY1, t.mX2, t.mY2, t.mX1, t.mY2};
         vertices.insert(vertices.end(), quad, quad + 12);
         coords.insert(coords.end(), uv, uv + 12);
      }
   glViewport(0, 0, kViewW, kViewH);
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0.0f, (F32)kViewW, (F32)kViewH, 0.0f, 0.0f, 32.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, glName);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, 0, vertices.data());
   glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(vertices.size() / 2));
      glFinish();
   }
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   state.counters["cells"] = (double)(columns * rows);
}
BENCHMARK(BM_TileQuadsOneDrawArrays)->Unit(benchmark::kMillisecond);

/// A 4 x 4 layer of 10-unit tiles wrapped both ways, ten units wide and as
/// long as the first argument, turned by -216 degrees across a 100 x 100
/// camera at the origin on the 480 x 320 view; one frame and one collision
/// query of the view's area per iteration. Only the cells around the view
/// are walked, so an enormous length (1.47e13 units, 1.47e12 cells) costs
/// what an ordinary one does. Args: length in units, grid lines.
void BM_TurnedTileLayerLength(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL view");
   if (!TileBench::tileMapReady())
      return state.SkipWithError("no image map");
   k2dSceneGraph* scene = new k2dSceneGraph;
   scene->registerObject();
   k2dTileLayer* layer =
      dynamic_cast<k2dTileLayer*>(Sim::findObject(scene->getGlobalTileMap()->createTileLayer(4, 4, 10.0f, 10.0f)));
   if (!layer)
   {
      scene->deleteObject();
      return state.SkipWithError("no tile layer");
   }
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
      {
         layer->setStaticTile(x, y, "benchTiles", frameOf(x, y));
         layer->setTileCollisionActive(x, y, true);
      }
   layer->setWrap(true, true);
   layer->mGridActive = state.range(1) != 0;
   layer->setSize(k2dVector(10.0f, (F32)state.range(0)));
   layer->setRotation(-216.0f);
   layer->updateSpatialConfig(true);
   k2dSceneWindow* window = new k2dSceneWindow;
   window->registerObject();
   window->resize(Point2I(0, 0), Point2I(480, 320));
   window->setSceneGraph(scene);
   window->setCurrentCameraArea(RectF(0.0f, 0.0f, 100.0f, 100.0f));
   const RectF view(0.0f, 0.0f, 100.0f, 100.0f);
   size_t colliding = 0;
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      window->onRender(Point2I(0, 0), RectI(0, 0, 480, 320));
      colliding += layer->getCollisionAreaPhysics(view).size();
      glFinish();
   }
   benchmark::DoNotOptimize(colliding);
   state.counters["cells"] = (double)layer->getTilesDrawn();
   window->deleteObject();
   scene->deleteObject();
}
BENCHMARK(BM_TurnedTileLayerLength)
   ->ArgNames({"length", "grid"})
   ->Args({1000, 0})
   ->Args({14722879455232, 0})
   ->Args({1000, 1})
   ->Args({14722879455232, 1})
   ->Unit(benchmark::kMicrosecond);
}

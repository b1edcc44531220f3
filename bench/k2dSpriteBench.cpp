// Sprites on the headless view. One frame of 5,000 static sprites (16 x 16,
// one page) through the scene render pass, against the same quads in one
// vertex array drawn by one glDrawArrays and against 5,000 separate strips
// (the floor of drawing one strip per sprite). updateAnimation on 10,000
// controllers per tick against a plain loop doing the same fmod, division
// and frame-record copy over a std::vector. One frame of 2,000 animated
// sprites against 2,000 raw strips with the same binds. CPU time per frame,
// glFinish included.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dStaticSprite.h"
#include "imageMapBenchSupport.h"
#include "math/mRandom.h"
#include "platform/platformGL.h"

namespace
{
typedef k2dImageMapDatablock Map;

/// A named, locked map of 16 cells of 16 x 16 on one 64 x 64 page, and two
/// animations over it; null without a GL view.
Map* spriteMap()
{
   static Map* map = nullptr;
   static bool tried = false;
   if (tried)
      return map;
   tried = true;
   GBitmap image(64, 64, false, GBitmap::RGB);
   for (U32 i = 0; i < image.getByteSize(); i++)
      image.getWritableBits()[i] = (U8)(i * 13);
   const std::string file = ImageMapBench::writeImage(image, "sprites.png");
   if (file.empty())
      return nullptr;
   Map* made = new Map;
   made->mSrcBitmapName = StringTable->insert(file.c_str());
   made->mImageMode = Map::T2D_IMAGEMODE_CELL;
   made->mCellWidth = made->mCellHeight = 16;
   made->mFilterPad = false;
   if (!made->registerObject("benchSprites") || !made->getTexturesLoaded())
      return nullptr;
   k2dAnimationDatablock* animation = new k2dAnimationDatablock;
   animation->mImageMapName = StringTable->insert("benchSprites");
   animation->mAnimationTime = 0.5f;
   if (!animation->registerObject("benchAnimation"))
      return nullptr;
   map = made;
   return map;
}

/// n sprites of 16 x 16 at seeded places inside (0, 0)-(480, 320).
template <class T, class Setup> k2dSceneGraph* makeScene(U32 n, Setup setup)
{
   k2dSceneGraph* scene = new k2dSceneGraph;
   scene->registerObject();
   MRandomLCG random(7);
   for (U32 i = 0; i < n; ++i)
   {
      T* sprite = new T;
      sprite->registerObject();
      scene->addToScene(sprite, false);
      sprite->setSize(k2dVector(16.0f, 16.0f));
      sprite->setPosition(k2dVector(8.0f + random.randF() * 464.0f, 8.0f + random.randF() * 304.0f));
      sprite->updateSpatialConfig(true);
      setup(sprite, i);
   }
   return scene;
}

/// One frame of the scene through a full-view window, timed per iteration.
void runFrames(benchmark::State& state, k2dSceneGraph* scene, bool tick)
{
   k2dSceneWindow* window = new k2dSceneWindow;
   window->registerObject();
   window->resize(Point2I(0, 0), Point2I(480, 320));
   window->setSceneGraph(scene);
   window->setCurrentCameraArea(RectF(0.0f, 0.0f, 480.0f, 320.0f));
   for (auto _ : state)
   {
      if (tick)
         scene->processTick();
      glClear(GL_COLOR_BUFFER_BIT);
      window->onRender(Point2I(0, 0), RectI(0, 0, 480, 320));
      glFinish();
   }
   state.counters["drawn"] = (double)scene->getDebugStats().objectsActualRender;
   window->deleteObject();
   scene->deleteObject();
}

void BM_StaticSpriteFrame(benchmark::State& state)
{
   if (!spriteMap())
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   k2dSceneGraph* scene = makeScene<k2dStaticSprite>(5000, [](k2dStaticSprite* s, U32 i) {
      s->setImageMap("benchSprites", i % 16);
   });
   runFrames(state, scene, false);
}
BENCHMARK(BM_StaticSpriteFrame)->Unit(benchmark::kMillisecond);

/// The textured quads of n sprites at the same places, six vertices each.
void quadArrays(U32 n, std::vector<F32>& vertices, std::vector<F32>& texels)
{
   MRandomLCG random(7);
   for (U32 i = 0; i < n; ++i)
   {
      const F32 x = random.randF() * 464.0f, y = random.randF() * 304.0f;
      const F32 u = (F32)(i % 4) * 0.25f, v = (F32)(i / 4 % 4) * 0.25f;
      const F32 quad[12] = {x, y, x + 16, y, x, y + 16, x + 16, y, x + 16, y + 16, x, y + 16};
      const F32 tex[12] = {u, v, u + 0.25f, v, u, v + 0.25f, u + 0.25f, v, u + 0.25f, v + 0.25f, u, v + 0.25f};
      vertices.insert(vertices.end(), quad, quad + 12);
      texels.insert(texels.end(), tex, tex + 12);
   }
}

/// The view's projection, texturing from the map's page and blending on.
bool rawDrawState()
{
   Map* map = spriteMap();
   if (!map)
      return false;
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0.0f, 480.0f, 320.0f, 0.0f, 0.0f, 32.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glEnable(GL_TEXTURE_2D);
   map->bindImageMapFrame(0);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   return true;
}

void BM_RawBatchedQuads(benchmark::State& state)
{
   if (!rawDrawState())
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   std::vector<F32> vertices, texels;
   quadArrays(5000, vertices, texels);
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      glVertexPointer(2, GL_FLOAT, 0, vertices.data());
      glTexCoordPointer(2, GL_FLOAT, 0, texels.data());
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(vertices.size() / 2));
      glFinish();
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}
BENCHMARK(BM_RawBatchedQuads)->Unit(benchmark::kMillisecond);

/// One strip per quad, each from its own arrays, with a bind per quad when
/// asked (the animated sprites' pattern), and with the GL state a sprite
/// sets and clears around its strip when asked.
void separateStrips(benchmark::State& state, U32 count, bool bindEach, bool spriteState = false)
{
   if (!rawDrawState())
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   Map* map = spriteMap();
   std::vector<F32> vertices, texels;
   quadArrays(count, vertices, texels);
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      for (U32 i = 0; i < count; i++)
      {
         const F32* q = &vertices[i * 12];
         const F32* t = &texels[i * 12];
         const F32 strip[8] = {q[0], q[1], q[2], q[3], q[4], q[5], q[8], q[9]};
         const F32 coords[8] = {t[0], t[1], t[2], t[3], t[4], t[5], t[8], t[9]};
         if (spriteState)
         {
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
         }
         if (bindEach)
            map->bindImageMapFrame(i % 16);
         glVertexPointer(2, GL_FLOAT, 0, strip);
         glTexCoordPointer(2, GL_FLOAT, 0, coords);
         glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
         if (spriteState)
         {
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
         }
      }
      glFinish();
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void BM_SeparateStrips(benchmark::State& state)
{
   separateStrips(state, 5000, false);
}
BENCHMARK(BM_SeparateStrips)->Unit(benchmark::kMillisecond);

/// The same strips, each between the state changes a sprite makes: what
/// the software rasteriser charges per state change shows here.
void BM_SeparateStripsWithSpriteState(benchmark::State& state)
{
   separateStrips(state, 5000, true, true);
}
BENCHMARK(BM_SeparateStripsWithSpriteState)->Unit(benchmark::kMillisecond);

void BM_UpdateAnimation(benchmark::State& state)
{
   if (!spriteMap())
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   std::vector<k2dAnimationController> controllers(10000);
   for (U32 i = 0; i < controllers.size(); i++)
      controllers[i].playAnimation("benchAnimation", false, (S32)(i % 16), false);
   U64 changes = 0;
   for (auto _ : state)
      for (k2dAnimationController& controller : controllers)
         changes += controller.updateAnimation(0.032f);
   benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_UpdateAnimation)->Unit(benchmark::kMicrosecond);

void BM_PlainAnimationLoop(benchmark::State& state)
{
   Map* map = spriteMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   struct Plain
   {
      F32 time;
      S32 last;
      Map::cFrameTexelArea area;
   };
   std::vector<Plain> plain(10000);
   for (U32 i = 0; i < plain.size(); i++)
      plain[i] = {(F32)(i % 16) * (0.5f / 16.0f), -1, {}};
   const F32 total = 0.5f, frameTime = 0.5f / 16.0f;
   U64 changes = 0;
   for (auto _ : state)
      for (Plain& p : plain)
      {
         p.time += 0.032f;
         const S32 index = (S32)((F32)std::fmod((double)p.time, (double)total) / frameTime);
         p.area = map->getImageMapFrame((U32)index)->mTexelArea;
         changes += index != p.last;
         p.last = index;
      }
   benchmark::DoNotOptimize(changes);
}
BENCHMARK(BM_PlainAnimationLoop)->Unit(benchmark::kMicrosecond);

void BM_AnimatedSpriteFrame(benchmark::State& state)
{
   if (!spriteMap())
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   k2dSceneGraph* scene = makeScene<k2dAnimatedSprite>(2000, [](k2dAnimatedSprite* s, U32 i) {
      s->playAnimation("benchAnimation", false, (S32)(i % 16), false);
   });
   runFrames(state, scene, false);
}
BENCHMARK(BM_AnimatedSpriteFrame)->Unit(benchmark::kMillisecond);

void BM_RawStripsWithBinds(benchmark::State& state)
{
   separateStrips(state, 2000, true);
}
BENCHMARK(BM_RawStripsWithBinds)->Unit(benchmark::kMillisecond);
} // namespace

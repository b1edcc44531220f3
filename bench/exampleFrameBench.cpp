// The example game's busiest frame: the level screen as the example's own
// scripts build it from its generated assets (sky scroller, tile floor,
// the animated dancer, 20 falling notes, the sparkles and the hit-line
// glow, the score text, the meter frame and bar, the pause button, the
// mini-game control over the scene window), drawn by the canvas into the
// headless view; against the same number of textured quads drawn from
// prepared vertex arrays, one glDrawArrays each, in the same view.
//
// The view is 480 x 320, so the level's window is made that size with its
// camera still showing the whole 480 x 480 level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "benchGLView.h"
#include "benchSim.h"
#include "benchTemp.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "gui/core/guiCanvas.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformGL.h"

namespace
{
struct ExampleLevel
{
   GuiCanvas* canvas = nullptr;
   k2dSceneGraph* scene = nullptr;
   U32 particles = 0;
};

const char* const kBuild = "exec(\"assets/beats.cs\");\n"
                           "exec(\"scripts/profiles.cs\");\n"
                           "exec(\"scripts/art.cs\");\n"
                           "exec(\"scripts/scene.cs\");\n"
                           "LevelScreen.resize(0, 0, 480, 320);\n"
                           "LevelWindow.resize(0, 0, 480, 320);\n"
                           "LevelController.resize(0, 0, 480, 320);\n"
                           "buildLevelScene();\n"
                           "LevelWindow.setCurrentCameraArea(0, 0, 480, 480);\n"
                           "Dancer.setPosition(\"70 300\");\n"
                           "Dancer.playAnimation(DancerPartyAnimation);\n"
                           "DancerSparkles.setVisible(true);\n"
                           "ScoreText.text = \"12345\";\n"
                           "for (%i = 0; %i < 20; %i++)\n"
                           "{\n"
                           "   %lane = %i % 4;\n"
                           "   makeSprite(\"\", NotesImageMap, %lane, $Song::laneX[%lane] SPC 70 + %i * 15,\n"
                           "              \"48 48\", $Scene::noteLayer);\n"
                           "}\n";

/// The level built once for the whole run: assets made into a scratch
/// folder beside a copy of the example's scripts, which becomes the
/// current directory, as for the game.
ExampleLevel* exampleLevel()
{
   static ExampleLevel level;
   static bool tried = false;
   if (tried)
      return level.canvas ? &level : nullptr;
   tried = true;
   BenchGL::guiEnvironment();
   const std::string dir = BenchTemp::makeDir("example");
   if (dir.empty())
      return nullptr;
   const std::string example = std::string(KORVANE_SOURCE_DIR) + "/example";
   const std::string make = "python3 '" + example + "/tools/makeAssets.py' '" + dir + "/assets' && cp -r '" +
                            example + "/scripts' '" + dir + "/'";
   if (std::system(make.c_str()) != 0)
      return nullptr;
   Platform::setCurrentDirectory(dir.c_str());
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   ResourceManager->registerExtension(".uft", constructNewFont);
   ResourceManager->addPath(dir.c_str());
   Con::setBoolVariable("$Scripts::ignoreDSOs", true);
   const Vector<ITickable*>& tickables = ITickable::getProcessList();
   const std::vector<ITickable*> before(tickables.begin(), tickables.end());
   Con::evaluate(kBuild, false, "exampleFrameBench");

   level.scene = dynamic_cast<k2dSceneGraph*>(Sim::findObject("LevelScene"));
   GuiControl* screen = dynamic_cast<GuiControl*>(Sim::findObject("LevelScreen"));
   if (!level.scene || !screen)
      return nullptr;
   // A second and a half of ticks: the sparkles and the glow fill up.
   for (U32 i = 0; i < 48; i++)
      ITickable::advanceTime((U32)32);
   // The level stays for the whole run, drawn as it is now: it must not
   // tick in the main loops of other benchmarks, nor take in the scene
   // objects they make (its script made its scene the default one).
   for (ITickable* tickable : tickables)
      if (tickable && std::find(before.begin(), before.end(), tickable) == before.end())
         tickable->setProcessTicks(false);
   k2dResetSceneGraphGlobals();
   for (const char* name : {"DancerSparkles", "HitLineGlow"})
      if (k2dParticleEffect* effect = dynamic_cast<k2dParticleEffect*>(Sim::findObject(name)))
         for (U32 e = 0; e < effect->getEmitterCount(); e++)
            if (k2dParticleEmitter* emitter =
                   dynamic_cast<k2dParticleEmitter*>(Sim::findObject(effect->getEmitterObject((S32)e))))
               level.particles += emitter->getActiveParticleCount();

   level.canvas = new GuiCanvas;
   level.canvas->registerObject();
   level.canvas->showCursor(false);
   level.canvas->setContentControl(screen);
   return &level;
}

/// Quads the frame draws besides the particles: the sky, 30 floor tiles,
/// the dancer, 20 notes, the four lane templates' absence (disabled, not
/// drawn), the hit line, the pause button, the meter's frame and bar and
/// five glyphs of the score.
const U32 kSceneQuads = 1 + 30 + 1 + 20 + 1 + 1 + 2 + 5;

void BM_ExampleBusiestFrame(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL view");
   ExampleLevel* level = exampleLevel();
   if (!level)
      return state.SkipWithError("the example's level could not be built (python3 and the example needed)");
   for (auto _ : state)
   {
      level->canvas->renderFrame(false, false);
      glFinish();
   }
   state.counters["particles"] = level->particles;
   state.counters["quads"] = kSceneQuads + level->particles;
}
BENCHMARK(BM_ExampleBusiestFrame)->Unit(benchmark::kMillisecond);

/// The same number of 16 x 16 textured quads, blended, each from its own
/// prepared vertex and texture arrays.
void BM_ExampleFrameRawQuads(benchmark::State& state)
{
   if (!BenchGL::headlessView())
      return state.SkipWithError("no headless GL view");
   ExampleLevel* level = exampleLevel();
   const U32 quads = kSceneQuads + (level ? level->particles : 200);

   GLuint texture = 0;
   std::vector<U8> pixels(32 * 32 * 4, 200);
   glGenTextures(1, &texture);
   glBindTexture(GL_TEXTURE_2D, texture);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
   glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

   std::vector<F32> vertices, uv;
   for (U32 i = 0; i < quads; i++)
   {
      const F32 x = (F32)((i * 37) % 464), y = (F32)((i * 53) % 304);
      const F32 quad[8] = {x, y, x + 16, y, x, y + 16, x + 16, y + 16};
      const F32 st[8] = {0, 0, 1, 0, 0, 1, 1, 1};
      vertices.insert(vertices.end(), quad, quad + 8);
      uv.insert(uv.end(), st, st + 8);
   }
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrthof(0, 480, 320, 0, -1, 1);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   for (auto _ : state)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      for (U32 i = 0; i < quads; i++)
      {
         glVertexPointer(2, GL_FLOAT, 0, &vertices[i * 8]);
         glTexCoordPointer(2, GL_FLOAT, 0, &uv[i * 8]);
         glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
      glFinish();
   }
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDeleteTextures(1, &texture);
   state.counters["quads"] = quads;
}
BENCHMARK(BM_ExampleFrameRawQuads)->Unit(benchmark::kMillisecond);
} // namespace

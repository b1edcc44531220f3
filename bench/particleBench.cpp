// Particle emitters with 10,000 live particles (emission paused, lifetime
// 1,000 s, spin, random motion and fixed force on, three-key life graphs):
// one integration tick against a std::vector of plain structs doing the
// same arithmetic inline; interpolation against a plain lerp-and-corners
// loop; drawing 4 x 4 pixel quads of one page in two colours, blended, into
// the headless view against the same quads from prepared arrays in one
// glDrawArrays. And graph evaluation for 2, 4 and 16 keys, repeat 1 and 3.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "K2D/k2dParticleEffect.h"
#include "K2D/k2dParticleEffectGraphs.h"
#include "K2D/k2dParticleEmitter.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dUtility.h"
#include "benchGLView.h"
#include "benchSim.h"
#include "benchTemp.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platformGL.h"

/// A scene object standing in for the effect that drives the emitter.
class k2dBenchParticleParent : public k2dSceneObject, public k2dParticleEmitterParent
{
   typedef k2dSceneObject Parent;

public:
   // Stays at 1, as nothing here advances it, so emitters that ask for the effect's age get the
   // same answer on each tick.
   F32 mAge = 1.0f;
   k2dParticleEffectGraphs mGraphs;
   // The graphs are set up on construction, before an emitter can ask for them through
   // getEffectGraphs.
   k2dBenchParticleParent() { mGraphs.initialise(); }
   DECLARE_CONOBJECT(k2dBenchParticleParent);
   k2dSceneObject* getEmitterParentObject() override { return this; }
   F32 getEffectAge() const override { return mAge; }
   k2dParticleEffectGraphs& getEffectGraphs() override { return mGraphs; }
};
IMPLEMENT_CONOBJECT(k2dBenchParticleParent);

namespace
{
// Shared by the emitter and the plain loops, so both sides of each comparison handle the same
// number of particles.
const U32 ParticleCount = 10000;

// Makes the graph constant. It counts on key 0 still being there after the clear, and just
// overwrites its value.
void flat(k2dGraphField& graph, F32 value)
{
   graph.clearDataKeys();
   graph.setDataKeyValue(0, value);
}

/// Keys at 0, 0.5 and 1.
void threeKeys(k2dGraphField& graph, F32 a, F32 b, F32 c)
{
   // Drops the keys of an earlier call and sets the first one, so that the two added below make
   // exactly three.
   flat(graph, a);
   graph.addDataKey(0.5f, b);
   graph.addDataKey(1.0f, c);
}

// Built once by benchEmitter and shared by several benchmarks, so changes one of them makes to the
// emitter are seen by those that run later.
struct BenchEmitter
{
   k2dSceneGraph* scene = nullptr;
   k2dBenchParticleParent* parent = nullptr;
   k2dParticleEmitter* emitter = nullptr;
};

// Declared early because benchEmitter calls it. The default argument stands here and must not be
// repeated at the definition.
void configureBenchEmitter(k2dParticleEmitter* e, F32 lifeVariation = 0.0f);

/// The emitter with its 10,000 particles spread over the 480 x 320 view.
BenchEmitter& benchEmitter()
{
   static BenchEmitter bench;
   // The emitter pointer is stored last, so a non-null value means the whole setup has been done.
   if (bench.emitter)
      return bench;
   ensureBenchSim();
   // A fixed seed makes this generator's draws repeat from run to run.
   gK2DRandomGenerator.setSeed(5);
   bench.scene = new k2dSceneGraph;
   bench.scene->registerObject();
   bench.parent = new k2dBenchParticleParent;
   bench.parent->registerObject();
   bench.scene->addToScene(bench.parent, false);
   // Centred on (240, 160), this area spans 5 to 475 across and 5 to 315 down, the same range from
   // which plainParticles draws its positions.
   bench.parent->setSize(k2dVector(470.0f, 310.0f));
   bench.parent->setPosition(k2dVector(240.0f, 160.0f));
   bench.parent->updateSpatialConfig(true);

   k2dParticleEmitter* e = new k2dParticleEmitter;
   e->registerObject();
   e->initialise(bench.parent);
   // This creates the particles, so the parent's size and position have to be in place by now.
   configureBenchEmitter(e);
   bench.emitter = e;
   return bench;
}

/// The benchmark's particle settings, and its 10,000 particles (lifetimes
/// spread evenly over the variation up to 1,000 s).
void configureBenchEmitter(k2dParticleEmitter* e, F32 lifeVariation)
{
   e->setEmitterType(k2dParticleEmitter::AREA);
   // The variation is spread evenly about the base: 200 gives a base of 900 and lifetimes from 800
   // to 1,000, while 0 gives 1,000 for each particle.
   flat(e->mParticleLife.mBase, 1000.0f - lifeVariation * 0.5f);
   flat(e->mParticleLife.mVariation, lifeVariation);
   flat(e->mSizeX.mBase, 4.0f);
   flat(e->mSpin.mBase, 30.0f);
   flat(e->mRandomMotion.mBase, 5.0f);
   flat(e->mFixedForce.mBase, 2.0f);
   flat(e->mSpeed.mBase, 1.0f);
   // Three equal keys leave the size unchanged but still make the tick evaluate a three-key graph,
   // as it does for the other fields.
   threeKeys(e->mSizeX.mLife, 1.0f, 1.0f, 1.0f);
   threeKeys(e->mSpeed.mLife, 1.0f, 0.5f, 0.2f);
   threeKeys(e->mSpin.mLife, 1.0f, 2.0f, 1.0f);
   threeKeys(e->mFixedForce.mLife, 1.0f, 1.5f, 2.0f);
   threeKeys(e->mRandomMotion.mLife, 1.0f, 0.5f, 0.0f);
   threeKeys(e->mColourRed.mBase, 1.0f, 0.2f, 1.0f);
   threeKeys(e->mColourGreen.mBase, 0.0f, 0.8f, 0.0f);
   threeKeys(e->mColourBlue.mBase, 1.0f, 1.0f, 0.0f);
   threeKeys(e->mVisibility.mBase, 1.0f, 0.8f, 0.5f);
   // Follows the graph settings, since a new particle takes its starting values from them.
   for (U32 i = 0; i < ParticleCount; ++i)
      e->createParticle();
   // Without the pause, ticks would emit more particles and the count would drift from 10,000.
   e->pauseEmitter();
}

/// The same particle state as plain structs, the same arithmetic inline.
struct PlainParticle
{
   F32 lifetime, age;
   F32 px, py, vx, vy;
   F32 rotation;
   // Base values, fixed at creation. The render fields below hold these multiplied by the life
   // graphs for the current tick.
   F32 size, speed, spin, force, motion;
   F32 r, g, b, a;
   F32 renderSize, renderSpeed, renderSpin, renderForce, renderMotion;
   // Rotation and size combined into a 2 x 2 matrix, which turns the unit corners into offsets
   // from the particle's centre.
   F32 m00, m01, m10, m11;
   F32 vertices[8];
   // Position at the start and at the end of the last tick, and the point between them that is
   // drawn.
   F32 preX, preY, postX, postY, renderX, renderY;
};

// A three-key graph with keys at 0, 0.5 and 1, the inline counterpart of what threeKeys sets up.
struct Keys3
{
   F32 v0, v1, v2;
   F32 at(F32 t) const
   {
      // Outside the keys the end values hold, so the result does not run past v0 or v2.
      if (t <= 0.0001f)
         return v0;
      if (t >= 1.0f)
         return v2;
      // Linear within each half. With keys 1, 0.5 and 0.2, t = 0.25 gives 1 - 0.5 * 0.5 = 0.75,
      // and t = 0.75 gives 0.5 - 0.3 * 0.5 = 0.35.
      return t < 0.5f ? v0 + (v1 - v0) * (t / 0.5f) : v1 + (v2 - v1) * ((t - 0.5f) / 0.5f);
   }
};

std::vector<PlainParticle> plainParticles()
{
   std::vector<PlainParticle> out(ParticleCount);
   MRandomLCG random(5);
   for (PlainParticle& p : out)
   {
      // Sets each field to zero, so age and rotation start at 0 and the lines below need to give
      // just the others.
      p = PlainParticle();
      p.lifetime = 1000.0f;
      p.px = random.randF() * 470.0f + 5.0f;
      p.py = random.randF() * 310.0f + 5.0f;
      // Gives each velocity component a value from -5 to 5.
      p.vx = random.randF() * 10.0f - 5.0f;
      p.vy = random.randF() * 10.0f - 5.0f;
      p.size = 4.0f;
      p.speed = 1.0f;
      p.spin = 30.0f;
      p.force = 2.0f;
      p.motion = 5.0f;
   }
   return out;
}

void BM_ParticleTick(benchmark::State& state)
{
   k2dParticleEmitter* emitter = benchEmitter().emitter;
   k2dSceneGraphBase::CDebugStats stats;
   // The tiny step keeps the particles alive however many passes the library chooses: a million
   // ticks add about 100 s to a life of 1,000 s.
   for (auto _ : state)
      emitter->integrateObject(0.0f, 0.0001f, stats);
   state.SetItemsProcessed(state.iterations() * emitter->getActiveParticleCount());
}
BENCHMARK(BM_ParticleTick)->Unit(benchmark::kMicrosecond);

void BM_ParticleTickPlainStructs(benchmark::State& state)
{
   std::vector<PlainParticle> particles = plainParticles();
   // These keys repeat the ones in configureBenchEmitter; change both together, or the two
   // benchmarks no longer do the same arithmetic.
   const Keys3 sizeLife{1, 1, 1}, speedLife{1, 0.5f, 0.2f}, spinLife{1, 2, 1}, forceLife{1, 1.5f, 2},
      motionLife{1, 0.5f, 0}, red{1, 0.2f, 1}, green{0, 0.8f, 0}, blue{1, 1, 0}, alpha{1, 0.8f, 0.5f};
   const F32 corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
   const F32 dt = 0.0001f;
   MRandomLCG random(9);
   for (auto _ : state)
   {
      for (PlainParticle& p : particles)
      {
         p.age += dt;
         const F32 t = p.age / p.lifetime;
         // The end of the last tick becomes the start of this one. This must come before the
         // position is moved.
         p.preX = p.renderX = p.postX;
         p.preY = p.renderY = p.postY;
         p.renderSize = mClampF(p.size * sizeLife.at(t), 0.0f, 1000.0f);
         p.renderSpeed = mClampF(p.speed * speedLife.at(t), 0.0f, 1000.0f);
         p.renderSpin = p.spin * spinLife.at(t);
         p.renderForce = mClampF(p.force * forceLife.at(t), -1000.0f, 1000.0f);
         p.renderMotion = mClampF(p.motion * motionLife.at(t), 0.0f, 1000.0f);
         p.r = mClampF(red.at(t), 0, 1);
         p.g = mClampF(green.at(t), 0, 1);
         p.b = mClampF(blue.at(t), 0, 1);
         p.a = mClampF(alpha.at(t), 0, 1);
         const F32 m = p.renderMotion;
         // Shifts a draw from 0..1 to a range centred on zero: with m = 5 the push lies between
         // -2.5 and 2.5. Each axis takes its own draw.
         p.vx += dt * (-m * 0.5f + m * random.randF());
         p.vy += dt * (-m * 0.5f + m * random.randF());
         // The fixed force acts on y alone; with y growing downwards in setViewProjection, a
         // positive force pulls down the screen.
         p.vy += dt * p.renderForce;
         // Uses the velocity just updated above, scaled by the speed graph without changing the
         // stored velocity.
         p.px += dt * p.renderSpeed * p.vx;
         p.py += dt * p.renderSpeed * p.vy;
         // Wrapping at 360 keeps the angle small, so float precision is not lost as it grows. A
         // spin of 30 adds 0.003 degrees per tick.
         p.rotation = (F32)std::fmod((F64)(p.rotation + dt * p.renderSpin), 360.0);
         const F32 rad = mDegToRad(p.rotation), c = std::cos(rad), s = std::sin(rad);
         p.m00 = p.renderSize * c;
         p.m01 = p.renderSize * s;
         p.m10 = -p.renderSize * s;
         p.m11 = p.renderSize * c;
         for (U32 i = 0; i < 4; ++i)
         {
            // At rotation 0 and size 4 the matrix is 4 on the diagonal and 0 elsewhere, so corner
            // (-0.5, -0.5) lands at px - 2, py - 2.
            p.vertices[i * 2] = p.px + corners[i][0] * p.m00 + corners[i][1] * p.m01;
            p.vertices[i * 2 + 1] = p.py + corners[i][0] * p.m10 + corners[i][1] * p.m11;
         }
         p.postX = p.px;
         p.postY = p.py;
      }
      // Makes the array count as used, so the compiler cannot drop the work that fills it.
      benchmark::DoNotOptimize(particles.data());
   }
   state.SetItemsProcessed(state.iterations() * ParticleCount);
}
BENCHMARK(BM_ParticleTickPlainStructs)->Unit(benchmark::kMicrosecond);

/// The same particles driven by a real effect through whole scene ticks;
/// with argument 1 every particle has its own lifetime (800 .. 1,000 s), so
/// no two share a life fraction.
void BM_EffectTick(benchmark::State& state)
{
   ensureBenchSim();
   gK2DRandomGenerator.setSeed(5);
   k2dSceneGraph* scene = new k2dSceneGraph;
   scene->registerObject();
   k2dParticleEffect* effect = new k2dParticleEffect;
   effect->registerObject();
   scene->addToScene(effect, false);
   effect->setSize(k2dVector(470.0f, 310.0f));
   effect->setPosition(k2dVector(240.0f, 160.0f));
   effect->updateSpatialConfig(true);
   k2dParticleEmitter* emitter = effect->addEmitter(nullptr);
   // Comes before configureBenchEmitter, whose last step pauses the emitter, so the pause is what
   // holds during the timed ticks.
   effect->playEffect(true);
   configureBenchEmitter(emitter, state.range(0) ? 200.0f : 0.0f);
   for (auto _ : state)
      scene->processTick();
   // Read while the emitter still exists, before the scene is deleted below.
   state.SetItemsProcessed(state.iterations() * emitter->getActiveParticleCount());
   scene->deleteObject();
}
BENCHMARK(BM_EffectTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Emission through the tick: 1,000 particles made a tick (1,000 a second,
/// one-second ticks, life 0.5 s, three-key life graphs), the 1,000 of the
/// tick before freed.
void BM_ParticleEmit(benchmark::State& state)
{
   // Borrows the shared parent but makes its own emitter, leaving the 10,000 particles of the
   // shared one alone.
   k2dBenchParticleParent* parent = benchEmitter().parent;
   k2dParticleEmitter* e = new k2dParticleEmitter;
   e->registerObject();
   e->initialise(parent);
   e->setEmitterType(k2dParticleEmitter::AREA);
   // Shorter than the one-second tick, so particles made in one tick have expired by the next and
   // the live count does not build up.
   flat(e->mParticleLife.mBase, 0.5f);
   flat(e->mQuantity.mBase, 1000.0f);
   threeKeys(e->mSpeed.mLife, 1.0f, 0.5f, 0.2f);
   threeKeys(e->mColourRed.mBase, 1.0f, 0.2f, 1.0f);
   threeKeys(e->mVisibility.mBase, 1.0f, 0.8f, 0.5f);
   k2dSceneGraphBase::CDebugStats stats;
   for (auto _ : state)
      e->integrateObject(0.0f, 1.0f, stats);
   state.SetItemsProcessed(state.iterations() * e->getActiveParticleCount());
   e->deleteObject();
}
BENCHMARK(BM_ParticleEmit)->Unit(benchmark::kMicrosecond);

void BM_ParticleInterpolate(benchmark::State& state)
{
   k2dParticleEmitter* emitter = benchEmitter().emitter;
   F32 fraction = 0.0f;
   for (auto _ : state)
   {
      emitter->interpolateTick(fraction);
      // Steps by 0.1 and starts again from 0 once past 0.9, so successive passes cover the span
      // between two ticks. The plain loop uses the same steps.
      fraction = fraction > 0.9f ? 0.0f : fraction + 0.1f;
   }
   state.SetItemsProcessed(state.iterations() * emitter->getActiveParticleCount());
}
BENCHMARK(BM_ParticleInterpolate)->Unit(benchmark::kMicrosecond);

void BM_ParticleInterpolatePlainLerp(benchmark::State& state)
{
   std::vector<PlainParticle> particles = plainParticles();
   const F32 corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
   F32 fraction = 0.0f;
   for (auto _ : state)
   {
      for (PlainParticle& p : particles)
      {
         // The fraction counts back from the end of the tick: 0 gives post and 1 gives pre. With
         // pre 8, post 10 and fraction 0.25 the result is 7.5 + 2 = 9.5.
         p.renderX = p.postX * (1.0f - fraction) + p.preX * fraction;
         p.renderY = p.postY * (1.0f - fraction) + p.preY * fraction;
         for (U32 i = 0; i < 4; ++i)
         {
            // The matrix from the last tick is reused, so interpolation moves the centre but
            // neither turns nor resizes the quad.
            p.vertices[i * 2] = p.renderX + corners[i][0] * p.m00 + corners[i][1] * p.m01;
            p.vertices[i * 2 + 1] = p.renderY + corners[i][0] * p.m10 + corners[i][1] * p.m11;
         }
      }
      benchmark::DoNotOptimize(particles.data());
      fraction = fraction > 0.9f ? 0.0f : fraction + 0.1f;
   }
   state.SetItemsProcessed(state.iterations() * ParticleCount);
}
BENCHMARK(BM_ParticleInterpolatePlainLerp)->Unit(benchmark::kMicrosecond);

//----------------------------------------------------------------------------
// Drawing

/// A one-page image map on the headless view, or null without a view.
k2dImageMapDatablock* benchImageMap()
{
   static k2dImageMapDatablock* map = nullptr;
   static bool tried = false;
   if (tried)
      return map;
   // Set before the first step that can fail, so a failure is remembered and later calls return
   // null without trying again.
   tried = true;
   if (!BenchGL::headlessView())
      return nullptr;
   ensureBenchSim();
   const std::string root = BenchTemp::makeDir("particles");
   if (root.empty())
      return nullptr;
   // The PNG loader and the texture manager have to be ready before registerObject below makes the
   // map load its picture.
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   const std::string file = root + "/img/spark.png";
   Platform::createPath(file.c_str());
   GBitmap image(16, 16, false, GBitmap::RGB);
   for (U32 i = 0; i < image.getByteSize(); i++)
      image.getWritableBits()[i] = (U8)(128 + i % 100);
   {
      // The block closes the stream, so the file is complete on disk before anything reads it.
      FileStream stream;
      if (!stream.open(file.c_str(), FileStream::Write) || !image.writePNG(stream))
         return nullptr;
   }
   ResourceObject* entry = ResourceManager->createResource((root + "/img").c_str(), "spark.png");
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling((root + "/img").c_str(), "spark.png");
   k2dImageMapDatablock* made = new k2dImageMapDatablock;
   made->mSrcBitmapName = StringTable->insert(file.c_str());
   made->mImageMode = k2dImageMapDatablock::T2D_IMAGEMODE_FULL;
   // The map is handed out only if it was registered and its textures loaded; otherwise it stays
   // null and the render benchmarks skip themselves.
   if (made->registerObject(StringTable->insert("benchSparkMap")) && made->getTexturesLoaded())
      map = made;
   return map;
}

void setViewProjection()
{
   iPhoneGLMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Puts the origin at the top left with y growing downwards, so positions in the 480 x 320 area
   // can be used as they are.
   glOrthof(0.0f, 480.0f, 320.0f, 0.0f, -1.0f, 1.0f);
   iPhoneGLMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
}

void BM_ParticleRender(benchmark::State& state)
{
   k2dImageMapDatablock* map = benchImageMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   k2dParticleEmitter* emitter = benchEmitter().emitter;
   // The emitter is shared by both runs of this benchmark, so the map is set and the particles are
   // refilled on the first run alone.
   if (!emitter->getImageMap())
   {
      // setImageMap frees the particles: refill them, two colours.
      emitter->setImageMap("benchSparkMap", 0);
      flat(emitter->mColourRed.mBase, 1.0f);
      flat(emitter->mColourGreen.mBase, 0.5f);
      flat(emitter->mVisibility.mBase, 0.8f);
      for (U32 i = 0; i < ParticleCount; ++i)
      {
         k2dParticleEmitter::tParticleNode* node = emitter->createParticle();
         // Odd particles get the second colour; even ones keep the graphs' start values of 1, 0.5,
         // 1 and 0.8. The prepared arrays use the same two colours in the same alternation.
         if (i % 2)
            node->mColour.set(0.2f, 0.9f, 0.4f, 0.8f);
      }
   }
   // A static switch that holds for all emitters: argument 1 draws batched, 0 does not. It is put
   // back to true after the loop for whatever runs next.
   k2dParticleEmitter::smBatchParticles = state.range(0) != 0;
   setViewProjection();
   for (auto _ : state)
   {
      emitter->renderObject(RectF(), RectF());
      // Waits until the drawing is done, so the time covers the rendering and not just the queuing
      // of commands.
      glFinish();
   }
   k2dParticleEmitter::smBatchParticles = true;
   state.SetItemsProcessed(state.iterations() * emitter->getActiveParticleCount());
}
BENCHMARK(BM_ParticleRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ParticleRenderPreparedArrays(benchmark::State& state)
{
   k2dImageMapDatablock* map = benchImageMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   // Two triangles of three vertices for each quad, 60,000 vertices in total.
   const U32 vertexCount = ParticleCount * 6;
   std::vector<GLfloat> vertices(vertexCount * 2), texels(vertexCount * 2), colours(vertexCount * 4);
   MRandomLCG random(3);
   // Two triangles that share the diagonal from (1, 0) to (0, 1). The same numbers serve as
   // texture coordinates and as corner positions.
   const F32 tex[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
   for (U32 q = 0; q < ParticleCount; ++q)
   {
      const F32 x = random.randF() * 470.0f + 5.0f, y = random.randF() * 310.0f + 5.0f;
      for (U32 v = 0; v < 6; ++v)
      {
         const U32 i = q * 6 + v;
         // A coordinate of 0 gives x - 2 and 1 gives x + 2, so the quad is 4 units wide and
         // centred on x.
         vertices[i * 2] = x + tex[v][0] * 4.0f - 2.0f;
         vertices[i * 2 + 1] = y + tex[v][1] * 4.0f - 2.0f;
         texels[i * 2] = tex[v][0];
         texels[i * 2 + 1] = tex[v][1];
         const bool second = q % 2;
         colours[i * 4] = second ? 0.2f : 1.0f;
         colours[i * 4 + 1] = second ? 0.9f : 0.5f;
         colours[i * 4 + 2] = second ? 0.4f : 1.0f;
         colours[i * 4 + 3] = 0.8f;
      }
   }
   setViewProjection();
   for (auto _ : state)
   {
      // State is set on each pass because the end of the pass switches some of it off; its cost is
      // part of the reference.
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnable(GL_TEXTURE_2D);
      map->bindImageMapFrame(0);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      // These calls keep pointers into the vectors, which must not be resized or destroyed before
      // the draw.
      glVertexPointer(2, GL_FLOAT, 0, vertices.data());
      glTexCoordPointer(2, GL_FLOAT, 0, texels.data());
      glColorPointer(4, GL_FLOAT, 0, colours.data());
      glDrawArrays(GL_TRIANGLES, 0, (GLsizei)vertexCount);
      glDisableClientState(GL_COLOR_ARRAY);
      glDisable(GL_TEXTURE_2D);
      glFinish();
   }
   state.SetItemsProcessed(state.iterations() * ParticleCount);
}
BENCHMARK(BM_ParticleRenderPreparedArrays)->Unit(benchmark::kMillisecond);

//----------------------------------------------------------------------------
// Graph evaluation

void BM_GraphValue(benchmark::State& state)
{
   const U32 keys = (U32)state.range(0);
   k2dGraphField graph;
   // The bounds come before the keys, whose times run up to 1,000.
   graph.setValueBounds(1000.0f, 0.0f, 1000.0f, 1.0f);
   // Starts at 1 because the graph already has its key at time 0. For 4 keys the times are about
   // 333, 667 and 1,000 and the values 37, 74 and 11.
   for (U32 i = 1; i < keys; ++i)
      graph.addDataKey(1000.0f * (F32)i / (F32)(keys - 1), (F32)(i * 37 % 100));
   // The second argument counts passes through the graph while the field holds the extra ones: 1
   // becomes 0 and 3 becomes 2.
   graph.setTimeRepeat((F32)state.range(1) - 1.0f);
   F32 t = 0.5f, sum = 0.0f;
   for (auto _ : state)
   {
      sum += graph.getGraphValue(t);
      // The step walks the lookups across the whole time range, so they fall in different key
      // intervals, and the restart past 990 keeps t below 1,000.
      t = t > 990.0f ? 0.5f : t + 7.3f;
   }
   // Using the sum keeps the compiler from dropping the lookups.
   benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GraphValue)
   ->Args({2, 1})
   ->Args({4, 1})
   ->Args({16, 1})
   ->Args({2, 3})
   ->Args({4, 3})
   ->Args({16, 3})
   ->Unit(benchmark::kNanosecond);
} // namespace

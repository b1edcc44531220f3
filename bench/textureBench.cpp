// The texture cache and the desktop GL calls on the headless view:
// 10k immediate-mode vertices against filling the same array and one
// glDrawArrays; registering a 1024 x 1024 RGBA kind-10 texture (mips,
// upload of 11 levels) against the bare glTexImage2D calls of the same
// levels; 10k cache hits of loadTexture against an unordered_map lookup by
// interned name.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchGLView.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"

namespace
{
/// The shared headless view, current, and an active texture manager.
bool setUpContext()
{
   if (!BenchGL::headlessView())
      return false;
   // The view is asked for on every call, but the set-up below runs only after a call that got
   // one; a failed attempt leaves this false, so a later call can still complete it.
   static bool ready = false;
   if (!ready)
   {
      getGLCapabilities();
      // The manager is created only if nothing else in the process has already activated one.
      if (!TextureManager::smTextureManagerActive)
         TextureManager::create();
      ready = true;
   }
   return true;
}

const int VertexCount = 10000;

void BM_ImmediateModeVertices(benchmark::State& state)
{
   if (!setUpContext())
      return state.SkipWithError("no headless GL context");
   for (auto _ : state)
   {
      glBegin(GL_POINTS);
      // The coordinates wrap to stay within 480 by 320: vertex 500 lands at (20, 180).
      for (int i = 0; i < VertexCount; i++)
         glVertex2f((F32)(i % 480), (F32)(i % 320));
      glEnd();
   }
   // This finish lies outside the timed loop, so the figure is the cost of issuing the calls; it
   // drains the queued work before the next benchmark starts.
   glFinish();
   state.SetItemsProcessed(state.iterations() * VertexCount);
}
BENCHMARK(BM_ImmediateModeVertices)->Unit(benchmark::kMicrosecond);

void BM_VertexArrayAndDrawArrays(benchmark::State& state)
{
   if (!setUpContext())
      return state.SkipWithError("no headless GL context");
   // Four floats per vertex, allocated once so that no pass pays for memory.
   std::vector<F32> vertices(4 * VertexCount);
   for (auto _ : state)
   {
      for (int i = 0; i < VertexCount; i++)
      {
         F32* v = &vertices[4 * i];
         v[0] = (F32)(i % 480);
         v[1] = (F32)(i % 320);
         // Zero and one are the z and w that glVertex2f implies, so both benchmarks submit the
         // same points.
         v[2] = 0.0f;
         v[3] = 1.0f;
      }
      glEnableClientState(GL_VERTEX_ARRAY);
      // The stride of 16 is four 4-byte floats. GL keeps only the pointer and reads the array at
      // the draw call, so the vector must not be resized or freed before then.
      glVertexPointer(4, GL_FLOAT, 16, vertices.data());
      glDrawArrays(GL_POINTS, 0, VertexCount);
      glDisableClientState(GL_VERTEX_ARRAY);
   }
   glFinish();
   state.SetItemsProcessed(state.iterations() * VertexCount);
}
BENCHMARK(BM_VertexArrayAndDrawArrays)->Unit(benchmark::kMicrosecond);

const U32 Side = 1024;

// Built on the first call and kept for the life of the process. Callers get a const reference and
// copy it, so every benchmark starts from the same pixels.
const GBitmap& sourcePicture()
{
   static GBitmap* bitmap = nullptr;
   if (!bitmap)
   {
      bitmap = new GBitmap(Side, Side, false, GBitmap::RGBA);
      U8* p = bitmap->getWritableBits();
      for (U32 i = 0; i < Side * Side; i++, p += 4)
      {
         // The casts keep the low eight bits, so the channels vary at different rates. Pixel 70000
         // gets 112, 17 and 46.
         p[0] = (U8)i;
         p[1] = (U8)(i >> 8);
         p[2] = (U8)(i >> 3);
         p[3] = 255;
      }
   }
   return *bitmap;
}

void BM_RegisterDetailTexture1024(benchmark::State& state)
{
   if (!setUpContext())
      return state.SkipWithError("no headless GL context");
   for (auto _ : state)
   {
      // The copy is made off the clock. Each pass needs its own, because the handle is given the
      // bitmap itself and the shared picture has to stay unchanged.
      state.PauseTiming();
      GBitmap* copy = new GBitmap(sourcePicture());
      state.ResumeTiming();
      TextureHandle handle(nullptr, copy, DetailTexture);
      // Waiting here puts the upload itself on the clock, not just its queuing. The handle then
      // goes out of scope, so its destruction is timed too, as glDeleteTextures is in the bare
      // version.
      glFinish();
   }
}
BENCHMARK(BM_RegisterDetailTexture1024)->Unit(benchmark::kMillisecond);

void BM_BareTexImageOfTheSameLevels(benchmark::State& state)
{
   if (!setUpContext())
      return state.SkipWithError("no headless GL context");
   GBitmap mipped(sourcePicture());
   // The levels are built once before timing, so the loop below measures uploads alone. A side of
   // 1024 halves down to 1 in 11 levels.
   mipped.extrudeMipLevels();
   for (auto _ : state)
   {
      GLuint name;
      glGenTextures(1, &name);
      glBindTexture(GL_TEXTURE_2D, name);
      for (U32 level = 0; level < mipped.getNumMipLevels(); level++)
         glTexImage2D(GL_TEXTURE_2D, (GLint)level, GL_RGBA, (GLsizei)mipped.getWidth(level),
                      (GLsizei)mipped.getHeight(level), 0, GL_RGBA, GL_UNSIGNED_BYTE, mipped.getBits(level));
      glFinish();
      glDeleteTextures(1, &name);
   }
}
BENCHMARK(BM_BareTexImageOfTheSameLevels)->Unit(benchmark::kMillisecond);

const int LookupCount = 10000;

std::vector<std::string> cacheNames()
{
   std::vector<std::string> names;
   for (int i = 0; i < 200; i++)
      names.push_back("game/data/images/tile" + std::to_string(i));
   return names;
}

void BM_LoadTextureCacheHits(benchmark::State& state)
{
   if (!setUpContext())
      return state.SkipWithError("no headless GL context");
   const std::vector<std::string> names = cacheNames();
   std::vector<TextureHandle> handles;
   // Stays false through registration, the timed lookups and the release of the handles. Any exit
   // added before it is set back to true would leave it off for later benchmarks in this process.
   gDGLRender = false;
   for (const std::string& name : names)
      handles.emplace_back(name.c_str(), new GBitmap(4, 4, false, GBitmap::RGB), BitmapTexture);
   // The handles outlive this loop so that the names stay registered. With 200 names and 10,000
   // lookups, each name is asked for 50 times per pass.
   for (auto _ : state)
      for (int i = 0; i < LookupCount; i++)
         benchmark::DoNotOptimize(
            TextureManager::loadTexture(names[(size_t)i % names.size()].c_str(), BitmapTexture, false));
   handles.clear();
   gDGLRender = true;
   state.SetItemsProcessed(state.iterations() * LookupCount);
}
BENCHMARK(BM_LoadTextureCacheHits)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMapByInternedName(benchmark::State& state)
{
   if (!setUpContext())
      return state.SkipWithError("no headless GL context");
   const std::vector<std::string> names = cacheNames();
   // The key is the interned pointer, so the map hashes and compares addresses, not characters.
   // That works only because equal texts intern to the same pointer.
   std::unordered_map<StringTableEntry, int> map;
   for (size_t i = 0; i < names.size(); i++)
      map[StringTable->insert(names[i].c_str())] = (int)i;
   // Interning is part of the timed work, since a caller starting from plain text has to do it
   // before the map can be searched.
   for (auto _ : state)
      for (int i = 0; i < LookupCount; i++)
         benchmark::DoNotOptimize(map.find(StringTable->insert(names[(size_t)i % names.size()].c_str())));
   state.SetItemsProcessed(state.iterations() * LookupCount);
}
BENCHMARK(BM_UnorderedMapByInternedName)->Unit(benchmark::kMicrosecond);
}

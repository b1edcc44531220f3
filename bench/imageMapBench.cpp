// Image maps: packing 64, 256 and 1024 seeded random frames (4-64 pixels)
// onto 1024 pages, with the search iterations and the fit reported; and
// 100,000 bindImageMapFrame calls against 100,000 glBindTexture calls of the
// same GL names on the headless view.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "K2D/k2dImageMapDatablock.h"
#include "benchGLView.h"
#include "console/simBase.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformGL.h"

namespace
{
typedef k2dImageMapDatablock Map;

void ensureSim()
{
   static bool done = false;
   if (done)
      return;
   done = true;
   if (!Con::isActive())
      Con::init();
   Con::addConsumer(BenchGL::dropLine);
   Sim::init();
}

std::vector<Map::cFrameIn> randomFrames(U32 count)
{
   std::mt19937 rng(1234);
   std::vector<Map::cFrameIn> frames;
   for (U32 i = 0; i < count; i++)
   {
      const U32 w = 4 + rng() % 61, h = 4 + rng() % 61;
      Map::cFrameIn in;
      in.mFrame = i;
      in.mInputArea = {0, 0, w, h};
      in.mPaddedArea = {0, 0, w + 2, h + 2};
      frames.push_back(in);
   }
   return frames;
}

void BM_ImageMapPacking(benchmark::State& state)
{
   ensureSim();
   const std::vector<Map::cFrameIn> frames = randomFrames((U32)state.range(0));
   Map map;
   map.setMaxTextureSize(1024);
   for (auto _ : state)
   {
      map.destroyResources();
      for (const Map::cFrameIn& frame : frames)
         Map::smFrameInList.push_back(frame);
      map.calculateDstFrames();
   }
   state.counters["iterations"] = map.getSearchIterations();
   state.counters["pages"] = map.getImageMapTexturePageCount();
   state.counters["fit%"] = 100.0 - 100.0 * map.getUnusedTexels() / (double)map.getTotalTexels();
   map.destroyResources();
}
BENCHMARK(BM_ImageMapPacking)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

/// A locked map of 256 random cells over four pages, on the headless view.
Map* boundMap()
{
   static Map* map = nullptr;
   static bool tried = false;
   if (tried)
      return map;
   tried = true;
   if (!BenchGL::headlessView())
      return nullptr;
   ensureSim();
   char pattern[] = "/tmp/korvane-bench-imagemap.XXXXXX";
   const char* dir = mkdtemp(pattern);
   if (!dir)
      return nullptr;
   const std::string root = dir;
   const std::string savedCwd = Platform::getCurrentDirectory();
   Platform::setCurrentDirectory(root.c_str());
   if (!ResourceManager)
      ResManager::create();
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   if (!TextureManager::smTextureManagerActive)
      TextureManager::create();
   Platform::createPath((root + "/img/cells.png").c_str());
   GBitmap image(512, 512, false, GBitmap::RGB);
   for (U32 i = 0; i < image.getByteSize(); i++)
      image.getWritableBits()[i] = (U8)(i * 7);
   {
      FileStream stream;
      if (!stream.open((root + "/img/cells.png").c_str(), FileStream::Write) || !image.writePNG(stream))
         return nullptr;
   }
   ResourceObject* entry = ResourceManager->createResource((root + "/img").c_str(), "cells.png");
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling((root + "/img").c_str(), "cells.png");
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 256);
   Map* made = new Map;
   made->mSrcBitmapName = StringTable->insert("img/cells.png");
   made->mImageMode = Map::T2D_IMAGEMODE_CELL;
   made->mCellWidth = made->mCellHeight = 30;
   made->mCellStrideX = made->mCellStrideY = 32;
   if (made->registerObject() && made->getTexturesLoaded())
      map = made;
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
   Platform::setCurrentDirectory(savedCwd.c_str());
   return map;
}

void BM_ImageMapBindFrame(benchmark::State& state)
{
   Map* map = boundMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   const U32 frames = map->getImageMapFrameCount();
   for (auto _ : state)
      for (U32 i = 0; i < 100000; i++)
         map->bindImageMapFrame(i % frames);
   state.counters["pages"] = map->getImageMapTexturePageCount();
}
BENCHMARK(BM_ImageMapBindFrame)->Unit(benchmark::kMicrosecond);

void BM_GLBindTextureSameNames(benchmark::State& state)
{
   Map* map = boundMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   std::vector<U32> names;
   for (U32 i = 0; i < map->getImageMapFrameCount(); i++)
      names.push_back(map->getPageGLName(map->getImageMapFrame(i)->mTexturePage));
   const U32 frames = (U32)names.size();
   for (auto _ : state)
      for (U32 i = 0; i < 100000; i++)
         glBindTexture(GL_TEXTURE_2D, names[i % frames]);
}
BENCHMARK(BM_GLBindTextureSameNames)->Unit(benchmark::kMicrosecond);
}

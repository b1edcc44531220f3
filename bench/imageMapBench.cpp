// Image maps: packing 64, 256 and 1024 seeded random frames (4-64 pixels)
// onto 1024 pages, with the search iterations and the fit reported; sheets
// of a sixteenth, a quarter and all of 252,960 cells of 8 x 8 packed; page
// building and upload of 256 random frames (a raw ".dbm" source, so reading
// it is a copy) against glTexImage2D of pages of the same sizes; and
// 100,000 bindImageMapFrame calls against 100,000 glBindTexture calls of the
// same GL names on the headless view.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "K2D/k2dImageMapDatablock.h"
#include "benchGLView.h"
#include "imageMapBenchSupport.h"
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
   ensureBenchSim();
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

/// A sheet cut into 8 x 8 cells (10 x 10 padded), as many as the argument,
/// packed onto pages of at most 1024: the time per frame stays flat as the
/// sheet grows (the 252,960 cells of a 65,286 x 255 image among them).
void BM_ImageMapCellSheetPacking(benchmark::State& state)
{
   ensureBenchSim();
   const U32 count = (U32)state.range(0);
   Map map;
   map.setMaxTextureSize(1024);
   for (auto _ : state)
   {
      map.destroyResources();
      Map::smFrameInList.reserve(count);
      for (U32 i = 0; i < count; i++)
         Map::smFrameInList.push_back(Map::cFrameIn{i, {i % 8160 * 8, i / 8160 * 8, 8, 8}, {0, 0, 10, 10}});
      map.calculateDstFrames();
   }
   state.SetItemsProcessed((int64_t)state.iterations() * count);
   state.counters["pages"] = map.getImageMapTexturePageCount();
   map.destroyResources();
}
BENCHMARK(BM_ImageMapCellSheetPacking)->Arg(15810)->Arg(63240)->Arg(252960)->Unit(benchmark::kMillisecond);

/// A map of 256 KEY frames of seeded random sizes (4-64 pixels) from an RGB
/// ".dbm" source, unlocked, releasing its textures at its last unlock.
Map* uploadMap()
{
   static Map* map = nullptr;
   static bool tried = false;
   if (tried)
      return map;
   tried = true;
   const std::string& root = ImageMapBench::root();
   if (root.empty())
      return nullptr;
   // Bands of random height; in each, runs of random width split by one
   // black (key) column. Row 0 is black, so the key colour is black.
   const U32 side = 1024;
   GBitmap image(side, side, false, GBitmap::RGB);
   std::memset(image.getWritableBits(), 0, image.getByteSize());
   std::mt19937 rng(99);
   U32 frames = 0, y = 1;
   while (frames < 256 && y + 4 < side)
   {
      const U32 h = std::min<U32>(4 + (U32)(rng() % 61), side - 1 - y);
      U32 x = 0;
      while (frames < 256)
      {
         const U32 w = 4 + rng() % 61;
         if (x + w + 1 > side)
            break;
         for (U32 row = y; row < y + h; row++)
            for (U32 col = x; col < x + w; col++)
            {
               U8* p = image.getAddress((S32)col, (S32)row);
               p[0] = (U8)(40 + frames);
               p[1] = (U8)(col * 3);
               p[2] = (U8)(row * 5 + 1);
            }
         frames++;
         x += w + 1;
      }
      y += h + 1;
   }
   const std::string file = root + "/img/frames.dbm";
   Platform::createPath(file.c_str());
   FileStream stream;
   if (!stream.open(file.c_str(), FileStream::Write))
      return nullptr;
   U32 header[] = {1, GBitmap::RGB, image.getByteSize()};
   for (U32 v : header)
      stream.write(v);
   stream.write(image.getByteSize(), image.getBits());
   U32 trailer[] = {side, side, 1};
   for (U32 v : trailer)
      stream.write(v);
   for (U32 i = 0; i < GBitmap::c_maxMipLevels; i++)
      stream.write(i == 0 ? 0u : 0xFFFFFFFFu);
   stream.close();
   ImageMapBench::fileResource(root, "frames.dbm");

   Map* made = new Map;
   made->mSrcBitmapName = StringTable->insert((root + "/img/frames.dbm").c_str());
   made->mImageMode = Map::T2D_IMAGEMODE_KEY;
   made->mPreload = false;
   made->mAllowUnload = true;
   if (made->registerObject() && made->getIsValid())
      map = made;
   return map;
}

void BM_ImageMapBuildAndUploadPages(benchmark::State& state)
{
   Map* map = uploadMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   for (auto _ : state)
   {
      map->lockImageMap();
      glFinish();
      map->unlockImageMap();
   }
   state.counters["frames"] = map->getImageMapFrameCount();
   state.counters["pages"] = map->getImageMapTexturePageCount();
}
BENCHMARK(BM_ImageMapBuildAndUploadPages)->Unit(benchmark::kMicrosecond);

void BM_GLTexImageOfSamePages(benchmark::State& state)
{
   Map* map = uploadMap();
   if (!map)
   {
      state.SkipWithError("no image map on a GL view");
      return;
   }
   std::vector<std::vector<U8>> pages;
   for (const Map::cTexturePage& page : map->getTexturePages())
      pages.emplace_back((size_t)page.mPageWidth * page.mPageHeight * 3, (U8)77);
   for (auto _ : state)
   {
      std::vector<GLuint> names(pages.size());
      glGenTextures((GLsizei)names.size(), names.data());
      for (U32 i = 0; i < pages.size(); i++)
      {
         const Map::cTexturePage& page = map->getTexturePages()[i];
         glBindTexture(GL_TEXTURE_2D, names[i]);
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, (GLsizei)page.mPageWidth, (GLsizei)page.mPageHeight, 0, GL_RGB,
                      GL_UNSIGNED_BYTE, pages[i].data());
      }
      glFinish();
      glDeleteTextures((GLsizei)names.size(), names.data());
   }
}
BENCHMARK(BM_GLTexImageOfSamePages)->Unit(benchmark::kMicrosecond);

/// A locked map of 256 random cells over four pages, on the headless view.
Map* boundMap()
{
   static Map* map = nullptr;
   static bool tried = false;
   if (tried)
      return map;
   tried = true;
   GBitmap image(512, 512, false, GBitmap::RGB);
   for (U32 i = 0; i < image.getByteSize(); i++)
      image.getWritableBits()[i] = (U8)(i * 7);
   const std::string file = ImageMapBench::writeImage(image, "cells.png");
   if (file.empty())
      return nullptr;
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 256);
   Map* made = new Map;
   made->mSrcBitmapName = StringTable->insert(file.c_str());
   made->mImageMode = Map::T2D_IMAGEMODE_CELL;
   made->mCellWidth = made->mCellHeight = 30;
   made->mCellStrideX = made->mCellStrideY = 32;
   if (made->registerObject() && made->getTexturesLoaded())
      map = made;
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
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

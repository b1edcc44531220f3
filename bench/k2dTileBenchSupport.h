#ifndef _KORVANE_BENCH_K2DTILEBENCHSUPPORT_H_
#define _KORVANE_BENCH_K2DTILEBENCHSUPPORT_H_

// What the tile benchmarks share: one image map of 256 cells of 16 x 16
// ("benchTiles") on one texture page.

#include <string>

#include "K2D/k2dImageMapDatablock.h"
#include "imageMapBenchSupport.h"

namespace TileBench
{
/// Makes "benchTiles" the first time; false without a GL view.
inline bool tileMapReady()
{
   typedef k2dImageMapDatablock Map;
   static bool ready = false;
   static bool tried = false;
   if (tried)
      return ready;
   tried = true;
   GBitmap image(256, 256, false, GBitmap::RGB);
   for (U32 i = 0; i < image.getByteSize(); i++)
      image.getWritableBits()[i] = (U8)(i * 7);
   const std::string file = ImageMapBench::writeImage(image, "tiles.png");
   if (file.empty())
      return false;
   Map* map = new Map;
   map->mSrcBitmapName = StringTable->insert(file.c_str());
   map->mImageMode = Map::T2D_IMAGEMODE_CELL;
   map->mCellWidth = map->mCellHeight = 16;
   map->mFilterPad = false;
   ready = map->registerObject("benchTiles") && map->getTexturesLoaded() && map->getImageMapFrameCount() == 256;
   return ready;
}
}

#endif

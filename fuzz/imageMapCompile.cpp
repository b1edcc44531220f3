// Fuzz target: image-map compilation. The first bytes choose an image (up to
// 64 x 64, RGB or RGBA), a capture mode and the cell, padding, packing and
// optimised settings; the rest are the pixels. The image goes through a PNG
// file like any source, the map compiles and builds its page images (with
// rendering off, so no GL is needed), and every frame must lie inside the
// source and inside its page.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "K2D/k2dImageMapDatablock.h"
#include "console/simBase.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "fuzzSupport.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"

namespace
{
std::string gRoot;

struct Reader
{
   const uint8_t* data;
   size_t size;
   size_t at = 0;
   U8 next() { return at < size ? data[at++] : 0; }
};
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
   fuzzSupport::init();
   Con::init();
   Sim::init();
   char pattern[] = "/tmp/korvane-fuzz-imagemap.XXXXXX";
   const char* dir = mkdtemp(pattern);
   if (!dir)
      std::abort();
   gRoot = dir;
   fuzzSupport::enterDirectory(gRoot.c_str(), argc, argv);
   ResManager::create();
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   TextureManager::create();
   gDGLRender = false;
   k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = 128;
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   Reader in{data, size};
   const U32 width = 1 + in.next() % 64, height = 1 + in.next() % 64;
   const bool alpha = in.next() & 1;
   const S32 mode = in.next() % 5;
   const U8 flags = in.next();
   const S32 cellWidth = (S8)in.next(), cellHeight = (S8)in.next();
   const S32 offsetX = (S8)in.next(), offsetY = (S8)in.next();
   const S32 strideX = (S8)in.next(), strideY = (S8)in.next();
   const S32 countX = (S8)in.next(), countY = (S8)in.next();

   GBitmap image(width, height, false, alpha ? GBitmap::RGBA : GBitmap::RGB);
   U8* bits = image.getWritableBits();
   for (U32 i = 0; i < image.getByteSize(); i++)
      bits[i] = in.next();
   // Few colours, so KEY images have runs and bands.
   if (flags & 0x40)
      for (U32 i = 0; i < image.getByteSize(); i++)
         bits[i] &= 0x80;

   const std::string file = gRoot + "/img/src.png";
   Platform::createPath(file.c_str());
   {
      FileStream stream;
      if (!stream.open(file.c_str(), FileStream::Write) || !image.writePNG(stream))
         return 0;
   }
   ResourceObject* entry = ResourceManager->createResource((gRoot + "/img").c_str(), "src.png");
   if (!entry)
      return 0;
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling((gRoot + "/img").c_str(), "src.png");

   k2dImageMapDatablock* map = new k2dImageMapDatablock;
   map->mSrcBitmapName = StringTable->insert("img/src.png");
   map->mImageMode = mode;
   map->mFilterPad = flags & 1;
   map->mOptimised = flags & 2;
   map->mPreferPerf = flags & 4;
   map->mCellRowOrder = flags & 8;
   map->mPreload = flags & 0x10;
   map->mCellWidth = cellWidth;
   map->mCellHeight = cellHeight;
   map->mCellOffsetX = offsetX;
   map->mCellOffsetY = offsetY;
   map->mCellStrideX = strideX;
   map->mCellStrideY = strideY;
   map->mCellCountX = countX < 0 ? -1 : countX;
   map->mCellCountY = countY < 0 ? -1 : countY;
   if (!map->registerObject())
   {
      delete map;
      return 0;
   }

   if (map->getIsValid())
   {
      for (U32 i = 0; i < map->getImageMapFrameCount(); i++)
      {
         const k2dImageMapDatablock::cFrameOut* frame = map->getImageMapFrame(i);
         const k2dImageMapDatablock::cTexturePage* page = map->getImageMapTexturePage(frame->mTexturePage);
         const k2dImageMapDatablock::cFramePixelArea& src = frame->mInputArea;
         const k2dImageMapDatablock::cFramePixelArea& dst = frame->mOutputArea;
         if (frame->mFrame != i || src.mX + src.mWidth > width || src.mY + src.mHeight > height ||
             dst.mX + dst.mWidth > page->mPageWidth || dst.mY + dst.mHeight > page->mPageHeight)
            __builtin_trap();
      }
      map->lockImageMap();
      map->unlockImageMap();
   }
   map->deleteObject();
   Con::clearLog();
   return 0;
}

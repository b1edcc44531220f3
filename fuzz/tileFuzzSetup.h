#ifndef _KORVANE_TILEFUZZSETUP_H_
#define _KORVANE_TILEFUZZSETUP_H_

// Start-up shared by the tile layer and tile map fuzz targets: the object
// system, a resource root with a small PNG, two image maps over it ("pairMap"
// of two 16 x 16 cells and "singleMap" of one frame), an animation
// ("pairAnim") and the texture manager with rendering off (no GL). Then one
// input is read into a fresh scene; a stream that reads must write a stream
// that reads back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gTexManager.h"
#include "fuzzSupport.h"
#include "platform/platformFileIO.h"

namespace tileFuzz
{
/// argc and argv are libFuzzer's: see fuzzSupport::enterDirectory.
inline void init(int* argc, char*** argv)
{
   fuzzSupport::initWithObjects();
   char pattern[] = "/tmp/korvane-fuzz-tiles.XXXXXX";
   const char* dir = mkdtemp(pattern);
   if (!dir)
      std::abort();
   const std::string root = dir;
   fuzzSupport::enterDirectory(root.c_str(), argc, argv);
   ResManager::create();
   ResourceManager->registerExtension(".png", constructBitmapPNG);
   TextureManager::create();
   gDGLRender = false;

   GBitmap image(32, 16, false, GBitmap::RGBA);
   for (U32 i = 0; i < image.getByteSize(); i++)
      image.getWritableBits()[i] = (U8)(i * 13);
   const std::string file = root + "/img/pair.png";
   Platform::createPath(file.c_str());
   {
      FileStream stream;
      if (!stream.open(file.c_str(), FileStream::Write) || !image.writePNG(stream))
         std::abort();
   }
   ResourceObject* entry = ResourceManager->createResource((root + "/img").c_str(), "pair.png");
   entry->mFlags = ResourceObject::LooseFile;
   entry->setDiskSpelling((root + "/img").c_str(), "pair.png");
   Con::evaluate("datablock k2dImageMapDatablock(pairMap) { imageName = \"img/pair.png\"; imageMode = CELL; "
                 "cellWidth = 16; cellHeight = 16; };"
                 "datablock k2dImageMapDatablock(singleMap) { imageName = \"img/pair.png\"; imageMode = FULL; };"
                 "datablock k2dAnimationDatablock(pairAnim) { imageMap = pairMap; animationFrames = \"0 1\"; "
                 "animationTime = 0.32; };");
}

/// Reads the input into what `target` gives for a fresh scene; when it
/// reads, what it writes must read back into another.
template <class Target> void run(const uint8_t* data, size_t size, Target&& target)
{
   if (size > 1 << 16)
      return;
   k2dSceneGraph* scene = new k2dSceneGraph;
   if (!scene->registerObject())
   {
      delete scene;
      return;
   }
   SimObjectPtr<k2dSceneGraph> alive(scene);
   std::vector<U8> bytes(data, data + size);
   MemStream stream((U32)bytes.size(), bytes.empty() ? nullptr : bytes.data(), true, false);
   k2dSceneObject::tSerialiseList objects;
   k2dSceneObject* object = target(scene);
   if (object && object->loadStream(stream, scene, objects, true) && alive)
   {
      k2dMemoryStream out;
      if (!object->saveStream(out, scene->getNextSerialiseID(), 2))
         std::abort();
      out.rewind();
      k2dSceneObject* again = target(scene);
      if (!again || !again->loadStream(out, scene, objects, true))
         std::abort();
      if (alive)
         scene->processTick();
   }
   if (alive)
      alive->deleteObject();
   Con::clearLog();
}
}

#endif

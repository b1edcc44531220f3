// Fuzz target: the tile layer reader. The input is read as a layer's
// stream (scene-object block, then "2DTL") into a new layer of a scene's
// tile map that knows a few image maps, an animation and the sample active
// tiles. Any byte string must be refused with a warning or read into a
// layer whose own stream reads back, without a crash, a hang, a leak or a
// sanitizer report; the grid it makes is paid for by the input's bytes.

#include "tileFuzzSetup.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
   tileFuzz::init(argc, argv);
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   tileFuzz::run(data, size, [](k2dSceneGraph* scene) -> k2dSceneObject* {
      k2dTileMap* map = scene->getGlobalTileMap();
      k2dTileLayer* layer = map ? map->findTileLayer((U32)map->createTileLayer(1, 1, 1.0f, 1.0f)) : nullptr;
      if (layer)
         layer->deleteLayer();
      return layer;
   });
   return 0;
}

// Fuzz target: the tile map reader. The input is read as a tile map's
// stream (scene-object block, "2DTM", the layer count and every layer's
// stream) into a scene's map that knows a few image maps, an animation and
// the sample active tiles. Any byte string must be refused with a warning
// or read into a map whose own stream reads back, without a crash, a hang,
// a leak or a sanitizer report; the layers it makes are paid for by bytes.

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
      if (map)
         map->deleteAllTileLayers();
      return map;
   });
   return 0;
}

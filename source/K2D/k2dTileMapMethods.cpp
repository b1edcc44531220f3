// The tile map's script interface: making, adding, removing, deleting and
// listing its layers.

#include "K2D/k2dStringElements.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "console/console.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;

// Exposes the tile map's layer operations to script, turning argument strings into numbers or
// layer objects and passing them to the method of the same purpose on the map. The script's own
// arguments start at argv[2], so an argc of 3 means one argument. Range checks and their warnings
// are mostly left to the map; here only the form of the arguments and the kind of object are
// checked.
ConsoleMethod(k2dTileMap, createTileLayer, S32, 3, 6,
              "(int tileCountX, int tileCountY, float tileSizeX, float tileSizeY) - Creates a Tile Layer.\n"
              "@param tileCountX The number of tiles in the X direction\n"
              "@param tileCountY The number of tiles in the Y direction\n"
              "@param tileSizeX The width of an individual tile\n"
              "@param tileSizeY The height of an individual tile\n"
              "@return Returns either the ID of the new layer or 0 on failure")
{
   // Four numbers as the words of one argument, as two pairs, or apart.
   S32 countX, countY;
   F32 sizeX, sizeY;
   // The same layer can be asked for as ("10 8 4 4"), ("10 8", "4 4") or (10, 8, 4, 4), giving an
   // argc of 3, 4 or 6.
   if (argc == 3 && getStringElementCount(argv[2]) == 4)
   {
      countX = dAtoi(getStringElement(argv[2], 0));
      countY = dAtoi(getStringElement(argv[2], 1));
      sizeX = dAtof(getStringElement(argv[2], 2));
      sizeY = dAtof(getStringElement(argv[2], 3));
   }
   else if (argc == 4 && getStringElementCount(argv[2]) == 2 && getStringElementCount(argv[3]) == 2)
   {
      countX = dAtoi(getStringElement(argv[2], 0));
      countY = dAtoi(getStringElement(argv[2], 1));
      sizeX = dAtof(getStringElement(argv[3], 0));
      sizeY = dAtof(getStringElement(argv[3], 1));
   }
   else if (argc == 6)
   {
      countX = dAtoi(argv[2]);
      countY = dAtoi(argv[3]);
      sizeX = dAtof(argv[4]);
      sizeY = dAtof(argv[5]);
   }
   else
   {
      // Reached with three arguments, and also with one or two whose word counts do not fit.
      Con::warnf("k2dTileMap::createTileLayer() - Invalid number of parameters!");
      return 0;
   }
   // A negative count turns into a huge unsigned one here, -1 into 4294967295, and is left to the
   // map's tile count check.
   return object->createTileLayer((U32)countX, (U32)countY, sizeX, sizeY);
}

ConsoleMethod(k2dTileMap, addTileLayer, void, 3, 3,
              "(k2dTileLayer layer) - Adds a layer to the map\n"
              "@param layer The layer to add to the tilemap\n"
              "@return No return value.")
{
   k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(argv[2]));
   // The cast yields null both for an object that was not found and for one that is not a tile
   // layer, so both end in this error.
   if (!layer)
   {
      Con::errorf("Unable to find layer %s for k2dTileMap::addTileLayer", argv[2]);
      return;
   }
   object->addTileLayer(layer);
}

ConsoleMethod(k2dTileMap, removeTileLayer, void, 3, 3,
              "(k2dTileLayer layer) Removes a layer from the map\n"
              "@param layer The layer to remove\n"
              "@return No return value.")
{
   k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(argv[2]));
   if (!layer)
   {
      Con::errorf("Unable to find layer %s for k2dTileMap::removeTileLayer", argv[2]);
      return;
   }
   // A layer that this map does not own or list is left alone without a message.
   object->removeTileLayer(layer);
}

ConsoleMethod(k2dTileMap, deleteAllLayers, void, 2, 2,
              "() Deletes all Tile Layer(s).\n"
              "@return No return value.")
{
   object->deleteAllTileLayers();
}

ConsoleMethod(k2dTileMap, deleteTileLayer, void, 3, 3,
              "(int layerIndex) - Deletes a Tile Layer.\n"
              "@param layerIndex The index of the layer to delete\n"
              "@return No return value.")
{
   // An index of -1 becomes 4294967295 and fails the map's range check. Later layers move down by
   // one after a deletion, so a script deleting several by index should start with the highest.
   object->deleteTileLayer((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dTileMap, deleteTileLayerId, void, 3, 3,
              "(int tileLayerID) - Deletes a Tile Layer (by Id).\n"
              "@param tileLayerID The ID of the layer to delete\n"
              "@return No return value.")
{
   // Takes the object id that createTileLayer returns, which stays valid when other layers are
   // deleted, unlike an index.
   object->deleteTileLayerId((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dTileMap, getTileLayerCount, S32, 2, 2,
              "() Get the number of layers in the tilemap.\n"
              "@return (int layerCount) The number of layers in the tilemap")
{
   return (S32)object->getTileLayerCount();
}

ConsoleMethod(k2dTileMap, getTileLayer, S32, 3, 3,
              "(int layerIndex) - Get a Tile Layer from the tilemap by Index.\n"
              "@param layerIndex The index of the layer you want to get\n"
              "@return (k2dTileLayer layer) the layer you requested")
{
   // A bad index gives -1, not the 0 with which createTileLayer reports failure.
   return object->getTileLayer((U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dTileMap, setAllLayersToParent, void, 2, 2,
              "() - Synchronizes all tile-layers to parents position/size/rotation.@return No return value.")
{
   object->setAllLayersToParent();
}

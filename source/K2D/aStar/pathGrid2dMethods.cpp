// The path grid's script interface.

#include "K2D/aStar/pathGrid2d.h"
#include "K2D/k2dStringElements.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"

using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

// Gives 0 when no layer is bound, which also covers a bound layer that has since been deleted.
ConsoleMethod(pathGrid2d, getTileLayer, S32, 2, 2, "returns the assigned tile layer")
{
   const k2dTileLayer* layer = object->getTileLayer();
   return layer ? (S32)layer->getId() : 0;
}

ConsoleMethod(pathGrid2d, setTileLayer, bool, 3, 3, "(layer Name) - Sets the layer")
{
   // Only a tile layer can carry a grid; anything else is as good as missing.
   k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(argv[2]));
   if (!layer)
   {
      // The message keeps its "%$s" as text.
      Con::warnf("%s", "pathGrid2d::setTileLayer - Couldn't find object '%$s'.");
      return false;
   }
   // Paths already in the grid's list stay there when another layer is bound.
   return object->setTileLayer(layer);
}

ConsoleMethod(pathGrid2d, setDebugDraw, void, 3, 3, "(bool) - Sets debug draw flag")
{
   // Turning the flag off deletes the markers; turning it on draws nothing by itself.
   object->setDebugDraw(dAtob(argv[2]));
}

ConsoleMethod(pathGrid2d, clearSymbols, void, 2, 2, "() -- clears current symbols on map")
{
   object->clearDebugSymbols();
}

// The grid stores the inverse of this flag and hands it to each path as createPath constructs it.
ConsoleMethod(pathGrid2d, setDiagonalMovement, void, 3, 3, "(bool) - Enable/Disable diagonal movement")
{
   object->setDiagonalMovement(dAtob(argv[2]));
}

ConsoleMethod(pathGrid2d, createPath, S32, 6, 8,
              "(startX / startY, destX / destY, [cut corners?], [optimise?]) - creates a path")
{
   // Scripts can tell the failures apart: -1 means no layer is bound, while 0 means a malformed
   // point or no path found.
   if (!object->getTileLayer())
   {
      Con::warnf("pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!");
      return -1;
   }
   if (getStringElementCount(argv[2]) < 2 || getStringElementCount(argv[3]) < 2)
   {
      Con::warnf("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
      return 0;
   }
   return object->createPath(getStringElementVector(argv[2]), getStringElementVector(argv[3]), dAtob(argv[4]),
                             dAtob(argv[5]));
}

ConsoleMethod(pathGrid2d, deletePath, bool, 3, 3, "(pathIndex) - Deletes a Path.")
{
   // A negative index wraps to a huge unsigned one (-1 becomes 4294967295), so the range test
   // rejects it with a warning. Deleting path 1 of 3 moves path 2 down to index 1, so loops that
   // delete by index should run from the end.
   return object->deletePath((U32)dAtoi(argv[2]));
}

ConsoleMethod(pathGrid2d, deletePathId, void, 3, 3, "deletePathId(pathID) - deletes a Path by Id.")
{
   object->deletePathId(dAtoi(argv[2]));
}

ConsoleMethod(pathGrid2d, deleteAllPaths, void, 2, 2, "Deletes all Path(s).")
{
   object->deleteAllPaths();
}

ConsoleMethod(pathGrid2d, getPathCount, S32, 2, 2, "Returns the number of paths")
{
   // Counts list entries, including those whose path object was deleted elsewhere; getPath returns
   // -1 for these.
   return (S32)object->getPathCount();
}

ConsoleMethod(pathGrid2d, getPath, S32, 3, 3, "(pathIndex) - Returns Path by Index.")
{
   return object->getPath((U32)dAtoi(argv[2]));
}

ConsoleMethod(pathGrid2d, setWeight, void, 5, 5,
              "(weight) - Sets the weight for this tile, from 0 (passable) to 10 (blocked)")
{
   if (argc - 2 != 3)
   {
      Con::warnf("pathGrid2d::setWeight -- requires 3 parameters");
      return;
   }
   // Weight 10 blocks the cell and stores weight 0, and 0 unblocks it; 1 to 9 change only the
   // cost, so a blocked cell given 5 stays blocked. The setting lasts until the cell is next read
   // from the layer's custom data.
   object->setWeight((U32)dAtoi(argv[2]), (U32)dAtoi(argv[3]), (U32)dAtoi(argv[4]));
}

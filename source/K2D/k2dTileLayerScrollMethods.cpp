// The tile layer's script interface for wrap, pan, auto pan, tile size and
// the editing overlays.

#include "K2D/k2dStringElements.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"

using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
/// A pair given as one "x y" argument or as two arguments; false (after the
/// method's parameter-count warning) for anything else.
bool readPair(const char* method, S32 argc, const char** argv, k2dVector& pair)
{
   // Script arguments start at argv[2], so argc is 3 for one argument and 4 for two. A call with
   // ("10 20") arrives as argc 3 with two words, and a call with (10, 20) as argc 4 with one word;
   // both give the pair 10, 20.
   const U32 words = getStringElementCount(argv[2]);
   if (argc == 3 && words == 2)
   {
      pair = getStringElementVector(argv[2]);
      return true;
   }
   // Only the first argument's words are counted here. A first argument that already holds a pair,
   // followed by a second one, matches neither form and falls through to the warning.
   if (argc == 4 && words == 1)
   {
      pair.set(dAtof(argv[2]), dAtof(argv[3]));
      return true;
   }
   // The pair is left unassigned on this path, so a caller must not use it after a false return.
   // The method name is passed in so that the warning names the script call that failed.
   Con::warnf("k2dTileLayer::%s() - Invalid number of parameters!", method);
   return false;
}

const char* pairText(F32 x, F32 y)
{
   // The text has to outlive this function because the console method hands the pointer back to
   // the script, so it goes into the console's return buffer and not a local array. The size given
   // to dSprintf must stay equal to the size requested here.
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f", x, y);
   return buffer;
}
}

//------------------------------------------------------------------ wrap

ConsoleMethod(k2dTileLayer, setWrapX, void, 3, 3,
              "(bool wrapX) - Sets Wrap Options.\n"
              "@param wrapX Whether to wrap in the X direction\n"
              "@return No return value.")
{
   // The setter takes both axes together, so the current flag of the other axis is passed back in
   // to keep it unchanged.
   object->setWrap(dAtob(argv[2]), object->mWrapY);
}

ConsoleMethod(k2dTileLayer, setWrapY, void, 3, 3,
              "(bool wrapY) - Sets Wrap Options.\n"
              "@param wrapY Whether to wrap in the Y direction\n"
              "@return No return value.")
{
   object->setWrap(object->mWrapX, dAtob(argv[2]));
}

ConsoleMethod(k2dTileLayer, setWrap, void, 4, 4,
              "(bool wrapX, bool wrapY) - Sets Wrap Options.\n"
              "@param wrapX Whether to wrap in the X direction\n"
              "@param wrapY Whether to wrap in the Y direction\n"
              "@return No return value.")
{
   object->setWrap(dAtob(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(k2dTileLayer, getWrapX, bool, 2, 2,
              "() - Get Wrap Options.\n"
              "@return (bool wrapX) Whether the tilelayer wraps in the X direction")
{
   return object->mWrapX;
}

ConsoleMethod(k2dTileLayer, getWrapY, bool, 2, 2,
              "() - Get Wrap Options.\n"
              "@return (bool wrapY) Whether the tilelayer wraps in the Y direction")
{
   return object->mWrapY;
}

//------------------------------------------------------------------ pan

ConsoleMethod(k2dTileLayer, setPanPositionX, void, 3, 3,
              "(float panX) - Set the X pan position\n"
              "@param panX The X pan value\n"
              "@return No return value.")
{
   // The single-axis form goes through the full setter, so it also sets the previous, current and
   // render scroll of both axes to the pan. The layer jumps to the new place instead of gliding
   // there, and any interpolation under way in Y ends too. If the new X is not finite, nothing
   // changes.
   object->setPanPosition(k2dVector(dAtof(argv[2]), object->getPanPosition().y));
}

ConsoleMethod(k2dTileLayer, setPanPositionY, void, 3, 3,
              "(float panY) - Set the Y pan position\n"
              "@param panY The Y pan value\n"
              "@return No return value.")
{
   object->setPanPosition(k2dVector(object->getPanPosition().x, dAtof(argv[2])));
}

ConsoleMethod(k2dTileLayer, getPanPositionX, F32, 2, 2,
              "() - Get the X pan position\n"
              "@return (float panX) The X pan position")
{
   // This is the pan as of the last tick, not the interpolated scroll used for drawing. It can
   // exceed the layer's size: an auto pan of 10 over a total elapsed time of 60 takes it from 0 to
   // about 600.
   return object->getPanPosition().x;
}

ConsoleMethod(k2dTileLayer, getPanPositionY, F32, 2, 2,
              "() - Get the Y pan position\n"
              "@return (float panY) The Y pan position")
{
   return object->getPanPosition().y;
}

ConsoleMethod(k2dTileLayer, setPanPosition, void, 3, 4,
              "(float panX, float panY) - Sets Pan Position.\n"
              "@param panX The X pan value\n"
              "@param panY The Y pan value\n"
              "@return No return value.")
{
   k2dVector pan;
   // There are two separate refusals, each with its own warning: readPair rejects a wrong argument
   // form, and the setter rejects values that are not finite. Either way the old pan stays.
   if (readPair("setPanPosition", argc, argv, pan))
      object->setPanPosition(pan);
}

ConsoleMethod(k2dTileLayer, setAutoPanX, void, 3, 3,
              "(float autoPanX) - Set the auto-pan in the X direction\n"
              "@param autoPanX The rate of horizontal panning\n"
              "@return No return value.")
{
   // Unlike the pan setters, this leaves the scroll positions alone. The new rate first moves the
   // pan at the next integrateObject.
   object->setAutoPan(k2dVector(dAtof(argv[2]), object->getAutoPan().y));
}

ConsoleMethod(k2dTileLayer, setAutoPanY, void, 3, 3,
              "(float autoPanY) - Set the auto-pan in the Y direction\n"
              "@param autoPanY The rate of vertical panning\n"
              "@return No return value.")
{
   object->setAutoPan(k2dVector(object->getAutoPan().x, dAtof(argv[2])));
}

ConsoleMethod(k2dTileLayer, getAutoPanX, F32, 2, 2,
              "() - Get the auto-pan rate\n"
              "@return (float autoPanX) The rate of horizontal panning")
{
   // A rate smaller than 0.0001 in size is stored and returned here, yet integrateObject does not
   // move the pan by it.
   return object->getAutoPan().x;
}

ConsoleMethod(k2dTileLayer, getAutoPanY, F32, 2, 2,
              "() - Get the auto-pan rate\n"
              "@return (float autoPanY) The rate of vertical panning")
{
   return object->getAutoPan().y;
}

ConsoleMethod(k2dTileLayer, setAutoPan, void, 3, 4,
              "(float autoPanX, float autoPanY) - Sets Auto-Pan.\n"
              "@param autoPanX The rate of horizontal panning\n"
              "@param autoPanY The rate of vertical panning\n"
              "@return No return value.")
{
   k2dVector autoPan;
   if (readPair("setAutoPan", argc, argv, autoPan))
      object->setAutoPan(autoPan);
}

ConsoleMethod(k2dTileLayer, setAutoPanPolar, void, 4, 4,
              "(float angle, float panSpeed) - Sets Auto-Pan Polarwise.\n"
              "@param angle The direction of panning\n"
              "@param panSpeed The speed to pan in that direction\n"
              "@return No return value.")
{
   // The angle is in degrees, with 0 giving (0, -speed) and 90 giving (speed, 0); 450 acts as 90.
   // Both axes are replaced, and only the resulting x and y rates are kept, not the angle and
   // speed.
   object->setAutoPanPolar(dAtof(argv[2]), dAtof(argv[3]));
}

//------------------------------------------------------------------ tile size

ConsoleMethod(k2dTileLayer, setTileSizeX, void, 3, 3,
              "(float sizeX) - Set the tile size\n"
              "@param sizeX The width of an individual tile\n"
              "@return No return value.")
{
   // The name is passed so that a refusal is reported under the method the script called. Zero,
   // negative and not-a-number sizes are refused with both old sizes kept, and the script sees
   // only the warning because the result is dropped.
   object->setTileSize(k2dVector(dAtof(argv[2]), object->getTileSize().y), "setTileSizeX");
}

ConsoleMethod(k2dTileLayer, setTileSizeY, void, 3, 3,
              "(float sizeY) - Set the tile size\n"
              "@param sizeY The height of an individual tile\n"
              "@return No return value.")
{
   object->setTileSize(k2dVector(object->getTileSize().x, dAtof(argv[2])), "setTileSizeY");
}

ConsoleMethod(k2dTileLayer, getTileSizeX, F32, 2, 2,
              "() - Get the width of an individual tile\n"
              "@return (float sizeX) The width of an individual tile")
{
   return object->getTileSize().x;
}

ConsoleMethod(k2dTileLayer, getTileSizeY, F32, 2, 2,
              "() - Get the height of an individual tile\n"
              "@return (float sizeY) The height of an individual tile")
{
   return object->getTileSize().y;
}

ConsoleMethod(k2dTileLayer, setTileSize, void, 3, 4,
              "(float tileSizeX, float tileSizeY) - Sets Tile Size.\n"
              "@param sizeX The width of an individual tile\n"
              "@param sizeY The height of an individual tile\n"
              "@return No return value.")
{
   // "x y", one value for both sizes, or two values.
   const U32 words = getStringElementCount(argv[2]);
   // The argument forms are sorted out here and not by readPair, which rejects a lone value. Here
   // (32) gives 32 by 32, while ("32 16") and (32, 16) both give 32 by 16.
   k2dVector size;
   if (words == 2 && argc == 3)
      size = getStringElementVector(argv[2]);
   else if (words == 1 && argc == 3)
      size.set(dAtof(argv[2]), dAtof(argv[2]));
   else if (words == 1 && argc == 4)
      size.set(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::warnf("k2dTileLayer::setTileSize() - Invalid number of parameters!");
      return;
   }
   object->setTileSize(size);
}

ConsoleMethod(k2dTileLayer, getTileSize, const char*, 2, 2,
              "() - Gets Tile Size.\n"
              "@return (k2dVector size) A two-element vector with the width and height of an individual tile")
{
   // The result has the one-argument form that setTileSize accepts, so a script can pass it
   // straight back: 32 by 16 reads "32.000000 16.000000".
   return pairText(object->getTileSize().x, object->getTileSize().y);
}

//------------------------------------------------------------------ overlays

ConsoleMethod(k2dTileLayer, setGridActive, void, 3, 3,
              "(bool status) - Set grid-lines status.\n"
              "@param status Whether the grid-lines are on or off\n"
              "@return No return value.")
{
   // The flag is read at each draw. Lines appear over the tiles in the turned and the windowed
   // unturned draw, but not when the whole grid is drawn without a scene window.
   object->mGridActive = dAtob(argv[2]);
}

ConsoleMethod(k2dTileLayer, setCustomIconActive, void, 3, 3,
              "(bool status) - Set custom-data-icon status.\n"
              "@param status Whether the custom data icon is active or not\n"
              "@return No return value.")
{
   // The icon is frame 0 of the tile icons, drawn in the top right quarter of cells whose tile has
   // custom data. It needs an image map from setTileIcons to show.
   object->mCustomIconActive = dAtob(argv[2]);
}

ConsoleMethod(k2dTileLayer, setScriptIconActive, void, 3, 3,
              "(bool status) - Set script-icon status.\n"
              "@param status Whether or not the script-icon is active\n"
              "@return No return value.")
{
   // This governs only the icon, frame 1 in the top left quarter of the cell. Tile scripts are
   // queued and raised whether it is on or off.
   object->mScriptIconActive = dAtob(argv[2]);
}

ConsoleMethod(k2dTileLayer, setCursorIconActive, void, 3, 4,
              "(bool status, float blinkTime) - Set cursor-icon status.\n"
              "@param status Whether the cursor is active\n"
              "@param blinkTime The cursors blink time\n"
              "@return No return value.")
{
   // The blink time is the length of one phase, so the default 0.25 gives a full on and off cycle
   // of 0.5. Zero flips the cursor at every integrateObject. Each call also restarts the blink
   // with the cursor shown.
   object->setCursorIconActive(dAtob(argv[2]), argc > 3 ? dAtof(argv[3]) : 0.25f);
}

ConsoleMethod(k2dTileLayer, setCursorPosition, void, 3, 4,
              "(int tileX, int tileY) - Set cursor position.\n"
              "@param tileX The X coordinate to position the cursor at\n"
              "@param tileY the Y coordinate to position the cursor at\n"
              "@return No return value.")
{
   k2dVector position;
   // Fractions are cut toward zero, so 3.7 becomes 3. The step through S32 matters for negatives,
   // since converting a negative float straight to unsigned is undefined; -1 is stored as the
   // largest U32, and renderCell casts it back to -1 to compare it with the logical cell.
   if (readPair("setCursorPosition", argc, argv, position))
      object->setCursorPosition((U32)(S32)position.x, (U32)(S32)position.y);
}

ConsoleMethod(k2dTileLayer, setTileIcons, void, 3, 3,
              "(string tileIconImageMap) - Set tile-icons imagemap.\n"
              "@param tileIconImageMap The imagemap to use for the tile icons\n"
              "@return No return value.")
{
   // An unknown name, an invalid image map or one with fewer than two frames is refused with a
   // warning and the old icons stay. Two frames cover the custom data and script icons; the cursor
   // uses frame 3 and is drawn only when the map has at least four.
   object->setTileIcons(argv[2]);
}

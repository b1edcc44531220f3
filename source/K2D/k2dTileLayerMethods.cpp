// The tile layer's script interface for its grid and cells.
//
// A method that addresses one cell takes it as one "x y" argument or as two
// arguments x and y; the first argument's word count picks the form, and
// the argument count must then fit that form.

#include "K2D/k2dStringElements.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileLayerArguments.h"
#include "console/console.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;
using k2dTileLayerArguments::readTilePosition;
using k2dTileLayerArguments::TilePosition;

// Reads the cell for the script methods. joinedMin and joinedMax are the limits on argc when the
// cell is one "x y" argument; with two arguments both limits rise by one. For limits 4 and 5, the
// joined form takes 4 or 5 arguments and the separate form 5 or 6. argv[2] is read without a
// check, so a method using this must be registered with at least 3 arguments. On failure it warns
// in the method's name and leaves position as it was.
bool k2dTileLayerArguments::readTilePosition(const char* method, S32 argc, const char** argv, S32 joinedMin,
                                             S32 joinedMax, TilePosition& position)
{
   const U32 words = getStringElementCount(argv[2]);
   // The word count settles what the argument count alone cannot: with 5 arguments, an "x y" cell
   // has two more values after it and separate coordinates have only one.
   if (words == 2 && argc >= joinedMin && argc <= joinedMax)
   {
      position.x = (U32)dAtoi(getStringElement(argv[2], 0));
      position.y = (U32)dAtoi(getStringElement(argv[2], 1));
      // next is the index of the first argument after the cell, 3 here and 4 in the separate form.
      // Callers read their remaining arguments relative to it, so they need not know which form
      // was used. It may equal argc when nothing follows the cell.
      position.next = 3;
      return true;
   }
   // With joinedMin at 3 or more, this test also guarantees that argv[3] exists.
   if (words == 1 && argc >= joinedMin + 1 && argc <= joinedMax + 1)
   {
      position.x = (U32)dAtoi(argv[2]);
      position.y = (U32)dAtoi(argv[3]);
      position.next = 4;
      return true;
   }
   Con::warnf("k2dTileLayer::%s() - Invalid number of parameters!", method);
   return false;
}

namespace
{
/// argv[index], or def past the last argument.
const char* optionalArg(S32 argc, const char** argv, S32 index, const char* def)
{
   // Callers pass position.next + 1. For an "x y" cell and one value, argc is 4 and that index is
   // 4, so the default is returned.
   return index < argc ? argv[index] : def;
}

const char* textOrEmpty(StringTableEntry text)
{
   // Script methods that return text hand back an empty string where the layer has a null.
   return text ? text : "";
}
}

ConsoleMethod(k2dTileLayer, createLayer, void, 6, 6,
              "(int tileCountX, int tileCountY, float tileSizeX, float tileSizeY) - Creates a tile layer.\n"
              "@param tileCountX The number of tiles in the X direction\n"
              "@param tileCountY The number of tiles in the Y direction\n"
              "@param tileSizeX The width of an individual tile\n"
              "@param tileSizeY The height of an individual tile\n"
              "@return No return value.")
{
   // The counts are parsed as floating point, so "1e2" gives 100 and "12.7" gives 12. They go
   // through S32 first because converting a negative float straight to an unsigned type is
   // undefined in C++; through S32, a negative count becomes a large unsigned one.
   object->createLayer((U32)(S32)dAtof(argv[2]), (U32)(S32)dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5]));
}

ConsoleMethod(k2dTileLayer, clearLayer, void, 2, 2,
              "() Deletes All Layer Tiles.\n"
              "@return No return value.")
{
   object->clearLayer();
}

ConsoleMethod(k2dTileLayer, resetLayer, void, 2, 2,
              "() Resets dynamic properties of the Tile-Layer.\n"
              "@return No return value.")
{
   object->resetLayer();
}

ConsoleMethod(k2dTileLayer, setTileCountX, void, 3, 3,
              "(int TileCountX)\n"
              "@param TileCountX The new number of tiles in the X direction\n"
              "@return No return value.")
{
   // Changing one count is a resize that passes the other count back unchanged, so it goes through
   // the same layer method as resizeLayer.
   object->resizeLayer((U32)dAtoi(argv[2]), object->getTileCountY());
}

ConsoleMethod(k2dTileLayer, setTileCountY, void, 3, 3,
              "(int TileCountY)\n"
              "@param TileCountY The new number of tiles in the Y direction\n"
              "@return No return value.")
{
   // The mirror of setTileCountX: the current column count is read from the layer and kept.
   object->resizeLayer(object->getTileCountX(), (U32)dAtoi(argv[2]));
}

ConsoleMethod(k2dTileLayer, getTileCountX, S32, 2, 2,
              "() - Get the number of tiles in the X direction\n"
              "@return (int TileCountX) The number of tiles in the X direction")
{
   return (S32)object->getTileCountX();
}

ConsoleMethod(k2dTileLayer, getTileCountY, S32, 2, 2,
              "() - Get the number of tiles in the Y direction\n"
              "@return (int TileCountY) The number of tiles in the Y direction")
{
   return (S32)object->getTileCountY();
}

ConsoleMethod(k2dTileLayer, getTileCount, const char*, 2, 2,
              "() - Gets Tile Count.\n"
              "@return (k2dVector count) A two-element vector with the number of tiles in the X and Y direction")
{
   // The buffer holds two signed 32-bit numbers with room to spare. The text has the same "x y"
   // form that resizeLayer accepts, so a script can pass it straight back.
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", (S32)object->getTileCountX(), (S32)object->getTileCountY());
   return buffer;
}

ConsoleMethod(k2dTileLayer, resizeLayer, void, 3, 4,
              "(int TileCountX, int TileCountY) - Resize Tile Layer.\n"
              "@param TileCountX The new number of tiles in the X direction\n"
              "@param TileCountY The new number of tiles in the Y direction\n"
              "@return No return value.")
{
   // The two counts have the same two forms as a cell, so the cell reader is reused: "64 32" and
   // 64, 32 mean the same. If the arguments fit neither form, the layer is not resized.
   TilePosition counts;
   if (readTilePosition("resizeLayer", argc, argv, 3, 3, counts))
      object->resizeLayer(counts.x, counts.y);
}

ConsoleMethod(k2dTileLayer, clearTile, void, 3, 4,
              "(int tileX, int tileY ) - Clears a Tile.\n"
              "@param tileX The X coordinate of the tile to clear\n"
              "@param tileY The Y coordinate of the tile to clear\n"
              "@return No return value.")
{
   TilePosition position;
   // Nothing may follow the cell, hence 3 for both limits. The method returns nothing, so a script
   // learns of a wrong form only from the warning.
   if (readTilePosition("clearTile", argc, argv, 3, 3, position))
      object->clearTile(position.x, position.y);
}

ConsoleMethod(k2dTileLayer, setStaticTile, bool, 4, 6,
              "(int tileX, int tileY, string imageMapName, [int frame] ) - Sets a Static Tile.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param imageMapName The imagemap to set the tile to\n"
              "@param frame The frame of the imagemap to use\n"
              "@return Returns true on success.")
{
   TilePosition position;
   // The limits leave room for one optional value after the name.
   if (!readTilePosition("setStaticTile", argc, argv, 4, 5, position))
      return false;
   const char* name = argv[position.next];
   // The default is text because it passes through the same conversion as a given argument;
   // without a frame, frame 0 is used.
   const U32 frame = (U32)dAtoi(optionalArg(argc, argv, position.next + 1, "0"));
   return object->setStaticTile(position.x, position.y, name, frame);
}

ConsoleMethod(k2dTileLayer, setAnimatedTile, bool, 4, 6,
              "(int tileX, int tileY, string animationName, [bool forceUnique]) - Sets an Animated Tile.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param animationName The animation to set the tile to\n"
              "@param forceUnique\n"
              "@return Return true on success")
{
   TilePosition position;
   // The same argument layout as setStaticTile, with a flag in place of the frame.
   if (!readTilePosition("setAnimatedTile", argc, argv, 4, 5, position))
      return false;
   // The flag is false unless the script gives it.
   const bool forceUnique = dAtob(optionalArg(argc, argv, position.next + 1, "0"));
   return object->setAnimatedTile(position.x, position.y, argv[position.next], forceUnique);
}

ConsoleMethod(k2dTileLayer, setActiveTile, S32, 4, 6,
              "(int tileX, int tileY, string activeTileClass, [string activeTileDatablockName]) - Sets an Active "
              "Tile.\n"
              "@param tileX the X coordinate of the tile to set\n"
              "@param tileY the Y coordinate of the tile to set\n"
              "@param activeTileClass The class of the active tile\n"
              "@param activeTileDatablockName The datablock for the active tile\n"
              "@return Returns ID of tile or 0 on fail.")
{
   TilePosition position;
   // Failure returns 0, the value that scripts take as "no tile", in place of the ID.
   if (!readTilePosition("setActiveTile", argc, argv, 4, 5, position))
      return 0;
   // The default is null and not an empty string, so the layer can tell an omitted datablock from
   // one given as "".
   const char* datablock = optionalArg(argc, argv, position.next + 1, nullptr);
   return object->setActiveTile(position.x, position.y, argv[position.next], datablock);
}

ConsoleMethod(k2dTileLayer, setTileFlip, bool, 5, 6,
              "(int tileX, int tileY, bool flipHorz, bool flipVert) - Sets Tile Flipping.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@param flipHorz Whether to flip the tile horizontally\n"
              "@param flipVert Whether to flip the tile vertically\n"
              "@return Returns true on success.")
{
   TilePosition position;
   // Both flags are required. With the limits at 5, an "x y" cell leaves argv[3] and argv[4], and
   // separate coordinates leave argv[4] and argv[5], so position.next + 1 lies below argc without
   // a further check.
   if (!readTilePosition("setTileFlip", argc, argv, 5, 5, position))
      return false;
   return object->setTileFlip(position.x, position.y, dAtob(argv[position.next]), dAtob(argv[position.next + 1]));
}

ConsoleMethod(k2dTileLayer, setTileScript, bool, 4, 6,
              "(int tileX, int tileY, string script) - Sets a Script on a Tile.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param script The script to assign to the tile\n"
              "\n"
              "@return Returns true on success.")
{
   TilePosition position;
   if (!readTilePosition("setTileScript", argc, argv, 4, 5, position))
      return false;
   // The script text is a single argument, so a text with spaces must be quoted by the caller. It
   // is passed on as it stands.
   return object->setTileScript(position.x, position.y, argv[position.next]);
}

ConsoleMethod(k2dTileLayer, setTileCustomData, bool, 4, 5,
              "(int tileX, int tileY, string data) - Sets custom data on a Tile.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param data The custom data to assign to the tile\n"
              "@return Returns true on success.")
{
   TilePosition position;
   // Exactly one value follows the cell, and it is handed to the layer as text without being
   // parsed.
   if (!readTilePosition("setTileCustomData", argc, argv, 4, 4, position))
      return false;
   return object->setTileCustomData(position.x, position.y, argv[position.next]);
}

ConsoleMethod(k2dTileLayer, getTileType, const char*, 3, 4,
              "(int tileX, int tileY ) - Gets a tile type.\n"
              "@param tileX the X coordinate of the tile\n"
              "@param tileY the Y coordinate of the tile\n"
              "@return (string tileType) The type of the tyle (static, animated, active)")
{
   TilePosition position;
   // An empty string stands for arguments that fit neither form; otherwise the layer's own text is
   // returned.
   if (!readTilePosition("getTileType", argc, argv, 3, 3, position))
      return "";
   return object->getTileType(position.x, position.y);
}

ConsoleMethod(k2dTileLayer, getTileFlip, const char*, 3, 4,
              "(int tileX, int tileY ) - Gets a tile flip options.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@return (k2dVector flip) A two element vector that gives you the flipX and flipY values")
{
   TilePosition position;
   // These have no starting value. They are read only after the layer's getTileFlip has returned
   // true.
   bool flipX, flipY;
   // The order matters: the layer is asked only once position has been filled in. Either failure
   // gives an empty string, which a script can tell apart from "0 0", a tile that is not flipped.
   if (!readTilePosition("getTileFlip", argc, argv, 3, 3, position) ||
       !object->getTileFlip(position.x, position.y, flipX, flipY))
      return "";
   // The text is two digits and a space, such as "1 0", so 16 bytes are ample.
   char* buffer = Con::getReturnBuffer(16);
   dSprintf(buffer, 16, "%d %d", flipX ? 1 : 0, flipY ? 1 : 0);
   return buffer;
}

ConsoleMethod(k2dTileLayer, getTileScript, const char*, 3, 4,
              "(int tileX / int tileY ) - Gets a tile script.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@return (string script) The tileScript assigned to the tile")
{
   TilePosition position;
   if (!readTilePosition("getTileScript", argc, argv, 3, 3, position))
      return "";
   // The layer's result can be null, which becomes an empty string here. Scripts therefore see no
   // difference between that and a failed argument check, apart from the warning.
   return textOrEmpty(object->getTileScript(position.x, position.y));
}

ConsoleMethod(k2dTileLayer, getTileScriptActioned, bool, 3, 4,
              "(int tileX, int tileY) - Gets a tile script actioned-flag.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@return (bool actioned-flag) Whether the script actioned-flag has been set")
{
   TilePosition position;
   // False also covers arguments that fit neither form, so only the warning sets that case apart
   // from a flag that is not set.
   if (!readTilePosition("getTileScriptActioned", argc, argv, 3, 3, position))
      return false;
   return object->getTileScriptActioned(position.x, position.y);
}

ConsoleMethod(k2dTileLayer, getTileCustomData, const char*, 3, 4,
              "(int tileX, int tileY ) - Gets a tile custom-data.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@return (string data) The custom data from the tile")
{
   TilePosition position;
   if (!readTilePosition("getTileCustomData", argc, argv, 3, 3, position))
      return "";
   // A null from the layer is turned into an empty string, as in getTileScript.
   return textOrEmpty(object->getTileCustomData(position.x, position.y));
}

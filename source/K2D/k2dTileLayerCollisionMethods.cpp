// The tile layer's script interface for tile collision and picking.

#include "K2D/k2dStringElements.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileLayerArguments.h"
#include "console/console.h"

using k2dStringElements::getStringElement;
using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;
using k2dTileLayerArguments::readTilePosition;
using k2dTileLayerArguments::TilePosition;

namespace
{
// Shared prefix of the warnings given by both readCustomPolygon and the script method.
const char* const gPolyCustomWarning = "k2dTileLayer::setTileCollisionPolyCustom() - ";

/// The points of setTileCollisionPolyCustom after the edge count at
/// argv[countArg]: pairs of separate values, one "x y" argument per point,
/// or one argument of all the words. False after the method's warning.
bool readCustomPolygon(S32 argc, const char** argv, S32 countArg, U32& count, k2dVector* points)
{
   // The range is checked before any point is stored, so points needs room for
   // MaxCollisionPolyVertices entries and no more. Negative counts are refused here, ahead of the
   // cast to unsigned at the end.
   const S32 edges = dAtoi(argv[countArg]);
   const S32 maximum = k2dPhysics::MaxCollisionPolyVertices;
   if (edges > maximum || edges < 0)
   {
      Con::warnf("%sCannot generate a %d edged collision polygon.  Maximum is %d!", gPolyCustomWarning, edges, maximum);
      return false;
   }
   const S32 first = countArg + 1;
   // The number of words in the first argument after the count picks the form. A triangle may come
   // as six single values, as three "x y" arguments or as one argument of six words.
   const S32 words = first < argc ? (S32)getStringElementCount(argv[first]) : 0;
   // A missing or empty points argument has no words and is reported like a count of zero.
   if (edges == 0 || words == 0)
   {
      Con::warnf("%sInvalid Polygon Edge Count '%d' (>0).", gPolyCustomWarning, 0);
      return false;
   }
   const S32 given = argc - first;
   if (words == 1)
   {
      // An exact match is required, which also keeps the index first + 2 * i + 1 below argc.
      if (given != 2 * edges)
      {
         Con::warnf("%sInvalid Custom Polygon Items '%d'; expected '%d'!", gPolyCustomWarning, given, 2 * edges);
         return false;
      }
      for (S32 i = 0; i < edges; ++i)
         points[i].set(dAtof(argv[first + 2 * i]), dAtof(argv[first + 2 * i + 1]));
   }
   else if (words == 2)
   {
      // One argument per point. A single point written "x y" also takes this branch, with one
      // argument and one edge.
      if (given != edges)
      {
         Con::warnf("%sInvalid Custom Polygon '%d'; expected '%d'!", gPolyCustomWarning, given, edges);
         return false;
      }
      for (S32 i = 0; i < edges; ++i)
      {
         // Only the first argument's word count is known so far, so each one is checked. Points
         // before a bad one have already been written by then, but count is not set.
         if (getStringElementCount(argv[first + i]) != 2)
         {
            Con::warnf("%sInvalid vertex found at vertex '%d'", gPolyCustomWarning, i);
            return false;
         }
         points[i] = getStringElementVector(argv[first + i]);
      }
   }
   else
   {
      // All values must sit in this one argument. The count is compared in words, so three points
      // need six.
      if (words != 2 * edges || given != 1)
      {
         Con::warnf("%sInvalid Custom Polygon Items '%d'; expected '%d'!", gPolyCustomWarning, words, 2 * edges);
         return false;
      }
      for (S32 i = 0; i < edges; ++i)
         points[i] = getStringElementVector(argv[first], 2 * i);
   }
   count = (U32)edges;
   return true;
}

/// The cell and scale of setTileCollisionScale in its three forms; false
/// when the arguments fit none.
bool readCollisionScale(S32 argc, const char** argv, TilePosition& position, k2dVector& scale)
{
   const U32 words = getStringElementCount(argv[2]);
   auto number = [](const char* text, U32 index) { return dAtof(getStringElement(text, index)); };
   // Everything in one argument: the third word is the width scale and a fourth, if there is one,
   // the height scale.
   if (argc == 3 && (words == 3 || words == 4))
   {
      position.x = (U32)dAtoi(getStringElement(argv[2], 0));
      position.y = (U32)dAtoi(getStringElement(argv[2], 1));
      scale.x = number(argv[2], 2);
      scale.y = words == 4 ? number(argv[2], 3) : scale.x;
      return true;
   }
   if (argc == 4 && words == 2)
   {
      // The scale's words are counted before position is written, so a refused form leaves both
      // outputs untouched.
      const U32 scaleWords = getStringElementCount(argv[3]);
      if (scaleWords != 1 && scaleWords != 2)
         return false;
      position.x = (U32)dAtoi(getStringElement(argv[2], 0));
      position.y = (U32)dAtoi(getStringElement(argv[2], 1));
      scale.x = number(argv[3], 0);
      scale.y = scaleWords == 2 ? number(argv[3], 1) : scale.x;
      return true;
   }
   // Separate values: argv[5] is read only when argc says it is there.
   if ((argc == 5 || argc == 6) && words == 1)
   {
      position.x = (U32)dAtoi(argv[2]);
      position.y = (U32)dAtoi(argv[3]);
      scale.x = dAtof(argv[4]);
      scale.y = argc == 6 ? dAtof(argv[5]) : scale.x;
      return true;
   }
   return false;
}
}

ConsoleMethod(k2dTileLayer, setTileCollisionActive, bool, 4, 5,
              "(int tileX, int tileY, bool receiveCollision) - Sets Tile Receive Collisions.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param recieveCollision Whether or not the tile should recieve collisions\n"
              "@return Returns true on success.")
{
   TilePosition position;
   // The limits are for the "x y" form, which has 4 arguments with the flag; separate coordinates
   // take 5. The flag is then at position.next in either form.
   if (!readTilePosition("setTileCollisionActive", argc, argv, 4, 4, position))
      return false;
   return object->setTileCollisionActive(position.x, position.y, dAtob(argv[position.next]));
}

ConsoleMethod(k2dTileLayer, setTileCollisionPolyPrimitive, bool, 4, 5,
              "(int tileX, int tileY, int poly-count) - Sets Tile Primitive Collision Polygon.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param poly-count The number of sides of the regular polygon to set as the collision polygon for the "
              "tile\n"
              "@return Returns true on success.")
{
   TilePosition position;
   if (!readTilePosition("setTileCollisionPolyPrimitive", argc, argv, 4, 4, position))
      return false;
   // A negative count turns into a very large unsigned value, which the layer refuses as above its
   // maximum.
   return object->setTileCollisionPolyPrimitive(position.x, position.y, (U32)dAtoi(argv[position.next]));
}

// The fewest arguments, 5, fit an "x y" cell, the count and all points in one argument. With
// separate coordinates, 69 arguments leave 64 for values, which is 32 points.
ConsoleMethod(k2dTileLayer, setTileCollisionPolyCustom, bool, 5, 69,
              "int tileX, int tileY, int poly-count, string poly-Definition) - Sets Tile Custom Collision Polygon."
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param poly-count The number of sides in the custom polygon\n"
              "@param poly-definition The custom polygon to assign to the tile\n"
              "@return Returns true on success.")
{
   // The cell is read here and not by readTilePosition, because the number of arguments after it
   // varies with the edge count and the form of the points.
   const U32 words = getStringElementCount(argv[2]);
   if (words != 1 && words != 2)
   {
      Con::warnf("%sInvalid number of parameters!", gPolyCustomWarning);
      return false;
   }
   TilePosition position;
   if (words == 2)
   {
      position.x = (U32)dAtoi(getStringElement(argv[2], 0));
      position.y = (U32)dAtoi(getStringElement(argv[2], 1));
      position.next = 3;
   }
   else
   {
      position.x = (U32)dAtoi(argv[2]);
      position.y = (U32)dAtoi(argv[3]);
      position.next = 4;
   }
   // Sized to the limit that readCustomPolygon enforces before it writes a point.
   k2dVector points[k2dPhysics::MaxCollisionPolyVertices];
   U32 count = 0;
   // A position with nothing after it has no edge count either.
   if (position.next >= argc)
   {
      Con::warnf("%sInvalid Polygon Edge Count '%d' (>0).", gPolyCustomWarning, 0);
      return false;
   }
   if (!readCustomPolygon(argc, argv, position.next, count, points))
      return false;
   return object->setTileCollisionPolyCustom(position.x, position.y, count, points);
}

ConsoleMethod(k2dTileLayer, setTileCollisionScale, bool, 3, 6,
              "(int tileX, int tileY, float widthScale, [float heightScale]) - Sets Tile collision scale.\n"
              "@param tileX The X coordinate of the tile to set\n"
              "@param tileY The Y coordinate of the tile to set\n"
              "@param widthScale The widthScale to set\n"
              "@param heightScale The heightScale to set\n"
              "@return Returns true on success.")
{
   TilePosition position;
   k2dVector scale;
   // This method has its own reader because the scale may share an argument with the cell;
   // readTilePosition accepts only one or two words there.
   if (!readCollisionScale(argc, argv, position, scale))
   {
      Con::warnf("k2dTileLayer::setTileCollisionScale() - Invalid number of parameters!");
      return false;
   }
   // The reader checks only the form. The range of the scale is left to the layer, which gives its
   // own warning.
   return object->setTileCollisionScale(position.x, position.y, scale);
}

ConsoleMethod(k2dTileLayer, getTileCollision, const char*, 3, 4,
              "(int tileX, int tileY) - Gets a tile collision options.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@return (string info) The collision information from the tile")
{
   TilePosition position;
   // Both a wrong argument form and an unavailable cell return an empty string, but only the first
   // is warned about here.
   if (!readTilePosition("getTileCollision", argc, argv, 3, 3, position))
      return "";
   return object->getTileCollision(position.x, position.y);
}

ConsoleMethod(k2dTileLayer, pickTile, const char*, 3, 4,
              "(int tileX, int tileY) - Picks Tile from world position.\n"
              "@param tileX The X coordinate of the tile\n"
              "@param tileY The Y coordinate of the tile\n"
              "@return (k2dVector tileCoordinate) The tile at that world position")
{
   // The arguments are a world point, not a cell, so they are read as floating-point values and
   // not through readTilePosition, which would cut them to integers.
   const U32 words = getStringElementCount(argv[2]);
   k2dVector point;
   if (words == 2 && argc == 3)
      point = getStringElementVector(argv[2]);
   else if (words == 1 && argc == 4)
      point.set(dAtof(argv[2]), dAtof(argv[3]));
   else
   {
      Con::warnf("k2dTileLayer::pickTile() - Invalid number of parameters!");
      return "";
   }
   Point2I cell;
   // A point that hits no cell gives an empty string without a warning from this method, so a
   // script can test for it.
   if (!object->pickTile(point, cell))
      return "";
   // Two signed 32-bit numbers, a space and the terminator need at most 24 bytes.
   char* buffer = Con::getReturnBuffer(32);
   dSprintf(buffer, 32, "%d %d", cell.x, cell.y);
   return buffer;
}

// The console methods of tile collision, tile files and node paths: their
// argument limits, result kinds and usage texts, letter for letter, and
// the console's refusal of calls outside the limits.

#include <gtest/gtest.h>

#include "K2D/k2dPath.h"
#include "k2dMethodTableSupport.h"
#include "k2dTileTestSupport.h"

namespace
{
using namespace K2DMethodTable;

// Checks how three script classes are registered with the console by comparing tables of expected
// methods with the entries in each class's namespace. One pass reads an entry's argument limits,
// result kind and usage text. A second pass hands the same rows, one at a time, to expectRefusals
// with a live object and a function that describes its state. A short extra table covers path
// setters that share a closing text. The live objects come from the fixture's scene and from a
// path made in the test, each given some content so that its description has something to show.
struct FullRow
{
   // The last text inside row stays empty in the three tables here, because the whole usage is
   // kept in the field below.
   Row row;
   // Compared in full, so a change of a space, a letter or a line break in the registered text
   // fails the row.
   const char* usage;
};

// Takes the table by reference so that N follows from its length and a new row needs no count to
// be updated. It returns void because the ASSERT macros leave the function with a plain return.
template <size_t N> void expectUsages(const char* className, const FullRow (&rows)[N])
{
   Namespace* ns = Namespace::find(StringTable->insert(className));
   // A failed ASSERT leaves this helper but not the test that called it, so the tables after this
   // one are still checked.
   ASSERT_NE(ns, nullptr);
   for (const FullRow& r : rows)
   {
      // lookupLocal searches this one namespace and not its parents, so a method that is merely
      // inherited does not satisfy a row. The name goes through StringTable because the console
      // identifies names by their interned pointers.
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(r.row.name));
      // The checks below read through entry, so a missing method ends this table here, and the
      // message names the row that was not found.
      ASSERT_NE(entry, nullptr) << r.row.name;
      EXPECT_EQ(r.row.minArgs, entry->mMinArgs) << r.row.name;
      EXPECT_EQ(r.row.maxArgs, entry->mMaxArgs) << r.row.name;
      // The cast turns the table's kind into the integer type in which the console entry stores
      // it, so that two plain numbers are compared.
      EXPECT_EQ((S32)r.row.kind, entry->mType) << r.row.name;
      // STREQ compares the characters. EXPECT_EQ on two char pointers would compare addresses,
      // which differ even for equal texts.
      EXPECT_STREQ(entry->mUsage, r.usage) << r.row.name;
   }
}

// Feeds a table to expectRefusals row by row. The snapshot function returns the object's state as
// text, so a call that should have been refused can be noticed by its effect on the object.
template <size_t N> void expectTableRefusals(SimObject* object, const char* className, const FullRow (&rows)[N],
                                             const std::function<std::string()>& snapshot)
{
   for (const FullRow& r : rows)
   {
      // A FullRow array cannot stand in for a Row array, since its elements are larger, so each
      // row is copied into an array of one.
      const Row single[1] = {r.row};
      expectRefusals(object, className, single, snapshot);
   }
}

// The limits count the method name and the object before the script's own arguments. A tile may be
// given as one text or as two numbers, which is why pickTile takes 3 to 4: 2 + 1 for "1 1", 2 + 2
// for 1, 1. The custom polygon's 69 is 2 + 2 for the tile, 1 for the point count and 64 for the
// definition given as separate arguments; its 5 has the tile and the definition as one text each.
const FullRow gLayerRows[] = {
   {{"setTileCollisionActive", 4, 5, Bool, ""},
    "(int tileX, int tileY, bool receiveCollision) - Sets Tile Receive Collisions.\n@param tileX The X coordinate of "
    "the tile to set\n@param tileY The Y coordinate of the tile to set\n@param recieveCollision Whether or not the "
    "tile should recieve collisions\n@return Returns true on success."},
   {{"setTileCollisionPolyPrimitive", 4, 5, Bool, ""},
    "(int tileX, int tileY, int poly-count) - Sets Tile Primitive Collision Polygon.\n@param tileX The X coordinate "
    "of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param poly-count The number of sides of "
    "the regular polygon to set as the collision polygon for the tile\n@return Returns true on success."},
   {{"setTileCollisionPolyCustom", 5, 69, Bool, ""},
    "int tileX, int tileY, int poly-count, string poly-Definition) - Sets Tile Custom Collision Polygon.@param tileX "
    "The X coordinate of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param poly-count The "
    "number of sides in the custom polygon\n@param poly-definition The custom polygon to assign to the tile\n@return "
    "Returns true on success."},
   {{"setTileCollisionScale", 3, 6, Bool, ""},
    "(int tileX, int tileY, float widthScale, [float heightScale]) - Sets Tile collision scale.\n@param tileX The X "
    "coordinate of the tile to set\n@param tileY The Y coordinate of the tile to set\n@param widthScale The "
    "widthScale to set\n@param heightScale The heightScale to set\n@return Returns true on success."},
   {{"getTileCollision", 3, 4, Text, ""},
    "(int tileX, int tileY) - Gets a tile collision options.\n@param tileX The X coordinate of the tile\n@param tileY "
    "The Y coordinate of the tile\n@return (string info) The collision information from the tile"},
   {{"pickTile", 3, 4, Text, ""},
    "(int tileX, int tileY) - Picks Tile from world position.\n@param tileX The X coordinate of the tile\n@param "
    "tileY The Y coordinate of the tile\n@return (k2dVector tileCoordinate) The tile at that world position"},
   {{"loadTileLayer", 3, 3, Bool, ""},
    "(string tileLayerFile) - Loads a Tile-Layer File.\n@param tileLayerFile The tileLayer file to load@return "
    "Returns true on success."},
   {{"saveTileLayer", 3, 3, Bool, ""},
    "(string tileLayerFile) - Saves a Tile-Layer File.\n@param tileLayerFile The tileLayer file to save to\n@return "
    "Returns true on success."},
};

// Each method takes one text, so both limits are 3: the method name, the object and that text.
const FullRow gMapRows[] = {
   {{"loadTileMapDataBlock", 3, 3, Bool, ""},
    "(string tileMapDatablock) - Loads a Tilemap from a Datablock.\n@param tileMapDatablock The tilemap datablock to "
    "load@return Returns true on success, false otherwise."},
   {{"loadTileMap", 3, 3, Bool, ""},
    "(string tileMapFile) - Loads a Tilemap File.\n@param tileMapFile The tilemap file to load\n@return Returns true "
    "on success and false otherwise."},
   {{"saveTileMap", 3, 3, Bool, ""},
    "(string tileMapFile) - Saves a Tilemap File.\n@param tileMapFile Saves the tilemap to a file\n@return Returns "
    "true on success, false otherwise."},
};

// The closing part shared by the usages in gResetRows. The n before @return is an ordinary letter
// and not a line break, and the comparison expects it exactly so.
const char* const kReset = "@param resetObject Reset object to path start (default false)n@return No return value.";

// Limits again include the method name and the object. For attachObject, 4 is 2 + the required
// object and speed, and 10 is 2 + all eight parameters; addNode runs from 2 + 1 to 2 + 4 in the
// same way. setSpeed is listed here with its whole usage because its limits are 4 to 5, while the
// setters in gResetRows have 4 for both.
const FullRow gPathRows[] = {
   {{"setPathType", 3, 3, None, ""},
    "(type) Sets the interpolation type for the path.\n@param type Interpolation type (either LINEAR, BEZIER, "
    "CATMULL, or CUSTOM)\n@return No return value."},
   {{"getPathType", 2, 2, Text, ""}, "() Gets the interpolation type.\n@return Returns the interpolation type as a string."},
   {{"attachObject", 4, 10, None, ""},
    "(obj, speed, [dir], [start], [end], [pathMode], [loops], [sendToStart]) Attach an object to the path\n@param obj "
    "The object to attach.\n@param speed The movement speed along path.\n@param [dir] The direction of movement, "
    "either positive or negative (default positive).\n@param [start] The start point (default 0)\n@param [end] The "
    "end point (default 0)\n@param [pathMode] The path mode (default K2D_PATH_WRAP)\n@param [loops] Number of loops "
    "to make around path (default 0)\n@param [sendToStart] Start position at startnode (default false)\n@return No "
    "return value."},
   {{"getAttachedObjectCount", 2, 2, Int, ""}, "() \n @return Returns the number of objects attached to the path."},
   {{"getAttachedObject", 3, 3, Int, ""}, "(S32 index) @return Returns the object at the specified index."},
   {{"detachObject", 3, 3, None, ""},
    "(object) Detach object from path\n@param object The object to detach.\n@return No return value."},
   {{"addNode", 3, 6, Int, ""},
    "(position, [location], [rotation], [weight]) Add node to path\n@param position Spatial position of node.\n@param "
    "location Where in path array it should be placed (default -1 ie beginning)\n@param rotation The rotation of the "
    "node.\n@param weight The weight of the node\n@return Returns the node count\n"},
   {{"removeNode", 3, 3, Int, ""}, "(index) Removes the node at given index\n@return Returns node count."},
   {{"clear", 2, 2, None, ""}, "() Clears all nodes in Path\n@return No return value."},
   {{"setStartNode", 4, 4, None, ""},
    "(object, node) Sets the start node on path for given object.\n@param object Object to modify path "
    "settings\n@param node Node to set as start\n@return No return value."},
   {{"setEndNode", 4, 4, None, ""},
    "(object, node) Sets the end node on path for given object.\n@param object Object to modify path settings\n@param "
    "node Node to set as end\n@return No return value."},
   {{"setSpeed", 4, 5, None, ""},
    "(object, speed, resetObject)  Sets the speed on path for given object.n@param object Object to modify path "
    "settingsn@param speed Desired speedn@param resetObject Reset object to path start (default false)n@return No "
    "return value."},
   {{"getNodeCount", 2, 2, Int, ""}, "() \n @return Returns the number of nodes in path"},
   {{"getNode", 3, 3, Text, ""},
    "(index) Gets the nodes position, rotation, and weight.\n@param index The index of the node to get information "
    "for.\n@return Returns the position, rotation, and weight formatted as \"pos rot weight\""},
   {{"getStartNode", 3, 3, Int, ""},
    "(object) Gets the start node on path for given object.\n@param object Object to get path setting\n@return "
    "Returns the node index of the start node."},
   {{"getEndNode", 3, 3, Int, ""},
    "(object) Gets the end node on path for given object.\n@param object Object to get path setting\n@return Returns "
    "the node index of the end node."},
   {{"getSpeed", 3, 3, Float, ""},
    "(object) Gets the speed on path for given object.\n@param object Object to get path setting\n@return Returns the "
    "speed of the object."},
   {{"getMoveForward", 3, 3, Bool, ""},
    "(object) Gets the direction on path for given object.\n@param object Object to get path setting\n@return Returns "
    "the direction of the object (1 is forward, -1 backward)."},
   {{"getOrient", 3, 3, Bool, ""},
    "(object) Gets the orientation on path for given object.\n@param object Object to get path setting\n@return "
    "Returns the orientation of the object."},
   {{"getRotationOffset", 3, 3, Float, ""},
    "(object) Gets the rotation offset of object on path\n@param object Object to get path setting\n@return Returns "
    "the offset of the object."},
   {{"getLoops", 3, 3, Int, ""},
    "(object) Gets the number of loops of the object on path\n@param object Object to get path setting\n@return "
    "Returns the number of loops of the object."},
   {{"getFollowMode", 3, 3, Text, ""},
    "(object) Gets the follow mode of the object on path\n@param object Object to get path setting\n@return Returns "
    "the follow mode of the object."},
};

/// The setters whose usage ends with the reset line.
struct ResetRow
{
   const char* name;
   // The usage up to the shared ending. Its final line break belongs here, since kReset begins
   // directly with @param.
   const char* head;
};
// These rows carry no limits or kind. The test expects 4 and 4 for each of them: method name,
// path, attached object and new value.
const ResetRow gResetRows[] = {
   {"setMoveForward", "(object, forward)  Sets the direction to forward (or not) on path for given object.\n@param "
                      "object Object to modify path settings\n@param forward Bool. Whether to set direction as "
                      "forward\n"},
   {"setOrient", "(object, orient)  Sets the orientation for given object.\n@param object Object to modify path "
                 "settings\n@param orient Object orientation\n"},
   {"setRotationOffset", "(object, offset) Sets the offset on path for given object.\n@param object Object to modify "
                         "path settings\n@param offset Desired offset\n"},
   {"setLoops", "(object, loops) Sets the loop number on path for given object.\n@param object Object to modify path "
                "settings\n@param loops Desired number of loops\n"},
   {"setFollowMode", "(object, pathMode) Sets the follow mode on path for given object.\n@param object Object to "
                     "modify path settings\n@param pathMode Desired follow style for object\n"},
};

using K2DTilePathRegistration = K2DTileFixture;

// The registration checks come first and need no objects. The refusals then need a layer, a map
// and a path that really exist, because the calls are made on them.
TEST_F(K2DTilePathRegistration, UsageTextsLimitsAndRefusals)
{
   expectUsages("k2dTileLayer", gLayerRows);
   expectUsages("k2dTileMap", gMapRows);
   expectUsages("k2dPath", gPathRows);
   Namespace* ns = Namespace::find(StringTable->insert("k2dPath"));
   for (const ResetRow& r : gResetRows)
   {
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(r.name));
      ASSERT_NE(entry, nullptr) << r.name;
      EXPECT_EQ(entry->mMinArgs, 4) << r.name;
      EXPECT_EQ(entry->mMaxArgs, 4) << r.name;
      // Building a std::string joins head and ending, and makes EXPECT_EQ compare contents.
      EXPECT_EQ(std::string(entry->mUsage), std::string(r.head) + kReset) << r.name;
   }

   k2dTileLayer* layer = makeLayer(2, 2, 16.0f);
   // Cells count from 0, so (1, 1) is the last cell of the 2 x 2 layer. It must hold a tile for
   // getTileCollision to have collision data to describe in the snapshot below.
   ASSERT_TRUE(layer->setStaticTile(1, 1, "pairMap", 0));
   expectTableRefusals(layer, "k2dTileLayer", gLayerRows, [&] { return std::string(layer->getTileCollision(1, 1)); });
   // The map's state is taken as its number of layers, which is not zero because makeLayer has
   // already added one.
   expectTableRefusals(map(), "k2dTileMap", gMapRows,
                       [&] { return std::to_string(map()->getTileLayerCount()); });
   k2dPath* path = makeRegistered<k2dPath>();
   // The snapshot below reads node 0 on each call, so the path must have a node before the
   // refusals start.
   path->addNode(k2dVector(1, 2), 0, 10, -1);
   expectTableRefusals(path, "k2dPath", gPathRows, [&] {
      const k2dPath::PathNode node = path->getNode(0);
      // With the one node at x = 1 and nothing attached, the text is "1 1.000000 0". It covers
      // adding and removing nodes, moving the first one along x, and attaching objects.
      return std::to_string(path->getNodeCount()) + " " + std::to_string(node.mPosition.x) + " " +
             std::to_string(path->getAttachedObjectCount());
   });
   // The path was made by makeRegistered and not by the scene's tile map, so the test deletes it
   // itself before the fixture takes the scene down.
   path->deleteObject();
}
}

#ifndef _KORVANE_K2DTILEMAP_H_
#define _KORVANE_K2DTILEMAP_H_

// The scene's tile map: every scene graph makes one when it is registered.
// It owns the scene's tile layers (child objects of the scene, kept in an
// ordered list) and the tile nodes their cells share: one static node per
// (image map, frame), one animated node per animation (unless a cell asks
// for its own), and one active node per cell holding an active tile.
// The map is never drawn, picked or collided with; each tick it hides
// itself and advances the animations and the active tiles.

#include "K2D/k2dAnimationController.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "console/simObjectPtr.h"

#include <unordered_map>
#include <vector>

class k2dTileLayer;
class k2dActiveTile;

class k2dTileMap : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   enum eTileNodeType : U32
   {
      STATIC_TILE = 0,
      ANIMATION_TILE = 1,
      ACTIVE_TILE = 2
   };

   /// A node shared by the cells that show the same thing.
   class cRootTileNode
   {
   public:
      U32 mNodeType;
      U32 mReferenceCount;   ///< the cells using the node
      U32 mNodeIndex;        ///< position in the map's node list

      explicit cRootTileNode(U32 type) : mNodeType(type), mReferenceCount(0), mNodeIndex(0) {}
      virtual ~cRootTileNode() {}
   };

   /// One frame of one image map; holding it keeps the image map locked.
   class cStaticTileNode : public cRootTileNode
   {
   public:
      k2dImageMapSmartPtr mImageMap;
      U32 mFrame;
      U64 mKey;   ///< its key in the map's static-node index

      cStaticTileNode() : cRootTileNode(STATIC_TILE), mFrame(0), mKey(0) {}
   };

   /// A running animation; its controller is also in the map's controller
   /// list, so a shared animation advances once per tick.
   class cAnimationTileNode : public cRootTileNode
   {
   public:
      k2dAnimationController mAnimationController;
      U32 mControllerIndex;   ///< position in the map's controller list
      U32 mAnimationKey;      ///< id of the animation it was made for (its index key)

      cAnimationTileNode() : cRootTileNode(ANIMATION_TILE), mControllerIndex(0), mAnimationKey(0) {}
   };

   /// The node of one active tile (owned by the node).
   class cActiveTileNode : public cRootTileNode
   {
   public:
      SimObjectPtr<k2dActiveTile> mActiveTile;

      cActiveTileNode() : cRootTileNode(ACTIVE_TILE) {}
   };

   k2dTileMap();
   ~k2dTileMap() override;
   DECLARE_CONOBJECT(k2dTileMap);

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   void integrateObject(F32 sceneTime, F32 elapsedTime) override;

   /// The scene-object block, then "2DTM": version, the layer count and
   /// every layer's block in list order.
   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   /// Makes and lists a layer for every block and lets it read it; a
   /// failure keeps the layers made so far.
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;
   bool saveTileMap(const char* fileName);
   /// Deletes every layer, then loads the file's.
   bool loadTileMap(const char* fileName);
   /// Loads the file named by the "tilemapFile" field of a scene-object
   /// datablock, which becomes the map's configuration.
   bool loadTileMapDataBlock(const char* name);

   //------------------------------------------------------------ files of maps and layers
   /// A script file name expanded (tool form when asked) into buffer; the
   /// name as given when it does not expand.
   static const char* expandFileName(char* buffer, U32 size, const char* name, bool toolScript);
   /// Writes exactly the object's stream (a new save key, id 0) as the file,
   /// whole or not at all. False after the method's warning ("<method> -
   /// Could not open File '<name>' for <noun> Save." or "... Could not Save
   /// to Stream ...").
   static bool writeObjectFile(k2dSceneObject* object, k2dSceneGraphBase* scene, const char* name, const char* method,
                               const char* noun);
   /// Reads the object's stream from the file; false after the method's
   /// warning, or when the object was deleted meanwhile.
   static bool readObjectFile(k2dSceneObject* object, k2dSceneGraphBase* scene, const char* name, const char* method,
                              const char* noun);

   //------------------------------------------------------------ layers
   /// A new layer of the map in its scene: its id, or 0 with a warning.
   S32 createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY);
   /// Lists the layer and puts it into the map's scene.
   void addTileLayer(k2dTileLayer* layer);
   /// Lists the layer (taking it from the map it was listed in) and leaves
   /// it in the scene it is in: a copy of one of the map's layers.
   void listTileLayer(k2dTileLayer* layer);
   /// Lets a listed layer go (its tiles cleared); the last layer takes its
   /// place in the list. The layer stays in the scene.
   void removeTileLayer(k2dTileLayer* layer);
   void deleteTileLayer(U32 index);
   void deleteTileLayerId(U32 id);
   void deleteAllTileLayers();
   /// The id of the layer at that index, or -1 with a warning.
   S32 getTileLayer(U32 index) const;
   U32 getTileLayerCount() const { return mTileLayers.size(); }
   k2dTileLayer* getTileLayerObject(U32 index) const { return index < mTileLayers.size() ? mTileLayers[index] : nullptr; }
   k2dTileLayer* findTileLayer(U32 id) const;
   S32 findTileLayerIndex(const k2dTileLayer* layer) const;
   /// Every layer takes the map's position, size and rotation.
   void setAllLayersToParent();

   //------------------------------------------------------------ nodes
   cStaticTileNode* findStaticTileNode(const k2dImageMapDatablock* imageMap, U32 frame) const;
   /// A new static node for (image map, frame), count 0, indexed and listed.
   cStaticTileNode* createStaticTileNode(k2dImageMapDatablock* imageMap, U32 frame);
   /// The first listed animated node whose controller plays that animation.
   cAnimationTileNode* findAnimationTileNode(const k2dAnimationDatablock* animation) const;
   /// A new animated node (count 0) whose controller plays the animation
   /// from its beginning, or none when it cannot be played.
   cAnimationTileNode* createAnimationTileNode(const char* animationName);
   /// A new registered active tile of that class (a k2dActiveTile class)
   /// with its node (count 0), or none with a warning.
   cActiveTileNode* createActiveTileNode(const char* className, const char* datablockName);
   /// Releases one use of a node; the last use deletes it.
   void deleteTileNode(cRootTileNode* node);
   S32 findRootTileNodeIndex(const cRootTileNode* node) const;
   S32 findAnimationControllerIndex(const k2dAnimationController* controller) const;
   S32 findActiveTileIndex(const k2dActiveTile* tile) const;

   U32 getTileNodeCount() const { return mTileNodes.size(); }
   cRootTileNode* getTileNode(U32 index) const { return mTileNodes[index]; }
   U32 getActiveTileCount() const { return mActiveTiles.size(); }
   k2dActiveTile* getActiveTile(U32 index) const { return mActiveTiles[index]; }
   U32 getAnimationControllerCount() const { return mAnimationNodes.size(); }
   k2dAnimationController* getAnimationController(U32 index) const
   {
      return &mAnimationNodes[index]->mAnimationController;
   }

   //------------------------------------------------------------ layer owners
   /// Kept by k2dTileLayer::setOwner: every layer naming this map as owner,
   /// listed or not.
   void attachOwnedLayer(k2dTileLayer* layer) { mOwnedLayers.push_back(layer); }
   void detachOwnedLayer(k2dTileLayer* layer);

private:
   /// Registers a new layer, adds it to the scene and lists it; null when
   /// it could not be registered or a callback deleted it or the map.
   k2dTileLayer* joinNewTileLayer(k2dTileLayer* layer, k2dSceneGraphBase* scene);
   static U64 staticNodeKey(const k2dImageMapDatablock* imageMap, U32 frame);
   void appendNode(cRootTileNode* node);
   void eraseNode(cRootTileNode* node);
   void eraseActiveTile(k2dActiveTile* tile);
   void eraseAnimationNode(cAnimationTileNode* node);
   /// Takes the layer out of the list, keeping the order of the others.
   void eraseLayerOrdered(k2dTileLayer* layer);
   /// Every layer that still names this map lets its tiles go and forgets it.
   void releaseOwnedLayers();

   Vector<k2dTileLayer*> mTileLayers;
   Vector<cRootTileNode*> mTileNodes;
   Vector<k2dActiveTile*> mActiveTiles;
   /// The controller list, held through the nodes that own the controllers.
   Vector<cAnimationTileNode*> mAnimationNodes;
   /// Every animated node, by the id of the animation it was made for.
   std::unordered_map<U32, std::vector<cAnimationTileNode*>> mAnimationNodeIndex;
   std::unordered_map<U64, cStaticTileNode*> mStaticNodeIndex;
   /// The static node found last (cleared when that node goes).
   mutable cStaticTileNode* mLastStaticNode = nullptr;
   std::vector<k2dTileLayer*> mOwnedLayers;
   std::vector<SimObjectPtr<k2dActiveTile>> mTickScratch;
   U32 mTileMapSerialiseID;
};

#endif

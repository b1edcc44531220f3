// The scene's tile map: its layer list and the tile nodes the layers share.

#include "K2D/k2dTileMap.h"

#include <algorithm>

#include "K2D/activeTiles/k2dActiveTile.h"
#include "K2D/k2dTileLayer.h"
#include "console/console.h"
#include "console/simBuild.h"

// Keeps the map's layers in an ordered list and hands out reference-counted nodes that the cells
// of those layers point at. Layers come in through creation, adding or listing, and a second list
// holds each layer that merely names the map as owner, so its cells can still be given back when
// the map goes. Nodes start with a count of 0; the user of a node counts itself in, and
// deleteTileNode counts it out and unlinks the node at the last use. Nodes, controllers and active
// tiles store their own list position, so erasing swaps in the last element and must update that
// position. Layer scripts can run in the middle of several methods, which therefore hold guarded
// pointers or unlink before deleting.
IMPLEMENT_CONOBJECT(k2dTileMap);

k2dTileMap::k2dTileMap() : mTileMapSerialiseID(1)
{
   mPickingAllowed = false;
   mCollisionSendAllowed = false;
   mCollisionReceiveAllowed = false;
}

k2dTileMap::~k2dTileMap()
{
   // An unregistered map (never added, or registration failed) still lets
   // its layers go before it disappears.
   deleteAllTileLayers();
   // Layers hold a plain pointer to their owner, so it has to be reset before the map's memory
   // goes. After a normal onRemove both lists are already empty and these two calls do nothing.
   releaseOwnedLayers();
}

void k2dTileMap::onRemove()
{
   deleteAllTileLayers();
   releaseOwnedLayers();
   Parent::onRemove();
}

void k2dTileMap::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   Parent::integrateObject(sceneTime, elapsedTime);
   // Repeated on each tick, so a map that something else made visible is hidden again by the next
   // one.
   setVisible(false);

   // Controllers run no script: the list cannot change during the walk.
   for (cAnimationTileNode* node : mAnimationNodes)
      node->mAnimationController.updateAnimation(elapsedTime);

   // A tile's tick may clear cells (its own included) or set new ones: walk
   // a snapshot and skip tiles that left the list meanwhile.
   if (mActiveTiles.empty())
      return;
   // The scratch list is a member so that its storage is reused from tick to tick. Tiles created
   // during the walk are not in it and first tick on the next call.
   mTickScratch.clear();
   for (k2dActiveTile* tile : mActiveTiles)
      mTickScratch.emplace_back(tile);
   for (SimObjectPtr<k2dActiveTile>& held : mTickScratch)
   {
      k2dActiveTile* tile = held;
      // A tile that was erased keeps its old index, so the slot must also hold that very tile.
      // With A, B, C at 0, 1, 2, erasing A moves C to slot 0: A still says 0 but finds C there and
      // is skipped, while C, now also 0, ticks as usual.
      if (tile && tile->mTileListIndex < mActiveTiles.size() && mActiveTiles[tile->mTileListIndex] == tile)
         tile->integrateObject(sceneTime, elapsedTime);
   }
   mTickScratch.clear();
}

//------------------------------------------------------------------ layers

S32 k2dTileMap::createTileLayer(U32 countX, U32 countY, F32 sizeX, F32 sizeY)
{
   k2dSceneGraphBase* scene = getSceneGraph();
   if (!scene)
   {
      Con::warnf("k2dTileMap::createTileLayer() - Cannot create a Tile Layer without a SceneGraph!");
      return 0;
   }
   if (!k2dTileLayer::getTileCountValid(countX, countY))
   {
      Con::warnf("k2dTileMap::createTileLayer() - Invalid Tile Count [%d/%d]", (S32)countX, (S32)countY);
      return 0;
   }
   // Written as a negated comparison so that a NaN size is refused along with zero and negative
   // ones.
   if (!(sizeX > 0.0f) || !(sizeY > 0.0f))
   {
      Con::warnf("k2dTileMap::createTileLayer() - Invalid Tile Size [%f/%f]", sizeX, sizeY);
      return 0;
   }

   k2dTileLayer* layer = new k2dTileLayer;
   // The owner and the grid are set before joining, because registration can run scripts that
   // already look at the layer. From here on the map's owner list knows the layer, even though the
   // layer list does not yet.
   layer->setOwner(this);
   layer->createLayer(countX, countY, sizeX, sizeY);
   layer = joinNewTileLayer(layer, scene);
   if (!layer)
      return 0;
   layer->setLayer(getLayer());
   return layer->getId();
}

k2dTileLayer* k2dTileMap::joinNewTileLayer(k2dTileLayer* layer, k2dSceneGraphBase* scene)
{
   // The layer's registration and joining run its scripts, which may delete
   // this map (or its scene, and the map with it).
   SimObjectPin map(this);
   layer->setIsChild(true);
   // A layer that failed to register is not a live simulation object, so it is deleted directly
   // and not through deleteObject.
   if (!layer->registerObject())
   {
      delete layer;
      return nullptr;
   }
   SimObjectPtr<k2dTileLayer> alive(layer);
   if (!map.alive())
   {
      // Made for the map alone: it goes with it, before it joins a scene.
      if (alive)
         layer->deleteObject();
      return nullptr;
   }
   scene->addToScene(layer, true);
   // The joining callback may have deleted either of them: a layer whose
   // map went goes too.
   if (!alive || !map.alive())
   {
      SimBuild::dropPart(alive);
      return nullptr;
   }
   // Listing comes last, once both layer and map are known to have survived. The notification lets
   // onDeleteNotify take the layer out of the list if something else deletes it.
   deleteNotify(layer);
   mTileLayers.push_back(layer);
   return layer;
}

void k2dTileMap::addTileLayer(k2dTileLayer* layer)
{
   // The check is made here as well as in listTileLayer, so a layer already listed is not added to
   // the scene again. A map without a scene only lists the layer.
   if (!layer || findTileLayerIndex(layer) >= 0)
      return;
   listTileLayer(layer);
   if (k2dSceneGraphBase* scene = getSceneGraph())
      scene->addToScene(layer, true);
}

void k2dTileMap::listTileLayer(k2dTileLayer* layer)
{
   if (!layer || findTileLayerIndex(layer) >= 0)
      return;
   // A layer listed in another map loses its cells on the way: they use nodes counted by that map,
   // which this one could not release.
   k2dTileMap* previous = layer->getOwner();
   if (previous && previous != this)
      previous->removeTileLayer(layer);
   layer->setOwner(this);
   layer->setIsChild(true);
   deleteNotify(layer);
   mTileLayers.push_back(layer);
}

void k2dTileMap::removeTileLayer(k2dTileLayer* layer)
{
   if (!layer || layer->getOwner() != this)
      return;
   const S32 index = findTileLayerIndex(layer);
   if (index < 0)
      return;
   // The owner is left as it is, so the layer stays in mOwnedLayers and any cells it gains later
   // are still released with the map.
   layer->setIsChild(false);
   clearNotify(layer);
   layer->clearLayer();
   // The order of the list changes here, unlike in the delete methods: removing B from A, B, C, D
   // leaves A, D, C. When the layer is itself the last, it is copied onto itself and then popped.
   mTileLayers[index] = mTileLayers.last();
   mTileLayers.pop_back();
}

void k2dTileMap::eraseLayerOrdered(k2dTileLayer* layer)
{
   const S32 index = findTileLayerIndex(layer);
   if (index >= 0)
      mTileLayers.erase(index);
}

void k2dTileMap::deleteTileLayer(U32 index)
{
   if (index >= mTileLayers.size())
   {
      Con::warnf("k2dTileMap::deleteTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
                 (S32)index, mTileLayers.size());
      return;
   }
   k2dTileLayer* layer = mTileLayers[index];
   // Out of the list first: a deferred deletion must not leave it listed.
   mTileLayers.erase(index);
   // The layer is already unlisted, so the map no longer needs to hear of its deletion.
   clearNotify(layer);
   layer->deleteObject();
}

void k2dTileMap::deleteTileLayerId(U32 id)
{
   k2dTileLayer* layer = findTileLayer(id);
   if (!layer)
   {
      Con::warnf("k2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (%d)", (S32)id);
      return;
   }
   eraseLayerOrdered(layer);
   clearNotify(layer);
   layer->deleteObject();
}

void k2dTileMap::deleteAllTileLayers()
{
   // The first layer is read afresh on each pass and unlisted before it is deleted, so scripts run
   // by the deletion may change the list without leaving a stale position here.
   while (!mTileLayers.empty())
   {
      k2dTileLayer* layer = mTileLayers.first();
      mTileLayers.pop_front();
      clearNotify(layer);
      layer->deleteObject();
   }
   // Layers let go of the map but still naming it (and any whose deletion
   // was deferred) give back their tiles too, so no node is left.
   for (U32 i = 0; i < mOwnedLayers.size(); ++i)
      mOwnedLayers[i]->clearLayer();
}

void k2dTileMap::onDeleteNotify(SimObject* object)
{
   if (k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(object))
   {
      // The id lookup is confirmed by pointer; a layer that is no longer listed leaves the list
      // untouched.
      if (findTileLayer(layer->getId()) == layer)
         eraseLayerOrdered(layer);
   }
   Parent::onDeleteNotify(object);
}

S32 k2dTileMap::getTileLayer(U32 index) const
{
   if (index >= mTileLayers.size())
   {
      Con::warnf("k2dTileMap::getTileLayer() - Invalid Tile Layer '%d'!  Currently '%d' Layers available.",
                 (S32)index, mTileLayers.size());
      return -1;
   }
   return mTileLayers[index]->getId();
}

k2dTileLayer* k2dTileMap::findTileLayer(U32 id) const
{
   for (k2dTileLayer* layer : mTileLayers)
      if (layer->getId() == id)
         return layer;
   return nullptr;
}

S32 k2dTileMap::findTileLayerIndex(const k2dTileLayer* layer) const
{
   for (U32 i = 0; i < mTileLayers.size(); ++i)
      if (mTileLayers[i] == layer)
         return (S32)i;
   return -1;
}

void k2dTileMap::setAllLayersToParent()
{
   // A script run by a layer's placement may delete layers: walk a snapshot.
   std::vector<SimObjectPtr<k2dTileLayer>> layers(mTileLayers.begin(), mTileLayers.end());
   SimObjectPtr<k2dTileMap> self(this);
   for (SimObjectPtr<k2dTileLayer>& held : layers)
   {
      if (!self)
         return;
      k2dTileLayer* layer = held;
      // A layer taken off the map by an earlier layer's script keeps the placement it has.
      if (!layer || findTileLayerIndex(layer) < 0)
         continue;
      layer->setPosition(getParentPhysics().getPosition());
      layer->setSize(getParentPhysics().getSize());
      layer->setRotation(getParentPhysics().getRotation());
   }
}

// Order has no meaning in the owner list, so the last entry fills the gap. A layer that is not in
// it is ignored.
void k2dTileMap::detachOwnedLayer(k2dTileLayer* layer)
{
   auto it = std::find(mOwnedLayers.begin(), mOwnedLayers.end(), layer);
   if (it == mOwnedLayers.end())
      return;
   *it = mOwnedLayers.back();
   mOwnedLayers.pop_back();
}

void k2dTileMap::releaseOwnedLayers()
{
   // The loop ends only because setOwner(nullptr) calls detachOwnedLayer, which shrinks the list.
   // The cells are cleared first, while the layer still names the map that its nodes must go back
   // to.
   while (!mOwnedLayers.empty())
   {
      k2dTileLayer* layer = mOwnedLayers.back();
      layer->clearLayer();
      layer->setOwner(nullptr);
   }
}

//------------------------------------------------------------------ nodes

U64 k2dTileMap::staticNodeKey(const k2dImageMapDatablock* imageMap, U32 frame)
{
   // The id fills the high 32 bits and the frame the low 32, so no two pairs share a key: id 5
   // with frame 3 gives 21474836483. The id must be widened before the shift, since shifting a
   // 32-bit value by 32 is undefined.
   return (U64(imageMap->getId()) << 32) | frame;
}

void k2dTileMap::appendNode(cRootTileNode* node)
{
   node->mNodeIndex = mTileNodes.size();
   mTileNodes.push_back(node);
}

void k2dTileMap::eraseNode(cRootTileNode* node)
{
   const U32 index = node->mNodeIndex;
   if (index >= mTileNodes.size() || mTileNodes[index] != node)
      return;
   // Erasing slot 1 of five moves the node from slot 4 into it and sets that node's index to 1.
   // Node order is therefore not creation order once something has been erased.
   mTileNodes[index] = mTileNodes.last();
   mTileNodes[index]->mNodeIndex = index;
   mTileNodes.pop_back();
}

void k2dTileMap::eraseActiveTile(k2dActiveTile* tile)
{
   const U32 index = tile->mTileListIndex;
   if (index >= mActiveTiles.size() || mActiveTiles[index] != tile)
      return;
   mActiveTiles[index] = mActiveTiles.last();
   mActiveTiles[index]->mTileListIndex = index;
   mActiveTiles.pop_back();
}

k2dTileMap::cStaticTileNode* k2dTileMap::findStaticTileNode(const k2dImageMapDatablock* imageMap, U32 frame) const
{
   if (!imageMap)
      return nullptr;
   // Runs of cells with one graphic (fills, loads) ask for the same node.
   const U64 key = staticNodeKey(imageMap, frame);
   // The key carries only the id, so both this shortcut and the index lookup also compare the
   // image map pointer; a mismatch counts as not found.
   cStaticTileNode* last = mLastStaticNode;
   if (last && last->mKey == key && last->mImageMap.getPointer() == imageMap)
      return last;
   auto it = mStaticNodeIndex.find(key);
   if (it == mStaticNodeIndex.end() || it->second->mImageMap.getPointer() != imageMap)
      return nullptr;
   mLastStaticNode = it->second;
   return it->second;
}

k2dTileMap::cStaticTileNode* k2dTileMap::createStaticTileNode(k2dImageMapDatablock* imageMap, U32 frame)
{
   cStaticTileNode* node = new cStaticTileNode;
   node->mImageMap = imageMap;
   node->mFrame = frame;
   node->mKey = staticNodeKey(imageMap, frame);
   // An existing entry for the same key would be replaced, so callers look with findStaticTileNode
   // first. The image map must not be null, as its id is read for the key.
   mStaticNodeIndex[node->mKey] = node;
   appendNode(node);
   return node;
}

k2dTileMap::cAnimationTileNode* k2dTileMap::findAnimationTileNode(const k2dAnimationDatablock* animation) const
{
   if (!animation)
      return nullptr;
   auto it = mAnimationNodeIndex.find(animation->getId());
   if (it == mAnimationNodeIndex.end())
      return nullptr;
   // Several nodes play one animation when cells asked for their own: the
   // first in the node list is the one found.
   cAnimationTileNode* first = nullptr;
   // All candidates are compared, since swaps in eraseNode can give a later node the lower index.
   // The controller's present animation is checked too, because the bucket only tells which one
   // the node was made for.
   for (cAnimationTileNode* node : it->second)
      if ((const k2dAnimationDatablock*)node->mAnimationController.mAnimationDatablock == animation &&
          (!first || node->mNodeIndex < first->mNodeIndex))
         first = node;
   return first;
}

k2dTileMap::cAnimationTileNode* k2dTileMap::createAnimationTileNode(const char* animationName)
{
   cAnimationTileNode* node = new cAnimationTileNode;
   k2dAnimationController& controller = node->mAnimationController;
   if (!controller.playAnimation(animationName, false, -1, false) || !controller.mAnimationDatablock)
   {
      delete node;
      return nullptr;
   }
   // The id is copied into the node so that eraseAnimationNode finds the right bucket even if the
   // controller has since changed its animation.
   node->mAnimationKey = controller.mAnimationDatablock->getId();
   mAnimationNodeIndex[node->mAnimationKey].push_back(node);
   node->mControllerIndex = mAnimationNodes.size();
   mAnimationNodes.push_back(node);
   appendNode(node);
   return node;
}

void k2dTileMap::eraseAnimationNode(cAnimationTileNode* node)
{
   auto it = mAnimationNodeIndex.find(node->mAnimationKey);
   if (it != mAnimationNodeIndex.end())
   {
      std::vector<cAnimationTileNode*>& nodes = it->second;
      nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
      // An emptied bucket is dropped, so the index holds no entries for animations without nodes.
      // The node's place in mTileNodes is left to deleteTileNode.
      if (nodes.empty())
         mAnimationNodeIndex.erase(it);
   }
   const U32 index = node->mControllerIndex;
   if (index >= mAnimationNodes.size() || mAnimationNodes[index] != node)
      return;
   mAnimationNodes[index] = mAnimationNodes.last();
   mAnimationNodes[index]->mControllerIndex = index;
   mAnimationNodes.pop_back();
}

k2dTileMap::cActiveTileNode* k2dTileMap::createActiveTileNode(const char* className, const char* datablockName)
{
   // Only active-tile classes are made: anything else would be used as one.
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   if (!rep || !rep->isClass(k2dActiveTile::getStaticClassRep()))
   {
      Con::warnf("k2dTileMap::createActiveTileNode() - Couldn't create k2dActiveTile class (%s)", className);
      return nullptr;
   }
   k2dActiveTileDatablock* datablock = nullptr;
   // A missing or empty name gives a tile without a datablock, whereas a name that does not lead
   // to an active-tile datablock fails the whole call.
   if (datablockName && *datablockName)
   {
      datablock = dynamic_cast<k2dActiveTileDatablock*>(Sim::findObject(datablockName));
      if (!datablock)
      {
         Con::warnf("k2dTileMap::createActiveTileNode() - k2dActiveTileDatablock Datablock is invalid! (%s)",
                    datablockName);
         return nullptr;
      }
   }
   k2dActiveTile* tile = dynamic_cast<k2dActiveTile*>(rep->create());
   if (!tile)
   {
      Con::warnf("k2dTileMap::createActiveTileNode() - Couldn't create k2dActiveTile class (%s)", className);
      return nullptr;
   }
   tile->setDatablock(datablock);
   if (!tile->registerObject())
   {
      delete tile;
      return nullptr;
   }
   SimObjectPtr<k2dActiveTile> alive(tile);
   tile->resetTile();
   // The reset may delete the tile. Nothing has been listed up to here, so there is nothing to
   // undo.
   if (!alive)
      return nullptr;

   cActiveTileNode* node = new cActiveTileNode;
   node->mActiveTile = tile;
   tile->mTileListIndex = mActiveTiles.size();
   mActiveTiles.push_back(tile);
   appendNode(node);
   return node;
}

void k2dTileMap::deleteTileNode(cRootTileNode* node)
{
   if (!node)
      return;
   // The test sees the count before the decrement: a count of 3 becomes 2 and returns, a count of
   // 1 becomes 0 and goes on to delete.
   if (node->mReferenceCount-- != 1)
      return;

   if (node->mNodeType == ACTIVE_TILE)
   {
      cActiveTileNode* active = static_cast<cActiveTileNode*>(node);
      if (k2dActiveTile* tile = active->mActiveTile)
      {
         // The tile leaves the list and the node before it is deleted, so code run by its deletion
         // finds it in neither.
         eraseActiveTile(tile);
         active->mActiveTile = nullptr;
         tile->deleteObject();
      }
   }
   else if (node->mNodeType == ANIMATION_TILE)
      eraseAnimationNode(static_cast<cAnimationTileNode*>(node));
   else if (node->mNodeType == STATIC_TILE)
   {
      cStaticTileNode* staticNode = static_cast<cStaticTileNode*>(node);
      auto it = mStaticNodeIndex.find(staticNode->mKey);
      // The entry is erased only if it names this node, as a newer node with the same key may have
      // taken it over.
      if (it != mStaticNodeIndex.end() && it->second == staticNode)
         mStaticNodeIndex.erase(it);
      // Without this the next findStaticTileNode would read a deleted node.
      if (mLastStaticNode == staticNode)
         mLastStaticNode = nullptr;
      staticNode->mImageMap = nullptr;
   }
   eraseNode(node);
   delete node;
}

S32 k2dTileMap::findRootTileNodeIndex(const cRootTileNode* node) const
{
   if (node && node->mNodeIndex < mTileNodes.size() && mTileNodes[node->mNodeIndex] == node)
      return (S32)node->mNodeIndex;
   return -1;
}

S32 k2dTileMap::findAnimationControllerIndex(const k2dAnimationController* controller) const
{
   // A controller does not know its position, so it is searched for by address, unlike nodes and
   // active tiles, which are found through their stored index.
   for (U32 i = 0; i < mAnimationNodes.size(); ++i)
      if (&mAnimationNodes[i]->mAnimationController == controller)
         return (S32)i;
   return -1;
}

S32 k2dTileMap::findActiveTileIndex(const k2dActiveTile* tile) const
{
   if (tile && tile->mTileListIndex < mActiveTiles.size() && mActiveTiles[tile->mTileListIndex] == tile)
      return (S32)tile->mTileListIndex;
   return -1;
}
